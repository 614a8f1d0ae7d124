// The OCI driver: real Oracle servers through the Oracle Call Interface of an installed Oracle
// client (Instant Client or a full home), loaded at run time. No Oracle header or library is
// part of the build: OciApi.h declares the calls, each resolved by name when the library loads.
//
// One environment per connection, threaded, with AL32UTF8 as the client character set, so every
// text crosses as UTF-8. Numbers are fetched in NUMBER's own bytes and dates in DATE's seven
// (OciFormats.h), so no digit passes through a double. Rows come in arrays, a batch at a time,
// as the grid scrolls; a value longer than its buffer fails the fetch with ORA-01406 rather
// than arriving cut short.
#include "platform/oracle/OciApi.h"
#include "platform/oracle/OciFormats.h"
#include "platform/oracle/OraDriver.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

#include <atomic>
#include <cstring>

#include <dlfcn.h>

namespace oci {

bool resolve(void *library, Functions *f, QString *missing)
{
    struct Entry
    {
        const char *name;
        void **slot;
    };
    const Entry entries[] = {
        {"OCIEnvNlsCreate", reinterpret_cast<void **>(&f->OCIEnvNlsCreate)},
        {"OCIHandleAlloc", reinterpret_cast<void **>(&f->OCIHandleAlloc)},
        {"OCIHandleFree", reinterpret_cast<void **>(&f->OCIHandleFree)},
        {"OCIDescriptorFree", reinterpret_cast<void **>(&f->OCIDescriptorFree)},
        {"OCIDescriptorAlloc", reinterpret_cast<void **>(&f->OCIDescriptorAlloc)},
        {"OCILobGetLength2", reinterpret_cast<void **>(&f->OCILobGetLength2)},
        {"OCILobRead2", reinterpret_cast<void **>(&f->OCILobRead2)},
        {"OCIDateTimeGetDate", reinterpret_cast<void **>(&f->OCIDateTimeGetDate)},
        {"OCIDateTimeGetTime", reinterpret_cast<void **>(&f->OCIDateTimeGetTime)},
        {"OCIDateTimeGetTimeZoneOffset", reinterpret_cast<void **>(&f->OCIDateTimeGetTimeZoneOffset)},
        {"OCIAttrGet", reinterpret_cast<void **>(&f->OCIAttrGet)},
        {"OCIAttrSet", reinterpret_cast<void **>(&f->OCIAttrSet)},
        {"OCIParamGet", reinterpret_cast<void **>(&f->OCIParamGet)},
        {"OCIErrorGet", reinterpret_cast<void **>(&f->OCIErrorGet)},
        {"OCIServerAttach", reinterpret_cast<void **>(&f->OCIServerAttach)},
        {"OCIServerDetach", reinterpret_cast<void **>(&f->OCIServerDetach)},
        {"OCISessionBegin", reinterpret_cast<void **>(&f->OCISessionBegin)},
        {"OCISessionEnd", reinterpret_cast<void **>(&f->OCISessionEnd)},
        {"OCIServerVersion", reinterpret_cast<void **>(&f->OCIServerVersion)},
        {"OCIStmtPrepare2", reinterpret_cast<void **>(&f->OCIStmtPrepare2)},
        {"OCIStmtRelease", reinterpret_cast<void **>(&f->OCIStmtRelease)},
        {"OCIStmtExecute", reinterpret_cast<void **>(&f->OCIStmtExecute)},
        {"OCIStmtFetch2", reinterpret_cast<void **>(&f->OCIStmtFetch2)},
        {"OCIDefineByPos", reinterpret_cast<void **>(&f->OCIDefineByPos)},
        {"OCIDefineDynamic", reinterpret_cast<void **>(&f->OCIDefineDynamic)},
        {"OCIBindByName", reinterpret_cast<void **>(&f->OCIBindByName)},
        {"OCITransCommit", reinterpret_cast<void **>(&f->OCITransCommit)},
        {"OCITransRollback", reinterpret_cast<void **>(&f->OCITransRollback)},
        {"OCIBreak", reinterpret_cast<void **>(&f->OCIBreak)},
        {"OCIReset", reinterpret_cast<void **>(&f->OCIReset)},
    };
    for (const Entry &e : entries) {
        *e.slot = dlsym(library, e.name);
        if (!*e.slot) {
            *missing = QString::fromLatin1(e.name);
            return false;
        }
    }
    return true;
}

} // namespace oci

namespace {

using namespace oci;

struct ClientLibrary
{
    ClientLibrary() = default;
    ClientLibrary(const ClientLibrary &) = delete;
    ClientLibrary &operator=(const ClientLibrary &) = delete;
    ~ClientLibrary()
    {
        if (handle)
            dlclose(handle); // it stays mapped (RTLD_NODELETE): this gives back the reference only
    }
    void *handle = nullptr;
    Functions fn;
};

// The client library's names, newest first; LD_LIBRARY_PATH and ORACLE_HOME/lib are searched
// by the loader and by us, at every connect (the user may have installed a client meanwhile, or
// chosen another home). A library once loaded stays mapped for the rest of the process: a
// client's own threads may outlive the last connection.
std::unique_ptr<ClientLibrary> loadClientLibrary(QString *problem)
{
    const QStringList names = {QStringLiteral("libclntsh.so"), QStringLiteral("libclntsh.so.23.1"),
        QStringLiteral("libclntsh.so.21.1"), QStringLiteral("libclntsh.so.19.1"),
        QStringLiteral("libclntsh.so.18.1"), QStringLiteral("libclntsh.so.12.1"),
        QStringLiteral("libclntsh.so.11.1")};
    const QString home = qEnvironmentVariable("ORACLE_HOME");
    QStringList candidates;
    for (const QString &n : names) {
        if (!home.isEmpty())
            candidates << home + QStringLiteral("/lib/") + n;
        candidates << n;
    }
    for (const QString &c : candidates) {
        void *h = dlopen(c.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!h)
            continue;
        auto lib = std::make_unique<ClientLibrary>();
        lib->handle = h;
        QString missing;
        if (!resolve(h, &lib->fn, &missing)) {
            *problem
                = QStringLiteral("the Oracle client library %1 has no entry point %2; install Oracle Instant "
                                 "Client 11.2 or later")
                      .arg(c, missing);
            return nullptr;
        }
        return lib;
    }
    *problem
        = QStringLiteral("no Oracle client is installed on this machine (looked for %1). Install Oracle "
                         "Instant Client, add its folder to LD_LIBRARY_PATH or set ORACLE_HOME, then connect "
                         "again; or connect to LOCAL, Velmora's built-in instance")
              .arg(names.join(QStringLiteral(", ")));
    return nullptr;
}

// The server text as the client takes it. The login dialog's direct form host:port:SID becomes
// a connect descriptor; its parts are checked first, since they are pasted into it. A TNS alias
// and EZConnect (host[:port]/service) go as they are: resolving them is the client's job.
QString connectIdentifier(const QString &server)
{
    const QString s = server.trimmed();
    const QStringList parts = s.split(QLatin1Char(':'));
    if (parts.size() != 3 || s.contains(QLatin1Char('/')))
        return s;
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9._\\-]+$"));
    static const QRegularExpression port(QStringLiteral("^[0-9]{1,5}$"));
    static const QRegularExpression sid(QStringLiteral("^[A-Za-z0-9_$#.]+$"));
    if (!host.match(parts[0]).hasMatch() || !port.match(parts[1]).hasMatch()
        || !sid.match(parts[2]).hasMatch())
        throw OraError(12154, QStringLiteral("TNS:could not resolve the connect identifier specified"));
    return QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=%1)(PORT=%2))(CONNECT_DATA=(SID=%3)))")
        .arg(parts[0], parts[1], parts[2]);
}

bool isLostConnection(int code)
{
    return code == 3113 || code == 3114 || code == 3135 || code == 12537 || code == 28;
}

// What the client said about the last failed call: the first record's code and every record's
// text, each line as the server wrote it ("ORA-06512: at line 1" included), the first without
// its "ORA-nnnnn: " (OraError writes that).
OraError errorOf(const Functions &f, OCIError *err, sword rc, const char *call)
{
    if (rc == OCI_INVALID_HANDLE)
        return OraError(0, QStringLiteral("%1 was given an invalid handle").arg(QLatin1String(call)));
    int code = 0;
    QStringList lines;
    for (ub4 record = 1; record < 20; ++record) {
        sb4 recordCode = 0;
        text buffer[3072] = {};
        if (f.OCIErrorGet(err, record, nullptr, &recordCode, buffer, sizeof buffer, OCI_HTYPE_ERROR)
            != OCI_SUCCESS)
            break;
        if (record == 1)
            code = recordCode;
        lines << QString::fromUtf8(reinterpret_cast<const char *>(buffer)).trimmed();
    }
    QString message = lines.join(QLatin1Char('\n'));
    static const QRegularExpression prefix(QStringLiteral("^[A-Z]{2,4}-\\d{5}: ?"));
    if (const auto m = prefix.match(message); m.hasMatch() && code != 0)
        message = message.mid(m.capturedLength());
    if (message.isEmpty())
        message = QStringLiteral("%1 failed (status %2)").arg(QLatin1String(call)).arg(rc);
    return OraError(code, message);
}

class OciConnection;

// One value to bind: its buffer, indicator and length, kept alive until the call returns.
struct BindBuffer
{
    QByteArray data;
    sb2 indicator = 0;
    ub2 length = 0;
    ub2 type = SQLT_CHR;
    OCIStmt *cursor = nullptr; // SQLT_RSET: the statement handle the server's cursor comes back in
};

// How a column is defined and read back.
enum class ColumnKind {
    Number,
    Double,
    Text,
    Date,
    Bytes,
    CharLob,
    BinaryLob,
    Timestamp,
    LongText,
    LongBytes
};

// The largest LOB a cell takes whole; a larger one fails its fetch rather than arrive cut short.
constexpr oraub8 kLargestLob = 64u << 20;

struct ColumnPlan
{
    FieldDef field;
    ColumnKind kind = ColumnKind::Text;
    ub2 defineType = SQLT_CHR;
    ub4 width = 0; // bytes a row
    ub4 descriptor = 0; // the descriptor type each row's value lives in (LOBs, timestamps)
    bool zoned = false; // a timestamp with its time zone
    bool dynamic = false; // LONG and LONG RAW: fetched in pieces into buffers of our own
};

// One row's LONG or LONG RAW value as its pieces arrive: each piece is read into the room at
// the end of data, and pieceLength says how much of that room the client filled.
struct LongValue
{
    QByteArray data;
    qsizetype pieceStart = 0;
    ub4 pieceLength = 0;
    sb2 indicator = -1;
    ub2 code = 0;
    bool started = false;
    bool tooLong = false;
};

// The rows of one LONG column in the current array, and the callback's way back to them.
struct LongColumn
{
    std::vector<LongValue> rows;
    QByteArray discard; // where the rest of a value too long to keep goes
};

class OciCursor : public DriverCursor
{
public:
    // A prepared statement's cursor, released with it; or (allocated) a REF CURSOR's statement
    // handle, freed as a handle, which stays the caller's when the describe fails.
    OciCursor(OciConnection *connection, OCIStmt *stmt, bool allocated = false);
    ~OciCursor() override;
    QList<FieldDef> fields() const override
    {
        QList<FieldDef> out;
        for (const ColumnPlan &c : m_columns)
            out << c.field;
        return out;
    }
    bool fetch(int max, std::vector<std::vector<QVariant>> *rows) override;
    // Forgets the handles, freed already with their environment.
    void abandon()
    {
        m_locators.clear();
        m_stmt = nullptr;
    }

private:
    void defineArray(ub4 rows);
    void freeLocators();
    static sb4 nextPiece(dvoid *context, OCIDefine *, ub4 row, dvoid **buffer, ub4 **length, ub1 *piece,
        dvoid **indicator, ub2 **code);
    QVariant readLob(const ColumnPlan &c, void *locator) const;
    QVariant readTimestamp(const ColumnPlan &c, void *descriptor) const;
    QVariant valueAt(size_t column, ub4 row) const;

    OciConnection *m_connection;
    OCIStmt *m_stmt;
    bool m_allocated;
    std::vector<ColumnPlan> m_columns;
    // The define buffers, one array per column, for m_arrayRows rows.
    std::vector<std::vector<ub1>> m_data;
    std::vector<std::vector<sb2>> m_indicators;
    std::vector<std::vector<ub2>> m_lengths;
    std::vector<std::vector<ub2>> m_codes;
    // The descriptors of every LOB and timestamp column's array, with their types, freed with the
    // cursor.
    std::vector<std::pair<void *, ub4>> m_locators;
    // The LONG columns' values of the current array, by column (empty for the other columns).
    std::vector<LongColumn> m_longs;
    ub4 m_arrayRows = 0;
    bool m_done = false;
};

// A REF CURSOR returned in an OUT bind, described on first use. It keeps its connection alive,
// and frees its handle only while the environment it came from lives.
class OciRefCursor : public LazyDriverCursor
{
public:
    OciRefCursor(OciConnection *connection, OCIStmt *stmt);
    ~OciRefCursor() override;

private:
    std::unique_ptr<DriverCursor> make() const override;

    OciConnection *m_connection;
    std::shared_ptr<DriverConnection> m_keep;
    unsigned m_generation;
    mutable OCIStmt *m_stmt;
};

class OciConnection : public DriverConnection
{
public:
    ~OciConnection() override { release(); }

    void connect(const ConnectParams &p) override
    {
        const QByteArray identifier = connectIdentifier(p.server).toUtf8();
        release();
        QString problem;
        m_lib = loadClientLibrary(&problem);
        if (!m_lib)
            throw OraError(0, QStringLiteral("Cannot connect to %1: %2.").arg(p.server, problem));
        if (fn().OCIEnvNlsCreate(
                &m_env, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr, kAl32Utf8, kAl32Utf8)
            != OCI_SUCCESS)
            throw OraError(0,
                QStringLiteral("Cannot connect to %1: the Oracle client could not make an environment "
                               "(is ORACLE_HOME or the client's folder complete?).")
                    .arg(p.server));
        try {
            alloc(reinterpret_cast<void **>(&m_err), OCI_HTYPE_ERROR);
            alloc(reinterpret_cast<void **>(&m_breakErr), OCI_HTYPE_ERROR);
            alloc(reinterpret_cast<void **>(&m_srv), OCI_HTYPE_SERVER);
            alloc(reinterpret_cast<void **>(&m_svc), OCI_HTYPE_SVCCTX);
            alloc(reinterpret_cast<void **>(&m_ses), OCI_HTYPE_SESSION);
            check(fn().OCIServerAttach(m_srv, m_err, reinterpret_cast<const text *>(identifier.constData()),
                      sb4(identifier.size()), OCI_DEFAULT),
                "OCIServerAttach");
            m_attached = true;
            check(fn().OCIAttrSet(m_svc, OCI_HTYPE_SVCCTX, m_srv, 0, OCI_ATTR_SERVER, m_err), "OCIAttrSet");
            QByteArray user = p.userName.toUtf8();
            QByteArray password = p.password.toUtf8();
            check(fn().OCIAttrSet(
                      m_ses, OCI_HTYPE_SESSION, user.data(), ub4(user.size()), OCI_ATTR_USERNAME, m_err),
                "OCIAttrSet");
            check(fn().OCIAttrSet(m_ses, OCI_HTYPE_SESSION, password.data(), ub4(password.size()),
                      OCI_ATTR_PASSWORD, m_err),
                "OCIAttrSet");
            password.fill('\0');
            const ub4 mode = OCI_STMT_CACHE
                | (p.mode == ConnectMode::SysDBA         ? OCI_SYSDBA
                        : p.mode == ConnectMode::SysOper ? OCI_SYSOPER
                                                         : OCI_DEFAULT);
            check(fn().OCISessionBegin(m_svc, m_err, m_ses, OCI_CRED_RDBMS, mode), "OCISessionBegin");
            m_sessionBegun = true;
            check(fn().OCIAttrSet(m_svc, OCI_HTYPE_SVCCTX, m_ses, 0, OCI_ATTR_SESSION, m_err), "OCIAttrSet");
            ub4 cacheSize = 20;
            fn().OCIAttrSet(m_svc, OCI_HTYPE_SVCCTX, &cacheSize, 0, OCI_ATTR_STMTCACHESIZE, m_err);
            text version[512] = {};
            if (fn().OCIServerVersion(m_svc, m_err, version, sizeof version, ub1(OCI_HTYPE_SVCCTX))
                == OCI_SUCCESS)
                m_version = QString::fromUtf8(reinterpret_cast<const char *>(version)).trimmed();
        } catch (...) {
            release();
            throw;
        }
        m_connected = true;
        readDateFormat();
    }

    void disconnect() override { release(); }
    bool connected() const override { return m_connected; }
    QString serverVersion() const override { return m_version; }
    QString dateFormat() const override { return m_dateFormat; }

    std::unique_ptr<DriverCursor> execute(
        const QString &sql, OraParams &params, qint64 *rowsProcessed) override
    {
        requireConnected();
        const QByteArray statement = sql.toUtf8();
        OCIStmt *stmt = nullptr;
        check(fn().OCIStmtPrepare2(m_svc, &stmt, m_err, reinterpret_cast<const text *>(statement.constData()),
                  ub4(statement.size()), nullptr, 0, OCI_NTV_SYNTAX, OCI_DEFAULT),
            "OCIStmtPrepare2");
        struct Release
        {
            OciConnection *c;
            OCIStmt *stmt;
            ~Release()
            {
                if (stmt)
                    c->fn().OCIStmtRelease(stmt, c->m_err, nullptr, 0, OCI_DEFAULT);
            }
        } guard {this, stmt};

        ub2 type = 0;
        fn().OCIAttrGet(stmt, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, m_err);
        std::vector<BindBuffer> buffers(size_t(params.size()));
        struct FreeCursors
        {
            OciConnection *c;
            std::vector<BindBuffer> &buffers;
            ~FreeCursors()
            {
                for (BindBuffer &b : buffers)
                    if (b.cursor)
                        c->fn().OCIHandleFree(b.cursor, OCI_HTYPE_STMT);
            }
        } freeCursors {this, buffers};
        for (qsizetype i = 0; i < params.size(); ++i)
            bind(stmt, params[i], &buffers[size_t(i)]);

        const bool query = type == OCI_STMT_SELECT;
        m_callRunning = true;
        const sword rc
            = fn().OCIStmtExecute(m_svc, stmt, m_err, query ? 0 : 1, 0, nullptr, nullptr, OCI_DEFAULT);
        m_callRunning = false;
        if (rc != OCI_SUCCESS && rc != OCI_SUCCESS_WITH_INFO)
            failStatement(rc, stmt, "OCIStmtExecute");
        if (!query)
            noteTransaction();
        for (qsizetype i = 0; i < params.size(); ++i) {
            BindBuffer &b = buffers[size_t(i)];
            if (b.cursor) {
                params[i].value = cursorValue(std::make_shared<OciRefCursor>(this, b.cursor));
                b.cursor = nullptr;
            } else if (params[i].direction != ParamDirection::In) {
                params[i].value = boundValue(b);
            }
        }
        if (query) {
            guard.stmt = nullptr; // the cursor releases it
            return std::make_unique<OciCursor>(this, stmt);
        }
        if (rowsProcessed) {
            ub4 count = 0;
            fn().OCIAttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, m_err);
            *rowsProcessed = count;
        }
        return nullptr;
    }

    void commit() override
    {
        requireConnected();
        check(fn().OCITransCommit(m_svc, m_err, OCI_DEFAULT), "OCITransCommit");
        m_inTransaction = false;
    }
    void rollback() override
    {
        requireConnected();
        check(fn().OCITransRollback(m_svc, m_err, OCI_DEFAULT), "OCITransRollback");
        m_inTransaction = false;
    }
    bool inTransaction() const override { return m_inTransaction; }

    void breakCall() override
    {
        // The break handle's own error handle: the running call owns the other one.
        if (m_connected && m_callRunning)
            fn().OCIBreak(m_svc, m_breakErr);
    }

    const Functions &fn() const { return m_lib->fn; }
    OCIError *errorHandle() const { return m_err; }
    OCIEnv *environment() const { return m_env; }
    OCISvcCtx *service() const { return m_svc; }
    void setCallRunning(bool running) { m_callRunning = running; }
    // Counts the environments made: a handle of an earlier one was freed with it.
    unsigned generation() const { return m_generation; }

    void check(sword rc, const char *call)
    {
        if (rc == OCI_SUCCESS || rc == OCI_SUCCESS_WITH_INFO)
            return;
        fail(errorOf(fn(), m_err, rc, call));
    }

    [[noreturn]] void fail(const OraError &e)
    {
        if (e.code() == OraCode::UserRequestedCancel)
            fn().OCIReset(m_svc, m_err); // the session is usable again after a break
        if (isLostConnection(e.code()))
            m_connected = false;
        throw e;
    }

private:
    void alloc(void **handle, ub4 type)
    {
        if (fn().OCIHandleAlloc(m_env, handle, type, 0, nullptr) != OCI_SUCCESS)
            throw OraError(
                0, QStringLiteral("the Oracle client could not allocate a handle (type %1)").arg(type));
    }

    void requireConnected() const
    {
        if (!m_connected)
            throw OraError(OraCode::NotConnected, QStringLiteral("not connected to ORACLE"));
    }

    [[noreturn]] void failStatement(sword rc, OCIStmt *stmt, const char *call)
    {
        OraError e = errorOf(fn(), m_err, rc, call);
        ub2 offset = 0;
        if (fn().OCIAttrGet(stmt, OCI_HTYPE_STMT, &offset, nullptr, OCI_ATTR_PARSE_ERROR_OFFSET, m_err)
                == OCI_SUCCESS
            && offset > 0)
            e.setOffset(offset);
        fail(e);
    }

    // Whether the session now holds uncommitted work, as the client knows it (12c clients and
    // later); an older client is taken to hold some after any statement but a query.
    void noteTransaction()
    {
        int open = 0;
        if (fn().OCIAttrGet(m_ses, OCI_HTYPE_SESSION, &open, nullptr, OCI_ATTR_TRANSACTION_IN_PROGRESS, m_err)
            == OCI_SUCCESS)
            m_inTransaction = open != 0;
        else
            m_inTransaction = true;
    }

    // A REF CURSOR binds a statement handle of its own, which the server opens the cursor in.
    void bindCursor(OCIStmt *stmt, const OraParam &p, BindBuffer *b)
    {
        if (p.direction == ParamDirection::In)
            throw OraError(1008,
                QStringLiteral("not all variables bound: a REF CURSOR bind :%1 must be an OUT bind").arg(p.name));
        alloc(reinterpret_cast<void **>(&b->cursor), OCI_HTYPE_STMT);
        b->type = SQLT_RSET;
        b->indicator = 0;
        OCIBind *handle = nullptr;
        const QByteArray name = (QStringLiteral(":") + p.name).toUtf8();
        check(fn().OCIBindByName(stmt, &handle, m_err, reinterpret_cast<const text *>(name.constData()),
                  sb4(name.size()), &b->cursor, 0, SQLT_RSET, &b->indicator, nullptr, nullptr, 0, nullptr,
                  OCI_DEFAULT),
            "OCIBindByName");
    }

    void bind(OCIStmt *stmt, const OraParam &p, BindBuffer *b)
    {
        if (p.type == FieldType::Cursor)
            return bindCursor(stmt, p, b);
        const bool out = p.direction != ParamDirection::In;
        const QVariant &v = p.value;
        const FieldType type = p.type != FieldType::Unknown ? p.type : FieldType::Unknown;
        const bool numeric = isNumericField(type) || v.typeId() == QMetaType::LongLong
            || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double
            || v.typeId() == QMetaType::Bool;
        const bool temporal
            = isTemporalField(type) || v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
        const bool binary = isBinaryField(type) || v.typeId() == QMetaType::QByteArray;
        b->indicator = v.isValid() && !v.isNull() ? 0 : -1;
        if (numeric) {
            b->type = SQLT_VNU;
            b->data = QByteArray(22, '\0');
            std::vector<ub1> bytes;
            const QString digits = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                : v.typeId() == QMetaType::Bool                    ? QString::number(v.toBool() ? 1 : 0)
                                                                   : v.toString();
            if (b->indicator == 0) {
                if (!textToNumber(digits, &bytes))
                    throw OraError(1722, QStringLiteral("invalid number"));
                b->data[0] = char(bytes.size());
                std::memcpy(b->data.data() + 1, bytes.data(), bytes.size());
            }
            b->length = 22;
        } else if (temporal) {
            b->type = SQLT_DAT;
            b->data = QByteArray(7, '\0');
            const QDateTime dt = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0), Qt::UTC)
                                                                : v.toDateTime();
            if (b->indicator == 0 && !dateToBytes(dt, reinterpret_cast<ub1 *>(b->data.data())))
                throw OraError(
                    1841, QStringLiteral("(full) year must be between -4713 and +9999, and not be 0"));
            b->length = 7;
        } else {
            b->type = binary ? SQLT_BIN : SQLT_CHR;
            b->data = binary ? v.toByteArray() : v.toString().toUtf8();
            b->length = ub2(std::min<qsizetype>(b->data.size(), 32767));
            if (b->data.size() > 32767)
                throw OraError(
                    1461, QStringLiteral("can bind a LONG value only for insert into a LONG column"));
            if (out)
                b->data.resize(
                    std::max<qsizetype>(b->data.size(), p.size > 0 ? qsizetype(p.size) * 4 : 32767));
        }
        OCIBind *handle = nullptr;
        const QByteArray name = (QStringLiteral(":") + p.name).toUtf8();
        check(fn().OCIBindByName(stmt, &handle, m_err, reinterpret_cast<const text *>(name.constData()),
                  sb4(name.size()), b->data.data(), sb4(b->data.size()), b->type, &b->indicator, &b->length,
                  nullptr, 0, nullptr, OCI_DEFAULT),
            "OCIBindByName");
    }

    QVariant boundValue(const BindBuffer &b) const
    {
        if (b.indicator == -1)
            return QVariant();
        const auto *bytes = reinterpret_cast<const ub1 *>(b.data.constData());
        switch (b.type) {
        case SQLT_VNU:
            return numberValue(numberToText(bytes + 1, bytes[0]));
        case SQLT_DAT:
            return dateFromBytes(bytes);
        case SQLT_BIN:
            return QByteArray(b.data.constData(), b.length);
        default:
            return QString::fromUtf8(b.data.constData(), b.length);
        }
    }

    void readDateFormat()
    {
        try {
            OraParams none;
            auto cursor
                = execute(QStringLiteral(
                              "select value from nls_session_parameters where parameter = 'NLS_DATE_FORMAT'"),
                    none, nullptr);
            std::vector<std::vector<QVariant>> rows;
            if (cursor && (cursor->fetch(1, &rows), !rows.empty()) && !rows[0].empty())
                m_dateFormat = rows[0][0].toString();
        } catch (const OraError &) {
            // The default format stays.
        }
    }

    void release()
    {
        m_connected = false;
        m_inTransaction = false;
        if (!m_env)
            return;
        if (m_sessionBegun)
            fn().OCISessionEnd(m_svc, m_err, m_ses, OCI_DEFAULT);
        if (m_attached)
            fn().OCIServerDetach(m_srv, m_err, OCI_DEFAULT);
        // Freeing the environment frees every handle made from it.
        fn().OCIHandleFree(m_env, OCI_HTYPE_ENV);
        m_env = nullptr;
        ++m_generation;
        m_err = m_breakErr = nullptr;
        m_srv = nullptr;
        m_svc = nullptr;
        m_ses = nullptr;
        m_sessionBegun = m_attached = false;
    }

    std::unique_ptr<ClientLibrary> m_lib; // outlives the handles made through it
    OCIEnv *m_env = nullptr;
    OCIError *m_err = nullptr;
    OCIError *m_breakErr = nullptr;
    OCIServer *m_srv = nullptr;
    OCISvcCtx *m_svc = nullptr;
    OCISession *m_ses = nullptr;
    bool m_attached = false;
    bool m_sessionBegun = false;
    std::atomic<bool> m_connected {false};
    std::atomic<bool> m_inTransaction {false};
    std::atomic<bool> m_callRunning {false};
    unsigned m_generation = 0;
    QString m_version;
    QString m_dateFormat = QStringLiteral("DD-MON-RR");
};

// The column's field and how it is fetched, from its describe.
ColumnPlan planColumn(ub2 type, ub2 size, sb2 precision, sb1 scale, ub2 charSize, const QString &name)
{
    ColumnPlan c;
    c.field.name = name;
    switch (type) {
    case SQLT_NUM:
        c.kind = ColumnKind::Number;
        c.defineType = SQLT_VNU;
        c.width = 22;
        c.field.type = scale == 0 && precision > 0 && precision <= 18 ? (precision <= 4 ? FieldType::SmallInt
                               : precision <= 9                                         ? FieldType::Integer
                                                                                        : FieldType::LargeInt)
                                                                      : FieldType::Float;
        return c;
    case SQLT_IBFLOAT:
    case SQLT_IBDOUBLE:
    case SQLT_BFLOAT:
    case SQLT_BDOUBLE:
        c.kind = ColumnKind::Double;
        c.defineType = SQLT_BDOUBLE;
        c.width = 8;
        c.field.type = FieldType::Float;
        return c;
    case SQLT_DAT:
        c.kind = ColumnKind::Date;
        c.defineType = SQLT_DAT;
        c.width = 7;
        c.field.type = FieldType::DateTime;
        return c;
    case SQLT_BIN:
        c.kind = ColumnKind::Bytes;
        c.defineType = SQLT_BIN;
        c.width = std::max<ub4>(size, 1);
        c.field.type = FieldType::VarBytes;
        return c;
    // LONG and LONG RAW come in pieces, however long (up to the largest a cell takes); their
    // width only sizes the array, since the pieces live in buffers of their own.
    case SQLT_LBI:
        c.kind = ColumnKind::LongBytes;
        c.defineType = SQLT_BIN;
        c.width = 32767;
        c.dynamic = true;
        c.field.type = FieldType::VarBytes;
        return c;
    case SQLT_LNG:
        c.kind = ColumnKind::LongText;
        c.defineType = SQLT_CHR;
        c.width = 32767;
        c.dynamic = true;
        c.field.type = FieldType::Memo;
        return c;
    case SQLT_CLOB:
    case SQLT_BLOB:
        // Read through the locator, whole, whatever its length.
        c.kind = type == SQLT_CLOB ? ColumnKind::CharLob : ColumnKind::BinaryLob;
        c.defineType = type;
        c.descriptor = OCI_DTYPE_LOB;
        c.width = sizeof(void *);
        c.field.type = type == SQLT_CLOB ? FieldType::OraClob : FieldType::OraBlob;
        return c;
    case SQLT_TIMESTAMP_INT:
    case SQLT_TIMESTAMP:
        c.kind = ColumnKind::Timestamp;
        c.defineType = SQLT_TIMESTAMP;
        c.descriptor = OCI_DTYPE_TIMESTAMP;
        c.width = sizeof(void *);
        c.field.type = FieldType::Timestamp;
        return c;
    case SQLT_TIMESTAMP_TZ_INT:
    case SQLT_TIMESTAMP_TZ:
    case SQLT_TIMESTAMP_LTZ_INT:
    case SQLT_TIMESTAMP_LTZ: {
        const bool local = type == SQLT_TIMESTAMP_LTZ_INT || type == SQLT_TIMESTAMP_LTZ;
        c.kind = ColumnKind::Timestamp;
        c.defineType = local ? SQLT_TIMESTAMP_LTZ : SQLT_TIMESTAMP_TZ;
        c.descriptor = local ? OCI_DTYPE_TIMESTAMP_LTZ : OCI_DTYPE_TIMESTAMP_TZ;
        c.zoned = true;
        c.width = sizeof(void *);
        c.field.type = FieldType::Timestamp;
        return c;
    }
    case SQLT_INTERVAL_YM_INT:
    case SQLT_INTERVAL_DS_INT:
    case SQLT_INTERVAL_YM:
    case SQLT_INTERVAL_DS:
        // As the session's NLS format writes them.
        c.defineType = SQLT_CHR;
        c.width = 128;
        c.field.type = FieldType::String;
        c.field.size = 128;
        return c;
    case SQLT_RID:
    case SQLT_RDD:
    case SQLT_UROWID:
        c.defineType = SQLT_CHR;
        c.width = 4000;
        c.field.type = FieldType::String;
        return c;
    case SQLT_RSET:
        throw OraError(932,
            QStringLiteral("inconsistent datatypes: column %1 is a cursor (a CURSOR expression), which "
                           "Velmora cannot fetch yet; return it from a block through a REF CURSOR OUT "
                           "parameter instead")
                .arg(name));
    case SQLT_BFILE:
        throw OraError(932,
            QStringLiteral("inconsistent datatypes: column %1 is a BFILE, which Velmora cannot "
                           "fetch yet; select DBMS_LOB.GETLENGTH or the file name instead")
                .arg(name));
    default:
        // VARCHAR2, CHAR and their national kinds; sizes in characters take four bytes each.
        c.defineType = SQLT_CHR;
        c.width = std::clamp<ub4>(std::max<ub4>(ub4(charSize) * 4, ub4(size) * 4), 1, 32767);
        c.field.type = FieldType::String;
        c.field.size = charSize > 0 ? charSize : size;
        return c;
    }
}

OciCursor::OciCursor(OciConnection *connection, OCIStmt *stmt, bool allocated)
    : m_connection(connection)
    , m_stmt(stmt)
    , m_allocated(allocated)
{
    const Functions &f = connection->fn();
    OCIError *err = connection->errorHandle();
    try {
        ub4 count = 0;
        connection->check(
            f.OCIAttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, err), "OCIAttrGet");
        for (ub4 pos = 1; pos <= count; ++pos) {
            void *param = nullptr;
            connection->check(f.OCIParamGet(stmt, OCI_HTYPE_STMT, err, &param, pos), "OCIParamGet");
            ub2 type = 0, size = 0, charSize = 0;
            sb2 precision = 0;
            sb1 scale = 0;
            text *name = nullptr;
            ub4 nameLength = 0;
            f.OCIAttrGet(param, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, err);
            f.OCIAttrGet(param, OCI_DTYPE_PARAM, &size, nullptr, OCI_ATTR_DATA_SIZE, err);
            f.OCIAttrGet(param, OCI_DTYPE_PARAM, &precision, nullptr, OCI_ATTR_PRECISION, err);
            f.OCIAttrGet(param, OCI_DTYPE_PARAM, &scale, nullptr, OCI_ATTR_SCALE, err);
            f.OCIAttrGet(param, OCI_DTYPE_PARAM, &charSize, nullptr, OCI_ATTR_CHAR_SIZE, err);
            f.OCIAttrGet(param, OCI_DTYPE_PARAM, &name, &nameLength, OCI_ATTR_NAME, err);
            const QString columnName
                = QString::fromUtf8(reinterpret_cast<const char *>(name), qsizetype(name ? nameLength : 0));
            f.OCIDescriptorFree(param, OCI_DTYPE_PARAM);
            m_columns.push_back(planColumn(type, size, precision, scale, charSize, columnName));
        }
    } catch (...) {
        if (!m_allocated)
            f.OCIStmtRelease(m_stmt, err, nullptr, 0, OCI_DEFAULT);
        throw;
    }
}

OciCursor::~OciCursor()
{
    freeLocators();
    if (!m_stmt)
        return;
    if (m_allocated)
        m_connection->fn().OCIHandleFree(m_stmt, OCI_HTYPE_STMT);
    else
        m_connection->fn().OCIStmtRelease(m_stmt, m_connection->errorHandle(), nullptr, 0, OCI_DEFAULT);
}

OciRefCursor::OciRefCursor(OciConnection *connection, OCIStmt *stmt)
    : m_connection(connection)
    , m_keep(connection->weak_from_this().lock())
    , m_generation(connection->generation())
    , m_stmt(stmt)
{ }

OciRefCursor::~OciRefCursor()
{
    const bool live = m_connection->generation() == m_generation;
    if (!live && m_rows)
        static_cast<OciCursor *>(m_rows.get())->abandon(); // its handles went with their environment
    else if (live && m_stmt)
        m_connection->fn().OCIHandleFree(m_stmt, OCI_HTYPE_STMT);
}

std::unique_ptr<DriverCursor> OciRefCursor::make() const
{
    if (m_connection->generation() != m_generation || !m_connection->connected())
        throw OraError(1001, QStringLiteral("invalid cursor"));
    auto rows = std::make_unique<OciCursor>(m_connection, m_stmt, true);
    m_stmt = nullptr; // the cursor frees it now
    return rows;
}

void OciCursor::freeLocators()
{
    for (const auto &[descriptor, type] : m_locators)
        m_connection->fn().OCIDescriptorFree(descriptor, type);
    m_locators.clear();
}

// The buffers of rows rows; the number of rows an array holds keeps the buffers under 16 MB
// together, whatever the columns' widths.
void OciCursor::defineArray(ub4 rows)
{
    const Functions &f = m_connection->fn();
    m_arrayRows = rows;
    m_data.assign(m_columns.size(), {});
    m_indicators.assign(m_columns.size(), std::vector<sb2>(rows));
    m_lengths.assign(m_columns.size(), std::vector<ub2>(rows));
    m_codes.assign(m_columns.size(), std::vector<ub2>(rows));
    m_longs.assign(m_columns.size(), {});
    freeLocators();
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].dynamic) {
            m_longs[i].rows.resize(rows);
            OCIDefine *define = nullptr;
            m_connection->check(
                f.OCIDefineByPos(m_stmt, &define, m_connection->errorHandle(), ub4(i + 1), nullptr,
                    sb4(kLargestLob), m_columns[i].defineType, nullptr, nullptr, nullptr, OCI_DYNAMIC_FETCH),
                "OCIDefineByPos");
            m_connection->check(
                f.OCIDefineDynamic(define, m_connection->errorHandle(), &m_longs[i], &OciCursor::nextPiece),
                "OCIDefineDynamic");
            continue;
        }
        m_data[i].assign(size_t(m_columns[i].width) * rows, 0);
        if (const ub4 type = m_columns[i].descriptor) {
            auto *slots = reinterpret_cast<void **>(m_data[i].data());
            for (ub4 r = 0; r < rows; ++r) {
                if (f.OCIDescriptorAlloc(m_connection->environment(), &slots[r], type, 0, nullptr)
                    != OCI_SUCCESS)
                    throw OraError(0,
                        QStringLiteral("the Oracle client could not allocate a descriptor (type %1)")
                            .arg(type));
                m_locators.emplace_back(slots[r], type);
            }
        }
        OCIDefine *define = nullptr;
        m_connection->check(f.OCIDefineByPos(m_stmt, &define, m_connection->errorHandle(), ub4(i + 1),
                                m_data[i].data(), sb4(m_columns[i].width), m_columns[i].defineType,
                                m_indicators[i].data(), m_lengths[i].data(), m_codes[i].data(), OCI_DEFAULT),
            "OCIDefineByPos");
    }
}

// The client asks for room for the next piece of a LONG value: what the last piece filled is
// kept, and room as large as what has come so far (at least 32 KB) is added at the end, so a
// long value takes few pieces. A value beyond the largest a cell takes goes on into a scratch
// buffer and fails its fetch afterwards.
sb4 OciCursor::nextPiece(dvoid *context, OCIDefine *, ub4 row, dvoid **buffer, ub4 **length, ub1 *piece,
    dvoid **indicator, ub2 **code)
{
    auto *column = static_cast<LongColumn *>(context);
    if (row >= column->rows.size())
        return OCI_ERROR;
    LongValue &v = column->rows[row];
    if (*piece == OCI_FIRST_PIECE || *piece == OCI_ONE_PIECE || !v.started) {
        v = LongValue();
        v.started = true;
    } else if (!v.tooLong) {
        v.data.truncate(v.pieceStart + qsizetype(v.pieceLength));
    }
    const qsizetype room = std::max<qsizetype>(32768, v.data.size());
    if (!v.tooLong && oraub8(v.data.size() + room) > kLargestLob) {
        v.tooLong = true;
        v.data.clear();
    }
    if (v.tooLong) {
        column->discard.resize(1 << 20);
        *buffer = column->discard.data();
        v.pieceStart = 0;
        v.pieceLength = ub4(column->discard.size());
    } else {
        v.pieceStart = v.data.size();
        v.data.resize(v.pieceStart + room);
        *buffer = v.data.data() + v.pieceStart;
        v.pieceLength = ub4(room);
    }
    *length = &v.pieceLength;
    *indicator = &v.indicator;
    *code = &v.code;
    return OCI_CONTINUE;
}

QVariant OciCursor::valueAt(size_t column, ub4 row) const
{
    if (m_columns[column].dynamic) {
        const LongValue &v = m_longs[column].rows[row];
        if (!v.started || v.indicator == -1)
            return QVariant();
        if (v.tooLong)
            throw OraError(0,
                QStringLiteral("the %1 value in column %2 is longer than the %3 MB Velmora reads into a cell")
                    .arg(m_columns[column].kind == ColumnKind::LongText ? QStringLiteral("LONG")
                                                                        : QStringLiteral("LONG RAW"),
                        m_columns[column].field.name)
                    .arg(kLargestLob >> 20));
        if (m_columns[column].kind == ColumnKind::LongText)
            return QString::fromUtf8(v.data);
        return v.data;
    }
    if (m_indicators[column][row] == -1)
        return QVariant();
    if (m_codes[column][row] == kTruncated)
        throw OraError(kTruncated, QStringLiteral("fetched column value was truncated"));
    const ColumnPlan &c = m_columns[column];
    const ub1 *p = m_data[column].data() + size_t(c.width) * row;
    const ub2 length = m_lengths[column][row];
    switch (c.kind) {
    case ColumnKind::Number:
        return numberValue(numberToText(p + 1, p[0]));
    case ColumnKind::Double: {
        double d;
        std::memcpy(&d, p, sizeof d);
        return QVariant(d);
    }
    case ColumnKind::Date:
        return dateFromBytes(p);
    case ColumnKind::Bytes:
        return QByteArray(reinterpret_cast<const char *>(p), length);
    case ColumnKind::CharLob:
    case ColumnKind::BinaryLob:
        return readLob(c, *reinterpret_cast<void *const *>(p));
    case ColumnKind::Timestamp:
        return readTimestamp(c, *reinterpret_cast<void *const *>(p));
    case ColumnKind::Text:
    case ColumnKind::LongText:
    case ColumnKind::LongBytes:
        break;
    }
    return QString::fromUtf8(reinterpret_cast<const char *>(p), length);
}

// A CLOB's length counts characters, a BLOB's bytes; a character takes up to four bytes in UTF-8.
QVariant OciCursor::readLob(const ColumnPlan &c, void *locator) const
{
    const Functions &f = m_connection->fn();
    OCIError *err = m_connection->errorHandle();
    auto *lob = static_cast<OCILobLocator *>(locator);
    oraub8 length = 0;
    m_connection->check(f.OCILobGetLength2(m_connection->service(), err, lob, &length), "OCILobGetLength2");
    const bool chars = c.kind == ColumnKind::CharLob;
    if (length == 0)
        return chars ? QVariant(QString(QLatin1String(""))) : QVariant(QByteArray(""));
    const oraub8 room = chars ? length * 4 : length;
    if (room > kLargestLob)
        throw OraError(0,
            QStringLiteral("the %1 in column %2 holds %3 %4, more than Velmora reads into a cell")
                .arg(chars ? QStringLiteral("CLOB") : QStringLiteral("BLOB"), c.field.name)
                .arg(length)
                .arg(chars ? QStringLiteral("characters") : QStringLiteral("bytes")));
    QByteArray buffer(qsizetype(room), Qt::Uninitialized);
    oraub8 byteAmount = chars ? 0 : length;
    oraub8 charAmount = chars ? length : 0;
    m_connection->check(f.OCILobRead2(m_connection->service(), err, lob, &byteAmount, &charAmount, 1,
                            buffer.data(), room, OCI_ONE_PIECE, nullptr, nullptr, 0, SQLCS_IMPLICIT),
        "OCILobRead2");
    buffer.truncate(qsizetype(byteAmount));
    return chars ? QVariant(QString::fromUtf8(buffer)) : QVariant(buffer);
}

// A timestamp to the millisecond (what QDateTime holds), with its offset where it has a zone.
QVariant OciCursor::readTimestamp(const ColumnPlan &c, void *descriptor) const
{
    const Functions &f = m_connection->fn();
    OCIError *err = m_connection->errorHandle();
    auto *dt = static_cast<OCIDateTime *>(descriptor);
    void *env = m_connection->environment();
    sb2 year = 0;
    ub1 month = 0, day = 0, hour = 0, minute = 0, second = 0;
    ub4 nanoseconds = 0;
    m_connection->check(f.OCIDateTimeGetDate(env, err, dt, &year, &month, &day), "OCIDateTimeGetDate");
    m_connection->check(
        f.OCIDateTimeGetTime(env, err, dt, &hour, &minute, &second, &nanoseconds), "OCIDateTimeGetTime");
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, int(nanoseconds / 1000000));
    if (!c.zoned)
        return QDateTime(date, time, Qt::UTC);
    sb1 offsetHours = 0, offsetMinutes = 0;
    m_connection->check(f.OCIDateTimeGetTimeZoneOffset(env, err, dt, &offsetHours, &offsetMinutes),
        "OCIDateTimeGetTimeZoneOffset");
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetHours * 3600 + offsetMinutes * 60);
}

bool OciCursor::fetch(int max, std::vector<std::vector<QVariant>> *rows)
{
    if (m_done || max <= 0)
        return !m_done;
    ub4 rowWidth = 0;
    for (const ColumnPlan &c : m_columns)
        rowWidth += c.width;
    const ub4 fitting = std::max<ub4>(1, ub4((16u << 20) / std::max<ub4>(rowWidth, 1)));
    const ub4 arrayRows = std::min<ub4>(ub4(max), fitting);
    if (arrayRows != m_arrayRows)
        defineArray(arrayRows);
    const Functions &f = m_connection->fn();
    OCIError *err = m_connection->errorHandle();
    int got = 0;
    while (got < max && !m_done) {
        const ub4 ask = std::min<ub4>(m_arrayRows, ub4(max - got));
        for (LongColumn &column : m_longs)
            for (LongValue &v : column.rows)
                v = LongValue();
        m_connection->setCallRunning(true);
        const sword rc = f.OCIStmtFetch2(m_stmt, err, ask, OCI_FETCH_NEXT, 0, OCI_DEFAULT);
        m_connection->setCallRunning(false);
        if (rc != OCI_SUCCESS && rc != OCI_SUCCESS_WITH_INFO && rc != OCI_NO_DATA)
            m_connection->fail(errorOf(f, err, rc, "OCIStmtFetch2"));
        ub4 fetched = 0;
        f.OCIAttrGet(m_stmt, OCI_HTYPE_STMT, &fetched, nullptr, OCI_ATTR_ROWS_FETCHED, err);
        for (LongColumn &column : m_longs)
            for (LongValue &v : column.rows)
                if (v.started && !v.tooLong)
                    v.data.truncate(v.pieceStart + qsizetype(v.pieceLength)); // the last piece
        for (ub4 r = 0; r < fetched; ++r) {
            std::vector<QVariant> row;
            row.reserve(m_columns.size());
            for (size_t c = 0; c < m_columns.size(); ++c)
                row.push_back(valueAt(c, r));
            rows->push_back(std::move(row));
        }
        got += int(fetched);
        if (rc == OCI_NO_DATA || fetched < ask)
            m_done = true;
    }
    return !m_done;
}

} // namespace

std::unique_ptr<DriverConnection> createOciConnection()
{
    return std::make_unique<OciConnection>();
}
