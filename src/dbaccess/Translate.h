// The one way code below the windows looks up a text of the interface language: the object model
// formats its confirmation messages ("Table %s has been dropped.") through TranslateString with
// the key of the [Resourcestring] section of the language file. The shell installs the lookup of
// the chosen language at start; until then, and for a key the language file lacks, the default
// text is the answer.
#pragma once

#include <QString>

#include <functional>

using TTranslateFn = std::function<QString(const QString &key, const QString &defaultText)>;

// The text for key in the chosen language, else defaultText.
QString TranslateString(const QString &key, const QString &defaultText);

// Installs the lookup (an empty function uninstalls it). Call on the user-interface thread
// before any worker runs; lookups are read-only afterwards.
void SetTranslateFunction(TTranslateFn fn);
