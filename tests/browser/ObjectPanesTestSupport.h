// What the tests of the simpler kinds' panes and dialogs share: the pane of a node shown as a
// click shows it, a dictionary value read on a fresh query, and a driver for the modal dialog a
// pane command opens (the driver runs once the dialog is up, then the command goes on).
#pragma once

#include "BrowserTestSupport.h"

#include "browser/sequences/ObjectForms.h"
#include "dbaccess/DBQuery.h"
#include "shell/ShellRunnerUi.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace browsertest {

class ObjectPaneTest : public BrowserTest
{
protected:
    void SetUp() override
    {
        // The rights a DBA gives a developer who keeps links and directories, for this test only.
        ASSERT_TRUE(
            asSystem(QStringLiteral("grant ") + QLatin1String(kRights) + QStringLiteral(" to scott")));
        BrowserTest::SetUp();
        runnerUi = std::make_unique<TShellRunnerUi>(mainFrm.get());
        runnerUi->SetMessageBox([this](QWidget *, QMessageBox::Icon icon, const QString &text) {
            runnerMessages.push_back({icon, text});
        });
        runnerUi->Install();
        browser = openBrowser();
        ASSERT_NE(browser, nullptr);
    }
    void TearDown() override
    {
        runnerUi.reset();
        BrowserTest::TearDown();
        EXPECT_TRUE(
            asSystem(QStringLiteral("revoke ") + QLatin1String(kRights) + QStringLiteral(" from scott")));
    }

    static constexpr const char *kRights
        = "create database link, create public database link, drop public "
          "database link, create any directory, drop any directory, select "
          "any dictionary, create user, alter user, drop user, grant any role, grant any privilege";
    static bool asSystem(const QString &sql)
    {
        OraSession system;
        system.setConnectString(QStringLiteral("system/manager@") + server());
        system.connect();
        return ExecSQLAndWait(sql, QString(), &system);
    }

    template<typename TPane>
    TPane *show(int kind, const QString &name)
    {
        QTreeWidgetItem *node = objectNode(browser, kind, name);
        if (!node)
            return nullptr;
        browser->NodeClick(node);
        return qobject_cast<TPane *>(browser->CurrentPane.data());
    }

    bool exec(const QString &sql) { return ExecSQLAndWait(sql, QString(), browser->Session()); }

    // The first column of the first row of the query; empty when it has none.
    QString value(const QString &sql)
    {
        OraQuery q(browser->Session());
        q.setSQL(sql);
        q.open();
        return q.isEmpty() ? QString() : q.text(0);
    }

    bool inTree(int kind, const QString &name) { return objectNode(browser, kind, name) != nullptr; }

    // Runs drive on the next modal dialog once it is shown; the dialog is cancelled afterwards
    // unless drive closed it. True once drive ran.
    template<typename TDialog>
    void onDialog(std::function<void(TDialog *)> drive)
    {
        driven = false;
        auto *timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, drive] {
            auto *dialog = qobject_cast<TDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer->stop();
            timer->deleteLater();
            driven = true;
            drive(dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        timer->start();
    }

    template<typename TWidget>
    static TWidget *child(QWidget *parent, const char *name)
    {
        return parent->findChild<TWidget *>(QLatin1String(name));
    }
    static void setText(QWidget *parent, const char *name, const QString &text)
    {
        if (auto *edit = child<QLineEdit>(parent, name))
            edit->setText(text);
        else if (auto *box = child<QComboBox>(parent, name))
            box->setCurrentText(text);
        else
            ADD_FAILURE() << "no box " << name;
    }
    static void tick(QWidget *parent, const char *name, bool on)
    {
        auto *box = child<QCheckBox>(parent, name);
        ASSERT_NE(box, nullptr) << name;
        box->setChecked(on);
    }
    static QStringList gridColumn(QTableView *grid, const QString &caption)
    {
        QStringList out;
        QAbstractItemModel *m = grid->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == caption)
                for (int r = 0; r < m->rowCount(); ++r)
                    out << m->index(r, c).data().toString();
        return out;
    }

    TSchemaBrowserFrm *browser = nullptr;
    std::unique_ptr<TShellRunnerUi> runnerUi;
    std::vector<TMessage> runnerMessages;
    bool driven = false;
};

} // namespace browsertest
