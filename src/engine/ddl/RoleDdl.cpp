// Roles (see StorageDdl.h): CREATE ROLE [NOT IDENTIFIED | IDENTIFIED BY / EXTERNALLY / GLOBALLY /
// USING package], ALTER ROLE, DROP ROLE, the DEFAULT ROLE clause of ALTER USER, and the map of
// Oracle's system privileges with their numbers (SYSTEM_PRIVILEGE_MAP). Grants themselves are
// the catalog's.
#include "engine/ddl/StorageDdlInternal.h"

#include "engine/functions/SqlFunctions.h"

namespace engine {
namespace storageddl {

namespace {

// One row of the privilege table below. The names are string literals in Latin-1, which
// installSystemPrivilegeMap turns into QString when it copies the rows into the catalog.
struct SysPriv
{
    // Becomes the primary key of vm$system_privilege_map, where the name is unique as well. The
    // rows go in with INSERT OR IGNORE, so a row that repeats an earlier number or name is skipped
    // without an error.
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

} // namespace

// ---------------------------------------------------------------- parser

bool StorageParser::role(StorageStatement &s)
{
    // Returning false here has consumed nothing after the verb, so parse() can offer the same
    // words to the next kind. Once ROLE is read the statement belongs to this method: it either
    // reads to the end and returns true or raises an error.
    if (!acceptWord("ROLE"))
        return false;
    s.object = StorageStatement::Role;
    s.name = objectName(1937, "missing or invalid role name");
    // DROP ROLE takes nothing but the name. The error is set before end(), so that words after the
    // name are reported as ORA-00933 and not as a bad option.
    if (s.verb == StorageStatement::Drop) {
        setBad(933, "SQL command not properly ended");
        end();
        return true;
    }
    setBad(922, "missing or invalid option");
    // NOT IDENTIFIED leaves both the password and the path empty, and the runner turns that into
    // password_required 'NO', the same as CREATE ROLE with no clause. For ALTER ROLE the clause
    // matters, because it is how an earlier password is taken away.
    if (acceptWord("NOT")) {
        expect("IDENTIFIED");
        s.notIdentified = true;
    } else if (acceptWord("IDENTIFIED")) {
        // The ways to identify a role exclude each other. A password goes into s.password; the
        // other three put a word into s.path, which the runner writes unchanged to
        // password_required. So IDENTIFIED GLOBALLY ends up as 'GLOBAL' in vm$roles, and a new way
        // would need only its own word here.
        if (acceptWord("BY")) {
            if (!isName(peek()))
                fail(988, QStringLiteral("missing or invalid password(s)"));
            s.password = next().str();
        } else if (acceptWord("EXTERNALLY")) {
            s.path = QStringLiteral("EXTERNAL");
        } else if (acceptWord("GLOBALLY")) {
            s.path = QStringLiteral("GLOBAL");
        } else if (acceptWord("USING")) {
            // The package name is checked and read over, but not kept: the catalog records only
            // that the role is of the APPLICATION kind.
            if (!isName(peek()))
                bad();
            s.path = QStringLiteral("APPLICATION");
            next();
            // Reads the further parts of a qualified name, a dot and a name at a time. For
            // sec.pkg, next() takes sec and one pass takes the dot and pkg. A dot with no name
            // after it stops the loop and stays unread, so the checks that follow meet it as an
            // unexpected token.
            while (peek().isOp(".") && isName(peek(1)))
                skip(2);
        } else {
            bad();
        }
    } else if (s.verb == StorageStatement::Alter) {
        // ALTER ROLE must say how the role is identified from now on, as it has nothing else to
        // change. CREATE ROLE may leave the clause out and then makes a role without a password.
        bad();
    }
    containerClause();
    end();
    return true;
}

// Reads what follows DEFAULT ROLE: NONE, ALL, ALL EXCEPT a list, or a list. It stops after its own
// clause without calling end(), since other clauses of ALTER USER may follow.
// applyUserStorageOptions checks the names and stores the result.
void StorageParser::defaultRoles(CreateUser &u)
{
    // Set for each form of the clause, because NONE and plain ALL leave the list empty. Without
    // this flag applyUserStorageOptions could not tell DEFAULT ROLE NONE from a statement that has
    // no such clause, and it returns early when the flag is off.
    u.defaultRole = true;
    if (acceptWord("NONE")) {
        u.defaultRoleNone = true;
        return;
    }
    if (acceptWord("ALL")) {
        u.defaultRoleAll = true;
        // After EXCEPT the names below are the exceptions. The same list field serves both
        // meanings, and defaultRoleAll tells which one holds: with it set the listed roles are
        // switched off, without it they are switched on.
        if (!acceptWord("EXCEPT"))
            return;
    }
    // The body runs before the comma is tested, so at least one name is required, and a comma must
    // be followed by another name.
    do {
        if (!isName(peek()))
            fail(1937, QStringLiteral("missing or invalid role name"));
        u.defaultRoles << next().str();
    } while (acceptOp(","));
}

// ---------------------------------------------------------------- execution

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
        exec(QStringLiteral("DELETE FROM \"vm$col_privs\" WHERE grantee = ?"), {s.name});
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

// Can be run again on a filled table: rows already there are left alone and rows added to the list
// since then are inserted. For the same reason, a changed name under an existing number does not
// reach a catalog that already holds that number.
void installSystemPrivilegeMap(sqlite3 *db)
{
    for (const SysPriv &p : kSystemPrivileges) {
        const QString name = QString::fromLatin1(p.name);
        // Property 1 marks the administrative privileges, recognised by a single word that starts
        // with SYS: SYSDBA, SYSOPER, SYSBACKUP, SYSDG, SYSKM and SYSRAC. ALTER SYSTEM fails the
        // test by its start and gets 0. A new privilege whose name has this form would be marked
        // too.
        const bool admin = name.startsWith(QLatin1String("SYS")) && !name.contains(QLatin1Char(' '));
        SqlStmt(db, QStringLiteral("INSERT OR IGNORE INTO \"vm$system_privilege_map\" VALUES (?, ?, ?)"))
            .bindAll(p.number, name, admin ? 1 : 0)
            .run();
    }
}

} // namespace storageddl

using namespace storageddl;

// Lets the parser of ALTER USER hand over this one clause. On entry i must be at the token after
// DEFAULT ROLE; on return it is at the first token the clause did not use, where the caller goes
// on. An error leaves by exception before i is written back.
void parseDefaultRoleClause(const std::vector<Token> &tokens, size_t &i, CreateUser &u)
{
    StorageParser p(tokens, i);
    p.defaultRoles(u);
    i = p.index();
}

} // namespace engine
