// The session environment (USER, UID, USERENV, SYS_CONTEXT, SYS_GUID), the check of a deferrable
// constraint, and the ROWID text of a row (SqlFunctions.h).
#include "engine/functions/FunctionSupport.h"
#include "engine/functions/JsonScan.h"

#include <QCryptographicHash>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QString>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace engine::builtin {

namespace {

void fnUser(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, envOf(ctx).user);
}

// ora_event(n): the event a system trigger fires for, n 0 ORA_SYSEVENT, 1 ORA_DICT_OBJ_TYPE,
// 2 ORA_DICT_OBJ_OWNER, 3 ORA_DICT_OBJ_NAME, 4 ORA_LOGIN_USER; NULL outside a trigger.
void fnEvent(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const SessionEnv &env = envOf(ctx);
    switch (sqlite3_value_int(argv[0])) {
    case 0:
        resultText(ctx, env.sysEvent);
        break;
    case 1:
        resultText(ctx, env.eventObjectType);
        break;
    case 2:
        resultText(ctx, env.eventObjectOwner);
        break;
    case 3:
        resultText(ctx, env.eventObjectName);
        break;
    default:
        resultText(ctx, env.user);
    }
}

// ora_constraint_violated(tag, message, initially deferred): raised by the triggers of a
// deferrable constraint. A deferred constraint notes the breach for COMMIT; an immediate one
// fails the statement with the message.
void fnConstraintViolated(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    SessionEnv &env = envOf(ctx);
    const QString tag = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])));
    bool deferred = sqlite3_value_int(argv[2]) != 0;
    if (env.constraintsAll >= 0)
        deferred = env.constraintsAll == 1;
    if (const auto it = env.constraintModes.constFind(tag); it != env.constraintModes.constEnd())
        deferred = *it;
    if (!deferred) {
        reportError(ctx, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[1]))));
        return;
    }
    env.pendingConstraints.insert(tag);
    sqlite3_result_null(ctx);
}

void fnUid(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_int64(ctx, envOf(ctx).uid);
}

QString languageText(const SessionEnv &env)
{
    return env.nlsLanguage + QLatin1Char('_') + env.nlsTerritory + QStringLiteral(".AL32UTF8");
}

void fnUserenv(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const SessionEnv &env = envOf(ctx);
    const QString p = stringArg(ctx, argv[0]).trimmed().toUpper();
    if (p == QLatin1String("SESSIONID") || p == QLatin1String("SID"))
        sqlite3_result_int64(ctx, env.sid);
    else if (p == QLatin1String("ENTRYID"))
        sqlite3_result_int64(ctx, 0);
    else if (p == QLatin1String("INSTANCE"))
        sqlite3_result_int64(ctx, 1);
    else if (p == QLatin1String("SCHEMAID"))
        sqlite3_result_int64(ctx, env.uid);
    else if (p == QLatin1String("TERMINAL"))
        resultText(ctx, env.terminal);
    else if (p == QLatin1String("LANGUAGE"))
        resultText(ctx, languageText(env));
    else if (p == QLatin1String("LANG"))
        resultText(ctx, QStringLiteral("US"));
    else if (p == QLatin1String("ISDBA"))
        resultText(ctx,
            env.user.compare(QLatin1String("SYS"), Qt::CaseInsensitive) == 0 ? QStringLiteral("TRUE")
                                                                             : QStringLiteral("FALSE"));
    else if (p == QLatin1String("CLIENT_INFO"))
        resultText(ctx, env.clientInfo);
    else
        fail(2003, QStringLiteral("invalid USERENV parameter"));
}

std::optional<QString> userenvValue(const SessionEnv &env, const QString &p)
{
    const QString none;
    const QHash<QString, QString> values = {
        {QStringLiteral("ACTION"), env.action},
        {QStringLiteral("AUTHENTICATED_IDENTITY"), env.user},
        {QStringLiteral("AUTHENTICATION_METHOD"), QStringLiteral("PASSWORD")},
        {QStringLiteral("AUDITED_CURSORID"), none},
        {QStringLiteral("BG_JOB_ID"), none},
        {QStringLiteral("CDB_NAME"), none},
        {QStringLiteral("CLIENT_IDENTIFIER"), none},
        {QStringLiteral("CLIENT_INFO"), env.clientInfo},
        {QStringLiteral("CLIENT_PROGRAM_NAME"), env.program},
        {QStringLiteral("CON_ID"), QStringLiteral("0")},
        {QStringLiteral("CON_NAME"), env.dbName},
        {QStringLiteral("CURRENT_BIND"), none},
        {QStringLiteral("CURRENT_EDITION_NAME"), QStringLiteral("ORA$BASE")},
        {QStringLiteral("CURRENT_SCHEMA"), env.schema.isEmpty() ? env.user : env.schema},
        {QStringLiteral("CURRENT_SCHEMAID"), QString::number(env.uid)},
        {QStringLiteral("CURRENT_SQL"), none},
        {QStringLiteral("CURRENT_USER"), env.user},
        {QStringLiteral("CURRENT_USERID"), QString::number(env.uid)},
        {QStringLiteral("DATABASE_ROLE"), QStringLiteral("PRIMARY")},
        {QStringLiteral("DB_DOMAIN"), none},
        {QStringLiteral("DB_NAME"), env.dbName},
        {QStringLiteral("DB_UNIQUE_NAME"), env.dbName},
        {QStringLiteral("DBLINK_INFO"), none},
        {QStringLiteral("ENTERPRISE_IDENTITY"), none},
        {QStringLiteral("ENTRYID"), QStringLiteral("0")},
        {QStringLiteral("FG_JOB_ID"), QStringLiteral("0")},
        {QStringLiteral("GLOBAL_CONTEXT_MEMORY"), QStringLiteral("0")},
        {QStringLiteral("GLOBAL_UID"), none},
        {QStringLiteral("HOST"), env.host},
        {QStringLiteral("IDENTIFICATION_TYPE"), QStringLiteral("LOCAL")},
        {QStringLiteral("INSTANCE"), QStringLiteral("1")},
        {QStringLiteral("INSTANCE_NAME"), env.instanceName},
        {QStringLiteral("IP_ADDRESS"), none},
        {QStringLiteral("ISDBA"),
            env.user.compare(QLatin1String("SYS"), Qt::CaseInsensitive) == 0 ? QStringLiteral("TRUE")
                                                                             : QStringLiteral("FALSE")},
        {QStringLiteral("LANG"), QStringLiteral("US")},
        {QStringLiteral("LANGUAGE"), languageText(env)},
        {QStringLiteral("MODULE"), env.module},
        {QStringLiteral("NETWORK_PROTOCOL"), none},
        {QStringLiteral("NLS_CALENDAR"), QStringLiteral("GREGORIAN")},
        {QStringLiteral("NLS_CURRENCY"), env.nlsCurrency},
        {QStringLiteral("NLS_DATE_FORMAT"), env.nlsDateFormat},
        {QStringLiteral("NLS_DATE_LANGUAGE"), env.nlsDateLanguage},
        {QStringLiteral("NLS_SORT"), QStringLiteral("BINARY")},
        {QStringLiteral("NLS_TERRITORY"), env.nlsTerritory},
        {QStringLiteral("OS_USER"), env.osUser},
        {QStringLiteral("PLATFORM_SLASH"), QStringLiteral("/")},
        {QStringLiteral("POLICY_INVOKER"), none},
        {QStringLiteral("PROXY_ENTERPRISE_IDENTITY"), none},
        {QStringLiteral("PROXY_USER"), none},
        {QStringLiteral("PROXY_USERID"), none},
        {QStringLiteral("SERVER_HOST"), env.host},
        {QStringLiteral("SERVICE_NAME"), env.dbName},
        {QStringLiteral("SESSION_EDITION_ID"), QStringLiteral("134")},
        {QStringLiteral("SESSION_EDITION_NAME"), QStringLiteral("ORA$BASE")},
        {QStringLiteral("SESSION_USER"), env.user},
        {QStringLiteral("SESSION_USERID"), QString::number(env.uid)},
        {QStringLiteral("SESSION_TIMEZONE"), env.timeZone},
        {QStringLiteral("SESSIONID"), QString::number(env.sid)},
        {QStringLiteral("SID"), QString::number(env.sid)},
        {QStringLiteral("STATEMENTID"), none},
        {QStringLiteral("TERMINAL"), env.terminal},
    };
    const auto it = values.constFind(p);
    if (it == values.constEnd())
        return std::nullopt;
    return *it;
}

void fnSysContext(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const QString ns = stringArg(ctx, argv[0]).trimmed().toUpper();
    const QString p = stringArg(ctx, argv[1]).trimmed().toUpper();
    if (ns != QLatin1String("USERENV")) {
        // A context no package has set holds nothing.
        sqlite3_result_null(ctx);
        return;
    }
    const std::optional<QString> value = userenvValue(envOf(ctx), p);
    if (!value)
        fail(2003, QStringLiteral("invalid USERENV parameter"));
    qint64 length = argc > 2 ? integerArg(ctx, argv[2]) : 256;
    if (length < 1 || length > 4000)
        length = 256;
    QString text = *value;
    if (text.toUtf8().size() > length)
        text = QString::fromUtf8(text.toUtf8().left(length));
    resultText(ctx, text);
}

void fnSysGuid(sqlite3_context *ctx, int, sqlite3_value **)
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    sqlite3_result_blob(ctx, words, sizeof words, SQLITE_TRANSIENT);
}

// ---------------------------------------------------------------------------------------------
// ROWID: object id (6), file (3), block (6), row (3) in Oracle's base-64 digits. The SQLite rowid
// is split over them so that every 64-bit rowid survives: bits 0-11 and 48-53 in the row field,
// 12-47 in the block, 54-63 in the file field above a base of 1, so a rowid below 2^54 always
// shows file "AAB" as Oracle's first data file would.

const char kRowidDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void appendBase64(std::string &out, quint64 value, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out.push_back(kRowidDigits[(value >> (6 * i)) & 63]);
}

void fnRowid(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const quint64 object = quint64(integerArg(ctx, argv[0])) & ((quint64(1) << 36) - 1);
    const quint64 rowid = quint64(integerArg(ctx, argv[1]));
    const quint64 row = (rowid & 0xFFF) | (((rowid >> 48) & 0x3F) << 12);
    const quint64 block = (rowid >> 12) & ((quint64(1) << 36) - 1);
    const quint64 file = (rowid >> 54) + 1;
    std::string text;
    appendBase64(text, object, 6);
    appendBase64(text, file, 3);
    appendBase64(text, block, 6);
    appendBase64(text, row, 3);
    resultUtf8(ctx, text);
}

void fnRowidRow(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const std::string_view text = typeOf(argv[0]) == SQLITE_TEXT ? utf8Of(argv[0]) : std::string_view();
    if (text.size() != 18) {
        sqlite3_result_null(ctx);
        return;
    }
    quint64 fields[4] = {0, 0, 0, 0};
    const int widths[4] = {6, 3, 6, 3};
    size_t at = 0;
    for (int f = 0; f < 4; ++f) {
        for (int i = 0; i < widths[f]; ++i) {
            const char *p = std::strchr(kRowidDigits, text[at++]);
            if (!p || !*p) {
                sqlite3_result_null(ctx);
                return;
            }
            fields[f] = fields[f] << 6 | quint64(p - kRowidDigits);
        }
    }
    const quint64 file = fields[1], block = fields[2], row = fields[3];
    if (file < 1 || file > 1024) {
        sqlite3_result_null(ctx);
        return;
    }
    const quint64 rowid = ((file - 1) << 54) | ((row >> 12) << 48) | (block << 12) | (row & 0xFFF);
    sqlite3_result_int64(ctx, qint64(rowid));
}

// ORA_HASH(expr [, max_bucket [, seed]]): a bucket from 0 to max_bucket (4294967295 when not
// given). The hash is LOCAL's own (FNV-1a over the value's text), stable from run to run; its
// numbers are not those an Oracle server gives.
void fnOraHash(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const qint64 maxBucket = argc > 1 ? integerArg(ctx, argv[1]) : 4294967295LL;
    const qint64 seed = argc > 2 ? integerArg(ctx, argv[2]) : 0;
    if (maxBucket < 0 || maxBucket > 4294967295LL || seed < 0 || seed > 4294967295LL) {
        reportError(ctx, EngineError(1428, QStringLiteral("argument is out of range")).message());
        return;
    }
    quint64 h = 14695981039346656037ULL ^ quint64(seed);
    const QByteArray text = stringArg(ctx, argv[0]).toUtf8();
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    sqlite3_result_int64(ctx, qint64((h ^ (h >> 32)) % quint64(maxBucket + 1)));
}

// STANDARD_HASH(expr [, 'SHA1' | 'SHA256' | 'SHA384' | 'SHA512' | 'MD5']) over the value's text.
void fnStandardHash(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const QString method = argc > 1 ? stringArg(ctx, argv[1]).toUpper() : QStringLiteral("SHA1");
    static const QHash<QString, QCryptographicHash::Algorithm> methods
        = {{QStringLiteral("SHA1"), QCryptographicHash::Sha1},
            {QStringLiteral("SHA256"), QCryptographicHash::Sha256},
            {QStringLiteral("SHA384"), QCryptographicHash::Sha384},
            {QStringLiteral("SHA512"), QCryptographicHash::Sha512},
            {QStringLiteral("MD5"), QCryptographicHash::Md5}};
    const auto it = methods.constFind(method);
    if (it == methods.constEnd()) {
        reportError(
            ctx, EngineError(45776, QStringLiteral("Unsupported hash method %1").arg(method)).message());
        return;
    }
    const QByteArray bytes = typeOf(argv[0]) == SQLITE_BLOB
        ? QByteArray(static_cast<const char *>(sqlite3_value_blob(argv[0])), sqlite3_value_bytes(argv[0]))
        : stringArg(ctx, argv[0]).toUtf8();
    resultBlob(ctx, QCryptographicHash::hash(bytes, *it));
}

// IS JSON as Oracle 19c has it: an object or an array, in text or in a BLOB.
void fnIsJson(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QByteArray text = typeOf(argv[0]) == SQLITE_BLOB
        ? QByteArray(static_cast<const char *>(sqlite3_value_blob(argv[0])), sqlite3_value_bytes(argv[0]))
        : QByteArray(
            reinterpret_cast<const char *>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    sqlite3_result_int(
        ctx, error.error == QJsonParseError::NoError && (doc.isObject() || doc.isArray()) ? 1 : 0);
}

// JSON_VALUE's answer from the JSON text of what its path found (SQLite's "->"): a scalar as
// SQL text, or as a number when the second argument is 1; NULL for an object, an array or
// JSON's null, and for a text that is no number when a number is asked for (NULL ON ERROR).
void jsonScalarResult(sqlite3_context *ctx, std::string_view t, bool numeric)
{
    if (t.empty() || t.front() == '{' || t.front() == '[' || t == "null") {
        sqlite3_result_null(ctx);
        return;
    }
    if (numeric && (t.front() == '-' || (t.front() >= '0' && t.front() <= '9'))) {
        // A JSON number, the common case, read without a detour through QString.
        qint64 whole = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), whole);
        if (ec == std::errc() && end == t.data() + t.size()) {
            sqlite3_result_int64(ctx, whole);
            return;
        }
        resultDouble(ctx, std::strtod(std::string(t).c_str(), nullptr));
        return;
    }
    QString text;
    if (t.front() == '"') {
        if (t.find('\\') == std::string_view::npos) {
            text = QString::fromUtf8(t.data() + 1, qsizetype(t.size()) - 2);
        } else {
            const QByteArray wrapped = QByteArray("[") + QByteArray(t.data(), qsizetype(t.size())) + ']';
            text = QJsonDocument::fromJson(wrapped).array().first().toString();
        }
    } else {
        if (numeric && (t == "true" || t == "false")) {
            sqlite3_result_null(ctx);
            return;
        }
        text = QString::fromUtf8(t.data(), qsizetype(t.size()));
    }
    if (!numeric) {
        resultText(ctx, text);
        return;
    }
    bool ok = false;
    const qint64 whole = text.toLongLong(&ok);
    if (ok) {
        sqlite3_result_int64(ctx, whole);
        return;
    }
    const double d = text.toDouble(&ok);
    if (ok)
        resultDouble(ctx, d);
    else
        sqlite3_result_null(ctx);
}

void fnJsonScalar(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    jsonScalarResult(ctx, utf8Of(argv[0]), sqlite3_value_int(argv[1]) != 0);
}

// ora_json_value(document, path, numeric): JSON_VALUE with NULL ON ERROR for a path of member
// names and positions, in one pass over the document that also checks it is well formed (a
// document that is not gives NULL). The path is read once a statement.
void fnJsonValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const auto *path = static_cast<const json::SimplePath *>(sqlite3_get_auxdata(ctx, 1));
    std::optional<json::SimplePath> parsed;
    if (!path) {
        parsed = json::parseSimplePath(utf8Of(argv[1]));
        if (!parsed) {
            reportError(ctx, QStringLiteral("ORA-40597: JSON path expression syntax error"));
            return;
        }
        // SQLite keeps the copy for the next rows (or frees it at once when it cannot).
        sqlite3_set_auxdata(ctx, 1, new json::SimplePath(*parsed),
            [](void *p) { delete static_cast<json::SimplePath *>(p); });
        path = &*parsed;
    }
    const std::string_view document = typeOf(argv[0]) == SQLITE_BLOB
        ? std::string_view(
            static_cast<const char *>(sqlite3_value_blob(argv[0])), size_t(sqlite3_value_bytes(argv[0])))
        : utf8Of(argv[0]);
    const json::ScanResult r = json::scan(document, *path);
    if (!r.wellFormed) {
        sqlite3_result_null(ctx);
        return;
    }
    jsonScalarResult(ctx, r.value, sqlite3_value_int(argv[2]) != 0);
}

// JSON_ARRAY with ABSENT ON NULL, its default: the NULL arguments are left out. An argument that
// is JSON itself (another JSON function's result) goes in as it is.
void fnJsonArray(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QByteArray out("[");
    bool first = true;
    for (int i = 0; i < argc; ++i) {
        if (typeOf(argv[i]) == SQLITE_NULL)
            continue;
        if (!first)
            out += ',';
        first = false;
        appendJsonValue(out, argv[i]);
    }
    out += ']';
    resultJson(ctx, out);
}

constexpr ScalarDef kFunctions[] = {
    {"ora_is_json", 1, 1, strict<fnIsJson>, true},
    {"ora_json_scalar", 2, 2, strict<fnJsonScalar>, true},
    {"ora_json_value", 3, 3, strict<fnJsonValue>, true},
    {"ora_ora_hash", 1, 3, strict<fnOraHash>, true},
    {"ora_standard_hash", 1, 2, strict<fnStandardHash>, true},
    {"ora_json_array", 0, -1, loose<fnJsonArray>, true},
    {"ora_user", 0, 0, loose<fnUser>, false},
    {"ora_event", 1, 1, loose<fnEvent>, false},
    {"ora_constraint_violated", 3, 3, loose<fnConstraintViolated>, false},
    {"ora_uid", 0, 0, loose<fnUid>, false},
    {"ora_userenv", 1, 1, strict<fnUserenv>, false},
    {"ora_sys_context", 2, 3, strict<fnSysContext>, false},
    {"ora_sys_guid", 0, 0, loose<fnSysGuid>, false},
    {"ora_rowid", 2, 2, strict<fnRowid>, true},
    {"ora_rowid_row", 1, 1, strict<fnRowidRow>, true},
};

} // namespace

std::span<const ScalarDef> miscFunctions()
{
    return kFunctions;
}

} // namespace engine::builtin
