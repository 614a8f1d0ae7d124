/*
 * Shows one stored program unit in tabs: its code and body with their compile errors, arguments,
 * grants, synonyms and dependencies. LoadObject replaces m_source, the object that the commands
 * work on, and fills the code, errors, grants and synonyms; showTab reads arguments and
 * dependencies when their tab comes up. Creating, editing and running go through a set of
 * functions shared by all panes, which SetCommands installs and which may be empty. After a
 * change, the pane reads its own lists again and, where the tree is affected, asks the browser
 * around it to do the same.
 */
#include "browser/code/frmProcedureProperties.h"

#include "browser/BrowserQueries.h"
#include "browser/CreateCommands.h"
#include "browser/commands/frmTableEvents.h"
#include "browser/frmSchemaBrowser.h"
#include "browser/grants/frmGrants.h"
#include "browser/sequences/ObjectForms.h"
#include "browser/synonyms/frmSynonyms.h"
#include "dbaccess/Util.h"
#include "platform/FormSetup.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraError.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// These are the page indexes of m_tabs, so the order must be that of the addTab calls in the
// constructor; showTab and the hiding of the Body tab rely on it.
enum TTab { tabCode, tabBody, tabArguments, tabGrants, tabSynonyms, tabUsedBy, tabUses };

// Pairs a result field with its heading. The same list feeds captionsOf and fillList, which keeps
// each cell under its own caption.
struct TGridColumn
{
    const char *field;
    const char *caption;
};

QTreeWidget *makeList(const QString &name, const QStringList &captions, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(captions);
    return list;
}

QStringList captionsOf(std::initializer_list<TGridColumn> columns)
{
    QStringList out;
    for (const TGridColumn &c : columns)
        out << QLatin1String(c.caption);
    return out;
}

// Adds one item per record, in record order. DropSynonymClick depends on this to get from the
// selected item back to its record.
void fillList(QTreeWidget *list, const RecordTable *rows, std::initializer_list<TGridColumn> columns)
{
    list->clear();
    list->setRootIsDecorated(false);
    // Null rows mean that nothing was read; the list is then left empty under its headings.
    if (!rows)
        return;
    // The field positions are looked up once, before the loop. A field missing from the result
    // gives a negative position and a blank cell, so the other columns do not shift.
    QList<int> fields;
    for (const TGridColumn &c : columns)
        fields << rows->fieldIndex(QLatin1String(c.field));
    for (int r = 0; r < rows->recordCount(); ++r) {
        QStringList cells;
        for (int f : fields)
            cells << (f >= 0 ? rows->rowText(r, f).trimmed() : QString());
        list->addTopLevelItem(new QTreeWidgetItem(cells));
    }
}

// Line and Column must stay the first two columns: the double-click handler in the constructor
// reads them from cells 0 and 1.
const std::initializer_list<TGridColumn> kErrorColumns {
    {"LINE", "Line"}, {"POSITION", "Column"}, {"TEXT", "Error Message"}};
const std::initializer_list<TGridColumn> kArgumentColumns {{"SEQUENCE", "Position"},
    {"ARGUMENT_NAME", "Parameter"}, {"DATA_TYPE", "Data Type"}, {"IN_OUT", "In/Out"}, {"DATA_SIZE", "Length"},
    {"DEFAULT_VALUE", "Default Value"}};
const std::initializer_list<TGridColumn> kGrantColumns {
    {"GRANTEE", "Grant To"}, {"PRIVILEGE", "Privilege"}, {"GRANTABLE", "Grantable"}, {"GRANTOR", "Grantor"}};
// Only two fields are shown, but DropSynonymClick also reads TABLE_OWNER and TABLE_NAME from the
// records behind the list.
const std::initializer_list<TGridColumn> kSynonymColumns {
    {"OWNER", "Owner"}, {"SYNONYM_NAME", "Synonym Name"}};
const std::initializer_list<TGridColumn> kUsesColumns {{"OWNER", "Owner"}, {"OBJECT_TYPE_1", "Type"},
    {"OBJECT_NAME", "Name"}, {"STATUS", "Status"}, {"OBJECT_ID", "Object ID"}};
const std::initializer_list<TGridColumn> kUsedByColumns {{"OWNER", "Owner"}, {"OBJECT_TYPE", "Object Type"},
    {"OBJECT_NAME", "Object Name"}, {"OBJECT_ID", "Object ID"}, {"STATUS", "Status"}};

// A package's or a type's arguments: one node per subprogram (an overload apart), its arguments
// beneath it in the columns a standalone unit's list has.
void fillPackageArguments(QTreeWidget *list, const RecordTable *rows)
{
    list->clear();
    list->setRootIsDecorated(true);
    if (!rows)
        return;
    const int fObject = rows->fieldIndex(QStringLiteral("OBJECT_NAME"));
    const int fOverload = rows->fieldIndex(QStringLiteral("OVERLOAD"));
    QList<int> fields;
    for (const TGridColumn &c : kArgumentColumns)
        fields << rows->fieldIndex(QLatin1String(c.field));
    // The node that arguments are being added to. Only neighbouring records are compared, so the
    // rows of one subprogram must come together; if they were split, it would get a second node.
    QTreeWidgetItem *node = nullptr;
    QString nodeKey;
    for (int r = 0; r < rows->recordCount(); ++r) {
        const QString name = rows->rowText(r, fObject).trimmed();
        // The line break keeps name and overload apart in the key. Rows ADD/1, ADD/1, ADD/2 give
        // two nodes, both captioned ADD, with two arguments and one.
        const QString key = name + QLatin1Char('\n') + rows->rowText(r, fOverload).trimmed();
        if (!node || key != nodeKey) {
            node = new QTreeWidgetItem(list, {name});
            // Works only on an item that is already in a tree, which is why the node is created
            // with the list as its parent.
            node->setFirstColumnSpanned(true);
            nodeKey = key;
        }
        QStringList cells;
        for (int f : fields)
            cells << (f >= 0 ? rows->rowText(r, f).trimmed() : QString());
        new QTreeWidgetItem(node, cells);
    }
    list->expandAll();
}

// One set for the whole program, created empty at the first call. Handlers read it when they are
// clicked, so they see what is installed at that moment.
TStoredCodeCommands &commands()
{
    static TStoredCodeCommands installed;
    return installed;
}

QTextEdit *makeCodeView(const QString &name, QWidget *parent)
{
    auto *view = new QTextEdit(parent);
    view->setObjectName(name);
    view->setReadOnly(true);
    view->setAcceptRichText(false);
    view->setLineWrapMode(QTextEdit::NoWrap);
    return view;
}

void showCode(QTextEdit *view, const QString &text)
{
    // The text must be in place before it is coloured, since ColorizeSQL works on the document of
    // the view.
    view->setPlainText(text);
    ColorizeSQL(view->document());
}

// Reads a list of the object again (load empties it first) and shows its rows.
template<typename TList>
void reloadList(QTreeWidget *view, TList *list, std::unique_ptr<RecordTable> TList::*rows,
    std::initializer_list<TGridColumn> columns, const TMessageBoxFn &messageBox)
{
    // The view is emptied before the list object, so no old rows stay visible while the load runs
    // or while an error box is open.
    view->clear();
    list->Clear();
    try {
        list->Load();
    } catch (const OraError &e) {
        ShowMessageBox(messageBox, view, QMessageBox::Critical, QStringLiteral("Error"), e.message());
    }
    // The rows are fetched through the member pointer only now, after Load, because a pointer
    // taken earlier could refer to a table that Clear or Load has replaced.
    fillList(view, (list->*rows).get(), columns);
}

} // namespace

TProcedurePropertiesFrm::TProcedurePropertiesFrm(QWidget *parent)
    : TBaseform(parent)
{
    setObjectName(QStringLiteral("ProcedurePropertiesFrm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbProcedure"));
    // Makes a tool button whose action is a child of the pane, not of the toolbar. Command finds
    // it by its object name, and updateCommands reaches the actions of every toolbar, those on the
    // Grants and Synonyms pages included.
    auto add = [this](QToolBar *bar, const char *name, const QString &text, QStyle::StandardPixmap icon,
                   auto slot) {
        auto *a = new QAction(style()->standardIcon(icon), text, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(text);
        connect(a, &QAction::triggered, this, slot);
        bar->addAction(a);
    };
    add(bar, "btnCreateProcedure", QStringLiteral("Create Procedure"), QStyle::SP_FileIcon,
        [this] { CreateClick(); });
    add(bar, "btnAlterProcedure", QStringLiteral("Alter Procedure"), QStyle::SP_FileDialogDetailedView,
        [this] { AlterClick(); });
    add(bar, "btnCompileProcedure", QStringLiteral("Compile Procedure"), QStyle::SP_DialogApplyButton,
        [this] { CompileClick(); });
    add(bar, "btnExecuteProcedure", QStringLiteral("Execute Procedure"), QStyle::SP_MediaPlay,
        [this] { ExecuteClick(); });
    add(bar, "btnDropProcedure", QStringLiteral("Drop Procedure"), QStyle::SP_TrashIcon,
        [this] { DropClick(); });
    add(bar, "btnRefreshProcedure", QStringLiteral("Refresh Procedure"), QStyle::SP_BrowserReload,
        [this] { RefreshClick(); });
    layout->addWidget(bar);
    m_header = new QLabel(QStringLiteral("Procedure Description"), this);
    m_header->setObjectName(QStringLiteral("lblDescription"));
    m_header->setWordWrap(true);
    layout->addWidget(m_header);
    auto *names = new QHBoxLayout;
    auto nameBox = [this, names](const char *name, const QString &caption) {
        auto *label = new QLabel(caption, this);
        // mid(3) drops the "edt" prefix, so edtName gets the label lblName and edtOwner gets
        // lblOwner.
        label->setObjectName(QStringLiteral("lbl") + QLatin1String(name).mid(3));
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        label->setBuddy(edit);
        names->addWidget(label);
        names->addWidget(edit, 1);
        return edit;
    };
    m_name = nameBox("edtName", QStringLiteral("Name :"));
    m_owner = nameBox("edtOwner", QStringLiteral("Owner :"));
    names->addStretch(2);
    layout->addLayout(names);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pcProcedure"));
    // Builds a read-only code view above its error list, with four parts of the extra height to
    // one. The two reference parameters set the pane's members, so one lambda serves both Code and
    // Body.
    auto codePage = [this](const QString &name, QTextEdit *&view, QTreeWidget *&errors) {
        auto *split = new QSplitter(Qt::Vertical, m_tabs);
        split->setObjectName(QStringLiteral("ts") + name);
        view = makeCodeView(QStringLiteral("edt") + name, split);
        errors = makeList(
            QStringLiteral("lv") + name + QStringLiteral("Errors"), captionsOf(kErrorColumns), split);
        split->setStretchFactor(0, 4);
        split->setStretchFactor(1, 1);
        return split;
    };
    m_tabs->addTab(codePage(QStringLiteral("Code"), m_code, m_codeErrors), QStringLiteral("Code"));
    m_tabs->addTab(codePage(QStringLiteral("Body"), m_body, m_bodyErrors), QStringLiteral("Body"));
    m_arguments = makeList(QStringLiteral("lvArguments"), captionsOf(kArgumentColumns), m_tabs);
    m_tabs->addTab(m_arguments, QStringLiteral("Arguments"));
    // The grants and synonyms pages carry their own commands over their list.
    auto listPage = [this](const QString &name, QTreeWidget *&list, const QStringList &captions) {
        auto *page = new QWidget(m_tabs);
        page->setObjectName(QStringLiteral("ts") + name);
        auto *box = new QVBoxLayout(page);
        box->setContentsMargins(0, 0, 0, 0);
        auto *pageBar = new QToolBar(page);
        pageBar->setObjectName(QStringLiteral("tb") + name);
        box->addWidget(pageBar);
        list = makeList(QStringLiteral("lv") + name, captions, page);
        box->addWidget(list, 1);
        // The toolbar is returned with the page so that the caller can add buttons to it; the list
        // goes out through the reference parameter.
        return std::make_pair(page, pageBar);
    };
    auto [grantsPage, grantsBar] = listPage(QStringLiteral("Grants"), m_grants, captionsOf(kGrantColumns));
    add(grantsBar, "btnGrantPrivileges", QStringLiteral("Grant Privileges"), QStyle::SP_FileDialogNewFolder,
        [this] { GrantClick(); });
    add(grantsBar, "btnRefreshGrant", QStringLiteral("Refresh Grant Privileges"), QStyle::SP_BrowserReload,
        [this] { refreshGrants(); });
    m_tabs->addTab(grantsPage, QStringLiteral("Grants"));
    auto [synonymsPage, synonymsBar]
        = listPage(QStringLiteral("Synonyms"), m_synonyms, captionsOf(kSynonymColumns));
    add(synonymsBar, "btnCreateSynonym", QStringLiteral("Create Synonym"), QStyle::SP_FileIcon,
        [this] { CreateSynonymClick(); });
    add(synonymsBar, "btnDropSynonym", QStringLiteral("Drop Synonym"), QStyle::SP_TrashIcon,
        [this] { DropSynonymClick(); });
    add(synonymsBar, "btnRefreshSynonym", QStringLiteral("Refresh Synonym"), QStyle::SP_BrowserReload,
        [this] { refreshSynonyms(false); });
    m_tabs->addTab(synonymsPage, QStringLiteral("Synonyms"));
    m_usedBy = makeList(QStringLiteral("lvUsedBy"), captionsOf(kUsedByColumns), m_tabs);
    m_tabs->addTab(m_usedBy, QStringLiteral("Used By"));
    m_uses = makeList(QStringLiteral("lvUses"), captionsOf(kUsesColumns), m_tabs);
    m_tabs->addTab(m_uses, QStringLiteral("Uses"));
    layout->addWidget(m_tabs, 1);
    // Connected only after the pages are in, because adding the first page to a tab widget already
    // changes the current index.
    connect(m_tabs, &QTabWidget::currentChanged, this, &TProcedurePropertiesFrm::showTab);
    // An error double-clicked opens the editor with the caret where the error points.
    for (QTreeWidget *errors : {m_codeErrors, m_bodyErrors})
        connect(errors, &QTreeWidget::itemDoubleClicked, this, [this, errors](QTreeWidgetItem *item) {
            AlterClick(errors == m_bodyErrors ? 1 : 0, item->text(0).toInt(), item->text(1).toInt());
        });
    // No object is loaded yet, so this first call leaves the actions disabled until LoadObject
    // gets a name.
    updateCommands();
    PrepareForm(this);
}

TProcedurePropertiesFrm::~TProcedurePropertiesFrm() = default;

// The function given here shows the pane's error boxes and is handed on to the grant and synonym
// dialogs.
void TProcedurePropertiesFrm::SetHooks(TMessageBoxFn messageBox)
{
    m_messageBox = std::move(messageBox);
}

void TProcedurePropertiesFrm::SetCommands(TStoredCodeCommands commands_)
{
    // The whole set is replaced, so a function left empty in the new set is withdrawn. A pane that
    // is already open adjusts its buttons at its next LoadObject.
    commands() = std::move(commands_);
    // "Create ..." of the stored-code kinds: the New Object dialog, then an editor on the new
    // object's templates in place of a refresh (nothing is in the database before it compiles).
    const bool canCreate = commands().NewObject && commands().OpenEditor;
    for (int kind : {okPackages, okProcedures, okFunctions, okTypes})
        SetCreateCommand(
            kind, !canCreate ? TCreateCommand() : [kind](TSchemaBrowserFrm *browser) {
                // The set is read again when the item is chosen, as it may have been replaced
                // since the command was registered.
                const TStoredCodeCommands &c = commands();
                if (!c.NewObject || !c.OpenEditor)
                    return false;
                TProcSource context;
                context.Session = browser->Session();
                context.Owner = browser->SchemaName;
                context.CodeType = CodeTypeOfKind(kind);
                const std::unique_ptr<TProcSource> created = c.NewObject(browser, context);
                if (!created)
                    return false;
                TMainFrm *main = nullptr;
                // Climbs from the browser through its parents to the main window; main stays null
                // when there is none above it.
                for (QWidget *w = browser; w && !main; w = w->parentWidget())
                    main = qobject_cast<TMainFrm *>(w);
                c.OpenEditor(main, *created, false, 0, 0, 0);
                // False even though an editor was opened, because true would make the browser read
                // the kind again.
                return false;
            });
}

void TProcedurePropertiesFrm::updateCommands()
{
    // An object with an empty name counts as none: all actions are then disabled, Refresh
    // included.
    const bool named = m_source && !m_source->Name.isEmpty();
    // Only standalone procedures and functions can be executed from here; for a package or a type
    // the button is hidden, not just disabled.
    const bool callable = m_source && (m_source->CodeType == ctProcedure || m_source->CodeType == ctFunction);
    const TStoredCodeCommands &c = commands();
    // Command's result is used without a test, so these names must match the ones given in the
    // constructor.
    Command(QStringLiteral("btnCreateProcedure"))->setVisible(bool(c.NewObject) && bool(c.OpenEditor));
    Command(QStringLiteral("btnAlterProcedure"))->setVisible(bool(c.OpenEditor));
    Command(QStringLiteral("btnExecuteProcedure"))->setVisible(bool(c.Run) && callable);
    for (QAction *a : findChildren<QAction *>())
        a->setEnabled(named);
}

TCodeType TProcedurePropertiesFrm::CodeTypeOfKind(int kind)
{
    switch (kind) {
    case okPackages:
        return ctPackage;
    case okFunctions:
        return ctFunction;
    case okTypes:
        return ctType;
    // Any kind other than the three above is treated as a procedure, so callers should pass only
    // stored-code kinds.
    default:
        return ctProcedure;
    }
}

// Undoes CodeTypeOfKind for the four stored-code kinds. It also accepts a package body, which
// belongs to the package's node, and a trigger, for which CodeTypeOfKind has no counterpart.
int TProcedurePropertiesFrm::KindOfCodeType(TCodeType codeType)
{
    switch (codeType) {
    case ctPackage:
    case ctPackageBody:
        return okPackages;
    case ctFunction:
        return okFunctions;
    case ctType:
        return okTypes;
    case ctTrigger:
        return okTriggers;
    default:
        return okProcedures;
    }
}

QAction *TProcedurePropertiesFrm::Command(const QString &name) const
{
    return findChild<QAction *>(name);
}

QString TProcedurePropertiesFrm::Header() const
{
    return m_header->text();
}

// Replaces the object shown. ObjectKind must be set before the call, since the code type is
// derived from it. An empty name clears the pane: nothing is loaded, the owner box stays blank and
// the actions are disabled.
void TProcedurePropertiesFrm::LoadObject(const QString &name, const QString &schema)
{
    // Copies first: a refresh passes the names of the object about to be replaced.
    const QString objectName = name, schemaName = schema;
    m_source = std::make_unique<TProcSource>();
    m_source->Session = Session();
    m_source->Owner = schemaName;
    m_source->Name = objectName;
    m_source->CodeType = CodeTypeOfKind(ObjectKind);
    const bool package = m_source->HasBody();
    // Has to follow the setting of name and code type, which decide what is enabled and visible.
    updateCommands();
    m_name->setText(objectName);
    m_owner->setText(objectName.isEmpty() ? QString() : schemaName);
    // All views are emptied before the load, so a failure cannot leave the previous object's text
    // or rows under the new name.
    m_code->clear();
    m_body->clear();
    for (QTreeWidget *list :
        {m_codeErrors, m_bodyErrors, m_arguments, m_grants, m_synonyms, m_usedBy, m_uses})
        list->clear();
    try {
        if (!objectName.isEmpty() && m_source->Load()) {
            showCode(m_code, m_source->GetCreateScript());
            if (package)
                showCode(m_body, m_source->GetBodyCreateScript());
        }
        m_header->setText(m_source->GetStatusText());
    } catch (const OraError &e) {
        // A failed load is reported in the header line instead of a message box, so moving through
        // the tree is not interrupted.
        m_header->setText(e.message());
    }
    // A package always has its Body tab; a type only when it has a body (a collection has none).
    m_tabs->setTabVisible(tabBody, m_source->CodeType == ctPackage || !m_source->BodySource.isEmpty());
    fillErrors(m_codeErrors, false);
    if (package)
        fillErrors(m_bodyErrors, true);
    fillList(m_grants, m_source->Grants->GrantRows.get(), kGrantColumns);
    fillList(m_synonyms, m_source->Synonyms->SynonymRows.get(), kSynonymColumns);
    // Reading the current tab has to be asked for here: when the user stays on Arguments and picks
    // another object, the tab does not change and no signal arrives.
    showTab(m_tabs->currentIndex());
}

void TProcedurePropertiesFrm::fillErrors(QTreeWidget *list, bool body)
{
    try {
        // The error rows live in a temporary that lasts until the end of this statement, long
        // enough for fillList to copy the texts into items.
        fillList(list, (body ? m_source->GetBodyErrors() : m_source->GetErrors()).get(), kErrorColumns);
    } catch (const OraError &e) {
        list->clear();
        // The message goes into the third cell, under Error Message, so a failed read appears in
        // the list itself and the rest of LoadObject goes on.
        list->addTopLevelItem(new QTreeWidgetItem({QString(), QString(), e.message()}));
    }
}

// Reads the three tabs that LoadObject leaves empty, and reads them again each time one comes up.
// For the other tabs it does nothing.
void TProcedurePropertiesFrm::showTab(int index)
{
    if (!m_source || m_source->Name.isEmpty())
        return;
    try {
        // Must be tested before the plain Arguments case: units with a body get their arguments
        // grouped by subprogram, the others a flat list.
        if (index == tabArguments && m_source->HasBody())
            fillPackageArguments(m_arguments, m_source->GetArguments().get());
        else if (index == tabArguments)
            fillList(m_arguments, m_source->GetArguments().get(), kArgumentColumns);
        else if (index == tabUsedBy)
            fillList(m_usedBy, m_source->GetDependents().get(), kUsedByColumns);
        else if (index == tabUses)
            fillList(m_uses, m_source->GetDependencies().get(), kUsesColumns);
    } catch (const OraError &e) {
        ShowMessageBox(m_messageBox, this, QMessageBox::Critical, QStringLiteral("Error"), e.message());
    }
}

TMainFrm *TProcedurePropertiesFrm::mainForm() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *main = qobject_cast<TMainFrm *>(w))
            return main;
    return nullptr;
}

bool TProcedurePropertiesFrm::CreateClick()
{
    const TStoredCodeCommands &c = commands();
    if (!m_source || !c.NewObject || !c.OpenEditor)
        return false;
    // The object on display is passed as the context for the new one, in the place where the
    // browser's create item passes a bare object with session, owner and type.
    const std::unique_ptr<TProcSource> created = c.NewObject(this, *m_source);
    if (!created)
        return false;
    c.OpenEditor(mainForm(), *created, false, 0, 0, 0);
    return true;
}

bool TProcedurePropertiesFrm::AlterClick(int tab, int line, int column)
{
    const TStoredCodeCommands &c = commands();
    if (!m_source || m_source->Name.isEmpty() || !c.OpenEditor)
        return false;
    // The true marks an existing object, where the create paths pass false. Tab 0 is the code and
    // 1 the body; line and column place the caret.
    c.OpenEditor(mainForm(), *m_source, true, tab, line, column);
    return true;
}

void TProcedurePropertiesFrm::ExecuteClick()
{
    if (m_source && !m_source->Name.isEmpty() && commands().Run)
        commands().Run(this, *m_source);
}

bool TProcedurePropertiesFrm::CompileClick()
{
    // The tests run from left to right, so the dialog opens only for a named object. If it returns
    // false, the pane is left as it was.
    if (!m_source || m_source->Name.isEmpty() || !TSchemaPublicEventFrm::Run(*m_source, ccCompile, this))
        return false;
    // A compile can change both status and errors, so the object is read again in full.
    LoadObject(m_source->Name, m_source->Owner);
    return true;
}

bool TProcedurePropertiesFrm::DropClick()
{
    if (!m_source || m_source->Name.isEmpty() || !TSchemaPublicEventFrm::Run(*m_source, ccDrop, this))
        return false;
    // The dropped object must leave the tree too. Outside a browser there is no tree, and this
    // step is skipped.
    if (TSchemaBrowserFrm *b = browser())
        b->RefreshKind(ObjectKind);
    return true;
}

bool TProcedurePropertiesFrm::GrantClick()
{
    if (!m_source || m_source->Name.isEmpty())
        return false;
    TGrantList *grants = m_source->Grants.get();
    grants->ObjectKind = ObjectKind; // decides which privileges the dialog offers
    if (!TGrantsFrm::Run(grants, m_messageBox))
        return false;
    refreshGrants();
    return true;
}

bool TProcedurePropertiesFrm::CreateSynonymClick()
{
    if (!m_source || m_source->Name.isEmpty())
        return false;
    // The dialog works on the synonym list of the loaded object, and ObjectKind tells it what kind
    // of object the synonym is for.
    if (!TSynonymsFrm::Run(m_source->Synonyms.get(), ObjectKind, m_messageBox))
        return false;
    refreshSynonyms(true);
    return true;
}

bool TProcedurePropertiesFrm::DropSynonymClick()
{
    QTreeWidgetItem *item = m_synonyms->currentItem();
    const RecordTable *rows = m_source ? m_source->Synonyms->SynonymRows.get() : nullptr;
    if (!item || !rows)
        return false;
    // The item's position is the record number, as fillList adds the records in order and sorting
    // is not switched on. Selecting the third synonym gives row 2.
    const int row = m_synonyms->indexOfTopLevelItem(item);
    auto field = [rows, row](const char *name) {
        const int f = rows->fieldIndex(QLatin1String(name));
        // A missing field or a row past the end gives an empty string instead of a read outside
        // the records.
        return f >= 0 && row < rows->recordCount() ? rows->rowText(row, f).trimmed() : QString();
    };
    Synonym s;
    s.Owner = field("OWNER");
    s.SynonymName = field("SYNONYM_NAME");
    s.TableOwner = field("TABLE_OWNER");
    s.TableName = field("TABLE_NAME");
    // Any result other than 1 counts as nothing dropped, and the lists are then left alone.
    if (DropListedSynonym(*m_source->Synonyms, s, this) != 1)
        return false;
    refreshSynonyms(true);
    return true;
}

void TProcedurePropertiesFrm::refreshGrants()
{
    if (m_source)
        reloadList(m_grants, m_source->Grants.get(), &TGrantList::GrantRows, kGrantColumns, m_messageBox);
}

// The Refresh button passes false, as only this list is wanted. Creating or dropping a synonym
// passes true, because the tree's Synonyms node is then out of date as well.
void TProcedurePropertiesFrm::refreshSynonyms(bool inBrowserToo)
{
    if (m_source)
        reloadList(
            m_synonyms, m_source->Synonyms.get(), &TSynonymList::SynonymRows, kSynonymColumns, m_messageBox);
    if (TSchemaBrowserFrm *b = inBrowserToo ? browser() : nullptr)
        b->RefreshKind(okSynonyms);
}

// The nearest schema browser among the parents, or null when the pane stands elsewhere; callers
// must test the result.
TSchemaBrowserFrm *TProcedurePropertiesFrm::browser() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *b = qobject_cast<TSchemaBrowserFrm *>(w))
            return b;
    return nullptr;
}

// Reads the same object again, and with it the tab that is showing; before the first LoadObject
// there is nothing to read.
void TProcedurePropertiesFrm::RefreshClick()
{
    if (m_source)
        LoadObject(m_source->Name, m_source->Owner);
}
