/*
 * Builds the pages of the create dialog, keeps dependent widgets enabled or disabled to match the
 * choices, and turns the input into a CREATE statement by way of the view object. Data flows one
 * way: validate() checks the required boxes and copies the widgets into the view, after which
 * script() and execute() work on the view alone. The script therefore reflects the last successful
 * validate(), not later edits in the boxes. The view belongs to the caller and has to outlive the
 * dialog.
 */
#include "browser/mviews/frmMaterializedViewDetail.h"

#include "browser/mviews/MviewStoragePage.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "model/OraMaterializedView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The refresh dates go into TO_DATE with this mask; the boxes show the user's own format.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
// Serves both as the display format of the time boxes and as the format of the stored values,
// whereas the date mask is used for the stored values only.
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

// Returns the widget with its own type, so that it can be created, named and assigned to a typed
// member in one expression.
template<typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The order of the entries matters to the callers: validate() stores the position for most of
// these boxes, and updateEnabled() compares one against a fixed position.
QComboBox *choice(QWidget *parent, const char *name, const QStringList &entries, int initial)
{
    auto *box = named(new QComboBox(parent), name);
    box->addItems(entries);
    box->setCurrentIndex(initial);
    return box;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &caption)
{
    return named(new QCheckBox(caption, parent), name);
}

} // namespace

// The pages come first because updateEnabled() touches widgets on several of them, the storage
// page included. The signals are connected only after that, so setting initial values cannot reach
// a widget that does not exist yet. The closing updateEnabled() call is needed because no signal
// has fired for the starting state.
TMaterializedViewDetailFrm::TMaterializedViewDetailFrm(TMaterializedView *view, QWidget *parent)
    : TObjectDetailDlg("MaterializedViewDetailFrm", parent)
    , m_view(view)
{
    buildViewPage();
    buildPropertiesPage();
    m_storage = new TMviewStoragePage(view->Session, Pages());
    Pages()->addTab(m_storage, QStringLiteral("Storage"));
    finishPages();
    setWindowTitle(QStringLiteral("Create Materialized View"));
    m_schema->setCurrentText(view->Owner);
    m_name->setText(view->Name);
    // Each of these boxes switches other widgets on or off. A new check box with dependents has to
    // be added here as well as in updateEnabled().
    for (QCheckBox *box : {m_startOn, m_next, m_parallel, m_prebuilt, m_usingIndex, m_defaultRollback})
        connect(box, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    connect(m_method, &QComboBox::currentIndexChanged, this, [this] { updateEnabled(); });
    updateEnabled();
    resize(720, 600);
}

QWidget *TMaterializedViewDetailFrm::buildViewPage()
{
    QWidget *page = addPage("tsView", QStringLiteral("View"));
    QFormLayout *f = form(page);
    m_name = NameBox(page, "edtViewName");
    m_schema = SchemaBox(page, "lcViewSchema", m_view->Session);
    f->addRow(QStringLiteral("Name :"), m_name);
    f->addRow(QStringLiteral("Schema :"), m_schema);
    auto *label = named(new QLabel(QStringLiteral("Materialized View SQL Query"), page), "lblSQLQuery");
    m_query = named(new QPlainTextEdit(page), "edtSQLQuery");
    m_query->setFont(QFont(QStringLiteral("Monospace")));
    label->setBuddy(m_query);
    auto *test = named(new QPushButton(QStringLiteral("Test SQL"), page), "btnTestSQL");
    connect(test, &QPushButton::clicked, this, [this] { TestSQL(); });
    auto *testRow = new QHBoxLayout;
    testRow->addStretch(1);
    testRow->addWidget(test);
    f->addRow(label);
    f->addRow(m_query);
    f->addRow(testRow);
    return page;
}

// Lays out the refresh options on the left, with the view options and the index clause stacked on
// the right. Nothing is enabled or disabled here; the constructor does that once the storage page
// exists too.
QWidget *TMaterializedViewDetailFrm::buildPropertiesPage()
{
    auto *page = named(new QWidget(Pages()), "tsProperties");

    auto *refresh = named(new QGroupBox(QStringLiteral("Refresh Options"), page), "gbRefreshOptions");
    auto *r = new QGridLayout(refresh);
    // Starts on Never, position 3, so the other refresh options are disabled when the dialog
    // opens. updateEnabled() tests for that same position, so an entry inserted before Never has
    // to be matched there.
    m_method = choice(refresh, "cboxMethod",
        {QStringLiteral("Fast"), QStringLiteral("Complete"), QStringLiteral("Force"),
            QStringLiteral("Never")},
        3);
    m_when = choice(refresh, "cbWhen",
        {QStringLiteral("On Demand"), QStringLiteral("On Commit"), QStringLiteral("Automatically")}, 0);
    const QDateTime now = QDateTime::currentDateTime();
    // Drops the seconds: at 14:37:52 both time boxes start at 14:37:00. Together with the dates
    // below, the proposal is a first refresh today and the next one at the same time tomorrow.
    const QTime wholeMinute(now.time().hour(), now.time().minute());
    const auto timeBox = [refresh, &wholeMinute](const char *name) {
        auto *box = named(new QTimeEdit(wholeMinute, refresh), name);
        box->setDisplayFormat(kTimeFormat);
        return box;
    };
    const auto dateBox = [refresh](const char *name, const QDate &date) {
        auto *box = named(new QDateEdit(date, refresh), name);
        box->setCalendarPopup(true);
        return box;
    };
    m_startOn = check(refresh, "chkStartOn", QStringLiteral("Start on :"));
    m_startTime = timeBox("tedtOnThisTime");
    m_startDate = dateBox("dedtOnThisDate", now.date());
    m_next = check(refresh, "chkNext", QStringLiteral("Next :"));
    m_nextTime = timeBox("tedtOnNextTime");
    m_nextDate = dateBox("dedtOnNextDate", now.date().addDays(1));
    m_type = choice(refresh, "cbType", {QStringLiteral("Primary Key"), QStringLiteral("Row ID")}, 0);
    const auto label = [refresh](const char *name, const QString &caption, QWidget *buddy) {
        auto *l = named(new QLabel(caption, refresh), name);
        l->setBuddy(buddy);
        return l;
    };
    r->addWidget(label("lblMethod", QStringLiteral("Mode :"), m_method), 0, 0, Qt::AlignRight);
    r->addWidget(m_method, 0, 1, 1, 2);
    r->addWidget(label("lblWhen", QStringLiteral("When :"), m_when), 1, 0, Qt::AlignRight);
    r->addWidget(m_when, 1, 1, 1, 2);
    r->addWidget(m_startOn, 2, 0);
    r->addWidget(m_startTime, 2, 1);
    r->addWidget(m_startDate, 2, 2);
    r->addWidget(m_next, 3, 0);
    r->addWidget(m_nextTime, 3, 1);
    r->addWidget(m_nextDate, 3, 2);
    r->addWidget(label("lblType", QStringLiteral("Type :"), m_type), 4, 0, Qt::AlignRight);
    r->addWidget(m_type, 4, 1, 1, 2);

    auto *rollback = named(new QGroupBox(QStringLiteral("Rollback Segment"), refresh), "gbRollbackSegment");
    auto *rb = new QVBoxLayout(rollback);
    m_defaultRollback
        = check(rollback, "chkUseRollbackSegment", QStringLiteral("Use Default Rollback Segment"));
    m_location = named(new QGroupBox(QStringLiteral("Location"), rollback), "rgLocation");
    auto *loc = new QHBoxLayout(m_location);
    // Ids follow the loop: Master is 0 and checked at the start, Local is 1. validate() stores the
    // id as the rollback kind.
    m_locationChoice = new QButtonGroup(m_location);
    int id = 0;
    for (const auto &[name, caption] :
        {std::pair {"rbMaster", QStringLiteral("Master")}, std::pair {"rbLocal", QStringLiteral("Local")}}) {
        auto *radio = named(new QRadioButton(caption, m_location), name);
        radio->setChecked(id == 0);
        m_locationChoice->addButton(radio, id++);
        loc->addWidget(radio);
    }
    loc->addStretch(1);
    m_rollbackSegment = NameBox(rollback, "edtRollbackSegmentName");
    auto *segmentRow = new QFormLayout;
    segmentRow->addRow(QStringLiteral("Rollback Segment Name :"), m_rollbackSegment);
    rb->addWidget(m_defaultRollback);
    rb->addWidget(m_location);
    rb->addLayout(segmentRow);
    r->addWidget(rollback, 5, 0, 1, 3);
    r->setColumnStretch(1, 1);
    r->setColumnStretch(2, 1);
    r->setRowStretch(6, 1);

    auto *options = named(
        new QGroupBox(QStringLiteral("Materialized View Options"), page), "gbMaterializedViewOptions");
    auto *o = new QGridLayout(options);
    m_buildType
        = choice(options, "cbBuiltType", {QStringLiteral("Immediate"), QStringLiteral("Deferred")}, 0);
    m_parallel = check(options, "chkParalel", QStringLiteral("Paralel"));
    m_parallelDegree = DigitsBox(options, "edtParalelDegree", QStringLiteral("0"));
    m_allowUpdates = check(options, "chkAllowUpdates", QStringLiteral("Allow Updates"));
    m_prebuilt = check(options, "chkPrebuiltOption", QStringLiteral("Prebuilt Option"));
    // Unlike the other fixed lists on this page, validate() hands over the entry's text rather
    // than its position, so changing a caption here changes the value the view receives.
    m_prebuiltOption = choice(options, "cboxPrebuiltOption",
        {QStringLiteral("Reduced Precision"), QStringLiteral("No Reduced Precision")}, 0);
    m_rowMovement = check(options, "chkEnableRowMovement", QStringLiteral("Enable Row Movement"));
    m_queryRewrite = check(options, "chkEnableQueryRewrite", QStringLiteral("Enable Query Rewrite"));
    m_compress = check(options, "chkCompress", QStringLiteral("Compress"));
    auto *built = named(new QLabel(QStringLiteral("Built Type :"), options), "lblBuiltType");
    built->setBuddy(m_buildType);
    o->addWidget(built, 0, 0, Qt::AlignRight);
    o->addWidget(m_buildType, 0, 1);
    o->addWidget(m_parallel, 1, 0);
    o->addWidget(m_parallelDegree, 1, 1);
    o->addWidget(m_prebuilt, 2, 0);
    o->addWidget(m_prebuiltOption, 2, 1);
    o->addWidget(m_allowUpdates, 3, 0, 1, 2);
    o->addWidget(m_rowMovement, 4, 0, 1, 2);
    o->addWidget(m_queryRewrite, 5, 0, 1, 2);
    o->addWidget(m_compress, 6, 0, 1, 2);
    o->setColumnStretch(1, 1);
    o->setRowStretch(7, 1);

    auto *index = named(new QGroupBox(QStringLiteral("Using Index Clause"), page), "gbUsingIndex");
    auto *ix = new QFormLayout(index);
    m_usingIndex = check(index, "chkUsingIndex", QStringLiteral("Add Using Index Clause"));
    m_indexTablespace = TablespaceBox(index, "lcbUsingIndex", m_view->Session);
    ix->addRow(m_usingIndex);
    ix->addRow(QStringLiteral("Index Tablespace :"), m_indexTablespace);

    auto *right = new QVBoxLayout;
    right->addWidget(options, 1);
    right->addWidget(index);
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(refresh, 1);
    layout->addLayout(right, 1);
    Pages()->addTab(page, QStringLiteral("Properties"));
    return page;
}

// Recomputes every dependent state from the current choices instead of reacting to the one that
// changed, so it can be called at any time and in any order. A widget with two conditions needs
// both: with Never chosen, the start time stays disabled even if its check box is ticked.
void TMaterializedViewDetailFrm::updateEnabled()
{
    const bool never = m_method->currentIndex() == 3;
    // A prebuilt table brings its own storage, so ticking that option switches off the whole
    // storage page.
    m_storage->SetSegmentEnabled(!m_prebuilt->isChecked());
    for (QWidget *w :
        std::initializer_list<QWidget *> {m_when, m_startOn, m_next, m_type, m_defaultRollback, m_location})
        w->setEnabled(!never);
    m_startTime->setEnabled(!never && m_startOn->isChecked());
    m_startDate->setEnabled(!never && m_startOn->isChecked());
    m_nextTime->setEnabled(!never && m_next->isChecked());
    m_nextDate->setEnabled(!never && m_next->isChecked());
    m_prebuiltOption->setEnabled(m_prebuilt->isChecked());
    m_indexTablespace->setEnabled(m_usingIndex->isChecked());
    // Runs the opposite way to the other check boxes: ticking the default rollback segment
    // disables the name box.
    m_rollbackSegment->setEnabled(!never && !m_defaultRollback->isChecked());
    m_parallelDegree->setEnabled(m_parallel->isChecked());
}

// Tests the query as typed, without requiring a name or schema. The text goes to the view as an
// argument and is not stored in QueryText, so a test does not replace what the last validate() put
// there. The checks run from cheap to costly: empty text, then the kind of statement, and only
// then the view's own test.
void TMaterializedViewDetailFrm::TestSQL()
{
    const QString query = m_query->toPlainText().trimmed();
    if (query.isEmpty()) {
        warn(TranslateString(QStringLiteral("strEnterQueryFirst"), QStringLiteral("Enter a query first.")));
        return;
    }
    if (!IsQueryStatement(query)) {
        warn(
            TranslateString(QStringLiteral("strQuerySyntaxError"), QStringLiteral("Syntax error in query.")));
        return;
    }
    m_view->TestQuery(query);
}

// The required boxes are checked before anything is written, so a failed check leaves the view as
// it was. Only the first problem is reported, in the order name, schema, query. Text made up of
// blanks counts as empty, because the checks trim as the copies do.
bool TMaterializedViewDetailFrm::validate()
{
    if (m_name->text().trimmed().isEmpty()) {
        warn(TranslateString(QStringLiteral("strMaterializedViewNameRequired"),
            QStringLiteral("MaterializedView Name must be specified")));
        return false;
    }
    if (m_schema->currentText().trimmed().isEmpty()) {
        warn(TranslateString(
            QStringLiteral("strSchemaNameRequired"), QStringLiteral("Schema Name must be specified")));
        return false;
    }
    if (m_query->toPlainText().trimmed().isEmpty()) {
        warn(TranslateString(
            QStringLiteral("strSQLQueryRequired"), QStringLiteral("SQL Query must be specified")));
        return false;
    }
    TMaterializedView &v = *m_view;
    v.Name = m_name->text().trimmed();
    v.Owner = m_schema->currentText().trimmed();
    v.QueryText = m_query->toPlainText().trimmed();
    // Positions are stored as numbers, so the lists in buildPropertiesPage() define their meaning:
    // Fast is 0, Complete 1, Force 2 and Never 3.
    v.RefreshMethod = quint8(m_method->currentIndex());
    v.RefreshMode = quint8(m_when->currentIndex());
    // The values, not the boxes' display texts: those follow the user's locale, the mask does not.
    v.StartTime.clear();
    v.StartDate.clear();
    v.NextTime.clear();
    v.NextDate.clear();
    // An unticked box leaves both strings empty. They are cleared first because the same view is
    // filled again on a later attempt, and a date from a box since unticked would otherwise
    // survive. With the box ticked, five past two in the afternoon on 7 March 2031 is stored as
    // 14:05:00 and 07.03.2031.
    if (m_startOn->isChecked()) {
        v.StartTime = m_startTime->time().toString(kTimeFormat);
        v.StartDate = m_startDate->date().toString(kDateFormat);
    }
    if (m_next->isChecked()) {
        v.NextTime = m_nextTime->time().toString(kTimeFormat);
        v.NextDate = m_nextDate->date().toString(kDateFormat);
    }
    v.WithKind = quint8(m_type->currentIndex());
    v.DefaultRollback = m_defaultRollback->isChecked();
    v.RollbackKind = quint8(std::max(0, m_locationChoice->checkedId()));
    // A name typed before the default was ticked remains in the disabled box, so it is dropped
    // here rather than passed on.
    v.RollbackSegment = v.DefaultRollback ? QString() : m_rollbackSegment->text().trimmed();
    v.BuildMode = quint8(m_buildType->currentIndex());
    // An unticked box gives the degree 0, whatever number the disabled box still shows.
    v.ParallelDegree = m_parallel->isChecked() ? m_parallelDegree->text().trimmed() : QStringLiteral("0");
    v.ForUpdate = m_allowUpdates->isChecked();
    // One string carries two facts: empty means no prebuilt table, and otherwise it holds the
    // chosen precision text.
    v.Prebuilt = m_prebuilt->isChecked() ? m_prebuiltOption->currentText() : QString();
    v.RowMovement = m_rowMovement->isChecked();
    v.QueryRewrite = m_queryRewrite->isChecked();
    v.Compress = m_compress->isChecked();
    v.IndexTablespace = m_usingIndex->isChecked() ? m_indexTablespace->currentText().trimmed() : QString();
    // Runs for a prebuilt table too; the view receives the storage values along with the Prebuilt
    // text.
    m_storage->CopyTo(v.PhysicalAttributes, v.Cache, v.Logging);
    return true;
}

// Depends on validate() having filled the view; called earlier, it would describe the view as the
// caller passed it in.
QString TMaterializedViewDetailFrm::script() const
{
    return m_view->GetCreateScript();
}

// Passes on the text it is given instead of building the statement again from the view.
int TMaterializedViewDetailFrm::execute(const QString &script)
{
    return m_view->ExecuteCreate(script);
}

// The message box handler is installed before the dialog runs, since validate() and TestSQL() can
// warn while it is open. Closing the dialog in any way other than acceptance returns false.
bool TMaterializedViewDetailFrm::Run(
    TMaterializedView *view, const TMessageBoxFn &messageBox, QWidget *parent)
{
    TMaterializedViewDetailFrm dialog(view, parent);
    dialog.SetMessageBox(messageBox);
    dialog.RunModal();
    return dialog.result() == QDialog::Accepted;
}

// The session has to be set before Run(), because the dialog's constructor uses it to build the
// schema and tablespace boxes. The view lives on the stack for as long as the modal dialog and is
// discarded afterwards, so the caller learns only whether it was created.
bool CreateMaterializedView(
    OraSession *session, const QString &owner, const TMessageBoxFn &messageBox, QWidget *parent)
{
    TMaterializedView view;
    view.Session = session;
    view.Owner = owner;
    return TMaterializedViewDetailFrm::Run(&view, messageBox, parent);
}
