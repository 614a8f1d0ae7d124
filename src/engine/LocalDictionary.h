// The data dictionary views of the LOCAL instance (see LocalDictionary.cpp).
#pragma once

#include <QStringList>

struct sqlite3;

namespace engine {

// Raise it whenever a view or column changes: files made by an older build get the new views.
constexpr int kDictionaryVersion = 5;

// Creates the dictionary views, or recreates them when the file holds an older version. Runs
// inside the caller's write transaction.
void installDictionary(sqlite3 *db);

// Adds one view SYS.name (columns "NAME TYPE, ..."), recorded as a SYS object with its columns,
// granted to PUBLIC when publicAccess, with PUBLIC synonyms of the given names.
void addDictionaryView(sqlite3 *db, qint64 &nextId, const QString &name, const QString &columns, const QString &sql,
                       bool publicAccess, const QStringList &synonyms);

} // namespace engine
