// Tests of the comparison of two read files: encodings and line ends as read from small fixture
// files, the verdicts on pairs that differ only in what the lines' text does not show (line ends,
// the final newline, a CRC-32 collision, binary contents), and the sliding of change blocks.
#include "compare/core/FileCompare.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

std::string Text(const std::vector<TDiffChange> &changes);

QString Fixture(const char *name)
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/tests/compare/fixtures/") + QLatin1String(name);
}

TCompareFile Load(const char *name)
{
    TCompareFile file;
    QString error;
    EXPECT_TRUE(LoadCompareFile(Fixture(name), &file, &error)) << qPrintable(error);
    return file;
}

QByteArray Bytes(const char *name)
{
    QFile f(Fixture(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

TEST(TCompareFile, DetectsTheEncodingAndKeepsEachLineEnd)
{
    struct Case
    {
        const char *file;
        TTextEncoding encoding;
        bool binary;
        QString firstLine;
        std::string firstEnd;
        bool finalNewline;
    } cases[] = {
        {"utf8.txt", TTextEncoding::Utf8, false, QStringLiteral(u"café crème"), "\n", true},
        {"latin1.txt", TTextEncoding::Latin1, false, QStringLiteral(u"café crème"), "\n", true},
        {"utf8-bom.txt", TTextEncoding::Utf8Bom, false, QStringLiteral(u"café"), "\r\n", true},
        {"utf16le.txt", TTextEncoding::Utf16LE, false, QStringLiteral(u"café"), "\r\n", true},
        {"crlf.txt", TTextEncoding::Utf8, false, QStringLiteral("first"), "\r\n", true},
        {"no-final-newline.txt", TTextEncoding::Utf8, false, QStringLiteral("first"), "\n", false},
        {"binary-1.bin", TTextEncoding::Utf8, true, QString(), "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const TCompareFile file = Load(c.file);
        EXPECT_EQ(file.Encoding, c.encoding);
        EXPECT_EQ(file.Binary, c.binary);
        if (c.binary)
            continue;
        ASSERT_GE(file.Count(), 2);
        const QString text = DecodeFileText(file);
        EXPECT_EQ(text.left(text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")))), c.firstLine);
        EXPECT_EQ(std::string(file.LineEnd(0)), c.firstEnd);
        EXPECT_EQ(file.FinalNewline(), c.finalNewline);
        // Decoded and encoded again, the text is the file byte for byte.
        QByteArray again;
        ASSERT_TRUE(EncodeText(text, file.Encoding, &again, true));
        EXPECT_EQ(again, Bytes(c.file));
    }
    // Latin-1 cannot hold every character: the encoder says so rather than losing it.
    QByteArray out;
    EXPECT_FALSE(EncodeText(QStringLiteral(u"€"), TTextEncoding::Latin1, &out, false));
    EXPECT_EQ(LineEndStyle("a\nb\r\n"), QStringLiteral("mixed"));
    EXPECT_EQ(LineEndStyle("a\rb\r"), QStringLiteral("CR"));
    EXPECT_EQ(LineEndStyle("a"), QStringLiteral("none"));
}

TEST(CompareFiles, NamesWhatTheLinesTextDoesNotShow)
{
    struct Case
    {
        const char *name;
        const char *left, *right;
        bool ignoreEol;
        bool differ;
        QStringList notes;
        int changes;
    } cases[] = {
        {"same file", "lf.txt", "lf.txt", false, false, {}, 0},
        {"crlf against lf", "crlf.txt", "lf.txt", false, true,
            {QStringLiteral("line endings differ: CRLF / LF")}, 0},
        {"crlf against lf, ends ignored", "crlf.txt", "lf.txt", true, false, {}, 0},
        {"final newline missing", "lf.txt", "no-final-newline.txt", false, true,
            {QStringLiteral("File 2: no newline at end of file")}, 0},
        {"final newline missing, ends ignored", "lf.txt", "no-final-newline.txt", true, false, {}, 0},
        {"both", "crlf.txt", "no-final-newline.txt", false, true,
            {QStringLiteral("line endings differ: CRLF / LF"),
                QStringLiteral("File 2: no newline at end of file")},
            0},
        {"lines whose CRC-32 collide", "crc-collision-1.txt", "crc-collision-2.txt", false, true, {}, 1},
        {"encodings of one text are different bytes", "latin1.txt", "utf8.txt", false, true,
            {QStringLiteral("encodings differ: Latin-1 / UTF-8")}, 1},
        {"a byte order mark", "utf8-bom.txt", "utf16le.txt", true, true,
            {QStringLiteral("encodings differ: UTF-8 BOM / UTF-16 LE")}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TCompareSettings settings;
        settings.IgnoreEol = c.ignoreEol;
        TDiff diff;
        TFileComparison result;
        ASSERT_TRUE(CompareFiles(diff, Load(c.left), Load(c.right), settings, &result));
        EXPECT_EQ(result.Differ(), c.differ);
        EXPECT_EQ(result.Notes, c.notes);
        EXPECT_EQ(int(result.Changes.size()), c.changes);
        EXPECT_FALSE(result.Binary);
    }
    // The colliding lines do hash alike: the text is what tells them apart.
    EXPECT_EQ(Load("crc-collision-1.txt").LineCrcs[1], Load("crc-collision-2.txt").LineCrcs[1]);
}

// Files made of two lines that share a CRC-32 and one other: whatever the mix, the list pairs only
// equal texts and, asked for the fewest changes, is as short as the shortest edit.
TEST(CompareFiles, LinesSharingAHashArePairedOnlyWhenTheirTextIsEqual)
{
    const char *const words[] = {"plumless", "buckeroo", "x"};
    std::mt19937 rng(5);
    for (int round = 0; round < 300; ++round) {
        std::vector<int> a(rng() % 10), b(rng() % 10);
        for (int &w : a)
            w = int(rng() % 3);
        for (int &w : b)
            w = int(rng() % 3);
        QByteArray bytes[2];
        for (const int w : a)
            bytes[0] += QByteArray(words[w]) + '\n';
        for (const int w : b)
            bytes[1] += QByteArray(words[w]) + '\n';
        TCompareFile files[2];
        files[0].SetBytes(bytes[0]);
        files[1].SetBytes(bytes[1]);
        for (const bool minimal : {true, false}) {
            TCompareSettings settings;
            settings.Minimal = minimal;
            TDiff diff;
            TFileComparison result;
            ASSERT_TRUE(CompareFiles(diff, files[0], files[1], settings, &result));
            // Replay the list on the texts.
            std::vector<int> out;
            size_t next = 0;
            int size = 0;
            for (const TDiffChange &c : result.Changes) {
                out.insert(out.end(), a.begin() + std::ptrdiff_t(next), a.begin() + c.Pos1);
                next = size_t(c.Pos1);
                if (c.Kind != dckAdd)
                    next += size_t(c.Count);
                if (c.Kind != dckDelete)
                    out.insert(out.end(), b.begin() + c.Pos2, b.begin() + c.Pos2 + c.Count);
                size += c.Kind == dckModify ? 2 * c.Count : c.Count;
            }
            out.insert(out.end(), a.begin() + std::ptrdiff_t(next), a.end());
            ASSERT_EQ(out, b) << Text(result.Changes);
            if (minimal) {
                std::vector<std::vector<int>> lcs(a.size() + 1, std::vector<int>(b.size() + 1));
                for (size_t i = 1; i <= a.size(); ++i)
                    for (size_t j = 1; j <= b.size(); ++j)
                        lcs[i][j] = a[i - 1] == b[j - 1] ? lcs[i - 1][j - 1] + 1
                                                         : std::max(lcs[i - 1][j], lcs[i][j - 1]);
                EXPECT_EQ(size, int(a.size() + b.size()) - 2 * lcs[a.size()][b.size()])
                    << Text(result.Changes);
            }
        }
    }
}

std::string Text(const std::vector<TDiffChange> &changes);

TEST(CompareFiles, ABlockAddedBeforeItsTwinIsShownWhole)
{
    struct Case
    {
        const char *name;
        QByteArray a, b;
        std::string expected;
    } cases[] = {
        {"spaces", "void f() {\n    if (x) {\n        a;\n    }\n}\n",
            "void f() {\n    if (x) {\n        b;\n    }\n    if (x) {\n        a;\n    }\n}\n",
            "Add(1,1,3) "},
        // A tab reaches the next multiple of eight: deeper than four spaces.
        {"tabs under spaces", "    if (x) {\n\ta;\n    }\n",
            "    if (x) {\n\tb;\n    }\n    if (x) {\n\ta;\n    }\n", "Add(0,0,3) "},
        // A line of blanks only says nothing of the indentation: the line after it does.
        {"blank line in the block", "if (x) {\n  a;\n}\n", "if (x) {\n  \n  b;\n}\nif (x) {\n  a;\n}\n",
            "Add(0,0,4) "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TCompareFile files[2];
        files[0].SetBytes(c.a);
        files[1].SetBytes(c.b);
        TDiff diff;
        TFileComparison result;
        ASSERT_TRUE(CompareFiles(diff, files[0], files[1], TCompareSettings(), &result));
        EXPECT_EQ(Text(result.Changes), c.expected);
    }
}

TEST(CompareFiles, BinaryFilesAreComparedByteForByte)
{
    struct Case
    {
        const char *left, *right;
        bool differ;
    } cases[] = {{"binary-1.bin", "binary-2.bin", true}, {"binary-1.bin", "binary-1.bin", false},
        {"binary-1.bin", "lf.txt", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.left) + " " + c.right);
        TDiff diff;
        TFileComparison result;
        const TCompareFile left = Load(c.left);
        const TCompareFile right = Load(c.right);
        ASSERT_TRUE(CompareFiles(diff, left, right, {}, &result));
        EXPECT_TRUE(result.Binary);
        EXPECT_TRUE(result.Changes.empty());
        EXPECT_EQ(result.Differ(), c.differ);
        if (c.differ) {
            EXPECT_EQ(result.Notes, QStringList {BinaryFilesDiffer(left.Path, right.Path)});
        }
    }
}

std::string Text(const std::vector<TDiffChange> &changes)
{
    static const char *const kinds[] = {"Add", "Delete", "Modify"};
    std::string out;
    for (const TDiffChange &c : changes)
        out += std::string(kinds[c.Kind]) + "(" + std::to_string(c.Pos1) + "," + std::to_string(c.Pos2) + ","
            + std::to_string(c.Count) + ") ";
    return out;
}

// Lines are separated by '|'; an empty one is blank.
std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t bar; (bar = text.find('|', from)) != std::string::npos; from = bar + 1)
        lines.push_back(text.substr(from, bar - from));
    lines.push_back(text.substr(from));
    return lines;
}

int LeadingBlanks(const std::string &line)
{
    const size_t width = line.find_first_not_of(' ');
    return width == std::string::npos ? -1 : int(width);
}

TEST(SlideChanges, JoinsRunsAndPrefersBlankEndsAndIndentationWithoutChangingTheEditSize)
{
    struct Case
    {
        const char *name;
        std::string a, b;
        std::vector<TDiffChange> given;
        std::vector<TDiffChange> expected;
    } cases[] = {
        // "a_" + "x_" inserted before "b": the insertion given as "_x" ends at the blank instead.
        {"insertion ends with its blank line", "a||b", "a||x||b", {{dckAdd, 1, 1, 2}}, {{dckAdd, 2, 2, 2}}},
        // Two deletions of "a" with an equal "a" between them join into one run.
        {"touching runs join", "x|a|a|a|y", "x|a|y", {{dckDelete, 1, 0, 1}, {dckDelete, 3, 0, 1}},
            {{dckDelete, 2, 0, 2}}},
        // A deletion that can slide next to an addition becomes a modification.
        {"run moves beside the other side's change", "a|b|c|b|d", "a|b|X|d",
            {{dckDelete, 1, 0, 2}, {dckAdd, 4, 2, 1}}, {{dckModify, 2, 2, 1}, {dckDelete, 3, 0, 1}}},
        {"nothing to slide", "a|b|c", "a|X|c", {{dckModify, 1, 1, 1}}, {{dckModify, 1, 1, 1}}},
        // A function inserted between two: the whole function with its blank line, not a run
        // starting at the closing brace of the one above.
        {"function between functions", "void f()|{|    a;|}||void g()|{|    b;|}",
            "void f()|{|    a;|}||void h()|{|    c;|}||void g()|{|    b;|}", {{dckAdd, 3, 3, 5}},
            {{dckAdd, 5, 5, 5}}},
        {"function between functions without blank lines", "void f()|{|    a;|}|void g()|{|    b;|}",
            "void f()|{|    a;|}|void h()|{|    c;|}|void g()|{|    b;|}", {{dckAdd, 3, 3, 4}},
            {{dckAdd, 4, 4, 4}}},
        // A block inserted before a block with the same first line: the lowest place would start
        // inside the new block and end on the old one's first line.
        {"nested block before its twin", "void f() {|    if (x) {|        a;|    }|}",
            "void f() {|    if (x) {|        b;|    }|    if (x) {|        a;|    }|}", {{dckAdd, 2, 2, 3}},
            {{dckAdd, 1, 1, 3}}},
        {"nested block deleted before its twin", "{|  if (x) {|    b;|  }|  if (x) {|    a;|  }|}",
            "{|  if (x) {|    a;|  }|}", {{dckDelete, 1, 0, 3}}, {{dckDelete, 1, 0, 3}}},
        // Inside a block, a statement block added after its twin stays below it.
        {"nested block after its twin", "if (a) {|    if (x) {|        a;|    }|}",
            "if (a) {|    if (x) {|        a;|    }|    if (x) {|        a;|    }|}", {{dckAdd, 1, 1, 3}},
            {{dckAdd, 4, 4, 3}}},
        // Blank lines still come first: the run ends on the blank even where indentation would
        // rather have it at the end of the file.
        {"blank end beats indentation", "a||  x", "a||  x|a||  x", {{dckAdd, 3, 3, 3}}, {{dckAdd, 2, 2, 3}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TDiffChange> changes = c.given;
        const std::vector<std::string> sides[2] = {Lines(c.a), Lines(c.b)};
        SlideChanges(
            changes, int(sides[0].size()), int(sides[1].size()),
            [&](int side, int i, int j) { return sides[side][size_t(i)] == sides[side][size_t(j)]; },
            [&](int side, int i) { return sides[side][size_t(i)].empty(); },
            [&](int side, int i) { return LeadingBlanks(sides[side][size_t(i)]); });
        EXPECT_EQ(Text(changes), Text(c.expected));
    }
}

} // namespace
