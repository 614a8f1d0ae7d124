#include "platform/SecretStore.h"

#include "common/TestSupport.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(SecretStore, ProtectUnprotectRoundTripsAndHidesThePlainText)
{
    QTemporaryDir dir;
    const SecretStore store(dir.filePath(QStringLiteral("cfg/secret.key")));
    for (const QString &plain : {QStringLiteral("tiger"), QString(), QStringLiteral("pässwörd with 'quotes' and ;=")}) {
        const QString sealed = store.protect(plain);
        ASSERT_FALSE(sealed.isEmpty());
        if (!plain.isEmpty()) {
            EXPECT_FALSE(sealed.contains(plain));
        }
        EXPECT_EQ(store.unprotect(sealed), plain);
    }
    // A fresh nonce each time: the same password never gives the same text twice.
    EXPECT_NE(store.protect(QStringLiteral("tiger")), store.protect(QStringLiteral("tiger")));
}

TEST(SecretStore, KeyFileIsTheUsersAlone)
{
    QTemporaryDir dir;
    const QString keyFile = dir.filePath(QStringLiteral("cfg/secret.key"));
    SecretStore(keyFile).protect(QStringLiteral("x"));
    const QFileInfo info(keyFile);
    ASSERT_TRUE(info.exists());
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(info.size(), 32);
}

TEST(SecretStore, OtherKeysAndGarbageReadBackEmpty)
{
    QTemporaryDir dir;
    const SecretStore mine(dir.filePath(QStringLiteral("a.key")));
    const SecretStore theirs(dir.filePath(QStringLiteral("b.key")));
    const QString sealed = theirs.protect(QStringLiteral("tiger"));
    mine.protect(QStringLiteral("make my key"));
    EXPECT_EQ(mine.unprotect(sealed), QString());

    QString tampered = sealed;
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_EQ(theirs.unprotect(tampered), QString());

    for (const char *garbage : {"", "tiger", "vs1:", "vs1:!!!notbase64!!!", "vs1:AAAA", "vs2:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"})
        EXPECT_EQ(mine.unprotect(QString::fromLatin1(garbage)), QString()) << garbage;
}

TEST(SecretStore, WithoutAKeyNothingUnprotects)
{
    QTemporaryDir dir;
    const QString keyFile = dir.filePath(QStringLiteral("k.key"));
    const QString sealed = SecretStore(keyFile).protect(QStringLiteral("tiger"));
    QFile::remove(keyFile);
    EXPECT_EQ(SecretStore(keyFile).unprotect(sealed), QString());
    EXPECT_FALSE(QFileInfo::exists(keyFile)); // reading never creates a key
}

} // namespace
