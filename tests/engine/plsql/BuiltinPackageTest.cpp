// The built-in packages as a block calls them: found by name in the registry, with Oracle's
// errors for a package or procedure that does not exist, arguments evaluated only when the
// procedure needs them, and DBMS_OUTPUT's buffer round trip.
#include "engine/plsql/BuiltinPackage.h"
#include "engine/LocalTestDb.h"

#include <gtest/gtest.h>

namespace {

// The first test asks the registry directly; the others run anonymous blocks in a session and look
// at what comes back. Failures are compared as full messages through errorText() or as numbers
// through errorCode(), results through bind values, takeOutput() and the session's env(). State
// set by one block, such as buffered output or the module name, is read by later statements of the
// same session, so the order of the calls within a test matters.
class BuiltinPackages : public LocalTestDb
{
protected:
    // Empty text means the statement ran, so a block that should fail but succeeds shows up as a
    // mismatch with the expected message. Exceptions other than EngineError pass through to the
    // test framework.
    static QString errorText(LocalSession &s, const QString &sql)
    {
        try {
            s.execute(sql);
        } catch (const EngineError &e) {
            return e.message();
        }
        return QString();
    }
};

// The procedure is looked up inside its own package: PUT_LINE exists in DBMS_OUTPUT, yet DBMS_LOCK
// with PUT_LINE must not be found.
TEST_F(BuiltinPackages, RegistryFindsPackagesAndProceduresByTheirExactNames)
{
    using engine::findBuiltinPackage;
    const struct
    {
        const char *package, *procedure;
        bool found;
    } cases[] = {
        {"DBMS_OUTPUT", "PUT_LINE", true}, {"DBMS_OUTPUT", "GET_LINES", true},
        {"DBMS_AQADM", "CREATE_QUEUE_TABLE", true}, {"DBMS_LOCK", "SLEEP", true},
        {"DBMS_SESSION", "SLEEP", true}, {"DBMS_MVIEW", "REFRESH", true},
        {"DBMS_APPLICATION_INFO", "SET_CLIENT_INFO", true}, {"DBMS_OUTPUT", "NO_SUCH", false},
        {"DBMS_LOCK", "PUT_LINE", false}, {"NO_SUCH", "PUT_LINE", false},
        {"dbms_output", "PUT_LINE", false}, // the runner passes names as the parser gives them, upper case
    };
    for (const auto &c : cases) {
        const engine::BuiltinPackage *p = findBuiltinPackage(QString::fromLatin1(c.package));
        // An unknown package gives a null pointer, which has to stop the lookup before find() is
        // called.
        const bool found = p && p->find(QString::fromLatin1(c.procedure));
        EXPECT_EQ(found, c.found) << c.package << '.' << c.procedure;
    }
}

// Column 7 is where the called name starts, right after the six characters of "begin ". In the
// last case the name exists but has one argument too few, and that error is expected although no
// bind is supplied for :a.
TEST_F(BuiltinPackages, UnknownNamesFailAsUndeclaredIdentifiers)
{
    auto s = connect();
    const struct
    {
        const char *block, *message;
    } cases[] = {
        {"begin no_such.proc(1); end;",
            "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'NO_SUCH.PROC' must be declared"},
        {"begin dbms_output.no_such; end;",
            "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'DBMS_OUTPUT.NO_SUCH' must be declared"},
        {"begin scott.dbms_output.put_line('x'); end;",
            "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'SCOTT.DBMS_OUTPUT.PUT_LINE' must be "
            "declared"},
        {"begin commit(1); end;",
            "ORA-06550: line 1, column 7:\nPLS-00201: identifier 'COMMIT' must be declared"},
        {"begin dbms_output.get_line(:a); end;",
            "ORA-06550: line 1, column 7:\nPLS-00306: wrong number or types of arguments in call to "
            "'GET_LINE'"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorText(*s, QString::fromLatin1(c.block)), QString::fromLatin1(c.message)) << c.block;
}

TEST_F(BuiltinPackages, OutputIsBufferedOnlyWhileEnabledAndArgumentsWaitUntilNeeded)
{
    auto s = connect();
    // Disabled, PUT_LINE neither evaluates its argument nor keeps anything.
    s->execute(QStringLiteral("begin dbms_output.disable; dbms_output.put_line(1/0); end;"));
    EXPECT_TRUE(s->takeOutput(10).isEmpty());
    // The two PUT calls build one line, which NEW_LINE ends as "a2"; PUT_LINE then adds "b".
    s->execute(QStringLiteral("begin sys.dbms_output.enable(1000); dbms_output.put('a'); dbms_output.put(2); "
                              "dbms_output.new_line; dbms_output.put_line('b'); end;"));
    // With output enabled the argument is evaluated, so the division by zero surfaces. The failed
    // call adds no line to the two already waiting.
    EXPECT_EQ(errorCode(*s, QStringLiteral("begin dbms_output.put_line(1/0); end;")), 1476);

    // N goes in as 5, the most lines wanted, and comes back as 2, the number delivered.
    std::vector<EngineBind> binds
        = {{QStringLiteral("L"), QVariant(), {}, true}, {QStringLiteral("N"), qint64(5), {}, true}};
    s->execute(QStringLiteral("begin dbms_output.get_lines(:l, :n); end;"), binds);
    EXPECT_EQ(binds[0].value.toString(), QStringLiteral("a2\nb"));
    EXPECT_EQ(binds[1].value.toLongLong(), 2);

    binds = {{QStringLiteral("L"), QVariant(), {}, true}, {QStringLiteral("S"), QVariant(), {}, true}};
    // GET_LINES has emptied the buffer, so the line comes back null with status 1.
    s->execute(QStringLiteral("begin dbms_output.get_line(:l, :s); end;"), binds);
    EXPECT_FALSE(binds[0].value.isValid());
    EXPECT_EQ(binds[1].value.toLongLong(), 1); // nothing left

    // Eight characters do not fit a buffer of 5.
    EXPECT_EQ(
        errorCode(*s, QStringLiteral("begin dbms_output.enable(5); dbms_output.put_line('too long'); end;")),
        20000);
}

TEST_F(BuiltinPackages, ApplicationInfoReachesTheSession)
{
    auto s = connect();
    // SET_MODULE fills both the module and the action; SET_ACTION below replaces the action.
    s->execute(QStringLiteral("begin dbms_application_info.set_module('M1', 'A1'); "
                              "dbms_application_info.set_client_info('C1'); end;"));
    EXPECT_EQ(s->env().module, QStringLiteral("M1"));
    EXPECT_EQ(s->env().action, QStringLiteral("A1"));
    EXPECT_EQ(s->env().clientInfo, QStringLiteral("C1"));
    s->execute(QStringLiteral("begin dbms_application_info.set_action('A2'); end;"));
    EXPECT_EQ(s->env().action, QStringLiteral("A2"));
}

} // namespace
