// Binds of the session's statements: values turned into what SQLite stores (Oracle's '' is
// NULL, dates as storage texts), the store rules of a column applied to a value bound straight
// into it, and the plain cases bound with no conversion at all, which is most of the per-call
// work of a loop of INSERTs.
#include "engine/core/SqliteUtil.h"
#include "engine/functions/SqlFunctions.h"
#include "engine/functions/StoreFunctions.h"
#include "engine/session/SessionInternals.h"

#include <QDateTime>
#include <QTime>
#include <QVariant>

#include <algorithm>

namespace engine {

namespace {

QVariant storageValue(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return dateToStorage(v.toDateTime()).size()
            ? QVariant(v.toDateTime().time().msec() ? timestampToStorage(v.toDateTime())
                                                    : dateToStorage(v.toDateTime()))
            : QVariant();
    case QMetaType::QDate:
        return dateToStorage(QDateTime(v.toDate(), QTime(0, 0)));
    case QMetaType::QString:
        return v.toString().isEmpty() ? QVariant() : v;
    case QMetaType::Bool:
        return qint64(v.toBool() ? 1 : 0);
    default:
        return v;
    }
}

// The statement's parameter number of each bind name (0 when the text does not use it).
std::vector<int> parameterIndexes(sqlite3_stmt *stmt, const QStringList &names)
{
    std::vector<int> out;
    out.reserve(size_t(names.size()));
    for (const QString &name : names)
        out.push_back(sqlite3_bind_parameter_index(stmt, (QLatin1Char(':') + name).toUtf8().constData()));
    return out;
}

// A bound value as SQLite would hold it once bound (bindValue), for the store rules.
Cell boundCell(const QVariant &v)
{
    Cell c;
    if (!v.isValid() || v.isNull())
        return c;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool:
        c.type = SQLITE_INTEGER;
        c.i = v.typeId() == QMetaType::Bool ? (v.toBool() ? 1 : 0) : v.toLongLong();
        return c;
    case QMetaType::Double:
    case QMetaType::Float:
        c.type = SQLITE_FLOAT;
        c.d = v.toDouble();
        return c;
    case QMetaType::QByteArray:
        c.type = SQLITE_BLOB; // the store rules read it as text
        c.text = QString::fromUtf8(v.toByteArray());
        return c;
    case QMetaType::QString:
        c.text = v.toString();
        c.type = c.text.isEmpty() ? SQLITE_NULL : SQLITE_TEXT; // Oracle's '' is NULL
        return c;
    default: {
        const QVariant stored = storageValue(v);
        if (stored.typeId() == QMetaType::QString) {
            c.type = SQLITE_TEXT;
            c.text = stored.toString();
        } else if (stored.isValid()) {
            c.type = SQLITE_INTEGER;
            c.i = stored.toLongLong();
        }
        return c;
    }
    }
}

int bindCell(sqlite3_stmt *stmt, int idx, const Cell &c)
{
    switch (c.type) {
    case SQLITE_INTEGER:
        return sqlite3_bind_int64(stmt, idx, c.i);
    case SQLITE_FLOAT:
        return sqlite3_bind_double(stmt, idx, c.d);
    case SQLITE_NULL:
        return sqlite3_bind_null(stmt, idx);
    default: {
        // Qt's UTF-8 conversion is far quicker than SQLite's from UTF-16, which the UTF-8
        // database would otherwise run on every bound text.
        const QByteArray utf8 = c.text.toUtf8();
        return sqlite3_bind_text64(
            stmt, idx, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

int bindValue(sqlite3_stmt *stmt, int idx, const QVariant &v)
{
    if (v.typeId() == QMetaType::QByteArray && !v.isNull()) {
        const QByteArray ba = v.toByteArray();
        return sqlite3_bind_blob64(stmt, idx, ba.constData(), sqlite3_uint64(ba.size()), SQLITE_TRANSIENT);
    }
    return bindCell(stmt, idx, boundCell(v));
}

// Binds a value for a column with the column's store rules applied, as the store function
// would have applied them in the SQL.
int bindStored(sqlite3_stmt *stmt, int idx, const QVariant &v, const BindStore &store)
{
    Cell c = boundCell(v);
    QString error;
    const OraType &t = store.type;
    const bool ok = t.isNumeric()
        ? storeNumberCell(c, t.precision, t.scale, &error)
        : storeCharCell(c, t.length, t.lengthInCharacters(), t.blankPadded(), store.column, &error);
    if (!ok)
        throw EngineError(error.mid(4, 5).toInt(), error.mid(11));
    return bindCell(stmt, idx, c);
}

// What bindDirect checks of a column's store rule (integerFits and storeCharCell's length
// test, with the type's questions answered once).
DirectRule directRule(const BindStore &store)
{
    DirectRule r;
    const OraType &t = store.type;
    r.numeric = t.isNumeric();
    if (r.numeric) {
        // As integerFits: exact below 2^53, where its double comparison agrees.
        constexpr qint64 kExact = qint64(1) << 53;
        r.anyInteger = t.precision <= 0 && t.scale == -1;
        const int scale = t.scale == -1 ? 0 : t.scale;
        const int digits = (t.precision > 0 ? t.precision : 38) - scale;
        if (scale >= 0 && digits >= 0) {
            r.limit = 1;
            for (int d = 0; d < digits && r.limit < kExact; ++d)
                r.limit *= 10;
            r.limit = std::min(r.limit, kExact);
        }
    } else {
        r.length = t.length > 0 ? t.length : 0;
        r.chars = t.lengthInCharacters();
        r.padded = t.blankPadded();
    }
    return r;
}

// The UTF-8 of a text into buffer, reusing its room. ASCII, most of what is bound, is narrowed
// in place; anything else goes through Qt's converter.
void utf8Into(const QString &s, std::string &buffer)
{
    const qsizetype n = s.size();
    const char16_t *in = reinterpret_cast<const char16_t *>(s.constData());
    char16_t high = 0;
    for (qsizetype i = 0; i < n; ++i)
        high |= in[i];
    if (high >= 0x80) {
        const QByteArray utf8 = s.toUtf8();
        buffer.assign(utf8.constData(), size_t(utf8.size()));
        return;
    }
    buffer.resize(size_t(n));
    char *out = buffer.data();
    for (qsizetype i = 0; i < n; ++i)
        out[i] = char(in[i]);
}

// Binds the plain cases, a whole number or a text, straight from the value: no Cell, and a
// text's UTF-8 kept in buffer, which outlives the statement's use of it (SQLITE_STATIC), rather
// than copied by SQLite on every call. False for any other value, and for one the column's store
// rules (rule, null for none) would change or refuse: the general path handles those.
bool bindDirect(
    sqlite3_stmt *stmt, int idx, const QVariant &v, const DirectRule *rule, std::string &buffer, int *rc)
{
    const int type = v.typeId();
    switch (type) {
    case QMetaType::LongLong:
    case QMetaType::Int: {
        if (v.data_ptr().is_null) // a variant made of the type alone, as an OUT bind starts
            return false;
        const qint64 i = type == QMetaType::LongLong ? *static_cast<const qlonglong *>(v.constData())
                                                     : *static_cast<const int *>(v.constData());
        if (rule && !(rule->numeric && (rule->anyInteger || (i > -rule->limit && i < rule->limit))))
            return false;
        *rc = sqlite3_bind_int64(stmt, idx, i);
        return true;
    }
    case QMetaType::QString: {
        const QString &s = *static_cast<const QString *>(v.constData());
        if (s.isEmpty()) { // Oracle's '' is NULL, for every column kind
            *rc = sqlite3_bind_null(stmt, idx);
            return true;
        }
        if (rule && rule->numeric)
            return false;
        utf8Into(s, buffer);
        if (rule) {
            const qsizetype actual = rule->chars ? s.size() : qsizetype(buffer.size());
            if (rule->length > 0 && (actual > rule->length || (rule->padded && actual < rule->length)))
                return false;
        }
        *rc = sqlite3_bind_text64(
            stmt, idx, buffer.data(), sqlite3_uint64(buffer.size()), SQLITE_STATIC, SQLITE_UTF8);
        return true;
    }
    default:
        return false;
    }
}

// Bind names are upper case: equal when the same characters, compared in place (they are a few
// characters long, shorter than a call to memcmp).
bool sameName(const QString &a, const QString &b)
{
    const qsizetype n = a.size();
    if (n != b.size())
        return false;
    const QChar *p = a.constData(), *q = b.constData();
    if (p == q)
        return true;
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] != q[i])
            return false;
    return true;
}

// The store rule of each bind name (see BindPlan).
std::vector<int> storeIndexes(const QStringList &names, const std::vector<BindStore> &stores)
{
    std::vector<int> out(size_t(names.size()), -1);
    for (qsizetype n = 0; n < names.size(); ++n)
        for (size_t k = 0; k < stores.size(); ++k)
            if (sameName(stores[k].bind, names[n]))
                out[size_t(n)] = int(k);
    return out;
}

} // namespace

void bindAll(sqlite3 *db, sqlite3_stmt *stmt, const QStringList &names, std::vector<EngineBind> &binds,
    const std::vector<int> *indexes, BindPlan plan)
{
    const std::vector<int> computed = indexes ? std::vector<int>() : parameterIndexes(stmt, names);
    const std::vector<int> &idx = indexes ? *indexes : computed;
    for (qsizetype n = 0; n < names.size(); ++n) {
        const QString &name = names[n];
        // The last bind of the name wins.
        const EngineBind *b = nullptr;
        for (auto x = binds.rbegin(); x != binds.rend() && !b; ++x)
            if (x->name.size() == name.size()
                && (sameName(x->name, name) || x->name.compare(name, Qt::CaseInsensitive) == 0))
                b = &*x;
        if (!b)
            throw EngineError(1008, QStringLiteral("not all variables bound"));
        if (idx[size_t(n)] == 0)
            continue;
        const int k = plan.stores && plan.storeOf ? (*plan.storeOf)[size_t(n)] : -1;
        const BindStore *store = k >= 0 ? &(*plan.stores)[size_t(k)] : nullptr;
        int rc = SQLITE_OK;
        DirectRule own;
        const DirectRule *rule = nullptr;
        if (store) {
            if (plan.rules) {
                rule = &(*plan.rules)[size_t(k)];
            } else {
                own = directRule(*store);
                rule = &own;
            }
        }
        if (!plan.texts || !bindDirect(stmt, idx[size_t(n)], b->value, rule, (*plan.texts)[size_t(n)], &rc))
            rc = store ? bindStored(stmt, idx[size_t(n)], b->value, *store)
                       : bindValue(stmt, idx[size_t(n)], b->value);
        if (rc != SQLITE_OK)
            throw sqliteError(db, rc);
    }
}

sqlite3_stmt *prepare(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw sqliteError(db, rc, sql);
    }
    return stmt;
}

void prepareStatements(sqlite3 *db, PreparedEntry &entry)
{
    const Translation &t = entry.translation;
    for (const QString &text : t.sql) {
        entry.stmts.push_back(prepare(db, text));
        entry.indexes.push_back(parameterIndexes(entry.stmts.back(), t.binds));
        entry.texts.emplace_back(size_t(t.binds.size()));
    }
    entry.storeOf = storeIndexes(t.binds, t.bindStores);
    entry.rules.clear();
    for (const BindStore &store : t.bindStores)
        entry.rules.push_back(directRule(store));
}

} // namespace engine
