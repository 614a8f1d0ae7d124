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

QString catalogTime()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace engine
