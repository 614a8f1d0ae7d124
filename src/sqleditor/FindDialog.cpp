/*
 * Builds the dialog for finding and replacing but does no searching itself. The buttons only emit
 * findNext, replaceOne and replaceAll; whoever receives these reads the texts and options back
 * through the getters. SetReplaceMode shows or hides the replacement controls, and the constructor
 * ends in find mode. The fields keep their contents between uses, since Cancel merely hides the
 * dialog.
 */
#include "sqleditor/FindDialog.h"

#include "dbaccess/Translate.h"
#include "platform/FormSetup.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFindDialog::TFindDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog"));
    auto *findLabel = new QLabel(QStringLiteral("Find what:"), this);
    findLabel->setObjectName(QStringLiteral("lblFindText"));
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("edtFindText"));
    findLabel->setBuddy(m_find);
    m_replaceLabel = new QLabel(QStringLiteral("Replace with:"), this);
    m_replaceLabel->setObjectName(QStringLiteral("lblReplaceText"));
    m_replace = new QLineEdit(this);
    m_replace->setObjectName(QStringLiteral("edtReplaceText"));
    m_replaceLabel->setBuddy(m_replace);
    m_matchCase = new QCheckBox(QStringLiteral("Match case"), this);
    m_matchCase->setObjectName(QStringLiteral("chkMatchCase"));
    m_wholeWord = new QCheckBox(QStringLiteral("Match whole word only"), this);
    m_wholeWord->setObjectName(QStringLiteral("chkWholeWord"));

    auto *findButton = new QPushButton(QStringLiteral("Find Next"), this);
    findButton->setObjectName(QStringLiteral("btnFindNext"));
    // Enter in either text field presses this button, in replace mode too, so typing a replacement
    // and pressing Enter replaces nothing.
    findButton->setDefault(true);
    m_replaceButton = new QPushButton(QStringLiteral("Replace"), this);
    m_replaceButton->setObjectName(QStringLiteral("btnReplace"));
    m_replaceAllButton = new QPushButton(QStringLiteral("Replace All"), this);
    m_replaceAllButton->setObjectName(QStringLiteral("btnReplaceAll"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // The clicks are connected to signals, not slots, so with no receiver connected these buttons
    // have no effect.
    connect(findButton, &QPushButton::clicked, this, &TFindDialog::findNext);
    connect(m_replaceButton, &QPushButton::clicked, this, &TFindDialog::replaceOne);
    connect(m_replaceAllButton, &QPushButton::clicked, this, &TFindDialog::replaceAll);
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);

    auto *grid = new QGridLayout;
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_find, 0, 1);
    grid->addWidget(m_replaceLabel, 1, 0);
    grid->addWidget(m_replace, 1, 1);
    grid->addWidget(m_matchCase, 2, 0, 1, 2);
    grid->addWidget(m_wholeWord, 3, 0, 1, 2);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(findButton);
    buttons->addWidget(m_replaceButton);
    buttons->addWidget(m_replaceAllButton);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    // This must follow the creation of the replacement controls, whose pointers it uses without a
    // check. It also sets the first window title.
    SetReplaceMode(false);
    PrepareForm(this);
}

// Can be called again at any time, also while the dialog is visible. Switching modes changes no
// text or option.
void TFindDialog::SetReplaceMode(bool replace)
{
    m_replaceMode = replace;
    // The title follows the mode, so it is looked up here rather than translated with the form.
    setWindowTitle(replace ? TranslateString(QStringLiteral("strReplaceTitle"), QStringLiteral("Replace"))
                           : TranslateString(QStringLiteral("strFindTitle"), QStringLiteral("Find")));
    m_replaceLabel->setVisible(replace);
    m_replace->setVisible(replace);
    m_replaceButton->setVisible(replace);
    m_replaceAllButton->setVisible(replace);
    // Hidden widgets take no room in the layout, so the size is fitted after the visibility has
    // changed; done earlier, it would fit the previous mode.
    adjustSize();
}

// The text exactly as typed, spaces included, and possibly empty: Find Next stays enabled without
// a search text, so the receiver has to deal with that case.
QString TFindDialog::FindText() const
{
    return m_find->text();
}

// In find mode this still returns what was typed earlier, because the field is hidden and not
// cleared. ReplaceMode tells whether it applies.
QString TFindDialog::ReplaceText() const
{
    return m_replace->text();
}

bool TFindDialog::MatchCase() const
{
    return m_matchCase->isChecked();
}

bool TFindDialog::WholeWord() const
{
    return m_wholeWord->isChecked();
}
