#include "platform/AtomicFile.h"
#include "platform/DebugLine.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(AtomicFile, ReplacesWholeFileAndCreatesFolders)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/folder/file.txt"));
    ASSERT_TRUE(writeFileAtomically(path, "first version, long"));
    ASSERT_TRUE(writeFileAtomically(path, "second"));
    EXPECT_EQ(testsupport::readAll(path), QByteArray("second"));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("sub/folder"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("file.txt")});
}

TEST(AtomicFile, FailureNamesTheFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::writeAll(dir.filePath(QStringLiteral("plain")), "x"));
    QString error;
    EXPECT_FALSE(writeFileAtomically(dir.filePath(QStringLiteral("plain/child")), "y", &error));
    EXPECT_TRUE(error.contains(QStringLiteral("plain"))) << error.toStdString();
    QByteArray bytes;
    EXPECT_FALSE(readWholeFile(dir.filePath(QStringLiteral("nothing")), &bytes, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("nothing")));
}

TEST(DebugLine, NumbersLinesAndNamesBlankOutput)
{
    const QString a = DebugOutput(QStringLiteral("hello"));
    const QString b = DebugOutput(QString());
    const int n = a.section(QLatin1Char(' '), 1, 1).toInt();
    EXPECT_EQ(a, QStringLiteral("Velmora: %1 hello").arg(n));
    EXPECT_EQ(b, QStringLiteral("Velmora: %1 (debug: blank output?)").arg(n + 1));
    EXPECT_FALSE(lcVelmoraDebug().isDebugEnabled()); // off unless switched on
}

} // namespace
