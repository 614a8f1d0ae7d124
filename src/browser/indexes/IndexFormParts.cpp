/*
 * Supplies the parts that forms with storage settings and small list grids share. TStorageControls
 * creates the boxes, moves values between them and a TPhsicalAttributes with Show and Read, and
 * checks them with Problem, which does not run by itself. A form may leave out some rows, so these
 * methods test each box pointer before using it. The grid functions work as a pair: ListGrid
 * records on the grid which columns can be edited, and AppendRow reads that record for each new
 * row.
 */
#include "browser/indexes/IndexFormParts.h"

#include "browser/sequences/ObjectForms.h"
#include "dbaccess/Translate.h"
#include "shell/GenelDM.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

// One captioned row; the label names its box, which the range messages read back.
void addRow(QFormLayout *form, QWidget *parent, const char *name, const char *caption, QWidget *field)
{
    auto *l = new QLabel(QLatin1String(caption), parent);
    l->setObjectName(QLatin1String(name));
    l->setBuddy(field);
    form->addRow(l, field);
}

// The tablespace cells of a grid: an editable box with the lookup's names.
class TTablespaceDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->setEditable(true);
        box->addItems(TablespaceNames());
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // The typed name is stored trimmed and in upper case, as Read does for the tablespace box,
        // so both sources give the same form of a name.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText().trimmed().toUpper());
    }
};

} // namespace

// Gives an empty list when the lookup is missing or not open, and the names read so far when
// reading fails, so callers need no error handling of their own.
QStringList TablespaceNames()
{
    QStringList names;
    OraQuery *q = dmGenel ? dmGenel->qTablespace() : nullptr;
    if (!q || !q->isActive())
        return names;
    try {
        q->fetchAll();
        const int f = q->fieldIndex(QStringLiteral("TABLESPACE_NAME"));
        // The test of f keeps the loop from running when the result has no such column.
        for (int r = 0; f >= 0 && r < q->recordCount(); ++r)
            names << q->rowText(r, f);
    } catch (const std::exception &) {
        // A lookup is a help: the name can still be typed.
    }
    return names;
}

QComboBox *TablespaceBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    // A name that is typed stays in the edit line and is not added to the list of choices.
    box->setInsertPolicy(QComboBox::NoInsert);
    // The empty first entry lets the user leave the tablespace unset; it is also what a new box
    // shows.
    box->addItem(QString());
    box->addItems(TablespaceNames());
    return box;
}

void TStorageControls::AddSpaceRows(QFormLayout *form, QWidget *page, bool withPctUsed,
    const char *tablespaceCaption, const QString &pctFree, const QString &iniTrans, const QString &maxTrans)
{
    PctFree = DigitsBox(page, "edtPctFree", pctFree);
    addRow(form, page, "lblPctFree", "Percent Free :", PctFree);
    // Without this row PctUsed gets no box here, and Show, Read and Problem then pass over it.
    if (withPctUsed) {
        PctUsed = DigitsBox(page, "edtPctUsed", QStringLiteral("0"));
        addRow(form, page, "lblPctUsed", "Percent Used :", PctUsed);
    }
    IniTrans = DigitsBox(page, "edtIniTrans", iniTrans);
    addRow(form, page, "lblIniTrans", "Initial Trans :", IniTrans);
    MaxTrans = DigitsBox(page, "edtMaxTrans", maxTrans);
    addRow(form, page, "lblMaxTrans", "Max Trans :", MaxTrans);
    Tablespace = TablespaceBox(page, "lcTablespace");
    addRow(form, page, "lblTablespace", tablespaceCaption, Tablespace);
}

QGroupBox *TStorageControls::AddStorageGroup(QWidget *page)
{
    auto *group = new QGroupBox(QStringLiteral("Storage Clause"), page);
    group->setObjectName(QStringLiteral("gbStorage"));
    auto *form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight);
    const QString zero = QStringLiteral("0");
    // Each entry holds the address of a member pointer, so the loop below both creates the box and
    // stores it in the member that Show and Read use later.
    const struct
    {
        QLineEdit **Box;
        const char *Name;
        const char *Label;
        const char *Caption;
    } boxes[] = {{&Initial, "edtInitial", "lblInitial", "Initial Extend :"},
        {&Next, "edtNext", "lblNext", "Next Extend :"},
        {&MinExtents, "edtMinExtents", "lblMinExtents", "Min Extents :"},
        {&MaxExtents, "edtMaxExtents", "lblMaxExtents", "Max Extents :"},
        {&PctIncrease, "edtPctIncrease", "lblPctIncrease", "Pct Increase :"},
        {&FreeLists, "edtFreeLists", "lblFreeLists", "Free List :"},
        {&FreeGroups, "edtFreeGroups", "lblFreeGroups", "Free Groups :"}};
    for (const auto &b : boxes) {
        *b.Box = DigitsBox(group, b.Name, zero);
        addRow(form, group, b.Label, b.Caption, *b.Box);
    }
    BufferPool = new QComboBox(group);
    BufferPool->setObjectName(QStringLiteral("cbBufferPool"));
    // Show and Read convert between the position in this list and TBufferPool with a plain cast,
    // so the order of the entries must match the enum's values.
    BufferPool->addItems({QStringLiteral("Default"), QStringLiteral("Recycle"), QStringLiteral("Keep")});
    addRow(form, group, "lblBufferPool", "Buffer Pool :", BufferPool);
    return group;
}

// With keepDefaults an empty attribute leaves the box's starting value in place; without it the
// box is emptied. If PctFree starts at 10 and the attribute is empty, the box keeps 10 in the
// first case and goes blank in the second. The tablespace and the buffer pool are set either way.
void TStorageControls::Show(const TPhsicalAttributes &a, bool keepDefaults)
{
    const auto put = [keepDefaults](QLineEdit *box, const QString &value) {
        if (box && (!keepDefaults || !value.isEmpty()))
            box->setText(value);
    };
    put(PctFree, a.PctFree);
    put(PctUsed, a.PctUsed);
    put(IniTrans, a.IniTrans);
    put(MaxTrans, a.MaxTrans);
    put(Initial, a.InitialExtent);
    put(Next, a.NextExtent);
    put(MinExtents, a.MinExtents);
    put(MaxExtents, a.MaxExtents);
    put(PctIncrease, a.PctIncrease);
    put(FreeLists, a.FreeLists);
    put(FreeGroups, a.FreeListGroups);
    if (Tablespace)
        Tablespace->setCurrentText(a.Tablespace);
    if (BufferPool)
        BufferPool->setCurrentIndex(int(a.BufferPool));
}

// An attribute whose box was not created keeps the value it had, so the caller can pass a filled
// record and have only the shown values replaced.
void TStorageControls::Read(TPhsicalAttributes &a) const
{
    const auto get = [](const QLineEdit *box, QString &value) {
        if (box)
            value = box->text().trimmed();
    };
    get(PctFree, a.PctFree);
    get(PctUsed, a.PctUsed);
    get(IniTrans, a.IniTrans);
    get(MaxTrans, a.MaxTrans);
    get(Initial, a.InitialExtent);
    get(Next, a.NextExtent);
    get(MinExtents, a.MinExtents);
    get(MaxExtents, a.MaxExtents);
    get(PctIncrease, a.PctIncrease);
    get(FreeLists, a.FreeLists);
    get(FreeGroups, a.FreeListGroups);
    if (Tablespace)
        a.Tablespace = Tablespace->currentText().trimmed().toUpper();
    // A combo box without a selection reports -1, which is no valid pool; it is read as the first
    // entry.
    if (BufferPool)
        a.BufferPool = TBufferPool(qMax(0, BufferPool->currentIndex()));
}

void TStorageControls::SetReadOnly()
{
    for (QLineEdit *box : {PctFree, PctUsed, IniTrans, MaxTrans, Initial, Next, MinExtents, MaxExtents,
             PctIncrease, FreeLists, FreeGroups})
        if (box)
            box->setReadOnly(true);
    // A combo box has no read-only mode like that of a line edit, so these are disabled instead.
    for (QComboBox *box : {Tablespace, BufferPool})
        if (box)
            box->setEnabled(false);
}

// Reads a missing box, an empty one and a number too large for int alike as 0, so 0 does not prove
// that the user typed it. Check the range first where the difference matters, as Problem does.
int BoxNumber(const QLineEdit *box)
{
    bool ok = false;
    const int n = box ? box->text().trimmed().toInt(&ok) : 0;
    return ok ? n : 0;
}

// Takes the label text as the form shows it and drops the closing colon: "Percent Free :" with 0
// and 99 gives "Percent Free must be between 0 and 99".
QString RangeMessage(const QString &caption, int low, int high)
{
    QString field = caption.trimmed();
    if (field.endsWith(QLatin1Char(':')))
        field = field.chopped(1).trimmed();
    return TranslateString(
        QStringLiteral("strValueOutOfRange"), QStringLiteral("%1 must be between %2 and %3"))
        .arg(field)
        .arg(low)
        .arg(high);
}

// Returns the message for the first rule that fails, or an empty string when all hold. The single
// ranges come before the sums and comparisons, which rely on BoxNumber and therefore on values
// that fit an int.
QString TStorageControls::Problem() const
{
    // What Oracle takes for each value; 0 stands for a value left unset.
    // The box's label as the window shows it, in the interface language.
    const auto caption = [](const QLineEdit *box) {
        // Finds the label through the buddy link set by addRow. A box without such a label is
        // named by its object name.
        for (const QLabel *l : box->window()->findChildren<QLabel *>())
            if (l->buddy() == box)
                return l->text();
        return box->objectName();
    };
    const struct
    {
        const QLineEdit *Box;
        int Low, High;
    } ranges[]
        = {{PctFree, 0, 99}, {PctUsed, 0, 99}, {IniTrans, 0, 255}, {MaxTrans, 0, 255}, {PctIncrease, 0, 100}};
    for (const auto &r : ranges) {
        // An empty box counts as unset and passes.
        if (!r.Box || r.Box->text().trimmed().isEmpty())
            continue;
        bool ok = false;
        const qlonglong n = r.Box->text().trimmed().toLongLong(&ok);
        if (!ok || n < r.Low || n > r.High)
            return RangeMessage(caption(r.Box), r.Low, r.High);
    }
    // 60 and 40 pass, 60 and 50 make 110 and are refused.
    if (PctFree && PctUsed && BoxNumber(PctFree) + BoxNumber(PctUsed) > 100)
        return TranslateString(QStringLiteral("strPctFreePctUsed"),
            QStringLiteral("Percent Free and Percent Used together must not exceed 100"));
    // The comparison applies only when Max Trans is set: 10 against 5 is refused, 10 against 0
    // passes.
    if (IniTrans && MaxTrans && BoxNumber(MaxTrans) > 0 && BoxNumber(IniTrans) > BoxNumber(MaxTrans))
        return TranslateString(
            QStringLiteral("strIniTransMaxTrans"), QStringLiteral("Initial Trans must not exceed Max Trans"));
    // The extent sizes and counts are plain numbers; a digit box holds nothing else but a value
    // too large for Oracle's integers.
    for (const QLineEdit *box : {Initial, Next, MinExtents, MaxExtents, FreeLists, FreeGroups}) {
        if (!box || box->text().trimmed().isEmpty())
            continue;
        bool ok = false;
        // The wider type lets a value such as 3000000000 be read and then refused by the limit; a
        // number too long even for this type clears ok and is refused as well.
        const qlonglong n = box->text().trimmed().toLongLong(&ok);
        if (!ok || n > 2147483645LL)
            return RangeMessage(caption(box), 0, 2147483645);
    }
    return {};
}

QTableWidget *ListGrid(QWidget *parent, const char *name, const QStringList &captions,
    std::initializer_list<int> editableColumns)
{
    auto *grid = new QTableWidget(0, int(captions.size()), parent);
    grid->setObjectName(QLatin1String(name));
    grid->setHorizontalHeaderLabels(captions);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(editableColumns.size() > 0 ? QAbstractItemView::DoubleClicked
                | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                                     : QAbstractItemView::NoEditTriggers);
    // Kept as a property because a plain QTableWidget has no field for it. The property name must
    // be the same in AppendRow, which would otherwise make every cell read-only.
    QList<QVariant> editable;
    for (int c : editableColumns)
        editable << c;
    grid->setProperty("editableColumns", editable);
    return grid;
}

// Adds a row at the end and returns its index. Texts missing at the end become empty cells, and
// texts beyond the last column are ignored.
int AppendRow(QTableWidget *grid, const QStringList &texts)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    const QList<QVariant> editable = grid->property("editableColumns").toList();
    for (int c = 0; c < grid->columnCount(); ++c) {
        auto *item = new QTableWidgetItem(c < texts.size() ? texts.at(c) : QString());
        // The edit triggers apply to the whole grid, so a fixed column is protected by taking the
        // flag from each of its cells.
        if (!editable.contains(c))
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        grid->setItem(row, c, item);
    }
    return row;
}

// Gives an empty string for a row outside the grid or a cell without an item, so callers can pass
// the current row even when it is -1.
QString CellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = row >= 0 && row < grid->rowCount() ? grid->item(row, column) : nullptr;
    return item ? item->text().trimmed() : QString();
}

void SetTablespaceColumn(QTableWidget *grid, int column)
{
    // The grid does not own a column delegate, so it is made the parent in order to delete it.
    grid->setItemDelegateForColumn(column, new TTablespaceDelegate(grid));
}

// Returns one more than the highest number in use after the prefix, but at least first. With the
// prefix P, first 1 and the names P1, P3 and PX, next goes from 1 to 2 and then to 4; PX has no
// number and is skipped, and the gap at 2 is not filled. Case is ignored, so p3 counts as P3.
int NextNameNumber(const QTableWidget *grid, int column, const QString &prefix, int first)
{
    int next = first;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QString name = CellText(grid, r, column);
        if (!name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        bool ok = false;
        const int n = name.mid(prefix.size()).toInt(&ok);
        if (ok && n >= next)
            next = n + 1;
    }
    return next;
}
