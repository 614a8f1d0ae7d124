// The program's look: the system font of the executable's INI file ([System Font]) and the named
// visual templates of "TALVEN_GUI.INI" (one section per template, [Default] DefaultTemplate naming
// the one in use). ApplyVisualOptions reloads both and gives a window the font and the template's
// look, widget by widget: bars and menus, status bar, grids, trees and lists, edits and combo
// boxes, check boxes and radio buttons, buttons, tab widgets, group boxes, column headers,
// splitters and tool boxes (the navigation bars).
//
// The template values are kept as the texts the file holds; a value the mapping does not know
// gets the fallback look of its key, so a hand-edited file never breaks a window.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

class QWidget;

// One key of a template: its name in the file, the page of the Visual Options dialog that edits
// it, its caption there, and the values offered (none for a flag, written 1 or 0).
struct TVisualKey
{
    const char *Key;
    int Page;
    const char *Caption;
    QStringList Values;
    bool isFlag() const { return Values.isEmpty(); }
};

constexpr int VisualKeyCount = 28;
const std::array<TVisualKey, VisualKeyCount> &VisualKeys();
int VisualKeyIndex(const QString &key); // -1 for an unknown key
// The dialog's pages, in the order of their category tree.
const QStringList &VisualOptionPages();

// The 28 values of a template; text keys default to empty, flags to "0".
struct TVisualTemplate
{
    std::array<QString, VisualKeyCount> Values;

    TVisualTemplate();
    QString text(const char *key) const;
    bool flag(const char *key) const;
    void set(const char *key, const QString &value);
    void setFlag(const char *key, bool on);
    bool operator==(const TVisualTemplate &) const = default;
};

struct TSystemFont
{
    QString Name = QStringLiteral("Tahoma");
    int Size = 8;
};

// The process-wide current values: every ApplyVisualOptions reloads them from the files.
TSystemFont &SystemFont();
TVisualTemplate &CurrentVisualOptions();

void LoadSystemFont();
bool SaveSystemFont(QString *problem = nullptr);
QString ReadDefaultTemplateName();
// Every section name of "TALVEN_GUI.INI"; with more than one section the first is not listed.
QStringList ReadTemplateNames();
// Reads the template into the current values; a missing section or file gives the empty template.
void LoadTemplate(const QString &name);
// [Default] DefaultTemplate := name; the section is erased and written again with the current values.
bool SaveTemplate(const QString &name, QString *problem = nullptr);

// The font and the current template given to a window and everything in it.
void ApplyVisualOptions(QWidget *form);
// The template's look given to a window and everything in it, with a given font: the Visual
// Options dialog shows its preview with it.
void ApplyTemplate(QWidget *form, const TVisualTemplate &look, const TSystemFont &font);
