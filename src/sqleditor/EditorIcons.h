// The SQL editor's toolbar icons. The editor has many more commands than the shell's own icon set
// covers: where the desktop's icon theme lacks a name, the widget style's standard pixmap of the
// same meaning stands in, and failing that a drawn symbol, so that no two commands share a blank
// or a bare letter.
#pragma once

#include <QIcon>
#include <QString>

// Never a null icon.
QIcon EditorIcon(const QString &name);
