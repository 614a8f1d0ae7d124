// Stored code, object types, triggers and clusters on a LOCAL instance: DDL in the shape Velmora
// writes it, read back through the dictionary views the program queries; compile rules, drops,
// Oracle's errors, and the objects of the demo seed.
#include "engine/ddl/CodeDdl.h"
#include "engine/LocalEngine.h"
#include "engine/session/SessionCore.h"

#include "LocalTestDb.h"
#include "common/TestSupport.h"

using namespace engine;

namespace {

// Runs Oracle DDL against the local engine and checks what the dictionary views then report,
// mostly with the queries the program itself sends. A test connects, executes statements and
// compares rows as text, where a null reads as NULL; for failures it compares the bare ORA number,
// with 0 for success. Statements within a test build on each other, so their order matters: an
// object has to exist before it is replaced, compiled, granted or dropped. Many checks rest on
// seeded SCOTT objects such as EMP_MGMT, ADD_DEPT, EMP_BIU and ADDRESS_T, and changing the seed
// changes the expected rows.
class CodeDb : public LocalTestDb
{
protected:
    // Gives the first row, or an empty list when the query finds nothing. A comparison with the
    // expected list then fails with a readable message, where first() on an empty result would be
    // invalid.
    static QStringList row(LocalSession &s, const QString &sql)
    {
        const auto r = rows(s, sql);
        return r.isEmpty() ? QStringList() : r.first();
    }

    // Joins the stored lines in LINE order without adding anything between them, because each one
    // carries its own line end. The name and type are compared as stored, so pass them in upper
    // case.
    static QString source(LocalSession &s, const QString &name, const QString &type)
    {
        QString text;
        for (const QStringList &r : rows(s,
                 QStringLiteral(
                     "SELECT TEXT FROM ALL_SOURCE WHERE OWNER = 'SCOTT' AND NAME = '%1' AND TYPE = '%2' "
                     "ORDER BY LINE")
                     .arg(name, type)))
            text += r.first();
        return text;
    }

    // The type is needed as well as the name, since a package and its body share a name and can
    // differ in status.
    static QString status(LocalSession &s, const QString &name, const QString &type)
    {
        return value(s,
            QStringLiteral("SELECT STATUS FROM ALL_OBJECTS WHERE OWNER = 'SCOTT' AND OBJECT_NAME = '%1' AND "
                           "OBJECT_TYPE = '%2'")
                .arg(name, type));
    }
};

// ---------------------------------------------------------------- source

TEST_F(CodeDb, NewProcedureTemplateIsStoredLineByLineFromItsKindWord)
{
    auto s = connect();
    // Has the parts that must not reach the stored source: CREATE OR REPLACE, the owner and the
    // closing slash line. The CRLF line ends and the blank after IS must survive.
    const QString ddl = QStringLiteral(
        "CREATE OR REPLACE PROCEDURE SCOTT.P_TEMPLATE IS \r\ntmpVar NUMBER;\r\nBEGIN\r\n  tmpVar := 0;\r\n"
        "  EXCEPTION\r\n  WHEN NO_DATA_FOUND THEN\r\n    NULL;\r\n  WHEN OTHERS THEN\r\n    RAISE;\r\n"
        "END P_TEMPLATE;\r\n/\r\n");
    s->execute(ddl);
    const auto lines = rows(*s,
        QStringLiteral("SELECT LINE, TEXT FROM USER_SOURCE WHERE NAME = 'P_TEMPLATE' AND TYPE = 'PROCEDURE' "
                       "ORDER BY LINE"));
    // Ten lines run from PROCEDURE to END; the slash line is not one of them. Asserted because
    // lines[9] is read below.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], (QStringList {QStringLiteral("1"), QStringLiteral("PROCEDURE P_TEMPLATE IS \r\n")}));
    // The last stored line has no line end, since the break before the slash is cut off along with
    // it.
    EXPECT_EQ(lines[9], (QStringList {QStringLiteral("10"), QStringLiteral("END P_TEMPLATE;")}));
    // The editor rebuilds the script as "CREATE OR REPLACE " + the lines joined.
    EXPECT_EQ(QStringLiteral("CREATE OR REPLACE ")
            + source(*s, QStringLiteral("P_TEMPLATE"), QStringLiteral("PROCEDURE")),
        ddl.left(ddl.indexOf(QStringLiteral("\r\n/")))
            .replace(QStringLiteral("SCOTT.P_TEMPLATE"), QStringLiteral("P_TEMPLATE")));
    // The dates depend on the clock, so they are checked for being filled in and not for a value.
    const QStringList obj = row(*s,
        QStringLiteral("SELECT OBJECT_TYPE, STATUS, CREATED, LAST_DDL_TIME, TIMESTAMP FROM ALL_OBJECTS "
                       "WHERE OWNER = 'SCOTT' AND OBJECT_NAME = 'P_TEMPLATE'"));
    ASSERT_EQ(obj.size(), 5);
    EXPECT_EQ(obj[0], QStringLiteral("PROCEDURE"));
    EXPECT_EQ(obj[1], QStringLiteral("VALID"));
    EXPECT_FALSE(obj[2].isEmpty());
    EXPECT_FALSE(obj[4].isEmpty());
    // A procedure without parameters has no ALL_ARGUMENTS rows, but one ALL_PROCEDURES row.
    EXPECT_EQ(
        value(*s, QStringLiteral("SELECT COUNT(*) FROM USER_ARGUMENTS WHERE OBJECT_NAME = 'P_TEMPLATE'")),
        QStringLiteral("0"));
    // A standalone procedure has its name in OBJECT_NAME, leaves PROCEDURE_NAME null and counts as
    // subprogram 1. Package rows differ, as the next test shows.
    EXPECT_EQ(row(*s,
                  QStringLiteral("SELECT OBJECT_TYPE, PROCEDURE_NAME, SUBPROGRAM_ID FROM USER_PROCEDURES "
                                 "WHERE OBJECT_NAME = 'P_TEMPLATE'")),
        (QStringList {QStringLiteral("PROCEDURE"), QStringLiteral("NULL"), QStringLiteral("1")}));
    // OR REPLACE keeps the object's identity.
    const QString id
        = value(*s, QStringLiteral("SELECT OBJECT_ID FROM USER_OBJECTS WHERE OBJECT_NAME = 'P_TEMPLATE'"));
    s->execute(QStringLiteral("CREATE OR REPLACE PROCEDURE P_TEMPLATE AS\nBEGIN\n  NULL;\nEND;"));
    EXPECT_EQ(
        value(*s, QStringLiteral("SELECT OBJECT_ID FROM USER_OBJECTS WHERE OBJECT_NAME = 'P_TEMPLATE'")), id);
    // The new source has four lines where the old one had ten. An exact match proves that no line
    // of the longer version was left behind.
    EXPECT_EQ(source(*s, QStringLiteral("P_TEMPLATE"), QStringLiteral("PROCEDURE")),
        QStringLiteral("PROCEDURE P_TEMPLATE AS\nBEGIN\n  NULL;\nEND;"));
}

TEST_F(CodeDb, ArgumentsOfFunctionsAndPackagesAsTheRunnerReadsThem)
{
    auto s = connect();
    // The runner's argument query, word for word.
    const QString query = QStringLiteral(
        "    SELECT object_name , sequence,  RPAD(' ', data_level*2, ' ') || argument_name AS argument_name, "
        "       (CASE          "
        "WHEN data_type IN ('VARCHAR2','CHAR') then TO_CHAR(nvl(data_length,200))          WHEN data_scale "
        "IS NULL OR data_scale = 0 "
        "THEN TO_CHAR(data_precision)          ELSE TO_CHAR(data_precision) || ',' || TO_CHAR(data_scale)    "
        "    END) DATA_SIZE,        "
        "data_type, in_out,  default_value FROM   ALL_arguments WHERE  package_name is null   AND  "
        "object_name  = DECODE(UPPER(:pName), "
        "'ALL', object_name, UPPER(:pName))   and owner = :pOwner ORDER BY object_name, overload, sequence");
    // The query applies UPPER to the object name, so a lower-case value must work, while the owner
    // is compared as given. The bind is called PNAME but the text says :pName, and it occurs
    // twice: one bind has to serve both places, whatever the case.
    const auto args = rows(*s, query,
        {EngineBind {QStringLiteral("PNAME"), QStringLiteral("add_dept"), {}, false},
            EngineBind {QStringLiteral("POWNER"), QStringLiteral("SCOTT"), {}, false}});
    ASSERT_EQ(args.size(), 3);
    // At data level 0 the RPAD has length 0 and yields null, so the name comes out without
    // indentation. The size is null because the number has no precision.
    EXPECT_EQ(args[0], (QStringList {"ADD_DEPT", "1", "P_DEPTNO", "NULL", "NUMBER", "IN", "NULL"}));
    // The 200 comes from the query and not from the dictionary: a VARCHAR2 parameter has no
    // declared length, and nvl(data_length,200) fills it in.
    EXPECT_EQ(args[1], (QStringList {"ADD_DEPT", "2", "P_DNAME", "200", "VARCHAR2", "IN", "NULL"}));
    EXPECT_EQ(args[2], (QStringList {"ADD_DEPT", "3", "P_LOC", "200", "VARCHAR2", "IN", "NULL"}));

    // A function's return is position 0 without a name; %TYPE takes the column's type.
    EXPECT_EQ(rows(*s,
                  QStringLiteral("SELECT ARGUMENT_NAME, POSITION, SEQUENCE, DATA_LEVEL, DATA_TYPE, IN_OUT, "
                                 "DATA_PRECISION, DATA_SCALE "
                                 "FROM ALL_ARGUMENTS WHERE OWNER = 'SCOTT' AND OBJECT_NAME = "
                                 "'DEPT_HEADCOUNT' ORDER BY SEQUENCE")),
        (QList<QStringList> {{"NULL", "0", "1", "0", "NUMBER", "OUT", "NULL", "NULL"},
            {"P_DEPTNO", "1", "2", "0", "NUMBER", "IN", "2", "0"}}));

    // Package members: each under its subprogram, defaults and OUT modes as declared.
    EXPECT_EQ(
        rows(*s,
            QStringLiteral(
                "SELECT OBJECT_NAME, SUBPROGRAM_ID, ARGUMENT_NAME, POSITION, IN_OUT, DEFAULTED FROM "
                "ALL_ARGUMENTS "
                "WHERE OWNER = 'SCOTT' AND PACKAGE_NAME = 'EMP_MGMT' ORDER BY SUBPROGRAM_ID, SEQUENCE")),
        (QList<QStringList> {{"GET_SALARY", "1", "NULL", "0", "OUT", "N"},
            {"GET_SALARY", "1", "P_EMPNO", "1", "IN", "N"}, {"RAISE_SALARY", "2", "P_EMPNO", "1", "IN", "N"},
            {"RAISE_SALARY", "2", "P_PERCENT", "2", "IN", "Y"}, {"HIRE", "3", "P_ENAME", "1", "IN", "N"},
            {"HIRE", "3", "P_JOB", "2", "IN", "N"}, {"HIRE", "3", "P_DEPTNO", "3", "IN", "N"},
            {"HIRE", "3", "P_EMPNO", "4", "OUT", "N"}}));
    // Row 0 stands for the package itself and has no procedure name. The subprograms follow from 1
    // in the order of their declaration.
    EXPECT_EQ(
        rows(*s,
            QStringLiteral(
                "SELECT PROCEDURE_NAME, SUBPROGRAM_ID, OBJECT_TYPE FROM ALL_PROCEDURES WHERE OWNER = 'SCOTT' "
                "AND OBJECT_NAME = 'EMP_MGMT' ORDER BY SUBPROGRAM_ID")),
        (QList<QStringList> {{"NULL", "0", "PACKAGE"}, {"GET_SALARY", "1", "PACKAGE"},
            {"RAISE_SALARY", "2", "PACKAGE"}, {"HIRE", "3", "PACKAGE"}}));

    // Overloads are numbered in the order of the source.
    s->execute(QStringLiteral("CREATE PACKAGE OVER_PKG IS\n  PROCEDURE put (p IN NUMBER);\n  PROCEDURE put "
                              "(p IN VARCHAR2, q IN OUT DATE);\n"
                              "  FUNCTION flag RETURN BOOLEAN DETERMINISTIC;\nEND;"));
    // The overload number is set where a name occurs more than once, so PUT gets 1 and 2 and FLAG
    // gets null. FLAG takes no parameter but still has a row, for its return value. IN OUT is
    // reported as IN/OUT.
    EXPECT_EQ(rows(*s,
                  QStringLiteral(
                      "SELECT OBJECT_NAME, OVERLOAD, ARGUMENT_NAME, DATA_TYPE, IN_OUT FROM USER_ARGUMENTS "
                      "WHERE PACKAGE_NAME = 'OVER_PKG' ORDER BY SUBPROGRAM_ID, SEQUENCE")),
        (QList<QStringList> {{"PUT", "1", "P", "NUMBER", "IN"}, {"PUT", "2", "P", "VARCHAR2", "IN"},
            {"PUT", "2", "Q", "DATE", "IN/OUT"}, {"FLAG", "NULL", "NULL", "PL/SQL BOOLEAN", "OUT"}}));
    EXPECT_EQ(value(*s,
                  QStringLiteral("SELECT DETERMINISTIC FROM USER_PROCEDURES WHERE OBJECT_NAME = 'OVER_PKG' "
                                 "AND PROCEDURE_NAME = 'FLAG'")),
        QStringLiteral("YES"));
}

// ---------------------------------------------------------------- triggers

TEST_F(CodeDb, TriggersReadBackWithTheirHeadAndBody)
{
    auto s = connect();
    const QStringList biu = row(*s,
        QStringLiteral(
            "SELECT TRIGGER_TYPE, TRIGGERING_EVENT, TABLE_OWNER, BASE_OBJECT_TYPE, TABLE_NAME, "
            "COLUMN_NAME, REFERENCING_NAMES, WHEN_CLAUSE, STATUS, DESCRIPTION, ACTION_TYPE, TRIGGER_BODY "
            "FROM ALL_TRIGGERS WHERE OWNER = 'SCOTT' AND TRIGGER_NAME = 'EMP_BIU'"));
    // The WHEN condition is stored without its parentheses and left out of DESCRIPTION, which ends
    // after FOR EACH ROW. PL/SQL in ACTION_TYPE is padded with blanks to 11 characters, so a
    // reader has to trim it or compare the padded text.
    EXPECT_EQ(biu,
        (QStringList {"BEFORE EACH ROW", "INSERT OR UPDATE", "SCOTT", "TABLE", "EMP", "NULL",
            "REFERENCING NEW AS NEW OLD AS OLD", "NEW.SAL < 0", "ENABLED",
            "SCOTT.EMP_BIU\nBEFORE INSERT OR UPDATE OF SAL, COMM\nON SCOTT.EMP\nREFERENCING NEW AS NEW OLD "
            "AS OLD\nFOR EACH ROW\n",
            "PL/SQL     ", "BEGIN\n  :NEW.SAL := 0;\nEND;"}));
    // Without FOR EACH ROW the type is a statement trigger. The seed leaves this one disabled, so
    // the status must come from the stored state and not from a default.
    EXPECT_EQ(row(*s,
                  QStringLiteral("SELECT TRIGGER_TYPE, TRIGGERING_EVENT, STATUS FROM USER_TRIGGERS WHERE "
                                 "TRIGGER_NAME = 'EMP_AUDIT_AD'")),
        (QStringList {"AFTER STATEMENT", "DELETE", "DISABLED"}));
    // Both columns are in the UPDATE OF list, but usage comes from the body: SAL is assigned there
    // and gets NEW OUT, while COMM is not mentioned and gets null. The read of NEW.SAL in the WHEN
    // clause does not add an IN.
    EXPECT_EQ(rows(*s,
                  QStringLiteral("SELECT COLUMN_NAME, COLUMN_LIST, COLUMN_USAGE FROM ALL_TRIGGER_COLS WHERE "
                                 "TRIGGER_OWNER = 'SCOTT' "
                                 "AND TRIGGER_NAME = 'EMP_BIU' ORDER BY COLUMN_NAME")),
        (QList<QStringList> {{"COMM", "YES", "NULL"}, {"SAL", "YES", "NEW OUT"}}));

    // The trigger dialog's DDL: CRLF lines, referencing names as typed, the body template.
    s->execute(QStringLiteral(
        "CREATE OR REPLACE TRIGGER SCOTT.DEPT_BI\r\nBEFORE INSERT OR UPDATE\r\nON SCOTT.DEPT\r\n"
        "REFERENCING NEW AS New OLD AS Old\r\nFOR EACH ROW\r\n\r\nDECLARE\r\ntmpVar NUMBER;\r\nBEGIN\r\n"
        "   tmpVar := 0;\r\n   :NEW.LOC := UPPER(:NEW.LOC);\r\nEND ;\r\n/\r\n"));
    // DESCRIPTION keeps the head as typed, with its CRLF and the mixed-case New and Old, while
    // REFERENCING_NAMES is in upper case. The blank line before DECLARE belongs to neither text,
    // and the slash line is dropped from the body.
    EXPECT_EQ(row(*s,
                  QStringLiteral("SELECT DESCRIPTION, REFERENCING_NAMES, TRIGGER_BODY, STATUS FROM "
                                 "USER_TRIGGERS WHERE TRIGGER_NAME = 'DEPT_BI'")),
        (QStringList {"SCOTT.DEPT_BI\r\nBEFORE INSERT OR UPDATE\r\nON SCOTT.DEPT\r\nREFERENCING NEW AS New "
                      "OLD AS Old\r\nFOR EACH ROW\r\n",
            "REFERENCING NEW AS NEW OLD AS OLD",
            "DECLARE\r\ntmpVar NUMBER;\r\nBEGIN\r\n   tmpVar := 0;\r\n"
            "   :NEW.LOC := UPPER(:NEW.LOC);\r\nEND ;",
            "ENABLED"}));
    // The body both reads and assigns :NEW.LOC in one statement, hence IN and OUT together.
    EXPECT_EQ(value(*s,
                  QStringLiteral("SELECT COLUMN_USAGE FROM USER_TRIGGER_COLS WHERE TRIGGER_NAME = 'DEPT_BI' "
                                 "AND COLUMN_NAME = 'LOC'")),
        QStringLiteral("NEW IN OUT"));
    // The table pane's query over ALL_OBJECTS and ALL_TRIGGERS.
    const auto onDept = rows(*s,
        QStringLiteral(
            "Select t.trigger_name, t.trigger_type, t.triggering_event,      t.when_clause, t.status, "
            "t.description, t.trigger_body,      t.owner, o.object_id, o.CREATED, o.LAST_DDL_TIME from "
            "ALL_OBJECTS o, ALL_TRIGGERS t WHERE o.object_type = 'TRIGGER'   and o.object_name = "
            "t.trigger_name    and t.table_name  = 'DEPT'   and t.BASE_OBJECT_TYPE = 'TABLE'   and "
            "o.owner  = t.owner   and O.OWNER = 'SCOTT' "));
    // The join goes by trigger name and owner, so the one trigger on DEPT must give exactly one
    // row.
    ASSERT_EQ(onDept.size(), 1);
    EXPECT_EQ(onDept[0][0], QStringLiteral("DEPT_BI"));

    // Schema and database event triggers.
    s->execute(QStringLiteral("CREATE OR REPLACE TRIGGER SCOTT.SCOTT_DDL\r\nBEFORE CREATE OR DROP\r\nON "
                              "SCOTT.SCHEMA\r\n\r\n\r\nBEGIN\r\n  NULL;\r\nEND;"));
    // A schema trigger has no table: the name is null, and TABLE_OWNER holds the owner of the
    // schema it watches.
    EXPECT_EQ(row(*s,
                  QStringLiteral("SELECT TRIGGER_TYPE, TRIGGERING_EVENT, TABLE_OWNER, BASE_OBJECT_TYPE, "
                                 "TABLE_NAME FROM USER_TRIGGERS "
                                 "WHERE TRIGGER_NAME = 'SCOTT_DDL'")),
        (QStringList {"BEFORE EVENT", "CREATE OR DROP", "SCOTT", "SCHEMA", "NULL"}));
    // An ON DATABASE trigger needs a privilege that SCOTT lacks; CommonErrorsOfCreateAndDrop
    // expects 1031 when SCOTT tries it.
    auto system = connect(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    system->execute(
        QStringLiteral("CREATE TRIGGER LOGON_AUDIT AFTER LOGON ON DATABASE CALL DBMS_OUTPUT.PUT_LINE('x')"));
    // For a CALL trigger the body keeps the word CALL, unlike the head of a PL/SQL trigger, which
    // is cut off.
    EXPECT_EQ(row(*system,
                  QStringLiteral("SELECT TRIGGER_TYPE, TRIGGERING_EVENT, BASE_OBJECT_TYPE, ACTION_TYPE, "
                                 "TRIGGER_BODY FROM DBA_TRIGGERS "
                                 "WHERE TRIGGER_NAME = 'LOGON_AUDIT'")),
        (QStringList {"AFTER EVENT", "LOGON", "DATABASE", "CALL", "CALL DBMS_OUTPUT.PUT_LINE('x')"}));
}

TEST_F(CodeDb, TriggerStatusRenameAndTableHelpers)
{
    auto s = connect();
    s->execute(QStringLiteral("CREATE TABLE TRG_T (A NUMBER, B VARCHAR2(10))"));
    s->execute(QStringLiteral(
        "CREATE TRIGGER TRG_T_BI BEFORE INSERT ON TRG_T FOR EACH ROW BEGIN :NEW.B := 'x'; END;"));
    // A second trigger on the same table, so that the whole-table helpers below have more than one
    // to change and the rename has a taken name to run into.
    s->execute(QStringLiteral("CREATE TRIGGER TRG_T_AU AFTER UPDATE OF A ON TRG_T BEGIN NULL; END;"));
    // arg() returns a new string and leaves the template alone, so it can be filled in again for
    // another name.
    const QString statusOf = QStringLiteral("SELECT STATUS FROM USER_TRIGGERS WHERE TRIGGER_NAME = '%1'");
    s->execute(QStringLiteral("alter trigger SCOTT.TRG_T_BI disable"));
    EXPECT_EQ(value(*s, statusOf.arg(QStringLiteral("TRG_T_BI"))), QStringLiteral("DISABLED"));
    s->execute(QStringLiteral("alter trigger SCOTT.TRG_T_BI enable"));
    EXPECT_EQ(value(*s, statusOf.arg(QStringLiteral("TRG_T_BI"))), QStringLiteral("ENABLED"));
    s->execute(QStringLiteral("alter trigger SCOTT.TRG_T_BI compile"));
    EXPECT_EQ(status(*s, QStringLiteral("TRG_T_BI"), QStringLiteral("TRIGGER")), QStringLiteral("VALID"));
    EXPECT_EQ(errorCode(*s, QStringLiteral("ALTER TRIGGER TRG_T_BI RENAME TO SCOTT.X")),
        933); // RENAME takes no owner
    // The target name belongs to the other trigger on the table. The failed rename must leave the
    // old name in place, because the next statement uses it.
    EXPECT_EQ(errorCode(*s, QStringLiteral("ALTER TRIGGER TRG_T_BI RENAME TO TRG_T_AU")), 4081);
    s->execute(QStringLiteral("ALTER TRIGGER TRG_T_BI RENAME TO TRG_T_BI2"));
    // Found under its new name and still enabled: a rename must carry the status along.
    EXPECT_EQ(value(*s, statusOf.arg(QStringLiteral("TRG_T_BI2"))), QStringLiteral("ENABLED"));

    // What ALTER TABLE ... DISABLE ALL TRIGGERS and DROP TABLE call.
    setTableTriggersEnabled(s->core().db(), QStringLiteral("SCOTT"), QStringLiteral("TRG_T"), false);
    // Both triggers were enabled before the call, the renamed one and TRG_T_AU, hence 2.
    EXPECT_EQ(
        value(*s,
            QStringLiteral(
                "SELECT COUNT(*) FROM USER_TRIGGERS WHERE TABLE_NAME = 'TRG_T' AND STATUS = 'DISABLED'")),
        QStringLiteral("2"));
    // Called directly, without a DROP TABLE, so the table itself stays and just its triggers have
    // to go.
    dropTableTriggers(s->core().db(), QStringLiteral("SCOTT"), QStringLiteral("TRG_T"));
    // In LIKE an underscore matches one character of whatever kind, so the pattern needs at least
    // six characters. The table TRG_T has five and is not counted, although it still exists.
    EXPECT_EQ(value(*s, QStringLiteral("SELECT COUNT(*) FROM USER_OBJECTS WHERE OBJECT_NAME LIKE 'TRG_T_%'")),
        QStringLiteral("0"));
    // The source rows are kept apart from the object rows and have to be removed with them.
    EXPECT_EQ(value(*s, QStringLiteral("SELECT COUNT(*) FROM USER_SOURCE WHERE NAME LIKE 'TRG_T_%'")),
        QStringLiteral("0"));
}

// ---------------------------------------------------------------- types

TEST_F(CodeDb, ObjectAndCollectionTypes)
{
    auto s = connect();
    // The counts are 3 attributes and 1 method. FINAL is NO here, while MONEY_T below, which does
    // not mention it, must come out as YES.
    EXPECT_EQ(row(*s,
                  QStringLiteral("SELECT TYPECODE, ATTRIBUTES, METHODS, FINAL, INSTANTIABLE, INCOMPLETE, "
                                 "PREDEFINED FROM ALL_TYPES "
                                 "WHERE OWNER = 'SCOTT' AND TYPE_NAME = 'ADDRESS_T'")),
        (QStringList {"OBJECT", "3", "1", "NO", "YES", "NO", "NO"}));
    // The column editor's attribute query.
    const auto attrs = rows(*s,
        QStringLiteral(" SELECT * from sys.all_TYPE_ATTRS   WHERE OWNER = 'SCOTT'    and type_name = "
                       "'ADDRESS_T' ORDER BY ATTR_NO "));
    ASSERT_EQ(attrs.size(), 3);
    // The query is SELECT *, so the order of the view's columns is under test as well. The five
    // values from index 2 are the name, modifier, type owner, type name and length.
    EXPECT_EQ(attrs[0].mid(2, 5), (QStringList {"STREET", "NULL", "NULL", "VARCHAR2", "40"}));
    EXPECT_EQ(attrs[2][2], QStringLiteral("ZIP"));
    // Index 10 is the attribute's number; ZIP is the third and last.
    EXPECT_EQ(attrs[2][10], QStringLiteral("3"));
    EXPECT_EQ(
        row(*s,
            QStringLiteral(
                "SELECT COLL_TYPE, UPPER_BOUND, ELEM_TYPE_OWNER, ELEM_TYPE_NAME, LENGTH FROM ALL_COLL_TYPES "
                "WHERE OWNER = 'SCOTT' AND TYPE_NAME = 'PHONE_LIST_T'")),
        (QStringList {"VARYING ARRAY", "5", "NULL", "VARCHAR2", "20"}));
    // A nested table has no upper bound, unlike the varray above with 5. Its element type has an
    // owner because it is a user's type; the built-in VARCHAR2 has none.
    EXPECT_EQ(row(*s,
                  QStringLiteral(
                      "SELECT COLL_TYPE, UPPER_BOUND, ELEM_TYPE_OWNER, ELEM_TYPE_NAME FROM ALL_COLL_TYPES "
                      "WHERE OWNER = 'SCOTT' AND TYPE_NAME = 'ADDRESS_LIST_T'")),
        (QStringList {"TABLE", "NULL", "SCOTT", "ADDRESS_T"}));
    // Reads the first row of a sorted list: ADDRESS_LIST_T comes before ADDRESS_T because L sorts
    // before T.
    EXPECT_EQ(value(*s,
                  QStringLiteral(" SELECT TYPE_NAME FROM ALL_TYPES   WHERE OWNER = 'SCOTT'    AND TYPECODE "
                                 "IN ('OBJECT', 'COLLECTION', 'XMLTYPE')  ORDER BY TYPE_NAME ")),
        QStringLiteral("ADDRESS_LIST_T"));

    // The editor's new-type template.
    s->execute(QStringLiteral(
        "CREATE OR REPLACE TYPE SCOTT.MONEY_T AS OBJECT \r\n(\r\n  NewAttribute VARCHAR2(255), \r\n"
        "  Amount NUMBER(12,2), \r\n  MEMBER FUNCTION MyFunction(Param1 IN NUMBER) RETURN NUMBER, \r\n"
        "  MEMBER PROCEDURE MyProcedure(Param1 IN NUMBER) \r\n); \r\n/\r\n"));
    EXPECT_EQ(
        row(*s,
            QStringLiteral(
                "SELECT TYPECODE, ATTRIBUTES, METHODS, FINAL FROM USER_TYPES WHERE TYPE_NAME = 'MONEY_T'")),
        (QStringList {"OBJECT", "2", "2", "YES"}));
    // The attribute was typed as Amount NUMBER(12,2) and is the second in the list, so precision
    // and scale must be split into 12 and 2.
    EXPECT_EQ(row(*s,
                  QStringLiteral("SELECT ATTR_TYPE_NAME, PRECISION, SCALE FROM USER_TYPE_ATTRS WHERE "
                                 "TYPE_NAME = 'MONEY_T' AND ATTR_NO = 2")),
        (QStringList {"NUMBER", "12", "2"}));
    // PARAMETERS counts the implicit SELF, so one declared parameter gives 2. RESULTS tells a
    // function (1) from a procedure (0).
    EXPECT_EQ(rows(*s,
                  QStringLiteral("SELECT METHOD_NAME, METHOD_NO, PARAMETERS, RESULTS FROM USER_TYPE_METHODS "
                                 "WHERE TYPE_NAME = 'MONEY_T' "
                                 "ORDER BY METHOD_NO")),
        (QList<QStringList> {{"MYFUNCTION", "1", "2", "1"}, {"MYPROCEDURE", "2", "2", "0"}}));
    // Methods' arguments carry SELF first.
    EXPECT_EQ(
        rows(*s,
            QStringLiteral(
                "SELECT ARGUMENT_NAME, POSITION, IN_OUT FROM USER_ARGUMENTS WHERE PACKAGE_NAME = 'MONEY_T' "
                "AND OBJECT_NAME = 'MYPROCEDURE' ORDER BY SEQUENCE")),
        (QList<QStringList> {{"SELF", "1", "IN/OUT"}, {"PARAM1", "2", "IN"}}));

    // A type with dependents cannot be dropped or replaced, unless FORCE.
    s->execute(QStringLiteral("CREATE TYPE MONEY_LIST_T AS TABLE OF MONEY_T"));
    // MONEY_LIST_T uses MONEY_T as its element type, which makes it the dependent that blocks both
    // the drop and the replacement.
    EXPECT_EQ(errorCode(*s, QStringLiteral("DROP TYPE MONEY_T")), 2303);
    EXPECT_EQ(errorCode(*s, QStringLiteral("CREATE OR REPLACE TYPE MONEY_T AS OBJECT (A NUMBER)")), 2303);
    s->execute(QStringLiteral("DROP TYPE MONEY_T FORCE"));
    EXPECT_EQ(value(*s, QStringLiteral("SELECT COUNT(*) FROM USER_TYPES WHERE TYPE_NAME = 'MONEY_T'")),
        QStringLiteral("0"));
    // FORCE removes the type but not its dependents: the list type stays in the dictionary and
    // turns INVALID.
    EXPECT_EQ(status(*s, QStringLiteral("MONEY_LIST_T"), QStringLiteral("TYPE")), QStringLiteral("INVALID"));
}

// ---------------------------------------------------------------- clusters

TEST_F(CodeDb, ClustersRecordTheirAttributesAndTables)
{
    auto s = connect();
    // An index cluster is told from a hash cluster by its null FUNCTION and a HASHKEYS of 0.
    // Extent sizes are in bytes, so 65536 is 64K.
    EXPECT_EQ(row(*s,
                  QStringLiteral("SELECT TABLESPACE_NAME, PCT_FREE, PCT_USED, KEY_SIZE, INI_TRANS, "
                                 "MAX_TRANS, INITIAL_EXTENT, NEXT_EXTENT, "
                                 "CLUSTER_TYPE, FUNCTION, HASHKEYS, SINGLE_TABLE FROM ALL_CLUSTERS WHERE "
                                 "OWNER = 'SCOTT' AND CLUSTER_NAME = 'EMP_DEPT_CLU'")),
        (QStringList {"USERS", "20", "60", "512", "2", "255", "65536", "65536", "INDEX", "NULL", "0", "N"}));
    // Oracle rounds HASHKEYS up to a prime.
    EXPECT_EQ(row(*s,
                  QStringLiteral("SELECT CLUSTER_TYPE, FUNCTION, HASHKEYS, SINGLE_TABLE, KEY_SIZE FROM "
                                 "ALL_CLUSTERS WHERE OWNER = 'SCOTT' "
                                 "AND CLUSTER_NAME = 'ORDER_CLU'")),
        (QStringList {"HASH", "DEFAULT2", "1009", "Y", "256"}));
    // The browser's cluster queries.
    EXPECT_EQ(rows(*s,
                  QStringLiteral("SELECT CLUSTER_NAME FROM sys.all_clusters  where OWNER = 'SCOTT' and "
                                 "cluster_type = 'INDEX'"))
                  .size(),
        1);
    // A cluster's key columns are listed in the column view under the cluster's name, as if it
    // were a table.
    EXPECT_EQ(row(*s,
                  QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, DATA_PRECISION FROM sys.all_tab_columns "
                                 "WHERE owner = 'SCOTT'  and "
                                 "table_name = 'EMP_DEPT_CLU' ORDER BY column_id")),
        (QStringList {"DEPTNO", "NUMBER", "2"}));
    // For a cluster index, TABLE_NAME holds the cluster's name, as there is no single table it
    // belongs to.
    EXPECT_EQ(row(*s,
                  QStringLiteral("SELECT INDEX_TYPE, TABLE_NAME, TABLESPACE_NAME FROM ALL_INDEXES WHERE "
                                 "OWNER = 'SCOTT' AND INDEX_NAME = 'EMP_DEPT_CLU_IDX'")),
        (QStringList {"CLUSTER", "EMP_DEPT_CLU", "USERS"}));
    // The cluster already has its index, and a second one is refused even under a free name.
    EXPECT_EQ(errorCode(*s, QStringLiteral("CREATE INDEX EMP_DEPT_CLU_IDX2 ON CLUSTER EMP_DEPT_CLU")), 2033);

    s->execute(
        QStringLiteral("CREATE CLUSTER C_HASH (K NUMBER, L VARCHAR2(5)) SIZE 2K HASHKEYS 10 NOLOGGING"));
    // SIZE 2K is stored in bytes as 2048, and 10 hash keys are rounded up to the prime 11.
    EXPECT_EQ(
        row(*s,
            QStringLiteral(
                "SELECT KEY_SIZE, HASHKEYS, FUNCTION FROM USER_CLUSTERS WHERE CLUSTER_NAME = 'C_HASH'")),
        (QStringList {"2048", "11", "DEFAULT2"}));
    // K is a complete size suffix, so the B that follows is stray text and a syntax error.
    EXPECT_EQ(errorCode(*s, QStringLiteral("CREATE CLUSTER C_BAD (K NUMBER) SIZE 2KB")), 922);
    // HASH IS needs a cluster with a single key column, and this one has two.
    EXPECT_EQ(
        errorCode(*s, QStringLiteral("CREATE CLUSTER C_BAD (K NUMBER, L NUMBER) HASHKEYS 10 HASH IS K")),
        2455);
    EXPECT_EQ(errorCode(*s, QStringLiteral("CREATE OR REPLACE CLUSTER C_BAD (K NUMBER)")), 922);
    // C_HASH was created above, so the plain name clash is reported.
    EXPECT_EQ(errorCode(*s, QStringLiteral("CREATE CLUSTER C_HASH (K NUMBER)")), 955);

    // A table put into the cluster by the table DDL.
    s->execute(QStringLiteral("CREATE CLUSTER C_IDX (DEPTNO NUMBER(2))"));
    s->execute(QStringLiteral("CREATE INDEX C_IDX_I ON CLUSTER C_IDX"));
    s->execute(QStringLiteral("CREATE TABLE C_EMP (EMPNO NUMBER, DEPT NUMBER(2))"));
    // An unknown cluster throws before the table is recorded. The valid call below then finds
    // C_EMP still free.
    EXPECT_THROW(recordClusterTable(s->core().db(), QStringLiteral("SCOTT"), QStringLiteral("NO_SUCH"),
                     QStringLiteral("C_EMP"), {QStringLiteral("DEPT")}),
        EngineError);
    // The table is an ordinary one until this call ties it to the cluster. Its column DEPT stands
    // for the key DEPTNO, so the two names need not agree.
    recordClusterTable(s->core().db(), QStringLiteral("SCOTT"), QStringLiteral("C_IDX"),
        QStringLiteral("C_EMP"), {QStringLiteral("DEPT")});
    EXPECT_EQ(row(*s,
                  QStringLiteral("SELECT CLUSTER_NAME, CLU_COLUMN_NAME, TABLE_NAME, TAB_COLUMN_NAME FROM "
                                 "USER_CLU_COLUMNS WHERE CLUSTER_NAME = 'C_IDX'")),
        (QStringList {"C_IDX", "DEPTNO", "C_EMP", "DEPT"}));
    // A cluster that still holds a table is not dropped without INCLUDING TABLES. The refusal must
    // change nothing, since the next statement drops the same cluster.
    EXPECT_EQ(errorCode(*s, QStringLiteral("DROP CLUSTER C_IDX")), 951);
    s->execute(QStringLiteral("DROP CLUSTER C_IDX INCLUDING TABLES CASCADE CONSTRAINTS"));
    // The one statement has to remove three objects: the cluster, its index and the table recorded
    // in it.
    EXPECT_EQ(
        value(*s,
            QStringLiteral(
                "SELECT COUNT(*) FROM USER_OBJECTS WHERE OBJECT_NAME IN ('C_IDX', 'C_IDX_I', 'C_EMP')")),
        QStringLiteral("0"));
    // The code is now 943, no such cluster, where it was 951 while a table was in it.
    EXPECT_EQ(errorCode(*s, QStringLiteral("DROP CLUSTER C_IDX")), 943);
}

// ---------------------------------------------------------------- compile, errors, drop

TEST_F(CodeDb, AlterCompileFollowsOraclesGrammar)
{
    auto s = connect();
    struct Case
    {
        const char *sql;
        // The ORA number, or 0 when the statement succeeds. A missing object gives 4043, also when
        // the name exists as another kind, as with ALTER PACKAGE on the procedure ADD_DEPT;
        // triggers have their own code, 4080.
        int code;
    } cases[] = {
        {"alter PACKAGE SCOTT.EMP_MGMT compile", 0},
        {"ALTER PACKAGE EMP_MGMT COMPILE BODY", 0},
        {"ALTER PACKAGE EMP_MGMT COMPILE DEBUG PACKAGE", 0},
        {"ALTER PACKAGE EMP_MGMT COMPILE SPECIFICATION REUSE SETTINGS", 0},
        {"alter PACKAGE BODY SCOTT.EMP_MGMT compile", 922}, // a body compiles through its package
        {"ALTER PROCEDURE ADD_DEPT COMPILE BODY", 922},
        {"ALTER PROCEDURE ADD_DEPT COMPILE DEBUG", 0},
        {"ALTER FUNCTION SCOTT.DEPT_HEADCOUNT COMPILE", 0},
        {"ALTER TYPE ADDRESS_T COMPILE", 0},
        {"ALTER TYPE ADDRESS_T COMPILE BODY", 0},
        {"ALTER PROCEDURE NO_SUCH COMPILE", 4043},
        {"ALTER PACKAGE ADD_DEPT COMPILE", 4043},
        {"ALTER TRIGGER NO_SUCH ENABLE", 4080},
        {"ALTER PROCEDURE ADD_DEPT", 922},
        {"ALTER PROCEDURE ADD_DEPT COMPILE NOW", 922},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorCode(*s, QString::fromLatin1(c.sql)), c.code) << c.sql;
    // After the whole run of good and refused statements the body must still be valid.
    EXPECT_EQ(
        status(*s, QStringLiteral("EMP_MGMT"), QStringLiteral("PACKAGE BODY")), QStringLiteral("VALID"));
}

TEST_F(CodeDb, ReplacingABodyThatFailedMakesItValid)
{
    auto s = connect();
    s->execute(QStringLiteral("CREATE OR REPLACE PACKAGE MEND_PKG AS\n  PROCEDURE p;\nEND MEND_PKG;"));
    // The variable x is not declared. The body is stored all the same, and 24344 tells the client
    // that it has compile errors.
    EXPECT_EQ(errorCode(*s,
                  QStringLiteral("CREATE OR REPLACE PACKAGE BODY MEND_PKG AS\n  PROCEDURE p IS BEGIN x := 1; "
                                 "END;\nEND MEND_PKG;")),
        24344);
    EXPECT_EQ(
        status(*s, QStringLiteral("MEND_PKG"), QStringLiteral("PACKAGE BODY")), QStringLiteral("INVALID"));
    // Same unit with the error removed. Replacing it has to clear the failed state without a
    // separate compile.
    s->execute(QStringLiteral("CREATE OR REPLACE PACKAGE BODY MEND_PKG AS\n  PROCEDURE p IS BEGIN NULL; "
                              "END;\nEND MEND_PKG;"));
    EXPECT_EQ(
        status(*s, QStringLiteral("MEND_PKG"), QStringLiteral("PACKAGE BODY")), QStringLiteral("VALID"));
    // Replacing the package header still leaves the body to be compiled again.
    s->execute(QStringLiteral("CREATE OR REPLACE PACKAGE MEND_PKG AS\n  PROCEDURE p;\nEND MEND_PKG;"));
    // The new header has the same text as the old one, yet the body counts as out of date until it
    // is compiled.
    EXPECT_EQ(
        status(*s, QStringLiteral("MEND_PKG"), QStringLiteral("PACKAGE BODY")), QStringLiteral("INVALID"));
}

TEST_F(CodeDb, CompilationErrorsLeaveTheObjectInvalidWithErrorRows)
{
    auto s = connect();
    // A body before its package header: stored, INVALID, ORA-24344 to the client.
    EXPECT_EQ(errorCode(*s,
                  QStringLiteral("CREATE OR REPLACE PACKAGE BODY LATE_PKG AS\n  PROCEDURE p IS BEGIN NULL; "
                                 "END;\nEND LATE_PKG;")),
        24344);
    EXPECT_EQ(
        status(*s, QStringLiteral("LATE_PKG"), QStringLiteral("PACKAGE BODY")), QStringLiteral("INVALID"));
    const auto errors = rows(*s,
        QStringLiteral(
            "SELECT LINE,POSITION,TEXT FROM ALL_ERRORS WHERE NAME = 'LATE_PKG'  AND OWNER = 'SCOTT'  "
            "AND TYPE = 'PACKAGE BODY'  ORDER BY LINE,POSITION "));
    // Asserted because the first error row is indexed right after it.
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(errors[0][0], QStringLiteral("1"));
    EXPECT_TRUE(errors[0][2].startsWith(
        QStringLiteral("PLS-00304: cannot compile body of 'LATE_PKG' without its specification")));
    s->execute(QStringLiteral("CREATE OR REPLACE PACKAGE LATE_PKG AS\n  PROCEDURE p;\nEND LATE_PKG;"));
    // Compiling the package without naming a part takes in the body too, and that is what turns it
    // valid once the header exists.
    s->execute(QStringLiteral("ALTER PACKAGE LATE_PKG COMPILE"));
    EXPECT_EQ(
        status(*s, QStringLiteral("LATE_PKG"), QStringLiteral("PACKAGE BODY")), QStringLiteral("VALID"));
    // A successful compile must also delete the error rows of the earlier failure, or the program
    // would go on listing them.
    EXPECT_EQ(value(*s, QStringLiteral("SELECT COUNT(*) FROM USER_ERRORS WHERE NAME = 'LATE_PKG'")),
        QStringLiteral("0"));

    struct Case
    {
        const char *sql;
        const char *name;
        const char *type;
        int line;
        // The start of the message, as the rest may go on to list what was expected instead.
        const char *error;
    } cases[] = {
        {"CREATE OR REPLACE PROCEDURE BAD_P IS\nBEGIN\n  IF 1 = 1 THEN\n    NULL;\nEND;", "BAD_P",
            "PROCEDURE", 5, "PLS-00103: Encountered the symbol \"end-of-file\""},
        {"CREATE OR REPLACE FUNCTION BAD_F RETURN NUMBER IS\nBEGIN\n  RETURN 1;\nEND OTHER_NAME;", "BAD_F",
            "FUNCTION", 4, "PLS-00113: END identifier 'OTHER_NAME' must match 'BAD_F'"},
        {"CREATE OR REPLACE PROCEDURE BAD_Q (a NUMBER IS\nBEGIN\n  NULL;\nEND;", "BAD_Q", "PROCEDURE", 1,
            "PLS-00103: Encountered the symbol \"IS\""},
        {"CREATE OR REPLACE PACKAGE BAD_S AS\n  PROCEDURE p;\n", "BAD_S", "PACKAGE", 2,
            "PLS-00103: Encountered the symbol \"end-of-file\""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(errorCode(*s, QString::fromLatin1(c.sql)), 24344) << c.sql;
        EXPECT_EQ(
            status(*s, QString::fromLatin1(c.name), QString::fromLatin1(c.type)), QStringLiteral("INVALID"))
            << c.sql;
        // Sorted by SEQUENCE, so the error checked is the first one reported, even if others
        // follow from it.
        const QStringList e = row(*s,
            QStringLiteral("SELECT LINE, TEXT FROM USER_ERRORS WHERE NAME = '%1' ORDER BY SEQUENCE")
                .arg(QString::fromLatin1(c.name)));
        // Two is the number of columns, LINE and TEXT. An object without error rows would give an
        // empty list here.
        ASSERT_EQ(e.size(), 2) << c.sql;
        EXPECT_EQ(e[0].toInt(), c.line) << c.sql;
        EXPECT_TRUE(e[1].startsWith(QString::fromLatin1(c.error))) << c.sql << " gave " << e[1].toStdString();
    }

    // A function that a procedure uses is dropped: the procedure turns INVALID, and compiling it
    // reports the missing name.
    s->execute(QStringLiteral("CREATE FUNCTION TWICE (n NUMBER) RETURN NUMBER IS BEGIN RETURN 2 * n; END;"));
    s->execute(QStringLiteral("CREATE PROCEDURE USES_TWICE IS v NUMBER; BEGIN v := twice(2); END;"));
    // The call is written as twice in lower case; the dependency has to be recorded under the
    // stored name TWICE and its kind.
    EXPECT_EQ(row(*s,
                  QStringLiteral("SELECT REFERENCED_OWNER, REFERENCED_NAME, REFERENCED_TYPE FROM "
                                 "USER_DEPENDENCIES WHERE NAME = 'USES_TWICE'")),
        (QStringList {"SCOTT", "TWICE", "FUNCTION"}));
    // The drop is not refused although a procedure uses the function. The dependent is marked
    // INVALID instead, with no compile run in between.
    s->execute(QStringLiteral("DROP FUNCTION TWICE"));
    EXPECT_EQ(
        status(*s, QStringLiteral("USES_TWICE"), QStringLiteral("PROCEDURE")), QStringLiteral("INVALID"));
    EXPECT_EQ(errorCode(*s, QStringLiteral("ALTER PROCEDURE USES_TWICE COMPILE")), 24344);
    // The name is reported in upper case although the source has it in lower case.
    EXPECT_TRUE(value(*s, QStringLiteral("SELECT TEXT FROM USER_ERRORS WHERE NAME = 'USES_TWICE'"))
                    .startsWith(QStringLiteral("PLS-00201: identifier 'TWICE' must be declared")));
    // The function comes back with a different body but the same signature, so compiling the
    // unchanged procedure has to succeed.
    s->execute(QStringLiteral("CREATE FUNCTION TWICE (n NUMBER) RETURN NUMBER IS BEGIN RETURN n + n; END;"));
    s->execute(QStringLiteral("ALTER PROCEDURE USES_TWICE COMPILE"));
    EXPECT_EQ(status(*s, QStringLiteral("USES_TWICE"), QStringLiteral("PROCEDURE")), QStringLiteral("VALID"));
}

TEST_F(CodeDb, CommonErrorsOfCreateAndDrop)
{
    auto s = connect();
    // Has to exist before the cases run: the first of them expects its name to be taken, and the
    // last one drops it.
    s->execute(QStringLiteral("CREATE PROCEDURE ERR_P IS BEGIN NULL; END;"));
    // The cases run in order on one session and share state. The refused ones must leave things as
    // they were: DROP PROCEDURE ERR_P CASCADE fails with 933, and the plain drop at the end still
    // has to find the procedure.
    struct Case
    {
        const char *sql;
        // The ORA number, or 0 for success. For a trigger that exists, a plain CREATE gives 4081,
        // while OR REPLACE on another table gives 4095, so replacing cannot move a trigger.
        int code;
    } cases[] = {
        {"CREATE PROCEDURE ERR_P IS BEGIN NULL; END;", 955},
        {"CREATE OR REPLACE FUNCTION EMP RETURN NUMBER IS BEGIN RETURN 1; END;", 955}, // EMP is a table
        {"CREATE PACKAGE ERR_P IS END;", 955},
        {"CREATE TRIGGER EMP_BIU BEFORE INSERT ON EMP BEGIN NULL; END;", 4081},
        {"CREATE OR REPLACE TRIGGER EMP_BIU BEFORE INSERT ON DEPT BEGIN NULL; END;", 4095},
        {"CREATE TRIGGER ERR_T BEFORE INSERT ON NO_SUCH_TABLE BEGIN NULL; END;", 942},
        {"CREATE TRIGGER ERR_T INSTEAD OF INSERT ON EMP BEGIN NULL; END;", 25002},
        {"CREATE TRIGGER ERR_T BEFORE INSERT ON EMP WHEN (NEW.SAL > 0) BEGIN NULL; END;", 4077},
        {"CREATE TRIGGER ERR_T BEFORE SELECT ON EMP BEGIN NULL; END;", 4072},
        {"CREATE TRIGGER ERR_T INSERT ON EMP BEGIN NULL; END;", 4071},
        {"CREATE TRIGGER ERR_T BEFORE INSERT EMP BEGIN NULL; END;", 969},
        {"CREATE TRIGGER ERR_T BEFORE UPDATE OF NO_COL ON EMP BEGIN NULL; END;", 904},
        {"CREATE PROCEDURE HR.ERR_P IS BEGIN NULL; END;", 1031},
        {"CREATE TRIGGER ERR_T AFTER LOGON ON DATABASE BEGIN NULL; END;", 1031},
        {"DROP PROCEDURE NO_SUCH", 4043},
        {"DROP PACKAGE BODY EMP_MGMT_NONE", 4043},
        {"DROP TRIGGER NO_SUCH", 4080},
        {"DROP CLUSTER NO_SUCH", 943},
        {"DROP PROCEDURE ERR_P CASCADE", 933},
        {"DROP TRIGGER SCOTT.EMP_AUDIT_AD", 0},
        {"DROP PROCEDURE ERR_P", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorCode(*s, QString::fromLatin1(c.sql)), c.code) << c.sql;

    auto system = connect(QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    system->execute(QStringLiteral("CREATE USER NOCODE IDENTIFIED BY NOCODE"));
    // The session right is the only one granted, so the refusals below come from missing rights
    // and not from a failed logon.
    system->execute(QStringLiteral("GRANT CREATE SESSION TO NOCODE"));
    auto nocode = connect(QStringLiteral("NOCODE"), QStringLiteral("NOCODE"));
    EXPECT_EQ(errorCode(*nocode, QStringLiteral("CREATE PROCEDURE P IS BEGIN NULL; END;")), 1031);
    EXPECT_EQ(errorCode(*nocode, QStringLiteral("CREATE TYPE T AS OBJECT (A NUMBER)")), 1031);
    // The procedure does exist, and the refusal has to be about rights (1031) and not about a
    // missing object (4043).
    EXPECT_EQ(errorCode(*nocode, QStringLiteral("DROP PROCEDURE SCOTT.ADD_DEPT")), 1031);
    // SCOTT's code is not NOCODE's to see, until SCOTT grants EXECUTE on it.
    EXPECT_EQ(value(*nocode, QStringLiteral("SELECT COUNT(*) FROM ALL_SOURCE WHERE OWNER = 'SCOTT'")),
        QStringLiteral("0"));
    // Granted while the NOCODE session is already open; its next query must see the change without
    // a new logon.
    s->execute(QStringLiteral("GRANT EXECUTE ON EMP_MGMT TO NOCODE"));
    // Counts distinct names because the view has a row per source line. One name means that the
    // grant opened EMP_MGMT and nothing else.
    EXPECT_EQ(
        value(*nocode, QStringLiteral("SELECT COUNT(DISTINCT NAME) FROM ALL_SOURCE WHERE OWNER = 'SCOTT'")),
        QStringLiteral("1"));
    // The eight rows are those of the argument test above: two for GET_SALARY with its return
    // value, two for RAISE_SALARY and four for HIRE.
    EXPECT_EQ(
        value(*nocode,
            QStringLiteral(
                "SELECT COUNT(*) FROM ALL_ARGUMENTS WHERE OWNER = 'SCOTT' AND PACKAGE_NAME = 'EMP_MGMT'")),
        QStringLiteral("8"));
    // Rows without a package name belong to standalone code such as ADD_DEPT, which has to stay
    // hidden.
    EXPECT_EQ(value(*nocode,
                  QStringLiteral(
                      "SELECT COUNT(*) FROM ALL_ARGUMENTS WHERE OWNER = 'SCOTT' AND PACKAGE_NAME IS NULL")),
        QStringLiteral("0"));
}

TEST_F(CodeDb, DropPackageTakesItsBody)
{
    auto s = connect();
    s->execute(QStringLiteral("CREATE PACKAGE DROP_PKG AS PROCEDURE p; END;"));
    s->execute(QStringLiteral("CREATE PACKAGE BODY DROP_PKG AS PROCEDURE p IS BEGIN NULL; END; END;"));
    s->execute(QStringLiteral("DROP PACKAGE BODY DROP_PKG"));
    // The header and the body share the name, so a count of 1 means that the body went and the
    // header stayed.
    EXPECT_EQ(value(*s, QStringLiteral("SELECT COUNT(*) FROM USER_OBJECTS WHERE OBJECT_NAME = 'DROP_PKG'")),
        QStringLiteral("1"));
    // The body is created again so that the package drop below has one to take along.
    s->execute(QStringLiteral("CREATE PACKAGE BODY DROP_PKG AS PROCEDURE p IS BEGIN NULL; END; END;"));
    s->execute(QStringLiteral("drop PACKAGE SCOTT.DROP_PKG"));
    EXPECT_EQ(value(*s, QStringLiteral("SELECT COUNT(*) FROM USER_OBJECTS WHERE OBJECT_NAME = 'DROP_PKG'")),
        QStringLiteral("0"));
    EXPECT_EQ(value(*s, QStringLiteral("SELECT COUNT(*) FROM USER_SOURCE WHERE NAME = 'DROP_PKG'")),
        QStringLiteral("0"));
    // Source and argument rows are checked apart from the object rows, as leftovers there would
    // show up in the editor or the runner for a package that no longer exists.
    EXPECT_EQ(
        value(*s, QStringLiteral("SELECT COUNT(*) FROM USER_ARGUMENTS WHERE PACKAGE_NAME = 'DROP_PKG'")),
        QStringLiteral("0"));
}

// An attribute or element type that names nothing stops the type's compile at that word, as a
// missing comma does at the word after a known type; a REF to the type itself is allowed.
TEST_F(CodeDb, TypeWithAnUnknownAttributeTypeIsInvalidAtItsWord)
{
    auto s = connect();
    const struct
    {
        const char *name;
        const char *ddl;
        const char *error; // "line,position,text start"; empty when it compiles
    } cases[] = {
        {"T_UNKNOWN", "CREATE OR REPLACE TYPE T_UNKNOWN AS OBJECT (\n  a NUMBERX\n)",
            "2,5,PLS-00201: identifier 'NUMBERX' must be declared"},
        {"T_NOCOMMA", "CREATE OR REPLACE TYPE T_NOCOMMA AS OBJECT (\n  a NUMBER\n  b NUMBER\n)",
            "3,3,PLS-00103: Encountered the symbol \"B\""},
        {"T_ELEMS", "CREATE OR REPLACE TYPE T_ELEMS AS TABLE OF NO_SUCH_T",
            "1,26,PLS-00201: identifier 'NO_SUCH_T' must be declared"},
        {"T_SELFREF", "CREATE OR REPLACE TYPE T_SELFREF AS OBJECT (v NUMBER, nxt REF T_SELFREF)", ""},
        {"T_SIZED",
            "CREATE OR REPLACE TYPE T_SIZED AS OBJECT (a VARCHAR2(30 CHAR), b TIMESTAMP WITH TIME ZONE)", ""},
    };
    for (const auto &c : cases) {
        const QString want = QLatin1String(c.error);
        // A unit stored with errors reaches the client as ORA-24344.
        EXPECT_EQ(errorCode(*s, QLatin1String(c.ddl)), want.isEmpty() ? 0 : 24344) << c.name;
        const QString name = QLatin1String(c.name);
        // Limited to the type itself; errors of a type body would be listed under the same name.
        const QStringList error = row(*s,
            QStringLiteral("SELECT LINE, POSITION, TEXT FROM USER_ERRORS WHERE NAME = '%1' AND TYPE = 'TYPE'")
                .arg(name));
        if (want.isEmpty()) {
            EXPECT_TRUE(error.isEmpty()) << c.name << ": " << error.join(QLatin1Char(',')).toStdString();
            EXPECT_EQ(status(*s, name, QStringLiteral("TYPE")), QStringLiteral("VALID")) << c.name;
            // A type that compiles has no error row, so the checks below do not apply to it.
            continue;
        }
        ASSERT_EQ(error.size(), 3) << c.name;
        // Joined as line, position and text, the row can be compared with the expected start in
        // one step.
        EXPECT_TRUE(error.join(QLatin1Char(',')).startsWith(want))
            << c.name << ": " << error.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(status(*s, name, QStringLiteral("TYPE")), QStringLiteral("INVALID")) << c.name;
    }
}

// A grant is on the package or the type, never on its body: each view lists it once, for the
// header's kind.
TEST_F(CodeDb, GrantOnCodeWithABodyIsListedOnce)
{
    auto s = connect();
    s->execute(QStringLiteral("CREATE PACKAGE GRANT_PKG AS PROCEDURE p; END;"));
    // Header and body now give two object rows with one name. A view that looks up the kind by
    // name alone would list the grant twice.
    s->execute(QStringLiteral("CREATE PACKAGE BODY GRANT_PKG AS PROCEDURE p IS BEGIN NULL; END; END;"));
    // The same situation for a type, which needs a member function in order to have a body.
    s->execute(QStringLiteral("CREATE TYPE GRANT_T AS OBJECT (n NUMBER, MEMBER FUNCTION f RETURN NUMBER)"));
    s->execute(
        QStringLiteral("CREATE TYPE BODY GRANT_T AS MEMBER FUNCTION f RETURN NUMBER IS BEGIN RETURN n; "
                       "END; END;"));
    for (const char *name : {"GRANT_PKG", "GRANT_T"}) {
        s->execute(QStringLiteral("GRANT EXECUTE ON %1 TO HR").arg(QLatin1String(name)));
        for (const char *view : {"ALL_TAB_PRIVS", "USER_TAB_PRIVS"})
            EXPECT_EQ(rows(*s,
                          QStringLiteral("SELECT GRANTEE, PRIVILEGE, TYPE FROM %1 WHERE TABLE_NAME = '%2'")
                              .arg(QLatin1String(view), QLatin1String(name))),
                (QList<QStringList> {{QStringLiteral("HR"), QStringLiteral("EXECUTE"),
                    QLatin1String(name) == QLatin1String("GRANT_T") ? QStringLiteral("TYPE")
                                                                    : QStringLiteral("PACKAGE")}}))
                << name << " in " << view;
    }
}

// ---------------------------------------------------------------- seed and dependencies

TEST_F(CodeDb, SeedObjectsAreVisibleWithTheirDependencies)
{
    auto s = connect();
    // Nine names give eleven objects, because EMP_MGMT and ADDRESS_T each count again for their
    // body. An object that did not compile would drop out through the status condition and lower
    // its count.
    EXPECT_EQ(rows(*s,
                  QStringLiteral("SELECT OBJECT_TYPE, COUNT(*) FROM USER_OBJECTS WHERE OBJECT_NAME IN "
                                 "('EMP_MGMT', 'ADD_DEPT', "
                                 "'DEPT_HEADCOUNT', 'ADDRESS_T', 'PHONE_LIST_T', 'ADDRESS_LIST_T', "
                                 "'EMP_BIU', 'EMP_DEPT_CLU', 'ORDER_CLU') "
                                 "AND STATUS = 'VALID' GROUP BY OBJECT_TYPE ORDER BY OBJECT_TYPE")),
        (QList<QStringList> {{"CLUSTER", "2"}, {"FUNCTION", "1"}, {"PACKAGE", "1"}, {"PACKAGE BODY", "1"},
            {"PROCEDURE", "1"}, {"TRIGGER", "1"}, {"TYPE", "3"}, {"TYPE BODY", "1"}}));
    // The browser's stored-code list and the source query.
    QStringList packages;
    // The query is SELECT *, so the name is taken by position: index 1 is OBJECT_NAME.
    for (const QStringList &r : rows(*s,
             QStringLiteral("select * from all_objects   where OWNER = 'SCOTT'  and object_type = 'PACKAGE' "
                            "order by object_name ")))
        packages << r[1];
    EXPECT_TRUE(packages.contains(QStringLiteral("EMP_MGMT")));
    // The names are in upper case while the query writes :pName, :pOwner and :pType, so they have
    // to match whatever the case.
    std::vector<EngineBind> binds {
        EngineBind {QStringLiteral("PNAME"), QStringLiteral("EMP_MGMT"), {}, false},
        EngineBind {QStringLiteral("POWNER"), QStringLiteral("SCOTT"), {}, false},
        EngineBind {QStringLiteral("PTYPE"), QStringLiteral("PACKAGE BODY"), {}, false}};
    const auto body = rows(*s,
        QStringLiteral("Select * from SYS.ALL_SOURCE WHERE NAME = :pName   AND OWNER = :pOwner   AND TYPE = "
                       ":pType  order by LINE "),
        binds);
    ASSERT_GT(body.size(), 10);
    // Index 4 is TEXT, after owner, name, type and line. The seed's source has plain line feeds,
    // which are kept just as the CRLF of the editor's templates is.
    EXPECT_EQ(body[0][4], QStringLiteral("PACKAGE BODY EMP_MGMT AS\n"));

    // What the trigger and the package body use, through PUBLIC_DEPENDENCY as the browser asks.
    const QString uses
        = QStringLiteral("Select a.object_type,   b.owner, b.object_type, b.object_name, b.object_id, "
                         "b.status  from  sys.ALL_OBJECTS a,  sys.ALL_OBJECTS b,  "
                         "(Select object_id, referenced_object_id    FROM PUBLIC_DEPENDENCY    start with "
                         "object_id = (Select object_id    from "
                         "sys.ALL_OBJECTS    WHERE owner  = '%1'    AND object_name = '%2'    AND "
                         "object_type  = '%3' )     connect by prior "
                         "referenced_object_id = object_id) c  where a.object_id = c.object_id  and "
                         "b.object_id = c.referenced_object_id  and a.owner "
                         "not in ('SYS', 'SYSTEM')  and b.owner not in ('SYS', 'SYSTEM')  and a.object_name "
                         "<> 'DUAL'  and b.object_name <> 'DUAL' ");
    QStringList trig;
    for (const QStringList &r :
        rows(*s, uses.arg(QStringLiteral("SCOTT"), QStringLiteral("EMP_BIU"), QStringLiteral("TRIGGER"))))
        trig << r[2] + QLatin1Char(' ') + r[3];
    // Checks for membership and not for equality, as CONNECT BY also follows the dependencies of
    // what it finds and may list more.
    EXPECT_TRUE(trig.contains(QStringLiteral("TABLE EMP"))) << trig.join(QLatin1Char(',')).toStdString();
    QStringList pkg;
    for (const QStringList &r : rows(*s,
             uses.arg(QStringLiteral("SCOTT"), QStringLiteral("EMP_MGMT"), QStringLiteral("PACKAGE BODY"))))
        pkg << r[2] + QLatin1Char(' ') + r[3];
    // A package body depends on its own header, and this row is what shows it.
    EXPECT_TRUE(pkg.contains(QStringLiteral("PACKAGE EMP_MGMT"))) << pkg.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(pkg.contains(QStringLiteral("TABLE EMP"))) << pkg.join(QLatin1Char(',')).toStdString();
}

// Needs no database or fixture, because the splitter is a static function on plain text.
TEST(SeedScriptSplit, StoredCodeRunsToItsSlashLine)
{
    const QStringList parts = InstanceCore::splitSeedScript(
        QStringLiteral("-- a comment; not a statement\nCREATE TABLE T (A NUMBER);\nCREATE OR REPLACE PACKAGE "
                       "BODY P AS\n  -- keeps; its comments\n"
                       "  PROCEDURE x IS BEGIN NULL; END;\nEND;\n/\nINSERT INTO T VALUES (';');\nCREATE TYPE "
                       "Q AS TABLE OF NUMBER;\n/\n"));
    // A wrong split changes the count: the semicolons in the first comment, in the package body's
    // comment and code, and in the ';' literal must not end a statement.
    ASSERT_EQ(parts.size(), 4);
    // A plain statement loses its closing semicolon, and the comment before it is dropped.
    EXPECT_EQ(parts[0], QStringLiteral("CREATE TABLE T (A NUMBER)"));
    // Stored code runs up to the line with the slash. It keeps its last semicolon and inner
    // comments, as they are part of the source, and the slash line itself is left out.
    EXPECT_EQ(parts[1],
        QStringLiteral("CREATE OR REPLACE PACKAGE BODY P AS\n  -- keeps; its comments\n  PROCEDURE x IS "
                       "BEGIN NULL; END;\nEND;"));
    EXPECT_EQ(parts[2], QStringLiteral("INSERT INTO T VALUES (';')"));
    // CREATE TYPE counts as stored code too, even on one line, so its semicolon stays.
    EXPECT_EQ(parts[3], QStringLiteral("CREATE TYPE Q AS TABLE OF NUMBER;"));
}

} // namespace
