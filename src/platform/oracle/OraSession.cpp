// Sessions, queries and scripts over the two drivers.
#include "platform/oracle/OraSession.h"

#include "platform/oracle/ScriptSplitter.h"

std::unique_ptr<DriverConnection> createLocalConnection();
std::unique_ptr<DriverConnection> createOciConnection();

QString connectModeText(ConnectMode mode)
{
    switch (mode) {
    case ConnectMode::SysDBA:
        return QStringLiteral("SysDBA");
    case ConnectMode::SysOper:
        return QStringLiteral("SysOper");
    case ConnectMode::Normal:
        break;
    }
    return QStringLiteral("Normal");
}

ConnectMode connectModeFromText(const QString &t)
{
    if (t.compare(QLatin1String("SysDBA"), Qt::CaseInsensitive) == 0)
        return ConnectMode::SysDBA;
    if (t.compare(QLatin1String("SysOper"), Qt::CaseInsensitive) == 0)
        return ConnectMode::SysOper;
    return ConnectMode::Normal;
}

bool isLocalServer(const QString &server)
{
    const QString s = server.trimmed();
    return s.compare(QLatin1String("LOCAL"), Qt::CaseInsensitive) == 0 || s.startsWith(QLatin1String("LOCAL:"), Qt::CaseInsensitive);
}

std::unique_ptr<DriverConnection> createDriverConnection(const QString &server)
{
    return isLocalServer(server) ? createLocalConnection() : createOciConnection();
}

bool isCursorValue(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<DriverCursorRef>() && value.value<DriverCursorRef>();
}

QVariant cursorValue(std::shared_ptr<DriverCursor> cursor)
{
    return QVariant::fromValue(DriverCursorRef(std::move(cursor)));
}

QStringList FindBindNames(const QString &sql)
{
    QStringList names;
    // The CREATE of stored code carries :NEW and :OLD of its own, not binds of the caller.
    if (sql.trimmed().startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive) && IsPlSqlStatement(sql))
        return names;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int k = i + 1;
            while (k < n && sql[k] != c)
                ++k;
            i = k;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype e = sql.indexOf(QLatin1String("*/"), i + 2);
            i = e < 0 ? n : int(e) + 1;
            continue;
        }
        if (c != QLatin1Char(':') || i + 1 >= n)
            continue;
        if (sql[i + 1] == QLatin1Char('=') || sql[i + 1] == QLatin1Char(':') || (i > 0 && sql[i - 1] == QLatin1Char(':')))
            continue;
        int k = i + 1;
        while (k < n && (sql[k].isLetterOrNumber() || sql[k] == QLatin1Char('_') || sql[k] == QLatin1Char('$') || sql[k] == QLatin1Char('#')))
            ++k;
        if (k == i + 1)
            continue;
        const QString name = sql.mid(i + 1, k - i - 1);
        bool seen = false;
        for (const QString &x : names)
            seen = seen || x.compare(name, Qt::CaseInsensitive) == 0;
        if (!seen)
            names << name;
        i = k - 1;
    }
    return names;
}

// ================================================================ OraSession

OraSession::OraSession(QObject *parent) : QObject(parent) {}

OraSession::~OraSession()
{
    disconnect();
}

void OraSession::setConnectString(const QString &connectString)
{
    // user/password@server; a password may itself hold '@' only when quoted, as in SQL*Plus.
    QString s = connectString.trimmed();
    const int at = int(s.lastIndexOf(QLatin1Char('@')));
    if (at >= 0) {
        m_params.server = s.mid(at + 1).trimmed();
        s = s.left(at);
    }
    const int slash = int(s.indexOf(QLatin1Char('/')));
    if (slash >= 0) {
        m_params.userName = s.left(slash).trimmed();
        m_params.password = s.mid(slash + 1);
    } else {
        m_params.userName = s.trimmed();
    }
}

QString OraSession::connectString() const
{
    return m_params.userName + QLatin1Char('@') + m_params.server;
}

void OraSession::connect()
{
    std::lock_guard guard(m_lock);
    std::shared_ptr<DriverConnection> driver;
    {
        std::lock_guard g(m_driverLock);
        if (m_driver && m_driver->connected()) {
            m_driver->disconnect();
        }
        m_driver = std::shared_ptr<DriverConnection>(createDriverConnection(m_params.server));
        driver = m_driver;
    }
    driver->connect(m_params);
    Q_EMIT connectionChanged(true);
}

void OraSession::disconnect()
{
    std::lock_guard guard(m_lock);
    std::shared_ptr<DriverConnection> driver;
    {
        std::lock_guard g(m_driverLock);
        driver = m_driver;
    }
    if (driver && driver->connected()) {
        driver->disconnect();
        Q_EMIT connectionChanged(false);
    }
}

bool OraSession::connected() const
{
    std::lock_guard g(m_driverLock);
    return m_driver && m_driver->connected();
}

QString OraSession::serverVersion() const
{
    std::lock_guard g(m_driverLock);
    return m_driver && m_driver->connected() ? m_driver->serverVersion() : QString();
}

std::shared_ptr<DriverConnection> OraSession::driverRef() const
{
    std::lock_guard g(m_driverLock);
    if (!m_driver || !m_driver->connected())
        throw OraError(OraCode::NotConnected, QStringLiteral("not connected to ORACLE"));
    return m_driver;
}

DriverConnection &OraSession::driver() const
{
    return *driverRef();
}

void OraSession::commit()
{
    std::lock_guard guard(m_lock);
    driverRef()->commit();
}

void OraSession::rollback()
{
    std::lock_guard guard(m_lock);
    driverRef()->rollback();
}

bool OraSession::inTransaction() const
{
    std::lock_guard g(m_driverLock);
    return m_driver && m_driver->connected() && m_driver->inTransaction();
}

void OraSession::breakExecution()
{
    std::shared_ptr<DriverConnection> driver;
    {
        std::lock_guard g(m_driverLock);
        driver = m_driver;
    }
    if (driver)
        driver->breakCall();
}

qint64 OraSession::executeStatement(const QString &sql, OraParams &params)
{
    std::lock_guard guard(m_lock);
    qint64 rows = 0;
    auto cursor = driverRef()->execute(sql, params, &rows);
    return rows;
}

qint64 OraSession::executeStatement(const QString &sql)
{
    OraParams none;
    return executeStatement(sql, none);
}

// ================================================================ OraQuery

OraQuery::OraQuery(OraSession *session, QObject *parent) : DataSet(parent), m_session(session) {}

OraQuery::~OraQuery()
{
    releaseCursor();
}

void OraQuery::setSQL(const QString &sql)
{
    close();
    m_sql = sql;
    // Keep the values of binds that stay; new names start as NULL inputs.
    OraParams next;
    for (const QString &name : FindBindNames(sql)) {
        OraParam p;
        p.name = name;
        for (const OraParam &old : m_params)
            if (old.name.compare(name, Qt::CaseInsensitive) == 0)
                p = old;
        next << p;
    }
    m_params = next;
}

OraParam &OraQuery::paramByName(const QString &name)
{
    QString n = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    for (OraParam &p : m_params)
        if (p.name.compare(n, Qt::CaseInsensitive) == 0)
            return p;
    throw DataSetError(QStringLiteral("Parameter '%1' not found").arg(n));
}

void OraQuery::setParam(const QString &name, const QVariant &value, FieldType type)
{
    OraParam &p = paramByName(name);
    p.value = value;
    p.type = type;
}

void OraQuery::setOutParam(const QString &name, FieldType type, int size)
{
    OraParam &p = paramByName(name);
    p.direction = ParamDirection::Out;
    p.type = type;
    p.size = size;
    p.value = QVariant();
}

void OraQuery::releaseCursor()
{
    if (!m_cursor)
        return;
    // The cursor belongs to the session's connection: release it under the session's lock.
    if (m_session) {
        std::lock_guard guard(m_session->lock());
        m_cursor.reset();
    } else {
        m_cursor.reset();
    }
    m_driverRef.reset();
}

void OraQuery::close()
{
    releaseCursor();
    DataSet::close();
}

void OraQuery::run(bool requireResult)
{
    if (!m_session)
        throw OraError(OraCode::NotConnected, QStringLiteral("not connected to ORACLE"));
    close();
    m_rowsProcessed = 0;
    m_fetchError.clear();
    std::lock_guard guard(m_session->lock());
    auto driver = m_session->driverRef();
    qint64 rows = 0;
    auto cursor = driver->execute(m_sql, m_params, &rows);
    if (!cursor) {
        m_rowsProcessed = rows;
        if (m_autoCommit)
            driver->commit();
        if (requireResult)
            throw OraError(OraCode::NotAQuery, QStringLiteral("define not done before fetch or execute and fetch"));
        return;
    }
    startRows(std::move(cursor), std::move(driver));
}

void OraQuery::openCursor(const QVariant &cursorValue)
{
    if (!m_session)
        throw OraError(OraCode::NotConnected, QStringLiteral("not connected to ORACLE"));
    close();
    m_rowsProcessed = 0;
    m_fetchError.clear();
    if (!isCursorValue(cursorValue))
        throw OraError(24338, QStringLiteral("statement handle not executed"));
    std::lock_guard guard(m_session->lock());
    startRows(cursorValue.value<DriverCursorRef>(), m_session->driverRef());
}

// The cursor's fields and its first batch, which is part of opening: its errors (a break, a
// division by zero in the first rows) fail the open, as they do on a server.
void OraQuery::startRows(std::shared_ptr<DriverCursor> cursor, std::shared_ptr<DriverConnection> driver)
{
    setFields(cursor->fields());
    m_cursor = std::move(cursor);
    m_driverRef = std::move(driver);
    setAllFetched(false);
    setActive(true);
    m_openingFetch = true;
    try {
        first();
    } catch (...) {
        m_openingFetch = false;
        close();
        throw;
    }
    m_openingFetch = false;
}

void OraQuery::open()
{
    run(true);
}

void OraQuery::execute()
{
    run(false);
}

OraQuery::TBatch OraQuery::FetchBatch()
{
    TBatch batch;
    if (!m_cursor || !m_session)
        return batch;
    try {
        std::lock_guard guard(m_session->lock());
        batch.More = m_cursor->fetch(m_fetchSize, &batch.Rows);
    } catch (const OraError &e) {
        if (m_openingFetch)
            throw;
        // A later fetch fails when the session broke or was killed meanwhile: the rows so far stay.
        batch.Error = e.message();
        batch.More = false;
    }
    return batch;
}

void OraQuery::AddBatch(TBatch batch)
{
    if (!batch.Error.isEmpty())
        m_fetchError = batch.Error;
    for (auto &r : batch.Rows)
        addFetchedRow(std::move(r));
    if (!batch.More) {
        setAllFetched(true);
        if (m_session) {
            std::lock_guard guard(m_session->lock());
            m_cursor.reset();
            m_driverRef.reset();
        }
    }
}

bool OraQuery::fetchMore()
{
    TBatch batch = FetchBatch();
    const bool more = batch.More;
    AddBatch(std::move(batch));
    return more;
}

// ================================================================ OraScript

void OraScript::execute()
{
    m_run = 0;
    if (!m_session)
        throw OraError(OraCode::NotConnected, QStringLiteral("not connected to ORACLE"));
    for (const ScriptStatement &st : SplitScript(m_sql)) {
        OraParams none;
        m_session->executeStatement(st.text, none);
        ++m_run;
    }
}
