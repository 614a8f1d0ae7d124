// The store functions: each value written into a column passes one of these, converted to the
// column's type, checked against its length or precision, rounded to its scale, with Oracle's
// error when it does not fit. Beside them, the readers of the option texts the catalog records
// for a table (ora_opt, ora_opt_bytes, ora_external), which the dictionary views call.
#include "engine/functions/StoreFunctions.h"
#include "engine/core/Calendar.h"
#include "engine/functions/FunctionSupport.h"
#include "engine/functions/SqlFunctions.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

namespace {

// The length of a text in UTF-8 bytes, counted without converting it.
qsizetype utf8Length(QStringView t)
{
    // Example: "é" counts 2, "€" counts 3, and a character above U+FFFF, held as two UTF-16 units,
    // counts 4.
    qsizetype n = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t u = t[i].unicode();
        if (u < 0x80)
            n += 1;
        else if (u < 0x800)
            n += 2;
        else if (QChar::isHighSurrogate(u) && i + 1 < t.size() && QChar::isLowSurrogate(t[i + 1].unicode())) {
            n += 4;
            // Steps over the low half of the pair, which would otherwise be counted again as 3
            // bytes on the next turn.
            ++i;
        } else
            n += 3;
    }
    return n;
}

// Fills just the field that matches the storage class. A BLOB keeps its type but is read into
// text, and the cell functions below treat it as text, since they single out only NULL, INTEGER
// and FLOAT.
Cell cellOf(sqlite3_value *v)
{
    Cell c;
    // The type is read before any text conversion, because SQLite leaves a value's reported type
    // undefined once it has been converted.
    c.type = sqlite3_value_type(v);
    if (c.type == SQLITE_INTEGER)
        c.i = sqlite3_value_int64(v);
    else if (c.type == SQLITE_FLOAT)
        c.d = sqlite3_value_double(v);
    else if (c.type != SQLITE_NULL)
        c.text = argText(v);
    return c;
}

void setResult(sqlite3_context *ctx, const Cell &c)
{
    switch (c.type) {
    case SQLITE_INTEGER:
        sqlite3_result_int64(ctx, c.i);
        break;
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, c.d);
        break;
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        break;
    default: {
        const QByteArray b = c.text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy; b is gone when this block ends.
        sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    }
}

// Wraps storeNumberCell for SQL: the argument becomes a Cell, is converted in place, and goes back
// as the result or as an error.
void storeNumber(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    Cell c = cellOf(v);
    QString error;
    if (!storeNumberCell(c, sqlite3_value_int(argv[1]), sqlite3_value_int(argv[2]), &error)) {
        resultError(ctx, error);
        return;
    }
    // An integer that came through unchanged is handed back as the argument itself. Text '12'
    // turned into 12, or 1234 rounded to 1200 by scale -2, differs from the argument and is built
    // anew from the cell.
    if (c.type == SQLITE_INTEGER && type == SQLITE_INTEGER && c.i == sqlite3_value_int64(v))
        sqlite3_result_value(ctx, v);
    else
        setResult(ctx, c);
}

// Tries a shortcut for ASCII text first and leaves the rest to storeCharCell. Both must give the
// same answer, so a change to the length, padding or empty-text rules there has to be matched in
// the shortcut's condition.
void storeChar(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const int max = sqlite3_value_int(argv[1]);
    const bool pad = sqlite3_value_int(argv[3]) != 0;
    if (sqlite3_value_type(v) == SQLITE_TEXT) {
        // Plain ASCII text is its own UTF-8 and has as many characters as bytes: when it fits
        // and needs no blanks it is stored as given, with no round trip through QString.
        const auto *p = sqlite3_value_text(v);
        const int n = sqlite3_value_bytes(v);
        bool ascii = p != nullptr;
        for (int k = 0; ascii && k < n; ++k)
            ascii = p[k] < 0x80;
        // Empty text is kept out because storeCharCell turns it into NULL. The chars flag need not
        // be looked at, as both units give the same count for ASCII. With max 5, 'AB' is returned
        // as it is without pad, but goes on to storeCharCell with pad to receive three blanks.
        if (ascii && n > 0 && (max <= 0 || n == max || (n < max && !pad))) {
            sqlite3_result_value(ctx, v);
            return;
        }
    }
    Cell c = cellOf(v);
    QString error;
    if (!storeCharCell(c, max, sqlite3_value_int(argv[2]) != 0, pad, argText(argv[4]), &error)) {
        resultError(ctx, error);
        return;
    }
    setResult(ctx, c);
}

// Serves both ora_store_date, registered with one argument, and ora_store_timestamp, registered
// with two. They share the reading of the text and part ways at the number of digits.
void storeDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(v) != SQLITE_TEXT) {
        resultError(ctx, QStringLiteral("ORA-00932: inconsistent datatypes: expected DATE got NUMBER"));
        return;
    }
    // Read as the storage text it usually is, to the nanosecond (the local time of a value with
    // a zone), else in the session's date format.
    OraDateTime d;
    if (auto stored = parseStorageDateTime(builtin::utf8Of(v))) {
        d = *stored;
    } else {
        // The parser reports a bad date by throwing. The exception has to be turned into an SQL
        // error here, since it must not travel up through SQLite's C code.
        try {
            const SessionEnv &env = builtin::envOf(ctx);
            d = builtin::fromQDateTime(parseDate(argText(v), env.nlsDateFormat, env));
        } catch (const EngineError &e) {
            resultError(ctx, e.message());
            return;
        }
    }
    // A missing digits argument, or a negative one, selects the DATE form. That form drops the
    // fraction without rounding, so 23:59:59.9 stays 23:59:59 and never moves to the next day.
    const int digits = argc > 1 ? sqlite3_value_int(argv[1]) : -1;
    if (digits < 0) {
        d.nanos = 0;
        const std::string text = dateStorageText(d);
        sqlite3_result_text(ctx, text.data(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    // TIMESTAMP(p) keeps p digits of the fraction, rounded.
    qint64 unit = 1;
    // The unit is the number of nanoseconds in the last digit kept. For p = 3 it is 1000000, so
    // 123456789 becomes (123456789 + 500000) / 1000000 = 123 by whole division, then 123000000.
    // For p = 9 it is 1 and nothing changes.
    for (int i = std::clamp(digits, 0, 9); i < 9; ++i)
        unit *= 10;
    const qint64 nanos = (d.nanos + unit / 2) / unit * unit;
    // Rounding can fill the whole second: 999600000 with p = 3 gives 1000000000. The carry goes
    // through the total seconds so that minute, hour, day and year follow it.
    if (nanos >= 1000000000) {
        d = OraDateTime::fromTotalSeconds(d.totalSeconds() + 1);
        d.nanos = 0;
    } else {
        d.nanos = int(nanos);
    }
    const std::string text = timestampStorageText(d);
    sqlite3_result_text(ctx, text.data(), int(text.size()), SQLITE_TRANSIENT);
}

void storeRaw(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QByteArray b;
    if (sqlite3_value_type(v) == SQLITE_BLOB) {
        b = QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
    } else {
        // Anything but a BLOB is taken as hex digits, a number included: 12 is read as the text
        // "12" and gives the single byte 0x12.
        const QString hex = argText(v);
        static const QRegularExpression isHex(QStringLiteral("^[0-9A-Fa-f]*$"));
        // The check has to come before fromHex, which skips characters that are not hex digits
        // instead of reporting them. An odd number of digits passes: "ABC" gives the bytes 0A BC.
        if (!isHex.match(hex).hasMatch()) {
            resultError(ctx, QStringLiteral("ORA-01465: invalid hex number"));
            return;
        }
        b = QByteArray::fromHex(hex.toLatin1());
    }
    const int max = sqlite3_value_int(argv[1]);
    // The limit counts bytes after decoding, so 'FFFF' takes 2 of them. A max of 0 or less means
    // no limit.
    if (max > 0 && b.size() > max) {
        resultError(ctx,
            QStringLiteral("ORA-12899: value too large for column %1 (actual: %2, maximum: %3)")
                .arg(argText(argv[2]))
                .arg(b.size())
                .arg(max));
        return;
    }
    sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// ora_opt(options, key, default): the value written after key in a recorded option text
// ("PCTFREE 20 TABLESPACE USERS STORAGE (INITIAL 64K)"), as a number when it is one.
QString optionToken(const QString &options, const QString &key)
{
    // Keywords and names of the options are Oracle's, without regard to case.
    const QString text = QLatin1Char(' ') + options.toUpper() + QLatin1Char(' ');
    // The blanks around the key, and those added at both ends of the text, make it match whole
    // words only. The key itself is not upper-cased, so callers must pass it in capitals.
    const QString needle = QLatin1Char(' ') + key + QLatin1Char(' ');
    qsizetype at = text.indexOf(needle);
    if (at < 0) {
        // The first option inside parentheses follows "(" and not a blank, as INITIAL does in
        // "STORAGE (INITIAL 64K)". This pattern is as long as needle, so the skip below suits
        // both.
        at = text.indexOf(QLatin1Char('(') + key + QLatin1Char(' '));
        if (at < 0)
            return {};
    }
    QString rest = text.mid(at + needle.size()).trimmed();
    // The value stops at a blank or a closing parenthesis: "64K)" yields "64K".
    const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[ )]")));
    return end < 0 ? rest : rest.left(end);
}

void optionValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString tok = optionToken(argText(argv[0]), argText(argv[1]));
    // An option that is not recorded gives the caller's default back with its own type.
    if (tok.isEmpty()) {
        sqlite3_result_value(ctx, argv[2]);
        return;
    }
    bool ok = false;
    const qint64 n = tok.toLongLong(&ok);
    if (ok) {
        sqlite3_result_int64(ctx, n);
        return;
    }
    const QByteArray b = tok.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// ora_external(options, part): a part of an external table's recorded definition, EXTERNAL
// (TYPE t DEFAULT DIRECTORY d ACCESS PARAMETERS (...) LOCATION (...)): the type, the directory,
// or the text inside the parentheses of the access parameters or the location.
void externalPart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString options = argText(argv[0]);
    const QString part = argText(argv[1]).toUpper();
    // This search minds case, unlike the search for the part further down: the recorded text must
    // hold "EXTERNAL (" in capitals with one blank.
    const qsizetype at = options.indexOf(QLatin1String("EXTERNAL ("));
    if (at < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    // The definition, up to its closing parenthesis.
    int depth = 0;
    // Position at + 9 is the opening parenthesis itself, so the first turn raises depth to 1 and
    // the loop ends at its partner, past any nested pairs. If that partner is missing, end stays
    // at the end of the text and the definition runs that far.
    qsizetype end = at + 9;
    for (; end < options.size(); ++end) {
        if (options[end] == QLatin1Char('('))
            ++depth;
        else if (options[end] == QLatin1Char(')') && --depth == 0)
            break;
    }
    const QString def = options.mid(at + 10, end - at - 10);
    // The capitals serve only to find the part. The value is cut from def, so file names and
    // access parameters keep their case.
    const QString upper = def.toUpper();
    QString value;
    const qsizetype k = upper.indexOf(part);
    if (k >= 0) {
        QString rest = def.mid(k + part.size()).trimmed();
        if (rest.startsWith(QLatin1Char('('))) {
            int d = 0;
            qsizetype e = 0;
            for (; e < rest.size(); ++e) {
                if (rest[e] == QLatin1Char('('))
                    ++d;
                else if (rest[e] == QLatin1Char(')') && --d == 0)
                    break;
            }
            // Here e is the index of the matching parenthesis. For "('a.csv')" it is 8, and the 7
            // characters from index 1 are 'a.csv' with its quotes.
            value = rest.mid(1, e - 1).trimmed();
        } else {
            value = rest.simplified()
                        .section(QLatin1Char(' '), 0, 0)
                        .toUpper(); // a name: the access driver or directory
        }
    }
    if (value.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray b = value.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// Like optionValue, but for sizes with a unit letter. A token that is no number even without its
// letter, such as UNLIMITED, gives the default and not the text.
void optionBytes(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QString tok = optionToken(argText(argv[0]), argText(argv[1])).toUpper();
    if (tok.isEmpty()) {
        sqlite3_result_value(ctx, argv[2]);
        return;
    }
    qint64 mult = 1;
    static const char units[] = {'K', 'M', 'G', 'T'};
    for (int i = 0; i < 4; ++i)
        if (tok.endsWith(QLatin1Char(units[i]))) {
            // K is 2^10, M 2^20, G 2^30 and T 2^40, so "64K" becomes 64 * 1024 = 65536.
            mult = qint64(1) << (10 * (i + 1));
            tok.chop(1);
        }
    bool ok = false;
    const qint64 n = tok.toLongLong(&ok);
    if (ok)
        sqlite3_result_int64(ctx, n * mult);
    else
        sqlite3_result_value(ctx, argv[2]);
}

} // namespace

void resultError(sqlite3_context *ctx, const QString &message)
{
    builtin::reportError(ctx, message);
}

QString argText(sqlite3_value *v)
{
    // The text is fetched before its byte count, which then refers to the UTF-8 form. SQL NULL
    // gives a null QString, which callers see as empty.
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

// Whether a whole number is stored unchanged by a NUMBER(precision, scale) column: the common
// case, which needs no rounding. Below 2^53 the exact comparison with the limit agrees with the
// general path's double one; false sends the value there.
bool integerFits(qint64 i, int precision, int scale)
{
    if (precision <= 0 && scale == -1)
        return true;
    static constexpr qint64 kPowers[]
        = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000,
            100000000000, 1000000000000, 10000000000000, 100000000000000, 1000000000000000};
    // 2^53 is about 9.007e15, below 10^16. A column with 16 or more digits before the point
    // therefore holds any value in this range, and the table can stop at 10^15.
    constexpr qint64 kExact = qint64(1) << 53;
    const int s = scale == -1 ? 0 : scale;
    // Digits left before the decimal point. NUMBER(5,2) leaves 3, so 999 fits, while 1000 returns
    // false and the general path reports the error.
    const int digits = (precision > 0 ? precision : 38) - s;
    // A negative scale returns false because it rounds even whole numbers. The range test on i
    // comes before the negation, which so cannot overflow. Negative digits, as for NUMBER(2,5),
    // are also left to the general path.
    return s >= 0 && i > -kExact && i < kExact
        && (digits >= int(std::size(kPowers)) || (digits >= 0 && (i < 0 ? -i : i) < kPowers[digits]));
}

// Returns false with error set and c untouched. On success c holds NULL, an INTEGER or a FLOAT,
// never text.
bool storeNumberCell(Cell &c, int precision, int scale, QString *error)
{
    if (c.type == SQLITE_NULL)
        return true;
    if (c.type == SQLITE_INTEGER && integerFits(c.i, precision, scale))
        return true;
    double d;
    bool isInt = false;
    qint64 i = 0;
    if (c.type == SQLITE_INTEGER) {
        i = c.i;
        d = double(i);
        isInt = true;
    } else if (c.type == SQLITE_FLOAT) {
        d = c.d;
    } else {
        const QString t = c.text.trimmed();
        bool ok = false;
        d = t.toDouble(&ok);
        if (!ok || t.isEmpty()) {
            // Empty or blank text is stored as NULL, not refused as an invalid number.
            if (t.isEmpty()) {
                c = Cell();
                return true;
            }
            *error = QStringLiteral("ORA-01722: invalid number");
            return false;
        }
        // Text such as "12" keeps its exact integer; "12.5" and "1e3" do not parse as one and go
        // on as doubles.
        i = t.toLongLong(&isInt);
    }
    if (precision > 0 || scale != -1) {
        const int s = scale == -1 ? 0 : scale;
        // A whole number has nothing to round at scale 0 or above, and skipping the step spares
        // its digits beyond 2^53 a trip through double. Otherwise halves go away from zero: 12.125
        // at scale 2 becomes 1212.5, then 1213, then 12.13. At scale -2, 1234 becomes 1200.
        if (!(isInt && s >= 0)) {
            const double f = std::pow(10.0, s);
            d = std::round(d * f) / f;
            isInt = false;
        }
        const int p = precision > 0 ? precision : 38;
        // The limit is tested after rounding, so a value can be pushed over it: in NUMBER(4,2),
        // 99.996 rounds to 100, which reaches 10^(4-2) and is refused.
        const double limit = std::pow(10.0, p - s);
        if (std::fabs(isInt ? double(i) : d) >= limit) {
            *error
                = QStringLiteral("ORA-01438: value larger than specified precision allowed for this column");
            return false;
        }
    }
    c = Cell();
    if (isInt) {
        c.type = SQLITE_INTEGER;
        c.i = i;
    } else if (std::fabs(d) < 9.2e18 && d == std::floor(d)) {
        // A whole double is stored as an INTEGER, so 5.0 and 5 are kept alike. The bound of 9.2e18
        // lies just under 2^63, which keeps the cast in range.
        c.type = SQLITE_INTEGER;
        c.i = qint64(d);
    } else {
        c.type = SQLITE_FLOAT;
        c.d = d;
    }
    return true;
}

bool storeCharCell(Cell &c, int max, bool chars, bool pad, const QString &column, QString *error)
{
    if (c.type == SQLITE_NULL)
        return true;
    QString t;
    if (c.type == SQLITE_INTEGER)
        t = QString::number(c.i);
    else if (c.type == SQLITE_FLOAT)
        t = formatNumber(c.d, QString(), SessionEnv());
    else
        t = c.text;
    // From here the value lives only in t. Empty text thus leaves c as NULL, and so does a failed
    // length check: unlike storeNumberCell, this function does not keep the old value on error.
    c = Cell();
    if (t.isEmpty())
        return true;
    // With max 0 or less there is neither a length check nor padding.
    if (max > 0) {
        const int actual = chars ? int(t.size()) : int(utf8Length(t));
        if (actual > max) {
            *error = QStringLiteral("ORA-12899: value too large for column %1 (actual: %2, maximum: %3)")
                         .arg(column)
                         .arg(actual)
                         .arg(max);
            return false;
        }
        // A blank is one character and one byte, so the same difference fills the column in either
        // unit: "é" in a column of 3 bytes counts 2 and gets one blank.
        if (pad && actual < max)
            t += QString(max - actual, QLatin1Char(' '));
    }
    c.type = SQLITE_TEXT;
    c.text = t;
    return true;
}

void resultNumber(sqlite3_context *ctx, double v)
{
    // The bound keeps the cast inside the 64-bit range; larger whole values stay REAL.
    if (std::fabs(v) < 9.2e18 && v == std::floor(v))
        sqlite3_result_int64(ctx, qint64(v));
    else
        sqlite3_result_double(ctx, v);
}

void registerStoreFunctions(sqlite3 *db, SessionEnv *env)
{
    // SQLITE_DETERMINISTIC promises that equal arguments give equal results, so SQLite may reuse a
    // result. A function given these flags must not read session settings.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(
        db, "ora_store_number", 4, flags, nullptr, storeNumber, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_store_char", 5, flags, nullptr, storeChar, nullptr, nullptr, nullptr);
    // The two date functions go without the deterministic flag, because text that is not in
    // storage form is read by the session's date format. They receive env for the same reason, so
    // it must outlive its use by the connection.
    sqlite3_create_function_v2(
        db, "ora_store_date", 1, SQLITE_UTF8, env, storeDate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        db, "ora_store_timestamp", 2, SQLITE_UTF8, env, storeDate, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_store_raw", 3, flags, nullptr, storeRaw, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ora_opt", 3, flags, nullptr, optionValue, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        db, "ora_external", 2, flags, nullptr, externalPart, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        db, "ora_opt_bytes", 3, flags, nullptr, optionBytes, nullptr, nullptr, nullptr);
}

} // namespace engine
