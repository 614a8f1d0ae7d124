// libFuzzer target for the LOCAL instance's Oracle SQL front end. The input, read as UTF-8 text,
// goes through the tokenizer, the parser and, for queries, DML and the DDL that carries a query
// or expressions (CREATE VIEW, CREATE TABLE ... AS SELECT, column defaults and checks, EXPLAIN
// PLAN), the translator, against a small catalog held in memory. An EngineError is the answer
// to a malformed statement; any other exception, a crash or a sanitizer report is a finding.
#include "engine/core/EngineTypes.h"
#include "engine/sql/SqlLexer.h"
#include "engine/sql/SqlStatement.h"
#include "engine/translate/SqlTranslator.h"

#include <QHash>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

using engine::ColumnInfo;
using engine::OraType;
using engine::RelationInfo;

// Two tables of SCOTT with columns of most types, a read-only view, DUAL, one dictionary view
// and a sequence. Names without an owner are looked up in SCOTT, then among SYS's objects (as
// public synonyms would find them).
class FuzzCatalog : public engine::CatalogResolver
{
public:
    // Each relation is added before its flags are adjusted through operator[]. That operator
    // creates an empty entry for a key it does not find, so a key here must match the OWNER.NAME
    // that Add stored, or the change lands on a new, nameless relation.
    FuzzCatalog()
    {
        Add(RelationInfo::Table, QStringLiteral("SCOTT"), QStringLiteral("T1"), 1001,
            {ColumnInfo::plain(QStringLiteral("ID"), OraType::number(10, 0), false),
                ColumnInfo::plain(QStringLiteral("NAME"), OraType::varchar2(30), true),
                ColumnInfo::plain(
                    QStringLiteral("CREATED"), OraType::date(), true, QStringLiteral("ora_sysdate()")),
                ColumnInfo::plain(QStringLiteral("PRICE"), OraType::number(9, 2), true),
                ColumnInfo::plain(QStringLiteral("NOTE"), OraType {OraType::Clob, 0, -1, -1, false}, true),
                ColumnInfo::plain(
                    QStringLiteral("STAMP"), OraType {OraType::Timestamp, 0, 6, -1, false}, true),
                ColumnInfo::plain(QStringLiteral("DATA"), OraType {OraType::Raw, 16, -1, -1, false}, true),
                ColumnInfo::plain(QStringLiteral("FLAG"), OraType {OraType::Char, 1, -1, -1, false}, true)});
        Add(RelationInfo::Table, QStringLiteral("SCOTT"), QStringLiteral("T2"), 1002,
            {ColumnInfo::plain(QStringLiteral("ID"), OraType::number(), false),
                ColumnInfo::plain(QStringLiteral("T1_ID"), OraType::number(10, 0), true),
                ColumnInfo::plain(
                    QStringLiteral("AMOUNT"), OraType {OraType::BinaryDouble, 0, -1, -1, false}, true),
                ColumnInfo::plain(
                    QStringLiteral("LABEL"), OraType {OraType::NVarchar2, 20, -1, -1, true}, true),
                ColumnInfo::plain(
                    QStringLiteral("RATE"), OraType {OraType::Float, 0, 126, -1, false}, true)});
        Add(RelationInfo::View, QStringLiteral("SCOTT"), QStringLiteral("V1"), 1003,
            {ColumnInfo::plain(QStringLiteral("ID"), OraType::number(10, 0), true),
                ColumnInfo::plain(QStringLiteral("NAME"), OraType::varchar2(30), true)});
        // Add has no parameter for these two flags, so the view is corrected in place, in the
        // entry that was just inserted.
        m_relations[QStringLiteral("SCOTT.V1")].hasRowid = false;
        m_relations[QStringLiteral("SCOTT.V1")].readOnly = true;
        Add(RelationInfo::Dual, QStringLiteral("SYS"), QStringLiteral("DUAL"), 10,
            {ColumnInfo::plain(QStringLiteral("DUMMY"), OraType::varchar2(1), true)});
        m_relations[QStringLiteral("SYS.DUAL")].hasRowid = false;
        // Only the field is emptied. The map holds its own copy of the key, so DUAL is still found
        // under SYS.DUAL.
        m_relations[QStringLiteral("SYS.DUAL")].storage.clear();
        Add(RelationInfo::Dictionary, QStringLiteral("SYS"), QStringLiteral("ALL_TABLES"), 20,
            {ColumnInfo::plain(QStringLiteral("OWNER"), OraType::varchar2(128), false),
                ColumnInfo::plain(QStringLiteral("TABLE_NAME"), OraType::varchar2(128), false),
                ColumnInfo::plain(QStringLiteral("NUM_ROWS"), OraType::number(), true),
                ColumnInfo::plain(QStringLiteral("LAST_ANALYZED"), OraType::date(), true)});
        m_relations[QStringLiteral("SYS.ALL_TABLES")].hasRowid = false;
        m_relations[QStringLiteral("SYS.ALL_TABLES")].readOnly = true;
    }

    QString currentSchema() const override { return QStringLiteral("SCOTT"); }

    // The fallback to SYS applies only to a name without an owner. With an empty owner, DUAL is
    // tried as SCOTT.DUAL and then found as SYS.DUAL; with the owner SCOTT it is not found at all.
    // The comparison is exact, so names have to arrive in the upper case used by the keys.
    std::optional<RelationInfo> findRelation(const QString &owner, const QString &name) override
    {
        auto it
            = m_relations.constFind((owner.isEmpty() ? currentSchema() : owner) + QLatin1Char('.') + name);
        if (it == m_relations.constEnd() && owner.isEmpty())
            it = m_relations.constFind(QStringLiteral("SYS.") + name);
        if (it == m_relations.constEnd())
            return std::nullopt;
        // The caller gets a copy, so nothing done to the result can alter the catalog for later
        // inputs.
        return *it;
    }

    // S1 is the one sequence, and the answer is its qualified name whether or not the owner was
    // written. There is no fallback to SYS here.
    std::optional<QString> findSequence(const QString &owner, const QString &name) override
    {
        if ((owner.isEmpty() || owner == QLatin1String("SCOTT")) && name == QLatin1String("S1"))
            return QStringLiteral("SCOTT.S1");
        return std::nullopt;
    }

private:
    // Stores a relation under its OWNER.NAME, which also becomes its storage name. A second call
    // with the same owner and name would replace the first entry. Fields not set here keep the
    // defaults of RelationInfo.
    void Add(RelationInfo::Kind kind, const QString &owner, const QString &name, qint64 id,
        const QList<ColumnInfo> &columns)
    {
        RelationInfo r;
        r.kind = kind;
        r.owner = owner;
        r.name = name;
        r.storage = owner + QLatin1Char('.') + name;
        r.objectId = id;
        r.columns = columns;
        m_relations.insert(r.storage, r);
    }

    // Filled by the constructor and only read by the lookups, so the order in which inputs arrive
    // does not change what a name resolves to.
    QHash<QString, RelationInfo> m_relations;
};

// Columns of a table being created, as the catalog would record them.
QList<ColumnInfo> ColumnsOf(const engine::CreateTable &ct)
{
    // Only name and type are carried over; defaults and constraints of the definition are left
    // out. A table without column definitions gives an empty list.
    QList<ColumnInfo> columns;
    for (const engine::ColumnDef &cd : ct.columns)
        columns << ColumnInfo::plain(cd.name, cd.type);
    return columns;
}

// Drives the translator for its side effects alone: the translated text is dropped, and an
// EngineError passes through to the caller, which ends the statement at its first error.
void TranslateStatement(const engine::Statement &st, FuzzCatalog &catalog)
{
    switch (st.kind) {
    case engine::Statement::Query:
        // The kind alone does not promise that the matching part is present, so each pointer is
        // tested before it is followed.
        if (st.select)
            engine::translateQuery(*st.select, catalog, st.text);
        break;
    // The four kinds share one entry point, which receives the whole statement and not just a part
    // of it.
    case engine::Statement::Insert:
    case engine::Statement::Update:
    case engine::Statement::Delete:
    case engine::Statement::Merge:
        engine::translateDml(st, catalog);
        break;
    case engine::Statement::CreateView:
        if (st.createView && st.createView->select)
            engine::translateQuery(*st.createView->select, catalog, st.text);
        break;
    case engine::Statement::CreateTable:
        if (!st.createTable)
            break;
        // With a query present, the column definitions and constraints are not visited: the break
        // leaves the switch before the loops below.
        if (st.createTable->asSelect) {
            engine::translateQuery(*st.createTable->asSelect, catalog, st.text);
            break;
        }
        for (const engine::ColumnDef &cd : st.createTable->columns) {
            // A default is translated with an empty column list, unlike the checks below, so no
            // column of the new table is offered to it.
            if (cd.defaultExpr)
                engine::translateColumnExpression(*cd.defaultExpr, {}, catalog, nullptr, cd.defaultText);
            // A check written beside one column still gets the columns of the whole table.
            // Constraints that carry no check expression are passed over.
            for (const engine::ConstraintDef &c : cd.constraints)
                if (c.check)
                    engine::translateColumnExpression(
                        *c.check, ColumnsOf(*st.createTable), catalog, nullptr, c.checkText);
        }
        // Checks written at table level are kept in a separate list from those of the columns, so
        // they need their own pass.
        for (const engine::ConstraintDef &c : st.createTable->constraints)
            if (c.check)
                engine::translateColumnExpression(
                    *c.check, ColumnsOf(*st.createTable), catalog, nullptr, c.checkText);
        break;
    case engine::Statement::ExplainPlan:
        // The explained statement goes through the same switch, so an explained INSERT reaches
        // translateDml just as a plain one does.
        if (st.explained)
            TranslateStatement(*st.explained, catalog);
        break;
    // Statements of the remaining kinds have been tokenized and parsed by now, and nothing further
    // is done with them.
    default:
        break;
    }
}

} // namespace

// Malformed input is an ordinary outcome, so the result is 0 whether the text was accepted or
// rejected with an EngineError.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The length is passed along, so a zero byte does not end the text early. Bytes that are not
    // valid UTF-8 become replacement characters, so any input yields a string.
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // The tokenizer has a try block of its own: when it rejects the text, the parser below still
    // gets to see the same input.
    try {
        engine::tokenize(sql);
    } catch (const engine::EngineError &) { }
    try {
        // Parsing and translation share one try block because there is nothing to translate once
        // parsing has thrown.
        const engine::Statement st = engine::parseStatement(sql);
        // Built once, when the first statement parses, and then reused, which spares each later
        // input the cost of filling the map.
        static FuzzCatalog catalog;
        TranslateStatement(st, catalog);
    } catch (const engine::EngineError &) { }
    return 0;
}
