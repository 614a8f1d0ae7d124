// DBMS_RANDOM (SqlFunctions.h): the session's generator behind VALUE, NORMAL, RANDOM, STRING and
// SEED, shared by the SQL functions here and the PL/SQL package.
//   ora_random_value([low, high]), ora_random_normal(), ora_random_random(),
//   ora_random_string(option, length)
#include "engine/functions/FunctionSupport.h"

#include <QVariant>

#include <cmath>
#include <numbers>

namespace engine {

void randomSeed(SessionEnv &env, const QVariant &seed)
{
    bool whole = false;
    const qint64 n = seed.toLongLong(&whole);
    // The type test matters because QVariant also converts a text such as "42" to a number;
    // without it that text would skip the hash below.
    if (whole && seed.typeId() != QMetaType::QString) {
        // The cast keeps the low 32 bits, so 4294967297 seeds like 1 and -1 like 4294967295.
        env.random.seed(quint32(n));
        return;
    }
    // FNV-1a: qHash differs from run to run, and a seed must give the same values every time.
    quint32 h = 2166136261u;
    for (const char c : seed.toString().toUtf8()) {
        // Through quint8, because a plain char may be signed and a byte above 127 would then also
        // flip the upper 24 bits of h.
        h ^= quint8(c);
        h *= 16777619u;
    }
    env.random.seed(h);
}

double randomValue(SessionEnv &env)
{
    return env.random.generateDouble();
}

double randomNormal(SessionEnv &env)
{
    // Box-Muller; 1 - u keeps the logarithm away from zero.
    const double u = 1.0 - env.random.generateDouble();
    // One normal value takes two draws, so it moves the session's sequence on further than VALUE
    // does. With u = 1 the logarithm is 0 and so is the result.
    const double v = env.random.generateDouble();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}

qint64 randomInteger(SessionEnv &env)
{
    // The 32 random bits are read as signed before widening: 4294967295 becomes -1.
    return qint64(qint32(env.random.generate()));
}

QString randomString(SessionEnv &env, const QString &option, qint64 length)
{
    static const QString upper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    static const QString lower = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    static const QString digits = QStringLiteral("0123456789");
    static const QString printable = [] {
        QString s;
        for (char16_t c = 32; c < 127; ++c)
            s += QChar(c);
        return s;
    }();
    // The first letter alone decides, in either case; an empty option matches no branch and ends
    // at upper.
    const QString o = option.left(1).toUpper();
    const QString chars = o == QLatin1String("L") ? lower
        : o == QLatin1String("A")                 ? upper + lower
        : o == QLatin1String("X")                 ? upper + digits
        : o == QLatin1String("P")                 ? printable
                                                  : upper;
    QString out;
    // A length of 5000 gives 4000 characters; zero or less skips the loop and leaves the text
    // empty.
    const qint64 n = std::min<qint64>(length, 4000);
    for (qint64 i = 0; i < n; ++i)
        out += chars[int(env.random.bounded(int(chars.size())))];
    return out;
}

namespace builtin {

namespace {

void fnValue(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const double unit = randomValue(envOf(ctx));
    if (argc == 0) {
        resultDouble(ctx, unit);
        return;
    }
    // The draw came first, so a bound that fails to convert has still used up a value. With unit
    // 0.25, bounds 10 and 20 give 12.5, and swapped bounds give 17.5.
    const double lo = doubleArg(ctx, argv[0]), hi = doubleArg(ctx, argv[1]);
    resultDouble(ctx, lo + unit * (hi - lo));
}

void fnNormal(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultDouble(ctx, randomNormal(envOf(ctx)));
}

void fnRandom(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_int64(ctx, randomInteger(envOf(ctx)));
}

void fnString(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString option = typeOf(argv[0]) == SQLITE_NULL ? QString() : stringArg(ctx, argv[0]);
    // A NULL length gives NULL, whereas a NULL option became an empty one above and means upper
    // case letters.
    if (typeOf(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, randomString(envOf(ctx), option, integerArg(ctx, argv[1])));
}

// Not deterministic: every call draws the next value.
constexpr ScalarDef kFunctions[] = {
    {"ora_random_value", 0, 0, loose<fnValue>, false},
    {"ora_random_value", 2, 2, strict<fnValue>, false},
    {"ora_random_normal", 0, 0, loose<fnNormal>, false},
    {"ora_random_random", 0, 0, loose<fnRandom>, false},
    {"ora_random_string", 2, 2, loose<fnString>, false},
};

} // namespace

std::span<const ScalarDef> randomFunctions()
{
    return kFunctions;
}

} // namespace builtin

} // namespace engine
