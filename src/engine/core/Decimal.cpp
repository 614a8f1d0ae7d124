// Decimal (see Decimal.h): normalisation, conversion from and to integers, doubles and texts,
// rounding, and the exact arithmetic of division and modulo on 128-bit significands.
#include "engine/core/Decimal.h"
#include "engine/core/EngineError.h"

#include <charconv>
#include <cmath>

namespace engine {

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

bool Decimal::toScaled(Int128 &mantissa, int &exponent) const
{
    if (digits.size() > 18)
        return false;
    mantissa = 0;
    for (char c : digits)
        mantissa = mantissa * 10 + (c - '0');
    if (negative)
        mantissa = -mantissa;
    exponent = point - int(digits.size());
    return true;
}

Decimal Decimal::fromScaled(Int128 mantissa, int exponent)
{
    Decimal d;
    d.negative = mantissa < 0;
    UInt128 m = mantissa < 0 ? UInt128(-mantissa) : UInt128(mantissa);
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(m % 10)));
        m /= 10;
    } while (m);
    d.digits = digits;
    d.point = int(digits.size()) + exponent;
    d.normalize();
    return d;
}

void invalidNumber()
{
    fail(1722, QStringLiteral("invalid number"));
}

Int128 power10(int n)
{
    Int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

std::optional<Decimal> exactQuotient(const Decimal &a, const Decimal &b)
{
    Int128 ma = 0, mb = 0;
    int ea = 0, eb = 0;
    if (!a.toScaled(ma, ea) || !b.toScaled(mb, eb))
        return std::nullopt;
    for (int k = 0; k <= 19; ++k) {
        const Int128 numerator = ma * power10(k);
        if (numerator % mb == 0) {
            const Decimal d = Decimal::fromScaled(numerator / mb, ea - eb - k);
            if (d.digits.size() <= 15)
                return d;
            break;
        }
    }
    return std::nullopt;
}

// MOD and REMAINDER in exact decimal arithmetic, so that MOD(0.3, 0.1) is 0 as in Oracle. Both
// operands are brought to a common power of ten; a dividend far larger than the divisor is reduced
// modulo twice the divisor, which keeps the parity of the quotient that REMAINDER's tie needs.
std::optional<Decimal> decimalModulo(const Decimal &a, const Decimal &b, bool nearest)
{
    Int128 ma = 0, mb = 0;
    int ea = 0, eb = 0;
    if (!a.toScaled(ma, ea) || !b.toScaled(mb, eb))
        return std::nullopt;
    const int exponent = std::min(ea, eb);
    if (eb - exponent > 18)
        return a; // the divisor's magnitude exceeds the dividend's: the quotient is 0
    const Int128 ay = (mb < 0 ? -mb : mb) * power10(eb - exponent);
    const Int128 twice = 2 * ay;
    // |x| mod 2|y| without forming x = ma * 10^(ea - exponent)
    Int128 r2 = (ma < 0 ? -ma : ma) % twice;
    Int128 factor = 10 % twice;
    for (int k = ea - exponent; k > 0; k >>= 1) {
        if (k & 1)
            r2 = r2 * factor % twice;
        factor = factor * factor % twice;
    }
    const bool oddQuotient = r2 >= ay;
    Int128 r = r2 % ay;
    if (nearest && (2 * r > ay || (2 * r == ay && oddQuotient)))
        r -= ay;
    return Decimal::fromScaled(ma < 0 ? -r : r, exponent);
}

// ---------------------------------------------------------------------------------------------
// Text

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

} // namespace engine
