// Oracle's number format models (see FormatModels.h): TO_CHAR of a number and TO_NUMBER. The model
// is parsed into its digit positions, separators, sign and currency elements, then rendered into
// a field as wide as Oracle's output, or matched against the text to read. The NLS settings of a
// single call are read here too.
#include "engine/core/EngineError.h"
#include "engine/functions/FormatModels.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace engine {

// ---------------------------------------------------------------------------------------------
// NLS parameters of a single call

namespace {

// What a parameter of an 'nlsparam' text does with its value; false refuses the value.
struct NlsParameter
{
    const char *name;
    bool (*apply)(NlsSettings &nls, const QString &value);
};

bool setCurrency(QString &target, const QString &value)
{
    if (value.size() > 10)
        return false;
    target = value;
    return true;
}

bool setIsoCurrency(NlsSettings &nls, const QString &value)
{
    static const struct
    {
        const char *territory, *code;
    } codes[] = {{"AMERICA", "USD"}, {"UNITED KINGDOM", "GBP"}, {"GERMANY", "EUR"}, {"FRANCE", "EUR"},
        {"ITALY", "EUR"}, {"SPAIN", "EUR"}, {"THE NETHERLANDS", "EUR"}, {"JAPAN", "JPY"}, {"CANADA", "CAD"},
        {"AUSTRALIA", "AUD"}, {"SWITZERLAND", "CHF"}, {"CHINA", "CNY"}, {"INDIA", "INR"}, {"BRAZIL", "BRL"},
        {"SWEDEN", "SEK"}, {"NORWAY", "NOK"}, {"DENMARK", "DKK"}, {"POLAND", "PLN"}, {"RUSSIA", "RUB"},
        {"MEXICO", "MXN"}};
    const QString territory = value.toUpper();
    for (const auto &c : codes) {
        if (territory == QLatin1String(c.territory)) {
            nls.isoCurrency = QString::fromLatin1(c.code);
            return true;
        }
    }
    return false;
}

// Only the English names exist in this instance.
bool checkLanguage(NlsSettings &, const QString &value)
{
    const QString language = value.toUpper();
    return language == QLatin1String("AMERICAN") || language == QLatin1String("ENGLISH");
}

const NlsParameter kNlsParameters[] = {
    {"NLS_NUMERIC_CHARACTERS",
        [](NlsSettings &nls, const QString &value) {
            if (value.size() != 2 || value[0] == value[1] || value[0].isDigit() || value[1].isDigit())
                return false;
            nls.decimal = value[0];
            nls.group = value[1];
            return true;
        }},
    {"NLS_CURRENCY", [](NlsSettings &nls, const QString &value) { return setCurrency(nls.currency, value); }},
    {"NLS_DUAL_CURRENCY",
        [](NlsSettings &nls, const QString &value) { return setCurrency(nls.dualCurrency, value); }},
    {"NLS_ISO_CURRENCY", setIsoCurrency},
    {"NLS_DATE_LANGUAGE", checkLanguage},
    {"NLS_LANGUAGE", checkLanguage},
    {"NLS_CALENDAR",
        [](NlsSettings &, const QString &value) { return value.toUpper() == QLatin1String("GREGORIAN"); }},
};

} // namespace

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
        const auto parameter = std::find_if(std::begin(kNlsParameters), std::end(kNlsParameters),
            [&](const NlsParameter &p) { return name == QLatin1String(p.name); });
        if (parameter == std::end(kNlsParameters) || !parameter->apply(*this, value))
            bad();
    }
}

// ---------------------------------------------------------------------------------------------
// Number format model

namespace {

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
    if (format.isEmpty()) {
        const QChar dec = nls.decimal;
        const std::optional<Decimal> d
            = Decimal::parse(text.toStdString(), dec.unicode() < 128 ? char(dec.unicode()) : '.');
        if (!d)
            invalidNumber();
        return *d;
    }
    const NumberModel m = parseNumberFormat(format);
    const QString s = text.trimmed();
    if (m.textMinimum) {
        const std::optional<Decimal> d = Decimal::parse(s.toStdString(), char(nls.decimal.unicode()));
        if (!d)
            invalidNumber();
        return *d;
    }
    if (m.roman)
        invalidNumber();
    if (m.hex) {
        if (s.isEmpty() || s.size() > m.hexDigits + m.hexZeros)
            invalidNumber();
        UInt128 v = 0;
        for (QChar c : s) {
            const int digit = c.isDigit() ? c.digitValue()
                : (c.toUpper() >= QLatin1Char('A') && c.toUpper() <= QLatin1Char('F'))
                ? c.toUpper().unicode() - 'A' + 10
                : -1;
            if (digit < 0)
                invalidNumber();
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
        invalidNumber();
    int exponent = 0;
    if (m.scientific) {
        if (!(peek(QLatin1Char('E')) || peek(QLatin1Char('e'))))
            invalidNumber();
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
            invalidNumber();
        if (expNegative)
            exponent = -exponent;
    }
    if (m.currency != NumberModel::NoCurrency && m.currencyTrailing)
        skipCurrency();
    switch (m.sign) {
    case NumberModel::TrailingS:
        if (!(peek(QLatin1Char('-')) || peek(QLatin1Char('+'))))
            invalidNumber();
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
                invalidNumber();
            ++pos;
        }
        break;
    default:
        break;
    }
    if (pos != n)
        invalidNumber();
    Decimal d;
    d.negative = negative;
    d.digits = digits;
    d.point = intCount + exponent - m.vDigits;
    d.normalize();
    return d;
}

} // namespace engine
