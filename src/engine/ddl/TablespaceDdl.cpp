// Tablespaces, data files, rollback segments, directories, database links, roles and profiles
// of the LOCAL instance (see StorageDdl.h): the parser of their DDL, its execution against the
// catalog, and their dictionary views.
//
// The instance behaves like a database created with DB_CREATE_FILE_DEST set: a tablespace
// created without a file clause gets a managed file of 100M that extends without limit. It runs
// in NOARCHIVELOG mode with manual undo management, so rollback segments can be created and a
// data file can be taken offline only FOR DROP.
#include "engine/ddl/StorageDdl.h"
#include "engine/catalog/CatalogStamps.h"
#include "engine/core/EngineError.h"

#include "engine/catalog/LocalCatalog.h"
#include "engine/dictionary/LocalDictionary.h"
#include "engine/functions/SqlFunctions.h"
#include "engine/translate/SqlTranslator.h"
#include "engine/core/SqliteUtil.h"

#include <QDateTime>

#include <cstring>

namespace engine {

namespace {

constexpr qint64 kBlockSize = 8192;
constexpr qint64 kManagedFileSize = 100LL * 1024 * 1024;
// MAXBYTES of an AUTOEXTEND ... MAXSIZE UNLIMITED file: 4194302 blocks, or 2^32 - 2 for a bigfile.
constexpr qint64 kUnlimitedBlocks = 4194302;
constexpr qint64 kUnlimitedBigBlocks = 4294967293LL;
const char *const kOraData = "/u01/app/oracle/oradata/LOCAL/";

// ---------------------------------------------------------------- resources of profiles

struct Resource
{
    const char *name;
    const char *type; // KERNEL, PASSWORD
    const char *dflt; // the DEFAULT profile's limit
    char kind; // i: integer, s: size, t: days (a number or a fraction), f: function name
};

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

const Resource *findResource(const QString &name)
{
    for (const Resource &r : kResources)
        if (name == QLatin1String(r.name))
            return &r;
    return nullptr;
}

// ---------------------------------------------------------------- system privileges

struct SysPriv
{
    int number;
    const char *name;
};

// Oracle's system privileges with their numbers, as SYSTEM_PRIVILEGE_MAP lists them.
const SysPriv kSystemPrivileges[] = {
    {-3, "ALTER SYSTEM"},
    {-4, "AUDIT SYSTEM"},
    {-5, "CREATE SESSION"},
    {-6, "ALTER SESSION"},
    {-7, "RESTRICTED SESSION"},
    {-10, "CREATE TABLESPACE"},
    {-11, "ALTER TABLESPACE"},
    {-12, "MANAGE TABLESPACE"},
    {-13, "DROP TABLESPACE"},
    {-15, "UNLIMITED TABLESPACE"},
    {-20, "CREATE USER"},
    {-21, "BECOME USER"},
    {-22, "ALTER USER"},
    {-23, "DROP USER"},
    {-30, "CREATE ROLLBACK SEGMENT"},
    {-31, "ALTER ROLLBACK SEGMENT"},
    {-32, "DROP ROLLBACK SEGMENT"},
    {-40, "CREATE TABLE"},
    {-41, "CREATE ANY TABLE"},
    {-42, "ALTER ANY TABLE"},
    {-43, "BACKUP ANY TABLE"},
    {-44, "DROP ANY TABLE"},
    {-45, "LOCK ANY TABLE"},
    {-46, "COMMENT ANY TABLE"},
    {-47, "SELECT ANY TABLE"},
    {-48, "INSERT ANY TABLE"},
    {-49, "UPDATE ANY TABLE"},
    {-50, "DELETE ANY TABLE"},
    {-60, "CREATE CLUSTER"},
    {-61, "CREATE ANY CLUSTER"},
    {-62, "ALTER ANY CLUSTER"},
    {-63, "DROP ANY CLUSTER"},
    {-71, "CREATE ANY INDEX"},
    {-72, "ALTER ANY INDEX"},
    {-73, "DROP ANY INDEX"},
    {-80, "CREATE SYNONYM"},
    {-81, "CREATE ANY SYNONYM"},
    {-82, "DROP ANY SYNONYM"},
    {-83, "SYSDBA"},
    {-84, "SYSOPER"},
    {-85, "CREATE PUBLIC SYNONYM"},
    {-86, "DROP PUBLIC SYNONYM"},
    {-90, "CREATE VIEW"},
    {-91, "CREATE ANY VIEW"},
    {-92, "DROP ANY VIEW"},
    {-105, "CREATE SEQUENCE"},
    {-106, "CREATE ANY SEQUENCE"},
    {-107, "ALTER ANY SEQUENCE"},
    {-108, "DROP ANY SEQUENCE"},
    {-109, "SELECT ANY SEQUENCE"},
    {-115, "CREATE DATABASE LINK"},
    {-120, "CREATE PUBLIC DATABASE LINK"},
    {-121, "DROP PUBLIC DATABASE LINK"},
    {-125, "CREATE ROLE"},
    {-126, "DROP ANY ROLE"},
    {-127, "GRANT ANY ROLE"},
    {-128, "ALTER ANY ROLE"},
    {-130, "AUDIT ANY"},
    {-135, "ALTER DATABASE"},
    {-138, "FORCE TRANSACTION"},
    {-139, "FORCE ANY TRANSACTION"},
    {-140, "CREATE PROCEDURE"},
    {-141, "CREATE ANY PROCEDURE"},
    {-142, "ALTER ANY PROCEDURE"},
    {-143, "DROP ANY PROCEDURE"},
    {-144, "EXECUTE ANY PROCEDURE"},
    {-151, "CREATE TRIGGER"},
    {-152, "CREATE ANY TRIGGER"},
    {-153, "ALTER ANY TRIGGER"},
    {-154, "DROP ANY TRIGGER"},
    {-160, "CREATE PROFILE"},
    {-161, "ALTER PROFILE"},
    {-162, "DROP PROFILE"},
    {-163, "ALTER RESOURCE COST"},
    {-165, "ANALYZE ANY"},
    {-167, "GRANT ANY PRIVILEGE"},
    {-172, "CREATE MATERIALIZED VIEW"},
    {-173, "CREATE ANY MATERIALIZED VIEW"},
    {-174, "ALTER ANY MATERIALIZED VIEW"},
    {-175, "DROP ANY MATERIALIZED VIEW"},
    {-177, "CREATE ANY DIRECTORY"},
    {-178, "DROP ANY DIRECTORY"},
    {-180, "CREATE TYPE"},
    {-181, "CREATE ANY TYPE"},
    {-182, "ALTER ANY TYPE"},
    {-183, "DROP ANY TYPE"},
    {-184, "EXECUTE ANY TYPE"},
    {-186, "UNDER ANY TYPE"},
    {-188, "CREATE LIBRARY"},
    {-189, "CREATE ANY LIBRARY"},
    {-190, "ALTER ANY LIBRARY"},
    {-191, "DROP ANY LIBRARY"},
    {-192, "EXECUTE ANY LIBRARY"},
    {-200, "CREATE OPERATOR"},
    {-201, "CREATE ANY OPERATOR"},
    {-202, "ALTER ANY OPERATOR"},
    {-203, "DROP ANY OPERATOR"},
    {-204, "EXECUTE ANY OPERATOR"},
    {-205, "CREATE INDEXTYPE"},
    {-206, "CREATE ANY INDEXTYPE"},
    {-207, "ALTER ANY INDEXTYPE"},
    {-208, "DROP ANY INDEXTYPE"},
    {-209, "UNDER ANY VIEW"},
    {-210, "QUERY REWRITE"},
    {-211, "GLOBAL QUERY REWRITE"},
    {-212, "EXECUTE ANY INDEXTYPE"},
    {-213, "UNDER ANY TABLE"},
    {-214, "CREATE DIMENSION"},
    {-215, "CREATE ANY DIMENSION"},
    {-216, "ALTER ANY DIMENSION"},
    {-217, "DROP ANY DIMENSION"},
    {-218, "MANAGE ANY QUEUE"},
    {-219, "ENQUEUE ANY QUEUE"},
    {-220, "DEQUEUE ANY QUEUE"},
    {-222, "CREATE ANY CONTEXT"},
    {-223, "DROP ANY CONTEXT"},
    {-224, "CREATE ANY OUTLINE"},
    {-225, "ALTER ANY OUTLINE"},
    {-226, "DROP ANY OUTLINE"},
    {-227, "ADMINISTER RESOURCE MANAGER"},
    {-228, "ADMINISTER DATABASE TRIGGER"},
    {-233, "MERGE ANY VIEW"},
    {-234, "ON COMMIT REFRESH"},
    {-235, "EXEMPT ACCESS POLICY"},
    {-236, "RESUMABLE"},
    {-237, "SELECT ANY DICTIONARY"},
    {-238, "DEBUG CONNECT SESSION"},
    {-241, "DEBUG ANY PROCEDURE"},
    {-243, "FLASHBACK ANY TABLE"},
    {-244, "GRANT ANY OBJECT PRIVILEGE"},
    {-245, "CREATE EVALUATION CONTEXT"},
    {-246, "CREATE ANY EVALUATION CONTEXT"},
    {-247, "ALTER ANY EVALUATION CONTEXT"},
    {-248, "DROP ANY EVALUATION CONTEXT"},
    {-249, "EXECUTE ANY EVALUATION CONTEXT"},
    {-250, "CREATE RULE SET"},
    {-251, "CREATE ANY RULE SET"},
    {-252, "ALTER ANY RULE SET"},
    {-253, "DROP ANY RULE SET"},
    {-254, "EXECUTE ANY RULE SET"},
    {-255, "EXPORT FULL DATABASE"},
    {-256, "IMPORT FULL DATABASE"},
    {-257, "CREATE RULE"},
    {-258, "CREATE ANY RULE"},
    {-259, "ALTER ANY RULE"},
    {-260, "DROP ANY RULE"},
    {-261, "EXECUTE ANY RULE"},
    {-262, "ANALYZE ANY DICTIONARY"},
    {-263, "ADVISOR"},
    {-264, "CREATE JOB"},
    {-265, "CREATE ANY JOB"},
    {-266, "EXECUTE ANY PROGRAM"},
    {-267, "EXECUTE ANY CLASS"},
    {-268, "MANAGE SCHEDULER"},
    {-269, "SELECT ANY TRANSACTION"},
    {-270, "DROP ANY SQL PROFILE"},
    {-271, "ALTER ANY SQL PROFILE"},
    {-272, "ADMINISTER SQL TUNING SET"},
    {-273, "ADMINISTER ANY SQL TUNING SET"},
    {-274, "CREATE ANY SQL PROFILE"},
    {-275, "EXEMPT IDENTITY POLICY"},
    {-276, "MANAGE FILE GROUP"},
    {-277, "MANAGE ANY FILE GROUP"},
    {-278, "READ ANY FILE GROUP"},
    {-279, "CHANGE NOTIFICATION"},
    {-280, "CREATE EXTERNAL JOB"},
    {-281, "CREATE ANY EDITION"},
    {-282, "DROP ANY EDITION"},
    {-283, "ALTER ANY EDITION"},
    {-284, "CREATE ASSEMBLY"},
    {-285, "CREATE ANY ASSEMBLY"},
    {-286, "ALTER ANY ASSEMBLY"},
    {-287, "DROP ANY ASSEMBLY"},
    {-288, "EXECUTE ANY ASSEMBLY"},
    {-289, "EXECUTE ASSEMBLY"},
    {-290, "CREATE MINING MODEL"},
    {-291, "CREATE ANY MINING MODEL"},
    {-292, "DROP ANY MINING MODEL"},
    {-293, "SELECT ANY MINING MODEL"},
    {-294, "ALTER ANY MINING MODEL"},
    {-295, "COMMENT ANY MINING MODEL"},
    {-301, "CREATE CUBE DIMENSION"},
    {-302, "ALTER ANY CUBE DIMENSION"},
    {-303, "CREATE ANY CUBE DIMENSION"},
    {-304, "DELETE ANY CUBE DIMENSION"},
    {-305, "DROP ANY CUBE DIMENSION"},
    {-306, "INSERT ANY CUBE DIMENSION"},
    {-307, "SELECT ANY CUBE DIMENSION"},
    {-308, "CREATE CUBE"},
    {-309, "ALTER ANY CUBE"},
    {-310, "CREATE ANY CUBE"},
    {-311, "DROP ANY CUBE"},
    {-312, "SELECT ANY CUBE"},
    {-313, "UPDATE ANY CUBE"},
    {-314, "CREATE MEASURE FOLDER"},
    {-315, "CREATE ANY MEASURE FOLDER"},
    {-316, "DELETE ANY MEASURE FOLDER"},
    {-317, "DROP ANY MEASURE FOLDER"},
    {-318, "INSERT ANY MEASURE FOLDER"},
    {-319, "CREATE CUBE BUILD PROCESS"},
    {-320, "CREATE ANY CUBE BUILD PROCESS"},
    {-321, "DROP ANY CUBE BUILD PROCESS"},
    {-322, "UPDATE ANY CUBE BUILD PROCESS"},
    {-326, "UPDATE ANY CUBE DIMENSION"},
    {-327, "ADMINISTER SQL MANAGEMENT OBJECT"},
    {-328, "ALTER PUBLIC DATABASE LINK"},
    {-329, "ALTER DATABASE LINK"},
    {-350, "FLASHBACK ARCHIVE ADMINISTER"},
    {-351, "DEBUG CONNECT ANY"},
    {-352, "DEBUG CONNECT USER"},
    {-353, "EXEMPT REDACTION POLICY"},
    {-354, "CREATE PLUGGABLE DATABASE"},
    {-355, "SET CONTAINER"},
    {-356, "CREATE ANY CREDENTIAL"},
    {-357, "CREATE CREDENTIAL"},
    {-358, "ADMINISTER KEY MANAGEMENT"},
    {-359, "SYSBACKUP"},
    {-360, "SYSDG"},
    {-361, "SYSKM"},
    {-362, "PURGE DBA_RECYCLEBIN"},
    {-363, "INHERIT ANY PRIVILEGES"},
    {-364, "TRANSLATE ANY SQL"},
    {-365, "CREATE SQL TRANSLATION PROFILE"},
    {-366, "CREATE ANY SQL TRANSLATION PROFILE"},
    {-367, "ALTER ANY SQL TRANSLATION PROFILE"},
    {-368, "USE ANY SQL TRANSLATION PROFILE"},
    {-369, "DROP ANY SQL TRANSLATION PROFILE"},
    {-370, "ALTER LOCKDOWN PROFILE"},
    {-371, "CREATE LOCKDOWN PROFILE"},
    {-372, "DROP LOCKDOWN PROFILE"},
    {-373, "ADMINISTER ANY SQL MANAGEMENT OBJECT"},
    {-374, "EXEMPT DDL REDACTION POLICY"},
    {-375, "EXEMPT DML REDACTION POLICY"},
    {-376, "KEEP DATE TIME"},
    {-377, "KEEP SYSGUID"},
    {-378, "CREATE ANY ANALYTIC VIEW"},
    {-379, "ALTER ANY ANALYTIC VIEW"},
    {-380, "DROP ANY ANALYTIC VIEW"},
    {-381, "CREATE ANALYTIC VIEW"},
    {-382, "CREATE ANY HIERARCHY"},
    {-383, "ALTER ANY HIERARCHY"},
    {-384, "DROP ANY HIERARCHY"},
    {-385, "CREATE HIERARCHY"},
    {-386, "CREATE ANY ATTRIBUTE DIMENSION"},
    {-387, "ALTER ANY ATTRIBUTE DIMENSION"},
    {-388, "DROP ANY ATTRIBUTE DIMENSION"},
    {-389, "CREATE ATTRIBUTE DIMENSION"},
    {-390, "READ ANY TABLE"},
    {-391, "ALTER ANY MATERIALIZED VIEW LOG"},
    {-392, "ALTER ANY SQL MANAGEMENT OBJECT"},
    {-393, "SYSRAC"},
    {-394, "LOGMINING"},
    {-395, "ALTER ANY CUBE BUILD PROCESS"},
    {-396, "SELECT ANY MEASURE FOLDER"},
    {-397, "USE ANY JOB RESOURCE"},
    {-398, "CREATE ANY MEASURE FOLDER"},
};

// ---------------------------------------------------------------- parser

class StorageParser
{
public:
    StorageParser(const std::vector<Token> &t, size_t i)
        : m_t(t)
        , m_i(i)
    { }

    size_t pos() const { return m_i; }
    bool parse(StorageStatement &s);
    void defaultRoles(CreateUser &u);

private:
    const Token &peek(int ahead = 0) const { return m_t[std::min(m_i + size_t(ahead), m_t.size() - 1)]; }
    const Token &next() { return m_t[m_i < m_t.size() - 1 ? m_i++ : m_i]; }
    bool atEnd() const { return peek().type == Token::End || peek().isOp(";"); }
    bool word(const char *w, int ahead = 0) const { return peek(ahead).isWord(w); }
    bool accept(const char *w)
    {
        if (!word(w))
            return false;
        ++m_i;
        return true;
    }
    void expect(const char *w)
    {
        if (!accept(w))
            fail(905, QStringLiteral("missing keyword"));
    }
    [[noreturn]] void bad() const { fail(m_badCode, m_badText); }
    void setBad(int code, const char *text)
    {
        m_badCode = code;
        m_badText = QString::fromLatin1(text);
    }
    void end()
    {
        if (!atEnd())
            bad();
    }

    QString objectName(int code, const char *text, int maxLength = 128);
    QString linkName();
    QString stringLiteral();
    qint64 integer();
    qint64 size();
    FileSpec fileSpec(bool withSize);
    void autoextend(FileSpec &f);
    StorageClause storageClause();
    void fileList(StorageStatement &s);

    bool createTablespace(StorageStatement &s);
    bool alterTablespace(StorageStatement &s);
    bool alterDatabase(StorageStatement &s);
    void rollbackSegment(StorageStatement &s);
    void databaseLink(StorageStatement &s);
    void role(StorageStatement &s);
    void profile(StorageStatement &s);
    bool roleOrProfile(StorageStatement &s);

    const std::vector<Token> &m_t;
    size_t m_i;
    int m_badCode = 922;
    QString m_badText = QStringLiteral("missing or invalid option");
};

bool isNameToken(const Token &t)
{
    return t.type == Token::Ident || t.type == Token::QuotedIdent;
}

// Words Oracle reserves: they cannot name a tablespace, role, profile or directory unquoted.
bool isReservedWord(const Token &t)
{
    static const char *const words[] = {"ACCESS", "ADD", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AUDIT",
        "BETWEEN", "BY", "CHAR", "CHECK", "CLUSTER", "COLUMN", "COMMENT", "COMPRESS", "CONNECT", "CREATE",
        "CURRENT", "DATE", "DECIMAL", "DEFAULT", "DELETE", "DESC", "DISTINCT", "DROP", "ELSE", "EXCLUSIVE",
        "EXISTS", "FILE", "FLOAT", "FOR", "FROM", "GRANT", "GROUP", "HAVING", "IDENTIFIED", "IMMEDIATE", "IN",
        "INCREMENT", "INDEX", "INITIAL", "INSERT", "INTEGER", "INTERSECT", "INTO", "IS", "LEVEL", "LIKE",
        "LOCK", "LONG", "MAXEXTENTS", "MINUS", "MLSLABEL", "MODE", "MODIFY", "NOAUDIT", "NOCOMPRESS", "NOT",
        "NOWAIT", "NULL", "NUMBER", "OF", "OFFLINE", "ON", "ONLINE", "OPTION", "OR", "ORDER", "PCTFREE",
        "PRIOR", "PUBLIC", "RAW", "RENAME", "RESOURCE", "REVOKE", "ROW", "ROWID", "ROWNUM", "ROWS", "SELECT",
        "SESSION", "SET", "SHARE", "SIZE", "SMALLINT", "START", "SUCCESSFUL", "SYNONYM", "SYSDATE", "TABLE",
        "THEN", "TO", "TRIGGER", "UID", "UNION", "UNIQUE", "UPDATE", "USER", "VALIDATE", "VALUES", "VARCHAR",
        "VARCHAR2", "VIEW", "WHENEVER", "WHERE", "WITH"};
    if (t.type != Token::Ident)
        return false;
    for (const char *w : words)
        if (t.textIs(w))
            return true;
    return false;
}

QString StorageParser::objectName(int code, const char *text, int maxLength)
{
    const Token &t = peek();
    if (!isNameToken(t) || isReservedWord(t))
        fail(code, QString::fromLatin1(text));
    ++m_i;
    if (t.text.size() > maxLength)
        fail(972, QStringLiteral("identifier is too long"));
    if (peek().isOp("."))
        fail(code, QString::fromLatin1(text));
    return t.str();
}

// A link name: name[.name...][@qualifier]; the dots belong to the name, not to an owner.
QString StorageParser::linkName()
{
    if (!isNameToken(peek()))
        fail(2010, QStringLiteral("missing host connect string"));
    QString n = next().str();
    while (peek().isOp(".")) {
        ++m_i;
        if (!isNameToken(peek()))
            fail(2010, QStringLiteral("missing host connect string"));
        n += QLatin1Char('.') + next().str();
    }
    if (peek().isOp("@")) {
        ++m_i;
        if (!isNameToken(peek()))
            fail(2010, QStringLiteral("missing host connect string"));
        n += QLatin1Char('@') + next().str();
    }
    if (n.size() > 128)
        fail(972, QStringLiteral("identifier is too long"));
    return n;
}

QString StorageParser::stringLiteral()
{
    if (peek().type != Token::String)
        fail(1780, QStringLiteral("string literal required"));
    return next().str();
}

qint64 StorageParser::integer()
{
    if (peek().type != Token::Number)
        bad();
    bool ok = false;
    const qint64 v = next().text.toLongLong(&ok);
    if (!ok)
        fail(2017, QStringLiteral("integer value required"));
    return v;
}

// size_clause: an integer with an optional K, M, G or T.
qint64 StorageParser::size()
{
    qint64 v = integer();
    const Token &u = peek();
    if (u.type == Token::Ident && u.text.size() == 1) {
        static const char units[] = "KMGT";
        const char *p = std::strchr(units, char(u.text.at(0).unicode()));
        if (p && *p) {
            ++m_i;
            for (const char *q = units; q <= p; ++q)
                v *= 1024;
        }
    }
    return v;
}

void StorageParser::autoextend(FileSpec &f)
{
    // AUTOEXTEND has been read.
    if (accept("OFF")) {
        f.autoextend = false;
        return;
    }
    expect("ON");
    f.autoextend = true;
    if (accept("NEXT"))
        f.next = size();
    if (accept("MAXSIZE"))
        f.maxSize = accept("UNLIMITED") ? -1 : size();
}

FileSpec StorageParser::fileSpec(bool withSize)
{
    FileSpec f;
    f.name = stringLiteral();
    if (f.name.trimmed().isEmpty())
        fail(2236, QStringLiteral("invalid file name"));
    if (withSize && accept("SIZE"))
        f.size = size();
    if (withSize && accept("REUSE"))
        f.reuse = true;
    if (accept("AUTOEXTEND"))
        autoextend(f);
    return f;
}

StorageClause StorageParser::storageClause()
{
    // STORAGE has been read.
    StorageClause c;
    if (!peek().isOp("("))
        fail(906, QStringLiteral("missing left parenthesis"));
    ++m_i;
    bool any = false;
    while (!peek().isOp(")")) {
        if (accept("INITIAL"))
            c.initial = size();
        else if (accept("NEXT"))
            c.next = size();
        else if (accept("MINEXTENTS"))
            c.minExtents = integer();
        else if (accept("MAXEXTENTS"))
            c.maxExtents = accept("UNLIMITED") ? -1 : integer();
        else if (accept("PCTINCREASE"))
            c.pctIncrease = integer();
        else if (accept("OPTIMAL")) {
            if (accept("NULL"))
                c.optimalNull = true;
            else
                c.optimal = size();
        } else if (accept("FREELISTS") || accept("BUFFER_POOL")
            || (word("FREELIST") && accept("FREELIST") && accept("GROUPS")))
            next();
        else
            fail(2143, QStringLiteral("invalid STORAGE option"));
        any = true;
    }
    ++m_i;
    if (!any)
        fail(2143, QStringLiteral("invalid STORAGE option"));
    return c;
}

void StorageParser::fileList(StorageStatement &s)
{
    do
        s.files.push_back(fileSpec(true));
    while (peek().isOp(",") && (++m_i, true));
}

bool StorageParser::parse(StorageStatement &s)
{
    if (accept("CREATE")) {
        s.verb = StorageStatement::Create;
        if (word("OR") && word("REPLACE", 1) && word("DIRECTORY", 2)) {
            m_i += 2;
            s.orReplace = true;
        }
        if (accept("DIRECTORY")) {
            s.object = StorageStatement::Directory;
            s.name = objectName(22929, "invalid or missing directory name");
            expect("AS");
            s.path = stringLiteral();
            end();
            return true;
        }
        if (createTablespace(s))
            return true;
        const bool isPublic = word("PUBLIC");
        if (word("ROLLBACK", isPublic ? 1 : 0)) {
            m_i += isPublic ? 2 : 1;
            s.isPublic = isPublic;
            s.object = StorageStatement::RollbackSegment;
            expect("SEGMENT");
            rollbackSegment(s);
            return true;
        }
        const bool shared = word("SHARED");
        const bool pub = word("PUBLIC", shared ? 1 : 0);
        const int at = (shared ? 1 : 0) + (pub ? 1 : 0);
        if (word("DATABASE", at) && word("LINK", at + 1)) {
            m_i += at + 2;
            s.shared = shared;
            s.isPublic = pub;
            s.object = StorageStatement::DatabaseLink;
            databaseLink(s);
            return true;
        }
        return roleOrProfile(s);
    }
    if (accept("ALTER")) {
        s.verb = StorageStatement::Alter;
        if (alterTablespace(s) || alterDatabase(s))
            return true;
        if (word("ROLLBACK") && word("SEGMENT", 1)) {
            m_i += 2;
            s.object = StorageStatement::RollbackSegment;
            rollbackSegment(s);
            return true;
        }
        const bool pub = word("PUBLIC");
        if (word("DATABASE", pub ? 1 : 0) && word("LINK", pub ? 2 : 1)) {
            m_i += pub ? 3 : 2;
            s.isPublic = pub;
            s.object = StorageStatement::DatabaseLink;
            databaseLink(s);
            return true;
        }
        return roleOrProfile(s);
    }
    if (accept("DROP")) {
        s.verb = StorageStatement::Drop;
        if (accept("TABLESPACE")) {
            s.object = StorageStatement::Tablespace;
            s.name = objectName(2216, "tablespace name expected", 30);
            setBad(933, "SQL command not properly ended");
            if (accept("INCLUDING")) {
                expect("CONTENTS");
                s.includingContents = true;
                if (accept("AND")) {
                    expect("DATAFILES");
                    s.andDatafiles = true;
                } else if (accept("KEEP")) {
                    expect("DATAFILES");
                }
                if (accept("CASCADE")) {
                    expect("CONSTRAINTS");
                    s.cascadeConstraints = true;
                }
            }
            end();
            return true;
        }
        if (accept("DIRECTORY")) {
            s.object = StorageStatement::Directory;
            s.name = objectName(22929, "invalid or missing directory name");
            setBad(933, "SQL command not properly ended");
            end();
            return true;
        }
        const bool isPublic = word("PUBLIC");
        if (word("ROLLBACK", isPublic ? 1 : 0) && word("SEGMENT", isPublic ? 2 : 1)) {
            // DROP ROLLBACK SEGMENT takes no PUBLIC.
            if (isPublic)
                fail(950, QStringLiteral("invalid DROP option"));
            m_i += 2;
            s.object = StorageStatement::RollbackSegment;
            s.name = objectName(2245, "invalid ROLLBACK SEGMENT name", 30);
            setBad(933, "SQL command not properly ended");
            end();
            return true;
        }
        if (word("DATABASE", isPublic ? 1 : 0) && word("LINK", isPublic ? 2 : 1)) {
            m_i += isPublic ? 3 : 2;
            s.isPublic = isPublic;
            s.object = StorageStatement::DatabaseLink;
            s.name = linkName();
            setBad(933, "SQL command not properly ended");
            end();
            return true;
        }
        if (accept("ROLE")) {
            s.object = StorageStatement::Role;
            s.name = objectName(1937, "missing or invalid role name");
            setBad(933, "SQL command not properly ended");
            end();
            return true;
        }
        if (accept("PROFILE")) {
            s.object = StorageStatement::Profile;
            s.name = accept("DEFAULT") ? QStringLiteral("DEFAULT") : objectName(2377, "invalid profile name");
            setBad(933, "SQL command not properly ended");
            s.cascade = accept("CASCADE");
            end();
            return true;
        }
        return false;
    }
    return false;
}

bool StorageParser::createTablespace(StorageStatement &s)
{
    int k = 0;
    const bool big = word("BIGFILE"), small = word("SMALLFILE");
    if (big || small)
        ++k;
    QString contents = QStringLiteral("PERMANENT");
    if (word("TEMPORARY", k)) {
        contents = QStringLiteral("TEMPORARY");
        ++k;
    } else if (word("UNDO", k)) {
        contents = QStringLiteral("UNDO");
        ++k;
    }
    if (!word("TABLESPACE", k))
        return false;
    m_i += k + 1;
    s.object = StorageStatement::Tablespace;
    s.bigfile = big;
    s.contents = contents;
    s.name = objectName(2216, "tablespace name expected", 30);
    const bool temp = contents == QLatin1String("TEMPORARY"), undo = contents == QLatin1String("UNDO");
    if (temp)
        setBad(25139, "invalid option for CREATE TEMPORARY TABLESPACE");
    else if (undo)
        setBad(30024, "Invalid specification for CREATE UNDO TABLESPACE");
    else
        setBad(2180, "invalid option for CREATE TABLESPACE");
    if (temp ? accept("TEMPFILE") : accept("DATAFILE")) {
        s.tempFiles = temp;
        fileList(s);
    }
    while (!atEnd()) {
        if (!temp && !undo && accept("BLOCKSIZE")) {
            s.blockSize = size();
        } else if (!temp && !undo && (word("LOGGING") || word("NOLOGGING"))) {
            s.logging = next().str();
        } else if (!temp && !undo && accept("FORCE")) {
            expect("LOGGING");
            s.forceLogging = true;
        } else if (!temp && !undo && accept("DEFAULT")) {
            if (accept("COMPRESS")) {
                s.compression = QStringLiteral("ENABLED");
                if (accept("FOR")) {
                    while (word("OLTP") || word("ALL") || word("DIRECT_LOAD") || word("OPERATIONS")
                        || word("QUERY") || word("ARCHIVE") || word("LOW") || word("HIGH") || word("BASIC"))
                        next();
                } else {
                    accept("BASIC");
                }
            } else if (accept("NOCOMPRESS")) {
                s.compression = QStringLiteral("DISABLED");
            }
            if (accept("STORAGE"))
                s.storage = storageClause();
            else if (s.compression.isEmpty())
                bad();
        } else if (!temp && !undo && (word("ONLINE") || word("OFFLINE"))) {
            s.status = next().str();
        } else if (!temp && !undo && accept("PERMANENT")) {
        } else if (!temp && !undo && accept("MINIMUM")) {
            expect("EXTENT");
            size();
        } else if (accept("EXTENT")) {
            expect("MANAGEMENT");
            if (accept("DICTIONARY")) {
                if (temp || undo)
                    bad();
                s.extentManagement = QStringLiteral("DICTIONARY");
                continue;
            }
            expect("LOCAL");
            s.extentManagement = QStringLiteral("LOCAL");
            if (!temp && accept("AUTOALLOCATE")) {
                s.allocationType = QStringLiteral("SYSTEM");
            } else if (!undo && accept("UNIFORM")) {
                s.allocationType = QStringLiteral("UNIFORM");
                if (accept("SIZE"))
                    s.uniformSize = size();
            }
        } else if (!temp && !undo && accept("SEGMENT")) {
            expect("SPACE");
            expect("MANAGEMENT");
            if (!word("AUTO") && !word("MANUAL"))
                bad();
            s.segmentSpace = next().str();
        } else if (undo && accept("RETENTION")) {
            if (!word("GUARANTEE") && !word("NOGUARANTEE"))
                bad();
            s.retention = next().str();
        } else if (temp && accept("TABLESPACE")) {
            expect("GROUP");
            if (isNameToken(peek()) || peek().type == Token::String)
                next();
        } else {
            bad();
        }
    }
    return true;
}

bool StorageParser::alterTablespace(StorageStatement &s)
{
    if (!accept("TABLESPACE"))
        return false;
    s.object = StorageStatement::Tablespace;
    s.name = objectName(2216, "tablespace name expected", 30);
    setBad(2142, "missing or invalid ALTER TABLESPACE option");
    if (accept("ADD")) {
        if (accept("TEMPFILE"))
            s.tempFiles = true;
        else
            expect("DATAFILE");
        s.action = QStringLiteral("ADD FILE");
        fileList(s);
    } else if (accept("DROP")) {
        if (accept("TEMPFILE"))
            s.tempFiles = true;
        else
            expect("DATAFILE");
        s.action = QStringLiteral("DROP FILE");
        s.files.push_back(fileSpec(false));
    } else if (accept("ONLINE")) {
        s.status = QStringLiteral("ONLINE");
    } else if (accept("OFFLINE")) {
        s.status = QStringLiteral("OFFLINE");
        if (!accept("NORMAL") && !accept("TEMPORARY"))
            accept("IMMEDIATE");
    } else if (accept("READ")) {
        if (accept("ONLY"))
            s.status = QStringLiteral("READ ONLY");
        else {
            expect("WRITE");
            s.status = QStringLiteral("READ WRITE");
        }
    } else if (word("LOGGING") || word("NOLOGGING")) {
        s.logging = next().str();
    } else if (accept("FORCE")) {
        expect("LOGGING");
        s.forceLogging = true;
    } else if (accept("NO")) {
        expect("FORCE");
        expect("LOGGING");
        s.forceLogging = false;
    } else if (accept("RENAME")) {
        if (accept("DATAFILE")) {
            // RENAME DATAFILE 'old' TO 'new'
            s.action = QStringLiteral("RENAME FILE");
            s.files.push_back(fileSpec(false));
            expect("TO");
            s.path = stringLiteral();
        } else {
            expect("TO");
            s.action = QStringLiteral("RENAME");
            s.newName = objectName(2216, "tablespace name expected", 30);
        }
    } else if (accept("BEGIN") || word("END")) {
        const bool begin = m_t[m_i - 1].isWord("BEGIN");
        if (!begin)
            ++m_i;
        expect("BACKUP");
        s.action = begin ? QStringLiteral("BEGIN BACKUP") : QStringLiteral("END BACKUP");
    } else if (accept("COALESCE")) {
        s.action = QStringLiteral("COALESCE");
    } else if (accept("RETENTION")) {
        if (!word("GUARANTEE") && !word("NOGUARANTEE"))
            bad();
        s.retention = next().str();
    } else if (accept("DEFAULT")) {
        if (accept("COMPRESS")) {
            s.compression = QStringLiteral("ENABLED");
            accept("BASIC");
        } else if (accept("NOCOMPRESS")) {
            s.compression = QStringLiteral("DISABLED");
        }
        if (accept("STORAGE"))
            s.storage = storageClause();
        else if (s.compression.isEmpty())
            bad();
    } else if (accept("MINIMUM")) {
        expect("EXTENT");
        size();
        s.action = QStringLiteral("MINIMUM EXTENT");
    } else {
        bad();
    }
    end();
    return true;
}

bool StorageParser::alterDatabase(StorageStatement &s)
{
    if (!word("DATABASE") || !(word("DATAFILE", 1) || word("TEMPFILE", 1)))
        return false;
    ++m_i;
    s.object = StorageStatement::DataFile;
    s.tempFiles = next().isWord("TEMPFILE");
    setBad(2231, "missing or invalid option to ALTER DATABASE");
    do {
        FileSpec f;
        if (peek().type == Token::Number)
            f.name = next().str(); // a file number
        else
            f.name = stringLiteral();
        s.files.push_back(f);
    } while (peek().isOp(",") && (++m_i, true));
    if (accept("RESIZE")) {
        s.action = QStringLiteral("RESIZE");
        s.files.front().size = size();
    } else if (accept("AUTOEXTEND")) {
        s.action = QStringLiteral("AUTOEXTEND");
        autoextend(s.files.front());
    } else if (accept("ONLINE")) {
        s.status = QStringLiteral("ONLINE");
    } else if (accept("OFFLINE")) {
        s.status = QStringLiteral("OFFLINE");
        if (accept("FOR")) {
            expect("DROP");
            s.action = QStringLiteral("DROP");
        } else if (accept("DROP")) {
            s.action = QStringLiteral("DROP");
        }
    } else if (s.tempFiles && accept("DROP")) {
        s.action = QStringLiteral("DROP FILE");
        if (accept("INCLUDING"))
            expect("DATAFILES");
    } else if (accept("END")) {
        expect("BACKUP");
        s.action = QStringLiteral("END BACKUP");
    } else {
        bad();
    }
    end();
    return true;
}

void StorageParser::rollbackSegment(StorageStatement &s)
{
    s.name = objectName(2245, "invalid ROLLBACK SEGMENT name", 30);
    setBad(922, "missing or invalid option");
    if (s.verb == StorageStatement::Create) {
        while (!atEnd()) {
            if (accept("TABLESPACE")) {
                s.tablespace = objectName(2216, "tablespace name expected", 30);
            } else if (accept("STORAGE")) {
                s.storage = storageClause();
            } else {
                bad();
            }
        }
        return;
    }
    if (accept("ONLINE")) {
        s.status = QStringLiteral("ONLINE");
    } else if (accept("OFFLINE")) {
        s.status = QStringLiteral("OFFLINE");
    } else if (accept("STORAGE")) {
        s.storage = storageClause();
    } else if (accept("SHRINK")) {
        s.action = QStringLiteral("SHRINK");
        if (accept("TO")) {
            StorageClause c;
            c.optimal = size();
            s.storage = c;
        }
    } else {
        bad();
    }
    end();
}

void StorageParser::databaseLink(StorageStatement &s)
{
    s.name = linkName();
    setBad(933, "SQL command not properly ended");
    bool any = false;
    while (!atEnd()) {
        if (accept("CONNECT")) {
            expect("TO");
            if (accept("CURRENT_USER")) {
                s.connectUser = QStringLiteral("CURRENT_USER");
            } else {
                if (!isNameToken(peek()))
                    fail(1935, QStringLiteral("missing user or role name"));
                s.connectUser = next().str();
                if (!accept("IDENTIFIED"))
                    fail(988, QStringLiteral("missing or invalid password(s)"));
                expect("BY");
                if (!isNameToken(peek()))
                    fail(988, QStringLiteral("missing or invalid password(s)"));
                s.password = next().str();
            }
        } else if (accept("AUTHENTICATED")) {
            expect("BY");
            if (!isNameToken(peek()))
                fail(1935, QStringLiteral("missing user or role name"));
            next();
            expect("IDENTIFIED");
            expect("BY");
            if (!isNameToken(peek()))
                fail(988, QStringLiteral("missing or invalid password(s)"));
            next();
        } else if (accept("USING")) {
            s.host = stringLiteral();
        } else {
            bad();
        }
        any = true;
    }
    if (s.verb == StorageStatement::Alter && !any)
        fail(922, QStringLiteral("missing or invalid option"));
}

// CREATE or ALTER ROLE / PROFILE, the verb already read.
bool StorageParser::roleOrProfile(StorageStatement &s)
{
    if (accept("ROLE")) {
        s.object = StorageStatement::Role;
        role(s);
        return true;
    }
    if (accept("PROFILE")) {
        s.object = StorageStatement::Profile;
        profile(s);
        return true;
    }
    return false;
}

void StorageParser::role(StorageStatement &s)
{
    s.name = objectName(1937, "missing or invalid role name");
    setBad(922, "missing or invalid option");
    if (accept("NOT")) {
        expect("IDENTIFIED");
        s.notIdentified = true;
    } else if (accept("IDENTIFIED")) {
        if (accept("BY")) {
            if (!isNameToken(peek()))
                fail(988, QStringLiteral("missing or invalid password(s)"));
            s.password = next().str();
        } else if (accept("EXTERNALLY")) {
            s.path = QStringLiteral("EXTERNAL");
        } else if (accept("GLOBALLY")) {
            s.path = QStringLiteral("GLOBAL");
        } else if (accept("USING")) {
            if (!isNameToken(peek()))
                bad();
            s.path = QStringLiteral("APPLICATION");
            next();
            while (peek().isOp(".") && isNameToken(peek(1)))
                m_i += 2;
        } else {
            bad();
        }
    } else if (s.verb == StorageStatement::Alter) {
        bad();
    }
    if (accept("CONTAINER")) {
        if (!peek().isOp("="))
            bad();
        ++m_i;
        if (!accept("CURRENT") && !accept("ALL"))
            bad();
    }
    end();
}

void StorageParser::profile(StorageStatement &s)
{
    s.name = accept("DEFAULT") ? QStringLiteral("DEFAULT") : objectName(2377, "invalid profile name");
    setBad(2376, "invalid or redundant resource");
    expect("LIMIT");
    do {
        if (!isNameToken(peek()))
            bad();
        const QString res = next().str();
        const Resource *r = findResource(res);
        if (!r)
            bad();
        for (const auto &l : s.limits)
            if (l.first == res)
                fail(2378, QStringLiteral("duplicate resource name %1").arg(res));
        QString value;
        if (accept("UNLIMITED")) {
            value = QStringLiteral("UNLIMITED");
        } else if (accept("DEFAULT")) {
            value = QStringLiteral("DEFAULT");
        } else if (r->kind == 'f') {
            if (accept("NULL"))
                value = QStringLiteral("NULL");
            else if (isNameToken(peek()))
                value = next().str();
            else
                fail(2377, QStringLiteral("invalid resource limit"));
        } else if (peek().type == Token::Number) {
            if (r->kind == 's') {
                value = QString::number(size());
            } else if (r->kind == 'i') {
                const qint64 v = integer();
                if (v <= 0)
                    fail(2377, QStringLiteral("invalid resource limit"));
                value = QString::number(v);
            } else {
                // Days, possibly as a fraction (1/24 for an hour).
                double v = next().text.toDouble();
                if (peek().isOp("/")) {
                    ++m_i;
                    if (peek().type != Token::Number)
                        fail(2377, QStringLiteral("invalid resource limit"));
                    const double d = next().text.toDouble();
                    if (d == 0)
                        fail(2377, QStringLiteral("invalid resource limit"));
                    v /= d;
                }
                if (v <= 0)
                    fail(2377, QStringLiteral("invalid resource limit"));
                value = QString::number(v, 'g', 10);
                if (value.startsWith(QLatin1String("0.")))
                    value = value.mid(1);
            }
        } else {
            fail(2377, QStringLiteral("invalid resource limit"));
        }
        s.limits << qMakePair(res, value);
    } while (isNameToken(peek()) && !word("CONTAINER"));
    if (accept("CONTAINER")) {
        if (!peek().isOp("="))
            bad();
        ++m_i;
        if (!accept("CURRENT") && !accept("ALL"))
            bad();
    }
    end();
}

void StorageParser::defaultRoles(CreateUser &u)
{
    u.defaultRole = true;
    if (accept("NONE")) {
        u.defaultRoleNone = true;
        return;
    }
    if (accept("ALL")) {
        u.defaultRoleAll = true;
        if (!accept("EXCEPT"))
            return;
    }
    do {
        if (!isNameToken(peek()))
            fail(1937, QStringLiteral("missing or invalid role name"));
        u.defaultRoles << next().str();
    } while (peek().isOp(",") && (++m_i, true));
}

// ---------------------------------------------------------------- execution

class StorageRunner
{
public:
    StorageRunner(sqlite3 *db, LocalCatalog &catalog, const SessionEnv &env)
        : m_db(db)
        , m_catalog(catalog)
        , m_env(env)
    { }

    void run(const StorageStatement &s);

private:
    void need(const char *privilege)
    {
        if (!m_catalog.hasSystemPrivilege(QString::fromLatin1(privilege)))
            fail(1031, QStringLiteral("insufficient privileges"));
    }
    QVariant value(const QString &sql, const QVariantList &binds = {})
    {
        return queryValue(m_db, sql, binds);
    }
    void exec(const QString &sql, const QVariantList &binds = {})
    {
        SqlStmt st(m_db, sql);
        for (int i = 0; i < binds.size(); ++i)
            st.bind(i + 1, binds[i]);
        st.run();
    }
    qint64 newObjectId()
    {
        return engine::newObjectId(m_db);
    }
    void recordObject(qint64 id, const QString &owner, const QString &name, const QString &type)
    {
        const QString t = catalogTime();
        exec(QStringLiteral("INSERT INTO \"vm$objects\" (object_id, owner, object_name, object_type, "
                            "created, last_ddl_time, timestamp) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {id, owner, name, type, t, t, t});
    }
    QString tablespaceContents(const QString &name)
    {
        const QVariant c = value(
            QStringLiteral("SELECT contents FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {name});
        if (!c.isValid())
            fail(959, QStringLiteral("tablespace '%1' does not exist").arg(name));
        return c.toString();
    }
    void addFile(const QString &tablespace, const FileSpec &f, bool temp, bool bigfile);

    void tablespace(const StorageStatement &s);
    void createTablespace(const StorageStatement &s);
    void alterTablespace(const StorageStatement &s);
    void dropTablespace(const StorageStatement &s);
    void dataFile(const StorageStatement &s);
    void rollbackSegment(const StorageStatement &s);
    void directory(const StorageStatement &s);
    void databaseLink(const StorageStatement &s);
    void role(const StorageStatement &s);
    void profile(const StorageStatement &s);

    sqlite3 *m_db;
    LocalCatalog &m_catalog;
    const SessionEnv &m_env;
};

void StorageRunner::run(const StorageStatement &s)
{
    switch (s.object) {
    case StorageStatement::Tablespace:
        tablespace(s);
        break;
    case StorageStatement::DataFile:
        dataFile(s);
        break;
    case StorageStatement::RollbackSegment:
        rollbackSegment(s);
        break;
    case StorageStatement::Directory:
        directory(s);
        break;
    case StorageStatement::DatabaseLink:
        databaseLink(s);
        break;
    case StorageStatement::Role:
        role(s);
        break;
    case StorageStatement::Profile:
        profile(s);
        break;
    case StorageStatement::DefaultRole:
        break;
    }
}

void StorageRunner::addFile(const QString &tablespace, const FileSpec &given, bool temp, bool bigfile)
{
    FileSpec f = given;
    if (f.name.isEmpty()) {
        // A managed file: named by the instance, 100M, extending without limit.
        f.name = QStringLiteral("%1%2/o1_mf_%3_%4_.%5")
                     .arg(QLatin1String(kOraData),
                         temp ? QStringLiteral("tempfile") : QStringLiteral("datafile"), tablespace.toLower(),
                         QString::number(
                             value(QStringLiteral("SELECT abs(random()) % 89999999 + 10000000")).toLongLong(),
                             36),
                         temp ? QStringLiteral("tmp") : QStringLiteral("dbf"));
        f.size = kManagedFileSize;
        f.autoextend = true;
        f.maxSize = -1;
    }
    if (value(QStringLiteral("SELECT 1 FROM \"vm$datafiles\" WHERE file_name = ?"), {f.name}).isValid())
        fail(1537, QStringLiteral("cannot add file '%1' - file already part of database").arg(f.name));
    if (!f.size) {
        // Without SIZE an existing file is reused (REUSE); a new one needs its size.
        fail(1119, QStringLiteral("error in creating database file '%1'").arg(f.name));
    }
    const qint64 bytes = *f.size;
    if (bytes < 2 * kBlockSize)
        fail(3214, QStringLiteral("File Size specified is smaller than minimum required"));
    const bool autoext = f.autoextend.value_or(false);
    qint64 maxBytes = 0, increment = 0;
    if (autoext) {
        const qint64 unlimited = (bigfile ? kUnlimitedBigBlocks : kUnlimitedBlocks) * kBlockSize;
        maxBytes = !f.maxSize || *f.maxSize < 0 ? unlimited : std::min(*f.maxSize, unlimited);
        if (maxBytes < bytes)
            fail(3206,
                QStringLiteral("maximum file size (%1) in AUTOEXTEND clause is out of range")
                    .arg(maxBytes / kBlockSize));
        increment = f.next ? std::max<qint64>(1, *f.next / kBlockSize) : 1;
    }
    const QString type = temp ? QStringLiteral("TEMP") : QStringLiteral("DATA");
    const qint64 id = value(
        QStringLiteral("SELECT coalesce(max(file_id), 0) + 1 FROM \"vm$datafiles\" WHERE file_type = ?"),
        {type})
                          .toLongLong();
    // A new file holds its header and the space management blocks: about a megabyte is in use.
    const qint64 used = temp ? 0 : std::min<qint64>(bytes / 2, 1024 * 1024);
    exec(QStringLiteral("INSERT INTO \"vm$datafiles\" (file_id, file_type, file_name, tablespace_name, "
                        "bytes, used_bytes, status, "
                        "online_status, autoextensible, maxbytes, increment_by, created) VALUES "
                        "(?,?,?,?,?,?,?,?,?,?,?,?)"),
        {id, type, f.name, tablespace, bytes, used,
            temp ? QStringLiteral("ONLINE") : QStringLiteral("AVAILABLE"), QStringLiteral("ONLINE"),
            autoext ? QStringLiteral("YES") : QStringLiteral("NO"), maxBytes, increment, catalogTime()});
}

void StorageRunner::tablespace(const StorageStatement &s)
{
    if (s.verb == StorageStatement::Create)
        createTablespace(s);
    else if (s.verb == StorageStatement::Alter)
        alterTablespace(s);
    else
        dropTablespace(s);
}

void StorageRunner::createTablespace(const StorageStatement &s)
{
    need("CREATE TABLESPACE");
    if (value(QStringLiteral("SELECT 1 FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {s.name})
            .isValid())
        fail(1543, QStringLiteral("tablespace '%1' already exists").arg(s.name));
    const bool temp = s.contents == QLatin1String("TEMPORARY"), undo = s.contents == QLatin1String("UNDO");
    if (s.blockSize && *s.blockSize != kBlockSize)
        fail(29339,
            QStringLiteral("tablespace block size %1 does not match configured block sizes")
                .arg(*s.blockSize));
    if (s.bigfile && s.files.size() > 1)
        fail(32774, QStringLiteral("more than one file was specified for bigfile tablespace %1").arg(s.name));
    const bool dictionary = s.extentManagement == QLatin1String("DICTIONARY");
    if (dictionary && s.segmentSpace == QLatin1String("AUTO"))
        fail(30572,
            QStringLiteral("AUTO segment space management not valid with DICTIONARY extent management"));
    if (dictionary)
        fail(12913, QStringLiteral("Cannot create dictionary managed tablespace"));
    const bool uniform = temp || s.allocationType == QLatin1String("UNIFORM");
    const qint64 uniformSize = s.uniformSize.value_or(1024 * 1024);
    if (uniform && uniformSize < 5 * kBlockSize)
        fail(3249,
            QStringLiteral(
                "Uniform size for auto segment space managed tablespace should have atleast 5 blocks"));
    const qint64 ts
        = value(QStringLiteral("SELECT coalesce(max(ts_no), -1) + 1 FROM \"vm$tablespaces\"")).toLongLong();
    QString segment = s.segmentSpace.isEmpty() ? QStringLiteral("AUTO") : s.segmentSpace;
    if (temp || undo)
        segment = QStringLiteral("MANUAL");
    exec(QStringLiteral("INSERT INTO \"vm$tablespaces\" (ts_no, tablespace_name, block_size, initial_extent, "
                        "next_extent, min_extents, "
                        "max_extents, max_size, pct_increase, min_extlen, status, contents, logging, "
                        "force_logging, extent_management, "
                        "allocation_type, segment_space_management, def_tab_compression, retention, bigfile, "
                        "backup, created) "
                        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'NO',?)"),
        {ts, s.name, kBlockSize, uniform ? uniformSize : 65536, uniform ? QVariant(uniformSize) : QVariant(),
            1, temp ? QVariant() : QVariant(2147483645), 2147483645, uniform ? QVariant(0) : QVariant(),
            uniform ? uniformSize : 65536, s.status.isEmpty() ? QStringLiteral("ONLINE") : s.status,
            s.contents,
            temp                      ? QStringLiteral("NOLOGGING")
                : s.logging.isEmpty() ? QStringLiteral("LOGGING")
                                      : s.logging,
            s.forceLogging.value_or(false) ? QStringLiteral("YES") : QStringLiteral("NO"),
            QStringLiteral("LOCAL"), uniform ? QStringLiteral("UNIFORM") : QStringLiteral("SYSTEM"), segment,
            s.compression.isEmpty() ? QStringLiteral("DISABLED") : s.compression,
            undo ? (s.retention.isEmpty() ? QStringLiteral("NOGUARANTEE") : s.retention)
                 : QStringLiteral("NOT APPLY"),
            s.bigfile ? QStringLiteral("YES") : QStringLiteral("NO"), catalogTime()});
    if (s.storage) {
        // DEFAULT STORAGE is kept for the segments created here without their own.
        const StorageClause &c = *s.storage;
        if (c.initial)
            exec(QStringLiteral("UPDATE \"vm$tablespaces\" SET initial_extent = ? WHERE ts_no = ?"),
                {*c.initial, ts});
        if (c.next)
            exec(QStringLiteral("UPDATE \"vm$tablespaces\" SET next_extent = ? WHERE ts_no = ?"),
                {*c.next, ts});
        if (c.minExtents)
            exec(QStringLiteral("UPDATE \"vm$tablespaces\" SET min_extents = ? WHERE ts_no = ?"),
                {*c.minExtents, ts});
        if (c.maxExtents)
            exec(QStringLiteral("UPDATE \"vm$tablespaces\" SET max_extents = ? WHERE ts_no = ?"),
                {*c.maxExtents < 0 ? 2147483645 : *c.maxExtents, ts});
        if (c.pctIncrease)
            exec(QStringLiteral("UPDATE \"vm$tablespaces\" SET pct_increase = ? WHERE ts_no = ?"),
                {*c.pctIncrease, ts});
    }
    if (s.files.empty())
        addFile(s.name, FileSpec(), temp, s.bigfile);
    for (const FileSpec &f : s.files)
        addFile(s.name, f, temp, s.bigfile);
    if (s.status == QLatin1String("OFFLINE"))
        exec(
            QStringLiteral("UPDATE \"vm$datafiles\" SET online_status = 'OFFLINE' WHERE tablespace_name = ?"),
            {s.name});
}

void StorageRunner::alterTablespace(const StorageStatement &s)
{
    const QString contents = tablespaceContents(s.name);
    const bool temp = contents == QLatin1String("TEMPORARY"), undo = contents == QLatin1String("UNDO");
    const bool system = s.name == QLatin1String("SYSTEM");
    const bool manage = !s.status.isEmpty() || s.action.endsWith(QLatin1String("BACKUP"));
    if (!m_catalog.hasSystemPrivilege(QStringLiteral("ALTER TABLESPACE"))
        && !(manage && m_catalog.hasSystemPrivilege(QStringLiteral("MANAGE TABLESPACE"))))
        fail(1031, QStringLiteral("insufficient privileges"));
    const QVariant big
        = value(QStringLiteral("SELECT bigfile FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {s.name});
    auto set = [&](const char *column, const QVariant &v) {
        exec(QStringLiteral("UPDATE \"vm$tablespaces\" SET %1 = ? WHERE tablespace_name = ?")
                 .arg(QLatin1String(column)),
            {v, s.name});
    };
    auto badForTemp = [&]() {
        if (temp)
            fail(3217, QStringLiteral("invalid option for alter of TEMPORARY TABLESPACE"));
    };
    if (s.action == QLatin1String("ADD FILE")) {
        if (s.tempFiles != temp)
            fail(temp ? 3217 : 2142,
                temp ? QStringLiteral("invalid option for alter of TEMPORARY TABLESPACE")
                     : QStringLiteral("missing or invalid ALTER TABLESPACE option"));
        if (big.toString() == QLatin1String("YES"))
            fail(32771, QStringLiteral("cannot add file to bigfile tablespace"));
        for (const FileSpec &f : s.files)
            addFile(s.name, f, temp, false);
    } else if (s.action == QLatin1String("DROP FILE")) {
        const QVariant id
            = value(QStringLiteral(
                        "SELECT file_id FROM \"vm$datafiles\" WHERE file_name = ? AND tablespace_name = ?"),
                {s.files.front().name, s.name});
        if (!id.isValid())
            fail(1516,
                QStringLiteral("nonexistent log file, data file, or temporary file \"%1\"")
                    .arg(s.files.front().name));
        if (value(QStringLiteral("SELECT count(*) FROM \"vm$datafiles\" WHERE tablespace_name = ?"), {s.name})
                .toLongLong()
            < 2)
            fail(3261, QStringLiteral("the tablespace %1 has only one file").arg(s.name));
        exec(QStringLiteral("DELETE FROM \"vm$datafiles\" WHERE file_name = ?"), {s.files.front().name});
    } else if (s.action == QLatin1String("RENAME FILE")) {
        if (!value(
                QStringLiteral("SELECT 1 FROM \"vm$datafiles\" WHERE file_name = ? AND tablespace_name = ?"),
                {s.files.front().name, s.name})
                 .isValid())
            fail(1525, QStringLiteral("error in renaming data files"));
        exec(QStringLiteral("UPDATE \"vm$datafiles\" SET file_name = ? WHERE file_name = ?"),
            {s.path, s.files.front().name});
    } else if (s.action == QLatin1String("RENAME")) {
        if (system || s.name == QLatin1String("SYSAUX"))
            fail(13502, QStringLiteral("Cannot rename %1 tablespace").arg(s.name));
        if (value(QStringLiteral("SELECT 1 FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {s.newName})
                .isValid())
            fail(2154, QStringLiteral("a tablespace with the name '%1' is found").arg(s.newName));
        for (const char *t :
            {"vm$tablespaces", "vm$datafiles", "vm$tables", "vm$indexes", "vm$quotas", "vm$rollback_segs"})
            exec(QStringLiteral("UPDATE \"%1\" SET tablespace_name = ? WHERE tablespace_name = ?")
                     .arg(QLatin1String(t)),
                {s.newName, s.name});
        exec(QStringLiteral("UPDATE \"vm$users\" SET default_tablespace = ? WHERE default_tablespace = ?"),
            {s.newName, s.name});
        exec(
            QStringLiteral("UPDATE \"vm$users\" SET temporary_tablespace = ? WHERE temporary_tablespace = ?"),
            {s.newName, s.name});
    } else if (s.action == QLatin1String("BEGIN BACKUP") || s.action == QLatin1String("END BACKUP")) {
        badForTemp();
        const bool begin = s.action.startsWith(QLatin1String("BEGIN"));
        // Online backup needs media recovery: in NOARCHIVELOG mode Oracle refuses it.
        if (begin)
            fail(1123, QStringLiteral("cannot start online backup; media recovery not enabled"));
        if (value(QStringLiteral("SELECT backup FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {s.name})
                .toString()
            != QLatin1String("YES"))
            fail(1142, QStringLiteral("cannot end online backup - none of the files are in backup"));
        set("backup", QStringLiteral("NO"));
    } else if (s.action == QLatin1String("COALESCE") || s.action == QLatin1String("MINIMUM EXTENT")) {
        badForTemp();
    } else if (!s.status.isEmpty()) {
        if (temp && s.status != QLatin1String("ONLINE") && s.status != QLatin1String("OFFLINE"))
            badForTemp();
        if (system && s.status == QLatin1String("OFFLINE"))
            fail(1541, QStringLiteral("system tablespace cannot be brought offline; shut down if necessary"));
        if (system && s.status == QLatin1String("READ ONLY"))
            fail(1643, QStringLiteral("system tablespace can not be made read only"));
        if (undo && s.status == QLatin1String("READ ONLY"))
            fail(30021, QStringLiteral("Operation not allowed on undo tablespace"));
        const QString status = s.status == QLatin1String("READ WRITE") ? QStringLiteral("ONLINE") : s.status;
        set("status", status);
        exec(QStringLiteral("UPDATE \"vm$datafiles\" SET online_status = ? WHERE tablespace_name = ? AND "
                            "online_status <> 'RECOVER'"),
            {status == QLatin1String("OFFLINE") ? QStringLiteral("OFFLINE")
                    : system                    ? QStringLiteral("SYSTEM")
                                                : QStringLiteral("ONLINE"),
                s.name});
    } else if (!s.logging.isEmpty()) {
        badForTemp();
        set("logging", s.logging);
    } else if (s.forceLogging) {
        badForTemp();
        set("force_logging", *s.forceLogging ? QStringLiteral("YES") : QStringLiteral("NO"));
    } else if (!s.retention.isEmpty()) {
        if (!undo)
            fail(30044, QStringLiteral("'Retention' can only specified for undo tablespace"));
        set("retention", s.retention);
    } else if (!s.compression.isEmpty() || s.storage) {
        badForTemp();
        if (!s.compression.isEmpty())
            set("def_tab_compression", s.compression);
    }
}

void StorageRunner::dropTablespace(const StorageStatement &s)
{
    need("DROP TABLESPACE");
    const QString contents = tablespaceContents(s.name);
    if (s.name == QLatin1String("SYSTEM"))
        fail(1550, QStringLiteral("cannot drop system tablespace"));
    if (s.name == QLatin1String("SYSAUX"))
        fail(13501, QStringLiteral("Cannot drop SYSAUX tablespace"));
    // USERS and TEMP are the database's default permanent and temporary tablespaces.
    if (s.name == QLatin1String("USERS"))
        fail(12919, QStringLiteral("Can not drop the default permanent tablespace"));
    if (s.name == QLatin1String("TEMP"))
        fail(12906, QStringLiteral("cannot drop default temporary tablespace"));
    if (value(QStringLiteral(
                  "SELECT 1 FROM \"vm$rollback_segs\" WHERE tablespace_name = ? AND status = 'ONLINE'"),
            {s.name})
            .isValid())
        fail(1546,
            QStringLiteral("tablespace contains active rollback segment '%1'")
                .arg(value(QStringLiteral("SELECT segment_name FROM \"vm$rollback_segs\" WHERE "
                                          "tablespace_name = ? AND status = 'ONLINE'"),
                    {s.name})
                         .toString()));
    QList<QPair<QString, QString>> tables;
    {
        SqlStmt st(
            m_db, QStringLiteral("SELECT owner, table_name FROM \"vm$tables\" WHERE tablespace_name = ?"));
        st.bind(1, s.name);
        while (st.step())
            tables << qMakePair(st.text(0), st.text(1));
    }
    const bool hasIndexes
        = value(QStringLiteral("SELECT 1 FROM \"vm$indexes\" WHERE tablespace_name = ?"), {s.name}).isValid();
    const bool hasRollback
        = value(QStringLiteral("SELECT 1 FROM \"vm$rollback_segs\" WHERE tablespace_name = ?"), {s.name})
              .isValid();
    if ((!tables.isEmpty() || hasIndexes || hasRollback) && !s.includingContents)
        fail(1549, QStringLiteral("tablespace not empty, use INCLUDING CONTENTS option"));
    for (const auto &t : tables) {
        DropStatement d;
        d.objectType = QStringLiteral("TABLE");
        d.name.owner = t.first;
        d.name.name = t.second;
        d.cascade = s.cascadeConstraints;
        if (value(QStringLiteral("SELECT 1 FROM \"vm$tables\" WHERE owner = ? AND table_name = ?"),
                {t.first, t.second})
                .isValid())
            m_catalog.drop(d);
    }
    QList<QPair<QString, QString>> indexes;
    {
        SqlStmt st(
            m_db, QStringLiteral("SELECT owner, index_name FROM \"vm$indexes\" WHERE tablespace_name = ?"));
        st.bind(1, s.name);
        while (st.step())
            indexes << qMakePair(st.text(0), st.text(1));
    }
    for (const auto &i : indexes) {
        DropStatement d;
        d.objectType = QStringLiteral("INDEX");
        d.name.owner = i.first;
        d.name.name = i.second;
        m_catalog.drop(d);
    }
    exec(QStringLiteral("DELETE FROM \"vm$rollback_segs\" WHERE tablespace_name = ?"), {s.name});
    exec(QStringLiteral("DELETE FROM \"vm$datafiles\" WHERE tablespace_name = ?"), {s.name});
    exec(QStringLiteral("DELETE FROM \"vm$quotas\" WHERE tablespace_name = ?"), {s.name});
    exec(QStringLiteral("DELETE FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {s.name});
    // Users whose default was this tablespace fall back to the database defaults.
    exec(QStringLiteral("UPDATE \"vm$users\" SET default_tablespace = 'USERS' WHERE default_tablespace = ?"),
        {s.name});
    exec(QStringLiteral(
             "UPDATE \"vm$users\" SET temporary_tablespace = 'TEMP' WHERE temporary_tablespace = ?"),
        {s.name});
    Q_UNUSED(contents);
}

void StorageRunner::dataFile(const StorageStatement &s)
{
    need("ALTER DATABASE");
    const QString type = s.tempFiles ? QStringLiteral("TEMP") : QStringLiteral("DATA");
    for (const FileSpec &given : s.files) {
        bool isNumber = false;
        given.name.toLongLong(&isNumber);
        SqlStmt st(m_db,
            isNumber
                ? QStringLiteral(
                    "SELECT file_name, bytes, used_bytes, tablespace_name, maxbytes FROM \"vm$datafiles\" "
                    "WHERE file_type = ? AND file_id = ?")
                : QStringLiteral(
                    "SELECT file_name, bytes, used_bytes, tablespace_name, maxbytes FROM \"vm$datafiles\" "
                    "WHERE file_type = ? AND file_name = ?"));
        st.bindAll(type, given.name);
        if (!st.step())
            fail(1516,
                QStringLiteral("nonexistent log file, data file, or temporary file \"%1\"").arg(given.name));
        const QString file = st.text(0);
        const qint64 used = st.integer(2);
        const QString ts = st.text(3);
        const bool big
            = value(QStringLiteral("SELECT bigfile FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {ts})
                  .toString()
            == QLatin1String("YES");
        if (s.action == QLatin1String("RESIZE")) {
            const qint64 bytes = *s.files.front().size;
            if (bytes < used)
                fail(3297, QStringLiteral("file contains used data beyond requested RESIZE value"));
            if (bytes < 2 * kBlockSize)
                fail(3214, QStringLiteral("File Size specified is smaller than minimum required"));
            exec(QStringLiteral("UPDATE \"vm$datafiles\" SET bytes = ? WHERE file_name = ?"), {bytes, file});
        } else if (s.action == QLatin1String("AUTOEXTEND")) {
            const FileSpec &f = s.files.front();
            if (!*f.autoextend) {
                exec(QStringLiteral("UPDATE \"vm$datafiles\" SET autoextensible = 'NO', maxbytes = 0, "
                                    "increment_by = 0 WHERE file_name = ?"),
                    {file});
            } else {
                const qint64 unlimited = (big ? kUnlimitedBigBlocks : kUnlimitedBlocks) * kBlockSize;
                const qint64 maxBytes
                    = !f.maxSize || *f.maxSize < 0 ? unlimited : std::min(*f.maxSize, unlimited);
                if (maxBytes < st.integer(1))
                    fail(3206,
                        QStringLiteral("maximum file size (%1) in AUTOEXTEND clause is out of range")
                            .arg(maxBytes / kBlockSize));
                exec(QStringLiteral("UPDATE \"vm$datafiles\" SET autoextensible = 'YES', maxbytes = ?, "
                                    "increment_by = ? WHERE file_name = ?"),
                    {maxBytes, f.next ? std::max<qint64>(1, *f.next / kBlockSize) : 1, file});
            }
        } else if (s.action == QLatin1String("DROP FILE")) {
            exec(QStringLiteral("DELETE FROM \"vm$datafiles\" WHERE file_name = ?"), {file});
        } else if (s.action == QLatin1String("END BACKUP")) {
            fail(1142, QStringLiteral("cannot end online backup - none of the files are in backup"));
        } else if (s.status == QLatin1String("OFFLINE")) {
            if (ts == QLatin1String("SYSTEM"))
                fail(1541,
                    QStringLiteral("system tablespace cannot be brought offline; shut down if necessary"));
            // Without archived logs a data file goes offline only to be dropped.
            if (!s.tempFiles && s.action != QLatin1String("DROP"))
                fail(1145, QStringLiteral("offline immediate disallowed unless media recovery enabled"));
            exec(QStringLiteral("UPDATE \"vm$datafiles\" SET online_status = ? WHERE file_name = ?"),
                {s.tempFiles ? QStringLiteral("OFFLINE") : QStringLiteral("RECOVER"), file});
            if (s.tempFiles)
                exec(QStringLiteral("UPDATE \"vm$datafiles\" SET status = 'OFFLINE' WHERE file_name = ?"),
                    {file});
        } else if (s.status == QLatin1String("ONLINE")) {
            exec(QStringLiteral("UPDATE \"vm$datafiles\" SET online_status = ? WHERE file_name = ?"),
                {ts == QLatin1String("SYSTEM") ? QStringLiteral("SYSTEM") : QStringLiteral("ONLINE"), file});
            if (s.tempFiles)
                exec(QStringLiteral("UPDATE \"vm$datafiles\" SET status = 'ONLINE' WHERE file_name = ?"),
                    {file});
        }
    }
}

void StorageRunner::rollbackSegment(const StorageStatement &s)
{
    const QVariant status
        = value(QStringLiteral("SELECT status FROM \"vm$rollback_segs\" WHERE segment_name = ?"), {s.name});
    if (s.verb == StorageStatement::Create) {
        need("CREATE ROLLBACK SEGMENT");
        if (status.isValid())
            fail(1535, QStringLiteral("rollback segment '%1' already exists").arg(s.name));
        const QString ts = s.tablespace.isEmpty() ? QStringLiteral("SYSTEM") : s.tablespace;
        const QString contents = tablespaceContents(ts);
        if (contents == QLatin1String("TEMPORARY"))
            fail(2195, QStringLiteral("Attempt to create PERMANENT object in a TEMPORARY tablespace"));
        if (contents == QLatin1String("UNDO"))
            fail(30022, QStringLiteral("Cannot create segments in undo tablespace"));
        const StorageClause c = s.storage.value_or(StorageClause());
        if (c.minExtents && *c.minExtents < 2)
            fail(2229, QStringLiteral("invalid SIZE option value"));
        if (c.pctIncrease && *c.pctIncrease != 0)
            fail(2143, QStringLiteral("invalid STORAGE option"));
        const qint64 initial = c.initial.value_or(value(
            QStringLiteral("SELECT initial_extent FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {ts})
                                                      .toLongLong());
        const qint64 next = c.next.value_or(initial);
        const qint64 id
            = value(QStringLiteral("SELECT coalesce(max(segment_id), 0) + 1 FROM \"vm$rollback_segs\""))
                  .toLongLong();
        const QVariant file = value(
            QStringLiteral(
                "SELECT min(file_id) FROM \"vm$datafiles\" WHERE tablespace_name = ? AND file_type = 'DATA'"),
            {ts});
        exec(QStringLiteral("INSERT INTO \"vm$rollback_segs\" (segment_id, segment_name, owner, "
                            "tablespace_name, initial_extent, "
                            "next_extent, min_extents, max_extents, pct_increase, optimal, status, file_id, "
                            "block_id, created) "
                            "VALUES (?,?,?,?,?,?,?,?,0,?,'OFFLINE',?,?,?)"),
            {id, s.name, s.isPublic ? QStringLiteral("PUBLIC") : QStringLiteral("SYS"), ts, initial, next,
                c.minExtents.value_or(2), c.maxExtents ? (*c.maxExtents < 0 ? 32765 : *c.maxExtents) : 32765,
                c.optimal && !c.optimalNull ? QVariant(*c.optimal) : QVariant(), file, 128 * id + 8, catalogTime()});
        return;
    }
    if (s.verb == StorageStatement::Drop) {
        need("DROP ROLLBACK SEGMENT");
        if (!status.isValid())
            fail(1534, QStringLiteral("rollback segment '%1' doesn't exist").arg(s.name));
        if (status.toString() == QLatin1String("ONLINE"))
            fail(1545, QStringLiteral("rollback segment '%1' specified not available").arg(s.name));
        exec(QStringLiteral("DELETE FROM \"vm$rollback_segs\" WHERE segment_name = ?"), {s.name});
        return;
    }
    need("ALTER ROLLBACK SEGMENT");
    if (!status.isValid())
        fail(1534, QStringLiteral("rollback segment '%1' doesn't exist").arg(s.name));
    if (!s.status.isEmpty()) {
        if (s.name == QLatin1String("SYSTEM"))
            fail(1597, QStringLiteral("cannot alter system rollback segment online or offline"));
        if (s.status == QLatin1String("ONLINE")) {
            const QString ts = value(
                QStringLiteral("SELECT tablespace_name FROM \"vm$rollback_segs\" WHERE segment_name = ?"),
                {s.name})
                                   .toString();
            if (value(QStringLiteral("SELECT status FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {ts})
                    .toString()
                != QLatin1String("ONLINE"))
                fail(1542, QStringLiteral("tablespace '%1' is offline, cannot allocate space in it").arg(ts));
        }
        exec(QStringLiteral("UPDATE \"vm$rollback_segs\" SET status = ? WHERE segment_name = ?"),
            {s.status, s.name});
        return;
    }
    if (s.action == QLatin1String("SHRINK")) {
        if (status.toString() != QLatin1String("ONLINE"))
            fail(1598, QStringLiteral("rollback segment '%1' is not online").arg(s.name));
        return;
    }
    const StorageClause &c = *s.storage;
    if (c.initial || c.minExtents)
        fail(2143, QStringLiteral("invalid STORAGE option"));
    if (c.next)
        exec(QStringLiteral("UPDATE \"vm$rollback_segs\" SET next_extent = ? WHERE segment_name = ?"),
            {*c.next, s.name});
    if (c.maxExtents)
        exec(QStringLiteral("UPDATE \"vm$rollback_segs\" SET max_extents = ? WHERE segment_name = ?"),
            {*c.maxExtents < 0 ? 32765 : *c.maxExtents, s.name});
    if (c.optimal || c.optimalNull)
        exec(QStringLiteral("UPDATE \"vm$rollback_segs\" SET optimal = ? WHERE segment_name = ?"),
            {c.optimalNull ? QVariant() : QVariant(*c.optimal), s.name});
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

void StorageRunner::databaseLink(const StorageStatement &s)
{
    const QString owner = s.isPublic ? QStringLiteral("PUBLIC") : m_env.user;
    const QVariant id
        = value(QStringLiteral("SELECT object_id FROM \"vm$db_links\" WHERE owner = ? AND db_link = ?"),
            {owner, s.name});
    if (s.verb == StorageStatement::Drop) {
        if (s.isPublic)
            need("DROP PUBLIC DATABASE LINK");
        if (!id.isValid())
            fail(2024, QStringLiteral("database link not found"));
        exec(QStringLiteral("DELETE FROM \"vm$db_links\" WHERE object_id = ?"), {id});
        exec(QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?"), {id});
        return;
    }
    if (s.verb == StorageStatement::Alter) {
        need(s.isPublic ? "ALTER PUBLIC DATABASE LINK" : "ALTER DATABASE LINK");
        if (!id.isValid())
            fail(2024, QStringLiteral("database link not found"));
    } else {
        need(s.isPublic ? "CREATE PUBLIC DATABASE LINK" : "CREATE DATABASE LINK");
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

void StorageRunner::role(const StorageStatement &s)
{
    const bool exists
        = value(QStringLiteral("SELECT 1 FROM \"vm$roles\" WHERE role = ?"), {s.name}).isValid();
    const bool admin = value(QStringLiteral("SELECT 1 FROM \"vm$role_privs\" WHERE grantee = ? AND "
                                            "granted_role = ? AND admin_option = 'YES'"),
        {m_env.user, s.name})
                           .isValid();
    if (s.verb == StorageStatement::Drop) {
        if (!exists)
            fail(1919, QStringLiteral("role '%1' does not exist").arg(s.name));
        if (!admin)
            need("DROP ANY ROLE");
        exec(QStringLiteral("DELETE FROM \"vm$roles\" WHERE role = ?"), {s.name});
        exec(QStringLiteral("DELETE FROM \"vm$role_privs\" WHERE granted_role = ? OR grantee = ?"),
            {s.name, s.name});
        exec(QStringLiteral("DELETE FROM \"vm$sys_privs\" WHERE grantee = ?"), {s.name});
        exec(QStringLiteral("DELETE FROM \"vm$tab_privs\" WHERE grantee = ?"), {s.name});
        exec(QStringLiteral("DELETE FROM \"vm$role_passwords\" WHERE role = ?"), {s.name});
        return;
    }
    QString required = QStringLiteral("NO");
    if (s.password)
        required = QStringLiteral("YES");
    else if (!s.path.isEmpty())
        required = s.path;
    if (s.verb == StorageStatement::Alter) {
        if (!exists)
            fail(1919, QStringLiteral("role '%1' does not exist").arg(s.name));
        if (!admin)
            need("ALTER ANY ROLE");
    } else {
        need("CREATE ROLE");
        if (exists
            || value(QStringLiteral("SELECT 1 FROM \"vm$users\" WHERE username = ?"), {s.name}).isValid())
            fail(1921, QStringLiteral("role name '%1' conflicts with another user or role name").arg(s.name));
        const qint64 id
            = value(QStringLiteral("SELECT max(coalesce(max(role_id), 0) + 1, 100) FROM \"vm$roles\""))
                  .toLongLong();
        exec(
            QStringLiteral("INSERT INTO \"vm$roles\" (role, role_id, password_required) VALUES (?, ?, 'NO')"),
            {s.name, id});
        // The creator holds the new role with ADMIN OPTION.
        exec(QStringLiteral("INSERT OR REPLACE INTO \"vm$role_privs\" VALUES (?, ?, 'YES', 'YES')"),
            {m_env.user, s.name});
    }
    exec(QStringLiteral("UPDATE \"vm$roles\" SET password_required = ? WHERE role = ?"), {required, s.name});
    exec(QStringLiteral("DELETE FROM \"vm$role_passwords\" WHERE role = ?"), {s.name});
    if (s.password) {
        const QString salt = newSalt();
        exec(QStringLiteral("INSERT INTO \"vm$role_passwords\" VALUES (?,?,?)"),
            {s.name, hashPassword(*s.password, salt), salt});
    }
}

void StorageRunner::profile(const StorageStatement &s)
{
    const bool exists
        = value(QStringLiteral("SELECT 1 FROM \"vm$profiles\" WHERE profile = ?"), {s.name}).isValid();
    if (s.verb == StorageStatement::Drop) {
        need("DROP PROFILE");
        if (!exists)
            fail(2380, QStringLiteral("profile %1 does not exist").arg(s.name));
        if (s.name == QLatin1String("DEFAULT"))
            fail(2381, QStringLiteral("cannot drop PUBLIC_DEFAULT profile"));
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
        for (const Resource &r : kResources)
            exec(QStringLiteral("INSERT INTO \"vm$profiles\" VALUES (?, ?, ?, 'DEFAULT')"),
                {s.name, QString::fromLatin1(r.name), QString::fromLatin1(r.type)});
    } else {
        need("ALTER PROFILE");
        if (!exists)
            fail(2380, QStringLiteral("profile %1 does not exist").arg(s.name));
    }
    for (const auto &l : s.limits) {
        QString v = l.second;
        if (s.name == QLatin1String("DEFAULT") && v == QLatin1String("DEFAULT"))
            fail(2377, QStringLiteral("invalid resource limit"));
        exec(QStringLiteral(
                 "UPDATE \"vm$profiles\" SET limit_value = ? WHERE profile = ? AND resource_name = ?"),
            {v, s.name, l.first});
    }
}

// ---------------------------------------------------------------- catalog and views

const char *const kStorageCatalogDdl = R"SQL(
CREATE TABLE IF NOT EXISTS "vm$tablespaces" (
  ts_no INTEGER PRIMARY KEY, tablespace_name TEXT NOT NULL UNIQUE, block_size INTEGER, initial_extent INTEGER, next_extent INTEGER,
  min_extents INTEGER, max_extents INTEGER, max_size INTEGER, pct_increase INTEGER, min_extlen INTEGER, status TEXT, contents TEXT,
  logging TEXT, force_logging TEXT, extent_management TEXT, allocation_type TEXT, segment_space_management TEXT,
  def_tab_compression TEXT, retention TEXT, bigfile TEXT, backup TEXT DEFAULT 'NO', created TEXT);
CREATE TABLE IF NOT EXISTS "vm$datafiles" (
  file_id INTEGER, file_type TEXT, file_name TEXT NOT NULL UNIQUE, tablespace_name TEXT, bytes INTEGER, used_bytes INTEGER,
  status TEXT, online_status TEXT, autoextensible TEXT, maxbytes INTEGER, increment_by INTEGER, created TEXT,
  PRIMARY KEY (file_type, file_id));
CREATE TABLE IF NOT EXISTS "vm$rollback_segs" (
  segment_id INTEGER PRIMARY KEY, segment_name TEXT NOT NULL UNIQUE, owner TEXT, tablespace_name TEXT, initial_extent INTEGER,
  next_extent INTEGER, min_extents INTEGER, max_extents INTEGER, pct_increase INTEGER, optimal INTEGER, status TEXT,
  file_id INTEGER, block_id INTEGER, created TEXT);
CREATE TABLE IF NOT EXISTS "vm$directories" (object_id INTEGER, directory_name TEXT PRIMARY KEY, directory_path TEXT);
CREATE TABLE IF NOT EXISTS "vm$db_links" (
  object_id INTEGER, owner TEXT, db_link TEXT, username TEXT, password_hash TEXT, salt TEXT, host TEXT, shared TEXT, created TEXT,
  PRIMARY KEY (owner, db_link));
CREATE TABLE IF NOT EXISTS "vm$role_passwords" (role TEXT PRIMARY KEY, password_hash TEXT, salt TEXT);
CREATE TABLE IF NOT EXISTS "vm$profiles" (profile TEXT, resource_name TEXT, resource_type TEXT, limit_value TEXT,
  PRIMARY KEY (profile, resource_name));
CREATE TABLE IF NOT EXISTS "vm$system_privilege_map" (privilege INTEGER PRIMARY KEY, name TEXT UNIQUE, property INTEGER);
)SQL";

// The instance's own tablespaces, files and SYSTEM rollback segment, written once: a file of an
// older build gets them when the tables are created, and later rebuilds leave them as changed.
const char *const kStorageFixedRows = R"SQL(
INSERT OR IGNORE INTO "vm$tablespaces" VALUES
  (0, 'SYSTEM', 8192, 65536, NULL, 1, 2147483645, 2147483645, NULL, 65536, 'ONLINE', 'PERMANENT', 'LOGGING', 'NO', 'LOCAL', 'SYSTEM',
   'MANUAL', 'DISABLED', 'NOT APPLY', 'NO', 'NO', datetime('now')),
  (1, 'SYSAUX', 8192, 65536, NULL, 1, 2147483645, 2147483645, NULL, 65536, 'ONLINE', 'PERMANENT', 'LOGGING', 'NO', 'LOCAL', 'SYSTEM',
   'AUTO', 'DISABLED', 'NOT APPLY', 'NO', 'NO', datetime('now')),
  (2, 'UNDOTBS1', 8192, 65536, NULL, 1, 2147483645, 2147483645, NULL, 65536, 'ONLINE', 'UNDO', 'LOGGING', 'NO', 'LOCAL', 'SYSTEM',
   'MANUAL', 'DISABLED', 'NOGUARANTEE', 'NO', 'NO', datetime('now')),
  (3, 'TEMP', 8192, 1048576, 1048576, 1, NULL, 2147483645, 0, 1048576, 'ONLINE', 'TEMPORARY', 'NOLOGGING', 'NO', 'LOCAL', 'UNIFORM',
   'MANUAL', 'DISABLED', 'NOT APPLY', 'NO', 'NO', datetime('now')),
  (4, 'USERS', 8192, 65536, NULL, 1, 2147483645, 2147483645, NULL, 65536, 'ONLINE', 'PERMANENT', 'LOGGING', 'NO', 'LOCAL', 'SYSTEM',
   'AUTO', 'DISABLED', 'NOT APPLY', 'NO', 'NO', datetime('now'));
INSERT OR IGNORE INTO "vm$datafiles" VALUES
  (1, 'DATA', '/u01/app/oracle/oradata/LOCAL/system01.dbf', 'SYSTEM', 838860800, 744488960, 'AVAILABLE', 'SYSTEM', 'YES',
   34359721984, 1280, datetime('now')),
  (2, 'DATA', '/u01/app/oracle/oradata/LOCAL/sysaux01.dbf', 'SYSAUX', 576716800, 482344960, 'AVAILABLE', 'ONLINE', 'YES',
   34359721984, 1280, datetime('now')),
  (3, 'DATA', '/u01/app/oracle/oradata/LOCAL/undotbs01.dbf', 'UNDOTBS1', 209715200, 20971520, 'AVAILABLE', 'ONLINE', 'YES',
   34359721984, 640, datetime('now')),
  (4, 'DATA', '/u01/app/oracle/oradata/LOCAL/users01.dbf', 'USERS', 5242880, 1310720, 'AVAILABLE', 'ONLINE', 'YES',
   34359721984, 160, datetime('now')),
  (1, 'TEMP', '/u01/app/oracle/oradata/LOCAL/temp01.dbf', 'TEMP', 33554432, 0, 'ONLINE', 'ONLINE', 'YES',
   34359721984, 80, datetime('now'));
INSERT OR IGNORE INTO "vm$rollback_segs" VALUES
  (0, 'SYSTEM', 'SYS', 'SYSTEM', 114688, 57344, 1, 32765, NULL, NULL, 'ONLINE', 1, 128, datetime('now'));
)SQL";

#define TABLESPACE_COLUMNS                                                                                   \
    "TABLESPACE_NAME VARCHAR2(30), BLOCK_SIZE NUMBER, INITIAL_EXTENT NUMBER, NEXT_EXTENT NUMBER, "           \
    "MIN_EXTENTS NUMBER, "                                                                                   \
    "MAX_EXTENTS NUMBER, MAX_SIZE NUMBER, PCT_INCREASE NUMBER, MIN_EXTLEN NUMBER, STATUS VARCHAR2(9), "      \
    "CONTENTS VARCHAR2(21), "                                                                                \
    "LOGGING VARCHAR2(9), FORCE_LOGGING VARCHAR2(3), EXTENT_MANAGEMENT VARCHAR2(10), ALLOCATION_TYPE "       \
    "VARCHAR2(9), "                                                                                          \
    "PLUGGED_IN VARCHAR2(3), SEGMENT_SPACE_MANAGEMENT VARCHAR2(6), DEF_TAB_COMPRESSION VARCHAR2(8), "        \
    "RETENTION VARCHAR2(11), "                                                                               \
    "BIGFILE VARCHAR2(3), PREDICATE_EVALUATION VARCHAR2(7), ENCRYPTED VARCHAR2(3), COMPRESS_FOR "            \
    "VARCHAR2(30), "                                                                                         \
    "DEF_INMEMORY VARCHAR2(8), SHARED VARCHAR2(13), DEF_INDEX_COMPRESSION VARCHAR2(8), LOST_WRITE_PROTECT "  \
    "VARCHAR2(7), "                                                                                          \
    "CHUNK_TABLESPACE VARCHAR2(1)"
#define TABLESPACE_SQL                                                                                       \
    "SELECT tablespace_name, block_size, initial_extent, next_extent, min_extents, max_extents, max_size, "  \
    "pct_increase, "                                                                                         \
    "min_extlen, status, contents, logging, force_logging, extent_management, allocation_type, 'NO', "       \
    "segment_space_management, "                                                                             \
    "def_tab_compression, retention, bigfile, 'HOST', 'NO', CASE WHEN def_tab_compression = 'ENABLED' THEN " \
    "'BASIC' END, "                                                                                          \
    "'DISABLED', 'SHARED', 'DISABLED', 'OFF', 'N' FROM \"vm$tablespaces\""

#define FILE_COLUMNS                                                                                         \
    "FILE_NAME VARCHAR2(513), FILE_ID NUMBER, TABLESPACE_NAME VARCHAR2(30), BYTES NUMBER, BLOCKS NUMBER, "   \
    "STATUS VARCHAR2(9), "                                                                                   \
    "RELATIVE_FNO NUMBER, AUTOEXTENSIBLE VARCHAR2(3), MAXBYTES NUMBER, MAXBLOCKS NUMBER, INCREMENT_BY "      \
    "NUMBER, "                                                                                               \
    "USER_BYTES NUMBER, USER_BLOCKS NUMBER"
#define FILE_SQL                                                                                             \
    "SELECT file_name, file_id, tablespace_name, bytes, bytes / 8192, status, file_id, autoextensible, "     \
    "maxbytes, "                                                                                             \
    "maxbytes / 8192, increment_by, bytes - 1048576, bytes / 8192 - 128"

struct View
{
    const char *name;
    const char *columns;
    const char *sql;
    bool publicAccess;
};

const View kViews[] = {
    {"DBA_TABLESPACES", TABLESPACE_COLUMNS, TABLESPACE_SQL, false},
    // Every tablespace is usable by every user here: USER_TABLESPACES lists them all.
    {"USER_TABLESPACES", TABLESPACE_COLUMNS, TABLESPACE_SQL, true},
    {"TS$",
        "TS# NUMBER, NAME VARCHAR2(128), OWNER# NUMBER, ONLINE$ NUMBER, CONTENTS$ NUMBER, UNDOFILE# NUMBER, "
        "UNDOBLOCK# NUMBER, "
        "BLOCKSIZE NUMBER, INC# NUMBER, SCNWRP NUMBER, SCNBAS NUMBER, DFLMINEXT NUMBER, DFLMAXEXT NUMBER, "
        "DFLINIT NUMBER, "
        "DFLINCR NUMBER, DFLMINLEN NUMBER, DFLEXTPCT NUMBER, DFLOGGING NUMBER, AFFSTRENGTH NUMBER, BITMAPPED "
        "NUMBER, PLUGGED NUMBER, "
        "DIRECTALLOWED NUMBER, FLAGS NUMBER, PITRSCNWRP NUMBER, PITRSCNBAS NUMBER, OWNERINSTANCE "
        "VARCHAR2(30), BACKUPOWNER VARCHAR2(30), "
        "GROUPNAME VARCHAR2(30), SPARE1 NUMBER, SPARE2 NUMBER, SPARE3 VARCHAR2(1000), SPARE4 DATE",
        "SELECT ts_no, tablespace_name, 0, CASE status WHEN 'ONLINE' THEN 1 WHEN 'OFFLINE' THEN 2 ELSE 4 "
        "END, "
        "CASE contents WHEN 'TEMPORARY' THEN 1 ELSE 0 END, NULL, NULL, block_size, 0, 0, 0, min_extents, "
        "max_extents, "
        "initial_extent / 8192, next_extent / 8192, min_extlen / 8192, pct_increase, CASE logging WHEN "
        "'LOGGING' THEN 1 ELSE 0 END, 0, "
        "CASE extent_management WHEN 'LOCAL' THEN CASE allocation_type WHEN 'UNIFORM' THEN min_extlen / 8192 "
        "ELSE 8 END ELSE 0 END, "
        "0, 1, CASE WHEN contents = 'UNDO' THEN 16 ELSE 0 END + CASE WHEN segment_space_management = 'AUTO' "
        "THEN 32 ELSE 0 END "
        "+ CASE WHEN bigfile = 'YES' THEN 256 ELSE 0 END, 0, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL "
        "FROM \"vm$tablespaces\"",
        false},
    {"DBA_DATA_FILES", FILE_COLUMNS ", ONLINE_STATUS VARCHAR2(7), LOST_WRITE_PROTECT VARCHAR2(7)",
        FILE_SQL ", online_status, 'OFF' FROM \"vm$datafiles\" WHERE file_type = 'DATA'", false},
    {"DBA_TEMP_FILES", FILE_COLUMNS ", SHARED VARCHAR2(13), INST_ID NUMBER",
        FILE_SQL ", 'SHARED', NULL FROM \"vm$datafiles\" WHERE file_type = 'TEMP'", false},
    // The free space of a file: what lies beyond its used part, as one extent.
    {"DBA_FREE_SPACE",
        "TABLESPACE_NAME VARCHAR2(30), FILE_ID NUMBER, BLOCK_ID NUMBER, BYTES NUMBER, BLOCKS NUMBER, "
        "RELATIVE_FNO NUMBER",
        "SELECT f.tablespace_name, f.file_id, f.used_bytes / 8192 + 1, f.bytes - f.used_bytes, (f.bytes - "
        "f.used_bytes) / 8192, "
        "f.file_id FROM \"vm$datafiles\" f JOIN \"vm$tablespaces\" t ON t.tablespace_name = "
        "f.tablespace_name "
        "WHERE f.file_type = 'DATA' AND f.bytes > f.used_bytes AND t.status <> 'OFFLINE'",
        false},
    {"DBA_ROLLBACK_SEGS",
        "SEGMENT_NAME VARCHAR2(30), OWNER VARCHAR2(6), TABLESPACE_NAME VARCHAR2(30), SEGMENT_ID NUMBER, "
        "FILE_ID NUMBER, "
        "BLOCK_ID NUMBER, INITIAL_EXTENT NUMBER, NEXT_EXTENT NUMBER, MIN_EXTENTS NUMBER, MAX_EXTENTS NUMBER, "
        "PCT_INCREASE NUMBER, "
        "STATUS VARCHAR2(16), INSTANCE_NUM VARCHAR2(40), RELATIVE_FNO NUMBER",
        "SELECT segment_name, owner, tablespace_name, segment_id, file_id, block_id, initial_extent, "
        "next_extent, min_extents, "
        "max_extents, pct_increase, status, NULL, file_id FROM \"vm$rollback_segs\"",
        false},
    {"DBA_DIRECTORIES",
        "OWNER VARCHAR2(128), DIRECTORY_NAME VARCHAR2(128), DIRECTORY_PATH VARCHAR2(4000), ORIGIN_CON_ID "
        "NUMBER",
        "SELECT 'SYS', directory_name, directory_path, 0 FROM \"vm$directories\"", false},
    {"ALL_DIRECTORIES",
        "OWNER VARCHAR2(128), DIRECTORY_NAME VARCHAR2(128), DIRECTORY_PATH VARCHAR2(4000), ORIGIN_CON_ID "
        "NUMBER",
        "SELECT 'SYS', directory_name, directory_path, 0 FROM \"vm$directories\" WHERE ora_visible('SYS', "
        "directory_name)",
        true},
    // Link passwords are never shown: the catalog holds only their salted hashes.
    {"DBA_DB_LINKS",
        "OWNER VARCHAR2(128), DB_LINK VARCHAR2(128), USERNAME VARCHAR2(128), HOST VARCHAR2(2000), CREATED "
        "DATE, HIDDEN VARCHAR2(3), "
        "SHARD_INTERNAL VARCHAR2(3), VALID VARCHAR2(3), INTRA_CDB VARCHAR2(3)",
        "SELECT owner, db_link, CASE WHEN username = 'CURRENT_USER' THEN NULL ELSE username END, host, "
        "created, 'NO', 'NO', 'YES', "
        "'NO' FROM \"vm$db_links\"",
        false},
    {"ALL_DB_LINKS",
        "OWNER VARCHAR2(128), DB_LINK VARCHAR2(128), USERNAME VARCHAR2(128), HOST VARCHAR2(2000), CREATED "
        "DATE, HIDDEN VARCHAR2(3), "
        "SHARD_INTERNAL VARCHAR2(3), VALID VARCHAR2(3), INTRA_CDB VARCHAR2(3)",
        "SELECT owner, db_link, CASE WHEN username = 'CURRENT_USER' THEN NULL ELSE username END, host, "
        "created, 'NO', 'NO', 'YES', "
        "'NO' FROM \"vm$db_links\" WHERE owner IN (ora_user(), 'PUBLIC') OR ora_visible(owner, NULL)",
        true},
    {"USER_DB_LINKS",
        "DB_LINK VARCHAR2(128), USERNAME VARCHAR2(128), PASSWORD VARCHAR2(128), HOST VARCHAR2(2000), CREATED "
        "DATE, "
        "HIDDEN VARCHAR2(3), SHARD_INTERNAL VARCHAR2(3), VALID VARCHAR2(3), INTRA_CDB VARCHAR2(3)",
        "SELECT db_link, CASE WHEN username = 'CURRENT_USER' THEN NULL ELSE username END, NULL, host, "
        "created, 'NO', 'NO', 'YES', "
        "'NO' FROM \"vm$db_links\" WHERE owner = ora_user()",
        true},
    {"DBA_ROLES",
        "ROLE VARCHAR2(128), ROLE_ID NUMBER, PASSWORD_REQUIRED VARCHAR2(8), AUTHENTICATION_TYPE "
        "VARCHAR2(11), COMMON VARCHAR2(3), "
        "ORACLE_MAINTAINED VARCHAR2(1), INHERITED VARCHAR2(3), IMPLICIT VARCHAR2(3), EXTERNAL_NAME "
        "VARCHAR2(4000)",
        "SELECT role, role_id, password_required, CASE password_required WHEN 'YES' THEN 'PASSWORD' WHEN "
        "'EXTERNAL' THEN 'EXTERNAL' "
        "WHEN 'GLOBAL' THEN 'GLOBAL' WHEN 'APPLICATION' THEN 'APPLICATION' ELSE 'NONE' END, 'NO', "
        "CASE WHEN role_id < 100 THEN 'Y' ELSE 'N' END, 'NO', 'NO', NULL FROM \"vm$roles\"",
        false},
    // The roles the current user holds, directly or through other roles.
    {"ROLE_SYS_PRIVS",
        "ROLE VARCHAR2(128), PRIVILEGE VARCHAR2(40), ADMIN_OPTION VARCHAR2(3), COMMON VARCHAR2(3), INHERITED "
        "VARCHAR2(3)",
        "WITH RECURSIVE r(role) AS (SELECT granted_role FROM \"vm$role_privs\" WHERE grantee IN (ora_user(), "
        "'PUBLIC') "
        "UNION SELECT p.granted_role FROM \"vm$role_privs\" p JOIN r ON p.grantee = r.role) "
        "SELECT s.grantee, s.privilege, s.admin_option, 'NO', 'NO' FROM \"vm$sys_privs\" s JOIN r ON r.role "
        "= s.grantee",
        true},
    {"ROLE_ROLE_PRIVS",
        "ROLE VARCHAR2(128), GRANTED_ROLE VARCHAR2(128), ADMIN_OPTION VARCHAR2(3), COMMON VARCHAR2(3), "
        "INHERITED VARCHAR2(3)",
        "WITH RECURSIVE r(role) AS (SELECT granted_role FROM \"vm$role_privs\" WHERE grantee IN (ora_user(), "
        "'PUBLIC') "
        "UNION SELECT p.granted_role FROM \"vm$role_privs\" p JOIN r ON p.grantee = r.role) "
        "SELECT p.grantee, p.granted_role, p.admin_option, 'NO', 'NO' FROM \"vm$role_privs\" p JOIN r ON "
        "r.role = p.grantee",
        true},
    {"SYSTEM_PRIVILEGE_MAP", "PRIVILEGE NUMBER, NAME VARCHAR2(40), PROPERTY NUMBER, COMMON VARCHAR2(3)",
        "SELECT privilege, name, property, 'NO' FROM \"vm$system_privilege_map\"", true},
    {"DBA_PROFILES",
        "PROFILE VARCHAR2(128), RESOURCE_NAME VARCHAR2(32), RESOURCE_TYPE VARCHAR2(8), LIMIT VARCHAR2(128), "
        "COMMON VARCHAR2(3), "
        "INHERITED VARCHAR2(3), IMPLICIT VARCHAR2(3)",
        "SELECT profile, resource_name, resource_type, limit_value, 'NO', 'NO', 'NO' FROM \"vm$profiles\"",
        false},
};

} // namespace

bool parseStorageStatement(const std::vector<Token> &tokens, size_t &i, Statement &st)
{
    const Token &first = tokens[i];
    if (!first.isWord("CREATE") && !first.isWord("ALTER") && !first.isWord("DROP"))
        return false;
    StorageParser p(tokens, i);
    auto s = std::make_shared<StorageStatement>();
    if (!p.parse(*s))
        return false;
    i = p.pos();
    st.kind = Statement::StorageDdl;
    st.storage = std::move(s);
    return true;
}

void parseDefaultRoleClause(const std::vector<Token> &tokens, size_t &i, CreateUser &u)
{
    StorageParser p(tokens, i);
    p.defaultRoles(u);
    i = p.pos();
}

void runStorageStatement(sqlite3 *db, LocalCatalog &catalog, const SessionEnv &env, const StorageStatement &s)
{
    StorageRunner(db, catalog, env).run(s);
}

void applyUserStorageOptions(sqlite3 *db, const CreateUser &u)
{
    if (!u.profile.isEmpty()
        && !queryValue(db, QStringLiteral("SELECT 1 FROM \"vm$profiles\" WHERE profile = ?"), {u.profile})
                .isValid())
        fail(2380, QStringLiteral("profile %1 does not exist").arg(u.profile));
    auto contents = [&](const QString &ts) {
        const QVariant c = queryValue(
            db, QStringLiteral("SELECT contents FROM \"vm$tablespaces\" WHERE tablespace_name = ?"), {ts});
        if (!c.isValid())
            fail(959, QStringLiteral("tablespace '%1' does not exist").arg(ts));
        return c.toString();
    };
    if (!u.defaultTablespace.isEmpty() && contents(u.defaultTablespace) != QLatin1String("PERMANENT"))
        fail(12911, QStringLiteral("permanent tablespace cannot be temporary tablespace"));
    if (!u.temporaryTablespace.isEmpty() && contents(u.temporaryTablespace) != QLatin1String("TEMPORARY"))
        fail(12910, QStringLiteral("cannot specify temporary tablespace as default tablespace"));
    for (const auto &q : u.quotas)
        if (contents(q.first) != QLatin1String("PERMANENT"))
            fail(30041, QStringLiteral("Cannot grant quota on the tablespace"));
    if (!u.defaultRole)
        return;
    for (const QString &r : u.defaultRoles) {
        if (!queryValue(db, QStringLiteral("SELECT 1 FROM \"vm$roles\" WHERE role = ?"), {r}).isValid())
            fail(1919, QStringLiteral("role '%1' does not exist").arg(r));
        if (!queryValue(db,
                QStringLiteral("SELECT 1 FROM \"vm$role_privs\" WHERE grantee = ? AND granted_role = ?"),
                {u.name, r})
                 .isValid())
            fail(1955, QStringLiteral("DEFAULT ROLE '%1' not granted to user").arg(r));
    }
    SqlStmt(db, QStringLiteral("UPDATE \"vm$role_privs\" SET default_role = ? WHERE grantee = ?"))
        .bindAll(u.defaultRoleAll ? QStringLiteral("YES") : QStringLiteral("NO"), u.name)
        .run();
    for (const QString &r : u.defaultRoles)
        SqlStmt(db,
            QStringLiteral(
                "UPDATE \"vm$role_privs\" SET default_role = ? WHERE grantee = ? AND granted_role = ?"))
            .bindAll(u.defaultRoleAll ? QStringLiteral("NO") : QStringLiteral("YES"), u.name, r)
            .run();
}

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

void installStorageDictionary(sqlite3 *db, qint64 &nextId)
{
    execSql(db, QString::fromUtf8(kStorageCatalogDdl));
    if (queryValue(db, QStringLiteral("SELECT count(*) FROM \"vm$tablespaces\"")).toLongLong() == 0)
        execSql(db, QString::fromUtf8(kStorageFixedRows));
    for (const Resource &r : kResources)
        SqlStmt(db, QStringLiteral("INSERT OR IGNORE INTO \"vm$profiles\" VALUES ('DEFAULT', ?, ?, ?)"))
            .bindAll(QString::fromLatin1(r.name), QString::fromLatin1(r.type), QString::fromLatin1(r.dflt))
            .run();
    for (const SysPriv &p : kSystemPrivileges) {
        const QString name = QString::fromLatin1(p.name);
        const bool admin = name.startsWith(QLatin1String("SYS")) && !name.contains(QLatin1Char(' '));
        SqlStmt(db, QStringLiteral("INSERT OR IGNORE INTO \"vm$system_privilege_map\" VALUES (?, ?, ?)"))
            .bindAll(p.number, name, admin ? 1 : 0)
            .run();
    }
    for (const View &v : kViews) {
        const QString name = QString::fromLatin1(v.name);
        // SYS.TS$ is a base table in Oracle: it has no public synonym.
        addDictionaryView(db, nextId, name, QString::fromLatin1(v.columns), QString::fromLatin1(v.sql),
            v.publicAccess, name == QLatin1String("TS$") ? QStringList() : QStringList {name});
    }
}

} // namespace engine
