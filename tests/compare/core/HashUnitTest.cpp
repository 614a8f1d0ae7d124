// Tests of the line hash: the standard CRC-32, which lines the options make equal, and the
// splitting of a file's text into lines.
#include "compare/core/HashUnit.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HashLine, IsTheStandardCrc32)
{
    EXPECT_EQ(HashLine(std::string_view("123456789"), false, false), 0xCBF43926u);
    EXPECT_EQ(HashLine(std::string_view("a"), false, false), 0xE8B7BE43u);
    EXPECT_EQ(HashLine(std::string_view(""), false, false), 0u);
    EXPECT_EQ(HashLine(std::string_view(" \t \t"), false, true), 0u);
    EXPECT_EQ(HashLine(std::string_view("1 2\t3456789"), true, true), 0xCBF43926u);
}

struct EqualityCase
{
    const char *a;
    const char *b;
    bool ignoreCase;
    bool ignoreBlanks;
    bool equal;
};

// Strings are UTF-8, except for the bytes of the last three cases.
const EqualityCase equalityCases[] = {
    {"a b", "ab", false, true, true},
    {"a b", "ab", false, false, false},
    {"\ta\t \tb ", "ab", false, true, true},
    {"   ", "", false, true, true},
    {"a\vb", "ab", false, true, false}, // only blank and tab are blanks
    {"a\u00A0b", "ab", false, true, false}, // a no-break space is not a blank
    {"a\r", "a", false, true, false},
    {"SELECT * FROM DUAL", "select * from dual", true, false, true},
    {"SELECT * FROM DUAL", "select * from dual", false, false, false},
    {"SELECT *  FROM Dual", "select* from dual", true, true, true},
    {"SELECT *  FROM Dual", "select* from dual", true, false, false},
    {"SELECT *  FROM Dual", "select* from dual", false, true, false},
    {"\u00C4\u00D6\u00DC Stra\u00DFe", "\u00E4\u00F6\u00FC stra\u00DFe", true, false, true},
    {"ab", "ba", true, true, false},
    {"X\xC4", "x\xC4", true, false, true}, // not UTF-8: its ASCII letters still fold
    {"\xC4", "\xE4", true, false, false}, // and its other bytes stay as they are
    {"\xC4", "\xEF\xBF\xBD", true, false, false},
};

TEST(HashLine, OptionsDecideWhichLinesAreEqual)
{
    for (const EqualityCase &c : equalityCases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b + " case=" + std::to_string(c.ignoreCase)
            + " blanks=" + std::to_string(c.ignoreBlanks));
        EXPECT_EQ(HashLine(std::string_view(c.a), c.ignoreCase, c.ignoreBlanks)
                == HashLine(std::string_view(c.b), c.ignoreCase, c.ignoreBlanks),
            c.equal);
    }
}

TEST(HashLine, TextAndItsUtf8BytesHashAlike)
{
    const QString lines[]
        = {QString(), QStringLiteral("Begin  NULL;\tEnd;"), QStringLiteral("\u00C4rger \u00FCber \u00DF")};
    for (const QString &line : lines) {
        const QByteArray bytes = line.toUtf8();
        const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        for (const bool ignoreCase : {false, true}) {
            for (const bool ignoreBlanks : {false, true})
                EXPECT_EQ(HashLine(line, ignoreCase, ignoreBlanks), HashLine(view, ignoreCase, ignoreBlanks));
        }
    }
    EXPECT_EQ(HashLines({QStringLiteral("A B"), QString()}, true, true),
        (std::vector<quint32> {HashLine(std::string_view("ab"), false, false), 0u}));
}

struct SplitCase
{
    std::string text;
    std::vector<std::string> lines;
};

const SplitCase splitCases[] = {
    {"", {}},
    {"a", {"a"}},
    {"a\n", {"a"}},
    {"a\nb", {"a", "b"}},
    {"a\r\nb\r\n", {"a", "b"}},
    {"a\rb\r", {"a", "b"}},
    {"\n", {""}},
    {"\n\n", {"", ""}},
    {"a\r\r\nb", {"a", "", "b"}},
    {"a\n\rb", {"a", "", "b"}},
    {"x\r\n\r\ny\n", {"x", "", "y"}},
};

TEST(HashTextLines, SplitsAtEveryLineEnd)
{
    for (const SplitCase &c : splitCases) {
        SCOPED_TRACE(c.text);
        std::vector<quint32> expected;
        for (const std::string &line : c.lines)
            expected.push_back(HashLine(std::string_view(line), true, true));
        EXPECT_EQ(HashTextLines(c.text, true, true), expected);
    }
}

} // namespace
