// The aggregate functions (SqlFunctions.h): STDDEV and VARIANCE by running moments, MEDIAN and
// LISTAGG over the values kept. Each also runs as a window function, so every one can take a row
// back out.
#include "engine/functions/FunctionSupport.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace engine::builtin {

namespace {

template<typename Step>
void guardedStep(sqlite3_context *ctx, Step step)
{
    try {
        step();
    } catch (const EngineError &e) {
        reportError(ctx, e.message());
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(ctx);
    }
}

struct Moments
{
    qint64 count;
    double mean;
    double m2;
};

void momentsStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_NULL)
        return;
    guardedStep(ctx, [&] {
        const double x = doubleArg(ctx, argv[0]);
        auto *m = static_cast<Moments *>(sqlite3_aggregate_context(ctx, sizeof(Moments)));
        if (!m)
            throw std::bad_alloc();
        ++m->count;
        const double delta = x - m->mean;
        m->mean += delta / double(m->count);
        m->m2 += delta * (x - m->mean);
    });
}

void momentsInverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_NULL)
        return;
    guardedStep(ctx, [&] {
        const double x = doubleArg(ctx, argv[0]);
        auto *m = static_cast<Moments *>(sqlite3_aggregate_context(ctx, sizeof(Moments)));
        if (!m || m->count == 0)
            return;
        if (--m->count == 0) {
            m->mean = m->m2 = 0;
            return;
        }
        const double delta = x - m->mean;
        m->mean -= delta / double(m->count);
        m->m2 -= delta * (x - m->mean);
    });
}

void momentsResult(sqlite3_context *ctx, bool standardDeviation)
{
    auto *m = static_cast<Moments *>(sqlite3_aggregate_context(ctx, 0));
    if (!m || m->count == 0) {
        sqlite3_result_null(ctx);
        return;
    }
    // One row gives 0, as Oracle's sample variance does.
    const double variance = m->count == 1 ? 0.0 : std::max(0.0, m->m2 / double(m->count - 1));
    guardedStep(ctx, [&] { resultDouble(ctx, round15(standardDeviation ? std::sqrt(variance) : variance)); });
}

void stddevValue(sqlite3_context *ctx)
{
    momentsResult(ctx, true);
}

void varianceValue(sqlite3_context *ctx)
{
    momentsResult(ctx, false);
}

template<typename T>
T *heapState(sqlite3_context *ctx, bool create)
{
    auto **slot = static_cast<T **>(sqlite3_aggregate_context(ctx, create ? int(sizeof(T *)) : 0));
    if (!slot)
        return nullptr;
    if (!*slot && create)
        *slot = new T();
    return *slot;
}

template<typename T>
void freeHeapState(sqlite3_context *ctx)
{
    auto **slot = static_cast<T **>(sqlite3_aggregate_context(ctx, 0));
    if (slot) {
        delete *slot;
        *slot = nullptr;
    }
}

using MedianState = std::vector<double>;

void medianStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_NULL)
        return;
    guardedStep(ctx, [&] {
        const double x = doubleArg(ctx, argv[0]);
        heapState<MedianState>(ctx, true)->push_back(x);
    });
}

void medianInverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_NULL)
        return;
    guardedStep(ctx, [&] {
        const double x = doubleArg(ctx, argv[0]);
        MedianState *s = heapState<MedianState>(ctx, false);
        if (!s)
            return;
        const auto it = std::find(s->begin(), s->end(), x);
        if (it != s->end())
            s->erase(it);
    });
}

void medianValue(sqlite3_context *ctx)
{
    MedianState *s = heapState<MedianState>(ctx, false);
    if (!s || s->empty()) {
        sqlite3_result_null(ctx);
        return;
    }
    MedianState v = *s;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : round15((v[n / 2 - 1] + v[n / 2]) / 2.0);
    guardedStep(ctx, [&] { resultDouble(ctx, median); });
}

void medianFinal(sqlite3_context *ctx)
{
    medianValue(ctx);
    freeHeapState<MedianState>(ctx);
}

struct ListaggState
{
    std::deque<std::string> items;
    std::string separator;
    bool separatorSet = false;
};

void listaggStep(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_NULL)
        return;
    guardedStep(ctx, [&] {
        ListaggState *s = heapState<ListaggState>(ctx, true);
        if (!s->separatorSet && argc > 1) {
            s->separator = typeOf(argv[1]) == SQLITE_NULL ? std::string() : utf8Arg(ctx, argv[1]);
            s->separatorSet = true;
        }
        s->items.push_back(utf8Arg(ctx, argv[0]));
    });
}

void listaggInverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[0]) == SQLITE_NULL)
        return;
    ListaggState *s = heapState<ListaggState>(ctx, false);
    if (s && !s->items.empty())
        s->items.pop_front();
}

void listaggValue(sqlite3_context *ctx)
{
    ListaggState *s = heapState<ListaggState>(ctx, false);
    if (!s || s->items.empty()) {
        sqlite3_result_null(ctx);
        return;
    }
    std::string out;
    for (size_t i = 0; i < s->items.size(); ++i) {
        if (i)
            out += s->separator;
        out += s->items[i];
    }
    // LISTAGG returns a VARCHAR2, so it has that type's limit.
    if (out.size() > 4000) {
        reportError(
            ctx, EngineError(1489, QStringLiteral("result of string concatenation is too long")).message());
        return;
    }
    resultUtf8(ctx, out);
}

void listaggFinal(sqlite3_context *ctx)
{
    listaggValue(ctx);
    freeHeapState<ListaggState>(ctx);
}

constexpr AggregateDef kFunctions[] = {
    {"ora_stddev", 1, momentsStep, stddevValue, stddevValue, momentsInverse},
    {"ora_variance", 1, momentsStep, varianceValue, varianceValue, momentsInverse},
    {"ora_median", 1, medianStep, medianFinal, medianValue, medianInverse},
    {"ora_listagg", 1, listaggStep, listaggFinal, listaggValue, listaggInverse},
    {"ora_listagg", 2, listaggStep, listaggFinal, listaggValue, listaggInverse},
};

} // namespace

std::span<const AggregateDef> aggregateFunctions()
{
    return kFunctions;
}

} // namespace engine::builtin
