#include "compare/Searches.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Every non-overlapping match of a byte buffer, first to last.
std::vector<qsizetype> AllMatches(TBaseSearch &search, const QByteArray &text)
{
    search.SetText(text.constData(), text.size());
    std::vector<qsizetype> found;
    for (qsizetype p = search.FindFirst(); p >= 0; p = search.FindNext())
        found.push_back(p);
    return found;
}

std::vector<qsizetype> NaiveMatches(const QByteArray &text, const QByteArray &pattern, bool caseSensitive)
{
    std::vector<qsizetype> found;
    if (pattern.isEmpty())
        return found;
    const QByteArray t = caseSensitive ? text : text.toLower();
    const QByteArray p = caseSensitive ? pattern : pattern.toLower();
    for (qsizetype i = 0; i + p.size() <= t.size();) {
        if (t.mid(i, p.size()) == p) {
            found.push_back(i);
            i += p.size();
        } else {
            ++i;
        }
    }
    return found;
}

struct ByteCase
{
    const char *name;
    const char *text;
    const char *pattern;
    bool caseSensitive;
    std::vector<qsizetype> expected;
};

void PrintTo(const ByteCase &c, std::ostream *os)
{
    *os << c.name;
}

class ByteSearch : public testing::TestWithParam<ByteCase>
{
};

TEST_P(ByteSearch, FindsEveryNonOverlappingMatch)
{
    const ByteCase &c = GetParam();
    TSearch search;
    search.SetPattern(QString::fromUtf8(c.pattern));
    search.SetCaseSensitive(c.caseSensitive);
    EXPECT_EQ(AllMatches(search, QByteArray(c.text)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ByteSearch,
    testing::Values(ByteCase {"AtStart", "select x", "select", true, {0}},
        ByteCase {"AtEnd", "x from dual", "dual", true, {7}}, ByteCase {"WholeText", "abc", "abc", true, {0}},
        ByteCase {"SingleCharacter", "a.b.c", ".", true, {1, 3}},
        ByteCase {"Repeated", "ab ab ab", "ab", true, {0, 3, 6}},
        ByteCase {"OverlapsAreSkipped", "aaaa", "aa", true, {0, 2}},
        ByteCase {"OverlapAfterMatchIsSkipped", "ababa", "aba", true, {0}},
        ByteCase {"LastCharacterRepeatsInPattern", "xxabbabbx", "abb", true, {2, 5}},
        ByteCase {"PartialMatchThenShift", "aabaabaac", "aabaac", true, {3}},
        ByteCase {"NotFound", "select x from y", "where", true, {}},
        ByteCase {"PatternLongerThanText", "abc", "abcd", true, {}},
        ByteCase {"EmptyPatternNeverMatches", "abc", "", true, {}},
        ByteCase {"CaseMismatchWhenSensitive", "Select", "select", true, {}},
        ByteCase {"CapitalsFindSmallLetters", "select * from emp", "FROM", false, {9}},
        ByteCase {"SmallLettersFindCapitals", "SELECT * FROM EMP", "emp", false, {14}},
        ByteCase {"MixedCaseTwice", "Emp eMP", "EMP", false, {0, 4}},
        ByteCase {"DigitsAndPunctuationUnchanged", "a1;A1;", "a1;", false, {0, 3}}),
    [](const testing::TestParamInfo<ByteCase> &info) { return std::string(info.param.name); });

TEST(ByteSearch, AgreesWithANaiveMatcherOnRandomText)
{
    QRandomGenerator random(20240611);
    TSearch search;
    for (int round = 0; round < 2000; ++round) {
        const auto draw = [&](int length) {
            QByteArray bytes;
            for (int i = 0; i < length; ++i)
                bytes += "abAB "[random.bounded(5)];
            return bytes;
        };
        const QByteArray text = draw(random.bounded(0, 40));
        const QByteArray pattern = draw(random.bounded(1, 5));
        const bool caseSensitive = random.bounded(2) == 1;
        search.SetPattern(QString::fromLatin1(pattern));
        search.SetCaseSensitive(caseSensitive);
        ASSERT_EQ(AllMatches(search, text), NaiveMatches(text, pattern, caseSensitive))
            << "text '" << text.constData() << "' pattern '" << pattern.constData() << "' case "
            << caseSensitive;
    }
}

TEST(ByteSearch, NothingIsFoundWithoutText)
{
    TSearch search;
    search.SetPattern(QStringLiteral("a"));
    search.SetText(nullptr, 10);
    EXPECT_EQ(search.FindFirst(), -1);
    search.SetText("aaa", 0);
    EXPECT_EQ(search.FindFirst(), -1);
    search.SetText("aaa", -5);
    EXPECT_EQ(search.FindFirst(), -1);
    EXPECT_EQ(search.FindNext(), -1);
}

TEST(ByteSearch, StaysAtTheEndOnceExhausted)
{
    TSearch search;
    search.SetPattern(QStringLiteral("ab"));
    const QByteArray text("ab");
    search.SetText(text.constData(), text.size());
    EXPECT_EQ(search.FindFirst(), 0);
    EXPECT_EQ(search.FindNext(), -1);
    EXPECT_EQ(search.FindNext(), -1);
    // FindFirst starts over.
    EXPECT_EQ(search.FindFirst(), 0);
}

TEST(ByteSearch, FindNextWithoutFindFirstStartsAtTheBeginning)
{
    TSearch search;
    search.SetPattern(QStringLiteral("cd"));
    const QByteArray text("cdcd");
    search.SetText(text.constData(), text.size());
    EXPECT_EQ(search.FindNext(), 0);
    EXPECT_EQ(search.FindNext(), 2);
}

TEST(ByteSearch, ChangingPatternOrCaseRebuildsTheTable)
{
    TSearch search;
    const QByteArray text("Alpha beta GAMMA");
    search.SetPattern(QStringLiteral("beta"));
    search.SetText(text.constData(), text.size());
    EXPECT_EQ(search.FindFirst(), 6);
    search.SetPattern(QStringLiteral("gamma"));
    EXPECT_EQ(search.FindFirst(), 11);
    search.SetCaseSensitive(true);
    EXPECT_EQ(search.FindFirst(), -1);
    search.SetPattern(QStringLiteral("GAMMA"));
    EXPECT_EQ(search.FindFirst(), 11);
}

TEST(ByteSearch, FindFromStartsAtAnOffsetAndSeesOverlaps)
{
    TSearch search;
    search.SetPattern(QStringLiteral("aa"));
    const QByteArray text("aaaa");
    search.SetText(text.constData(), text.size());
    EXPECT_EQ(search.FindFrom(1), 1);
    EXPECT_EQ(search.FindFrom(3), -1);
    EXPECT_EQ(search.FindFrom(-7), 0);
    EXPECT_EQ(search.FindFrom(1000), -1);
}

TEST(ByteSearch, BytesAboveAsciiAreNotCaseFolded)
{
    // UTF-8 bytes above 127 are parts of characters, never letters of their own: É (C3 89) and
    // é (C3 A9) differ in a byte buffer, and nothing above 127 is folded into something else.
    TSearch search;
    search.SetPattern(QStringLiteral("é"));
    const QByteArray upper = QStringLiteral("ÉCOLE").toUtf8();
    EXPECT_TRUE(AllMatches(search, upper).empty());
    const QByteArray lower = QStringLiteral("école").toUtf8();
    EXPECT_EQ(AllMatches(search, lower), std::vector<qsizetype> {0});
}

struct LineCase
{
    const char *name;
    const char16_t *line;
    const char16_t *pattern;
    bool caseSensitive;
    qsizetype from;
    qsizetype expected; // UTF-16 offset in the line
    qsizetype length;
};

void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << c.name;
}

class LineSearch : public testing::TestWithParam<LineCase>
{
};

TEST_P(LineSearch, ReportsOffsetsInCharactersOfTheLine)
{
    const LineCase &c = GetParam();
    TSearch search;
    search.SetPattern(QString::fromUtf16(c.pattern));
    search.SetCaseSensitive(c.caseSensitive);
    const QString line = QString::fromUtf16(c.line);
    search.SetText(line);
    EXPECT_EQ(search.FindFrom(c.from), c.expected);
    if (c.expected >= 0) {
        EXPECT_EQ(search.MatchLength(), c.length);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LineSearch,
    testing::Values(LineCase {"Ascii", u"select x", u"x", true, 0, 7, 1},
        LineCase {"AfterAccentedLetters", u"ñandú foo", u"foo", true, 0, 6, 3},
        LineCase {"AccentedPatternIgnoringCase", u"une ÉCOLE ici", u"école", false, 0, 4, 5},
        LineCase {"AccentedPatternRespectingCase", u"une ÉCOLE ici", u"école", true, 0, -1, 0},
        LineCase {"GreekIgnoringCase", u"ΑΒΓ δ", u"αβγ", false, 0, 0, 3},
        LineCase {"AfterSurrogatePair", u"\U0001F600 smile", u"smile", true, 0, 3, 5},
        LineCase {"SurrogatePairItself", u"a\U0001F600b", u"\U0001F600", true, 0, 1, 2},
        LineCase {"FromOffsetPastNonAscii", u"é é é", u"é", true, 1, 2, 1},
        LineCase {"FromOffsetAtLowSurrogate", u"\U0001F600\U0001F600", u"\U0001F600", true, 1, 2, 2}),
    [](const testing::TestParamInfo<LineCase> &info) { return std::string(info.param.name); });

TEST(FindInfo, StartsWithTheDialogDefaults)
{
    const TFindInfo info;
    EXPECT_TRUE(info.FindText.isEmpty());
    EXPECT_TRUE(info.Forward);
    EXPECT_TRUE(info.IgnoreCase); // "&Case Sensitive" unchecked
    EXPECT_FALSE(info.WholeWords);
    EXPECT_TRUE(info.Prompt);
    EXPECT_FALSE(info.ReplaceAll);
}

} // namespace
