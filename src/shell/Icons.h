// The program's shared icons. Every window asks for its icons by their freedesktop icon-naming
// names ("edit-find", "network-connect"), so a desktop with an icon theme shows its own. Where
// the theme has no such icon (or there is no theme at all: a bare X server, a minimal desktop)
// a fallback stands in, drawn here or taken from the widget style, so that no menu item,
// toolbar button or status panel is ever blank.
#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class QPainter;

// The theme's icon of that name; its "-symbolic" form when that is all the theme has; else the
// fallback. Never a null icon.
QIcon ThemeIcon(const QString &name);

// The fallback alone, as shown where the theme lacks the icon. Never a null icon.
QIcon FallbackIcon(const QString &name);

// An icon painted at the usual sizes by draw, which paints into a 32 x 32 box.
QIcon PaintedIcon(const std::function<void(QPainter &)> &draw);

// At program start: when the platform names no icon theme, the first installed theme of the
// common desktops is used.
void SetupIconTheme();
