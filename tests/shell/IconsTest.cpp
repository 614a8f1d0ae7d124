// The shared icons: every command of the main window shows a drawn picture, theme or no theme.
#include "shell/Icons.h"

#include "common/TestSupport.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QImage>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// How many pixels of the icon's 16 x 16 picture are not transparent.
int paintedPixels(const QIcon &icon)
{
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

TEST(Icons, NoCommandOfTheMainWindowIsBlank)
{
    TMainFrm frm;
    int checked = 0;
    for (QAction *a : frm.findChildren<QAction *>()) {
        if (a->isSeparator() || a->text().isEmpty() || a->objectName().isEmpty())
            continue; // separators and the bars' own toggles
        ++checked;
        EXPECT_GT(paintedPixels(a->icon()), 20) << a->objectName().toStdString();
    }
    EXPECT_GE(checked, 15);
    // Commands side by side on a toolbar are told apart by their pictures.
    for (const char *bar : {"tbDatabase", "tbDBA"}) {
        QList<QImage> seen;
        for (QAction *a : frm.findChild<QToolBar *>(QLatin1String(bar))->actions()) {
            if (a->isSeparator())
                continue;
            const QImage image = a->icon().pixmap(16, 16).toImage();
            EXPECT_FALSE(seen.contains(image)) << a->objectName().toStdString();
            seen << image;
        }
    }
}

TEST(Icons, EveryNameGetsAPicture)
{
    for (const char *name : {"network-server", "network-connect", "edit-find", "application-exit",
             "dialog-warning", "no-such-icon-anywhere"}) {
        EXPECT_GT(paintedPixels(FallbackIcon(QLatin1String(name))), 20) << name;
        EXPECT_GT(paintedPixels(ThemeIcon(QLatin1String(name))), 20) << name;
    }
    EXPECT_NE(FallbackIcon(QStringLiteral("network-connect")).pixmap(16, 16).toImage(),
        FallbackIcon(QStringLiteral("network-disconnect")).pixmap(16, 16).toImage());
}

} // namespace
