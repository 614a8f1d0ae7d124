// velmora-cli diff as a script sees it: the report on standard output or in a file, the exit
// status diff has (0 equal, 1 different, 2 trouble), and a report equal to the one the compare
// window saves for the same files.
#include "app/CliCommands.h"
#include "compare/FileView.h"
#include "compare/core/DiffReport.h"

#include "app/CliTestSupport.h"
#include "common/TestSupport.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using DiffRun = clitest::CliRun;

DiffRun RunDiff(const QStringList &args)
{
    return clitest::Capture(QStringList {QStringLiteral("diff")} + args);
}

// The report without its first line, which carries the time it was written.
QString Body(const QString &report)
{
    return report.mid(report.indexOf(QLatin1Char('\n')) + 1);
}

class CliDiff : public ::testing::Test
{
protected:
    QString File(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QLatin1String(name));
        testsupport::writeAll(path, bytes);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(CliDiff, ExitStatusAndReportFollowTheFiles)
{
    const QString rule(80, QLatin1Char('='));
    struct Case
    {
        const char *name;
        QByteArray left, right;
        QStringList options;
        int status;
        QString blocks; // what follows the file lines
        QString notes = {}; // between the file lines and the blocks
    } cases[] = {
        {"identical", "a\nb\n", "a\nb\n", {}, 0, QString()},
        {"crlf against lf", "a\r\nb\r\n", "a\nb", {}, 1, QString(),
            "line endings differ: CRLF / LF\nFile 2: no newline at end of file\n"},
        {"crlf against lf, ends ignored", "a\r\nb\r\n", "a\nb", {"--ignore-eol"}, 0, QString()},
        {"lone cr against lf", "a\rb\r", "a\nb\n", {}, 1, QString(), "line endings differ: CR / LF\n"},
        {"lines whose CRC-32 collide", "plumless\n", "buckeroo\n", {}, 1,
            rule + "\nLines modified at 1\n" + rule + "\n- plumless\n+ buckeroo\n"},
        {"names after --", "a\n", "b\n", {"--"}, 1, rule + "\nLines modified at 1\n" + rule + "\n- a\n+ b\n"},
        {"modified", "a\nb\nc\n", "a\nX\nc\n", {}, 1,
            rule + "\nLines modified at 2\n" + rule + "\n- b\n+ X\n"},
        {"added", "a\nb\n", "a\nnew\nb\n", {}, 1, rule + "\nLines added at 2\n" + rule + "\n+ new\n"},
        {"deleted at the end", "a\nb\nc\n", "a\n", {}, 1,
            rule + "\nLines deleted at 2\n" + rule + "\n- b\n- c\n"},
        {"left empty", "", "x\ny\n", {}, 1, rule + "\nLines added at 1\n" + rule + "\n+ x\n+ y\n"},
        {"right empty", "x\n", "", {}, 1, rule + "\nLines deleted at 1\n" + rule + "\n- x\n"},
        {"both empty", "", "", {}, 0, QString()},
        {"case ignored", "Select\n", "SELECT\n", {"--ignore-case"}, 0, QString()},
        {"blanks ignored", "a b\n", "ab\t\n", {"--ignore-blanks"}, 0, QString()},
        {"case counts without the option", "Select\n", "SELECT\n", {}, 1,
            rule + "\nLines modified at 1\n" + rule + "\n- Select\n+ SELECT\n"},
    };
    for (const Case &c : cases) {
        const QString a = File("a.txt", c.left);
        const QString b = File("b.txt", c.right);
        const DiffRun r = RunDiff(c.options + QStringList {a, b});
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.err, QString()) << c.name;
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Difference Report - "))) << c.name;
        const QString files
            = QStringLiteral("File 2: \"") + b + QStringLiteral("\"\n        Last modified on ");
        const qsizetype at = r.out.indexOf(files);
        ASSERT_GE(at, 0) << c.name;
        const QString after = r.out.mid(r.out.indexOf(QLatin1Char('\n'), at + files.size()) + 1);
        EXPECT_EQ(after, c.notes + QStringLiteral("\n") + c.blocks) << c.name;
    }
}

TEST_F(CliDiff, TheReportSaysWhenTheSearchWasCutShortAndMinimalNeverCutsIt)
{
    // 3,000 distinct lines against the same lines in another order: far too many differences
    // for the exact search to stay cheap.
    QByteArray left, right;
    std::vector<int> order(3000);
    for (int i = 0; i < 3000; ++i)
        order[size_t(i)] = (i * 1237) % 3000;
    for (int i = 0; i < 3000; ++i) {
        left += "line " + QByteArray::number(i) + "\n";
        right += "line " + QByteArray::number(order[size_t(i)]) + "\n";
    }
    const QString a = File("a.txt", left);
    const QString b = File("b.txt", right);
    struct Case
    {
        QStringList options;
        bool noted;
    } cases[] = {{{}, true}, {{"--minimal"}, false}};
    for (const Case &c : cases) {
        const DiffRun r = RunDiff(c.options + QStringList {a, b});
        EXPECT_EQ(r.status, 1) << c.noted;
        EXPECT_EQ(r.out.contains(HeuristicNote()), c.noted);
    }
}

TEST_F(CliDiff, BinaryFilesGetOneLineAsDiffGivesIt)
{
    const QString a = File("a.bin", QByteArray("MZ\0\1\2", 5));
    const QString b = File("b.bin", QByteArray("MZ\0\1\3", 5));
    DiffRun r = RunDiff({a, b});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, QStringLiteral("Binary files %1 and %2 differ\n").arg(a, b));
    EXPECT_FALSE(r.out.contains(QChar(0)));
    r = RunDiff({a, a});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.isEmpty());
}

TEST_F(CliDiff, DashOWritesNeitherIntoAMadeUpFolderNorOverAnInput)
{
    const QString a = File("a.txt", "a\n");
    const QString b = File("b.txt", "b\n");
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(b, link));
    struct Case
    {
        const char *name;
        QString output;
        QString message;
    } cases[] = {
        {"missing folder", dir.filePath(QStringLiteral("new/r.txt")),
            QStringLiteral("velmora-cli diff: the folder of ") + dir.filePath(QStringLiteral("new/r.txt"))},
        {"first input", a,
            QStringLiteral("velmora-cli diff: the report would overwrite the compared file ") + a},
        {"second input through a link", link,
            QStringLiteral("velmora-cli diff: the report would overwrite the compared file ") + b},
    };
    for (const Case &c : cases) {
        const DiffRun r = RunDiff({QStringLiteral("-o"), c.output, a, b});
        EXPECT_EQ(r.status, 2) << c.name;
        EXPECT_TRUE(r.err.startsWith(c.message)) << c.name << ": " << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("new")))) << c.name;
        EXPECT_EQ(testsupport::readAll(a), QByteArray("a\n")) << c.name;
        EXPECT_EQ(testsupport::readAll(b), QByteArray("b\n")) << c.name;
    }
}

TEST_F(CliDiff, TroubleIsExitStatusTwoWithAClearMessage)
{
    const QString a = File("a.txt", "a\n");
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    struct Case
    {
        QStringList args;
        QString message;
    } cases[] = {
        {{a, missing}, QStringLiteral("velmora-cli diff: ") + missing + QStringLiteral(": No such file\n")},
        {{dir.path(), a},
            QStringLiteral("velmora-cli diff: ") + dir.path()
                + QStringLiteral(": Is a folder, not a file\n")},
        {{a}, QStringLiteral("velmora-cli diff: two files are needed\n")},
        {{a, a, QStringLiteral("--fast")}, QStringLiteral("velmora-cli diff: unknown option '--fast'\n")},
        {{a, a, QStringLiteral("-o")}, QStringLiteral("velmora-cli diff: -o needs a file name\n")},
        {{a, a, QStringLiteral("-o"), a + QStringLiteral("/r.txt")}, // a file stands where the folder would
            QStringLiteral("velmora-cli diff: ")},
    };
    for (const Case &c : cases) {
        const DiffRun r = RunDiff(c.args);
        EXPECT_EQ(r.status, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
    if (::getuid() != 0) {
        const QString locked = File("locked.txt", "x\n");
        QFile::setPermissions(locked, QFileDevice::Permissions());
        const DiffRun r = RunDiff({a, locked});
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains(QStringLiteral("Cannot read"))) << r.err.toStdString();
    }
}

TEST_F(CliDiff, ReadsAPipeToItsEnd)
{
    // As `velmora-cli diff <(some command) file` hands it a pipe.
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    std::thread writer([&] {
        QFile f(fifo);
        if (f.open(QIODevice::WriteOnly))
            f.write("a\nfrom the pipe\n");
    });
    const DiffRun r = RunDiff({fifo, File("b.txt", "a\nfrom the file\n")});
    writer.join();
    EXPECT_EQ(r.status, 1) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("- from the pipe\n+ from the file\n")));
}

TEST_F(CliDiff, WritesTheReportToAFileWithDashO)
{
    const QString a = File("a.txt", "a\nb\n");
    const QString b = File("b.txt", "a\nc\n");
    const QString report = dir.filePath(QStringLiteral("report.txt"));
    const DiffRun r = RunDiff({a, b, QStringLiteral("-o"), report});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.isEmpty());
    const QString text = QString::fromUtf8(testsupport::readAll(report));
    EXPECT_TRUE(text.contains(QStringLiteral("- b\n+ c\n")));
}

TEST_F(CliDiff, ReportEqualsTheOneTheCompareWindowSaves)
{
    QByteArray left, right;
    for (int i = 0; i < 200; ++i) {
        left += "line " + QByteArray::number(i) + (i % 3 ? "\n" : "  \n");
        if (i % 37 == 5)
            right += "inserted before " + QByteArray::number(i) + "\n";
        if (i % 41 == 7)
            continue;
        right += (i % 29 == 3 ? "LINE " : "line ") + QByteArray::number(i) + "\n";
    }
    const QString a = File("left.sql", left);
    const QString b = File("right.sql", right);
    for (const QStringList &options : {QStringList {}, QStringList {"--ignore-case", "--ignore-blanks"}}) {
        TFilesFrame frame;
        frame.Options().IgnoreCase = options.contains(QStringLiteral("--ignore-case"));
        frame.Options().IgnoreBlanks = options.contains(QStringLiteral("--ignore-blanks"));
        ASSERT_TRUE(frame.LoadFile(0, a));
        ASSERT_TRUE(frame.LoadFile(1, b));
        ASSERT_TRUE(frame.Compare());
        const QString saved = dir.filePath(QStringLiteral("window.txt"));
        ASSERT_TRUE(frame.SaveReport(saved, QDateTime::currentDateTime()));
        const DiffRun r = RunDiff(QStringList {a, b} + options);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(Body(r.out), Body(QString::fromUtf8(testsupport::readAll(saved))));
        EXPECT_TRUE(r.out.contains(QStringLiteral("Lines added at ")));
        EXPECT_TRUE(r.out.contains(QStringLiteral("Lines deleted at ")));
    }
}

} // namespace
