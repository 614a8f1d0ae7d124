// The data dictionary views of the LOCAL instance (see LocalDictionary.cpp).
#pragma once

struct sqlite3;

namespace engine {

// Raise it whenever a view or column changes: files made by an older build get the new views.
constexpr int kDictionaryVersion = 6;

// Creates the dictionary views, or recreates them when the file holds an older version. Runs
// inside the caller's write transaction.
void installDictionary(sqlite3 *db);

} // namespace engine
