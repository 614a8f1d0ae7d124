// The engine's decimal number: the significant digits of an Oracle NUMBER with the position of the
// decimal point, so that rounding, exact arithmetic and the text of a number happen in decimal as
// Oracle does them. A double enters as its 15 significant digits, which is what a double can show
// faithfully. The built-in functions and the format models (FormatModels.h) work on it.
#pragma once

#include <QChar>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// 128-bit integers carry exact decimal arithmetic past 64 bits.
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;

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

    // The value as an integer significand times 10^exponent, for exact arithmetic; false when it
    // has more than 18 digits.
    bool toScaled(Int128 &mantissa, int &exponent) const;
    static Decimal fromScaled(Int128 mantissa, int exponent);

    void normalize();
};

// Throws ORA-01722, the error of a text that is no number.
[[noreturn]] void invalidNumber();

Int128 power10(int n);

// a / b when the quotient has a short decimal expansion (at most 15 digits), as Oracle's exact
// division gives it (0.3 / 0.1 = 3); nullopt otherwise. b is not zero.
std::optional<Decimal> exactQuotient(const Decimal &a, const Decimal &b);

// MOD (nearest false) and REMAINDER (nearest true: the quotient taken to the nearest integer, the
// even one on a tie) in exact arithmetic; nullopt when an operand has more than 18 digits. b is
// not zero.
std::optional<Decimal> decimalModulo(const Decimal &a, const Decimal &b, bool nearest);

// TO_CHAR(n) without a format: no leading zero, no trailing zeros, scientific notation past 40
// characters, e.g. ".3", "-12.5", "1.0000000000000000000000000000000000E+40".
QString numberText(const Decimal &value, QChar decimalChar = QLatin1Char('.'));
// The digits in fixed notation however long, with a leading "0" only for zero itself.
QString plainNumberText(const Decimal &value, QChar decimalChar);
// The exponent part of scientific notation: "E+05", "E-123".
QString exponentText(int exponent);

} // namespace engine
