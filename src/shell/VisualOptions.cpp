#include "shell/VisualOptions.h"

#include "platform/IniFile.h"
#include "shell/SettingsFiles.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolBox>
#include <QTreeView>

namespace {

const QString kDefault = QStringLiteral("Default");
const QString kDefaultTemplate = QStringLiteral("DefaultTemplate");
const QString kSystemFont = QStringLiteral("System Font");
// The style sheet a widget had before the first look was given to it, kept so that a look
// given again replaces only what the look itself added.
const char *const kOwnSheet = "velmoraOwnSheet";

const QStringList kBorderStyles {QStringLiteral("UltraFlat"), QStringLiteral("Thick"),
    QStringLiteral("Single"), QStringLiteral("Office11"), QStringLiteral("None"), QStringLiteral("Flat"),
    QStringLiteral("3D")};
const QStringList kLooks {QStringLiteral("Flat"), QStringLiteral("Office11"), QStringLiteral("Standard"),
    QStringLiteral("UltraFlat")};

// Office colours: the frame blue, the bar gradient and the title blue.
const QString kOfficeFrame = QStringLiteral("#7f9db9");
const QString kOfficeLight = QStringLiteral("#e3efff");
const QString kOfficeDark = QStringLiteral("#9ebfee");
const QString kOfficeTitle = QStringLiteral("#15428b");

std::array<TVisualKey, VisualKeyCount> makeKeys()
{
    using L = QStringList;
    const auto s = [](const char *t) { return QString::fromLatin1(t); };
    return {{
        {"BarManager-Style", 0, "Bar Style : ",
            L {s("Enhanced"), s("Flat"), s("Office11"), s("Standard"), s("UseLookAndFeel"), s("XP")}},
        {"BarManager-MenuAnim", 0,
            "Menu Animation :", L {s("None"), s("Random"), s("Unfold"), s("Slide"), s("Fade")}},
        {"BarManager-SunkenBorder", 0, "Sunken Border", {}},
        {"BarManager-UseF10forMenu", 0, "Use F10 For Menu", {}},
        {"BarManager-FlatCloseButton", 0, "Flat Close Button", {}},
        {"Tree-LookAndFeel", 1, "Look and Feel :", kLooks},
        {"Tree-BorderStyle", 1, "Border Style :",
            L {s("3D"), s("Flat"), s("None"), s("Office11"), s("Single"), s("Thick"), s("UltraFlat")}},
        {"Tree-HideSelection", 1, "Hide Selection", {}},
        {"Edit-BorderStyle", 2, "Border Style :", kBorderStyles},
        {"Edit-ButtonStyle", 2, "Button Style :",
            L {s("3D"), s("Default"), s("Flat"), s("HotFlat"), s("Office11"), s("Simple"), s("UltraFlat")}},
        {"Edit-HotTrack", 2, "Hot Track", {}},
        {"Edit-NativeStyle", 2, "Native Style", {}},
        {"CheckBox-BorderStyle", 3, "Border Style :", kBorderStyles},
        {"CheckBox-LookAndFeal", 3, "Look and Feel :", kLooks},
        {"CheckBox-HotTrack", 3, "Hot Track", {}},
        {"CheckBox-NativeStyle", 3, "Native Style", {}},
        {"Button-LookAndFee", 4, "Look and Feel :", kLooks},
        {"Button-NativeStyle", 4, "Native Style", {}},
        {"PageControl-Style", 5, "Style :",
            L {s("Default"), s("Tabs"), s("Buttons"), s("FlatButtons"), s("ExtraFlat"), s("UltraFlat"),
                s("Flat"), s("Office11"), s("Slanted"), s("OneNote")}},
        {"PageControl-TabSlant", 5, "Tab Slant :", L {s("Slant"), s("CutCorner")}},
        {"PageControl-HotTrack", 5, "Hot Track", {}},
        {"PageControl-NativeStyle", 5, "Native Style", {}},
        {"GroupBox-BorderStyle", 6, "Border Style :", kBorderStyles},
        {"GroupBox-LookAndFeel", 6, "Look and Feel :", kLooks},
        {"GroupBox-Shadow", 6, "Shadow", {}},
        {"GroupBox-NativeStyle", 6, "Native Style", {}},
        {"Sipletters-HotZone", 7,
            "Hot Zone :", L {s("MediaPlayer8"), s("MediaPlayer9"), s("Simple"), s("XPTaskBar")}},
        {"NavigatonBar-ViewStyle", 8, "View Style :",
            L {s("BaseView"), s("FlatView"), s("Office1View"), s("Office2View"), s("Office3View"),
                s("VSToolBoxView"), s("XP1View"), s("XP2View"), s("ExplorerBarView"),
                s("UltraFlatExplorerView"), s("AdvExplorerBarView"), s("XPExplorerBarView"),
                s("Office11TaskPaneView"), s("Office11NavigatorPaneView")}},
    }};
}

IniFile readFile(const QString &path)
{
    IniFile ini;
    LoadSettingsFile(ini, path);
    return ini;
}

// The classic bevelled style that "Standard" asks for; one instance for the whole program.
QStyle *classicStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = QStyleFactory::create(QStringLiteral("Windows"));
        if (style)
            style->setParent(qApp);
    }
    return style;
}

// The style for a look: "Standard" is the classic style, every other look the program's own.
void setLookStyle(QWidget *w, bool classic)
{
    QStyle *wanted = classic ? classicStyle() : nullptr;
    const bool hasOwn = w->property("velmoraClassic").toBool();
    if (classic == hasOwn)
        return;
    w->setProperty("velmoraClassic", classic);
    w->setStyle(wanted ? wanted : QApplication::style());
}

void setSheet(QWidget *w, const QString &sheet)
{
    QVariant own = w->property(kOwnSheet);
    if (!own.isValid()) {
        own = w->styleSheet();
        w->setProperty(kOwnSheet, own);
    }
    const QString base = own.toString();
    const QString wanted = base.isEmpty() ? sheet : sheet.isEmpty() ? base : base + QLatin1Char('\n') + sheet;
    if (w->styleSheet() != wanted)
        w->setStyleSheet(wanted);
}

// The CSS border of a border style; empty for the style's own frame (ultra-flat, any unknown
// value) and for "None".
QString cssBorder(const QString &style)
{
    if (style == QLatin1String("Single"))
        return QStringLiteral("1px solid palette(shadow)");
    if (style == QLatin1String("Thick"))
        return QStringLiteral("2px solid palette(shadow)");
    if (style == QLatin1String("Flat"))
        return QStringLiteral("1px solid palette(mid)");
    if (style == QLatin1String("3D"))
        return QStringLiteral("2px inset palette(mid)");
    if (style == QLatin1String("Office11"))
        return QStringLiteral("1px solid ") + kOfficeFrame;
    return QString();
}

// What a widget was built with, kept the first time a look touches it: the fallback look gives
// it back, so a window's own choices (a frameless editor, striped rows) stay as they were.
template<typename T>
T original(QWidget *w, const char *name, T current)
{
    const QVariant kept = w->property(name);
    if (kept.isValid())
        return kept.value<T>();
    w->setProperty(name, QVariant::fromValue(current));
    return current;
}

// A frame of a scroll area or text box for a border style.
void setFrameBorder(QFrame *f, const QString &style)
{
    const int ownStyle = original(f, "velmoraOwnFrameStyle", f->frameStyle());
    const int ownWidth = original(f, "velmoraOwnLineWidth", f->lineWidth());
    const QColor ownColour = original(f, "velmoraOwnFrameColour", f->palette().color(QPalette::WindowText));
    int width = 1;
    int shape = ownStyle;
    QColor colour = ownColour;
    if (style == QLatin1String("3D")) {
        shape = QFrame::WinPanel | QFrame::Sunken;
        width = 2;
    } else if (style == QLatin1String("Flat")) {
        shape = QFrame::Panel | QFrame::Sunken;
    } else if (style == QLatin1String("None")) {
        shape = QFrame::NoFrame;
    } else if (style == QLatin1String("Office11")) {
        shape = QFrame::Box | QFrame::Plain;
        colour = QColor(kOfficeFrame);
    } else if (style == QLatin1String("Single")) {
        shape = QFrame::Box | QFrame::Plain;
    } else if (style == QLatin1String("Thick")) {
        shape = QFrame::Box | QFrame::Plain;
        width = 2;
    } else {
        width = ownWidth; // ultra-flat: the frame the window gave it
    }
    f->setFrameStyle(shape);
    f->setLineWidth(width);
    if (f->palette().color(QPalette::WindowText) != colour) {
        QPalette pal = f->palette();
        pal.setColor(QPalette::WindowText, colour);
        f->setPalette(pal);
    }
}

QString officeGradient(const QString &from, const QString &to)
{
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)").arg(from, to);
}

void applyBars(QMainWindow *window, const TVisualTemplate &t, const QFont &font)
{
    const QString style = t.text("BarManager-Style");
    for (QToolBar *bar : window->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly)) {
        bar->setFont(font);
        setLookStyle(bar, style == QLatin1String("Standard"));
        bar->setMovable(
            style != QLatin1String("Flat") && original(bar, "velmoraOwnMovable", bar->isMovable()));
        QString sheet;
        if (style == QLatin1String("Office11"))
            sheet = QStringLiteral("QToolBar { border: none; background: %1; }")
                        .arg(officeGradient(kOfficeLight, kOfficeDark));
        else if (style == QLatin1String("Enhanced"))
            sheet = QStringLiteral("QToolBar { border: none; spacing: 3px; background: %1; }")
                        .arg(officeGradient(
                            QStringLiteral("palette(light)"), QStringLiteral("palette(button)")));
        else if (style == QLatin1String("Flat"))
            sheet = QStringLiteral("QToolBar { border: none; background: palette(window); }");
        setSheet(bar, sheet);
    }
    if (QMenuBar *menu = window->findChild<QMenuBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        menu->setFont(font);
        setLookStyle(menu, style == QLatin1String("Standard"));
        setSheet(menu,
            style == QLatin1String("Office11")
                ? QStringLiteral("QMenuBar { background: %1; }").arg(kOfficeLight)
                : QString());
        // F10 takes the keyboard to the menu bar, as on the desktops the users come from.
        auto *f10 = window->findChild<QShortcut *>(QStringLiteral("scF10Menu"));
        if (!f10) {
            f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
            f10->setObjectName(QStringLiteral("scF10Menu"));
            QObject::connect(f10, &QShortcut::activated, menu, [menu] {
                const QList<QAction *> actions = menu->actions();
                if (!actions.isEmpty())
                    menu->setActiveAction(actions.first());
            });
        }
        f10->setEnabled(t.flag("BarManager-UseF10forMenu"));
    }
    if (QStatusBar *status = window->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        QString sheet;
        if (style == QLatin1String("Enhanced") || style == QLatin1String("Flat"))
            sheet = QStringLiteral(
                "QStatusBar { border-top: 1px solid palette(mid); } QStatusBar::item { border: none; }");
        else if (style == QLatin1String("Office11"))
            sheet = QStringLiteral("QStatusBar { background: %1; }")
                        .arg(officeGradient(kOfficeLight, kOfficeDark));
        else if (style == QLatin1String("Standard"))
            sheet = QStringLiteral("QStatusBar::item { border: 1px inset palette(mid); }");
        setSheet(status, sheet);
    }
    for (QDockWidget *dock : window->findChildren<QDockWidget *>(Qt::FindDirectChildrenOnly)) {
        dock->setFont(font);
        QString sheet;
        if (style == QLatin1String("Enhanced") || style == QLatin1String("Flat"))
            sheet = QStringLiteral("QDockWidget::title { background: palette(mid); padding: 3px; }");
        else if (style == QLatin1String("Office11"))
            sheet = QStringLiteral("QDockWidget::title { background: %1; padding: 3px; }")
                        .arg(officeGradient(kOfficeLight, kOfficeDark));
        if (t.flag("BarManager-FlatCloseButton"))
            sheet += QStringLiteral(" QDockWidget::close-button, QDockWidget::float-button { border: none; "
                                    "background: transparent; }");
        setSheet(dock, sheet);
        setLookStyle(dock, style == QLatin1String("Standard"));
    }
    if (auto *mdi = window->findChild<QMdiArea *>()) {
        mdi->setFrameStyle(
            t.flag("BarManager-SunkenBorder") ? QFrame::WinPanel | QFrame::Sunken : QFrame::NoFrame);
        mdi->setLineWidth(2);
    }
    // Menus fade in unless the template names another animation.
    const QString anim = t.text("BarManager-MenuAnim");
    const bool none = anim == QLatin1String("None");
    const bool roll = anim == QLatin1String("Random") || anim == QLatin1String("Unfold")
        || anim == QLatin1String("Slide");
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, !none && roll);
    QApplication::setEffectEnabled(Qt::UI_FadeMenu, !none && !roll);
}

void applyHeader(QHeaderView *header, const QString &look)
{
    setLookStyle(header, look == QLatin1String("Standard"));
    QString sheet;
    if (look == QLatin1String("Flat"))
        sheet = QStringLiteral(
            "QHeaderView::section { background: palette(base); border: none; "
            "border-bottom: 1px solid palette(mid); border-right: 1px solid palette(midlight); "
            "padding: 2px 4px; }");
    else if (look == QLatin1String("Office11"))
        sheet = QStringLiteral("QHeaderView::section { background: %1; color: %2; border: none; "
                               "border-right: 1px solid %3; border-bottom: 1px solid %3; padding: 2px 4px; }")
                    .arg(officeGradient(QStringLiteral("#ffffff"), kOfficeLight), kOfficeTitle, kOfficeFrame);
    setSheet(header, sheet);
}

void setSelectionColours(QAbstractItemView *view, const QString &look, bool hideSelection)
{
    QPalette pal = view->palette();
    const QPalette app = QApplication::palette(view);
    QColor highlight = app.color(QPalette::Active, QPalette::Highlight);
    QColor highlighted = app.color(QPalette::Active, QPalette::HighlightedText);
    if (look == QLatin1String("Office11")) {
        highlight = QColor(QStringLiteral("#ffd28c"));
        highlighted = app.color(QPalette::Active, QPalette::Text);
    } else if (look == QLatin1String("Flat")) {
        highlight = QColor(QStringLiteral("#cce8ff"));
        highlighted = app.color(QPalette::Active, QPalette::Text);
    }
    pal.setColor(QPalette::Active, QPalette::Highlight, highlight);
    pal.setColor(QPalette::Active, QPalette::HighlightedText, highlighted);
    // Hide-selection: the selection disappears while the view has no focus.
    pal.setColor(
        QPalette::Inactive, QPalette::Highlight, hideSelection ? pal.color(QPalette::Base) : highlight);
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
        hideSelection ? pal.color(QPalette::Text) : highlighted);
    view->setPalette(pal);
}

void applyGrid(QTableView *grid, const TVisualTemplate &t)
{
    const QString style = t.text("BarManager-Style");
    const bool flat = style == QLatin1String("Enhanced") || style == QLatin1String("Flat");
    setLookStyle(grid, style == QLatin1String("Standard"));
    // A soft bevel for the flat look, the style's own frame otherwise.
    const int ownStyle = original(grid, "velmoraOwnFrameStyle", grid->frameStyle());
    grid->setFrameStyle(flat ? QFrame::Panel | QFrame::Sunken : ownStyle);
    grid->setLineWidth(original(grid, "velmoraOwnLineWidth", grid->lineWidth()));
    const bool ownStripes = original(grid, "velmoraOwnStripes", grid->alternatingRowColors());
    grid->setAlternatingRowColors(style == QLatin1String("Office11") || ownStripes);
    if (style == QLatin1String("Office11")) {
        QPalette pal = grid->palette();
        pal.setColor(QPalette::AlternateBase, QColor(QStringLiteral("#eef3fb")));
        grid->setPalette(pal);
    }
    setSheet(grid, flat ? QStringLiteral("QTableView { gridline-color: palette(midlight); }") : QString());
}

void applyTree(QAbstractItemView *view, QFrame *frame, const TVisualTemplate &t)
{
    const QString look = t.text("Tree-LookAndFeel");
    setFrameBorder(frame, t.text("Tree-BorderStyle"));
    setLookStyle(view, look == QLatin1String("Standard"));
    setSelectionColours(view, look, t.flag("Tree-HideSelection"));
}

QString borderRule(const char *selector, const QString &border, bool hotTrack, const QString &extra = {})
{
    QString b = border;
    if (b.isEmpty() && !hotTrack)
        return QString();
    if (b.isEmpty())
        b = QStringLiteral("1px solid palette(mid)");
    QString sheet = QStringLiteral("%1 { border: %2; %3}").arg(QLatin1String(selector), b, extra);
    if (hotTrack)
        sheet += QStringLiteral(" %1:hover, %1:focus { border-color: palette(highlight); }")
                     .arg(QLatin1String(selector));
    return sheet;
}

void applyEdit(QWidget *w, const TVisualTemplate &t)
{
    if (t.flag("Edit-NativeStyle")) {
        setSheet(w, QString());
        return;
    }
    const QString style = t.text("Edit-BorderStyle");
    const bool hot = t.flag("Edit-HotTrack");
    const bool none = style == QLatin1String("None");
    if (hot)
        w->setAttribute(Qt::WA_Hover);
    if (auto *frame = qobject_cast<QFrame *>(w)) { // memos
        setFrameBorder(frame, style);
        return;
    }
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->setFrame(!none && original(w, "velmoraOwnHasFrame", line->hasFrame()));
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        spin->setFrame(!none && original(w, "velmoraOwnHasFrame", spin->hasFrame()));
    const char *selector = qobject_cast<QLineEdit *>(w) ? "QLineEdit"
        : qobject_cast<QComboBox *>(w)                  ? "QComboBox"
                                                        : "QAbstractSpinBox";
    QString sheet = none ? QString()
                         : borderRule(selector, cssBorder(style), hot, QStringLiteral("padding: 1px 3px; "));
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        combo->setFrame(!none && original(w, "velmoraOwnHasFrame", combo->hasFrame()));
        const QString button = t.text("Edit-ButtonStyle");
        setLookStyle(combo, button == QLatin1String("3D"));
        QPalette pal = QApplication::palette(combo);
        if (button == QLatin1String("Office11"))
            pal.setColor(QPalette::Button, QColor(QStringLiteral("#c3daf9")));
        else if (button == QLatin1String("Flat") || button == QLatin1String("HotFlat"))
            pal.setColor(QPalette::Button, pal.color(QPalette::Base));
        else if (button == QLatin1String("Simple"))
            pal.setColor(QPalette::Button, pal.color(QPalette::Window));
        combo->setPalette(pal);
        if (button == QLatin1String("HotFlat"))
            combo->setAttribute(Qt::WA_Hover);
    }
    setSheet(w, sheet);
}

QString indicatorSheet(const char *kind, const QString &look)
{
    const bool radio = QLatin1String(kind) == QLatin1String("QRadioButton");
    const QString radius = radio ? QStringLiteral("border-radius: 6px; ") : QString();
    if (look == QLatin1String("Flat"))
        return QStringLiteral(
            "%1::indicator { width: 11px; height: 11px; border: 1px solid palette(shadow); "
            "background: palette(base); %2} %1::indicator:checked { background: palette(highlight); }")
            .arg(QLatin1String(kind), radius);
    if (look == QLatin1String("Office11"))
        return QStringLiteral(
            "%1::indicator { width: 11px; height: 11px; border: 1px solid %2; background: %3; %4} "
            "%1::indicator:checked { background: #ffd28c; border-color: %5; }")
            .arg(QLatin1String(kind), kOfficeTitle, officeGradient(QStringLiteral("#ffffff"), kOfficeLight),
                radius, kOfficeTitle);
    return QString();
}

void applyCheck(QAbstractButton *b, const TVisualTemplate &t)
{
    const bool radio = qobject_cast<QRadioButton *>(b) != nullptr;
    if (t.flag("CheckBox-NativeStyle")) {
        setLookStyle(b, false);
        setSheet(b, QString());
        return;
    }
    const QString look = t.text("CheckBox-LookAndFeal");
    setLookStyle(b, look == QLatin1String("Standard"));
    const char *kind = radio ? "QRadioButton" : "QCheckBox";
    QString sheet = indicatorSheet(kind, look);
    if (!radio) {
        const bool hot = t.flag("CheckBox-HotTrack");
        if (hot) {
            b->setAttribute(Qt::WA_Hover);
            sheet += QStringLiteral(" QCheckBox:hover { color: palette(highlight); }");
        }
        const QString border = cssBorder(t.text("CheckBox-BorderStyle"));
        if (!border.isEmpty())
            sheet += QStringLiteral(" QCheckBox { border: %1; padding: 2px; }").arg(border);
    }
    setSheet(b, sheet);
}

void applyButton(QPushButton *b, const TVisualTemplate &t)
{
    const QString look = t.flag("Button-NativeStyle") ? QString() : t.text("Button-LookAndFee");
    setLookStyle(b, look == QLatin1String("Standard"));
    QString sheet;
    if (look == QLatin1String("Flat"))
        sheet = QStringLiteral(
            "QPushButton { border: 1px solid palette(dark); background: palette(button); "
            "padding: 4px 14px; min-width: 60px; } QPushButton:hover { background: palette(light); } "
            "QPushButton:pressed { background: palette(mid); } "
            "QPushButton:default { border-color: palette(highlight); } "
            "QPushButton:disabled { color: palette(mid); }");
    else if (look == QLatin1String("Office11"))
        sheet = QStringLiteral(
            "QPushButton { border: 1px solid %1; border-radius: 3px; background: %2; "
            "padding: 4px 14px; min-width: 60px; } QPushButton:hover { background: %3; } "
            "QPushButton:pressed { background: #ffbd69; } "
            "QPushButton:default { border-color: %4; } QPushButton:disabled { color: palette(mid); }")
                    .arg(kOfficeFrame, officeGradient(QStringLiteral("#ffffff"), QStringLiteral("#c3daf9")),
                        officeGradient(QStringLiteral("#fff3c7"), QStringLiteral("#ffd28c")), kOfficeTitle);
    if (look != QLatin1String("Standard"))
        b->setAttribute(Qt::WA_Hover);
    setSheet(b, sheet);
}

QString tabSheet(const QString &style, const QString &slant)
{
    if (style == QLatin1String("Tabs"))
        return QStringLiteral("QTabWidget::pane { border: 1px solid palette(shadow); }");
    if (style == QLatin1String("Buttons"))
        return QStringLiteral(
            "QTabBar::tab { background: palette(button); border: 2px outset palette(button); "
            "padding: 3px 10px; margin: 2px; } QTabBar::tab:selected { border-style: inset; "
            "background: palette(midlight); }");
    if (style == QLatin1String("FlatButtons"))
        return QStringLiteral(
            "QTabWidget::pane { border: none; } QTabBar::tab { background: transparent; border: none; "
            "padding: 4px 10px; margin: 2px; } QTabBar::tab:selected { background: palette(highlight); "
            "color: palette(highlighted-text); }");
    if (style == QLatin1String("ExtraFlat"))
        return QStringLiteral("QTabBar::tab { border: none; padding: 4px 12px; background: transparent; } "
                              "QTabBar::tab:selected { border-bottom: 2px solid palette(highlight); }");
    if (style == QLatin1String("Flat"))
        return QStringLiteral("QTabBar::tab { border: 1px solid palette(mid); background: palette(window); "
                              "padding: 3px 10px; } QTabBar::tab:selected { background: palette(base); }");
    if (style == QLatin1String("Office11"))
        return QStringLiteral(
            "QTabBar::tab { border: 1px solid %1; border-bottom: none; background: %2; color: %3; "
            "padding: 3px 10px; margin-right: 1px; } QTabBar::tab:selected { background: #ffffff; }")
            .arg(kOfficeFrame, officeGradient(QStringLiteral("#ffffff"), kOfficeDark), kOfficeTitle);
    if (style == QLatin1String("Slanted") && slant != QLatin1String("Slant"))
        // Cut corners: the tab's upper right corner is taken off.
        return QStringLiteral("QTabBar::tab { border: 1px solid palette(mid); border-top-right-radius: 8px; "
                              "background: palette(button); padding: 3px 14px 3px 8px; } "
                              "QTabBar::tab:selected { background: palette(base); }");
    return QString();
}

void applyTabs(QTabWidget *tabs, const TVisualTemplate &t)
{
    QString style = t.text("PageControl-Style");
    const QStringList &values
        = VisualKeys()[size_t(VisualKeyIndex(QStringLiteral("PageControl-Style")))].Values;
    if (!values.contains(style))
        style = values.last();
    if (t.flag("PageControl-NativeStyle"))
        style = values.last();
    const QString slant = t.text("PageControl-TabSlant");
    setLookStyle(tabs, style == QLatin1String("Default"));
    if (QTabBar *bar = tabs->tabBar())
        setLookStyle(bar, style == QLatin1String("Default"));
    const bool ownDocumentMode = original(tabs, "velmoraOwnDocumentMode", tabs->documentMode());
    tabs->setDocumentMode(
        style == QLatin1String("ExtraFlat") || style == QLatin1String("UltraFlat") || ownDocumentMode);
    tabs->setTabShape(style == QLatin1String("Slanted") && slant == QLatin1String("Slant")
            ? QTabWidget::Triangular
            : QTabWidget::Rounded);
    QString sheet = tabSheet(style, slant);
    if (t.flag("PageControl-HotTrack")) {
        tabs->tabBar()->setAttribute(Qt::WA_Hover);
        sheet += QStringLiteral(" QTabBar::tab:hover { color: palette(highlight); }");
    }
    setSheet(tabs, sheet);
}

void applyGroupBox(QGroupBox *box, const TVisualTemplate &t)
{
    if (box->isFlat() && !box->property("velmoraFlatByLook").toBool())
        return; // a group box without a border of its own stays without one
    const bool native = t.flag("GroupBox-NativeStyle");
    const QString border = native ? QString() : t.text("GroupBox-BorderStyle");
    const QString look = native ? QString() : t.text("GroupBox-LookAndFeel");
    // A radio group takes its border from the check box keys.
    const bool radioGroup = !box->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly).isEmpty();
    const QString frame
        = radioGroup && !t.flag("CheckBox-NativeStyle") ? t.text("CheckBox-BorderStyle") : border;
    box->setProperty("velmoraFlatByLook", frame == QLatin1String("None"));
    box->setFlat(frame == QLatin1String("None"));
    setLookStyle(box, look == QLatin1String("Standard"));
    // The shadow is a darker right and bottom edge: a graphics effect would cast it from every
    // text inside the box as well.
    const bool shadow = !native && t.flag("GroupBox-Shadow") && frame != QLatin1String("None");
    QString css = cssBorder(frame);
    if (css.isEmpty() && shadow)
        css = QStringLiteral("1px solid palette(mid)");
    QString sheet;
    if (!css.isEmpty())
        sheet = QStringLiteral("QGroupBox { border: %1; margin-top: 1.1em; padding-top: 0.3em; } "
                               "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; }")
                    .arg(css);
    if (shadow)
        sheet += QStringLiteral(
            " QGroupBox { border-right: 3px solid #a0a0a0; border-bottom: 3px solid #a0a0a0; }");
    if (look == QLatin1String("Office11"))
        sheet += QStringLiteral(" QGroupBox { color: %1; font-weight: bold; }").arg(kOfficeTitle);
    setSheet(box, sheet);
}

void applySplitter(QSplitter *splitter, const QString &zone)
{
    QString sheet;
    int width = -1;
    if (zone == QLatin1String("MediaPlayer8")) {
        width = 7;
        sheet = officeGradient(QStringLiteral("#9a9a9a"), QStringLiteral("#5a5a5a"));
    } else if (zone == QLatin1String("MediaPlayer9")) {
        width = 7;
        sheet = officeGradient(QStringLiteral("#7d9fd6"), QStringLiteral("#3e67a8"));
    } else if (zone == QLatin1String("Simple")) {
        width = 5;
        sheet = QStringLiteral("palette(mid)");
    } else if (zone == QLatin1String("XPTaskBar")) {
        width = 6;
        sheet = officeGradient(QStringLiteral("#3c81f3"), QStringLiteral("#245edb"));
    }
    if (width < 0) {
        // The style's own handle.
        setSheet(splitter, QString());
        splitter->setHandleWidth(original(splitter, "velmoraOwnHandleWidth", splitter->handleWidth()));
        return;
    }
    original(splitter, "velmoraOwnHandleWidth", splitter->handleWidth());
    splitter->setHandleWidth(width);
    setSheet(splitter, QStringLiteral("QSplitter::handle { background: %1; }").arg(sheet));
}

void applyNavigationBar(QToolBox *box, const QString &value)
{
    const QStringList &views
        = VisualKeys()[size_t(VisualKeyIndex(QStringLiteral("NavigatonBar-ViewStyle")))].Values;
    const QString view = views.contains(value) ? value : views.last();
    QString tab;
    if (view == QLatin1String("BaseView"))
        tab = QStringLiteral("background: palette(button); border: 1px outset palette(button);");
    else if (view == QLatin1String("FlatView") || view == QLatin1String("UltraFlatExplorerView")
        || view == QLatin1String("VSToolBoxView"))
        tab = QStringLiteral(
            "background: palette(window); border: none; border-bottom: 1px solid palette(mid);");
    else if (view.startsWith(QLatin1String("Office11")))
        tab = QStringLiteral("background: %1; color: %2; font-weight: bold; border: 1px solid %3;")
                  .arg(officeGradient(kOfficeLight, QStringLiteral("#87ade4")), kOfficeTitle, kOfficeFrame);
    else if (view.startsWith(QLatin1String("Office")))
        tab = QStringLiteral("background: #d6dff7; border: 1px solid %1;").arg(kOfficeFrame);
    else // the XP and explorer bar views
        tab = QStringLiteral("background: %1; color: white; font-weight: bold; border-radius: 3px;")
                  .arg(officeGradient(QStringLiteral("#5c9cff"), QStringLiteral("#2663e0")));
    setSheet(box, QStringLiteral("QToolBox::tab { %1 padding: 3px; }").arg(tab));
}

void collectWidgets(QWidget *parent, QList<QWidget *> *out)
{
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || !IsOwnPart(w))
            continue;
        out->append(w);
        collectWidgets(w, out);
    }
}

} // namespace

const std::array<TVisualKey, VisualKeyCount> &VisualKeys()
{
    static const std::array<TVisualKey, VisualKeyCount> keys = makeKeys();
    return keys;
}

int VisualKeyIndex(const QString &key)
{
    for (size_t i = 0; i < VisualKeys().size(); ++i)
        if (key.compare(QLatin1String(VisualKeys()[i].Key), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const QStringList &VisualOptionPages()
{
    static const QStringList pages {QStringLiteral("Bars And Menus"), QStringLiteral("Trees And List"),
        QStringLiteral("Edit Control"), QStringLiteral("Check Box / Radio Button"), QStringLiteral("Buttons"),
        QStringLiteral("Page Control"), QStringLiteral("Group Box"), QStringLiteral("Sipletters"),
        QStringLiteral("Navigaton Bar")};
    return pages;
}

TVisualTemplate::TVisualTemplate()
{
    for (size_t i = 0; i < Values.size(); ++i)
        Values[i] = VisualKeys()[i].isFlag() ? QStringLiteral("0") : QString();
}

QString TVisualTemplate::text(const char *key) const
{
    const int i = VisualKeyIndex(QLatin1String(key));
    return i < 0 ? QString() : Values[size_t(i)].trimmed();
}

bool TVisualTemplate::flag(const char *key) const
{
    const QString v = text(key);
    return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void TVisualTemplate::set(const char *key, const QString &value)
{
    const int i = VisualKeyIndex(QLatin1String(key));
    if (i >= 0)
        Values[size_t(i)] = value;
}

void TVisualTemplate::setFlag(const char *key, bool on)
{
    set(key, on ? QStringLiteral("1") : QStringLiteral("0"));
}

TSystemFont &SystemFont()
{
    static TSystemFont font;
    return font;
}

TVisualTemplate &CurrentVisualOptions()
{
    static TVisualTemplate current;
    return current;
}

void LoadSystemFont()
{
    const IniFile ini = readFile(SettingsFileName());
    TSystemFont &font = SystemFont();
    font.Name
        = ini.readString(kSystemFont, QStringLiteral("SystemFontName"), QStringLiteral("Tahoma")).trimmed();
    if (font.Name.isEmpty())
        font.Name = QStringLiteral("Tahoma");
    const qint64 size = ini.readInteger(kSystemFont, QStringLiteral("SystemFontSize"), 8);
    // A size no one can read (or a damaged number) falls back to the default.
    font.Size = size >= 4 && size <= 72 ? int(size) : 8;
}

bool SaveSystemFont(QString *problem)
{
    IniFile ini;
    if (!LoadSettingsFile(ini, SettingsFileName(), problem))
        return false;
    ini.writeString(kSystemFont, QStringLiteral("SystemFontName"), SystemFont().Name);
    ini.writeInteger(kSystemFont, QStringLiteral("SystemFontSize"), SystemFont().Size);
    return SaveSettingsFile(ini, problem);
}

QString ReadDefaultTemplateName()
{
    return readFile(TemplateFileName()).readString(kDefault, kDefaultTemplate).trimmed();
}

QStringList ReadTemplateNames()
{
    QStringList names = readFile(TemplateFileName()).sections();
    if (names.size() > 1)
        names.removeFirst();
    return names;
}

void LoadTemplate(const QString &name)
{
    const IniFile ini = readFile(TemplateFileName());
    TVisualTemplate t;
    if (!name.isEmpty())
        for (size_t i = 0; i < VisualKeys().size(); ++i) {
            const TVisualKey &key = VisualKeys()[i];
            const QString k = QLatin1String(key.Key);
            t.Values[i] = key.isFlag() ? (ini.readBool(name, k) ? QStringLiteral("1") : QStringLiteral("0"))
                                       : ini.readString(name, k).trimmed();
        }
    CurrentVisualOptions() = t;
}

bool SaveTemplate(const QString &name, QString *problem)
{
    IniFile ini;
    if (!LoadSettingsFile(ini, TemplateFileName(), problem))
        return false;
    ini.writeString(kDefault, kDefaultTemplate, name);
    ini.eraseSection(name);
    const TVisualTemplate &t = CurrentVisualOptions();
    for (size_t i = 0; i < VisualKeys().size(); ++i) {
        const TVisualKey &key = VisualKeys()[i];
        if (key.isFlag())
            ini.writeBool(name, QLatin1String(key.Key), t.flag(key.Key));
        else
            ini.writeString(name, QLatin1String(key.Key), t.Values[i]);
    }
    return SaveSettingsFile(ini, problem);
}

void ApplyVisualOptions(QWidget *form)
{
    if (!form)
        return;
    MarkAsForm(form);
    LoadSystemFont();
    LoadTemplate(ReadDefaultTemplateName());
    ApplyTemplate(form, CurrentVisualOptions(), SystemFont());
}

void ApplyTemplate(QWidget *form, const TVisualTemplate &t, const TSystemFont &systemFont)
{
    if (!form)
        return;
    QFont font(systemFont.Name, systemFont.Size);
    font.setStyleHint(QFont::SansSerif);
    form->setFont(font);
    if (auto *window = qobject_cast<QMainWindow *>(form))
        applyBars(window, t, font);
    QList<QWidget *> widgets;
    collectWidgets(form, &widgets);
    for (QWidget *w : widgets) {
        if (auto *menu = qobject_cast<QMenu *>(w)) {
            menu->setFont(font); // a popup is a window of its own and takes no font from its parent
        } else if (auto *grid = qobject_cast<QTableView *>(w)) {
            applyGrid(grid, t);
        } else if (auto *tree = qobject_cast<QTreeView *>(w)) {
            applyTree(tree, tree, t);
        } else if (auto *list = qobject_cast<QListView *>(w)) {
            applyTree(list, list, t);
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            applyHeader(header, t.flag("GroupBox-NativeStyle") ? QString() : t.text("GroupBox-LookAndFeel"));
        } else if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w)
            || qobject_cast<QAbstractSpinBox *>(w)) {
            // The line edit inside a combo box or spin box is dressed with its owner.
            if (!qobject_cast<QLineEdit *>(w)
                || !(qobject_cast<QComboBox *>(w->parentWidget())
                    || qobject_cast<QAbstractSpinBox *>(w->parentWidget())))
                applyEdit(w, t);
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
            applyCheck(qobject_cast<QAbstractButton *>(w), t);
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            applyButton(button, t);
        } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            applyTabs(tabs, t);
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            applyGroupBox(box, t);
        } else if (auto *splitter = qobject_cast<QSplitter *>(w)) {
            applySplitter(splitter, t.text("Sipletters-HotZone"));
        } else if (auto *toolBox = qobject_cast<QToolBox *>(w)) {
            applyNavigationBar(toolBox, t.text("NavigatonBar-ViewStyle"));
        }
    }
}
