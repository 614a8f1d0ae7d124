// The OCI driver: real Oracle servers through the Oracle Call Interface of an installed Oracle
// client, loaded at run time. No Oracle header or library is part of the build.
#include "platform/oracle/OraDriver.h"

#include <QStringList>

#include <dlfcn.h>

namespace {

// The client library's names, newest first; LD_LIBRARY_PATH and ORACLE_HOME/lib are searched
// by the loader and by us.
void *loadClientLibrary(QString *tried)
{
    QStringList names = {QStringLiteral("libclntsh.so"), QStringLiteral("libclntsh.so.23.1"), QStringLiteral("libclntsh.so.21.1"),
                         QStringLiteral("libclntsh.so.19.1"), QStringLiteral("libclntsh.so.18.1"), QStringLiteral("libclntsh.so.12.1"),
                         QStringLiteral("libclntsh.so.11.1")};
    const QString home = qEnvironmentVariable("ORACLE_HOME");
    QStringList candidates;
    for (const QString &n : names) {
        if (!home.isEmpty())
            candidates << home + QStringLiteral("/lib/") + n;
        candidates << n;
    }
    for (const QString &c : candidates) {
        if (void *h = dlopen(c.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL))
            return h;
    }
    *tried = names.join(QStringLiteral(", "));
    return nullptr;
}

class OciConnection : public DriverConnection
{
public:
    ~OciConnection() override
    {
        if (m_lib)
            dlclose(m_lib);
    }
    void connect(const ConnectParams &p) override
    {
        QString tried;
        if (!m_lib)
            m_lib = loadClientLibrary(&tried);
        if (!m_lib)
            throw OraError(0, QStringLiteral("Cannot connect to %1: no Oracle client is installed on this machine (looked for %2). "
                                             "Install Oracle Instant Client, add its folder to LD_LIBRARY_PATH or set ORACLE_HOME, "
                                             "then connect again; or connect to LOCAL, Velmora's built-in instance.")
                                  .arg(p.server, tried));
        throw OraError(0, QStringLiteral("Cannot connect to %1: this build of Velmora cannot talk to Oracle servers through OCI yet; "
                                         "connect to LOCAL instead.")
                              .arg(p.server));
    }
    void disconnect() override {}
    bool connected() const override { return false; }
    QString serverVersion() const override { return {}; }
    std::unique_ptr<DriverCursor> execute(const QString &, OraParams &, qint64 *) override
    {
        throw OraError(3114, QStringLiteral("not connected to ORACLE"));
    }
    void commit() override { throw OraError(3114, QStringLiteral("not connected to ORACLE")); }
    void rollback() override { throw OraError(3114, QStringLiteral("not connected to ORACLE")); }
    bool inTransaction() const override { return false; }
    void breakCall() override {}

private:
    void *m_lib = nullptr;
};

} // namespace

std::unique_ptr<DriverConnection> createOciConnection()
{
    return std::make_unique<OciConnection>();
}
