#include "engine/catalog/CatalogStamps.h"

#include "engine/core/SqliteUtil.h"

#include <QDateTime>

namespace engine {

qint64 newObjectId(sqlite3 *db)
{
    const qint64 id
        = queryValue(db, QStringLiteral("SELECT value FROM \"vm$meta\" WHERE key = 'next_object_id'")).toLongLong();
    execSql(db, QStringLiteral("UPDATE \"vm$meta\" SET value = value + 1 WHERE key = 'next_object_id'"));
    return id;
}

void recordObject(sqlite3 *db, qint64 id, const QString &owner, const QString &name, const QString &type)
{
    const QString t = catalogTime();
    SqlStmt(db,
        QStringLiteral("INSERT INTO \"vm$objects\" (object_id, owner, object_name, object_type, created, "
                       "last_ddl_time, timestamp) VALUES (?, ?, ?, ?, ?, ?, ?)"))
        .bindAll(id, owner, name, type, t, t, t)
        .run();
}

QString catalogTime()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace engine
