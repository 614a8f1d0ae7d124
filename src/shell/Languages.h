// Interface languages. The executable's INI file names the languages ([Language Files], one
// "name=file" line each, the file relative to AppFolder) and the current one ([Language Options]
// DefaultLanguage). A language file is an INI file with one section per window, named after the
// window's object name up to its first "_", holding "component.Caption=text" and
// "component.Hint=text" lines, and a [Resourcestring] section with the messages of the code by key.
//
// TMultiLanguages translates one window: it replaces the captions and tool tips of the window's
// named widgets and actions by the lines of its section, or, when the language file has no section
// for the window yet, writes the window's own texts into it so a translator finds them all.
#pragma once

#include "dbaccess/Translate.h"

#include <QObject>
#include <QString>
#include <QStringList>

class IniFile;
class QWidget;

class TMultiLanguages : public QObject
{
    Q_OBJECT
public:
    explicit TMultiLanguages(QWidget *form); // owned by the form it translates

    QString LanguageName;
    QString LanguageFile; // as found in the list, relative to AppFolder; empty when none
    QStringList LanguageList; // "name=file" entries of [Language Files]
    QStringList PropertyNames {QStringLiteral("Caption"), QStringLiteral("Hint")};
    QWidget *Form = nullptr;

    // The file of LanguageName: every entry containing the name (a plain substring test on the
    // whole entry) names a file after its first "="; the last such entry wins.
    QString FindLanguageFile();
    // Translates the form from its section, or harvests the form into the file when the section
    // is empty. Without a language file nothing happens.
    void Translate();

    // The form's named widgets and actions, the form itself first; child windows and windows
    // that translate themselves are left to their own turn.
    QList<QObject *> Components() const;

    static QString SectionName(const QString &formName);
    // Sets one property; false when the component has no such property or keeps its text.
    static bool SetProperty(QObject *component, const QString &propertyName, const QString &text);
    // The text a property holds, lists as comma-separated text; empty when there is none.
    static QString ReadProperty(QObject *component, const QString &propertyName);

private:
    void RestoreBuiltInTexts(const QList<QObject *> &components) const;
    void Harvest(IniFile &file, const QString &section);
};

// The language settings of the executable's INI file.
QString DefaultLanguage(); // "English" when none is set
QStringList LanguageFileList();
// The writers leave a damaged settings file alone; false with the problem then.
bool AddLanguage(const QString &name, const QString &file, QString *problem = nullptr);
bool SetDefaultLanguage(const QString &name, QString *problem = nullptr);
// Replaces the whole [Language Files] section by the "name=file" pairs; a file name with blanks
// or commas is written in double quotes.
bool WriteLanguageFileList(const QStringList &pairs, QString *problem = nullptr);
// The absolute path of a language file name from the list (names are relative to AppFolder;
// an absolute path stays as it is). Empty for an empty name.
QString LanguageFilePath(const QString &fileName);
// The language file of the current language, or empty when the language has none.
QString CurrentLanguageFilePath();

// Applies the current language to a window; every window goes through it once when created.
void ApplyLanguage(QWidget *form);
// The [Resourcestring] text for key in the current language, else defaultText. The shell
// installs it as the lookup behind TranslateString.
QString LookupResourceString(const QString &key, const QString &defaultText);

// What the program installs at start: PrepareForm applies the language, then the visual
// options; TranslateString looks up the current language; a damaged settings file is reported
// in a message box; the shipped languages are listed on the first start.
void InstallLanguagesAndVisualOptions();

// Puts the language files that come with the program into AppFolder when they are missing (a
// user's own copy is never overwritten), and on the first start (no language settings yet) lists
// them.
void InstallShippedLanguages();

// Comma-separated lists: items are separated by commas; an item in double quotes may hold
// commas and blanks ("" inside stands for one quote). Writing quotes every item that needs it.
QStringList FromCommaText(const QString &text);
QString ToCommaText(const QStringList &items);
