/*
 * Converts interval text to one signed 64-bit count and back. The parsers match the text against a
 * regular expression, add up the magnitude field by field through checkedMulAdd, and apply the
 * sign last. The formatters go the other way: they take the absolute value, split it by division
 * and put the sign in front. Failures leave through small helpers that raise the Oracle code and
 * do not return, so the code after a check can rely on it.
 */
#include "engine/core/Interval.h"

#include "engine/core/EngineError.h"

#include <QRegularExpression>

#include <cstdlib>

namespace engine {

namespace {

[[noreturn]] void invalidInterval()
{
    fail(1867, QStringLiteral("the interval is invalid"));
}

[[noreturn]] void precisionTooSmall()
{
    fail(1873, QStringLiteral("the leading precision of the interval is too small"));
}

// A case needs no break because fail does not return. Units other than month, hour and minute get
// the seconds message.
[[noreturn]] void fieldOutOfRange(IntervalUnit unit)
{
    switch (unit) {
    case IntervalUnit::Month:
        fail(1843, QStringLiteral("not a valid month"));
    case IntervalUnit::Hour:
        fail(1850, QStringLiteral("hour must be between 0 and 23"));
    case IntervalUnit::Minute:
        fail(1851, QStringLiteral("minute must be between 0 and 59"));
    default:
        fail(1852, QStringLiteral("seconds must be between 0 and 59"));
    }
}

// Returns a * factor + b. The builtins report overflow as true, and it is raised as ORA-01873
// instead of wrapping to a wrong interval.
qint64 checkedMulAdd(qint64 a, qint64 factor, qint64 b)
{
    qint64 r = 0;
    if (__builtin_mul_overflow(a, factor, &r) || __builtin_add_overflow(r, b, &r))
        precisionTooSmall();
    return r;
}

// Up to nine digits of fraction as microseconds, rounded half up.
qint64 fractionMicros(const QString &digits)
{
    if (digits.isEmpty())
        return 0;
    // Padding before the cut gives nine digits whatever the input length: "5" becomes 500000000,
    // so the result is 500000 microseconds. Digits after the ninth are dropped.
    const QString nine = QString(digits + QStringLiteral("000000000")).left(9);
    // Rounding can reach a full second: "9999995" gives (999999500 + 500) / 1000 = 1000000. The
    // callers add the result to the total, so the carry needs no extra step.
    return (nine.toLongLong() + 500) / 1000;
}

qint64 number(const QString &digits)
{
    // Twelve digits always fit in 64 bits, so the conversion cannot overflow; leading zeros count
    // towards the limit. An empty capture converts to 0, which is how an absent ISO field counts
    // as nothing.
    if (digits.size() > 12)
        precisionTooSmall();
    return digits.toLongLong();
}

qint64 powerOfTen(int n)
{
    qint64 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

} // namespace

IntervalUnit intervalUnitOf(QStringView word)
{
    static const struct
    {
        const char *name;
        IntervalUnit unit;
    } units[] = {{"YEAR", IntervalUnit::Year}, {"MONTH", IntervalUnit::Month}, {"DAY", IntervalUnit::Day},
        {"HOUR", IntervalUnit::Hour}, {"MINUTE", IntervalUnit::Minute}, {"SECOND", IntervalUnit::Second}};
    for (const auto &u : units)
        if (word.compare(QLatin1String(u.name), Qt::CaseInsensitive) == 0)
            return u.unit;
    return IntervalUnit::None;
}

qint64 parseIntervalLiteral(
    const QString &text, IntervalUnit leading, IntervalUnit trailing, int leadingPrecision)
{
    // A literal with a single field, such as DAY, is handled as a range from that field to itself.
    if (trailing == IntervalUnit::None)
        trailing = leading;
    // The comparison relies on the declaration order of IntervalUnit. The last test refuses ranges
    // such as YEAR TO DAY, whose parts would mix months with microseconds.
    if (leading == IntervalUnit::None || trailing < leading || yearToMonth(leading) != yearToMonth(trailing))
        invalidInterval();
    QString pattern = QStringLiteral("^\\s*([+-])?");
    // Adds one capture group per field, with the separator that belongs before it. DAY TO MINUTE
    // yields a sign, digits, white space, digits, a colon and digits.
    for (int u = int(leading); u <= int(trailing); ++u) {
        if (u > int(leading))
            pattern += u == int(IntervalUnit::Month) ? QStringLiteral("-")
                : u == int(IntervalUnit::Hour)       ? QStringLiteral("\\s+")
                                                     : QStringLiteral(":");
        pattern += QStringLiteral("(\\d+)");
    }
    if (trailing == IntervalUnit::Second)
        pattern += QStringLiteral("(?:\\.(\\d*))?");
    pattern += QStringLiteral("\\s*$");
    const QRegularExpression re(pattern);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        invalidInterval();
    const bool negative = m.captured(1) == QLatin1String("-");
    const qint64 lead = number(m.captured(2));
    // A negative precision means no limit. With precision 2 the bound is 100, so 99 passes and 100
    // is refused.
    if (leadingPrecision >= 0 && lead >= powerOfTen(leadingPrecision))
        precisionTooSmall();
    // The fields after the leading one stay within their unit: 0-11 months, 0-23 hours, 0-59.
    static const qint64 limits[] = {0, 12, 0, 24, 60, 60};
    // Indexed by IntervalUnit, as limits is: the first two factors give months, the rest
    // microseconds.
    static const qint64 scale[]
        = {12, 1, kMicrosPerDay, 3600 * kMicrosPerSecond, 60 * kMicrosPerSecond, kMicrosPerSecond};
    qint64 value = checkedMulAdd(lead, scale[int(leading)], 0);
    // Group 1 is the sign and group 2 the leading field, so the next field, or the fraction if
    // there is none, is group 3.
    int group = 3;
    for (int u = int(leading) + 1; u <= int(trailing); ++u, ++group) {
        const qint64 field = number(m.captured(group));
        if (field >= limits[u])
            fieldOutOfRange(IntervalUnit(u));
        // For '1 02:03' DAY TO MINUTE the total goes 86400000000, 93600000000, 93780000000.
        value = checkedMulAdd(field, scale[u], value);
    }
    // The loop leaves group one past the last field, which is where the fraction was captured.
    if (trailing == IntervalUnit::Second)
        value = checkedMulAdd(1, value, fractionMicros(m.captured(group)));
    return negative ? -value : value;
}

qint64 parseDaySecondText(const QString &text)
{
    static const QRegularExpression sql(
        QStringLiteral("^\\s*([+-])?(\\d+)\\s+(\\d+):(\\d+):(\\d+)(?:\\.(\\d*))?\\s*$"));
    static const QRegularExpression iso(QStringLiteral(
        "^\\s*(-)?P(?:(\\d+)D)?(?:T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+)(?:\\.(\\d*))?S)?)?\\s*$"));
    QRegularExpressionMatch m = sql.match(text);
    const bool sqlForm = m.hasMatch();
    if (!sqlForm) {
        m = iso.match(text);
        // "P" alone, or "PT", names no field.
        if (!m.hasMatch()
            || (m.captured(2).isEmpty() && m.captured(3).isEmpty() && m.captured(4).isEmpty()
                && m.captured(5).isEmpty()))
            invalidInterval();
    }
    // Both patterns number their groups alike (sign, days, hours, minutes, seconds, fraction), so
    // one computation serves both.
    const qint64 hours = number(m.captured(3)), minutes = number(m.captured(4)),
                 seconds = number(m.captured(5));
    // Only the SQL form limits its fields. "PT36H" is accepted and counts as 36 hours.
    if (sqlForm && (hours > 23 || minutes > 59 || seconds > 59))
        invalidInterval();
    qint64 v = checkedMulAdd(number(m.captured(2)), kMicrosPerDay, 0);
    v = checkedMulAdd(hours, 3600 * kMicrosPerSecond, v);
    v = checkedMulAdd(minutes, 60 * kMicrosPerSecond, v);
    v = checkedMulAdd(seconds, kMicrosPerSecond, v);
    v = checkedMulAdd(1, v, fractionMicros(m.captured(6)));
    return m.captured(1) == QLatin1String("-") ? -v : v;
}

qint64 parseYearMonthText(const QString &text)
{
    static const QRegularExpression sql(QStringLiteral("^\\s*([+-])?(\\d+)-(\\d+)\\s*$"));
    // Day and time parts are matched but not captured, so "P1Y2M3D" gives 14 months. At least one
    // of years and months must be present.
    static const QRegularExpression iso(QStringLiteral(
        "^\\s*(-)?P(?:(\\d+)Y)?(?:(\\d+)M)?(?:\\d+D)?(?:T(?:\\d+H)?(?:\\d+M)?(?:\\d+(?:\\.\\d*)?S)?)?\\s*$"));
    QRegularExpressionMatch m = sql.match(text);
    const bool sqlForm = m.hasMatch();
    if (!sqlForm) {
        m = iso.match(text);
        if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
            invalidInterval();
    }
    const qint64 months = number(m.captured(3));
    if (sqlForm && months > 11)
        invalidInterval();
    const qint64 v = checkedMulAdd(number(m.captured(2)), 12, months);
    return m.captured(1) == QLatin1String("-") ? -v : v;
}

void checkIntervalPrecision(qint64 value, bool yearMonth, int precision)
{
    // Outside 0 to 9 digits no check is made.
    if (precision < 0 || precision >= 10)
        return;
    const qint64 lead = std::llabs(value) / (yearMonth ? 12 : kMicrosPerDay);
    if (lead >= powerOfTen(precision))
        precisionTooSmall();
}

qint64 roundIntervalFraction(qint64 micros, int digits)
{
    if (digits < 0 || digits >= 6)
        return micros;
    const qint64 unit = powerOfTen(6 - digits);
    const qint64 a = std::llabs(micros);
    // Works on the magnitude, so halves round away from zero: with 3 digits the unit is 1000, and
    // -1500 becomes -2000.
    const qint64 r = (a + unit / 2) / unit * unit;
    return micros < 0 ? -r : r;
}

QString yearMonthText(qint64 months, int leadingPrecision)
{
    const qint64 a = std::llabs(months);
    // The width is a minimum: 14 months print as "+01-02" at width 2, while a longer year count is
    // printed in full.
    return QStringLiteral("%1%2-%3")
        .arg(months < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(a / 12, leadingPrecision < 0 ? 2 : leadingPrecision, 10, QLatin1Char('0'))
        .arg(a % 12, 2, 10, QLatin1Char('0'));
}

QString daySecondText(qint64 micros, int leadingPrecision, int fractionDigits)
{
    const qint64 a = std::llabs(micros);
    const qint64 days = a / kMicrosPerDay;
    const qint64 rest = a % kMicrosPerDay;
    const qint64 seconds = rest / kMicrosPerSecond;
    QString out = QStringLiteral("%1%2 %3:%4:%5")
                      .arg(micros < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                      .arg(days, leadingPrecision < 0 ? 2 : leadingPrecision, 10, QLatin1Char('0'))
                      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    const int digits = fractionDigits < 0 ? 6 : fractionDigits;
    if (digits > 0) {
        QString fraction = QStringLiteral("%1").arg(rest % kMicrosPerSecond, 6, 10, QLatin1Char('0'));
        // Surplus digits are cut here, not rounded; roundIntervalFraction does the rounding.
        // Beyond six digits, zeros are appended.
        out += QLatin1Char('.')
            + (digits <= 6 ? fraction.left(digits) : fraction + QString(digits - 6, QLatin1Char('0')));
    }
    return out;
}

} // namespace engine
