// What the catalog's own files share and nobody else needs: how the catalog tables encode a
// list (the options column, the JSON key column lists), SQLite's storage of a column, the
// foreign key triggers, and the constraint row the table and constraint DDL read back. Private
// to catalog/ and the DDL files that define LocalCatalog's members.
#pragma once

#include "engine/catalog/LocalCatalog.h"

#include <QString>
#include <QStringList>

namespace engine {

// The options of a table, index or partition as recorded ("TABLESPACE USERS PCTFREE 20 STORAGE
// (INITIAL 65536) LOGGING"), read back into keyword and value pairs, and written again.
OptionList readOptions(const QString &text);
QString writeOptions(const OptionList &options);
// The options after an ALTER: a new value replaces the old one of its keyword (and of the
// keywords it excludes); STORAGE values merge parameter by parameter.
OptionList mergeOptions(OptionList old, const OptionList &changes);
// The value of a keyword; empty when absent or valueless.
QString optionOf(const OptionList &options, const QString &key);
// A JSON array of texts, as the key column lists of vm$part_objects hold them.
QString jsonList(const QStringList &items);

// SQLite column affinity for an Oracle type.
QString affinity(const OraType &t);
// Fails with ORA-00904 unless the columns hold one of that name.
void requireColumn(const QList<ColumnInfo> &columns, const QString &name);
// "A", "B" quoted as SQLite identifiers and joined by commas, each after prefix.
QString joinQuoted(const QStringList &names, const QString &prefix = QString());

// The SQLite triggers that keep a foreign key; see ConstraintDdl.cpp.
QString foreignKeyTriggers(const QString &owner, const QString &name, const QString &child,
    const QStringList &cols, const QString &parent, const QStringList &pcols,
    ConstraintDef::OnDelete onDelete, int deferral);
// Drops the triggers of the foreign key "OWNER.NAME".
void dropForeignKeyTriggers(sqlite3 *db, const QString &tag);
// How the triggers of a key treat a breach: -1 not deferrable, else initially deferred (1) or not.
int deferralOf(const ConstraintDef &c);
// A NOT NULL constraint as recorded: a check of one column's "COL" IS NOT NULL.
bool isNotNullCheck(const QString &type, const QString &search, const QString &column);

// A row of vm$constraints with its columns in order.
struct LocalCatalog::ConstraintRow
{
    QString name, type, search, status, rOwner, rName, deleteRule, indexName, deferrable, deferred;
    QStringList columns;
    bool enabled() const { return status == QLatin1String("ENABLED"); }
};

} // namespace engine
