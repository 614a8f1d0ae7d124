// Columns and physical attributes: the texts every table-like object shares. See OraColumns.h.
#include "model/OraColumns.h"

#include "dbaccess/DBQuery.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "model/ModelQuery.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"

#include <QMap>
#include <QSet>

namespace {

QStringList fromLatin1(std::initializer_list<const char *> names)
{
    QStringList list;
    for (const char *n : names)
        list << QString::fromLatin1(n);
    return list;
}

// Present in a CREATE clause: set, not "0", and not the value Oracle would take anyway.
bool present(const QString &value, const QString &defaultValue = QString())
{
    return !value.isEmpty() && value != QLatin1String("0") && value != defaultValue;
}

void addLine(
    QString &text, const QString &label, const QString &value, const QString &defaultValue = QString())
{
    if (present(value, defaultValue))
        text += CRLF() + label + value;
}

// One " NAME value" clause of an ALTER statement when the value changed. A value cleared by the
// editor writes nothing: Oracle has no way to unset an attribute, and a bare keyword is an error.
void addChange(QString &clauses, const char *keyword, const QString &oldValue, const QString &newValue)
{
    if (oldValue != newValue && !newValue.isEmpty())
        clauses += QLatin1Char(' ') + QLatin1String(keyword) + QLatin1Char(' ') + newValue;
}

QString statement(const QString &prefix, const QString &body)
{
    return prefix + body + QLatin1Char(';') + CRLF() + CRLF();
}

QString constraintOptions(const TColumn &c)
{
    QString text;
    const auto option = [&text](const char *line) { text += CRLF() + QLatin1String(line); };
    if (c.DeleteRule == QLatin1String("On Delete Cascade"))
        option("    ON DELETE CASCADE");
    else if (c.DeleteRule == QLatin1String("On Delete Set Null"))
        option("    ON DELETE SET NULL");
    if (c.Deferrable == QLatin1String("Initially Immediate"))
        option("    DEFERRABLE INITIALLY IMMEDIATE");
    else if (c.Deferrable == QLatin1String("Initially Deferred"))
        option("    DEFERRABLE INITIALLY DEFERRED");
    if (c.ConstraintStatus == QLatin1String("Disable"))
        option("    DISABLE");
    if (c.Validation == QLatin1String("Validate"))
        option("    VALIDATE");
    else if (c.Validation == QLatin1String("No Validate"))
        option("    NOVALIDATE");
    return text;
}

// "  CONSTRAINT name " before a constraint of the column clause, or the two blanks alone for a
// constraint without a name (Oracle names it).
QString constraintHead(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("  ");
    return QStringLiteral("  CONSTRAINT ") + QuoteName(name) + QLatin1Char(' ');
}

int intValue(const DataSet &ds, const char *field)
{
    return ds.value(QLatin1String(field)).toInt(); // a NULL reads as 0
}

} // namespace

// ---- Name tables ----

const QStringList &ObjectKindNames()
{
    static const QStringList names = fromLatin1({"Tables", "Views", "Indexes", "Triggers", "Sequences",
        "Packages", "Procedures", "Functions", "Types", "Synonyms", "Public Synonyms", "Database Links",
        "Users", "Roles", "Sys Privs", "Directories", "Rollback Segments", "Tablespaces", "Redo Log Groups",
        "Control Files", "Columns", "Constraints"});
    return names;
}

const QStringList &ObjectActionNames()
{
    static const QStringList names
        = fromLatin1({"Drop", "Copy", "Lock", "Rename", "Truncate", "Analyze", "Rebuild", "Coalesce",
            "Enable", "Disable", "Compile", "Enable All Constraints", "Disable All Constraints",
            "Enable All Triggers", "Disable All Triggers", "Take OffLine", "Take OnLine"});
    return names;
}

const QStringList &BufferPoolNames()
{
    static const QStringList names = fromLatin1({"DEFAULT", "RECYCLE", "KEEP"});
    return names;
}

const QStringList &ConstraintKindNames()
{
    static const QStringList names = fromLatin1({"PRIMARY KEY", "UNIQUE", "CHECK", "FOREIGN KEY", "NONE"});
    return names;
}

const QStringList &LoggingModeNames()
{
    static const QStringList names = fromLatin1({"Default", "Logging", "No Logging"});
    return names;
}

const QStringList &PartitionMethodNames()
{
    static const QStringList names = fromLatin1({"Hash", "Range"});
    return names;
}

const QStringList &StoredCodeTypeNames()
{
    static const QStringList names
        = fromLatin1({"PROCEDURE", "PACKAGE", "PACKAGE BODY", "TRIGGER", "FUNCTION", "TYPE"});
    return names;
}

QString BufferPoolName(TBufferPool pool)
{
    return BufferPoolNames().value(int(pool), BufferPoolNames().first());
}

QString ConstraintKindName(TConstraintKind kind)
{
    return ConstraintKindNames().value(int(kind), ConstraintKindNames().last());
}

TBufferPool BufferPoolFromText(const QString &text)
{
    if (text == QLatin1String("RECYCLE"))
        return bpRecycle;
    if (text == QLatin1String("KEEP"))
        return bpKeep;
    return bpDefault;
}

TLoggingMode LoggingModeFromText(const QString &text)
{
    if (text == QLatin1String("YES"))
        return lmLogging;
    if (text == QLatin1String("NO"))
        return lmNoLogging;
    return lmDefault;
}

// ---- Names ----

namespace {

// Oracle's reserved words: a name spelled as one of them must be quoted.
const QSet<QString> &reservedWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const char *w : {"ACCESS", "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUDIT", "BETWEEN",
                 "BY", "CHAR", "CHECK", "CLUSTER", "COLUMN", "COMMENT", "COMPRESS", "CONNECT", "CREATE",
                 "CURRENT", "DATE", "DECIMAL", "DEFAULT", "DELETE", "DESC", "DISTINCT", "DROP", "ELSE",
                 "EXCLUSIVE", "EXISTS", "FILE", "FLOAT", "FOR", "FROM", "GRANT", "GROUP", "HAVING",
                 "IDENTIFIED", "IMMEDIATE", "IN", "INCREMENT", "INDEX", "INITIAL", "INSERT", "INTEGER",
                 "INTERSECT", "INTO", "IS", "LEVEL", "LIKE", "LOCK", "LONG", "MAXEXTENTS", "MINUS",
                 "MLSLABEL", "MODE", "MODIFY", "NOAUDIT", "NOCOMPRESS", "NOT", "NOWAIT", "NULL", "NUMBER",
                 "OF", "OFFLINE", "ON", "ONLINE", "OPTION", "OR", "ORDER", "PCTFREE", "PRIOR", "PRIVILEGES",
                 "PUBLIC", "RAW", "RENAME", "RESOURCE", "REVOKE", "ROW", "ROWID", "ROWNUM", "ROWS", "SELECT",
                 "SESSION", "SET", "SHARE", "SIZE", "SMALLINT", "START", "SUCCESSFUL", "SYNONYM", "SYSDATE",
                 "TABLE", "THEN", "TO", "TRIGGER", "UID", "UNION", "UNIQUE", "UPDATE", "USER", "VALIDATE",
                 "VALUES", "VARCHAR", "VARCHAR2", "VIEW", "WHENEVER", "WHERE", "WITH"})
            set.insert(QString::fromLatin1(w));
        return set;
    }();
    return words;
}

bool isBareName(const QString &name)
{
    if (name.isEmpty() || name.size() > 128 || name[0] < QLatin1Char('A') || name[0] > QLatin1Char('Z'))
        return false;
    for (const QChar ch : name) {
        const bool ok = (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
            || (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('_')
            || ch == QLatin1Char('$') || ch == QLatin1Char('#');
        if (!ok)
            return false;
    }
    return !reservedWords().contains(name);
}

} // namespace

QString QuoteName(const QString &name)
{
    if (name.isEmpty() || isBareName(name))
        return name;
    return QLatin1Char('"') + name + QLatin1Char('"');
}

QString QualifiedName(const QString &owner, const QString &name)
{
    if (owner.isEmpty())
        return QuoteName(name);
    return QuoteName(owner) + QLatin1Char('.') + QuoteName(name);
}

QString QuoteNames(const QStringList &names)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << QuoteName(n);
    return quoted.join(QLatin1Char(','));
}

// ---- Physical attributes ----

void ReadPhysicalAttributes(const DataSet &row, TAttributeSource source, TPhsicalAttributes &a)
{
    auto t = [&row](const char *field) { return row.text(QString::fromLatin1(field)); };
    const bool partition = source == asPartition;
    a.Tablespace = t("TABLESPACE_NAME");
    a.PctFree = t("PCT_FREE");
    if (source == asTable)
        a.PctUsed = t("PCT_USED");
    a.IniTrans = t("INI_TRANS");
    a.MaxTrans = t("MAX_TRANS");
    a.InitialExtent = t("INITIAL_EXTENT");
    a.MinExtents = t(partition ? "MIN_EXTENT" : "MIN_EXTENTS");
    a.MaxExtents = t(partition ? "MAX_EXTENT" : "MAX_EXTENTS");
    a.PctIncrease = t("PCT_INCREASE");
    a.FreeLists = t("FREELISTS");
    a.FreeListGroups = t("FREELIST_GROUPS");
    a.BufferPool = BufferPoolFromText(t("BUFFER_POOL"));
}

QString GetPhysicalAttributesClause(const TPhsicalAttributes &a)
{
    QString attributes;
    addLine(attributes, QStringLiteral("   TABLESPACE  "), a.Tablespace);
    addLine(attributes, QStringLiteral("   PCTFREE   "), a.PctFree, QStringLiteral("10"));
    addLine(attributes, QStringLiteral("   PCTUSED   "), a.PctUsed, QStringLiteral("10"));
    addLine(attributes, QStringLiteral("   INITRANS  "), a.IniTrans, QStringLiteral("2"));
    addLine(attributes, QStringLiteral("   MAXTRANS  "), a.MaxTrans, QStringLiteral("255"));

    QString storage;
    addLine(storage, QStringLiteral("            INITIAL     "), a.InitialExtent, QStringLiteral("65536"));
    addLine(storage, QStringLiteral("            MINEXTENTS  "), a.MinExtents, QStringLiteral("1"));
    addLine(storage, QStringLiteral("            NEXT        "), a.NextExtent);
    addLine(storage, QStringLiteral("            MAXEXTENTS  "), a.MaxExtents, QStringLiteral("2147483645"));
    addLine(storage, QStringLiteral("            PCTINCREASE "), a.PctIncrease);
    if (a.BufferPool != bpDefault)
        storage += CRLF() + QStringLiteral("            BUFFER_POOL ") + BufferPoolName(a.BufferPool);
    addLine(storage, QStringLiteral("            FREELISTS "), a.FreeLists);
    addLine(storage, QStringLiteral("            FREELIST GROUPS "), a.FreeListGroups);

    QString result;
    if (!attributes.isEmpty())
        result = attributes + CRLF();
    if (!storage.isEmpty())
        result
            += QStringLiteral("   STORAGE ( ") + storage + CRLF() + QStringLiteral("           )") + CRLF();
    return result;
}

// Oracle changes an existing segment's INITIAL and MINEXTENTS only when it rebuilds the segment
// (ALTER TABLE ... MOVE, ALTER INDEX ... REBUILD), and an index's PCTFREE and INITRANS only on
// REBUILD as well; an index never takes PCTUSED. Those clauses go into the MOVE or REBUILD
// statement of the kind, everything else into the plain ALTER statements.
QString GetAlterPhysicalAttributesScript(
    quint8 kind, const QString &prefix, const TPhsicalAttributes &o, const TPhsicalAttributes &n)
{
    const bool table = kind == pakTable;
    const bool index = kind == pakIndex;
    const bool rebuilds = table || index;

    QString rebuildStorage; // INITIAL and MINEXTENTS, when the kind rebuilds its segment
    QString rebuildAttributes; // PCTFREE and INITRANS of an index
    QString attributes;
    QString storage;

    addChange(index ? rebuildAttributes : attributes, "PCTFREE", o.PctFree, n.PctFree);
    if (!index)
        addChange(attributes, "PCTUSED", o.PctUsed, n.PctUsed);
    addChange(index ? rebuildAttributes : attributes, "INITRANS", o.IniTrans, n.IniTrans);
    addChange(attributes, "MAXTRANS", o.MaxTrans, n.MaxTrans);

    addChange(rebuilds ? rebuildStorage : storage, "INITIAL", o.InitialExtent, n.InitialExtent);
    addChange(storage, "NEXT", o.NextExtent, n.NextExtent);
    addChange(rebuilds ? rebuildStorage : storage, "MINEXTENTS", o.MinExtents, n.MinExtents);
    addChange(storage, "MAXEXTENTS", o.MaxExtents, n.MaxExtents);
    addChange(storage, "PCTINCREASE", o.PctIncrease, n.PctIncrease);
    if (o.BufferPool != n.BufferPool)
        storage += QStringLiteral(" BUFFER_POOL ") + BufferPoolName(n.BufferPool);
    addChange(storage, "FREELISTS", o.FreeLists, n.FreeLists);
    addChange(storage, "FREELIST GROUPS", o.FreeListGroups, n.FreeListGroups);

    QString result;
    const bool moveTablespace = rebuilds && o.Tablespace != n.Tablespace && !n.Tablespace.isEmpty();
    QString rebuild;
    if (moveTablespace)
        rebuild = QStringLiteral(" TABLESPACE ") + n.Tablespace;
    rebuild += rebuildAttributes;
    if (!rebuildStorage.isEmpty())
        rebuild += QStringLiteral(" STORAGE ( ") + rebuildStorage + QStringLiteral(" )");
    if (!rebuild.isEmpty())
        result += statement(prefix, (table ? QStringLiteral(" MOVE") : QStringLiteral(" REBUILD")) + rebuild);
    if (!attributes.isEmpty())
        result += statement(prefix, attributes);
    if (!storage.isEmpty())
        result += statement(prefix, QStringLiteral(" STORAGE ( ") + storage + QStringLiteral(" )"));
    return result;
}

// ---- Data types ----

QString GetDataTypeShape(const QString &dataType)
{
    return TypeEditFlags(dataType);
}

QString GetColumnTypeText(const TColumn &c)
{
    const QString flags = GetDataTypeShape(c.DataType);
    const QString shape = flags.left(3);
    if (shape == QLatin1String("100")) {
        // UROWID's size is the most Oracle keeps anyway, and what it reports is not a declared size.
        if (c.Length <= 0 || c.DataType == QLatin1String("UROWID"))
            return c.DataType;
        QString semantics;
        if (flags.mid(3, 1) == QLatin1String("1")) {
            if (c.CharUsed == QLatin1String("B"))
                semantics = QStringLiteral(" BYTE");
            else if (c.CharUsed == QLatin1String("C"))
                semantics = QStringLiteral(" CHAR");
        }
        return c.DataType + QLatin1Char('(') + QString::number(c.Length) + semantics + QLatin1Char(')');
    }
    if (shape == QLatin1String("011")) {
        if (c.Precision <= 0)
            return c.HasScale ? c.DataType + QStringLiteral("(*,%1)").arg(c.Scale) : c.DataType;
        if (c.Scale != 0)
            return c.DataType + QStringLiteral("(%1,%2)").arg(c.Precision).arg(c.Scale);
        return c.DataType + QStringLiteral("(%1)").arg(c.Precision);
    }
    return c.DataType;
}

// ---- Column queries ----

// The comments are read for the table's owner, not the session's user: a table of another schema
// keeps its comments, and a table of the same name in the user's own schema lends it none.
QString ColumnsQueryText()
{
    return QStringLiteral("SELECT cols.*,       ( select comments from all_col_comments WHERE owner = "
                          "cols.owner AND table_name = "
                          "cols.table_name AND column_name = cols.column_name) comments      FROM "
                          "ALL_tab_columns cols     WHERE "
                          "cols.table_name = :pTable       and COLS.OWNER = :pOwner  ORDER BY column_id ");
}

QString GetColumnsQuery(const QString &tableName, const QString &owner, const QString &columnName)
{
    QString sql
        = QStringLiteral(
              "SELECT cols.*,       ( SELECT comments FROM SYS.all_col_comments WHERE owner = cols.owner AND "
              "table_name = cols.table_name AND column_name = cols.column_name) comments      FROM "
              "SYS.ALL_tab_columns cols     WHERE cols.table_name = ")
        + QuoteLiteral(tableName.toUpper()) + QStringLiteral("      and COLS.OWNER = ")
        + QuoteLiteral(owner.toUpper());
    if (!columnName.isEmpty())
        sql += QStringLiteral("  and cols.column_name = ") + QuoteLiteral(columnName);
    return sql + QStringLiteral(" ORDER BY column_id ");
}

// ---- TColumnList ----

TColumnList::TColumnList()
    : ColumnRows(std::make_unique<RecordTable>())
{ }

TColumnList::~TColumnList() = default;

TColumn *TColumnList::Add()
{
    m_items.push_back(std::make_unique<TColumn>());
    return m_items.back().get();
}

void TColumnList::Delete(int index)
{
    if (index >= 0 && index < Count())
        m_items.erase(m_items.begin() + index);
}

void TColumnList::Assign(const TColumnList &other)
{
    if (&other == this)
        return;
    m_items.clear();
    for (const auto &c : other.m_items)
        m_items.push_back(std::make_unique<TColumn>(*c));
}

int TColumnList::IndexOf(const QString &name) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[std::size_t(i)]->Name == name)
            return i;
    return -1;
}

int TColumnList::LastIndexOfKind(TConstraintKind kind) const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (m_items[std::size_t(i)]->ConstraintKind == kind)
            return i;
    return -1;
}

void TColumnList::Load()
{
    if (TableName.isEmpty())
        return;
    OraQuery q(Session);
    OpenQuery(
        q, ColumnsQueryText(), {{QStringLiteral("pTable"), TableName}, {QStringLiteral("pOwner"), Owner}});
    q.fetchAll();
    CopyDataSet(q, *ColumnRows);

    for (q.first(); !q.eof(); q.next()) {
        auto c = std::make_unique<TColumn>(ckNone);
        c->Name = q.text(QStringLiteral("COLUMN_NAME"));
        c->DataType = q.text(QStringLiteral("DATA_TYPE"));
        const QString shape = GetDataTypeShape(c->DataType).left(3);
        // DATA_LENGTH is in bytes: a FLOAT's is 22 whatever its binary precision, and a column of
        // character semantics has up to four bytes a character. Those read their declared size (a
        // FLOAT without a precision stays a bare FLOAT).
        const QString charUsed = q.text(QStringLiteral("CHAR_USED"));
        if (shape == QLatin1String("100")) {
            c->Length = intValue(q, "DATA_LENGTH");
            // A national character type counts its length in characters, whatever CHAR_USED says.
            const bool inCharacters
                = charUsed == QLatin1String("C") || c->DataType.startsWith(QLatin1Char('N'));
            if (c->DataType == QLatin1String("FLOAT"))
                c->Length = intValue(q, "DATA_PRECISION");
            else if (inCharacters && q.hasField(QStringLiteral("CHAR_LENGTH"))
                && intValue(q, "CHAR_LENGTH") > 0)
                c->Length = intValue(q, "CHAR_LENGTH");
        }
        if (shape == QLatin1String("011")) {
            c->Precision = intValue(q, "DATA_PRECISION");
            c->Length = c->Precision;
        }
        c->CharUsed = charUsed;
        c->Scale = intValue(q, "DATA_SCALE");
        c->HasScale = !q.isNull(QStringLiteral("DATA_SCALE"));
        c->NotNull = q.text(QStringLiteral("NULLABLE")) == QLatin1String("N");
        c->DefaultValue = q.value(QStringLiteral("DATA_DEFAULT")).toString();
        // Servers that know them report identity columns, DEFAULT ON NULL and virtual columns; the
        // default of an identity column is its sequence, and that of a virtual column its
        // expression, neither of which is a DEFAULT clause.
        const auto yes = [&q](const char *field) {
            return q.hasField(QLatin1String(field)) && q.text(QLatin1String(field)) == QLatin1String("YES");
        };
        c->DefaultOnNull = yes("DEFAULT_ON_NULL");
        if (yes("IDENTITY_COLUMN")) {
            c->Identity = c->DefaultOnNull ? QStringLiteral("BY DEFAULT ON NULL") : QStringLiteral("ALWAYS");
            c->DefaultValue.clear();
            c->DefaultOnNull = false;
        }
        if (yes("VIRTUAL_COLUMN")) {
            c->VirtualExpression = c->DefaultValue.trimmed();
            c->DefaultValue.clear();
        }
        c->Invisible = yes("HIDDEN_COLUMN");
        Add(std::move(c));
    }
    for (q.first(); !q.eof(); q.next()) {
        const int i = IndexOf(q.text(QStringLiteral("COLUMN_NAME")));
        if (i >= 0)
            Items(i)->Comment = q.value(QStringLiteral("COMMENTS")).toString();
    }
    q.close();
    loadIdentityAndVirtualColumns();
}

QString IdentityOptionsClause(const QString &options)
{
    // ALL_TAB_IDENTITY_COLS.IDENTITY_OPTIONS: "START WITH: 10, INCREMENT BY: 5, MAX_VALUE: ...".
    QMap<QString, QString> o;
    for (const QString &part : options.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        if (colon > 0)
            o.insert(part.left(colon).trimmed().toUpper(), part.mid(colon + 1).trimmed());
    }
    QStringList out;
    const auto given = [&o](const char *key, const char *byDefault) {
        const QString v = o.value(QLatin1String(key));
        return !v.isEmpty() && v != QLatin1String(byDefault) ? v : QString();
    };
    if (const QString v = given("START WITH", "1"); !v.isEmpty())
        out << QStringLiteral("START WITH ") + v;
    if (const QString v = given("INCREMENT BY", "1"); !v.isEmpty())
        out << QStringLiteral("INCREMENT BY ") + v;
    if (const QString v = given("MAX_VALUE", "9999999999999999999999999999"); !v.isEmpty())
        out << QStringLiteral("MAXVALUE ") + v;
    if (const QString v = given("MIN_VALUE", "1"); !v.isEmpty())
        out << QStringLiteral("MINVALUE ") + v;
    if (o.value(QStringLiteral("CYCLE_FLAG")) == QLatin1String("Y"))
        out << QStringLiteral("CYCLE");
    if (const QString v = o.value(QStringLiteral("CACHE_SIZE")); v == QLatin1String("0"))
        out << QStringLiteral("NOCACHE");
    else if (!v.isEmpty() && v != QLatin1String("20"))
        out << QStringLiteral("CACHE ") + v;
    if (o.value(QStringLiteral("ORDER_FLAG")) == QLatin1String("Y"))
        out << QStringLiteral("ORDER");
    return out.join(QLatin1Char(' '));
}

// ALL_TAB_COLUMNS names neither the kind of an identity column nor a virtual column; servers
// that have them say so in ALL_TAB_IDENTITY_COLS and ALL_TAB_COLS. A server without those views
// has neither kind of column.
void TColumnList::loadIdentityAndVirtualColumns()
{
    const TQueryBinds binds {{QStringLiteral("pOwner"), Owner}, {QStringLiteral("pTable"), TableName}};
    try {
        OraQuery q(Session);
        OpenQuery(q,
            QStringLiteral(
                "Select COLUMN_NAME, GENERATION_TYPE, IDENTITY_OPTIONS   from ALL_TAB_IDENTITY_COLS  "
                "where OWNER = :pOwner    and TABLE_NAME = :pTable "),
            binds);
        for (q.first(); !q.eof(); q.next()) {
            const int i = IndexOf(q.text(QStringLiteral("COLUMN_NAME")));
            if (i < 0)
                continue;
            TColumn *c = Items(i);
            const QString generation = q.text(QStringLiteral("GENERATION_TYPE"));
            c->Identity = generation == QLatin1String("BY DEFAULT")
                    && c->Identity == QLatin1String("BY DEFAULT ON NULL")
                ? c->Identity
                : generation;
            c->IdentityOptions = IdentityOptionsClause(q.text(QStringLiteral("IDENTITY_OPTIONS")));
            c->DefaultValue.clear();
        }
    } catch (const OraError &) { }
    try {
        OraQuery q(Session);
        OpenQuery(q,
            QStringLiteral(
                "Select COLUMN_NAME, DATA_DEFAULT   from ALL_TAB_COLS  where OWNER = :pOwner    and "
                "TABLE_NAME = :pTable    and VIRTUAL_COLUMN = 'YES'    and HIDDEN_COLUMN = 'NO' "),
            binds);
        for (q.first(); !q.eof(); q.next()) {
            const int i = IndexOf(q.text(QStringLiteral("COLUMN_NAME")));
            if (i < 0 || !Items(i)->VirtualExpression.isEmpty())
                continue;
            Items(i)->VirtualExpression = q.value(QStringLiteral("DATA_DEFAULT")).toString().trimmed();
            Items(i)->DefaultValue.clear();
        }
    } catch (const OraError &) { }
}

QString TColumnList::GetColumnsClause(const QString &, const QString &) const
{
    if (m_items.empty())
        return {};
    const bool hasPrimaryKey = LastIndexOfKind(ckPrimaryKey) >= 0;
    const bool hasForeignKey = LastIndexOfKind(ckForeignKey) >= 0;
    const int lastCheck = LastIndexOfKind(ckCheck);
    const bool hasConstraintLines = hasPrimaryKey || hasForeignKey || lastCheck >= 0;

    qsizetype width = 0;
    for (const auto &c : m_items)
        width = std::max(width, QuoteName(c->Name).size());

    QString columns;
    for (int i = 0; i < Count(); ++i) {
        const TColumn &c = *m_items[std::size_t(i)];
        const QString name = QuoteName(c.Name);
        columns += QStringLiteral("  ") + name + QString(width - name.size() + 1, QLatin1Char(' '))
            + GetColumnTypeText(c);
        if (c.Invisible)
            columns += QStringLiteral(" INVISIBLE");
        if (!c.VirtualExpression.isEmpty())
            columns += QStringLiteral(" GENERATED ALWAYS AS (") + c.VirtualExpression
                + QStringLiteral(") VIRTUAL");
        else if (!c.Identity.isEmpty())
            columns += QStringLiteral(" GENERATED ") + c.Identity + QStringLiteral(" AS IDENTITY")
                + (c.IdentityOptions.isEmpty() ? QString()
                                               : QStringLiteral(" (") + c.IdentityOptions + QLatin1Char(')'));
        else if (!c.DefaultValue.isEmpty())
            columns += (c.DefaultOnNull ? QStringLiteral(" DEFAULT ON NULL ") : QStringLiteral(" DEFAULT "))
                + c.DefaultValue;
        if (c.Unique)
            columns += QStringLiteral(" UNIQUE");
        if (c.NotNull && !c.NotNullByKey)
            columns += c.NotNullConstraintName.isEmpty() ? QStringLiteral(" NOT NULL")
                                                         : QStringLiteral(" CONSTRAINT ")
                    + QuoteName(c.NotNullConstraintName) + QStringLiteral(" NOT NULL");
        if (i < Count() - 1 || hasConstraintLines)
            columns += QLatin1Char(',');
        columns += CRLF();
    }

    QString checks;
    for (int i = 0; i < Count(); ++i) {
        const TColumn &c = *m_items[std::size_t(i)];
        if (c.ConstraintKind != ckCheck)
            continue;
        checks += constraintHead(c.ConstraintName) + QStringLiteral("CHECK ( ") + c.CheckCondition
            + QLatin1Char(')') + constraintOptions(c);
        if (i < lastCheck || hasPrimaryKey || hasForeignKey)
            checks += QLatin1Char(',');
        checks += CRLF();
    }

    QString primaryKey;
    QStringList keyNames;
    const TColumn *lastKey = nullptr;
    for (const auto &c : m_items) {
        if (c->ConstraintKind == ckPrimaryKey) {
            keyNames << QuoteName(c->Name);
            lastKey = c.get();
        }
    }
    if (lastKey) {
        primaryKey = constraintHead(lastKey->ConstraintName) + QStringLiteral("PRIMARY KEY (")
            + keyNames.join(QLatin1Char(',')) + QLatin1Char(')') + constraintOptions(*lastKey);
        if (hasForeignKey)
            primaryKey += QLatin1Char(',') + CRLF();
    }

    QString foreignKeys;
    const int lastForeign = LastIndexOfKind(ckForeignKey);
    for (int i = 0; i < Count(); ++i) {
        const TColumn &c = *m_items[std::size_t(i)];
        if (c.ConstraintKind != ckForeignKey)
            continue;
        foreignKeys += constraintHead(c.ConstraintName) + QStringLiteral("FOREIGN KEY(") + QuoteName(c.Name)
            + QLatin1Char(')') + QStringLiteral(" REFERENCES ") + c.RefTable + QLatin1Char('(') + c.RefColumns
            + QStringLiteral(") ") + constraintOptions(c);
        if (i < lastForeign)
            foreignKeys += QLatin1Char(',') + CRLF();
    }
    return columns + checks + primaryKey + foreignKeys;
}

QString TColumnList::GetColumnNameList(const QString &, const QString &) const
{
    QStringList names;
    for (const auto &c : m_items)
        names << QuoteName(c->Name);
    if (names.isEmpty())
        return {};
    return CRLF() + QLatin1Char('(') + CRLF() + names.join(QLatin1Char(',')) + CRLF() + QLatin1Char(')');
}

QString TColumnList::GetPrimaryKeyClause(const QString &, const QString &tableName) const
{
    QStringList names;
    for (const auto &c : m_items)
        if (c->ConstraintKind == ckPrimaryKey)
            names << QuoteName(c->Name);
    if (names.isEmpty())
        return {};
    return QStringLiteral("  CONSTRAINT ") + QuoteName(QStringLiteral("PK_") + tableName)
        + QStringLiteral(" PRIMARY KEY (") + names.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString TColumnList::GetColumnCommentsScript(const QString &owner, const QString &tableName) const
{
    QString script;
    for (const auto &c : m_items) {
        if (c->Comment.isEmpty())
            continue;
        script += QStringLiteral("COMMENT ON COLUMN ") + QualifiedName(owner, tableName) + QLatin1Char('.')
            + QuoteName(c->Name) + QStringLiteral(" IS ") + QuoteLiteral(c->Comment) + QLatin1Char(';')
            + CRLF();
    }
    return script;
}

int TColumnList::DropColumn()
{
    if (TableName.isEmpty() || m_items.empty())
        return 0;
    const QString column = m_items.front()->Name;
    const QString sql = QStringLiteral("ALTER TABLE ") + QualifiedName(Owner, TableName)
        + QStringLiteral(" DROP COLUMN ") + QuoteName(column);
    const QString message
        = TranslateString(QStringLiteral("strColumnDrop"), QStringLiteral("Column %s has been dropped."))
              .replace(QLatin1String("%s"), column);
    return ExecSQLAndWait(sql, message, Session) ? 1 : 0;
}
