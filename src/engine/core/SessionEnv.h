// The state of a session that statements read and change: the user, the current schema, the
// NLS settings, the identity the dynamic views show, and the transaction's constraint modes.
// The built-in functions read it through their connection, the access layer reads the date
// format from it.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QString>

namespace engine {

// What the functions need of the session they run in. The engine owns it and keeps it alive
// as long as the connection; it clears statementTime before each statement.
struct SessionEnv
{
    QString user; // USER
    // The event a system trigger fires for, as ORA_SYSEVENT, ORA_DICT_OBJ_TYPE, ORA_DICT_OBJ_OWNER
    // and ORA_DICT_OBJ_NAME tell it; empty outside one.
    QString sysEvent, eventObjectType, eventObjectOwner, eventObjectName;
    qint64 uid = 0; // UID
    QString schema; // CURRENT_SCHEMA
    qint64 sid = 0;
    qint64 serial = 0;
    QString instanceName = QStringLiteral("LOCAL");
    QString dbName = QStringLiteral("LOCAL");
    QString host;
    QString osUser;
    QString terminal;
    QString program;
    QString module;
    QString action;
    QString clientInfo;
    QString nlsDateFormat = QStringLiteral("DD-MON-RR");
    QString nlsTimestampFormat = QStringLiteral("DD-MON-RR HH.MI.SSXFF AM");
    QString nlsTimestampTzFormat = QStringLiteral("DD-MON-RR HH.MI.SSXFF AM TZR");
    QString nlsNumericCharacters = QStringLiteral(".,"); // decimal, then group separator
    QString nlsDateLanguage = QStringLiteral("AMERICAN");
    QString nlsLanguage = QStringLiteral("AMERICAN");
    QString nlsTerritory = QStringLiteral("AMERICA");
    QString nlsCurrency = QStringLiteral("$");
    // The session's time zone (SESSIONTIMEZONE): CURRENT_TIMESTAMP, LOCALTIMESTAMP, AT LOCAL and
    // the WITH LOCAL TIME ZONE columns are in it. Values kept without a zone are in UTC.
    QString timeZone = QStringLiteral("+00:00");
    // Local time; SYSDATE of the running statement, set when a statement first reads it.
    mutable QDateTime statementTime;
    // Deferrable constraints in the open transaction: SET CONSTRAINTS ALL (-1: as each was
    // created, 0 IMMEDIATE, 1 DEFERRED), SET CONSTRAINT per "OWNER.NAME" (true: deferred), and
    // the deferred constraints a statement broke, checked again at COMMIT.
    int constraintsAll = -1;
    QHash<QString, bool> constraintModes;
    QSet<QString> pendingConstraints;
    // DBMS_RANDOM's generator, one per session for SQL and PL/SQL alike: DBMS_RANDOM.SEED makes
    // the values after it repeat.
    QRandomGenerator random {QRandomGenerator::securelySeeded()};
};

} // namespace engine
