// Sessions, queries and scripts of the Oracle access layer.
//
// A session may be used from two threads at once (a statement job on a worker and a timer on
// the user-interface thread): every call into its driver is serialised by the session's lock,
// fetching of query rows included. breakExecution() does not take that lock, so it can stop a
// running call from another thread; the broken call fails with ORA-01013.
#pragma once

#include "platform/DataSet.h"
#include "platform/oracle/OraDriver.h"

#include <QObject>
#include <QString>

#include <memory>
#include <mutex>

class OraSession : public QObject
{
    Q_OBJECT
public:
    explicit OraSession(QObject *parent = nullptr);
    ~OraSession() override;

    void setServer(const QString &server) { m_params.server = server; }
    QString server() const { return m_params.server; }
    void setUserName(const QString &user) { m_params.userName = user; }
    QString userName() const { return m_params.userName; }
    void setPassword(const QString &password) { m_params.password = password; }
    QString password() const { return m_params.password; }
    void setHomeName(const QString &home) { m_params.home = home; }
    QString homeName() const { return m_params.home; }
    void setConnectMode(ConnectMode mode) { m_params.mode = mode; }
    ConnectMode connectMode() const { return m_params.mode; }
    // "user/password@server": sets the three parts; the text itself is never kept.
    void setConnectString(const QString &connectString);
    QString connectString() const; // "user@server": the password is never shown
    void setLoginPrompt(bool) {}   // sessions never prompt: the login dialog asks
    ConnectParams params() const { return m_params; }
    void setParams(const ConnectParams &params) { m_params = params; }

    void connect(); // throws OraError
    void disconnect();
    bool connected() const;
    QString serverVersion() const;

    void commit();
    void rollback();
    // Uncommitted changes wait (see DriverConnection::inTransaction); never waits on a call.
    bool inTransaction() const;
    void breakExecution();

    // Runs one statement with the binds (OUT values written back) and returns rows processed.
    qint64 executeStatement(const QString &sql, OraParams &params);
    qint64 executeStatement(const QString &sql);

    // For queries and scripts: the driver under the session's lock. Throws when not connected.
    std::recursive_mutex &lock() const { return m_lock; }
    DriverConnection &driver() const;
    std::shared_ptr<DriverConnection> driverRef() const;

Q_SIGNALS:
    void connectionChanged(bool connected);

private:
    ConnectParams m_params;
    mutable std::recursive_mutex m_lock;
    // Guarded by m_driverLock only, so that breakExecution never waits on a running call.
    mutable std::mutex m_driverLock;
    std::shared_ptr<DriverConnection> m_driver;
};

// A statement on a session: opened as a result set fetched in batches on demand (the dataset's
// rows), or executed for its rows processed. Bind variables (:name) are found in the text and
// set by name; OUT values are read back after execute.
class OraQuery : public DataSet
{
    Q_OBJECT
public:
    explicit OraQuery(OraSession *session = nullptr, QObject *parent = nullptr);
    ~OraQuery() override;

    void setSession(OraSession *session) { m_session = session; }
    OraSession *session() const { return m_session; }
    void setSQL(const QString &sql); // closes the query and re-reads the bind names
    QString sql() const { return m_sql; }
    void setFetchSize(int rows) { m_fetchSize = rows > 0 ? rows : 1; }
    int fetchSize() const { return m_fetchSize; }
    void setAutoCommit(bool on) { m_autoCommit = on; }
    bool autoCommit() const { return m_autoCommit; }

    OraParams &params() { return m_params; }
    OraParam &paramByName(const QString &name); // throws DataSetError for a name not in the text
    void setParam(const QString &name, const QVariant &value, FieldType type = FieldType::Unknown);
    void setOutParam(const QString &name, FieldType type, int size = 0);
    QVariant paramValue(const QString &name) { return paramByName(name).value; }

    void open();    // throws OraError; a statement that returns no rows is an error
    void execute(); // throws OraError; a query's rows become the dataset's
    // Makes the rows of a REF CURSOR value (an OUT parameter's, see DriverCursorRef) the
    // dataset's, fetched in batches as a query's are. Throws OraError: ORA-24338 for a value that
    // holds no cursor or one never opened, ORA-01001 for a closed one.
    void openCursor(const QVariant &cursorValue);
    void close() override;
    qint64 rowsProcessed() const { return m_rowsProcessed; }
    QString fetchError() const override { return m_fetchError; }

    // Fetching the next batch on another thread, in two halves: FetchBatch reads the rows off
    // the cursor (any thread, under the session's lock; nothing else may use this query
    // meanwhile) and AddBatch makes them the dataset's (the dataset's own thread). A failed
    // fetch gives its ORA- text in *error and ends the rows; the rows so far stay.
    struct TBatch
    {
        std::vector<std::vector<QVariant>> Rows;
        bool More = false;
        QString Error;
    };
    TBatch FetchBatch();
    void AddBatch(TBatch batch);
    bool HasCursor() const { return m_cursor != nullptr; }

protected:
    bool fetchMore() override;

private:
    void run(bool requireResult);
    void startRows(std::shared_ptr<DriverCursor> cursor, std::shared_ptr<DriverConnection> driver);
    void releaseCursor();

    OraSession *m_session = nullptr;
    QString m_sql;
    OraParams m_params;
    int m_fetchSize = 500;
    bool m_autoCommit = false;
    qint64 m_rowsProcessed = 0;
    std::shared_ptr<DriverCursor> m_cursor; // shared with the OUT value of a REF CURSOR
    std::shared_ptr<DriverConnection> m_driverRef; // keeps the driver alive while the cursor lives
    QString m_fetchError;
    bool m_openingFetch = false;
};

// A multi-statement text run in order, split as SQL*Plus splits it; it stops at the first
// failing statement and throws that statement's error.
class OraScript
{
public:
    explicit OraScript(OraSession *session = nullptr) : m_session(session) {}
    void setSession(OraSession *session) { m_session = session; }
    void setSQL(const QString &sql) { m_sql = sql; }
    QString sql() const { return m_sql; }
    void execute();
    int statementsRun() const { return m_run; }

private:
    OraSession *m_session = nullptr;
    QString m_sql;
    int m_run = 0;
};

// The bind variable names of a statement in order of first appearance, quotes and comments
// skipped (":NEW" and ":OLD" of trigger bodies and "::" are not binds of a block's caller).
QStringList FindBindNames(const QString &sql);
