/*
 * Edits the settings and data files of a tablespace in a dialog and turns them into a create or
 * alter statement. Two objects are kept apart: m_given, the caller's, fills the controls and
 * stands for the old state, while m_copy receives the new one. fill loads the controls,
 * kindChanged limits them to what the chosen kind allows, and validate writes them into m_copy.
 * script and execute work on m_copy, so validate must have run before them for the settings to
 * count. Files added here go straight into m_copy, which therefore holds only new files.
 */
#include "browser/storage/frmTablespaceDetail.h"

#include "browser/storage/frmDataFile.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "model/OraTablespace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <limits>

namespace {

// The grid's columns; RECORD_STATUS ("OLD" for a file the tablespace has, "NEW" for one added
// here) is kept but not shown.
enum TFileColumn {
    // The order is shared with the header labels in buildDataFilePage and the cells array in
    // setRow, so a new column has to be added in all three places. fcCount must stay last, as its
    // value, 11, is the number of columns.
    fcName,
    fcSize,
    fcUnits,
    fcReuse,
    fcAutoExtend,
    fcNext,
    fcNextUnit,
    fcMaxUnlimited,
    fcMaxSize,
    fcMaxUnit,
    fcRecordStatus,
    fcCount
};

QString yesNo(bool flag)
{
    // BoolToText may give no text, and then the fixed words are used.
    return BoolToText(flag, QStringLiteral("YN"))
        .value_or(flag ? QStringLiteral("Yes") : QStringLiteral("No"));
}

// The order of the entries matters beyond display: fill selects an entry by the stored code and
// validate stores the index back, so inserting an entry shifts the meaning of those after it.
QComboBox *choice(QWidget *parent, const char *name, const QStringList &entries)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->addItems(entries);
    return box;
}

QSpinBox *spin(QWidget *parent, const char *name)
{
    auto *box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // A QSpinBox stops at 99 by default and would cut larger extent counts and sizes down to that.
    box->setRange(0, std::numeric_limits<int>::max());
    return box;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

void setEntryEnabled(QComboBox *box, int entry, bool on)
{
    // The model a combo box creates for itself is a QStandardItemModel; with another model, or an
    // entry that does not exist, nothing happens. A disabled entry stays visible and cannot be
    // picked by the user, but setCurrentIndex in code can still select it.
    if (auto *model = qobject_cast<QStandardItemModel *>(box->model()))
        if (QStandardItem *item = model->item(entry))
            item->setEnabled(on);
}

double number(const QLineEdit *box)
{
    // An empty box counts as 0, which matches fill: a zero size is shown as an empty box when
    // creating and is read back as 0.
    return EmptyToZero(box->text()).toDouble();
}

} // namespace

TTablespaceDetailFrm::TTablespaceDetailFrm(TTablespace *tablespace, QWidget *parent)
    : TObjectDetailDlg("TablespaceDetailFrm", parent)
    , m_given(tablespace)
    , m_copy(std::make_unique<TTablespace>())
{
    // Only the session and the mode are taken over. The files are not copied, so m_copy->Count()
    // is the number of files added in this dialog.
    m_copy->Session = tablespace->Session;
    m_copy->AlterMode = tablespace->AlterMode;
    // Both pages must exist before fill, which writes to their controls and sets the state of the
    // file buttons.
    buildTablespacePage();
    buildDataFilePage();
    finishPages();
    fill();
    resize(640, 520);
}

TTablespaceDetailFrm::~TTablespaceDetailFrm() = default;

void TTablespaceDetailFrm::buildTablespacePage()
{
    QWidget *page = addPage("tsTablespace", QStringLiteral("Tablespace"));
    m_name = new QLineEdit(page);
    m_name->setObjectName(QStringLiteral("edtName"));
    // The validator limits typing to letters, digits and underscores. An empty box is still
    // possible, so validate checks for that itself.
    m_name->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-zA-Z0-9_]+")), m_name));
    m_blockSize = DigitsBox(page, "edtBlockSize", QString());
    m_initialExtent = DigitsBox(page, "edtInitialExtend", QString());
    m_nextExtent = DigitsBox(page, "edtNextExtend", QString());
    m_minExtents = spin(page, "edtMinExtents");
    m_maxExtents = spin(page, "edtMaxExtents");
    m_pctIncrease = DigitsBox(page, "edtPctIncrease", QString());
    m_minExtlen = spin(page, "edtMinExtlen");
    m_status = choice(page, "icbStatus",
        {QStringLiteral("Online"), QStringLiteral("Offline"), QStringLiteral("Read Only")});
    m_contents = choice(page, "icbContents",
        {QStringLiteral("Permanent"), QStringLiteral("Temporary"), QStringLiteral("Undo")});
    m_logging = choice(page, "icbLogging",
        {QStringLiteral("Deffault"), QStringLiteral("Logging"), QStringLiteral("No Logging")});
    m_forceLogging = check(page, "cbForceLogging", QStringLiteral("Force Logging"));
    // Here Dictionary is 0 and Local is 1, and the segment space box has Manual as 0 and Auto as
    // 1. fill and validate convert these to and from bools by comparing with 1.
    m_extentManagement
        = choice(page, "icbExtentManagement", {QStringLiteral("Dictionary"), QStringLiteral("Local")});
    m_allocation = choice(page, "icbAllocationType",
        {QStringLiteral("Auto"), QStringLiteral("Uniform"), QStringLiteral("Default")});
    m_segmentSpace
        = choice(page, "icbSgmentSpaceManagement", {QStringLiteral("Manual"), QStringLiteral("Auto")});
    m_compress = check(page, "cbCompress", QStringLiteral("Compress"));
    m_retention = choice(page, "icbRetention",
        {QStringLiteral("Guarantee"), QStringLiteral("No Guarantee"), QStringLiteral("Not Apply")});
    m_bigFile = check(page, "cbBigFile", QStringLiteral("Big File"));

    // Two columns: the name, kind and sizes on the left, the management choices on the right.
    auto *columns = new QWidget(page);
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    for (QFormLayout *f : {left, right}) {
        f->setLabelAlignment(Qt::AlignRight);
        f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    }
    left->addRow(QStringLiteral("Name :"), m_name);
    left->addRow(QStringLiteral("Contents :"), m_contents);
    left->addRow(QStringLiteral("Block Size :"), m_blockSize);
    left->addRow(QStringLiteral("Initial Extend :"), m_initialExtent);
    left->addRow(QStringLiteral("Next Extend :"), m_nextExtent);
    left->addRow(QStringLiteral("Min Extents :"), m_minExtents);
    left->addRow(QStringLiteral("Max Extents :"), m_maxExtents);
    left->addRow(QStringLiteral("Pct Increase :"), m_pctIncrease);
    left->addRow(QStringLiteral("Min Extent Size :"), m_minExtlen);
    left->addRow(QString(), m_bigFile);
    right->addRow(QStringLiteral("Status :"), m_status);
    right->addRow(QStringLiteral("Logging :"), m_logging);
    right->addRow(QString(), m_forceLogging);
    right->addRow(QString(), m_compress);
    right->addRow(QStringLiteral("Extent Management :"), m_extentManagement);
    right->addRow(QStringLiteral("Allocation Type :"), m_allocation);
    right->addRow(QStringLiteral("Auto Segment Space Management :"), m_segmentSpace);
    right->addRow(QStringLiteral("Retention :"), m_retention);
    auto *both = new QHBoxLayout(columns);
    both->setContentsMargins(0, 0, 0, 0);
    both->addLayout(left, 1);
    both->addSpacing(12);
    both->addLayout(right, 1);
    form(page)->addRow(columns);
    // Connected after the entries were added, so filling the box does not call kindChanged while
    // the dialog is still being built.
    connect(m_contents, &QComboBox::currentIndexChanged, this, [this] { kindChanged(); });
}

void TTablespaceDetailFrm::buildDataFilePage()
{
    auto *page = new QWidget(Pages());
    page->setObjectName(QStringLiteral("tsDataFile"));
    m_files = new QTableWidget(0, fcCount, page);
    m_files->setObjectName(QStringLiteral("gridDataFile"));
    m_files->setHorizontalHeaderLabels({QStringLiteral("NAME"), QStringLiteral("SIZE"),
        QStringLiteral("UNITS"), QStringLiteral("REUSE"), QStringLiteral("AUTOEXTEND"),
        QStringLiteral("NEXT"), QStringLiteral("NEXT_UNIT"), QStringLiteral("MAX_UNLIMITED"),
        QStringLiteral("MAX_SIZE"), QStringLiteral("MAX_UNIT"), QStringLiteral("RECORD_STATUS")});
    // The status column stays in the table because the edit, delete and button logic reads it from
    // the current row.
    m_files->setColumnHidden(fcRecordStatus, true);
    m_files->verticalHeader()->hide();
    m_files->verticalHeader()->setDefaultSectionSize(m_files->fontMetrics().height() + 6);
    // Cells cannot be typed into; a change has to go through EditDataFile, which keeps the row and
    // the object in m_copy in step.
    m_files->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_files->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_files->setSelectionMode(QAbstractItemView::SingleSelection);
    m_files->horizontalHeader()->setStretchLastSection(true);
    const auto button = [page](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, page);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    m_addFile = button("btnAddDataFile", QStringLiteral("Add DataFile..."));
    m_editFile = button("btnEditDataFile", QStringLiteral("Edit DataFile..."));
    m_deleteFile = button("btnDeleteDataFile", QStringLiteral("Delete DataFile"));
    connect(m_addFile, &QPushButton::clicked, this, [this] { AddDataFile(); });
    connect(m_editFile, &QPushButton::clicked, this, [this] { EditDataFile(); });
    connect(m_deleteFile, &QPushButton::clicked, this, [this] { DeleteDataFile(); });
    connect(m_files, &QTableWidget::currentCellChanged, this, [this] { currentFileChanged(); });
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_addFile);
    buttons->addWidget(m_editFile);
    buttons->addWidget(m_deleteFile);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_files, 1);
    layout->addLayout(buttons);
    Pages()->addTab(page, QStringLiteral("Data Files"));
}

void TTablespaceDetailFrm::fill()
{
    const TTablespace &t = *m_given;
    const bool alter = t.AlterMode;
    setWindowTitle(
        alter ? QStringLiteral("Alter Tablespace ") + t.Name : QStringLiteral("Create Tablespace "));
    m_name->setText(t.Name);
    // When creating, a zero leaves the box empty; when altering, the zero is shown as a value. An
    // initial extent of 0 is thus blank in a new tablespace and SizeText(0) in an existing one.
    const auto sizeText = [alter](double value) { return alter || value != 0 ? SizeText(value) : QString(); };
    m_blockSize->setText(sizeText(t.BlockSize));
    m_initialExtent->setText(sizeText(t.InitialExtent));
    m_nextExtent->setText(sizeText(t.NextExtent));
    // The values are compared as doubles before the cast, since converting a double beyond the int
    // range is undefined. A maximum of 3000000000 is shown as 2147483647.
    m_minExtents->setValue(int(std::min<double>(t.MinExtents, m_minExtents->maximum())));
    m_maxExtents->setValue(int(std::min<double>(t.MaxExtents, m_maxExtents->maximum())));
    m_pctIncrease->setText(sizeText(t.PctIncrease));
    m_minExtlen->setValue(int(std::min<double>(t.MinExtentLength, m_minExtlen->maximum())));
    m_status->setCurrentIndex(t.TablespaceStatus);
    // If this changes the entry, kindChanged runs at once, before the boxes below have their
    // values. The assignments that follow and the explicit call at the end settle the final state.
    m_contents->setCurrentIndex(t.Contents);
    m_logging->setCurrentIndex(t.Logging);
    m_forceLogging->setChecked(t.ForceLogging);
    // Every tablespace the statements make is locally managed.
    m_extentManagement->setCurrentIndex(alter && !t.LocalExtents ? 0 : 1);
    m_allocation->setCurrentIndex(t.AllocationType);
    // A new tablespace starts with Auto, whatever the given object holds; only an existing one
    // shows its own setting.
    m_segmentSpace->setCurrentIndex(alter ? (t.AutoSegmentSpace ? 1 : 0) : 1);
    m_compress->setChecked(t.DefaultCompress);
    m_retention->setCurrentIndex(t.Retention);
    m_bigFile->setChecked(t.Bigfile);

    for (int i = 0; i < t.Count(); ++i) {
        m_files->insertRow(i);
        // Files the tablespace already has are marked OLD, and that mark is what keeps them from
        // being edited or deleted here.
        setRow(i, *t.Items(i), QStringLiteral("OLD"));
    }
    m_files->resizeColumnsToContents();
    // When altering, these controls are only for reading. When creating, they are all enabled
    // first and kindChanged then narrows them, so this loop has to come before that call.
    for (QWidget *w : std::initializer_list<QWidget *> {m_name, m_blockSize, m_initialExtent, m_nextExtent,
             m_minExtents, m_maxExtents, m_pctIncrease, m_minExtlen, m_contents, m_extentManagement,
             m_allocation, m_segmentSpace, m_retention, m_bigFile})
        w->setEnabled(!alter);
    // Called explicitly because the signal does not fire when the kind is Permanent: that is entry
    // 0, which was already current.
    kindChanged();
    currentFileChanged();
}

void TTablespaceDetailFrm::kindChanged()
{
    const int kind = m_contents->currentIndex();
    const bool alter = m_given->AlterMode;
    const bool permanent = kind == tcPermanent;
    m_forceLogging->setEnabled(permanent);
    m_logging->setEnabled(permanent);
    m_compress->setEnabled(permanent);
    // A temporary tablespace is always online; an undo tablespace is taken offline only when
    // altered.
    m_status->setEnabled(permanent || (alter && kind == tcUndo));
    // CREATE TABLESPACE takes a status of ONLINE or OFFLINE only, and only a permanent
    // tablespace is made read only.
    setEntryEnabled(m_status, tsReadOnly, alter && permanent);
    // The remaining lines would switch on controls that fill has just disabled for an existing
    // tablespace, such as the block size.
    if (alter)
        return;
    // The extent sizes are the database's own: no statement here writes them.
    for (QWidget *w : std::initializer_list<QWidget *> {
             m_initialExtent, m_nextExtent, m_minExtents, m_maxExtents, m_pctIncrease, m_minExtlen})
        w->setEnabled(false);
    m_extentManagement->setEnabled(false);
    m_blockSize->setEnabled(permanent);
    m_allocation->setEnabled(permanent);
    m_segmentSpace->setEnabled(permanent);
    m_retention->setEnabled(kind == tcUndo);
    // The allocation box is disabled for these two kinds, so its value is set here: Uniform (1)
    // for temporary, Auto (0) for undo. Switching back to permanent enables the box but keeps the
    // last value.
    if (kind == tcTemporary)
        m_allocation->setCurrentIndex(1);
    else if (kind == tcUndo)
        m_allocation->setCurrentIndex(0);
    // Not Apply (entry 2) has no place in an undo tablespace. The selection is moved to Guarantee
    // before that entry is disabled, because disabling alone would leave it selected.
    if (kind == tcUndo && m_retention->currentIndex() == 2)
        m_retention->setCurrentIndex(0);
    setEntryEnabled(m_retention, 2, kind != tcUndo);
}

void TTablespaceDetailFrm::currentFileChanged()
{
    const int row = m_files->currentRow();
    // A row that has just been inserted has no items yet, so the pointer is tested before its text
    // is read.
    const bool isNew = row >= 0 && m_files->item(row, fcRecordStatus)
        && m_files->item(row, fcRecordStatus)->text() == QLatin1String("NEW");
    m_editFile->setEnabled(isNew);
    m_deleteFile->setEnabled(isNew);
}

void TTablespaceDetailFrm::setRow(int row, const DataFile &f, const QString &status)
{
    const QString cells[fcCount]
        = {f.FileName, SizeText(f.FileSize), f.SizeUnit, yesNo(f.Reuse), yesNo(f.AutoExtend),
            SizeText(f.NextSize), f.NextUnit, yesNo(f.MaxUnlimited), SizeText(f.MaxSize), f.MaxUnit, status};
    // The new item replaces the old one, which the table deletes. This lets the same method fill a
    // new row and rewrite an edited one.
    for (int c = 0; c < fcCount; ++c)
        m_files->setItem(row, c, new QTableWidgetItem(cells[c]));
}

void TTablespaceDetailFrm::AddDataFile()
{
    auto file = std::make_unique<DataFile>();
    // This is the name as typed so far. It can still change before the dialog is accepted, so
    // validate sets it again on each new file.
    file->TablespaceName = m_name->text().trimmed();
    if (!TDataFileFrm::Run(file.get(), messageBox(), this))
        return;
    // File names must be unique across both lists, since EditDataFile and DeleteDataFile find a
    // file by its name. On a duplicate, the new object is dropped when the method returns.
    if (m_copy->IndexOf(file->FileName) >= 0 || m_given->IndexOf(file->FileName) >= 0) {
        warn(TranslateString(
            QStringLiteral("strDataFileListed"), QStringLiteral("Data file %s is already listed."))
                 .replace(QStringLiteral("%s"), file->FileName));
        return;
    }
    const int row = m_files->rowCount();
    m_files->insertRow(row);
    setRow(row, *file, QStringLiteral("NEW"));
    // The object is handed over only after setRow has read it, because file is empty after the
    // move.
    m_copy->Add(std::move(file));
    // Making the row current fires currentFileChanged, which enables Edit and Delete. The row must
    // already carry its NEW mark by then.
    m_files->setCurrentCell(row, 0);
    m_files->resizeColumnsToContents();
}

void TTablespaceDetailFrm::EditDataFile()
{
    const int row = m_files->currentRow();
    if (row < 0 || m_files->item(row, fcRecordStatus)->text() != QLatin1String("NEW"))
        return;
    // The row number cannot serve as the index, because the existing files come first: with two
    // OLD and two NEW rows, row 3 is index 1 in m_copy.
    const int index = m_copy->IndexOf(m_files->item(row, fcName)->text());
    if (index < 0)
        return;
    // The file dialog works on a separate value, so cancelling it or choosing a name already
    // listed leaves the listed file unchanged.
    DataFile edited = *m_copy->Items(index);
    if (!TDataFileFrm::Run(&edited, messageBox(), this))
        return;
    const int other = m_copy->IndexOf(edited.FileName);
    // Finding the file itself is no conflict: if the name was kept, other equals index and the
    // edit goes through. A match at another index, or among the existing files, is refused.
    if ((other >= 0 && other != index) || m_given->IndexOf(edited.FileName) >= 0) {
        warn(TranslateString(
            QStringLiteral("strDataFileListed"), QStringLiteral("Data file %s is already listed."))
                 .replace(QStringLiteral("%s"), edited.FileName));
        return;
    }
    *m_copy->Items(index) = edited;
    setRow(row, edited, QStringLiteral("NEW"));
    m_files->resizeColumnsToContents();
}

void TTablespaceDetailFrm::DeleteDataFile()
{
    const int row = m_files->currentRow();
    if (row < 0 || m_files->item(row, fcRecordStatus)->text() != QLatin1String("NEW"))
        return;
    // The name is read from the row, so this has to happen before the row is removed.
    m_copy->Delete(m_copy->IndexOf(m_files->item(row, fcName)->text()));
    m_files->removeRow(row);
    // Another row may now be current, or none at all, so the buttons are set again; on an OLD row
    // both are disabled.
    currentFileChanged();
}

bool TTablespaceDetailFrm::validate()
{
    if (m_name->text().trimmed().isEmpty()) {
        warn(TranslateString(QStringLiteral("strTablespaceNameRequired"),
            QStringLiteral("Tablespace Name must be specified")));
        return false;
    }
    // Only a new tablespace needs a file. When altering, m_copy may be empty, which just means
    // that no file was added.
    if (!m_given->AlterMode && m_copy->Count() == 0) {
        warn(TranslateString(QStringLiteral("strRequiredDataFile"), QStringLiteral("Required Data File")));
        return false;
    }
    // Nothing is written to m_copy until both checks have passed, so a refused attempt leaves its
    // settings as they were.
    TTablespace &t = *m_copy;
    // The name is stored trimmed and in upper case: users1 becomes USERS1.
    t.Name = m_name->text().trimmed().toUpper();
    t.BlockSize = number(m_blockSize);
    t.InitialExtent = number(m_initialExtent);
    t.NextExtent = number(m_nextExtent);
    t.MinExtents = m_minExtents->value();
    t.MaxExtents = m_maxExtents->value();
    t.PctIncrease = number(m_pctIncrease);
    t.MinExtentLength = m_minExtlen->value();
    t.TablespaceStatus = quint8(m_status->currentIndex());
    t.Contents = quint8(m_contents->currentIndex());
    t.Logging = quint8(m_logging->currentIndex());
    t.ForceLogging = m_forceLogging->isChecked();
    t.LocalExtents = m_extentManagement->currentIndex() == 1;
    t.AllocationType = quint8(m_allocation->currentIndex());
    t.AutoSegmentSpace = m_segmentSpace->currentIndex() == 1;
    t.DefaultCompress = m_compress->isChecked();
    t.Retention = quint8(m_retention->currentIndex());
    t.Bigfile = m_bigFile->isChecked();
    // Gives each new file the final name, which may differ from the one typed when the file was
    // added.
    for (int i = 0; i < t.Count(); ++i)
        t.Items(i)->TablespaceName = t.Name;
    return true;
}

QString TTablespaceDetailFrm::script() const
{
    // When altering, m_given serves as the old state to compare with, so the dialog must not write
    // its edits into it.
    return m_given->AlterMode ? m_copy->GetAlterScript(*m_given) : m_copy->GetCreateScript();
}

int TTablespaceDetailFrm::execute(const QString &script)
{
    // An empty script means there is nothing to run. The user is told so and 0 is returned without
    // a call to the model.
    if (script.trimmed().isEmpty()) {
        warn(TranslateString(
            QStringLiteral("strNothingToAlter"), QStringLiteral("Nothing has been changed.")));
        return 0;
    }
    return m_given->AlterMode ? m_copy->ExecuteAlter(script) : m_copy->ExecuteCreate(script);
}

bool TTablespaceDetailFrm::Run(TTablespace *tablespace, const TMessageBoxFn &messageBox, QWidget *parent)
{
    TTablespaceDetailFrm dialog(tablespace, parent);
    // Set before the modal loop starts, because the warnings and the data file dialog use this
    // function.
    dialog.SetMessageBox(messageBox);
    dialog.RunModal();
    // True only if the dialog was accepted; the callers in the panes refresh on that result. The
    // tablespace passed in still holds its old values.
    return dialog.result() == QDialog::Accepted;
}

bool CreateTablespace(OraSession *session, const TMessageBoxFn &messageBox, QWidget *parent)
{
    // A local object is enough, as Run is modal and the dialog is gone before this function
    // returns. Its default values are what the controls of a new tablespace start with.
    TTablespace tablespace;
    tablespace.Session = session;
    tablespace.AlterMode = false;
    return TTablespaceDetailFrm::Run(&tablespace, messageBox, parent);
}
