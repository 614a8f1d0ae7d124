// The schema browser's windows in the German language file that comes with the program: every
// caption and hint they carry, and every message key the browser looks up, has its German text.
#include "browser/BrowserCommands.h"
#include "browser/BrowserQueries.h"
#include "browser/commands/frmTableEvents.h"
#include "browser/directories/frmDirectoryProperties.h"
#include "browser/frmSchemaBrowser.h"
#include "browser/frmSchemaBrowserList.h"
#include "browser/grants/frmGrants.h"
#include "browser/indexes/frmIndexProperties.h"
#include "browser/indexes/frmTableIndexPartition.h"
#include "browser/indexes/frmTableIndexes.h"
#include "browser/links/frmDatabaseLinkProperties.h"
#include "browser/mviews/frmMaterializedViewDetail.h"
#include "browser/mviews/frmMaterializedViewLogDetail.h"
#include "browser/sequences/frmSequenceProperties.h"
#include "browser/storage/frmDataFile.h"
#include "browser/storage/frmRollbackSegmentDetail.h"
#include "browser/storage/frmStorageProperties.h"
#include "browser/storage/frmTablespaceDetail.h"
#include "browser/synonyms/frmSynonymProperties.h"
#include "browser/synonyms/frmSynonyms.h"
#include "browser/tables/TableDataModel.h"
#include "browser/tables/frmTableColumns.h"
#include "browser/tables/frmTableConstraints.h"
#include "browser/tables/frmTableDetail.h"
#include "browser/tables/frmTableFind.h"
#include "browser/tables/frmTableProperties.h"
#include "browser/tables/frmTableSort.h"
#include "browser/triggers/frmTriggerProperties.h"
#include "browser/users/frmUserProperties.h"
#include "browser/views/frmViewProperties.h"
#include "dbaccess/Translate.h"
#include "model/OraConstraint.h"
#include "model/OraDBLink.h"
#include "model/OraDirectory.h"
#include "model/OraGrants.h"
#include "model/OraIndex.h"
#include "model/OraMaterializedView.h"
#include "model/OraMaterializedViewLog.h"
#include "model/OraRollbackSegment.h"
#include "model/OraSequence.h"
#include "model/OraSynonym.h"
#include "model/OraTable.h"
#include "model/OraTablespace.h"
#include "model/OraTriger.h"
#include "model/OraUser.h"
#include "model/OraView.h"
#include "platform/IniFile.h"
#include "shell/Languages.h"
#include "shell/OraBarConn.h"
#include "shell/SettingsTestSupport.h"
#include "shell/ShellTestSupport.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QTimer>

#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

using settingstest::SettingsFixture;

// Checks the German coverage of the schema browser in two ways. The first two tests compare sets
// of keys: one lets the windows write their own texts to a language file and looks each key up in
// the German one, the other scans the browser's sources for quoted message keys. The last two
// switch the program to German and read captions from live windows. Wherever windows are involved,
// the settings file and the global hooks must be in place before a window is constructed, because
// windows pick up their texts as they are made.
const QString kGermanFile = QStringLiteral(VELMORA_SOURCE_DIR "/data/lang/German.ini");

// SettingsFixture supplies path() and writeSettings() for files of the test's own. A test that
// opens windows sets the language first, then constructs TdmGenel and TMainFrm, then calls
// openBrowser; the windows leave scope before harvested texts are read or the translate hook is
// cleared.
class BrowserGermanTest : public SettingsFixture
{
protected:
    // The main window logged in as SCOTT on a LOCAL database of the test's own, with the schema
    // browser open; nullptr when either failed.
    TSchemaBrowserFrm *openBrowser(TMainFrm &main, const QString &database)
    {
        InstallSchemaBrowserCommands(&main);
        main.SetConfirmFunction([](QWidget *, const QString &) { return true; });
        const QString server = QStringLiteral("LOCAL:") + path(database);
        // The server text is captured by value, because the window keeps this function after
        // openBrowser has returned and its local variables are gone.
        main.SetLoginFunction([server](QWidget *) {
            return shelltest::LocalLogin(server, QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
        });
        main.ConnectClick();
        return main.ActiveConnection() ? OpenSchemaBrowser(&main) : nullptr;
    }
    // Windows made from here on take their texts and messages from the German file.
    void useGerman()
    {
        // The settings name German as the default and map it to the shipped file by its full path,
        // so the tests read the very texts the program comes with and not a copy.
        writeSettings((QStringLiteral("[Language Options]\nDefaultLanguage=German\n[Language Files]\nGerman=")
            + kGermanFile + QLatin1Char('\n'))
                          .toUtf8());
        // Two hooks are needed: this one gives a form its captions and hints, the next one
        // resolves message keys looked up while the program runs. With only the first, texts
        // fetched by key would not come from the German file.
        SetPrepareFormFunction([](QWidget *form) { ApplyLanguage(form); });
        SetTranslateFunction(LookupResourceString);
    }
};

TEST_F(BrowserGermanTest, EveryTextOfTheBrowserWindowsIsTranslated)
{
    // Nothing here creates harvest.ini beforehand. As ApplyLanguage meets the windows, their texts
    // end up in that file, and the second half of the test reads it back as the list of what needs
    // German.
    writeSettings("[Language Options]\nDefaultLanguage=Harvest\n[Language Files]\nHarvest=harvest.ini\n");
    SetPrepareFormFunction([](QWidget *form) { ApplyLanguage(form); });
    {
        TdmGenel dm;
        TMainFrm main;
        TSchemaBrowserFrm *browser = openBrowser(main, QStringLiteral("german.db"));
        ASSERT_NE(browser, nullptr);
        TSchemaBrowserListFrm list;
        TTablePropertiesFrm table;
        {
            // Constructing a pane or dialog is enough to send it through the prepare hook, so none
            // of these is shown here. Each model object is declared before the dialog that takes
            // its address, so on leaving the block the dialog is destroyed first.
            TSequencePropertiesFrm sequencePane;
            TViewPropertiesFrm viewPane;
            TTriggerPropertiesFrm triggerPane;
            TSynonymPropertiesFrm synonymPane;
            TDatabaseLinkPropertiesFrm linkPane;
            TDirectoryPropertiesFrm directoryPane;
            TUserPropertiesFrm userPane;
            TTablespacePropertiesFrm tablespacePane;
            TRollbackSegmentPropertiesFrm rollbackPane;
            TUser user;
            TUserDetailFrm userDialog(&user);
            TSequence sequence;
            TSequenceDetailFrm sequenceDialog(&sequence);
            TView view;
            TViewDetailFrm viewDialog(&view);
            TTrigger trigger;
            TTriggerDetailFrm triggerDialog(&trigger);
            TDBLink link;
            TDatabaseLinkDetailFrm linkDialog(&link);
            TDBDirectory directory;
            TDirectoryDetailFrm directoryDialog(&directory);
            TGrantList grants;
            TGrantsFrm grantsDialog(&grants);
            TSynonymList synonyms;
            TSynonymsFrm synonymsDialog(&synonyms, 0);
            TTableDataModel rows;
            TTableFindFrm findDialog(&rows, QString());
            TTablespace tablespace;
            TTablespaceDetailFrm tablespaceDialog(&tablespace);
            DataFile dataFile;
            TDataFileFrm dataFileDialog(&dataFile);
            TRollbackSegment segment;
            TRollbackSegmentDetailFrm segmentDialog(&segment);
            TMaterializedView mview;
            TMaterializedViewDetailFrm mviewDialog(&mview);
            TMaterializedViewLog mviewLog;
            TMaterializedViewLogDetailFrm mviewLogDialog(&mviewLog);
            TIndexPropertiesFrm indexPane;
            TTableIndex index;
            TTableIndexesFrm indexDialog(&index);
            TTableIndexPartitionFrm partitionDialog;
            TTableSortFrm sortDialog(QStringLiteral("C"), 0);
        }
        // Each command dialog once per code, so every option panel goes through the language.
        const auto cancelNext = [] {
            // Run blocks in a modal loop, so the cancel has to be queued before it. The zero timer
            // fires inside that loop, finds the dialog as the active modal widget and rejects it;
            // without it the test would hang at the first dialog. One timer serves one dialog, so
            // it is queued again before each Run.
            QTimer::singleShot(0, [] {
                if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    d->reject();
            });
        };
        TTable tableObject;
        tableObject.Name = QStringLiteral("T");
        for (int code : {ccDrop, ccCopy, ccLock, ccRename, ccTruncate, ccAnalyze}) {
            cancelNext();
            TTableEventsFrm::Run(tableObject, code);
        }
        TConstraint constraint;
        cancelNext();
        TTableEventsFrm::Run(constraint, ccRename);
        TView viewObject;
        viewObject.Name = QStringLiteral("V");
        cancelNext();
        TTableEventsFrm::Run(viewObject, ccRename);
        cancelNext();
        TSchemaPublicEventFrm::Run(constraint, ccDrop);
        for (TConstraintKind kind : {ckPrimaryKey, ckCheck, ckForeignKey}) {
            TConstraint k;
            k.ConstraintKind = kind;
            cancelNext();
            TTableConstraintsFrm::Run(k);
        }
        TTable newTable;
        newTable.Owner = QStringLiteral("SCOTT");
        // The session stays owned by the connection; the table only borrows the raw pointer, which
        // lasts while main is connected.
        newTable.Session = main.ActiveConnection()->Session.get();
        cancelNext();
        TTableDetailFrm::Run(newTable);
        cancelNext();
        TTableColumnsFrm::Run(QStringLiteral("EMP"), QStringLiteral("SCOTT"),
            main.ActiveConnection()->Session.get(), QString());
        main.close();
    }
    const IniFile harvested(path(QStringLiteral("harvest.ini")));
    const IniFile german(kGermanFile);
    // A line the reader cannot parse would later look like a missing translation, so the form of
    // the file is checked first and the test stops here if it is wrong.
    ASSERT_EQ(german.skippedLines(), 0);
    QStringList missing;
    int lines = 0;
    // A section is named after its window class without the leading T: TGrantsFrm is harvested
    // under [GrantsFrm]. A new browser window needs an entry here as well as an instance above, or
    // its texts go unchecked.
    for (const char *section : {"SchemaBrowserFrm", "TablePropertiesFrm", "SequencePropertiesFrm",
             "ViewPropertiesFrm", "TriggerPropertiesFrm", "SynonymPropertiesFrm", "DatabaseLinkPropertiesFrm",
             "DirectoryPropertiesFrm", "UserPropertiesFrm", "TablespacePropertiesFrm",
             "RollbackSegmentPropertiesFrm", "UserDetailFrm", "SequenceDetailFrm", "ViewDetailFrm",
             "TriggerDetailFrm", "DatabaseLinkDetailFrm", "DirectoryDetailFrm", "GrantsFrm", "SynonymsFrm",
             "TableEventsFrm", "SchemaPublicEventFrm", "TableColumnsFrm", "TableConstraintsFrm",
             "TableFindFrm", "TablespaceDetailFrm", "DataFileFrm", "RollbackSegmentDetailFrm",
             "MaterializedViewDetailFrm", "MaterializedViewLogDetailFrm", "IndexPropertiesFrm",
             "TableIndexesFrm", "TableIndexPartitionFrm", "TableDetailFrm", "TableSortFrm"}) {
        EXPECT_TRUE(harvested.sectionExists(QLatin1String(section))) << section;
        for (const QString &line : harvested.sectionValues(QLatin1String(section))) {
            ++lines;
            // Only the part before the first equals sign is the key, so a line such as A=x=y gives
            // A even though its text contains another equals sign.
            const QString key = line.section(QLatin1Char('='), 0, 0);
            // Trimming makes a value of blanks count as missing. The misses are collected first,
            // so one run reports the whole list.
            if (german.readString(QLatin1String(section), key).trimmed().isEmpty())
                missing << QLatin1Char('[') + QLatin1String(section) + QStringLiteral("] ") + line;
        }
    }
    // If nothing had been harvested, missing would be empty and the last check would pass for no
    // reason; the lower bound rules that out.
    EXPECT_GT(lines, 50);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

TEST_F(BrowserGermanTest, EveryMessageKeyOfTheBrowserIsTranslated)
{
    const IniFile german(kGermanFile);
    // Matches a quoted word that starts with str and a capital letter and captures it without the
    // quotes: "strNoRows" is taken, "string" is not. A key put together at run time is not seen by
    // this scan.
    const QRegularExpression key(QStringLiteral("\"(str[A-Z]\\w*)\""));
    QStringList missing;
    int keys = 0;
    QDirIterator it(QStringLiteral(VELMORA_SOURCE_DIR "/src/browser"),
        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << it.filePath().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        // Each use counts, so a key used in three places adds three to keys and, if untranslated,
        // is listed three times.
        for (auto m = key.globalMatch(text); m.hasNext();) {
            const QString name = m.next().captured(1);
            ++keys;
            if (german.readString(QStringLiteral("Resourcestring"), name).trimmed().isEmpty())
                missing << it.fileName() + QStringLiteral(": ") + name;
        }
    }
    EXPECT_GT(keys, 5);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

// In German the tree shows the kinds in German, with their counts, while the code still knows
// each kind by its code: a refresh of Tables finds its node again and reselects the table.
TEST_F(BrowserGermanTest, TheTreeShowsTheKindsInGerman)
{
    useGerman();
    {
        TdmGenel dm;
        TMainFrm main;
        TSchemaBrowserFrm *browser = openBrowser(main, QStringLiteral("german-tree.db"));
        ASSERT_NE(browser, nullptr);
        const struct
        {
            int Kind;
            const char *German;
        } cases[] = {{okTables, "Tabellen"}, {okViews, "Sichten"}, {okSequences, "Sequenzen"},
            {okPublicSynonyms, "Öffentliche Synonyme"}, {okDatabaseLinks, "Datenbank-Links"},
            {okRedoLogGroups, "Redo-Log-Gruppen"}};
        for (const auto &c : cases) {
            QTreeWidgetItem *node = browser->KindNode(c.Kind);
            ASSERT_NE(node, nullptr) << c.German;
            EXPECT_EQ(node->text(0), QString::fromUtf8(c.German)) << c.German;
            // Expanding loads the kind's objects, and only then does the caption gain its count:
            // Tabellen becomes Tabellen [n]. The expected n is taken from the node's own children,
            // so the check holds whatever the sample schema contains.
            node->setExpanded(true);
            EXPECT_EQ(
                node->text(0), QString::fromUtf8(c.German) + QStringLiteral(" [%1]").arg(node->childCount()))
                << c.German;
        }
        // Every kind has a German caption of its own, none falls back to the English one.
        for (int kind = 0; kind < okKindCount; ++kind) {
            // Tablespaces and triggers are left out, so for these two a German caption equal to
            // the English one is accepted.
            if (kind != okTablespaces && kind != okTriggers) {
                EXPECT_NE(KindDisplayCaption(kind), ObjectKindCaption(kind)) << kind;
            }
        }
        QTreeWidgetItem *tables = browser->KindNode(okTables);
        QTreeWidgetItem *emp = nullptr;
        for (int i = 0; i < tables->childCount(); ++i)
            if (tables->child(i)->text(0) == QStringLiteral("EMP"))
                emp = tables->child(i);
        ASSERT_NE(emp, nullptr);
        browser->Tree()->setCurrentItem(emp);
        // A refresh may rebuild the items under the node, so emp is not used after this; the
        // selection is read again from the tree.
        browser->RefreshKind(okTables);
        ASSERT_NE(browser->Tree()->currentItem(), nullptr);
        EXPECT_EQ(browser->Tree()->currentItem()->text(0), QStringLiteral("EMP"));
        EXPECT_TRUE(browser->KindNode(okTables)->text(0).startsWith(QStringLiteral("Tabellen [")));
        // The table pane's property labels are German too.
        auto *pane = browser->findChild<TTablePropertiesFrm *>();
        ASSERT_NE(pane, nullptr);
        auto *owner = pane->findChild<QLabel *>(QStringLiteral("lblOWNER"));
        ASSERT_NE(owner, nullptr);
        EXPECT_EQ(owner->text(), QStringLiteral("Eigentümer :"));
        // So are the data grid's filter prompt and its row count.
        pane->Tabs()->setCurrentIndex(TTablePropertiesFrm::tabData);
        EXPECT_EQ(pane->DataFilter()->placeholderText(), QStringLiteral("WHERE-Bedingung eingeben"));
        // The counters are padded to three places: besides the separating blank, 1 has two blanks
        // before it and 14 has one.
        EXPECT_EQ(pane->DataStatus(), QStringLiteral("Zeile   1 von  14 Zeilen"));
        // And the connected time in the status bar.
        browser->ConnectedSeconds = 60;
        // The tick first adds its own second and then writes the text: 60 becomes 61, shown as
        // 00:01:01.
        browser->ConnectedTimeTick();
        EXPECT_EQ(main.StatusText(1), QStringLiteral("Verbunden: 00:01:01"));
        main.close();
    }
    // The translate hook is global to the program, so it is cleared here, or tests that run later
    // would get German messages.
    SetTranslateFunction({});
}

// The index dialog's title follows the language, in create mode and in alter mode alike.
TEST_F(BrowserGermanTest, TheIndexDialogsTitleIsGerman)
{
    useGerman();
    {
        TdmGenel dm;
        // No mode flag is set on either index. The one left without a name gets the create title,
        // the one with an owner and a name gets the alter title.
        TTableIndex created;
        TTableIndexesFrm createDialog(&created);
        EXPECT_EQ(createDialog.windowTitle(), QStringLiteral("Index anlegen"));
        TTableIndex altered;
        altered.Owner = QStringLiteral("SCOTT");
        altered.Name = QStringLiteral("EMP_IX");
        TTableIndexesFrm alterDialog(&altered);
        EXPECT_EQ(alterDialog.windowTitle(), QStringLiteral("Index EMP_IX ändern"));
    }
    SetTranslateFunction({});
}

} // namespace
