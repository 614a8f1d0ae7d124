#include "shell/ShellRunnerUi.h"

#include "shell/frmMain.h"

#include <QApplication>
#include <QMdiArea>

namespace {

TShellRunnerUi::BrowserLogFn &browserLog()
{
    static TShellRunnerUi::BrowserLogFn log;
    return log;
}

} // namespace

TShellRunnerUi::TShellRunnerUi(TMainFrm *mainForm)
    : m_mainForm(mainForm)
{ }

TShellRunnerUi::~TShellRunnerUi()
{
    if (m_installed)
        SetRunnerUi(nullptr);
}

void TShellRunnerUi::Install()
{
    SetRunnerUi(this);
    m_installed = true;
}

void TShellRunnerUi::SetBrowserLog(BrowserLogFn log)
{
    browserLog() = std::move(log);
}

void TShellRunnerUi::ShowError(const QString &message)
{
    show(QMessageBox::Critical, QStringLiteral("Error"), message);
}

void TShellRunnerUi::ShowInformation(const QString &message)
{
    show(QMessageBox::Information, QStringLiteral("Information"), message);
}

void TShellRunnerUi::LogToBrowser(const QString &message)
{
    if (!browserLog() || !m_mainForm)
        return;
    browserLog()(m_mainForm->MdiArea()->activeSubWindow(), message);
}

void TShellRunnerUi::show(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    // Over the dialog that ran the statement when there is one, else over the main window.
    QWidget *parent = QApplication::activeModalWidget();
    if (!parent)
        parent = m_mainForm.data();
    ShowMessageBox(m_messageBox, parent, icon, title, text);
}
