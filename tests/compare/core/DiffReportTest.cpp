// Tests of what the file view and the command line share: the splitting of a file into lines
// (both text forms, and the hashes taken in the same pass), the reading of a compared file by
// copy and by mapping, the aligned rows, the summary line and the report's change blocks.
#include "compare/core/DiffReport.h"
#include "compare/core/HashUnit.h"

#include "common/TestSupport.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> LinesOf(const TCompareFile &file)
{
    std::vector<std::string> lines;
    for (int i = 0; i < file.Count(); ++i)
        lines.emplace_back(file.Line(i));
    return lines;
}

struct SplitCase
{
    const char *name;
    std::string_view text;
    std::vector<std::string> lines;
};

TEST(SplitTextLines, EndsLinesAtLfCrLfAndLoneCrInBothTextForms)
{
    const SplitCase cases[] = {
        {"empty", "", {}},
        {"one line without a break", "a", {"a"}},
        {"break at the end starts no line", "a\nb\n", {"a", "b"}},
        {"empty lines", "\n\n", {"", ""}},
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"lone cr", "a\rb", {"a", "b"}},
        {"cr then crlf", "a\r\r\nb", {"a", "", "b"}},
        {"mixed", "a\nb\r\nc\rd", {"a", "b", "c", "d"}},
        {"lf cr is two breaks", "a\n\rb", {"a", "", "b"}},
    };
    for (const SplitCase &c : cases) {
        TCompareFile file;
        file.SetBytes(QByteArray(c.text.data(), qsizetype(c.text.size())));
        EXPECT_EQ(LinesOf(file), c.lines) << c.name;
        // The hashes taken while splitting are the hashes without options, one per line.
        ASSERT_EQ(file.LineCrcs.size(), c.lines.size()) << c.name;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(file.LineCrcs[i], HashLine(std::string_view(c.lines[i]), false, false)) << c.name;
        EXPECT_EQ(file.LineCrcs, HashTextLines(c.text, false, false)) << c.name;

        // The UTF-16 form splits at the same places: ASCII text keeps its offsets.
        const QString text = QString::fromLatin1(c.text.data(), qsizetype(c.text.size()));
        const std::vector<TLineSpan> spans = SplitTextLines(QStringView(text));
        ASSERT_EQ(spans.size(), file.Lines.size()) << c.name;
        for (size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].Start, file.Lines[i].Start) << c.name;
            EXPECT_EQ(spans[i].Length, file.Lines[i].Length) << c.name;
        }
    }
}

TEST(TCompareFile, KeepsTheLineBreakStyleOfItsFirstLineAndHashesWithOptions)
{
    TCompareFile file;
    file.SetBytes("A b\r\nc\n");
    EXPECT_TRUE(file.CrLf);
    file.SetBytes("A b\nc\r\n");
    EXPECT_FALSE(file.CrLf);
    file.SetBytes("\nx");
    EXPECT_FALSE(file.CrLf);

    file.SetBytes("A b\nc\n");
    EXPECT_EQ(file.Hashes(false, false), file.LineCrcs);
    EXPECT_EQ(file.Hashes(true, true),
        (std::vector<quint32> {
            HashLine(std::string_view("ab"), false, false), HashLine(std::string_view("c"), false, false)}));
}

TEST(LoadCompareFile, CopyAndMapReadTheSameLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray bytes[] = {"", "one\r\ntwo\r\n", QByteArray("x\n").repeated(5000)};
    for (const QByteArray &b : bytes) {
        const QString path = dir.filePath(QStringLiteral("f.txt"));
        ASSERT_TRUE(testsupport::writeAll(path, b));
        TCompareFile copied;
        TCompareFile mapped;
        QString error;
        ASSERT_TRUE(LoadCompareFile(path, &copied, &error, TFileAccess::Copy)) << error.toStdString();
        ASSERT_TRUE(LoadCompareFile(path, &mapped, &error, TFileAccess::Map)) << error.toStdString();
        EXPECT_EQ(copied.Bytes, b);
        EXPECT_EQ(mapped.Bytes, b);
        EXPECT_EQ(LinesOf(copied), LinesOf(mapped));
        EXPECT_EQ(copied.LineCrcs, mapped.LineCrcs);
        EXPECT_EQ(copied.Path, path);
        EXPECT_TRUE(copied.Modified.isValid());
    }
}

TEST(LoadCompareFile, NamesTheFileWhenItCannotBeRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    const struct
    {
        QString path;
        QString error;
    } cases[] = {
        {missing, missing + QStringLiteral(": No such file")},
        {dir.path(), dir.path() + QStringLiteral(": Is a folder, not a file")},
    };
    for (const auto &c : cases) {
        for (TFileAccess access : {TFileAccess::Copy, TFileAccess::Map}) {
            TCompareFile file;
            QString error;
            EXPECT_FALSE(LoadCompareFile(c.path, &file, &error, access));
            EXPECT_EQ(error, c.error);
        }
    }
}

struct AlignCase
{
    const char *name;
    std::vector<TDiffChange> changes;
    int count1, count2;
    std::vector<std::vector<int>> rows; // left, right, kind
    std::vector<std::vector<int>> diffsOnly;
};

TEST(AlignRows, PutsEqualLinesSideBySideAndChangesBesideFillers)
{
    const AlignCase cases[] = {
        {"no changes", {}, 2, 2, {{0, 0, rkEqual}, {1, 1, rkEqual}}, {}},
        {"added in the middle", {{dckAdd, 1, 1, 2}}, 2, 4,
            {{0, 0, rkEqual}, {-1, 1, rkAdded}, {-1, 2, rkAdded}, {1, 3, rkEqual}},
            {{-1, 1, rkAdded}, {-1, 2, rkAdded}}},
        {"modified", {{dckModify, 1, 1, 1}}, 3, 3, {{0, 0, rkEqual}, {1, 1, rkModified}, {2, 2, rkEqual}},
            {{1, 1, rkModified}}},
        {"deleted at the start", {{dckDelete, 0, 0, 2}}, 3, 1,
            {{0, -1, rkDeleted}, {1, -1, rkDeleted}, {2, 0, rkEqual}},
            {{0, -1, rkDeleted}, {1, -1, rkDeleted}}},
        {"added at the end", {{dckAdd, 1, 1, 1}}, 1, 2, {{0, 0, rkEqual}, {-1, 1, rkAdded}},
            {{-1, 1, rkAdded}}},
        {"shorter side gets fillers", {}, 1, 2, {{0, 0, rkEqual}, {-1, 1, rkEqual}}, {}},
        {"blocks apart get a separator shown alone", {{dckModify, 1, 1, 1}, {dckAdd, 3, 3, 1}}, 3, 4,
            {{0, 0, rkEqual}, {1, 1, rkModified}, {2, 2, rkEqual}, {-1, 3, rkAdded}},
            {{1, 1, rkModified}, {-1, -1, rkEqual}, {-1, 3, rkAdded}}},
        {"touching blocks get none", {{dckModify, 1, 1, 1}, {dckAdd, 2, 2, 1}}, 2, 3,
            {{0, 0, rkEqual}, {1, 1, rkModified}, {-1, 2, rkAdded}}, {{1, 1, rkModified}, {-1, 2, rkAdded}}},
    };
    const auto flat = [](const std::vector<TAlignedRow> &rows) {
        std::vector<std::vector<int>> out;
        for (const TAlignedRow &r : rows)
            out.push_back({r.Left, r.Right, int(r.Kind)});
        return out;
    };
    for (const AlignCase &c : cases) {
        EXPECT_EQ(flat(AlignRows(c.changes, c.count1, c.count2, false)), c.rows) << c.name;
        EXPECT_EQ(flat(AlignRows(c.changes, c.count1, c.count2, true)), c.diffsOnly) << c.name;
    }
}

TEST(DiffSummary, CountsLinesAndNamesTheOptions)
{
    const std::vector<TDiffChange> changes
        = {{dckAdd, 0, 0, 3}, {dckModify, 4, 7, 1}, {dckDelete, 6, 0, 2}, {dckAdd, 9, 9, 1}};
    const TDiffCounts counts = CountChanges(changes);
    EXPECT_EQ(counts.Added, 4);
    EXPECT_EQ(counts.Modified, 1);
    EXPECT_EQ(counts.Deleted, 2);
    EXPECT_FALSE(CountChanges({}).Any());

    const struct
    {
        TDiffCounts counts;
        bool ignoreCase, ignoreBlanks;
        const char *summary;
    } cases[] = {
        {counts, false, false, "  4 lines added, 1 lines modified, 2 lines deleted.  "},
        {counts, true, false, "  4 lines added, 1 lines modified, 2 lines deleted.    (Case Ignored)"},
        {{}, false, false, "  No differences.  "},
        {{}, false, true, "  No differences.    (Blanks Ignored)"},
        {{}, true, true, "  No differences.    (Case Ignored, Blanks Ignored)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DiffSummary(c.counts, c.ignoreCase, c.ignoreBlanks), QString::fromLatin1(c.summary));
}

TEST(DiffReport, WritesOneBlockPerChangeNumberedByTheFirstFile)
{
    TCompareFile left;
    TCompareFile right;
    left.Path = QStringLiteral("/a/left.sql");
    right.Path = QStringLiteral("/b/right.sql");
    left.SetBytes("one\ntwo\nthree\nfour\n");
    right.SetBytes("zero\none\nTWO\nthree\n");
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    left.Modified = right.Modified = when;

    const std::vector<TDiffChange> changes = {{dckAdd, 0, 0, 1}, {dckModify, 1, 2, 1}, {dckDelete, 3, 0, 1}};
    const std::string rule(80, '=');
    const std::string stamp = ReportDateTime(when).toStdString();
    const std::string expected = "Difference Report - " + stamp + "\n" + rule + "\n\n"
        + "File 1: \"/a/left.sql\"\n        Last modified on " + stamp + "\n"
        + "File 2: \"/b/right.sql\"\n        Last modified on " + stamp + "\n\n" + rule
        + "\nLines added at 1\n" + rule + "\n+ zero\n" + rule + "\nLines modified at 2\n" + rule
        + "\n- two\n+ TWO\n" + rule + "\nLines deleted at 4\n" + rule + "\n- four\n";
    EXPECT_EQ(DiffReport(left, right, changes, when), expected);
}

} // namespace
