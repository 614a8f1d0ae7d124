// DBMS_UTILITY (the error stack and backtrace of the exception being handled, GET_TIME),
// DBMS_RANDOM, the basics of DBMS_LOB on character LOBs, UTL_RAW's casts and DBMS_STATS's
// gathering.
#include "engine/functions/SqlFunctions.h"
#include "engine/plsql/BuiltinPackage.h"
#include "engine/session/SessionCore.h"

#include <QElapsedTimer>

#include <cmath>

namespace engine {

// Implements the members of five PL/SQL packages as small functions that read their arguments from
// a ProcedureCall and answer through setResult or setOut. The accessors at the end map the
// upper-case member names to these functions in tables built on first use and kept for the life of
// the process. The error formatters read the HandledError returned here; each thread has its own,
// and this code never fills it. An invalid QVariant stands for SQL NULL throughout. Statistics
// gathering computes nothing itself but runs ANALYZE statements through the calling session.
HandledError &currentHandledError()
{
    static thread_local HandledError e;
    return e;
}

namespace {

void formatErrorStack(ProcedureCall &call)
{
    const QString s = currentHandledError().stack;
    // An empty stack gives NULL; otherwise a line break closes the text, so callers can print or
    // append to it directly.
    call.setResult(s.isEmpty() ? QVariant() : QVariant(s + QLatin1Char('\n')));
}

void formatErrorBacktrace(ProcedureCall &call)
{
    const QString s = currentHandledError().backtrace;
    call.setResult(s.isEmpty() ? QVariant() : QVariant(s + QLatin1Char('\n')));
}

void getTime(ProcedureCall &call)
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    // Milliseconds divided by 10 give hundredths of a second: 1234 ms returns 123. The count
    // starts at the first call in the process, so only the difference between two calls means
    // anything.
    call.setResult(qint64(clock.elapsed() / 10));
}

void seed(ProcedureCall &call)
{
    // Goes to the same session environment that the number and string functions below draw from.
    randomSeed(call.session().env(), call.value(0));
}

void randomValue(ProcedureCall &call)
{
    // The qualifier picks the engine's generator over this function, which has the same name.
    double v = engine::randomValue(call.session().env());
    if (call.argumentCount() == 2) {
        const double lo = call.value(0).toDouble(), hi = call.value(1).toDouble();
        // Scales the drawn number into the range: with bounds 10 and 20, a draw of 0.25 gives 10 +
        // 0.25 * 10 = 12.5.
        v = lo + v * (hi - lo);
    }
    call.setResult(v);
}

void randomNormal(ProcedureCall &call)
{
    call.setResult(engine::randomNormal(call.session().env()));
}

void randomInteger(ProcedureCall &call)
{
    call.setResult(engine::randomInteger(call.session().env()));
}

void randomString(ProcedureCall &call)
{
    // A NULL length gives NULL before the generator is asked for anything.
    if (!call.value(1).isValid()) {
        call.setResult(QVariant());
        return;
    }
    const QString out = engine::randomString(call.session().env(), call.text(0), call.value(1).toLongLong());
    call.setResult(out.isEmpty() ? QVariant() : QVariant(out));
}

void getLength(ProcedureCall &call)
{
    const QVariant v = call.value(0);
    // A NULL LOB has a NULL length, not 0. Binary values count bytes; text counts UTF-16 units, so
    // a character outside the basic plane counts as 2.
    if (!v.isValid() || v.isNull())
        call.setResult(QVariant());
    else if (v.typeId() == QMetaType::QByteArray)
        call.setResult(qint64(v.toByteArray().size()));
    else
        call.setResult(qint64(call.text(0).size()));
}

void lobSubstr(ProcedureCall &call)
{
    const QString s = call.text(0);
    const qint64 amount = call.given(1) ? call.value(1).toLongLong() : 32767;
    const qint64 offset = call.given(2) ? call.value(2).toLongLong() : 1;
    // The amount comes before the offset, unlike in SQL's SUBSTR. For 'ABCDEF' with amount 3 and
    // offset 2, mid(1, 3) gives 'BCD'. An offset past the end gives NULL, as does an empty text,
    // and an amount beyond the end is cut to what remains.
    if (amount < 1 || offset < 1 || offset > s.size()) {
        call.setResult(QVariant());
        return;
    }
    call.setResult(s.mid(offset - 1, amount));
}

void lobInstr(ProcedureCall &call)
{
    const QString s = call.text(0), pattern = call.text(1);
    const qint64 offset = call.given(2) ? call.value(2).toLongLong() : 1;
    const qint64 nth = call.given(3) ? call.value(3).toLongLong() : 1;
    qsizetype at = offset - 1;
    for (qint64 i = 0; i < nth; ++i) {
        at = s.indexOf(pattern, at);
        if (at < 0)
            break;
        // Moves on by one character, not by the pattern's length, so overlapping matches count:
        // the third 'AA' in 'AAAA' is at position 3. After the last search the index stays on the
        // match.
        if (i + 1 < nth)
            ++at;
    }
    call.setResult(qint64(at < 0 ? 0 : at + 1));
}

void lobAppend(ProcedureCall &call)
{
    // Builds the joined text and writes it back to the first argument, as the procedure has no
    // result.
    call.setOut(0, QString(call.text(0) + call.text(1)));
}

void castToRaw(ProcedureCall &call)
{
    const QString s = call.text(0);
    // The raw value holds the UTF-8 bytes, so 'é' becomes two bytes; castToVarchar2 decodes the
    // same way.
    call.setResult(s.isEmpty() ? QVariant() : QVariant(s.toUtf8()));
}

void castToVarchar2(ProcedureCall &call)
{
    const QVariant v = call.value(0);
    if (!v.isValid() || v.isNull()) {
        call.setResult(QVariant());
        return;
    }
    // A raw value may also arrive as hex text: '4142' becomes the bytes of 'AB'.
    QByteArray raw = v.typeId() == QMetaType::QByteArray ? v.toByteArray()
                                                         : QByteArray::fromHex(v.toString().toLatin1());
    call.setResult(QString::fromUtf8(raw));
}

// DBMS_STATS: the statistics ANALYZE computes (NUM_ROWS, BLOCKS, LAST_ANALYZED), committed as
// the package does.
void gatherTable(SessionCore &session, const QString &owner, const QString &table)
{
    std::vector<EngineBind> none;
    session.execute(QStringLiteral("ANALYZE TABLE \"%1\".\"%2\" COMPUTE STATISTICS").arg(owner, table), none);
}

void gatherTableStats(ProcedureCall &call)
{
    // The result follows the order of this list, so a[0] and a[1] are the owner and table, and a
    // negative entry means not passed. The other names are accepted but have no effect.
    const std::vector<int> a = call.formalArguments(
        {"OWNNAME", "TABNAME", "PARTNAME", "ESTIMATE_PERCENT", "BLOCK_SAMPLE", "METHOD_OPT", "DEGREE",
            "GRANULARITY", "CASCADE", "STATTAB", "STATID", "STATOWN", "NO_INVALIDATE", "STATTYPE", "FORCE"});
    if (a[0] < 0 || a[1] < 0)
        wrongArguments(QStringLiteral("GATHER_TABLE_STATS"));
    // The names end up in double quotes, which keep case, so they are upper-cased here to match
    // ordinary dictionary names.
    gatherTable(call.session(), call.textOf(a[0]).toUpper(), call.textOf(a[1]).toUpper());
}

void gatherIndexStats(ProcedureCall &call)
{
    const std::vector<int> a = call.formalArguments({"OWNNAME", "INDNAME", "PARTNAME", "ESTIMATE_PERCENT",
        "STATTAB", "STATID", "STATOWN", "DEGREE", "GRANULARITY", "NO_INVALIDATE", "FORCE"});
    if (a[0] < 0 || a[1] < 0)
        wrongArguments(QStringLiteral("GATHER_INDEX_STATS"));
    std::vector<EngineBind> none;
    call.session().execute(QStringLiteral("ANALYZE INDEX \"%1\".\"%2\" COMPUTE STATISTICS")
                               .arg(call.textOf(a[0]).toUpper(), call.textOf(a[1]).toUpper()),
        none);
}

void gatherSchemaStats(ProcedureCall &call)
{
    const std::vector<int> a = call.formalArguments({"OWNNAME", "ESTIMATE_PERCENT", "BLOCK_SAMPLE",
        "METHOD_OPT", "DEGREE", "GRANULARITY", "CASCADE", "STATTAB", "STATID", "OPTIONS", "STATOWN",
        "NO_INVALIDATE", "GATHER_TEMP", "GATHER_FIXED", "STATTYPE", "FORCE"});
    if (a[0] < 0)
        wrongArguments(QStringLiteral("GATHER_SCHEMA_STATS"));
    const QString owner = call.textOf(a[0]).toUpper();
    std::vector<EngineBind> binds {{QStringLiteral("O"), owner, {}, false}};
    QStringList tables;
    {
        // The block ends the cursor's life before the first ANALYZE runs, so the table list is
        // complete and no query is open while statistics are written. Temporary tables are left
        // out.
        auto c = call.session().execute(
            QStringLiteral(
                "SELECT table_name FROM all_tables WHERE owner = :o AND temporary = 'N' ORDER BY 1"),
            binds);
        std::vector<std::vector<QVariant>> rows;
        // The empty body relies on fetch adding each batch to rows.
        while (c && c->fetch(500, &rows)) { }
        for (const auto &r : rows)
            tables << r.front().toString();
    }
    // An owner without tables passes silently. A failing table ends the loop, and those after it
    // are not analyzed.
    for (const QString &t : std::as_const(tables))
        gatherTable(call.session(), owner, t);
}

} // namespace

const BuiltinPackage &dbmsStatsPackage()
{
    static const BuiltinPackage package("DBMS_STATS",
        {
            {"GATHER_TABLE_STATS", gatherTableStats},
            {"GATHER_INDEX_STATS", gatherIndexStats},
            {"GATHER_SCHEMA_STATS", gatherSchemaStats},
        });
    return package;
}

const BuiltinPackage &dbmsUtilityPackage()
{
    static const BuiltinPackage package("DBMS_UTILITY",
        {
            {"FORMAT_ERROR_STACK", formatErrorStack},
            {"FORMAT_ERROR_BACKTRACE", formatErrorBacktrace},
            {"GET_TIME", getTime},
        });
    return package;
}

const BuiltinPackage &dbmsRandomPackage()
{
    static const BuiltinPackage package("DBMS_RANDOM",
        {
            {"SEED", seed},
            {"VALUE", randomValue},
            {"STRING", randomString},
            {"NORMAL", randomNormal},
            {"RANDOM", randomInteger},
        });
    return package;
}

const BuiltinPackage &dbmsLobPackage()
{
    static const BuiltinPackage package("DBMS_LOB",
        {
            {"GETLENGTH", getLength},
            {"SUBSTR", lobSubstr},
            {"INSTR", lobInstr},
            {"APPEND", lobAppend},
        });
    return package;
}

const BuiltinPackage &utlRawPackage()
{
    static const BuiltinPackage package("UTL_RAW",
        {
            {"CAST_TO_RAW", castToRaw},
            {"CAST_TO_VARCHAR2", castToVarchar2},
        });
    return package;
}

} // namespace engine
