#include "platform/SecretStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String kPrefix("vs1:");

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Writes the key through a 0600 temporary file renamed into place, so it is never readable by
// others, not even for a moment, and never half-written.
bool writeKeyFile(const QString &path, const QByteArray &key, QString *error)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        *error = QStringLiteral("Cannot create the folder %1").arg(info.absolutePath());
        return false;
    }
    QByteArray tmpl = QFile::encodeName(path) + ".XXXXXX";
    const int fd = mkstemp(tmpl.data()); // mode 0600
    if (fd < 0) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    const bool written = ::write(fd, key.constData(), size_t(key.size())) == key.size()
        && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(tmpl.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(tmpl.constData());
        *error = QStringLiteral("Cannot write %1").arg(path);
        return false;
    }
    return true;
}

} // namespace

SecretStore::SecretStore(const QString &keyFile) : m_keyFile(keyFile) {}

QString SecretStore::defaultKeyFile()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/velmora/secret.key");
}

bool SecretStore::loadKey(bool create, QByteArray *key, QString *error) const
{
    QString why;
    QFile f(m_keyFile);
    if (f.exists()) {
        if (f.open(QIODevice::ReadOnly)) {
            *key = f.readAll();
            f.close();
            if (key->size() == crypto_secretbox_KEYBYTES) {
                // Tighten a key file someone made readable by others.
                ::chmod(QFile::encodeName(m_keyFile).constData(), S_IRUSR | S_IWUSR);
                return true;
            }
        }
        if (!create) {
            why = QStringLiteral("the key file %1 is unreadable or damaged").arg(m_keyFile);
            if (error)
                *error = why;
            return false;
        }
        // A damaged key protects nothing any more: start a new one.
    } else if (!create) {
        if (error)
            *error = QStringLiteral("no key file %1").arg(m_keyFile);
        return false;
    }
    key->resize(crypto_secretbox_KEYBYTES);
    randombytes_buf(key->data(), size_t(key->size()));
    if (!writeKeyFile(m_keyFile, *key, &why)) {
        if (error)
            *error = why;
        return false;
    }
    return true;
}

QString SecretStore::protect(const QString &plain, QString *error) const
{
    if (!sodiumReady()) {
        if (error)
            *error = QStringLiteral("libsodium could not be initialised");
        return {};
    }
    QByteArray key;
    if (!loadKey(true, &key, error))
        return {};
    const QByteArray message = plain.toUtf8();
    QByteArray out(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          size_t(message.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    return kPrefix + QString::fromLatin1(out.toBase64());
}

QString SecretStore::unprotect(const QString &protectedText) const
{
    if (!protectedText.startsWith(kPrefix) || !sodiumReady())
        return {};
    const auto decoded = QByteArray::fromBase64Encoding(protectedText.mid(kPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray &box = decoded.decoded;
    if (!decoded || box.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return {};
    QByteArray key;
    if (!loadKey(false, &key, nullptr))
        return {};
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    const qsizetype cipherLen = box.size() - qsizetype(crypto_secretbox_NONCEBYTES);
    QByteArray plain(cipherLen - qsizetype(crypto_secretbox_MACBYTES), '\0');
    const int rc = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
        size_t(cipherLen), nonce, reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    if (rc != 0)
        return {};
    return QString::fromUtf8(plain);
}
