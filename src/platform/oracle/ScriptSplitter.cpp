#include "platform/oracle/ScriptSplitter.h"

#include <QRegularExpression>

namespace {

// The words at the start of a statement, upper-cased, comments skipped: enough to decide
// whether it is PL/SQL.
QStringList leadingWords(QStringView text, int count)
{
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && words.size() < count) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            while (i < n && text[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#')) {
            const qsizetype start = i;
            while (i < n && (text[i].isLetterOrNumber() || text[i] == QLatin1Char('_') || text[i] == QLatin1Char('$')
                             || text[i] == QLatin1Char('#')))
                ++i;
            words << text.mid(start, i - start).toString().toUpper();
        } else {
            words << QString(c);
            ++i;
        }
    }
    return words;
}

bool isSlashLine(QStringView line)
{
    return line.trimmed() == QLatin1String("/");
}

} // namespace

bool IsPlSqlStatement(const QString &statementStart)
{
    const QStringList w = leadingWords(statementStart, 6);
    if (w.isEmpty())
        return false;
    if (w[0] == QLatin1String("DECLARE") || w[0] == QLatin1String("BEGIN"))
        return true;
    if (w[0] != QLatin1String("CREATE"))
        return false;
    int i = 1;
    if (i + 1 < w.size() && w[i] == QLatin1String("OR") && w[i + 1] == QLatin1String("REPLACE"))
        i += 2;
    if (i < w.size() && (w[i] == QLatin1String("EDITIONABLE") || w[i] == QLatin1String("NONEDITIONABLE")))
        ++i;
    if (i >= w.size())
        return false;
    static const QStringList stored = {QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"),
                                       QStringLiteral("PACKAGE"),   QStringLiteral("TRIGGER"),
                                       QStringLiteral("TYPE"),      QStringLiteral("LIBRARY"),
                                       QStringLiteral("JAVA")};
    return stored.contains(w[i]);
}

bool IsSqlPlusCommand(const QString &statementStart)
{
    const QStringList w = leadingWords(statementStart, 2);
    if (w.isEmpty())
        return false;
    static const QStringList commands = {
        QStringLiteral("PROMPT"),  QStringLiteral("REM"),     QStringLiteral("REMARK"),   QStringLiteral("SPOOL"),
        QStringLiteral("WHENEVER"), QStringLiteral("COLUMN"), QStringLiteral("COL"),      QStringLiteral("TTITLE"),
        QStringLiteral("BTITLE"),  QStringLiteral("BREAK"),   QStringLiteral("COMPUTE"),  QStringLiteral("CLEAR"),
        QStringLiteral("EXIT"),    QStringLiteral("QUIT"),    QStringLiteral("SHOW"),     QStringLiteral("DEFINE"),
        QStringLiteral("UNDEFINE"), QStringLiteral("PAUSE"),  QStringLiteral("EXEC"),     QStringLiteral("EXECUTE"),
        QStringLiteral("VARIABLE"), QStringLiteral("VAR"),    QStringLiteral("PRINT"),    QStringLiteral("ACCEPT"),
        QStringLiteral("HOST"),    QStringLiteral("TIMING"),  QStringLiteral("CONNECT"),  QStringLiteral("DISCONNECT"),
        QStringLiteral("DESC"),    QStringLiteral("DESCRIBE")};
    if (commands.contains(w[0]))
        return true;
    // SET is SQL*Plus's unless it is SET TRANSACTION, SET ROLE or SET CONSTRAINT(S).
    if (w[0] == QLatin1String("SET"))
        return w.size() < 2
            || !(w[1] == QLatin1String("TRANSACTION") || w[1] == QLatin1String("ROLE") || w[1] == QLatin1String("CONSTRAINT")
                 || w[1] == QLatin1String("CONSTRAINTS"));
    return false;
}

QList<ScriptStatement> SplitScript(const QString &script)
{
    QList<ScriptStatement> out;
    const QStringView s(script);
    const qsizetype n = s.size();

    qsizetype start = 0; // start of the current statement's text
    int line = 1;        // line of position i
    int startLine = 1;
    bool plsqlKnown = false, plsql = false, plusCommand = false;

    auto flush = [&](qsizetype end) {
        const QString text = s.mid(start, end - start).toString().trimmed();
        if (!text.isEmpty()) {
            // The start line is that of the first non-blank character.
            int l = startLine;
            for (qsizetype k = start; k < end && s[k].isSpace(); ++k)
                if (s[k] == QLatin1Char('\n'))
                    ++l;
            const bool plus = IsSqlPlusCommand(text);
            out.append(ScriptStatement{plus && text.endsWith(QLatin1Char(';')) ? text.chopped(1).trimmed() : text, l,
                                       !plus && IsPlSqlStatement(text), plus});
        }
        plsqlKnown = false;
        plsql = false;
        plusCommand = false;
    };

    qsizetype i = 0;
    bool atLineStart = true;
    while (i < n) {
        const QChar c = s[i];
        if (atLineStart) {
            // A line holding only "/" ends the current statement, SQL or PL/SQL.
            qsizetype eol = s.indexOf(QLatin1Char('\n'), i);
            if (eol < 0)
                eol = n;
            if (isSlashLine(s.mid(i, eol - i))) {
                flush(i);
                i = eol < n ? eol + 1 : n;
                if (eol < n)
                    ++line;
                start = i;
                startLine = line;
                atLineStart = true;
                continue;
            }
            atLineStart = false;
        }
        if (!plsqlKnown && !c.isSpace()) {
            // Decide once the statement's first words are there.
            const QString head = s.mid(start, std::min<qsizetype>(n - start, 400)).toString();
            plsql = IsPlSqlStatement(head);
            plusCommand = IsSqlPlusCommand(head);
            plsqlKnown = true;
        }
        if (c == QLatin1Char('\n') && plusCommand) {
            // A SQL*Plus command ends with its line (a '-' at the end continues it).
            const QString text = s.mid(start, i - start).toString().trimmed();
            if (!text.endsWith(QLatin1Char('-'))) {
                flush(i);
                start = i + 1;
                startLine = line + 1;
            }
        }
        if (c == QLatin1Char('\n')) {
            ++line;
            ++i;
            atLineStart = true;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            for (qsizetype k = i; k < end; ++k)
                if (s[k] == QLatin1Char('\n'))
                    ++line;
            i = end;
            continue;
        }
        if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && i + 2 < n && s[i + 1] == QLatin1Char('\'')
            && (i == 0 || !(s[i - 1].isLetterOrNumber() || s[i - 1] == QLatin1Char('_')))) {
            // q'[...]' quoting: the closing delimiter pairs with the opening one.
            const QChar open = s[i + 2];
            QChar close = open;
            if (open == QLatin1Char('['))
                close = QLatin1Char(']');
            else if (open == QLatin1Char('('))
                close = QLatin1Char(')');
            else if (open == QLatin1Char('{'))
                close = QLatin1Char('}');
            else if (open == QLatin1Char('<'))
                close = QLatin1Char('>');
            qsizetype k = i + 3;
            while (k < n && !(s[k] == close && k + 1 < n && s[k + 1] == QLatin1Char('\'')))
                ++k;
            const qsizetype end = k < n ? k + 2 : n;
            for (qsizetype m = i; m < end; ++m)
                if (s[m] == QLatin1Char('\n'))
                    ++line;
            i = end;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype k = i + 1;
            while (k < n) {
                if (s[k] == c) {
                    if (c == QLatin1Char('\'') && k + 1 < n && s[k + 1] == c) {
                        k += 2;
                        continue;
                    }
                    break;
                }
                if (s[k] == QLatin1Char('\n'))
                    ++line;
                ++k;
            }
            i = k < n ? k + 1 : n;
            continue;
        }
        if (c == QLatin1Char(';') && !plsql && !plusCommand) {
            flush(i);
            ++i;
            start = i;
            startLine = line;
            continue;
        }
        ++i;
    }
    flush(n);
    return out;
}
