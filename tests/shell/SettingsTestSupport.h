// What the tests of the settings and languages share: a program folder of their own with the
// executable's INI file and the language files in it, and the problems reported about them.
#pragma once

#include "common/TestSupport.h"
#include "platform/FormSetup.h"
#include "shell/GenelDM.h"
#include "shell/Languages.h"
#include "shell/SettingsFiles.h"
#include "shell/VisualOptions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace settingstest {

class SettingsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TdmGenel::SetAppFolder(dir.path());
        ResetSettingsProblems();
        SetSettingsProblemReporter([this](const QString &m) { problems << m; });
    }
    void TearDown() override
    {
        SetSettingsProblemReporter(nullptr);
        ResetSettingsProblems();
        SetPrepareFormFunction(nullptr);
        SetTranslateFunction(nullptr);
        TdmGenel::SetAppFolder(QString());
    }

    QString path(const QString &name) const { return dir.filePath(name); }
    void write(const QString &name, const QByteArray &text)
    {
        ASSERT_TRUE(testsupport::writeAll(path(name), text));
    }
    QByteArray read(const QString &name) const { return testsupport::readAll(path(name)); }
    // The executable's INI file.
    void writeSettings(const QByteArray &text)
    {
        ASSERT_TRUE(testsupport::writeAll(SettingsFileName(), text));
    }
    QByteArray settings() const { return testsupport::readAll(SettingsFileName()); }

    QTemporaryDir dir;
    QStringList problems;
};

} // namespace settingstest
