/*
 * Builds and runs the dialog that edits a visual template: one check box or combo box per entry of
 * VisualKeys(), spread over the category pages, beside a sample window that shows the result. A
 * chosen template is loaded into CurrentVisualOptions(), copied from there into the controls, and
 * read back from the controls whenever one of them changes, to dress the sample window alone. OK
 * copies the control values back to CurrentVisualOptions() and saves them under the name in the
 * template box. The controls, VisualKeys() and a template's Values share one index, which ties the
 * steps together. Prepare() must run before the dialog is shown, because the constructor leaves
 * the template list and the controls unfilled.
 */
#include "shell/frmVisualOptions.h"

#include "platform/FormSetup.h"
#include "shell/DialogButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// "BarManager-Style" -> "BarManagerStyle": the part of a control's name that names its key.
QString keyPart(const char *key)
{
    return QString::fromLatin1(key).remove(QLatin1Char('-'));
}

// Keeps only letters and digits, so a page called "Tool Bars" would give "ToolBars", which fits
// into an object name.
QString pagePart(const QString &page)
{
    QString out;
    for (const QChar c : page)
        if (c.isLetterOrNumber())
            out += c;
    return out;
}

// Hands back the same pointer with its concrete type, so a control can be created, named and
// stored in one expression.
template<typename T>
T *named(T *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

} // namespace

TVisualOptionsFrm::TVisualOptionsFrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("VisualOptionsFrm"));
    setWindowTitle(QStringLiteral("Visual Options"));
    buildControls();
    PrepareForm(this);
}

void TVisualOptionsFrm::buildControls()
{
    lblTemplate = named(new QLabel(QStringLiteral("Template Name :"), this), QStringLiteral("lblTemplate"));
    cboxTemplate = named(new QComboBox(this), QStringLiteral("cboxTemplate"));
    // Editable, so that a new name can be typed: OK saves under whatever text stands here, listed
    // or not.
    cboxTemplate->setEditable(true);
    cboxTemplate->setMinimumWidth(200);
    lblTemplate->setBuddy(cboxTemplate);
    auto *top = new QHBoxLayout;
    top->addWidget(lblTemplate);
    top->addWidget(cboxTemplate);
    top->addStretch();

    tvCategory = named(new QTreeWidget(this), QStringLiteral("tvCategory"));
    tvCategory->setHeaderHidden(true);
    tvCategory->setRootIsDecorated(false);
    tvCategory->setFixedWidth(190);
    pcOptions = named(new QStackedWidget(this), QStringLiteral("pcOptions"));

    // Each pass adds one tree item, one form and one stacked sheet, so the three share the page
    // number. The category handler and the use of key.Page below both depend on this equal order.
    const QStringList &pages = VisualOptionPages();
    QList<QFormLayout *> forms;
    for (const QString &page : pages) {
        tvCategory->addTopLevelItem(new QTreeWidgetItem(QStringList {page}));
        auto *sheet = named(new QWidget(pcOptions), QStringLiteral("ts") + pagePart(page));
        auto *form = new QFormLayout(sheet);
        form->setContentsMargins(4, 0, 4, 0);
        forms << form;
        pcOptions->addWidget(sheet);
    }
    // Control i belongs to VisualKeys()[i]; ControlValues and SetControlValues use the same i for
    // Values. key.Page must be a valid page number, as it indexes forms without a check.
    for (size_t i = 0; i < VisualKeys().size(); ++i) {
        const TVisualKey &key = VisualKeys()[i];
        QWidget *sheet = pcOptions->widget(key.Page);
        const QString caption = QString::fromLatin1(key.Caption);
        if (key.isFlag()) {
            auto *check = named(new QCheckBox(caption, sheet), QStringLiteral("cb") + keyPart(key.Key));
            forms[key.Page]->addRow(check);
            connect(check, &QCheckBox::toggled, this, &TVisualOptionsFrm::updatePreview);
            m_controls[i] = check;
        } else {
            auto *label = named(new QLabel(caption, sheet), QStringLiteral("lbl") + keyPart(key.Key));
            auto *combo = named(new QComboBox(sheet), QStringLiteral("cbox") + keyPart(key.Key));
            // The empty first item is the key's fallback look.
            combo->addItem(QString());
            combo->addItems(key.Values);
            label->setBuddy(combo);
            forms[key.Page]->addRow(label, combo);
            // Connected after the items are added, so filling the list does not call
            // updatePreview. Later on this signal also fires for changes made by code, which is
            // why SetControlValues raises m_filling.
            connect(combo, &QComboBox::currentIndexChanged, this, &TVisualOptionsFrm::updatePreview);
            m_controls[i] = combo;
        }
    }

    gbPreview = named(new QGroupBox(QStringLiteral("Preview"), this), QStringLiteral("gbPreview"));
    auto *previewLayout = new QVBoxLayout(gbPreview);
    // gbPreview must exist by now, because buildPreview makes its window a child of it.
    previewLayout->addWidget(buildPreview());

    auto *left = new QVBoxLayout;
    left->addWidget(pcOptions);
    left->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(tvCategory);
    body->addLayout(left, 2);
    body->addWidget(gbPreview, 3);

    QHBoxLayout *buttons = OkCancelButtons(this, &btnOK, &btnCancel);

    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(body, 1);
    main->addLayout(buttons);
    resize(980, 520);

    connect(tvCategory, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item)
            pcOptions->setCurrentIndex(tvCategory->indexOfTopLevelItem(item));
    });
    // activated fires for a choice by the user, not for setCurrentText, so Prepare can fill this
    // box without loading a template through this handler.
    connect(cboxTemplate, &QComboBox::activated, this,
        [this](int index) { SelectTemplate(cboxTemplate->itemText(index)); });
    connect(btnOK, &QPushButton::clicked, this, &TVisualOptionsFrm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes after the connections, so the handler above puts the stack on the same page as the
    // tree.
    tvCategory->setCurrentItem(tvCategory->topLevelItem(0));
}

QWidget *TVisualOptionsFrm::buildPreview()
{
    // A small window with one control of every kind the template dresses.
    auto *window = named(new QMainWindow(gbPreview), QStringLiteral("prvWindow"));
    // QMainWindow makes itself a top-level window even when it has a parent; plain widget flags
    // let it sit inside the group box's layout.
    window->setWindowFlags(Qt::Widget);
    QMenuBar *menu = window->menuBar();
    menu->setObjectName(QStringLiteral("prvMenuBar"));
    named(menu->addMenu(QStringLiteral("&File")), QStringLiteral("prvMenuFile"))
        ->addAction(QStringLiteral("Open"));
    named(menu->addMenu(QStringLiteral("&Edit")), QStringLiteral("prvMenuEdit"))
        ->addAction(QStringLiteral("Copy"));
    auto *bar = named(new QToolBar(QStringLiteral("Tools"), window), QStringLiteral("prvToolBar"));
    bar->addAction(named(new QAction(QStringLiteral("Connect"), bar), QStringLiteral("prvConnect")));
    bar->addAction(named(new QAction(QStringLiteral("Execute"), bar), QStringLiteral("prvExecute")));
    window->addToolBar(bar);
    window->statusBar()->setObjectName(QStringLiteral("prvStatusBar"));
    window->statusBar()->addWidget(
        named(new QLabel(QStringLiteral("Ready"), window), QStringLiteral("prvStatus")), 1);
    // A size grip here would resize the whole dialog, not the sample window.
    window->statusBar()->setSizeGripEnabled(false);

    auto *splitter = named(new QSplitter(window), QStringLiteral("prvSplitter"));
    auto *tree = named(new QTreeWidget(splitter), QStringLiteral("prvTree"));
    tree->setHeaderHidden(true);
    auto *root = new QTreeWidgetItem(tree, QStringList {QStringLiteral("Tables")});
    new QTreeWidgetItem(root, QStringList {QStringLiteral("DEPT")});
    new QTreeWidgetItem(root, QStringList {QStringLiteral("EMP")});
    new QTreeWidgetItem(tree, QStringList {QStringLiteral("Views")});
    tree->expandAll();
    // Makes "EMP" the current row, so the look of a selected item can be seen too.
    tree->setCurrentItem(root->child(1));

    auto *tabs = named(new QTabWidget(splitter), QStringLiteral("prvTabs"));
    auto *page = named(new QWidget(tabs), QStringLiteral("prvPageControls"));
    auto *group = named(new QGroupBox(QStringLiteral("Group Box"), page), QStringLiteral("prvGroupBox"));
    auto *edit = named(new QLineEdit(QStringLiteral("SCOTT"), group), QStringLiteral("prvEdit"));
    auto *combo = named(new QComboBox(group), QStringLiteral("prvCombo"));
    combo->addItems({QStringLiteral("Normal"), QStringLiteral("SysDBA")});
    auto *check = named(new QCheckBox(QStringLiteral("Check Box"), group), QStringLiteral("prvCheck"));
    check->setChecked(true);
    auto *radio1 = named(new QRadioButton(QStringLiteral("Radio 1"), group), QStringLiteral("prvRadio1"));
    auto *radio2 = named(new QRadioButton(QStringLiteral("Radio 2"), group), QStringLiteral("prvRadio2"));
    // Both radio buttons have the group box as parent, so Qt makes them exclusive and Radio 2
    // stays off.
    radio1->setChecked(true);
    auto *button = named(new QPushButton(QStringLiteral("Button"), group), QStringLiteral("prvButton"));
    auto *groupLayout = new QGridLayout(group);
    groupLayout->addWidget(edit, 0, 0);
    groupLayout->addWidget(combo, 0, 1);
    groupLayout->addWidget(check, 1, 0);
    groupLayout->addWidget(button, 1, 1);
    groupLayout->addWidget(radio1, 2, 0);
    groupLayout->addWidget(radio2, 2, 1);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(group);
    pageLayout->addStretch();
    tabs->addTab(page, QStringLiteral("Controls"));

    // The 3 by 2 size must match the rows array and the loop limits below.
    auto *grid = named(new QTableWidget(3, 2, tabs), QStringLiteral("prvGrid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type")});
    const char *rows[3][2] = {{"DEPT", "TABLE"}, {"EMP", "TABLE"}, {"EMP_V", "VIEW"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            grid->setItem(r, c, new QTableWidgetItem(QString::fromLatin1(rows[r][c])));
    grid->verticalHeader()->hide();
    tabs->addTab(grid, QStringLiteral("Grid"));

    auto *navigation = named(new QToolBox(tabs), QStringLiteral("prvNavigation"));
    navigation->addItem(
        named(new QLabel(QStringLiteral("Schema Browser"), navigation), QStringLiteral("prvNavItem1")),
        QStringLiteral("Database"));
    navigation->addItem(
        named(new QLabel(QStringLiteral("Sessions"), navigation), QStringLiteral("prvNavItem2")),
        QStringLiteral("DBA"));
    tabs->addTab(navigation, QStringLiteral("Navigation"));
    // Extra width goes to the tabs (index 1). The starting sizes 110 + 290 add up to the minimum
    // width of 400 set below.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({110, 290});

    window->setCentralWidget(splitter);
    window->setMinimumSize(400, 300);
    // Until this is set, updatePreview has nothing to dress and returns at once.
    m_preview = window;
    return window;
}

// Runs the dialog modally and returns true only after btnOKClick has saved the template, since
// that is the one place here that accepts.
bool TVisualOptionsFrm::Execute(QWidget *parent)
{
    TVisualOptionsFrm dialog(parent);
    dialog.Prepare();
    return dialog.exec() == QDialog::Accepted;
}

void TVisualOptionsFrm::Prepare()
{
    m_filling = true;
    cboxTemplate->clear();
    cboxTemplate->addItems(ReadTemplateNames());
    const QString name = ReadDefaultTemplateName();
    // In an editable combo box this sets the text itself, so a default name missing from the list
    // is still shown.
    cboxTemplate->setCurrentText(name);
    m_filling = false;
    LoadTemplate(name);
    SetControlValues(CurrentVisualOptions());
}

// Finds the control through the key's index; an unknown key gives nullptr. The caller gets a plain
// QWidget and has to cast it to the check box or combo box it expects.
QWidget *TVisualOptionsFrm::KeyControl(const char *key) const
{
    const int i = VisualKeyIndex(QLatin1String(key));
    return i < 0 ? nullptr : m_controls[size_t(i)];
}

// Collects the dialog's state without changing it: a check box becomes "1" or "0", a combo box its
// current text, and the blank first item an empty string.
TVisualTemplate TVisualOptionsFrm::ControlValues() const
{
    TVisualTemplate t;
    for (size_t i = 0; i < m_controls.size(); ++i) {
        if (auto *check = qobject_cast<QCheckBox *>(m_controls[i]))
            t.Values[i] = check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        else if (auto *combo = qobject_cast<QComboBox *>(m_controls[i]))
            t.Values[i] = combo->currentText();
    }
    return t;
}

void TVisualOptionsFrm::SetControlValues(const TVisualTemplate &values)
{
    // Without the flag, each control that changes would restyle the preview with a mix of old and
    // new values. It is lowered before the single updatePreview at the end, which would otherwise
    // return early.
    m_filling = true;
    for (size_t i = 0; i < m_controls.size(); ++i) {
        if (auto *check = qobject_cast<QCheckBox *>(m_controls[i])) {
            check->setChecked(values.flag(VisualKeys()[i].Key));
        } else if (auto *combo = qobject_cast<QComboBox *>(m_controls[i])) {
            // A value the list does not offer (a hand-edited file) is shown and kept as it is.
            const QString v = values.Values[i];
            // With the items "", "Flat" and a stored "Glossy", findText gives -1, "Glossy" is
            // appended as item 2 and then selected. The search is case-sensitive, so "flat" would
            // be added as well; an empty value finds item 0.
            if (combo->findText(v) < 0)
                combo->addItem(v);
            combo->setCurrentIndex(combo->findText(v));
        }
    }
    m_filling = false;
    updatePreview();
}

// Replaces everything set in the controls with the named template's values; edits not yet saved
// are lost.
void TVisualOptionsFrm::SelectTemplate(const QString &name)
{
    LoadTemplate(name);
    SetControlValues(CurrentVisualOptions());
}

// Goes through the tree, whose handler switches the stack, so the two stay in step. A page number
// out of range yields no item and is ignored.
void TVisualOptionsFrm::ShowPage(int page)
{
    if (QTreeWidgetItem *item = tvCategory->topLevelItem(page))
        tvCategory->setCurrentItem(item);
}

void TVisualOptionsFrm::updatePreview()
{
    if (m_filling || !m_preview)
        return;
    // The values come straight from the controls and are applied to the sample window only, so
    // trying out a look leaves CurrentVisualOptions() alone.
    ApplyTemplate(m_preview, ControlValues(), SystemFont());
}

void TVisualOptionsFrm::btnOKClick()
{
    // " Blue " is saved as "Blue", and a name of nothing but spaces counts as empty.
    const QString name = cboxTemplate->currentText().trimmed();
    if (name.isEmpty()) {
        ShowMessageBox(m_messageBox, this, QMessageBox::Warning, windowTitle(),
            QStringLiteral("Template Name must be specified"));
        cboxTemplate->setFocus();
        return;
    }
    // "[Default]" holds the name of the template in use; it is no template of its own.
    if (name.compare(QStringLiteral("Default"), Qt::CaseInsensitive) == 0 || name.contains(QLatin1Char('['))
        || name.contains(QLatin1Char(']'))) {
        // Reached for "DEFAULT" in any case and for a name such as "Blue[1]"; "Default2" passes.
        // The dialog stays open with the typed text in place.
        ShowMessageBox(m_messageBox, this, QMessageBox::Warning, windowTitle(),
            QStringLiteral("\"%1\" cannot be a template name").arg(name));
        cboxTemplate->setFocus();
        return;
    }
    // SaveTemplate receives only the name, so the values have to be in CurrentVisualOptions()
    // before it is called.
    CurrentVisualOptions() = ControlValues();
    QString problem;
    if (!SaveTemplate(name, &problem)) {
        ShowMessageBox(m_messageBox, this, QMessageBox::Critical, windowTitle(), problem);
        // A failed save leaves the dialog open, so the user can try another name or cancel.
        return;
    }
    accept();
}
