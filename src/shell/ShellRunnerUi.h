// How the blocking statement runners (ExecSQLAndWait and its variants) reach the user in the
// program: the error text in an error box, a success text in an information box, both over the
// main window, and the same text into the "Output" log of the schema browser when that is the
// active child window. The schema browser installs the log line itself (SetBrowserLog); until it
// does, there is no log to write to.
#pragma once

#include "dbaccess/DBQuery.h"
#include "shell/MessageBox.h"

#include <QPointer>

#include <functional>

class QMdiSubWindow;
class TMainFrm;

class TShellRunnerUi : public TRunnerUi
{
public:
    // Shows a message box; tests replace it to read the text without a modal loop.
    using MessageBoxFn = TMessageBoxFn;
    // Writes a runner's text to the log of the active child window when that is a schema browser.
    using BrowserLogFn = std::function<void(QMdiSubWindow *activeChild, const QString &text)>;

    explicit TShellRunnerUi(TMainFrm *mainForm = nullptr);
    ~TShellRunnerUi() override; // uninstalls itself when it is the installed one

    void Install(); // SetRunnerUi(this)
    void SetMessageBox(MessageBoxFn fn) { m_messageBox = std::move(fn); }
    static void SetBrowserLog(BrowserLogFn log);

    void ShowError(const QString &message) override;
    void ShowInformation(const QString &message) override;
    void LogToBrowser(const QString &message) override;

private:
    void show(QMessageBox::Icon icon, const QString &title, const QString &text);

    QPointer<TMainFrm> m_mainForm;
    MessageBoxFn m_messageBox;
    bool m_installed = false;
};
