// The aggregate functions (SqlFunctions.h): STDDEV and VARIANCE by running moments, MEDIAN,
// PERCENTILE_CONT/DISC, LISTAGG and KEEP (DENSE_RANK ...) over the values kept. Each also runs as a
// window function, so every one can take a row back out.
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

// Of the sample (VARIANCE and STDDEV, which give 0 for one row; VAR_SAMP and STDDEV_SAMP, which
// give NULL) or of the population (VAR_POP, STDDEV_POP).
enum class Spread { Sample, StrictSample, Population };

void momentsResult(sqlite3_context *ctx, bool standardDeviation, Spread spread = Spread::Sample)
{
    auto *m = static_cast<Moments *>(sqlite3_aggregate_context(ctx, 0));
    if (!m || m->count == 0 || (spread == Spread::StrictSample && m->count == 1)) {
        sqlite3_result_null(ctx);
        return;
    }
    const double divisor = spread == Spread::Population ? double(m->count) : double(m->count - 1);
    const double variance
        = m->count == 1 && spread != Spread::Population ? 0.0 : std::max(0.0, m->m2 / divisor);
    guardedStep(ctx, [&] { resultDouble(ctx, round15(standardDeviation ? std::sqrt(variance) : variance)); });
}

template<bool StandardDeviation, Spread S>
void spreadValue(sqlite3_context *ctx)
{
    momentsResult(ctx, StandardDeviation, S);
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

// PERCENTILE_CONT and PERCENTILE_DISC: ora_percentile(p, value, descending, discrete). The
// values kept are those MEDIAN keeps; p comes with every row and must stay between 0 and 1.
struct PercentileState
{
    MedianState values;
    double p = -1;
    bool descending = false, discrete = false;
};

void percentileStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[1]) == SQLITE_NULL)
        return;
    guardedStep(ctx, [&] {
        const double p = doubleArg(ctx, argv[0]);
        if (typeOf(argv[0]) == SQLITE_NULL || p < 0 || p > 1)
            throw EngineError(
                30493, QStringLiteral("The percentile value should be a number between 0 and 1."));
        PercentileState *s = heapState<PercentileState>(ctx, true);
        s->p = p;
        s->descending = sqlite3_value_int(argv[2]) != 0;
        s->discrete = sqlite3_value_int(argv[3]) != 0;
        s->values.push_back(doubleArg(ctx, argv[1]));
    });
}

void percentileInverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[1]) == SQLITE_NULL)
        return;
    guardedStep(ctx, [&] {
        PercentileState *s = heapState<PercentileState>(ctx, false);
        if (!s)
            return;
        const auto it = std::find(s->values.begin(), s->values.end(), doubleArg(ctx, argv[1]));
        if (it != s->values.end())
            s->values.erase(it);
    });
}

void percentileValue(sqlite3_context *ctx)
{
    PercentileState *s = heapState<PercentileState>(ctx, false);
    if (!s || s->values.empty()) {
        sqlite3_result_null(ctx);
        return;
    }
    MedianState v = s->values;
    std::sort(v.begin(), v.end());
    if (s->descending)
        std::reverse(v.begin(), v.end());
    const size_t n = v.size();
    double result;
    if (s->discrete) {
        // The first value whose cumulative distribution reaches p.
        const double at = std::ceil(s->p * double(n));
        result = v[at <= 1 ? 0 : size_t(at) - 1];
    } else {
        const double rn = s->p * double(n - 1);
        const size_t lo = size_t(std::floor(rn)), hi = size_t(std::ceil(rn));
        result = lo == hi ? v[lo] : round15(v[lo] + (rn - double(lo)) * (v[hi] - v[lo]));
    }
    guardedStep(ctx, [&] { resultDouble(ctx, result); });
}

void percentileFinal(sqlite3_context *ctx)
{
    percentileValue(ctx);
    freeHeapState<PercentileState>(ctx);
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

// LISTAGG with what SQLite's group_concat cannot do on every version: WITHIN GROUP ordering,
// DISTINCT beside a separator, ON OVERFLOW TRUNCATE. ora_listagg_ordered(flags, value, separator,
// indicator, key...): flags is one letter each for DISTINCT (D or -), the overflow (T truncate,
// E error) and WITH COUNT (C or -), then two a key, its direction (A, D) and where its NULLs go
// (F, L). The rows are kept in the order they came, for a window to take them back out, and
// sorted, stably, when the value is asked for.
struct SortKey
{
    int type; // SQLITE_NULL, SQLITE_FLOAT for every number, SQLITE_TEXT, SQLITE_BLOB
    double number;
    std::string text;
};

struct OrderedItem
{
    std::string value;
    std::vector<SortKey> keys;
};

struct OrderedListagg
{
    std::deque<OrderedItem> items;
    std::string flags, separator, indicator;
};

constexpr int kOrderedFixedArgs = 4;

void orderedStep(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < kOrderedFixedArgs || typeOf(argv[1]) == SQLITE_NULL)
        return;
    guardedStep(ctx, [&] {
        OrderedListagg *s = heapState<OrderedListagg>(ctx, true);
        if (s->flags.empty()) {
            s->flags = utf8Arg(ctx, argv[0]);
            s->separator = typeOf(argv[2]) == SQLITE_NULL ? std::string() : utf8Arg(ctx, argv[2]);
            s->indicator = typeOf(argv[3]) == SQLITE_NULL ? std::string() : utf8Arg(ctx, argv[3]);
        }
        OrderedItem item;
        item.value = utf8Arg(ctx, argv[1]);
        item.keys.reserve(size_t(argc - kOrderedFixedArgs));
        for (int k = kOrderedFixedArgs; k < argc; ++k) {
            sqlite3_value *v = argv[k];
            const int t = typeOf(v);
            if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
                item.keys.push_back({SQLITE_FLOAT, sqlite3_value_double(v), {}});
            else if (t == SQLITE_NULL)
                item.keys.push_back({SQLITE_NULL, 0, {}});
            else if (t == SQLITE_BLOB)
                item.keys.push_back({SQLITE_BLOB, 0,
                    std::string(
                        static_cast<const char *>(sqlite3_value_blob(v)), size_t(sqlite3_value_bytes(v)))});
            else
                item.keys.push_back({SQLITE_TEXT, 0, std::string(utf8Of(v))});
        }
        s->items.push_back(std::move(item));
    });
}

void orderedInverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (typeOf(argv[1]) == SQLITE_NULL)
        return;
    OrderedListagg *s = heapState<OrderedListagg>(ctx, false);
    if (s && !s->items.empty())
        s->items.pop_front();
}

// Negative, zero or positive as a sorts before, with or after b under key k of flags.
int compareKeys(const SortKey &a, const SortKey &b, const std::string &flags, size_t k)
{
    const size_t at = 3 + 2 * k;
    const bool desc = at < flags.size() && flags[at] == 'D';
    const bool nullsFirst = at + 1 < flags.size() && flags[at + 1] == 'F';
    if (a.type == SQLITE_NULL || b.type == SQLITE_NULL) {
        if (a.type == b.type)
            return 0;
        return (a.type == SQLITE_NULL) == nullsFirst ? -1 : 1;
    }
    int c = 0;
    if (a.type != b.type)
        c = a.type < b.type ? -1 : 1; // numbers before text before raw, as SQLite orders them
    else if (a.type == SQLITE_FLOAT)
        c = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
    else
        c = a.text.compare(b.text);
    return desc ? -c : c;
}

void orderedValue(sqlite3_context *ctx)
{
    OrderedListagg *s = heapState<OrderedListagg>(ctx, false);
    if (!s || s->items.empty()) {
        sqlite3_result_null(ctx);
        return;
    }
    std::vector<const OrderedItem *> sorted;
    sorted.reserve(s->items.size());
    for (const OrderedItem &i : s->items)
        sorted.push_back(&i);
    std::stable_sort(sorted.begin(), sorted.end(), [s](const OrderedItem *a, const OrderedItem *b) {
        for (size_t k = 0; k < a->keys.size() && k < b->keys.size(); ++k)
            if (const int c = compareKeys(a->keys[k], b->keys[k], s->flags, k))
                return c < 0;
        return false;
    });
    if (s->flags[0] == 'D') {
        std::vector<const OrderedItem *> unique;
        std::vector<std::string_view> seen;
        for (const OrderedItem *i : sorted) {
            if (std::find(seen.begin(), seen.end(), std::string_view(i->value)) != seen.end())
                continue;
            seen.push_back(i->value);
            unique.push_back(i);
        }
        sorted = std::move(unique);
    }
    constexpr size_t kLimit = 4000; // LISTAGG returns a VARCHAR2
    const bool truncate = s->flags.size() > 1 && s->flags[1] == 'T';
    const bool withCount = s->flags.size() > 2 && s->flags[2] == 'C';
    std::string out;
    size_t used = 0;
    for (; used < sorted.size(); ++used) {
        const std::string &v = sorted[used]->value;
        const size_t grown = out.size() + (used ? s->separator.size() : 0) + v.size();
        // Room is kept for the separator, the indicator and the count that would follow.
        const size_t tail = truncate ? s->separator.size() + s->indicator.size() + (withCount ? 24 : 0) : 0;
        if (grown > kLimit || (truncate && used + 1 < sorted.size() && grown + tail > kLimit))
            break;
        if (used)
            out += s->separator;
        out += v;
    }
    if (used < sorted.size()) {
        if (!truncate) {
            reportError(ctx,
                EngineError(1489, QStringLiteral("result of string concatenation is too long")).message());
            return;
        }
        if (used)
            out += s->separator;
        out += s->indicator;
        if (withCount)
            out += '(' + std::to_string(sorted.size() - used) + ')';
    }
    resultUtf8(ctx, out);
}

void orderedFinal(sqlite3_context *ctx)
{
    orderedValue(ctx);
    freeHeapState<OrderedListagg>(ctx);
}

// KEEP (DENSE_RANK FIRST | LAST ORDER BY ...): ora_keep(flags, value, key...), flags being the
// aggregate (N MIN, X MAX, S SUM, A AVG, C COUNT), F or L, a blank, then the keys' as above.
// The rows whose keys rank first (or last) are found when the value is asked for.
struct KeepRow
{
    SortKey value;
    std::vector<SortKey> keys;
};

struct KeepState
{
    std::deque<KeepRow> rows;
    std::string flags;
};

SortKey sortKeyOf(sqlite3_context *ctx, sqlite3_value *v)
{
    const int t = typeOf(v);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
        return {SQLITE_FLOAT, sqlite3_value_double(v), {}};
    if (t == SQLITE_NULL)
        return {SQLITE_NULL, 0, {}};
    if (t == SQLITE_BLOB)
        return {SQLITE_BLOB, 0,
            std::string(static_cast<const char *>(sqlite3_value_blob(v)), size_t(sqlite3_value_bytes(v)))};
    (void)ctx;
    return {SQLITE_TEXT, 0, std::string(utf8Of(v))};
}

void keepStep(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    guardedStep(ctx, [&] {
        KeepState *s = heapState<KeepState>(ctx, true);
        if (s->flags.empty())
            s->flags = utf8Arg(ctx, argv[0]);
        KeepRow row;
        row.value = sortKeyOf(ctx, argv[1]);
        for (int k = 2; k < argc; ++k)
            row.keys.push_back(sortKeyOf(ctx, argv[k]));
        s->rows.push_back(std::move(row));
    });
}

void keepInverse(sqlite3_context *ctx, int, sqlite3_value **)
{
    KeepState *s = heapState<KeepState>(ctx, false);
    if (s && !s->rows.empty())
        s->rows.pop_front();
}

void keepValue(sqlite3_context *ctx)
{
    KeepState *s = heapState<KeepState>(ctx, false);
    const char kind = s && !s->flags.empty() ? s->flags[0] : 'C';
    if (!s || s->rows.empty()) {
        if (kind == 'C')
            sqlite3_result_int64(ctx, 0);
        else
            sqlite3_result_null(ctx);
        return;
    }
    const bool last = s->flags.size() > 1 && s->flags[1] == 'L';
    auto compare = [&](const KeepRow &a, const KeepRow &b) {
        for (size_t k = 0; k < a.keys.size() && k < b.keys.size(); ++k)
            if (const int c = compareKeys(a.keys[k], b.keys[k], s->flags, k))
                return c;
        return 0;
    };
    const KeepRow *best = &s->rows.front();
    for (const KeepRow &r : s->rows) {
        const int c = compare(r, *best);
        if (last ? c > 0 : c < 0)
            best = &r;
    }
    const SortKey *pick = nullptr;
    double sum = 0;
    qint64 count = 0;
    for (const KeepRow &r : s->rows) {
        if (compare(r, *best) != 0 || r.value.type == SQLITE_NULL)
            continue;
        ++count;
        sum += r.value.number;
        const std::string plain = "---";
        if (!pick || (kind == 'N' && compareKeys(r.value, *pick, plain, 0) < 0)
            || (kind == 'X' && compareKeys(r.value, *pick, plain, 0) > 0))
            pick = &r.value;
    }
    if (kind == 'C') {
        sqlite3_result_int64(ctx, count);
    } else if (count == 0) {
        sqlite3_result_null(ctx);
    } else if (kind == 'S' || kind == 'A') {
        guardedStep(ctx, [&] { resultDouble(ctx, round15(kind == 'S' ? sum : sum / double(count))); });
    } else if (pick->type == SQLITE_FLOAT) {
        guardedStep(ctx, [&] { resultDouble(ctx, pick->number); });
    } else if (pick->type == SQLITE_BLOB) {
        sqlite3_result_blob(ctx, pick->text.data(), int(pick->text.size()), SQLITE_TRANSIENT);
    } else {
        resultUtf8(ctx, pick->text);
    }
}

void keepFinal(sqlite3_context *ctx)
{
    keepValue(ctx);
    freeHeapState<KeepState>(ctx);
}

constexpr AggregateDef kFunctions[] = {
    {"ora_keep", -1, keepStep, keepFinal, keepValue, keepInverse},
    {"ora_listagg_ordered", -1, orderedStep, orderedFinal, orderedValue, orderedInverse},
    {"ora_stddev", 1, momentsStep, stddevValue, stddevValue, momentsInverse},
    {"ora_variance", 1, momentsStep, varianceValue, varianceValue, momentsInverse},
    {"ora_var_pop", 1, momentsStep, spreadValue<false, Spread::Population>,
        spreadValue<false, Spread::Population>, momentsInverse},
    {"ora_var_samp", 1, momentsStep, spreadValue<false, Spread::StrictSample>,
        spreadValue<false, Spread::StrictSample>, momentsInverse},
    {"ora_stddev_pop", 1, momentsStep, spreadValue<true, Spread::Population>,
        spreadValue<true, Spread::Population>, momentsInverse},
    {"ora_stddev_samp", 1, momentsStep, spreadValue<true, Spread::StrictSample>,
        spreadValue<true, Spread::StrictSample>, momentsInverse},
    {"ora_median", 1, medianStep, medianFinal, medianValue, medianInverse},
    {"ora_percentile", 4, percentileStep, percentileFinal, percentileValue, percentileInverse},
    {"ora_listagg", 1, listaggStep, listaggFinal, listaggValue, listaggInverse},
    {"ora_listagg", 2, listaggStep, listaggFinal, listaggValue, listaggInverse},
};

} // namespace

std::span<const AggregateDef> aggregateFunctions()
{
    return kFunctions;
}

} // namespace engine::builtin
