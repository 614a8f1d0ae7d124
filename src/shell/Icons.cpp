// Shared icons: theme first, then a fallback. The database icons have no counterpart among the
// widget style's standard pixmaps, so they are drawn; the rest borrow the style's, and a name
// nobody knows gets a drawn tile with its first letter rather than nothing.
#include "shell/Icons.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

#include <functional>

namespace {

using Painter = std::function<void(QPainter &)>; // draws into a 32 x 32 box

const QColor kBlue(0x2a, 0x6f, 0xb8);
const QColor kBlueLight(0x8c, 0xbc, 0xea);
const QColor kGreen(0x2e, 0x9d, 0x44);
const QColor kRed(0xc8, 0x32, 0x2c);
const QColor kInk(0x33, 0x3b, 0x45);

void drawCylinder(QPainter &p, const QRectF &box)
{
    const qreal capH = box.height() * 0.26;
    QPainterPath body;
    body.moveTo(box.left(), box.top() + capH / 2);
    body.lineTo(box.left(), box.bottom() - capH / 2);
    body.arcTo(QRectF(box.left(), box.bottom() - capH, box.width(), capH), 180, 180);
    body.lineTo(box.right(), box.top() + capH / 2);
    body.closeSubpath();
    p.setPen(QPen(kBlue.darker(130), 1.2));
    p.setBrush(kBlue);
    p.drawPath(body);
    p.setBrush(kBlueLight);
    p.drawEllipse(QRectF(box.left(), box.top(), box.width(), capH));
    // Two rings, the way a database is drawn everywhere.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kBlueLight, 1.2));
    for (qreal f : {0.38, 0.62}) {
        const qreal y = box.top() + (box.height() - capH) * f;
        p.drawArc(QRectF(box.left(), y, box.width(), capH), 180 * 16, 180 * 16);
    }
}

void drawBadge(QPainter &p, const QColor &color, bool cross)
{
    const QRectF badge(17, 17, 14, 14);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(color);
    p.drawEllipse(badge);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = badge.center();
    if (cross) {
        p.drawLine(c + QPointF(-3.2, -3.2), c + QPointF(3.2, 3.2));
        p.drawLine(c + QPointF(-3.2, 3.2), c + QPointF(3.2, -3.2));
    } else {
        p.drawLine(c + QPointF(-4, 0), c + QPointF(4, 0));
        p.drawLine(c + QPointF(0, -4), c + QPointF(0, 4));
    }
}

void drawPage(QPainter &p)
{
    QPainterPath page;
    page.moveTo(6, 2);
    page.lineTo(20, 2);
    page.lineTo(27, 9);
    page.lineTo(27, 30);
    page.lineTo(6, 30);
    page.closeSubpath();
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(page);
    p.drawLine(QPointF(20, 2), QPointF(20, 9));
    p.drawLine(QPointF(20, 9), QPointF(27, 9));
    p.setPen(QPen(kBlue, 1.6));
    for (int y = 13; y <= 26; y += 4)
        p.drawLine(QPointF(10, y), QPointF(y == 25 ? 18 : 23, y));
}

const QHash<QString, Painter> &drawn()
{
    static const QHash<QString, Painter> table = {
        {QStringLiteral("network-server"), [](QPainter &p) { drawCylinder(p, QRectF(6, 2, 20, 28)); }},
        {QStringLiteral("applications-development"),
            [](QPainter &p) { drawCylinder(p, QRectF(6, 2, 20, 28)); }},
        {QStringLiteral("network-connect"),
            [](QPainter &p) {
                drawCylinder(p, QRectF(2, 2, 20, 26));
                drawBadge(p, kGreen, false);
            }},
        {QStringLiteral("network-disconnect"),
            [](QPainter &p) {
                drawCylinder(p, QRectF(2, 2, 20, 26));
                drawBadge(p, kRed, true);
            }},
        {QStringLiteral("edit-find"),
            [](QPainter &p) {
                p.setPen(QPen(kInk, 3.5, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(19, 19), QPointF(28, 28));
                p.setPen(QPen(kInk, 2.5));
                p.setBrush(kBlueLight);
                p.drawEllipse(QRectF(3, 3, 18, 18));
            }},
        {QStringLiteral("view-list-tree"),
            [](QPainter &p) {
                p.setPen(QPen(kInk, 1.5));
                p.drawLine(QPointF(8, 9), QPointF(8, 25));
                p.drawLine(QPointF(8, 16), QPointF(15, 16));
                p.drawLine(QPointF(8, 25), QPointF(15, 25));
                p.setBrush(kBlue);
                p.drawRect(QRectF(3, 3, 10, 7));
                p.setBrush(kBlueLight);
                p.drawRect(QRectF(15, 13, 13, 6));
                p.drawRect(QRectF(15, 22, 13, 6));
            }},
        {QStringLiteral("accessories-text-editor"), drawPage},
        {QStringLiteral("system-users"),
            [](QPainter &p) {
                p.setPen(Qt::NoPen);
                p.setBrush(kBlueLight.darker(115));
                p.drawEllipse(QRectF(16, 5, 9, 9));
                p.drawRoundedRect(QRectF(13, 15, 16, 12), 6, 6);
                p.setBrush(kBlue);
                p.drawEllipse(QRectF(6, 7, 10, 10));
                p.drawRoundedRect(QRectF(2, 18, 18, 12), 6, 6);
            }},
        {QStringLiteral("preferences-system"),
            [](QPainter &p) {
                p.setPen(Qt::NoPen);
                p.setBrush(kInk);
                p.translate(16, 16);
                for (int i = 0; i < 8; ++i) {
                    p.drawRect(QRectF(-2.5, -14, 5, 7));
                    p.rotate(45);
                }
                p.drawEllipse(QRectF(-10, -10, 20, 20));
                p.setBrush(Qt::white);
                p.drawEllipse(QRectF(-4, -4, 8, 8));
            }},
        {QStringLiteral("utilities-terminal"),
            [](QPainter &p) {
                p.setPen(QPen(kInk, 1.2));
                p.setBrush(QColor(0x20, 0x24, 0x2a));
                p.drawRoundedRect(QRectF(2, 5, 28, 22), 3, 3);
                p.setPen(QPen(QColor(0x6c, 0xd8, 0x6c), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                p.drawPolyline(QPolygonF({QPointF(7, 11), QPointF(12, 16), QPointF(7, 21)}));
                p.drawLine(QPointF(15, 21), QPointF(23, 21));
            }},
        {QStringLiteral("view-split-left-right"),
            [](QPainter &p) {
                p.setPen(QPen(kInk, 1.2));
                p.setBrush(Qt::white);
                p.drawRect(QRectF(2, 4, 13, 24));
                p.drawRect(QRectF(17, 4, 13, 24));
                p.setPen(QPen(kBlue, 1.5));
                for (int y = 9; y <= 23; y += 4) {
                    p.drawLine(QPointF(5, y), QPointF(12, y));
                    p.setPen(QPen(y == 13 ? kRed : kBlue, 1.5));
                    p.drawLine(QPointF(20, y), QPointF(27, y));
                    p.setPen(QPen(kBlue, 1.5));
                }
            }},
    };
    return table;
}

// Names the widget style has a fitting standard pixmap for.
const QHash<QString, QStyle::StandardPixmap> &standard()
{
    static const QHash<QString, QStyle::StandardPixmap> table = {
        {QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton},
        {QStringLiteral("window-close"), QStyle::SP_DialogCloseButton},
        {QStringLiteral("dialog-information"), QStyle::SP_MessageBoxInformation},
        {QStringLiteral("dialog-warning"), QStyle::SP_MessageBoxWarning},
        {QStringLiteral("dialog-error"), QStyle::SP_MessageBoxCritical},
        {QStringLiteral("preferences-other"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("preferences-desktop-theme"), QStyle::SP_DesktopIcon},
        {QStringLiteral("preferences-desktop"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("process-working"), QStyle::SP_BrowserReload},
        {QStringLiteral("view-refresh"), QStyle::SP_BrowserReload},
        {QStringLiteral("emblem-default"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("process-stop"), QStyle::SP_BrowserStop},
        {QStringLiteral("document-open"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("document-save"), QStyle::SP_DialogSaveButton},
    };
    return table;
}

// A tile with the name's first letter: plain, but never blank.
void drawLetter(QPainter &p, const QString &name)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(20);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 2, 28, 28), Qt::AlignCenter, name.left(1).toUpper());
}

bool usable(const QIcon &icon)
{
    return !icon.isNull() && !icon.pixmap(16, 16).isNull();
}

} // namespace

QIcon PaintedIcon(const std::function<void(QPainter &)> &draw)
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 32.0, size / 32.0);
        draw(p);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon FallbackIcon(const QString &name)
{
    static QHash<QString, QIcon> cache;
    const auto cached = cache.constFind(name);
    if (cached != cache.cend())
        return *cached;

    QIcon icon;
    const auto d = drawn().constFind(name);
    if (d != drawn().cend()) {
        icon = PaintedIcon(*d);
    } else {
        const auto s = standard().constFind(name);
        if (s != standard().cend() && QApplication::style())
            icon = QApplication::style()->standardIcon(*s);
        if (!usable(icon))
            icon = PaintedIcon([name](QPainter &p) { drawLetter(p, name); });
    }
    cache.insert(name, icon);
    return icon;
}

QIcon ThemeIcon(const QString &name)
{
    if (QIcon::hasThemeIcon(name)) {
        const QIcon icon = QIcon::fromTheme(name);
        if (usable(icon))
            return icon;
    }
    const QString symbolic = name + QStringLiteral("-symbolic");
    if (QIcon::hasThemeIcon(symbolic)) {
        const QIcon icon = QIcon::fromTheme(symbolic);
        if (usable(icon))
            return icon;
    }
    return FallbackIcon(name);
}

void SetupIconTheme()
{
    if (!QIcon::themeName().isEmpty() && QIcon::themeName() != QLatin1String("hicolor"))
        return;
    for (const char *theme : {"breeze", "Adwaita", "oxygen", "Tango", "elementary", "gnome"}) {
        for (const QString &path : QIcon::themeSearchPaths()) {
            if (QFileInfo::exists(
                    QDir(path).filePath(QLatin1String(theme) + QStringLiteral("/index.theme")))) {
                QIcon::setThemeName(QLatin1String(theme));
                return;
            }
        }
    }
}
