// Database links (see StorageDdl.h): CREATE [SHARED] [PUBLIC] DATABASE LINK, ALTER and DROP,
// recorded in vm$db_links with the password kept only as a salted hash. A private link goes with
// its owner when the user is dropped with CASCADE.
#include "engine/ddl/StorageDdlInternal.h"

#include "engine/functions/SqlFunctions.h"

namespace engine {
namespace storageddl {

// ---------------------------------------------------------------- parser

bool StorageParser::databaseLink(StorageStatement &s)
{
    const bool shared = s.verb == StorageStatement::Create && word("SHARED");
    const bool pub = word("PUBLIC", shared ? 1 : 0);
    const int at = (shared ? 1 : 0) + (pub ? 1 : 0);
    if (!word("DATABASE", at) || !word("LINK", at + 1))
        return false;
    skip(at + 2);
    s.shared = shared;
    s.isPublic = pub;
    s.object = StorageStatement::DatabaseLink;
    s.name = linkName();
    if (s.verb == StorageStatement::Drop) {
        setBad(933, "SQL command not properly ended");
        end();
        return true;
    }
    linkClauses(s);
    return true;
}

// A link name: name[.name...][@qualifier]; the dots belong to the name, not to an owner.
QString StorageParser::linkName()
{
    if (!isName(peek()))
        fail(2010, QStringLiteral("missing host connect string"));
    QString n = next().str();
    while (peek().isOp(".")) {
        skip();
        if (!isName(peek()))
            fail(2010, QStringLiteral("missing host connect string"));
        n += QLatin1Char('.') + next().str();
    }
    if (peek().isOp("@")) {
        skip();
        if (!isName(peek()))
            fail(2010, QStringLiteral("missing host connect string"));
        n += QLatin1Char('@') + next().str();
    }
    if (n.size() > 128)
        fail(972, QStringLiteral("identifier is too long"));
    return n;
}

void StorageParser::linkClauses(StorageStatement &s)
{
    setBad(933, "SQL command not properly ended");
    bool any = false;
    while (!atStatementEnd()) {
        if (acceptWord("CONNECT")) {
            expect("TO");
            if (acceptWord("CURRENT_USER")) {
                s.connectUser = QStringLiteral("CURRENT_USER");
            } else {
                if (!isName(peek()))
                    fail(1935, QStringLiteral("missing user or role name"));
                s.connectUser = next().str();
                if (!acceptWord("IDENTIFIED"))
                    fail(988, QStringLiteral("missing or invalid password(s)"));
                expect("BY");
                if (!isName(peek()))
                    fail(988, QStringLiteral("missing or invalid password(s)"));
                s.password = next().str();
            }
        } else if (acceptWord("AUTHENTICATED")) {
            expect("BY");
            if (!isName(peek()))
                fail(1935, QStringLiteral("missing user or role name"));
            next();
            expect("IDENTIFIED");
            expect("BY");
            if (!isName(peek()))
                fail(988, QStringLiteral("missing or invalid password(s)"));
            next();
        } else if (acceptWord("USING")) {
            s.host = stringLiteral();
        } else {
            bad();
        }
        any = true;
    }
    if (s.verb == StorageStatement::Alter && !any)
        fail(922, QStringLiteral("missing or invalid option"));
}

// ---------------------------------------------------------------- execution

void StorageRunner::databaseLink(const StorageStatement &s)
{
    const QString owner = s.isPublic ? QStringLiteral("PUBLIC") : m_env.user;
    const QVariant id
        = value(QStringLiteral("SELECT object_id FROM \"vm$db_links\" WHERE owner = ? AND db_link = ?"),
            {owner, s.name});
    // The privilege by verb, private or public; a private link is dropped by its owner alone.
    static const char *const privileges[][2] = {
        {"CREATE DATABASE LINK", "CREATE PUBLIC DATABASE LINK"},
        {"ALTER DATABASE LINK", "ALTER PUBLIC DATABASE LINK"},
        {nullptr, "DROP PUBLIC DATABASE LINK"},
    };
    if (const char *privilege = privileges[s.verb][s.isPublic ? 1 : 0])
        need(privilege);
    if (s.verb == StorageStatement::Drop) {
        if (!id.isValid())
            fail(2024, QStringLiteral("database link not found"));
        exec(QStringLiteral("DELETE FROM \"vm$db_links\" WHERE object_id = ?"), {id});
        exec(QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?"), {id});
        return;
    }
    if (s.verb == StorageStatement::Alter) {
        if (!id.isValid())
            fail(2024, QStringLiteral("database link not found"));
    } else {
        if (id.isValid())
            fail(2011, QStringLiteral("duplicate database link name"));
    }
    // The link's password is kept only as a salted hash: it is never shown again.
    QVariant hash, salt;
    if (s.password) {
        const QString sl = newSalt();
        salt = sl;
        hash = hashPassword(*s.password, sl);
    }
    if (s.verb == StorageStatement::Alter) {
        exec(QStringLiteral("UPDATE \"vm$db_links\" SET username = coalesce(?, username), password_hash = "
                            "coalesce(?, password_hash), "
                            "salt = coalesce(?, salt) WHERE object_id = ?"),
            {s.connectUser.isEmpty() ? QVariant() : QVariant(s.connectUser), hash, salt, id});
        exec(QStringLiteral("UPDATE \"vm$objects\" SET last_ddl_time = ?, timestamp = ? WHERE object_id = ?"),
            {catalogTime(), catalogTime(), id});
        return;
    }
    const qint64 oid = newObjectId();
    recordObject(oid, owner, s.name, QStringLiteral("DATABASE LINK"));
    exec(QStringLiteral("INSERT INTO \"vm$db_links\" (object_id, owner, db_link, username, password_hash, "
                        "salt, host, shared, created) "
                        "VALUES (?,?,?,?,?,?,?,?,?)"),
        {oid, owner, s.name, s.connectUser.isEmpty() ? QVariant() : QVariant(s.connectUser), hash, salt,
            s.host.isEmpty() ? QVariant() : QVariant(s.host),
            s.shared ? QStringLiteral("YES") : QStringLiteral("NO"), catalogTime()});
}

} // namespace storageddl

using namespace storageddl;

void dropUserStorageObjects(sqlite3 *db, const QString &user, bool cascade)
{
    if (!queryValue(db, QStringLiteral("SELECT 1 FROM \"vm$db_links\" WHERE owner = ?"), {user}).isValid())
        return;
    if (!cascade)
        fail(1922, QStringLiteral("CASCADE must be specified to drop '%1'").arg(user));
    SqlStmt(db,
        QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id IN (SELECT object_id FROM \"vm$db_links\" "
                       "WHERE owner = ?)"))
        .bindAll(user)
        .run();
    SqlStmt(db, QStringLiteral("DELETE FROM \"vm$db_links\" WHERE owner = ?")).bindAll(user).run();
}

} // namespace engine
