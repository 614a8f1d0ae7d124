// The "Environment Options" dialog: the interface language (the default language and the list
// of language files) and the system font every window uses. OK saves the page that is shown.
#pragma once

#include "shell/MessageBox.h"

#include <QDialog>

class QComboBox;
class QFontComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QGroupBox;

class TEnvironmentOptionsFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TEnvironmentOptionsFrm(QWidget *parent = nullptr);

    // Runs the dialog modally; true when it saved.
    static bool Execute(QWidget *parent);

    // Fills the pages from the settings files.
    void Prepare();
    // Adds the Add Language dialog's "name=file" answer to both lists.
    void AddLanguagePair(const QString &pair);
    // The pairs of the "Available Languages" list.
    QStringList LanguagePairs() const;
    void ShowPage(int page); // 0 languages, 1 system font

    void SetMessageBoxFunction(TMessageBoxFn fn) { m_messageBox = std::move(fn); }
    using TAddLanguageFn = std::function<QString(QWidget *parent)>;
    void SetAddLanguageFunction(TAddLanguageFn fn) { m_addLanguage = std::move(fn); }

    QTreeWidget *tvCategory = nullptr;
    QStackedWidget *pcOptions = nullptr;
    QWidget *tsLanguages = nullptr;
    QWidget *tsFont = nullptr;
    QLabel *lblDefaultLanguage = nullptr;
    QComboBox *cboxDefaultLanguage = nullptr;
    QGroupBox *gbLanguages = nullptr;
    QTreeWidget *lvLanguages = nullptr;
    QPushButton *btnAddLanguage = nullptr;
    QPushButton *btnRemoveLanguage = nullptr;
    QLabel *lblFontName = nullptr;
    QFontComboBox *cboxFontName = nullptr;
    QLabel *lblFontSize = nullptr;
    QSpinBox *edtFontSize = nullptr;
    QGroupBox *gbSample = nullptr;
    QLabel *lblSample = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    QStringList languageState() const; // what the languages page would save
    QStringList fontState() const; // what the font page would save
    void buildControls();
    void addLanguage(const QString &name, const QString &file);
    QWidget *buildLanguagesPage();
    QWidget *buildFontPage();
    void btnOKClick();
    void btnAddLanguageClick();
    void btnRemoveLanguageClick();
    void updateSample();
    bool saveLanguages(QString *problem);
    bool saveFont(QString *problem);

    TMessageBoxFn m_messageBox;
    TAddLanguageFn m_addLanguage;
    QStringList m_shownLanguages; // the pages as Prepare filled them
    QStringList m_shownFont;
};
