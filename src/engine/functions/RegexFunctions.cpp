// The regular expression functions (SqlFunctions.h): REGEXP_LIKE, REGEXP_SUBSTR, REGEXP_INSTR,
// REGEXP_REPLACE and REGEXP_COUNT over Oracle's POSIX patterns, translated once by OraRegex.h.
#include "engine/functions/FunctionSupport.h"
#include "engine/functions/OraRegex.h"

#include <QRegularExpression>
#include <QString>

#include <memory>

namespace engine::builtin {

namespace {

// Runs the regular expression functions on Qt's UTF-16 strings while SQL counts positions in
// characters from 1. Each function reads its arguments, gets a compiled expression from regexArg,
// matches, and converts offsets with utf16Offset and codePointIndex where positions go in or out.
// Compiled expressions are kept in SQLite's auxiliary data through this struct, with a
// thread-local one as fallback. SUBSTR and INSTR share nthMatch, whereas REPLACE and COUNT walk
// the matches themselves.
struct CachedRegex
{
    QString pattern;
    QString flags;
    QRegularExpression re;
};

// Compiles once per statement: the compiled pattern hangs on the pattern argument.
const QRegularExpression &regexArg(
    sqlite3_context *ctx, sqlite3_value **argv, int patternIndex, const QString &flags)
{
    const QString pattern = stringArg(ctx, argv[patternIndex]);
    if (auto *cached = static_cast<CachedRegex *>(sqlite3_get_auxdata(ctx, patternIndex))) {
        // Both texts have to agree, because the flags can differ from row to row while the pattern
        // argument stays constant.
        if (cached->pattern == pattern && cached->flags == flags)
            return cached->re;
    }
    auto fresh
        = std::make_unique<CachedRegex>(CachedRegex {pattern, flags, compileOracleRegex(pattern, flags)});
    // Ownership passes to SQLite, which may run the deleter before this call even returns. That is
    // why the entry is fetched again below instead of being used through the old pointer.
    sqlite3_set_auxdata(
        ctx, patternIndex, fresh.release(), [](void *p) { delete static_cast<CachedRegex *>(p); });
    if (auto *kept = static_cast<CachedRegex *>(sqlite3_get_auxdata(ctx, patternIndex)))
        return kept->re;
    // SQLite keeps no auxiliary data for a pattern that is not constant; compile it per call.
    thread_local QRegularExpression local;
    // The returned reference is to the one object of this thread, so it holds only until the next
    // call that gets here; a function must finish with it before asking for another expression.
    local = compileOracleRegex(pattern, flags);
    return local;
}

QString flagsArg(sqlite3_context *ctx, int argc, sqlite3_value **argv, int index)
{
    return argc > index ? stringArg(ctx, argv[index]) : QString();
}

// Turns a count of characters from 0 into an offset in UTF-16 units and stops at the end of the
// text. If the first character is a surrogate pair, character 1 is at offset 2.
qsizetype utf16Offset(const QString &s, qint64 codePoint)
{
    qsizetype i = 0;
    for (qint64 n = 0; n < codePoint && i < s.size(); ++n)
        i += s[i].isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
    return i;
}

// The inverse of utf16Offset: it counts the units before the offset that are not low surrogates,
// so a pair counts once.
qint64 codePointIndex(const QString &s, qsizetype offset)
{
    qint64 n = 0;
    for (qsizetype i = 0; i < offset && i < s.size(); ++i)
        n += s[i].isLowSurrogate() ? 0 : 1;
    return n;
}

// Reads a position or occurrence that counts from 1. An absent argument gives the fallback, which
// is not checked.
qint64 positiveArg(sqlite3_context *ctx, int argc, sqlite3_value **argv, int index, qint64 fallback)
{
    if (argc <= index)
        return fallback;
    const qint64 v = integerArg(ctx, argv[index]);
    if (v < 1)
        outOfRange(QString::number(v));
    return v;
}

// The occurrence-th match at or after the character position, invalid when there is none.
QRegularExpressionMatch nthMatch(
    const QRegularExpression &re, const QString &s, qint64 position, qint64 occurrence)
{
    const qsizetype start = utf16Offset(s, position - 1);
    // utf16Offset stops at the end of the text, so a position too far is caught here by character
    // count. One past the last character is still allowed, where an empty match is possible: for
    // "abc" position 4 passes and 5 does not.
    if (position - 1 > codePointIndex(s, s.size()))
        return {};
    // The whole text is passed with an offset, not a substring, so the captured offsets count from
    // the start of s as fnRegexpInstr needs.
    QRegularExpressionMatchIterator it = re.globalMatch(s, start);
    qint64 n = 0;
    while (it.hasNext()) {
        QRegularExpressionMatch m = it.next();
        if (++n == occurrence)
            return m;
    }
    return {};
}

void fnRegexpLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const QRegularExpression &re = regexArg(ctx, argv, 1, flagsArg(ctx, argc, argv, 2));
    sqlite3_result_int(ctx, re.match(stringArg(ctx, argv[0])).hasMatch() ? 1 : 0);
}

void fnRegexpSubstr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const QString s = stringArg(ctx, argv[0]);
    const qint64 position = positiveArg(ctx, argc, argv, 2, 1);
    const qint64 occurrence = positiveArg(ctx, argc, argv, 3, 1);
    const QRegularExpression &re = regexArg(ctx, argv, 1, flagsArg(ctx, argc, argv, 4));
    const qint64 group = argc > 5 ? integerArg(ctx, argv[5]) : 0;
    if (group < 0 || group > 9)
        outOfRange(QString::number(group));
    const QRegularExpressionMatch m = nthMatch(re, s, position, occurrence);
    // A group the pattern does not have gives NULL like a missing match. An empty match, or a
    // group that took no part, becomes NULL too, through resultText.
    if (!m.hasMatch() || group > re.captureCount()) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, m.captured(int(group)));
}

void fnRegexpInstr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const QString s = stringArg(ctx, argv[0]);
    const qint64 position = positiveArg(ctx, argc, argv, 2, 1);
    const qint64 occurrence = positiveArg(ctx, argc, argv, 3, 1);
    const qint64 option = argc > 4 ? integerArg(ctx, argv[4]) : 0;
    if (option != 0 && option != 1)
        outOfRange(QString::number(option));
    const QRegularExpression &re = regexArg(ctx, argv, 1, flagsArg(ctx, argc, argv, 5));
    const qint64 group = argc > 6 ? integerArg(ctx, argv[6]) : 0;
    if (group < 0 || group > 9)
        outOfRange(QString::number(group));
    const QRegularExpressionMatch m = nthMatch(re, s, position, occurrence);
    // capturedStart is -1 for a group that took no part in the match, and this must not reach the
    // conversion below. As real positions start at 1, 0 is free to mean no match.
    if (!m.hasMatch() || group > re.captureCount() || m.capturedStart(int(group)) < 0) {
        sqlite3_result_int64(ctx, 0);
        return;
    }
    // Option 0 gives the start of the match and 1 the character after it: for "bc" in "abcabc" the
    // offsets 1 and 3 become positions 2 and 4.
    const qsizetype offset = option == 0 ? m.capturedStart(int(group)) : m.capturedEnd(int(group));
    sqlite3_result_int64(ctx, codePointIndex(s, offset) + 1);
}

void fnRegexpReplace(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // This function is registered with loose and sorts out NULLs itself, as they differ by
    // argument: a NULL text gives NULL, a NULL pattern the unchanged text, and a NULL position,
    // occurrence or flags gives NULL. A NULL replacement passes on as empty text and deletes the
    // matches.
    if (typeOf(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = stringArg(ctx, argv[0]);
    if (typeOf(argv[1]) == SQLITE_NULL) {
        resultText(ctx, s);
        return;
    }
    for (int i = 3; i < argc; ++i) {
        if (typeOf(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    const QString replacement = argc > 2 ? stringArg(ctx, argv[2]) : QString();
    const qint64 position = positiveArg(ctx, argc, argv, 3, 1);
    const qint64 occurrence = argc > 4 ? integerArg(ctx, argv[4]) : 0;
    if (occurrence < 0)
        outOfRange(QString::number(occurrence));
    const QRegularExpression &re = regexArg(ctx, argv, 1, flagsArg(ctx, argc, argv, 5));
    const qsizetype start = utf16Offset(s, position - 1);
    QString out = s.left(start);
    // copied marks how much of s is already in out. It advances only past a replaced match, so
    // skipped matches are copied along with the text between.
    qsizetype copied = start;
    qint64 n = 0;
    QRegularExpressionMatchIterator it = re.globalMatch(s, start);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        ++n;
        // Occurrence 0 replaces every match. With "a1b2", the pattern [0-9], replacement "#" and
        // occurrence 2, the first match is skipped, then "a1b" and "#" are appended, giving
        // "a1b#".
        if (occurrence != 0 && n != occurrence)
            continue;
        out += s.mid(copied, m.capturedStart() - copied);
        out += expandOracleReplacement(replacement, m);
        copied = m.capturedEnd();
        if (occurrence != 0)
            break;
    }
    out += s.mid(copied);
    resultText(ctx, out);
}

void fnRegexpCount(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const QString s = stringArg(ctx, argv[0]);
    const qint64 position = positiveArg(ctx, argc, argv, 2, 1);
    const QRegularExpression &re = regexArg(ctx, argv, 1, flagsArg(ctx, argc, argv, 3));
    if (position - 1 > codePointIndex(s, s.size())) {
        sqlite3_result_int64(ctx, 0);
        return;
    }
    // Matches do not overlap, so "aa" is counted once in "aaa".
    qint64 n = 0;
    QRegularExpressionMatchIterator it = re.globalMatch(s, utf16Offset(s, position - 1));
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    sqlite3_result_int64(ctx, n);
}

// The argument ranges follow the optional arguments, whose order differs by function: the flags
// are at index 2 in LIKE, 3 in COUNT, 4 in SUBSTR and 5 in INSTR and REPLACE.
constexpr ScalarDef kFunctions[] = {
    {"ora_regexp_like", 2, 3, strict<fnRegexpLike>, true},
    {"ora_regexp_substr", 2, 6, strict<fnRegexpSubstr>, true},
    {"ora_regexp_instr", 2, 7, strict<fnRegexpInstr>, true},
    {"ora_regexp_replace", 2, 6, loose<fnRegexpReplace>, true},
    {"ora_regexp_count", 2, 4, strict<fnRegexpCount>, true},
};

} // namespace

std::span<const ScalarDef> regexFunctions()
{
    return kFunctions;
}

} // namespace engine::builtin
