#include "engine/core/SqliteUtil.h"

#include <QRegularExpression>

namespace engine {

EngineError errorFromMessage(const QString &message)
{
    static const QRegularExpression ora(QStringLiteral("^ORA-(\\d{5}): ([\\s\\S]*)$"));
    const auto m = ora.match(message);
    if (m.hasMatch())
        return EngineError(m.captured(1).toInt(), m.captured(2));
    // SQLite's own words for what Oracle reports with a code of its own.
    struct Known
    {
        const char *prefix;
        int code;
        const char *text;
    };
    static const Known known[] = {
        {"ESCAPE expression must be a single character", 1425,
            "escape character must be character string of length 1"},
        {"misuse of aggregate", 934, "group function is not allowed here"},
        {"misuse of window function", 30483, "window  functions are not allowed here"},
        {"wrong number of arguments to function", 909, "invalid number of arguments"},
        {"no such function", 904, "invalid identifier"},
        {"no such table", 942, "table or view does not exist"},
        {"no such column", 904, "invalid identifier"},
        {"ambiguous column name", 918, "column ambiguously defined"},
        {"datatype mismatch", 932, "inconsistent datatypes"},
        {"row value misused", 920, "invalid relational operator"},
        {"aggregate functions are not allowed in the GROUP BY clause", 934,
            "group function is not allowed here"},
        {"integer overflow", 1426, "numeric overflow"},
        {"string or blob too big", 1489, "result of string concatenation is too long"},
        {"parser stack overflow", 3095, "expression level is too deep"},
        {"malformed JSON", 40441, "JSON syntax error"},
        {"JSON path error", 40597, "JSON path expression syntax error"},
        {"JSON cannot hold BLOB values", 40441, "JSON syntax error"},
        {"Expression tree is too large", 3095, "expression level is too deep"},
    };
    for (const Known &k : known)
        if (message.startsWith(QLatin1String(k.prefix)))
            return EngineError(k.code, QString::fromLatin1(k.text));
    static const QRegularExpression subCols(
        QStringLiteral("^sub-select returns (\\d+) columns - expected (\\d+)"));
    if (const auto sm = subCols.match(message); sm.hasMatch())
        return sm.captured(1).toInt() > sm.captured(2).toInt()
            ? EngineError(913, QStringLiteral("too many values"))
            : EngineError(947, QStringLiteral("not enough values"));
    return EngineError(600, QStringLiteral("internal error code, arguments: [sqlite], [%1]").arg(message));
}

EngineError sqliteError(sqlite3 *db, int rc, const QString &context)
{
    const int code = rc & 0xff;
    if (code == SQLITE_INTERRUPT)
        return EngineError(1013, QStringLiteral("user requested cancel of current operation"));
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        return EngineError(
            54, QStringLiteral("resource busy and acquire with NOWAIT specified or timeout expired"));
    if (code == SQLITE_FULL)
        return EngineError(1653, QStringLiteral("unable to extend table by 8 in tablespace USERS"));
    if (code == SQLITE_READONLY)
        return EngineError(16000, QStringLiteral("database or pluggable database open for read-only access"));
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
        return EngineError(1578, QStringLiteral("ORACLE data block corrupted (file # 1, block # 1)"));
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    EngineError e = errorFromMessage(msg);
    if (e.code() == 600 && !context.isEmpty())
        return EngineError(600,
            QStringLiteral("internal error code, arguments: [sqlite], [%1], [%2]")
                .arg(msg, context.size() > 300 ? context.left(300) + QStringLiteral("...") : context));
    return e;
}

SqlStmt::SqlStmt(sqlite3 *db, const QString &sql)
    : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK) {
        EngineError e = sqliteError(db, rc, sql);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw e;
    }
}

SqlStmt::~SqlStmt()
{
    sqlite3_finalize(m_stmt);
}

SqlStmt &SqlStmt::bind(int index, const QVariant &v)
{
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob64(
                m_stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text64(
                m_stmt, index, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        }
    }
    if (rc != SQLITE_OK)
        throw sqliteError(m_db, rc);
    return *this;
}

bool SqlStmt::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    EngineError e = sqliteError(m_db, rc, QString::fromUtf8(sqlite3_sql(m_stmt)));
    sqlite3_reset(m_stmt);
    throw e;
}

void SqlStmt::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

QVariant SqlStmt::value(int c) const
{
    switch (sqlite3_column_type(m_stmt, c)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(m_stmt, c));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, c);
    case SQLITE_TEXT:
        return text(c);
    case SQLITE_BLOB:
        return QByteArray(
            static_cast<const char *>(sqlite3_column_blob(m_stmt, c)), sqlite3_column_bytes(m_stmt, c));
    default:
        return {};
    }
}

QString SqlStmt::text(int c) const
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, c));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, c)) : QString();
}

qint64 SqlStmt::integer(int c) const
{
    return sqlite3_column_int64(m_stmt, c);
}

bool SqlStmt::isNull(int c) const
{
    return sqlite3_column_type(m_stmt, c) == SQLITE_NULL;
}

void execSql(sqlite3 *db, const QString &sql)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        sqlite3_free(err);
        throw sqliteError(db, rc, sql);
    }
}

QVariant queryValue(sqlite3 *db, const QString &sql, const QVariantList &binds)
{
    SqlStmt st(db, sql);
    for (int i = 0; i < binds.size(); ++i)
        st.bind(i + 1, binds[i]);
    return st.step() ? st.value(0) : QVariant();
}

} // namespace engine
