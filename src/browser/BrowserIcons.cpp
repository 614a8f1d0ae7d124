#include "browser/BrowserIcons.h"

#include "shell/Icons.h"

#include <QString>

namespace {

// Freedesktop names that come closest to each kind; the shell draws a fallback where the
// theme has none.
const char *const kIconNames[] = {"x-office-spreadsheet", "document-preview", "view-sort-ascending",
    "system-run", "format-list-ordered", "package-x-generic", "text-x-script", "accessories-calculator",
    "text-x-generic-template", "insert-link", "emblem-shared", "network-workgroup", "system-users",
    "user-identity", "security-high", "folder", "edit-undo", "drive-harddisk", "document-save",
    "document-properties", "folder-documents", "dialog-password", "drive-multidisk"};

} // namespace

QIcon KindIcon(int imageIndex)
{
    if (imageIndex < 0 || imageIndex >= int(std::size(kIconNames)))
        return ThemeIcon(QStringLiteral("text-x-generic"));
    return ThemeIcon(QLatin1String(kIconNames[imageIndex]));
}
