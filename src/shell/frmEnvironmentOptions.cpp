/*
 * Lets the user edit the list of interface languages, the default language and the system font,
 * and writes them back when OK is pressed. Execute builds the dialog, calls Prepare to load the
 * stored settings into the controls, then runs it modally. Prepare also takes a snapshot of both
 * pages, and btnOKClick compares the controls with it to decide which pages to save. The category
 * tree and the page stack are tied by index, so both must be filled in the same order.
 */
#include "shell/frmEnvironmentOptions.h"

#include "platform/FormSetup.h"
#include "shell/DialogButtons.h"
#include "shell/Languages.h"
#include "shell/VisualOptions.h"
#include "shell/frmAddLanguage.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Prepare puts this name first in the default language box and btnRemoveLanguageClick never takes
// it out, so there is a language to fall back on.
const QString kBuiltInLanguage = QStringLiteral("English");

// "German=de.lng" gives "German"; text without "=" comes back whole as the name.
QString pairName(const QString &pair)
{
    return pair.section(QLatin1Char('='), 0, 0).trimmed();
}

// The file of a [Language Files] entry, where it is comma-separated text.
QString entryFile(const QString &entry)
{
    // Section 1 runs to the end of the text, so a further "=" inside the file name is kept.
    const QStringList items = FromCommaText(entry.section(QLatin1Char('='), 1));
    return items.isEmpty() ? QString() : items.first();
}

} // namespace

// The Add Language dialog is held as a function so that SetAddLanguageFunction can put another in
// its place.
TEnvironmentOptionsFrm::TEnvironmentOptionsFrm(QWidget *parent)
    : QDialog(parent)
    , m_addLanguage(&TAddLanguageFrm::Execute)
{
    setObjectName(QStringLiteral("EnvironmentOptionsFrm"));
    setWindowTitle(QStringLiteral("Environment Options"));
    buildControls();
    PrepareForm(this);
}

void TEnvironmentOptionsFrm::buildControls()
{
    tvCategory = new QTreeWidget(this);
    tvCategory->setObjectName(QStringLiteral("tvCategory"));
    tvCategory->setHeaderHidden(true);
    tvCategory->setRootIsDecorated(false);
    // The position of an item here is the index of its page in pcOptions: 0 languages, 1 system
    // font. A new category needs its page added at the same position.
    tvCategory->addTopLevelItem(new QTreeWidgetItem(QStringList {QStringLiteral("Languages")}));
    tvCategory->addTopLevelItem(new QTreeWidgetItem(QStringList {QStringLiteral("System Font")}));
    tvCategory->setMaximumWidth(170);

    pcOptions = new QStackedWidget(this);
    pcOptions->setObjectName(QStringLiteral("pcOptions"));
    tsLanguages = buildLanguagesPage();
    tsFont = buildFontPage();
    pcOptions->addWidget(tsLanguages);
    pcOptions->addWidget(tsFont);

    auto *body = new QHBoxLayout;
    body->addWidget(tvCategory);
    body->addWidget(pcOptions, 1);

    QHBoxLayout *buttons = OkCancelButtons(this, &btnOK, &btnCancel);

    auto *main = new QVBoxLayout(this);
    main->addLayout(body, 1);
    main->addLayout(buttons);
    resize(640, 400);

    // The item is null when the tree has no current item; the page on screen then stays.
    connect(tvCategory, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            pcOptions->setCurrentIndex(tvCategory->indexOfTopLevelItem(item));
    });
    connect(btnOK, &QPushButton::clicked, this, &TEnvironmentOptionsFrm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    tvCategory->setCurrentItem(tvCategory->topLevelItem(0));
}

QWidget *TEnvironmentOptionsFrm::buildLanguagesPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsLanguages"));

    lblDefaultLanguage = new QLabel(QStringLiteral("Default Language :"), page);
    lblDefaultLanguage->setObjectName(QStringLiteral("lblDefaultLanguage"));
    cboxDefaultLanguage = new QComboBox(page);
    cboxDefaultLanguage->setObjectName(QStringLiteral("cboxDefaultLanguage"));
    lblDefaultLanguage->setBuddy(cboxDefaultLanguage);

    gbLanguages = new QGroupBox(QStringLiteral("Available Languages"), page);
    gbLanguages->setObjectName(QStringLiteral("gbLanguages"));
    lvLanguages = new QTreeWidget(gbLanguages);
    lvLanguages->setObjectName(QStringLiteral("lvLanguages"));
    lvLanguages->setColumnCount(2);
    lvLanguages->setHeaderLabels({QStringLiteral("Language"), QStringLiteral("File")});
    lvLanguages->setRootIsDecorated(false);
    lvLanguages->header()->setStretchLastSection(true);
    btnAddLanguage = new QPushButton(QStringLiteral("Add Language..."), gbLanguages);
    btnAddLanguage->setObjectName(QStringLiteral("btnAddLanguage"));
    btnRemoveLanguage = new QPushButton(QStringLiteral("Remove Language"), gbLanguages);
    btnRemoveLanguage->setObjectName(QStringLiteral("btnRemoveLanguage"));

    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(btnAddLanguage);
    listButtons->addWidget(btnRemoveLanguage);
    listButtons->addStretch();
    auto *group = new QVBoxLayout(gbLanguages);
    group->addWidget(lvLanguages, 1);
    group->addLayout(listButtons);

    auto *top = new QHBoxLayout;
    top->addWidget(lblDefaultLanguage);
    top->addWidget(cboxDefaultLanguage, 1);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(gbLanguages, 1);

    connect(btnAddLanguage, &QPushButton::clicked, this, &TEnvironmentOptionsFrm::btnAddLanguageClick);
    connect(btnRemoveLanguage, &QPushButton::clicked, this, &TEnvironmentOptionsFrm::btnRemoveLanguageClick);
    return page;
}

QWidget *TEnvironmentOptionsFrm::buildFontPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsFont"));

    lblFontName = new QLabel(QStringLiteral("Font Name :"), page);
    lblFontName->setObjectName(QStringLiteral("lblFontName"));
    cboxFontName = new QFontComboBox(page);
    cboxFontName->setObjectName(QStringLiteral("cboxFontName"));
    // In an editable box setCurrentText writes the text as it is, so Prepare can show a stored
    // font that is not installed here. A fixed list would ignore such a name.
    cboxFontName->setEditable(true);
    lblFontSize = new QLabel(QStringLiteral("Font Size :"), page);
    lblFontSize->setObjectName(QStringLiteral("lblFontSize"));
    edtFontSize = new QSpinBox(page);
    edtFontSize->setObjectName(QStringLiteral("edtFontSize"));
    // setValue clamps to this range: a stored size of 2 is shown as 4, and Prepare's snapshot then
    // holds 4 as well.
    edtFontSize->setRange(4, 72);

    gbSample = new QGroupBox(QStringLiteral("Sample"), page);
    gbSample->setObjectName(QStringLiteral("gbSample"));
    lblSample = new QLabel(QStringLiteral("Sample Text  ABCD - 1234"), gbSample);
    lblSample->setObjectName(QStringLiteral("lblSample"));
    lblSample->setAlignment(Qt::AlignCenter);
    lblSample->setMinimumHeight(60);
    auto *sample = new QVBoxLayout(gbSample);
    sample->addWidget(lblSample);

    auto *form = new QFormLayout;
    form->addRow(lblFontName, cboxFontName);
    form->addRow(lblFontSize, edtFontSize);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(form);
    layout->addWidget(gbSample);
    layout->addStretch();

    connect(cboxFontName, &QComboBox::currentTextChanged, this, &TEnvironmentOptionsFrm::updateSample);
    connect(edtFontSize, &QSpinBox::valueChanged, this, &TEnvironmentOptionsFrm::updateSample);
    return page;
}

// The result is true only after btnOKClick has saved and called accept; Cancel and closing the
// window give false.
bool TEnvironmentOptionsFrm::Execute(QWidget *parent)
{
    TEnvironmentOptionsFrm dialog(parent);
    dialog.Prepare();
    return dialog.exec() == QDialog::Accepted;
}

// Both lists are cleared first, so a second call starts afresh instead of adding to the old
// entries.
void TEnvironmentOptionsFrm::Prepare()
{
    lvLanguages->clear();
    cboxDefaultLanguage->clear();
    cboxDefaultLanguage->addItem(kBuiltInLanguage);
    for (const QString &entry : LanguageFileList())
        addLanguage(pairName(entry), entryFile(entry));
    const QString current = DefaultLanguage();
    // The stored default may have no entry in the list. It is added to the box because
    // setCurrentText on a fixed list selects only what is there, and OK would otherwise save
    // another language.
    if (cboxDefaultLanguage->findText(current) < 0)
        cboxDefaultLanguage->addItem(current);
    cboxDefaultLanguage->setCurrentText(current);

    LoadSystemFont();
    cboxFontName->setCurrentText(SystemFont().Name);
    edtFontSize->setValue(SystemFont().Size);
    // The change signals fire only when a value differs from what the control already held, so the
    // sample is drawn once explicitly.
    updateSample();
    // Taken last, once every control is filled; an earlier snapshot would make untouched pages
    // look changed to btnOKClick.
    m_shownLanguages = languageState();
    m_shownFont = fontState();
}

// The default language is appended after the pairs, so one comparison covers both. Order counts:
// removing a language and adding it again moves it to the end and reads as a change.
QStringList TEnvironmentOptionsFrm::languageState() const
{
    return LanguagePairs() << cboxDefaultLanguage->currentText().trimmed();
}

// Trimmed just as saveFont does it, so a stray space after the font name is no change.
QStringList TEnvironmentOptionsFrm::fontState() const
{
    return {cboxFontName->currentText().trimmed(), QString::number(edtFontSize->value())};
}

// Unlike entryFile, this does not read the file as comma text, so a comma in a path does not cut
// it short.
void TEnvironmentOptionsFrm::AddLanguagePair(const QString &pair)
{
    // The Add Language dialog's answer: the file is everything after the first "=".
    addLanguage(pairName(pair), pair.section(QLatin1Char('='), 1).trimmed());
}

void TEnvironmentOptionsFrm::addLanguage(const QString &name, const QString &file)
{
    if (name.isEmpty())
        return;
    // A name listed again replaces its file, as the settings file keeps one file per name.
    for (int i = 0; i < lvLanguages->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lvLanguages->topLevelItem(i);
        // Case is ignored: adding "german" when "German" is listed changes only the file of that
        // row, and the name keeps its first spelling.
        if (item->text(0).compare(name, Qt::CaseInsensitive) == 0) {
            item->setText(1, file);
            return;
        }
    }
    lvLanguages->addTopLevelItem(new QTreeWidgetItem(QStringList {name, file}));
    // An entry for the built-in language gets a row in the list, but the box already holds that
    // name and gets no second one.
    if (cboxDefaultLanguage->findText(name) < 0)
        cboxDefaultLanguage->addItem(name);
}

QStringList TEnvironmentOptionsFrm::LanguagePairs() const
{
    QStringList pairs;
    for (int i = 0; i < lvLanguages->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvLanguages->topLevelItem(i);
        // The file is written as comma text because entryFile reads it that way when the list is
        // loaded again.
        pairs << item->text(0) + QLatin1Char('=') + ToCommaText({item->text(1)});
    }
    return pairs;
}

// Selecting the category is enough, as the tree's signal turns the page. An index out of range
// finds no item and does nothing.
void TEnvironmentOptionsFrm::ShowPage(int page)
{
    if (QTreeWidgetItem *item = tvCategory->topLevelItem(page))
        tvCategory->setCurrentItem(item);
}

void TEnvironmentOptionsFrm::updateSample()
{
    QFont font(cboxFontName->currentText(), edtFontSize->value());
    font.setStyleHint(QFont::SansSerif);
    lblSample->setFont(font);
}

void TEnvironmentOptionsFrm::btnAddLanguageClick()
{
    // An empty answer, or no function set, leaves the lists as they are.
    const QString pair = m_addLanguage ? m_addLanguage(this) : QString();
    if (!pair.isEmpty())
        AddLanguagePair(pair);
}

void TEnvironmentOptionsFrm::btnRemoveLanguageClick()
{
    QTreeWidgetItem *item = lvLanguages->currentItem();
    if (!item)
        return;
    // The name is copied before the item is deleted, as it is still needed for the box. Deleting
    // the item also takes it out of the tree.
    const QString name = item->text(0);
    delete item;
    const int index = cboxDefaultLanguage->findText(name);
    if (index >= 0 && name != kBuiltInLanguage) {
        // When the removed language is the default, the built-in one is selected first; removeItem
        // alone would let the box move to a neighbouring entry.
        if (cboxDefaultLanguage->currentIndex() == index)
            cboxDefaultLanguage->setCurrentText(kBuiltInLanguage);
        cboxDefaultLanguage->removeItem(index);
    }
}

// The default language is written only if the list was, so problem holds the message of the first
// step that failed.
bool TEnvironmentOptionsFrm::saveLanguages(QString *problem)
{
    return WriteLanguageFileList(LanguagePairs(), problem)
        && SetDefaultLanguage(cboxDefaultLanguage->currentText().trimmed(), problem);
}

bool TEnvironmentOptionsFrm::saveFont(QString *problem)
{
    const QString name = cboxFontName->currentText().trimmed();
    // An emptied name field keeps the font name in use; only the size is then taken over.
    if (!name.isEmpty())
        SystemFont().Name = name;
    SystemFont().Size = edtFontSize->value();
    return SaveSystemFont(problem);
}

void TEnvironmentOptionsFrm::btnOKClick()
{
    // The page on screen, and any other page the user changed: a language chosen before
    // turning to the font page is not lost.
    QString problem;
    const bool onFont = pcOptions->currentWidget() == tsFont;
    const bool font = onFont || fontState() != m_shownFont;
    const bool languages = !onFont || languageState() != m_shownLanguages;
    // With the languages page on screen and the size changed from 9 to 11, both flags are true:
    // the font is saved first, then the languages. If the font fails, the languages are not tried.
    const bool saved = (!font || saveFont(&problem)) && (!languages || saveLanguages(&problem));
    if (!saved) {
        ShowMessageBox(m_messageBox, this, QMessageBox::Critical, windowTitle(), problem);
        // The dialog stays open with the user's input, so OK can be tried again.
        return;
    }
    accept();
}
