// What a driver gives the access layer: a connection that runs one statement at a time and a
// cursor over a query's rows. Two drivers stand behind it, chosen by the server text: the LOCAL
// instance ("LOCAL", "LOCAL:<file>") and OCI for every other server. Sessions, queries and
// scripts (OraSession.h) are written against this interface only.
#pragma once

#include "platform/DataSet.h"
#include "platform/oracle/OraError.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

enum class ConnectMode { Normal, SysDBA, SysOper };

QString connectModeText(ConnectMode mode);         // "Normal", "SysDBA", "SysOper"
ConnectMode connectModeFromText(const QString &t); // without regard to case; Normal otherwise

struct ConnectParams {
    QString server;
    QString userName;
    QString password;
    QString home;
    ConnectMode mode = ConnectMode::Normal;
};

enum class ParamDirection { In, Out, InOut };

struct OraParam {
    QString name; // without the colon, as written in the text
    QVariant value;
    FieldType type = FieldType::Unknown; // Unknown: taken from the value
    ParamDirection direction = ParamDirection::In;
    int size = 0; // the largest text an OUT parameter may receive; 0 for the driver's default
};
using OraParams = QList<OraParam>;

class DriverCursor
{
public:
    virtual ~DriverCursor() = default;
    virtual QList<FieldDef> fields() const = 0;
    // Appends up to max rows; returns false once no row remains.
    virtual bool fetch(int max, std::vector<std::vector<QVariant>> *rows) = 0;
};

// A REF CURSOR that came back in an OUT parameter (its type FieldType::Cursor, or on LOCAL any
// bind the block opened a cursor in): the server's cursor, not fetched yet. OraQuery::openCursor
// makes its rows a dataset's. A cursor the call never opened fails with ORA-24338, one it closed
// with ORA-01001, when its columns or rows are asked for.
using DriverCursorRef = std::shared_ptr<DriverCursor>;

// The cursor of a REF CURSOR value, made on the first use of its columns or rows, so that the
// errors of a cursor never opened or closed come there and not from the call.
class LazyDriverCursor : public DriverCursor
{
public:
    QList<FieldDef> fields() const override { return rows().fields(); }
    bool fetch(int max, std::vector<std::vector<QVariant>> *out) override { return rows().fetch(max, out); }

protected:
    virtual std::unique_ptr<DriverCursor> make() const = 0; // throws OraError
    DriverCursor &rows() const
    {
        if (!m_rows)
            m_rows = make();
        return *m_rows;
    }
    mutable std::unique_ptr<DriverCursor> m_rows;
};
bool isCursorValue(const QVariant &value);
QVariant cursorValue(std::shared_ptr<DriverCursor> cursor);

// Shared from itself so that a REF CURSOR value can keep its connection alive.
class DriverConnection : public std::enable_shared_from_this<DriverConnection>
{
public:
    virtual ~DriverConnection() = default;
    virtual void connect(const ConnectParams &params) = 0; // throws OraError
    virtual void disconnect() = 0;
    virtual bool connected() const = 0;
    virtual QString serverVersion() const = 0;

    // Runs one statement or PL/SQL block with the binds. A query returns its cursor; any
    // other statement returns null and sets *rowsProcessed. OUT and IN OUT values are written
    // back into params. Throws OraError.
    virtual std::unique_ptr<DriverCursor> execute(const QString &sql, OraParams &params,
                                                  qint64 *rowsProcessed) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // True while changes of this session wait for COMMIT or ROLLBACK. Safe to ask from any
    // thread; a call running on another one may change the answer.
    virtual bool inTransaction() const = 0;

    // Breaks the call running on another thread, which then fails with ORA-01013. Safe to
    // call from any thread at any time.
    virtual void breakCall() = 0;

    // The session's NLS_DATE_FORMAT, for showing dates as the server would.
    virtual QString dateFormat() const { return QStringLiteral("DD-MON-RR"); }
};

// The driver for a server text: LOCAL for "LOCAL" and "LOCAL:<file>", else OCI.
std::unique_ptr<DriverConnection> createDriverConnection(const QString &server);
bool isLocalServer(const QString &server);
// The database file a LOCAL server text names: the default file for "LOCAL", the path after
// "LOCAL:". Empty for any other server text (a second ':' of host:port:SID included).
QString localServerFile(const QString &server);

Q_DECLARE_METATYPE(DriverCursorRef)
