// What the schema browser's window tests share: a LOCAL instance in a temporary folder (one per
// test program), a main window connected to it as SCOTT with the browser's command installed,
// and a schema browser opened by that command, its message boxes, questions and save dialogs
// recorded or answered.
#pragma once

#include "browser/BrowserCommands.h"
#include "browser/commands/frmTableEvents.h"
#include "browser/frmSchemaBrowser.h"
#include "browser/tables/frmTableProperties.h"
#include "common/TestSupport.h"
#include "platform/oracle/OraSession.h"
#include "shell/GenelDM.h"
#include "shell/ShellRunnerUi.h"
#include "shell/ShellTestSupport.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <vector>

namespace browsertest {

struct TMessage
{
    QMessageBox::Icon Icon;
    QString Text;
};

// What a command dialog showed, and whether it was still open once its answer was given.
struct TCommandSeen
{
    bool Shown = false;
    QString Caption;
    QString Question;
    QString Object;
    bool OpenAfter = false; // still open once the answer was given
    bool OkEnabledAfter = true; // "OK" once the answer was given
    QString TextAfter; // the first text box once the answer was given
};

inline QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

inline QString server()
{
    return QStringLiteral("LOCAL:") + folder().filePath(QStringLiteral("browser.db"));
}

class BrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TdmGenel::SetAppFolder(folder().path());
        dm = std::make_unique<TdmGenel>();
        mainFrm = std::make_unique<TMainFrm>();
        InstallSchemaBrowserCommands(mainFrm.get());
        mainFrm->SetConfirmFunction([](QWidget *, const QString &) { return true; });
        mainFrm->SetCloseQuestion([](QWidget *, const QString &) { return QMessageBox::No; });
        mainFrm->SetLoginFunction([](QWidget *) {
            return shelltest::LocalLogin(server(), QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
        });
        mainFrm->ConnectClick();
        ASSERT_NE(mainFrm->ActiveConnection(), nullptr);
    }

    void TearDown() override
    {
        question = QMessageBox::No; // whatever a test left unsaved goes
        mainFrm->close();
        mainFrm.reset();
        dm.reset();
        TdmGenel::SetAppFolder(QString());
    }

    // "Schema Browser..." for the active connection, its boxes recorded from the start.
    TSchemaBrowserFrm *openBrowser()
    {
        return OpenSchemaBrowser(mainFrm.get(), [this](TSchemaBrowserFrm *w) { hook(w); });
    }
    void hook(TSchemaBrowserFrm *w)
    {
        w->SetMessageBox([this](QWidget *, QMessageBox::Icon icon, const QString &text) {
            messages.push_back({icon, text});
        });
        w->SetQuestion([this](QWidget *, const QString &text) {
            questions << text;
            return question;
        });
        w->SetFileDialog([this](QWidget *, const QString &, const QString &) { return fileAnswer; });
    }

    // The object node of the kind with that caption, the kind filled first.
    static QTreeWidgetItem *objectNode(TSchemaBrowserFrm *b, int kind, const QString &name)
    {
        QTreeWidgetItem *k = b->KindNode(kind);
        if (!k)
            return nullptr;
        k->setExpanded(true);
        for (int i = 0; i < k->childCount(); ++i)
            if (k->child(i)->text(0) == name)
                return k->child(i);
        return nullptr;
    }

    // The table pane showing the table of SCOTT, on the tab.
    TTablePropertiesFrm *showTable(TSchemaBrowserFrm *b, const QString &name, int tab)
    {
        QTreeWidgetItem *node = objectNode(b, 0, name);
        if (!node)
            return nullptr;
        b->NodeClick(node);
        auto *pane = qobject_cast<TTablePropertiesFrm *>(b->CurrentPane.data());
        if (pane && pane->Tabs()->currentIndex() != tab)
            pane->Tabs()->setCurrentIndex(tab);
        return pane;
    }

    QString lastMessage() const { return messages.empty() ? QString() : messages.back().Text; }

    // Once the next command dialog is up: records it in commandSeen, lets set fill its options,
    // clicks "OK" (or "Cancel") and cancels it when it is still open then. A dialog that never
    // comes up leaves commandSeen.Shown false.
    void answerCommand(bool ok = true, std::function<void(QDialog *)> set = {})
    {
        commandSeen = TCommandSeen();
        // The timer goes with the test, so one whose dialog never came up answers no later test.
        auto *timer = new QTimer(&commandTimers);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, ok, set] {
            auto *d = qobject_cast<TCommandDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            timer->stop();
            timer->deleteLater();
            commandSeen.Shown = true;
            commandSeen.Caption = d->windowTitle();
            commandSeen.Question = d->findChild<QLabel *>(QStringLiteral("lblAction"))->text();
            commandSeen.Object = d->findChild<QLabel *>(QStringLiteral("lblObjectName"))->text();
            if (set)
                set(d);
            d->findChild<QPushButton *>(ok ? QStringLiteral("btnOK") : QStringLiteral("btnCancel"))->click();
            commandSeen.OpenAfter = d->isVisible();
            commandSeen.OkEnabledAfter = d->findChild<QPushButton *>(QStringLiteral("btnOK"))->isEnabled();
            if (auto *edit = d->findChild<QLineEdit *>())
                commandSeen.TextAfter = edit->text();
            if (d->isVisible())
                d->reject();
        });
        timer->start();
    }

    std::unique_ptr<TdmGenel> dm;
    std::unique_ptr<TMainFrm> mainFrm;
    std::vector<TMessage> messages;
    QStringList questions;
    QMessageBox::StandardButton question = QMessageBox::Cancel;
    TCommandSeen commandSeen;
    QObject commandTimers;
    QString fileAnswer;
};

// A browser opened with the statement runners' boxes recorded too, for the dialogs that run
// statements; sql runs a statement on the browser's session, value reads the first field of a
// query ("<none>" when no row comes back).
class DialogTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        ui = std::make_unique<TShellRunnerUi>(mainFrm.get());
        ui->SetMessageBox([this](QWidget *, QMessageBox::Icon icon, const QString &text) {
            messages.push_back({icon, text});
        });
        ui->Install();
        b = openBrowser();
        ASSERT_NE(b, nullptr);
    }
    void TearDown() override
    {
        ui.reset();
        BrowserTest::TearDown();
    }
    void sql(const QString &text) { b->Session()->executeStatement(text); }
    QString value(const QString &query)
    {
        OraQuery q(b->Session());
        q.setSQL(query);
        q.open();
        return q.isEmpty() ? QStringLiteral("<none>") : q.text(0);
    }

    std::unique_ptr<TShellRunnerUi> ui;
    TSchemaBrowserFrm *b = nullptr;
};

} // namespace browsertest
