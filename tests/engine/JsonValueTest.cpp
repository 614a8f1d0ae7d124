// JSON_VALUE over documents of every shape, with a path of names and positions (read in one pass
// that also checks the document): the value Oracle returns, NULL for what is not there or not a scalar, NULL
// for a document that is not JSON (NULL ON ERROR, the default), and no crash on documents built to hurt.
#include "LocalTestDb.h"

namespace {

class JsonValueTest : public LocalTestDb
{
};

TEST_F(JsonValueTest, ScalarsFoundAndNotFound)
{
    auto s = connect();
    const struct
    {
        const char *doc;
        const char *path;
        bool number; // RETURNING NUMBER
        const char *expected; // the value as text; "NULL" for NULL
    } cases[] = {
        {R"({"a":{"b":5}})", "$.a.b", true, "5"},
        {R"({"a":{"b":5}})", "$.a.b", false, "5"},
        {R"( { "a" : { "b" : -2.5e1 } } )", "$.a.b", true, "-25"},
        {R"({"a":1.50})", "$.a", false, "1.50"},
        {R"({"a":"x\u00e9\n\"q\""})", "$.a", false, "x\u00e9\n\"q\""},
        {R"({"a":"\ud83d\ude00"})", "$.a", false, "\U0001F600"},
        {R"({"a":[1,2,{"c":3}]})", "$.a[2].c", true, "3"},
        {R"({"a":[1,2,{"c":3}]})", "$.a[3].c", true, "NULL"},
        {R"({"a":[1,2,{"c":3}]})", "$.a[1]", true, "2"},
        {R"([10,20])", "$[1]", true, "20"},
        {R"({"a":1,"a":2})", "$.a", true, "1"}, // the first of duplicate names
        {R"({"a\u0062":7})", "$.ab", true, "7"}, // a name written with an escape
        {R"({"odd name":"v"})", R"($."odd name")", false, "v"},
        {R"({"a":{"b":1}})", "$.a", false, "NULL"}, // an object is no scalar
        {R"({"a":[1]})", "$.a", false, "NULL"},
        {R"({"a":null})", "$.a", false, "NULL"},
        {R"({"a":1})", "$.b", false, "NULL"},
        {R"({"a":{"b":1}})", "$.a.b.c", false, "NULL"},
        {R"({"a":"12"})", "$.a", true, "12"},
        {R"({"a":"twelve"})", "$.a", true, "NULL"},
        {R"({"a":true})", "$.a", false, "true"},
        {R"({"a":true})", "$.a", true, "NULL"},
        // Not JSON, even where the value comes before the fault.
        {R"({"a":1,})", "$.a", true, "NULL"},
        {R"({"a":1} x)", "$.a", true, "NULL"},
        {R"({"a":1,"b":[1,2)", "$.a", true, "NULL"},
        {R"({"a":01})", "$.a", true, "NULL"},
        {R"({"a":"tab	in"})", "$.a", false, "NULL"},
        {R"({a:1})", "$.a", true, "NULL"},
        {"", "$.a", true, "NULL"},
        {R"({"a":[{"b":4}]})", "$.a[0].b", true, "4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.doc) + " " + c.path);
        std::vector<EngineBind> binds {{QStringLiteral("D"), QString::fromUtf8(c.doc), {}, false}};
        const QString sql
            = QStringLiteral("SELECT nvl(to_char(json_value(:d, '%1'%2)), 'NULL') FROM dual")
                  .arg(QString::fromUtf8(c.path).replace(QLatin1Char('\''), QStringLiteral("''")),
                      c.number ? QStringLiteral(" RETURNING NUMBER") : QString());
        try {
            EXPECT_EQ(rows(*s, sql, binds), (QList<QStringList> {{QString::fromUtf8(c.expected)}}));
        } catch (const EngineError &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }
    // ERROR ON ERROR goes the general way, and finds the same.
    EXPECT_EQ(
        rows(*s, QStringLiteral("SELECT json_value('{\"a\":{\"b\":5}}', '$.a.b' ERROR ON ERROR) FROM dual")),
        (QList<QStringList> {{QStringLiteral("5")}}));
}

// Deep nesting and long documents end in NULL or their value, never in a crash.
TEST_F(JsonValueTest, DocumentsBuiltToHurt)
{
    auto s = connect();
    const QString deep = QString(5000, QLatin1Char('[')) + QString(5000, QLatin1Char(']'));
    const QString wide
        = QStringLiteral("{") + QStringLiteral("\"k\":1,").repeated(20000) + QStringLiteral("\"z\":9}");
    const struct
    {
        QString doc;
        const char *expected;
    } cases[] = {
        {deep, "NULL"},
        {QString(5000, QLatin1Char('{')), "NULL"},
        {wide, "9"},
        {QStringLiteral("\"unterminated"), "NULL"},
        {QStringLiteral("{\"z\":\"\\u12\"}"), "NULL"},
    };
    for (const auto &c : cases) {
        std::vector<EngineBind> binds {{QStringLiteral("D"), c.doc, {}, false}};
        EXPECT_EQ(rows(*s,
                      QStringLiteral(
                          "SELECT nvl(to_char(json_value(:d, '$.z' RETURNING NUMBER)), 'NULL') FROM dual"),
                      binds),
            (QList<QStringList> {{QString::fromLatin1(c.expected)}}));
    }
}

} // namespace
