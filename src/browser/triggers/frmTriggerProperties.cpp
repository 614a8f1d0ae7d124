/*
 * Shows one trigger in a pane of pages, and creates or alters one in a modal dialog, both working
 * on a TTrigger model object. In the pane, Refresh loads the model and fills the fields, an empty
 * Name afterwards standing for "no trigger", and command opens the dialogs on that object and
 * reloads after a success. The dialog copies the model into its widgets in fromModel, keeps
 * dependent widgets in step through updateVisibility, fillObjects and fillColumns, and writes back
 * in validate, after which script builds the DDL from the model. ParseTriggerHeader serves both,
 * turning dictionary texts into timing, events and update columns.
 */
#include "browser/triggers/frmTriggerProperties.h"

#include "browser/BrowserQueries.h"
#include "browser/commands/frmTableEvents.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "model/OraColumns.h"
#include "model/OraTable.h"
#include "model/OraTriger.h"
#include "model/OraView.h"
#include "platform/FormSetup.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraError.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The events of database triggers: the keyword, its caption, and the timing it is valid with
// (Oracle: SERVERERROR, LOGON, STARTUP and SUSPEND fire AFTER; LOGOFF and SHUTDOWN BEFORE).
struct TDatabaseEvent
{
    // Serves both as the key for EventBox and as the word eventsText writes into the DDL, so it
    // must be the exact Oracle keyword in upper case.
    const char *Keyword;
    const char *Caption;
    // Compared with the "After" button in updateVisibility: a box is enabled only while the two
    // agree.
    bool After;
    bool DatabaseOnly; // STARTUP and SHUTDOWN are events of the database, never of a schema
};
constexpr TDatabaseEvent kDatabaseEvents[] = {{"SERVERERROR", "Server Error", true, false},
    {"LOGON", "Loggon", true, false}, {"STARTUP", "Startup", true, true}, {"LOGOFF", "Loggof", false, false},
    {"SHUTDOWN", "Shotdown", false, true}, {"SUSPEND", "Suspend", true, false}};

// The DDL events in the order the header lists them, with their captions.
constexpr const char *kDDLEvents[][2] = {{"ALTER", "Alter"}, {"AUDIT", "Audit"},
    {"DISASSOCIATE STATISTICS", "Disassoc Stats"}, {"NOAUDIT", "No Audit"}, {"TRUNCATE", "Truncate"},
    {"ANALYZE", "Analyze"}, {"COMMENT", "Comment"}, {"DROP", "Drop"}, {"RENAME", "Rename"}, {"DDL", "DDL"},
    {"ASSOCIATE STATISTICS", "Assoc Stats"}, {"CREATE", "Create"}, {"GRANT", "Grant"}, {"REVOKE", "Revoke"}};

// The Body page starts with this text and keeps it for a new trigger; for an existing one
// fromModel replaces it with the trigger's own body. MySeq and the :NEW columns are placeholders
// for the user to replace.
const char *const kBodyTemplate
    = "DECLARE\n"
      "tmpVar NUMBER;\n"
      "/******************************************************************************\n"
      "   NAME:       \n"
      "   PURPOSE:    \n"
      "\n"
      "   REVISIONS:\n"
      "   Ver        Date        Author           Description\n"
      "   ---------  ----------  ---------------  ------------------------------------\n"
      "   1.0        05.07.2007             1. Created this trigger.\n"
      "\n"
      "******************************************************************************/\n"
      "BEGIN\n"
      "   tmpVar := 0;\n"
      "\n"
      "   SELECT MySeq.NEXTVAL INTO tmpVar FROM dual;\n"
      "   :NEW.SequenceColumn := tmpVar;\n"
      "   :NEW.CreatedDate := SYSDATE;\n"
      "   :NEW.CreatedUser := USER;\n"
      "\n"
      "   EXCEPTION\n"
      "     WHEN OTHERS THEN\n"
      "       -- Consider logging the error and then re-raise\n"
      "       RAISE;\n"
      "END ;\n"
      "/";

// Brings a column name from the trigger header into the form the dictionary stores, as fillColumns
// compares names exactly. ename becomes ENAME, while "MixedCase" in double quotes loses the quotes
// and keeps its case. The length test keeps a lone quote character, which both starts and ends
// with a quote, out of the first branch.
QString unquote(QString name)
{
    name = name.trimmed();
    if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
        return name.mid(1, name.size() - 2);
    return name.toUpper();
}

// The parent decides which buttons exclude each other: Qt makes radio buttons with the same parent
// exclusive, so each question in the dialog needs a group box of its own.
QRadioButton *radio(QWidget *parent, const char *name, const QString &caption)
{
    auto *r = new QRadioButton(caption, parent);
    r->setObjectName(QLatin1String(name));
    return r;
}

QGroupBox *group(QWidget *parent, const char *name, const QString &caption)
{
    auto *g = new QGroupBox(caption, parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

} // namespace

// Timing and row level come from the trigger type, the events from the triggering event, and the
// update columns from the description, the only one of the three texts searched for them. The
// result is upper case apart from quoted column names, so callers can compare it directly with the
// keywords in the tables above.
TTriggerHeader ParseTriggerHeader(
    const QString &triggerType, const QString &triggeringEvent, const QString &description)
{
    TTriggerHeader h;
    const QString type = triggerType.simplified().toUpper();
    // Only the start is tested because the level follows the timing: "BEFORE EACH ROW" gives
    // BEFORE with RowLevel true, "AFTER STATEMENT" gives AFTER with RowLevel false. A type with
    // none of these starts leaves Timing empty.
    if (type.startsWith(QLatin1String("BEFORE")))
        h.Timing = QStringLiteral("BEFORE");
    else if (type.startsWith(QLatin1String("AFTER")))
        h.Timing = QStringLiteral("AFTER");
    else if (type.startsWith(QLatin1String("INSTEAD OF")))
        h.Timing = QStringLiteral("INSTEAD OF");
    // INSTEAD OF triggers are row triggers in Oracle even where the type does not say EACH ROW.
    h.RowLevel = type.contains(QLatin1String("EACH ROW")) || h.Timing == QLatin1String("INSTEAD OF");
    static const QRegularExpression orWord(
        QStringLiteral("\\s+OR\\s+"), QRegularExpression::CaseInsensitiveOption);
    // "INSERT OR UPDATE" becomes INSERT and UPDATE. The whitespace required around OR keeps the
    // letters "or" inside a word from splitting it, and simplified leaves single blanks inside
    // keywords such as ASSOCIATE STATISTICS, as EventBox expects.
    for (const QString &event : triggeringEvent.split(orWord, Qt::SkipEmptyParts))
        if (!event.trimmed().isEmpty())
            h.Events << event.simplified().toUpper();
    // The column list is matched lazily up to the next OR, the next ON or the end, and may run
    // over several lines. From "BEFORE UPDATE OF sal, comm OR DELETE ON scott.emp" it captures
    // "sal, comm", which becomes SAL and COMM.
    static const QRegularExpression updateOf(
        QStringLiteral("\\bUPDATE\\s+OF\\s+(.+?)(?=\\s+OR\\s+|\\s+ON\\s+|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = updateOf.match(description);
    if (m.hasMatch())
        for (const QString &column : m.captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            h.UpdateColumns << unquote(column);
    return h;
}

// ---------------------------------------------------------------- pane

TTriggerPropertiesFrm::TTriggerPropertiesFrm(QWidget *parent)
    : TObjectPropertiesFrm(okTriggers, QStringLiteral("Trigger Description"), parent)
{
    setObjectName(QStringLiteral("TriggerPropertiesFrm"));
    Tabs()->setObjectName(QStringLiteral("pcTriggerProperties"));
    QWidget *page = addPage("tsTriggerSource", QStringLiteral("Source"));
    addCommand(page, "btnCreateTrigger", QStringLiteral("Create Trigger"), QStringLiteral("document-new"),
        [this] { command(0); });
    addCommand(page, "btnAlterTrigger", QStringLiteral("Alter Trigger"),
        QStringLiteral("document-properties"), [this] { command(1); });
    addCommand(page, "btnDropTrigger", QStringLiteral("Drop Trigger"), QStringLiteral("edit-delete"),
        [this] { command(2); });
    addSeparator(page);
    addCommand(page, "btnEnableTrigger", QStringLiteral("Enable Trigger"),
        QStringLiteral("media-playback-start"), [this] { command(3); });
    addCommand(page, "btnDisableTrigger", QStringLiteral("Disable Trigger"),
        QStringLiteral("media-playback-pause"), [this] { command(4); });
    addSeparator(page);
    addCommand(page, "btnCompileTrigger", QStringLiteral("Compile Trigger"), QStringLiteral("system-run"),
        [this] { command(5); });
    addSeparator(page);
    addCommand(page, "btnRefreshTrigger", QStringLiteral("RefreshTrigger"), QStringLiteral("view-refresh"),
        [this] { Refresh(); });
    addFields(page,
        {{"edtTriggerName", QStringLiteral("Name :")}, {"edtTriggerSchema", QStringLiteral("Schema :")},
            {"edtObjectName", QStringLiteral("Object Name :")},
            {"edtObjectSchema", QStringLiteral("Object Schema :")}});
    {
        // The splitter is the parent of both the source and the error grid, which makes them its
        // first and second pane. The stretch factors give spare height to them three to one.
        auto *split = new QSplitter(Qt::Vertical, page);
        m_source = new QTextEdit(split);
        m_source->setObjectName(QStringLiteral("redtSource"));
        m_source->setReadOnly(true);
        m_source->setLineWrapMode(QTextEdit::NoWrap);
        m_source->setFont(QFont(QStringLiteral("Monospace")));
        addGrid(page, "lviewError",
            {{QStringLiteral("LINE"), QStringLiteral("Line")},
                {QStringLiteral("POSITION"), QStringLiteral("Column")},
                {QStringLiteral("TEXT"), QStringLiteral("Error Message")}},
            split);
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 1);
        page->layout()->addWidget(split);
    }
    page = addPage("tsTriggerProperties", QStringLiteral("Properties"), false);
    addFields(page,
        {{"edtTriggerType", QStringLiteral("Trigger Type :")},
            {"edtTriggeringEvent", QStringLiteral("Triggering Event :")},
            {"edtBaseObjectType", QStringLiteral("Trigger On :")},
            {"edtReferencing", QStringLiteral("Referencing :")},
            {"edtWhenClause", QStringLiteral("When Clause :")}, {"edtStatus", QStringLiteral("Status :")},
            {"edtUpdateColumns", QStringLiteral("Update Columns :")}});
    // The expanding spacer takes up the rest of the page, so the fields stay together at the top.
    page->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    page = addPage("tsTriggerUsedBy", QStringLiteral("Used By"), false);
    addGrid(page, "gridUsedBy", DependentColumns());
    page = addPage("tsTriggerUses", QStringLiteral("Uses"), false);
    addGrid(page, "gridUses",
        {{QStringLiteral("OWNER"), QStringLiteral("Owner")},
            {QStringLiteral("OBJECT_TYPE"), QStringLiteral("Type")},
            {QStringLiteral("OBJECT_NAME"), QStringLiteral("Name")},
            {QStringLiteral("STATUS"), QStringLiteral("Status")},
            {QStringLiteral("OBJECT_ID"), QStringLiteral("Object ID")}});
    page = addPage("tsTriggerScripts", QStringLiteral("Scripts"), false);
    m_script = addScript(page, "redtDDL");
    // Comes last because it goes over the captions for the language, and captions added later
    // would miss that pass.
    PrepareForm(this);
}

TTriggerPropertiesFrm::~TTriggerPropertiesFrm()
{
    // Runs in the destructor's body, while m_trigger still exists: members are destroyed only
    // after it, and the grids were filled from results of that trigger.
    detachGrids();
}

QString TTriggerPropertiesFrm::SourceText() const
{
    return m_source->toPlainText();
}

// Builds a new TTrigger for each load instead of reusing the old one, so no field of the trigger
// shown before can linger. A failed load still goes through all the setters below, which then
// empty the pane.
void TTriggerPropertiesFrm::Refresh()
{
    // Must come before the assignment below, which destroys the old trigger whose results the
    // grids show.
    detachGrids();
    m_trigger = std::make_unique<TTrigger>();
    m_trigger->Session = Session();
    m_trigger->Name = ObjectName;
    m_trigger->Owner = SchemaName;
    m_trigger->TableOwner = SchemaName;
    // A load that fails, or that yields no trigger type, clears the name. From here on an empty
    // Name is the mark for "nothing loaded" that loadErrors, pageShown and command test.
    if (!guarded([this] { m_trigger->Load(); }) || m_trigger->TriggerType.isEmpty())
        m_trigger->Name.clear();
    const TTrigger &t = *m_trigger;
    setDescription(t.GetStatusText());
    m_source->clear();
    const bool named = !t.Name.isEmpty();
    if (named)
        setScript(m_source, t.TriggerBody);
    setScript(m_script, named ? t.GetCreateScript() : QString());
    setField("edtTriggerName", named ? t.Name : QString());
    // Owner and TableOwner were preset above from the pane's schema, so without this test a
    // trigger that was not found would still show a schema.
    setField("edtTriggerSchema", named ? t.Owner : QString());
    setField("edtObjectName", t.TableName);
    setField("edtObjectSchema", named ? t.TableOwner : QString());
    setField("edtTriggerType", t.TriggerType);
    setField("edtTriggeringEvent", t.TriggeringEvent);
    setField("edtBaseObjectType", t.BaseObjectType.trimmed());
    setField("edtReferencing", t.ReferencingNames);
    setField("edtWhenClause", t.WhenClause);
    setField("edtStatus", t.Status);
    // The triggering event is not searched for columns, so they are taken out of the description:
    // "UPDATE OF sal, comm" there shows as "SAL,COMM" here.
    setField("edtUpdateColumns",
        ParseTriggerHeader(t.TriggerType, t.TriggeringEvent, t.Description)
            .UpdateColumns.join(QLatin1Char(',')));
    loadErrors();
}

void TTriggerPropertiesFrm::loadErrors()
{
    // Called with no rows first, so that the grid has been reset even when there is no trigger or
    // the query below fails.
    showRows("lviewError", nullptr);
    if (m_trigger && !m_trigger->Name.isEmpty())
        guarded([this] { showOwnedRows("lviewError", m_trigger->GetErrors()); });
}

// Dependents and dependencies are queried only when their page comes up, not in Refresh. The page
// is recognised by its object name, so a name changed in the constructor has to change here too.
void TTriggerPropertiesFrm::pageShown(int index)
{
    if (!m_trigger || m_trigger->Name.isEmpty() || !Tabs()->widget(index))
        return;
    const QString page = Tabs()->widget(index)->objectName();
    if (page == QLatin1String("tsTriggerUsedBy"))
        guarded([this] { showOwnedRows("gridUsedBy", m_trigger->GetDependents()); });
    else if (page == QLatin1String("tsTriggerUses"))
        guarded([this] { showOwnedRows("gridUses", m_trigger->GetDependencies()); });
}

// The numbers are those the toolbar lambdas pass: 0 create, 1 alter, 2 drop, 3 enable, 4 disable,
// 5 compile. Only create works without a loaded trigger.
void TTriggerPropertiesFrm::command(int which)
{
    if (which == 0) {
        // A trigger of its own, so the one shown stays untouched. Its empty Name puts the dialog
        // into create mode, and the dialog is modal, so the local object outlives it.
        TTrigger trigger;
        trigger.Session = Session();
        // The new trigger is offered in the schema of the trigger shown, or in the pane's own
        // schema when none has been loaded.
        trigger.Owner = m_trigger && !m_trigger->Owner.isEmpty() ? m_trigger->Owner : SchemaName;
        trigger.TableOwner = trigger.Owner;
        trigger.BaseObjectType = QStringLiteral("TABLE");
        if (TTriggerDetailFrm::Run(&trigger, MessageBoxFn()))
            refreshKind(okTriggers);
        return;
    }
    if (!m_trigger || m_trigger->Name.isEmpty())
        return;
    // This reference is good only until the pane reloads: Refresh replaces m_trigger, and
    // refreshKind can lead to a Refresh. That is why nothing below uses t after either call.
    TTrigger &t = *m_trigger;
    switch (which) {
    case 1:
        // The dialog writes into the very object the pane shows. Name and owner are locked when
        // altering, so reloading this pane is enough and the list of triggers need not be read
        // again.
        if (TTriggerDetailFrm::Run(&t, MessageBoxFn()))
            Refresh();
        return;
    case 2:
        if (TSchemaPublicEventFrm::Run(t, ccDrop, this))
            refreshKind(okTriggers);
        return;
    case 3:
    case 4:
    case 5:
        if (TSchemaPublicEventFrm::Run(t, which == 3 ? ccEnable : which == 4 ? ccDisable : ccCompile, this)) {
            // The kind's refresh reloads this pane when it still shows the trigger.
            refreshKind(okTriggers);
            // Without a browser around the pane there is nobody to reload it through refreshKind,
            // so it does so itself.
            if (browser() == nullptr)
                Refresh();
        }
        return;
    default:
        return;
    }
}

// ---------------------------------------------------------------- dialog

TTriggerDetailFrm::TTriggerDetailFrm(TTrigger *trigger, QWidget *parent)
    : TObjectDetailDlg("TriggerDetailFrm", parent)
    , m_trigger(trigger)
    , m_create(trigger->Name.isEmpty())
{
    QWidget *page = addPage("tsTrigger", QStringLiteral("Trigger"));
    QFormLayout *f = form(page);

    QGroupBox *description = group(page, "gbDescription", QString());
    auto *descriptionLayout = new QFormLayout(description);
    m_name = NameBox(description, "edtTriggerName");
    m_owner = SchemaBox(description, "lcbTriggerOwner", trigger->Session);
    descriptionLayout->addRow(QStringLiteral("Name :"), m_name);
    descriptionLayout->addRow(QStringLiteral("Schema :"), m_owner);
    f->addRow(description);

    QGroupBox *on = group(page, "rgTriggerOn", QStringLiteral("Trigger On"));
    auto *onLayout = new QHBoxLayout(on);
    m_on = new QButtonGroup(this);
    const char *onNames[] = {"rbTable", "rbView", "rbSchema", "rbDatabase"};
    const QString onCaptions[] = {QStringLiteral("Table"), QStringLiteral("View"), QStringLiteral("Schema"),
        QStringLiteral("Database")};
    // The ids 0 to 3 are what triggerOn and SetTriggerOn cast from and to TTriggerOn, so the
    // buttons must stay in the order of that enum.
    for (int i = 0; i < 4; ++i) {
        QRadioButton *r = radio(on, onNames[i], onCaptions[i]);
        m_on->addButton(r, i);
        onLayout->addWidget(r);
    }
    f->addRow(on);

    m_objectGroup = group(page, "gbObject", QStringLiteral("Object"));
    auto *objectLayout = new QFormLayout(m_objectGroup);
    m_objectSchema = SchemaBox(m_objectGroup, "lcObjectSchema", trigger->Session);
    m_objectName = new QComboBox(m_objectGroup);
    m_objectName->setObjectName(QStringLiteral("lcObjectName"));
    m_objectName->setEditable(true);
    objectLayout->addRow(QStringLiteral("Object Schema :"), m_objectSchema);
    objectLayout->addRow(QStringLiteral("Object Name :"), m_objectName);
    f->addRow(m_objectGroup);

    m_schemaGroup = group(page, "gbSchema", QStringLiteral("Schema"));
    auto *schemaLayout = new QFormLayout(m_schemaGroup);
    m_schema = SchemaBox(m_schemaGroup, "lcbSchema", trigger->Session);
    schemaLayout->addRow(QStringLiteral("Schema :"), m_schema);
    f->addRow(m_schemaGroup);

    auto *choices = new QWidget(page);
    auto *choicesLayout = new QHBoxLayout(choices);
    choicesLayout->setContentsMargins(0, 0, 0, 0);
    QGroupBox *fireWhen = group(choices, "rgFireWhen", QStringLiteral("Fire When"));
    auto *fireWhenLayout = new QVBoxLayout(fireWhen);
    m_before = radio(fireWhen, "rbBefore", QStringLiteral("Before"));
    m_after = radio(fireWhen, "rbAfter", QStringLiteral("After"));
    fireWhenLayout->addWidget(m_before);
    fireWhenLayout->addWidget(m_after);
    m_before->setChecked(true);
    m_forEachGroup = group(choices, "rgForEach", QStringLiteral("For Each"));
    auto *forEachLayout = new QVBoxLayout(m_forEachGroup);
    m_row = radio(m_forEachGroup, "rbRow", QStringLiteral("Row"));
    m_statement = radio(m_forEachGroup, "rbStatement", QStringLiteral("Statement"));
    forEachLayout->addWidget(m_row);
    forEachLayout->addWidget(m_statement);
    m_row->setChecked(true);
    QGroupBox *status = group(choices, "rgStatus", QStringLiteral("Status"));
    auto *statusLayout = new QVBoxLayout(status);
    m_enable = radio(status, "rbEnable", QStringLiteral("Enable"));
    m_disable = radio(status, "rbDisable", QStringLiteral("Disable"));
    statusLayout->addWidget(m_enable);
    statusLayout->addWidget(m_disable);
    m_enable->setChecked(true);
    m_eventTypeGroup = group(choices, "rgEventType", QStringLiteral("Event Type"));
    auto *eventTypeLayout = new QVBoxLayout(m_eventTypeGroup);
    m_databaseEvents = radio(m_eventTypeGroup, "rbDatabaseEvents", QStringLiteral("Database"));
    m_ddlEvents = radio(m_eventTypeGroup, "rbDDLEvents", QStringLiteral("DDL"));
    eventTypeLayout->addWidget(m_databaseEvents);
    eventTypeLayout->addWidget(m_ddlEvents);
    m_databaseEvents->setChecked(true);
    for (QWidget *w : {static_cast<QWidget *>(fireWhen), static_cast<QWidget *>(m_forEachGroup),
             static_cast<QWidget *>(status), static_cast<QWidget *>(m_eventTypeGroup)})
        choicesLayout->addWidget(w);
    f->addRow(choices);

    // Makes one event check box, lays it out four to a row and records it for EventBox. The count
    // before adding gives the place: the fifth box sees n = 4 and lands in row 1, column 0. The
    // boxes of all three groups share m_events, which works because no keyword occurs in two
    // groups.
    const auto addEvent
        = [this](QWidget *box, QGridLayout *grid, const QString &keyword, const QString &caption) {
              auto *check = new QCheckBox(caption, box);
              check->setObjectName(QStringLiteral("cb") + QString(keyword).remove(QLatin1Char(' ')));
              const int n = grid->count();
              grid->addWidget(check, n / 4, n % 4);
              m_events.append({keyword, check});
              // Connected at once, unlike the other widgets, so ticking a box in fromModel already
              // runs updateVisibility. All widgets that method touches must therefore exist before
              // fromModel is called.
              connect(check, &QCheckBox::toggled, this, [this] { updateVisibility(); });
          };
    m_onEventGroup = group(page, "gbOnEvent", QStringLiteral("On Event"));
    auto *onEventLayout = new QGridLayout(m_onEventGroup);
    addEvent(m_onEventGroup, onEventLayout, QStringLiteral("INSERT"), QStringLiteral("Insert"));
    addEvent(m_onEventGroup, onEventLayout, QStringLiteral("UPDATE"), QStringLiteral("Update"));
    addEvent(m_onEventGroup, onEventLayout, QStringLiteral("DELETE"), QStringLiteral("Delete"));
    f->addRow(m_onEventGroup);
    m_databaseFireOn = group(page, "gbDatabaseFireOn", QStringLiteral("Fire On"));
    auto *databaseLayout = new QGridLayout(m_databaseFireOn);
    for (const TDatabaseEvent &e : kDatabaseEvents)
        addEvent(m_databaseFireOn, databaseLayout, QLatin1String(e.Keyword), QLatin1String(e.Caption));
    f->addRow(m_databaseFireOn);
    m_ddlFireOn = group(page, "gbDDLFireOn", QStringLiteral("Fire On"));
    auto *ddlLayout = new QGridLayout(m_ddlFireOn);
    for (const auto &e : kDDLEvents)
        addEvent(m_ddlFireOn, ddlLayout, QLatin1String(e[0]), QLatin1String(e[1]));
    f->addRow(m_ddlFireOn);

    m_referencing = group(page, "gbReferencing", QStringLiteral("Referencing Clause"));
    auto *referencingLayout = new QHBoxLayout(m_referencing);
    // New and Old are Oracle's default correlation names, so leaving them as they are changes
    // nothing in the trigger.
    m_newAs = new QLineEdit(QStringLiteral("New"), m_referencing);
    m_newAs->setObjectName(QStringLiteral("edtNewAs"));
    m_oldAs = new QLineEdit(QStringLiteral("Old"), m_referencing);
    m_oldAs->setObjectName(QStringLiteral("edtOldAs"));
    auto *referencingForm = new QFormLayout;
    referencingForm->addRow(QStringLiteral("New as :"), m_newAs);
    auto *referencingForm2 = new QFormLayout;
    referencingForm2->addRow(QStringLiteral("Old as :"), m_oldAs);
    referencingLayout->addLayout(referencingForm);
    referencingLayout->addLayout(referencingForm2);
    f->addRow(m_referencing);

    // This page and the next stay in the tab widget for good and are only hidden or shown by
    // updateVisibility. validate relies on that when it asks whether the tab is visible.
    m_whenPage = new QWidget(Pages());
    m_whenPage->setObjectName(QStringLiteral("tsWhenClause"));
    auto *whenLayout = new QVBoxLayout(m_whenPage);
    m_when = new QTextEdit(m_whenPage);
    m_when->setObjectName(QStringLiteral("redtWhenClause"));
    m_when->setAcceptRichText(false);
    whenLayout->addWidget(m_when);
    Pages()->addTab(m_whenPage, QStringLiteral("When Clause"));

    m_columnsPage = new QWidget(Pages());
    m_columnsPage->setObjectName(QStringLiteral("tsUpdateColumns"));
    auto *columnsLayout = new QVBoxLayout(m_columnsPage);
    QGroupBox *options = group(m_columnsPage, "rgSelectOptions", QStringLiteral("Select Options"));
    auto *optionsLayout = new QVBoxLayout(options);
    m_anyColumn = radio(options, "rbAnyColumn", QStringLiteral("Fire the trigger when any column is update"));
    m_someColumns = radio(options, "rbSomeColumns",
        QStringLiteral("Fire the trigger only when the specified columns are update"));
    optionsLayout->addWidget(m_anyColumn);
    optionsLayout->addWidget(m_someColumns);
    m_anyColumn->setChecked(true);
    m_columns = new QTableWidget(0, 4, m_columnsPage);
    m_columns->setObjectName(QStringLiteral("gridColumns"));
    m_columns->setHorizontalHeaderLabels({QStringLiteral("Column ID"), QStringLiteral("Column Name"),
        QStringLiteral("Data Type"), QStringLiteral("Fire trigger on update ?")});
    m_columns->verticalHeader()->hide();
    m_columns->horizontalHeader()->setStretchLastSection(true);
    // Stops the texts from being edited; the check boxes in the last column still react, as that
    // depends on the item's flags and not on the edit triggers.
    m_columns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    columnsLayout->addWidget(options);
    columnsLayout->addWidget(m_columns, 1);
    Pages()->addTab(m_columnsPage, QStringLiteral("Update Columns"));

    QWidget *bodyPage = new QWidget(Pages());
    bodyPage->setObjectName(QStringLiteral("tsBody"));
    auto *bodyLayout = new QVBoxLayout(bodyPage);
    m_body = new QTextEdit(bodyPage);
    m_body->setObjectName(QStringLiteral("redtBody"));
    m_body->setAcceptRichText(false);
    m_body->setLineWrapMode(QTextEdit::NoWrap);
    m_body->setFont(QFont(QStringLiteral("Monospace")));
    m_body->setPlainText(QLatin1String(kBodyTemplate));
    bodyLayout->addWidget(m_body);
    Pages()->addTab(bodyPage, QStringLiteral("Body"));
    finishPages();

    // Runs before the connections below, so filling the widgets does not set off a dictionary
    // query for each change. What those signals would have done is made up for by the explicit
    // calls in fromModel and the updateVisibility at the end.
    fromModel();
    // A change of target toggles two buttons, the one left and the one chosen. Reacting only to
    // the checked one reads the object list once.
    connect(m_on, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) {
            fillObjects();
            updateVisibility();
        }
    });
    for (QRadioButton *r : {m_before, m_after, m_row, m_statement, m_databaseEvents, m_ddlEvents})
        connect(r, &QRadioButton::toggled, this, [this] { updateVisibility(); });
    connect(m_objectSchema, &QComboBox::currentTextChanged, this, [this] { fillObjects(); });
    connect(m_objectName, &QComboBox::currentTextChanged, this, [this] { fillColumns(); });
    // One connection covers both choices, as the two buttons always toggle together: checking this
    // one fills the grid, unchecking it empties the grid.
    connect(m_someColumns, &QRadioButton::toggled, this, [this] { fillColumns(); });
    updateVisibility();
    resize(640, 556);
}

// The trigger is borrowed, not copied, and has to outlive the call. Once validate has passed, it
// holds the values entered in the dialog.
bool TTriggerDetailFrm::Run(TTrigger *trigger, const TMessageBoxFn &messageBox)
{
    TTriggerDetailFrm dialog(trigger);
    dialog.SetMessageBox(messageBox);
    return dialog.RunModal();
}

TTriggerDetailFrm::TTriggerOn TTriggerDetailFrm::triggerOn() const
{
    // checkedId is -1 while no button is checked; that counts as 0, the "Table" button.
    return TTriggerOn(qMax(0, m_on->checkedId()));
}

void TTriggerDetailFrm::SetTriggerOn(TTriggerOn on)
{
    // Once the dialog is built, the toggle also reads the object list again and updates what is
    // visible, just as a click does.
    m_on->button(on)->setChecked(true);
}

void TTriggerDetailFrm::SetFireWhen(bool before)
{
    (before ? m_before : m_after)->setChecked(true);
}

// For a view this cannot choose the statement level: the toggle runs updateVisibility, which
// checks "Row" again.
void TTriggerDetailFrm::SetRowLevel(bool row)
{
    (row ? m_row : m_statement)->setChecked(true);
}

// Only changes which of the two event boxes is shown and read. Ticks in the other one stay, but
// eventsText passes them by.
void TTriggerDetailFrm::SetDDLEvents(bool ddl)
{
    (ddl ? m_ddlEvents : m_databaseEvents)->setChecked(true);
}

// The keyword must match exactly, in upper case and with single blanks. An unknown event gives
// null, so callers passing names from the dictionary have to test the result.
QCheckBox *TTriggerDetailFrm::EventBox(const QString &event) const
{
    for (const auto &e : m_events)
        if (e.first == event)
            return e.second;
    return nullptr;
}

void TTriggerDetailFrm::SetBody(const QString &body)
{
    m_body->setPlainText(body);
}

// The text counts only if the "When Clause" tab is visible when validate runs; otherwise the
// condition is stored as empty.
void TTriggerDetailFrm::SetWhenClause(const QString &condition)
{
    m_when->setPlainText(condition);
}

bool TTriggerDetailFrm::SpecifiedColumns() const
{
    return m_someColumns->isChecked();
}

void TTriggerDetailFrm::SetUpdateColumns(const QStringList &columns)
{
    // Stored first, because checking the button may already fill the grid through its signal, and
    // the ticks are set from this list. The explicit call afterwards covers the cases without a
    // signal: the button was checked before, or fromModel is running ahead of the connections.
    m_pendingColumns = columns;
    m_someColumns->setChecked(true);
    fillColumns();
}

// An empty list stands for "any column". It comes back both when that option is chosen and when no
// row is ticked, and eventsText then writes a plain UPDATE.
QStringList TTriggerDetailFrm::CheckedUpdateColumns() const
{
    QStringList out;
    if (!m_someColumns->isChecked())
        return out;
    for (int r = 0; r < m_columns->rowCount(); ++r)
        if (m_columns->item(r, 3)->checkState() == Qt::Checked)
            out << m_columns->item(r, 1)->text();
    return out;
}

// Fills the widgets from the model in an order that matters: schema and target first, as
// fillObjects reads both, then the object name, and the update columns after that, as their query
// needs schema and name.
void TTriggerDetailFrm::fromModel()
{
    const TTrigger &t = *m_trigger;
    setWindowTitle(m_create ? QStringLiteral("Create Trigger") : QStringLiteral("Alter Trigger ") + t.Name);
    m_owner->setCurrentText(t.Owner);
    // A database trigger written by validate has no TableOwner, so the trigger's own schema stands
    // in and the boxes are not left blank.
    m_objectSchema->setCurrentText(t.TableOwner.isEmpty() ? t.Owner : t.TableOwner);
    m_schema->setCurrentText(t.TableOwner.isEmpty() ? t.Owner : t.TableOwner);
    const QString base = t.BaseObjectType.trimmed().toUpper();
    const TTriggerOn on = base == QLatin1String("VIEW") ? onView
        : base == QLatin1String("SCHEMA")               ? onSchema
        : base == QLatin1String("DATABASE")             ? onDatabase
                                                        : onTable;
    m_on->button(on)->setChecked(true);
    fillObjects();
    // Set after the list has been filled. The box is editable, so the name shows even if the list
    // does not contain it.
    m_objectName->setCurrentText(t.TableName);
    // A new trigger keeps the constructor's defaults: before, for each row, enabled, any column
    // and the template body.
    if (m_create)
        return;
    m_name->setText(t.Name);
    const TTriggerHeader h = ParseTriggerHeader(t.TriggerType, t.TriggeringEvent, t.Description);
    (h.Timing == QLatin1String("AFTER") ? m_after : m_before)->setChecked(true);
    (h.RowLevel ? m_row : m_statement)->setChecked(true);
    // The event type is stored nowhere, so it is worked out from the events: one DDL keyword among
    // them is enough to choose "DDL".
    bool ddl = false;
    for (const QString &event : h.Events) {
        if (QCheckBox *box = EventBox(event))
            box->setChecked(true);
        for (const auto &e : kDDLEvents)
            ddl = ddl || event == QLatin1String(e[0]);
    }
    (ddl ? m_ddlEvents : m_databaseEvents)->setChecked(true);
    // Each match fills one of the two groups, so the names are found in either order. "REFERENCING
    // NEW AS N OLD AS O" matches twice, first with N in group 1, then with O in group 2; a text
    // without matches leaves New and Old in place.
    static const QRegularExpression referencing(
        QStringLiteral("NEW\\s+AS\\s+(\\S+)|OLD\\s+AS\\s+(\\S+)"), QRegularExpression::CaseInsensitiveOption);
    for (auto it = referencing.globalMatch(t.ReferencingNames); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty())
            m_newAs->setText(m.captured(1));
        else
            m_oldAs->setText(m.captured(2));
    }
    m_when->setPlainText(t.WhenClause);
    (t.Status == QLatin1String("DISABLED") ? m_disable : m_enable)->setChecked(true);
    m_body->setPlainText(t.TriggerBody);
    if (!h.UpdateColumns.isEmpty())
        SetUpdateColumns(h.UpdateColumns);
    // Altering leaves the trigger's name, schema and target fixed. validate still reads these
    // disabled widgets, so they must have been filled correctly above.
    for (QWidget *w : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_owner),
             static_cast<QWidget *>(m_objectGroup), static_cast<QWidget *>(m_schemaGroup)})
        w->setEnabled(false);
    for (QAbstractButton *b : m_on->buttons())
        b->setEnabled(false);
}

// Reads the tables or views of the chosen schema into the object box and keeps the name that was
// in it. For a schema or database trigger the list just stays empty.
void TTriggerDetailFrm::fillObjects()
{
    const TTriggerOn on = triggerOn();
    const QString current = m_objectName->currentText();
    // Clearing and refilling would otherwise emit text changes, each running a column query
    // through fillColumns. The single call at the end replaces them.
    const QSignalBlocker block(m_objectName);
    m_objectName->clear();
    const QString owner = m_objectSchema->currentText().trimmed();
    if ((on == onTable || on == onView) && !owner.isEmpty()) {
        try {
            const auto rows = QueryIntoTable(
                m_trigger->Session, on == onTable ? GetTableListQuery(owner) : GetViewListQuery(owner));
            const int field = rows->fieldIndex(
                on == onTable ? QStringLiteral("TABLE_NAME") : QStringLiteral("VIEW_NAME"));
            // If the result lacks the expected field, field is -1 and the loop does not run at
            // all.
            for (int r = 0; field >= 0 && r < rows->recordCount(); ++r)
                m_objectName->addItem(rows->rowText(r, field));
        } catch (const OraError &e) {
            warn(e.message());
        }
    }
    // The first item added to an empty combo box becomes the current one, so without this line the
    // first table of the schema would replace the user's choice. It also brings the name back
    // after a failed query.
    m_objectName->setCurrentText(current);
    fillColumns();
}

// Rebuilds the column grid from the dictionary. It stays empty unless the trigger is on a table,
// "specified columns" is chosen and a table is named, as UPDATE OF is offered for tables only.
void TTriggerDetailFrm::fillColumns()
{
    m_columns->setRowCount(0);
    if (triggerOn() != onTable || !m_someColumns->isChecked() || m_objectName->currentText().isEmpty())
        return;
    try {
        const auto rows = QueryIntoTable(m_trigger->Session,
            GetColumnsQuery(m_objectName->currentText().trimmed(), m_objectSchema->currentText().trimmed()));
        const int id = rows->fieldIndex(QStringLiteral("COLUMN_ID"));
        const int name = rows->fieldIndex(QStringLiteral("COLUMN_NAME"));
        const int type = rows->fieldIndex(QStringLiteral("DATA_TYPE"));
        // Sets the row count once, before the loop, as setItem ignores rows beyond it. Cells 1 and
        // 3 are the ones CheckedUpdateColumns reads back, the name and the tick.
        m_columns->setRowCount(rows->recordCount());
        for (int r = 0; r < rows->recordCount(); ++r) {
            m_columns->setItem(r, 0, new QTableWidgetItem(id >= 0 ? rows->rowText(r, id) : QString()));
            m_columns->setItem(r, 1, new QTableWidgetItem(name >= 0 ? rows->rowText(r, name) : QString()));
            m_columns->setItem(r, 2, new QTableWidgetItem(type >= 0 ? rows->rowText(r, type) : QString()));
            auto *check = new QTableWidgetItem;
            check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            // The whole name decides: ENAME is not ticked by a column NAME.
            check->setCheckState(
                m_pendingColumns.contains(m_columns->item(r, 1)->text()) ? Qt::Checked : Qt::Unchecked);
            m_columns->setItem(r, 3, check);
        }
    } catch (const OraError &e) {
        warn(e.message());
    }
}

// Works everything out anew from the current choices, so it can be called after any change and any
// number of times. Hiding or disabling a widget does not clear it: a tick or text comes back with
// its group, and eventsText and validate have to skip what does not apply.
void TTriggerDetailFrm::updateVisibility()
{
    const TTriggerOn on = triggerOn();
    const bool object = on == onTable || on == onView;
    m_objectGroup->setVisible(object);
    m_onEventGroup->setVisible(object);
    m_referencing->setVisible(object);
    m_forEachGroup->setVisible(object);
    m_schemaGroup->setVisible(on == onSchema);
    m_eventTypeGroup->setVisible(!object);
    m_databaseFireOn->setVisible(!object && m_databaseEvents->isChecked());
    m_ddlFireOn->setVisible(!object && m_ddlEvents->isChecked());
    // A view's trigger is INSTEAD OF, so neither Before nor After applies; validate takes the
    // timing from the target in that case.
    m_before->setEnabled(on != onView);
    m_after->setEnabled(on != onView);
    m_forEachGroup->setEnabled(on == onTable);
    // Checking "Row" may call this method once more through the toggled signal. It goes no deeper,
    // as the button is already checked the second time.
    if (on == onView)
        m_row->setChecked(true);
    // An event must fit both timing and target. With "After" on a schema, LOGON is enabled but
    // STARTUP is not, as it needs "Database"; with "Before" on a schema only LOGOFF remains.
    for (const TDatabaseEvent &e : kDatabaseEvents)
        if (QCheckBox *box = EventBox(QLatin1String(e.Keyword)))
            box->setEnabled(e.After == m_after->isChecked() && (!e.DatabaseOnly || on == onDatabase));
    const bool update = EventBox(QStringLiteral("UPDATE"))->isChecked();
    Pages()->setTabVisible(Pages()->indexOf(m_columnsPage), on == onTable && update);
    // A condition can be given for a row trigger on a table and for schema and database triggers,
    // but not for a statement trigger or a view.
    Pages()->setTabVisible(Pages()->indexOf(m_whenPage), on == onTable ? m_row->isChecked() : on != onView);
}

// Builds the event list in the fixed order of the tables, whatever the order of ticking. Only the
// group that applies to the target is read, and the result is empty when nothing in it is ticked,
// which validate refuses.
QString TTriggerDetailFrm::eventsText() const
{
    QStringList events;
    const TTriggerOn on = triggerOn();
    if (on == onTable || on == onView) {
        for (const char *e : {"INSERT", "UPDATE", "DELETE"}) {
            if (!EventBox(QLatin1String(e))->isChecked())
                continue;
            QString event = QLatin1String(e);
            // OF belongs to UPDATE: "INSERT OR UPDATE OF C1,C2 OR DELETE".
            const QStringList columns = CheckedUpdateColumns();
            if (event == QLatin1String("UPDATE") && on == onTable && !columns.isEmpty())
                event += QStringLiteral(" OF ") + columns.join(QLatin1Char(','));
            events << event;
        }
    } else if (m_databaseEvents->isChecked()) {
        // A disabled box may still be ticked from an earlier choice: LOGON ticked under "After"
        // stays ticked after a switch to "Before". Testing isEnabled as well keeps it out of the
        // DDL.
        for (const TDatabaseEvent &e : kDatabaseEvents)
            if (QCheckBox *box = EventBox(QLatin1String(e.Keyword)); box->isEnabled() && box->isChecked())
                events << QLatin1String(e.Keyword);
    } else {
        for (const auto &e : kDDLEvents)
            if (EventBox(QLatin1String(e[0]))->isChecked())
                events << QLatin1String(e[0]);
    }
    return events.join(QStringLiteral(" OR "));
}

// Makes all its checks before the first write, so a refused input leaves the model as it was.
// After that it stores the values in the form the dictionary uses, which lets ParseTriggerHeader
// and fromModel read them back.
bool TTriggerDetailFrm::validate()
{
    const auto fail = [this](const char *key, const char *text) {
        warn(TranslateString(QLatin1String(key), QLatin1String(text)));
        return false;
    };
    if (m_name->text().trimmed().isEmpty())
        return fail("strTriggerNameRequired", "Trigger Name must be specified");
    const TTriggerOn on = triggerOn();
    const bool object = on == onTable || on == onView;
    if (object) {
        if (m_objectSchema->currentText().trimmed().isEmpty())
            return fail("strObjectSchemaRequired", "Object Schema Name must be specified");
        if (m_objectName->currentText().trimmed().isEmpty())
            return fail("strObjectNameRequired", "Object Name must be specified");
        if (m_newAs->text().trimmed().isEmpty())
            return fail("strNewAsRequired", "New As cannot be left blank");
        if (m_oldAs->text().trimmed().isEmpty())
            return fail("strOldAsRequired", "Old As cannot be left blank");
    } else if (on == onSchema && m_schema->currentText().trimmed().isEmpty()) {
        return fail("strSchemaNameRequired", "Schema Name must be specified");
    }
    const QString events = eventsText();
    if (events.isEmpty())
        return fail("strSelectEvent", "Select at least one event to fire the trigger on");

    TTrigger &t = *m_trigger;
    t.Owner = m_owner->currentText().trimmed();
    t.Name = m_name->text().trimmed();
    t.Status = m_disable->isChecked() ? QStringLiteral("DISABLED") : QStringLiteral("ENABLED");
    const QString timing = on == onView ? QStringLiteral("INSTEAD OF")
        : m_after->isChecked()          ? QStringLiteral("AFTER")
                                        : QStringLiteral("BEFORE");
    QString target;
    QString referencing;
    QString rowPart;
    if (object) {
        t.TableOwner = m_objectSchema->currentText().trimmed();
        t.TableName = m_objectName->currentText().trimmed();
        t.BaseObjectType = on == onTable ? QStringLiteral("TABLE") : QStringLiteral("VIEW");
        referencing = QStringLiteral("REFERENCING NEW AS ") + m_newAs->text().trimmed()
            + QStringLiteral(" OLD AS ") + m_oldAs->text().trimmed();
        // A view counts as row level whatever the buttons say, in line with INSTEAD OF.
        if (on == onView || m_row->isChecked())
            rowPart = QStringLiteral("FOR EACH ROW") + CRLF();
        target = t.TableOwner + QLatin1Char('.') + t.TableName;
    } else {
        // Fields that do not belong to the target are emptied, so an object name from the model
        // does not survive into a schema or database trigger.
        t.TableOwner = on == onSchema ? m_schema->currentText().trimmed() : QString();
        t.TableName.clear();
        t.BaseObjectType = on == onSchema ? QStringLiteral("SCHEMA") : QStringLiteral("DATABASE");
        target = on == onSchema ? t.TableOwner + QStringLiteral(".SCHEMA") : QStringLiteral("DATABASE");
    }
    t.ColumnName.clear();
    t.ReferencingNames = referencing;
    // A row trigger before the event becomes "BEFORE EACH ROW"; at statement level it is just
    // "BEFORE", and ParseTriggerHeader tells the two apart by the words EACH ROW.
    t.TriggerType = timing + (rowPart.isEmpty() ? QString() : QStringLiteral(" EACH ROW"));
    t.TriggeringEvent = events;
    // A WHEN condition belongs to row triggers of tables and to schema and database triggers.
    t.WhenClause
        = Pages()->isTabVisible(Pages()->indexOf(m_whenPage)) ? m_when->toPlainText().trimmed() : QString();
    t.ActionType = QStringLiteral("PL/SQL     ");
    t.TriggerBody = m_body->toPlainText();
    // Puts together the header as it stands in the DDL. For SCOTT.T1, before insert, on the table
    // EMP and for each row, the lines are "SCOTT.T1", "BEFORE INSERT", "ON SCOTT.EMP",
    // "REFERENCING NEW AS New OLD AS Old" and "FOR EACH ROW". Parts that do not apply leave an
    // empty line, which does no harm in SQL text.
    t.Description = t.Owner + QLatin1Char('.') + t.Name + CRLF() + timing + QLatin1Char(' ') + events + CRLF()
        + QStringLiteral("ON ") + target + CRLF() + referencing + CRLF() + rowPart + CRLF();
    return true;
}

// Built from the model and not from the widgets, so it reflects the dialog only after validate has
// succeeded.
QString TTriggerDetailFrm::script() const
{
    return m_trigger->GetCreateScript();
}

// Runs the text it is given instead of building the script again.
int TTriggerDetailFrm::execute(const QString &script)
{
    return m_trigger->ExecuteCreate(script);
}
