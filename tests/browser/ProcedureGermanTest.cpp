// The stored-code windows in the German language file that comes with the program: every caption
// and hint the editor, the runner, the New Object dialog and the browser's stored-code pane carry
// has its German text.
#include "browser/code/frmProcedureProperties.h"
#include "platform/IniFile.h"
#include "shell/OraBarConn.h"
#include "shell/SettingsTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "shell/frmMain.h"
#include "sqleditor/SQLEditorCommands.h"
#include "sqleditor/frmProcedureDetail.h"
#include "sqleditor/frmProcedureEditor.h"
#include "sqleditor/frmProcedureRun.h"

namespace {

using settingstest::SettingsFixture;

const QString kGermanFile = QStringLiteral(VELMORA_SOURCE_DIR "/data/lang/German.ini");

class ProcedureGermanTest : public SettingsFixture
{
};

// The windows are built under a language whose file is harvest.ini; the section and key names
// found there afterwards are looked up in German.ini.
TEST_F(ProcedureGermanTest, EveryTextOfTheStoredCodeWindowsIsTranslated)
{
    // Harvest is both the default language and the key that leads to harvest.ini, the same file
    // the test reads back below.
    writeSettings("[Language Options]\nDefaultLanguage=Harvest\n[Language Files]\nHarvest=harvest.ini\n");
    SetPrepareFormFunction([](QWidget *form) { ApplyLanguage(form); });
    {
        // This block ends before harvest.ini is read, so every window is destroyed by then. Locals
        // go in reverse order: the pane, detail and run windows before the main window whose
        // session two of them were given.
        TdmGenel dm;
        TMainFrm main;
        main.SetConfirmFunction([](QWidget *, const QString &) { return true; });
        main.SetCloseQuestion([](QWidget *, const QString &) { return QMessageBox::No; });
        const QString server = QStringLiteral("LOCAL:") + path(QStringLiteral("german.db"));
        main.SetLoginFunction([server](QWidget *) {
            return shelltest::LocalLogin(server, QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
        });
        main.ConnectClick();
        ASSERT_NE(main.ActiveConnection(), nullptr);
        TProcedureEditorFrm *editor = OpenProcedureEditor(&main, QStringLiteral("SCOTT"),
            QStringLiteral("P_NEW"), ctProcedure, false, [](TProcedureEditorFrm *e) {
                e->SetQuestion([](QWidget *, const QString &) { return QMessageBox::No; });
            });
        ASSERT_NE(editor, nullptr);
        TProcedureRunFrm run;
        run.Init(main.ActiveConnection()->Session.get(), QStringLiteral("SCOTT"), QStringLiteral("P_NEW"),
            ctProcedure);
        TProcedureDetailFrm detail;
        TProcSource context;
        context.Session = main.ActiveConnection()->Session.get();
        detail.Init(context);
        // The pane is only constructed, with no object loaded.
        TProcedurePropertiesFrm pane;
        main.close();
    }
    const IniFile harvested(path(QStringLiteral("harvest.ini")));
    const IniFile german(kGermanFile);
    ASSERT_EQ(german.skippedLines(), 0);
    QStringList missing;
    int lines = 0;
    for (const char *section :
        {"ProcedureEditorFrm", "ProcedureRunFrm", "ProcedureDetailFrm", "ProcedurePropertiesFrm"}) {
        // A section that is absent yields no lines and so nothing missing; without this check such
        // a window would pass unnoticed.
        EXPECT_TRUE(harvested.sectionExists(QLatin1String(section))) << section;
        for (const QString &line : harvested.sectionValues(QLatin1String(section))) {
            ++lines;
            // The key ends at the first equals sign: "Caption=A=B" gives "Caption".
            const QString key = line.section(QLatin1Char('='), 0, 0);
            // An absent key and a blank value both count as missing, but German text equal to the
            // harvested text passes.
            if (german.readString(QLatin1String(section), key).trimmed().isEmpty())
                missing << QLatin1Char('[') + QLatin1String(section) + QStringLiteral("] ") + line;
        }
    }
    // Guards against a nearly empty harvest: 20 lines over the four sections fail, 21 pass.
    EXPECT_GT(lines, 20);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

} // namespace
