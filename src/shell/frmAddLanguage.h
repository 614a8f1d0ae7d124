// The "Add Language" dialog of the Environment Options: a language name and its file. The file
// may be typed or browsed; a browsed file inside the program's folder is kept relative to it,
// so the settings move with a portable install.
#pragma once

#include "shell/MessageBox.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TAddLanguageFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TAddLanguageFrm(QWidget *parent = nullptr);

    // Runs the dialog; name + "=" + file after OK, empty after Cancel.
    static QString Execute(QWidget *parent);
    // name + "=" + file of the dialog's fields.
    QString Result() const;
    // A browsed path as it is stored: relative to the program's folder when inside it.
    static QString StoredFileName(const QString &path);

    void SetMessageBoxFunction(TMessageBoxFn fn) { m_messageBox = std::move(fn); }

    QLabel *lblHeading = nullptr;
    QLabel *lblLanguageName = nullptr;
    QLabel *lblLanguageFile = nullptr;
    QLineEdit *edtLanguageName = nullptr;
    QLineEdit *edtLanguageFile = nullptr;
    QToolButton *btnBrowse = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void btnOKClick();
    void btnBrowseClick();

    TMessageBoxFn m_messageBox;
};
