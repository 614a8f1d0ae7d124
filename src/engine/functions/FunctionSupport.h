// What the families of built-in functions share (private to functions/): the guard that turns an
// EngineError into the SQLite error text, reading arguments with Oracle's implicit conversions,
// setting results, and the table each family lists its functions in.
//
// Every function body may throw EngineError; the guard around it turns the error into the SQLite
// error text "ORA-nnnnn: message" that the engine reports with its code. Arguments are read with
// Oracle's implicit conversions (a text where a number is expected goes through TO_NUMBER, a
// number where a text is expected through TO_CHAR), numbers are returned as INTEGER when whole
// and as REAL otherwise, and an empty text is always returned as NULL.
#pragma once

#include "engine/core/EngineError.h"
#include "engine/functions/FormatModels.h"
#include "engine/functions/SqlFunctions.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <sqlite3.h>

#include <new>
#include <span>
#include <string>
#include <string_view>

namespace engine::builtin {

// ---------------------------------------------------------------------------------------------
// Errors and the guard

[[noreturn]] void outOfRange(const QString &argument); // ORA-01428
[[noreturn]] void inconsistentTypes(const char *expected, const char *got); // ORA-00932
void reportError(sqlite3_context *ctx, const QString &message);

using Function = void (*)(sqlite3_context *, int, sqlite3_value **);

// Strict functions return NULL as soon as one argument is NULL, as most of Oracle's do.
template<Function F, bool Strict>
void guarded(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (Strict) {
        for (int i = 0; i < argc; ++i) {
            if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
                sqlite3_result_null(ctx);
                return;
            }
        }
    }
    try {
        F(ctx, argc, argv);
    } catch (const EngineError &e) {
        reportError(ctx, e.message());
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception &e) {
        reportError(ctx, QString::fromUtf8(e.what()));
    }
}

template<Function F>
inline constexpr Function strict = &guarded<F, true>;
template<Function F>
inline constexpr Function loose = &guarded<F, false>;

// ---------------------------------------------------------------------------------------------
// The families' tables

struct ScalarDef
{
    const char *name;
    int minArgs;
    int maxArgs; // -1: any number from minArgs on
    Function fn; // strict<f> or loose<f>
    bool deterministic;
};

// Each also runs as a window function, so every one can take a row back out.
struct AggregateDef
{
    const char *name;
    int args;
    void (*step)(sqlite3_context *, int, sqlite3_value **);
    void (*final)(sqlite3_context *);
    void (*value)(sqlite3_context *);
    void (*inverse)(sqlite3_context *, int, sqlite3_value **);
};

std::span<const ScalarDef> characterFunctions(); // CharFunctions.cpp
std::span<const ScalarDef> regexFunctions(); // RegexFunctions.cpp
std::span<const ScalarDef> numberFunctions(); // NumberFunctions.cpp
std::span<const ScalarDef> dateFunctions(); // DateFunctions.cpp
std::span<const ScalarDef> intervalFunctions(); // IntervalFunctions.cpp
std::span<const ScalarDef> randomFunctions(); // RandomFunctions.cpp
std::span<const ScalarDef> timeZoneFunctions(); // TimeZoneFunctions.cpp
std::span<const ScalarDef> jsonFunctions(); // JsonFunctions.cpp
std::span<const ScalarDef> cycleFunctions(); // CycleFunctions.cpp
std::span<const ScalarDef> statisticFunctions(); // StatisticFunctions.cpp
std::span<const AggregateDef> statisticAggregates(); // StatisticFunctions.cpp
std::span<const ScalarDef> conversionFunctions(); // ConversionFunctions.cpp
std::span<const ScalarDef> miscFunctions(); // MiscFunctions.cpp: environment, ROWID
std::span<const AggregateDef> aggregateFunctions(); // AggregateFunctions.cpp

// ---------------------------------------------------------------------------------------------
// Session

inline SessionEnv &envOf(sqlite3_context *ctx)
{
    return *static_cast<SessionEnv *>(sqlite3_user_data(ctx));
}

NlsSettings nlsOf(const SessionEnv &env);
OraDateTime fromQDateTime(const QDateTime &value);
QDateTime toQDateTime(const OraDateTime &value);
OraDateTime statementTime(const SessionEnv &env);

// ---------------------------------------------------------------------------------------------
// Arguments

inline int typeOf(sqlite3_value *v)
{
    return sqlite3_value_type(v);
}

inline std::string_view utf8Of(sqlite3_value *v)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return text ? std::string_view(text, size_t(sqlite3_value_bytes(v))) : std::string_view();
}

QString hexOf(sqlite3_value *v); // a BLOB as upper-case hexadecimal text
Decimal decimalArg(sqlite3_context *ctx, sqlite3_value *v);
double doubleArg(sqlite3_context *ctx, sqlite3_value *v);
// An argument Oracle reads as an integer: fractions are cut off.
qint64 integerArg(sqlite3_context *ctx, sqlite3_value *v);
// A character argument: numbers as TO_CHAR shows them, RAW as its hexadecimal text.
QString stringArg(sqlite3_context *ctx, sqlite3_value *v);
std::string utf8Arg(sqlite3_context *ctx, sqlite3_value *v);
// A DATE or TIMESTAMP argument. A text that is not in storage form is converted with the session's
// NLS_DATE_FORMAT, as Oracle converts a string where it expects a date.
OraDateTime dateArg(sqlite3_context *ctx, sqlite3_value *v, bool *isTimestamp = nullptr);

// ---------------------------------------------------------------------------------------------
// Time zones (TimeZoneFunctions.cpp)

// A zone as Oracle names it: an offset ("+02:00") or a region ("Europe/Oslo", in any case).
struct TimeZone
{
    QTimeZone region; // invalid for an offset
    int fixedOffset = 0; // seconds east of UTC, for an offset
    QString name; // as values keep it: "+02:00", or the region's own spelling
};
// ORA-01882 for a region Qt's zone database does not know, ORA-01874 for an offset beyond 14 hours.
TimeZone timeZoneNamed(const QString &text);
// The zone a datetime value's storage text carries; empty for one in the session's zone.
QString zoneOfValue(sqlite3_value *v);
OraDateTime toUtc(const OraDateTime &local, const TimeZone &zone);
OraDateTime fromUtc(const OraDateTime &utc, const TimeZone &zone);
// A datetime argument as the instant in UTC, its zone applied.
OraDateTime valueInUtc(sqlite3_context *ctx, sqlite3_value *v);
// The zone's offset in seconds and its abbreviation ("CET"; empty for an offset) at a local time.
int zoneOffsetAt(const OraDateTime &local, const QString &zone);
QString zoneAbbreviation(const OraDateTime &local, const QString &zone);

// ---------------------------------------------------------------------------------------------
// Results

void resultText(sqlite3_context *ctx, const QString &text);
void resultUtf8(sqlite3_context *ctx, const std::string &text);
void resultBlob(sqlite3_context *ctx, const QByteArray &bytes);
void resultDouble(sqlite3_context *ctx, double v);
void resultDecimal(sqlite3_context *ctx, const Decimal &d);
// Rounds a result to the 15 digits a double shows, where Oracle's decimal arithmetic is exact.
double round15(double v);
void resultDate(sqlite3_context *ctx, const OraDateTime &v);
void resultTimestamp(sqlite3_context *ctx, const OraDateTime &v);
// JSON (JsonFunctions.cpp): kJsonSubtype marks JSON text as SQLite's own JSON functions do, so
// that another JSON function takes it as JSON rather than as a string.
constexpr unsigned kJsonSubtype = 'J';
void appendJsonValue(QByteArray &out, sqlite3_value *v); // a number or JSON as is, text quoted
void resultJson(sqlite3_context *ctx, const QByteArray &json);

} // namespace engine::builtin
