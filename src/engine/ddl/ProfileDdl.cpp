// Profiles (see StorageDdl.h): CREATE PROFILE ... LIMIT, ALTER PROFILE, DROP PROFILE [CASCADE],
// recorded in vm$profiles a row per resource, with the DEFAULT profile's limits as Oracle ships
// them. Limits are recorded; sessions are not held to them.
#include "engine/ddl/StorageDdlInternal.h"

namespace engine {
namespace storageddl {

namespace {

// One entry per limit that LIMIT may name. The parser, the CREATE branch and the seeding of
// DEFAULT all walk this table, so they agree on which resources exist.
struct Resource
{
    const char *name;
    const char *type; // KERNEL, PASSWORD
    const char *dflt; // the DEFAULT profile's limit
    // The kind picks the branch that reads the value. UNLIMITED and DEFAULT are matched before the
    // kind is looked at, so every kind takes them.
    char kind; // i: integer, s: size, t: days (a number or a fraction), f: function name
};

// An entry added here reaches the DEFAULT profile when installProfileDefaults runs and other
// profiles when they are created. Profiles already stored get no row for it, and ALTER only
// updates rows.
const Resource kResources[] = {
    {"COMPOSITE_LIMIT", "KERNEL", "UNLIMITED", 'i'},
    {"SESSIONS_PER_USER", "KERNEL", "UNLIMITED", 'i'},
    {"CPU_PER_SESSION", "KERNEL", "UNLIMITED", 'i'},
    {"CPU_PER_CALL", "KERNEL", "UNLIMITED", 'i'},
    {"LOGICAL_READS_PER_SESSION", "KERNEL", "UNLIMITED", 'i'},
    {"LOGICAL_READS_PER_CALL", "KERNEL", "UNLIMITED", 'i'},
    {"IDLE_TIME", "KERNEL", "UNLIMITED", 'i'},
    {"CONNECT_TIME", "KERNEL", "UNLIMITED", 'i'},
    {"PRIVATE_SGA", "KERNEL", "UNLIMITED", 's'},
    {"FAILED_LOGIN_ATTEMPTS", "PASSWORD", "10", 'i'},
    {"PASSWORD_LIFE_TIME", "PASSWORD", "180", 't'},
    {"PASSWORD_REUSE_TIME", "PASSWORD", "UNLIMITED", 't'},
    {"PASSWORD_REUSE_MAX", "PASSWORD", "UNLIMITED", 'i'},
    {"PASSWORD_VERIFY_FUNCTION", "PASSWORD", "NULL", 'f'},
    {"PASSWORD_LOCK_TIME", "PASSWORD", "1", 't'},
    {"PASSWORD_GRACE_TIME", "PASSWORD", "7", 't'},
    {"INACTIVE_ACCOUNT_TIME", "PASSWORD", "UNLIMITED", 'i'},
};

// Compares exactly, case included, and gives nullptr for an unknown name. The pointer leads into
// the static table, so it stays valid.
const Resource *findResource(const QString &name)
{
    for (const Resource &r : kResources)
        if (name == QLatin1String(r.name))
            return &r;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- parser

bool StorageParser::profile(StorageStatement &s)
{
    if (!acceptWord("PROFILE"))
        return false;
    s.object = StorageStatement::Profile;
    // DEFAULT is matched as a word of its own before objectName() gets to judge the name, since it
    // names the built-in profile.
    s.name = acceptWord("DEFAULT") ? QStringLiteral("DEFAULT") : objectName(2377, "invalid profile name");
    if (s.verb == StorageStatement::Drop) {
        // bad() takes no code, so setBad() must run before the syntax it covers: 933 for the tail
        // of a DROP, 2376 for the limit list.
        setBad(933, "SQL command not properly ended");
        s.cascade = acceptWord("CASCADE");
        end();
        return true;
    }
    setBad(2376, "invalid or redundant resource");
    expect("LIMIT");
    // The body runs at least once, so LIMIT with nothing after it is an error. CONTAINER also
    // reads as a name, hence the explicit stop that leaves it to containerClause().
    do {
        if (!isName(peek()))
            bad();
        const QString res = next().str();
        const Resource *r = findResource(res);
        if (!r)
            bad();
        // A repeated resource is refused rather than letting the last one win: IDLE_TIME 5
        // IDLE_TIME 10 fails with 2378.
        for (const auto &l : s.limits)
            if (l.first == res)
                fail(2378, QStringLiteral("duplicate resource name %1").arg(res));
        QString value;
        if (acceptWord("UNLIMITED")) {
            value = QStringLiteral("UNLIMITED");
        } else if (acceptWord("DEFAULT")) {
            value = QStringLiteral("DEFAULT");
        } else if (r->kind == 'f') {
            // NULL is kept as the text NULL, the same form the table's default has. Another name
            // is taken as written, without looking up the function, and a number fails with 2377.
            if (acceptWord("NULL"))
                value = QStringLiteral("NULL");
            else if (isName(peek()))
                value = next().str();
            else
                fail(2377, QStringLiteral("invalid resource limit"));
        } else if (peek().type == Token::Number) {
            if (r->kind == 's') {
                value = QString::number(size());
            } else if (r->kind == 'i') {
                // Zero is refused; a resource without a limit is spelled UNLIMITED.
                const qint64 v = integer();
                if (v <= 0)
                    fail(2377, QStringLiteral("invalid resource limit"));
                value = QString::number(v);
            } else {
                // Days, possibly as a fraction (1/24 for an hour).
                double v = next().text.toDouble();
                // The divisor is checked before the division, so 1/0 gives 2377 instead of storing
                // an infinite value.
                if (peek().isOp("/")) {
                    skip();
                    if (peek().type != Token::Number)
                        fail(2377, QStringLiteral("invalid resource limit"));
                    const double d = next().text.toDouble();
                    if (d == 0)
                        fail(2377, QStringLiteral("invalid resource limit"));
                    v /= d;
                }
                if (v <= 0)
                    fail(2377, QStringLiteral("invalid resource limit"));
                // Ten significant digits, with the leading zero dropped as Oracle prints numbers:
                // 1/24 becomes 0.04166666667 and is stored as .04166666667, while 7 stays 7.
                value = QString::number(v, 'g', 10);
                if (value.startsWith(QLatin1String("0.")))
                    value = value.mid(1);
            }
        } else {
            fail(2377, QStringLiteral("invalid resource limit"));
        }
        // Values leave the parser as finished text, so the runner stores them without knowing the
        // resource's kind.
        s.limits << qMakePair(res, value);
    } while (isName(peek()) && !word("CONTAINER"));
    containerClause();
    end();
    return true;
}

// ---------------------------------------------------------------- execution

void StorageRunner::profile(const StorageStatement &s)
{
    // A profile exists when it has at least one row. The answer is used only after need() has run
    // for the verb.
    const bool exists
        = value(QStringLiteral("SELECT 1 FROM \"vm$profiles\" WHERE profile = ?"), {s.name}).isValid();
    if (s.verb == StorageStatement::Drop) {
        need("DROP PROFILE");
        if (!exists)
            fail(2380, QStringLiteral("profile %1 does not exist").arg(s.name));
        // DEFAULT must stay: a cascading drop moves users to it, and limits recorded as DEFAULT
        // refer to it.
        if (s.name == QLatin1String("DEFAULT"))
            fail(2381, QStringLiteral("cannot drop PUBLIC_DEFAULT profile"));
        // Users are moved before the profile's rows go, so no user is left naming a profile that
        // has none. Without CASCADE a single assigned user stops the drop.
        if (value(QStringLiteral("SELECT 1 FROM \"vm$users\" WHERE profile = ?"), {s.name}).isValid()) {
            if (!s.cascade)
                fail(2382,
                    QStringLiteral("profile %1 has users assigned, cannot drop without CASCADE").arg(s.name));
            exec(QStringLiteral("UPDATE \"vm$users\" SET profile = 'DEFAULT' WHERE profile = ?"), {s.name});
        }
        exec(QStringLiteral("DELETE FROM \"vm$profiles\" WHERE profile = ?"), {s.name});
        return;
    }
    if (s.verb == StorageStatement::Create) {
        need("CREATE PROFILE");
        if (exists)
            fail(2379, QStringLiteral("profile %1 already exists").arg(s.name));
        // Every resource gets a row first, because the loop below only updates. CREATE PROFILE P
        // LIMIT IDLE_TIME 30 inserts 17 rows with DEFAULT, then sets one of them to 30.
        for (const Resource &r : kResources)
            exec(QStringLiteral("INSERT INTO \"vm$profiles\" VALUES (?, ?, ?, 'DEFAULT')"),
                {s.name, QString::fromLatin1(r.name), QString::fromLatin1(r.type)});
    } else {
        need("ALTER PROFILE");
        if (!exists)
            fail(2380, QStringLiteral("profile %1 does not exist").arg(s.name));
    }
    // Shared by CREATE and ALTER. Resources the statement does not name keep what their rows hold.
    for (const auto &l : s.limits) {
        QString v = l.second;
        // In the DEFAULT profile the word DEFAULT would refer to itself and give no limit.
        if (s.name == QLatin1String("DEFAULT") && v == QLatin1String("DEFAULT"))
            fail(2377, QStringLiteral("invalid resource limit"));
        exec(QStringLiteral(
                 "UPDATE \"vm$profiles\" SET limit_value = ? WHERE profile = ? AND resource_name = ?"),
            {v, s.name, l.first});
    }
}

void installProfileDefaults(sqlite3 *db)
{
    // OR IGNORE keeps a row whose key is already stored, so a later run does not put back limits
    // changed by ALTER PROFILE DEFAULT.
    for (const Resource &r : kResources)
        SqlStmt(db, QStringLiteral("INSERT OR IGNORE INTO \"vm$profiles\" VALUES ('DEFAULT', ?, ?, ?)"))
            .bindAll(QString::fromLatin1(r.name), QString::fromLatin1(r.type), QString::fromLatin1(r.dflt))
            .run();
}

} // namespace storageddl
} // namespace engine
