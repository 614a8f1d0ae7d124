// What the alert tests share: a program folder of their own (settings, definitions, log) with a
// LOCAL instance in it, a main window connected to it as SCOTT with the alert commands
// installed, a probe table whose value a test sets, and helpers to write definitions.
#pragma once

#include "common/TestSupport.h"
#include "monitor/AlarmOptions.h"
#include "monitor/AlertCommands.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraSession.h"
#include "shell/GenelDM.h"
#include "shell/SettingsFiles.h"
#include "shell/ShellTestSupport.h"
#include "shell/frmMain.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace alarmtest {

// One definition as the maintenance dialog stores it; levels off unless set.
struct TDefinition
{
    QString Type = QStringLiteral("USER");
    QString Name;
    QString Sql;
    int Status[3] = {0, 0, 0};
    QString If[3];
    int Value[3] = {0, 0, 0};
};

inline void appendDefinition(RecordTable &t, const TDefinition &d)
{
    QVariantList row {d.Type, d.Name, QString()};
    for (int l = 0; l < 3; ++l)
        row << d.Status[l] << d.If[l] << d.Value[l];
    row << d.Sql;
    t.appendRecord(row);
}

// The probe's value over "select v from alert_probe": critical above 90, warning above 40.
inline TDefinition probeDefinition(const QString &name = QStringLiteral("Probe"))
{
    TDefinition d;
    d.Name = name;
    d.Sql = QStringLiteral("select v from alert_probe");
    d.Status[0] = 1;
    d.If[0] = QStringLiteral(">");
    d.Value[0] = 90;
    d.Status[1] = 1;
    d.If[1] = QStringLiteral(">");
    d.Value[1] = 40;
    return d;
}

class AlarmFixture : public ::testing::Test
{
protected:
    static QTemporaryDir &dbFolder()
    {
        static QTemporaryDir dir;
        return dir;
    }
    static QString server()
    {
        return QStringLiteral("LOCAL:") + dbFolder().filePath(QStringLiteral("alerts.db"));
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TdmGenel::SetAppFolder(dir.path());
        ResetSettingsProblems();
        SetSettingsProblemReporter([this](const QString &m) { problems << m; });
        login = shelltest::LocalLogin(server(), QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
        ASSERT_NE(login.Session, nullptr);
        session = login.Session;
        try {
            session->executeStatement(QStringLiteral("drop table alert_probe"));
        } catch (const std::exception &) { }
        session->executeStatement(QStringLiteral("create table alert_probe (v number)"));
        setProbe(0);
    }

    void TearDown() override
    {
        if (mainFrm)
            mainFrm->close();
        mainFrm.reset();
        dm.reset();
        session.reset();
        login.Session.reset();
        SetSettingsProblemReporter(nullptr);
        ResetSettingsProblems();
        TdmGenel::SetAppFolder(QString());
    }

    void setProbe(double value)
    {
        session->executeStatement(QStringLiteral("delete from alert_probe"));
        OraParams params;
        params.push_back(OraParam {QStringLiteral("v"), value});
        session->executeStatement(QStringLiteral("insert into alert_probe (v) values (:v)"), params);
        session->commit();
    }

    void writeDefinitions(std::initializer_list<TDefinition> definitions)
    {
        RecordTable t;
        DefineAlertDefinitionFields(t);
        t.open();
        for (const TDefinition &d : definitions)
            appendDefinition(t, d);
        ASSERT_TRUE(SaveAlertDefinitions(t));
    }

    void writeSettings(const QByteArray &text)
    {
        ASSERT_TRUE(testsupport::writeAll(SettingsFileName(), text));
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    // A main window connected to the test's LOCAL file, with the alert commands on it.
    void openMain()
    {
        dm = std::make_unique<TdmGenel>();
        mainFrm = std::make_unique<TMainFrm>();
        InstallAlertCommands(mainFrm.get());
        mainFrm->SetConfirmFunction([](QWidget *, const QString &) { return true; });
        mainFrm->SetCloseQuestion([](QWidget *, const QString &) { return QMessageBox::No; });
        const QString s = server();
        mainFrm->SetLoginFunction([s](QWidget *) {
            return shelltest::LocalLogin(s, QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
        });
        mainFrm->ConnectClick();
        ASSERT_NE(mainFrm->ActiveConnection(), nullptr);
    }

    QTemporaryDir dir;
    QStringList problems;
    TLoginParams login;
    std::shared_ptr<OraSession> session;
    std::unique_ptr<TdmGenel> dm;
    std::unique_ptr<TMainFrm> mainFrm;
};

} // namespace alarmtest
