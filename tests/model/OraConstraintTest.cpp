// Constraints: the ADD CONSTRAINT statement written out in full for the states that matter, as
// the editor fills a constraint and as the dictionary of LOCAL gives it back; the actions; and
// scripts of loaded constraints run on LOCAL again.
#include "model/OraConstraint.h"

#include "ModelTestDb.h"

#include <gtest/gtest.h>

namespace {

// Builds TConstraint objects by hand or loads them from the database, and compares the text of
// GetCreateScript with complete literals, blanks and line breaks included. The helper here
// supplies the hand-built ones: an enabled, user-named constraint on SCOTT.T, which a case then
// changes where it differs. The ConstraintDb tests fill the same type through Load, pass the text
// to ExecuteCreate and read the dictionary to see what Oracle made of it. The actions give 1 on
// success and 0 otherwise, with their messages collected in ui.infos and ui.errors.
std::unique_ptr<TConstraint> editorConstraint(
    TConstraintKind kind, const char *name, std::initializer_list<const char *> columns)
{
    auto c = std::make_unique<TConstraint>();
    c->Owner = QStringLiteral("SCOTT");
    c->TableName = QStringLiteral("T");
    c->Name = QString::fromLatin1(name);
    c->ConstraintKind = kind;
    // This value makes the script write the CONSTRAINT line with the name. With GENERATED NAME the
    // line is left out and Oracle picks a name, even though Name still holds one.
    c->Generated = QStringLiteral("USER NAME");
    // ENABLE is the editor's word, where the dictionary says ENABLED. An enabled constraint gets
    // no keyword in the script, as that is Oracle's default.
    c->Status = QStringLiteral("ENABLE");
    // The order given here is the order in the key, so A and B come out as (A,B). Checks pass an
    // empty list and take their text from SearchCondition.
    for (const char *col : columns)
        c->Columns->Add()->Name = QString::fromLatin1(col);
    return c;
}

// The line of three blanks before the semicolon is the place of VALIDATE or NOVALIDATE; it stays
// in the text when Validated is empty.
TEST(ConstraintScript, Golden)
{
    struct Case
    {
        const char *what;
        std::function<std::unique_ptr<TConstraint>()> make;
        const char *expected;
    } cases[] = {
        {"enabled validated primary key", [] { return editorConstraint(ckPrimaryKey, "PK_T", {"ID"}); },
            "ALTER TABLE SCOTT.T ADD \r\n  CONSTRAINT PK_T\r\n   PRIMARY KEY (ID)\r\n   \r\n;\r\n"},
        {"with an index and attributes",
            [] {
                auto c = editorConstraint(ckUnique, "UK_T", {"A", "B"});
                // HasIndex brings the USING INDEX line. The attribute text ends with a line break
                // of its own, which is why an empty line follows the tablespace.
                c->HasIndex = true;
                c->IndexAttributes.Tablespace = QStringLiteral("USERS");
                return c;
            },
            "ALTER TABLE SCOTT.T ADD \r\n  CONSTRAINT UK_T\r\n   UNIQUE (A,B)\r\n"
            "   USING INDEX\r\n   TABLESPACE  USERS\r\n\r\n   \r\n;\r\n"},
        {"system-named check, disabled by the editor",
            [] {
                auto c = editorConstraint(ckCheck, "SYS_C001", {});
                // Name holds SYS_C001, but the script goes straight to CHECK; writing a system
                // name back would turn it into a user-given one.
                c->Generated = QStringLiteral("GENERATED NAME");
                c->SearchCondition = QStringLiteral("X > 0");
                c->Status = QStringLiteral("DISABLE");
                return c;
            },
            "ALTER TABLE SCOTT.T ADD \r\n   CHECK (X > 0)\r\n   DISABLE\r\n   \r\n;\r\n"},
        {"disabled as the dictionary says it",
            [] {
                auto c = editorConstraint(ckCheck, "CK_T", {});
                c->SearchCondition = QStringLiteral("X > 0");
                // Both spellings, DISABLED here and DISABLE in the case above, must end as the
                // keyword DISABLE, the one the statement accepts.
                c->Status = QStringLiteral("DISABLED");
                c->Validated = QStringLiteral("NOVALIDATE");
                return c;
            },
            "ALTER TABLE SCOTT.T ADD \r\n  CONSTRAINT CK_T\r\n   CHECK (X > 0)\r\n   DISABLE\r\n   "
            "NOVALIDATE\r\n;\r\n"},
        {"foreign key with cascade, deferrable initially deferred",
            [] {
                auto c = editorConstraint(ckForeignKey, "FK_T", {"DEPTNO"});
                c->RefOwner = QStringLiteral("SCOTT");
                c->RefName = QStringLiteral("DEPT");
                c->RefColumns->Add()->Name = QStringLiteral("DEPTNO");
                // The rule is written after ON DELETE as it stands. NO ACTION, in the next case,
                // writes no line: Oracle's syntax has no such clause and means it when ON DELETE
                // is absent.
                c->DeleteRule = QStringLiteral("CASCADE");
                c->Deferrable = QStringLiteral("DEFERRABLE");
                // Deferred holds the bare word here, so INITIALLY has to be put in front of it:
                // DEFERRABLE and DEFERRED give DEFERRABLE INITIALLY DEFERRED.
                c->Deferred = QStringLiteral("DEFERRED");
                return c;
            },
            "ALTER TABLE SCOTT.T ADD \r\n  CONSTRAINT FK_T\r\n   FOREIGN KEY (DEPTNO)\r\n"
            "   REFERENCES SCOTT.DEPT(DEPTNO)\r\n   ON DELETE CASCADE\r\n   DEFERRABLE INITIALLY "
            "DEFERRED\r\n   \r\n;\r\n"},
        {"foreign key with no action, not deferrable",
            [] {
                auto c = editorConstraint(ckForeignKey, "FK_T", {"A", "B"});
                c->RefOwner = QStringLiteral("HR");
                c->RefName = QStringLiteral("P");
                // Referenced columns pair with the key's own by position: A refers to X and B to
                // Y, so both lists must keep their order.
                c->RefColumns->Add()->Name = QStringLiteral("X");
                c->RefColumns->Add()->Name = QStringLiteral("Y");
                c->DeleteRule = QStringLiteral("NO ACTION");
                c->Deferrable = QStringLiteral("NOT DEFERRABLE");
                c->Deferred = QStringLiteral("IMMEDIATE");
                return c;
            },
            "ALTER TABLE SCOTT.T ADD \r\n  CONSTRAINT FK_T\r\n   FOREIGN KEY (A,B)\r\n   REFERENCES "
            "HR.P(X,Y)\r\n   \r\n;\r\n"},
        {"validate with exceptions table, then rely",
            [] {
                auto c = editorConstraint(ckPrimaryKey, "PK_T", {"ID"});
                c->Validated = QStringLiteral("VALIDATE");
                // EXCEPTIONS INTO goes with VALIDATE; the last case sets the same two fields
                // without Validated and gets no such line.
                c->ExceptionsOwner = QStringLiteral("SCOTT");
                c->ExceptionsTable = QStringLiteral("EXCEPTIONS");
                c->Deferrable = QStringLiteral("DEFERRABLE");
                c->Deferred = QStringLiteral("IMMEDIATE");
                // RELY does not go into the ADD statement but into a second one, MODIFY CONSTRAINT
                // PK_T RELY. That one refers to the constraint by name, so it can only follow the
                // creation.
                c->Rely = QStringLiteral("RELY");
                return c;
            },
            "ALTER TABLE SCOTT.T ADD \r\n  CONSTRAINT PK_T\r\n   PRIMARY KEY (ID)\r\n   DEFERRABLE INITIALLY "
            "IMMEDIATE\r\n"
            "   VALIDATE\r\n   EXCEPTIONS INTO SCOTT.EXCEPTIONS\r\n;\r\n"
            "   ALTER TABLE SCOTT.T MODIFY CONSTRAINT PK_T RELY;\r\n"},
        {"as the constraint dialog fills a unique key",
            [] {
                auto c = editorConstraint(ckUnique, "UK_T", {"U"});
                c->Generated = QStringLiteral("GENERATED NAME");
                c->HasIndex = true;
                c->IndexAttributes.PctFree = QStringLiteral("5");
                c->Status = QStringLiteral("DISABLE");
                c->Validated = QStringLiteral("NOVALIDATE");
                c->Deferrable = QStringLiteral("DEFERRABLE");
                // The whole clause is stored here, not the single word seen in the cases above. It
                // must be written as it is, since another DEFERRABLE INITIALLY in front would
                // double the phrase.
                c->Deferred = QStringLiteral("DEFERRABLE INITIALLY DEFERRED");
                return c;
            },
            "ALTER TABLE SCOTT.T ADD \r\n   UNIQUE (U)\r\n   DEFERRABLE INITIALLY DEFERRED\r\n"
            "   USING INDEX\r\n   PCTFREE   5\r\n\r\n   DISABLE\r\n   NOVALIDATE\r\n;\r\n"},
        {"not deferrable from the dialog",
            [] {
                auto c = editorConstraint(ckCheck, "CK_T", {});
                c->SearchCondition = QStringLiteral("X IS NOT NULL");
                c->Deferrable = QStringLiteral("NOT DEFERRABLE");
                // Deferred still holds a deferrable phrase while Deferrable says the opposite.
                // Deferrable decides, and nothing about deferral is written.
                c->Deferred = QStringLiteral("DEFERRABLE INITIALLY IMMEDIATE");
                c->Validated = QStringLiteral("VALIDATE");
                return c;
            },
            "ALTER TABLE SCOTT.T ADD \r\n  CONSTRAINT CK_T\r\n   CHECK (X IS NOT NULL)\r\n   "
            "VALIDATE\r\n;\r\n"},
        {"exceptions table without validate is not written",
            [] {
                auto c = editorConstraint(ckPrimaryKey, "PK_T", {"ID"});
                c->ExceptionsOwner = QStringLiteral("SCOTT");
                c->ExceptionsTable = QStringLiteral("EXCEPTIONS");
                return c;
            },
            "ALTER TABLE SCOTT.T ADD \r\n  CONSTRAINT PK_T\r\n   PRIMARY KEY (ID)\r\n   \r\n;\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.make()->GetCreateScript(), QString::fromLatin1(c.expected)) << c.what;
}

TEST(ConstraintQueries, Texts)
{
    // The type list is pasted into the text as given, so the argument brings its own quotes and
    // commas; table and owner stay bind variables.
    EXPECT_EQ(GetTableConstraintsQuery(QStringLiteral("'P','U'")),
        QStringLiteral(
            " Select * from all_constraints  where table_name = :pTable   and CONSTRAINT_TYPE in ( "
            "'P','U' )    and OWNER = :pOwner  order by CONSTRAINT_NAME "));
    EXPECT_EQ(ConstraintQueryText(),
        QStringLiteral(
            " Select * from all_constraints  where CONSTRAINT_NAME = :pName    and OWNER = :pOwner "));
}

TEST(ConstraintList, EmptyListGivesEmptyScript)
{
    TConstraintList list;
    EXPECT_EQ(list.GetCreateScript(), QString());
    list.Add(editorConstraint(ckPrimaryKey, "PK_T", {"ID"}));
    list.Add(editorConstraint(ckUnique, "UK_T", {"U"}));
    // Two line breaks follow each script, the last one included, on top of the one that ends the
    // statement itself.
    EXPECT_EQ(list.GetCreateScript(),
        QStringLiteral(
            "ALTER TABLE SCOTT.T ADD \r\n  CONSTRAINT PK_T\r\n   PRIMARY KEY (ID)\r\n   \r\n;\r\n\r\n\r\n"
            "ALTER TABLE SCOTT.T ADD \r\n  CONSTRAINT UK_T\r\n   UNIQUE (U)\r\n   \r\n;\r\n\r\n\r\n"));
}

// ---- Against LOCAL ----

class ConstraintDb : public ModelTestDb
{
protected:
    // Load finds the constraint by Owner and Name, so both are set first, along with the session.
    // Its result is not checked: an unknown name still returns an object, and the tests judge by
    // its fields.
    static std::unique_ptr<TConstraint> load(
        const QString &name, const QString &owner = QStringLiteral("SCOTT"))
    {
        auto c = std::make_unique<TConstraint>();
        c->Session = session();
        c->Owner = owner;
        c->Name = name;
        c->Load();
        return c;
    }
};

TEST_F(ConstraintDb, SeededPrimaryKeyOfEmp)
{
    auto pk = load(QStringLiteral("PK_EMP"));
    EXPECT_EQ(pk->ConstraintKind, ckPrimaryKey);
    EXPECT_EQ(pk->TableName, QStringLiteral("EMP"));
    EXPECT_TRUE(pk->HasIndex);
    EXPECT_EQ(pk->GetCreateScript(),
        QStringLiteral("ALTER TABLE SCOTT.EMP ADD \r\n  CONSTRAINT PK_EMP\r\n"
                       "   PRIMARY KEY (EMPNO)\r\n   USING INDEX\r\n   \r\n;\r\n"));

    auto fk = load(QStringLiteral("FK_DEPTNO"));
    EXPECT_EQ(fk->ConstraintKind, ckForeignKey);
    EXPECT_EQ(fk->RefOwner, QStringLiteral("SCOTT"));
    // This is the table behind the referenced key, not the name of that key, because REFERENCES
    // needs the table.
    EXPECT_EQ(fk->RefName, QStringLiteral("DEPT"));
    EXPECT_EQ(fk->GetCreateScript(),
        QStringLiteral("ALTER TABLE SCOTT.EMP ADD \r\n  CONSTRAINT FK_DEPTNO\r\n"
                       "   FOREIGN KEY (DEPTNO)\r\n   REFERENCES SCOTT.DEPT(DEPTNO)\r\n"
                       "   \r\n;\r\n"));

    // An unknown name leaves the fields as they were.
    auto none = load(QStringLiteral("NO_SUCH_CONSTRAINT"));
    EXPECT_EQ(none->TableName, QString());
    EXPECT_EQ(none->Columns->Count(), 0);
}

TEST_F(ConstraintDb, LoadedStatesRunAgain)
{
    // An empty string from run means success. CN_P and its primary key come first because the
    // foreign key needs them; all that follows depends on these tables, hence ASSERT.
    ASSERT_EQ(
        run(QStringLiteral(
            "CREATE TABLE CN_P (ID NUMBER CONSTRAINT CN_P_PK PRIMARY KEY, V NUMBER);\n"
            "CREATE TABLE CN_C (ID NUMBER, P NUMBER, Q NUMBER);\n"
            "ALTER TABLE CN_C ADD CONSTRAINT CN_C_CK CHECK (Q > 0) DISABLE;\n"
            "ALTER TABLE CN_C ADD CONSTRAINT CN_C_FK FOREIGN KEY (P) REFERENCES CN_P (ID) ON DELETE CASCADE "
            "DEFERRABLE INITIALLY DEFERRED;\n"
            "ALTER TABLE CN_C ADD CONSTRAINT CN_C_UK UNIQUE (Q) DEFERRABLE INITIALLY IMMEDIATE;\n"
            "ALTER TABLE CN_C ADD CHECK (ID IS NOT NULL);")),
        QString());
    // CN_C_CK is created with DISABLE alone but reads back with NOVALIDATE as well, the state
    // Oracle gives a disabled constraint by default.
    struct Case
    {
        const char *name;
        const char *expected;
    } cases[] = {
        {"CN_C_CK",
            "ALTER TABLE SCOTT.CN_C ADD \r\n  CONSTRAINT CN_C_CK\r\n   CHECK (Q > 0)\r\n   DISABLE\r\n"
            "   NOVALIDATE\r\n;\r\n"},
        {"CN_C_FK",
            "ALTER TABLE SCOTT.CN_C ADD \r\n  CONSTRAINT CN_C_FK\r\n   FOREIGN KEY (P)\r\n"
            "   REFERENCES SCOTT.CN_P(ID)\r\n   ON DELETE CASCADE\r\n   DEFERRABLE INITIALLY DEFERRED\r\n   "
            "\r\n;\r\n"},
        {"CN_C_UK",
            "ALTER TABLE SCOTT.CN_C ADD \r\n  CONSTRAINT CN_C_UK\r\n   UNIQUE (Q)\r\n"
            "   DEFERRABLE INITIALLY IMMEDIATE\r\n   USING INDEX\r\n   \r\n;\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto loaded = load(QString::fromLatin1(c.name));
        // Taken before the drop, because it is both the statement that makes the constraint again
        // and the text the new one is compared with.
        const QString script = loaded->GetCreateScript();
        EXPECT_EQ(script, QString::fromLatin1(c.expected));
        // Dropped and created again from its own script, it reads back the same.
        ASSERT_EQ(loaded->Drop(), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(loaded->ExecuteCreate(script), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
        // A new object is loaded, so the comparison reads the dictionary and not fields kept from
        // before the drop.
        EXPECT_EQ(load(QString::fromLatin1(c.name))->GetCreateScript(), script);
    }

    // The table's list holds the check Oracle named too, scripted without its name, and gives
    // the constraints in the order a script must make them: unique keys, checks, foreign keys.
    TConstraintList list;
    list.Session = session();
    list.Owner = QStringLiteral("SCOTT");
    list.TableName = QStringLiteral("CN_C");
    list.Load();
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list.Items(i)->Name;
    // Guards the indexing below, which would run past the end of a shorter list.
    ASSERT_EQ(names.size(), 4);
    // Sorting by name alone would put CN_C_CK first and CN_C_FK second, ahead of a unique key that
    // a foreign key might refer to.
    EXPECT_EQ(names[0], QStringLiteral("CN_C_UK"));
    EXPECT_EQ(names[1], QStringLiteral("CN_C_CK"));
    EXPECT_TRUE(names[2].startsWith(QStringLiteral("SYS_C"))) << names[2].toStdString();
    EXPECT_EQ(names[3], QStringLiteral("CN_C_FK"));
    EXPECT_EQ(list.Items(2)->GetCreateScript(),
        QStringLiteral("ALTER TABLE SCOTT.CN_C ADD \r\n   CHECK (ID IS NOT NULL)\r\n   \r\n;\r\n"));
}

// What the constraint dialog fills runs on LOCAL as written.
TEST_F(ConstraintDb, DialogConstraintsRun)
{
    ASSERT_EQ(run(QStringLiteral("CREATE TABLE CN_E (ID NUMBER, U NUMBER, X NUMBER, DEPTNO NUMBER(2))")),
        QString());
    // The last element is always the constraint just pushed, so each group of assignments must
    // stay under its own push_back.
    std::vector<std::unique_ptr<TConstraint>> made;
    // Made first, as the final check of this test expects its message at the head of ui.infos.
    made.push_back(editorConstraint(ckPrimaryKey, "CN_E_PK", {"ID"}));
    made.back()->HasIndex = true;
    made.back()->IndexAttributes.Tablespace = QStringLiteral("USERS");
    made.back()->IndexAttributes.PctFree = QStringLiteral("5");
    made.back()->Validated = QStringLiteral("VALIDATE");
    made.push_back(editorConstraint(ckUnique, "CN_E_UK", {"U", "X"}));
    made.back()->Deferrable = QStringLiteral("DEFERRABLE");
    made.back()->Deferred = QStringLiteral("DEFERRABLE INITIALLY DEFERRED");
    made.back()->Status = QStringLiteral("DISABLE");
    made.back()->Validated = QStringLiteral("NOVALIDATE");
    made.push_back(editorConstraint(ckCheck, "CN_E_CK", {}));
    made.back()->SearchCondition = QStringLiteral("X > 0");
    made.push_back(editorConstraint(ckForeignKey, "CN_E_FK", {"DEPTNO"}));
    made.back()->RefOwner = QStringLiteral("SCOTT");
    made.back()->RefName = QStringLiteral("DEPT");
    made.back()->RefColumns->Add()->Name = QStringLiteral("DEPTNO");
    made.back()->DeleteRule = QStringLiteral("SET NULL");
    // The helper filled in table T, so the name is replaced before the script is built;
    // ExecuteCreate needs the session.
    for (auto &c : made) {
        c->TableName = QStringLiteral("CN_E");
        c->Session = session();
        EXPECT_EQ(c->ExecuteCreate(c->GetCreateScript()), 1)
            << c->GetCreateScript().toStdString() << ui.errors.join(QLatin1Char('\n')).toStdString();
    }
    // A row comes back as its columns joined by bars, with a null shown as NULL. The editor's
    // ENABLE has become ENABLED, and CN_E_CK, whose Validated was left empty, shows Oracle's
    // default VALIDATED.
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT constraint_name, status, deferrable, deferred, validated, delete_rule FROM "
                  "user_constraints WHERE table_name = 'CN_E' ORDER BY 1")),
        QStringList({QStringLiteral("CN_E_CK|ENABLED|NOT DEFERRABLE|IMMEDIATE|VALIDATED|NULL"),
            QStringLiteral("CN_E_FK|ENABLED|NOT DEFERRABLE|IMMEDIATE|VALIDATED|SET NULL"),
            QStringLiteral("CN_E_PK|ENABLED|NOT DEFERRABLE|IMMEDIATE|VALIDATED|NULL"),
            QStringLiteral("CN_E_UK|DISABLED|DEFERRABLE|DEFERRED|NOT VALIDATED|NULL")}));
    EXPECT_EQ(ui.infos.first(), QStringLiteral("Constraint CN_E_PK has been created."));
}

// The schema browser of a DBA reads another schema's table: its constraints are not lost.
TEST_F(ConstraintDb, ListOfAnotherSchemasTable)
{
    // Declared before the list, which is given a raw pointer to it, so that the connection
    // outlives the list.
    auto system = connect(QStringLiteral("system"), QStringLiteral("manager"));
    TConstraintList list;
    list.Session = system.get();
    list.Owner = QStringLiteral("HR");
    list.TableName = QStringLiteral("COUNTRIES");
    list.Load();
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list.Items(i)->Name;
    // Sorted so that the order of the list does not matter here. Y sorts before the underscore, so
    // COUNTRY_ID_NN precedes COUNTR_REG_FK.
    names.sort();
    EXPECT_EQ(names,
        QStringList({QStringLiteral("COUNTRY_C_ID_PK"), QStringLiteral("COUNTRY_ID_NN"),
            QStringLiteral("COUNTR_REG_FK")}));
    for (int i = 0; i < list.Count(); ++i) {
        if (list.Items(i)->Name == QLatin1String("COUNTR_REG_FK")) {
            EXPECT_EQ(list.Items(i)->GetCreateScript(),
                QStringLiteral(
                    "ALTER TABLE HR.COUNTRIES ADD \r\n  CONSTRAINT COUNTR_REG_FK\r\n"
                    "   FOREIGN KEY (REGION_ID)\r\n   REFERENCES HR.REGIONS(REGION_ID)\r\n   \r\n;\r\n"));
        }
    }
}

TEST_F(ConstraintDb, ActionsReportWithTheirMessages)
{
    ASSERT_EQ(run(QStringLiteral("CREATE TABLE CN_A (ID NUMBER CONSTRAINT CN_A_PK PRIMARY KEY)")), QString());
    auto c = load(QStringLiteral("CN_A_PK"));
    EXPECT_EQ(c->Disable(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM user_constraints WHERE constraint_name = 'CN_A_PK'")),
        QStringLiteral("DISABLED"));
    EXPECT_EQ(c->Enable(), 1);
    // Rename changes the name in the database but leaves c->Name alone: the message carries the
    // old name, and the Drop further down fails until Name is set by hand.
    EXPECT_EQ(c->Rename(QStringLiteral("CN_A_KEY")), 1);
    EXPECT_EQ(
        value(QStringLiteral("SELECT count(*) FROM user_constraints WHERE constraint_name = 'CN_A_KEY'")),
        QStringLiteral("1"));
    EXPECT_EQ(ui.infos,
        QStringList({QStringLiteral("Constraint CN_A_PK has been disabled."),
            QStringLiteral("Constraint CN_A_PK has been enabled."),
            QStringLiteral("Constraint CN_A_PK has been renamed.")}));
    ui.clear();
    EXPECT_EQ(c->Drop(), 0); // the old name is gone
    EXPECT_EQ(ui.errors.size(), 1);
    c->Name = QStringLiteral("CN_A_KEY");
    EXPECT_EQ(c->Drop(), 1);
    EXPECT_EQ(ui.infos, QStringList {QStringLiteral("Constraint CN_A_KEY has been dropped.")});

    // Without a name both calls give 0 and stay silent, with neither an error nor a message.
    TConstraint unnamed;
    unnamed.Session = session();
    ui.clear();
    EXPECT_EQ(unnamed.Drop(), 0);
    EXPECT_EQ(unnamed.ExecuteCreate(QStringLiteral("ALTER TABLE SCOTT.CN_A ADD CHECK (ID > 0)")), 0);
    EXPECT_TRUE(ui.errors.isEmpty() && ui.infos.isEmpty());
}

TEST_F(ConstraintDb, ForeignKeyToAnotherSchemaKeepsItsColumns)
{
    // REGIONS belongs to HR, so the grant is given from that session, and before SCOTT creates the
    // foreign key that needs it.
    auto hr = connect(QStringLiteral("hr"), QStringLiteral("hr"));
    ASSERT_EQ(run(QStringLiteral("GRANT REFERENCES ON HR.REGIONS TO SCOTT"), hr.get()), QString());
    ASSERT_EQ(run(QStringLiteral(
                  "CREATE TABLE CN_X (REGION NUMBER CONSTRAINT CN_X_FK REFERENCES HR.REGIONS (REGION_ID))")),
        QString());
    auto fk = load(QStringLiteral("CN_X_FK"));
    const QString script = fk->GetCreateScript();
    EXPECT_EQ(script,
        QStringLiteral("ALTER TABLE SCOTT.CN_X ADD \r\n  CONSTRAINT CN_X_FK\r\n   FOREIGN KEY (REGION)\r\n"
                       "   REFERENCES HR.REGIONS(REGION_ID)\r\n   \r\n;\r\n"));
    ASSERT_EQ(fk->Drop(), 1);
    EXPECT_EQ(fk->ExecuteCreate(script), 1) << ui.errors.join(QLatin1Char('\n')).toStdString();
}

} // namespace
