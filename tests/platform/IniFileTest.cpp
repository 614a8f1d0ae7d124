#include "platform/IniFile.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const char *const kSample = "; saved by hand\n"
                            "[System Font]\n"
                            "Name=Courier New\n"
                            "Size=10\n"
                            "Color=$00FF00\n"
                            "\n"
                            "[Language Options]\n"
                            "Active=1\n"
                            "Caption=Connection Details : \n";

TEST(IniFile, FindsSectionsAndKeysWithoutRegardToCase)
{
    IniFile ini;
    ini.parse(QString::fromLatin1(kSample));
    EXPECT_EQ(ini.readString(QStringLiteral("system font"), QStringLiteral("NAME")), QStringLiteral("Courier New"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("SYSTEM FONT"), QStringLiteral("size")), 10);
    EXPECT_TRUE(ini.readBool(QStringLiteral("language options"), QStringLiteral("active")));
    EXPECT_EQ(ini.sections(), (QStringList{QStringLiteral("System Font"), QStringLiteral("Language Options")}));
    // The value is kept as written, trailing blank included.
    EXPECT_EQ(ini.readString(QStringLiteral("Language Options"), QStringLiteral("Caption")),
              QStringLiteral("Connection Details : "));
}

TEST(IniFile, ReadsIntegersInDecimalAndDollarHex)
{
    IniFile ini;
    ini.parse(QStringLiteral("[N]\nA=$00FF00\nB=-12\nC=0x10\nD=twelve\nE=$\n"));
    struct Case {
        const char *key;
        qint64 expected;
    } cases[] = {{"A", 0xFF00}, {"B", -12}, {"C", 16}, {"D", 7}, {"E", 7}, {"Missing", 7}};
    for (const Case &c : cases)
        EXPECT_EQ(ini.readInteger(QStringLiteral("N"), QString::fromLatin1(c.key), 7), c.expected) << c.key;
}

TEST(IniFile, WritesBooleansAsOneAndZeroAndKeepsFileOrder)
{
    IniFile ini;
    ini.parse(QString::fromLatin1(kSample));
    ini.writeBool(QStringLiteral("language options"), QStringLiteral("ACTIVE"), false);
    ini.writeString(QStringLiteral("System Font"), QStringLiteral("Style"), QStringLiteral("Bold"));
    ini.writeInteger(QStringLiteral("Diff Options"), QStringLiteral("TabSize"), 4);
    EXPECT_EQ(ini.toText(), QStringLiteral("; saved by hand\n"
                                           "[System Font]\n"
                                           "Name=Courier New\n"
                                           "Size=10\n"
                                           "Color=$00FF00\n"
                                           "Style=Bold\n"
                                           "\n"
                                           "[Language Options]\n"
                                           "Active=0\n"
                                           "Caption=Connection Details : \n"
                                           "[Diff Options]\n"
                                           "TabSize=4\n"));
}

TEST(IniFile, ListsEraseAndDelete)
{
    IniFile ini;
    ini.parse(QString::fromLatin1(kSample));
    EXPECT_EQ(ini.sectionKeys(QStringLiteral("system font")),
              (QStringList{QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Color")}));
    EXPECT_EQ(ini.sectionValues(QStringLiteral("Language Options")),
              (QStringList{QStringLiteral("Active=1"), QStringLiteral("Caption=Connection Details : ")}));
    ini.deleteKey(QStringLiteral("SYSTEM FONT"), QStringLiteral("size"));
    EXPECT_FALSE(ini.valueExists(QStringLiteral("System Font"), QStringLiteral("Size")));
    ini.eraseSection(QStringLiteral("language OPTIONS"));
    EXPECT_FALSE(ini.sectionExists(QStringLiteral("Language Options")));
    EXPECT_EQ(ini.sections(), QStringList{QStringLiteral("System Font")});
}

TEST(IniFile, SkipsMalformedLines)
{
    IniFile ini;
    ini.parse(QStringLiteral("orphan=before any section\n[Good]\nA=1\n[broken\nno equals sign\n=no key\n"
                             "[]\nB=2\n"));
    EXPECT_EQ(ini.skippedLines(), 5);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Good"), QStringLiteral("A")), 1);
    EXPECT_EQ(ini.readInteger(QStringLiteral("Good"), QStringLiteral("B")), 2);
}

TEST(IniFile, ValueWithLineBreakStaysOneEntry)
{
    IniFile ini;
    ini.writeString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("one\r\n[Injected]\r\nX=1"));
    IniFile again;
    again.parse(ini.toText());
    EXPECT_EQ(again.sections(), QStringList{QStringLiteral("S")});
}

TEST(IniFile, SaveAndLoadRoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("velmora.ini"));
    {
        IniFile ini(path);
        ini.writeString(QStringLiteral("Ünicode"), QStringLiteral("Name"), QStringLiteral("Çağrı"));
        ini.writeInteger(QStringLiteral("Ünicode"), QStringLiteral("Big"), 1LL << 40);
        ini.writeFloat(QStringLiteral("Ünicode"), QStringLiteral("Ratio"), 0.1);
        ASSERT_TRUE(ini.save());
    }
    IniFile back(path);
    EXPECT_EQ(back.readString(QStringLiteral("ünicode"), QStringLiteral("name")), QStringLiteral("Çağrı"));
    EXPECT_EQ(back.readInteger(QStringLiteral("Ünicode"), QStringLiteral("Big")), 1LL << 40);
    EXPECT_DOUBLE_EQ(back.readFloat(QStringLiteral("Ünicode"), QStringLiteral("Ratio")), 0.1);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("velmora.ini")});
}

TEST(IniFile, SaveToUnwritablePlaceFailsAndKeepsOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.ini"));
    ASSERT_TRUE(testsupport::writeAll(path, "[A]\nK=old\n"));
    IniFile ini(path);
    ini.writeString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("new"));
    QString error;
    EXPECT_FALSE(ini.saveAs(dir.filePath(QStringLiteral("a.ini/inside")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(testsupport::readAll(path), QByteArray("[A]\nK=old\n"));
}

TEST(IniFile, MissingFileIsEmpty)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("none.ini")));
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_EQ(ini.readString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("dflt")), QStringLiteral("dflt"));
}

} // namespace
