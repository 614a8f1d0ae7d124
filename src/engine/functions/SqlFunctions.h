// Oracle's built-in SQL functions for the LOCAL instance, as application-defined functions of a
// SQLite connection, and the format models (TO_CHAR, TO_DATE, TO_NUMBER) behind them.
//
// The translator turns an Oracle expression into SQLite text that calls these functions by the
// names below; values follow the storage rules of EngineTypes.h (dates as 'YYYY-MM-DD HH24:MI:SS'
// text, no empty texts). A function that fails sets an SQLite error whose message is the Oracle
// error, "ORA-01722: invalid number", which the engine reports with that code.
//
// Names, arguments ([] optional) and meaning; every function returns NULL for a NULL argument
// unless said otherwise, and never returns an empty text (NULL instead).
//
// Characters
//   ora_substr(s, pos [, len])        SUBSTR: pos 0 counts as 1, negative counts from the end
//   ora_instr(s, sub [, pos [, occ]]) INSTR, negative pos searches backwards
//   ora_length(s), ora_lengthb(s)     characters, UTF-8 bytes
//   ora_upper(s), ora_lower(s), ora_initcap(s)            Unicode aware
//   ora_lpad(s, n [, pad]), ora_rpad(s, n [, pad])       pad defaults to a blank; n < 1 gives NULL
//   ora_ltrim(s [, set]), ora_rtrim(s [, set])
//   ora_trim(spec, ch, s)             TRIM([LEADING|TRAILING|BOTH] [ch] FROM s); spec 'LEADING',
//                                     'TRAILING' or 'BOTH', ch NULL for a blank
//   ora_replace(s, from [, to])       a NULL 'from' returns s; a NULL 'to' removes
//   ora_translate(s, from, to)
//   ora_chr(n), ora_ascii(s)
//   ora_concat(a, b)                  || and CONCAT: NULL counts as empty; numbers and dates are
//                                     converted as TO_CHAR without a format converts them
//   ora_reverse(s), ora_soundex(s)
//   ora_regexp_like(s, pattern [, flags])     1 or 0
//   ora_regexp_substr(s, pattern [, pos [, occ [, flags [, group]]]])
//   ora_regexp_instr(s, pattern [, pos [, occ [, retopt [, flags]]]])
//   ora_regexp_replace(s, pattern [, repl [, pos [, occ [, flags]]]])
//   ora_regexp_count(s, pattern [, pos [, flags]])
// Numbers (arguments that are texts are converted as TO_NUMBER does, else ORA-01722)
//   ora_num(x)                        the implicit conversion of a text to a number
//   ora_div(a, b)                     a / b as a decimal division; ORA-01476 when b is 0
//   ora_round(x [, n]), ora_trunc(x [, n])    numbers only
//   ora_mod(a, b)                     MOD: b = 0 returns a
//   ora_ceil(x), ora_floor(x), ora_abs(x), ora_sign(x), ora_power(a, b), ora_sqrt(x)
//   ora_exp(x), ora_ln(x), ora_log(base, x), ora_bitand(a, b), ora_remainder(a, b)
//   ora_greatest(a, ...), ora_least(a, ...)   NULL when any argument is NULL; the first
//                                     argument's kind (number or text) decides the comparison
//   ora_nvl2(a, b, c)
// Dates (arguments are DATE texts; a TIMESTAMP text counts as its DATE part where Oracle does so)
//   ora_sysdate(), ora_systimestamp(), ora_current_date(), ora_current_timestamp()
//                                     the time the current statement started (SessionEnv)
//   ora_date_add(d, days)             d + days (fractions of days kept to the second)
//   ora_date_diff(a, b)               a - b in days, with fractions
//   ora_add_months(d, n), ora_months_between(a, b), ora_last_day(d), ora_next_day(d, day)
//   ora_round_date(d [, fmt]), ora_trunc_date(d [, fmt])   fmt default 'DD'
//   ora_extract(field, d)             EXTRACT(YEAR|MONTH|DAY|HOUR|MINUTE|SECOND FROM d)
// Conversions
//   ora_to_char_number(n [, fmt [, nls]]), ora_to_char_date(d [, fmt [, nls]]),
//   ora_to_char_timestamp(t [, fmt [, nls]])   without fmt: the session's NLS formats
//   ora_to_date(s [, fmt [, nls]]), ora_to_timestamp(s [, fmt [, nls]])
//   ora_to_number(s [, fmt [, nls]])
//   ora_rawtohex(b), ora_hextoraw(s), ora_to_blob(x), ora_to_clob(x)
// Environment
//   ora_user(), ora_uid(), ora_userenv(param), ora_sys_context(namespace, param [, len])
//   ora_sys_guid()                    16 random bytes
// ROWID: an 18-character text made of the object id and the SQLite rowid
//   ora_rowid(objectId, rowid)        the ROWID text
//   ora_rowid_row(rowidText)          the rowid inside it, NULL for a malformed text
// Aggregates
//   ora_stddev(x), ora_variance(x), ora_median(x), ora_listagg(x [, sep])
#pragma once

#include "engine/core/EngineTypes.h"
#include "engine/core/SessionEnv.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>
#include <string_view>

struct sqlite3;

namespace engine {

// Registers every function above on the connection. Returns false (and a message) when SQLite
// refuses a registration.
bool registerOracleFunctions(sqlite3 *db, SessionEnv *env, QString *error = nullptr);

// The format models, for callers outside SQL (the command-line client shows dates this way).
// Each throws EngineError with Oracle's code for a bad format or a value that does not fit it.
QString formatDate(const QDateTime &value, const QString &format, const SessionEnv &env);
QString formatTimestamp(
    const QDateTime &value, int fractionDigits, const QString &format, const SessionEnv &env);
QString formatNumber(double value, const QString &format, const SessionEnv &env); // empty format: TO_CHAR(n)
QString formatNumberText(qint64 value, const QString &format, const SessionEnv &env);
QDateTime parseDate(const QString &text, const QString &format, const SessionEnv &env);
double parseNumber(const QString &text, const QString &format, const SessionEnv &env);

// DBMS_RANDOM over the session's generator, for SQL and the PL/SQL package alike. SEED takes a
// number as it is and a text through a hash that is the same in every run.
void randomSeed(SessionEnv &env, const QVariant &seed);
double randomValue(SessionEnv &env); // [0, 1)
double randomNormal(SessionEnv &env); // standard normal distribution
qint64 randomInteger(SessionEnv &env); // -2^31 <= n < 2^31
// STRING: 'U' upper case letters, 'L' lower, 'A' both, 'X' upper case and digits, 'P' any
// printable character; another option gives upper case letters. Empty for a length below 1.
QString randomString(SessionEnv &env, const QString &option, qint64 length);

// Storage texts of dates and timestamps (EngineTypes.h) to and from QDateTime.
QString dateToStorage(const QDateTime &value);
QString timestampToStorage(const QDateTime &value);
std::optional<QDateTime> dateFromStorage(const QString &text); // also reads timestamp texts
std::optional<QDateTime> dateFromStorage(std::string_view utf8); // the same, from the stored bytes

// The zone ALTER SESSION SET TIME_ZONE names, as SESSIONTIMEZONE shows it: an offset
// ("+02:00"), a region in its own spelling, LOCAL (this machine's offset) or DBTIMEZONE.
// ORA-01882, ORA-01857 or ORA-01874 for a zone that is none.
QString sessionTimeZoneSetting(const QString &text);

} // namespace engine
