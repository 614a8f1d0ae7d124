// What every table-like object of the schema model shares: the segment's physical attributes and
// their CREATE and ALTER texts, the columns of a table or view read from the dictionary and
// rendered as the column part of CREATE TABLE, the data type shape table, the drop-column action,
// and the fixed name tables the browser and the dialogs index by enumeration value.
//
// Everything here builds text from values held as strings; the only database work is the column
// query of TColumnList::Load and the statement of DropColumn.
#pragma once

#include "model/OwnedList.h"
#include "platform/RecordTable.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class DataSet;
class OraSession;

// ---- Small enumerations, one byte each ----

enum TBufferPool : quint8 { bpDefault = 0, bpRecycle = 1, bpKeep = 2 };

// The logging mode of tables, indexes and partitions.
enum TLoggingMode : quint8 { lmDefault = 0, lmLogging = 1, lmNoLogging = 2 };

enum TConstraintKind : quint8 { ckPrimaryKey = 0, ckUnique = 1, ckCheck = 2, ckForeignKey = 3, ckNone = 4 };

// The statement kinds GetAlterPhysicalAttributesScript distinguishes; any other value writes no
// tablespace change.
enum : quint8 { pakTable = 0, pakIndex = 2 };

// ---- The shared name tables (the index is the enumeration value) ----

const QStringList &ObjectKindNames(); // 22: "Tables" ... "Control Files", "Columns", "Constraints"
const QStringList &ObjectActionNames(); // 17: "Drop" ... "Take OnLine"
const QStringList &BufferPoolNames(); // "DEFAULT", "RECYCLE", "KEEP"
const QStringList &ConstraintKindNames(); // "PRIMARY KEY", "UNIQUE", "CHECK", "FOREIGN KEY", "NONE"
const QStringList &LoggingModeNames(); // "Default", "Logging", "No Logging"
const QStringList &PartitionMethodNames(); // "Hash", "Range"
const QStringList &
StoredCodeTypeNames(); // "PROCEDURE", "PACKAGE", "PACKAGE BODY", "TRIGGER", "FUNCTION", "TYPE"

QString BufferPoolName(TBufferPool pool);
QString ConstraintKindName(TConstraintKind kind);
// The dictionary's BUFFER_POOL text: RECYCLE and KEEP by name, anything else DEFAULT.
TBufferPool BufferPoolFromText(const QString &text);
// The dictionary's LOGGING text: "YES" LOGGING, "NO" NOLOGGING, anything else default.
TLoggingMode LoggingModeFromText(const QString &text);

// ---- Names in generated DDL ----

// A name as a statement must write it: bare when Oracle would read it back unchanged (an upper
// case letter first, then upper case letters, digits, _, $ and #, and not a reserved word),
// else in double quotes (an Oracle name never holds one itself). Empty stays empty.
// The options of ALL_TAB_IDENTITY_COLS.IDENTITY_OPTIONS as an identity clause writes them, those at
// Oracle's defaults left out ("START WITH 10 INCREMENT BY 5"); empty when all are defaults.
QString IdentityOptionsClause(const QString &options);
QString QuoteName(const QString &name);
// owner.name with each part written as QuoteName writes it; the name alone when owner is empty.
QString QualifiedName(const QString &owner, const QString &name);
// Names joined with ",", each written as QuoteName writes it.
QString QuoteNames(const QStringList &names);

// ---- Physical attributes ----

// Segment attributes as the dictionary's decimal texts; an empty text means not set. Compared
// as texts, never as numbers: "010" differs from "10".
struct TPhsicalAttributes
{
    QString PctFree;
    QString PctUsed;
    QString IniTrans;
    QString MaxTrans;
    QString InitialExtent;
    QString NextExtent;
    QString MinExtents;
    QString MaxExtents;
    QString PctIncrease;
    QString FreeLists;
    QString FreeListGroups;
    TBufferPool BufferPool = bpDefault;
    QString Tablespace;

    bool operator==(const TPhsicalAttributes &) const = default;
};

// The dictionary views the attributes are read from: ALL_TABLES, ALL_INDEXES, or a partition
// view, which names the extent counts MIN_EXTENT and MAX_EXTENT.
enum TAttributeSource : quint8 { asTable, asIndex, asPartition };

// Fills the attributes from the current row of a query over source. PCT_USED is read for a
// table only (an index has none); NEXT is left as it was.
void ReadPhysicalAttributes(const DataSet &row, TAttributeSource source, TPhsicalAttributes &attributes);

// The TABLESPACE, space and STORAGE clause of a CREATE statement, values at their defaults left
// out; empty when nothing is set.
QString GetPhysicalAttributesClause(const TPhsicalAttributes &attributes);

// The ALTER statements that turn the old attributes into the new, each beginning with prefix
// (for example "ALTER TABLE SCOTT.EMP" + CRLF). Kind pakTable moves the table and pakIndex
// rebuilds the index when the tablespace or an attribute Oracle changes only that way differs.
QString GetAlterPhysicalAttributesScript(quint8 kind, const QString &prefix,
    const TPhsicalAttributes &oldAttributes, const TPhsicalAttributes &newAttributes);

// ---- Columns ----

class TColumn
{
public:
    TColumn() = default;
    explicit TColumn(TConstraintKind kind)
        : ConstraintKind(kind)
    { }
    TColumn(const TColumn &) = default;
    TColumn &operator=(const TColumn &) = default;
    virtual ~TColumn() = default;

    QString Name;
    QString DataType;
    int Length = 0; // also the precision for types that take precision and scale
    int Precision = 0;
    int Scale = 0;
    QString CharUsed; // "B", "C" or empty
    bool NotNull = false;
    bool Unique = false;
    QString DefaultValue;
    QString Comment;
    // The single-column constraint declared with the column in the table editor.
    TConstraintKind ConstraintKind = ckNone;
    QString ConstraintName;
    QString RefTable;
    QString RefColumns;
    QString DeleteRule; // "On Delete Cascade", "On Delete Set Null", else no clause
    QString ConstraintStatus; // "Disable", else enabled
    QString Deferrable; // "Initially Immediate", "Initially Deferred", else not deferrable
    QString Validation; // "Validate", "No Validate", else no clause
    QString CheckCondition;
    // Read from the dictionary beside the fields above: a scale given with no precision
    // (NUMBER(*,0)) is told apart from no scale at all (NUMBER).
    bool HasScale = false;
    bool DefaultOnNull = false; // DEFAULT ON NULL
    QString Identity; // "ALWAYS", "BY DEFAULT" or "BY DEFAULT ON NULL" for an identity column
    QString VirtualExpression; // the expression of a virtual column
    // The identity's sequence options as the script writes them ("START WITH 10 INCREMENT BY 5"),
    // those at Oracle's defaults left out; empty for none.
    QString IdentityOptions;
    bool Invisible = false; // INVISIBLE: left out of SELECT * and INSERT without a column list
    QString NotNullConstraintName; // the user's name of the column's NOT NULL constraint
    // NOT NULL only as a column of the primary key, with no constraint of its own: writing NOT
    // NULL would add one.
    bool NotNullByKey = false;
    // For the key columns of an index: the column sorts descending, and Name holds an expression
    // rather than a column name.
    bool Descending = false;
    bool IsExpression = false;
};

// The four '0'/'1' flags of a data type: takes a length, a precision, a scale, a length
// semantics. Exact, case-sensitive names; empty for a type the table does not know.
QString GetDataTypeShape(const QString &dataType);

// The type as written in a column definition: VARCHAR2(30 BYTE), VARCHAR2(10 CHAR), NUMBER(10,2),
// NUMBER(*,0), DATE. Only CHAR and VARCHAR2 take a length semantics; a national character type
// counts in characters by its nature. A type the shape table does not know is written as the
// dictionary gives it (TIMESTAMP(6), INTERVAL ...).
QString GetColumnTypeText(const TColumn &column);

// The column query with the names pasted as literals, optionally for one column.
QString GetColumnsQuery(
    const QString &tableName, const QString &owner, const QString &columnName = QString());
// The column query with binds :pTable and :pOwner.
QString ColumnsQueryText();

class TColumnList : public TOwnedList<TColumn>
{
public:
    TColumnList();
    virtual ~TColumnList();
    TColumnList(const TColumnList &) = delete;
    TColumnList &operator=(const TColumnList &) = delete;

    using TOwnedList::Add;
    TColumn *Add(); // a new empty column, owned by the list
    void Delete(int index);
    // Replaces the columns with copies of the other list's (Session, names and rows are kept), so
    // an editor can change one copy and compare it with the other.
    void Assign(const TColumnList &other);

    int IndexOf(const QString &name) const; // exact, case-sensitive; -1 when none
    int LastIndexOfKind(TConstraintKind kind) const;

    // Appends the columns of Owner.TableName as the dictionary gives them and keeps every row of
    // the query in ColumnRows. Throws the session's OraError when the query fails.
    void Load();

    QString GetColumnsClause(const QString &owner, const QString &tableName) const;
    QString GetColumnNameList(const QString &owner, const QString &tableName) const;
    QString GetPrimaryKeyClause(const QString &owner, const QString &tableName) const;
    QString GetColumnCommentsScript(const QString &owner, const QString &tableName) const;

    // ALTER TABLE Owner.TableName DROP COLUMN <first column>; 1 when it ran, 0 otherwise.
    int DropColumn();

    OraSession *Session = nullptr; // not owned
    QString TableName;
    QString Owner;
    std::unique_ptr<RecordTable> ColumnRows;

private:
    void loadIdentityAndVirtualColumns();
};
