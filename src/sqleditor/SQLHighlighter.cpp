// The SQL editor's highlighter. A single pass over each line: the scanner knows just enough of
// Oracle's lexical rules (-- and /* */ comments, '' inside strings, "quoted names", q'[...]'
// literals are treated as plain strings up to the closing quote) to colour text the way a reader
// splits it into tokens.
#include "sqleditor/SQLHighlighter.h"

#include <QColor>
#include <QFont>
#include <QSet>

namespace {

// Built once, on the first call, and shared by later ones. The words are in upper case because
// IsKeyword raises its argument before looking it up; a lower-case entry would never match.
const QSet<QString> &keywords()
{
    static const QSet<QString> words = [] {
        const char *const list[] = {"ACCESS", "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUDIT",
            "BEGIN", "BETWEEN", "BINARY_INTEGER", "BODY", "BOOLEAN", "BULK", "BY", "CASE", "CHAR", "CHECK",
            "CLOSE", "CLUSTER", "COLLECT", "COLUMN", "COMMENT", "COMMIT", "COMPRESS", "CONNECT", "CONSTANT",
            "CONSTRAINT", "CREATE", "CURRENT", "CURSOR", "DATE", "DECIMAL", "DECLARE", "DEFAULT", "DELETE",
            "DESC", "DISTINCT", "DROP", "ELSE", "ELSIF", "END", "EXCEPTION", "EXCLUSIVE", "EXECUTE", "EXISTS",
            "EXIT", "EXPLAIN", "FETCH", "FILE", "FLOAT", "FOR", "FORALL", "FOREIGN", "FROM", "FUNCTION",
            "GOTO", "GRANT", "GROUP", "HAVING", "IDENTIFIED", "IF", "IMMEDIATE", "IN", "INDEX", "INSERT",
            "INTEGER", "INTERSECT", "INTO", "IS", "JOIN", "KEY", "LEFT", "LEVEL", "LIKE", "LOCK", "LONG",
            "LOOP", "MERGE", "MINUS", "MODE", "NOCOMPRESS", "NOT", "NOWAIT", "NULL", "NUMBER", "OF", "ON",
            "OPEN", "OPTION", "OR", "ORDER", "OTHERS", "OUT", "OUTER", "PACKAGE", "PLAN", "PRAGMA", "PRIMARY",
            "PRIOR", "PROCEDURE", "PUBLIC", "RAISE", "RAW", "RECORD", "REFERENCES", "RENAME", "REPLACE",
            "RETURN", "RETURNING", "REVOKE", "RIGHT", "ROLLBACK", "ROW", "ROWID", "ROWNUM", "ROWS", "ROWTYPE",
            "SAVEPOINT", "SELECT", "SEQUENCE", "SET", "SHARE", "SIZE", "START", "SUBTYPE", "SYNONYM",
            "SYSDATE", "TABLE", "THEN", "TO", "TRIGGER", "TRUNCATE", "TYPE", "UNION", "UNIQUE", "UPDATE",
            "USING", "VALUES", "VARCHAR", "VARCHAR2", "VIEW", "WHEN", "WHERE", "WHILE", "WITH", "WORK"};
        QSet<QString> s;
        for (const char *w : list)
            s.insert(QLatin1String(w));
        return s;
    }();
    return words;
}

// A digit, $ or # cannot begin a word but may continue one, as isWordChar allows. In TAB$1 the
// whole text is thus one word, and its 1 is not coloured as a number.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

// Index just past the closing quote of a literal that starts (or continues) at from; -1 when the
// line ends inside it. A doubled quote stands for one quote and does not close.
int closeQuote(const QString &text, int from, QChar quote)
{
    // For it''s' from 0, the quotes at 2 and 3 are a pair and are skipped, and the one at 5
    // closes, so the result is 6.
    for (int i = from; i < text.size(); ++i) {
        if (text[i] != quote)
            continue;
        if (i + 1 < text.size() && text[i + 1] == quote) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return -1;
}

} // namespace

TSQLHighlighter::TSQLHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
    m_keyword.setForeground(QColor(0, 0, 160));
    m_keyword.setFontWeight(QFont::Bold);
    m_string.setForeground(QColor(160, 0, 0));
    m_quotedName.setForeground(QColor(128, 64, 0));
    m_number.setForeground(QColor(0, 128, 128));
    m_comment.setForeground(QColor(0, 128, 0));
    m_comment.setFontItalic(true);
}

bool TSQLHighlighter::IsKeyword(const QString &word)
{
    return keywords().contains(word.toUpper());
}

QTextCharFormat TSQLHighlighter::FormatOf(TokenKind kind) const
{
    switch (kind) {
    case Keyword:
        return m_keyword;
    case String:
        return m_string;
    case QuotedName:
        return m_quotedName;
    case Number:
        return m_number;
    case Comment:
        return m_comment;
    case Plain:
        // Plain text gets an empty format, which leaves the editor's own look.
        break;
    }
    return QTextCharFormat();
}

// Scans the line from left to right, each branch consuming one whole token and moving i past it.
// That is what keeps a -- inside a string or a quote inside a comment from being taken as a start
// of its own. When the state left at the end differs from the one stored before, Qt goes on to
// highlight the next line, so opening a comment recolours the lines below.
void TSQLHighlighter::highlightBlock(const QString &text)
{
    const int n = int(text.size());
    int i = 0;
    // The block keeps its state from the last pass, so it is reset first; otherwise a line whose
    // comment was just closed would still pass on the open state. The branches that run off the
    // end of the line set it again.
    setCurrentBlockState(Normal);

    // What the previous line left open continues here.
    const int carried = previousBlockState();
    // The first line of a document gets -1 here, which matches no state, so it starts as ordinary
    // text.
    if (carried == InComment) {
        const int end = int(text.indexOf(QLatin1String("*/")));
        if (end < 0) {
            setFormat(0, n, m_comment);
            // An empty line inside a comment also comes through here and hands the state on, so
            // blank lines do not end the comment.
            setCurrentBlockState(InComment);
            return;
        }
        setFormat(0, end + 2, m_comment);
        i = end + 2;
    } else if (carried == InString || carried == InQuotedName) {
        const QChar quote = carried == InString ? QLatin1Char('\'') : QLatin1Char('"');
        // The search starts at 0 because the opening quote is on an earlier line; a quote in the
        // first column can close the literal.
        const int end = closeQuote(text, 0, quote);
        const QTextCharFormat &format = carried == InString ? m_string : m_quotedName;
        if (end < 0) {
            setFormat(0, n, format);
            setCurrentBlockState(carried);
            return;
        }
        setFormat(0, end, format);
        // Whatever follows the closing quote is scanned as usual below.
        i = end;
    }

    while (i < n) {
        const QChar c = text[i];
        if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            // A line comment ends with its line, so the state stays Normal and nothing carries
            // over.
            setFormat(i, n - i, m_comment);
            return;
        }
        if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            const int end = int(text.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0) {
                setFormat(i, n - i, m_comment);
                setCurrentBlockState(InComment);
                return;
            }
            setFormat(i, end + 2 - i, m_comment);
            i = end + 2;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const bool isString = c == QLatin1Char('\'');
            // The search starts past the opening quote, which would otherwise be taken for the
            // closing one. An empty literal '' ends at i + 2.
            const int end = closeQuote(text, i + 1, c);
            const QTextCharFormat &format = isString ? m_string : m_quotedName;
            if (end < 0) {
                setFormat(i, n - i, format);
                setCurrentBlockState(isString ? InString : InQuotedName);
                return;
            }
            setFormat(i, end - i, format);
            i = end;
            continue;
        }
        // A leading dot counts only before a digit, so .5 is a number while the dot in A.B is
        // passed over.
        if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && text[i + 1].isDigit())) {
            int j = i;
            while (j < n && (text[j].isDigit() || text[j] == QLatin1Char('.')))
                ++j;
            // 1e10 and 1E-5
            if (j < n && (text[j] == QLatin1Char('e') || text[j] == QLatin1Char('E'))) {
                // The exponent is tried with k and accepted only if a digit follows. For 1e10, k
                // runs from 2 to 4 and j becomes 4. For 1else, no digit follows the e, so j stays
                // at 1 and else is then read as a keyword.
                int k = j + 1;
                if (k < n && (text[k] == QLatin1Char('+') || text[k] == QLatin1Char('-')))
                    ++k;
                if (k < n && text[k].isDigit()) {
                    while (k < n && text[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            setFormat(i, j - i, m_number);
            i = j;
            continue;
        }
        if (isWordStart(c)) {
            int j = i + 1;
            while (j < n && isWordChar(text[j]))
                ++j;
            // The word is compared as a whole, so FROM_DATE is not coloured for the FROM or DATE
            // in it. It is stepped over in either case, or the scan would start again in its
            // middle.
            if (IsKeyword(text.mid(i, j - i)))
                setFormat(i, j - i, m_keyword);
            i = j;
            continue;
        }
        // Operators, blanks and other signs stay plain; stepping on by one keeps the loop moving.
        ++i;
    }
}
