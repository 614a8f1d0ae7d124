// The data dictionary views of the LOCAL instance (see LocalDictionary.cpp).
#pragma once

#include <QStringList>

struct sqlite3;

namespace engine {

// Raise it whenever a view or column changes: files made by an older build get the new views.
constexpr int kDictionaryVersion = 23;

// Creates the dictionary views, or recreates them when the file holds an older version. Runs
// inside the caller's write transaction.
void installDictionary(sqlite3 *db);

// One family of views: DBA_<name> with Oracle's columns, ALL_<name> (the rows the current user
// may see) and USER_<name> (the user's own rows, without the owner column).
struct DictionaryFamily {
    const char *name;        // TABLES: makes DBA_TABLES, ALL_TABLES, USER_TABLES
    const char *ownerColumn; // the column USER_ drops and filters on; null: no USER_ view
    const char *nameColumn;  // with the owner, what ALL_ checks visibility of; null: owner alone
    const char *columns;     // "NAME TYPE, ..." in order
    const char *sql;         // the DBA_ query, producing the columns in order
};

// Adds a family; allFilter, when given, replaces ALL_'s visibility condition (columns as b.X).
void addDictionaryFamily(sqlite3 *db, qint64 &nextId, const DictionaryFamily &f, const char *allFilter = nullptr);
// Adds one view SYS.name (columns "NAME TYPE, ..."), recorded as a SYS object with its columns,
// granted to PUBLIC when publicAccess, with PUBLIC synonyms of the given names.
void addDictionaryView(sqlite3 *db, qint64 &nextId, const QString &name, const QString &columns, const QString &sql,
                       bool publicAccess, const QStringList &synonyms);

} // namespace engine
