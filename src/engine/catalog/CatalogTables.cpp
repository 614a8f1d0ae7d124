// The catalog tables of the LOCAL instance: their creation in a new database (catalog.sql), the
// tables later builds added (catalog-upgrade.sql and the other DDL files' own tables), and how
// their text columns encode lists: the options of a table, index or partition, and the JSON
// arrays of key columns.
#include "engine/catalog/CatalogInternals.h"
#include "engine/catalog/CatalogStamps.h"
#include "engine/core/EngineError.h"
#include "engine/core/SqliteUtil.h"
#include "engine/ddl/QueueDdl.h"

#include <QFile>
#include <QHash>
#include <QStringList>

static void initCatalogResources()
{
    Q_INIT_RESOURCE(catalog);
}

namespace engine {

namespace {

// One of the catalog scripts compiled into the program.
QString catalogScript(const QString &name)
{
    initCatalogResources();
    QFile file(QStringLiteral(":/catalog/") + name);
    if (!file.open(QIODevice::ReadOnly))
        fail(1507,
            QStringLiteral("database not mounted: the catalog script %1 is missing from the program")
                .arg(name));
    return QString::fromUtf8(file.readAll());
}

// Whether the word after COMPRESS is its value (a prefix length, a level) rather than the next
// option.
bool isCompressionLevel(const QString &word)
{
    static const char *const levels[] = {"BASIC", "ADVANCED"};
    static const char *const levelPrefixes[] = {"FOR_", "OLTP", "QUERY", "ARCHIVE"};
    bool number = false;
    word.toInt(&number);
    if (number)
        return true;
    for (const char *level : levels)
        if (word == QLatin1String(level))
            return true;
    for (const char *prefix : levelPrefixes)
        if (word.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

} // namespace

void bootstrapCatalog(sqlite3 *db)
{
    execSql(db, catalogScript(QStringLiteral("catalog.sql")));
    const QString salt = newSalt();
    SqlStmt(db,
        QStringLiteral(
            "INSERT INTO \"vm$users\" (user_id, username, password_hash, salt, default_tablespace, "
            "temporary_tablespace, created) VALUES (0, 'SYS', ?, ?, 'SYSTEM', 'TEMP', ?)"))
        .bindAll(hashPassword(QStringLiteral("CHANGE_ON_INSTALL"), salt), salt, catalogTime())
        .run();
    SqlStmt(db,
        QStringLiteral("INSERT INTO \"vm$users\" (user_id, username, account_status, created) "
                       "VALUES (1, 'PUBLIC', 'LOCKED', ?)"))
        .bindAll(catalogTime())
        .run();
}

QString catalogUpgradeStamp()
{
    return QString::number(qHash(catalogScript(QStringLiteral("catalog-upgrade.sql"))), 16);
}

void upgradeCatalog(sqlite3 *db)
{
    execSql(db, catalogScript(QStringLiteral("catalog-upgrade.sql")));
    createQueueCatalog(db);
    // Columns later builds added to catalog tables of earlier ones.
    if (!queryValue(
            db, QStringLiteral("SELECT 1 FROM pragma_table_info('vm$views') WHERE name = 'create_text'"))
             .isValid())
        execSql(db, QStringLiteral("ALTER TABLE \"vm$views\" ADD COLUMN create_text TEXT"));
    if (!queryValue(
            db, QStringLiteral("SELECT 1 FROM pragma_table_info('vm$views') WHERE name = 'restriction_name'"))
             .isValid())
        execSql(db, QStringLiteral("ALTER TABLE \"vm$views\" ADD COLUMN restriction_name TEXT"));
    if (!queryValue(
            db, QStringLiteral("SELECT 1 FROM pragma_table_info('vm$constraints') WHERE name = 'rely'"))
             .isValid())
        execSql(db, QStringLiteral("ALTER TABLE \"vm$constraints\" ADD COLUMN rely TEXT"));
    if (!queryValue(db,
            QStringLiteral(
                "SELECT 1 FROM pragma_table_info('vm$part_objects') WHERE name = 'ref_constraint'"))
             .isValid())
        execSql(db, QStringLiteral("ALTER TABLE \"vm$part_objects\" ADD COLUMN ref_constraint TEXT"));
}

OptionList readOptions(const QString &text)
{
    static const QStringList twoWords = {QStringLiteral("ENABLE ROW MOVEMENT"),
        QStringLiteral("DISABLE ROW MOVEMENT"), QStringLiteral("SEGMENT CREATION"),
        QStringLiteral("COMPUTE STATISTICS"), QStringLiteral("MAPPING TABLE"), QStringLiteral("REJECT LIMIT"),
        QStringLiteral("OBJECT IDENTIFIER"), QStringLiteral("FREELIST GROUPS")};
    static const QStringList valued = {QStringLiteral("TABLESPACE"), QStringLiteral("PCTFREE"),
        QStringLiteral("PCTUSED"), QStringLiteral("INITRANS"), QStringLiteral("MAXTRANS"),
        QStringLiteral("PCTTHRESHOLD"), QStringLiteral("PCTVERSION"), QStringLiteral("PARALLEL"),
        QStringLiteral("INSTANCES"), QStringLiteral("ORGANIZATION"), QStringLiteral("INCLUDING"),
        QStringLiteral("OVERFLOW_TABLESPACE"), QStringLiteral("REJECT LIMIT"), QStringLiteral("CLUSTER"),
        QStringLiteral("CLUSTER_COLUMNS"), QStringLiteral("SEGMENT CREATION"),
        QStringLiteral("OBJECT IDENTIFIER"), QStringLiteral("INITIAL"), QStringLiteral("NEXT"),
        QStringLiteral("MINEXTENTS"), QStringLiteral("MAXEXTENTS"), QStringLiteral("PCTINCREASE"),
        QStringLiteral("FREELISTS"), QStringLiteral("FREELIST GROUPS"), QStringLiteral("BUFFER_POOL"),
        QStringLiteral("OPTIMAL"), QStringLiteral("MAXSIZE")};
    OptionList out;
    int i = 0;
    const int n = int(text.size());
    auto word = [&]() {
        while (i < n && text[i] == QLatin1Char(' '))
            ++i;
        if (i < n && text[i] == QLatin1Char('(')) {
            int depth = 0;
            const int start = i;
            do {
                if (text[i] == QLatin1Char('('))
                    ++depth;
                else if (text[i] == QLatin1Char(')'))
                    --depth;
                ++i;
            } while (i < n && depth > 0);
            return text.mid(start, i - start);
        }
        const int start = i;
        while (i < n && text[i] != QLatin1Char(' '))
            ++i;
        return text.mid(start, i - start);
    };
    while (true) {
        QString key = word();
        if (key.isEmpty())
            break;
        const int save = i;
        const QString next = word();
        bool joined = false;
        for (const QString &w : twoWords)
            if (w == key + QLatin1Char(' ') + next
                || w.startsWith(key + QLatin1Char(' ') + next + QLatin1Char(' '))) {
                key += QLatin1Char(' ') + next;
                joined = true;
                if (w != key) {
                    key += QLatin1Char(' ') + word();
                }
                break;
            }
        if (!joined)
            i = save;
        if (key == QLatin1String("STORAGE") || key == QLatin1String("EXTERNAL")
            || key == QLatin1String("LOB")) {
            out << qMakePair(key, word());
        } else if (valued.contains(key)) {
            out << qMakePair(key, word());
        } else if (key == QLatin1String("COMPRESS")) {
            const int at = i;
            const QString v = word();
            if (isCompressionLevel(v))
                out << qMakePair(key, v);
            else {
                i = at;
                out << qMakePair(key, QString());
            }
        } else {
            out << qMakePair(key, QString());
        }
    }
    return out;
}

QString writeOptions(const OptionList &options)
{
    QStringList parts;
    for (const auto &o : options)
        parts << (o.second.isEmpty() ? o.first : o.first + QLatin1Char(' ') + o.second);
    return parts.join(QLatin1Char(' '));
}

OptionList mergeOptions(OptionList old, const OptionList &changes)
{
    static const QList<QStringList> exclusive = {
        {QStringLiteral("LOGGING"), QStringLiteral("NOLOGGING")},
        {QStringLiteral("CACHE"), QStringLiteral("NOCACHE")},
        {QStringLiteral("MONITORING"), QStringLiteral("NOMONITORING")},
        {QStringLiteral("ENABLE ROW MOVEMENT"), QStringLiteral("DISABLE ROW MOVEMENT")},
        {QStringLiteral("PARALLEL"), QStringLiteral("NOPARALLEL"), QStringLiteral("INSTANCES")},
        {QStringLiteral("COMPRESS"), QStringLiteral("NOCOMPRESS")},
        {QStringLiteral("ROWDEPENDENCIES"), QStringLiteral("NOROWDEPENDENCIES")},
        {QStringLiteral("READ_ONLY"), QStringLiteral("READ_WRITE")},
    };
    for (const auto &c : changes) {
        if (c.first == QLatin1String("STORAGE")) {
            OptionList storage;
            for (const auto &o : std::as_const(old))
                if (o.first == QLatin1String("STORAGE"))
                    storage = readOptions(o.second.mid(1).chopped(1));
            storage = mergeOptions(storage, readOptions(c.second.mid(1).chopped(1)));
            old.removeIf([](const auto &o) { return o.first == QLatin1String("STORAGE"); });
            old << qMakePair(
                QStringLiteral("STORAGE"), QLatin1Char('(') + writeOptions(storage) + QLatin1Char(')'));
            continue;
        }
        QStringList drop {c.first};
        for (const QStringList &group : exclusive)
            if (group.contains(c.first) && !(c.first == QLatin1String("INSTANCES")))
                drop = group;
        old.removeIf([&](const auto &o) { return drop.contains(o.first); });
        old << c;
    }
    return old;
}

QString optionOf(const OptionList &options, const QString &key)
{
    for (const auto &o : options)
        if (o.first == key)
            return o.second;
    return {};
}

QString jsonList(const QStringList &items)
{
    QStringList quoted;
    for (QString s : items)
        quoted << QLatin1Char('"')
                + s.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                      .replace(QLatin1Char('"'), QLatin1String("\\\""))
                + QLatin1Char('"');
    return QLatin1Char('[') + quoted.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace engine
