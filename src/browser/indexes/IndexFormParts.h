// What the index dialog, the partition dialog and the index pane build alike: the segment
// attribute boxes with their "Storage Clause" group, grids over small in-memory lists, the
// tablespace lookup of the shared data module, and the range checks of the attribute values.
#pragma once

#include "model/OraColumns.h"

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QTableWidget;
class QWidget;

// The tablespaces of the shared data module's lookup, for the tablespace boxes.
QStringList TablespaceNames();
// An editable box offering the tablespaces.
QComboBox *TablespaceBox(QWidget *parent, const char *name);

// The segment attribute boxes. Any box may be missing (nullptr): the index has no "Percent
// Used :", the index pane shows its attributes read-only.
struct TStorageControls
{
    QLineEdit *PctFree = nullptr;
    QLineEdit *PctUsed = nullptr;
    QLineEdit *IniTrans = nullptr;
    QLineEdit *MaxTrans = nullptr;
    QComboBox *Tablespace = nullptr;
    QLineEdit *Initial = nullptr;
    QLineEdit *Next = nullptr;
    QLineEdit *MinExtents = nullptr;
    QLineEdit *MaxExtents = nullptr;
    QLineEdit *PctIncrease = nullptr;
    QLineEdit *FreeLists = nullptr;
    QLineEdit *FreeGroups = nullptr;
    QComboBox *BufferPool = nullptr;

    // Adds the boxes above the group to form, with their captions; the tablespace caption is the
    // one the window was designed with ("Tablespacse :" or "Tablespace :").
    void AddSpaceRows(QFormLayout *form, QWidget *page, bool withPctUsed, const char *tablespaceCaption,
        const QString &pctFree, const QString &iniTrans, const QString &maxTrans);
    // The "Storage Clause" group, its number boxes starting at "0".
    QGroupBox *AddStorageGroup(QWidget *page);

    // Shows the attributes; with keepDefaults an empty value leaves what the box shows.
    void Show(const TPhsicalAttributes &a, bool keepDefaults);
    void Read(TPhsicalAttributes &a) const;
    void SetReadOnly();
    // The first box whose value Oracle refuses, as a message naming it; empty when all are fine.
    QString Problem() const;
};

// A digit box's value as an integer, 0 when it holds none.
int BoxNumber(const QLineEdit *box);
// "<caption> must be between <low> and <high>" in the interface language.
QString RangeMessage(const QString &caption, int low, int high);

// A grid over a small list: row selection, the given captions, no editing but in the columns
// listed as editable.
QTableWidget *ListGrid(QWidget *parent, const char *name, const QStringList &captions,
    std::initializer_list<int> editableColumns = {});
// Appends a row of texts; the cells of columns that are not editable are read-only.
int AppendRow(QTableWidget *grid, const QStringList &texts);
QString CellText(const QTableWidget *grid, int row, int column);
// Lets the column's cells be edited with an editable box offering the tablespaces.
void SetTablespaceColumn(QTableWidget *grid, int column);

// The next free number for names made as prefix + number: one past the highest number a name of
// the column already carries (at least first).
int NextNameNumber(const QTableWidget *grid, int column, const QString &prefix, int first);
