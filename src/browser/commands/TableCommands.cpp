/*
 * Fills the toolbars of the table pane with command buttons and the browser's table popup with
 * items that mostly press those same buttons. A click builds a small model object from the pane's
 * schema, object name, session and, where needed, the current grid row, then hands it to a dialog
 * that reports success as a bool. On success the installer's click handler presses the tab's
 * refresh button, has the browser re-read a kind, or both. The popup finds the pane's buttons by
 * object name, so the names given at installation have to match those the popup asks for. The pane
 * is therefore expected to have its buttons before a popup item can do anything.
 */
#include "browser/commands/TableCommands.h"

#include "browser/BrowserQueries.h"
#include "browser/commands/frmTableEvents.h"
#include "browser/frmSchemaBrowser.h"
#include "browser/indexes/frmTableIndexes.h"
#include "browser/grants/frmGrants.h"
#include "browser/synonyms/frmSynonyms.h"
#include "browser/tables/frmTableColumns.h"
#include "browser/tables/frmTableConstraints.h"
#include "browser/tables/frmTableDetail.h"
#include "browser/tables/frmTableProperties.h"
#include "dbaccess/DBQuery.h"
#include "model/OraColumns.h"
#include "model/OraConstraint.h"
#include "model/OraGrants.h"
#include "model/OraIndex.h"
#include "model/OraSynonym.h"
#include "model/OraTable.h"
#include "model/OraTriger.h"
#include "platform/DataSet.h"
#include "platform/oracle/OraError.h"
#include "shell/DataSetModel.h"
#include "shell/Icons.h"

#include <QAction>
#include <QMenu>
#include <QTableView>
#include <QToolBar>

#include <functional>
#include <memory>

namespace {

using TTab = TTablePropertiesFrm::TTab;

// The kind codes RefreshKind takes.
constexpr int kTables = 0, kIndexes = 2, kTriggers = 3;

// The field of the current row of the tab's grid; empty without one.
QString currentField(const TTablePropertiesFrm *pane, TTab tab, const char *field)
{
    // A tab without a grid, or a grid on another kind of model, is treated like an empty one, so
    // callers need just one test for an empty string.
    const QTableView *view = pane->Grid(tab);
    const auto *model = view ? qobject_cast<const TDataSetModel *>(view->model()) : nullptr;
    DataSet *ds = model ? model->GetDataSet() : nullptr;
    if (!ds || !ds->isActive() || ds->recordCount() == 0)
        return QString();
    // A grid that has rows but no current cell counts as standing on row 0, so a command used
    // right after loading acts on the first row.
    const QModelIndex current = view->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int f = ds->fieldIndex(QLatin1String(field));
    // Both lookups are checked here: a field name the data set doesn't have, or a current row past
    // the last record, gives an empty string and not a read out of range.
    return f >= 0 && row < ds->recordCount() ? ds->rowText(row, f) : QString();
}

// The index of the Indexes tab's current row, named but not loaded; false without a row.
bool currentIndex(const TTablePropertiesFrm *pane, TTableIndex *index)
{
    // The name is stored before it is tested, so after a false result the caller's index has been
    // touched and is not to be used.
    index->Name = currentField(pane, TTablePropertiesFrm::tabIndexes, "INDEX_NAME");
    if (index->Name.isEmpty())
        return false;
    index->Owner = currentField(pane, TTablePropertiesFrm::tabIndexes, "INDEX_OWNER");
    // An index may belong to another schema than its table, so the row's owner comes first and the
    // pane's schema serves when the row gives none.
    if (index->Owner.isEmpty())
        index->Owner = pane->SchemaName;
    index->Session = pane->Session();
    return true;
}

// Climbs from the widget itself through its parents to the nearest browser. A pane that is not
// inside a browser gives null, which callers have to test.
TSchemaBrowserFrm *browserOf(QWidget *pane)
{
    for (QWidget *w = pane; w; w = w->parentWidget())
        if (auto *browser = qobject_cast<TSchemaBrowserFrm *>(w))
            return browser;
    return nullptr;
}

// The message boxes of the pane's browser (a test's recorder among them).
TMessageBoxFn boxesOf(QWidget *pane)
{
    // Without a browser the result is an empty function, which the dialogs and ShowMessageBox
    // receive as it is.
    TSchemaBrowserFrm *browser = browserOf(pane);
    return browser ? browser->MessageBox() : TMessageBoxFn();
}

// Builds buttons for one pane. The object lives on the stack of InstallTableCommands and is gone
// when the first click comes, so what the click handlers need is copied into them.
class TInstaller
{
public:
    explicit TInstaller(TTablePropertiesFrm *pane)
        : m_pane(pane)
    { }

    // A button before the refresh button of the tab's bar; run says whether it succeeded.
    void add(TTab tab, const QString &name, const QString &caption, const char *icon,
        std::function<bool()> run, bool reloadTab, int refreshKind = -1)
    {
        // The tab value doubles as the page index of the tab widget, so the pages and their bars
        // have to exist before installation. A page without a bar gets no button.
        QToolBar *bar = m_pane->Tabs()->widget(tab)->findChild<QToolBar *>();
        if (!bar)
            return;
        // The last action of the bar is taken for its refresh button. Inserting before it keeps
        // the buttons in the order of the add calls, with refresh staying at the end. With an
        // empty bar the null position makes insertAction append.
        QAction *refresh = bar->actions().isEmpty() ? nullptr : bar->actions().last();
        auto *a = new QAction(ThemeIcon(QLatin1String(icon)), caption, bar);
        a->setObjectName(name);
        a->setToolTip(caption);
        bar->insertAction(refresh, a);
        // A local copy of the pointer lets the handler capture the pane without capturing this,
        // which would dangle once installation is over.
        TTablePropertiesFrm *pane = m_pane;
        // The pane is the context object of the connection, so Qt drops the handler when the pane
        // is destroyed.
        QObject::connect(a, &QAction::triggered, pane, [pane, run, reloadTab, refreshKind, refresh] {
            // A pane that shows no object ignores the click before any dialog opens. A false from
            // run, whether from a cancel, a failure or a missing row, skips both refreshes below.
            if (pane->ObjectName.isEmpty() || !run())
                return;
            // Pressing the tab's own refresh button reuses its loading code, so a command needs to
            // know nothing about how the grid is filled.
            if (reloadTab && refresh)
                refresh->trigger();
            // The default of -1 means no re-read. Kind 0 is a real kind, the tables, so the test
            // has to be >= 0 and not a plain truth test.
            if (refreshKind >= 0)
                if (TSchemaBrowserFrm *browser = browserOf(pane))
                    browser->RefreshKind(refreshKind);
        });
    }

private:
    // Not owned; it is copied into the click handlers.
    TTablePropertiesFrm *m_pane;
};

} // namespace

// The closures read the pane's schema, name and session at click time, so one set of buttons
// serves whichever table the pane shows later.
void InstallTableCommands(TTablePropertiesFrm *pane)
{
    TInstaller in(pane);
    // Makes the run function of a table command: table(ccDrop) gives a closure that builds a table
    // from the pane and opens the options dialog for dropping it. The table is local to that call,
    // which is enough because the dialog is modal and ends before Run returns.
    const auto table = [pane](int code) {
        return [pane, code] {
            TTable t;
            t.Owner = pane->SchemaName;
            t.Name = pane->ObjectName;
            t.Session = pane->Session();
            return TTableEventsFrm::Run(t, code, pane);
        };
    };
    in.add(
        TTablePropertiesFrm::tabProperties, QStringLiteral("btnCreateTable"), QStringLiteral("Create Table"),
        "document-new",
        [pane] {
            // The name stays empty here, which is what sets this call apart from Alter Table
            // below; both use the same dialog.
            TTable t;
            t.Owner = pane->SchemaName;
            t.Session = pane->Session();
            return TTableDetailFrm::Run(t, pane);
        },
        false, kTables);
    // Altering reloads the properties tab but has no kind re-read, whereas creating does the
    // opposite: the shown table is unchanged and the browser's list has to pick up the new one.
    in.add(
        TTablePropertiesFrm::tabProperties, QStringLiteral("btnAlterTable"), QStringLiteral("Alter Table"),
        "document-edit",
        [pane] {
            TTable t;
            t.Owner = pane->SchemaName;
            t.Name = pane->ObjectName;
            t.Session = pane->Session();
            return TTableDetailFrm::Run(t, pane);
        },
        true);
    // The tab is not reloaded after a drop, since its table no longer exists; the browser re-reads
    // its tables instead.
    in.add(TTablePropertiesFrm::tabProperties, QStringLiteral("btnDropTable"), QStringLiteral("Drop Table"),
        "edit-delete", table(ccDrop), false, kTables);
    // Truncating and locking ask for no refresh at all, while analyzing reloads the tab.
    in.add(TTablePropertiesFrm::tabProperties, QStringLiteral("btnTruncateTable"),
        QStringLiteral("Truncate Table"), "edit-clear", table(ccTruncate), false);
    in.add(TTablePropertiesFrm::tabProperties, QStringLiteral("btnLockTable"), QStringLiteral("Lock Table"),
        "object-locked", table(ccLock), false);
    in.add(TTablePropertiesFrm::tabProperties, QStringLiteral("btnAnalyzeTable"),
        QStringLiteral("Analyze Table"), "view-statistics", table(ccAnalyze), true);
    // The copy is a new table, so the browser's list is re-read while the pane stays on the source
    // table.
    in.add(TTablePropertiesFrm::tabProperties, QStringLiteral("btnCopyTable"), QStringLiteral("Copy Table"),
        "edit-copy", table(ccCopy), false, kTables);
    in.add(TTablePropertiesFrm::tabProperties, QStringLiteral("btnRenameTable"),
        QStringLiteral("Rename Table"), "edit-rename", table(ccRename), false, kTables);

    // The column dialog reloads the columns whatever its outcome.
    in.add(
        TTablePropertiesFrm::tabColumns, QStringLiteral("btnAddColumn"), QStringLiteral("Add Column"),
        "list-add",
        [pane] {
            // The empty fourth argument is the column name: no column is given for adding, the
            // current row's column for editing.
            TTableColumnsFrm::Run(pane->ObjectName, pane->SchemaName, pane->Session(), QString(), pane);
            return true;
        },
        true);
    in.add(
        TTablePropertiesFrm::tabColumns, QStringLiteral("btnEditColumn"), QStringLiteral("Edit Column"),
        "document-edit",
        [pane] {
            const QString column = currentField(pane, TTablePropertiesFrm::tabColumns, "COLUMN_NAME");
            // Without a current column no dialog opens, and the false result also keeps the tab
            // from being reloaded for nothing.
            if (column.isEmpty())
                return false;
            TTableColumnsFrm::Run(pane->ObjectName, pane->SchemaName, pane->Session(), column, pane);
            return true;
        },
        true);
    in.add(
        TTablePropertiesFrm::tabColumns, QStringLiteral("btnDropColumn"),
        QStringLiteral("Drop Column from this table"), "edit-delete",
        [pane] {
            const QString column = currentField(pane, TTablePropertiesFrm::tabColumns, "COLUMN_NAME");
            if (column.isEmpty())
                return false;
            // The drop dialog takes a column list, so the one column is wrapped in a list that
            // carries the session, owner and table. The dialog's label comes from the same data:
            // table EMP and column SAL are shown as EMP.SAL.
            TColumnList columns;
            columns.Session = pane->Session();
            columns.Owner = pane->SchemaName;
            columns.TableName = pane->ObjectName;
            columns.Add()->Name = column;
            return TSchemaPublicEventFrm::Run(columns, ccDrop, pane);
        },
        true);

    // Makes the run function of an index command. The options flag picks the dialog: true for the
    // one with input fields, which accepts just ccAnalyze for an index, false for the plain
    // question, which knows drop, rebuild and coalesce. A code sent to the wrong one returns false
    // without showing anything.
    const auto index = [pane](int code, bool options) {
        return [pane, code, options] {
            TTableIndex i;
            if (!currentIndex(pane, &i))
                return false;
            return options ? TTableEventsFrm::Run(i, code, pane) : TSchemaPublicEventFrm::Run(i, code, pane);
        };
    };
    in.add(
        TTablePropertiesFrm::tabIndexes, QStringLiteral("btnCreateIndex"), QStringLiteral("Create Index"),
        "list-add",
        [pane] {
            TTableIndex i;
            // The new index starts in the table's schema. Owner and TableOwner are separate fields
            // because the two may differ.
            i.Owner = pane->SchemaName;
            i.TableOwner = pane->SchemaName;
            i.TableName = pane->ObjectName;
            i.Session = pane->Session();
            return TTableIndexesFrm::Run(&i, pane, boxesOf(pane));
        },
        true, kIndexes);
    in.add(
        TTablePropertiesFrm::tabIndexes, QStringLiteral("btnEditIndex"), QStringLiteral("Edit Index"),
        "document-edit",
        [pane] {
            TTableIndex i;
            // The grid yields the name and owner alone, so the index has to be loaded before the
            // dialog can show its present definition.
            if (!currentIndex(pane, &i))
                return false;
            try {
                i.Load();
            } catch (const OraError &e) {
                // A failed load is reported through the browser's message box and ends the
                // command, so the dialog never opens on a half-filled index.
                ShowMessageBox(
                    boxesOf(pane), pane, QMessageBox::Critical, QStringLiteral("Error"), e.message());
                return false;
            }
            return TTableIndexesFrm::Run(&i, pane, boxesOf(pane));
        },
        true);
    // Creating and dropping change which indexes exist, so the browser's index kind is re-read as
    // well as the tab. Editing reloads the tab alone.
    in.add(TTablePropertiesFrm::tabIndexes, QStringLiteral("btnDropIndex"), QStringLiteral("Drop Index"),
        "edit-delete", index(ccDrop, false), true, kIndexes);
    in.add(TTablePropertiesFrm::tabIndexes, QStringLiteral("btnAnalyzeIndex"),
        QStringLiteral("Analyze Index"), "view-statistics", index(ccAnalyze, true), false);
    in.add(TTablePropertiesFrm::tabIndexes, QStringLiteral("btnRebuildIndex"),
        QStringLiteral("Rebuild Index"), "view-refresh", index(ccRebuild, false), false);
    in.add(TTablePropertiesFrm::tabIndexes, QStringLiteral("btnCoalesceIndex"),
        QStringLiteral("Coalesce Index"), "format-join-node", index(ccCoalesce, false), false);

    // One row per constraint tab. Word goes into the button's object name and must not contain
    // spaces, as the popup looks buttons up by it; Caption is the text the user sees.
    struct TConstraintTab
    {
        TTab Tab;
        const char *Word; // Key, ForeignKey, Check
        const char *Caption; // "Key", "Foreign Key", "Check"
    };
    static const TConstraintTab constraintTabs[] = {{TTablePropertiesFrm::tabKeys, "Key", "Key"},
        {TTablePropertiesFrm::tabForeignKeys, "ForeignKey", "Foreign Key"},
        {TTablePropertiesFrm::tabChecks, "Check", "Check"}};
    // Adds five buttons to each of the three tabs, one to create and four from the verb table, so
    // 15 in all.
    for (const TConstraintTab &c : constraintTabs) {
        // Copied out of the row so that the closures below hold a plain value and no reference to
        // the loop variable.
        const TTab tab = c.Tab;
        // The counterpart of the index helper: the options flag sends renaming to the dialog with
        // a name field and the other commands to the plain question.
        const auto constraint = [pane, tab](int code, bool options) {
            return [pane, tab, code, options] {
                const QString name = currentField(pane, tab, "CONSTRAINT_NAME");
                if (name.isEmpty())
                    return false;
                // Name, owner, table and session are filled in; the constraint kind is not set,
                // unlike in the create command below.
                TConstraint k;
                k.Name = name;
                k.Owner = pane->SchemaName;
                k.TableName = pane->ObjectName;
                k.Session = pane->Session();
                return options ? TTableEventsFrm::Run(k, code, pane)
                               : TSchemaPublicEventFrm::Run(k, code, pane);
            };
        };
        // Gives the dialog its starting kind by tab. The keys tab starts from a primary key, and a
        // tab that is neither keys nor foreign keys falls through to a check.
        const TConstraintKind kind = tab == TTablePropertiesFrm::tabKeys ? ckPrimaryKey
            : tab == TTablePropertiesFrm::tabForeignKeys                 ? ckForeignKey
                                                                         : ckCheck;
        in.add(
            tab, QStringLiteral("btnCreate") + QLatin1String(c.Word),
            QStringLiteral("Create ") + QLatin1String(c.Caption), "list-add",
            [pane, kind] {
                TConstraint k;
                k.ConstraintKind = kind;
                k.Owner = pane->SchemaName;
                k.TableName = pane->ObjectName;
                k.Session = pane->Session();
                return TTableConstraintsFrm::Run(k, pane);
            },
            true);
        // The three arrays are read with the same index, so an entry has to be added or moved in
        // all of them together, and the loop's bound of 4 with them.
        const char *verbs[] = {"Drop", "Enable", "Disable", "Rename"};
        const char *icons[] = {"edit-delete", "dialog-ok-apply", "process-stop", "edit-rename"};
        const int codes[] = {ccDrop, ccEnable, ccDisable, ccRename};
        for (int v = 0; v < 4; ++v) {
            // On the foreign key tab, v = 3 gives btnRenameForeignKey with the caption "Rename
            // Foreign Key" and code ccRename. That code alone makes the options flag true, so this
            // button opens the dialog with the name field.
            in.add(tab, QStringLiteral("btn") + QLatin1String(verbs[v]) + QLatin1String(c.Word),
                QLatin1String(verbs[v]) + QLatin1Char(' ') + QLatin1String(c.Caption), icons[v],
                constraint(codes[v], codes[v] == ccRename), true);
        }
    }

    // Makes the run function for the trigger of the current row. The commands on all triggers
    // further down use the table helper instead, as they need no row.
    const auto trigger = [pane](int code) {
        return [pane, code] {
            const QString name = currentField(pane, TTablePropertiesFrm::tabTriggers, "TRIGGER_NAME");
            if (name.isEmpty())
                return false;
            TTrigger t;
            t.Name = name;
            // A trigger can live in another schema than its table, so the row's owner is preferred
            // to the pane's schema.
            t.Owner = currentField(pane, TTablePropertiesFrm::tabTriggers, "OWNER");
            if (t.Owner.isEmpty())
                t.Owner = pane->SchemaName;
            t.Session = pane->Session();
            return TSchemaPublicEventFrm::Run(t, code, pane);
        };
    };
    in.add(TTablePropertiesFrm::tabTriggers, QStringLiteral("btnDropTrigger"), QStringLiteral("Drop Trigger"),
        "edit-delete", trigger(ccDrop), true);
    in.add(TTablePropertiesFrm::tabTriggers, QStringLiteral("btnEnableTrigger"),
        QStringLiteral("Enable Trigger"), "dialog-ok-apply", trigger(ccEnable), true, kTriggers);
    in.add(TTablePropertiesFrm::tabTriggers, QStringLiteral("btnDisableTrigger"),
        QStringLiteral("Disable Trigger"), "process-stop", trigger(ccDisable), true, kTriggers);
    // The command works on the table, but its effect shows in the triggers, so the button sits on
    // this tab and both the tab and the browser's trigger kind are read again.
    in.add(TTablePropertiesFrm::tabTriggers, QStringLiteral("btnEnableAllTriggers"),
        QStringLiteral("Enable All Triggers"), "dialog-ok-apply", table(ccEnableAllTriggers), true,
        kTriggers);
    in.add(TTablePropertiesFrm::tabTriggers, QStringLiteral("btnDisableAllTriggers"),
        QStringLiteral("Disable All Triggers"), "process-stop", table(ccDisableAllTriggers), true, kTriggers);
    // Compiling counts as done even when the trigger ends up with errors, so the tab is reloaded
    // in that case too and can show the new state.
    in.add(TTablePropertiesFrm::tabTriggers, QStringLiteral("btnCompileTrigger"),
        QStringLiteral("Compile Trigger"), "run-build", trigger(ccCompile), true);

    // The grants dialog works on the table's grants as they are now; the grid is read again
    // whatever it did, as a failed script may have run in part.
    in.add(
        TTablePropertiesFrm::tabGrants, QStringLiteral("btnGrantPrivileges"),
        QStringLiteral("Grant Privileges"), "list-add",
        [pane] {
            TGrantList grants;
            grants.Session = pane->Session();
            grants.Owner = pane->SchemaName;
            grants.ObjectName = pane->ObjectName;
            grants.ObjectKind = kTables;
            // If the present grants can't be read the command ends here with the error shown, and
            // the tab keeps what it has.
            try {
                grants.Load();
            } catch (const OraError &e) {
                ReportRunnerError(e.message());
                return false;
            }
            TGrantsFrm::Run(&grants, browserOf(pane) ? browserOf(pane)->MessageBox() : TMessageBoxFn());
            return true;
        },
        true);
    // Makes a synonym list that is aimed at the pane's table but holds no synonyms. Creating
    // passes it on as it is; dropping first adds the one to drop.
    const auto synonymsOfTable = [pane] {
        auto list = std::make_unique<TSynonymList>();
        list->Session = pane->Session();
        list->Owner = pane->SchemaName;
        list->TableName = pane->ObjectName;
        list->ObjectKind = kTables;
        return list;
    };
    in.add(
        TTablePropertiesFrm::tabSynonyms, QStringLiteral("btnCreateSynonym"),
        QStringLiteral("Create Synonym"), "document-new",
        [pane, synonymsOfTable] {
            // The list stays owned here while the dialog works through a bare pointer, so it is
            // freed when the command ends.
            const std::unique_ptr<TSynonymList> list = synonymsOfTable();
            return TSynonymsFrm::Run(
                list.get(), kTables, browserOf(pane) ? browserOf(pane)->MessageBox() : TMessageBoxFn());
        },
        true, okSynonyms);
    in.add(
        TTablePropertiesFrm::tabSynonyms, QStringLiteral("btnDropSynonym"), QStringLiteral("Drop Synonym"),
        "edit-delete",
        [pane, synonymsOfTable] {
            Synonym s;
            s.Owner = currentField(pane, TTablePropertiesFrm::tabSynonyms, "OWNER");
            s.SynonymName = currentField(pane, TTablePropertiesFrm::tabSynonyms, "SYNONYM_NAME");
            s.TableOwner = currentField(pane, TTablePropertiesFrm::tabSynonyms, "TABLE_OWNER");
            s.TableName = currentField(pane, TTablePropertiesFrm::tabSynonyms, "TABLE_NAME");
            // An empty name means there is no current row, and nothing is asked.
            if (s.SynonymName.isEmpty())
                return false;
            // Oracle lists public synonyms under the owner PUBLIC and drops them with a statement
            // of their own, so the flag is derived from the owner column.
            s.IsPublic = s.Owner == QLatin1String("PUBLIC");
            // The drop operation takes the first synonym of a list, so the list is given exactly
            // one.
            const std::unique_ptr<TSynonymList> one = synonymsOfTable();
            one->Add(s);
            return TSchemaPublicEventFrm::Run(*one, ccDrop, pane);
        },
        true, okSynonyms);
}

// Puts the items after the first two of the popup, which has to be filled before this call. The
// result reads: the two old items, Create Table, Alter Table, DropTable, Add Column, Grants,
// Synonym, Constraint, Trigger, a separator, then the rest.
void AddTablePopupCommands(TSchemaBrowserFrm *browser, QMenu *popupTable)
{
    // Clicks the named button of the shown table pane, as if the user had.
    const auto paneButton = [browser](const char *button) {
        return [browser, button] {
            // The pane is looked up at click time because the browser changes it with the
            // selection. A pane of another kind fails the cast, and the item then does nothing.
            auto *pane = qobject_cast<TTablePropertiesFrm *>(browser->CurrentPane.data());
            QAction *a = pane ? pane->findChild<QAction *>(QLatin1String(button)) : nullptr;
            if (a && a->isEnabled())
                a->trigger();
        };
    };
    // Appends an item to a submenu and returns it, so that the caller can connect it in the same
    // expression.
    const auto add = [](QMenu *menu, const char *name, const char *caption) {
        QAction *a = menu->addAction(QLatin1String(caption));
        a->setObjectName(QLatin1String(name));
        return a;
    };
    // The fixed insertion point: inserting before the same action again and again keeps the items
    // in code order. With two actions or fewer it is null and Qt appends.
    QAction *first = popupTable->actions().size() > 2 ? popupTable->actions().at(2) : nullptr;
    const struct
    {
        const char *Item, *Caption, *Button;
    } tableItems[] = {{"miCreateTable", "Create Table", "btnCreateTable"},
        {"miAlterTable", "Alter Table", "btnAlterTable"}};
    for (const auto &t : tableItems) {
        QAction *a = new QAction(QLatin1String(t.Caption), popupTable);
        a->setObjectName(QLatin1String(t.Item));
        popupTable->insertAction(first, a);
        QObject::connect(a, &QAction::triggered, browser, paneButton(t.Button));
    }
    QAction *drop
        = new QAction(ThemeIcon(QStringLiteral("edit-delete")), QStringLiteral("DropTable"), popupTable);
    drop->setObjectName(QStringLiteral("miDropTable"));
    popupTable->insertAction(first, drop);
    QObject::connect(drop, &QAction::triggered, browser, paneButton("btnDropTable"));

    QAction *addColumn = new QAction(QStringLiteral("Add Column"), popupTable);
    addColumn->setObjectName(QStringLiteral("miAddColumn"));
    popupTable->insertAction(first, addColumn);
    QObject::connect(addColumn, &QAction::triggered, browser, [browser, paneButton] {
        // The columns tab is brought forward first, so the user sees the grid that the dialog's
        // result will change.
        if (auto *pane = qobject_cast<TTablePropertiesFrm *>(browser->CurrentPane.data()))
            pane->Tabs()->setCurrentIndex(TTablePropertiesFrm::tabColumns);
        paneButton("btnAddColumn")();
    });

    // Shows the tab of the shown table pane, then clicks its button.
    const auto tabButton = [browser, paneButton](TTablePropertiesFrm::TTab tab, const char *button) {
        const auto click = paneButton(button);
        return [browser, tab, click] {
            if (auto *pane = qobject_cast<TTablePropertiesFrm *>(browser->CurrentPane.data()))
                pane->Tabs()->setCurrentIndex(tab);
            click();
        };
    };
    const struct
    {
        const char *Item, *Caption, *Button;
        TTablePropertiesFrm::TTab Tab;
    } tabCommands[] = {{"miGrants", "Grants", "btnGrantPrivileges", TTablePropertiesFrm::tabGrants},
        {"miSynonym", "Synonym", "btnCreateSynonym", TTablePropertiesFrm::tabSynonyms}};
    for (const auto &c : tabCommands) {
        QAction *item = new QAction(QLatin1String(c.Caption), popupTable);
        item->setObjectName(QLatin1String(c.Item));
        popupTable->insertAction(first, item);
        QObject::connect(item, &QAction::triggered, browser, tabButton(c.Tab, c.Button));
    }

    auto *constraints = new QMenu(QStringLiteral("Constraint"), popupTable);
    constraints->setObjectName(QStringLiteral("miConstraint"));
    popupTable->insertMenu(first, constraints);
    // No button of the pane covers these two commands, so the dialog is opened straight from the
    // browser's current object, with the browser as parent.
    const auto allConstraints = [browser](int code) {
        return [browser, code] {
            // The browser may have moved to another kind or have nothing selected, and then there
            // is no table to act on.
            if (browser->CurrentKind != kTables || browser->ObjectName.isEmpty())
                return;
            TTable t;
            t.Owner = browser->SchemaName;
            t.Name = browser->ObjectName;
            t.Session = browser->Session();
            // The pane is tested after the dialog has closed. The whole object is loaded again,
            // since no single tab's refresh button is at hand here.
            if (TTableEventsFrm::Run(t, code, browser) && browser->CurrentPane)
                browser->CurrentPane->LoadObject(browser->ObjectName, browser->SchemaName);
        };
    };
    const struct
    {
        const char *Item, *Caption, *Button;
        TTablePropertiesFrm::TTab Tab;
    } adds[] = {{"miAddKey", "Add Key", "btnCreateKey", TTablePropertiesFrm::tabKeys},
        {"miAddForeignKey", "Add Foreign Key", "btnCreateForeignKey", TTablePropertiesFrm::tabForeignKeys},
        {"miAddCheck", "Add Check", "btnCreateCheck", TTablePropertiesFrm::tabChecks}};
    // These three items show their constraint tab and press its create button, whose name comes
    // from the Word column at installation, for example btnCreateForeignKey.
    for (const auto &a : adds)
        QObject::connect(
            add(constraints, a.Item, a.Caption), &QAction::triggered, browser, tabButton(a.Tab, a.Button));
    QObject::connect(add(constraints, "miEnableAllConstraints", "Enable All Constraints"),
        &QAction::triggered, browser, allConstraints(ccEnableAllConstraints));
    QObject::connect(add(constraints, "miDisableAllConstraints", "Disable All Constraint"),
        &QAction::triggered, browser, allConstraints(ccDisableAllConstraints));

    auto *triggers = new QMenu(QStringLiteral("Trigger"), popupTable);
    triggers->setObjectName(QStringLiteral("miTrigger"));
    popupTable->insertMenu(first, triggers);
    // The buttons are pressed without bringing the triggers tab forward; the search covers the
    // whole pane, so a button on a hidden tab is found too.
    QObject::connect(add(triggers, "miEnableAllTriggers", "Enable All Trigger"), &QAction::triggered, browser,
        paneButton("btnEnableAllTriggers"));
    QObject::connect(add(triggers, "miDisableAllTriggers", "Disable All Trigger"), &QAction::triggered,
        browser, paneButton("btnDisableAllTriggers"));
    // Closes the inserted block, before the same fixed point as the items above.
    popupTable->insertSeparator(first);
}
