// The statistical functions (SqlFunctions.h): WIDTH_BUCKET, and the aggregates CORR, COVAR_POP,
// COVAR_SAMP and the REGR_ family by running sums of the pairs where neither value is NULL, and STATS_MODE by
// the count of each value. Each aggregate also runs as a window function and takes rows back out.
//   ora_width_bucket(value, low, high, buckets), ora_corr(y, x), ora_covar_pop(y, x),
//   ora_covar_samp(y, x), ora_regr_slope(y, x) and the other REGR_s, ora_stats_mode(value)
#include "engine/functions/FunctionSupport.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace engine::builtin {

namespace {

void fnWidthBucket(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const double v = doubleArg(ctx, argv[0]), low = doubleArg(ctx, argv[1]), high = doubleArg(ctx, argv[2]);
    const qint64 n = integerArg(ctx, argv[3]);
    if (n < 1)
        fail(30494, QStringLiteral("The argument [4] of WIDTH_BUCKET function is NULL or invalid."));
    if (low == high)
        fail(30494, QStringLiteral("The argument [3] of WIDTH_BUCKET function is NULL or invalid."));
    // A descending range (low above high) counts its buckets from low down.
    const bool up = low < high;
    qint64 bucket = 0;
    if (up ? v < low : v > low)
        bucket = 0;
    else if (up ? v >= high : v <= high)
        bucket = n + 1;
    else
        bucket = qint64(std::floor((v - low) / (high - low) * double(n))) + 1;
    sqlite3_result_int64(ctx, bucket);
}

struct PairSums
{
    qint64 n;
    double sx, sy, sxx, syy, sxy;
};

// One pair in (sign 1) or out (sign -1); pairs with a NULL are left out.
void pairStep(sqlite3_context *ctx, sqlite3_value **argv, double sign)
{
    if (typeOf(argv[0]) == SQLITE_NULL || typeOf(argv[1]) == SQLITE_NULL)
        return;
    try {
        const double y = doubleArg(ctx, argv[0]), x = doubleArg(ctx, argv[1]);
        auto *s = static_cast<PairSums *>(sqlite3_aggregate_context(ctx, sizeof(PairSums)));
        if (!s) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
        s->n += qint64(sign);
        s->sx += sign * x;
        s->sy += sign * y;
        s->sxx += sign * x * x;
        s->syy += sign * y * y;
        s->sxy += sign * x * y;
    } catch (const EngineError &e) {
        reportError(ctx, e.message());
    }
}

void pairAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    pairStep(ctx, argv, 1);
}

void pairRemove(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    pairStep(ctx, argv, -1);
}

const PairSums *sums(sqlite3_context *ctx, qint64 atLeast)
{
    const auto *s = static_cast<PairSums *>(sqlite3_aggregate_context(ctx, 0));
    return s && s->n >= atLeast ? s : nullptr;
}

void covarPop(sqlite3_context *ctx)
{
    if (const PairSums *s = sums(ctx, 1))
        resultDouble(ctx, round15((s->sxy - s->sx * s->sy / double(s->n)) / double(s->n)));
    else
        sqlite3_result_null(ctx);
}

void covarSamp(sqlite3_context *ctx)
{
    if (const PairSums *s = sums(ctx, 2))
        resultDouble(ctx, round15((s->sxy - s->sx * s->sy / double(s->n)) / double(s->n - 1)));
    else
        sqlite3_result_null(ctx);
}

void corr(sqlite3_context *ctx)
{
    const PairSums *s = sums(ctx, 1);
    if (!s) {
        sqlite3_result_null(ctx);
        return;
    }
    const double n = double(s->n);
    const double vx = s->sxx - s->sx * s->sx / n, vy = s->syy - s->sy * s->sy / n;
    // No spread on either side: no correlation to speak of.
    if (vx <= 0 || vy <= 0) {
        sqlite3_result_null(ctx);
        return;
    }
    resultDouble(ctx, round15((s->sxy - s->sx * s->sy / n) / std::sqrt(vx * vy)));
}

// The REGR_ family over the same sums: y is the first argument, x the second.
enum class Regr { Count, AvgX, AvgY, Sxx, Syy, Sxy, Slope, Intercept, R2 };

template<Regr K>
void regr(sqlite3_context *ctx)
{
    const PairSums *s = sums(ctx, 1);
    if (!s) {
        if (K == Regr::Count)
            sqlite3_result_int64(ctx, 0);
        else
            sqlite3_result_null(ctx);
        return;
    }
    const double n = double(s->n);
    const double sxx = s->sxx - s->sx * s->sx / n, syy = s->syy - s->sy * s->sy / n,
                 sxy = s->sxy - s->sx * s->sy / n;
    double v = 0;
    switch (K) {
    case Regr::Count:
        sqlite3_result_int64(ctx, s->n);
        return;
    case Regr::AvgX:
        v = s->sx / n;
        break;
    case Regr::AvgY:
        v = s->sy / n;
        break;
    case Regr::Sxx:
        v = sxx;
        break;
    case Regr::Syy:
        v = syy;
        break;
    case Regr::Sxy:
        v = sxy;
        break;
    case Regr::Slope:
    case Regr::Intercept:
        if (sxx == 0) {
            sqlite3_result_null(ctx);
            return;
        }
        v = K == Regr::Slope ? sxy / sxx : s->sy / n - sxy / sxx * s->sx / n;
        break;
    case Regr::R2:
        if (sxx == 0) {
            sqlite3_result_null(ctx);
            return;
        }
        v = syy == 0 ? 1 : sxy * sxy / (sxx * syy);
        break;
    }
    resultDouble(ctx, round15(v));
}

// STATS_MODE: the value seen most often; of several, the smallest, so that the answer does not
// depend on the order of the rows. Values are kept by their text with their storage class.
struct ModeCounts
{
    std::map<std::pair<int, std::string>, qint64> counts;
};

std::pair<int, std::string> modeKey(sqlite3_value *v)
{
    const int t = typeOf(v);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.17g", sqlite3_value_double(v));
        return {SQLITE_FLOAT, digits};
    }
    return {t, std::string(utf8Of(v))};
}

ModeCounts *modeState(sqlite3_context *ctx, bool create)
{
    auto **slot
        = static_cast<ModeCounts **>(sqlite3_aggregate_context(ctx, create ? int(sizeof(ModeCounts *)) : 0));
    if (!slot)
        return nullptr;
    if (!*slot && create)
        *slot = new ModeCounts();
    return *slot;
}

// The numbers' keys sort as text: the smallest is found by value among the most frequent.
void modeStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_NULL)
        return;
    try {
        if (ModeCounts *m = modeState(ctx, true))
            ++m->counts[modeKey(argv[0])];
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(ctx);
    }
}

void modeInverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_NULL)
        return;
    ModeCounts *m = modeState(ctx, false);
    if (!m)
        return;
    const auto it = m->counts.find(modeKey(argv[0]));
    if (it != m->counts.end() && --it->second == 0)
        m->counts.erase(it);
}

void modeValue(sqlite3_context *ctx)
{
    ModeCounts *m = modeState(ctx, false);
    if (!m || m->counts.empty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const std::pair<const std::pair<int, std::string>, qint64> *best = nullptr;
    for (const auto &entry : m->counts) {
        if (!best || entry.second > best->second)
            best = &entry;
        else if (entry.second == best->second && entry.first.first == SQLITE_FLOAT
            && best->first.first == SQLITE_FLOAT
            && std::stod(entry.first.second) < std::stod(best->first.second))
            best = &entry;
    }
    if (best->first.first == SQLITE_FLOAT)
        resultDouble(ctx, std::stod(best->first.second));
    else
        resultUtf8(ctx, best->first.second);
}

void modeFinal(sqlite3_context *ctx)
{
    modeValue(ctx);
    if (ModeCounts *m = modeState(ctx, false))
        delete m;
}

constexpr ScalarDef kFunctions[] = {
    {"ora_width_bucket", 4, 4, loose<fnWidthBucket>, true},
};

constexpr AggregateDef kAggregates[] = {
    {"ora_corr", 2, pairAdd, corr, corr, pairRemove},
    {"ora_covar_pop", 2, pairAdd, covarPop, covarPop, pairRemove},
    {"ora_covar_samp", 2, pairAdd, covarSamp, covarSamp, pairRemove},
    {"ora_stats_mode", 1, modeStep, modeFinal, modeValue, modeInverse},
    {"ora_regr_count", 2, pairAdd, regr<Regr::Count>, regr<Regr::Count>, pairRemove},
    {"ora_regr_avgx", 2, pairAdd, regr<Regr::AvgX>, regr<Regr::AvgX>, pairRemove},
    {"ora_regr_avgy", 2, pairAdd, regr<Regr::AvgY>, regr<Regr::AvgY>, pairRemove},
    {"ora_regr_sxx", 2, pairAdd, regr<Regr::Sxx>, regr<Regr::Sxx>, pairRemove},
    {"ora_regr_syy", 2, pairAdd, regr<Regr::Syy>, regr<Regr::Syy>, pairRemove},
    {"ora_regr_sxy", 2, pairAdd, regr<Regr::Sxy>, regr<Regr::Sxy>, pairRemove},
    {"ora_regr_slope", 2, pairAdd, regr<Regr::Slope>, regr<Regr::Slope>, pairRemove},
    {"ora_regr_intercept", 2, pairAdd, regr<Regr::Intercept>, regr<Regr::Intercept>, pairRemove},
    {"ora_regr_r2", 2, pairAdd, regr<Regr::R2>, regr<Regr::R2>, pairRemove},
};

} // namespace

std::span<const ScalarDef> statisticFunctions()
{
    return kFunctions;
}

std::span<const AggregateDef> statisticAggregates()
{
    return kAggregates;
}

} // namespace engine::builtin
