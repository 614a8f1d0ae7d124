/*
 * Shows one view in a browser pane, with its columns, data, grants, triggers, synonyms and
 * dependencies, and offers the dialog that creates or alters it. Refresh loads a TView by
 * ObjectName and fills the pages that come with it, while pageShown runs the queries for data,
 * triggers and dependencies when their page is opened. Commands hand a TView or TTrigger to an
 * event form or a dialog and reload what changed on success. The dialog writes straight into the
 * TView it is given: validate stores the input there, and script and execute then read it, so
 * validate has to come first.
 */
#include "browser/views/frmViewProperties.h"

#include "browser/BrowserQueries.h"
#include "browser/commands/frmTableEvents.h"
#include "browser/frmSchemaBrowser.h"
#include "browser/tables/QueryDataGrid.h"
#include "browser/triggers/frmTriggerProperties.h"
#include "dbaccess/Translate.h"
#include "model/ModelAction.h"
#include "model/OraTriger.h"
#include "model/OraView.h"
#include "platform/FormSetup.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

// The page names set here are the strings that pageShown compares, and the button names are the
// ones addPopupCommands looks up, so a renamed one has to change in both places.
TViewPropertiesFrm::TViewPropertiesFrm(QWidget *parent)
    : TObjectPropertiesFrm(okViews, QStringLiteral("View Description"), parent)
{
    setObjectName(QStringLiteral("ViewPropertiesFrm"));
    Tabs()->setObjectName(QStringLiteral("pcViewProperties"));
    QWidget *page = addPage("tsViewDetails", QStringLiteral("Properties"));
    addCommand(page, "btnCreateView", QStringLiteral("Create View"), QStringLiteral("document-new"),
        [this] { CreateView(); });
    addCommand(page, "btnAlterView", QStringLiteral("Alter View"), QStringLiteral("document-properties"),
        [this] { AlterView(); });
    addCommand(page, "btnDropView", QStringLiteral("Drop View"), QStringLiteral("edit-delete"),
        [this] { DropView(); });
    addCommand(page, "btnRenameView", QStringLiteral("Rename View"), QStringLiteral("edit-rename"),
        [this] { RenameView(); });
    addSeparator(page);
    addCommand(page, "btnCompileView", QStringLiteral("Compile View"), QStringLiteral("system-run"),
        [this] { CompileView(); });
    addSeparator(page);
    addCommand(page, "btnRefreshView", QStringLiteral("Refresh View"), QStringLiteral("view-refresh"),
        [this] { Refresh(); });
    addFields(
        page, {{"edtViewName", QStringLiteral("View Name :")}, {"edtOwner", QStringLiteral("Owner :")}});
    addGrid(page, "gridColumns",
        {{QStringLiteral("COLUMN_ID"), QStringLiteral("Column ID")},
            {QStringLiteral("COLUMN_NAME"), QStringLiteral("Column Name")},
            {QStringLiteral("DATA_TYPE"), QStringLiteral("Data Type")},
            {QStringLiteral("DATA_LENGTH"), QStringLiteral("Length")},
            {QStringLiteral("DATA_PRECISION"), QStringLiteral("Precision")},
            {QStringLiteral("DATA_SCALE"), QStringLiteral("Scale")},
            {QStringLiteral("NULLABLE"), QStringLiteral("Nullable")}});

    page = addPage("tsViewData", QStringLiteral("Data"), false);
    m_data = new TQueryDataGrid(page);
    // Both hooks are asked at the time of use, so the grid follows a message box or file dialog
    // that is set later. Without a browser an empty function is returned.
    m_data->SetHooks([this] { return MessageBoxFn(); },
        [this] {
            TSchemaBrowserFrm *b = browser();
            return b ? b->FileDialog() : TQueryDataGrid::FileDialogFn();
        });
    page->layout()->addWidget(m_data);

    // The grants are fetched through m_view on each call because Refresh replaces the TView; a
    // pointer stored here would soon dangle.
    addGrantsPage(
        "tsViewGrants", okViews, [this] { return m_view ? m_view->Grants.get() : nullptr; },
        QStringLiteral("Refresh Grant Privileges"));

    page = addPage("tsViewTrigers", QStringLiteral("Trigers"));
    addCommand(
        page, "btnCreateTrigger", QStringLiteral("Create Trigger"), QStringLiteral("document-new"), [this] {
            // A trigger needs a view to sit on, so nothing happens until one is loaded.
            if (!m_view || m_view->Name.isEmpty())
                return;
            // The new trigger starts with this view as its base object and the pane's schema as
            // owner of both; its own name is left blank for the dialog to fill.
            TTrigger trigger;
            trigger.Session = Session();
            trigger.Owner = SchemaName;
            trigger.TableOwner = SchemaName;
            trigger.TableName = m_view->Name;
            trigger.BaseObjectType = QStringLiteral("VIEW");
            if (TTriggerDetailFrm::Run(&trigger, MessageBoxFn())) {
                // The grid on this page and the browser's trigger list are separate, so both are
                // brought up to date.
                LoadTriggers();
                refreshKind(okTriggers);
            }
        });
    addCommand(page, "btnAlterTrigger", QStringLiteral("Alter Trigger"),
        QStringLiteral("document-properties"), [this] {
            const QString name = currentText("gridTriggers", QStringLiteral("TRIGGER_NAME"));
            if (name.isEmpty())
                return;
            // Only the name comes from the grid. The full trigger is read from the server before
            // editing, and if that read fails the dialog is not opened.
            TTrigger trigger;
            trigger.Session = Session();
            trigger.Owner = SchemaName;
            trigger.Name = name;
            if (guarded([&trigger] { trigger.Load(); }))
                TTriggerDetailFrm::Run(&trigger, MessageBoxFn());
            // Runs whatever the outcome, so the grid and script match the server even after a
            // cancelled edit or a failed load.
            LoadTriggers();
        });
    addCommand(page, "btnDropTrigger", QStringLiteral("Drop Trigger"), QStringLiteral("edit-delete"),
        [this] { TriggerCommand(ccDrop); });
    addSeparator(page);
    addCommand(page, "btnEnableTrigger", QStringLiteral("Enable Trigger"),
        QStringLiteral("media-playback-start"), [this] { TriggerCommand(ccEnable); });
    addCommand(page, "btnDisableTrigger", QStringLiteral("Disable Trigger"),
        QStringLiteral("media-playback-pause"), [this] { TriggerCommand(ccDisable); });
    addSeparator(page);
    addCommand(page, "btnEnableAllTriggers", QStringLiteral("Enable All Triggers"),
        QStringLiteral("media-seek-forward"), [this] { SwitchAllTriggers(true); });
    addCommand(page, "btnDisableAllTriggers", QStringLiteral("Disable All Triggers"),
        QStringLiteral("media-seek-backward"), [this] { SwitchAllTriggers(false); });
    addSeparator(page);
    addCommand(page, "btnCompileTrigger", QStringLiteral("Compile Trigger"), QStringLiteral("system-run"),
        [this] { TriggerCommand(ccCompile); });
    addSeparator(page);
    addCommand(page, "btnRefreshTrigger", QStringLiteral("Refresh Trigger"), QStringLiteral("view-refresh"),
        [this] { LoadTriggers(); });
    {
        // The grid is created inside the splitter, followed by the script box, so the list is
        // above and the selected trigger's source below.
        auto *split = new QSplitter(Qt::Vertical, page);
        QTableView *grid = addGrid(page, "gridTriggers",
            {{QStringLiteral("TRIGGER_NAME"), QStringLiteral("Trigger Name")},
                {QStringLiteral("TRIGGER_TYPE"), QStringLiteral("Trigger Type")},
                {QStringLiteral("TRIGGERING_EVENT"), QStringLiteral("Triggering Event")},
                {QStringLiteral("WHEN_CLAUSE"), QStringLiteral("When Clause")},
                {QStringLiteral("STATUS"), QStringLiteral("Status")},
                {QStringLiteral("OWNER"), QStringLiteral("Owner")},
                {QStringLiteral("OBJECT_ID"), QStringLiteral("Object ID")},
                {QStringLiteral("CREATED"), QStringLiteral("Created")},
                {QStringLiteral("LAST_DDL_TIME"), QStringLiteral("Last DDL Time")}},
            split);
        m_triggerScript = new QTextEdit(split);
        m_triggerScript->setObjectName(QStringLiteral("editTriggers"));
        m_triggerScript->setReadOnly(true);
        m_triggerScript->setLineWrapMode(QTextEdit::NoWrap);
        m_triggerScript->setFont(QFont(QStringLiteral("Monospace")));
        page->layout()->addWidget(split);
        // A click on a row is what updates the script here; LoadTriggers does it after filling the
        // grid.
        connect(grid, &QTableView::clicked, this, [this] { showTriggerScript(); });
    }

    addSynonymsPage(
        "tsViewSynonyms", [this] { return m_view ? m_view->Synonyms.get() : nullptr; }, okViews);
    page = addPage("tsViewUsedBy", QStringLiteral("Used By"), false);
    addGrid(page, "gridUsedBy", DependentColumns());
    page = addPage("tsViewUses", QStringLiteral("Uses"), false);
    addGrid(page, "gridUses",
        {{QStringLiteral("OWNER"), QStringLiteral("Owner")},
            {QStringLiteral("OBJECT_TYPE"), QStringLiteral("Type")},
            {QStringLiteral("OBJECT_NAME"), QStringLiteral("Name")},
            {QStringLiteral("STATUS"), QStringLiteral("Status")},
            {QStringLiteral("OBJECT_ID"), QStringLiteral("Object ID")}});
    page = addPage("tsViewScripts", QStringLiteral("Scripts"), false);
    m_script = addScript(page, "redtDDL");
    addPopupCommands();
    PrepareForm(this);
}

void TViewPropertiesFrm::addPopupCommands()
{
    // The view node's popup also grants, makes a synonym and reaches the triggers; each item
    // clicks the pane's own button, and does nothing while that is disabled.
    QMenu *popup = ObjectPopup();
    // The button is looked up when the menu item is used, not when it is added, and a name that
    // matches no button makes the item do nothing.
    const auto item = [this](QMenu *menu, const char *name, const char *caption, const char *button) {
        QAction *a = menu->addAction(QLatin1String(caption));
        a->setObjectName(QLatin1String(name));
        // The lambda keeps the bare name pointer long after this function returns, so callers must
        // pass string literals.
        connect(a, &QAction::triggered, this, [this, button] {
            if (QAction *b = Command(button); b && b->isEnabled())
                b->trigger();
        });
    };
    popup->addSeparator();
    item(popup, "miViewGrant", "Grant", "btnGrantPrivileges");
    item(popup, "miViewSynonym", "Synonym", "btnCreateSynonym");
    QMenu *triggers = popup->addMenu(QStringLiteral("Trigger"));
    triggers->setObjectName(QStringLiteral("miViewTrigger"));
    item(triggers, "miViewAddTrigger", "Add Trigger", "btnCreateTrigger");
    item(triggers, "miViewEnableAllTriggers", "Enable All Trigger", "btnEnableAllTriggers");
    item(triggers, "miViewDisableAllTriggers", "Disable All Trigger", "btnDisableAllTriggers");
}

TViewPropertiesFrm::~TViewPropertiesFrm()
{
    // The grids show rows held by m_view, which is destroyed before the base class and its
    // widgets, so they are released first.
    detachGrids();
}

// An index without a page, such as -1 when no tab is current, gives an empty name that matches no
// branch in pageShown.
QString TViewPropertiesFrm::pageName(int index) const
{
    QWidget *page = Tabs()->widget(index);
    return page ? page->objectName() : QString();
}

// Loads the view afresh and fills the pages whose rows come with it. Data, triggers, uses and
// used-by are left to pageShown, which spares their queries until someone looks.
void TViewPropertiesFrm::Refresh()
{
    // The grids and the data page let go of the earlier view before the assignment to m_view frees
    // it and its rows.
    detachGrids();
    m_data->SetSource(nullptr, QString(), QString(), {});
    m_view = std::make_unique<TView>();
    m_view->Session = Session();
    m_view->Name = ObjectName;
    m_view->Owner = SchemaName;
    guarded([this] { m_view->Load(); });
    setDescription(m_view->GetStatusText());
    // An empty name means that there is no view to show, so the script and the owner field are
    // blanked. The commands below test the same condition.
    setScript(m_script, m_view->Name.isEmpty() ? QString() : m_view->GetCreateScript());
    setField("edtViewName", m_view->Name);
    setField("edtOwner", m_view->Name.isEmpty() ? QString() : m_view->Owner);
    // These rows remain owned by m_view; the grid only borrows them until the next detachGrids.
    showRows("gridColumns", m_view->Columns ? m_view->Columns->ColumnRows.get() : nullptr);
    showGrantAndSynonymRows(m_view->Grants.get(), m_view->Synonyms.get());
}

// Runs the query of the page just opened, on each visit, so its content is as recent as the last
// time the tab was shown.
void TViewPropertiesFrm::pageShown(int index)
{
    if (!m_view || m_view->Name.isEmpty())
        return;
    // Going by name instead of index keeps this right when pages are added or reordered.
    const QString page = pageName(index);
    if (page == QLatin1String("tsViewData"))
        loadData();
    else if (page == QLatin1String("tsViewTrigers"))
        LoadTriggers();
    else if (page == QLatin1String("tsViewUses"))
        guarded([this] { showOwnedRows("gridUses", m_view->GetDependencies()); });
    else if (page == QLatin1String("tsViewUsedBy"))
        guarded([this] { showOwnedRows("gridUsedBy", m_view->GetDependents()); });
}

// Keeps the data grid's present source when it already belongs to this view, and otherwise gives
// it a new one; the rows are opened in both cases.
void TViewPropertiesFrm::loadData()
{
    if (!m_view || m_view->Name.isEmpty())
        return;
    // A filter and a sort the user set stay while the same view is shown.
    const QString query = GetViewDataQuery(m_view->Name, m_view->Owner);
    // The test is for a common beginning, not equality: the grid's text may have a filter or sort
    // appended to the base query and still counts as the same view. The row count is passed as a
    // function, so it is worked out only when the grid asks for it.
    if (m_data->QueryText().isEmpty() || !m_data->QueryText().startsWith(query))
        m_data->SetSource(
            Session(), query, m_view->Name, [this] { return m_view ? m_view->CountRows() : 0; });
    m_data->Open();
}

// Reads the view's triggers into the grid and then shows the script of the current row.
void TViewPropertiesFrm::LoadTriggers()
{
    // Cleared ahead of the checks, so no script of an earlier view stays visible when there is
    // nothing to load.
    m_triggerScript->clear();
    if (!m_view || m_view->Name.isEmpty())
        return;
    // The rows are queried here and do not belong to m_view, which is why they go through
    // showOwnedRows and not showRows.
    guarded([this] {
        showOwnedRows("gridTriggers",
            QueryIntoTable(Session(), ObjectTriggersQueryText(),
                {{QStringLiteral("pName"), m_view->Name}, {QStringLiteral("pType"), QStringLiteral("VIEW")},
                    {QStringLiteral("pOwner"), SchemaName}}));
    });
    // Has to follow the fill, because it takes the trigger's name from the grid's current row.
    showTriggerScript();
}

// Reads the selected trigger from the server each time, since the grid holds only its summary
// columns. With no current row or a failed load the box stays empty.
void TViewPropertiesFrm::showTriggerScript()
{
    m_triggerScript->clear();
    const QString name = currentText("gridTriggers", QStringLiteral("TRIGGER_NAME"));
    if (name.isEmpty())
        return;
    TTrigger trigger;
    trigger.Session = Session();
    trigger.Owner = SchemaName;
    trigger.Name = name;
    if (guarded([&trigger] { trigger.Load(); }))
        setScript(m_triggerScript, trigger.GetCreateScript());
}

// Serves drop, enable, disable and compile alike. The trigger is identified by session, owner and
// name only and is not loaded first.
void TViewPropertiesFrm::TriggerCommand(int command)
{
    const QString name = currentText("gridTriggers", QStringLiteral("TRIGGER_NAME"));
    if (name.isEmpty())
        return;
    TTrigger trigger;
    trigger.Session = Session();
    trigger.Owner = SchemaName;
    trigger.Name = name;
    if (TSchemaPublicEventFrm::Run(trigger, command, this)) {
        LoadTriggers();
        // Of the four commands only a drop removes a trigger, so only then does the browser's
        // trigger list need reading again.
        if (command == ccDrop)
            refreshKind(okTriggers);
    }
}

// Passes the view, not a trigger, so one command covers all of its triggers; afterwards both the
// grid and the browser's trigger list are reloaded.
void TViewPropertiesFrm::SwitchAllTriggers(bool enable)
{
    if (!m_view || m_view->Name.isEmpty())
        return;
    if (TSchemaPublicEventFrm::Run(*m_view, enable ? ccEnableAllTriggers : ccDisableAllTriggers, this)) {
        LoadTriggers();
        refreshKind(okTriggers);
    }
}

void TViewPropertiesFrm::CreateView()
{
    // The blank name puts the dialog into create mode, and the owner preselects the schema being
    // browsed.
    TView view;
    view.Session = Session();
    view.Owner = SchemaName;
    if (TViewDetailFrm::Run(&view, MessageBoxFn()))
        refreshKind(okViews);
}

void TViewPropertiesFrm::AlterView()
{
    if (!m_view || m_view->Name.isEmpty())
        return;
    // The dialog works on m_view itself and its validate empties the column list, so a successful
    // change is followed by a full reload.
    if (TViewDetailFrm::Run(m_view.get(), MessageBoxFn()))
        Refresh();
}

void TViewPropertiesFrm::DropView()
{
    if (!m_view || m_view->Name.isEmpty())
        return;
    if (TSchemaPublicEventFrm::Run(*m_view, ccDrop, this))
        refreshKind(okViews);
}

void TViewPropertiesFrm::RenameView()
{
    if (!m_view || m_view->Name.isEmpty())
        return;
    // After a successful rename m_view carries the new name as it was typed, which the lines below
    // rely on.
    if (!TTableEventsFrm::Run(*m_view, ccRename, this))
        return;
    // The kind's refresh finds the node of the old name no more; the pane shows the new one,
    // under the name the server keeps for it (the new name goes bare, so in capitals).
    ObjectName = m_view->Name.toUpper();
    refreshKind(okViews);
    Refresh();
}

void TViewPropertiesFrm::CompileView()
{
    if (!m_view || m_view->Name.isEmpty())
        return;
    // Refreshes the browser's view list, since compiling can change whether the view is valid.
    if (TSchemaPublicEventFrm::Run(*m_view, ccCompile, this))
        refreshKind(okViews);
}

// ---------------------------------------------------------------- dialog

TViewDetailFrm::TViewDetailFrm(TView *view, QWidget *parent)
    : TObjectDetailDlg("ViewDetailFrm", parent)
    , m_view(view)
{
    QWidget *page = addPage("tsView", QStringLiteral("View"));
    QFormLayout *f = form(page);
    // The list is closed to typing, so only a listed schema can be selected; the constructor adds
    // the view's owner later if it is missing.
    m_schema = SchemaBox(page, "lcViewSchema", view->Session);
    m_schema->setEditable(false);
    m_name = new QLineEdit(page);
    m_name->setObjectName(QStringLiteral("edtViewName"));
    // Limits typing to letters, digits and underscores. An empty box is still possible, which is
    // why validate tests for it.
    m_name->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-zA-Z0-9_]+")), m_name));
    m_query = new QPlainTextEdit(page);
    m_query->setObjectName(QStringLiteral("edtSQLQuery"));
    m_query->setFont(QFont(QStringLiteral("Monospace")));
    f->addRow(QStringLiteral("Schema :"), m_schema);
    f->addRow(QStringLiteral("Name :"), m_name);
    f->addRow(QStringLiteral("SQL Query"), m_query);

    page = addPage("tsDetail", QStringLiteral("Detail"));
    f = form(page);
    m_restrict = new QCheckBox(QStringLiteral("Restrict Query"), page);
    m_restrict->setObjectName(QStringLiteral("cbRestrictQuery"));
    // The two radio buttons share this box as parent, which makes them exclude each other and lets
    // one call enable or disable both.
    auto *with = new QGroupBox(page);
    with->setObjectName(QStringLiteral("rgroupWith"));
    m_readOnly = new QRadioButton(QStringLiteral("Read Only"), with);
    m_readOnly->setObjectName(QStringLiteral("rbReadOnly"));
    m_checkOption = new QRadioButton(QStringLiteral("Check Option"), with);
    m_checkOption->setObjectName(QStringLiteral("rbCheckOption"));
    m_readOnly->setChecked(true);
    auto *withLayout = new QVBoxLayout(with);
    withLayout->addWidget(m_readOnly);
    withLayout->addWidget(m_checkOption);
    m_constraint = new QLineEdit(page);
    m_constraint->setObjectName(QStringLiteral("edtCheckOption"));
    m_force = new QCheckBox(QStringLiteral("Force on create"), page);
    m_force->setObjectName(QStringLiteral("cbForce"));
    m_comment = new QPlainTextEdit(page);
    m_comment->setObjectName(QStringLiteral("edtComment"));
    f->addRow(m_restrict);
    f->addRow(with);
    f->addRow(QStringLiteral("Check Constraint Name"), m_constraint);
    f->addRow(m_force);
    f->addRow(QStringLiteral("View Comment"), m_comment);
    finishPages();

    // A blank name means create. It is read before validate can store a typed name in the same
    // TView.
    const bool create = view->Name.isEmpty();
    setWindowTitle(create ? QStringLiteral("Create View") : QStringLiteral("Alter View ") + view->Name);
    m_schema->setCurrentText(view->Owner);
    // In a box that is not editable, setCurrentText ignores text that is not in the list. If the
    // owner is SCOTT and the list lacks it, SCOTT is added and then selected.
    if (m_schema->currentText() != view->Owner) {
        m_schema->addItem(view->Owner);
        m_schema->setCurrentText(view->Owner);
    }
    m_name->setText(view->Name);
    if (!create) {
        m_query->setPlainText(view->QueryText);
        // The two conditions are exact opposites, so one button ends up chosen. With only
        // CheckOption set, Check Option is on; with both flags set, Read Only wins; with neither,
        // Read Only is chosen but the box is disabled.
        m_checkOption->setChecked(view->CheckOption && !view->ReadOnly);
        m_readOnly->setChecked(view->ReadOnly || !view->CheckOption);
        m_constraint->setText(view->CheckConstraint);
        m_comment->setPlainText(view->Comment);
    }
    m_restrict->setChecked(view->ReadOnly || view->CheckOption);
    // The signal is connected only after the check box has its first value, so the starting state
    // is set by hand.
    with->setEnabled(m_restrict->isChecked());
    connect(m_restrict, &QCheckBox::toggled, with, &QWidget::setEnabled);
    // Altering runs the create script again, so another schema or name would address a different
    // view; both are fixed for an existing one.
    m_schema->setEnabled(create);
    m_name->setEnabled(create);
    resize(560, 460);
}

// Opens the dialog modally on the given TView, which must outlive the call, and returns what
// RunModal reports.
bool TViewDetailFrm::Run(TView *view, const TMessageBoxFn &messageBox)
{
    TViewDetailFrm dialog(view);
    dialog.SetMessageBox(messageBox);
    return dialog.RunModal();
}

// Makes all its checks before the first write, so a refused input leaves the TView as it was.
bool TViewDetailFrm::validate()
{
    if (m_name->text().trimmed().isEmpty()) {
        warn(TranslateString(
            QStringLiteral("strViewNameRequired"), QStringLiteral("View Name must be specified")));
        return false;
    }
    if (m_schema->currentText().trimmed().isEmpty()) {
        warn(TranslateString(
            QStringLiteral("strSchemaNameRequired"), QStringLiteral("Schema Name must be specified")));
        return false;
    }
    // Trimming serves the test only: a query of nothing but blanks is refused, while an accepted
    // one is stored below exactly as typed.
    if (m_query->toPlainText().trimmed().isEmpty()) {
        warn(TranslateString(
            QStringLiteral("strSQLQueryRequired"), QStringLiteral("SQL Query must be specified")));
        return false;
    }
    m_view->Owner = m_schema->currentText().trimmed();
    m_view->Name = m_name->text().trimmed();
    m_view->QueryText = m_query->toPlainText();
    m_view->CheckConstraint = m_constraint->text().trimmed();
    m_view->Comment = m_comment->toPlainText();
    // Restrict Query governs both flags and the buttons exclude each other, so at most one is
    // true. With Restrict Query off and Read Only still selected, both become false.
    m_view->ReadOnly = m_restrict->isChecked() && m_readOnly->isChecked();
    m_view->CheckOption = m_restrict->isChecked() && m_checkOption->isChecked();
    m_view->Force = m_force->isChecked();
    // The query names the columns: the script carries no column list of its own.
    if (m_view->Columns)
        m_view->Columns->Clear();
    return true;
}

// The same script serves creating and altering, and it is built from what validate stored in
// m_view.
QString TViewDetailFrm::script() const
{
    return m_view->GetCreateScript();
}

int TViewDetailFrm::execute(const QString &script)
{
    return m_view->ExecuteCreate(script);
}
