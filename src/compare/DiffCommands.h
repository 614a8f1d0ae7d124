// What the compare window shares with its two views: the comparison options and highlight
// colours, and the commands of its menus and toolbar. The window owns the commands; the view on
// show binds them to its own operations (and sets their captions, hints and states), and
// unbinds them when it is hidden again.
#pragma once

#include <QColor>

class QAction;
class QMenu;

struct TCompareOptions
{
    bool IgnoreBlanks = false;
    bool IgnoreCase = false;
    bool ShowDiffsOnly = false;
    bool HorzSplit = false;
    bool IgnoreEol = false; // line ends and a missing final newline do not make files differ
    bool Minimal = false; // the fewest changed lines, however long the search takes
    QColor AddColor {0xA8, 0xCC, 0xF0};
    QColor ModColor {0x8A, 0xFB, 0x6F};
    QColor DelColor {0xFF, 0x77, 0xBB};
};

struct TDiffCommands
{
    QAction *Open1 = nullptr;
    QAction *Open2 = nullptr;
    QAction *Save1 = nullptr;
    QAction *Save2 = nullptr;
    QAction *SaveReport = nullptr;
    QAction *Compare = nullptr;
    QAction *Cancel = nullptr;
    QAction *CompareFiles = nullptr;
    QAction *Next = nullptr;
    QAction *Prev = nullptr;
    QAction *CopyRight = nullptr;
    QAction *CopyLeft = nullptr;
    QAction *HorzSplit = nullptr;
    QAction *Folder = nullptr;
    QAction *Font = nullptr;
    QAction *Undo = nullptr;
    QAction *Redo = nullptr;
    QAction *Cut = nullptr;
    QAction *Copy = nullptr;
    QAction *Paste = nullptr;
    QAction *Find = nullptr;
    QAction *FindNext = nullptr;
    QAction *Replace = nullptr;
    QMenu *EditMenu = nullptr;
    QMenu *SearchMenu = nullptr;
    QMenu *OptionsMenu = nullptr;
};
