// The numeric functions (SqlFunctions.h): the implicit conversion, division, ROUND, TRUNC, MOD and
// REMAINDER in exact decimal arithmetic where Oracle's results are exact, the mathematical
// functions in double precision, and GREATEST, LEAST and NVL2.
#include "engine/functions/FunctionSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace engine::builtin {

namespace {

// Computes the SQL number functions on SQLite argument values, taking the narrowest exact path
// first. Many functions answer INTEGER arguments directly in 64 bits, then turn to Decimal, and
// use double where no exact decimal result is available or the mathematics needs it. Results
// mostly leave through resultDecimal or resultDouble, which store whole values as INTEGER and turn
// NaN and infinity into errors. The functions share no state; the table at the end binds them to
// their SQL names and argument counts, and numberFunctions hands it to the registration loop.
void fnNum(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    switch (typeOf(argv[0])) {
    case SQLITE_INTEGER:
        sqlite3_result_value(ctx, argv[0]);
        break;
    case SQLITE_FLOAT:
        resultDouble(ctx, sqlite3_value_double(argv[0]));
        break;
    default:
        resultDecimal(ctx, decimalArg(ctx, argv[0]));
    }
}

// Tries three routes in order: 64-bit division when it leaves no remainder (6 / 3), then
// exactQuotient on decimals, then the double quotient. A pair such as 7 and 2 leaves a remainder,
// so it goes on to the decimal route instead of being cut to 3.
void fnDiv(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_INTEGER && typeOf(argv[1]) == SQLITE_INTEGER) {
        const qint64 a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
        if (b == 0)
            fail(1476, QStringLiteral("divisor is equal to zero"));
        // The test for -1 has to come before the %: the smallest qint64 divided by -1 does not fit
        // in 64 bits, and both / and % are undefined for it. Such pairs go on to Decimal.
        if (b != -1 && a % b == 0) {
            sqlite3_result_int64(ctx, a / b);
            return;
        }
    }
    const Decimal a = decimalArg(ctx, argv[0]), b = decimalArg(ctx, argv[1]);
    // Zero is tested again because a divisor that is REAL or text, such as '0', never reaches the
    // integer check.
    if (b.isZero())
        fail(1476, QStringLiteral("divisor is equal to zero"));
    // When the quotient has a short decimal expansion Oracle's result is exact (0.3 / 0.1 = 3);
    // otherwise the double quotient is as close as this instance gets.
    if (const std::optional<Decimal> q = exactQuotient(a, b)) {
        resultDecimal(ctx, *q);
        return;
    }
    resultDouble(ctx, a.toDouble() / b.toDouble());
}

// Reads the optional second argument of ROUND and TRUNC; without it the result has no decimals.
int decimalsArg(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 2)
        return 0;
    // Clamping happens on the 64-bit value, before the cast, so a huge count cannot wrap around in
    // int: 5000000000 becomes 400.
    return int(std::clamp<qint64>(integerArg(ctx, argv[1]), -400, 400));
}

void fnRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const int decimals = decimalsArg(ctx, argc, argv);
    // An integer has no decimals to lose, so it is returned untouched. A negative count works left
    // of the decimal point and can change an integer, as 1270 at -2 does, so that case goes
    // through Decimal.
    if (typeOf(argv[0]) == SQLITE_INTEGER && decimals >= 0) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    resultDecimal(ctx, decimalArg(ctx, argv[0]).roundedTo(decimals));
}

void fnTrunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const int decimals = decimalsArg(ctx, argc, argv);
    if (typeOf(argv[0]) == SQLITE_INTEGER && decimals >= 0) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    resultDecimal(ctx, decimalArg(ctx, argv[0]).truncatedTo(decimals));
}

void fnMod(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_INTEGER && typeOf(argv[1]) == SQLITE_INTEGER) {
        const qint64 a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
        // A zero divisor returns the dividend instead of raising an error, unlike fnDiv and
        // fnRemainder. The -1 case is answered without % because the smallest qint64 % -1 is
        // undefined. Otherwise the sign follows the dividend: -7 and 3 give -1.
        sqlite3_result_int64(ctx, b == 0 ? a : b == -1 ? 0 : a % b);
        return;
    }
    const Decimal a = decimalArg(ctx, argv[0]), b = decimalArg(ctx, argv[1]);
    if (b.isZero()) {
        resultDecimal(ctx, a);
        return;
    }
    // The flag false asks for the truncating modulo, matching std::fmod in the fallback;
    // fnRemainder passes true to match std::remainder. An empty optional means there is no decimal
    // answer, and the double result is then passed through round15.
    if (const std::optional<Decimal> r = decimalModulo(a, b, false))
        resultDecimal(ctx, *r);
    else
        resultDouble(ctx, round15(std::fmod(a.toDouble(), b.toDouble())));
}

// REMAINDER takes the quotient to the nearest integer, the even one on a tie.
void fnRemainder(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Decimal a = decimalArg(ctx, argv[0]), b = decimalArg(ctx, argv[1]);
    if (b.isZero())
        fail(1476, QStringLiteral("divisor is equal to zero"));
    // With 7 and 2 the quotient 3.5 is a tie and goes to the even 4, so the result is 7 - 8 = -1,
    // where fnMod gives 1.
    if (const std::optional<Decimal> r = decimalModulo(a, b, true))
        resultDecimal(ctx, *r);
    else
        resultDouble(ctx, round15(std::remainder(a.toDouble(), b.toDouble())));
}

void fnCeil(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_INTEGER) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const Decimal d = decimalArg(ctx, argv[0]);
    const Decimal t = d.truncatedTo(0);
    // Truncation goes toward zero, which already is the ceiling of a negative value: -2.5 gives
    // -2. Only a positive value with a fraction needs the added 1: 2.5 truncates to 2 and gives 3.
    resultDouble(ctx, t.toDouble() + (d.isInteger() || d.negative ? 0.0 : 1.0));
}

void fnFloor(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_INTEGER) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const Decimal d = decimalArg(ctx, argv[0]);
    const Decimal t = d.truncatedTo(0);
    // The mirror image of fnCeil: truncation is the floor of a positive value, and a negative one
    // with a fraction needs 1 less, so -2.5 truncates to -2 and gives -3.
    resultDouble(ctx, t.toDouble() - (d.isInteger() || !d.negative ? 0.0 : 1.0));
}

void fnAbs(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // The smallest qint64 has no positive counterpart in 64 bits and llabs is undefined for it, so
    // that one integer takes the Decimal route, where the sign is a separate flag.
    if (typeOf(argv[0]) == SQLITE_INTEGER
        && sqlite3_value_int64(argv[0]) != std::numeric_limits<qint64>::min()) {
        sqlite3_result_int64(ctx, std::llabs(sqlite3_value_int64(argv[0])));
        return;
    }
    Decimal d = decimalArg(ctx, argv[0]);
    d.negative = false;
    resultDecimal(ctx, d);
}

void fnSign(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Decimal d = decimalArg(ctx, argv[0]);
    sqlite3_result_int(ctx, d.isZero() ? 0 : d.negative ? -1 : 1);
}

void fnPower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Decimal base = decimalArg(ctx, argv[0]), exponent = decimalArg(ctx, argv[1]);
    const double a = base.toDouble(), b = exponent.toDouble();
    // std::pow would return NaN here, which resultDouble reports as an invalid number; checking
    // first gives the out-of-range error that names the base. The same holds for zero to a
    // negative power, where the infinity would be reported as an overflow.
    if (base.negative && !exponent.isInteger())
        outOfRange(numberText(base));
    if (base.isZero() && exponent.negative)
        outOfRange(numberText(base));
    const double r = std::pow(a, b);
    // With a whole exponent the result is often a short decimal, so round15 clears the binary
    // noise; other results keep full double precision.
    resultDouble(ctx, exponent.isInteger() ? round15(r) : r);
}

void fnSqrt(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Decimal d = decimalArg(ctx, argv[0]);
    if (d.negative)
        outOfRange(numberText(d));
    resultDouble(ctx, std::sqrt(d.toDouble()));
}

void fnExp(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A large argument makes std::exp infinite, and resultDouble then raises the numeric overflow
    // error.
    resultDouble(ctx, std::exp(doubleArg(ctx, argv[0])));
}

void fnLn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Decimal d = decimalArg(ctx, argv[0]);
    if (d.negative || d.isZero())
        outOfRange(numberText(d));
    resultDouble(ctx, std::log(d.toDouble()));
}

void fnLog(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Decimal base = decimalArg(ctx, argv[0]), x = decimalArg(ctx, argv[1]);
    // Base 1 is refused as well, since its logarithm is 0 and would become the divisor below.
    if (base.negative || base.isZero() || base.compare(Decimal::fromInt(1)) == 0)
        outOfRange(numberText(base));
    if (x.negative || x.isZero())
        outOfRange(numberText(x));
    // The quotient of two logarithms can land just beside a whole number: for base 10 and 1000 the
    // doubles give 2.9999999999999996. Hence round15 before the result is stored.
    resultDouble(ctx, round15(std::log(x.toDouble()) / std::log(base.toDouble())));
}

void fnBitand(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_int64(ctx, integerArg(ctx, argv[0]) & integerArg(ctx, argv[1]));
}

// GREATEST and LEAST: the first argument decides whether the others compare as numbers or texts,
// and the result has that kind.
void extreme(sqlite3_context *ctx, int argc, sqlite3_value **argv, int wanted)
{
    const int first = typeOf(argv[0]);
    if (first == SQLITE_INTEGER || first == SQLITE_FLOAT) {
        Decimal best = decimalArg(ctx, argv[0]);
        int bestIndex = 0;
        for (int i = 1; i < argc; ++i) {
            const Decimal d = decimalArg(ctx, argv[i]);
            // wanted is 1 for GREATEST and -1 for LEAST, so this relies on Decimal::compare
            // returning exactly -1, 0 or 1. On a tie the earlier argument stays.
            if (d.compare(best) == wanted) {
                best = d;
                bestIndex = i;
            }
        }
        // A winner that was a number is returned as the original SQLite value, with no trip
        // through Decimal. A winner given as text, as '12' is against a first argument 5, is
        // returned as a number.
        const int t = typeOf(argv[bestIndex]);
        if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
            sqlite3_result_value(ctx, argv[bestIndex]);
        else
            resultDecimal(ctx, best);
        return;
    }
    std::string best = utf8Arg(ctx, argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string s = utf8Arg(ctx, argv[i]);
        const int c = s.compare(best);
        // std::string::compare promises only the sign of its result, so it is reduced to -1, 0 or
        // 1 before the comparison with wanted. The order is by bytes of the UTF-8 text.
        if ((c < 0 ? -1 : c > 0 ? 1 : 0) == wanted)
            best = s;
    }
    resultUtf8(ctx, best);
}

void fnGreatest(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    extreme(ctx, argc, argv, 1);
}

void fnLeast(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    extreme(ctx, argc, argv, -1);
}

void fnNvl2(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_value(ctx, typeOf(argv[0]) != SQLITE_NULL ? argv[1] : argv[2]);
}

// Each row gives the SQL name, the least and greatest argument count, the function and whether it
// is deterministic; a greatest count of -1 means any number. ora_nvl2 is wrapped in loose because
// it tests its first argument for NULL itself.
constexpr ScalarDef kFunctions[] = {
    {"ora_num", 1, 1, strict<fnNum>, true},
    {"ora_div", 2, 2, strict<fnDiv>, true},
    {"ora_round", 1, 2, strict<fnRound>, true},
    {"ora_trunc", 1, 2, strict<fnTrunc>, true},
    {"ora_mod", 2, 2, strict<fnMod>, true},
    {"ora_remainder", 2, 2, strict<fnRemainder>, true},
    {"ora_ceil", 1, 1, strict<fnCeil>, true},
    {"ora_floor", 1, 1, strict<fnFloor>, true},
    {"ora_abs", 1, 1, strict<fnAbs>, true},
    {"ora_sign", 1, 1, strict<fnSign>, true},
    {"ora_power", 2, 2, strict<fnPower>, true},
    {"ora_sqrt", 1, 1, strict<fnSqrt>, true},
    {"ora_exp", 1, 1, strict<fnExp>, true},
    {"ora_ln", 1, 1, strict<fnLn>, true},
    {"ora_log", 2, 2, strict<fnLog>, true},
    {"ora_bitand", 2, 2, strict<fnBitand>, true},
    {"ora_greatest", 1, -1, strict<fnGreatest>, true},
    {"ora_least", 1, -1, strict<fnLeast>, true},
    {"ora_nvl2", 3, 3, loose<fnNvl2>, true},
};

} // namespace

std::span<const ScalarDef> numberFunctions()
{
    return kFunctions;
}

} // namespace engine::builtin
