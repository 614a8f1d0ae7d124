// Directories (see StorageDdl.h): CREATE [OR REPLACE] DIRECTORY and DROP DIRECTORY, recorded in
// vm$directories as objects of SYS; the creator is granted READ, WRITE and EXECUTE on it.
#include "engine/ddl/StorageDdlInternal.h"

#include "engine/functions/SqlFunctions.h"

namespace engine {
namespace storageddl {

bool StorageParser::directory(StorageStatement &s)
{
    if (s.verb == StorageStatement::Create && word("OR") && word("REPLACE", 1) && word("DIRECTORY", 2)) {
        skip(2);
        s.orReplace = true;
    }
    if (s.verb == StorageStatement::Alter || !acceptWord("DIRECTORY"))
        return false;
    s.object = StorageStatement::Directory;
    s.name = objectName(22929, "invalid or missing directory name");
    if (s.verb == StorageStatement::Create) {
        expect("AS");
        s.path = stringLiteral();
    } else {
        setBad(933, "SQL command not properly ended");
    }
    end();
    return true;
}

void StorageRunner::directory(const StorageStatement &s)
{
    const QVariant id = value(
        QStringLiteral("SELECT object_id FROM \"vm$directories\" WHERE directory_name = ?"), {s.name});
    if (s.verb == StorageStatement::Drop) {
        need("DROP ANY DIRECTORY");
        if (!id.isValid())
            fail(4043, QStringLiteral("object %1 does not exist").arg(s.name));
        exec(QStringLiteral("DELETE FROM \"vm$directories\" WHERE directory_name = ?"), {s.name});
        exec(QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?"), {id});
        exec(QStringLiteral("DELETE FROM \"vm$tab_privs\" WHERE owner = 'SYS' AND table_name = ?"), {s.name});
        return;
    }
    need("CREATE ANY DIRECTORY");
    if (id.isValid()) {
        if (!s.orReplace)
            fail(955, QStringLiteral("name is already used by an existing object"));
        exec(QStringLiteral("UPDATE \"vm$directories\" SET directory_path = ? WHERE directory_name = ?"),
            {s.path, s.name});
        exec(QStringLiteral("UPDATE \"vm$objects\" SET last_ddl_time = ?, timestamp = ? WHERE object_id = ?"),
            {catalogTime(), catalogTime(), id});
        return;
    }
    if (value(QStringLiteral("SELECT 1 FROM \"vm$objects\" WHERE owner = 'SYS' AND object_name = ? AND "
                             "object_type <> 'INDEX'"),
            {s.name})
            .isValid())
        fail(955, QStringLiteral("name is already used by an existing object"));
    const qint64 oid = newObjectId();
    recordObject(oid, QStringLiteral("SYS"), s.name, QStringLiteral("DIRECTORY"));
    exec(QStringLiteral("INSERT INTO \"vm$directories\" VALUES (?,?,?)"), {oid, s.name, s.path});
    // The creator may read and write through the directory and pass that on.
    if (m_env.user != QLatin1String("SYS"))
        for (const char *p : {"READ", "WRITE", "EXECUTE"})
            exec(QStringLiteral(
                     "INSERT OR REPLACE INTO \"vm$tab_privs\" VALUES (?, 'SYS', ?, 'SYS', ?, 'YES')"),
                {m_env.user, s.name, QString::fromLatin1(p)});
}

} // namespace storageddl
} // namespace engine
