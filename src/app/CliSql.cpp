// velmora-cli sql: runs statements and blocks on any server, split as the script runner splits
// them, and prints what SQL*Plus prints: result sets as aligned columns (or CSV), "n rows
// selected.", "Table created." and the like, errors as their ORA- line.
#include "app/CliCommands.h"

#include "dbaccess/DisplayFormat.h"
#include "platform/oracle/OraSession.h"
#include "platform/oracle/ScriptSplitter.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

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

void printResult(OraQuery &q, bool csv, const QString &dateFormat, std::FILE *out)
{
    q.fetchAll();
    const int n = q.fieldCount();
    QList<QStringList> rows;
    for (int r = 0; r < q.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < n; ++c)
            cells << cellText(q.rowValue(r, c), q.fieldDef(c).type, dateFormat);
        rows << cells;
    }
    if (csv) {
        QStringList heads;
        for (int c = 0; c < n; ++c)
            heads << csvField(q.fieldDef(c).name);
        put(out, heads.join(QLatin1Char(',')) + QLatin1Char('\n'));
        for (const QStringList &r : rows) {
            QStringList cells;
            for (const QString &s : r)
                cells << csvField(s);
            put(out, cells.join(QLatin1Char(',')) + QLatin1Char('\n'));
        }
        return;
    }
    if (rows.isEmpty()) {
        put(out, QStringLiteral("\nno rows selected\n\n"));
        return;
    }
    // Widths as SQL*Plus sets them: a character column as wide as its declared size (its
    // heading cut to fit), a number at least NUMWIDTH (10), anything else as its longest value.
    QList<int> width;
    QList<bool> right;
    for (int c = 0; c < n; ++c) {
        const FieldDef &f = q.fieldDef(c);
        int longest = 0;
        for (const QStringList &r : rows)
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
    auto cell = [&](const QString &s, int c) {
        return right[c] ? s.rightJustified(width[c]) : s.leftJustified(width[c]);
    };
    QStringList head, rule;
    for (int c = 0; c < n; ++c) {
        head << cell(q.fieldDef(c).name.left(width[c]), c);
        rule << QString(width[c], QLatin1Char('-'));
    }
    QString headLine = head.join(QLatin1Char(' '));
    while (headLine.endsWith(QLatin1Char(' ')))
        headLine.chop(1);
    put(out,
        QStringLiteral("\n") + headLine + QLatin1Char('\n') + rule.join(QLatin1Char(' '))
            + QLatin1Char('\n'));
    for (const QStringList &r : rows) {
        QStringList cells;
        for (int c = 0; c < n; ++c)
            cells << cell(r[c], c);
        QString line = cells.join(QLatin1Char(' '));
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        put(out, line + QLatin1Char('\n'));
    }
    const int count = int(rows.size());
    put(out,
        count == 1 ? QStringLiteral("\n1 row selected.\n\n")
                   : QStringLiteral("\n%1 rows selected.\n\n").arg(count));
}

void printOutput(OraSession &session, std::FILE *out)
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
        put(out, q.paramValue(QStringLiteral("LINE")).toString() + QLatin1Char('\n'));
    }
}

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
    QString text;
    bool haveText = false, csv = false, stopOnError = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if ((a == QLatin1String("-f") || a == QLatin1String("-c")) && i + 1 < args.size()) {
            if (a == QLatin1String("-c")) {
                text = args[++i];
            } else {
                QFile f(args[++i]);
                if (!f.open(QIODevice::ReadOnly)) {
                    put(io.err,
                        QStringLiteral("velmora-cli sql: cannot read %1: %2\n")
                            .arg(f.fileName(), f.errorString()));
                    return 2;
                }
                text = QString::fromUtf8(f.readAll());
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
    if (!haveText) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            put(io.err, QStringLiteral("velmora-cli sql: cannot read standard input\n"));
            return 2;
        }
        text = QString::fromUtf8(in.readAll());
    }

    OraSession session;
    if (!cliConnect(session, connect, mode, io))
        return 1;

    bool serverOutput = false;
    bool failed = false;
    for (const ScriptStatement &st : SplitScript(text)) {
        // The SQL*Plus settings scripts carry: SERVEROUTPUT is honoured, the rest ignored.
        static const QRegularExpression setCmd(
            QStringLiteral("^\\s*SET\\s+(\\w+)\\s*(\\w*)"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression plusCmd(
            QStringLiteral("^\\s*(PROMPT|REM|REMARK|SPOOL|WHENEVER|COLUMN|COL|TTITLE|BTITLE|BREAK|COMPUTE|"
                           "CLEAR|EXIT|QUIT|SHOW)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        if (const auto m = setCmd.match(st.text);
            m.hasMatch() && m.captured(1).compare(QLatin1String("TRANSACTION"), Qt::CaseInsensitive) != 0) {
            if (m.captured(1).startsWith(QLatin1String("SERVEROUT"), Qt::CaseInsensitive)) {
                serverOutput = m.captured(2).compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0;
                try {
                    session.executeStatement(serverOutput
                            ? QStringLiteral("begin dbms_output.enable(null); end;")
                            : QStringLiteral("begin dbms_output.disable; end;"));
                } catch (const OraError &) { }
            }
            continue;
        }
        if (const auto m = plusCmd.match(st.text); m.hasMatch()) {
            const QString cmd = m.captured(1).toUpper();
            if (cmd == QLatin1String("PROMPT"))
                put(io.out, st.text.trimmed().mid(6).trimmed() + QLatin1Char('\n'));
            if (cmd == QLatin1String("EXIT") || cmd == QLatin1String("QUIT"))
                break;
            continue;
        }
        OraQuery q(&session);
        q.setSQL(st.text);
        try {
            q.execute();
            if (q.isActive())
                printResult(q, csv, session.driverRef()->dateFormat(), io.out);
            else if (!csv)
                put(io.out,
                    QStringLiteral("\n") + feedback(st.text, q.rowsProcessed()) + QStringLiteral("\n\n"));
            if (!q.fetchError().isEmpty()) {
                put(io.err, q.fetchError() + QLatin1Char('\n'));
                failed = true;
            }
            if (serverOutput)
                printOutput(session, io.out);
        } catch (const OraError &e) {
            if (e.code() == 24344 && !csv) {
                // Stored with compilation errors: SQL*Plus's warning, and the script goes on.
                QString what = feedback(st.text, 0);
                what.chop(QStringLiteral(" created.").size());
                put(io.out, QStringLiteral("\nWarning: %1 created with compilation errors.\n\n").arg(what));
                continue;
            }
            put(io.err, e.message() + QLatin1Char('\n'));
            failed = true;
            if (stopOnError)
                break;
        } catch (const DataSetError &e) {
            put(io.err, e.message() + QLatin1Char('\n'));
            failed = true;
            if (stopOnError)
                break;
        }
    }
    session.disconnect();
    return failed ? 1 : 0;
}
