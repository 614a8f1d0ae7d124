// Visual options: the system font, the templates of "TALVEN_GUI.INI" and what each look value
// does to the widgets of a window.
#include "shell/VisualOptions.h"

#include "SettingsTestSupport.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

using settingstest::SettingsFixture;

// A main window with a widget of every kind the templates dress.
struct LookWindow : QMainWindow
{
    LookWindow()
    {
        setObjectName(QStringLiteral("LookFrm"));
        auto *panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("pnlControls"));
        setCentralWidget(panel);
        menuBar()->addMenu(QStringLiteral("&File"));
        toolBar = addToolBar(QStringLiteral("Tools"));
        auto *layout = new QVBoxLayout(panel);
        mdi = new QMdiArea(panel);
        layout->addWidget(mdi);
        tree = new QTreeWidget(panel);
        grid = new QTableWidget(2, 2, panel);
        edit = new QLineEdit(panel);
        combo = new QComboBox(panel);
        check = new QCheckBox(QStringLiteral("Check"), panel);
        button = new QPushButton(QStringLiteral("Button"), panel);
        button->setStyleSheet(QStringLiteral("color: red;"));
        tabs = new QTabWidget(panel);
        tabs->addTab(new QWidget, QStringLiteral("Page"));
        group = new QGroupBox(QStringLiteral("Group"), panel);
        flatGroup = new QGroupBox(QStringLiteral("Flat"), panel);
        flatGroup->setFlat(true);
        splitter = new QSplitter(panel);
        for (QWidget *w : std::initializer_list<QWidget *> {
                 tree, grid, edit, combo, check, button, tabs, group, flatGroup, splitter})
            layout->addWidget(w);
    }

    QMdiArea *mdi;
    QToolBar *toolBar;
    QTreeWidget *tree;
    QTableWidget *grid;
    QLineEdit *edit;
    QComboBox *combo;
    QCheckBox *check;
    QPushButton *button;
    QTabWidget *tabs;
    QGroupBox *group, *flatGroup;
    QSplitter *splitter;
};

class VisualOptionsTest : public SettingsFixture
{
protected:
    void writeTemplates(const QByteArray &text) { write(QStringLiteral("TALVEN_GUI.INI"), text); }
    QByteArray templates() const { return read(QStringLiteral("TALVEN_GUI.INI")); }
    // The window with the template "T" holding key=value in use.
    void applyWith(LookWindow &w, const QByteArray &lines)
    {
        writeTemplates("[Default]\nDefaultTemplate=T\n[T]\n" + lines);
        ApplyVisualOptions(&w);
    }
    static QString styleName(const QWidget *w) { return w->style()->name(); }
};

TEST_F(VisualOptionsTest, MissingTemplateFileGivesTheEmptyTemplate)
{
    EXPECT_EQ(ReadDefaultTemplateName(), QString());
    EXPECT_TRUE(ReadTemplateNames().isEmpty());
    CurrentVisualOptions().set("Tree-BorderStyle", QStringLiteral("3D"));
    LoadTemplate(QStringLiteral("Anything"));
    EXPECT_EQ(CurrentVisualOptions(), TVisualTemplate());
    for (size_t i = 0; i < VisualKeys().size(); ++i)
        EXPECT_EQ(
            CurrentVisualOptions().Values[i], VisualKeys()[i].isFlag() ? QStringLiteral("0") : QString())
            << VisualKeys()[i].Key;

    // XP bars, fading menus, the style's own frames, all flags off.
    LookWindow w;
    ApplyVisualOptions(&w);
    EXPECT_TRUE(
        QApplication::isEffectEnabled(Qt::UI_FadeMenu) || !QApplication::isEffectEnabled(Qt::UI_AnimateMenu));
    EXPECT_FALSE(QApplication::isEffectEnabled(Qt::UI_AnimateMenu));
    EXPECT_EQ(w.tree->frameShape(), QFrame::StyledPanel);
    EXPECT_EQ(w.mdi->frameShape(), QFrame::NoFrame);
    EXPECT_TRUE(w.toolBar->isMovable());
    EXPECT_TRUE(w.edit->hasFrame());
    EXPECT_EQ(w.button->styleSheet(), QStringLiteral("color: red;"));
    EXPECT_TRUE(w.group->styleSheet().isEmpty());
    EXPECT_EQ(w.tabs->tabShape(), QTabWidget::Rounded);
    EXPECT_FALSE(w.findChild<QShortcut *>(QStringLiteral("scF10Menu"))->isEnabled());
    EXPECT_EQ(styleName(w.tree), QApplication::style()->name());
}

TEST_F(VisualOptionsTest, TemplateNamesDropTheFirstSectionOnlyWhenThereAreMore)
{
    struct Case
    {
        const char *file;
        QStringList names;
    } cases[] = {
        {"[Default]\nDefaultTemplate=\n", {QStringLiteral("Default")}},
        {"[Default]\nDefaultTemplate=Blue\n[Blue]\nTree-BorderStyle=3D\n[Green]\n",
            {QStringLiteral("Blue"), QStringLiteral("Green")}},
        {"[Blue]\nTree-BorderStyle=3D\n[Default]\nDefaultTemplate=Blue\n", {QStringLiteral("Default")}},
        {"", {}},
    };
    for (const Case &c : cases) {
        writeTemplates(c.file);
        EXPECT_EQ(ReadTemplateNames(), c.names) << c.file;
    }
}

TEST_F(VisualOptionsTest, SavingReplacesTheSectionAndMakesItTheDefault)
{
    writeTemplates("[Default]\nDefaultTemplate=Other\n[Mine]\nExtra=1\nTree-BorderStyle=3D\n[Other]"
                   "\nGroupBox-Shadow=1\n");
    TVisualTemplate t;
    t.set("BarManager-Style", QStringLiteral("Office11"));
    t.set("CheckBox-LookAndFeal", QStringLiteral("Flat"));
    t.setFlag("Tree-HideSelection", true);
    CurrentVisualOptions() = t;
    ASSERT_TRUE(SaveTemplate(QStringLiteral("Mine")));

    const IniFile ini(path(QStringLiteral("TALVEN_GUI.INI")));
    EXPECT_EQ(
        ini.readString(QStringLiteral("Default"), QStringLiteral("DefaultTemplate")), QStringLiteral("Mine"));
    const QStringList expected {QStringLiteral("BarManager-Style=Office11"),
        QStringLiteral("BarManager-MenuAnim="), QStringLiteral("BarManager-SunkenBorder=0"),
        QStringLiteral("BarManager-UseF10forMenu=0"), QStringLiteral("BarManager-FlatCloseButton=0"),
        QStringLiteral("Tree-LookAndFeel="), QStringLiteral("Tree-BorderStyle="),
        QStringLiteral("Tree-HideSelection=1"), QStringLiteral("Edit-BorderStyle="),
        QStringLiteral("Edit-ButtonStyle="), QStringLiteral("Edit-HotTrack=0"),
        QStringLiteral("Edit-NativeStyle=0"), QStringLiteral("CheckBox-BorderStyle="),
        QStringLiteral("CheckBox-LookAndFeal=Flat"), QStringLiteral("CheckBox-HotTrack=0"),
        QStringLiteral("CheckBox-NativeStyle=0"), QStringLiteral("Button-LookAndFee="),
        QStringLiteral("Button-NativeStyle=0"), QStringLiteral("PageControl-Style="),
        QStringLiteral("PageControl-TabSlant="), QStringLiteral("PageControl-HotTrack=0"),
        QStringLiteral("PageControl-NativeStyle=0"), QStringLiteral("GroupBox-BorderStyle="),
        QStringLiteral("GroupBox-LookAndFeel="), QStringLiteral("GroupBox-Shadow=0"),
        QStringLiteral("GroupBox-NativeStyle=0"), QStringLiteral("Sipletters-HotZone="),
        QStringLiteral("NavigatonBar-ViewStyle=")};
    EXPECT_EQ(ini.sectionValues(QStringLiteral("Mine")), expected);
    EXPECT_EQ(ini.sectionValues(QStringLiteral("Other")), QStringList {QStringLiteral("GroupBox-Shadow=1")});

    CurrentVisualOptions() = TVisualTemplate();
    LoadTemplate(QStringLiteral("Mine"));
    EXPECT_EQ(CurrentVisualOptions(), t);
}

TEST_F(VisualOptionsTest, SystemFontComesFromTheSettingsFile)
{
    struct Case
    {
        const char *file;
        const char *name;
        int size;
    } cases[] = {
        {"", "Tahoma", 8},
        {"[System Font]\nSystemFontName=DejaVu Sans\nSystemFontSize=11\n", "DejaVu Sans", 11},
        {"[System Font]\nSystemFontName=\nSystemFontSize=abc\n", "Tahoma", 8},
        {"[System Font]\nSystemFontSize=0\n", "Tahoma", 8},
    };
    for (const Case &c : cases) {
        writeSettings(c.file);
        LoadSystemFont();
        EXPECT_EQ(SystemFont().Name, QLatin1String(c.name)) << c.file;
        EXPECT_EQ(SystemFont().Size, c.size) << c.file;
    }
    SystemFont() = TSystemFont {QStringLiteral("Liberation Sans"), 10};
    ASSERT_TRUE(SaveSystemFont());
    SystemFont() = TSystemFont();
    LookWindow w;
    ApplyVisualOptions(&w);
    EXPECT_EQ(w.font().family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(w.font().pointSize(), 10);
    EXPECT_EQ(w.edit->font().pointSize(), 10);
}

TEST_F(VisualOptionsTest, TreeBorderStylesGiveFrames)
{
    struct Case
    {
        const char *value;
        QFrame::Shape shape;
        QFrame::Shadow shadow;
    } cases[] = {
        {"3D", QFrame::WinPanel, QFrame::Sunken},
        {"Flat", QFrame::Panel, QFrame::Sunken},
        {"None", QFrame::NoFrame, QFrame::Sunken},
        {"Office11", QFrame::Box, QFrame::Plain},
        {"Single", QFrame::Box, QFrame::Plain},
        {"Thick", QFrame::Box, QFrame::Plain},
        {"UltraFlat", QFrame::StyledPanel, QFrame::Sunken},
        {"Bogus", QFrame::StyledPanel, QFrame::Sunken},
    };
    for (const Case &c : cases) {
        LookWindow w;
        applyWith(w, QByteArray("Tree-BorderStyle=") + c.value + "\n");
        EXPECT_EQ(w.tree->frameShape(), c.shape) << c.value;
        if (c.shape != QFrame::NoFrame) {
            EXPECT_EQ(w.tree->frameShadow(), c.shadow) << c.value;
        }
    }
}

TEST_F(VisualOptionsTest, FlagsAndLooksReachTheWidgets)
{
    LookWindow w;
    applyWith(w,
        "BarManager-Style=Flat\nBarManager-SunkenBorder=1\nBarManager-UseF10forMenu=1\n"
        "BarManager-MenuAnim=None\nTree-HideSelection=1\nTree-LookAndFeel=Standard\n"
        "Edit-BorderStyle=None\nButton-LookAndFee=Flat\nPageControl-Style=Slanted\n"
        "PageControl-TabSlant=Slant\nGroupBox-Shadow=1\nGroupBox-BorderStyle=Single\n"
        "Sipletters-HotZone=MediaPlayer8\nCheckBox-LookAndFeal=Office11\n");
    EXPECT_FALSE(w.toolBar->isMovable());
    EXPECT_EQ(w.mdi->frameShape(), QFrame::WinPanel);
    EXPECT_TRUE(w.findChild<QShortcut *>(QStringLiteral("scF10Menu"))->isEnabled());
    EXPECT_FALSE(QApplication::isEffectEnabled(Qt::UI_FadeMenu));
    const QPalette pal = w.tree->palette();
    EXPECT_EQ(
        pal.color(QPalette::Inactive, QPalette::Highlight), pal.color(QPalette::Inactive, QPalette::Base));
    EXPECT_EQ(styleName(w.tree), QStringLiteral("windows"));
    EXPECT_FALSE(w.edit->hasFrame());
    EXPECT_FALSE(w.combo->hasFrame());
    // The button's own sheet stays; the look is added to it.
    EXPECT_TRUE(w.button->styleSheet().startsWith(QStringLiteral("color: red;")));
    EXPECT_TRUE(w.button->styleSheet().contains(QStringLiteral("QPushButton")));
    EXPECT_EQ(w.tabs->tabShape(), QTabWidget::Triangular);
    EXPECT_TRUE(w.group->styleSheet().contains(QStringLiteral("border-right: 3px"))); // the shadow
    EXPECT_TRUE(w.group->styleSheet().contains(QStringLiteral("1px solid palette(shadow)")));
    EXPECT_TRUE(w.flatGroup->styleSheet().isEmpty()); // no border of its own, none given
    EXPECT_EQ(w.splitter->handleWidth(), 7);
    EXPECT_TRUE(w.check->styleSheet().contains(QStringLiteral("indicator")));

    // Native style leaves the buttons to the platform.
    applyWith(w, "Button-LookAndFee=Flat\nButton-NativeStyle=1\nPageControl-Style=UltraFlat\n");
    EXPECT_EQ(w.button->styleSheet(), QStringLiteral("color: red;"));
    EXPECT_TRUE(w.tabs->documentMode());
    EXPECT_TRUE(w.group->styleSheet().isEmpty());
    EXPECT_EQ(styleName(w.tree), QApplication::style()->name());
}

TEST_F(VisualOptionsTest, FallbackLookKeepsWhatTheWindowChose)
{
    LookWindow w;
    w.tree->setFrameStyle(QFrame::NoFrame);
    w.grid->setAlternatingRowColors(true);
    w.edit->setFrame(false);
    ApplyVisualOptions(&w);
    EXPECT_EQ(w.tree->frameShape(), QFrame::NoFrame);
    EXPECT_TRUE(w.grid->alternatingRowColors());
    EXPECT_FALSE(w.edit->hasFrame());

    // A look given and taken back again returns the window's own choice.
    applyWith(w, "Tree-BorderStyle=3D\nEdit-BorderStyle=Single\n");
    EXPECT_EQ(w.tree->frameShape(), QFrame::WinPanel);
    applyWith(w, "Tree-BorderStyle=UltraFlat\n");
    EXPECT_EQ(w.tree->frameShape(), QFrame::NoFrame);
    EXPECT_FALSE(w.edit->hasFrame());
}

TEST_F(VisualOptionsTest, UnknownPageControlStyleGivesTheLastStyle)
{
    LookWindow w;
    applyWith(w, "PageControl-Style=Buttons\n");
    ASSERT_FALSE(w.tabs->styleSheet().isEmpty());
    for (const char *value : {"OneNote", "Bogus", ""}) {
        applyWith(w, QByteArray("PageControl-Style=") + value + "\n");
        EXPECT_TRUE(w.tabs->styleSheet().isEmpty()) << value;
        EXPECT_FALSE(w.tabs->documentMode()) << value;
    }
}

TEST_F(VisualOptionsTest, ChildWindowsKeepTheirOwnLook)
{
    LookWindow w;
    auto *child = new QTreeWidget;
    MarkAsForm(child);
    w.mdi->addSubWindow(child);
    applyWith(w, "Tree-BorderStyle=3D\n");
    EXPECT_EQ(w.tree->frameShape(), QFrame::WinPanel);
    EXPECT_EQ(child->frameShape(), QFrame::StyledPanel); // a window of its own, in the MDI area
}

TEST_F(VisualOptionsTest, DamagedTemplateFileIsReadButNotWrittenOver)
{
    const QByteArray damaged
        = QByteArray("[Default]\nDefaultTemplate=T\n\x01garbage\n[T]\nTree-BorderStyle=3D\n")
        + QByteArray("\0\0\xff", 3) + "\n[\n";
    writeTemplates(damaged);
    LookWindow w;
    ApplyVisualOptions(&w);
    EXPECT_EQ(CurrentVisualOptions().text("Tree-BorderStyle"), QStringLiteral("3D"));
    EXPECT_EQ(problems.size(), 1);

    QString problem;
    EXPECT_FALSE(SaveTemplate(QStringLiteral("T"), &problem));
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_EQ(templates(), damaged);

    writeSettings("[System Font]\nSystemFontName=Liberation Sans\nbroken line\n");
    EXPECT_FALSE(SaveSystemFont(&problem));
    LoadSystemFont();
    EXPECT_EQ(SystemFont().Name, QStringLiteral("Liberation Sans"));
}

} // namespace
