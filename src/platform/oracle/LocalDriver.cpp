// The LOCAL driver: the access interface over the embedded instance of src/engine.
#include "platform/oracle/OraDriver.h"

#include "engine/LocalEngine.h"

namespace {

OraError toOraError(const engine::EngineError &e)
{
    OraError error(e.code(), e.text());
    error.setOffset(e.offset());
    return error;
}

FieldType fieldTypeOf(const engine::OraType &t)
{
    using K = engine::OraType;
    switch (t.kind) {
    case K::Number:
        if (t.scale == 0 && t.precision > 0 && t.precision <= 18)
            return t.precision <= 4 ? FieldType::SmallInt : t.precision <= 9 ? FieldType::Integer : FieldType::LargeInt;
        return FieldType::Float;
    case K::Float:
    case K::BinaryFloat:
    case K::BinaryDouble:
        return FieldType::Float;
    case K::Varchar2:
    case K::Char:
    case K::RowId:
    case K::URowId:
        return FieldType::String;
    case K::NVarchar2:
    case K::NChar:
        return FieldType::WideString;
    case K::Long:
        return FieldType::Memo;
    case K::Clob:
    case K::NClob:
        return FieldType::OraClob;
    case K::Blob:
        return FieldType::OraBlob;
    case K::Raw:
    case K::LongRaw:
        return FieldType::VarBytes;
    case K::Date:
        return FieldType::DateTime;
    case K::Timestamp:
        return FieldType::Timestamp;
    case K::Unknown:
    case K::IntervalYM: // the engine hands intervals out as their display text
    case K::IntervalDS:
        return FieldType::String;
    default:
        return FieldType::Unknown;
    }
}

class LocalCursorAdapter : public DriverCursor
{
public:
    explicit LocalCursorAdapter(std::unique_ptr<engine::EngineCursor> c) : m_cursor(std::move(c))
    {
        for (const engine::ResultColumn &rc : m_cursor->columns()) {
            FieldDef f;
            f.name = rc.name;
            f.type = fieldTypeOf(rc.type);
            f.size = rc.type.isCharacter() && rc.type.length > 0 ? rc.type.length : (f.type == FieldType::String ? 4000 : 0);
            m_fields << f;
        }
    }
    QList<FieldDef> fields() const override { return m_fields; }
    bool fetch(int max, std::vector<std::vector<QVariant>> *rows) override
    {
        try {
            return m_cursor->fetch(max, rows);
        } catch (const engine::EngineError &e) {
            throw toOraError(e);
        }
    }

private:
    std::unique_ptr<engine::EngineCursor> m_cursor;
    QList<FieldDef> m_fields;
};

// A REF CURSOR a block handed back, holding the engine's value of it.
class LocalRefCursor : public LazyDriverCursor
{
public:
    explicit LocalRefCursor(QVariant engineValue)
        : m_value(std::move(engineValue))
    { }
    const QVariant &engineValue() const { return m_value; }

private:
    std::unique_ptr<DriverCursor> make() const override
    {
        try {
            return std::make_unique<LocalCursorAdapter>(engine::openRefCursor(m_value));
        } catch (const engine::EngineError &e) {
            throw toOraError(e);
        }
    }

    QVariant m_value;
};

// A bind's value as the engine takes it: a cursor handed back in (IN or IN OUT) goes as the
// engine's own.
QVariant engineValueOf(const OraParam &p)
{
    if (p.type == FieldType::Cursor && p.direction == ParamDirection::Out)
        return QVariant(); // a cursor of its own, whatever an earlier run left in the value
    if (isCursorValue(p.value))
        if (auto *local = dynamic_cast<LocalRefCursor *>(p.value.value<DriverCursorRef>().get()))
            return local->engineValue();
    return p.value;
}

} // namespace

QString localServerFile(const QString &server)
{
    const QString s = server.trimmed();
    if (!isLocalServer(s))
        return QString();
    QString path = s.mid(5); // after "LOCAL"
    if (path.startsWith(QLatin1Char(':')))
        path = path.mid(1).trimmed();
    // "LOCAL:" names a file; anything else after LOCAL (a second ':' of host:port:SID
    // composing) names no instance, rather than a file of that odd name.
    if (path.startsWith(QLatin1Char(':')))
        return QString();
    return path.isEmpty() ? engine::LocalInstance::defaultPath() : path;
}

namespace {

class LocalConnection : public DriverConnection
{
public:
    void connect(const ConnectParams &p) override
    {
        const QString path = localServerFile(p.server);
        if (path.isEmpty())
            throw OraError(12154, QStringLiteral("TNS:could not resolve the connect identifier specified"));
        const auto mode = p.mode == ConnectMode::SysDBA ? engine::LocalSession::Mode::SysDba
            : p.mode == ConnectMode::SysOper            ? engine::LocalSession::Mode::SysOper
                                                        : engine::LocalSession::Mode::Normal;
        try {
            m_session.login(path, p.userName, p.password, mode);
        } catch (const engine::EngineError &e) {
            throw toOraError(e);
        }
    }
    void disconnect() override { m_session.logout(); }
    bool connected() const override { return m_session.loggedIn(); }
    QString serverVersion() const override { return engine::LocalInstance::versionText(); }

    std::unique_ptr<DriverCursor> execute(const QString &sql, OraParams &params, qint64 *rowsProcessed) override
    {
        std::vector<engine::EngineBind> binds;
        for (const OraParam &p : params) {
            engine::EngineBind b;
            b.name = p.name.toUpper();
            b.value = engineValueOf(p);
            b.out = p.direction != ParamDirection::In;
            binds.push_back(b);
        }
        try {
            qint64 rows = 0;
            auto cursor = m_session.execute(sql, binds, &rows);
            // A cursor comes back in any bind the block opened one in; an OUT bind of the
            // cursor type always holds one, opened or not.
            for (size_t i = 0; i < binds.size(); ++i) {
                OraParam &p = params[qsizetype(i)];
                if (engine::isRefCursor(binds[i].value) || (p.type == FieldType::Cursor && p.direction != ParamDirection::In))
                    p.value = cursorValue(std::make_shared<LocalRefCursor>(binds[i].value));
                else if (p.direction != ParamDirection::In)
                    p.value = binds[i].value;
            }
            if (rowsProcessed)
                *rowsProcessed = rows;
            if (!cursor)
                return nullptr;
            return std::make_unique<LocalCursorAdapter>(std::move(cursor));
        } catch (const engine::EngineError &e) {
            throw toOraError(e);
        }
    }
    void commit() override
    {
        try {
            m_session.commit();
        } catch (const engine::EngineError &e) {
            throw toOraError(e);
        }
    }
    bool inTransaction() const override { return m_session.inTransaction(); }
    void rollback() override
    {
        try {
            m_session.rollback();
        } catch (const engine::EngineError &e) {
            throw toOraError(e);
        }
    }
    void breakCall() override { m_session.interrupt(); }
    QString dateFormat() const override { return m_session.env().nlsDateFormat; }

private:
    engine::LocalSession m_session;
};

} // namespace

std::unique_ptr<DriverConnection> createLocalConnection()
{
    return std::make_unique<LocalConnection>();
}
