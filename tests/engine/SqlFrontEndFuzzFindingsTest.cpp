// Statements the SQL fuzzer (fuzz/sql_fuzz.cpp) found to break the front end. Each must give an
// EngineError, as every malformed statement does, never a crash: they go through the tokenizer,
// the parser and, where they parse, the translator, as the fuzzer drives them.
#include "engine/sql/SqlLexer.h"
#include "engine/sql/SqlStatement.h"
#include "engine/translate/SqlTranslator.h"

#include <gtest/gtest.h>

#include <optional>

using namespace engine;

namespace {

// The one table the findings name.
class FindingsCatalog : public CatalogResolver
{
public:
    QString currentSchema() const override { return QStringLiteral("SCOTT"); }
    std::optional<RelationInfo> findRelation(const QString &owner, const QString &name) override
    {
        if ((!owner.isEmpty() && owner != QLatin1String("SCOTT")) || name != QLatin1String("T2"))
            return std::nullopt;
        RelationInfo r;
        r.owner = QStringLiteral("SCOTT");
        r.name = name;
        r.storage = QStringLiteral("SCOTT.T2");
        r.objectId = 1002;
        r.columns = {ColumnInfo::plain(QStringLiteral("ID"), OraType::number(), false),
            ColumnInfo::plain(QStringLiteral("PRICE"), OraType::number(9, 2), true)};
        return r;
    }
    std::optional<QString> findSequence(const QString &, const QString &) override { return std::nullopt; }
};

// The Oracle code the front end gives for the text, 0 when it takes the text without complaint.
int frontEndError(const QString &sql)
{
    try {
        tokenize(sql);
        const Statement st = parseStatement(sql);
        FindingsCatalog catalog;
        if (st.kind == Statement::Query)
            translateQuery(*st.select, catalog, sql);
        else if (st.kind == Statement::Insert || st.kind == Statement::Update || st.kind == Statement::Delete
            || st.kind == Statement::Merge)
            translateDml(st, catalog);
    } catch (const EngineError &e) {
        return e.code();
    }
    return 0;
}

QString repeated(const char *text, int times)
{
    return QString::fromLatin1(text).repeated(times);
}

} // namespace

// Parentheses nested hundreds deep, never closed: the parser went down one level of recursion
// per parenthesis until the stack ran out (seen at 745 levels under AddressSanitizer).
TEST(SqlFrontEndFuzzFindings, DeeplyNestedUnclosedParenthesesGiveAnError)
{
    const QString found = QStringLiteral(
        "update t2 set price = (((((((((((((((((((((((((((((((((((ice = ((((((((((((((((((((((((((("
        "(((((((((((p*((((((((((((((((((((((ice = ((((((((((((((((((((((((((((((((((((ice = ((((((("
        "(((((((((((((((((((((((((((((((((((((((((((((((((((((((((((p*((((((((((((((((((((((ice = ("
        "(((((((((((ice = ((((((((((((((((((((((((((((((((((((((p* (((((((((((((((((((((ice = ((((("
        "(((((((((((((((((((((((((((((((-(((((((((((((((((((((p*((((((((((((((((((((((ice = ((((((("
        "(((((ice = ((((((((((((((((((((((((((((((((((((((p*((((((((((((((((((((((((((((((((((((((("
        "(((((((((p*((((((((((((((((((((((ice = ((((((((((((ice = ((((((((((((((((((((((((((((((((("
        "(((((p* (((((((((((((((((((((ice = ((((((((((((((((((((((((((((((((((((-(((((((((((((((((("
        "(((p*((((((((((((((((((((((ice = ((((((((((((ice = ((((((((((((((((((((((((((((((((((((((p"
        "* (((((((((((((((((((((((((((((((((((((,((((((((((((((((((p*icer.ening(p*icerening price i"
        "nto :p");
    EXPECT_NE(frontEndError(found), 0);
    // The same shape deep enough to exhaust the stack of any build.
    EXPECT_NE(frontEndError(
                  QStringLiteral("update t2 set price = ") + repeated("(", 100000) + QStringLiteral("p*1")),
        0);
    EXPECT_NE(frontEndError(QStringLiteral("select ") + repeated("(", 100000) + QStringLiteral("1")
                  + repeated(")", 99999) + QStringLiteral(" from dual")),
        0);
}
