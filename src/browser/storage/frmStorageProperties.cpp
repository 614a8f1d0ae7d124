/*
 * Builds two panes, one showing a tablespace and one a rollback segment, and starts the create,
 * alter, drop, online and offline actions on them. Each constructor lays out pages whose controls
 * are found again by object name; Refresh then loads a new model object for the current ObjectName
 * and writes its values into those controls. An empty Name on the model object is the shared mark
 * that nothing was loaded: alter and command then return at once. An action that succeeds ends in
 * refreshKind for its kind. The tablespace pane reads its segments and free extents later, in
 * pageShown.
 */
#include "browser/storage/frmStorageProperties.h"

#include "browser/BrowserQueries.h"
#include "browser/storage/frmRollbackSegmentDetail.h"
#include "browser/storage/frmTablespaceDetail.h"
#include "browser/commands/frmTableEvents.h"
#include "dbaccess/Translate.h"
#include "model/ModelAction.h"
#include "model/OraRollbackSegment.h"
#include "model/OraTablespace.h"
#include "platform/FormSetup.h"

#include <QHeaderView>
#include <QLayout>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// Sizes, extent counts and the percentage all go through here, so a change of format shows in
// every numeric field of both panes and in the size column of the file grid.
QString number(double value)
{
    return SizeText(value);
}

QString yesNo(bool flag)
{
    return flag ? QStringLiteral("Yes") : QStringLiteral("No");
}

// The texts of a code, in the order of the codes; empty outside them.
QString pick(int code, const QStringList &texts)
{
    // The bounds test keeps a code without a text from reading past the list: with three texts,
    // code 2 gives the third and code 3 gives an empty string.
    return code >= 0 && code < texts.size() ? texts.at(code) : QString();
}

} // namespace

TTablespacePropertiesFrm::TTablespacePropertiesFrm(QWidget *parent)
    : TObjectPropertiesFrm(okTablespaces, QStringLiteral("Tablespace Description"), parent)
{
    setObjectName(QStringLiteral("TablespacePropertiesFrm"));
    Tabs()->setObjectName(QStringLiteral("pcTablespaceProperties"));
    QWidget *page = addPage("tsTablespaceDetails", QStringLiteral("Properties"));
    addCommand(page, "btnCreateTablespace", QStringLiteral("Create Tablespace"),
        QStringLiteral("document-new"), [this] { CreateTablespace(); });
    addCommand(page, "btnAlterTablespace", QStringLiteral("Alter Tablespace"),
        QStringLiteral("document-properties"), [this] { AlterTablespace(); });
    // The numbers handed to command() are local to this pane: 0 drops, 1 takes online, 2 takes
    // offline. They become the ccDrop family of codes only inside command().
    addCommand(page, "btnDropTablespace", QStringLiteral("Drop Tablespace"), QStringLiteral("edit-delete"),
        [this] { command(0); });
    addSeparator(page);
    addCommand(page, "btnTakeOn", QStringLiteral("Take On"), QStringLiteral("media-playback-start"),
        [this] { command(1); });
    addCommand(page, "btnTakeOff", QStringLiteral("Take Off"), QStringLiteral("media-playback-pause"),
        [this] { command(2); });
    addSeparator(page);
    addCommand(page, "btnRefreshTablespace", QStringLiteral("Refresh Tablespace"),
        QStringLiteral("view-refresh"), [this] { Refresh(); });
    // The first text of each pair is the key that Refresh passes to setField, so a field renamed
    // here must be renamed there as well.
    addFields(page,
        {{"edtName", QStringLiteral("Name :")}, {"edtBlockSize", QStringLiteral("Block Size :")},
            {"edtInitialExtend", QStringLiteral("Initial Extend :")},
            {"edtNextExtend", QStringLiteral("Next Extend :")},
            {"edtMinExtents", QStringLiteral("Min Extents :")},
            {"edtMaxExtents", QStringLiteral("Max Extents :")},
            {"edtPctIncrease", QStringLiteral("Pct Increase :")},
            {"edtMinExtlen", QStringLiteral("Min Extent Size :")}, {"edtStatus", QStringLiteral("Status :")},
            {"edtContents", QStringLiteral("Contents :")}, {"edtLogging", QStringLiteral("Logging :")},
            {"edtForceLogging", QStringLiteral("Force Logging :")},
            {"edtExtentManagement", QStringLiteral("Extent Management :")},
            {"edtAllocationType", QStringLiteral("Allocation Type :")},
            {"edtSegmentSpaceManagement", QStringLiteral("Auto Segment Space Management :")},
            {"edtCompress", QStringLiteral("Compress :")}, {"edtRetention", QStringLiteral("Retention :")},
            {"edtBigFile", QStringLiteral("Big File :")}});
    // The expanding spacer takes up the spare height, which keeps the fields together at the top
    // of the page.
    page->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    page = addPage("tsTablespaceDataFiles", QStringLiteral("Data Files"), false);
    // This grid is filled cell by cell in Refresh from the loaded object's file list, unlike the
    // two grids below, which are given query results. The five headings must stay in the order of
    // the cells list built there.
    m_files = new QTableWidget(0, 5, page);
    m_files->setObjectName(QStringLiteral("gridDataFiles"));
    m_files->setHorizontalHeaderLabels({QStringLiteral("File Name"), QStringLiteral("Size"),
        QStringLiteral("Unit"), QStringLiteral("Auto Extend"), QStringLiteral("Kind")});
    m_files->verticalHeader()->hide();
    m_files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_files->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    page->layout()->addWidget(m_files);
    page = addPage("tsTablespaceObjects", QStringLiteral("Objects"), false);
    // The name given here is how Refresh empties the grid and pageShown fills it, so all three
    // places must agree.
    addGrid(page, "gridObjects",
        {{QStringLiteral("OWNER"), QStringLiteral("Owner")},
            {QStringLiteral("SEGMENT_NAME"), QStringLiteral("Segment Name")},
            {QStringLiteral("PARTITION_NAME"), QStringLiteral("Partition")},
            {QStringLiteral("SEGMENT_TYPE"), QStringLiteral("Segment Type")},
            {QStringLiteral("BYTES"), QStringLiteral("Bytes")},
            {QStringLiteral("EXTENTS"), QStringLiteral("Extents")}});
    page = addPage("tsTablespaceFragmentation", QStringLiteral("Framentation"), false);
    addGrid(page, "gridFreeSpace",
        {{QStringLiteral("FILE_ID"), QStringLiteral("File ID")},
            {QStringLiteral("BLOCK_ID"), QStringLiteral("Block ID")},
            {QStringLiteral("BYTES"), QStringLiteral("Free Bytes")},
            {QStringLiteral("BLOCKS"), QStringLiteral("Free Blocks")}});
    page = addPage("tsTablespaceScripts", QStringLiteral("Scripts"), false);
    m_script = addScript(page, "redtDDL");
    PrepareForm(this);
}

// Defined here and not in the header because the header only forward-declares TTablespace, and
// unique_ptr needs the complete type to delete it.
TTablespacePropertiesFrm::~TTablespacePropertiesFrm() = default;

void TTablespacePropertiesFrm::Refresh()
{
    // The two grids are filled on demand, so they are emptied first; otherwise they would go on
    // showing the rows of the tablespace displayed before.
    showRows("gridObjects", nullptr);
    showRows("gridFreeSpace", nullptr);
    // A new object is made for each refresh, so no value or data file of the previous tablespace
    // can carry over. The old object is destroyed here, and a pointer obtained earlier from
    // Tablespace() no longer holds.
    m_tablespace = std::make_unique<TTablespace>();
    m_tablespace->Session = Session();
    m_tablespace->Name = ObjectName;
    bool found = false;
    // The flag starts as false and changes only when Load returns true, so a load that does not
    // complete is treated like a tablespace that was not found.
    guarded([this, &found] { found = m_tablespace->Load(); });
    // Clearing the name turns a failed load into the empty state that the rest of this method,
    // pageShown, AlterTablespace and command all test for.
    if (!found)
        m_tablespace->Name.clear();
    const TTablespace &t = *m_tablespace;
    setDescription(t.Name);
    // Without a name, the numbers and flags in the object are only defaults. Showing them would
    // look like real settings, so the fields below are blanked instead.
    const bool named = !t.Name.isEmpty();
    setField("edtName", t.Name);
    setField("edtBlockSize", named ? number(t.BlockSize) : QString());
    setField("edtInitialExtend", named ? number(t.InitialExtent) : QString());
    setField("edtNextExtend", named ? number(t.NextExtent) : QString());
    setField("edtMinExtents", named ? number(t.MinExtents) : QString());
    setField("edtMaxExtents", named ? number(t.MaxExtents) : QString());
    setField("edtPctIncrease", named ? number(t.PctIncrease) : QString());
    setField("edtMinExtlen", named ? number(t.MinExtentLength) : QString());
    setField("edtForceLogging", named ? yesNo(t.ForceLogging) : QString());
    // The texts are listed in the order of the codes, which is also the order of the entries in
    // the detail dialog's box: code 1 reads Uniform in both places.
    setField("edtAllocationType",
        named ? pick(
            t.AllocationType, {QStringLiteral("Auto"), QStringLiteral("Uniform"), QStringLiteral("Default")})
              : QString());
    setField("edtCompress", named ? yesNo(t.DefaultCompress) : QString());
    setField("edtRetention",
        named ? pick(t.Retention,
            {QStringLiteral("Guarantee"), QStringLiteral("No Guarantee"), QStringLiteral("Not Apply")})
              : QString());
    setField("edtStatus",
        named ? pick(t.TablespaceStatus,
            {QStringLiteral("Online"), QStringLiteral("Offline"), QStringLiteral("Read Only")})
              : QString());
    setField("edtContents",
        named ? pick(
            t.Contents, {QStringLiteral("Permanent"), QStringLiteral("Temporary"), QStringLiteral("Undo")})
              : QString());
    setField("edtLogging",
        named ? pick(
            t.Logging, {QStringLiteral("Default"), QStringLiteral("Logging"), QStringLiteral("No Logging")})
              : QString());
    setField("edtExtentManagement",
        named ? (t.LocalExtents ? QStringLiteral("Local") : QStringLiteral("Dictionary")) : QString());
    setField("edtSegmentSpaceManagement",
        named ? (t.AutoSegmentSpace ? QStringLiteral("Auto") : QStringLiteral("Manual")) : QString());
    setField("edtBigFile", named ? yesNo(t.Bigfile) : QString());
    // A temporary tablespace's files are temp files.
    const QString kind = t.Contents == tcTemporary ? QStringLiteral("TEMPFILE") : QStringLiteral("DATAFILE");
    // Setting the count to 0 removes the rows of an earlier tablespace when nothing was loaded.
    // Otherwise rows beyond the new count go, and the remaining cells are replaced below.
    m_files->setRowCount(named ? t.Count() : 0);
    for (int i = 0; named && i < t.Count(); ++i) {
        const DataFile &f = *t.Items(i);
        const QStringList cells {f.FileName, number(f.FileSize), f.SizeUnit, yesNo(f.AutoExtend), kind};
        // The table takes ownership of each item and deletes the one it replaces, so repeated
        // refreshes do not pile up items.
        for (int c = 0; c < cells.size(); ++c)
            m_files->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
    m_files->resizeColumnsToContents();
    setScript(m_script, named ? t.GetCreateScript() : QString());
}

// The segments and the free extents are read when their page is shown.
void TTablespacePropertiesFrm::pageShown(int index)
{
    QWidget *page = Tabs()->widget(index);
    // The object is null until the first Refresh, and its name is empty after a failed load; in
    // both cases there is nothing to query for.
    if (!page || !m_tablespace || m_tablespace->Name.isEmpty())
        return;
    // Pages are recognised by object name and not by index, so reordering the tabs does not break
    // this. Pages other than these two need no work, as Refresh has already filled them.
    if (page->objectName() == QLatin1String("tsTablespaceObjects"))
        guarded([this] { showOwnedRows("gridObjects", m_tablespace->GetObjects()); });
    else if (page->objectName() == QLatin1String("tsTablespaceFragmentation"))
        guarded([this] { showOwnedRows("gridFreeSpace", m_tablespace->GetFreeSpace()); });
}

void TTablespacePropertiesFrm::CreateTablespace()
{
    // The leading :: selects the free function. Without it the name would resolve to this member,
    // which takes no arguments.
    if (::CreateTablespace(Session(), MessageBoxFn(), this))
        refreshKind(okTablespaces);
}

void TTablespacePropertiesFrm::AlterTablespace()
{
    if (!m_tablespace || m_tablespace->Name.isEmpty())
        return;
    // This must be set before Run, because the dialog copies the mode in its constructor and
    // chooses its title, enabled controls and script from it.
    m_tablespace->AlterMode = true;
    // The pane keeps ownership and the dialog holds only the pointer, so the object has to live
    // until Run returns. The dialog collects its edits in a copy of its own, which is why an
    // accepted change calls for a refresh.
    if (TTablespaceDetailFrm::Run(m_tablespace.get(), MessageBoxFn(), this))
        refreshKind(okTablespaces);
}

void TTablespacePropertiesFrm::command(int which)
{
    if (!m_tablespace || m_tablespace->Name.isEmpty())
        return;
    // Any number other than 0 and 1 ends up as take offline, so a fourth command needs its own
    // branch here.
    const int code = which == 0 ? ccDrop : which == 1 ? ccTakeOnline : ccTakeOffline;
    if (TSchemaPublicEventFrm::Run(*m_tablespace, code, this))
        refreshKind(okTablespaces);
}

// ---------------------------------------------------------------- rollback segments

TRollbackSegmentPropertiesFrm::TRollbackSegmentPropertiesFrm(QWidget *parent)
    : TObjectPropertiesFrm(okRollbackSegments, QStringLiteral("Rollback Segment Description"), parent)
{
    setObjectName(QStringLiteral("RollbackSegmentPropertiesFrm"));
    Tabs()->setObjectName(QStringLiteral("pcRollbackSegmentProperties"));
    QWidget *page = addPage("tsRollbackSegmentDetails", QStringLiteral("Properties"));
    addCommand(page, "btnCreateRollbackSegment", QStringLiteral("Create RollbackSegment"),
        QStringLiteral("document-new"), [this] { CreateRollbackSegment(); });
    addCommand(page, "btnAlterRollbackSegment", QStringLiteral("Alter RollbackSegment"),
        QStringLiteral("document-properties"), [this] { AlterRollbackSegment(); });
    // The same local numbering as in the tablespace pane: 0 drops, 1 takes online, 2 takes
    // offline.
    addCommand(page, "btnDropRollbackSegment", QStringLiteral("Drop RollbackSegment"),
        QStringLiteral("edit-delete"), [this] { command(0); });
    addSeparator(page);
    addCommand(page, "btnTakeOn", QStringLiteral("Take On"), QStringLiteral("media-playback-start"),
        [this] { command(1); });
    addCommand(page, "btnTakeOff", QStringLiteral("Take Off"), QStringLiteral("media-playback-pause"),
        [this] { command(2); });
    addSeparator(page);
    addCommand(page, "btnRefreshRollbackSegment", QStringLiteral("Refresh RollbackSegment"),
        QStringLiteral("view-refresh"), [this] { Refresh(); });
    // These keys are matched by the setField calls in this class's Refresh. Some also occur in the
    // tablespace pane, but each pane addresses its own controls.
    addFields(page,
        {{"edtName", QStringLiteral("Name :")}, {"edtTablespace", QStringLiteral("Tablespace :")},
            {"edtOnline", QStringLiteral("Online :")}, {"edtPublic", QStringLiteral("Public :")},
            {"edtInitialExtend", QStringLiteral("Initial Extend :")},
            {"edtNextExtend", QStringLiteral("Next Extend :")},
            {"edtMinExtents", QStringLiteral("Min Extents :")},
            {"edtMaxExtents", QStringLiteral("Max Extents :")}});
    page->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    page = addPage("tsRollbackSegmentScripts", QStringLiteral("Scripts"), false);
    m_script = addScript(page, "redtDDL");
    PrepareForm(this);
}

// Placed here because deleting the segment through unique_ptr needs the complete TRollbackSegment
// type, which the header does not have.
TRollbackSegmentPropertiesFrm::~TRollbackSegmentPropertiesFrm() = default;

void TRollbackSegmentPropertiesFrm::Refresh()
{
    // As in the tablespace pane, a new object replaces the old one and only a Load that returns
    // true keeps its name. There are no grids to clear, since this pane shows just fields and a
    // script.
    m_segment = std::make_unique<TRollbackSegment>();
    m_segment->Session = Session();
    m_segment->Name = ObjectName;
    bool found = false;
    guarded([this, &found] { found = m_segment->Load(); });
    if (!found)
        m_segment->Name.clear();
    const TRollbackSegment &s = *m_segment;
    const bool named = !s.Name.isEmpty();
    setDescription(s.Name);
    setField("edtName", s.Name);
    setField("edtTablespace", s.Tablespace);
    // The status is a text here and not a code. Only the exact word ONLINE gives Yes; a status
    // such as OFFLINE gives No.
    setField("edtOnline", named ? yesNo(s.SegmentStatus == QLatin1String("ONLINE")) : QString());
    setField("edtPublic", named ? yesNo(s.IsPublic) : QString());
    setField("edtInitialExtend", named ? number(s.InitialExtent) : QString());
    setField("edtNextExtend", named ? number(s.NextExtent) : QString());
    setField("edtMinExtents", named ? number(s.MinExtents) : QString());
    setField("edtMaxExtents", named ? number(s.MaxExtents) : QString());
    // The script is built from the loaded values, so an object without a name gets an empty page
    // and not a statement made of defaults.
    setScript(m_script, named ? s.GetCreateScript() : QString());
}

void TRollbackSegmentPropertiesFrm::CreateRollbackSegment()
{
    if (::CreateRollbackSegment(Session(), MessageBoxFn(), this))
        refreshKind(okRollbackSegments);
}

void TRollbackSegmentPropertiesFrm::AlterRollbackSegment()
{
    if (!m_segment || m_segment->Name.isEmpty())
        return;
    // The dialog receives the same object that the fields were filled from, with the mode set
    // before it opens.
    m_segment->AlterMode = true;
    if (TRollbackSegmentDetailFrm::Run(m_segment.get(), MessageBoxFn(), this))
        refreshKind(okRollbackSegments);
}

void TRollbackSegmentPropertiesFrm::command(int which)
{
    if (!m_segment || m_segment->Name.isEmpty())
        return;
    // Mirrors the buttons set up in the constructor: 1 takes online, and whatever is neither 0 nor
    // 1 takes offline.
    const int code = which == 0 ? ccDrop : which == 1 ? ccTakeOnline : ccTakeOffline;
    if (TSchemaPublicEventFrm::Run(*m_segment, code, this))
        refreshKind(okRollbackSegments);
}
