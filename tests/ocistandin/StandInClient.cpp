// A stand-in for the Oracle client library, for the tests of the OCI driver: a shared library
// named libclntsh.so with the entry points the driver resolves, answering over a LOCAL instance.
// The driver loads it exactly as it loads a real client (through ORACLE_HOME), so its call
// sequences, binds, array fetches, breaks and error paths all run. Values cross in Oracle's own
// formats: NUMBER in its base-100 bytes, DATE in seven bytes, texts in UTF-8.
//
// Which database answers: the file named by VELMORA_STANDIN_DB. Which server texts it takes, as a
// client would: a connect descriptor "(DESCRIPTION=...)", EZConnect "host[:port]/service", or an
// alias listed in $TNS_ADMIN/tnsnames.ora; anything else fails with ORA-12154.
#include "engine/LocalEngine.h"
#include "platform/oracle/OciApi.h"
#include "platform/oracle/OciFormats.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QString>

#include <cstring>
#include <memory>
#include <vector>

using namespace oci;

namespace {

// Common base of the objects handed out as opaque OCI pointers. The type tag is how as() and the
// free calls tell one kind from another, so a new handle kind must derive from this and pass its
// own tag.
struct Handle
{
    explicit Handle(ub4 t)
        : type(t)
    { }
    // Virtual because handles are destroyed through Handle pointers, both in the environment's
    // children and in OCIDescriptorFree. Without it the strings, cursors and sessions of the
    // derived types would not be released.
    virtual ~Handle() = default;
    ub4 type;
};

// Holds the latest failure written by fail(). A later success does not clear it, so it has meaning
// only after a call that returned an error; code 0 means nothing was ever recorded and makes
// OCIErrorGet answer OCI_NO_DATA.
struct ErrorHandle : Handle
{
    ErrorHandle()
        : Handle(OCI_HTYPE_ERROR)
    { }
    int code = 0;
    QByteArray text;
};

struct ServerHandle : Handle
{
    ServerHandle()
        : Handle(OCI_HTYPE_SERVER)
    { }
    QString identifier;
};

// The credentials arrive one by one through OCIAttrSet and are used when OCISessionBegin logs in.
// The LOCAL session stays null until a login succeeds and is null again after OCISessionEnd, which
// is why calls that need it check both levels of pointer.
struct SessionHandle : Handle
{
    SessionHandle()
        : Handle(OCI_HTYPE_SESSION)
    { }
    QByteArray user, password;
    std::unique_ptr<engine::LocalSession> session;
};

// Ties a server and a session together for the calls that take a service context. Both pointers
// are borrowed: the environment owns the handles, so they stay valid until it is freed.
struct ServiceHandle : Handle
{
    ServiceHandle()
        : Handle(OCI_HTYPE_SVCCTX)
    { }
    ServerHandle *server = nullptr;
    SessionHandle *session = nullptr;
};

// Addresses of the caller's buffers as given to OCIBindByName; nothing is copied at bind time.
// They are read when the statement runs, and written after a block, so they must stay alive until
// then. It has no type tag, so as() must not be used on it.
struct BindHandle
{
    QString name;
    void *value = nullptr;
    sb4 size = 0;
    ub2 type = 0;
    sb2 *indicator = nullptr;
    ub2 *length = nullptr;
};

// Where one column of the fetched rows goes. For an ordinary define the pointers are the starts of
// arrays with one element per row, and size is the distance between two values. A dynamic define
// uses only the context and callback.
struct DefineHandle
{
    void *value = nullptr;
    sb4 size = 0;
    ub2 type = 0;
    sb2 *indicator = nullptr;
    ub2 *length = nullptr;
    ub2 *code = nullptr;
    bool dynamic = false; // OCI_DYNAMIC_FETCH: the buffers come from the callback, piece by piece
    dvoid *context = nullptr;
    OCICallbackDefine callback = nullptr;
};

// The description of one result column, filled by describe(). It belongs to whoever called
// OCIParamGet and must be freed with OCIDescriptorFree, since the environment does not keep it.
struct ParamHandle : Handle
{
    ParamHandle()
        : Handle(OCI_DTYPE_PARAM)
    { }
    ub2 dataType = SQLT_CHR;
    ub2 dataSize = 0;
    sb2 precision = 0;
    sb1 scale = 0;
    ub2 charSize = 0;
    QByteArray name;
};

// A locator that carries the whole value itself, so reading it needs neither the cursor nor the
// row it came from.
struct LobHandle : Handle
{
    LobHandle()
        : Handle(OCI_DTYPE_LOB)
    { }
    QVariant value; // a QString for a CLOB, a QByteArray for a BLOB
};

struct TimestampHandle : Handle
{
    explicit TimestampHandle(ub4 type)
        : Handle(type)
    { }
    QDateTime value;
};

bool isTimestampDescriptor(ub4 type)
{
    return type == OCI_DTYPE_TIMESTAMP || type == OCI_DTYPE_TIMESTAMP_TZ || type == OCI_DTYPE_TIMESTAMP_LTZ;
}

// A statement handle has one of two origins. OCIStmtPrepare2 makes one with SQL and a service,
// which OCIStmtRelease deletes; OCIHandleAlloc makes one with an owner, which the environment
// keeps and which serves as a REF CURSOR bind. A non-null owner is what tells the second kind.
struct StatementHandle : Handle
{
    StatementHandle()
        : Handle(OCI_HTYPE_STMT)
    { }
    ServiceHandle *service = nullptr;
    QString sql;
    ub2 statementType = 0;
    std::vector<std::unique_ptr<BindHandle>> binds;
    std::vector<std::unique_ptr<DefineHandle>> defines; // by position - 1
    std::unique_ptr<engine::EngineCursor> cursor;
    QList<engine::ResultColumn> columns;
    std::vector<std::vector<QVariant>> pending; // fetched from LOCAL, not yet handed over
    bool exhausted = false;
    ub4 rowCount = 0;
    ub4 rowsFetched = 0;
    ub2 errorOffset = 0;
    // A REF CURSOR's handle (allocated, then bound SQLT_RSET): LOCAL's cursor value it holds,
    // and why it cannot be described or fetched when it cannot (never opened, closed).
    struct EnvironmentHandle *owner = nullptr;
    QVariant refCursor;
    int refErrorCode = 0;
    QString refErrorText;
};

// Owns the handles made by OCIHandleAlloc. Descriptors and prepared statements are not in children
// and have their own release calls.
struct EnvironmentHandle : Handle
{
    EnvironmentHandle()
        : Handle(OCI_HTYPE_ENV)
    { }
    std::vector<std::unique_ptr<Handle>> children;
};

template<class T>
T *as(const void *h, ub4 type)
{
    // Reads the tag through the bare pointer, so the pointer must be null or lead to an object
    // that starts with a Handle. Null and a different tag both give null, which the entry points
    // turn into OCI_INVALID_HANDLE or into trying another kind.
    auto *handle = static_cast<Handle *>(const_cast<void *>(h));
    return handle && handle->type == type ? static_cast<T *>(handle) : nullptr;
}

sword fail(OCIError *err, int code, const QString &text, StatementHandle *stmt = nullptr, int offset = -1)
{
    // Without an error handle the message is dropped but the call still fails. The code is padded
    // to five digits, so 942 with the text "x" becomes "ORA-00942: x" and a line end.
    if (auto *e = as<ErrorHandle>(err, OCI_HTYPE_ERROR)) {
        e->code = code;
        e->text = QStringLiteral("ORA-%1: %2\n").arg(code, 5, 10, QLatin1Char('0')).arg(text).toUtf8();
    }
    // The default offset of -1 leaves the statement's last offset as it was; only an error with a
    // known position replaces it.
    if (stmt && offset >= 0)
        stmt->errorOffset = ub2(offset);
    return OCI_ERROR;
}

sword failWith(OCIError *err, const engine::EngineError &e, StatementHandle *stmt = nullptr)
{
    return fail(err, e.code(), e.text(), stmt, e.offset());
}

ub2 statementTypeOf(const QString &sql)
{
    static const QRegularExpression first(QStringLiteral("^\\s*(?:--[^\\n]*\\n\\s*|/\\*.*?\\*/\\s*)*(\\w+)"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString word = first.match(sql).captured(1).toUpper();
    const struct
    {
        // The numbers are OCI's statement type codes, which the caller reads back as
        // OCI_ATTR_STMT_TYPE and OCIStmtExecute uses to choose its path. A first word not in the
        // table gives 0, which is then run as something other than a query.
        const char *word;
        ub2 type;
    } kinds[] = {{"SELECT", 1}, {"WITH", 1}, {"UPDATE", 2}, {"DELETE", 3}, {"INSERT", 4}, {"CREATE", 5},
        {"DROP", 6}, {"ALTER", 7}, {"BEGIN", 8}, {"DECLARE", 9}, {"CALL", 10}, {"MERGE", 16}};
    for (const auto &k : kinds)
        if (word == QLatin1String(k.word))
            return k.type;
    return 0;
}

// The most rows a statement held fetched from LOCAL and not yet handed over, since the last ask.
size_t &mostRowsHeld()
{
    // One counter for the whole library, shared by all statements: OCIStmtFetch2 raises it and
    // VelmoraStandInMostRowsHeld sets it back to 0.
    static size_t most = 0;
    return most;
}

QByteArray &lastIdentifier()
{
    // Static so that the pointer given out by VelmoraStandInLastIdentifier outlives the call; the
    // next attach replaces the bytes behind it.
    static QByteArray identifier;
    return identifier;
}

bool knownIdentifier(const QString &identifier)
{
    // A descriptor or an EZConnect text is accepted by its shape alone, without resolving a host.
    // A text such as "host:1521" has no slash and is therefore looked up as an alias.
    if (identifier.startsWith(QLatin1Char('(')) || identifier.contains(QLatin1Char('/')))
        return true;
    QFile tns(qEnvironmentVariable("TNS_ADMIN") + QStringLiteral("/tnsnames.ora"));
    if (!tns.open(QIODevice::ReadOnly))
        return false;
    // The alias is escaped so that the dot in "orcl.world" matches only a dot, and the multiline
    // option lets it stand at the start of any line of the file. Case is ignored, so "ORCL" finds
    // "orcl =".
    const QRegularExpression alias(QStringLiteral("^\\s*%1\\s*=").arg(QRegularExpression::escape(identifier)),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    return alias.match(QString::fromUtf8(tns.readAll())).hasMatch();
}

void describe(const engine::ResultColumn &c, ParamHandle *p)
{
    using K = engine::OraType;
    const engine::OraType &t = c.type;
    p->name = c.name.toUtf8();
    // Cases that return have set all they need, and a size left at 0 comes from ParamHandle's
    // default. Only the character types break out of the switch, to reach the size computation at
    // the end.
    switch (t.kind) {
    case K::Number:
    case K::Float:
        p->dataType = SQLT_NUM;
        p->dataSize = 22;
        p->precision = sb2(t.precision);
        // A scale of -127 is how Oracle marks a FLOAT among the columns described as NUMBER; its
        // precision then counts binary digits.
        p->scale = t.kind == K::Float ? sb1(-127) : sb1(t.scale);
        return;
    case K::BinaryFloat:
        p->dataType = SQLT_IBFLOAT;
        p->dataSize = 4;
        return;
    case K::BinaryDouble:
        p->dataType = SQLT_IBDOUBLE;
        p->dataSize = 8;
        return;
    case K::Char:
    case K::NChar:
        p->dataType = SQLT_AFC;
        break;
    case K::Long:
        p->dataType = SQLT_LNG;
        return;
    case K::Clob:
    case K::NClob:
        p->dataType = SQLT_CLOB;
        p->dataSize = 4000;
        return;
    case K::Blob:
        p->dataType = SQLT_BLOB;
        p->dataSize = 4000;
        return;
    case K::Raw:
        p->dataType = SQLT_BIN;
        p->dataSize = ub2(t.length > 0 ? t.length : 2000);
        return;
    case K::LongRaw:
        p->dataType = SQLT_LBI;
        return;
    case K::Date:
        p->dataType = SQLT_DAT;
        p->dataSize = 7;
        return;
    case K::Timestamp:
        // For a timestamp the length field of the type does not hold a length but says which time
        // zone form it has.
        p->dataType = t.length == engine::OraType::kWithTimeZone ? SQLT_TIMESTAMP_TZ
            : t.length == engine::OraType::kWithLocalTimeZone    ? SQLT_TIMESTAMP_LTZ
                                                                 : SQLT_TIMESTAMP;
        p->dataSize = 13;
        return;
    case K::RowId:
        p->dataType = SQLT_RDD;
        p->dataSize = 10;
        return;
    case K::URowId:
        p->dataType = SQLT_UROWID;
        p->dataSize = 4000;
        return;
    case K::BFile:
        p->dataType = SQLT_BFILE;
        return;
    // Described as a server describes them; their text is what a define of SQLT_CHR gets.
    case K::IntervalYM:
        p->dataType = SQLT_INTERVAL_YM_INT;
        p->dataSize = 5;
        // An interval declared without precision is reported with Oracle's default of two digits
        // for the leading field; the day to second form below also defaults to six digits of
        // fractional seconds.
        p->precision = sb2(t.precision >= 0 ? t.precision : 2);
        return;
    case K::IntervalDS:
        p->dataType = SQLT_INTERVAL_DS_INT;
        p->dataSize = 11;
        p->precision = sb2(t.precision >= 0 ? t.precision : 2);
        p->scale = sb1(t.scale >= 0 ? t.scale : 6);
        return;
    default:
        p->dataType = SQLT_CHR;
        break;
    }
    // Sizes of character columns come in characters and in bytes, with four bytes allowed for each
    // UTF-8 character. A length of 10 gives 10 and 40; a length of 10000 gives 10000 and 32767,
    // the cap; a type without a length counts as 4000 characters and so 16000 bytes.
    p->charSize = ub2(t.length > 0 ? t.length : 4000);
    p->dataSize = ub2(std::min(4 * int(p->charSize), 32767));
}

// A value from a bind buffer, as LOCAL takes it.
QVariant boundValue(const BindHandle &b)
{
    // An indicator of -1 means NULL, and the value buffer is then not looked at. This has to come
    // first because the buffer may hold old bytes.
    if (b.indicator && *b.indicator == -1)
        return QVariant();
    const auto *p = static_cast<const ub1 *>(b.value);
    // Without a length variable the whole declared size counts as data. Fixed-size types and
    // SQLT_STR do not use this length.
    const int length = b.length ? *b.length : b.size;
    switch (b.type) {
    case SQLT_VNU:
        // A VARNUM starts with a byte that counts the number bytes after it, so the digits begin
        // at p + 1.
        return numberValue(numberToText(p + 1, p[0]));
    case SQLT_INT: {
        qint64 v = 0;
        // Integers come in eight bytes or in four. The four-byte form is read into a signed
        // variable first so that -1 stays -1 when widened; memcpy is used because the buffer need
        // not be aligned.
        if (b.size == 8)
            std::memcpy(&v, p, 8);
        else {
            sb4 v4 = 0;
            std::memcpy(&v4, p, 4);
            v = v4;
        }
        return QVariant(v);
    }
    case SQLT_BDOUBLE:
    case SQLT_FLT: {
        double d = 0;
        std::memcpy(&d, p, sizeof d);
        return QVariant(d);
    }
    case SQLT_DAT:
        return dateFromBytes(p);
    case SQLT_BIN:
        return QByteArray(reinterpret_cast<const char *>(p), length);
    case SQLT_STR:
        // The text ends at its first zero byte, or at the declared size when there is none, so the
        // read stays within the bound buffer.
        return QString::fromUtf8(reinterpret_cast<const char *>(p),
            qsizetype(qstrnlen(reinterpret_cast<const char *>(p), uint(b.size))));
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(p), length);
    }
}

QString numberText(const QVariant &v)
{
    // Fifteen significant digits hide the binary rounding of a double: 0.1 + 0.2 is written as 0.3
    // and not as 0.30000000000000004. writeValue uses this for both numbers and text, so the two
    // agree.
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// Writes a value into a buffer of the type the caller defined or bound; the return code is
// 1406 when it did not fit (the value is then cut, as a client cuts it).
ub2 writeValue(const QVariant &v, ub2 type, void *dest, sb4 size, sb2 *indicator, ub2 *length)
{
    // NULL is told through the indicator and a length of 0; the buffer keeps what it held, so a
    // caller must look at the indicator before the value.
    if (!v.isValid() || v.isNull()) {
        if (indicator)
            *indicator = -1;
        if (length)
            *length = 0;
        return 0;
    }
    if (indicator)
        *indicator = 0;
    auto *p = static_cast<ub1 *>(dest);
    QByteArray bytes;
    // The fixed-size types do not look at size, so the caller's buffer must hold the full format:
    // a count byte plus the number bytes, eight bytes for a double, seven for a date. Only the
    // byte and text types at the end can be cut.
    switch (type) {
    case SQLT_VNU: {
        std::vector<ub1> number;
        if (!textToNumber(numberText(v), &number))
            return 1722;
        // The counterpart of the VARNUM read in boundValue. 7369 takes three number bytes, one
        // exponent and the base-100 digits 73 and 69, so the first byte is 3 and the length
        // reported is 4.
        p[0] = ub1(number.size());
        std::memcpy(p + 1, number.data(), number.size());
        if (length)
            *length = ub2(number.size() + 1);
        return 0;
    }
    case SQLT_BDOUBLE: {
        const double d = v.toDouble();
        std::memcpy(p, &d, sizeof d);
        if (length)
            *length = 8;
        return 0;
    }
    case SQLT_DAT: {
        // A plain QDate is taken as midnight in UTC, so that no local time zone rule can move it
        // to another hour or day.
        QDateTime dt
            = v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0), Qt::UTC) : v.toDateTime();
        if (!dateToBytes(dt, p))
            return 1841;
        if (length)
            *length = 7;
        return 0;
    }
    case SQLT_TIMESTAMP:
    case SQLT_TIMESTAMP_TZ:
    case SQLT_TIMESTAMP_LTZ: {
        // The buffer holds a pointer to a descriptor the caller allocated, not room for the value.
        // The tag is checked before the cast because the value is stored inside that object; any
        // of the three timestamp kinds is accepted for any of the three types.
        auto *h = static_cast<Handle *>(*static_cast<void **>(dest));
        if (!h || !isTimestampDescriptor(h->type))
            return 1801; // date format picture ends before converting entire input string
        static_cast<TimestampHandle *>(h)->value = v.toDateTime();
        if (length)
            *length = sizeof(void *);
        return 0;
    }
    case SQLT_CLOB:
    case SQLT_BLOB: {
        auto *lob = as<LobHandle>(*static_cast<void **>(dest), OCI_DTYPE_LOB);
        if (!lob)
            return 22275; // invalid LOB locator specified
        // The type put in the variant matters later: the LOB calls count in characters when they
        // find a QString and in bytes when they find a QByteArray.
        lob->value = type == SQLT_CLOB ? QVariant(v.toString()) : QVariant(v.toByteArray());
        if (length)
            *length = sizeof(void *);
        return 0;
    }
    case SQLT_BIN:
        bytes = v.toByteArray();
        break;
    default:
        if (v.typeId() == QMetaType::QDateTime)
            bytes = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
        else if (v.typeId() == QMetaType::Double)
            bytes = numberText(v).toUtf8();
        else
            bytes = v.toString().toUtf8();
        break;
    }
    // A zero-terminated text gives up one byte for its end. "SCOTT" into five bytes arrives whole
    // as SQLT_CHR, but as SQLT_STR it becomes "SCOT" with a length of 4 and the truncation code.
    const qsizetype room = type == SQLT_STR ? size - 1 : size;
    const qsizetype n = std::min<qsizetype>(bytes.size(), room);
    std::memcpy(p, bytes.constData(), size_t(n));
    if (type == SQLT_STR)
        p[n] = 0;
    if (length)
        *length = ub2(n);
    return n < bytes.size() ? kTruncated : 0;
}

} // namespace

// C linkage gives each entry point its plain name, which is what a lookup by name in a loaded
// library needs; the visibility attribute keeps it exported when the library is built with hidden
// symbols.
#define STANDIN extern "C" __attribute__((visibility("default")))

STANDIN sword OCIEnvNlsCreate(OCIEnv **envp, ub4, dvoid *, dvoid *(*)(dvoid *, size_t),
    dvoid *(*)(dvoid *, dvoid *, size_t), void (*)(dvoid *, dvoid *), size_t, dvoid **, ub2 charset,
    ub2 ncharset)
{
    // Refusing other character sets here lets all later text conversions assume UTF-8. No handle
    // exists yet at this point, so the caller gets a bare OCI_ERROR without a message.
    if (!envp || charset != kAl32Utf8 || ncharset != kAl32Utf8)
        return OCI_ERROR; // the stand-in speaks UTF-8 only, as the driver asks
    *envp = reinterpret_cast<OCIEnv *>(new EnvironmentHandle);
    return OCI_SUCCESS;
}

STANDIN sword OCIHandleAlloc(const dvoid *parent, dvoid **handle, ub4 type, size_t, dvoid **)
{
    auto *env = as<EnvironmentHandle>(parent, OCI_HTYPE_ENV);
    if (!env || !handle)
        return OCI_INVALID_HANDLE;
    std::unique_ptr<Handle> h;
    switch (type) {
    case OCI_HTYPE_ERROR:
        h = std::make_unique<ErrorHandle>();
        break;
    case OCI_HTYPE_SERVER:
        h = std::make_unique<ServerHandle>();
        break;
    case OCI_HTYPE_SVCCTX:
        h = std::make_unique<ServiceHandle>();
        break;
    case OCI_HTYPE_SESSION:
        h = std::make_unique<SessionHandle>();
        break;
    case OCI_HTYPE_STMT: {
        auto stmt = std::make_unique<StatementHandle>();
        stmt->owner = env;
        // This handle never gets SQL of its own, so its type cannot be worked out from a first
        // word. It is set to SELECT so that the caller treats the cursor as a query, to be
        // described, defined and fetched.
        stmt->statementType = OCI_STMT_SELECT;
        h = std::move(stmt);
        break;
    }
    default:
        return OCI_ERROR;
    }
    *handle = h.get();
    // The pointer is handed out before ownership moves into children. The handle itself does not
    // move when the vector grows, so the caller's pointer stays good.
    env->children.push_back(std::move(h));
    return OCI_SUCCESS;
}

STANDIN sword OCIHandleFree(dvoid *handle, ub4 type)
{
    auto *h = static_cast<Handle *>(handle);
    if (!h || h->type != type)
        return OCI_INVALID_HANDLE;
    // Deleting the environment destroys every handle still in children, open LOCAL sessions
    // included. Pointers to them are invalid afterwards, so this has to be the last free; prepared
    // statements must be released separately.
    if (type == OCI_HTYPE_ENV) {
        delete static_cast<EnvironmentHandle *>(h);
        return OCI_SUCCESS;
    }
    // A REF CURSOR handle is removed from its owner at once, which destroys its cursor and the
    // rows it holds. The loop must return right after the erase, because the iterator and the
    // handle are both gone.
    if (auto *stmt = as<StatementHandle>(h, OCI_HTYPE_STMT); stmt && stmt->owner) {
        auto &children = stmt->owner->children;
        for (auto it = children.begin(); it != children.end(); ++it)
            if (it->get() == h) {
                children.erase(it);
                return OCI_SUCCESS;
            }
    }
    return OCI_SUCCESS; // freed with its environment
}

STANDIN sword OCIDescriptorFree(dvoid *descriptor, ub4 type)
{
    auto *h = static_cast<Handle *>(descriptor);
    // Checks both the tag of the object and that the kind is a descriptor, so that a handle owned
    // by the environment cannot be deleted here and then a second time with its owner.
    if (!h || h->type != type
        || (type != OCI_DTYPE_PARAM && type != OCI_DTYPE_LOB && !isTimestampDescriptor(type)))
        return OCI_INVALID_HANDLE;
    delete h;
    return OCI_SUCCESS;
}

STANDIN sword OCIDescriptorAlloc(const dvoid *parent, dvoid **descriptor, ub4 type, size_t, dvoid **)
{
    if (!as<EnvironmentHandle>(parent, OCI_HTYPE_ENV) || !descriptor)
        return OCI_INVALID_HANDLE;
    // Column descriptions are not allocated here; they come from OCIParamGet. What is allocated
    // here belongs to the caller and is not freed with the environment.
    if (type == OCI_DTYPE_LOB)
        *descriptor = new LobHandle;
    else if (isTimestampDescriptor(type))
        *descriptor = new TimestampHandle(type);
    else
        return OCI_INVALID_HANDLE;
    return OCI_SUCCESS;
}

const TimestampHandle *timestampOf(const OCIDateTime *datetime)
{
    const auto *h = reinterpret_cast<const Handle *>(datetime);
    return h && isTimestampDescriptor(h->type) ? static_cast<const TimestampHandle *>(h) : nullptr;
}

STANDIN sword OCIDateTimeGetDate(
    dvoid *, OCIError *, const OCIDateTime *datetime, sb2 *year, ub1 *month, ub1 *day)
{
    const TimestampHandle *t = timestampOf(datetime);
    if (!t)
        return OCI_INVALID_HANDLE;
    const QDate d = t->value.date();
    *year = sb2(d.year());
    *month = ub1(d.month());
    *day = ub1(d.day());
    return OCI_SUCCESS;
}

STANDIN sword OCIDateTimeGetTime(
    dvoid *, OCIError *, OCIDateTime *datetime, ub1 *hour, ub1 *minute, ub1 *second, ub4 *fraction)
{
    const TimestampHandle *t = timestampOf(datetime);
    if (!t)
        return OCI_INVALID_HANDLE;
    // The fraction is in nanoseconds while QTime keeps milliseconds, so a time ending in .250
    // gives 250000000.
    const QTime time = t->value.time();
    *hour = ub1(time.hour());
    *minute = ub1(time.minute());
    *second = ub1(time.second());
    *fraction = ub4(time.msec()) * 1000000u;
    return OCI_SUCCESS;
}

STANDIN sword OCIDateTimeGetTimeZoneOffset(
    dvoid *, OCIError *, const OCIDateTime *datetime, sb1 *hours, sb1 *minutes)
{
    const TimestampHandle *t = timestampOf(datetime);
    if (!t)
        return OCI_INVALID_HANDLE;
    // Hours and minutes both carry the sign of the offset. For -3:30 the offset is -12600 seconds,
    // which gives -3 hours and, from the remainder of -1800, -30 minutes.
    const int offset = t->value.offsetFromUtc();
    *hours = sb1(offset / 3600);
    *minutes = sb1((offset % 3600) / 60);
    return OCI_SUCCESS;
}

STANDIN sword OCILobGetLength2(OCISvcCtx *, OCIError *, OCILobLocator *locator, oraub8 *length)
{
    auto *lob = as<LobHandle>(locator, OCI_DTYPE_LOB);
    if (!lob || !length)
        return OCI_INVALID_HANDLE;
    *length = lob->value.typeId() == QMetaType::QString ? oraub8(lob->value.toString().size())
                                                        : oraub8(lob->value.toByteArray().size());
    return OCI_SUCCESS;
}

// Reads from offset (1 for the first character or byte) as many characters (a CLOB) or bytes (a
// BLOB) as asked, in one piece.
STANDIN sword OCILobRead2(OCISvcCtx *, OCIError *err, OCILobLocator *locator, oraub8 *byteAmount,
    oraub8 *charAmount, oraub8 offset, dvoid *buffer, oraub8 bufferLength, ub1 piece, dvoid *,
    sword (*)(dvoid *, const dvoid *, oraub8, ub1, dvoid **, oraub8 *), ub2, ub1)
{
    auto *lob = as<LobHandle>(locator, OCI_DTYPE_LOB);
    // Offsets start at 1, so 0 is refused before it would become -1 below. An offset past the end
    // is no error: it yields an empty piece with amounts of 0, by which a reader can see that it
    // is done.
    if (!lob || offset < 1)
        return OCI_INVALID_HANDLE;
    if (piece != OCI_ONE_PIECE)
        return fail(err, 24801, QStringLiteral("illegal parameter value in OCI lob function"));
    QByteArray bytes;
    if (lob->value.typeId() == QMetaType::QString) {
        // For a CLOB the request is taken from charAmount, and byteAmount is only a result.
        // Reading "äöü" with a request of 3 characters returns 3 in charAmount and 6 in
        // byteAmount, so the buffer must be sized for the encoded bytes.
        const QString text = lob->value.toString().mid(qsizetype(offset - 1), qsizetype(*charAmount));
        bytes = text.toUtf8();
        *charAmount = oraub8(text.size());
    } else {
        bytes = lob->value.toByteArray().mid(qsizetype(offset - 1), qsizetype(*byteAmount));
    }
    // A piece that does not fit is refused as a whole and nothing is copied, rather than being cut
    // in the middle of a character.
    if (oraub8(bytes.size()) > bufferLength)
        return fail(err, 24801, QStringLiteral("illegal parameter value in OCI lob function"));
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    *byteAmount = oraub8(bytes.size());
    return OCI_SUCCESS;
}

STANDIN sword OCIAttrSet(dvoid *target, ub4 type, dvoid *value, ub4 size, ub4 attribute, OCIError *)
{
    if (auto *svc = as<ServiceHandle>(target, OCI_HTYPE_SVCCTX); svc && type == OCI_HTYPE_SVCCTX) {
        // The service keeps only the pointer. A value of the wrong handle kind is stored as null,
        // and calls that need a session then report that there is none. Attributes not handled are
        // accepted without effect.
        if (attribute == OCI_ATTR_SERVER)
            svc->server = as<ServerHandle>(value, OCI_HTYPE_SERVER);
        else if (attribute == OCI_ATTR_SESSION)
            svc->session = as<SessionHandle>(value, OCI_HTYPE_SESSION);
        return OCI_SUCCESS;
    }
    if (auto *ses = as<SessionHandle>(target, OCI_HTYPE_SESSION); ses && type == OCI_HTYPE_SESSION) {
        const QByteArray v(static_cast<const char *>(value), qsizetype(size));
        if (attribute == OCI_ATTR_USERNAME)
            ses->user = v;
        else if (attribute == OCI_ATTR_PASSWORD)
            ses->password = v;
        return OCI_SUCCESS;
    }
    return OCI_SUCCESS;
}

STANDIN sword OCIAttrGet(const dvoid *target, ub4 type, dvoid *value, ub4 *size, ub4 attribute, OCIError *err)
{
    if (auto *stmt = as<StatementHandle>(target, OCI_HTYPE_STMT); stmt && type == OCI_HTYPE_STMT) {
        // A REF CURSOR that could not be opened reports it here, when the client first asks for
        // its columns, since the block that left it behind ran without error.
        if (attribute == OCI_ATTR_PARAM_COUNT && stmt->refErrorCode)
            return fail(err, stmt->refErrorCode, stmt->refErrorText);
        // Each attribute is written with its own width, so the caller's variable must have exactly
        // that type: two bytes for the statement type and the error offset, four for the counts.
        switch (attribute) {
        case OCI_ATTR_STMT_TYPE:
            *static_cast<ub2 *>(value) = stmt->statementType;
            return OCI_SUCCESS;
        case OCI_ATTR_PARAM_COUNT:
            *static_cast<ub4 *>(value) = ub4(stmt->columns.size());
            return OCI_SUCCESS;
        case OCI_ATTR_ROW_COUNT:
            *static_cast<ub4 *>(value) = stmt->rowCount;
            return OCI_SUCCESS;
        case OCI_ATTR_ROWS_FETCHED:
            *static_cast<ub4 *>(value) = stmt->rowsFetched;
            return OCI_SUCCESS;
        case OCI_ATTR_PARSE_ERROR_OFFSET:
            *static_cast<ub2 *>(value) = stmt->errorOffset;
            return OCI_SUCCESS;
        default:
            return OCI_ERROR;
        }
    }
    if (auto *p = as<ParamHandle>(target, OCI_DTYPE_PARAM); p && type == OCI_DTYPE_PARAM) {
        switch (attribute) {
        case OCI_ATTR_DATA_TYPE:
            *static_cast<ub2 *>(value) = p->dataType;
            return OCI_SUCCESS;
        case OCI_ATTR_DATA_SIZE:
            *static_cast<ub2 *>(value) = p->dataSize;
            return OCI_SUCCESS;
        case OCI_ATTR_PRECISION:
            *static_cast<sb2 *>(value) = p->precision;
            return OCI_SUCCESS;
        case OCI_ATTR_SCALE:
            *static_cast<sb1 *>(value) = p->scale;
            return OCI_SUCCESS;
        case OCI_ATTR_CHAR_SIZE:
            *static_cast<ub2 *>(value) = p->charSize;
            return OCI_SUCCESS;
        // Hands out a pointer into the description itself, not a copy. The name is valid until the
        // descriptor is freed, and its length comes back through size when that is asked for.
        case OCI_ATTR_NAME:
            *static_cast<text **>(value) = reinterpret_cast<text *>(p->name.data());
            if (size)
                *size = ub4(p->name.size());
            return OCI_SUCCESS;
        default:
            return OCI_ERROR;
        }
    }
    if (auto *ses = as<SessionHandle>(target, OCI_HTYPE_SESSION);
        ses && type == OCI_HTYPE_SESSION && attribute == OCI_ATTR_TRANSACTION_IN_PROGRESS) {
        *static_cast<int *>(value) = ses->session && ses->session->inTransaction() ? 1 : 0;
        return OCI_SUCCESS;
    }
    return OCI_ERROR;
}

STANDIN sword OCIParamGet(const dvoid *handle, ub4 type, OCIError *err, dvoid **param, ub4 position)
{
    auto *stmt = as<StatementHandle>(handle, OCI_HTYPE_STMT);
    if (!stmt || type != OCI_HTYPE_STMT)
        return OCI_INVALID_HANDLE;
    // Positions count from 1. The columns are known only after an execute, or once a block has
    // opened the REF CURSOR, so asking earlier fails for any position.
    if (position < 1 || position > ub4(stmt->columns.size()))
        return fail(err, 24334, QStringLiteral("no descriptor for this position"));
    auto *p = new ParamHandle;
    describe(stmt->columns[qsizetype(position - 1)], p);
    *param = p;
    return OCI_SUCCESS;
}

STANDIN sword OCIErrorGet(dvoid *handle, ub4 record, text *, sb4 *code, text *buffer, ub4 size, ub4 type)
{
    auto *e = as<ErrorHandle>(handle, OCI_HTYPE_ERROR);
    if (!e || type != OCI_HTYPE_ERROR)
        return OCI_INVALID_HANDLE;
    // There is at most one record per handle. Answering OCI_NO_DATA for record 2 ends the usual
    // loop that reads records until none is left.
    if (record != 1 || e->code == 0)
        return OCI_NO_DATA;
    *code = e->code;
    // Leaves one byte for the terminating zero and cuts a longer message, so the caller must pass
    // a size of at least 1.
    const size_t n = std::min<size_t>(size_t(e->text.size()), size - 1);
    std::memcpy(buffer, e->text.constData(), n);
    buffer[n] = 0;
    return OCI_SUCCESS;
}

STANDIN sword OCIServerAttach(OCIServer *server, OCIError *err, const text *identifier, sb4 length, ub4)
{
    auto *srv = as<ServerHandle>(server, OCI_HTYPE_SERVER);
    if (!srv)
        return OCI_INVALID_HANDLE;
    srv->identifier = QString::fromUtf8(reinterpret_cast<const char *>(identifier), length);
    // Recorded before the check, so the text can be looked at after a failed attach too. Attaching
    // opens nothing; the database file is first touched when the session begins.
    lastIdentifier() = srv->identifier.toUtf8();
    if (!knownIdentifier(srv->identifier))
        return fail(err, 12154, QStringLiteral("TNS:could not resolve the connect identifier specified"));
    return OCI_SUCCESS;
}

STANDIN sword OCIServerDetach(OCIServer *, OCIError *, ub4)
{
    return OCI_SUCCESS;
}

STANDIN sword OCISessionBegin(OCISvcCtx *service, OCIError *err, OCISession *session, ub4, ub4 mode)
{
    auto *ses = as<SessionHandle>(session, OCI_HTYPE_SESSION);
    // The service is only checked here. The caller must also attach the session to it with
    // OCI_ATTR_SESSION, because later calls reach the LOCAL session through the service.
    if (!as<ServiceHandle>(service, OCI_HTYPE_SVCCTX) || !ses)
        return OCI_INVALID_HANDLE;
    const QString file = qEnvironmentVariable("VELMORA_STANDIN_DB");
    if (file.isEmpty())
        return fail(err, 12541, QStringLiteral("TNS:no listener"));
    auto local = std::make_unique<engine::LocalSession>();
    try {
        // The mode is a set of bits, and SYSDBA wins if both privileges are asked for. The login
        // runs on a local object that is stored only when it succeeds, so a refused login leaves
        // the session handle as it was.
        local->login(file, QString::fromUtf8(ses->user), QString::fromUtf8(ses->password),
            mode & OCI_SYSDBA        ? engine::LocalSession::Mode::SysDba
                : mode & OCI_SYSOPER ? engine::LocalSession::Mode::SysOper
                                     : engine::LocalSession::Mode::Normal);
    } catch (const engine::EngineError &e) {
        return failWith(err, e);
    }
    ses->session = std::move(local);
    return OCI_SUCCESS;
}

STANDIN sword OCISessionEnd(OCISvcCtx *, OCIError *, OCISession *session, ub4)
{
    if (auto *ses = as<SessionHandle>(session, OCI_HTYPE_SESSION))
        ses->session.reset();
    return OCI_SUCCESS;
}

STANDIN sword OCIServerVersion(dvoid *, OCIError *, text *buffer, ub4 size, ub1)
{
    const QByteArray v = engine::LocalInstance::versionText().toUtf8() + " (through the OCI stand-in)";
    const size_t n = std::min<size_t>(size_t(v.size()), size - 1);
    std::memcpy(buffer, v.constData(), n);
    buffer[n] = 0;
    return OCI_SUCCESS;
}

STANDIN sword OCIStmtPrepare2(
    OCISvcCtx *service, OCIStmt **stmtp, OCIError *, const text *sql, ub4 length, const text *, ub4, ub4, ub4)
{
    auto *svc = as<ServiceHandle>(service, OCI_HTYPE_SVCCTX);
    if (!svc || !stmtp)
        return OCI_INVALID_HANDLE;
    // Only stores the text and works out its type; a syntax error therefore appears at execute and
    // not here. The statement is not owned by the environment, so it lives until OCIStmtRelease.
    auto *stmt = new StatementHandle;
    stmt->service = svc;
    stmt->sql = QString::fromUtf8(reinterpret_cast<const char *>(sql), qsizetype(length));
    stmt->statementType = statementTypeOf(stmt->sql);
    *stmtp = reinterpret_cast<OCIStmt *>(stmt);
    return OCI_SUCCESS;
}

STANDIN sword OCIStmtRelease(OCIStmt *stmtp, OCIError *, const text *, ub4, ub4)
{
    auto *stmt = as<StatementHandle>(stmtp, OCI_HTYPE_STMT);
    if (!stmt)
        return OCI_INVALID_HANDLE;
    delete stmt;
    return OCI_SUCCESS;
}

STANDIN sword OCIBindByName(OCIStmt *stmtp, OCIBind **bindp, OCIError *err, const text *name, sb4 nameLength,
    dvoid *value, sb4 size, ub2 type, dvoid *indicator, ub2 *length, ub2 *, ub4, ub4 *, ub4)
{
    auto *stmt = as<StatementHandle>(stmtp, OCI_HTYPE_STMT);
    if (!stmt)
        return OCI_INVALID_HANDLE;
    QString n = QString::fromUtf8(reinterpret_cast<const char *>(name), nameLength);
    // The name must come with its colon, which is then removed and the rest put in upper case:
    // ":empno" is kept as EMPNO.
    if (!n.startsWith(QLatin1Char(':')))
        return fail(err, 1036, QStringLiteral("illegal variable name/number"));
    auto b = std::make_unique<BindHandle>();
    b->name = n.mid(1).toUpper();
    b->value = value;
    b->size = size;
    b->type = type;
    b->indicator = static_cast<sb2 *>(indicator);
    b->length = length;
    *bindp = reinterpret_cast<OCIBind *>(b.get());
    // Held by unique_ptr so that the address given out in bindp stays the same while more binds
    // are added.
    stmt->binds.push_back(std::move(b));
    return OCI_SUCCESS;
}

STANDIN sword OCIDefineByPos(OCIStmt *stmtp, OCIDefine **definep, OCIError *err, ub4 position, dvoid *value,
    sb4 size, ub2 type, dvoid *indicator, ub2 *length, ub2 *code, ub4 mode)
{
    auto *stmt = as<StatementHandle>(stmtp, OCI_HTYPE_STMT);
    if (!stmt)
        return OCI_INVALID_HANDLE;
    // Defining needs the column list and so must follow the execute, or the opening of the REF
    // CURSOR.
    if (position < 1 || position > ub4(stmt->columns.size()))
        return fail(err, 1007, QStringLiteral("variable not in select list"));
    // Makes a slot for every column at once, so that skipped ones stay null and can be noticed.
    // With three columns and only position 2 defined, slots 0 and 2 are null and a fetch fails
    // with ORA-24374.
    if (stmt->defines.size() < size_t(stmt->columns.size()))
        stmt->defines.resize(size_t(stmt->columns.size()));
    auto d = std::make_unique<DefineHandle>();
    d->dynamic = mode & OCI_DYNAMIC_FETCH;
    d->value = value;
    d->size = size;
    d->type = type;
    d->indicator = static_cast<sb2 *>(indicator);
    d->length = length;
    d->code = code;
    *definep = reinterpret_cast<OCIDefine *>(d.get());
    stmt->defines[position - 1] = std::move(d);
    return OCI_SUCCESS;
}

STANDIN sword OCIDefineDynamic(OCIDefine *definep, OCIError *err, dvoid *context, OCICallbackDefine callback)
{
    // A define carries no type tag, so this cast cannot check what it was given; the pointer must
    // be one from OCIDefineByPos that has not since been replaced by a new define of the same
    // position.
    auto *d = reinterpret_cast<DefineHandle *>(definep);
    if (!d)
        return OCI_INVALID_HANDLE;
    if (!d->dynamic)
        return fail(err, 24806, QStringLiteral("LOB form mismatch")); // defined without OCI_DYNAMIC_FETCH
    d->context = context;
    d->callback = callback;
    return OCI_SUCCESS;
}

namespace {

// Hands a value to a dynamic define in pieces, each as large as the room the callback gives (a
// real client's pieces are its own size; the driver must take any).
sword writePieces(const DefineHandle &d, OCIDefine *handle, ub4 row, const QVariant &v)
{
    if (!d.callback)
        return OCI_ERROR;
    const bool null = !v.isValid() || v.isNull();
    const QByteArray bytes = null             ? QByteArray()
        : v.typeId() == QMetaType::QByteArray ? v.toByteArray()
                                              : v.toString().toUtf8();
    qsizetype done = 0;
    ub1 piece = OCI_FIRST_PIECE;
    for (;;) {
        dvoid *buffer = nullptr;
        ub4 *length = nullptr;
        dvoid *indicator = nullptr;
        ub2 *code = nullptr;
        // The callback supplies the buffer and, in *length, its room; the same variable then gets
        // the bytes written. Ten bytes with room for four go over as 4, 4 and 2. While bytes
        // remain the room must be at least one, or the loop makes no progress.
        if (d.callback(d.context, handle, row, &buffer, &length, &piece, &indicator, &code) != OCI_CONTINUE)
            return OCI_ERROR;
        if (!buffer || !length)
            return OCI_ERROR;
        const qsizetype n = std::min<qsizetype>(bytes.size() - done, qsizetype(*length));
        std::memcpy(buffer, bytes.constData() + done, size_t(n));
        *length = ub4(n);
        done += n;
        if (indicator)
            *static_cast<sb2 *>(indicator) = null ? -1 : 0;
        if (code)
            *code = 0;
        // Tested after the first call and not before it, so a NULL or empty value still reaches
        // the callback once, with length 0 and its indicator set.
        if (done >= bytes.size())
            return OCI_SUCCESS;
        piece = OCI_NEXT_PIECE;
    }
}

} // namespace

namespace {

// What the block left in a REF CURSOR bind becomes its statement handle's cursor, as a server
// opens the cursor in the handle the client bound.
void openRefCursor(StatementHandle *ref, const QVariant &value)
{
    // The handle may hold a cursor from an earlier run, so everything tied to that one is dropped,
    // rows and defines included. The client must define the columns again after each execute, as
    // the new cursor can have others.
    ref->refCursor = value;
    ref->cursor.reset();
    ref->columns.clear();
    ref->pending.clear();
    ref->exhausted = false;
    ref->defines.clear();
    ref->refErrorCode = 0;
    try {
        ref->cursor = engine::openRefCursor(value);
        ref->columns = ref->cursor->columns();
    } catch (const engine::EngineError &e) {
        // Kept instead of returned: the block itself succeeded. The error comes out when this
        // handle is described or fetched, and the next run clears it.
        ref->refErrorCode = e.code();
        ref->refErrorText = e.text();
    }
}

} // namespace

STANDIN sword OCIStmtExecute(OCISvcCtx *service, OCIStmt *stmtp, OCIError *err, ub4 iterations, ub4,
    const OCISnapshot *, OCISnapshot *, ub4)
{
    auto *svc = as<ServiceHandle>(service, OCI_HTYPE_SVCCTX);
    auto *stmt = as<StatementHandle>(stmtp, OCI_HTYPE_STMT);
    if (!svc || !stmt)
        return OCI_INVALID_HANDLE;
    if (!svc->session || !svc->session->session)
        return fail(err, 3114, QStringLiteral("not connected to ORACLE"));
    const bool query = stmt->statementType == OCI_STMT_SELECT;
    // Zero iterations is how a client runs a query without fetching rows in the same call, so it
    // is allowed only there. Any other count runs the statement once.
    if (!query && iterations == 0)
        return fail(err, 24333, QStringLiteral("zero iteration count"));
    // These are BEGIN, DECLARE and CALL from statementTypeOf. Only for them are the binds marked
    // as output and written back after the run.
    const bool block = stmt->statementType == 8 || stmt->statementType == 9 || stmt->statementType == 10;
    std::vector<engine::EngineBind> binds;
    for (const auto &b : stmt->binds) {
        engine::EngineBind e;
        e.name = b->name;
        if (b->type == SQLT_RSET) {
            // The buffer of such a bind holds the pointer to a statement handle. It must be one
            // from OCIHandleAlloc, told by its owner; a prepared statement cannot take a cursor.
            // The value it already holds is passed in, so a block can go on using that cursor.
            auto *ref = as<StatementHandle>(*static_cast<void **>(b->value), OCI_HTYPE_STMT);
            if (!ref || !ref->owner)
                return OCI_INVALID_HANDLE;
            e.value = ref->refCursor;
        } else {
            e.value = boundValue(*b);
        }
        e.out = block;
        binds.push_back(e);
    }
    try {
        qint64 rows = 0;
        // The list of binds goes in with the input values and is read again below for what the
        // block left in it. For a failed statement the offset of the error is kept on the handle
        // for OCI_ATTR_PARSE_ERROR_OFFSET.
        stmt->cursor = svc->session->session->execute(stmt->sql, binds, &rows);
        stmt->rowCount = ub4(rows);
    } catch (const engine::EngineError &e) {
        return failWith(err, e, stmt);
    }
    // binds[i] belongs to stmt->binds[i] because the first list was built from the second in
    // order; an entry skipped in one must be skipped in both.
    for (size_t i = 0; block && i < binds.size(); ++i) {
        const BindHandle &b = *stmt->binds[i];
        if (b.type == SQLT_RSET) {
            openRefCursor(as<StatementHandle>(*static_cast<void **>(b.value), OCI_HTYPE_STMT), binds[i].value);
            continue;
        }
        // An output text that does not fit fails the call, as an assignment to a short PL/SQL
        // variable does: "HELLO" into three bytes leaves "HEL" in the buffer and gives ORA-06502.
        // In a fetch the same code is only a warning.
        if (writeValue(binds[i].value, b.type, b.value, b.size, b.indicator, b.length) == kTruncated)
            return fail(err, 6502,
                QStringLiteral("PL/SQL: numeric or value error: character string buffer too small"));
    }
    if (stmt->cursor)
        stmt->columns = stmt->cursor->columns();
    return OCI_SUCCESS;
}

STANDIN sword OCIStmtFetch2(OCIStmt *stmtp, OCIError *err, ub4 rows, ub2, sb4, ub4)
{
    auto *stmt = as<StatementHandle>(stmtp, OCI_HTYPE_STMT);
    if (!stmt)
        return OCI_INVALID_HANDLE;
    // Cleared before anything can fail, so that after an error the caller does not take the count
    // of the previous fetch for this one.
    stmt->rowsFetched = 0;
    if (stmt->refErrorCode)
        return fail(err, stmt->refErrorCode, stmt->refErrorText);
    if (!stmt->cursor)
        return fail(err, 1002, QStringLiteral("fetch out of sequence"));
    // Checked before rows are taken from the cursor, so a missing define costs no rows and the
    // fetch can be repeated once it is made.
    for (size_t c = 0; c < stmt->defines.size(); ++c)
        if (!stmt->defines[c])
            return fail(err, 24374, QStringLiteral("define not done before fetch or execute and fetch"));
    try {
        // LOCAL may deliver fewer rows than asked while it still has more, so this goes on until
        // the request is met or the cursor reports its end. Only the missing rows are asked for
        // each time, which keeps the number held small.
        while (stmt->pending.size() < rows && !stmt->exhausted)
            stmt->exhausted = !stmt->cursor->fetch(int(rows - stmt->pending.size()), &stmt->pending);
        mostRowsHeld() = std::max(mostRowsHeld(), stmt->pending.size());
    } catch (const engine::EngineError &e) {
        return failWith(err, e);
    }
    const ub4 count = std::min<ub4>(rows, ub4(stmt->pending.size()));
    bool truncated = false;
    for (ub4 r = 0; r < count; ++r) {
        for (size_t c = 0; c < stmt->defines.size(); ++c) {
            const DefineHandle &d = *stmt->defines[c];
            if (d.dynamic) {
                // A callback that fails ends the fetch before any row is removed from pending, so
                // rowsFetched stays 0 and the rows are still there.
                if (writePieces(
                        d, reinterpret_cast<OCIDefine *>(stmt->defines[c].get()), r, stmt->pending[r][c])
                    != OCI_SUCCESS)
                    return fail(err, 24343, QStringLiteral("user defined callback error"));
                continue;
            }
            // Row r of a column lies r times its size from the start of the buffer: with a size of
            // 40, row 3 begins at byte 120. The indicator, length and code arrays advance by one
            // element per row.
            auto *dest = static_cast<ub1 *>(d.value) + size_t(d.size) * r;
            const ub2 code = writeValue(stmt->pending[r][c], d.type, dest, d.size,
                d.indicator ? d.indicator + r : nullptr, d.length ? d.length + r : nullptr);
            if (d.code)
                d.code[r] = code;
            truncated = truncated || code == kTruncated;
        }
    }
    stmt->pending.erase(stmt->pending.begin(), stmt->pending.begin() + count);
    stmt->rowsFetched = count;
    // The last, partly filled array comes together with OCI_NO_DATA. 25 rows in arrays of 10 give
    // 10, 10 and then 5 with OCI_NO_DATA, so the caller must take rowsFetched rows before it
    // stops. This result also goes before the truncation warning, which is then seen only in the
    // code array.
    if (count < rows)
        return OCI_NO_DATA;
    return truncated ? OCI_SUCCESS_WITH_INFO : OCI_SUCCESS;
}

STANDIN sword OCITransCommit(OCISvcCtx *service, OCIError *err, ub4)
{
    auto *svc = as<ServiceHandle>(service, OCI_HTYPE_SVCCTX);
    if (!svc || !svc->session || !svc->session->session)
        return OCI_INVALID_HANDLE;
    try {
        svc->session->session->commit();
    } catch (const engine::EngineError &e) {
        return failWith(err, e);
    }
    return OCI_SUCCESS;
}

STANDIN sword OCITransRollback(OCISvcCtx *service, OCIError *err, ub4)
{
    auto *svc = as<ServiceHandle>(service, OCI_HTYPE_SVCCTX);
    if (!svc || !svc->session || !svc->session->session)
        return OCI_INVALID_HANDLE;
    try {
        svc->session->session->rollback();
    } catch (const engine::EngineError &e) {
        return failWith(err, e);
    }
    return OCI_SUCCESS;
}

STANDIN sword OCIBreak(dvoid *handle, OCIError *)
{
    // Works on a service context only, as the LOCAL session is found through it. This call just
    // passes the request on; an error that ends the running call because of it is reported by that
    // call, through its own error handle.
    auto *svc = as<ServiceHandle>(handle, OCI_HTYPE_SVCCTX);
    if (!svc || !svc->session || !svc->session->session)
        return OCI_INVALID_HANDLE;
    svc->session->session->interrupt();
    return OCI_SUCCESS;
}

STANDIN sword OCIReset(dvoid *, OCIError *)
{
    // A client resets the connection after a break to bring the two sides back in step; LOCAL runs
    // in the same process and has no such exchange, so nothing is done.
    return OCI_SUCCESS;
}

// The connect identifier the last attach was given, for the tests to see how the driver wrote
// the server text.
STANDIN const char *VelmoraStandInLastIdentifier()
{
    // The pointer leads into the stored text and is good until the next attach, so a caller that
    // wants to compare two attaches must copy it first.
    return lastIdentifier().constData();
}

// The most rows any statement held between two fetches since the last call, which starts the
// count again: how much of a result the client keeps at a time.
STANDIN unsigned long VelmoraStandInMostRowsHeld()
{
    // Taken before the counter is cleared, so each call reports only the fetches since the one
    // before it.
    const size_t most = mostRowsHeld();
    mostRowsHeld() = 0;
    return most;
}
