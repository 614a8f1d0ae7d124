// The conversion functions (SqlFunctions.h): TO_CHAR, TO_DATE, TO_TIMESTAMP and TO_NUMBER over
// the format models (FormatModels.h) with an optional NLS parameter text, and the RAW conversions.
#include "engine/functions/FunctionSupport.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace engine::builtin {

namespace {

NlsSettings nlsArg(sqlite3_context *ctx, int argc, sqlite3_value **argv, int index)
{
    NlsSettings nls = nlsOf(envOf(ctx));
    if (argc > index)
        nls.applyParameterText(stringArg(ctx, argv[index]));
    return nls;
}

void fnToCharNumber(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // TO_CHAR of a character value returns it unchanged.
    if (argc == 1 && typeOf(argv[0]) == SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const NlsSettings nls = nlsArg(ctx, argc, argv, 2);
    const QString format = argc > 1 ? stringArg(ctx, argv[1]) : QString();
    resultText(ctx, formatNumberModel(decimalArg(ctx, argv[0]), format, nls));
}

void toCharDateTime(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool asTimestamp)
{
    const SessionEnv &env = envOf(ctx);
    bool timestamp = false;
    const OraDateTime d = dateArg(ctx, argv[0], &timestamp);
    timestamp = timestamp || asTimestamp;
    nlsArg(ctx, argc, argv, 2);
    // A value with a zone is a TIMESTAMP WITH TIME ZONE, shown in its own session format.
    const QString zone = zoneOfValue(argv[0]);
    const QString format = argc > 1 ? stringArg(ctx, argv[1])
        : !zone.isEmpty()           ? env.nlsTimestampTzFormat
        : timestamp                 ? env.nlsTimestampFormat
                                    : env.nlsDateFormat;
    resultText(ctx, formatDateTime(d, format, timestamp, 6, zone));
}

void fnToCharDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    toCharDateTime(ctx, argc, argv, false);
}

void fnToCharTimestamp(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    toCharDateTime(ctx, argc, argv, true);
}

OraDateTime toDateTime(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool timestamp)
{
    const SessionEnv &env = envOf(ctx);
    nlsArg(ctx, argc, argv, 2);
    const QString defaultFormat = timestamp ? env.nlsTimestampFormat : env.nlsDateFormat;
    QString text = stringArg(ctx, argv[0]);
    if (argc == 1 && typeOf(argv[0]) == SQLITE_TEXT) {
        // A datetime value given to TO_DATE goes through its text in the session format, as Oracle
        // converts it implicitly.
        bool fraction = false;
        if (const std::optional<OraDateTime> d = parseStorageDateTime(utf8Of(argv[0]), &fraction))
            text = formatDateTime(*d, defaultFormat, timestamp, 6);
    }
    return parseDateTime(
        text, argc > 1 ? stringArg(ctx, argv[1]) : defaultFormat, timestamp, statementTime(env));
}

void fnToDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    resultDate(ctx, toDateTime(ctx, argc, argv, false));
}

void fnToTimestamp(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    resultTimestamp(ctx, toDateTime(ctx, argc, argv, true));
}

void fnToNumber(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const int t = typeOf(argv[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const NlsSettings nls = nlsArg(ctx, argc, argv, 2);
    resultDecimal(
        ctx, parseNumberModel(stringArg(ctx, argv[0]), argc > 1 ? stringArg(ctx, argv[1]) : QString(), nls));
}

QByteArray hexToRaw(const QString &text)
{
    QString hex = text;
    if (hex.size() % 2)
        hex.prepend(QLatin1Char('0'));
    for (QChar c : hex) {
        if (!c.isDigit() && !(c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F')))
            fail(1465, QStringLiteral("invalid hex number"));
    }
    return QByteArray::fromHex(hex.toLatin1());
}

void fnRawToHex(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_BLOB)
        resultText(ctx, hexOf(argv[0]));
    else
        resultText(ctx, QString::fromLatin1(hexToRaw(stringArg(ctx, argv[0])).toHex().toUpper()));
}

void fnHexToRaw(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_BLOB)
        sqlite3_result_value(ctx, argv[0]);
    else
        resultBlob(ctx, hexToRaw(stringArg(ctx, argv[0])));
}

void fnToClob(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_BLOB)
        inconsistentTypes("CHAR", "BINARY");
    resultText(ctx, stringArg(ctx, argv[0]));
}

constexpr ScalarDef kFunctions[] = {
    {"ora_to_char_number", 1, 3, strict<fnToCharNumber>, true},
    {"ora_to_char_date", 1, 3, strict<fnToCharDate>, true},
    {"ora_to_char_timestamp", 1, 3, strict<fnToCharTimestamp>, true},
    {"ora_to_date", 1, 3, strict<fnToDate>, true},
    {"ora_to_timestamp", 1, 3, strict<fnToTimestamp>, true},
    {"ora_to_number", 1, 3, strict<fnToNumber>, true},
    {"ora_rawtohex", 1, 1, strict<fnRawToHex>, true},
    {"ora_hextoraw", 1, 1, strict<fnHexToRaw>, true},
    {"ora_to_blob", 1, 1, strict<fnHexToRaw>, true},
    {"ora_to_clob", 1, 1, strict<fnToClob>, true},
};

} // namespace

std::span<const ScalarDef> conversionFunctions()
{
    return kFunctions;
}

} // namespace engine::builtin
