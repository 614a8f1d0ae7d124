// velmora-cli sql: runs statements and blocks on any server, split as the script runner splits
// them, and prints what SQL*Plus prints: result sets as aligned columns (or CSV), "n rows
// selected.", "Table created." and the like, errors as their ORA- line.
#include "app/CliCommands.h"

#include "dbaccess/DisplayFormat.h"
#include "dbaccess/Util.h"
#include "platform/oracle/OraSession.h"
#include "platform/oracle/ScriptSplitter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <optional>

namespace {

void put(std::FILE *f, const QString &text)
{
    cliPut(f, text);
}

QString sqlUsage()
{
    return QStringLiteral(
        "Usage: velmora-cli sql USER/PASSWORD@SERVER [AS SYSDBA|AS SYSOPER] [-f FILE | -c TEXT] [--csv] "
        "[--stop-on-error]\n"
        "\n"
        "Runs the statements of FILE, TEXT or standard input on SERVER (LOCAL, LOCAL:/path/file.db,\n"
        "a TNS alias or host:port:SID). Statements end with ';', PL/SQL blocks with a line holding '/'.\n"
        "Exit status: 0, or 1 when a statement failed or the connection could not be made.\n");
}

// The message SQL*Plus prints after a statement that returns no rows.
QString feedback(const QString &statement, qint64 rows)
{
    const QStringList w = statement.simplified().toUpper().split(QLatin1Char(' '));
    const QString first = w.value(0);
    const QString second = w.value(1);
    auto countText = [rows](const char *verb) {
        return QStringLiteral("%1 row%2 %3.")
            .arg(rows)
            .arg(rows == 1 ? QString() : QStringLiteral("s"), QLatin1String(verb));
    };
    if (first == QLatin1String("INSERT"))
        return countText("inserted");
    if (first == QLatin1String("UPDATE"))
        return countText("updated");
    if (first == QLatin1String("DELETE"))
        return countText("deleted");
    if (first == QLatin1String("MERGE"))
        return countText("merged");
    if (first == QLatin1String("COMMIT"))
        return QStringLiteral("Commit complete.");
    if (first == QLatin1String("ROLLBACK"))
        return QStringLiteral("Rollback complete.");
    if (first == QLatin1String("SAVEPOINT"))
        return QStringLiteral("Savepoint created.");
    if (first == QLatin1String("GRANT"))
        return QStringLiteral("Grant succeeded.");
    if (first == QLatin1String("REVOKE"))
        return QStringLiteral("Revoke succeeded.");
    if (first == QLatin1String("EXPLAIN"))
        return QStringLiteral("Explained.");
    if (first == QLatin1String("COMMENT"))
        return QStringLiteral("Comment created.");
    if (first == QLatin1String("TRUNCATE"))
        return QStringLiteral("Table truncated.");
    if (first == QLatin1String("LOCK"))
        return QStringLiteral("Table(s) Locked.");
    if (first == QLatin1String("RENAME"))
        return QStringLiteral("Table renamed.");
    if (first == QLatin1String("ANALYZE"))
        return second == QLatin1String("INDEX") ? QStringLiteral("Index analyzed.")
                                                : QStringLiteral("Table analyzed.");
    if (first == QLatin1String("SET") && second == QLatin1String("TRANSACTION"))
        return QStringLiteral("Transaction set.");
    if (first == QLatin1String("BEGIN") || first == QLatin1String("DECLARE"))
        return QStringLiteral("PL/SQL procedure successfully completed.");
    if (first == QLatin1String("ALTER")
        && (second == QLatin1String("SESSION") || second == QLatin1String("SYSTEM")))
        return second == QLatin1String("SESSION") ? QStringLiteral("Session altered.")
                                                  : QStringLiteral("System altered.");
    if (first == QLatin1String("CREATE") || first == QLatin1String("DROP")
        || first == QLatin1String("ALTER")) {
        // The object kind: the word after CREATE [OR REPLACE] [GLOBAL TEMPORARY|UNIQUE|BITMAP|PUBLIC|FORCE].
        int i = 1;
        static const QStringList skip = {QStringLiteral("OR"), QStringLiteral("REPLACE"),
            QStringLiteral("GLOBAL"), QStringLiteral("TEMPORARY"), QStringLiteral("UNIQUE"),
            QStringLiteral("BITMAP"), QStringLiteral("PUBLIC"), QStringLiteral("FORCE"),
            QStringLiteral("NOFORCE"), QStringLiteral("EDITIONABLE"), QStringLiteral("NONEDITIONABLE")};
        while (i < w.size() && skip.contains(w[i]))
            ++i;
        QString kind = w.value(i);
        kind.remove(QRegularExpression(QStringLiteral("[^A-Z_].*$")));
        if (kind.isEmpty())
            kind = QStringLiteral("Statement");
        QString noun = kind.left(1) + kind.mid(1).toLower();
        if ((kind == QLatin1String("PACKAGE") || kind == QLatin1String("TYPE"))
            && w.value(i + 1).startsWith(QLatin1String("BODY")))
            noun += QStringLiteral(" body");
        // The kinds of two words, as SQL*Plus names them.
        if (kind == QLatin1String("MATERIALIZED") && w.value(i + 1).startsWith(QLatin1String("VIEW")))
            noun = w.value(i + 2).startsWith(QLatin1String("LOG")) ? QStringLiteral("Materialized view log")
                                                                   : QStringLiteral("Materialized view");
        else if (kind == QLatin1String("DATABASE") && w.value(i + 1).startsWith(QLatin1String("LINK")))
            noun = QStringLiteral("Database link");
        else if (kind == QLatin1String("ROLLBACK") && w.value(i + 1).startsWith(QLatin1String("SEGMENT")))
            noun = QStringLiteral("Rollback segment");
        const QString verb = first == QLatin1String("CREATE") ? QStringLiteral("created")
            : first == QLatin1String("DROP")                  ? QStringLiteral("dropped")
                                                              : QStringLiteral("altered");
        return noun + QLatin1Char(' ') + verb + QLatin1Char('.');
    }
    return QStringLiteral("Statement processed.");
}

QString cellText(const QVariant &v, FieldType type, const QString &dateFormat)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (type == FieldType::DateTime || type == FieldType::Date || type == FieldType::Timestamp) {
        // A session that names no date format has Oracle's default.
        const QDateTime value = v.toDateTime();
        return FormatDisplayDate(value, dateFormat.isEmpty() ? QStringLiteral("DD-MON-RR") : dateFormat)
            .value_or(value.toString(Qt::ISODate));
    }
    if (v.typeId() == QMetaType::Double)
        return FormatDisplayNumber(v.toDouble());
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray().toHex().toUpper());
    return v.toString();
}

QString csvField(const QString &s)
{
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n'))
        && !s.contains(QLatin1Char('\r')))
        return s;
    QString q = s;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Prints a result set as it is fetched: the widths come from the columns and the first batch
// (SQL*Plus sets them from the columns alone), and later batches are printed and let go, so a
// result of any size takes the memory of one batch. Gives the ORA- text of a failed fetch.
QString printResult(OraQuery &q, bool csv, bool feedback, const QString &dateFormat,
    const std::function<void(const QString &)> &put)
{
    const int n = q.fieldCount();
    auto texts = [&](const std::vector<QVariant> &row) -> QStringList {
        QStringList cells;
        for (int c = 0; c < n; ++c)
            cells << cellText(
                c < int(row.size()) ? row[size_t(c)] : QVariant(), q.fieldDef(c).type, dateFormat);
        return cells;
    };
    QList<QStringList> first;
    for (int r = 0; r < q.recordCount(); ++r) {
        std::vector<QVariant> row;
        for (int c = 0; c < n; ++c)
            row.push_back(q.rowValue(r, c));
        first << texts(row);
    }
    QList<int> width;
    QList<bool> right;
    if (!csv) {
        // Widths as SQL*Plus sets them: a character column as wide as its declared size (its
        // heading cut to fit), a number at least NUMWIDTH (10), anything else as its longest value.
        for (int c = 0; c < n; ++c) {
            const FieldDef &f = q.fieldDef(c);
            int longest = 0;
            for (const QStringList &r : std::as_const(first))
                for (const QString &line : r[c].split(QLatin1Char('\n')))
                    longest = std::max(longest, int(line.size()));
            int w;
            if (isStringField(f.type) && f.size > 0 && f.size <= 80)
                w = std::max(f.size, longest);
            else if (isNumericField(f.type))
                w = std::max({10, int(f.name.size()), longest});
            else
                w = std::max(int(f.name.size()), longest);
            width << w;
            right << isNumericField(f.type);
        }
    }
    auto line = [&](const QStringList &r) -> QString {
        if (csv) {
            QStringList cells;
            for (const QString &s : r)
                cells << csvField(s);
            return cells.join(QLatin1Char(',')) + QLatin1Char('\n');
        }
        QStringList cells;
        for (int c = 0; c < n; ++c)
            cells << (right[c] ? r[c].rightJustified(width[c]) : r[c].leftJustified(width[c]));
        QString text = cells.join(QLatin1Char(' '));
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text + QLatin1Char('\n');
    };
    qint64 count = 0;
    bool headed = false;
    auto heading = [&] {
        headed = true;
        if (csv) {
            QStringList heads;
            for (int c = 0; c < n; ++c)
                heads << csvField(q.fieldDef(c).name);
            put(heads.join(QLatin1Char(',')) + QLatin1Char('\n'));
            return;
        }
        QStringList head, rule;
        for (int c = 0; c < n; ++c) {
            const QString name = q.fieldDef(c).name.left(width[c]);
            head << (right[c] ? name.rightJustified(width[c]) : name.leftJustified(width[c]));
            rule << QString(width[c], QLatin1Char('-'));
        }
        QString headLine = head.join(QLatin1Char(' '));
        while (headLine.endsWith(QLatin1Char(' ')))
            headLine.chop(1);
        put(QStringLiteral("\n") + headLine + QLatin1Char('\n') + rule.join(QLatin1Char(' '))
            + QLatin1Char('\n'));
    };
    if (csv)
        heading();
    for (const QStringList &r : std::as_const(first)) {
        if (!headed)
            heading();
        put(line(r));
        ++count;
    }
    first.clear();
    // The first batch stays the dataset's; the later ones are printed and let go.
    QString error = q.fetchError();
    while (error.isEmpty() && q.HasCursor()) {
        OraQuery::TBatch batch = q.FetchBatch();
        for (const std::vector<QVariant> &row : batch.Rows) {
            if (!headed)
                heading();
            put(line(texts(row)));
            ++count;
        }
        error = batch.Error;
        if (!batch.More)
            break;
    }
    if (!csv && feedback) {
        if (count == 0)
            put(QStringLiteral("\nno rows selected\n\n"));
        else
            put(count == 1 ? QStringLiteral("\n1 row selected.\n\n")
                           : QStringLiteral("\n%1 rows selected.\n\n").arg(count));
    } else if (!csv && count > 0) {
        put(QStringLiteral("\n"));
    }
    return error;
}

void printOutput(OraSession &session, const std::function<void(const QString &)> &put)
{
    // DBMS_OUTPUT of the last statement, as SET SERVEROUTPUT ON shows it.
    for (;;) {
        OraQuery q(&session);
        q.setSQL(QStringLiteral("begin dbms_output.get_line(:LINE, :STATUS); end;"));
        q.setOutParam(QStringLiteral("LINE"), FieldType::String, 32767);
        q.setOutParam(QStringLiteral("STATUS"), FieldType::Integer);
        q.execute();
        if (q.paramValue(QStringLiteral("STATUS")).toInt() != 0)
            return;
        put(q.paramValue(QStringLiteral("LINE")).toString() + QLatin1Char('\n'));
    }
}

// The SQL*Plus side of a run: its settings, its substitution variables and its commands, and
// the script read line by line (standard input as it comes), each statement run once it is
// complete.
class SqlPlus
{
public:
    SqlPlus(OraSession &session, const CliOutput &io, bool csv, bool stopOnError)
        : m_session(session)
        , m_io(io)
        , m_csv(csv)
        , m_stopOnError(stopOnError)
    { }
    ~SqlPlus() { spoolOff(); }

    // Runs the lines of a script; false once EXIT (or WHENEVER SQLERROR EXIT) ended the run.
    bool run(QTextStream &in, const QString &folder, int depth)
    {
        QString buffer;
        while (!in.atEnd()) {
            QString line = in.readLine();
            if (buffer.trimmed().isEmpty()) {
                buffer.clear();
                const QString t = line.trimmed();
                if (t.isEmpty())
                    continue;
                if (t.startsWith(QLatin1Char('@')) || IsSqlPlusCommand(t) || isOtherCommand(t)) {
                    // A command takes its line, continued on the next by a closing "-".
                    while (line.endsWith(QLatin1Char('-')) && !in.atEnd())
                        line = line.chopped(1) + QLatin1Char(' ') + in.readLine();
                    const bool goOn = command(substitute(line.trimmed()), folder, depth);
                    flush();
                    if (!goOn)
                        return false;
                    continue;
                }
                if (t.startsWith(QLatin1String("--")))
                    continue;
                if (!isSqlStart(t)) {
                    unknown(t);
                    continue;
                }
            }
            if (line.trimmed() == QLatin1String(".")) { // ends the statement without running it
                buffer.clear();
                continue;
            }
            buffer += line + QLatin1Char('\n');
            // Complete when what follows could only be a statement of its own.
            const QList<ScriptStatement> probe = SplitScript(buffer + QStringLiteral("\n") + kProbe);
            if (probe.isEmpty() || probe.last().text != kProbe)
                continue;
            const QString text = buffer;
            buffer.clear();
            for (const ScriptStatement &st : SplitScript(text)) {
                const bool goOn = statement(substitute(st.text));
                flush();
                if (!goOn)
                    return false;
            }
        }
        if (!buffer.trimmed().isEmpty()) {
            // A last statement without its terminator runs, as SQL*Plus runs it at the end.
            for (const ScriptStatement &st : SplitScript(buffer))
                if (!statement(substitute(st.text)))
                    return false;
        }
        return true;
    }

    bool failed() const { return m_failed; }
    // A script read from standard input: the values asked for are its next lines.
    void setPromptInput(QTextStream *in) { m_promptInput = in; }
    int exitCode() const { return m_exitCode; }

private:
    static constexpr QLatin1StringView kProbe {"velmora$probe"};

    // What a statement printed reaches a pipe before the next line is read.
    void flush()
    {
        std::fflush(m_io.out);
        std::fflush(m_io.err);
    }

    void out(const QString &text)
    {
        put(m_io.out, text);
        if (m_spool) {
            const QByteArray bytes = text.toUtf8();
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_spool);
        }
    }
    void err(const QString &text)
    {
        put(m_io.err, text);
        if (m_spool) {
            const QByteArray bytes = text.toUtf8();
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), m_spool);
        }
    }

    // SQL*Plus commands SplitScript does not know as such.
    static bool isOtherCommand(const QString &t)
    {
        static const QRegularExpression words(
            QStringLiteral(
                "^(DEF|DEFINE|UNDEF|UNDEFINE|START|SHO|SHOW|EXEC|EXECUTE|PRO|PROMPT|REM|REMARK|SET|SPO|SPOOL|"
                "WHENEVER|EXIT|QUIT|COL|COLUMN|TTITLE|BTITLE|BREAK|COMPUTE|CLEAR|ACCEPT|ACC|PAUSE|HOST|VAR|"
                "VARIABLE|PRINT|DESC|DESCRIBE|CONN|CONNECT|DISC|DISCONNECT|TIMING|PASSWORD|HELP|LIST|RUN|"
                "SAVE|GET|EDIT|INPUT|APPEND|CHANGE|DEL|STORE|REPHEADER|REPFOOTER|ATTRIBUTE|COPY|XQUERY|"
                "HISTORY)(\\s|;|$)"),
            QRegularExpression::CaseInsensitiveOption);
        return words.match(t).hasMatch()
            && !t.startsWith(QLatin1String("SET TRANSACTION"), Qt::CaseInsensitive)
            && !t.startsWith(QLatin1String("SET CONSTRAINT"), Qt::CaseInsensitive)
            && !t.startsWith(QLatin1String("SET ROLE"), Qt::CaseInsensitive);
    }

    static bool isSqlStart(const QString &t)
    {
        static const QRegularExpression sql(
            QStringLiteral(
                "^(\\(|/\\*|/"
                "$|(SELECT|INSERT|UPDATE|DELETE|MERGE|CREATE|ALTER|DROP|GRANT|REVOKE|COMMIT|ROLLBACK|"
                "SAVEPOINT|SET|LOCK|TRUNCATE|COMMENT|RENAME|EXPLAIN|ANALYZE|WITH|BEGIN|DECLARE|CALL|PURGE|"
                "FLASHBACK|AUDIT|NOAUDIT|ASSOCIATE|DISASSOCIATE|VALUES)\\b)"),
            QRegularExpression::CaseInsensitiveOption);
        return sql.match(t).hasMatch();
    }

    void unknown(const QString &t)
    {
        const QString start = t.size() > 20 ? t.left(20) + QStringLiteral("...") : t;
        err(QStringLiteral("SP2-0734: unknown command beginning \"%1\" - rest of line ignored.\n")
                .arg(start));
    }

    // &name and &&name replaced by their values (&&name defines it); a name not defined is asked
    // for on standard input, as SQL*Plus asks. A "." right after the name ends it.
    QString substitute(const QString &text)
    {
        if (!m_define || !text.contains(m_defineChar))
            return text;
        QString outText;
        QStringList oldLines, newLines;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c != m_defineChar || i + 1 >= text.size()) {
                outText += c;
                continue;
            }
            qsizetype j = i + 1;
            const bool keep = j < text.size() && text[j] == m_defineChar;
            if (keep)
                ++j;
            qsizetype k = j;
            while (k < text.size()
                && (text[k].isLetterOrNumber() || text[k] == QLatin1Char('_') || text[k] == QLatin1Char('$')
                    || text[k] == QLatin1Char('#')))
                ++k;
            if (k == j) {
                outText += c;
                continue;
            }
            const QString name = text.mid(j, k - j).toUpper();
            if (k < text.size() && text[k] == QLatin1Char('.'))
                ++k;
            QString value;
            if (m_defines.contains(name)) {
                value = m_defines.value(name);
            } else {
                out(QStringLiteral("Enter value for %1: ").arg(name.toLower()));
                flush();
                static QTextStream terminal(stdin);
                value = (m_promptInput ? m_promptInput : &terminal)->readLine();
                if (keep)
                    m_defines.insert(name, value);
            }
            outText += value;
            i = k - 1;
        }
        if (m_verify && outText != text && !m_quietSubstitution) {
            const QStringList before = text.split(QLatin1Char('\n')),
                              after = outText.split(QLatin1Char('\n'));
            for (int l = 0; l < before.size() && l < after.size(); ++l)
                if (before[l] != after[l]) {
                    oldLines << QStringLiteral("old %1: %2").arg(l + 1, 3).arg(before[l]);
                    newLines << QStringLiteral("new %1: %2").arg(l + 1, 3).arg(after[l]);
                }
            for (int l = 0; l < oldLines.size(); ++l)
                out(oldLines[l] + QLatin1Char('\n') + newLines[l] + QLatin1Char('\n'));
        }
        return outText;
    }

    // One SQL statement or PL/SQL block; false when a WHENEVER SQLERROR EXIT ended the run.
    bool statement(const QString &text)
    {
        if (text.trimmed().isEmpty())
            return true;
        if (m_echo)
            out(text + QLatin1Char('\n'));
        OraQuery q(&m_session);
        q.setSQL(text);
        QString error;
        try {
            bindVariables(q, text);
            q.execute();
            takeVariables(q);
            if (q.isActive())
                error = printResult(q, m_csv, m_feedback, m_session.driverRef()->dateFormat(),
                    [this](const QString &t) { out(t); });
            else if (!m_csv && m_feedback)
                out(QStringLiteral("\n") + feedback(text, q.rowsProcessed()) + QStringLiteral("\n\n"));
            if (m_autocommit && !q.isActive())
                m_session.commit();
            if (m_serverOutput)
                printOutput(m_session, [this](const QString &t) { out(t); });
        } catch (const OraError &e) {
            if (e.code() == 24344) {
                // Stored with compilation errors: SQL*Plus's warning, and the script goes on.
                if (!m_csv && m_feedback) {
                    QString what = feedback(text, 0);
                    what.chop(QStringLiteral(" created.").size());
                    out(QStringLiteral("\nWarning: %1 created with compilation errors.\n\n").arg(what));
                }
                return true;
            }
            error = e.message();
            m_lastCode = e.code();
        } catch (const DataSetError &e) {
            error = e.message();
        }
        if (error.isEmpty())
            return true;
        err(error + QLatin1Char('\n'));
        m_failed = true;
        if (m_errorExit) {
            m_exitCode = m_errorExitCode < 0 ? m_lastCode % 256 : m_errorExitCode;
            m_exited = true;
            endTransaction(m_errorCommit);
            return false;
        }
        return !m_stopOnError;
    }

    void endTransaction(bool commit)
    {
        try {
            if (commit)
                m_session.commit();
            else
                m_session.rollback();
        } catch (const OraError &) { }
    }

    // EXIT and WHENEVER SQLERROR EXIT: SUCCESS, FAILURE, WARNING, a number or SQL.SQLCODE, then
    // COMMIT (the default) or ROLLBACK.
    void exitOptions(const QStringList &w, int from, int *code, bool *commit)
    {
        *code = 0;
        *commit = true;
        for (int i = from; i < w.size(); ++i) {
            const QString o = w[i].toUpper();
            bool number = false;
            const int n = o.toInt(&number);
            if (number)
                *code = n;
            else if (o == QLatin1String("FAILURE"))
                *code = 1;
            else if (o == QLatin1String("WARNING"))
                *code = 2;
            else if (o == QLatin1String("SQL.SQLCODE"))
                *code = -1;
            else if (o == QLatin1String("ROLLBACK"))
                *commit = false;
        }
    }

    bool command(const QString &line, const QString &folder, int depth)
    {
        QString text = line;
        if (text.endsWith(QLatin1Char(';')))
            text.chop(1);
        if (text.startsWith(QLatin1Char('@'))) {
            const bool here = text.startsWith(QLatin1String("@@"));
            return script(text.mid(here ? 2 : 1).trimmed(), here ? folder : QDir::currentPath(), depth);
        }
        const QStringList w = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        const QString cmd = w.value(0).toUpper();
        const QString rest = text.mid(w.value(0).size()).trimmed();
        if (cmd == QLatin1String("REM") || cmd == QLatin1String("REMARK") || cmd == QLatin1String("--"))
            return true;
        if (cmd == QLatin1String("PRO") || cmd == QLatin1String("PROMPT")) {
            out(rest + QLatin1Char('\n'));
            return true;
        }
        if (cmd == QLatin1String("START"))
            return script(rest, QDir::currentPath(), depth);
        if (cmd == QLatin1String("EXIT") || cmd == QLatin1String("QUIT")) {
            int code = 0;
            bool commit = true;
            exitOptions(w, 1, &code, &commit);
            m_exitCode = code < 0 ? m_lastCode % 256 : code;
            m_exited = true;
            endTransaction(commit);
            return false;
        }
        if (cmd == QLatin1String("WHENEVER")) {
            if (w.value(1).toUpper() != QLatin1String("SQLERROR"))
                return true; // OSERROR: no operating system errors here
            if (w.value(2).toUpper() == QLatin1String("EXIT")) {
                m_errorExit = true;
                exitOptions(w, 3, &m_errorExitCode, &m_errorCommit);
            } else {
                m_errorExit = false;
            }
            return true;
        }
        if (cmd == QLatin1String("DEF") || cmd == QLatin1String("DEFINE")) {
            define(rest);
            return true;
        }
        if (cmd == QLatin1String("UNDEF") || cmd == QLatin1String("UNDEFINE")) {
            for (int i = 1; i < w.size(); ++i)
                m_defines.remove(w[i].toUpper());
            return true;
        }
        if (cmd == QLatin1String("SET"))
            return set(w);
        if (cmd == QLatin1String("SPO") || cmd == QLatin1String("SPOOL")) {
            spool(w);
            return true;
        }
        if (cmd == QLatin1String("EXEC") || cmd == QLatin1String("EXECUTE"))
            return statement(QStringLiteral("BEGIN ") + rest + QStringLiteral("; END;"));
        if (cmd == QLatin1String("CONN") || cmd == QLatin1String("CONNECT"))
            return connect(rest);
        if (cmd == QLatin1String("VAR") || cmd == QLatin1String("VARIABLE")) {
            variable(w);
            return true;
        }
        if (cmd == QLatin1String("PRINT"))
            return print(w);
        if (cmd == QLatin1String("SHO") || cmd == QLatin1String("SHOW")) {
            show(w);
            return true;
        }
        // Layout commands: accepted, the output keeps its own layout.
        static const QStringList layout = {QStringLiteral("COL"), QStringLiteral("COLUMN"),
            QStringLiteral("TTITLE"), QStringLiteral("BTITLE"), QStringLiteral("BREAK"),
            QStringLiteral("COMPUTE"), QStringLiteral("CLEAR"), QStringLiteral("REPHEADER"),
            QStringLiteral("REPFOOTER"), QStringLiteral("TIMING")};
        if (layout.contains(cmd))
            return true;
        unknown(text);
        return true;
    }

    bool script(QString path, const QString &folder, int depth)
    {
        if (path.isEmpty()) {
            err(QStringLiteral("SP2-1506: START, @ or @@ command has no arguments\n"));
            return true;
        }
        if (depth >= 20) {
            err(QStringLiteral(
                "SP2-0309: SQL*Plus command procedures may only be nested to a depth of 20.\n"));
            return true;
        }
        path = path.section(QLatin1Char(' '), 0, 0);
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".sql");
        QFile f(QFileInfo(path).isAbsolute() ? path : QDir(folder).filePath(path));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            err(QStringLiteral("SP2-0310: unable to open file \"%1\"\n").arg(path));
            m_failed = true;
            return true;
        }
        QTextStream in(&f);
        return run(in, QFileInfo(f.fileName()).absolutePath(), depth + 1);
    }

    // CONNECT user/password[@server] [AS SYSDBA | AS SYSOPER]: the server of the run when none
    // is given. A failed connect leaves the run without a session, as SQL*Plus does.
    bool connect(const QString &rest)
    {
        QStringList w = rest.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        QString target = w.value(0);
        ConnectMode mode = ConnectMode::Normal;
        if (w.size() >= 3 && w[1].compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0)
            mode = w[2].compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0 ? ConnectMode::SysDBA
                                                                                   : ConnectMode::SysOper;
        if (!target.contains(QLatin1Char('@')))
            target += QLatin1Char('@') + m_session.server();
        endTransaction(true);
        m_session.disconnect();
        if (!cliConnect(m_session, target, mode, m_io)) {
            m_failed = true;
            if (m_errorExit) {
                m_exitCode = m_errorExitCode < 0 ? 1 : m_errorExitCode;
                m_exited = true;
                return false;
            }
            return true;
        }
        if (m_serverOutput)
            m_session.executeStatement(QStringLiteral("begin dbms_output.enable(null); end;"));
        out(QStringLiteral("Connected.\n"));
        return true;
    }

    // A bind variable of VARIABLE: its type as declared, how it binds, and its value.
    struct TBindVariable
    {
        QString Type; // "NUMBER", "VARCHAR2(20)", "REFCURSOR"
        FieldType Field = FieldType::String;
        int Size = 0;
        QVariant Value;
    };

    // VARIABLE [name [type]]: declares a bind variable, shows one, or lists them all.
    void variable(const QStringList &w)
    {
        auto showOne = [this](const QString &name) {
            out(QStringLiteral("variable   %1\ndatatype   %2\n").arg(name, m_variables.value(name).Type));
        };
        if (w.size() == 1) {
            for (auto it = m_variables.constBegin(); it != m_variables.constEnd(); ++it) {
                showOne(it.key());
                out(QStringLiteral("\n"));
            }
            return;
        }
        const QString name = w[1].toUpper();
        static const QRegularExpression identifier(QStringLiteral("^[A-Z][A-Z0-9_$#]{0,29}$"));
        if (!identifier.match(name).hasMatch()) {
            err(QStringLiteral("SP2-0553: Illegal variable name \"%1\".\n").arg(w[1]));
            return;
        }
        if (w.size() == 2) {
            if (m_variables.contains(name))
                showOne(name);
            else
                err(QStringLiteral("SP2-0552: Bind variable \"%1\" not declared.\n").arg(name));
            return;
        }
        std::optional<TBindVariable> v = variableType(w.mid(2).join(QString()).toUpper());
        if (!v) {
            err(QStringLiteral("Usage: VAR[IABLE] [ <variable> [ NUMBER | CHAR | CHAR (n [CHAR|BYTE]) |\n"
                               "                    VARCHAR2 (n [CHAR|BYTE]) | NCHAR | NCHAR (n) |\n"
                               "                    NVARCHAR2 (n) | CLOB | NCLOB | REFCURSOR |\n"
                               "                    BINARY_FLOAT | BINARY_DOUBLE ] ]\n"));
            return;
        }
        m_variables.insert(name, *v);
    }

    // The type text of VARIABLE, blanks taken out: "VARCHAR2(20CHAR)", "NUMBER", "REFCURSOR".
    static std::optional<TBindVariable> variableType(const QString &type)
    {
        static const QRegularExpression form(
            QStringLiteral("^(NUMBER|CHAR|NCHAR|VARCHAR2|NVARCHAR2|CLOB|NCLOB|REFCURSOR|BINARY_FLOAT|"
                           "BINARY_DOUBLE)(?:\\((\\d{1,5})(CHAR|BYTE)?\\))?$"));
        const QRegularExpressionMatch m = form.match(type);
        if (!m.hasMatch())
            return std::nullopt;
        const QString base = m.captured(1);
        const bool sized = base == QLatin1String("CHAR") || base == QLatin1String("NCHAR")
            || base == QLatin1String("VARCHAR2") || base == QLatin1String("NVARCHAR2");
        if (!m.captured(2).isEmpty() && !sized)
            return std::nullopt;
        TBindVariable v;
        if (sized) {
            // CHAR and NCHAR are one character long unless told; VARCHAR2 needs its length.
            const int n = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
            if ((m.captured(2).isEmpty() && base.contains(QLatin1String("VARCHAR2"))) || n < 1 || n > 32767)
                return std::nullopt;
            v.Type = QStringLiteral("%1(%2)").arg(base).arg(n);
            v.Field = FieldType::String;
            v.Size = n;
        } else if (base == QLatin1String("REFCURSOR")) {
            v.Type = base;
            v.Field = FieldType::Cursor;
        } else if (base == QLatin1String("CLOB") || base == QLatin1String("NCLOB")) {
            v.Type = base;
            v.Field = FieldType::String;
            v.Size = 32767;
        } else {
            v.Type = base;
            v.Field = FieldType::Float;
        }
        return v;
    }

    // The statement's binds that name variables take their values; a block may change them,
    // and OPEN a REFCURSOR variable.
    void bindVariables(OraQuery &q, const QString &text)
    {
        const QString first = FirstWord(text).toUpper();
        const bool block = first == QLatin1String("BEGIN") || first == QLatin1String("DECLARE")
            || first == QLatin1String("CALL");
        for (OraParam &p : q.params()) {
            const auto it = m_variables.constFind(p.name.toUpper());
            if (it == m_variables.constEnd())
                continue;
            p.type = it->Field;
            p.size = it->Size;
            p.value = it->Value;
            p.direction = !block ? ParamDirection::In
                : it->Field == FieldType::Cursor ? ParamDirection::Out
                                                 : ParamDirection::InOut;
        }
    }

    void takeVariables(OraQuery &q)
    {
        for (const OraParam &p : q.params()) {
            const auto it = m_variables.find(p.name.toUpper());
            if (it != m_variables.end() && p.direction != ParamDirection::In)
                it->Value = p.value;
        }
    }

    // PRINT [name ...]: a variable's value as a one-row result headed by its name, a
    // REFCURSOR's rows as a query's (the rows are then gone, as the cursor is).
    bool print(const QStringList &w)
    {
        QStringList names;
        for (int i = 1; i < w.size(); ++i)
            names << (w[i].startsWith(QLatin1Char(':')) ? w[i].mid(1) : w[i]).toUpper();
        if (names.isEmpty())
            names = m_variables.keys();
        for (const QString &name : std::as_const(names)) {
            const auto it = m_variables.find(name);
            if (it == m_variables.end()) {
                err(QStringLiteral("SP2-0552: Bind variable \"%1\" not declared.\n").arg(name));
                continue;
            }
            OraQuery q(&m_session);
            QString error;
            try {
                if (it->Field == FieldType::Cursor) {
                    const QVariant cursor = it->Value;
                    it->Value = QVariant();
                    q.openCursor(cursor);
                } else {
                    // The name passed the identifier check of VARIABLE and the type is one it
                    // built: both safe to paste.
                    const QString value = it->Field == FieldType::Float ? QStringLiteral("to_number(:v)")
                        : it->Size < 32767 ? QStringLiteral("cast(:v as %1)").arg(it->Type)
                                           : QStringLiteral(":v");
                    q.setSQL(QStringLiteral("select %1 \"%2\" from dual").arg(value, name));
                    q.setParam(QStringLiteral("v"), it->Value, it->Field);
                    q.open();
                }
                error = printResult(q, m_csv, it->Field == FieldType::Cursor && m_feedback,
                    m_session.driverRef()->dateFormat(), [this](const QString &t) { out(t); });
            } catch (const OraError &e) {
                error = e.message();
            }
            if (!error.isEmpty()) {
                err(QStringLiteral("ERROR:\n%1\n\n\nSP2-0625: Error printing variable \"%2\"\n")
                        .arg(error, name.toLower()));
                m_failed = true;
            }
        }
        return true;
    }

    void define(const QString &rest)
    {
        if (rest.isEmpty()) {
            for (auto it = m_defines.constBegin(); it != m_defines.constEnd(); ++it)
                out(QStringLiteral("DEFINE %1 = \"%2\" (CHAR)\n")
                        .arg(it.key().leftJustified(15), it.value()));
            return;
        }
        const qsizetype eq = rest.indexOf(QLatin1Char('='));
        if (eq < 0) {
            const QString name = rest.trimmed().toUpper();
            if (m_defines.contains(name))
                out(QStringLiteral("DEFINE %1 = \"%2\" (CHAR)\n")
                        .arg(name.leftJustified(15), m_defines.value(name)));
            else
                err(QStringLiteral("SP2-0135: symbol %1 is UNDEFINED\n").arg(name.toLower()));
            return;
        }
        QString value = rest.mid(eq + 1).trimmed();
        if (value.size() >= 2
            && ((value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\'')))
                || (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))))
            value = value.mid(1).chopped(1);
        m_defines.insert(rest.left(eq).trimmed().toUpper(), value);
    }

    static bool onOff(const QString &v, bool *ok)
    {
        const QString u = v.toUpper();
        *ok = u == QLatin1String("ON") || u == QLatin1String("OFF");
        return u == QLatin1String("ON");
    }

    bool set(const QStringList &w)
    {
        const QString name = w.value(1).toUpper();
        const QString value = w.value(2);
        bool ok = true;
        if (name == QLatin1String("SERVEROUTPUT") || name == QLatin1String("SERVEROUT")) {
            m_serverOutput = onOff(value, &ok);
            try {
                m_session.executeStatement(m_serverOutput
                        ? QStringLiteral("begin dbms_output.enable(null); end;")
                        : QStringLiteral("begin dbms_output.disable; end;"));
            } catch (const OraError &) { }
        } else if (name == QLatin1String("ECHO")) {
            m_echo = onOff(value, &ok);
        } else if (name == QLatin1String("FEEDBACK") || name == QLatin1String("FEED")) {
            bool number = false;
            const int n = value.toInt(&number);
            m_feedback = number ? n > 0 : onOff(value, &ok);
            ok = ok || number;
        } else if (name == QLatin1String("VERIFY") || name == QLatin1String("VER")) {
            m_verify = onOff(value, &ok);
        } else if (name == QLatin1String("DEFINE") || name == QLatin1String("DEF")) {
            if (value.size() == 1 && !value[0].isLetterOrNumber()) {
                m_define = true;
                m_defineChar = value[0];
            } else {
                m_define = onOff(value, &ok);
            }
        } else if (name == QLatin1String("AUTOCOMMIT") || name == QLatin1String("AUTO")) {
            m_autocommit = onOff(value, &ok);
        } else {
            // Settings of the layout and of the terminal: accepted, the output keeps its own.
            static const QStringList layout
                = {QStringLiteral("PAGESIZE"), QStringLiteral("PAGES"), QStringLiteral("LINESIZE"),
                    QStringLiteral("LINES"), QStringLiteral("TRIMSPOOL"), QStringLiteral("TRIMS"),
                    QStringLiteral("TRIMOUT"), QStringLiteral("TRIM"), QStringLiteral("TAB"),
                    QStringLiteral("TERMOUT"), QStringLiteral("TERM"), QStringLiteral("HEADING"),
                    QStringLiteral("HEA"), QStringLiteral("LONG"), QStringLiteral("LONGCHUNKSIZE"),
                    QStringLiteral("SQLBLANKLINES"), QStringLiteral("TIMING"), QStringLiteral("TIMI"),
                    QStringLiteral("NUMWIDTH"), QStringLiteral("WRAP"), QStringLiteral("PAUSE"),
                    QStringLiteral("COLSEP"), QStringLiteral("NULL"), QStringLiteral("ARRAYSIZE"),
                    QStringLiteral("ARRAY"), QStringLiteral("SCAN"), QStringLiteral("SHOWMODE"),
                    QStringLiteral("SQLPROMPT"), QStringLiteral("TIME"), QStringLiteral("UNDERLINE"),
                    QStringLiteral("NEWPAGE"), QStringLiteral("EMBEDDED"), QStringLiteral("RECSEP"),
                    QStringLiteral("CONCAT"), QStringLiteral("ESCAPE"), QStringLiteral("SQLTERMINATOR"),
                    QStringLiteral("FLUSH"), QStringLiteral("HEADSEP"), QStringLiteral("MARKUP")};
            if (!layout.contains(name))
                err(QStringLiteral("SP2-0158: unknown SET option \"%1\"\n").arg(w.value(1)));
            return true;
        }
        if (!ok)
            err(QStringLiteral("SP2-0268: %1 option not a valid number\n").arg(name.toLower()));
        return true;
    }

    void spoolOff()
    {
        if (m_spool)
            std::fclose(m_spool);
        m_spool = nullptr;
    }

    void spool(const QStringList &w)
    {
        const QString target = w.value(1);
        if (target.isEmpty()) {
            out(m_spool ? QStringLiteral("currently spooling to %1\n").arg(m_spoolPath)
                        : QStringLiteral("not spooling currently\n"));
            return;
        }
        spoolOff();
        if (target.compare(QLatin1String("OFF"), Qt::CaseInsensitive) == 0
            || target.compare(QLatin1String("OUT"), Qt::CaseInsensitive) == 0)
            return;
        QString path = target;
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".lst");
        const bool append = w.value(2).compare(QLatin1String("APPEND"), Qt::CaseInsensitive) == 0;
        m_spool = std::fopen(QFile::encodeName(path).constData(), append ? "ab" : "wb");
        if (!m_spool) {
            err(QStringLiteral("SP2-0606: Cannot create SPOOL file \"%1\"\n").arg(path));
            return;
        }
        m_spoolPath = path;
    }

    void show(const QStringList &w)
    {
        const QString what = w.value(1).toUpper();
        if (what.startsWith(QLatin1String("ERR"))) {
            // The compilation errors of the current user's stored code, newest object first.
            OraQuery q(&m_session);
            q.setSQL(QStringLiteral(
                "select name, type, line, position, text from user_errors order by name, type, sequence"));
            try {
                q.execute();
                q.fetchAll();
                if (q.recordCount() == 0) {
                    out(QStringLiteral("No errors.\n"));
                    return;
                }
                for (int r = 0; r < q.recordCount(); ++r)
                    out(QStringLiteral("%1 %2 %3/%4 %5\n")
                            .arg(q.rowValue(r, 1).toString(), q.rowValue(r, 0).toString(),
                                q.rowValue(r, 2).toString(), q.rowValue(r, 3).toString(),
                                q.rowValue(r, 4).toString()));
            } catch (const OraError &e) {
                err(e.message() + QLatin1Char('\n'));
            }
            return;
        }
        if (what == QLatin1String("USER")) {
            out(QStringLiteral("USER is \"%1\"\n").arg(m_session.params().userName.toUpper()));
            return;
        }
        err(QStringLiteral("SP2-0158: unknown SHOW option \"%1\"\n").arg(w.value(1)));
    }

    OraSession &m_session;
    CliOutput m_io;
    bool m_csv, m_stopOnError;
    bool m_serverOutput = false, m_echo = false, m_feedback = true, m_verify = true, m_define = true,
         m_autocommit = false;
    bool m_quietSubstitution = false;
    QChar m_defineChar = QLatin1Char('&');
    QMap<QString, QString> m_defines;
    QMap<QString, TBindVariable> m_variables; // by upper-case name
    bool m_errorExit = false, m_errorCommit = true;
    int m_errorExitCode = 1;
    int m_lastCode = 0;
    bool m_failed = false, m_exited = false;
    int m_exitCode = 0;
    std::FILE *m_spool = nullptr;
    QString m_spoolPath;
    QTextStream *m_promptInput = nullptr;

public:
    bool exited() const { return m_exited; }
};

} // namespace

int runSql(const QStringList &argsIn, const CliOutput &io)
{
    QStringList args = argsIn;
    if (args.isEmpty() || args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        put(args.isEmpty() ? io.err : io.out, sqlUsage());
        return args.isEmpty() ? 2 : 0;
    }
    const QString connect = args.takeFirst();
    ConnectMode mode = ConnectMode::Normal;
    if (args.size() >= 2 && args[0].compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0) {
        const QString m = args[1].toUpper();
        if (m != QLatin1String("SYSDBA") && m != QLatin1String("SYSOPER")) {
            put(io.err, QStringLiteral("velmora-cli sql: AS must be followed by SYSDBA or SYSOPER\n"));
            return 2;
        }
        mode = m == QLatin1String("SYSDBA") ? ConnectMode::SysDBA : ConnectMode::SysOper;
        args = args.mid(2);
    }
    QString text, file;
    bool haveText = false, csv = false, stopOnError = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if ((a == QLatin1String("-f") || a == QLatin1String("-c")) && i + 1 < args.size()) {
            if (a == QLatin1String("-c")) {
                text = args[++i];
            } else {
                file = args[++i];
                if (!QFileInfo(file).isReadable()) {
                    put(io.err, QStringLiteral("velmora-cli sql: cannot read %1\n").arg(file));
                    return 2;
                }
            }
            haveText = true;
        } else if (a == QLatin1String("--csv")) {
            csv = true;
        } else if (a == QLatin1String("--stop-on-error")) {
            stopOnError = true;
        } else {
            put(io.err, QStringLiteral("velmora-cli sql: unknown argument '%1'\n\n").arg(a) + sqlUsage());
            return 2;
        }
    }
    OraSession session;
    if (!cliConnect(session, connect, mode, io))
        return 1;
    SqlPlus plus(session, io, csv, stopOnError);
    if (!file.isEmpty()) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            put(io.err,
                QStringLiteral("velmora-cli sql: cannot read %1: %2\n").arg(f.fileName(), f.errorString()));
            return 2;
        }
        QTextStream in(&f);
        plus.run(in, QFileInfo(file).absolutePath(), 0);
    } else if (haveText) {
        QTextStream in(&text);
        plus.run(in, QDir::currentPath(), 0);
    } else {
        QFile f;
        if (!f.open(stdin, QIODevice::ReadOnly | QIODevice::Text)) {
            put(io.err, QStringLiteral("velmora-cli sql: cannot read standard input\n"));
            return 2;
        }
        QTextStream in(&f);
        plus.setPromptInput(&in);
        plus.run(in, QDir::currentPath(), 0);
    }
    session.disconnect();
    if (plus.exited())
        return plus.exitCode();
    if (plus.failed())
        return plus.exitCode() ? plus.exitCode() : 1;
    return 0;
}
