// The SQL/JSON functions SQLite's own JSON functions leave to us (SqlFunctions.h):
//   ora_json_object(key, value, ...)  JSON_OBJECT with ABSENT ON NULL: pairs with a NULL value left out
//   ora_json_required(document)       the document when it is JSON, else ORA-40441 (ERROR ON ERROR)
//   ora_json_column(found, numeric)   a JSON_TABLE column with ERROR ON ERROR: the JSON text a path
//                                     found, as a scalar of the column's type, or the error
#include "engine/functions/FunctionSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace engine::builtin {

namespace {

void fnJsonObject(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc % 2)
        fail(909, QStringLiteral("invalid number of arguments"));
    QByteArray out("{");
    bool first = true;
    for (int i = 0; i + 1 < argc; i += 2) {
        if (typeOf(argv[i + 1]) == SQLITE_NULL)
            continue;
        if (typeOf(argv[i]) == SQLITE_NULL)
            fail(40453, QStringLiteral("JSON key name cannot be NULL"));
        if (!first)
            out += ',';
        first = false;
        out += QJsonDocument(QJsonArray {stringArg(ctx, argv[i])})
                   .toJson(QJsonDocument::Compact)
                   .mid(1)
                   .chopped(1);
        out += ':';
        appendJsonValue(out, argv[i + 1]);
    }
    out += '}';
    resultJson(ctx, out);
}

void fnJsonRequired(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const std::string_view text = utf8Of(argv[0]);
    QJsonParseError error;
    // QJsonDocument reads objects and arrays; a scalar document is wrapped to be read.
    const QByteArray bytes(text.data(), qsizetype(text.size()));
    QJsonDocument::fromJson(QByteArray("[") + bytes + ']', &error);
    if (error.error != QJsonParseError::NoError || bytes.trimmed().isEmpty())
        fail(40441, QStringLiteral("JSON syntax error"));
    sqlite3_result_value(ctx, argv[0]);
}

void fnJsonColumn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const bool numeric = integerArg(ctx, argv[1]) != 0;
    const QByteArray found = QByteArray(utf8Of(argv[0]).data(), qsizetype(utf8Of(argv[0]).size())).trimmed();
    if (found.startsWith('{') || found.startsWith('['))
        fail(40456, QStringLiteral("JSON_VALUE evaluated to non-scalar value"));
    const QJsonValue v = QJsonDocument::fromJson(QByteArray("[") + found + ']').array().first();
    if (v.isNull() || v.isUndefined()) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!numeric) {
        resultText(ctx, v.isString() ? v.toString() : QString::fromUtf8(found));
        return;
    }
    if (v.isDouble()) {
        resultDecimal(ctx, decimalArg(ctx, argv[0]));
        return;
    }
    if (v.isString())
        resultDecimal(ctx, parseNumberModel(v.toString(), QString(), nlsOf(envOf(ctx))));
    else
        fail(1722, QStringLiteral("invalid number"));
}

constexpr ScalarDef kFunctions[] = {
    {"ora_json_object", 0, -1, loose<fnJsonObject>, true},
    {"ora_json_required", 1, 1, strict<fnJsonRequired>, true},
    {"ora_json_column", 2, 2, strict<fnJsonColumn>, true},
};

} // namespace

// A value as a JSON member: numbers and JSON (another JSON function's result) as they are, text
// as a JSON string.
void appendJsonValue(QByteArray &out, sqlite3_value *v)
{
    const int t = typeOf(v);
    const QByteArray text(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT || sqlite3_value_subtype(v) == kJsonSubtype)
        out += text;
    else
        out += QJsonDocument(QJsonArray {QString::fromUtf8(text)})
                   .toJson(QJsonDocument::Compact)
                   .mid(1)
                   .chopped(1);
}

void resultJson(sqlite3_context *ctx, const QByteArray &json)
{
    sqlite3_result_text(ctx, json.constData(), int(json.size()), SQLITE_TRANSIENT);
    sqlite3_result_subtype(ctx, kJsonSubtype);
}

std::span<const ScalarDef> jsonFunctions()
{
    return kFunctions;
}

} // namespace engine::builtin
