// Oracle's datetime and number format models (TO_CHAR, TO_DATE, TO_TIMESTAMP, TO_NUMBER) and the
// value types they work on, shared by the SQL functions of SqlFunctions.cpp and by callers outside
// SQL.
//
// Numbers travel as Decimal: the significant digits of an Oracle NUMBER with the position of the
// decimal point, so rounding and formatting happen in decimal as Oracle does them. A double enters
// as its 15 significant digits, which is what a double can show faithfully. Dates travel as
// OraDateTime, civil fields of Oracle's calendar: Julian before 15 October 1582, Gregorian from
// then on, years -4712 to 9999 without a year 0. Every failure throws EngineError with the code and
// text Oracle gives.
#pragma once

#include "engine/core/EngineTypes.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Decimal
{
    bool negative = false;
    std::string digits; // significant digits, no leading or trailing zeros; empty for zero
    int point = 0; // the value is 0.<digits> x 10^point

    static Decimal fromInt(qint64 value);
    static Decimal fromDouble(double value, int significant = 15);
    // A plain numeric text as Oracle's implicit conversion reads it: blanks around, a sign,
    // digits with one decimal character, an exponent. nullopt when it is not one.
    static std::optional<Decimal> parse(std::string_view text, char decimalChar = '.');

    bool isZero() const { return digits.empty(); }
    bool isInteger() const { return digits.empty() || int(digits.size()) <= point; }
    int digitAt(int power) const; // the digit at 10^power
    std::string integerDigits() const; // "" when the absolute value is below 1

    Decimal roundedTo(int decimals) const; // half away from zero; decimals may be negative
    Decimal truncatedTo(int decimals) const;
    Decimal roundedToSignificant(int count) const;

    double toDouble() const;
    std::optional<qint64> toInt64() const;
    int compare(const Decimal &other) const; // -1, 0, 1

    void normalize();
};

// A datetime value of Oracle's calendar. nanos is kept for timestamps; a DATE has none.
struct OraDateTime
{
    int year = 1; // -4712..9999, never 0
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int nanos = 0;

    qint64 julianDay() const; // Oracle's J: 2451545 is 1 January 2000
    int secondsOfDay() const { return hour * 3600 + minute * 60 + second; }
    qint64 totalSeconds() const { return julianDay() * 86400 + secondsOfDay(); }
    int dayOfWeek() const; // 0 = Sunday .. 6 = Saturday
    int dayOfYear() const;
    static OraDateTime fromJulianDay(qint64 jdn, int secondsOfDay = 0);
    static OraDateTime fromTotalSeconds(qint64 seconds)
    {
        return fromJulianDay(seconds / 86400, int(seconds % 86400));
    }
    static bool validYear(int year) { return year >= -4712 && year <= 9999 && year != 0; }
    static int lastDayOfMonth(int year, int month);
    bool operator==(const OraDateTime &) const = default;
};

// Throws ORA-01841 when the value left Oracle's range of years.
void checkDateRange(const OraDateTime &value);

// Storage texts (EngineTypes.h): 'YYYY-MM-DD HH24:MI:SS' and 'YYYY-MM-DD HH24:MI:SS.FFFFFF'.
// Reading also takes a date without time and fractions of 1 to 9 digits; hasFraction tells a
// timestamp text.
std::optional<OraDateTime> parseStorageDateTime(std::string_view text, bool *hasFraction = nullptr);
std::string dateStorageText(const OraDateTime &value);
std::string timestampStorageText(const OraDateTime &value);

// The NLS values the format models read; an 'nlsparam' argument of TO_CHAR, TO_DATE or
// TO_NUMBER overrides them for one call.
struct NlsSettings
{
    QChar decimal = QLatin1Char('.');
    QChar group = QLatin1Char(',');
    QString currency = QStringLiteral("$");
    QString isoCurrency = QStringLiteral("USD");
    QString dualCurrency = QStringLiteral("$");

    // Applies "NLS_NUMERIC_CHARACTERS = ',.' NLS_CURRENCY = 'EUR' NLS_DATE_LANGUAGE = AMERICAN";
    // ORA-12702 for anything else.
    void applyParameterText(const QString &text);
};

// TO_CHAR of a datetime. fractionDigits is what a bare FF shows (the timestamp's precision);
// isTimestamp false makes FF an error as it is for a DATE.
QString formatDateTime(const OraDateTime &value, const QString &format, bool isTimestamp, int fractionDigits);

// TO_DATE / TO_TIMESTAMP. now gives the year and month a model leaves out.
OraDateTime parseDateTime(
    const QString &text, const QString &format, bool isTimestamp, const OraDateTime &now);

// TO_CHAR of a number; an empty format is TO_CHAR without one.
QString formatNumberModel(const Decimal &value, const QString &format, const NlsSettings &nls);
// TO_NUMBER; an empty format is the implicit conversion.
Decimal parseNumberModel(const QString &text, const QString &format, const NlsSettings &nls);

// TO_CHAR(n) without a format: no leading zero, no trailing zeros, scientific notation past 40
// characters, e.g. ".3", "-12.5", "1.0000000000000000000000000000000000E+40".
QString numberText(const Decimal &value, QChar decimalChar = QLatin1Char('.'));

} // namespace engine
