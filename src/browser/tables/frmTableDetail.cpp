/*
 * Lets the user create or alter an Oracle table: tab pages show its parts, and the controls are
 * read back into a second table object from which the CREATE or ALTER script is made and run. An
 * empty name in m_original means create mode. The constructor builds the pages, loads a named
 * table and calls modelToForm; later FormToModel validates the controls and fills m_edited, and
 * BuildDDL works from both objects. A column's constraint fields live as item data on its name
 * cell, while partitions are edited in m_partitions. m_loading marks writes made by code, so that
 * guarded handlers ignore them.
 */
#include "browser/tables/frmTableDetail.h"

#include "browser/indexes/frmTableIndexPartition.h"
#include "browser/tables/DialogParts.h"
#include "dbaccess/OraScripts.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "model/OraTable.h"
#include "platform/FormSetup.h"
#include "platform/RecordTable.h"
#include "shell/SqlTextView.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

// The column grid, which can store the cell being edited when the table is read from the form.
class TColumnGrid : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;
    // Text typed into an open cell editor is not yet in the grid's item, so reading the form at
    // that moment would give the cell's former text. FormToModel therefore calls this first. It
    // needs a subclass because state(), commitData() and closeEditor() are protected in the Qt
    // view classes. When no cell is being edited it does nothing.
    void CommitEdit()
    {
        if (state() != QAbstractItemView::EditingState)
            return;
        QWidget *editor = QApplication::focusWidget();
        // Focus may be outside the grid while the state still says editing, so the widget is taken
        // as the editor only when it lies inside the grid. NoHint closes it without opening an
        // editor in a neighbouring cell.
        if (editor && isAncestorOf(editor)) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
};

namespace {

// A grid column whose cells are chosen from a list (the table's columns, the tablespaces, the
// directories) and may still be typed.
class TLookupDelegate : public QStyledItemDelegate
{
public:
    // The list is passed as a function, not as values, so that it can follow data that changes
    // after the delegate is installed. The view does not own its delegate, which is why callers
    // pass the grid as parent.
    TLookupDelegate(std::function<QStringList()> values, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_values(std::move(values))
    { }
    // The blank first entry lets the user empty a cell again. The box is editable, so a name that
    // the lookup did not return can still be entered.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        box->addItem(QString());
        box->addItems(m_values());
        return box;
    }
    // In an editable box setCurrentText puts the text into the edit line even when no entry
    // matches, so a stored value missing from the list is shown and kept.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setCurrentText(index.data().toString());
    }
    // Writes the text exactly as chosen or typed. Upper-casing is left to the readers of the cell:
    // hashRowChanged, for instance, passes the tablespace through typedName.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }

private:
    // Called anew for each editor. The cluster grid depends on this: its function reads the names
    // from the column grid, which may have been edited since the last time.
    std::function<QStringList()> m_values;
};

// The function-local static is built on first use and shared by all dialogs of this class. It
// stays empty until SetMessageBox fills it, and a function set there remains in force for later
// dialogs as well.
TMessageBoxFn &messageBoxHook()
{
    static TMessageBoxFn fn;
    return fn;
}

// Works like the message box hook, but for yes/no questions: ask tests it and shows the standard
// question box while it is empty.
TTableDetailFrm::TQuestionFn &questionHook()
{
    static TTableDetailFrm::TQuestionFn fn;
    return fn;
}

// Works like the other hooks, for the partition dialog. editPartition tests it on each call, so
// replacing it takes effect at once, even for a dialog that is already open.
TTableDetailFrm::TPartitionEditorFn &partitionEditorHook()
{
    static TTableDetailFrm::TPartitionEditorFn fn;
    return fn;
}

// The partition dialog, or what a test put in its place.
bool editPartition(TIndexPartition *partition, QWidget *parent)
{
    // The return value stands for the dialog's own answer: false means cancelled, and both callers
    // then return without touching the grid. addRangePartition also lets go of the partition it
    // had just made.
    if (partitionEditorHook())
        return partitionEditorHook()(partition, parent);
    TTableIndexPartitionFrm dialog(parent);
    return dialog.Run(partition);
}

// The types offered in each row's combo. A loaded or object type that is not listed here, such as
// TIMESTAMP(6), is added to the combo of its own row by modelToForm or objectTypeChosen. The
// spelling matters: validate compares these texts exactly with kLengthRequired.
const char *const kDataTypes[] = {"BFILE", "BINARY_DOUBLE", "BINARY_FLOAT", "BLOB", "CHAR", "CLOB", "DATE",
    "FLOAT", "LONG", "LONG RAW", "MLSLABEL", "NCHAR", "NCLOB", "NUMBER", "NVARCHAR2", "RAW", "ROWID",
    "URITYPE", "UROWID", "VARCHAR2", "CHAR VARYING", "CHARACTER", "CHARACTER VARYING", "DECIMAL",
    "DOUBLE PRECISION", "INT", "INTEGER", "NATIONAL CHAR", "NATIONAL CHAR VARYING", "NATIONAL CHARACTER",
    "NATIONAL CHARACTER VARYING", "NCHAR VARYING", "NUMERIC", "REAL", "SMALLINT", "VARCHAR"};

// The variable-length types Oracle refuses without a length (ORA-00906).
const char *const kLengthRequired[] = {"VARCHAR2", "NVARCHAR2", "RAW", "VARCHAR", "CHAR VARYING",
    "CHARACTER VARYING", "NATIONAL CHAR VARYING", "NATIONAL CHARACTER VARYING", "NCHAR VARYING"};

// These names come first in the directory list. The constructor then appends the names from
// all_directories and skips those already present, so a name found in both places is listed once.
const char *const kDirectories[] = {"ADMIN_DIR", "DATA_FILE_DIR", "DATA_PUMP_DIR", "LOG_FILE_DIR",
    "MEDIA_DIR", "SUBDIR", "WORK_DIR", "XMLDIR"};

// The column grid's visible columns.
enum { gcName, gcType, gcSize, gcScale, gcNotNull, gcDefault, gcComment, gcCount };

// The fields of a column row that the grid does not show, kept on its name cell.
enum TRowField {
    // The roles start above Qt::UserRole so that they cannot clash with the roles Qt itself uses
    // for text, flags or check state. Code 1 does not occur in rfConstraintType, because
    // uniqueness is the separate flag rfUnique: a column can be unique and a foreign key at the
    // same time.
    rfUnique = Qt::UserRole + 1,
    rfConstraintType, // -1 none, 0 primary, 2 check, 3 foreign
    rfConstraintName,
    rfRefTable,
    rfRefColumn,
    rfDeleteRule,
    rfStatus,
    rfDeferrable,
    rfValidation,
    rfCheck,
    rfOriginal // the position of the loaded column the row shows, -1 for a new row
};

// Must stay equal to the "Check" entry of cbConstraintType, since constraintCode recovers the code
// from the text shown in that box.
const QString kCheckCode = QStringLiteral("Check");

QStringList texts(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *i : items)
        out << QLatin1String(i);
    return out;
}

// The first entry added to an empty combo box becomes the current one, so each of these lists
// starts at index 0 unless the caller moves it, as buildTablePage does for the validation box.
QComboBox *choice(QWidget *parent, const char *name, const QStringList &items)
{
    auto *c = Named(new QComboBox(parent), name);
    c->addItems(items);
    return c;
}

// Accepts up to ten digits and also nothing at all, so readers must handle an empty box, as isZero
// does. The validator limits only what is typed; text set by modelToForm through setText is not
// checked by it.
QLineEdit *digits(QWidget *parent, const char *name, const QString &value)
{
    auto *e = Named(new QLineEdit(value, parent), name);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), e));
    return e;
}

// A group of radio buttons named name0, name1, ... with the item index as id.
QButtonGroup *radioGroup(
    QGroupBox *box, const char *name, const QStringList &items, bool vertical = true, int checked = 0)
{
    // Each button's id is its position in the list, and callers cast or compare these ids: the
    // table type id is used as the table kind and the logging id as TLoggingMode. Reordering a
    // list therefore changes what a click stores. If checked names no button, the group starts
    // with nothing chosen.
    auto *group = new QButtonGroup(box);
    QBoxLayout *layout = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(box)) : new QHBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], box);
        b->setObjectName(QLatin1String(name) + QString::number(i));
        group->addButton(b, i);
        layout->addWidget(b);
    }
    layout->addStretch(1);
    if (QAbstractButton *b = group->button(checked))
        b->setChecked(true);
    return group;
}

QGroupBox *groupBox(QWidget *parent, const char *name, const char *caption)
{
    return Named(new QGroupBox(QLatin1String(caption), parent), name);
}

// The number of captions fixes the number of columns. Whole-row, single selection suits the
// buttons beside these grids, which act on currentRow().
QTableWidget *grid(QWidget *parent, const char *name, const QStringList &captions)
{
    auto *g = Named(new QTableWidget(0, int(captions.size()), parent), name);
    g->setHorizontalHeaderLabels(captions);
    g->verticalHeader()->setDefaultSectionSize(22);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

QPushButton *button(QWidget *parent, const char *name, const char *caption)
{
    return Named(new QPushButton(QLatin1String(caption), parent), name);
}

// A cell without an item reads as empty, so callers need no null test of their own. The text is
// trimmed, so code that must keep outer blanks, such as the reading of a column default, goes to
// the item directly.
QString cell(const QTableWidget *g, int row, int column)
{
    const QTableWidgetItem *i = g->item(row, column);
    return i ? i->text().trimmed() : QString();
}

// Puts a new item in the cell; the grid deletes the former one together with any data stored under
// user roles. For that reason it must not be used on the name cell of a column row that already
// carries constraint fields.
void setCell(QTableWidget *g, int row, int column, const QString &text, bool editable = true)
{
    auto *i = new QTableWidgetItem(text);
    if (!editable)
        i->setFlags(i->flags() & ~Qt::ItemIsEditable);
    g->setItem(row, column, i);
}

// Filling the cells emits itemChanged just as typing does. addHashPartitions sets m_loading around
// its calls because m_hash has a handler for that signal.
int appendRow(QTableWidget *g, const QStringList &values, bool editable = true)
{
    const int row = g->rowCount();
    g->insertRow(row);
    for (int c = 0; c < values.size(); ++c)
        setCell(g, row, c, values[c], editable);
    return row;
}

// A name typed by the user as a statement must write it: Oracle upper-cases an unquoted name,
// and a name in double quotes stands as typed.
QString typedName(const QString &text)
{
    // Examples: emp gives EMP, and "Emp" in double quotes gives Emp. A single quote character is
    // shorter than two and is not taken for a pair. The result no longer carries the quotes, so a
    // second pass would turn that Emp into EMP; apply this once to each text typed by the user.
    const QString t = text.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        return t.mid(1, t.size() - 2);
    return t.toUpper();
}

// Text that is not a number converts to 0 and so counts as zero too. For a degree of DEFAULT this
// is harmless: FormToModel replaces a zero degree with the word DEFAULT, which gives the same
// value again.
bool isZero(const QString &value)
{
    return value.trimmed().isEmpty() || value.trimmed().toLongLong() == 0;
}

// The inverse of constraintCode. Any code without a text of its own, such as -1, gives the empty
// string, which selects the blank entry of the box. The strings are static, so the returned
// reference stays valid.
const QString &constraintText(int code)
{
    static const QString none, primary = QStringLiteral("Primary"), foreign = QStringLiteral("Foreign");
    return code == 0 ? primary : code == 2 ? kCheckCode : code == 3 ? foreign : none;
}

// The comparison is exact. The blank entry and any other text give -1, the code for no constraint.
int constraintCode(const QString &text)
{
    return text == QLatin1String("Primary") ? 0
        : text == kCheckCode                ? 2
        : text == QLatin1String("Foreign")  ? 3
                                            : -1;
}

} // namespace

void TTableDetailFrm::SetMessageBox(TMessageBoxFn fn)
{
    messageBoxHook() = std::move(fn);
}

// An empty function brings the standard question box back, because ask tests the hook before using
// it. The setting is shared by all dialogs of this class, not bound to one.
void TTableDetailFrm::SetQuestion(TQuestionFn fn)
{
    questionHook() = std::move(fn);
}

void TTableDetailFrm::SetPartitionEditor(TPartitionEditorFn fn)
{
    partitionEditorHook() = std::move(fn);
}

void TTableDetailFrm::warn(const QString &text)
{
    ShowMessageBox(messageBoxHook(), this, QMessageBox::Warning, windowTitle(), text);
}

// Only a clear Yes returns true. The callers ask before they remove partitions, so any other
// answer leaves the partitions as they are.
bool TTableDetailFrm::ask(const QString &text)
{
    if (questionHook())
        return questionHook()(this, text);
    return QMessageBox::question(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

// The one test that separates create mode from alter mode. It looks at m_original, while
// FormToModel writes the typed name to m_edited, so the mode does not flip after the first reading
// of the form or after a failed Execute.
bool TTableDetailFrm::creating() const
{
    return m_original.Name.isEmpty();
}

TTableDetailFrm::TTableDetailFrm(TTable &table, QWidget *parent)
    : QDialog(parent)
    , m_original(table)
    , m_edited(std::make_unique<TTable>())
{
    setObjectName(QStringLiteral("TableDetailFrm"));
    setModal(true);
    m_edited->Session = table.Session;
    // The tablespace and directory lists must be complete before the pages are built, because
    // buildStoragePage and buildExternalPage copy them into their combo boxes.
    m_tablespaces = LookupValues(table.Session, SqlTablespaces(), "TABLESPACE_NAME");
    for (const char *d : kDirectories)
        m_directories << QLatin1String(d);
    for (const QString &d : LookupValues(table.Session,
             QStringLiteral("select directory_name from all_directories order by directory_name")))
        if (!m_directories.contains(d))
            m_directories << d;

    auto *layout = new QVBoxLayout(this);
    m_pages = Named(new QTabWidget(this), "pcTableDetail");
    layout->addWidget(m_pages, 1);
    buildTablePage();
    buildStoragePage();
    buildPartitionsPage();
    buildSubpartitionsPage();
    buildClustersPage();
    buildExternalPage();
    buildIndexOrganizedPage();
    buildQueuingPage();
    buildTemporaryPage();
    m_comment = Named(new QPlainTextEdit(addPage(pgComment, "tsComment", "Comment")), "redtComment");
    (new QVBoxLayout(m_page[pgComment]))->addWidget(m_comment);
    QWidget *ddlPage = addPage(pgDDL, "tsDDL", "DDL");
    m_ddl = Named(new QTextEdit(ddlPage), "redtDDL");
    m_ddl->setAcceptRichText(false);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    m_ddl->setFont(mono);
    (new QVBoxLayout(ddlPage))->addWidget(m_ddl);
    AddCancelExecute(this, layout, [this] { return Execute(); });

    // m_lastPage is moved on only after a switch has been accepted, so a refused move to the DDL
    // page still knows where the user came from. The script is made anew at each visit to that
    // page, from the controls as they stand then.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_loading)
            return;
        if (index == pgDDL) {
            if (!FormToModel()) {
                // The switch is refused: the user stays where the warning is about.
                const QSignalBlocker block(m_pages);
                // The signal is blocked because going back would otherwise emit currentChanged and
                // run this handler a second time.
                m_pages->setCurrentIndex(m_lastPage);
                return;
            }
            m_ddl->setPlainText(BuildDDL());
            ColorizeSQL(m_ddl);
        } else if (index == pgPartitions) {
            // The columns may have been added, renamed or removed on the Table page since the last
            // visit, so the three column lists are brought into line on each entry.
            refreshPartitionColumns();
        }
        m_lastPage = index;
    });

    if (!creating()) {
        try {
            // A failed load is reported and goes no further; the dialog then opens with whatever
            // m_original holds at that point.
            m_original.Load();
        } catch (const std::exception &e) {
            warn(QString::fromLocal8Bit(e.what()));
        }
    }
    // Taken after Load, so that the working list starts with the loaded partitions. New ones are
    // appended to the clone and not to m_original, which is why editRangePartition can tell a
    // loaded partition by its index lying below m_original.Partitions->Count().
    m_partitions = m_original.Partitions->Clone();
    modelToForm();
    m_pages->setCurrentIndex(pgTable);
    resize(860, 640);
}

// Defined here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
TTableDetailFrm::~TTableDetailFrm() = default;

// The tab's index follows from the order of the calls, while m_page is indexed by TPage. The
// page-change handler and applyVisibility use TPage values as tab indexes, so the constructor must
// add the pages in the order of the enumeration.
QWidget *TTableDetailFrm::addPage(TPage page, const char *name, const char *caption)
{
    auto *w = Named(new QWidget(m_pages), name);
    m_page[page] = w;
    m_pages->addTab(w, QLatin1String(caption));
    return w;
}

// ---------------------------------------------------------------- pages

void TTableDetailFrm::buildTablePage()
{
    // The groups for defined columns, a query and an object table are all built into one box;
    // applyVisibility later shows those that fit the table type and column source. The constraint
    // group is one set of controls shared by all rows, filled by loadConstraintGroup and written
    // back by storeConstraintGroup.
    QWidget *page = addPage(pgTable, "tsTable", "Table");
    auto *layout = new QVBoxLayout(page);
    auto *top = new QHBoxLayout;
    auto *names = new QFormLayout;
    m_name = Named(new QLineEdit(page), "edtTableName");
    names->addRow(DialogLabel("lblTableName", "Name :", page), m_name);
    m_schema = LookupBox(page, QStringLiteral("lcTableSchema"));
    m_schema->addItems(SchemaNames(m_original.Session));
    names->addRow(DialogLabel("lblTableSchema", "Schema :", page), m_schema);
    top->addLayout(names, 1);
    m_tableTypeBox = groupBox(page, "rgTableType", "Table Type");
    m_tableType = radioGroup(m_tableTypeBox, "rbTableType",
        texts(
            {"Standard", "Index Organized", "Advanced Quening", "Global Temporary", "Clustered", "Externel"}),
        false);
    // The cast holds only because radioGroup was called with vertical set to false and therefore
    // made a QHBoxLayout.
    auto *typeLayout = static_cast<QHBoxLayout *>(m_tableTypeBox->layout());
    // Six choices in two rows of three.
    QList<QAbstractButton *> buttons = m_tableType->buttons();
    auto *typeGrid = new QGridLayout;
    for (int i = 0; i < int(buttons.size()); ++i) {
        typeLayout->removeWidget(buttons[i]);
        // Button 4, Clustered, goes to row 1, column 1. Only the position changes: the buttons
        // keep the ids they got in radioGroup, on which the table kind depends.
        typeGrid->addWidget(buttons[i], i / 3, i % 3);
    }
    // Inserted at index 0 so that the buttons stand before the stretch that radioGroup put at the
    // end of the layout.
    typeLayout->insertLayout(0, typeGrid);
    top->addWidget(m_tableTypeBox, 2);
    layout->addLayout(top);

    m_columnsBox = groupBox(page, "gbColumns", "");
    auto *columns = new QVBoxLayout(m_columnsBox);
    m_columnTypeBox = groupBox(m_columnsBox, "rgColumnType", "Column Type");
    m_columnType = radioGroup(
        m_columnTypeBox, "rbColumnType", texts({"Define Columns", "Define Query", "Object Table"}), false);
    columns->addWidget(m_columnTypeBox);

    m_grid = Named(new TColumnGrid(0, gcCount, m_columnsBox), "gridColumns");
    m_grid->setHorizontalHeaderLabels(
        texts({"Column Name", "Data Type", "Size", "Scale", "Not Null", "Default", "Comment"}));
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(gcName, 150);
    m_grid->setColumnWidth(gcType, 150);
    m_grid->setColumnWidth(gcSize, 55);
    m_grid->setColumnWidth(gcScale, 55);
    m_grid->setColumnWidth(gcNotNull, 65);
    m_grid->setColumnWidth(gcDefault, 110);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    columns->addWidget(m_grid, 1);
    m_gridButtons = Named(new QWidget(m_columnsBox), "navColumns");
    auto *nav = new QHBoxLayout(m_gridButtons);
    nav->setContentsMargins(0, 0, 0, 0);
    QPushButton *insert = button(m_gridButtons, "btnInsertColumn", "Insert");
    QPushButton *remove = button(m_gridButtons, "btnDeleteColumn", "Delete");
    nav->addWidget(insert);
    nav->addWidget(remove);
    nav->addStretch(1);
    columns->addWidget(m_gridButtons);
    m_query = Named(new QPlainTextEdit(m_columnsBox), "redtTableSQL");
    columns->addWidget(m_query, 1);

    m_objectBox = groupBox(m_columnsBox, "gbObject", "Object");
    auto *object = new QHBoxLayout(m_objectBox);
    m_objectOwner = LookupBox(m_objectBox, QStringLiteral("lcbObjectOwner"));
    m_objectOwner->addItem(QString());
    m_objectOwner->addItems(SchemaNames(m_original.Session));
    m_objectType = LookupBox(m_objectBox, QStringLiteral("lcbObjectType"));
    m_oidPrimaryKey = Named(
        new QCheckBox(QStringLiteral("Object Identifier is Primary Key"), m_objectBox), "cbOidPrimaryKey");
    object->addWidget(DialogLabel("lblObjectOwner", "Owner :", m_objectBox));
    object->addWidget(m_objectOwner, 1);
    object->addWidget(DialogLabel("lblObjectType", "Type :", m_objectBox));
    object->addWidget(m_objectType, 1);
    object->addWidget(m_oidPrimaryKey);
    columns->addWidget(m_objectBox);

    m_constraintBox = groupBox(m_columnsBox, "gbConstraint", "Constraint Definition");
    auto *c = new QGridLayout(m_constraintBox);
    m_constraintType
        = choice(m_constraintBox, "cbConstraintType", texts({"", "Primary", "Check", "Foreign"}));
    m_constraintName = Named(new QLineEdit(m_constraintBox), "edtConstraintName");
    m_unique = Named(new QCheckBox(QStringLiteral("Unique"), m_constraintBox), "cbUnique");
    m_deleteRule = choice(
        m_constraintBox, "cbDeleteRule", texts({"No Action", "On Delete Set Null", "On Delete Cascade"}));
    m_constraintStatus = choice(m_constraintBox, "cbConstraintStatus", texts({"Enable", "Disable"}));
    m_deferrable = choice(
        m_constraintBox, "cbDeferrable", texts({"Not Set", "Initially Immediate", "Initially Deferred"}));
    m_validation = choice(m_constraintBox, "cbValidation", texts({"No Validate", "Validate"}));
    // Index 1 is Validate, the same default that appendColumnRow stores in a new row.
    m_validation->setCurrentIndex(1);
    m_refTable = LookupBox(m_constraintBox, QStringLiteral("lcRefTable"));
    m_refColumn = LookupBox(m_constraintBox, QStringLiteral("lcRefColumn"));
    m_check = Named(new QLineEdit(m_constraintBox), "edtCheck");
    m_refTableLabel = DialogLabel("lblRefTable", "Referanced Table :", m_constraintBox);
    m_refColumnLabel = DialogLabel("lblRefColumn", "Referanced Column :", m_constraintBox);
    m_checkLabel = DialogLabel("lblCheck", "Check :", m_constraintBox);
    c->addWidget(DialogLabel("lblConstraintType", "Column Type :", m_constraintBox), 0, 0);
    c->addWidget(m_constraintType, 0, 1);
    c->addWidget(DialogLabel("lblConstraintName", "Name :", m_constraintBox), 0, 2);
    c->addWidget(m_constraintName, 0, 3);
    c->addWidget(m_unique, 0, 4);
    c->addWidget(DialogLabel("lblDeleteRule", "Delete Rule :", m_constraintBox), 1, 0);
    c->addWidget(m_deleteRule, 1, 1);
    c->addWidget(DialogLabel("lblConstraintStatus", "Status :", m_constraintBox), 1, 2);
    c->addWidget(m_constraintStatus, 1, 3);
    c->addWidget(DialogLabel("lblDeferrable", "Deferrable :", m_constraintBox), 2, 0);
    c->addWidget(m_deferrable, 2, 1);
    c->addWidget(DialogLabel("lblValidation", "Validation :", m_constraintBox), 2, 2);
    c->addWidget(m_validation, 2, 3);
    c->addWidget(m_refTableLabel, 3, 0);
    c->addWidget(m_refTable, 3, 1);
    c->addWidget(m_refColumnLabel, 3, 2);
    c->addWidget(m_refColumn, 3, 3);
    c->addWidget(m_checkLabel, 4, 0);
    c->addWidget(m_check, 4, 1, 1, 4);
    c->setColumnStretch(1, 1);
    c->setColumnStretch(3, 1);
    columns->addWidget(m_constraintBox);

    m_objectConstraintBox = groupBox(m_columnsBox, "gbObjectConstraint", "Constraint Definition");
    auto *oc = new QHBoxLayout(m_objectConstraintBox);
    m_objectConstraintType = choice(m_objectConstraintBox, "cbObjectConstraintType", texts({"", "Primary"}));
    oc->addWidget(DialogLabel("lblObjectConstraintType", "Column Type :", m_objectConstraintBox));
    oc->addWidget(m_objectConstraintType);
    oc->addStretch(1);
    columns->addWidget(m_objectConstraintBox);
    layout->addWidget(m_columnsBox, 1);

    // idClicked is sent for clicks by the user and not for setChecked. modelToForm, which checks
    // these buttons from code, therefore calls applyVisibility itself, and columnTypeChanged does
    // not empty the grid while the form is being filled.
    connect(m_tableType, &QButtonGroup::idClicked, this, [this] { applyVisibility(); });
    connect(m_columnType, &QButtonGroup::idClicked, this, [this] { columnTypeChanged(); });
    connect(insert, &QPushButton::clicked, this, [this] {
        // The current row is tested before a row is added. If the test were left to the
        // currentCellChanged handler, the cursor would be pulled back but the new row would
        // already be in the grid.
        if (rowCanBeLeft(m_grid->currentRow()))
            m_grid->setCurrentCell(appendColumnRow(), gcName);
    });
    connect(remove, &QPushButton::clicked, this, &TTableDetailFrm::deleteColumnRow);
    // Moving within one row changes nothing for the constraint group, hence the row comparison.
    // The previous row may no longer exist after rows were removed, so its index is checked
    // against the row count. Nothing has to be saved here: storeConstraintGroup has already
    // written each change to the row being left.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (m_loading || row == previous)
            return;
        if (previous >= 0 && previous < m_grid->rowCount() && !rowCanBeLeft(previous)) {
            // Blocked because setting the cursor back would call this handler again, with the two
            // rows exchanged.
            const QSignalBlocker block(m_grid);
            m_grid->setCurrentCell(previous, gcName);
            return;
        }
        loadConstraintGroup(row);
    });
    // Each change is written to the current row at once, so moving to another row needs no saving
    // step. m_refTable is not in this list because its own handler below stores the value and then
    // also refreshes the referenced columns.
    for (QComboBox *box : {m_constraintType, m_deleteRule, m_constraintStatus, m_deferrable, m_validation,
             m_refColumn, m_objectConstraintType})
        connect(box, &QComboBox::currentTextChanged, this, [this] { storeConstraintGroup(); });
    for (QLineEdit *e : {m_constraintName, m_check})
        connect(e, &QLineEdit::textChanged, this, [this] { storeConstraintGroup(); });
    connect(m_unique, &QCheckBox::toggled, this, [this] { storeConstraintGroup(); });
    // Qt calls slots in the order in which they were connected, so the new type is already stored
    // in the row when constraintTypeChanged adjusts the controls.
    connect(m_constraintType, &QComboBox::currentTextChanged, this, &TTableDetailFrm::constraintTypeChanged);
    connect(m_refTable, &QComboBox::currentTextChanged, this, [this] {
        storeConstraintGroup();
        loadReferencedColumns();
    });
    // This handler runs even while m_loading is set, which modelToForm relies on: setting the
    // owner fills the type list. The empty text reported by clear() makes objectTypeChosen return
    // early, so clearing alone starts no attribute query.
    connect(m_objectOwner, &QComboBox::currentTextChanged, this, [this](const QString &owner) {
        m_objectType->clear();
        if (!owner.isEmpty())
            m_objectType->addItems(LookupValues(m_original.Session, SqlObjectTypes(owner)));
    });
    connect(m_objectType, &QComboBox::currentTextChanged, this, &TTableDetailFrm::objectTypeChosen);
}

void TTableDetailFrm::buildStoragePage()
{
    // The values given to the boxes here are the starting values of a new table. modelToForm
    // replaces them with loaded ones only in alter mode, so changing a default on this page
    // affects new tables alone.
    QWidget *page = addPage(pgStorage, "tsStorage", "Storage");
    auto *layout = new QGridLayout(page);
    m_segmentBox = groupBox(page, "gbSegment", "Segment Attributes");
    auto *segment = new QFormLayout(m_segmentBox);
    m_pctFree = digits(m_segmentBox, "edtPctFree", QStringLiteral("10"));
    m_pctUsed = digits(m_segmentBox, "edtPctUsed", QStringLiteral("0"));
    m_iniTrans = digits(m_segmentBox, "edtIniTrans", QStringLiteral("2"));
    m_maxTrans = digits(m_segmentBox, "edtMaxTrans", QStringLiteral("255"));
    m_tablespace = LookupBox(m_segmentBox, QStringLiteral("lcTablespace"));
    m_tablespace->addItem(QString());
    m_tablespace->addItems(m_tablespaces);
    segment->addRow(DialogLabel("lblPctFree", "Percent Free :", m_segmentBox), m_pctFree);
    segment->addRow(DialogLabel("lblPctUsed", "Percent Used :", m_segmentBox), m_pctUsed);
    segment->addRow(DialogLabel("lblIniTrans", "Initial Trans :", m_segmentBox), m_iniTrans);
    segment->addRow(DialogLabel("lblMaxTrans", "Max Trans :", m_segmentBox), m_maxTrans);
    segment->addRow(DialogLabel("lblTablespace", "Tablespacse :", m_segmentBox), m_tablespace);
    layout->addWidget(m_segmentBox, 0, 0);

    m_storageBox = groupBox(page, "gbStorageClause", "Storage Clause");
    auto *storage = new QFormLayout(m_storageBox);
    const QString zero = QStringLiteral("0");
    m_initial = digits(m_storageBox, "edtInitialExtent", zero);
    m_next = digits(m_storageBox, "edtNextExtent", zero);
    m_minExtents = digits(m_storageBox, "edtMinExtents", zero);
    m_maxExtents = digits(m_storageBox, "edtMaxExtents", zero);
    m_pctIncrease = digits(m_storageBox, "edtPctIncrease", zero);
    m_freeLists = digits(m_storageBox, "edtFreeLists", zero);
    m_freeGroups = digits(m_storageBox, "edtFreeGroups", zero);
    // The index is cast to TBufferPool in FormToModel and set from that type in modelToForm, so
    // the entries must keep the order of the enumeration.
    m_bufferPool = choice(m_storageBox, "cbBufferPool", texts({"Default", "Recycle", "Keep"}));
    storage->addRow(DialogLabel("lblInitialExtent", "Initial Extend :", m_storageBox), m_initial);
    storage->addRow(DialogLabel("lblNextExtent", "Next Extend :", m_storageBox), m_next);
    storage->addRow(DialogLabel("lblMinExtents", "Min Extents :", m_storageBox), m_minExtents);
    storage->addRow(DialogLabel("lblMaxExtents", "Max Extents :", m_storageBox), m_maxExtents);
    storage->addRow(DialogLabel("lblPctIncrease", "Pct Increase :", m_storageBox), m_pctIncrease);
    storage->addRow(DialogLabel("lblFreeLists", "Free List :", m_storageBox), m_freeLists);
    storage->addRow(DialogLabel("lblFreeGroups", "Free Groups :", m_storageBox), m_freeGroups);
    storage->addRow(DialogLabel("lblBufferPool", "Buffer Pool :", m_storageBox), m_bufferPool);
    layout->addWidget(m_storageBox, 0, 1, 2, 1);

    auto *checks = new QHBoxLayout;
    m_monitoring = Named(new QCheckBox(QStringLiteral("Monitoring"), page), "cbMonitoring");
    m_rowMovement = Named(new QCheckBox(QStringLiteral("Enable Row Movement"), page), "cbRowMovement");
    checks->addWidget(m_monitoring);
    checks->addWidget(m_rowMovement);
    checks->addStretch(1);
    layout->addLayout(checks, 1, 0);

    QGroupBox *cacheBox = groupBox(page, "rgCacheOptions", "Cache Options");
    // Id 0 stands for CACHE and id 1 for NOCACHE. The group starts on 1, and FormToModel sets
    // Cache when it finds id 0.
    m_cache = radioGroup(cacheBox, "rbCache",
        texts({"(CACHE) Place frequently accessed data to the top of the buffer cache.",
            "(NOCACHE) Place least frequently accessed data to the end of the buffer cache."}),
        true, 1);
    layout->addWidget(cacheBox, 2, 0, 1, 2);
    m_loggingBox = groupBox(page, "rgLoggingValue", "Logging Value");
    m_logging = radioGroup(m_loggingBox, "rbLogging",
        texts({"(Default)", "(LOGGING) Redo logs are generated. Updates are slower but recoverable.",
            "(NOLOGGING) No redo logs are generated. Updates are faster but not recoverable."}));
    layout->addWidget(m_loggingBox, 3, 0, 1, 2);

    m_parallelBox = groupBox(page, "gbParallel", "");
    auto *parallel = new QHBoxLayout(m_parallelBox);
    m_parallel = Named(new QCheckBox(QStringLiteral("Paralel"), m_parallelBox), "cbParallel");
    m_degree = digits(m_parallelBox, "edtDegree", zero);
    m_instances = digits(m_parallelBox, "edtInstances", zero);
    parallel->addWidget(m_parallel);
    parallel->addWidget(DialogLabel("lblDegree", "Degree", m_parallelBox));
    parallel->addWidget(m_degree);
    parallel->addWidget(DialogLabel("lblInstances", "Instances", m_parallelBox));
    parallel->addWidget(m_instances);
    parallel->addStretch(1);
    layout->addWidget(m_parallelBox, 4, 0, 1, 2);
    layout->setRowStretch(5, 1);
    connect(m_parallel, &QCheckBox::toggled, this, [this] { applyVisibility(); });
}

void TTableDetailFrm::buildPartitionsPage()
{
    // A column name stands in one of three lists: available, partition key or subpartition key.
    // The arrows move rows between them. The range and hash grids below are two views of the
    // single list m_partitions, so partitionTypeCheck empties one before the other is used.
    QWidget *page = addPage(pgPartitions, "tsPartitions", "Partitions");
    auto *layout = new QVBoxLayout(page);
    auto *columns = new QHBoxLayout;
    const QStringList captions = texts({"Column Name", "Data Type"});
    m_available = grid(page, "gridAvailableColumns", captions);
    m_partitionColumns = grid(page, "gridPartitionColumns", captions);
    m_subpartitionColumns = grid(page, "gridSubpartitionColumns", captions);
    for (QTableWidget *g : {m_available, m_partitionColumns, m_subpartitionColumns})
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const auto titled = [page](const char *name, const char *caption, QWidget *w) {
        auto *box = groupBox(page, name, caption);
        (new QVBoxLayout(box))->addWidget(w);
        return box;
    };
    columns->addWidget(titled("gbAvailableColumns", "Available Columns", m_available), 1);
    auto *targets = new QVBoxLayout;
    const struct
    {
        QTableWidget *Target;
        const char *Box, *Caption, *Prefix;
    } sides[] = {{m_partitionColumns, "gbPartitionColumns", "Partitions Columns", "btnPart"},
        {m_subpartitionColumns, "gbSubpartitionColumns", "Subpartition Columns", "btnSubpart"}};
    for (const auto &s : sides) {
        auto *row = new QHBoxLayout;
        auto *arrows = new QVBoxLayout;
        const QString prefix = QLatin1String(s.Prefix);
        const char *captionsOf[] = {">", ">>", "<", "<<"};
        const char *suffixes[] = {"Add", "AddAll", "Remove", "RemoveAll"};
        QTableWidget *target = s.Target;
        for (int i = 0; i < 4; ++i) {
            auto *b = new QPushButton(QLatin1String(captionsOf[i]), page);
            b->setObjectName(prefix + QLatin1String(suffixes[i]));
            b->setFixedWidth(40);
            arrows->addWidget(b);
            m_arrowButtons << b;
            // Buttons 0 and 1 move towards the target list, 2 and 3 move back, and the odd ones
            // move everything. Button 3, "<<", thus has toTarget false and all true, and returns
            // each row of the target to the available columns.
            const bool toTarget = i < 2, all = i % 2 == 1;
            connect(b, &QPushButton::clicked, this, [this, target, toTarget, all] {
                if (toTarget)
                    moveColumns(m_available, target, all);
                else
                    moveColumns(target, m_available, all);
            });
        }
        arrows->addStretch(1);
        row->addLayout(arrows);
        row->addWidget(titled(s.Box, s.Caption, s.Target), 1);
        targets->addLayout(row);
        connect(target, &QTableWidget::cellDoubleClicked, this,
            [this, target] { moveColumns(target, m_available, false); });
    }
    // A double click on an available column makes it a partition key; a subpartition key is
    // reached through its arrow buttons. From either target list a double click sends the column
    // back to the available ones.
    connect(m_available, &QTableWidget::cellDoubleClicked, this,
        [this] { moveColumns(m_available, m_partitionColumns, false); });
    columns->addLayout(targets, 1);
    layout->addLayout(columns, 1);

    m_partitionType = Named(new QTabWidget(page), "pcPartitionType");
    auto *rangePage = Named(new QWidget(m_partitionType), "tsRangePartitions");
    auto *range = new QHBoxLayout(rangePage);
    m_range = grid(rangePage, "gridRangePartitions", texts({"Partition Name", "Tablespace Name"}));
    m_range->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_range->setColumnWidth(0, 200);
    range->addWidget(m_range, 1);
    auto *rangeSide = new QVBoxLayout;
    m_rangeAdd = button(rangePage, "btnRangeAdd", "Add..");
    m_rangeEdit = button(rangePage, "btnRangeEdit", "Edit...");
    QPushButton *rangeDelete = button(rangePage, "btnRangeDelete", "Delete");
    rangeSide->addWidget(m_rangeAdd);
    rangeSide->addWidget(m_rangeEdit);
    rangeSide->addWidget(rangeDelete);
    m_rangeListBox = groupBox(rangePage, "rgRangeList", "");
    m_rangeList = radioGroup(m_rangeListBox, "rbRangeList", texts({"Range Partitions", "List Partitions"}));
    rangeSide->addWidget(m_rangeListBox);
    rangeSide->addStretch(1);
    range->addLayout(rangeSide);
    m_partitionType->addTab(rangePage, QStringLiteral("Range / List Partitions"));

    auto *hashPage = Named(new QWidget(m_partitionType), "tsHashPartitions");
    auto *hash = new QHBoxLayout(hashPage);
    m_hash = grid(hashPage, "gridHashPartitions", texts({"Partition Name", "Tablespace Name"}));
    m_hash->setColumnWidth(0, 200);
    // The grid is given as parent so that the delegate is deleted with it, because a view does not
    // take ownership of its delegates.
    m_hash->setItemDelegateForColumn(1, new TLookupDelegate([this] { return m_tablespaces; }, m_hash));
    hash->addWidget(m_hash, 1);
    auto *hashSide = new QVBoxLayout;
    auto *quantity = new QHBoxLayout;
    m_hashQuantity = Named(new QSpinBox(hashPage), "edtHashQuantity");
    m_hashQuantity->setRange(1, 100);
    quantity->addWidget(DialogLabel("lblHashQuantity", "Quantity :", hashPage));
    quantity->addWidget(m_hashQuantity);
    hashSide->addLayout(quantity);
    QPushButton *hashAdd = button(hashPage, "btnHashAdd", "Add");
    QPushButton *hashDelete = button(hashPage, "btnHashDelete", "Delete");
    hashSide->addWidget(hashAdd);
    hashSide->addWidget(hashDelete);
    QGroupBox *naming = groupBox(hashPage, "rgHashNaming", "");
    m_hashNaming = radioGroup(naming, "rbHashNaming", texts({"User Named", "System Named"}));
    hashSide->addWidget(naming);
    hashSide->addStretch(1);
    hash->addLayout(hashSide);
    m_partitionType->addTab(hashPage, QStringLiteral("Hash Partitions"));
    layout->addWidget(m_partitionType, 1);

    connect(m_rangeAdd, &QPushButton::clicked, this, &TTableDetailFrm::addRangePartition);
    connect(m_rangeEdit, &QPushButton::clicked, this, &TTableDetailFrm::editRangePartition);
    connect(rangeDelete, &QPushButton::clicked, this, &TTableDetailFrm::deleteRangePartition);
    connect(hashAdd, &QPushButton::clicked, this, &TTableDetailFrm::addHashPartitions);
    connect(hashDelete, &QPushButton::clicked, this, &TTableDetailFrm::deleteHashPartition);
    // itemChanged is also sent when code fills a row. Without the test, hashRowChanged would run
    // for rows that are still being built and whose partition is not in m_partitions yet.
    connect(m_hash, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!m_loading)
            hashRowChanged(item->row());
    });
}

void TTableDetailFrm::buildSubpartitionsPage()
{
    // The rows here exist only in the grid. When a table is created, FormToModel joins them into
    // one subpartition template; when one is altered, applyVisibility disables the page and the
    // grid's content is not used.
    QWidget *page = addPage(pgSubpartitions, "tsSubpartitions", "Subpartitions");
    auto *layout = new QHBoxLayout(page);
    m_subpartitions
        = grid(page, "gridSubpartitions", texts({"Subpartition Name", "Tablespace Name", "Values"}));
    m_subpartitions->setColumnWidth(0, 200);
    m_subpartitions->setColumnWidth(1, 200);
    m_subpartitions->setItemDelegateForColumn(
        1, new TLookupDelegate([this] { return m_tablespaces; }, m_subpartitions));
    layout->addWidget(m_subpartitions, 1);
    auto *side = new QVBoxLayout;
    auto *quantity = new QHBoxLayout;
    m_subpartitionQuantity = Named(new QSpinBox(page), "edtSubpartitionQuantity");
    m_subpartitionQuantity->setRange(1, 100);
    quantity->addWidget(DialogLabel("lblSubpartitionQuantity", "Quantity :", page));
    quantity->addWidget(m_subpartitionQuantity);
    side->addLayout(quantity);
    QGroupBox *naming = groupBox(page, "rgSubpartitionNaming", "");
    m_subpartitionNaming = radioGroup(naming, "rbSubpartitionNaming", texts({"User Named", "List"}));
    side->addWidget(naming);
    QPushButton *add = button(page, "btnSubpartitionAdd", "Add");
    QPushButton *remove = button(page, "btnSubpartitionDelete", "Delete");
    side->addWidget(add);
    side->addWidget(remove);
    side->addStretch(1);
    layout->addLayout(side);
    // The group starts on "User Named", so the Values column is hidden at first. It is shown for
    // "List" (id 1), the one choice for which validate and FormToModel read it.
    m_subpartitions->setColumnHidden(2, true);
    connect(m_subpartitionNaming, &QButtonGroup::idClicked, this,
        [this](int id) { m_subpartitions->setColumnHidden(2, id != 1); });
    // The new rows are blank. Each needs a name before the form can be read, as validate refuses
    // an empty one.
    connect(add, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < m_subpartitionQuantity->value(); ++i)
            appendRow(m_subpartitions, {QString(), QString(), QString()});
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_subpartitions->currentRow() >= 0)
            m_subpartitions->removeRow(m_subpartitions->currentRow());
    });
}

void TTableDetailFrm::buildClustersPage()
{
    // Each row of the grid pairs a column of the cluster, filled in by clusterChosen, with a
    // column of the new table that the user picks. The order of the rows is kept when the table
    // columns are written to ClusterColumns.
    QWidget *page = addPage(pgClusters, "tsClusters", "Clusters");
    auto *layout = new QVBoxLayout(page);
    m_inCluster
        = Named(new QCheckBox(QStringLiteral("Define table as part of a Cluster "), page), "cbInCluster");
    layout->addWidget(m_inCluster);
    auto *form = new QFormLayout;
    m_clusterSchema = LookupBox(page, QStringLiteral("lcClusterSchema"));
    m_clusterSchema->addItems(SchemaNames(m_original.Session));
    m_cluster = LookupBox(page, QStringLiteral("lcCluster"));
    form->addRow(DialogLabel("lblClusterSchema", "Schema :", page), m_clusterSchema);
    form->addRow(DialogLabel("lblCluster", "Cluster :", page), m_cluster);
    layout->addLayout(form);
    m_clusterColumns = grid(page, "gridClusterColumns", texts({"Cluster Column", "Table Column"}));
    m_clusterColumns->setColumnWidth(0, 220);
    m_clusterColumns->setItemDelegateForColumn(1,
        new TLookupDelegate(
            [this] {
                // Reads the column grid each time an editor opens, so newly typed columns are
                // offered at once. The names go through typedName, which shows them as they will
                // be written for the table: dept_no appears as DEPT_NO.
                QStringList names;
                for (int r = 0; r < m_grid->rowCount(); ++r)
                    if (!cell(m_grid, r, gcName).isEmpty())
                        names << typedName(cell(m_grid, r, gcName));
                return names;
            },
            m_clusterColumns));
    layout->addWidget(m_clusterColumns, 1);
    m_clusterSchema->setEnabled(false);
    m_cluster->setEnabled(false);
    // Enabling comes before the m_loading test because modelToForm sets this box too and needs the
    // two lists opened, while resetting the schema and emptying the column pairs would discard
    // what it loads.
    connect(m_inCluster, &QCheckBox::toggled, this, [this](bool on) {
        m_clusterSchema->setEnabled(on);
        m_cluster->setEnabled(on);
        if (m_loading)
            return;
        m_clusterSchema->setCurrentText(m_schema->currentText());
        m_clusterColumns->setRowCount(0);
        // Called explicitly because setCurrentText reports nothing when the schema box already
        // showed that text. If the text did change, the schema box's own handler has loaded the
        // list once already, and this second run gives the same result.
        if (on)
            loadClusters();
    });
    connect(m_clusterSchema, &QComboBox::currentTextChanged, this, [this] {
        if (!m_loading)
            loadClusters();
    });
    connect(m_cluster, &QComboBox::currentTextChanged, this, [this] {
        if (!m_loading)
            clusterChosen();
    });
}

void TTableDetailFrm::buildExternalPage()
{
    // The parallel degree on this page is separate from the one on the Storage page: it is stored
    // in ExternalDegree, where 0 stands for not parallel.
    QWidget *page = addPage(pgExternal, "tsExternal", "External");
    auto *layout = new QVBoxLayout(page);
    auto *form = new QFormLayout;
    m_accessDriver = Named(new QLineEdit(QStringLiteral("ORACLE_LOADER"), page), "edtAccessDriver");
    m_accessType = Named(new QLineEdit(page), "edtAccessType");
    m_defaultDirectory = LookupBox(page, QStringLiteral("cbDefaultDirectory"));
    m_defaultDirectory->addItems(m_directories);
    form->addRow(DialogLabel("lblAccessDriver", "Access Driver :", page), m_accessDriver);
    form->addRow(DialogLabel("lblAccessType", "Access Type :", page), m_accessType);
    form->addRow(DialogLabel("lblDefaultDirectory", "Default Directory :", page), m_defaultDirectory);
    layout->addLayout(form);
    auto *row = new QHBoxLayout;
    QGroupBox *reject = groupBox(page, "rgRejectLimit", "Reject Limit");
    m_rejectLimit = radioGroup(reject, "rbRejectLimit", texts({"Unlimited", "Specify"}), false);
    m_rejectNumber = digits(reject, "edtRejectLimit", QStringLiteral("0"));
    reject->layout()->addWidget(m_rejectNumber);
    m_rejectNumber->setEnabled(false);
    row->addWidget(reject, 1);
    QGroupBox *parallel = groupBox(page, "gbExternalParallel", "");
    auto *p = new QHBoxLayout(parallel);
    m_externalParallel = Named(new QCheckBox(QStringLiteral("Paralel"), parallel), "cbExternalParallel");
    m_externalDegree = digits(parallel, "edtExternalDegree", QStringLiteral("0"));
    m_externalDegree->setEnabled(false);
    p->addWidget(m_externalParallel);
    p->addWidget(DialogLabel("lblExternalDegree", "Degree", parallel));
    p->addWidget(m_externalDegree);
    row->addWidget(parallel, 1);
    layout->addLayout(row);
    QGroupBox *locations = groupBox(page, "gbLocations", "Locations");
    m_locations = grid(locations, "gridLocations", texts({"Directory", "File Name"}));
    m_locations->setColumnWidth(0, 200);
    m_locations->setItemDelegateForColumn(
        0, new TLookupDelegate([this] { return m_directories; }, m_locations));
    auto *l = new QVBoxLayout(locations);
    l->addWidget(m_locations);
    auto *locationButtons = new QHBoxLayout;
    QPushButton *addLocation = button(locations, "btnAddLocation", "Add");
    QPushButton *browse = button(locations, "btnBrowseLocation", "File Name...");
    QPushButton *deleteLocation = button(locations, "btnDeleteLocation", "Delete");
    locationButtons->addWidget(addLocation);
    locationButtons->addWidget(browse);
    locationButtons->addWidget(deleteLocation);
    locationButtons->addStretch(1);
    l->addLayout(locationButtons);
    layout->addWidget(locations, 1);
    QGroupBox *parameters = groupBox(page, "gbAccessParameters", "Access Parameters");
    auto *pl = new QVBoxLayout(parameters);
    m_accessParameters = Named(new QPlainTextEdit(parameters), "redtAccessParameters");
    pl->addWidget(m_accessParameters);
    QPushButton *open = button(parameters, "btnOpenControlFile", "Open Control File...");
    pl->addWidget(open, 0, Qt::AlignLeft);
    layout->addWidget(parameters, 1);

    connect(m_rejectLimit, &QButtonGroup::idClicked, this,
        [this](int id) { m_rejectNumber->setEnabled(id == 1); });
    connect(m_externalParallel, &QCheckBox::toggled, m_externalDegree, &QWidget::setEnabled);
    connect(addLocation, &QPushButton::clicked, this, [this] {
        // A new location starts in the default directory, and the cursor is put on its file name,
        // the part still to be filled in.
        m_locations->setCurrentCell(
            appendRow(m_locations, {m_defaultDirectory->currentText(), QString()}), 1);
    });
    connect(deleteLocation, &QPushButton::clicked, this, [this] {
        if (m_locations->currentRow() >= 0)
            m_locations->removeRow(m_locations->currentRow());
    });
    // The chosen file is kept by its bare name: a location names a file of the row's directory.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("File Name"));
        if (file.isEmpty())
            return;
        // With no row selected, the browse button makes one, so a file can be picked without
        // pressing Add first.
        int row = m_locations->currentRow();
        if (row < 0)
            row = appendRow(m_locations, {m_defaultDirectory->currentText(), QString()});
        setCell(m_locations, row, 1, QFileInfo(file).fileName());
    });
    connect(open, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Open Control File..."));
        if (file.isEmpty())
            return;
        QFile f(file);
        // The box is written only after the file has been opened, so a failure shows the system's
        // message and leaves the parameters as they were. On success the file's text, decoded from
        // the local 8-bit encoding, replaces them entirely.
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            warn(f.errorString());
            return;
        }
        m_accessParameters->setPlainText(QString::fromLocal8Bit(f.readAll()));
    });
}

void TTableDetailFrm::buildIndexOrganizedPage()
{
    // The two check boxes decide whether the values beside them count: FormToModel writes a
    // compression of 0 and an empty overflow column while they are off, whatever the disabled
    // controls still show.
    QWidget *page = addPage(pgIndexOrganized, "tsIndexOrganized", "Index Organized");
    auto *form = new QFormLayout(page);
    m_pctThreshold = digits(page, "edtPctThreshold", QStringLiteral("0"));
    form->addRow(DialogLabel("lblPctThreshold", "Percentage Threshold :", page), m_pctThreshold);
    m_keyCompression = Named(new QCheckBox(QStringLiteral("Key compression"), page), "cbKeyCompression");
    m_compressNumber = digits(page, "edtKeyCompression", QStringLiteral("0"));
    m_compressNumber->setEnabled(false);
    form->addRow(m_keyCompression, m_compressNumber);
    m_overflow = Named(new QCheckBox(QStringLiteral("Overflow "), page), "cbOverflow");
    m_overflowColumn = LookupBox(page, QStringLiteral("lcOverflowColumn"));
    m_overflowColumn->setEnabled(false);
    form->addRow(m_overflow, m_overflowColumn);
    connect(m_keyCompression, &QCheckBox::toggled, m_compressNumber, &QWidget::setEnabled);
    connect(m_overflow, &QCheckBox::toggled, this, [this](bool on) {
        m_overflowColumn->setEnabled(on);
        // The column names are collected from the grid at each toggle. The chosen text is saved
        // before clear(), which would drop it, and put back afterwards.
        const QString current = m_overflowColumn->currentText();
        m_overflowColumn->clear();
        for (int r = 0; r < m_grid->rowCount(); ++r)
            if (!cell(m_grid, r, gcName).isEmpty())
                m_overflowColumn->addItem(typedName(cell(m_grid, r, gcName)));
        m_overflowColumn->setCurrentText(current);
    });
}

void TTableDetailFrm::buildQueuingPage()
{
    // The payload schema and type matter for the Object choice (id 1) and are closed for Raw. The
    // types are looked up for the chosen schema, so changing either the payload choice or the
    // schema refreshes them.
    QWidget *page = addPage(pgQueuing, "tsQueuing", "Queuing");
    auto *layout = new QGridLayout(page);
    QGroupBox *payload = groupBox(page, "rgPayloadType", "Payload type");
    m_payload = radioGroup(payload, "rbPayloadType", texts({"Raw", "Object"}));
    auto *pf = new QFormLayout;
    m_payloadSchema = LookupBox(payload, QStringLiteral("lcPayloadSchema"));
    m_payloadSchema->addItem(QString());
    m_payloadSchema->addItems(SchemaNames(m_original.Session));
    m_payloadType = LookupBox(payload, QStringLiteral("lcPayloadType"));
    pf->addRow(DialogLabel("lblPayloadSchema", "Schema :", payload), m_payloadSchema);
    pf->addRow(DialogLabel("lblPayloadType", "Type :", payload), m_payloadType);
    static_cast<QVBoxLayout *>(payload->layout())->addLayout(pf);
    m_payloadSchema->setEnabled(false);
    m_payloadType->setEnabled(false);
    layout->addWidget(payload, 0, 0);
    QGroupBox *options = groupBox(page, "gbQueueOptions", "Options");
    auto *o = new QVBoxLayout(options);
    m_subscribers = Named(new QCheckBox(QStringLiteral("Allow Subscribes"), options), "cbAllowSubscribers");
    m_grouping = Named(new QCheckBox(QStringLiteral("Allow Message Grouping"), options), "cbMessageGrouping");
    o->addWidget(m_subscribers);
    o->addWidget(m_grouping);
    o->addStretch(1);
    layout->addWidget(options, 0, 1);
    QGroupBox *compatibility = groupBox(page, "rgCompatibility", "Capatibility");
    m_compatibility = radioGroup(compatibility, "rbCompatibility", texts({"8.0", "8i"}));
    layout->addWidget(compatibility, 1, 0);
    QGroupBox *sort = groupBox(page, "gbSortList", "Sort List");
    m_sortList = Named(new QListWidget(sort), "lbSortList");
    // The entries are the stored values themselves: FormToModel takes the text of the current
    // entry as SortList, and modelToForm looks a loaded value up by exact match. Changing the
    // wording here changes the data.
    m_sortList->addItems(texts({"ENQ_TIME", "PRIORITY", "PRIORITY,ENQ_TIME", "ENQ_TIME,PRIORITY"}));
    m_sortList->setCurrentRow(0);
    (new QVBoxLayout(sort))->addWidget(m_sortList);
    layout->addWidget(sort, 1, 1);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 2);
    // Shared by the payload and schema handlers. For Raw, or with no schema chosen, it leaves the
    // list empty and runs no query.
    const auto loadTypes = [this] {
        m_payloadType->clear();
        if (m_payload->checkedId() == 1 && !m_payloadSchema->currentText().isEmpty())
            m_payloadType->addItems(
                LookupValues(m_original.Session, SqlAllTypes(m_payloadSchema->currentText())));
    };
    connect(m_payload, &QButtonGroup::idClicked, this, [this, loadTypes](int id) {
        m_payloadSchema->setEnabled(id == 1);
        m_payloadType->setEnabled(id == 1);
        loadTypes();
    });
    connect(m_payloadSchema, &QComboBox::currentTextChanged, this, [this, loadTypes] {
        if (!m_loading)
            loadTypes();
    });
}

void TTableDetailFrm::buildTemporaryPage()
{
    QWidget *page = addPage(pgTemporary, "tsGlobalTemporary", "Global Temporary");
    auto *layout = new QVBoxLayout(page);
    m_temporaryBox = groupBox(page, "rgGlobalTemporary", "Global Temporary Parameters");
    m_preserveRows = radioGroup(m_temporaryBox, "rbGlobalTemporary", texts({"Delete Rows", "Preserve Rows"}));
    layout->addWidget(m_temporaryBox);
    layout->addStretch(1);
}

// ---------------------------------------------------------------- column grid

int TTableDetailFrm::appendColumnRow()
{
    // The former value of m_loading is kept and restored instead of simply being cleared, because
    // modelToForm calls this while its own loading is still under way. The defaults stored below
    // are the texts of the constraint boxes' entries, which loadConstraintGroup selects by text. A
    // row made here has no loaded column behind it, hence -1 in rfOriginal.
    const bool was = m_loading;
    m_loading = true;
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    auto *name = new QTableWidgetItem;
    name->setData(rfConstraintType, -1);
    name->setData(rfOriginal, -1);
    name->setData(rfStatus, QStringLiteral("Enable"));
    name->setData(rfDeleteRule, QStringLiteral("No Action"));
    name->setData(rfDeferrable, QStringLiteral("Not Set"));
    name->setData(rfValidation, QStringLiteral("Validate"));
    m_grid->setItem(row, gcName, name);
    auto *type = new QComboBox(m_grid);
    type->setObjectName(QStringLiteral("cbDataType"));
    for (const char *t : kDataTypes)
        type->addItem(QLatin1String(t));
    type->setCurrentText(QStringLiteral("NUMBER"));
    m_grid->setCellWidget(row, gcType, type);
    setCell(m_grid, row, gcSize, QString());
    setCell(m_grid, row, gcScale, QString());
    auto *notNull = new QTableWidgetItem;
    // The cell is a tick box only: it can be checked but takes no text.
    notNull->setFlags((notNull->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    notNull->setCheckState(Qt::Unchecked);
    m_grid->setItem(row, gcNotNull, notNull);
    setCell(m_grid, row, gcDefault, QString());
    setCell(m_grid, row, gcComment, QString());
    setRowTypeFlags(row, false);
    // The combo is connected after NUMBER has been set, so that first value triggers nothing. The
    // handler searches for the row that holds the combo, since deleting a row above it would make
    // a captured row number wrong. A change by the user clears Size and Scale and makes the row
    // current, so that the constraint group follows; a change during loading does neither.
    connect(type, &QComboBox::currentTextChanged, this, [this, type] {
        for (int r = 0; r < m_grid->rowCount(); ++r)
            if (m_grid->cellWidget(r, gcType) == type) {
                setRowTypeFlags(r, !m_loading);
                if (!m_loading)
                    m_grid->setCurrentCell(r, gcType);
            }
    });
    m_loading = was;
    return row;
}

void TTableDetailFrm::deleteColumnRow()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    // The columns are matched by position: a loaded column taken out would rename the rest.
    if (!creating() && m_grid->item(row, gcName)->data(rfOriginal).toInt() >= 0) {
        warn(ObjectMessage("strColumnNotDeleted",
            "Column %s is part of the table: drop it with Drop Column of the table pane",
            cell(m_grid, row, gcName)));
        return;
    }
    // Removing the current row moves the cursor and emits currentCellChanged. With m_loading set,
    // rowCanBeLeft is not asked about a row that is on its way out, so a row whose constraint
    // still lacks a name can be deleted.
    m_loading = true;
    m_grid->removeRow(row);
    m_loading = false;
    // The handler was held off above, so the group is loaded here for the row that is now current.
    // With no rows left the row is -1, and nothing is stored from the group until a row is current
    // again.
    loadConstraintGroup(m_grid->currentRow());
}

// Size and Scale open by the shape of the row's type; a changed type clears both.
void TTableDetailFrm::setRowTypeFlags(int row, bool clear)
{
    // The first three characters of the type's flags decide. "100" opens Size alone, "011" opens
    // Size and Scale and is the pattern that modelToForm and FormToModel treat as numeric;
    // anything else closes both. In an object table both stay closed, since the columns come from
    // the type.
    auto *type = qobject_cast<QComboBox *>(m_grid->cellWidget(row, gcType));
    const QString flags = TypeEditFlags(type ? type->currentText() : QString());
    const bool object = m_columnType->checkedId() == csObjectTable;
    const bool size
        = !object && (flags.startsWith(QLatin1String("100")) || flags.startsWith(QLatin1String("011")));
    const bool scale = !object && flags.startsWith(QLatin1String("011"));
    for (int c : {gcSize, gcScale}) {
        QTableWidgetItem *i = m_grid->item(row, c);
        if (!i)
            continue;
        const bool open = c == gcSize ? size : scale;
        i->setFlags(open ? i->flags() | Qt::ItemIsEditable : i->flags() & ~Qt::ItemIsEditable);
        i->setBackground(open ? QBrush() : palette().brush(QPalette::Window));
        if (clear)
            i->setText(QString());
    }
}

void TTableDetailFrm::loadConstraintGroup(int row)
{
    // Shows the constraint fields of one column row in the shared controls. m_loading must be on
    // meanwhile: each control reports its change, and the first report would otherwise store the
    // remaining values of the previous row into the new one.
    m_constraintRow = row;
    QTableWidgetItem *i = row >= 0 ? m_grid->item(row, gcName) : nullptr;
    const bool was = m_loading;
    m_loading = true;
    const auto text = [i](TRowField f) { return i ? i->data(f).toString() : QString(); };
    const int code = i ? i->data(rfConstraintType).toInt() : -1;
    m_constraintType->setCurrentText(constraintText(code));
    m_objectConstraintType->setCurrentIndex(code == 0 ? 1 : 0);
    m_constraintName->setText(text(rfConstraintName));
    m_unique->setChecked(i && i->data(rfUnique).toBool());
    m_deleteRule->setCurrentText(text(rfDeleteRule));
    m_constraintStatus->setCurrentText(text(rfStatus));
    m_deferrable->setCurrentText(text(rfDeferrable));
    m_validation->setCurrentText(text(rfValidation));
    m_refTable->setCurrentText(text(rfRefTable));
    m_refColumn->setCurrentText(text(rfRefColumn));
    m_check->setText(text(rfCheck));
    m_loading = was;
    // The type box may already have called this while m_loading was on, when the list of tables is
    // not read. The call is repeated after the flag is restored, so that a foreign key gets its
    // list of tables to choose from.
    constraintTypeChanged();
}

void TTableDetailFrm::storeConstraintGroup()
{
    // Does nothing while controls are being filled or when no row is current. Checking against the
    // row count covers a row number left over from before rows were removed.
    if (m_loading || m_constraintRow < 0 || m_constraintRow >= m_grid->rowCount())
        return;
    QTableWidgetItem *i = m_grid->item(m_constraintRow, gcName);
    if (!i)
        return;
    const bool object = m_columnType->checkedId() == csObjectTable;
    // An object table has its own, smaller type box, where index 1 is Primary and gives code 0.
    // For other tables the code comes from the text of the ordinary box.
    i->setData(rfConstraintType,
        object ? (m_objectConstraintType->currentIndex() == 1 ? 0 : -1)
               : constraintCode(m_constraintType->currentText()));
    // Names are stored as typed, so the user sees the same text again on returning to the row.
    // Upper-casing happens when FormToModel reads them.
    i->setData(rfConstraintName, m_constraintName->text().trimmed());
    i->setData(rfUnique, m_unique->isChecked());
    i->setData(rfDeleteRule, m_deleteRule->currentText());
    i->setData(rfStatus, m_constraintStatus->currentText());
    i->setData(rfDeferrable, m_deferrable->currentText());
    i->setData(rfValidation, m_validation->currentText());
    i->setData(rfRefTable, m_refTable->currentText().trimmed());
    i->setData(rfRefColumn, m_refColumn->currentText().trimmed());
    i->setData(rfCheck, m_check->text().trimmed());
}

void TTableDetailFrm::constraintTypeChanged()
{
    // Reference controls appear for a foreign key and the condition for a check. The remaining
    // controls stay visible and are greyed out while no constraint is chosen.
    const int code = constraintCode(m_constraintType->currentText());
    const bool foreign = code == 3, check = code == 2;
    for (QWidget *w : {m_refTableLabel, static_cast<QWidget *>(m_refTable), m_refColumnLabel,
             static_cast<QWidget *>(m_refColumn)})
        w->setVisible(foreign);
    m_checkLabel->setVisible(check);
    m_check->setVisible(check);
    for (QWidget *w : {static_cast<QWidget *>(m_constraintName), static_cast<QWidget *>(m_deleteRule),
             static_cast<QWidget *>(m_constraintStatus), static_cast<QWidget *>(m_deferrable),
             static_cast<QWidget *>(m_validation)})
        w->setEnabled(code >= 0);
    // Must come after the loop, which has just enabled this box for any kind of constraint,
    // whereas a delete rule belongs to a foreign key.
    m_deleteRule->setEnabled(foreign);
    if (foreign && !m_loading) {
        const QString table = m_refTable->currentText();
        // Without the blocker, clear() would report an empty table, and the handler would store
        // that in the row and reload the referenced columns. The text saved above is put back once
        // the list is filled.
        const QSignalBlocker block(m_refTable);
        m_refTable->clear();
        m_refTable->addItem(QString());
        m_refTable->addItems(
            LookupValues(m_original.Session, GetTableListQuery(m_schema->currentText()), "TABLE_NAME"));
        m_refTable->setCurrentText(table);
    }
}

void TTableDetailFrm::loadReferencedColumns()
{
    // Runs when the referenced table changes and refills the column box for it. It matters for a
    // foreign key only, so for other constraints no query is made.
    if (m_loading || constraintCode(m_constraintType->currentText()) != 3)
        return;
    const QString column = m_refColumn->currentText();
    const QSignalBlocker block(m_refColumn);
    m_refColumn->clear();
    const QString table = m_refTable->currentText().toUpper();
    if (!table.isEmpty())
        m_refColumn->addItems(LookupValues(
            m_original.Session, GetColumnsQuery(table, m_schema->currentText().toUpper()), "COLUMN_NAME"));
    m_refColumn->setCurrentText(column);
    // The box was silent while it was refilled, so the column it ends up showing is stored
    // explicitly.
    storeConstraintGroup();
}

// A row with a key, check or foreign key needs the constraint's name before the cursor leaves it.
bool TTableDetailFrm::rowCanBeLeft(int row)
{
    // Asked before a row is added, when the cursor moves to another row and when the form is read.
    // A row number outside the grid, a row without a constraint (-1) and a constraint with a name
    // all pass. A row with code 0 and an empty name shows the message and gives false, and the
    // caller then stays where it is.
    QTableWidgetItem *i = row >= 0 && row < m_grid->rowCount() ? m_grid->item(row, gcName) : nullptr;
    if (!i)
        return true;
    const int code = i->data(rfConstraintType).toInt();
    if (code < 0 || code > 3 || !i->data(rfConstraintName).toString().trimmed().isEmpty())
        return true;
    // An object table's key is declared without a name of its own.
    if (m_columnType->checkedId() == csObjectTable)
        return true;
    ShowMessageBox(messageBoxHook(), this, QMessageBox::Critical, windowTitle(),
        ObjectMessage("strConstraintNameMissing", "You must specify a constraint name. Name is missing."));
    return false;
}

void TTableDetailFrm::columnTypeChanged()
{
    // Choosing another column source discards the rows, which belong to the former source.
    // m_loading is set so that the vanishing current row is not tested for a missing constraint
    // name. The grid takes typing except for an object table, and a new table with defined columns
    // gets a first empty row.
    const int source = m_columnType->checkedId();
    m_loading = true;
    m_grid->setRowCount(0);
    m_loading = false;
    const bool object = source == csObjectTable;
    m_grid->setEditTriggers(object ? QAbstractItemView::NoEditTriggers : QAbstractItemView::AllEditTriggers);
    if (creating() && source == csDefineColumns)
        m_grid->setCurrentCell(appendColumnRow(), gcName);
    loadConstraintGroup(m_grid->currentRow());
    applyVisibility();
}

void TTableDetailFrm::objectTypeChosen()
{
    if (m_loading || m_columnType->checkedId() != csObjectTable || m_objectType->currentText().isEmpty())
        return;
    std::unique_ptr<RecordTable> rows;
    try {
        // The query runs before the grid is emptied, so if it fails the rows of the previously
        // chosen type are still there.
        rows = QueryIntoTable(
            m_original.Session, SqlTypeAttributes(m_objectOwner->currentText(), m_objectType->currentText()));
    } catch (const std::exception &e) {
        warn(QString::fromLocal8Bit(e.what()));
        return;
    }
    m_grid->setRowCount(0);
    // A column missing from the result gives an empty text, so the rows are still filled with what
    // is there.
    const auto field = [&rows](int r, const char *name) {
        const int f = rows->fieldIndex(QLatin1String(name));
        return f >= 0 ? rows->rowText(r, f) : QString();
    };
    for (int r = 0; r < rows->recordCount(); ++r) {
        const int row = appendColumnRow();
        // appendColumnRow has put the flag back to false. It is set again because choosing the
        // type below would otherwise count as a change by the user, clearing Size and Scale and
        // moving the cursor.
        m_loading = true;
        m_grid->item(row, gcName)->setText(field(r, "ATTR_NAME"));
        auto *type = qobject_cast<QComboBox *>(m_grid->cellWidget(row, gcType));
        const QString typeName = field(r, "ATTR_TYPE_NAME");
        if (type->findText(typeName) < 0)
            type->addItem(typeName);
        type->setCurrentText(typeName);
        // A positive precision is the attribute's size; a scale goes beside it.
        const QString precision = field(r, "PRECISION");
        // A PRECISION of 10 gives a size of 10. With PRECISION empty or 0 the LENGTH is shown
        // instead, for example 30 for a VARCHAR2(30) attribute.
        m_grid->item(row, gcSize)
            ->setText(!precision.isEmpty() && precision.toInt() > 0 ? precision : field(r, "LENGTH"));
        m_grid->item(row, gcScale)->setText(field(r, "SCALE"));
        m_loading = false;
    }
    loadConstraintGroup(m_grid->currentRow());
}

// ---------------------------------------------------------------- model to form

void TTableDetailFrm::modelToForm()
{
    // Called once, from the constructor, after the pages exist and the table is loaded. m_loading
    // stays on while the controls are set, so the guarded handlers neither write back nor query.
    // What they would have done at the end, loading the constraint group and choosing the visible
    // pages, is called directly in the last lines.
    m_loading = true;
    const TTable &t = m_original;
    m_caption = creating() ? QStringLiteral("Create Table")
                           : QStringLiteral("Alter Table ") + t.Owner + QLatin1Char('.') + t.Name;
    setWindowTitle(m_caption);
    m_name->setText(t.Name);
    m_schema->setCurrentText(t.Owner);
    m_tableType->button(t.Kind)->setChecked(true);
    m_columnType->button(t.ColumnSource)->setChecked(true);
    m_logging->button(t.Logging)->setChecked(true);
    // A loaded table counts as parallel unless both values read 1; a degree of DEFAULT with 1
    // instance therefore ticks the box. FormToModel repeats this test to find out whether the user
    // changed the setting.
    const bool parallel
        = !creating() && (t.Degree != QLatin1String("1") || t.Instances != QLatin1String("1"));
    m_parallel->setChecked(parallel);
    if (!creating()) {
        m_degree->setText(t.Degree);
        m_instances->setText(t.Instances);
        m_degree->setValidator(nullptr); // a loaded degree may read DEFAULT
        m_instances->setValidator(nullptr);
    }
    m_cache->button(t.Cache ? 0 : 1)->setChecked(true);
    m_rowMovement->setChecked(t.RowMovement == QLatin1String("ENABLED"));
    m_monitoring->setChecked(t.Monitoring);
    m_query->setPlainText(t.AsQuery);
    m_comment->setPlainText(t.Comment);

    const TPhsicalAttributes &a = t.PhysicalAttributes;
    if (!creating()) {
        m_pctFree->setText(a.PctFree);
        m_pctUsed->setText(a.PctUsed);
        m_iniTrans->setText(a.IniTrans);
        m_maxTrans->setText(a.MaxTrans);
        m_initial->setText(a.InitialExtent);
        m_next->setText(a.NextExtent);
        m_minExtents->setText(a.MinExtents);
        m_maxExtents->setText(a.MaxExtents);
        m_pctIncrease->setText(a.PctIncrease);
        m_freeLists->setText(a.FreeLists);
        m_freeGroups->setText(a.FreeListGroups);
    }
    m_tablespace->setCurrentText(a.Tablespace);
    m_bufferPool->setCurrentIndex(a.BufferPool);

    for (int i = 0; i < t.Columns->Count(); ++i) {
        const TColumn &c = *t.Columns->Items(i);
        const int row = appendColumnRow();
        m_loading = true;
        QTableWidgetItem *name = m_grid->item(row, gcName);
        name->setText(c.Name);
        // Links the row to its loaded column by position. FormToModel uses it to copy the
        // properties that the grid does not show.
        name->setData(rfOriginal, i);
        auto *type = qobject_cast<QComboBox *>(m_grid->cellWidget(row, gcType));
        // The added entry exists only in this row's combo. Without it the box, which is not
        // editable, could not show the type, and FormToModel would read another one.
        if (type->findText(c.DataType) < 0)
            type->addItem(c.DataType);
        type->setCurrentText(c.DataType);
        setRowTypeFlags(row, false);
        const bool numeric = TypeEditFlags(c.DataType).startsWith(QLatin1String("011"));
        // NUMBER(10,2) shows 10 and 2, and VARCHAR2(30) shows 30 with Scale blank. A size of 0 is
        // shown as blank. A scale of 0 appears only when HasScale says it was given, so a plain
        // NUMBER does not turn into one with an explicit scale.
        const int size = numeric ? c.Precision : c.Length;
        m_grid->item(row, gcSize)->setText(size > 0 ? QString::number(size) : QString());
        m_grid->item(row, gcScale)
            ->setText(numeric && (c.Scale != 0 || c.HasScale) ? QString::number(c.Scale) : QString());
        m_grid->item(row, gcNotNull)->setCheckState(c.NotNull ? Qt::Checked : Qt::Unchecked);
        m_grid->item(row, gcDefault)->setText(c.DefaultValue);
        m_grid->item(row, gcComment)->setText(c.Comment);
        name->setData(rfUnique, c.Unique);
        const int code = c.ConstraintKind == ckPrimaryKey ? 0
            : c.ConstraintKind == ckCheck                 ? 2
            : c.ConstraintKind == ckForeignKey            ? 3
                                                          : -1;
        name->setData(rfConstraintType, code);
        name->setData(rfConstraintName, c.ConstraintName);
        name->setData(rfRefTable, c.RefTable);
        name->setData(rfRefColumn, c.RefColumns);
        // Empty values leave the defaults from appendColumnRow in place, so the boxes have an
        // entry to select. The same holds for the three fields that follow.
        if (!c.DeleteRule.isEmpty())
            name->setData(rfDeleteRule, c.DeleteRule);
        if (!c.ConstraintStatus.isEmpty())
            name->setData(rfStatus, c.ConstraintStatus);
        if (!c.Deferrable.isEmpty())
            name->setData(rfDeferrable, c.Deferrable);
        if (!c.Validation.isEmpty())
            name->setData(rfValidation, c.Validation);
        name->setData(rfCheck, c.CheckCondition);
    }
    // The named keys and foreign keys show on the row of their first column.
    for (int i = 0; i < t.Constraints->Count(); ++i) {
        const TConstraint &k = *t.Constraints->Items(i);
        // Check constraints are skipped here, as are constraints without a name or without
        // columns, since this loop finds the row through the first column.
        if (k.ConstraintKind == ckCheck || k.Name.isEmpty() || !k.Columns || k.Columns->Count() == 0)
            continue;
        for (int r = 0; r < m_grid->rowCount(); ++r) {
            QTableWidgetItem *name = m_grid->item(r, gcName);
            if (name->text() != k.Columns->Items(0)->Name)
                continue;
            // A unique key sets just the flag and leaves the type code alone, so it does not hide
            // a primary or foreign key on the same column. If a primary and a foreign key begin
            // with the same column, the one later in the list is shown.
            if (k.ConstraintKind == ckUnique) {
                name->setData(rfUnique, true);
                break;
            }
            name->setData(rfConstraintType, k.ConstraintKind == ckPrimaryKey ? 0 : 3);
            name->setData(rfConstraintName, k.Name);
            // The loaded words are turned into the entries of the boxes, which are selected by
            // text. For example, DEFERRABLE with DEFERRED becomes "Initially Deferred", DEFERRABLE
            // with any other setting becomes "Initially Immediate", and NOVALIDATE becomes "No
            // Validate".
            name->setData(rfStatus,
                k.Status.startsWith(QLatin1String("DISABLE")) ? QStringLiteral("Disable")
                                                              : QStringLiteral("Enable"));
            name->setData(rfValidation,
                k.Validated.contains(QLatin1String("NOT")) || k.Validated == QLatin1String("NOVALIDATE")
                    ? QStringLiteral("No Validate")
                    : QStringLiteral("Validate"));
            name->setData(rfDeferrable,
                k.Deferrable != QLatin1String("DEFERRABLE")   ? QStringLiteral("Not Set")
                    : k.Deferred == QLatin1String("DEFERRED") ? QStringLiteral("Initially Deferred")
                                                              : QStringLiteral("Initially Immediate"));
            if (k.ConstraintKind == ckForeignKey) {
                name->setData(rfRefTable, QualifiedName(k.RefOwner, k.RefName));
                name->setData(rfRefColumn,
                    k.RefColumns && k.RefColumns->Count() > 0 ? k.RefColumns->Items(0)->Name : QString());
                name->setData(rfDeleteRule,
                    k.DeleteRule == QLatin1String("CASCADE")        ? QStringLiteral("On Delete Cascade")
                        : k.DeleteRule == QLatin1String("SET NULL") ? QStringLiteral("On Delete Set Null")
                                                                    : QStringLiteral("No Action"));
            }
            break;
        }
    }
    // A new table opens with one empty row, ready for typing, unless the table handed in already
    // brought columns.
    if (creating() && t.ColumnSource == csDefineColumns && m_grid->rowCount() == 0)
        appendColumnRow();
    m_loading = true;

    // Partitions
    m_subpartitionColumns->setRowCount(0);
    // The text holds names only, so the type cell stays blank. An empty text gives no rows.
    for (const QString &c : m_partitions->SubpartitionColumns.split(QLatin1Char(','), Qt::SkipEmptyParts))
        appendRow(m_subpartitionColumns, {c.trimmed(), QString()}, false);
    m_hashNaming->button(t.PartitionNaming == QLatin1String("System Named") ? 1 : 0)->setChecked(true);
    m_rangeList->button(t.IsListPartitioned ? 1 : 0)->setChecked(true);
    const bool hash = t.PartitionMethod == pmHash;
    if (m_partitions->Count() > 0) {
        // The key columns are read from the first partition, since the partitions of a table share
        // one key.
        const TIndexPartition &first = *m_partitions->Items(0);
        for (const PartitionColumn &c : first.KeyColumns)
            appendRow(m_partitionColumns, {c.ColumnName, c.ColumnType}, false);
        for (int i = 0; i < m_partitions->Count(); ++i) {
            const TIndexPartition &p = *m_partitions->Items(i);
            // Partitions added through an interval stay in m_partitions but get no row. Row
            // numbers and list positions can therefore differ, which is one reason why the
            // handlers look a partition up by its name.
            if (p.IntervalAdded)
                continue;
            if (hash) {
                // The rows can be edited for a new table only. In alter mode the names of loaded
                // hash partitions stay as read.
                appendRow(m_hash, {p.Name, p.PhysicalAttributes.Tablespace}, creating());
            } else {
                const int row = appendRow(m_range, {p.Name, p.PhysicalAttributes.Tablespace}, false);
                m_range->item(row, 0)->setData(Qt::UserRole, m_partitions->Count());
            }
        }
        m_partitionType->setCurrentIndex(hash ? 1 : 0);
    }
    // addRangePartition raises this number before using it, so the first partition added gets the
    // position after the last one counted here.
    m_nextPartitionNumber = m_partitions->Count();

    // Object table
    m_objectOwner->setCurrentText(t.TypeOwner);
    // Comes after the owner has been set, because the owner's handler clears and refills the type
    // list and would wipe a type set earlier. A type that the lookup did not return is added so
    // that it can be shown.
    if (!t.TypeName.isEmpty()) {
        if (m_objectType->findText(t.TypeName) < 0)
            m_objectType->addItem(t.TypeName);
        m_objectType->setCurrentText(t.TypeName);
    }
    m_oidPrimaryKey->setChecked(t.OidIsPrimaryKey);

    // By kind
    if (!creating())
        m_pctThreshold->setText(QString::number(t.PctThreshold));
    m_keyCompression->setChecked(t.IotCompress != 0);
    m_compressNumber->setText(QString::number(t.IotCompress));
    // Ticking the box first runs its handler, which fills the column list from the grid; the
    // loaded column is then selected in it. This also needs the column rows to be in place
    // already.
    m_overflow->setChecked(!t.IncludingColumn.isEmpty());
    m_overflowColumn->setCurrentText(t.IncludingColumn);
    m_payload->button(t.QueuePayloadObject ? 1 : 0)->setChecked(true);
    m_payloadSchema->setEnabled(t.QueuePayloadObject);
    m_payloadType->setEnabled(t.QueuePayloadObject);
    // SCOTT.MSG_T is split into schema SCOTT and type MSG_T. Text without a dot goes whole into
    // the type box, with the schema left blank. FormToModel joins the two parts again in the same
    // way.
    const qsizetype dot = t.QueuePayloadType.indexOf(QLatin1Char('.'));
    m_payloadSchema->setCurrentText(dot > 0 ? t.QueuePayloadType.left(dot) : QString());
    m_payloadType->setCurrentText(dot > 0 ? t.QueuePayloadType.mid(dot + 1) : t.QueuePayloadType);
    m_subscribers->setChecked(t.MultipleConsumers);
    m_grouping->setChecked(t.TransactionalGrouping);
    m_compatibility->button(t.Compatible81 ? 1 : 0)->setChecked(true);
    const auto sorted = m_sortList->findItems(t.SortList, Qt::MatchExactly);
    if (!sorted.isEmpty())
        m_sortList->setCurrentItem(sorted.first());
    m_preserveRows->button(t.PreserveRows ? 1 : 0)->setChecked(true);
    m_inCluster->setChecked(!t.ClusterName.isEmpty());
    m_clusterSchema->setCurrentText(t.ClusterOwner.isEmpty() ? t.Owner : t.ClusterOwner);
    m_cluster->setCurrentText(t.ClusterName);
    // The loaded text names the table's columns only, so the cluster column beside each is left
    // blank. validate asks for complete pairs just when a table is being created.
    for (const QString &c : t.ClusterColumns.split(QLatin1Char(','), Qt::SkipEmptyParts))
        appendRow(m_clusterColumns, {QString(), c.trimmed()});
    if (t.Kind == tkExternal) {
        m_accessDriver->setText(t.ExternalType);
        m_accessType->setText(t.AccessType);
        m_defaultDirectory->setCurrentText(t.DefaultDirectory);
        // The loaded location goes as one text into the first cell, with the file name left empty.
        // FormToModel adds a colon and a file name only when the second cell is filled, so an
        // unedited row yields the same text again.
        if (!t.Location.isEmpty())
            appendRow(m_locations, {t.Location, QString()});
        m_accessParameters->setPlainText(t.AccessParameters);
        const bool unlimited = t.RejectLimit == QLatin1String("UNLIMITED");
        m_rejectLimit->button(unlimited ? 0 : 1)->setChecked(true);
        // Set by hand because checking a button from code does not emit idClicked, whose handler
        // normally opens and closes this box.
        m_rejectNumber->setEnabled(!unlimited);
        m_rejectNumber->setText(unlimited ? QStringLiteral("0") : t.RejectLimit);
        m_externalParallel->setChecked(t.ExternalDegree > 0);
        m_externalDegree->setText(QString::number(t.ExternalDegree));
    }
    m_loading = false;
    m_grid->setEditTriggers(t.ColumnSource == csObjectTable ? QAbstractItemView::NoEditTriggers
                                                            : QAbstractItemView::AllEditTriggers);
    // Done after m_loading is off, so that the cursor handler reacts. The explicit call that
    // follows covers an empty grid and a cursor that already stood on the first row, where no row
    // change is reported.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, gcName);
    loadConstraintGroup(m_grid->currentRow());
    applyVisibility();
}

// ---------------------------------------------------------------- visibility

void TTableDetailFrm::applyVisibility()
{
    // The one place that decides which pages and groups suit the table kind, the column source and
    // the mode. It only shows, hides, opens and closes; it changes no values. It has to run after
    // any change to the choices it reads.
    const int kind = m_tableType->checkedId();
    const int source = m_columnType->checkedId();
    const bool alter = !creating();
    // A new table may be partitioned if it is standard, index organized or clustered. An existing
    // one shows the two pages only if it was loaded as partitioned.
    const bool partitionPages
        = (!alter || m_original.PartitionedText == QLatin1String("YES") || m_original.IsPartitioned)
        && (kind == tkStandard || kind == tkIndexOrganized || kind == tkClustered);
    bool shown[pgCount] = {};
    shown[pgTable] = shown[pgComment] = shown[pgDDL] = true;
    shown[pgStorage] = kind != tkExternal;
    shown[pgPartitions] = shown[pgSubpartitions] = partitionPages;
    shown[pgIndexOrganized] = kind == tkIndexOrganized;
    shown[pgQueuing] = kind == tkQueue;
    shown[pgTemporary] = kind == tkTemporary;
    shown[pgClusters] = kind == tkClustered;
    shown[pgExternal] = kind == tkExternal;
    for (int p = 0; p < pgCount; ++p)
        m_pages->setTabVisible(p, shown[p]);

    m_columnsBox->setVisible(kind != tkQueue);
    m_columnTypeBox->setVisible(kind != tkQueue && kind != tkClustered && kind != tkExternal);
    const bool segment = kind == tkStandard || kind == tkIndexOrganized || kind == tkQueue;
    m_segmentBox->setEnabled(segment);
    m_storageBox->setEnabled(segment);
    m_parallelBox->setEnabled(kind == tkStandard || kind == tkIndexOrganized || kind == tkClustered);
    m_loggingBox->setEnabled(kind == tkStandard || kind == tkIndexOrganized || kind == tkQueue);
    m_inCluster->setEnabled(!alter);
    m_accessDriver->setEnabled(!alter);
    m_accessType->setEnabled(!alter);
    m_degree->setEnabled(m_parallel->isChecked());
    m_instances->setEnabled(m_parallel->isChecked());

    // An external or clustered table defines its columns, whatever the choice said before.
    const int effectiveSource = m_columnTypeBox->isVisible() ? source : csDefineColumns;
    const bool query = effectiveSource == csDefineQuery;
    m_grid->setVisible(!query);
    m_gridButtons->setVisible(!query && effectiveSource != csObjectTable);
    // What the ALTER script has no statement for is shown, not offered for editing.
    for (TPage p : {pgSubpartitions, pgClusters, pgIndexOrganized, pgQueuing})
        m_page[p]->setEnabled(!alter);
    m_query->setVisible(query);
    m_objectBox->setVisible(effectiveSource == csObjectTable);
    m_constraintBox->setVisible(effectiveSource == csDefineColumns);
    m_objectConstraintBox->setVisible(effectiveSource == csObjectTable);

    // For an existing table these parts are for viewing. FormToModel matches this: in alter mode
    // it takes owner and name from m_original and skips the constraint fields of the columns.
    for (QWidget *w : {static_cast<QWidget *>(m_tableTypeBox), static_cast<QWidget *>(m_name),
             static_cast<QWidget *>(m_schema), static_cast<QWidget *>(m_columnTypeBox),
             static_cast<QWidget *>(m_objectBox), static_cast<QWidget *>(m_temporaryBox),
             static_cast<QWidget *>(m_available), static_cast<QWidget *>(m_partitionColumns),
             static_cast<QWidget *>(m_subpartitionColumns), static_cast<QWidget *>(m_rangeListBox),
             static_cast<QWidget *>(m_constraintBox)})
        w->setEnabled(!alter);
    for (QAbstractButton *b : m_arrowButtons)
        b->setEnabled(!alter);
    // The loaded partitioning keeps its method: the other kind of partition is not offered.
    if (alter) {
        const bool hash = m_original.PartitionMethod == pmHash;
        m_partitionType->setTabEnabled(0, !hash);
        m_partitionType->setTabEnabled(1, hash);
    }
}

// ---------------------------------------------------------------- partitions

void TTableDetailFrm::refreshPartitionColumns()
{
    // Brings the three lists into line with the column grid while keeping the choices already
    // made. If the grid holds A, B and C and B is a partition key, a newly typed D joins the
    // available columns. A key renamed in the grid leaves its list, and the new name turns up
    // among the available ones.
    QStringList names;
    QStringList types;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QString name = typedName(cell(m_grid, r, gcName));
        if (name.isEmpty())
            continue;
        names << name;
        auto *type = qobject_cast<QComboBox *>(m_grid->cellWidget(r, gcType));
        types << (type ? type->currentText() : QString());
    }
    // A loaded table's grid holds its columns; those no longer there leave the three lists.
    QStringList listed;
    for (QTableWidget *g : {m_available, m_partitionColumns, m_subpartitionColumns}) {
        // Runs from the last row up, so that removing a row does not shift those still to be
        // visited.
        for (int r = g->rowCount() - 1; r >= 0; --r) {
            if (creating() && !names.contains(cell(g, r, 0)))
                g->removeRow(r);
            else
                listed << cell(g, r, 0);
        }
    }
    for (int i = 0; i < names.size(); ++i)
        if (!listed.contains(names[i]))
            appendRow(m_available, {names[i], types[i]}, false);
}

void TTableDetailFrm::moveColumns(QTableWidget *from, QTableWidget *to, bool all)
{
    if (from->rowCount() == 0)
        return;
    // Existing partitions were made for the present key columns, so moving a column means giving
    // them up. The question comes before anything is changed; after a refusal the lists and the
    // partitions stay as they were.
    if (m_range->rowCount() > 0 || m_hash->rowCount() > 0) {
        if (!ask(ObjectMessage("strPartitionsDeleted",
                "This operation requires that all partitions be deleted. Continue ?")))
            return;
        m_range->setRowCount(0);
        m_hash->setRowCount(0);
        m_partitions->Clear();
    }
    do {
        // Moving everything takes row 0 each time, which keeps the order. A single move takes the
        // current row, or the first one if none is current, so the button also works without a
        // selection.
        const int row = all || from->currentRow() < 0 ? 0 : from->currentRow();
        appendRow(to, {cell(from, row, 0), cell(from, row, 1)}, false);
        from->removeRow(row);
    } while (all && from->rowCount() > 0);
}

bool TTableDetailFrm::partitionTypeCheck(bool hash)
{
    // The parameter is the method about to be used. Both grids feed the one list m_partitions, so
    // rows of the other method must go first. If the user agrees, that grid and the list are
    // emptied; if not, the caller adds nothing.
    QTableWidget *other = hash ? m_range : m_hash;
    if (other->rowCount() == 0)
        return true;
    if (!ask(hash ? ObjectMessage(
                 "strRangePartitionsDefined", "Range partitions definitioned. Remove them and proceed ?")
                  : ObjectMessage(
                      "strHashPartitionsDefined", "Hash partitions definitioned. Remove them and proceed ?")))
        return false;
    other->setRowCount(0);
    m_partitions->Clear();
    return true;
}

void TTableDetailFrm::addRangePartition()
{
    if (m_partitionColumns->rowCount() == 0) {
        warn(ObjectMessage("strSelectPartitionColumns", "You must select partition columns."));
        return;
    }
    if (!partitionTypeCheck(false))
        return;
    auto partition = std::make_unique<TIndexPartition>();
    // The number is used up even when the dialog is cancelled, so positions may have gaps but are
    // not given out twice.
    partition->Position = ++m_nextPartitionNumber;
    partition->ParentKind = pkTable;
    // Each key column starts with the bound MAXVALUE, which the user can replace in the partition
    // dialog.
    for (int r = 0; r < m_partitionColumns->rowCount(); ++r)
        partition->AddKeyColumn(
            {cell(m_partitionColumns, r, 0), cell(m_partitionColumns, r, 1), QStringLiteral("MAXVALUE")});
    if (!editPartition(partition.get(), this))
        return;
    partition->Name = typedName(partition->Name);
    // When the dialog left no upper bound text, it is joined from the bounds of the key columns:
    // 100 and MAXVALUE give "100, MAXVALUE".
    if (partition->HighValue.isEmpty()) {
        QStringList bounds;
        for (const PartitionColumn &c : partition->KeyColumns)
            bounds << c.BoundValue;
        partition->HighValue = bounds.join(QStringLiteral(", "));
    }
    // Copied before the move, after which the pointer is empty.
    const QString name = partition->Name, tablespace = partition->PhysicalAttributes.Tablespace;
    m_partitions->Add(std::move(partition));
    const int row = appendRow(m_range, {name, tablespace}, false);
    m_range->item(row, 0)->setData(Qt::UserRole, m_partitions->Count());
    m_range->setCurrentCell(row, 0);
}

void TTableDetailFrm::editRangePartition()
{
    const int row = m_range->currentRow();
    if (row < 0)
        return;
    const int index = m_partitions->IndexOf(cell(m_range, row, 0));
    if (index < 0)
        return;
    // A partition of the table as loaded is the same object in both tables: an edit would not
    // show as a difference, so nothing would be sent for it.
    if (!creating() && index < m_original.Partitions->Count()) {
        warn(ObjectMessage("strPartitionExists",
            "Partition %s exists already: this dialog adds and drops partitions but does not change them",
            cell(m_range, row, 0)));
        return;
    }
    TIndexPartition *p = m_partitions->Items(index);
    if (!editPartition(p, this))
        return;
    p->Name = typedName(p->Name);
    // The cell has to show the partition's new name, because the next edit or deletion looks the
    // partition up by this text.
    setCell(m_range, row, 0, p->Name, false);
    setCell(m_range, row, 1, p->PhysicalAttributes.Tablespace, false);
}

void TTableDetailFrm::deleteRangePartition()
{
    const int row = m_range->currentRow();
    if (row < 0)
        return;
    // The partition is passed to MarkDropped and not taken out of the list here, and FormToModel
    // counts only items without Dropped set. A new table has nothing to drop, so once its last row
    // is gone the list is emptied.
    m_partitions->MarkDropped(cell(m_range, row, 0));
    m_range->removeRow(row);
    if (m_range->rowCount() == 0 && creating())
        m_partitions->Clear();
}

void TTableDetailFrm::addHashPartitions()
{
    if (m_partitionColumns->rowCount() == 0) {
        warn(ObjectMessage("strSelectPartitionColumns", "You must select partition columns."));
        return;
    }
    if (!partitionTypeCheck(true))
        return;
    // Names go on from the highest number used: a number counted from the rows would repeat
    // the name of a partition deleted before (ORA-14013).
    const QString table = typedName(m_name->text());
    const QString prefix = table + QStringLiteral("_HP");
    int next = 0;
    // Only names made of the prefix and a whole number count. With table EMP and the names EMP_HP0
    // and EMP_HP2, the next number becomes 1 and then 3, so the new partition is EMP_HP3. EMP_HPX
    // does not convert to a number and is ignored.
    const auto consider = [&](const QString &name) {
        if (!name.startsWith(prefix))
            return;
        bool ok = false;
        const int n = name.mid(prefix.size()).toInt(&ok);
        if (ok)
            next = std::max(next, n + 1);
    };
    for (int r = 0; r < m_hash->rowCount(); ++r)
        consider(cell(m_hash, r, 0));
    for (int i = 0; i < m_partitions->Count(); ++i)
        consider(m_partitions->Items(i)->Name);
    // Keeps itemChanged from reaching hashRowChanged while a row exists whose partition has not
    // been added to the list yet.
    m_loading = true;
    for (int k = 1; k <= m_hashQuantity->value(); ++k) {
        auto partition = std::make_unique<TIndexPartition>();
        partition->Position = k;
        partition->ParentKind = pkTable;
        partition->Name = prefix + QString::number(next++);
        // Hash partitions have no bounds, so the key columns are given an empty one.
        for (int r = 0; r < m_partitionColumns->rowCount(); ++r)
            partition->AddKeyColumn(
                {cell(m_partitionColumns, r, 0), cell(m_partitionColumns, r, 1), QString()});
        const int row = appendRow(m_hash, {partition->Name, QString()});
        // Remembers the name under which the partition is stored. After the user overwrites the
        // cell, this is the only way back to the object.
        m_hash->item(row, 0)->setData(Qt::UserRole, partition->Name);
        m_partitions->Add(std::move(partition));
    }
    m_loading = false;
}

// A hash row stores its name and tablespace in the partition it stands for.
void TTableDetailFrm::hashRowChanged(int row)
{
    QTableWidgetItem *nameItem = m_hash->item(row, 0);
    if (!nameItem)
        return;
    // The old name finds the partition, since the cell may already show the new one. Rows from
    // modelToForm carry no stored name, so for them the cell's text is used.
    const QString was = nameItem->data(Qt::UserRole).toString();
    const int index = m_partitions->IndexOf(was.isEmpty() ? nameItem->text() : was);
    if (index < 0)
        return;
    TIndexPartition *p = m_partitions->Items(index);
    p->Name = typedName(nameItem->text());
    // The attributes are reset as a whole: for a hash partition the grid offers just the
    // tablespace, so nothing else is carried along.
    p->PhysicalAttributes = TPhsicalAttributes();
    p->PhysicalAttributes.Tablespace = typedName(cell(m_hash, row, 1));
    // Storing the new name is itself a change to the item and would call this method again. The
    // former blocking state is restored, not simply switched off.
    const bool blocked = m_hash->blockSignals(true);
    nameItem->setData(Qt::UserRole, p->Name);
    m_hash->blockSignals(blocked);
}

void TTableDetailFrm::deleteHashPartition()
{
    const int row = m_hash->currentRow();
    if (row < 0)
        return;
    QTableWidgetItem *nameItem = m_hash->item(row, 0);
    const QString stored = nameItem->data(Qt::UserRole).toString();
    // Uses the stored name first, like hashRowChanged, and the cell's text only where none was
    // stored.
    m_partitions->MarkDropped(stored.isEmpty() ? nameItem->text() : stored);
    m_hash->removeRow(row);
}

// ---------------------------------------------------------------- clusters

void TTableDetailFrm::loadClusters()
{
    // Refills the cluster box for the chosen schema. It is silent meanwhile, so clusterChosen does
    // not run and the column pairs stay untouched until the user picks a cluster. With the check
    // box off or no schema the list is left empty.
    const QString current = m_cluster->currentText();
    const QSignalBlocker block(m_cluster);
    m_cluster->clear();
    if (!m_inCluster->isChecked() || m_clusterSchema->currentText().isEmpty())
        return;
    m_cluster->addItem(QString());
    m_cluster->addItems(LookupValues(m_original.Session,
        QStringLiteral("SELECT * FROM sys.all_clusters  where OWNER = ")
            + QuoteLiteral(m_clusterSchema->currentText()),
        "CLUSTER_NAME"));
    m_cluster->setCurrentText(current);
}

void TTableDetailFrm::clusterChosen()
{
    if (!m_inCluster->isChecked() || m_clusterSchema->currentText().isEmpty()
        || m_cluster->currentText().isEmpty())
        return;
    // Oracle lists a cluster's columns in all_tab_columns under the cluster's name. The order by
    // column_id matters, because the CLUSTER clause matches table columns to cluster columns by
    // position and FormToModel writes them in row order.
    const QStringList columns = LookupValues(m_original.Session,
        QStringLiteral("SELECT * FROM sys.all_tab_columns WHERE owner = ")
            + QuoteLiteral(m_clusterSchema->currentText()) + QStringLiteral("  and table_name = ")
            + QuoteLiteral(m_cluster->currentText()) + QStringLiteral(" ORDER BY column_id"),
        "COLUMN_NAME");
    m_clusterColumns->setRowCount(0);
    for (const QString &c : columns) {
        const int row = appendRow(m_clusterColumns, {c, QString()});
        // The cluster's own column is fixed by the lookup; the user fills in the cell beside it.
        m_clusterColumns->item(row, 0)->setFlags(
            m_clusterColumns->item(row, 0)->flags() & ~Qt::ItemIsEditable);
    }
}

// ---------------------------------------------------------------- form to model

// The checks of the values the user typed, each naming its field; false after the first warning.
bool TTableDetailFrm::validate()
{
    const int kind = m_tableType->checkedId();
    // isHidden tells whether applyVisibility hid the query box, and stays correct while another
    // tab is in front, when isVisible would be false. Column rows are thus checked unless a query
    // or a queue table takes their place.
    const bool columns = kind != tkQueue && m_query->isHidden();
    for (int r = 0; columns && r < m_grid->rowCount(); ++r) {
        const QString name = cell(m_grid, r, gcName);
        auto *type = qobject_cast<QComboBox *>(m_grid->cellWidget(r, gcType));
        const QString typeName = type ? type->currentText() : QString();
        const QString row = QString::number(r + 1);
        if (name.isEmpty()) {
            warn(ObjectMessage("strColumnNameMissing", "Column Name must be specified (row %s)", row));
            return false;
        }
        // In an object table the columns come from the type, so sizes and constraints are not
        // checked here.
        if (m_columnType->checkedId() == csObjectTable)
            continue;
        const QString size = cell(m_grid, r, gcSize), scale = cell(m_grid, r, gcScale);
        bool ok = true;
        // toInt runs first and sets ok, which is then tested. "-5" fails for being negative and
        // "12x" for not being a number. A size of 0 gets past this point and is refused further
        // down for the types that need a length.
        if (!size.isEmpty() && (size.toInt(&ok) < 0 || !ok)) {
            warn(ObjectMessage(
                "strColumnSizeInvalid", "Size of column %s must be a positive whole number", name));
            return false;
        }
        // Any whole number passes, negative ones included, since Oracle allows a scale such as -2
        // in NUMBER(5,-2). An empty scale leaves ok true.
        if (!scale.isEmpty())
            scale.toInt(&ok);
        if (!ok) {
            warn(ObjectMessage("strColumnScaleInvalid", "Scale of column %s must be a whole number", name));
            return false;
        }
        if (std::find_if(std::begin(kLengthRequired), std::end(kLengthRequired),
                [&](const char *t) { return typeName == QLatin1String(t); })
                != std::end(kLengthRequired)
            && isZero(size)) {
            warn(ObjectMessage("strColumnSizeRequired", "Size of column %s must be specified", name));
            return false;
        }
        QTableWidgetItem *i = m_grid->item(r, gcName);
        const int code = i->data(rfConstraintType).toInt();
        // rowCanBeLeft sees just the row that the cursor is leaving; here each row is checked,
        // before a script is made from them.
        if (code >= 0 && i->data(rfConstraintName).toString().isEmpty()) {
            ShowMessageBox(messageBoxHook(), this, QMessageBox::Critical, windowTitle(),
                ObjectMessage(
                    "strConstraintNameMissing", "You must specify a constraint name. Name is missing."));
            return false;
        }
        if (code == 3
            && (i->data(rfRefTable).toString().isEmpty() || i->data(rfRefColumn).toString().isEmpty())) {
            warn(ObjectMessage(
                "strReferencedMissing", "Referanced Table and Column of %s must be specified", name));
            return false;
        }
        if (code == 2 && i->data(rfCheck).toString().isEmpty()) {
            warn(ObjectMessage("strCheckMissing", "Check condition of %s must be specified", name));
            return false;
        }
    }
    const struct
    {
        QLineEdit *Box;
        int Low, High;
        const char *Label;
    } ranges[] = {{m_pctFree, 0, 99, "lblPctFree"}, {m_pctUsed, 0, 99, "lblPctUsed"},
        {m_iniTrans, 0, 255, "lblIniTrans"}, {m_maxTrans, 0, 255, "lblMaxTrans"}};
    if (m_segmentBox->isEnabled() && m_pages->isTabVisible(pgStorage)) {
        for (const auto &r : ranges) {
            const QString text = r.Box->text().trimmed();
            // An empty box counts as 0 and is within each of the ranges. The check is skipped when
            // the page is hidden or the group disabled, as the user could not correct the value
            // there.
            bool ok = true;
            const int v = text.isEmpty() ? 0 : text.toInt(&ok);
            if (!ok || v < r.Low || v > r.High) {
                // The field as its label names it, in the user's language.
                QString field = findChild<QLabel *>(QLatin1String(r.Label))->text().trimmed();
                if (field.endsWith(QLatin1Char(':')))
                    field = field.chopped(1).trimmed();
                warn(TranslateString(
                    QStringLiteral("strValueOutOfRange"), QStringLiteral("%1 must be between %2 and %3"))
                         .arg(field)
                         .arg(r.Low)
                         .arg(r.High));
                return false;
            }
        }
        // 60 and 50 are refused, while 60 and 40 just pass. Both numbers are already known to be
        // valid from the loop above.
        if (m_pctFree->text().toInt() + m_pctUsed->text().toInt() > 100) {
            warn(ObjectMessage(
                "strPctFreeUsed", "Percent Free and Percent Used together must not exceed 100"));
            return false;
        }
        // A zero or empty value means not specified, so the two are compared only when both are
        // given.
        if (!isZero(m_iniTrans->text()) && !isZero(m_maxTrans->text())
            && m_iniTrans->text().toInt() > m_maxTrans->text().toInt()) {
            warn(ObjectMessage("strIniTransMaxTrans", "Initial Trans must not exceed Max Trans"));
            return false;
        }
    }
    if (m_parallel->isChecked() && m_parallelBox->isEnabled()) {
        for (QLineEdit *box : {m_degree, m_instances}) {
            const QString v = box->text().trimmed();
            bool ok = true;
            // An empty box and the word DEFAULT in any case are accepted; FormToModel settles what
            // they become. Digits-only validators were removed for a loaded table, so other text
            // can be present and is caught here.
            if (!v.isEmpty() && v.compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) != 0
                && (v.toInt(&ok) < 0 || !ok)) {
                warn(ObjectMessage("strParallelInvalid", "%s must be a whole number or DEFAULT",
                    box == m_degree ? QStringLiteral("Degree") : QStringLiteral("Instances")));
                return false;
            }
        }
    }
    if (kind == tkIndexOrganized) {
        const int threshold = m_pctThreshold->text().toInt();
        // 0 stands for not specified. Any other value must lie in Oracle's range, so 50 passes and
        // 51 does not.
        if (threshold != 0 && (threshold < 1 || threshold > 50)) {
            warn(ObjectMessage("strPctThresholdRange", "Percentage Threshold must be a number from 1 to 50"));
            return false;
        }
        if (m_overflow->isChecked() && m_overflowColumn->currentText().trimmed().isEmpty()) {
            warn(ObjectMessage("strOverflowColumn", "Overflow column must be specified"));
            return false;
        }
    }
    // Oracle requires a primary key for an index organized table. It has to come from a row with
    // code 0, so this is checked where the columns are typed and the table is new.
    if (kind == tkIndexOrganized && creating() && m_columnType->checkedId() == csDefineColumns) {
        bool key = false;
        for (int r = 0; r < m_grid->rowCount(); ++r)
            key = key || m_grid->item(r, gcName)->data(rfConstraintType).toInt() == 0;
        if (!key) {
            warn(ObjectMessage("strIotPrimaryKey", "An index organized table needs a Primary column"));
            return false;
        }
    }
    if (kind == tkClustered && m_cluster->currentText().trimmed().isEmpty()) {
        warn(ObjectMessage("strClusterRequired", "Cluster must be specified"));
        return false;
    }
    for (int r = 0; kind == tkClustered && creating() && r < m_clusterColumns->rowCount(); ++r)
        if (cell(m_clusterColumns, r, 1).isEmpty()) {
            warn(ObjectMessage("strClusterColumnRequired",
                "Table Column of cluster column %s must be specified", cell(m_clusterColumns, r, 0)));
            return false;
        }
    if (kind == tkExternal) {
        if (m_defaultDirectory->currentText().trimmed().isEmpty()) {
            warn(ObjectMessage("strDefaultDirectoryRequired", "Default Directory must be specified"));
            return false;
        }
        if (m_locations->rowCount() == 0) {
            warn(ObjectMessage("strLocationRequired", "Locations must contain at least one file"));
            return false;
        }
    }
    for (int r = 0; r < m_subpartitions->rowCount(); ++r) {
        if (cell(m_subpartitions, r, 0).isEmpty()) {
            warn(ObjectMessage("strSubpartitionNameMissing", "Subpartition Name must be specified (row %s)",
                QString::number(r + 1)));
            return false;
        }
        // The Values column counts for the List choice only. With the other naming it is hidden,
        // and text left in it is ignored.
        if (m_subpartitionNaming->checkedId() == 1 && cell(m_subpartitions, r, 2).isEmpty()) {
            warn(ObjectMessage("strSubpartitionValuesMissing", "Values of subpartition %s must be specified",
                cell(m_subpartitions, r, 0)));
            return false;
        }
    }
    // Subpartition rows without a key are refused only when partitions exist in one of the two
    // grids.
    if (m_subpartitions->rowCount() > 0 && m_subpartitionColumns->rowCount() == 0
        && m_range->rowCount() + m_hash->rowCount() > 0) {
        warn(ObjectMessage("strSubpartitionColumnsMissing", "You must select subpartition columns."));
        return false;
    }
    return true;
}

bool TTableDetailFrm::FormToModel()
{
    // Reads the controls into a new table object and puts it into m_edited as the last step, so a
    // refused form leaves the earlier result in place. The open cell editor is committed first,
    // since all later checks read the grid's items.
    m_grid->CommitEdit();
    // The current row has not been left yet, so its constraint name is checked here. A row without
    // a column name is passed over, and validate reports the missing name instead.
    if (m_grid->currentRow() >= 0 && !cell(m_grid, m_grid->currentRow(), gcName).isEmpty()
        && !rowCanBeLeft(m_grid->currentRow()))
        return false;
    const int kind = m_tableType->checkedId();
    // isHidden is used because the Table page may not be the one in front. A column type box
    // hidden by applyVisibility means defined columns, whatever was chosen in it earlier.
    const int source
        = m_columnTypeBox->isHidden() && kind != tkQueue ? csDefineColumns : m_columnType->checkedId();
    if (m_name->text().trimmed().isEmpty()) {
        warn(ObjectMessage("strTableNameRequired", "Table Name must be specified"));
        return false;
    }
    if (m_grid->rowCount() == 0 && source != csDefineQuery && kind != tkQueue) {
        warn(ObjectMessage("strTableColumnRequired", "Table must contain at least one column"));
        return false;
    }
    if (source == csDefineQuery && kind != tkQueue && m_query->toPlainText().trimmed().isEmpty()) {
        warn(ObjectMessage("strDefineQueryBlank", "Define Query cannot be blank"));
        return false;
    }
    if (!validate())
        return false;

    auto t = std::make_unique<TTable>();
    t->Session = m_original.Session;
    // The loaded table's name is kept as the dictionary holds it.
    t->Owner = creating() ? typedName(m_schema->currentText()) : m_original.Owner;
    t->Name = creating() ? typedName(m_name->text()) : m_original.Name;
    t->Kind = TTableKind(kind);
    t->ColumnSource = quint8(source);
    t->Logging = TLoggingMode(m_logging->checkedId());
    t->BackedUp = QStringLiteral("N");
    t->TableLock = QStringLiteral("ENABLED");
    t->Nested = QStringLiteral("NO");
    t->Temporary = kind == tkTemporary ? QStringLiteral("Y") : QStringLiteral("N");
    const bool loadedParallel
        = m_original.Degree != QLatin1String("1") || m_original.Instances != QLatin1String("1");
    if (!creating() && m_parallel->isChecked() == loadedParallel
        && m_degree->text().trimmed() == m_original.Degree
        && m_instances->text().trimmed() == m_original.Instances) {
        // Untouched: the loaded settings stand as read.
        t->Degree = m_original.Degree;
        t->Instances = m_original.Instances;
    } else if (m_parallel->isChecked()) {
        // Oracle takes no degree or instances of 0 (ORA-12813, ORA-12815): a degree left at 0
        // is the server's default, and instances at 0 are not written.
        t->Degree
            = isZero(m_degree->text()) ? QStringLiteral("DEFAULT") : m_degree->text().trimmed().toUpper();
        t->Instances = isZero(m_instances->text()) ? QString() : m_instances->text().trimmed().toUpper();
    } else {
        t->Degree = t->Instances = QStringLiteral("1");
    }
    t->Cache = m_cache->checkedId() == 0;
    t->RowMovement = m_rowMovement->isChecked() ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED");
    // A tick that still agrees with the loaded state keeps the loaded text, so a value that is
    // neither ENABLED nor DISABLED is not rewritten.
    if (!creating() && m_rowMovement->isChecked() == (m_original.RowMovement == QLatin1String("ENABLED")))
        t->RowMovement = m_original.RowMovement;
    t->Monitoring = m_monitoring->isChecked();
    t->AsQuery = source == csDefineQuery ? m_query->toPlainText().trimmed() : QString();
    t->Comment = m_comment->toPlainText();

    TPhsicalAttributes &a = t->PhysicalAttributes;
    a.PctFree = m_pctFree->text().trimmed();
    a.PctUsed = m_pctUsed->text().trimmed();
    a.IniTrans = m_iniTrans->text().trimmed();
    a.MaxTrans = m_maxTrans->text().trimmed();
    a.InitialExtent = m_initial->text().trimmed();
    a.NextExtent = m_next->text().trimmed();
    a.MinExtents = m_minExtents->text().trimmed();
    a.MaxExtents = m_maxExtents->text().trimmed();
    a.PctIncrease = m_pctIncrease->text().trimmed();
    a.FreeLists = m_freeLists->text().trimmed();
    a.FreeListGroups = m_freeGroups->text().trimmed();
    a.BufferPool = TBufferPool(m_bufferPool->currentIndex());
    a.Tablespace = typedName(m_tablespace->currentText());
    // An untouched tablespace is kept as loaded, because typedName would upper-case a name that
    // holds small letters.
    if (!creating() && m_tablespace->currentText() == m_original.PhysicalAttributes.Tablespace)
        a.Tablespace = m_original.PhysicalAttributes.Tablespace;

    t->Columns->Session = t->Session;
    t->Columns->Owner = t->Owner;
    t->Columns->TableName = t->Name;
    for (int r = 0; source != csDefineQuery && kind != tkQueue && r < m_grid->rowCount(); ++r) {
        QTableWidgetItem *i = m_grid->item(r, gcName);
        const int original = i->data(rfOriginal).toInt();
        TColumn *c = t->Columns->Add();
        // A loaded column keeps what the grid does not show (length semantics, identity, ...).
        if (original >= 0 && original < m_original.Columns->Count())
            *c = *m_original.Columns->Items(original);
        const QString name = cell(m_grid, r, gcName);
        // A loaded name that was not edited stays as the dictionary has it, small letters
        // included. Retyped, it follows the rules for typed names: Emp_Id left alone stays Emp_Id,
        // while dept_id becomes DEPT_ID.
        c->Name = original >= 0 && name == m_original.Columns->Items(original)->Name ? name : typedName(name);
        auto *type = qobject_cast<QComboBox *>(m_grid->cellWidget(r, gcType));
        const QString typeName = type ? type->currentText() : QString();
        // These two were copied from the loaded column and belong to its former type, so they are
        // cleared when another type is chosen.
        if (c->DataType != typeName) {
            c->CharUsed.clear();
            c->HasScale = false;
        }
        c->DataType = typeName;
        const QString flags = TypeEditFlags(typeName);
        const bool numeric = flags.startsWith(QLatin1String("011"));
        const bool sized = numeric || flags.startsWith(QLatin1String("100"));
        const TColumn *loaded = original >= 0 ? m_original.Columns->Items(original) : nullptr;
        // A loaded column of a type whose size the grid does not edit (TIMESTAMP(3), DATE) keeps
        // the shape it was read with.
        const bool keepShape = !sized && loaded && loaded->DataType == typeName;
        const int size = cell(m_grid, r, gcSize).toInt();
        // For numeric types the Size cell is the precision. Length changes only for a new column
        // or a changed precision, so an untouched column keeps the length it was read with.
        if (numeric) {
            c->Precision = size;
            if (!loaded || size != loaded->Precision)
                c->Length = size;
        } else if (!keepShape) {
            c->Length = size;
        }
        if (!keepShape)
            c->Scale = cell(m_grid, r, gcScale).toInt();
        // Any entry counts as a given scale, even 0, so a scale of 0 that modelToForm displayed
        // survives being read back.
        if (numeric && !cell(m_grid, r, gcScale).isEmpty())
            c->HasScale = true;
        c->NotNull = m_grid->item(r, gcNotNull)->checkState() == Qt::Checked;
        c->DefaultValue = m_grid->item(r, gcDefault)->text();
        // The two defaults are compared without outer blanks. If they agree, the loaded text is
        // kept exactly, blanks included, so that spacing alone does not alter it; a changed or new
        // default is stored trimmed.
        if (original < 0
            || c->DefaultValue.trimmed() != m_original.Columns->Items(original)->DefaultValue.trimmed())
            c->DefaultValue = c->DefaultValue.trimmed();
        else
            c->DefaultValue = m_original.Columns->Items(original)->DefaultValue;
        c->Comment = m_grid->item(r, gcComment)->text();
        if (!creating())
            continue; // the key definitions are not altered here
        c->Unique = i->data(rfUnique).toBool();
        const int code = i->data(rfConstraintType).toInt();
        c->ConstraintKind = code == 0 ? ckPrimaryKey
            : code == 2               ? ckCheck
            : code == 3               ? ckForeignKey
                                      : ckNone;
        c->ConstraintName = typedName(i->data(rfConstraintName).toString());
        c->RefTable = i->data(rfRefTable).toString().trimmed();
        // A bare table name is taken to be in the table's own schema: dept for owner SCOTT refers
        // to DEPT of SCOTT. Text with a dot already names its owner and is kept as typed.
        if (!c->RefTable.isEmpty() && !c->RefTable.contains(QLatin1Char('.')))
            c->RefTable = QualifiedName(t->Owner, typedName(c->RefTable));
        c->RefColumns = typedName(i->data(rfRefColumn).toString());
        c->DeleteRule = i->data(rfDeleteRule).toString();
        c->ConstraintStatus = i->data(rfStatus).toString();
        c->Deferrable = i->data(rfDeferrable).toString();
        c->Validation = i->data(rfValidation).toString();
        c->CheckCondition = i->data(rfCheck).toString().trimmed();
    }

    // Partitions
    m_partitions->Kind = pkTable;
    // The working list takes over the table's final owner and name, which may have been edited
    // since the partitions were added. It is completed here and cloned into the new table further
    // down.
    m_partitions->Owner = t->Owner;
    m_partitions->Name = t->Name;
    m_partitions->Session = t->Session;
    QStringList subKeys;
    for (int r = 0; r < m_subpartitionColumns->rowCount(); ++r)
        subKeys << cell(m_subpartitionColumns, r, 0);
    m_partitions->SubpartitionColumns = subKeys.join(QLatin1Char(','));
    const bool listSubpartitions = m_subpartitionNaming->checkedId() == 1;
    QStringList subpartitions;
    for (int r = 0; r < m_subpartitions->rowCount(); ++r) {
        // Builds one template line per row: the name, then the values in brackets for a list, then
        // the tablespace if given. The values part already ends in a blank, so one is added before
        // TABLESPACE only when the line does not end with one.
        QString line = QStringLiteral("SUBPARTITION ") + QuoteName(typedName(cell(m_subpartitions, r, 0)));
        if (listSubpartitions)
            line += QStringLiteral(" VALUES ") + QLatin1Char('(') + cell(m_subpartitions, r, 2)
                + QStringLiteral(") ");
        const QString tablespace = typedName(cell(m_subpartitions, r, 1));
        if (!tablespace.isEmpty())
            line += (line.endsWith(QLatin1Char(' ')) ? QString() : QStringLiteral(" "))
                + QStringLiteral("TABLESPACE ") + QuoteName(tablespace);
        subpartitions << line;
    }
    // For an existing table the Subpartitions page is disabled and its grid is not filled from the
    // table, so the template and its method in m_partitions stay as loaded.
    if (creating()) {
        m_partitions->SubpartitionTemplate = subpartitions.join(QLatin1Char(',') + CRLF());
        m_partitions->SubpartitionIsList = listSubpartitions && !subpartitions.isEmpty();
        m_partitions->SubpartitionIsHash = !m_partitions->SubpartitionIsList;
        m_partitions->SubpartitionIsRange = false;
    }
    // A new table counts as partitioned only if at least one partition is not marked as dropped;
    // for a loaded one the state it was read with stands.
    int live = 0;
    for (int i = 0; i < m_partitions->Count(); ++i)
        live += m_partitions->Items(i)->Dropped ? 0 : 1;
    // For a new table, rows in the hash grid decide the method. This is clear-cut because
    // partitionTypeCheck allows rows in only one of the two grids.
    const bool hash = creating() ? m_hash->rowCount() > 0 : m_original.PartitionMethod == pmHash;
    t->PartitionMethod = hash ? pmHash : pmRange;
    m_partitions->Method = t->PartitionMethod;
    t->IsPartitioned = creating() ? live > 0 : m_original.IsPartitioned;
    t->PartitionedText = t->IsPartitioned ? QStringLiteral("YES") : QStringLiteral("NO");
    // The naming choice is compared by its own text, not by the translated caption.
    t->PartitionNaming
        = m_hashNaming->checkedId() == 0 ? UserNamedPartitions() : QStringLiteral("System Named");
    t->IsListPartitioned = !hash && m_rangeList->checkedId() == 1;
    m_partitions->PartitionNaming = t->PartitionNaming;
    m_partitions->IsList = t->IsListPartitioned;
    // These settings have no control on the form and are carried over from the loaded table.
    if (!creating()) {
        m_partitions->SpecialMethod = m_original.Partitions->SpecialMethod;
        m_partitions->ReferenceConstraint = m_original.Partitions->ReferenceConstraint;
        m_partitions->Interval = m_original.Partitions->Interval;
    }
    // The table gets its own list, so partitions added to m_partitions afterwards do not show in
    // m_edited until the form is read again.
    t->Partitions = m_partitions->Clone();

    t->TypeOwner = m_objectOwner->currentText().trimmed();
    t->TypeName = m_objectType->currentText().trimmed();
    t->OidIsPrimaryKey = m_oidPrimaryKey->isChecked();

    // Only the fields of the chosen kind are read; the rest keep the defaults of the new table
    // object. Values left on a page the user opened for another kind therefore do not reach the
    // script.
    switch (kind) {
    case tkIndexOrganized:
        t->PctThreshold = m_pctThreshold->text().toInt();
        t->IotCompress = m_keyCompression->isChecked() ? m_compressNumber->text().toInt() : 0;
        t->IncludingColumn = m_overflow->isChecked() ? typedName(m_overflowColumn->currentText()) : QString();
        t->IotOverflow = m_original.IotOverflow;
        t->IotPrimaryKeyName = m_original.IotPrimaryKeyName;
        t->IotPrimaryKeyColumns = m_original.IotPrimaryKeyColumns;
        break;
    case tkQueue:
        t->QueuePayloadObject = m_payload->checkedId() == 1;
        // SCOTT and MSG_T give SCOTT.MSG_T, a blank schema gives MSG_T alone, and a blank type
        // gives nothing even if a schema is chosen.
        t->QueuePayloadType = m_payloadType->currentText().isEmpty()
            ? QString()
            : (m_payloadSchema->currentText().isEmpty() ? QString()
                                                        : m_payloadSchema->currentText() + QLatin1Char('.'))
                + m_payloadType->currentText();
        t->MultipleConsumers = m_subscribers->isChecked();
        t->TransactionalGrouping = m_grouping->isChecked();
        t->Compatible81 = m_compatibility->checkedId() == 1;
        t->SortList = m_sortList->currentItem() ? m_sortList->currentItem()->text() : QString();
        break;
    case tkTemporary:
        t->PreserveRows = m_preserveRows->checkedId() == 1;
        break;
    case tkClustered: {
        t->ClusterName = typedName(m_cluster->currentText());
        t->ClusterOwner = typedName(m_clusterSchema->currentText());
        QStringList columns;
        for (int r = 0; r < m_clusterColumns->rowCount(); ++r)
            if (!cell(m_clusterColumns, r, 1).isEmpty())
                columns << typedName(cell(m_clusterColumns, r, 1));
        t->ClusterColumns = columns.join(QLatin1Char(','));
        break;
    }
    case tkExternal: {
        t->ExternalType = m_accessDriver->text().trimmed();
        t->AccessType = m_accessType->text().trimmed();
        t->DefaultDirectory = m_defaultDirectory->currentText().trimmed();
        QStringList locations;
        for (int r = 0; r < m_locations->rowCount(); ++r) {
            // Directory DATA_DIR with a file name gives DATA_DIR, a colon and the file name as a
            // quoted literal. Without a file name the first cell is used as it stands, which is
            // how a loaded location comes through.
            QString l = cell(m_locations, r, 0);
            if (!cell(m_locations, r, 1).isEmpty())
                l += QLatin1Char(':') + QuoteLiteral(cell(m_locations, r, 1));
            locations << l;
        }
        t->Location = locations.join(QLatin1Char(','));
        t->AccessParameters = m_accessParameters->toPlainText();
        // Going through a number tidies the entry: 007 becomes 7 and an empty box becomes 0.
        t->RejectLimit = m_rejectLimit->checkedId() == 1
            ? QString::number(m_rejectNumber->text().toLongLong())
            : QStringLiteral("Unlimited");
        // The loaded value is written in capitals and the form's own in mixed case; keeping the
        // loaded one avoids a difference where nothing was changed.
        if (!creating() && m_rejectLimit->checkedId() == 0
            && m_original.RejectLimit == QLatin1String("UNLIMITED"))
            t->RejectLimit = m_original.RejectLimit;
        t->ExternalDegree = m_externalParallel->isChecked() ? m_externalDegree->text().toInt() : 0;
        break;
    }
    default:
        break;
    }
    m_edited = std::move(t);
    return true;
}

QString TTableDetailFrm::BuildDDL()
{
    // Uses m_edited as FormToModel last filled it, so both callers run that first and stop if it
    // fails. In alter mode the script comes from comparing the two tables and can be empty.
    return creating() ? m_edited->GetCreateScript() : TTable::GetAlterScript(m_original, *m_edited);
}

bool TTableDetailFrm::Execute()
{
    if (!FormToModel())
        return false;
    const QString text = BuildDDL();
    // The page is filled anew from the controls, and the script to run is then read from it, so
    // text typed on the DDL page is replaced at this point.
    m_ddl->setPlainText(text);
    ColorizeSQL(m_ddl);
    // An empty script means the comparison found nothing to alter. False is returned, so this does
    // not count as a successful run.
    if (text.trimmed().isEmpty()) {
        warn(ObjectMessage("strTableNoChanges", "Table %s has no changes to execute.", m_original.Name));
        return false;
    }
    // The text box returns lines separated by a bare line feed, while the scripts use CRLF.
    const QString script = m_ddl->toPlainText().replace(QLatin1Char('\n'), CRLF());
    return creating() ? m_edited->ExecuteCreate(script) == 1 : m_edited->ExecuteAlter(script) == 1;
}

bool TTableDetailFrm::Run(TTable &table, QWidget *parent)
{
    // The constructor has already loaded the table and filled the form by the time PrepareForm
    // runs. The alter caption is set after that call, so it is the one that remains.
    TTableDetailFrm dialog(table, parent);
    PrepareForm(&dialog);
    // The language gives the create caption; the alter caption names the table.
    if (!dialog.creating())
        dialog.setWindowTitle(ObjectMessage(
            "strAlterTableCaption", "Alter Table %s", table.Owner + QLatin1Char('.') + table.Name));
    return dialog.exec() == QDialog::Accepted;
}
