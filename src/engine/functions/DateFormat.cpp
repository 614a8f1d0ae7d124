// Oracle's format models over Decimal and OraDateTime (see FormatModels.h). The datetime model is
// tokenized once per call into elements with their written case, then either rendered (TO_CHAR)
// or matched against the input (TO_DATE) with Oracle's lenient rules unless FX asks for an exact
// match. The number model is parsed into its digit positions, separators, sign and currency
// elements, then rendered into a field as wide as Oracle's output.
#include "engine/functions/FormatModels.h"
#include "engine/core/EngineError.h"

#include <QStringList>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace engine {

namespace {

// 128-bit integers carry exact decimal arithmetic past 64 bits.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

} // namespace

// ---------------------------------------------------------------------------------------------
// Decimal

void Decimal::normalize()
{
    size_t lead = 0;
    while (lead < digits.size() && digits[lead] == '0')
        ++lead;
    digits.erase(0, lead);
    point -= int(lead);
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    if (digits.empty()) {
        negative = false;
        point = 0;
    }
}

Decimal Decimal::fromInt(qint64 value)
{
    Decimal d;
    d.negative = value < 0;
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    d.digits = std::to_string(magnitude);
    d.point = int(d.digits.size());
    d.normalize();
    return d;
}

Decimal Decimal::fromDouble(double value, int significant)
{
    Decimal d;
    if (value == 0 || !std::isfinite(value))
        return d;
    char buf[64];
    const auto res
        = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, significant - 1);
    const std::string_view text(buf, size_t(res.ptr - buf));
    size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    const size_t e = text.find('e');
    for (size_t k = i; k < e; ++k) {
        if (text[k] != '.')
            d.digits.push_back(text[k]);
    }
    int exponent = 0;
    std::string_view exp = text.substr(e + 1);
    if (!exp.empty() && exp[0] == '+')
        exp.remove_prefix(1);
    std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
    d.point = exponent + 1;
    d.normalize();
    return d;
}

std::optional<Decimal> Decimal::parse(std::string_view text, char decimalChar)
{
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    Decimal d;
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        d.negative = text[i] == '-';
        ++i;
    }
    int intDigits = 0;
    bool anyDigit = false, seenPoint = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            d.digits.push_back(c);
            anyDigit = true;
            if (!seenPoint)
                ++intDigits;
        } else if (c == decimalChar && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    int exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            ++i;
        }
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            if (exponent < 100000)
                exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (i == start)
            return std::nullopt;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;
    d.point = intDigits + exponent;
    d.normalize();
    return d;
}

int Decimal::digitAt(int power) const
{
    const int index = point - 1 - power;
    return index >= 0 && index < int(digits.size()) ? digits[size_t(index)] - '0' : 0;
}

std::string Decimal::integerDigits() const
{
    if (point <= 0 || digits.empty())
        return {};
    std::string s = digits.substr(0, size_t(std::min<int>(point, int(digits.size()))));
    if (point > int(digits.size()))
        s.append(size_t(point - int(digits.size())), '0');
    return s;
}

Decimal Decimal::roundedTo(int decimals) const
{
    const long keep = long(point) + decimals;
    if (isZero() || keep >= long(digits.size()))
        return *this;
    if (keep < 0)
        return {};
    Decimal r = *this;
    const bool up = digits[size_t(keep)] >= '5';
    r.digits.resize(size_t(keep));
    if (up) {
        long i = keep - 1;
        while (i >= 0 && r.digits[size_t(i)] == '9') {
            r.digits[size_t(i)] = '0';
            --i;
        }
        if (i < 0) {
            r.digits.insert(r.digits.begin(), '1');
            ++r.point;
        } else {
            ++r.digits[size_t(i)];
        }
    }
    r.normalize();
    return r;
}

Decimal Decimal::truncatedTo(int decimals) const
{
    const long keep = long(point) + decimals;
    if (isZero() || keep >= long(digits.size()))
        return *this;
    if (keep <= 0)
        return {};
    Decimal r = *this;
    r.digits.resize(size_t(keep));
    r.normalize();
    return r;
}

Decimal Decimal::roundedToSignificant(int count) const
{
    return isZero() ? *this : roundedTo(count - point);
}

double Decimal::toDouble() const
{
    if (isZero())
        return 0.0;
    std::string s = digits;
    s += 'e';
    s += std::to_string(point - int(digits.size()));
    double v = 0;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec == std::errc::result_out_of_range)
        v = point > 0 ? HUGE_VAL : 0.0;
    return negative ? -v : v;
}

std::optional<qint64> Decimal::toInt64() const
{
    if (isZero())
        return 0;
    if (!isInteger() || point > 19)
        return std::nullopt;
    UInt128 v = 0;
    for (int i = 0; i < point; ++i)
        v = v * 10 + unsigned(i < int(digits.size()) ? digits[size_t(i)] - '0' : 0);
    const UInt128 limit = negative ? UInt128(1) << 63 : (UInt128(1) << 63) - 1;
    if (v > limit)
        return std::nullopt;
    return negative ? qint64(-Int128(v)) : qint64(v);
}

int Decimal::compare(const Decimal &other) const
{
    const int signA = isZero() ? 0 : negative ? -1 : 1;
    const int signB = other.isZero() ? 0 : other.negative ? -1 : 1;
    if (signA != signB)
        return signA < signB ? -1 : 1;
    if (signA == 0)
        return 0;
    int magnitude = 0;
    if (point != other.point) {
        magnitude = point < other.point ? -1 : 1;
    } else {
        const int c = digits.compare(other.digits);
        magnitude = c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    return signA < 0 ? -magnitude : magnitude;
}

// ---------------------------------------------------------------------------------------------
// Oracle's calendar: Julian up to 4 October 1582, Gregorian from 15 October 1582.

namespace {

constexpr qint64 kGregorianStart = 2299161; // JDN of 15 October 1582

int astronomicalYear(int year)
{
    return year < 0 ? year + 1 : year;
}

qint64 civilToJdn(int year, int month, int day)
{
    const qint64 a = (14 - month) / 12;
    const qint64 y = qint64(astronomicalYear(year)) + 4800 - a;
    const qint64 m = month + 12 * a - 3;
    const bool gregorian = year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)));
    if (gregorian)
        return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - 32083;
}

void jdnToCivil(qint64 jdn, int &year, int &month, int &day)
{
    qint64 b = 0, c = 0;
    if (jdn >= kGregorianStart) {
        const qint64 a = jdn + 32044;
        b = (4 * a + 3) / 146097;
        c = a - 146097 * b / 4;
    } else {
        c = jdn + 32082;
    }
    const qint64 d = (4 * c + 3) / 1461;
    const qint64 e = c - 1461 * d / 4;
    const qint64 m = (5 * e + 2) / 153;
    day = int(e - (153 * m + 2) / 5 + 1);
    month = int(m + 3 - 12 * (m / 10));
    const int astro = int(100 * b + d - 4800 + m / 10);
    year = astro <= 0 ? astro - 1 : astro;
}

bool isLeapYear(int year)
{
    const int a = astronomicalYear(year);
    if (year <= 1582)
        return ((a % 4) + 4) % 4 == 0;
    return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
}

} // namespace

qint64 OraDateTime::julianDay() const
{
    return civilToJdn(year, month, day);
}

OraDateTime OraDateTime::fromJulianDay(qint64 jdn, int secondsOfDay)
{
    OraDateTime v;
    jdnToCivil(jdn, v.year, v.month, v.day);
    v.hour = secondsOfDay / 3600;
    v.minute = secondsOfDay / 60 % 60;
    v.second = secondsOfDay % 60;
    return v;
}

int OraDateTime::dayOfWeek() const
{
    return int(((julianDay() + 1) % 7 + 7) % 7);
}

int OraDateTime::dayOfYear() const
{
    return int(julianDay() - civilToJdn(year, 1, 1) + 1);
}

int OraDateTime::lastDayOfMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year))
        return 29;
    return days[(month - 1) % 12];
}

void checkDateRange(const OraDateTime &value)
{
    if (!OraDateTime::validYear(value.year))
        fail(1841, "(full) year must be between -4713 and +9999, and not be 0");
}

// ---------------------------------------------------------------------------------------------
// Storage texts

std::optional<OraDateTime> parseStorageDateTime(std::string_view text, bool *hasFraction)
{
    size_t i = 0;
    auto number = [&](int minDigits, int maxDigits, int &out) {
        const size_t start = i;
        int v = 0;
        while (i < text.size() && i - start < size_t(maxDigits) && text[i] >= '0' && text[i] <= '9')
            v = v * 10 + (text[i++] - '0');
        out = v;
        return i - start >= size_t(minDigits);
    };
    auto expect = [&](char c) {
        if (i < text.size() && text[i] == c) {
            ++i;
            return true;
        }
        return false;
    };
    OraDateTime v;
    const bool bc = expect('-');
    if (!number(4, 4, v.year) || !expect('-') || !number(2, 2, v.month) || !expect('-')
        || !number(2, 2, v.day))
        return std::nullopt;
    if (bc)
        v.year = -v.year;
    if (hasFraction)
        *hasFraction = false;
    if (i < text.size()) {
        if (!(expect(' ') || expect('T')) || !number(2, 2, v.hour) || !expect(':') || !number(2, 2, v.minute)
            || !expect(':') || !number(2, 2, v.second))
            return std::nullopt;
        if (expect('.')) {
            const size_t start = i;
            int frac = 0;
            if (!number(1, 9, frac))
                return std::nullopt;
            for (size_t n = i - start; n < 9; ++n)
                frac *= 10;
            v.nanos = frac;
            if (hasFraction)
                *hasFraction = true;
        }
        if (i != text.size())
            return std::nullopt;
    }
    if (!OraDateTime::validYear(v.year) || v.month < 1 || v.month > 12 || v.day < 1
        || v.day > OraDateTime::lastDayOfMonth(v.year, v.month) || v.hour > 23 || v.minute > 59
        || v.second > 59)
        return std::nullopt;
    return v;
}

std::string dateStorageText(const OraDateTime &v)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%04d-%02d-%02d %02d:%02d:%02d", v.year < 0 ? "-" : "", std::abs(v.year),
        v.month, v.day, v.hour, v.minute, v.second);
    return buf;
}

std::string timestampStorageText(const OraDateTime &v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, ".%06d", v.nanos / 1000);
    return dateStorageText(v) + buf;
}

// ---------------------------------------------------------------------------------------------
// NLS parameters of a single call

void NlsSettings::applyParameterText(const QString &text)
{
    auto bad = [] { fail(12702, "invalid NLS parameter string used in SQL function"); };
    int i = 0;
    const int n = int(text.size());
    auto skipBlanks = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };
    while (true) {
        skipBlanks();
        if (i >= n)
            break;
        const int nameStart = i;
        while (i < n && (text[i].isLetterOrNumber() || text[i] == QLatin1Char('_')))
            ++i;
        const QString name = text.mid(nameStart, i - nameStart).toUpper();
        skipBlanks();
        if (name.isEmpty() || i >= n || text[i] != QLatin1Char('='))
            bad();
        ++i;
        skipBlanks();
        QString value;
        if (i < n && text[i] == QLatin1Char('\'')) {
            ++i;
            while (true) {
                if (i >= n)
                    bad();
                if (text[i] == QLatin1Char('\'')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('\'')) {
                        value += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
        } else {
            const int start = i;
            while (i < n && !text[i].isSpace())
                ++i;
            value = text.mid(start, i - start);
        }
        if (name == QLatin1String("NLS_NUMERIC_CHARACTERS")) {
            if (value.size() != 2 || value[0] == value[1] || value[0].isDigit() || value[1].isDigit())
                bad();
            decimal = value[0];
            group = value[1];
        } else if (name == QLatin1String("NLS_CURRENCY")) {
            if (value.size() > 10)
                bad();
            currency = value;
        } else if (name == QLatin1String("NLS_DUAL_CURRENCY")) {
            if (value.size() > 10)
                bad();
            dualCurrency = value;
        } else if (name == QLatin1String("NLS_ISO_CURRENCY")) {
            static const struct
            {
                const char *territory, *code;
            } codes[] = {{"AMERICA", "USD"}, {"UNITED KINGDOM", "GBP"}, {"GERMANY", "EUR"}, {"FRANCE", "EUR"},
                {"ITALY", "EUR"}, {"SPAIN", "EUR"}, {"THE NETHERLANDS", "EUR"}, {"JAPAN", "JPY"},
                {"CANADA", "CAD"}, {"AUSTRALIA", "AUD"}, {"SWITZERLAND", "CHF"}, {"CHINA", "CNY"},
                {"INDIA", "INR"}, {"BRAZIL", "BRL"}, {"SWEDEN", "SEK"}, {"NORWAY", "NOK"}, {"DENMARK", "DKK"},
                {"POLAND", "PLN"}, {"RUSSIA", "RUB"}, {"MEXICO", "MXN"}};
            const QString territory = value.toUpper();
            bool found = false;
            for (const auto &c : codes) {
                if (territory == QLatin1String(c.territory)) {
                    isoCurrency = QString::fromLatin1(c.code);
                    found = true;
                }
            }
            if (!found)
                bad();
        } else if (name == QLatin1String("NLS_DATE_LANGUAGE") || name == QLatin1String("NLS_LANGUAGE")) {
            // Only the English names exist in this instance.
            const QString language = value.toUpper();
            if (language != QLatin1String("AMERICAN") && language != QLatin1String("ENGLISH"))
                bad();
        } else if (name == QLatin1String("NLS_CALENDAR")) {
            if (value.toUpper() != QLatin1String("GREGORIAN"))
                bad();
        } else {
            bad();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Words: names, spelled numbers, Roman numerals

namespace {

const char *const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST",
    "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char *const kDays[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
const char *const kRomanMonths[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};

QString spellCardinal(qint64 n)
{
    static const char *const ones[]
        = {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE", "TEN", "ELEVEN",
            "TWELVE", "THIRTEEN", "FOURTEEN", "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
    static const char *const tens[]
        = {"", "", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
    if (n < 0)
        return QStringLiteral("MINUS ") + spellCardinal(-n);
    if (n < 20)
        return QString::fromLatin1(ones[n]);
    if (n < 100)
        return QString::fromLatin1(tens[n / 10])
            + (n % 10 ? QStringLiteral("-") + QString::fromLatin1(ones[n % 10]) : QString());
    struct Scale
    {
        qint64 value;
        const char *name;
    };
    static const Scale scales[]
        = {{1000000000, "BILLION"}, {1000000, "MILLION"}, {1000, "THOUSAND"}, {100, "HUNDRED"}};
    for (const Scale &s : scales) {
        if (n >= s.value) {
            QString text = spellCardinal(n / s.value) + QLatin1Char(' ') + QString::fromLatin1(s.name);
            if (n % s.value)
                text += QLatin1Char(' ') + spellCardinal(n % s.value);
            return text;
        }
    }
    return {};
}

QString spellOrdinal(qint64 n)
{
    QString text = spellCardinal(n);
    int start = int(std::max(text.lastIndexOf(QLatin1Char(' ')), text.lastIndexOf(QLatin1Char('-')))) + 1;
    const QString last = text.mid(start);
    static const struct
    {
        const char *cardinal, *ordinal;
    } irregular[] = {{"ONE", "FIRST"}, {"TWO", "SECOND"}, {"THREE", "THIRD"}, {"FIVE", "FIFTH"},
        {"EIGHT", "EIGHTH"}, {"NINE", "NINTH"}, {"TWELVE", "TWELFTH"}};
    for (const auto &w : irregular) {
        if (last == QLatin1String(w.cardinal))
            return text.left(start) + QString::fromLatin1(w.ordinal);
    }
    if (last.endsWith(QLatin1Char('Y')))
        return text.left(text.size() - 1) + QStringLiteral("IETH");
    return text + QStringLiteral("TH");
}

QString ordinalSuffix(qint64 n)
{
    const qint64 a = n < 0 ? -n : n;
    if (a % 100 >= 11 && a % 100 <= 13)
        return QStringLiteral("TH");
    switch (a % 10) {
    case 1:
        return QStringLiteral("ST");
    case 2:
        return QStringLiteral("ND");
    case 3:
        return QStringLiteral("RD");
    default:
        return QStringLiteral("TH");
    }
}

QString romanNumeral(int n)
{
    static const struct
    {
        int value;
        const char *text;
    } parts[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"}, {10, "X"}, {9, "IX"}, {5, "V"}, {4, "IV"}, {1, "I"}};
    QString text;
    for (const auto &p : parts) {
        while (n >= p.value) {
            text += QLatin1String(p.text);
            n -= p.value;
        }
    }
    return text;
}

// How a spelled-out element is capitalised follows the model: the first letter decides between
// lower case and the rest, the second between capitalised and all upper case.
enum class Case { Upper, Capital, Lower };

Case caseOf(const QString &written)
{
    QChar first, second;
    for (QChar c : written) {
        if (!c.isLetter())
            continue;
        if (first.isNull()) {
            first = c;
        } else {
            second = c;
            break;
        }
    }
    if (first.isNull() || first.isLower())
        return first.isNull() ? Case::Upper : Case::Lower;
    return !second.isNull() && second.isLower() ? Case::Capital : Case::Upper;
}

QString applyCase(const QString &upper, Case c)
{
    if (c == Case::Upper)
        return upper;
    QString text = upper.toLower();
    if (c == Case::Capital) {
        bool wordStart = true;
        for (QChar &ch : text) {
            if (ch.isLetter()) {
                if (wordStart)
                    ch = ch.toUpper();
                wordStart = false;
            } else {
                wordStart = true;
            }
        }
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Datetime format model: tokens

enum class El {
    Literal,
    Quoted,
    FM,
    FX,
    SYYYY,
    YYYY,
    YCommaYYY,
    YYY,
    YY,
    Y,
    RRRR,
    RR,
    IYYY,
    IYY,
    IY,
    I,
    SYEAR,
    YEAR,
    SCC,
    CC,
    Q,
    MM,
    MONTH,
    MON,
    RM,
    WW,
    W,
    IW,
    DDD,
    DD,
    D,
    DAY,
    DY,
    DL,
    DS,
    TS,
    J,
    HH24,
    HH12,
    HH,
    MI,
    SSSSS,
    SS,
    FF,
    AM,
    AMDots,
    AD,
    ADDots,
    X,
    TZ,
    Era,
};

struct DateToken
{
    El kind = El::Literal;
    QString text; // as written, or the literal text
    int ffDigits = 0;
    bool th = false;
    bool thUpper = true;
    bool sp = false;
};

struct ElementName
{
    const char *name;
    El kind;
};

// Longest names first so that the tokenizer takes "DDD" before "DD" and "MONTH" before "MON".
const ElementName kElements[] = {
    {"SYYYY", El::SYYYY},
    {"SSSSS", El::SSSSS},
    {"MONTH", El::MONTH},
    {"Y,YYY", El::YCommaYYY},
    {"SYEAR", El::SYEAR},
    {"A.M.", El::AMDots},
    {"P.M.", El::AMDots},
    {"A.D.", El::ADDots},
    {"B.C.", El::ADDots},
    {"YYYY", El::YYYY},
    {"RRRR", El::RRRR},
    {"IYYY", El::IYYY},
    {"HH24", El::HH24},
    {"HH12", El::HH12},
    {"YEAR", El::YEAR},
    {"YYY", El::YYY},
    {"IYY", El::IYY},
    {"DDD", El::DDD},
    {"MON", El::MON},
    {"DAY", El::DAY},
    {"SCC", El::SCC},
    {"TZH", El::TZ},
    {"TZM", El::TZ},
    {"TZR", El::TZ},
    {"TZD", El::TZ},
    {"YY", El::YY},
    {"RR", El::RR},
    {"IY", El::IY},
    {"MM", El::MM},
    {"MI", El::MI},
    {"DD", El::DD},
    {"DY", El::DY},
    {"DL", El::DL},
    {"DS", El::DS},
    {"HH", El::HH},
    {"SS", El::SS},
    {"FF", El::FF},
    {"AM", El::AM},
    {"PM", El::AM},
    {"AD", El::AD},
    {"BC", El::AD},
    {"CC", El::CC},
    {"WW", El::WW},
    {"IW", El::IW},
    {"RM", El::RM},
    {"TS", El::TS},
    {"FM", El::FM},
    {"FX", El::FX},
    {"EE", El::Era},
    {"Y", El::Y},
    {"I", El::I},
    {"D", El::D},
    {"J", El::J},
    {"Q", El::Q},
    {"W", El::W},
    {"X", El::X},
    {"E", El::Era},
};

bool isNumericElement(El k)
{
    switch (k) {
    case El::SYYYY:
    case El::YYYY:
    case El::YCommaYYY:
    case El::YYY:
    case El::YY:
    case El::Y:
    case El::RRRR:
    case El::RR:
    case El::IYYY:
    case El::IYY:
    case El::IY:
    case El::I:
    case El::SCC:
    case El::CC:
    case El::Q:
    case El::MM:
    case El::WW:
    case El::W:
    case El::IW:
    case El::DDD:
    case El::DD:
    case El::D:
    case El::J:
    case El::HH24:
    case El::HH12:
    case El::HH:
    case El::MI:
    case El::SSSSS:
    case El::SS:
        return true;
    default:
        return false;
    }
}

std::vector<DateToken> tokenizeDateFormat(const QString &format)
{
    std::vector<DateToken> tokens;
    const QString upper = format.toUpper();
    const int n = int(format.size());
    int i = 0;
    while (i < n) {
        const QChar c = format[i];
        if (c == QLatin1Char('"')) {
            const int close = int(format.indexOf(QLatin1Char('"'), i + 1));
            if (close < 0)
                fail(1821, "date format not recognized");
            DateToken t;
            t.kind = El::Quoted;
            t.text = format.mid(i + 1, close - i - 1);
            tokens.push_back(t);
            i = close + 1;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            if (!tokens.empty() && tokens.back().kind == El::Literal)
                tokens.back().text += c;
            else
                tokens.push_back(DateToken {El::Literal, QString(c)});
            ++i;
            continue;
        }
        bool matched = false;
        for (const ElementName &e : kElements) {
            const QLatin1String name(e.name);
            if (!QStringView(upper).mid(i).startsWith(name))
                continue;
            DateToken t;
            t.kind = e.kind;
            t.text = format.mid(i, name.size());
            i += int(name.size());
            if (t.kind == El::FF && i < n && format[i] >= QLatin1Char('1') && format[i] <= QLatin1Char('9')) {
                t.ffDigits = format[i].digitValue();
                t.text += format[i];
                ++i;
            }
            if (isNumericElement(t.kind)) {
                const QStringView rest = QStringView(upper).mid(i);
                if (rest.startsWith(QLatin1String("SPTH")) || rest.startsWith(QLatin1String("THSP"))) {
                    t.sp = t.th = true;
                    i += 4;
                } else if (rest.startsWith(QLatin1String("SP"))) {
                    t.sp = true;
                    i += 2;
                } else if (rest.startsWith(QLatin1String("TH"))) {
                    t.th = true;
                    t.thUpper = format[i].isUpper();
                    i += 2;
                }
            }
            tokens.push_back(t);
            matched = true;
            break;
        }
        if (!matched)
            fail(1821, "date format not recognized");
    }
    return tokens;
}

// DL, DS and TS of territory AMERICA.
QString expansionOf(El kind)
{
    switch (kind) {
    case El::DL:
        return QStringLiteral("fmDay, Month fmDD, YYYY");
    case El::DS:
        return QStringLiteral("MM/DD/RRRR");
    default:
        return QStringLiteral("HH:MI:SS AM");
    }
}

std::vector<DateToken> expandedTokens(const QString &format)
{
    std::vector<DateToken> tokens;
    for (DateToken &t : tokenizeDateFormat(format)) {
        if (t.kind != El::DL && t.kind != El::DS && t.kind != El::TS) {
            tokens.push_back(std::move(t));
            continue;
        }
        int fills = 0;
        for (DateToken &inner : tokenizeDateFormat(expansionOf(t.kind))) {
            fills += inner.kind == El::FM ? 1 : 0;
            tokens.push_back(std::move(inner));
        }
        // The expansion's own FM must not leak into the rest of the model.
        if (fills % 2)
            tokens.push_back(DateToken {El::FM, QStringLiteral("FM")});
    }
    return tokens;
}

// ISO 8601 week and year of a day.
void isoWeek(const OraDateTime &v, int &isoYear, int &week)
{
    const qint64 jdn = v.julianDay();
    const qint64 mondayBased = ((jdn % 7) + 7) % 7; // JDN 0 was a Monday
    const qint64 thursday = jdn - mondayBased + 3;
    int y = 0, m = 0, d = 0;
    jdnToCivil(thursday, y, m, d);
    isoYear = y;
    week = int((thursday - civilToJdn(y, 1, 1)) / 7 + 1);
}

QString zeroPadded(qint64 value, int width, bool fill)
{
    QString text = QString::number(value < 0 ? -value : value);
    if (!fill && text.size() < width)
        text = QString(width - text.size(), QLatin1Char('0')) + text;
    return text;
}

QString spelledYear(int year)
{
    const int y = std::abs(year);
    if (y >= 1000 && y % 1000 < 10)
        return spellCardinal(y);
    if (y < 100)
        return spellCardinal(y);
    if (y % 100 == 0)
        return spellCardinal(y / 100) + QStringLiteral(" HUNDRED");
    return spellCardinal(y / 100) + QLatin1Char(' ') + spellCardinal(y % 100);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Datetime format model: TO_CHAR

QString formatDateTime(const OraDateTime &v, const QString &format, bool isTimestamp, int fractionDigits)
{
    const std::vector<DateToken> tokens = expandedTokens(format);
    for (const DateToken &t : tokens) {
        if (t.kind == El::TZ || t.kind == El::Era || (t.kind == El::FF && !isTimestamp))
            fail(1821, "date format not recognized");
    }
    bool fill = false;
    QString out;
    const int absYear = std::abs(v.year);
    for (const DateToken &t : tokens) {
        const Case textCase = caseOf(t.text);
        auto name = [&](const QString &upper, int width) {
            QString text = applyCase(upper, textCase);
            if (!fill && text.size() < width)
                text += QString(width - text.size(), QLatin1Char(' '));
            out += text;
        };
        qint64 number = 0;
        int width = 0;
        QString sign;
        switch (t.kind) {
        case El::FM:
            fill = !fill;
            continue;
        case El::FX:
            continue;
        case El::Literal:
        case El::Quoted:
            out += t.text;
            continue;
        case El::MONTH:
            name(QString::fromLatin1(kMonths[v.month - 1]), 9);
            continue;
        case El::MON:
            name(QString::fromLatin1(kMonths[v.month - 1]).left(3), 3);
            continue;
        case El::DAY:
            name(QString::fromLatin1(kDays[v.dayOfWeek()]), 9);
            continue;
        case El::DY:
            name(QString::fromLatin1(kDays[v.dayOfWeek()]).left(3), 3);
            continue;
        case El::RM:
            name(QString::fromLatin1(kRomanMonths[v.month - 1]), 4);
            continue;
        case El::AM:
            name(v.hour >= 12 ? QStringLiteral("PM") : QStringLiteral("AM"), 0);
            continue;
        case El::AMDots:
            name(v.hour >= 12 ? QStringLiteral("P.M.") : QStringLiteral("A.M."), 0);
            continue;
        case El::AD:
            name(v.year < 0 ? QStringLiteral("BC") : QStringLiteral("AD"), 0);
            continue;
        case El::ADDots:
            name(v.year < 0 ? QStringLiteral("B.C.") : QStringLiteral("A.D."), 0);
            continue;
        case El::X:
            out += QLatin1Char('.');
            continue;
        case El::YEAR:
        case El::SYEAR:
            if (t.kind == El::SYEAR)
                out += v.year < 0 ? QStringLiteral("-") : fill ? QString() : QStringLiteral(" ");
            name(spelledYear(v.year), 0);
            continue;
        case El::FF: {
            const int digits = t.ffDigits ? t.ffDigits : fractionDigits;
            out += QStringLiteral("%1").arg(v.nanos, 9, 10, QLatin1Char('0')).left(digits);
            continue;
        }
        case El::SYYYY:
            sign = v.year < 0 ? QStringLiteral("-") : fill ? QString() : QStringLiteral(" ");
            number = absYear;
            width = 4;
            break;
        case El::YYYY:
        case El::RRRR:
            number = absYear;
            width = 4;
            break;
        case El::YCommaYYY: {
            QString text = zeroPadded(absYear, 4, fill);
            if (text.size() > 3)
                text.insert(text.size() - 3, QLatin1Char(','));
            out += text;
            continue;
        }
        case El::YYY:
            number = absYear % 1000;
            width = 3;
            break;
        case El::YY:
        case El::RR:
            number = absYear % 100;
            width = 2;
            break;
        case El::Y:
            number = absYear % 10;
            width = 1;
            break;
        case El::IYYY:
        case El::IYY:
        case El::IY:
        case El::I: {
            int isoYear = 0, week = 0;
            isoWeek(v, isoYear, week);
            const int a = std::abs(isoYear);
            width = t.kind == El::IYYY ? 4 : t.kind == El::IYY ? 3 : t.kind == El::IY ? 2 : 1;
            number = t.kind == El::IYYY ? a : a % (width == 3 ? 1000 : width == 2 ? 100 : 10);
            break;
        }
        case El::SCC:
        case El::CC:
            if (t.kind == El::SCC)
                sign = v.year < 0 ? QStringLiteral("-") : fill ? QString() : QStringLiteral(" ");
            number = (absYear + 99) / 100;
            width = 2;
            break;
        case El::Q:
            number = (v.month - 1) / 3 + 1;
            width = 1;
            break;
        case El::MM:
            number = v.month;
            width = 2;
            break;
        case El::WW:
            number = (v.dayOfYear() - 1) / 7 + 1;
            width = 2;
            break;
        case El::W:
            number = (v.day - 1) / 7 + 1;
            width = 1;
            break;
        case El::IW: {
            int isoYear = 0, week = 0;
            isoWeek(v, isoYear, week);
            number = week;
            width = 2;
            break;
        }
        case El::DDD:
            number = v.dayOfYear();
            width = 3;
            break;
        case El::DD:
            number = v.day;
            width = 2;
            break;
        case El::D:
            number = v.dayOfWeek() + 1;
            width = 1;
            break;
        case El::J:
            number = v.julianDay();
            width = 7;
            break;
        case El::HH:
        case El::HH12:
            number = v.hour % 12 == 0 ? 12 : v.hour % 12;
            width = 2;
            break;
        case El::HH24:
            number = v.hour;
            width = 2;
            break;
        case El::MI:
            number = v.minute;
            width = 2;
            break;
        case El::SS:
            number = v.second;
            width = 2;
            break;
        case El::SSSSS:
            number = v.secondsOfDay();
            width = 5;
            break;
        default:
            continue;
        }
        out += sign;
        if (t.sp) {
            out += applyCase(t.th ? spellOrdinal(number) : spellCardinal(number), textCase);
        } else {
            out += zeroPadded(number, width, fill);
            if (t.th) {
                const QString suffix = ordinalSuffix(number);
                out += t.thUpper ? suffix : suffix.toLower();
            }
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Datetime format model: TO_DATE and TO_TIMESTAMP

namespace {

class DateParser
{
public:
    DateParser(const QString &text, const OraDateTime &now)
        : m_text(text)
        , m_now(now)
    { }

    OraDateTime run(const std::vector<DateToken> &tokens);

private:
    enum Group {
        YearG,
        MonthG,
        HourG,
        WeekdayG,
        DayG,
        DddG,
        JG,
        MinuteG,
        SecondG,
        SssssG,
        FfG,
        AmG,
        EraG,
        GroupCount
    };

    void checkModel(const std::vector<DateToken> &tokens) const;
    void skipBlanks();
    void skipSeparators();
    bool atEnd() const { return m_pos >= m_text.size(); }
    int digitRun() const;
    int readNumber(int maxDigits, int *count = nullptr);
    int matchWord(const char *const *words, int count, int prefix, bool fullAllowed);
    bool matchText(const QString &expected);
    void literal(const DateToken &t);
    void element(const DateToken &t);
    int twoDigitYear(int value, bool rr) const;
    OraDateTime assemble();

    const QString &m_text;
    OraDateTime m_now;
    qsizetype m_pos = 0;
    bool m_fx = false;
    bool m_fill = false;
    bool m_nextNumeric = false; // the model's next element reads digits too

    std::optional<int> m_year, m_month, m_day, m_ddd, m_hour12, m_hour24, m_minute, m_second, m_sssss;
    std::optional<qint64> m_julian;
    int m_nanos = 0;
    bool m_pm = false, m_bc = false;
};

bool isTimeElement(El k)
{
    switch (k) {
    case El::Literal:
    case El::Quoted:
    case El::FM:
    case El::FX:
    case El::HH:
    case El::HH12:
    case El::HH24:
    case El::MI:
    case El::SS:
    case El::SSSSS:
    case El::FF:
    case El::AM:
    case El::AMDots:
    case El::X:
        return true;
    default:
        return false;
    }
}

void DateParser::checkModel(const std::vector<DateToken> &tokens) const
{
    std::array<std::vector<El>, GroupCount> seen;
    bool hasAm = false, hasHh24 = false, hasSignedYear = false, hasEra = false;
    for (const DateToken &t : tokens) {
        int group = -1;
        switch (t.kind) {
        case El::CC:
        case El::SCC:
        case El::IYYY:
        case El::IYY:
        case El::IY:
        case El::I:
        case El::IW:
        case El::WW:
        case El::W:
        case El::Q:
        case El::YEAR:
        case El::SYEAR:
            fail(1820, "format code cannot appear in date input format");
        case El::TZ:
        case El::Era:
            fail(1821, "date format not recognized");
        case El::SYYYY:
            hasSignedYear = true;
            group = YearG;
            break;
        case El::YYYY:
        case El::YCommaYYY:
        case El::YYY:
        case El::YY:
        case El::Y:
        case El::RRRR:
        case El::RR:
            group = YearG;
            break;
        case El::MM:
        case El::MON:
        case El::MONTH:
        case El::RM:
            group = MonthG;
            break;
        case El::HH:
        case El::HH12:
            group = HourG;
            break;
        case El::HH24:
            hasHh24 = true;
            group = HourG;
            break;
        case El::D:
        case El::DAY:
        case El::DY:
            group = WeekdayG;
            break;
        case El::DD:
            group = DayG;
            break;
        case El::DDD:
            group = DddG;
            break;
        case El::J:
            group = JG;
            break;
        case El::MI:
            group = MinuteG;
            break;
        case El::SS:
            group = SecondG;
            break;
        case El::SSSSS:
            group = SssssG;
            break;
        case El::FF:
            group = FfG;
            break;
        case El::AM:
        case El::AMDots:
            hasAm = true;
            group = AmG;
            break;
        case El::AD:
        case El::ADDots:
            hasEra = true;
            group = EraG;
            break;
        default:
            break;
        }
        if (group < 0)
            continue;
        std::vector<El> &kinds = seen[size_t(group)];
        if (std::find(kinds.begin(), kinds.end(), t.kind) != kinds.end())
            fail(1810, "format code appears twice");
        if (!kinds.empty()) {
            switch (group) {
            case YearG:
                fail(1812, "year may only be specified once");
            case MonthG:
                fail(1816, "month may only be specified once");
            case HourG:
                fail(1813, "hour may only be specified once");
            case WeekdayG:
                fail(1817, "day of week may only be specified once");
            case AmG:
                fail(1814, "AM/PM conflicts with use of A.M./P.M.");
            case EraG:
                fail(1815, "BC/AD conflicts with use of B.C./A.D.");
            default:
                fail(1810, "format code appears twice");
            }
        }
        kinds.push_back(t.kind);
    }
    if (hasAm && hasHh24)
        fail(1818, "'HH24' precludes use of meridian indicator");
    if (hasSignedYear && hasEra)
        fail(1819, "signed year precludes use of BC/AD");
    if (!seen[JG].empty() && !seen[DddG].empty())
        fail(1811, "Julian date precludes use of day of year");
}

void DateParser::skipBlanks()
{
    while (!atEnd() && m_text[m_pos].isSpace())
        ++m_pos;
}

// Oracle lets any run of punctuation and blanks stand where the model has its separators.
void DateParser::skipSeparators()
{
    while (!atEnd() && !m_text[m_pos].isLetterOrNumber())
        ++m_pos;
}

int DateParser::digitRun() const
{
    qsizetype i = m_pos;
    while (i < m_text.size() && m_text[i].isDigit() && m_text[i].unicode() < 128)
        ++i;
    return int(i - m_pos);
}

int DateParser::readNumber(int maxDigits, int *count)
{
    int value = 0, n = 0;
    while (n < maxDigits && !atEnd() && m_text[m_pos].unicode() >= '0' && m_text[m_pos].unicode() <= '9') {
        value = value * 10 + (m_text[m_pos].unicode() - '0');
        ++m_pos;
        ++n;
    }
    if (n == 0)
        fail(1858, "a non-numeric character was found where a numeric was expected");
    if (m_fx && !m_fill && n != maxDigits)
        fail(1862, "the numeric value does not match the length of the format item");
    if (count)
        *count = n;
    return value;
}

// Index of the word found at the position (case-insensitive), -1 when none. Full names are tried
// before their abbreviations of `prefix` letters.
int DateParser::matchWord(const char *const *words, int count, int prefix, bool fullAllowed)
{
    const QStringView rest = QStringView(m_text).mid(m_pos);
    if (fullAllowed) {
        for (int i = 0; i < count; ++i) {
            const QLatin1String w(words[i]);
            if (rest.startsWith(w, Qt::CaseInsensitive)) {
                m_pos += w.size();
                return i;
            }
        }
    }
    if (prefix > 0) {
        for (int i = 0; i < count; ++i) {
            const QLatin1String w(words[i], prefix);
            if (rest.startsWith(w, Qt::CaseInsensitive)) {
                m_pos += prefix;
                return i;
            }
        }
    }
    return -1;
}

bool DateParser::matchText(const QString &expected)
{
    if (QStringView(m_text).mid(m_pos).startsWith(expected, Qt::CaseInsensitive)) {
        m_pos += expected.size();
        return true;
    }
    return false;
}

void DateParser::literal(const DateToken &t)
{
    if (m_fx) {
        if (!matchText(t.text))
            fail(1861, "literal does not match format string");
        return;
    }
    if (t.kind == El::Quoted) {
        if (!matchText(t.text)) {
            skipBlanks();
            if (!matchText(t.text))
                fail(1861, "literal does not match format string");
        }
        return;
    }
    const qsizetype start = m_pos;
    while (!atEnd() && !m_text[m_pos].isLetterOrNumber())
        ++m_pos;
    // Separators may be left out before digits, never replaced by letters.
    if (m_pos == start && !atEnd() && m_text[m_pos].isLetter() && !t.text.trimmed().isEmpty())
        fail(1861, "literal does not match format string");
}

int DateParser::twoDigitYear(int value, bool rr) const
{
    const int current = m_now.year;
    const int century = current - current % 100;
    if (!rr)
        return century + value;
    const int last = current % 100;
    if (value < 50)
        return last < 50 ? century + value : century + 100 + value;
    return last < 50 ? century - 100 + value : century + value;
}

void DateParser::element(const DateToken &t)
{
    if (!m_fx) {
        if (isNumericElement(t.kind) && t.kind != El::SYYYY)
            skipSeparators();
        else
            skipBlanks();
    }
    switch (t.kind) {
    case El::SYYYY:
    case El::YYYY:
    case El::RRRR: {
        bool negative = false;
        if (t.kind == El::SYYYY && !atEnd()
            && (m_text[m_pos] == QLatin1Char('-') || m_text[m_pos] == QLatin1Char('+'))) {
            negative = m_text[m_pos] == QLatin1Char('-');
            ++m_pos;
        }
        int count = 0;
        const int value = readNumber(4, &count);
        m_year = t.kind == El::RRRR && count <= 2 ? twoDigitYear(value, true) : value;
        if (negative)
            m_year = -*m_year;
        break;
    }
    case El::YCommaYYY: {
        int value = readNumber(1);
        if (!atEnd() && m_text[m_pos] == QLatin1Char(','))
            ++m_pos;
        while (!atEnd() && m_text[m_pos].isDigit() && value < 1000)
            value = value * 10 + m_text[m_pos++].digitValue();
        m_year = value;
        break;
    }
    case El::YYY: {
        const int value = readNumber(3);
        m_year = m_now.year - m_now.year % 1000 + value;
        break;
    }
    case El::YY:
    case El::RR: {
        // Outside FX a four-digit year fits a two-digit element, as 'RR' also reads 'RRRR'.
        const int run = digitRun();
        if (!m_fx && run > 2 && run <= 4 && !m_nextNumeric) {
            m_year = readNumber(4);
        } else {
            const int value = readNumber(2);
            m_year = twoDigitYear(value, t.kind == El::RR);
        }
        break;
    }
    case El::Y:
        m_year = m_now.year - m_now.year % 10 + readNumber(1);
        break;
    case El::MM:
    case El::MON:
    case El::MONTH: {
        if (!atEnd() && m_text[m_pos].isDigit() && (t.kind == El::MM || !m_fx)) {
            const int value = readNumber(2);
            if (value < 1 || value > 12)
                fail(1843, "not a valid month");
            m_month = value;
            break;
        }
        if (t.kind == El::MM && m_fx)
            fail(1858, "a non-numeric character was found where a numeric was expected");
        const bool full = !m_fx || t.kind != El::MON;
        const int abbreviation = !m_fx || t.kind != El::MONTH ? 3 : 0;
        const int index = matchWord(kMonths, 12, abbreviation, full);
        if (index < 0)
            fail(1843, "not a valid month");
        m_month = index + 1;
        break;
    }
    case El::RM: {
        int best = -1, bestLength = 0;
        for (int i = 0; i < 12; ++i) {
            const QLatin1String r(kRomanMonths[i]);
            if (r.size() > bestLength && QStringView(m_text).mid(m_pos).startsWith(r, Qt::CaseInsensitive)) {
                best = i;
                bestLength = int(r.size());
            }
        }
        if (best < 0)
            fail(1843, "not a valid month");
        m_pos += bestLength;
        m_month = best + 1;
        break;
    }
    case El::DD: {
        const int value = readNumber(2);
        if (value < 1 || value > 31)
            fail(1847, "day of month must be between 1 and last day of month");
        m_day = value;
        break;
    }
    case El::DDD: {
        const int value = readNumber(3);
        if (value < 1 || value > 366)
            fail(1848, "day of year must be between 1 and 365 (366 for leap year)");
        m_ddd = value;
        break;
    }
    case El::D: {
        const int value = readNumber(1);
        if (value < 1 || value > 7)
            fail(1846, "not a valid day of the week");
        break;
    }
    case El::DAY:
    case El::DY: {
        // The day of the week is read and checked, but the date comes from the other fields.
        if (matchWord(kDays, 7, 3, true) < 0)
            fail(1846, "not a valid day of the week");
        break;
    }
    case El::J: {
        const int value = readNumber(7);
        if (value < 1 || value > 5373484)
            fail(1854, "julian date must be between 1 and 5373484");
        m_julian = value;
        break;
    }
    case El::HH:
    case El::HH12: {
        const int value = readNumber(2);
        if (value < 1 || value > 12)
            fail(1849, "hour must be between 1 and 12");
        m_hour12 = value;
        break;
    }
    case El::HH24: {
        const int value = readNumber(2);
        if (value > 23)
            fail(1850, "hour must be between 0 and 23");
        m_hour24 = value;
        break;
    }
    case El::MI: {
        const int value = readNumber(2);
        if (value > 59)
            fail(1851, "minutes must be between 0 and 59");
        m_minute = value;
        break;
    }
    case El::SS: {
        const int value = readNumber(2);
        if (value > 59)
            fail(1852, "seconds must be between 0 and 59");
        m_second = value;
        break;
    }
    case El::SSSSS: {
        const int value = readNumber(5);
        if (value > 86399)
            fail(1853, "seconds in day must be between 0 and 86399");
        m_sssss = value;
        break;
    }
    case El::FF: {
        const int max = t.ffDigits ? t.ffDigits : 9;
        int count = 0;
        const bool saveFx = m_fx;
        m_fx = false; // fractions may always be shorter than the element
        int value = readNumber(max, &count);
        m_fx = saveFx;
        for (int i = count; i < 9; ++i)
            value *= 10;
        m_nanos = value;
        break;
    }
    case El::AM:
    case El::AMDots: {
        if (matchText(QStringLiteral("A.M.")) || matchText(QStringLiteral("AM")))
            m_pm = false;
        else if (matchText(QStringLiteral("P.M.")) || matchText(QStringLiteral("PM")))
            m_pm = true;
        else
            fail(1855, "AM/A.M. or PM/P.M. required");
        break;
    }
    case El::AD:
    case El::ADDots: {
        if (matchText(QStringLiteral("A.D.")) || matchText(QStringLiteral("AD")))
            m_bc = false;
        else if (matchText(QStringLiteral("B.C.")) || matchText(QStringLiteral("BC")))
            m_bc = true;
        else
            fail(1856, "BC/B.C. or AD/A.D. required");
        break;
    }
    case El::X: {
        if (!atEnd() && m_text[m_pos] == QLatin1Char('.'))
            ++m_pos;
        else if (m_fx || atEnd() || !m_text[m_pos].isDigit())
            fail(1861, "literal does not match format string");
        break;
    }
    default:
        break;
    }
    if (t.sp)
        fail(1820, "format code cannot appear in date input format");
    if (t.th) {
        // An ordinal suffix in the input is read and must be one of English's.
        bool matched = false;
        for (const char *suffix : {"ST", "ND", "RD", "TH"})
            matched = matched || matchText(QLatin1String(suffix));
        if (!matched)
            fail(1861, "literal does not match format string");
    }
}

OraDateTime DateParser::run(const std::vector<DateToken> &tokens)
{
    checkModel(tokens);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const DateToken &t = tokens[i];
        if (t.kind == El::FM) {
            m_fill = !m_fill;
            continue;
        }
        if (t.kind == El::FX) {
            m_fx = !m_fx;
            continue;
        }
        if (!m_fx && atEnd()) {
            // Time fields at the end of the model may be left out of the input.
            for (size_t k = i; k < tokens.size(); ++k) {
                if (!isTimeElement(tokens[k].kind))
                    fail(1840, "input value not long enough for date format");
            }
            break;
        }
        if (t.kind == El::Literal || t.kind == El::Quoted) {
            literal(t);
            continue;
        }
        if (atEnd())
            fail(1840, "input value not long enough for date format");
        m_nextNumeric = false;
        for (size_t k = i + 1; k < tokens.size(); ++k) {
            if (tokens[k].kind == El::FM || tokens[k].kind == El::FX)
                continue;
            m_nextNumeric = isNumericElement(tokens[k].kind) || tokens[k].kind == El::FF;
            break;
        }
        element(t);
    }
    if (!m_fx)
        skipBlanks();
    if (!atEnd())
        fail(1830, "date format picture ends before converting entire input string");
    return assemble();
}

OraDateTime DateParser::assemble()
{
    OraDateTime v;
    int year = m_year.value_or(m_now.year);
    if (m_bc) {
        if (year <= 0)
            fail(1841, "(full) year must be between -4713 and +9999, and not be 0");
        year = -year;
    }
    if (!OraDateTime::validYear(year))
        fail(1841, "(full) year must be between -4713 and +9999, and not be 0");
    if (m_julian) {
        v = OraDateTime::fromJulianDay(*m_julian);
    } else if (m_ddd) {
        const int days = isLeapYear(year) ? 366 : 365;
        if (*m_ddd > days)
            fail(1848, "day of year must be between 1 and 365 (366 for leap year)");
        v = OraDateTime::fromJulianDay(civilToJdn(year, 1, 1) + *m_ddd - 1);
    } else {
        v.year = year;
        v.month = m_month.value_or(m_now.month);
        v.day = m_day.value_or(1);
        if (v.day > OraDateTime::lastDayOfMonth(v.year, v.month))
            fail(1839, "date not valid for month specified");
    }
    int hour = 0;
    if (m_hour24)
        hour = *m_hour24;
    else if (m_hour12)
        hour = *m_hour12 % 12 + (m_pm ? 12 : 0);
    int minute = m_minute.value_or(0), second = m_second.value_or(0);
    if (m_sssss) {
        const int s = *m_sssss;
        if ((m_hour24 || m_hour12) && hour != s / 3600)
            fail(1836, "hour conflicts with seconds in day");
        if (m_minute && minute != s / 60 % 60)
            fail(1837, "minutes of hour conflicts with seconds in day");
        if (m_second && second != s % 60)
            fail(1838, "seconds of minute conflicts with seconds in day");
        hour = s / 3600;
        minute = s / 60 % 60;
        second = s % 60;
    }
    v.hour = hour;
    v.minute = minute;
    v.second = second;
    v.nanos = m_nanos;
    return v;
}

} // namespace

OraDateTime parseDateTime(
    const QString &text, const QString &format, bool isTimestamp, const OraDateTime &now)
{
    const std::vector<DateToken> tokens = expandedTokens(format);
    if (!isTimestamp) {
        for (const DateToken &t : tokens) {
            if (t.kind == El::FF)
                fail(1821, "date format not recognized");
        }
    }
    DateParser parser(text, now);
    return parser.run(tokens);
}

// ---------------------------------------------------------------------------------------------
// Number format model

namespace {

struct NumberModel
{
    enum Sign { DefaultSign, LeadingS, TrailingS, TrailingMI, Brackets };
    enum Currency { NoCurrency, Dollar, Local, Iso, Dual };

    bool fill = false;
    bool blankZero = false;
    bool scientific = false;
    Sign sign = DefaultSign;
    Currency currency = NoCurrency;
    bool currencyTrailing = false;
    std::vector<char> integer; // '9', '0', ',' or 'G', left to right; V digits at the end
    std::vector<char> fraction;
    char decimal = 0; // '.', 'D' or 0
    int vDigits = 0;
    bool hex = false;
    bool hexLower = false;
    int hexDigits = 0;
    int hexZeros = 0;
    bool roman = false;
    bool romanLower = false;
    char textMinimum = 0; // '9' or 'E' for TM, TM9, TME

    int integerPositions() const
    {
        return int(
            std::count_if(integer.begin(), integer.end(), [](char c) { return c == '9' || c == '0'; }));
    }
};

[[noreturn]] void badNumberModel()
{
    fail(1481, "invalid number format model");
}

NumberModel parseNumberFormat(const QString &format)
{
    NumberModel m;
    const QString upper = format.toUpper();
    const int n = int(format.size());
    int i = 0;
    if (upper.startsWith(QLatin1String("FM"))) {
        m.fill = true;
        i = 2;
    }
    const QStringView rest = QStringView(upper).mid(i);
    if (rest == QLatin1String("TM") || rest == QLatin1String("TM9")) {
        m.textMinimum = '9';
        return m;
    }
    if (rest == QLatin1String("TME")) {
        m.textMinimum = 'E';
        return m;
    }
    if (rest == QLatin1String("RN")) {
        m.roman = true;
        m.romanLower = format[i] == QLatin1Char('r');
        return m;
    }
    const int start = i;
    bool afterDecimal = false, afterV = false, anyDigit = false;
    while (i < n) {
        const QChar c = upper[i];
        // Only a sign element may follow EEEE.
        if (m.scientific && c != QLatin1Char('S') && c != QLatin1Char('M') && c != QLatin1Char('P'))
            badNumberModel();
        if (m.hex && c != QLatin1Char('X'))
            badNumberModel();
        switch (c.unicode()) {
        case '9':
        case '0':
            if (m.scientific)
                badNumberModel();
            if (afterV) {
                ++m.vDigits;
                m.integer.push_back(char(c.unicode()));
            } else if (afterDecimal) {
                m.fraction.push_back(char(c.unicode()));
            } else {
                m.integer.push_back(char(c.unicode()));
            }
            anyDigit = true;
            ++i;
            break;
        case ',':
        case 'G':
            if (!anyDigit || afterDecimal || afterV || m.scientific)
                badNumberModel();
            m.integer.push_back(c == QLatin1Char(',') ? ',' : 'G');
            ++i;
            break;
        case '.':
        case 'D':
            if (m.decimal || afterV || m.scientific)
                badNumberModel();
            m.decimal = char(c.unicode());
            afterDecimal = true;
            ++i;
            break;
        case '$':
        case 'L':
        case 'C':
        case 'U':
            if (m.currency != NumberModel::NoCurrency)
                badNumberModel();
            m.currency = c == QLatin1Char('$') ? NumberModel::Dollar
                : c == QLatin1Char('L')        ? NumberModel::Local
                : c == QLatin1Char('C')        ? NumberModel::Iso
                                               : NumberModel::Dual;
            m.currencyTrailing = anyDigit && i + 1 >= n;
            ++i;
            break;
        case 'B':
            m.blankZero = true;
            ++i;
            break;
        case 'S':
            if (m.sign != NumberModel::DefaultSign)
                badNumberModel();
            if (i == start) {
                m.sign = NumberModel::LeadingS;
            } else if (i == n - 1) {
                m.sign = NumberModel::TrailingS;
            } else {
                badNumberModel();
            }
            ++i;
            break;
        case 'M':
            if (i + 1 >= n || upper[i + 1] != QLatin1Char('I') || i + 2 != n
                || m.sign != NumberModel::DefaultSign)
                badNumberModel();
            m.sign = NumberModel::TrailingMI;
            i += 2;
            break;
        case 'P':
            if (i + 1 >= n || upper[i + 1] != QLatin1Char('R') || i + 2 != n
                || m.sign != NumberModel::DefaultSign)
                badNumberModel();
            m.sign = NumberModel::Brackets;
            i += 2;
            break;
        case 'E':
            if (!QStringView(upper).mid(i).startsWith(QLatin1String("EEEE")) || !anyDigit || m.scientific)
                badNumberModel();
            m.scientific = true;
            i += 4;
            break;
        case 'V':
            if (afterV || m.decimal)
                badNumberModel();
            afterV = true;
            ++i;
            break;
        case 'X':
            if (!m.hex) {
                if (std::any_of(m.integer.begin(), m.integer.end(), [](char d) { return d != '0'; })
                    || m.decimal || m.currency != NumberModel::NoCurrency
                    || m.sign != NumberModel::DefaultSign || m.blankZero)
                    badNumberModel();
                m.hex = true;
                m.hexLower = format[i] == QLatin1Char('x');
                m.hexZeros = int(m.integer.size());
                m.integer.clear();
            }
            ++m.hexDigits;
            ++i;
            break;
        default:
            badNumberModel();
        }
    }
    if (!m.hex && !anyDigit)
        badNumberModel();
    return m;
}

int currencyWidth(const NumberModel &m, const NlsSettings &nls)
{
    switch (m.currency) {
    case NumberModel::Dollar:
        return 1;
    case NumberModel::Local:
    case NumberModel::Dual:
        return 10;
    case NumberModel::Iso:
        return int(nls.isoCurrency.size());
    default:
        return 0;
    }
}

// The width of Oracle's output field, which also is the number of '#' of an overflow.
int fieldWidth(const NumberModel &m, const NlsSettings &nls)
{
    int width = m.sign == NumberModel::Brackets ? 2 : 1;
    width += int(m.integer.size()) + (m.decimal ? 1 : 0) + int(m.fraction.size());
    width += currencyWidth(m, nls) + (m.scientific ? 4 : 0);
    return width;
}

QString currencyText(const NumberModel &m, const NlsSettings &nls)
{
    switch (m.currency) {
    case NumberModel::Dollar:
        return QStringLiteral("$");
    case NumberModel::Local:
        return nls.currency;
    case NumberModel::Iso:
        return nls.isoCurrency;
    case NumberModel::Dual:
        return nls.dualCurrency;
    default:
        return {};
    }
}

// Puts sign and currency around the digits. The currency symbol and a leading sign float to the
// first digit; the blanks Oracle reserves for them stay in front.
QString decorate(
    const NumberModel &m, const NlsSettings &nls, const QString &body, int leadingBlanks, bool negative)
{
    QString prefix, suffix;
    int blanks = leadingBlanks;
    switch (m.sign) {
    case NumberModel::DefaultSign:
        if (negative)
            prefix = QStringLiteral("-");
        else
            ++blanks;
        break;
    case NumberModel::LeadingS:
        prefix = negative ? QStringLiteral("-") : QStringLiteral("+");
        break;
    case NumberModel::TrailingS:
        suffix = negative ? QStringLiteral("-") : QStringLiteral("+");
        break;
    case NumberModel::TrailingMI:
        suffix = negative ? QStringLiteral("-") : QStringLiteral(" ");
        break;
    case NumberModel::Brackets:
        prefix = negative ? QStringLiteral("<") : QStringLiteral(" ");
        suffix = negative ? QStringLiteral(">") : QStringLiteral(" ");
        break;
    }
    const QString currency = currencyText(m, nls);
    if (m.currency == NumberModel::Local || m.currency == NumberModel::Dual)
        blanks += std::max<int>(0, 10 - int(currency.size()));
    if (m.currency != NumberModel::NoCurrency) {
        if (m.currencyTrailing)
            suffix = currency + suffix;
        else
            prefix += currency;
    }
    QString text = QString(blanks, QLatin1Char(' ')) + prefix + body + suffix;
    if (m.fill)
        text = text.trimmed();
    return text;
}

QString hashes(int count)
{
    return QString(count, QLatin1Char('#'));
}

QString exponentText(int exponent)
{
    return QStringLiteral("E%1%2")
        .arg(exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
}

QString plainNumberText(const Decimal &value, QChar decimalChar)
{
    if (value.isZero())
        return QStringLiteral("0");
    const int len = int(value.digits.size());
    QString text = value.negative ? QStringLiteral("-") : QString();
    const QString digits = QString::fromLatin1(value.digits);
    if (value.point <= 0)
        text += decimalChar + QString(-value.point, QLatin1Char('0')) + digits;
    else if (value.point >= len)
        text += digits + QString(value.point - len, QLatin1Char('0'));
    else
        text += digits.left(value.point) + decimalChar + digits.mid(value.point);
    return text;
}

// TM9 stays in fixed notation up to 64 characters; TME always uses the shortest mantissa.
QString textMinimum(const Decimal &value, QChar decimal, bool scientific)
{
    if (!scientific) {
        const QString plain = plainNumberText(value, decimal);
        if (plain.size() <= 64)
            return plain;
    }
    if (value.isZero())
        return QStringLiteral("0E+00");
    QString text = value.negative ? QStringLiteral("-") : QString();
    text += QLatin1Char(value.digits[0]);
    if (value.digits.size() > 1)
        text += decimal + QString::fromLatin1(value.digits.substr(1));
    return text + exponentText(value.point - 1);
}

QString formatScientific(const NumberModel &m, const NlsSettings &nls, const Decimal &value)
{
    const int decimals = int(m.fraction.size());
    Decimal mantissa = value;
    int exponent = 0;
    if (!value.isZero()) {
        exponent = value.point - 1;
        mantissa.point = 1;
        mantissa = mantissa.roundedTo(decimals);
        if (mantissa.point == 2) {
            ++exponent;
            mantissa.point = 1;
        }
    }
    QString body = QString::number(mantissa.digitAt(0));
    if (m.decimal)
        body += m.decimal == 'D' ? nls.decimal : QLatin1Char('.');
    for (int k = 1; k <= decimals; ++k)
        body += QChar(QLatin1Char(char('0' + mantissa.digitAt(-k))));
    body += exponentText(exponent);
    const bool negative = value.negative && !mantissa.isZero();
    QString text = decorate(m, nls, body, 0, negative);
    const int width = fieldWidth(m, nls);
    if (!m.fill && text.size() < width)
        text = QString(width - text.size(), QLatin1Char(' ')) + text;
    return text;
}

QString formatHex(const NumberModel &m, const Decimal &value)
{
    const int positions = m.hexDigits + m.hexZeros;
    const bool leadingBlank = !m.fill && m.hexZeros == 0;
    const int width = positions + (leadingBlank ? 1 : 0);
    const Decimal r = value.roundedTo(0);
    if (r.negative || r.point > 38)
        return hashes(width);
    UInt128 v = 0;
    const std::string digits = r.integerDigits();
    for (char c : digits)
        v = v * 10 + unsigned(c - '0');
    QString text;
    do {
        const int nibble = int(v & 15);
        text.prepend(QLatin1Char("0123456789ABCDEF"[nibble]));
        v >>= 4;
    } while (v);
    if (text.size() > positions)
        return hashes(width);
    if (m.hexLower)
        text = text.toLower();
    if (m.hexZeros > 0)
        text = QString(positions - text.size(), QLatin1Char('0')) + text;
    else if (!m.fill)
        text = QString(width - text.size(), QLatin1Char(' ')) + text;
    return text;
}

QString formatFixed(const NumberModel &m, const NlsSettings &nls, Decimal value)
{
    const int width = fieldWidth(m, nls);
    value.point += m.vDigits;
    const Decimal r = value.isZero() ? value : value.roundedTo(int(m.fraction.size()));
    const bool negative = r.negative && !r.isZero();
    if (m.blankZero && r.isZero())
        return m.fill ? QString() : QString(width, QLatin1Char(' '));
    std::string digits = r.integerDigits();
    const int positions = m.integerPositions();
    if (int(digits.size()) > positions)
        return hashes(width);
    // A zero shows one '0' where no decimals follow, as Oracle does for "9999".
    if (digits.empty() && m.fraction.empty() && positions > 0 && !m.blankZero)
        digits.push_back('0');

    // Digit positions from the right; a '0' in the model forces zeros from there on rightwards.
    QString intPart(int(m.integer.size()), QLatin1Char(' '));
    int firstZero = -1;
    for (int k = 0; k < int(m.integer.size()); ++k) {
        if (m.integer[size_t(k)] == '0') {
            firstZero = k;
            break;
        }
    }
    int fromRight = 0;
    for (int k = int(m.integer.size()) - 1; k >= 0; --k) {
        const char item = m.integer[size_t(k)];
        if (item != '9' && item != '0')
            continue;
        if (fromRight < int(digits.size()))
            intPart[k] = QLatin1Char(digits[digits.size() - 1 - size_t(fromRight)]);
        else if (firstZero >= 0 && k >= firstZero && !(m.blankZero && digits.empty()))
            intPart[k] = QLatin1Char('0');
        ++fromRight;
    }
    bool digitSeen = false;
    for (int k = 0; k < int(m.integer.size()); ++k) {
        const char item = m.integer[size_t(k)];
        if (item == '9' || item == '0') {
            digitSeen = digitSeen || intPart[k] != QLatin1Char(' ');
        } else if (digitSeen) {
            intPart[k] = item == 'G' ? nls.group : QLatin1Char(',');
        }
    }
    QString fraction;
    for (int k = 0; k < int(m.fraction.size()); ++k)
        fraction += QChar(QLatin1Char(char('0' + r.digitAt(-(k + 1)))));
    if (m.fill) {
        // FM drops trailing zeros that stand on '9' positions, never those on '0' positions.
        int keep = int(fraction.size());
        while (keep > 0 && m.fraction[size_t(keep - 1)] == '9' && fraction[keep - 1] == QLatin1Char('0'))
            --keep;
        fraction.truncate(keep);
    }
    int leadingBlanks = 0;
    while (leadingBlanks < intPart.size() && intPart[leadingBlanks] == QLatin1Char(' '))
        ++leadingBlanks;
    QString body = intPart.mid(leadingBlanks);
    if (m.decimal)
        body += m.decimal == 'D' ? nls.decimal : QLatin1Char('.');
    body += fraction;
    return decorate(m, nls, body, leadingBlanks, negative);
}

} // namespace

QString numberText(const Decimal &value, QChar decimalChar)
{
    const QString text = plainNumberText(value, decimalChar);
    if (text.size() <= 40)
        return text;

    // Past 40 characters Oracle switches to scientific notation filled to exactly 40.
    int exponent = value.point - 1;
    const int expWidth = std::abs(exponent) >= 100 ? 5 : 4;
    const int decimals = std::max(0, 40 - (value.negative ? 1 : 0) - 2 - expWidth);
    Decimal mantissa = value;
    mantissa.point = 1;
    mantissa = mantissa.roundedTo(decimals);
    if (mantissa.point == 2) {
        ++exponent;
        mantissa.point = 1;
    }
    QString sci = value.negative ? QStringLiteral("-") : QString();
    sci += QChar(QLatin1Char(char('0' + mantissa.digitAt(0))));
    sci += decimalChar;
    for (int k = 1; k <= decimals; ++k)
        sci += QChar(QLatin1Char(char('0' + mantissa.digitAt(-k))));
    return sci + exponentText(exponent);
}

QString formatNumberModel(const Decimal &value, const QString &format, const NlsSettings &nls)
{
    if (format.isEmpty())
        return numberText(value, nls.decimal);
    const NumberModel m = parseNumberFormat(format);
    if (m.textMinimum)
        return textMinimum(value, nls.decimal, m.textMinimum == 'E');
    if (m.roman) {
        const Decimal r = value.roundedTo(0);
        const std::optional<qint64> n = r.toInt64();
        if (!n || *n < 1 || *n > 3999)
            return hashes(15);
        QString text = romanNumeral(int(*n));
        if (m.romanLower)
            text = text.toLower();
        return m.fill ? text : QString(15 - text.size(), QLatin1Char(' ')) + text;
    }
    if (m.hex)
        return formatHex(m, value);
    if (m.scientific)
        return formatScientific(m, nls, value);
    return formatFixed(m, nls, value);
}

Decimal parseNumberModel(const QString &text, const QString &format, const NlsSettings &nls)
{
    auto invalid = [] { fail(1722, "invalid number"); };
    if (format.isEmpty()) {
        const QChar dec = nls.decimal;
        const std::optional<Decimal> d
            = Decimal::parse(text.toStdString(), dec.unicode() < 128 ? char(dec.unicode()) : '.');
        if (!d)
            invalid();
        return *d;
    }
    const NumberModel m = parseNumberFormat(format);
    const QString s = text.trimmed();
    if (m.textMinimum) {
        const std::optional<Decimal> d = Decimal::parse(s.toStdString(), char(nls.decimal.unicode()));
        if (!d)
            invalid();
        return *d;
    }
    if (m.roman)
        invalid();
    if (m.hex) {
        if (s.isEmpty() || s.size() > m.hexDigits + m.hexZeros)
            invalid();
        UInt128 v = 0;
        for (QChar c : s) {
            const int digit = c.isDigit() ? c.digitValue()
                : (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'))
                ? c.toUpper().unicode() - 'A' + 10
                : -1;
            if (digit < 0)
                invalid();
            v = v * 16 + unsigned(digit);
        }
        std::string digits;
        do {
            digits.insert(digits.begin(), char('0' + int(v % 10)));
            v /= 10;
        } while (v);
        Decimal d;
        d.digits = digits;
        d.point = int(digits.size());
        d.normalize();
        return d;
    }

    int pos = 0;
    const int n = int(s.size());
    bool negative = false, bracket = false;
    auto peek = [&](QChar c) { return pos < n && s[pos] == c; };
    const QString currency = currencyText(m, nls);
    auto skipCurrency = [&] {
        if (!currency.isEmpty() && QStringView(s).mid(pos).startsWith(currency, Qt::CaseInsensitive))
            pos += int(currency.size());
    };
    if (m.sign == NumberModel::Brackets && peek(QLatin1Char('<'))) {
        negative = bracket = true;
        ++pos;
    } else if ((m.sign == NumberModel::DefaultSign || m.sign == NumberModel::LeadingS)
        && (peek(QLatin1Char('-')) || peek(QLatin1Char('+')))) {
        negative = s[pos] == QLatin1Char('-');
        ++pos;
    }
    if (m.currency != NumberModel::NoCurrency && !m.currencyTrailing)
        skipCurrency();
    const bool hasGroup
        = std::any_of(m.integer.begin(), m.integer.end(), [](char c) { return c == ',' || c == 'G'; });
    const QChar decimalChar = m.decimal == 'D' ? nls.decimal : QLatin1Char('.');
    std::string digits;
    int intCount = 0, fracCount = 0;
    bool inFraction = false;
    while (pos < n) {
        const QChar c = s[pos];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            digits.push_back(char(c.unicode()));
            (inFraction ? fracCount : intCount)++;
        } else if (!inFraction && hasGroup && intCount > 0 && (c == QLatin1Char(',') || c == nls.group)) {
            // group separators are skipped
        } else if (!inFraction && m.decimal && c == decimalChar) {
            inFraction = true;
        } else {
            break;
        }
        ++pos;
    }
    if (digits.empty() || intCount > m.integerPositions() || fracCount > int(m.fraction.size()))
        invalid();
    int exponent = 0;
    if (m.scientific) {
        if (!(peek(QLatin1Char('E')) || peek(QLatin1Char('e'))))
            invalid();
        ++pos;
        bool expNegative = false;
        if (peek(QLatin1Char('+')) || peek(QLatin1Char('-'))) {
            expNegative = s[pos] == QLatin1Char('-');
            ++pos;
        }
        const int start = pos;
        while (pos < n && s[pos].isDigit() && exponent < 10000)
            exponent = exponent * 10 + s[pos++].digitValue();
        if (pos == start)
            invalid();
        if (expNegative)
            exponent = -exponent;
    }
    if (m.currency != NumberModel::NoCurrency && m.currencyTrailing)
        skipCurrency();
    switch (m.sign) {
    case NumberModel::TrailingS:
        if (!(peek(QLatin1Char('-')) || peek(QLatin1Char('+'))))
            invalid();
        negative = s[pos++] == QLatin1Char('-');
        break;
    case NumberModel::TrailingMI:
        if (peek(QLatin1Char('-'))) {
            negative = true;
            ++pos;
        }
        break;
    case NumberModel::Brackets:
        if (bracket) {
            if (!peek(QLatin1Char('>')))
                invalid();
            ++pos;
        }
        break;
    default:
        break;
    }
    if (pos != n)
        invalid();
    Decimal d;
    d.negative = negative;
    d.digits = digits;
    d.point = intCount + exponent - m.vDigits;
    d.normalize();
    return d;
}

} // namespace engine
