// What the SQL editor's window tests share: a LOCAL instance in a temporary folder (one per test
// program), a main window connected to it as SCOTT, and an SQL editor window opened by the main
// window's command, with its message boxes, questions and file dialogs recorded or answered.
#pragma once

#include "common/TestSupport.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraSession.h"
#include "shell/GenelDM.h"
#include "shell/LoginParams.h"
#include "shell/ShellTestSupport.h"
#include "shell/frmMain.h"
#include "sqleditor/ResultGridModel.h"
#include "sqleditor/SQLEditorCommands.h"
#include "sqleditor/frmSQLEditor.h"
#include "sqleditor/frmSQLEditorFrame.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <exception>
#include <vector>

namespace sqledtest {

struct TMessage
{
    QMessageBox::Icon Icon;
    QString Text;
};

inline QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

inline QString server()
{
    return QStringLiteral("LOCAL:") + folder().filePath(QStringLiteral("editor.db"));
}

inline TLoginParams localLogin(const QString &user, const QString &password)
{
    return shelltest::LocalLogin(server(), user, password);
}

class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TdmGenel::SetAppFolder(folder().path());
        dm = std::make_unique<TdmGenel>();
        mainFrm = std::make_unique<TMainFrm>();
        InstallSQLEditorCommands(mainFrm.get());
        mainFrm->SetConfirmFunction([](QWidget *, const QString &) { return true; });
        mainFrm->SetCloseQuestion([this](QWidget *, const QString &text) {
            closeQuestions << text;
            return closeAnswer;
        });
        mainFrm->SetLoginFunction(
            [](QWidget *) { return localLogin(QStringLiteral("SCOTT"), QStringLiteral("TIGER")); });
        mainFrm->ConnectClick();
        ASSERT_NE(mainFrm->ActiveConnection(), nullptr);
    }

    void TearDown() override
    {
        // Pages with text would ask to save: the tests leave them unsaved.
        question = QMessageBox::No;
        mainFrm->close();
        mainFrm.reset();
        dm.reset();
        TdmGenel::SetAppFolder(QString());
    }

    // Execute as the user presses it, then wait until the statement has ended (it runs in the
    // background: the window goes on meanwhile).
    static void execute(TSQLEditorFrm *editor)
    {
        TSQLEditorFrameFrm *page = editor->ActivePage();
        editor->ExecuteClick();
        waitFor(page);
    }
    static void execute(TSQLEditorFrameFrm *page)
    {
        page->ExecuteStatement();
        waitFor(page);
    }
    static void waitFor(TSQLEditorFrameFrm *page)
    {
        if (!page || !page->Running())
            return;
        QEventLoop loop;
        QObject::connect(page, &TSQLEditorFrameFrm::runFinished, &loop, &QEventLoop::quit);
        QObject::connect(page, &QObject::destroyed, &loop, &QEventLoop::quit);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit); // a hung statement fails the test
        loop.exec();
    }

    // A fetch of further rows the grid started ends (or 60 s pass).
    static void waitForFetch(TSQLEditorFrameFrm *page)
    {
        QElapsedTimer clock;
        clock.start();
        while (page->ResultModel()->Fetching() && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // "SQL Editor..." for the active connection, its boxes recorded.
    TSQLEditorFrm *openEditor()
    {
        mainFrm->findChild<QAction *>(QStringLiteral("miSQLEditor"))->trigger();
        auto *w = mainFrm->findChild<TSQLEditorFrm *>();
        for (TSQLEditorFrm *e : mainFrm->findChildren<TSQLEditorFrm *>())
            w = e; // the newest
        if (w) {
            w->SetMessageBox([this](QWidget *, QMessageBox::Icon icon, const QString &text) {
                messages.push_back({icon, text});
            });
            w->SetQuestion([this](QWidget *, const QString &text) {
                questions << text;
                return question;
            });
            w->SetFileDialog([this](QWidget *, bool save, const QString &start) {
                dialogStarts << (save ? QStringLiteral("save:") : QStringLiteral("open:")) + start;
                return fileAnswer;
            });
        }
        return w;
    }

    static void typeText(TSQLEditorFrameFrm *page, const QString &text)
    {
        page->SQLEditor()->setPlainText(text);
    }

    // The field of the history row with that HISTORY_ID.
    static QVariant historyValue(TSQLEditorFrameFrm *page, qint64 id, const char *field)
    {
        RecordTable *h = page->History();
        for (int r = 0; r < h->recordCount(); ++r)
            if (h->rowValue(r, h->fieldIndex(QStringLiteral("HISTORY_ID"))).toLongLong() == id)
                return h->rowValue(r, h->fieldIndex(QLatin1String(field)));
        return QVariant();
    }

    std::unique_ptr<TdmGenel> dm;
    std::unique_ptr<TMainFrm> mainFrm;
    std::vector<TMessage> messages;
    QStringList questions;
    QMessageBox::StandardButton question = QMessageBox::Cancel;
    // The main window's one question on closing, and its answer (No: let the work go).
    QStringList closeQuestions;
    QMessageBox::StandardButton closeAnswer = QMessageBox::No;
    QStringList dialogStarts;
    QString fileAnswer;
};

} // namespace sqledtest
