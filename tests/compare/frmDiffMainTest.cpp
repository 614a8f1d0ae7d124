// The compare window: what the command line opens, the view switch and the commands each view
// binds, the colour swatches, and the "Diff Options" settings. With VELMORA_SHOTS set to a
// folder, the window is also rendered there as PNG pictures after a comparison in each view.
#include "compare/frmDiffMain.h"
#include "compare/CodeEditor.h"
#include "compare/FileView.h"
#include "compare/FolderView.h"
#include "platform/IniFile.h"

#include "compare/CompareTestSupport.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

using comparetest::WaitFor;
using comparetest::WriteFile;

namespace {

class DiffMain : public ::testing::Test
{
protected:
    QString Ini() const { return dir.filePath(QStringLiteral("velmora.ini")); }
    std::unique_ptr<TDiffMainFrm> Open(const QStringList &args = {})
    {
        auto w = std::make_unique<TDiffMainFrm>(nullptr, Ini(), args);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        return w;
    }
    static void Shot(QWidget *w, const char *name)
    {
        const QString folder = qEnvironmentVariable("VELMORA_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        w->grab().save(QDir(folder).filePath(QLatin1String(name)));
    }

    QTemporaryDir dir;
};

TEST_F(DiffMain, TwoFileArgumentsOpenTheFileViewAndCompare)
{
    const QString a = WriteFile(dir.filePath(QStringLiteral("emp_v1.sql")),
        "CREATE TABLE emp (\n  empno NUMBER(4) NOT NULL,\n  ename VARCHAR2(10),\n  job VARCHAR2(9),\n"
        "  sal NUMBER(7,2),\n  deptno NUMBER(2)\n);\n\nCREATE INDEX emp_dept ON emp (deptno);\n"
        "GRANT SELECT ON emp TO scott;\n");
    const QString b = WriteFile(dir.filePath(QStringLiteral("emp_v2.sql")),
        "CREATE TABLE emp (\n  empno NUMBER(4) NOT NULL,\n  ename VARCHAR2(30),\n  job VARCHAR2(9),\n"
        "  hiredate DATE,\n  mgr NUMBER(4),\n  sal NUMBER(7,2),\n  deptno NUMBER(2)\n);\n\n"
        "GRANT SELECT ON emp TO scott;\n");
    auto w = Open({a, b});
    w->resize(1000, 420);
    ASSERT_TRUE(WaitFor([&] { return w->FilesFrame()->Compared(); }));
    EXPECT_FALSE(w->FolderView());
    EXPECT_EQ(w->StatusMessage(), QStringLiteral("  2 lines added, 1 lines modified, 1 lines deleted.  "));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Compare Files/Folders"));
    const TDiffCommands &c = w->Commands();
    EXPECT_TRUE(c.Next->isEnabled());
    EXPECT_TRUE(c.SaveReport->isEnabled());
    EXPECT_FALSE(c.Cancel->isEnabled());
    EXPECT_FALSE(c.Save1->isEnabled());
    EXPECT_FALSE(c.CompareFiles->isVisible());
    EXPECT_EQ(c.Open1->text(), QStringLiteral("Op&en File 1"));
    EXPECT_EQ(c.Folder->toolTip(), QStringLiteral("Toggle to Folder View"));
    // Put the caret into the modified block so the copy command shows enabled.
    w->FilesFrame()->Pane(0)->setFocus();
    w->FilesFrame()->NextDiff();
    QCoreApplication::processEvents();
    Shot(w.get(), "compare_files.png");
}

TEST_F(DiffMain, TwoFolderArgumentsOpenTheFolderViewAndCompare)
{
    const QString a = dir.filePath(QStringLiteral("release_1"));
    const QString b = dir.filePath(QStringLiteral("release_2"));
    const QDateTime t = QDateTime(QDate(2024, 5, 2), QTime(10, 30, 0));
    WriteFile(a + QStringLiteral("/install.sql"), QByteArray(3000, 'x'), t);
    WriteFile(b + QStringLiteral("/install.sql"), QByteArray(4100, 'x'), t.addDays(3));
    WriteFile(a + QStringLiteral("/packages.pkb"), QByteArray(20000, 'p'), t);
    WriteFile(b + QStringLiteral("/packages.pkb"), QByteArray(20000, 'p'), t);
    WriteFile(a + QStringLiteral("/old_patch.sql"), "x", t);
    WriteFile(b + QStringLiteral("/new_patch.sql"), "y", t);
    WriteFile(a + QStringLiteral("/README.txt"), "r", t);
    WriteFile(b + QStringLiteral("/README.txt"), "r", t);
    QDir(a).mkdir(QStringLiteral("scripts"));
    QDir(b).mkdir(QStringLiteral("scripts"));
    QDir(b).mkdir(QStringLiteral("upgrade"));
    auto w = Open({a, b});
    w->resize(1000, 360);
    EXPECT_TRUE(w->FolderView());
    ASSERT_TRUE(w->FoldersFrame()->Compared());
    EXPECT_EQ(w->StatusMessage(),
        QStringLiteral("  1 directories added, 1 files added, 1 files modified, 1 files deleted"));
    const TDiffCommands &c = w->Commands();
    EXPECT_TRUE(c.CompareFiles->isVisible());
    EXPECT_FALSE(c.Save1->isEnabled());
    EXPECT_FALSE(c.Next->isEnabled());
    EXPECT_FALSE(c.EditMenu->isEnabled());
    EXPECT_EQ(c.Open2->text(), QStringLiteral("Ope&n Folder 2"));
    EXPECT_EQ(c.Folder->toolTip(), QStringLiteral("Toggle to File View"));
    w->FoldersFrame()->Grid(0)->setCurrentCell(2, 0); // install.sql, modified
    EXPECT_TRUE(c.CompareFiles->isEnabled());
    QCoreApplication::processEvents();
    Shot(w.get(), "compare_folders.png");

    // Opening the modified pair switches to the file view with both versions compared.
    c.CompareFiles->trigger();
    EXPECT_FALSE(w->FolderView());
    EXPECT_TRUE(w->FilesFrame()->Compared());
    EXPECT_EQ(w->FilesFrame()->FileName(0), QDir(a).filePath(QStringLiteral("install.sql")));
    EXPECT_EQ(w->FilesFrame()->FileName(1), QDir(b).filePath(QStringLiteral("install.sql")));
}

TEST_F(DiffMain, OpeningAPairAsksAboutUnsavedEditsAndCancelStops)
{
    const QString a = WriteFile(dir.filePath(QStringLiteral("a.txt")), "1\n");
    const QString b = WriteFile(dir.filePath(QStringLiteral("b.txt")), "2\n");
    auto w = Open();
    w->SetFolderView(false);
    ASSERT_TRUE(w->FilesFrame()->LoadFile(0, a));
    w->FilesFrame()->Pane(0)->InsertText(QStringLiteral("edit"));
    QString asked;
    w->FilesFrame()->SetChoose([&](QWidget *, const QString &text) {
        asked = text;
        return int(QMessageBox::Cancel);
    });
    EXPECT_FALSE(w->OpenFilePair(b, a));
    EXPECT_EQ(asked, QStringLiteral("Save changes to\n  ") + a + QStringLiteral(" ?  "));
    EXPECT_EQ(w->FilesFrame()->FileName(0), a);
    EXPECT_TRUE(w->FilesFrame()->SideModified(0));
}

TEST_F(DiffMain, ClosingAsksAboutEachEditedSideAndCancelKeepsTheWindow)
{
    const QString a = WriteFile(dir.filePath(QStringLiteral("a.txt")), "1\n");
    const QString b = WriteFile(dir.filePath(QStringLiteral("b.txt")), "2\n");
    struct Case
    {
        const char *name;
        QList<int> answers; // to the questions, in order
        int asked;
        bool closed;
        QByteArray savedA; // a.txt afterwards
    } cases[] = {
        {"cancel at the first side", {QMessageBox::Cancel}, 1, false, "1\n"},
        {"discard the first, cancel the second", {QMessageBox::No, QMessageBox::Cancel}, 2, false, "1\n"},
        {"discard both", {QMessageBox::No, QMessageBox::No}, 2, true, "1\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = Open();
        w->SetFolderView(false);
        ASSERT_TRUE(w->FilesFrame()->LoadFiles(a, b));
        for (int side = 0; side < 2; ++side)
            w->FilesFrame()->Pane(side)->InsertText(QStringLiteral("edit "));
        QStringList asked;
        w->FilesFrame()->SetChoose([&](QWidget *, const QString &text) {
            asked << text;
            return c.answers.value(asked.size() - 1, int(QMessageBox::Cancel));
        });
        EXPECT_EQ(w->close(), c.closed);
        EXPECT_EQ(asked.size(), c.asked);
        EXPECT_EQ(asked.value(0), QStringLiteral("Save changes to\n  ") + a + QStringLiteral(" ?  "));
        EXPECT_EQ(testsupport::readAll(a), c.savedA);
        if (!c.closed) {
            EXPECT_TRUE(w->FilesFrame()->SideModified(0) || w->FilesFrame()->SideModified(1));
            w->FilesFrame()->SetChoose([](QWidget *, const QString &) { return int(QMessageBox::No); });
        }
    }
}

TEST_F(DiffMain, ClosingDuringAComparisonCancelsItAndThenCloses)
{
    QByteArray left, right;
    for (int i = 0; i < 30000; ++i) {
        left += "left " + QByteArray::number(i) + "\n";
        right += "right " + QByteArray::number(i) + "\n";
    }
    const QString a = WriteFile(dir.filePath(QStringLiteral("a.txt")), left);
    const QString b = WriteFile(dir.filePath(QStringLiteral("b.txt")), right);
    auto w = Open();
    // The exact search, which takes long enough on lines that are all different.
    w->FilesFrame()->Options().Minimal = true;
    ASSERT_TRUE(w->FilesFrame()->LoadFiles(a, b));
    QTimer::singleShot(0, w.get(), [&] { EXPECT_FALSE(w->close()); });
    EXPECT_FALSE(w->FilesFrame()->Compare());
    EXPECT_TRUE(WaitFor([&] { return !w->isVisible(); }));
}

TEST_F(DiffMain, SwatchesShowTheHighlightColours)
{
    auto w = Open();
    const char *marks[3] = {"+", "~", "-"};
    const QColor colors[3] = {QColor(0xA8, 0xCC, 0xF0), QColor(0x8A, 0xFB, 0x6F), QColor(0xFF, 0x77, 0xBB)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(w->Swatch(i)->text(), QLatin1String(marks[i]));
        EXPECT_EQ(w->Swatch(i)->width(), 18);
        EXPECT_EQ(w->Swatch(i)->palette().color(QPalette::Window), colors[i]);
    }
    w->SetHighlightColor(1, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(w->Swatch(1)->palette().color(QPalette::Window), QColor(0x11, 0x22, 0x33));
}

TEST_F(DiffMain, HorizontalSplitRenamesTheCopyCommands)
{
    auto w = Open();
    const TDiffCommands &c = w->Commands();
    EXPECT_EQ(c.CopyRight->text(), QStringLiteral("Copy Block &Right"));
    EXPECT_EQ(c.CopyRight->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+R")));
    c.HorzSplit->setChecked(true);
    EXPECT_EQ(c.CopyRight->text(), QStringLiteral("Copy Block &Down"));
    EXPECT_EQ(c.CopyLeft->text(), QStringLiteral("Copy Block &Up"));
    EXPECT_EQ(c.CopyLeft->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+U")));
    // Top and bottom, each half the height.
    QCoreApplication::processEvents();
    TCodeEdit *top = w->FilesFrame()->Pane(0);
    TCodeEdit *bottom = w->FilesFrame()->Pane(1);
    EXPECT_LT(top->mapTo(w.get(), QPoint()).y() + top->height(), bottom->mapTo(w.get(), QPoint()).y() + 1);
    EXPECT_NEAR(top->height(), bottom->height(), 2);

    // Copying a block works the same way top to bottom.
    const QString a = WriteFile(dir.filePath(QStringLiteral("a.txt")), "x\nold\ny\n");
    const QString b = WriteFile(dir.filePath(QStringLiteral("b.txt")), "x\nnew\ny\n");
    ASSERT_TRUE(w->OpenFilePair(a, b));
    top->setFocus();
    top->SetCaretPt(QPoint(0, 1), true);
    EXPECT_TRUE(c.CopyRight->isEnabled());
    c.CopyRight->trigger();
    EXPECT_EQ(bottom->Lines().ToStringList(), (QStringList {"x", "old", "y"}));
    EXPECT_TRUE(c.Save2->isEnabled());
}

TEST_F(DiffMain, SettingsAreWrittenOnCloseAndReadBack)
{
    {
        auto w = Open();
        w->SetHighlightColor(0, QColor(0x12, 0x34, 0x56));
        w->Commands().HorzSplit->setChecked(true);
        w->SetFolderView(true);
        w->FoldersFrame()->SetStartFolder(0, QStringLiteral("/tmp/one"));
        w->close();
    }
    const IniFile ini(Ini());
    const QString s = QStringLiteral("Diff Options");
    EXPECT_EQ(ini.readString(s, QStringLiteral("AddColor")), QStringLiteral("$00563412"));
    EXPECT_EQ(ini.readString(s, QStringLiteral("ModColor")), QStringLiteral("$006FFB8A"));
    EXPECT_EQ(ini.readString(s, QStringLiteral("DelColor")), QStringLiteral("$00BB77FF"));
    EXPECT_EQ(ini.readString(s, QStringLiteral("Horizontal")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(s, QStringLiteral("FolderView")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(s, QStringLiteral("Folder.1")), QStringLiteral("/tmp/one"));
    EXPECT_TRUE(ini.valueExists(s, QStringLiteral("Font.Name")));
    EXPECT_TRUE(ini.valueExists(s, QStringLiteral("Bounds.Width")));

    auto again = Open();
    EXPECT_TRUE(again->FolderView());
    EXPECT_EQ(again->Options().AddColor, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(again->Options().DelColor, QColor(0xFF, 0x77, 0xBB));
    EXPECT_TRUE(again->Options().HorzSplit);
    EXPECT_EQ(again->FoldersFrame()->StartFolder(0), QStringLiteral("/tmp/one"));
}

TEST_F(DiffMain, LineEndAndMinimalOptionsAreWrittenOnCloseAndReadBack)
{
    struct Case
    {
        bool ignoreEol, minimal;
    };
    const QString s = QStringLiteral("Diff Options");
    for (const Case c : {Case {true, false}, Case {false, true}, Case {true, true}, Case {false, false}}) {
        SCOPED_TRACE(std::to_string(c.ignoreEol) + "/" + std::to_string(c.minimal));
        {
            auto w = Open();
            w->findChild<QAction *>(QStringLiteral("actIgnoreEol"))->setChecked(c.ignoreEol);
            w->findChild<QAction *>(QStringLiteral("actMinimal"))->setChecked(c.minimal);
            w->close();
        }
        const IniFile ini(Ini());
        EXPECT_EQ(ini.readBool(s, QStringLiteral("IgnoreLineEnds"), !c.ignoreEol), c.ignoreEol);
        EXPECT_EQ(ini.readBool(s, QStringLiteral("MinimalChanges"), !c.minimal), c.minimal);

        auto again = Open();
        EXPECT_EQ(again->findChild<QAction *>(QStringLiteral("actIgnoreEol"))->isChecked(), c.ignoreEol);
        EXPECT_EQ(again->findChild<QAction *>(QStringLiteral("actMinimal"))->isChecked(), c.minimal);
        // The views compare with what the menu shows.
        EXPECT_EQ(again->FilesFrame()->Options().IgnoreEol, c.ignoreEol);
        EXPECT_EQ(again->FilesFrame()->Options().Minimal, c.minimal);
        EXPECT_EQ(again->FoldersFrame()->Options().IgnoreEol, c.ignoreEol);
    }
}

TEST_F(DiffMain, AStoredSizeOfMinusOneOrAPlaceOffScreenCentresTheWindow)
{
    struct Case
    {
        int left, top, width, height;
    };
    for (const Case c : {Case {0, 0, -1, -1}, Case {50000, 40, 600, 400}, Case {-5000, -5000, 600, 400}}) {
        IniFile ini(Ini());
        const QString s = QStringLiteral("Diff Options");
        ini.writeInteger(s, QStringLiteral("Bounds.Left"), c.left);
        ini.writeInteger(s, QStringLiteral("Bounds.Top"), c.top);
        ini.writeInteger(s, QStringLiteral("Bounds.Width"), c.width);
        ini.writeInteger(s, QStringLiteral("Bounds.Height"), c.height);
        ini.writeString(s, QStringLiteral("AddColor"), QStringLiteral("not a colour"));
        ASSERT_TRUE(ini.save());
        TDiffMainFrm w(nullptr, Ini());
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        const QRect area = w.screen()->availableGeometry();
        EXPECT_NEAR(w.geometry().center().x(), area.center().x(), 2) << c.left;
        EXPECT_NEAR(w.geometry().center().y(), area.center().y(), 2) << c.left;
        EXPECT_EQ(w.Options().AddColor, QColor(0xA8, 0xCC, 0xF0)); // unreadable: the default
    }
}

} // namespace
