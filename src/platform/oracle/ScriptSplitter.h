// Splits a script into the statements a server runs one at a time, the way SQL*Plus reads it:
// ";" ends an SQL statement (and is dropped); a PL/SQL block (DECLARE, BEGIN) or the CREATE of
// stored code (procedure, function, package, trigger, type, library) runs to a line holding
// only "/" or to the end of the text and keeps its own semicolons. A "/" line also ends an SQL
// statement written without ";". Quotes ('...', q'[...]', "...") and comments (--, /* */) are
// respected, so a ";" inside them ends nothing. A SQL*Plus command (SET SERVEROUTPUT ON, PROMPT,
// REM, SPOOL, EXEC ...) takes its line alone.
#pragma once

#include <QList>
#include <QString>

struct ScriptStatement {
    QString text;   // the statement, trimmed, without its terminator
    int line = 1;   // the line of the script the statement starts on (1-based)
    bool plsql = false;
    bool sqlPlusCommand = false; // a SQL*Plus command rather than SQL
};

QList<ScriptStatement> SplitScript(const QString &script);

// True when the statement is PL/SQL that runs to a "/" line: an anonymous block or the
// CREATE [OR REPLACE] of stored code.
bool IsPlSqlStatement(const QString &statementStart);

// True when the text starts with a SQL*Plus command word rather than SQL.
bool IsSqlPlusCommand(const QString &statementStart);
