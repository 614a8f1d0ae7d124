// Protection of saved secrets (the passwords of the saved connection list): libsodium's secret
// box under a key of the user's own, kept in the user's config folder readable by the user alone.
// A protected text is "vs1:" + base64(nonce + box). A text protected under another key, or any
// text that is not a protected one, reads back as empty.
#pragma once

#include <QByteArray>
#include <QString>

class SecretStore
{
public:
    explicit SecretStore(const QString &keyFile = defaultKeyFile());

    static QString defaultKeyFile(); // ~/.config/velmora/secret.key

    // Empty on failure (no usable key file); *error tells why.
    QString protect(const QString &plain, QString *error = nullptr) const;
    QString unprotect(const QString &protectedText) const;

private:
    bool loadKey(bool create, QByteArray *key, QString *error) const;

    QString m_keyFile;
};
