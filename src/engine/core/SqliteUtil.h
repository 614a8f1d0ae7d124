// A thin, checked wrapper over SQLite's C API for the engine's own statements (the catalog, the
// sessions): prepare, bind by position, step, read columns as QVariants. Errors become
// EngineError; a message that already carries an Oracle code ("ORA-02291: ...", raised by a
// store function or a constraint trigger) keeps that code.
#pragma once

#include "engine/core/EngineTypes.h"

#include <QString>
#include <QVariant>

#include <sqlite3.h>

namespace engine {

// The EngineError for SQLite's current error on db (or the given message).
EngineError sqliteError(sqlite3 *db, int rc, const QString &context = QString());
EngineError errorFromMessage(const QString &message);

class SqlStmt
{
public:
    SqlStmt(sqlite3 *db, const QString &sql);
    ~SqlStmt();
    SqlStmt(const SqlStmt &) = delete;
    SqlStmt &operator=(const SqlStmt &) = delete;

    SqlStmt &bind(int index, const QVariant &value); // 1-based
    template<typename... Args>
    SqlStmt &bindAll(const Args &...args)
    {
        int i = 0;
        (bind(++i, QVariant::fromValue(args)), ...);
        return *this;
    }
    bool step(); // true while a row is there; throws on error
    void run()   // steps to the end
    {
        while (step()) {
        }
    }
    void reset();
    QVariant value(int column) const;
    QString text(int column) const;
    qint64 integer(int column) const;
    bool isNull(int column) const;
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

void execSql(sqlite3 *db, const QString &sql);
QVariant queryValue(sqlite3 *db, const QString &sql, const QVariantList &binds = {});

} // namespace engine
