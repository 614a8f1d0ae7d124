// DBMS_OUTPUT: the session's output buffer. Lines written while the output is enabled wait in
// the session until a client takes them (GET_LINE, GET_LINES, or the access layer after each
// call); writing past the buffer's limit fails as in Oracle.
#include "engine/plsql/BuiltinPackage.h"
#include "engine/session/SessionCore.h"

#include <QStringList>

#include <algorithm>

namespace engine {

namespace {

void enable(ProcedureCall &call)
{
    OutputBuffer &out = call.session().output();
    out.enabled = true;
    const QVariant n = call.value(0);
    out.limit = call.argumentCount() == 0 ? 20000 : (n.isValid() ? n.toInt() : -1);
}

void disable(ProcedureCall &call)
{
    OutputBuffer &out = call.session().output();
    out.enabled = false;
    out.lines.clear();
    out.partial.clear();
}

// PUT_LINE, PUT and NEW_LINE: the text is added to the line being written, which PUT leaves open.
void write(ProcedureCall &call, const QString &t, bool endLine)
{
    OutputBuffer &out = call.session().output();
    if (t.size() > 32767)
        fail(20000, QStringLiteral("ORU-10028: line length overflow, limit of 32767 bytes per line"));
    qint64 used = 0;
    for (const QString &l : std::as_const(out.lines))
        used += l.size();
    if (out.limit > 0 && used + out.partial.size() + t.size() > out.limit)
        fail(20000, QStringLiteral("ORU-10027: buffer overflow, limit of %1 bytes").arg(out.limit));
    out.partial += t;
    if (endLine) {
        out.lines << out.partial;
        out.partial.clear();
    }
}

// With the output disabled the argument is not even evaluated.
void putLine(ProcedureCall &call)
{
    if (call.session().output().enabled)
        write(call, call.text(0), true);
}

void put(ProcedureCall &call)
{
    if (call.session().output().enabled)
        write(call, call.text(0), false);
}

void newLine(ProcedureCall &call)
{
    if (call.session().output().enabled)
        write(call, QString(), true);
}

void getLine(ProcedureCall &call)
{
    if (call.argumentCount() != 2)
        wrongArguments(QStringLiteral("GET_LINE"));
    QStringList &lines = call.session().output().lines;
    if (lines.isEmpty()) {
        call.setOut(0, QVariant());
        call.setOut(1, qint64(1));
    } else {
        call.setOut(0, lines.takeFirst());
        call.setOut(1, qint64(0));
    }
}

void getLines(ProcedureCall &call)
{
    if (call.argumentCount() != 2)
        wrongArguments(QStringLiteral("GET_LINES"));
    const int want = std::max(0, int(call.value(1).toLongLong()));
    const QStringList lines = call.session().takeOutput(want);
    call.setOut(0, lines.join(QLatin1Char('\n')));
    call.setOut(1, qint64(lines.size()));
}

} // namespace

const BuiltinPackage &dbmsOutputPackage()
{
    static const BuiltinPackage package("DBMS_OUTPUT",
        {
            {"ENABLE", enable},
            {"DISABLE", disable},
            {"PUT_LINE", putLine},
            {"PUT", put},
            {"NEW_LINE", newLine},
            {"GET_LINE", getLine},
            {"GET_LINES", getLines},
        });
    return package;
}

} // namespace engine
