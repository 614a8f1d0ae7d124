/*
 * Finds a toolbar icon for a name by trying sources in a fixed order: the desktop's icon theme,
 * the painted alignment icons, a symbol from the font, the widget style's standard pixmap, and at
 * the end ThemeIcon once more. EditorIcon makes that choice, and the first source that knows the
 * name wins, so a name entered in both tables would get its symbol. The two tables are built at
 * their first use and then shared by later calls. The painters pass a drawing function to
 * PaintedIcon and work in coordinates from 0 to 32.
 */
#include "sqleditor/EditorIcons.h"

#include "shell/Icons.h"

#include <QApplication>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <functional>

namespace {

// The keys are compared exactly, case included, with the name passed to EditorIcon. The style may
// have no picture for an entry, so the caller checks the icon it gets.
const QHash<QString, QStyle::StandardPixmap> &standard()
{
    static const QHash<QString, QStyle::StandardPixmap> table = {
        {QStringLiteral("document-new"), QStyle::SP_FileIcon},
        {QStringLiteral("document-open"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("document-save"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("window-close"), QStyle::SP_DialogCloseButton},
        {QStringLiteral("media-playback-start"), QStyle::SP_MediaPlay},
        {QStringLiteral("media-playback-stop"), QStyle::SP_MediaStop},
        {QStringLiteral("dialog-ok-apply"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("edit-undo-history"), QStyle::SP_DialogCancelButton},
        {QStringLiteral("go-previous"), QStyle::SP_ArrowBack},
        {QStringLiteral("go-next"), QStyle::SP_ArrowForward},
        {QStringLiteral("go-first"), QStyle::SP_MediaSkipBackward},
        {QStringLiteral("go-last"), QStyle::SP_MediaSkipForward},
        {QStringLiteral("go-up"), QStyle::SP_ArrowUp},
        {QStringLiteral("edit-delete"), QStyle::SP_TrashIcon},
        {QStringLiteral("edit-clear"), QStyle::SP_LineEditClearButton},
        {QStringLiteral("document-properties"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("view-list-details"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("folder"), QStyle::SP_DirIcon},
        {QStringLiteral("x-office-spreadsheet"), QStyle::SP_FileDialogListView},
        {QStringLiteral("document-preview"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("view-refresh"), QStyle::SP_BrowserReload},
        {QStringLiteral("network-server"), QStyle::SP_DriveNetIcon},
        {QStringLiteral("document-print"), QStyle::SP_DriveHDIcon},
    };
    return table;
}

// A symbol from the font, for the editing commands no style draws.
const QHash<QString, QString> &symbols()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("edit-undo"), QStringLiteral("\u21B6")},
        {QStringLiteral("edit-redo"), QStringLiteral("\u21B7")},
        {QStringLiteral("edit-cut"), QStringLiteral("\u2702")},
        {QStringLiteral("edit-copy"), QStringLiteral("\u2750")},
        {QStringLiteral("edit-paste"), QStringLiteral("\u2398")},
        {QStringLiteral("edit-select-all"), QStringLiteral("\u25A3")},
        {QStringLiteral("format-indent-more"), QStringLiteral("\u21E5")},
        {QStringLiteral("format-indent-less"), QStringLiteral("\u21E4")},
        {QStringLiteral("edit-find-replace"), QStringLiteral("\u21C4")},
        {QStringLiteral("view-list-tree"), QStringLiteral("\u2637")},
    };
    return table;
}

QIcon symbolIcon(const QString &symbol)
{
    // The symbol is captured by value, so the drawing function does not depend on the caller's
    // string still existing when it runs.
    return PaintedIcon([symbol](QPainter &p) {
        QFont font = QApplication::font();
        // A pixel size, unlike a point size, does not vary with the screen's resolution, so the
        // symbol keeps its proportion to the 32 by 32 square.
        font.setPixelSize(28);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(0x2a, 0x4d, 0x8c));
        p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, symbol);
    });
}

// Three lines of text aligned left, centred or right.
QIcon alignIcon(Qt::Alignment alignment)
{
    return PaintedIcon([alignment](QPainter &p) {
        p.setPen(QPen(QColor(0x2a, 0x4d, 0x8c), 3, Qt::SolidLine, Qt::RoundCap));
        // Four strokes are drawn, at heights 7, 13, 19 and 25, within a margin of 4 on both sides.
        const int widths[] = {24, 16, 24, 12};
        for (int i = 0; i < 4; ++i) {
            const int w = widths[i];
            // A stroke 16 wide runs from 4 to 20 when left, from 12 to 28 when right and from 8 to
            // 24 when centred. The comparison is exact, so any other value, a combination of flags
            // included, is centred.
            const int x = alignment == Qt::AlignLeft ? 4 : alignment == Qt::AlignRight ? 28 - w : 16 - w / 2;
            p.drawLine(QPointF(x, 7 + i * 6), QPointF(x + w, 7 + i * 6));
        }
    });
}

} // namespace

// The theme is asked first, so its icon replaces even the names painted or listed here.
QIcon EditorIcon(const QString &name)
{
    if (QIcon::hasThemeIcon(name))
        return ThemeIcon(name);
    if (name == QLatin1String("format-justify-left"))
        return alignIcon(Qt::AlignLeft);
    if (name == QLatin1String("format-justify-center"))
        return alignIcon(Qt::AlignHCenter);
    if (name == QLatin1String("format-justify-right"))
        return alignIcon(Qt::AlignRight);
    const auto sym = symbols().constFind(name);
    if (sym != symbols().cend())
        return symbolIcon(*sym);
    const auto std = standard().constFind(name);
    if (std != standard().cend() && QApplication::style()) {
        const QIcon icon = QApplication::style()->standardIcon(*std);
        // A style without this pixmap gives a null icon, which must fall through to the last line
        // and not be returned.
        if (!icon.isNull())
            return icon;
    }
    // Reached by names in no table as well as by those the style could not supply.
    return ThemeIcon(name);
}
