// The stored-code editor and the runner on LOCAL: compiling with errors lists them at their line
// and keeps the text as work not stored, a clean compile leaves the object VALID, closing asks
// while either tab holds such work, and the runner calls procedures and functions with IN, OUT
// and IN OUT values and shows what came back and what the call wrote.
#include "SQLEditorTestSupport.h"

#include "dbaccess/DBQuery.h"
#include "sqleditor/EditorTextCommands.h"
#include "sqleditor/FindDialog.h"
#include "sqleditor/ResultGridModel.h"
#include "sqleditor/SQLTextEdit.h"
#include "sqleditor/frmProcedureDetail.h"
#include "sqleditor/frmProcedureEditor.h"
#include "sqleditor/frmProcedureRun.h"

#include "shell/OraBarConn.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>

namespace {

using sqledtest::EditorTest;

// Drives the stored-code editor and the runner through their own methods and commands, and
// compares what the windows show with what the database holds. An editor is opened with its boxes
// and questions routed into lists, its text is typed in, Compile sends it, and the dictionary
// tells whether the object became VALID. The runner is put on the same session, given its values,
// executed, and then read by parameter name. The tests of one run share a database file, so they
// create the objects they need with CREATE OR REPLACE, and some drop them at the end. Errors and
// notices that go through the runner's interface end up in the two lists of the first class.
class RecordingRunnerUi : public TRunnerUi
{
public:
    void ShowError(const QString &message) override { errors << message; }
    void ShowInformation(const QString &message) override { infos << message; }
    QStringList errors;
    QStringList infos;
};

// Adds the runner's interface, the session and the helpers for stored code to the editor fixture.
// The session pointer is borrowed: the connection owns the session, so the pointer is good only
// until the main window goes in TearDown.
class ProcedureEditorTest : public EditorTest
{
protected:
    void SetUp() override
    {
        // Has to come first: the connection whose session is read below is made in there.
        EditorTest::SetUp();
        SetRunnerUi(&runnerUi);
        session = mainFrm->ActiveConnection()->Session.get();
    }
    void TearDown() override
    {
        // The base closes the main window with these editors still in it. Answering No lets their
        // text go, where a Cancel would hold up the close.
        for (TProcedureEditorFrm *e : mainFrm->findChildren<TProcedureEditorFrm *>())
            e->SetQuestion([](QWidget *, const QString &) { return QMessageBox::No; });
        EditorTest::TearDown();
        // Comes after the windows are gone and before the runnerUi member is destroyed, so no
        // pointer to it is left behind.
        SetRunnerUi(nullptr);
    }

    // Runs one statement that prepares or clears up a test. The ASSERT returns from this helper
    // only: a failed statement marks the test as failed, but its body goes on with the next line.
    void exec(const QString &sql)
    {
        ASSERT_TRUE(ExecSQLAndWait(sql, QString(), session)) << sql.toStdString();
    }

    // Asks the dictionary instead of the editor, so that a test can hold one against the other.
    // Name and type are compared as they are passed, so they have to be in capitals. An object
    // that does not exist gives an empty string, which is how the tests show that a body was not
    // sent.
    QString status(const QString &name, const QString &type)
    {
        OraQuery q(session);
        q.setSQL(QStringLiteral("select status from all_objects where owner = 'SCOTT' and object_name = '")
            + name + QStringLiteral("' and object_type = '") + type + QLatin1Char('\''));
        q.open();
        return q.eof() ? QString() : q.text(0);
    }

    // Pass false for exists when the object is not in the database yet; the editor then starts
    // from a template. The result can be null as far as the tests are concerned, so they check it
    // before use.
    TProcedureEditorFrm *open(const QString &name, TCodeType type, bool exists = true)
    {
        return OpenProcedureEditor(
            mainFrm.get(), QStringLiteral("SCOTT"), name, type, exists, [this](TProcedureEditorFrm *e) {
                e->SetMessageBox([this](QWidget *, QMessageBox::Icon icon, const QString &text) {
                    messages.push_back({icon, text});
                });
                e->SetQuestion([this](QWidget *, const QString &text) {
                    questions << text;
                    // The answer is read when the question comes up, so a test can still change it
                    // after the editor is open.
                    return question;
                });
            });
    }

    // As the user types it: replaces the whole text through the cursor, so it counts as an edit.
    static void type(QTextEdit *edit, const QString &text)
    {
        // Inserting over a selection of the whole document is an ordinary edit that can be undone.
        // setPlainText would throw the undo history away.
        QTextCursor c(edit->document());
        c.select(QTextCursor::Document);
        c.insertText(text);
    }

    // Closes the MDI frame around the editor, as the user does, and then runs the waiting events
    // so that work posted by the close is done before the test looks at the outcome. If the editor
    // sits in no such frame, nothing is closed.
    static void closeWindow(TProcedureEditorFrm *editor)
    {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(editor->parentWidget()))
            frame->close();
        QCoreApplication::processEvents();
    }

    RecordingRunnerUi runnerUi;
    OraSession *session = nullptr;
};

const QString kHeader = QStringLiteral("CREATE OR REPLACE PACKAGE scott.pk_pay AS\n"
                                       "  FUNCTION raise_of(p_sal NUMBER) RETURN NUMBER;\n"
                                       "END pk_pay;");
const QString kBadBody = QStringLiteral("CREATE OR REPLACE PACKAGE BODY scott.pk_pay AS\n"
                                        "  FUNCTION raise_of(p_sal NUMBER) RETURN NUMBER IS\n"
                                        "  BEGIN\n"
                                        "    RETURN p_sal * 1.1\n"
                                        "  END;\n"
                                        "END pk_pay;");

// Compiles a package twice, first with a mistake in the body and then mended. Header and body are
// sent separately, so after the first try the header is already stored while the body is still
// open work.
TEST_F(ProcedureEditorTest, PackageBodyErrorIsListedAtItsLineAndMendedToValid)
{
    TProcedureEditorFrm *editor = open(QStringLiteral("PK_PAY"), ctPackage, false);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Tabs()->isTabVisible(1));
    EXPECT_TRUE(editor->CodeModified()); // a new object's templates are not stored yet
    type(editor->CodeEditor(), kHeader);
    type(editor->BodyEditor(), kBadBody);

    EXPECT_FALSE(editor->Compile());
    // The server keeps a body that failed to compile and marks it INVALID, so it is in the
    // dictionary although the editor still counts its text as not stored.
    EXPECT_EQ(status(QStringLiteral("PK_PAY"), QStringLiteral("PACKAGE BODY")), QStringLiteral("INVALID"));
    // The package header went through; the body stays work not stored, and its errors are shown.
    EXPECT_FALSE(editor->CodeModified());
    EXPECT_TRUE(editor->BodyModified());
    EXPECT_EQ(editor->Tabs()->currentIndex(), 1);
    ASSERT_GT(editor->ErrorList()->topLevelItemCount(), 0);
    QTreeWidgetItem *first = editor->ErrorList()->topLevelItem(0);
    // Column 0 of the list holds the line of the error and column 1 its position in that line,
    // both counted from 1.
    const int line = first->text(0).toInt();
    EXPECT_GE(line, 4);
    EXPECT_LE(line, 5);
    EXPECT_EQ(editor->StatusText(3), QStringLiteral("Invalid"));

    editor->GoToError(first);
    // Qt counts blocks and positions from 0, hence the added 1 here and on the next check.
    EXPECT_EQ(editor->BodyEditor()->textCursor().blockNumber() + 1, line);
    // A column beyond the line is held at its end. The faulty line has 22 characters and a block
    // length of 23 with its separator, so 23 is the highest column the caret can reach.
    EXPECT_EQ(editor->BodyEditor()->textCursor().positionInBlock() + 1,
        qMin(first->text(1).toInt(), editor->BodyEditor()->document()->findBlockByNumber(line - 1).length()));

    QString good = kBadBody;
    good.replace(QStringLiteral("* 1.1\n"), QStringLiteral("* 1.1;\n"));
    type(editor->BodyEditor(), good);
    EXPECT_TRUE(editor->Compile());
    EXPECT_EQ(editor->ErrorList()->topLevelItemCount(), 0);
    EXPECT_EQ(editor->StatusText(3), QStringLiteral("Valid"));
    EXPECT_FALSE(editor->BodyModified());
    EXPECT_EQ(status(QStringLiteral("PK_PAY"), QStringLiteral("PACKAGE BODY")), QStringLiteral("VALID"));
    EXPECT_EQ(status(QStringLiteral("PK_PAY"), QStringLiteral("PACKAGE")), QStringLiteral("VALID"));
    closeWindow(editor);
    // The clean compile left neither tab modified, so the close had nothing to ask.
    EXPECT_TRUE(questions.isEmpty());
}

// An error in the header ends the compile before the body's turn. Both tabs therefore stay
// modified, and the dictionary has no body at all, where a body that was sent and failed would
// show as INVALID.
TEST_F(ProcedureEditorTest, HeaderWithErrorsDoesNotSendTheBody)
{
    exec(QStringLiteral("CREATE OR REPLACE PACKAGE scott.pk_two AS PROCEDURE p; END pk_two;"));
    TProcedureEditorFrm *editor = open(QStringLiteral("PK_TWO"), ctPackage);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->CodeModified());
    EXPECT_FALSE(editor->BodyModified());
    type(editor->CodeEditor(),
        QStringLiteral("CREATE OR REPLACE PACKAGE scott.pk_two AS\n  PROCEDURE p(;\nEND pk_two;"));
    type(editor->BodyEditor(),
        QStringLiteral("CREATE OR REPLACE PACKAGE BODY scott.pk_two AS\n  PROCEDURE p IS BEGIN NULL; "
                       "END;\nEND pk_two;"));
    EXPECT_FALSE(editor->Compile());
    EXPECT_TRUE(editor->CodeModified());
    EXPECT_TRUE(editor->BodyModified());
    EXPECT_EQ(status(QStringLiteral("PK_TWO"), QStringLiteral("PACKAGE BODY")), QString());
    EXPECT_EQ(editor->Tabs()->currentIndex(), 0);
    ASSERT_GT(editor->ErrorList()->topLevelItemCount(), 0);
    // The header's text breaks off at "p(;", which is on its second line.
    EXPECT_EQ(editor->ErrorList()->topLevelItem(0)->text(0), QStringLiteral("2"));
}

// One way of closing a window with an edit in it: where the edit is, whether it compiles, what the
// user answers, and whether the window is gone afterwards.
struct CloseCase
{
    const char *what;
    bool editBody; // the edit sits on the hidden Body tab
    bool breakIt; // the edited text does not compile
    QMessageBox::StandardButton answer;
    bool closes;
};

class ProcedureEditorCloseTest : public ProcedureEditorTest, public ::testing::WithParamInterface<CloseCase>
{
};

// Makes one edit, closes the window and looks at two things: that exactly one question came,
// although the package has two tabs, and whether the editor still exists.
TEST_P(ProcedureEditorCloseTest, ClosingWithWorkNotStoredAsks)
{
    const CloseCase &c = GetParam();
    exec(QStringLiteral("CREATE OR REPLACE PACKAGE scott.pk_close AS PROCEDURE p; END pk_close;"));
    exec(QStringLiteral(
        "CREATE OR REPLACE PACKAGE BODY scott.pk_close AS PROCEDURE p IS BEGIN NULL; END; END pk_close;"));
    TProcedureEditorFrm *editor = open(QStringLiteral("PK_CLOSE"), ctPackage);
    ASSERT_NE(editor, nullptr);
    // Turns null by itself when the editor is deleted. After the close only this pointer may be
    // asked, since the plain one may point at an object that is gone.
    QPointer<TProcedureEditorFrm> alive(editor);
    // Brings the Code tab to the front, so that an edit of the body sits on the tab the user does
    // not see.
    editor->Tabs()->setCurrentIndex(0);
    TSQLTextEdit *edit = c.editBody ? editor->BodyEditor() : editor->CodeEditor();
    QString text = edit->toPlainText();
    // Only the body contains "NULL;", so a case that breaks the text has to edit the body as well;
    // in the header the replacement would find nothing. The other branch adds a line break, which
    // counts as an edit but leaves the code as it was.
    if (c.breakIt)
        text.replace(QStringLiteral("NULL;"), QStringLiteral("NULL"));
    else
        text += QStringLiteral("\n");
    type(edit, text);
    question = c.answer;
    closeWindow(editor);
    ASSERT_EQ(questions.size(), 1) << c.what;
    EXPECT_EQ(questions.first(), QStringLiteral("Would you like to save your changes to SCOTT.PK_CLOSE ?"));
    EXPECT_EQ(alive.isNull(), c.closes) << c.what;
}

// Yes closes the window only when the compile goes through. With the broken body the window stays
// open and the text is kept, just as after Cancel.
INSTANTIATE_TEST_SUITE_P(Cases, ProcedureEditorCloseTest,
    ::testing::Values(CloseCase {"hidden body, cancel", true, false, QMessageBox::Cancel, false},
        CloseCase {"hidden body, no", true, false, QMessageBox::No, true},
        CloseCase {"hidden body, yes compiles clean", true, false, QMessageBox::Yes, true},
        CloseCase {"hidden body, yes but the body fails", true, true, QMessageBox::Yes, false},
        CloseCase {"visible code, cancel", false, false, QMessageBox::Cancel, false}));

// Calls the two methods for pending work directly, without closing the main window. One added line
// break makes one entry in the list, and settling it returns true and leaves the list empty.
TEST_F(ProcedureEditorTest, MainWindowCloseListsTheEditorsWork)
{
    exec(QStringLiteral("CREATE OR REPLACE PROCEDURE scott.p_main IS BEGIN NULL; END;"));
    TProcedureEditorFrm *editor = open(QStringLiteral("P_MAIN"), ctProcedure);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->PendingChanges().isEmpty());
    type(editor->CodeEditor(), editor->CodeEditor()->toPlainText() + QStringLiteral("\n"));
    EXPECT_EQ(editor->PendingChanges().size(), 1);
    EXPECT_TRUE(editor->SettlePendingChanges(false));
    EXPECT_TRUE(editor->PendingChanges().isEmpty());
}

class ProcedureRunTest : public ProcedureEditorTest
{
};

// One call covers the three kinds of argument: a text passed in, a number that goes in as 21 and
// comes back as 42, and a message that only comes out. Parameters are indexed from 0 in the order
// of the declaration.
TEST_F(ProcedureRunTest, ProcedureWithInOutAndInOutArgumentsShowsWhatCameBack)
{
    exec(QStringLiteral("CREATE OR REPLACE PROCEDURE scott.p_run(p_name IN VARCHAR2, p_n IN OUT NUMBER, "
                        "p_msg OUT VARCHAR2) IS\nBEGIN\n  p_n := p_n * 2;\n  p_msg := 'Hello ' || p_name;\n"
                        "  DBMS_OUTPUT.PUT_LINE('ran for ' || p_name);\nEND;"));
    TProcedureRunFrm run;
    ASSERT_TRUE(run.Init(session, QStringLiteral("SCOTT"), QStringLiteral("P_RUN"), ctProcedure));
    ASSERT_EQ(run.Params().size(), 3);
    EXPECT_EQ(run.ParameterGrid()->rowCount(), 3);
    EXPECT_EQ(run.Params()[0].Name, QStringLiteral("P_NAME"));
    EXPECT_EQ(run.Params()[2].Mode, QStringLiteral("OUT"));
    // The quote has to be doubled in the generated block, or it would end the literal early. In
    // the returned message and in the output it is a single quote again.
    run.SetValue(0, QStringLiteral("O'Hara"));
    run.SetValue(1, QStringLiteral("21"));
    EXPECT_TRUE(run.BlockText().contains(QStringLiteral("P_NAME := 'O''Hara';")));
    EXPECT_TRUE(run.BlockText().contains(QStringLiteral("SCOTT.P_RUN(  P_NAME,  P_N,  P_MSG);")));
    ASSERT_TRUE(run.ExecuteClick()) << (runnerUi.errors.join(QLatin1Char('\n')).toStdString());
    EXPECT_EQ(run.ResultValue(QStringLiteral("P_N")), QStringLiteral("42"));
    EXPECT_EQ(run.ResultValue(QStringLiteral("P_MSG")), QStringLiteral("Hello O'Hara"));
    EXPECT_EQ(run.OutputLines(), QStringList {QStringLiteral("ran for O'Hara")});
    EXPECT_FALSE(run.ElapsedText().isEmpty());
}

// A function's value is taken into a local variable called Result and read back under that name,
// here 8 doubled to 16. It does not count as a parameter, so the list holds P_X alone.
TEST_F(ProcedureRunTest, FunctionIsCalledInAnAssignmentAndItsResultShown)
{
    exec(QStringLiteral("CREATE OR REPLACE FUNCTION scott.f_twice(p_x NUMBER) RETURN NUMBER IS\nBEGIN\n"
                        "  RETURN p_x * 2;\nEND;"));
    TProcedureRunFrm run;
    ASSERT_TRUE(run.Init(session, QStringLiteral("SCOTT"), QStringLiteral("F_TWICE"), ctFunction));
    ASSERT_EQ(run.Params().size(), 1);
    run.SetValue(0, QStringLiteral("8"));
    EXPECT_TRUE(run.BlockText().contains(QStringLiteral("Result := SCOTT.F_TWICE(  P_X);")));
    ASSERT_TRUE(run.ExecuteClick());
    EXPECT_EQ(run.ResultValue(QStringLiteral("Result")), QStringLiteral("16"));
}

TEST_F(ProcedureRunTest, FailingCallShowsTheServersErrorAndWhatItWroteBefore)
{
    exec(QStringLiteral(
        "CREATE OR REPLACE PROCEDURE scott.p_fail IS\nBEGIN\n  DBMS_OUTPUT.PUT_LINE('before');\n"
        "  RAISE_APPLICATION_ERROR(-20001, 'stopped here');\nEND;"));
    TProcedureRunFrm run;
    // A real message box would wait for a click and hold up the test, so the text is recorded
    // instead.
    run.SetMessageBox([this](QWidget *, QMessageBox::Icon icon, const QString &text) {
        messages.push_back({icon, text});
    });
    ASSERT_TRUE(run.Init(session, QStringLiteral("SCOTT"), QStringLiteral("P_FAIL"), ctProcedure));
    EXPECT_FALSE(run.ExecuteClick());
    ASSERT_EQ(messages.size(), 1u);
    // The server reports the number given to RAISE_APPLICATION_ERROR as an ORA code, so -20001 is
    // looked for as ORA-20001.
    EXPECT_TRUE(messages[0].Text.contains(QStringLiteral("ORA-20001"))) << messages[0].Text.toStdString();
    EXPECT_TRUE(run.ResultValue(QStringLiteral("x")).isEmpty());
}

// The procedure loops for ever, so the call can end only by being stopped. ExecuteClick does not
// return before that, which is why the stop has to come from an event handled while it waits.
TEST_F(ProcedureRunTest, LongCallIsStopped)
{
    exec(QStringLiteral(
        "CREATE OR REPLACE PROCEDURE scott.p_long IS\nBEGIN\n  LOOP\n    NULL;\n  END LOOP;\nEND;"));
    TProcedureRunFrm run;
    run.SetMessageBox([this](QWidget *, QMessageBox::Icon icon, const QString &text) {
        messages.push_back({icon, text});
    });
    ASSERT_TRUE(run.Init(session, QStringLiteral("SCOTT"), QStringLiteral("P_LONG"), ctProcedure));
    // Connected before ExecuteClick, as the signal comes during that call. The timer then leaves
    // the statement 200 ms to get going before the stop, and checks first that it is still
    // running. With the form as context object, neither handler outlives it.
    QObject::connect(&run, &TProcedureRunFrm::runStarted, &run, [&run] {
        QTimer::singleShot(200, &run, [&run] {
            EXPECT_TRUE(run.Running());
            run.StopClick();
        });
    });
    EXPECT_FALSE(run.ExecuteClick());
    EXPECT_FALSE(run.Running());
    ASSERT_EQ(messages.size(), 1u);
    // ORA-01013 is what Oracle reports when the user cancels the current operation, so the call
    // ended through the stop and not through some other error.
    EXPECT_TRUE(messages[0].Text.contains(QStringLiteral("ORA-01013"))) << messages[0].Text.toStdString();
}

// Compares whole generated blocks, including blanks and CR LF line ends. BuildBlock is static and
// works on its arguments alone, so no fixture and no connection are needed.
TEST(ProcedureRunBlock, BlocksAsTheRunnerBuildsThem)
{
    using P = TProcedureRunFrm::TRunParam;
    const QString nl = QStringLiteral("\r\n");
    // Each parameter is given as name, type, size, mode and value. With binds set, the block also
    // copies what comes back into numbered :OUT variables.
    struct Case
    {
        const char *what;
        QList<P> params;
        TProcedureRunFrm::TRunResult result;
        bool binds;
        QString block;
    };
    // The :OUT numbers start at 1, with a function's result first: Result goes to :OUT1 and V to
    // :OUT2, while the cursor C of a procedure gets :OUT1 itself. A date is wrapped in to_date
    // with its format, and the value NULL is written bare, not as quoted text. A call without
    // arguments has no parentheses.
    const std::vector<Case> cases {
        {"no arguments", {}, {}, false,
            "DECLARE" + nl + "BEGIN" + nl + "  S.P;" + nl + "  COMMIT;" + nl + "END;"},
        {"date and null", {P {"D", "DATE", "", "IN", "01.02.2006"}, P {"N", "NUMBER", "", "IN", "NULL"}}, {},
            false,
            "DECLARE" + nl + "  D DATE;" + nl + "  N NUMBER;" + nl + "BEGIN" + nl
                + "  D := to_date('01.02.2006', 'dd.mm.yyyy');" + nl + "  N := NULL;" + nl + "  S.P(  D,  N);"
                + nl + "  COMMIT;" + nl + "END;"},
        {"function with an out argument, binds", {P {"V", "VARCHAR2", "10", "OUT", "NULL"}}, {"NUMBER", ""},
            true,
            "DECLARE" + nl + "  Result NUMBER;" + nl + "  V VARCHAR2(10);" + nl + "BEGIN" + nl
                + "  V := NULL;" + nl + "  Result := S.P(  V);" + nl + "  :OUT1 := Result;" + nl
                + "  :OUT2 := V;" + nl + "  COMMIT;" + nl + "END;"},
        {"a cursor argument is declared as SYS_REFCURSOR and not assigned",
            {P {"C", "REF CURSOR", "", "OUT", "NULL"}}, {}, true,
            "DECLARE" + nl + "  C SYS_REFCURSOR;" + nl + "BEGIN" + nl + "  S.P(  C);" + nl + "  :OUT1 := C;" + nl
                + "  COMMIT;" + nl + "END;"},
    };
    // Compared as std::string, so that a failure prints readable text.
    for (const Case &c : cases)
        EXPECT_EQ(TProcedureRunFrm::BuildBlock(
                      QStringLiteral("S"), QStringLiteral("P"), c.params, c.result, c.binds)
                      .toStdString(),
            c.block.toStdString())
            << c.what;
}

} // namespace

namespace {

// Takes the New Object dialog through a refusal and then a success, and opens an editor on what it
// returned. Accept returns null after a warning when there is no name; otherwise the caller owns
// the new source description.
TEST_F(ProcedureEditorTest, NewObjectDialogNamesTheObjectOrWarns)
{
    TProcSource context;
    context.Session = session;
    context.Owner = QStringLiteral("SCOTT");
    context.CodeType = ctFunction;
    TProcedureDetailFrm dialog;
    dialog.SetMessageBox([this](QWidget *, QMessageBox::Icon icon, const QString &text) {
        messages.push_back({icon, text});
    });
    dialog.Init(context);
    EXPECT_EQ(dialog.Schema()->currentText(), QStringLiteral("SCOTT"));
    EXPECT_EQ(dialog.ObjectType()->currentText(), QStringLiteral("Function"));
    EXPECT_EQ(dialog.Accept(), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, QStringLiteral("Object Name must be specified"));
    // Typed in small letters but expected back in capitals, the form in which Oracle stores
    // unquoted names.
    dialog.ObjectName()->setText(QStringLiteral("f_new"));
    // The type chosen in the dialog overrides the Function it was opened with, as the check on the
    // returned type shows.
    dialog.ObjectType()->setCurrentText(QStringLiteral("Package"));
    const std::unique_ptr<TProcSource> made = dialog.Accept();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name, QStringLiteral("F_NEW"));
    EXPECT_EQ(made->CodeType, ctPackage);
    EXPECT_EQ(made->Session, session);

    // An editor on a new object starts from the templates, as work not yet stored.
    TProcedureEditorFrm *editor = open(made->Name, made->CodeType, false);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->CodeModified());
    // A new package starts with a template on each tab, so the body counts as open work as well.
    EXPECT_TRUE(editor->BodyModified());
    EXPECT_FALSE(editor->CodeEditor()->toPlainText().isEmpty());
    EXPECT_EQ(editor->windowTitle(),
        editor->Session()->server() + QStringLiteral("/SCOTT - Procedure Editor (F_NEW)"));
}

} // namespace

namespace {

const QString kTypeHeader = QStringLiteral("CREATE OR REPLACE TYPE scott.t_point AS OBJECT (\n"
                                           "  x NUMBER,\n"
                                           "  y NUMBER,\n"
                                           "  MEMBER FUNCTION norm RETURN NUMBER\n"
                                           ");");
const QString kBadTypeBody = QStringLiteral("CREATE OR REPLACE TYPE BODY scott.t_point AS\n"
                                            "  MEMBER FUNCTION norm RETURN NUMBER IS\n"
                                            "  BEGIN\n"
                                            "    RETURN abs(x) + abs(y);\n"
                                            "END;");

// An object type is edited as a package is: the header on "Code", the body on "Body";
// it is not called, so it offers no Run.
TEST_F(ProcedureEditorTest, TypeBodyErrorIsListedAtItsLineAndMendedToValid)
{
    TProcedureEditorFrm *editor = open(QStringLiteral("T_POINT"), ctType, false);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->Tabs()->isTabVisible(1));
    EXPECT_FALSE(editor->Command(QStringLiteral("btnRun"))->isVisible());
    // The template writes owner and name in capitals, in the form they were passed to the editor.
    EXPECT_TRUE(editor->CodeEditor()->toPlainText().startsWith(
        QStringLiteral("CREATE OR REPLACE TYPE SCOTT.T_POINT AS OBJECT")));
    EXPECT_TRUE(editor->CodeModified());
    EXPECT_FALSE(editor->BodyModified()); // a type starts without a body

    // A header with an error: listed at its line, and the body is not sent.
    QString badHeader = kTypeHeader;
    badHeader.replace(QStringLiteral("y NUMBER,"), QStringLiteral("y NUMBER"));
    type(editor->CodeEditor(), badHeader);
    type(editor->BodyEditor(), kBadTypeBody);
    EXPECT_FALSE(editor->Compile());
    EXPECT_EQ(editor->Tabs()->currentIndex(), 0);
    ASSERT_GT(editor->ErrorList()->topLevelItemCount(), 0);
    EXPECT_EQ(editor->ErrorList()->topLevelItem(0)->text(0), QStringLiteral("4"));
    EXPECT_EQ(status(QStringLiteral("T_POINT"), QStringLiteral("TYPE")), QStringLiteral("INVALID"));
    // An empty status means that no type body exists, so the text on the Body tab was not sent
    // after the header failed.
    EXPECT_EQ(status(QStringLiteral("T_POINT"), QStringLiteral("TYPE BODY")), QString());

    type(editor->CodeEditor(), kTypeHeader);
    // The header is good now, but Compile still returns false: it reports success only when the
    // body has gone through as well.
    EXPECT_FALSE(editor->Compile());
    EXPECT_EQ(status(QStringLiteral("T_POINT"), QStringLiteral("TYPE")), QStringLiteral("VALID"));
    EXPECT_EQ(status(QStringLiteral("T_POINT"), QStringLiteral("TYPE BODY")), QStringLiteral("INVALID"));
    EXPECT_EQ(editor->Tabs()->currentIndex(), 1);
    ASSERT_GT(editor->ErrorList()->topLevelItemCount(), 0);
    EXPECT_EQ(editor->ErrorList()->topLevelItem(0)->text(0), QStringLiteral("5"));
    EXPECT_EQ(editor->StatusText(3), QStringLiteral("Invalid"));
    // Goes by the line in the list entry, so the caret has to land in the Body editor on its fifth
    // line.
    editor->GoToError(editor->ErrorList()->topLevelItem(0));
    EXPECT_EQ(editor->BodyEditor()->textCursor().blockNumber() + 1, 5);

    type(editor->BodyEditor(), kBadTypeBody + QStringLiteral("\nEND;"));
    EXPECT_TRUE(editor->Compile());
    EXPECT_EQ(editor->ErrorList()->topLevelItemCount(), 0);
    EXPECT_EQ(editor->StatusText(3), QStringLiteral("Valid"));
    EXPECT_EQ(status(QStringLiteral("T_POINT"), QStringLiteral("TYPE BODY")), QStringLiteral("VALID"));

    // Opened again from the dictionary, both parts come back.
    closeWindow(editor);
    // Opened as an existing object this time, so the text comes from the dictionary and nothing is
    // modified. The pointer is set anew because the earlier window has been closed.
    editor = open(QStringLiteral("T_POINT"), ctType);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->CodeModified());
    // Compared without regard to case, since the text was typed with scott.t_point in small
    // letters.
    EXPECT_TRUE(editor->BodyEditor()->toPlainText().startsWith(
        QStringLiteral("CREATE OR REPLACE TYPE BODY SCOTT.T_POINT AS"), Qt::CaseInsensitive))
        << editor->BodyEditor()->toPlainText().toStdString();
    // Removes the type again, because the database is shared with the other tests of the run.
    exec(QStringLiteral("DROP TYPE scott.t_point"));
}

// A type without a body (a collection, or an object without methods) compiles its
// header alone; the empty Body tab sends nothing.
TEST_F(ProcedureEditorTest, TypeWithoutABodyCompilesItsHeaderAlone)
{
    exec(QStringLiteral("CREATE OR REPLACE TYPE scott.t_names AS TABLE OF VARCHAR2(30)"));
    TProcedureEditorFrm *editor = open(QStringLiteral("T_NAMES"), ctType);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->BodyEditor()->toPlainText().isEmpty());
    EXPECT_FALSE(editor->BodyModified());
    // Changing the length from 30 to 60 makes the header an edit that still compiles.
    type(editor->CodeEditor(),
        QStringLiteral("CREATE OR REPLACE TYPE scott.t_names AS TABLE OF VARCHAR2(60)"));
    EXPECT_TRUE(editor->Compile()) << (messages.empty() ? std::string() : messages.back().Text.toStdString());
    EXPECT_FALSE(editor->CodeModified());
    EXPECT_EQ(status(QStringLiteral("T_NAMES"), QStringLiteral("TYPE")), QStringLiteral("VALID"));
    // No type body may appear in the dictionary; an empty text that had been sent would not go
    // unnoticed by the check of Compile above either.
    EXPECT_EQ(status(QStringLiteral("T_NAMES"), QStringLiteral("TYPE BODY")), QString());
    exec(QStringLiteral("DROP TYPE scott.t_names"));
}

// Uses a package whose two parts both contain n_count, so that a search reaching into the hidden
// tab would show in the count or in the header's text. The header also has n_counter, which
// contains the searched name but is another word.
TEST_F(ProcedureEditorTest, FindAndReplaceWorkOnTheVisibleTab)
{
    TProcedureEditorFrm *editor = open(QStringLiteral("PK_FIND"), ctPackage, false);
    ASSERT_NE(editor, nullptr);
    type(editor->CodeEditor(),
        QStringLiteral("CREATE OR REPLACE PACKAGE scott.pk_find AS\n"
                       "  n_count NUMBER;\n"
                       "  n_counter NUMBER;\n"
                       "END pk_find;"));
    type(editor->BodyEditor(),
        QStringLiteral("CREATE OR REPLACE PACKAGE BODY scott.pk_find AS\n"
                       "BEGIN\n"
                       "  N_COUNT := 0;\n"
                       "  n_count := n_count + 1;\n"
                       "END pk_find;"));
    TEditorFind *find = editor->Finder();
    ASSERT_NE(find, nullptr);
    // The finder works on the tab in front, so the body has to be shown before the search.
    editor->Tabs()->setCurrentIndex(1);
    // The search goes on from the caret, and typing has left it at the end of the text.
    editor->BodyEditor()->moveCursor(QTextCursor::Start);
    // Whole words only, any case: three in the body, none taken from the header.
    EXPECT_TRUE(find->FindNext(QStringLiteral("n_count"), false, true, false));
    EXPECT_EQ(editor->BodyEditor()->textCursor().selectedText(), QStringLiteral("N_COUNT"));
    EXPECT_EQ(find->Replace(QStringLiteral("n_count"), QStringLiteral("v_total"), false, true, true), 3);
    EXPECT_EQ(messages.back().Text, QStringLiteral("Replaced 3 occurances."));
    EXPECT_FALSE(
        editor->BodyEditor()->toPlainText().contains(QStringLiteral("n_count"), Qt::CaseInsensitive));
    EXPECT_TRUE(editor->CodeEditor()->toPlainText().contains(QStringLiteral("n_count NUMBER;")));
    // The whole replacement is one step to undo.
    editor->Command(QStringLiteral("btnUndo"))->trigger();
    EXPECT_EQ(editor->BodyEditor()->toPlainText().count(QStringLiteral("n_count"), Qt::CaseInsensitive), 3);

    // Case matters when asked; a miss says so.
    editor->BodyEditor()->moveCursor(QTextCursor::Start);
    EXPECT_EQ(find->Replace(QStringLiteral("N_COUNT"), QStringLiteral("v_first"), true, true, true), 1);
    EXPECT_FALSE(find->FindNext(QStringLiteral("no_such_name"), false, false, false));
    EXPECT_EQ(messages.back().Text, QStringLiteral("The search text is not found."));

    // The dialog opens on the selected word.
    editor->Tabs()->setCurrentIndex(0);
    editor->CodeEditor()->moveCursor(QTextCursor::Start);
    // Leaves n_counter selected, which is the word the dialog is expected to take over.
    EXPECT_TRUE(find->FindNext(QStringLiteral("n_counter"), true, true, false));
    editor->Command(QStringLiteral("btnReplace"))->trigger();
    ASSERT_NE(find->Dialog(), nullptr);
    EXPECT_TRUE(find->Dialog()->isVisible());
    EXPECT_TRUE(find->Dialog()->ReplaceMode());
    EXPECT_EQ(find->Dialog()->FindText(), QStringLiteral("n_counter"));
    // The word is now in the dialog's field and no longer selected in the editor.
    EXPECT_FALSE(editor->CodeEditor()->textCursor().hasSelection());
    find->Dialog()->hide();
}

// Two editors open at once: each one's keys (F9, Ctrl+S, Ctrl+F ...) belong to that editor alone,
// or the main window would find them ambiguous and run none.
TEST_F(ProcedureEditorTest, KeysOfTwoOpenEditorsDoNotClash)
{
    TProcedureEditorFrm *first = open(QStringLiteral("P_KEYS_A"), ctProcedure, false);
    TProcedureEditorFrm *second = open(QStringLiteral("P_KEYS_B"), ctProcedure, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    int keys = 0;
    for (TProcedureEditorFrm *editor : {first, second})
        for (QAction *a : editor->findChildren<QAction *>()) {
            if (a->shortcut().isEmpty())
                continue;
            ++keys;
            // This context limits a key to the widget that has the action and to its children. The
            // action therefore also has to be added to the editor itself, which the next check
            // confirms.
            EXPECT_EQ(a->shortcutContext(), Qt::WidgetWithChildrenShortcut) << a->objectName().toStdString();
            EXPECT_TRUE(editor->actions().contains(a)) << a->objectName().toStdString();
        }
    // Guards the loop above: if the actions were not found or had no keys, its checks would pass
    // without having looked at anything.
    EXPECT_GE(keys, 10);
}

// "Paste" follows what the clipboard holds, also when another program changes it.
TEST_F(ProcedureEditorTest, PasteFollowsTheClipboard)
{
    TProcedureEditorFrm *editor = open(QStringLiteral("P_PASTE"), ctProcedure, false);
    ASSERT_NE(editor, nullptr);
    // Cleared after the editor has opened, so the command has to react to the change and cannot
    // rely on what it found at the start.
    QApplication::clipboard()->clear();
    EXPECT_FALSE(editor->Command(QStringLiteral("btnPaste"))->isEnabled());
    QApplication::clipboard()->setText(QStringLiteral("NULL;"));
    EXPECT_TRUE(editor->Command(QStringLiteral("btnPaste"))->isEnabled());
}

// Alignment belongs to the paragraph the caret is in. The three buttons act as a group that shows
// the state of that paragraph, so moving the caret changes which one is down.
TEST_F(ProcedureEditorTest, AlignButtonsSetTheParagraphAndFollowTheCaret)
{
    TProcedureEditorFrm *editor = open(QStringLiteral("P_ALIGN"), ctProcedure, false);
    ASSERT_NE(editor, nullptr);
    QAction *left = editor->Command(QStringLiteral("btnAlignLeft"));
    QAction *center = editor->Command(QStringLiteral("btnAlignCenter"));
    QAction *right = editor->Command(QStringLiteral("btnAlignRight"));
    const QString before = editor->CodeEditor()->toPlainText();
    // A new object's template counts as modified from the start. The flag is cleared here so that
    // the last check speaks for the alignment alone.
    editor->CodeEditor()->document()->setModified(false);
    editor->GoTo(2, 1);
    EXPECT_TRUE(left->isChecked());
    center->trigger();
    EXPECT_TRUE(editor->CodeEditor()->alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(center->isChecked());
    EXPECT_FALSE(left->isChecked());
    right->trigger();
    EXPECT_TRUE(editor->CodeEditor()->alignment() & Qt::AlignRight);
    EXPECT_FALSE(center->isChecked());
    // Another line keeps its own alignment; back on the aligned one, its button is down again.
    editor->GoTo(1, 1);
    EXPECT_TRUE(left->isChecked());
    editor->GoTo(2, 1);
    EXPECT_TRUE(right->isChecked());
    // Releasing the button that is down aligns left.
    right->trigger();
    // Left is recognised by the absence of the other two flags.
    EXPECT_FALSE(editor->CodeEditor()->alignment() & (Qt::AlignRight | Qt::AlignHCenter));
    EXPECT_TRUE(left->isChecked());
    EXPECT_EQ(editor->CodeEditor()->toPlainText(), before); // the text itself is not touched
    EXPECT_FALSE(editor->CodeModified()); // nor is there anything to compile for it
}

// Loading a file over work not stored offers to compile it first; Cancel keeps the work.
TEST_F(ProcedureEditorTest, OpenFileOverWorkNotStoredAsksFirst)
{
    const QString file = sqledtest::folder().filePath(QStringLiteral("p_file.sql"));
    ASSERT_TRUE(testsupport::writeAll(file, "CREATE OR REPLACE PROCEDURE scott.p_file IS BEGIN NULL; END;"));
    TProcedureEditorFrm *editor = open(QStringLiteral("P_OPEN"), ctProcedure, false);
    ASSERT_NE(editor, nullptr);
    const QString work = editor->CodeEditor()->toPlainText();
    question = QMessageBox::Cancel;
    // Cancel makes OpenFile return false before anything is loaded, so the editor still has its
    // template.
    EXPECT_FALSE(editor->OpenFile(file));
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(editor->CodeEditor()->toPlainText(), work);
    // No gives the work up, and the file then takes its place.
    question = QMessageBox::No;
    EXPECT_TRUE(editor->OpenFile(file));
    EXPECT_TRUE(editor->CodeEditor()->toPlainText().contains(QStringLiteral("p_file")));
    EXPECT_TRUE(editor->windowTitle().endsWith(QStringLiteral("(p_file.sql)")));
    // The loaded text is in the editor but not in the database, so it counts as modified at once.
    EXPECT_EQ(editor->StatusText(2), QStringLiteral("Modified"));
}

// One way through the New Object command: the state of the text, the two answers the user gives,
// and what must hold afterwards in the editor and in the database.
struct NewObjectCase
{
    const char *what;
    bool edited; // the shown text holds work not stored
    QMessageBox::StandardButton answer;
    bool named; // the New Object dialog returns an object
    bool started; // the editors show the new object's templates
    bool compiled; // the work was compiled first
};

class ProcedureEditorNewObjectTest : public ProcedureEditorTest,
                                     public ::testing::WithParamInterface<NewObjectCase>
{
};

// Puts a function in place of the New Object dialog and follows the command in order: the question
// about open work, the dialog, the text in the editor, and the source stored in the database.
TEST_P(ProcedureEditorNewObjectTest, NewObjectOffersToCompileThenShowsTheTemplates)
{
    const NewObjectCase &c = GetParam();
    exec(QStringLiteral("CREATE OR REPLACE PROCEDURE scott.p_before IS BEGIN NULL; END;"));
    TProcedureEditorFrm *editor = open(QStringLiteral("P_BEFORE"), ctProcedure);
    ASSERT_NE(editor, nullptr);
    const QString edited = QStringLiteral("CREATE OR REPLACE PROCEDURE scott.p_before IS\nBEGIN\n  "
                                          "DBMS_OUTPUT.PUT_LINE('edited');\nEND;");
    if (c.edited)
        type(editor->CodeEditor(), edited);
    question = c.answer;
    // Counts the calls of the dialog function, to tell a command stopped at the question from one
    // stopped in the dialog.
    int asked = 0;
    editor->SetNewObjectFunction([&](QWidget *, const TProcSource &context) -> std::unique_ptr<TProcSource> {
        ++asked;
        EXPECT_EQ(context.Owner, QStringLiteral("SCOTT"));
        // Null is how a cancelled dialog is reported.
        if (!c.named)
            return nullptr;
        auto made = std::make_unique<TProcSource>();
        made->Session = context.Session;
        made->Owner = QStringLiteral("SCOTT");
        made->Name = QStringLiteral("PK_FRESH");
        made->CodeType = ctPackage;
        return made;
    });
    // Taken after the edit, so a command that is stopped has to leave the edited text in place and
    // not the text loaded at the start.
    const QString shownBefore = editor->CodeEditor()->toPlainText();

    EXPECT_EQ(editor->NewObjectClick(), c.started) << c.what;
    EXPECT_EQ(questions.size(), c.edited ? 1 : 0) << c.what;
    if (c.edited) {
        EXPECT_EQ(questions[0], QStringLiteral("Would you like to save your changes to SCOTT.P_BEFORE ?"));
    }
    // Only Cancel at the question keeps the dialog from opening; in the other cases it is asked
    // exactly once. Without an edit there is no question, so the answer in the case plays no part.
    EXPECT_EQ(asked, c.edited && c.answer == QMessageBox::Cancel ? 0 : 1) << c.what;
    if (c.started) {
        EXPECT_EQ(editor->Source()->Name, QStringLiteral("PK_FRESH")) << c.what;
        EXPECT_TRUE(editor->CodeEditor()->toPlainText().startsWith(
            QStringLiteral("CREATE OR REPLACE PACKAGE SCOTT.PK_FRESH")))
            << c.what;
        EXPECT_TRUE(editor->BodyEditor()->toPlainText().startsWith(
            QStringLiteral("CREATE OR REPLACE PACKAGE BODY SCOTT.PK_FRESH")))
            << c.what;
        EXPECT_TRUE(editor->Tabs()->isTabVisible(1)) << c.what;
        EXPECT_TRUE(editor->CodeModified()) << c.what;
        EXPECT_TRUE(editor->windowTitle().endsWith(QStringLiteral("Procedure Editor (PK_FRESH)"))) << c.what;
    } else {
        EXPECT_EQ(editor->Source()->Name, QStringLiteral("P_BEFORE")) << c.what;
        EXPECT_EQ(editor->CodeEditor()->toPlainText(), shownBefore) << c.what;
    }
    // all_source has one row for each line of code. The first version does not contain the word
    // and the edited one has it on a single line, so the count is 1 when the edit was compiled and
    // 0 when it was not.
    OraQuery q(session);
    q.setSQL(QStringLiteral("select count(*) from all_source where name = 'P_BEFORE' and text like "
                            "'%edited%'"));
    q.open();
    EXPECT_EQ(q.text(0), c.compiled ? QStringLiteral("1") : QStringLiteral("0")) << c.what;
    // Leaves no copy of the procedure, edited or not, for the next case to meet.
    exec(QStringLiteral("DROP PROCEDURE scott.p_before"));
}

// In the last case the user answers No and then cancels the dialog, and the edited text is still
// there: the work is dropped only when a new object takes its place.
INSTANTIATE_TEST_SUITE_P(Cases, ProcedureEditorNewObjectTest,
    ::testing::Values(
        NewObjectCase {"nothing edited: straight to the dialog", false, QMessageBox::No, true, true, false},
        NewObjectCase {"edited, Yes compiles first", true, QMessageBox::Yes, true, true, true},
        NewObjectCase {"edited, No drops the work", true, QMessageBox::No, true, true, false},
        NewObjectCase {"edited, Cancel stops", true, QMessageBox::Cancel, true, false, false},
        NewObjectCase {"the dialog cancelled changes nothing", true, QMessageBox::No, false, false, false}));

// The command's own New Object dialog, driven as a user fills it.
TEST_F(ProcedureEditorTest, NewObjectCommandOpensTheDialogAndShowsItsTemplate)
{
    TProcedureEditorFrm *editor = open(QStringLiteral("P_START"), ctProcedure, false);
    ASSERT_NE(editor, nullptr);
    // Marks the template as not edited, so the command goes to the dialog without first asking
    // about open work.
    editor->CodeEditor()->document()->setModified(false);
    bool driven = false;
    // The trigger below does not return while the modal dialog is open. The steps are therefore
    // queued beforehand and run from the event loop of the dialog.
    QTimer::singleShot(0, editor, [&driven] {
        auto *dialog = qobject_cast<TProcedureDetailFrm *>(QApplication::activeModalWidget());
        // A failed ASSERT leaves only this function, so the test goes on and the driven flag,
        // still false, is checked after the command.
        ASSERT_NE(dialog, nullptr);
        driven = true;
        dialog->ObjectType()->setCurrentText(QStringLiteral("Function"));
        dialog->ObjectName()->setText(QStringLiteral("f_fresh"));
        dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
    });
    editor->Command(QStringLiteral("btnNew"))->trigger();
    EXPECT_TRUE(driven);
    EXPECT_EQ(editor->Source()->CodeType, ctFunction);
    EXPECT_TRUE(editor->CodeEditor()->toPlainText().startsWith(
        QStringLiteral("CREATE OR REPLACE FUNCTION SCOTT.F_FRESH RETURN NUMBER IS")))
        << editor->CodeEditor()->toPlainText().toStdString();
    // The editor was opened on a procedure and now shows a function. Neither has a separate body,
    // so the second tab stays hidden, while Run is offered because a function can be called.
    EXPECT_FALSE(editor->Tabs()->isTabVisible(1));
    EXPECT_TRUE(editor->Command(QStringLiteral("btnRun"))->isVisible());
}

// Runs code that hands back cursors and compares each result grid as a list of text rows, so that
// one comparison covers row order, column order and values.
class ProcedureRunCursorTest : public ProcedureEditorTest
{
protected:
    // The cells of a cursor's grid, row by row, "|" between cells.
    static QStringList gridRows(TResultGridModel *model)
    {
        QStringList rows;
        for (int r = 0; r < model->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->CellText(r, c);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
};

// A SYS_REFCURSOR OUT argument and a function's REF CURSOR result come back as result grids with
// their column names; one the call never opened says so instead.
TEST_F(ProcedureRunCursorTest, CursorsThatComeBackShowTheirRowsInAGrid)
{
    // The procedure opens p_emps and deliberately leaves p_none alone, so one call shows both
    // outcomes.
    exec(QStringLiteral("CREATE OR REPLACE PROCEDURE scott.p_rc(p_dept IN NUMBER, p_emps OUT SYS_REFCURSOR, "
                        "p_none OUT SYS_REFCURSOR, p_n OUT NUMBER) IS\nBEGIN\n"
                        "  OPEN p_emps FOR SELECT ename, job FROM emp WHERE deptno = p_dept ORDER BY ename;\n"
                        "  p_n := 1;\nEND;"));
    TProcedureRunFrm run;
    run.SetMessageBox([this](QWidget *, QMessageBox::Icon icon, const QString &text) {
        messages.push_back({icon, text});
    });
    ASSERT_TRUE(run.Init(session, QStringLiteral("SCOTT"), QStringLiteral("P_RC"), ctProcedure));
    run.SetValue(0, QStringLiteral("10"));
    EXPECT_TRUE(run.BlockText().contains(QStringLiteral("  P_EMPS SYS_REFCURSOR;")));
    // A cursor variable is declared but not set to a value before the call, unlike the other out
    // arguments.
    EXPECT_FALSE(run.BlockText().contains(QStringLiteral("P_EMPS :=")));
    // The test does not show the form, so isVisible would be false in any case. isVisibleTo tells
    // whether the pages would show if the form did.
    EXPECT_FALSE(run.CursorPages()->isVisibleTo(&run));
    ASSERT_TRUE(run.ExecuteClick()) << (messages.empty() ? "" : messages[0].Text.toStdString());
    EXPECT_EQ(run.ResultValue(QStringLiteral("P_N")), QStringLiteral("1"));
    // The result list has only a marker for a cursor; its rows are in the grid with the same name.
    EXPECT_EQ(run.ResultValue(QStringLiteral("P_EMPS")), QStringLiteral("(CURSOR)"));
    // The cursor that was not opened puts its error in its own result and gets no grid, and the
    // run as a whole still succeeds.
    EXPECT_EQ(run.ResultValue(QStringLiteral("P_NONE")), QStringLiteral("ORA-24338: statement handle not executed"));
    TResultGridModel *grid = run.CursorGrid(QStringLiteral("P_EMPS"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(run.CursorGrid(QStringLiteral("P_NONE")), nullptr);
    EXPECT_TRUE(run.CursorPages()->isVisibleTo(&run));
    ASSERT_EQ(grid->columnCount(), 2);
    EXPECT_EQ(grid->headerData(0, Qt::Horizontal).toString(), QStringLiteral("ENAME"));
    EXPECT_EQ(gridRows(grid),
        (QStringList {QStringLiteral("CLARK|MANAGER"), QStringLiteral("KING|PRESIDENT"),
            QStringLiteral("MILLER|CLERK")}));

    // A second run replaces the pages of the first.
    run.SetValue(0, QStringLiteral("20"));
    ASSERT_TRUE(run.ExecuteClick());
    // One page, not two: P_NONE makes none, and the page of the first run has been taken away.
    EXPECT_EQ(run.CursorPages()->count(), 1);
    // The new value of the first argument reached the query: department 20 has five employees,
    // where department 10 had three.
    EXPECT_EQ(gridRows(run.CursorGrid(QStringLiteral("P_EMPS"))).size(), 5);
}

// A cursor returned by a function goes the same way as a plain value: it is declared as Result,
// and its grid is found under that name.
TEST_F(ProcedureRunCursorTest, AFunctionsCursorResultIsShownAsResult)
{
    exec(QStringLiteral("CREATE OR REPLACE FUNCTION scott.f_rc RETURN SYS_REFCURSOR IS\n  c SYS_REFCURSOR;\n"
                        "BEGIN\n  OPEN c FOR SELECT deptno, dname FROM dept ORDER BY deptno;\n  RETURN c;\nEND;"));
    TProcedureRunFrm run;
    ASSERT_TRUE(run.Init(session, QStringLiteral("SCOTT"), QStringLiteral("F_RC"), ctFunction));
    EXPECT_TRUE(run.BlockText().contains(QStringLiteral("  Result SYS_REFCURSOR;")));
    ASSERT_TRUE(run.ExecuteClick());
    TResultGridModel *grid = run.CursorGrid(QStringLiteral("Result"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->headerData(1, Qt::Horizontal).toString(), QStringLiteral("DNAME"));
    // Ordered by number, department 10 comes first, and the cells are joined with a bar between
    // them.
    EXPECT_EQ(gridRows(grid).first(), QStringLiteral("10|ACCOUNTING"));
    EXPECT_EQ(gridRows(grid).size(), 4);
}

} // namespace
