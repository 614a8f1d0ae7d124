// The table detail pane: fifteen tabs that each read one aspect of a table from the dictionary
// (properties, columns, data, indexes, keys, foreign keys, checks, triggers, grants, synonyms,
// partitions, subpartitions, dependents, comment, script), each with its toolbar, and the
// editable data grid. Only the tab shown holds open queries; a tab is read when it is shown.
//
// Grid edits are cached: nothing reaches the table before "Commit". Every path that would drop
// them (another table, a sort, a filter, a reload, another tab, closing) asks first whether to
// save them, discard them, or stay.
#pragma once

#include "model/OraColumns.h"
#include "shell/MessageBox.h"
#include "shell/frmBaseform.h"

#include <QMessageBox>

#include <functional>
#include <memory>
#include <vector>

class OraQuery;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolBar;
class QTreeWidget;
class TConstraint;
class TDataSetModel;
class TTableDataModel;

class TTablePropertiesFrm : public TBaseform
{
    Q_OBJECT
public:
    using QuestionFn = std::function<QMessageBox::StandardButton(QWidget *parent, const QString &text)>;
    using FileDialogFn
        = std::function<QString(QWidget *parent, const QString &filters, const QString &start)>;

    // The tabs, in their order.
    enum TTab {
        tabProperties,
        tabColumns,
        tabData,
        tabIndexes,
        tabKeys,
        tabForeignKeys,
        tabChecks,
        tabTriggers,
        tabGrants,
        tabSynonyms,
        tabPartitions,
        tabSubpartitions,
        tabUsedBy,
        tabComment,
        tabScripts,
        tabCount
    };

    explicit TTablePropertiesFrm(QWidget *parent = nullptr);
    ~TTablePropertiesFrm() override;

    void SetHooks(TMessageBoxFn messageBox, QuestionFn question, FileDialogFn fileDialog);

    void LoadObject(const QString &objectName, const QString &schemaName) override;

    // True when the grid holds edits not yet applied.
    bool DataChanged() const;
    // Asks about pending edits: Yes applies them, No discards them, Cancel keeps them and says
    // false. True at once when there are none.
    bool CanLeave();
    // Applies (keep) or discards the pending edits without asking; false when applying failed.
    bool SettleData(bool keep);

    // The grid's commands, as its toolbar and popup run them.
    bool Commit();
    void Rollback();
    void InsertRow();
    void DeleteRow();
    void PostRow();
    void CancelRow();
    void RefreshData();
    // Enter in the "Data Filter" box.
    void ApplyFilter();
    // A click on a grid column header: the sort dialog for the column, then SortColumn with the
    // order chosen.
    void SortColumn(int column);
    // Reads the rows again in the order (0 none, 1 ascending, 2 descending) of the column.
    void SortColumn(int column, int order);
    void SaveGridAs();
    bool ExportGrid(const QString &fileName, QString *error);
    // "Find Data...": the find dialog on the grid's rows, for the focused column's field.
    void FindData();
    void DuplicateRow();
    void ShowRecordCount();
    QString CreateSQLForSelectedRows(); // also put on the clipboard

    QString ObjectName;
    QString SchemaName;

    QTabWidget *Tabs() const { return m_tabs; }
    QString Description() const;
    TTableDataModel *DataModel() const { return m_dataModel; }
    QTableView *DataGrid() const { return m_dataGrid; }
    QLineEdit *DataFilter() const { return m_filter; }
    QString DataStatus() const;
    QString SortClause() const { return m_sortClause; }
    QString DataQueryText() const { return m_dataSql; }
    // The grid of a tab (the first one where a tab has two), the model behind it.
    QTableView *Grid(TTab tab) const;
    QString ScriptText() const;
    QString DetailText(const char *objectName) const; // a detail box's text, by its name
    QString FieldText(const char *field) const; // a Properties field, by its dictionary name

Q_SIGNALS:
    void tabLoaded(int tab);

private:
    struct TGrid
    {
        QTableView *View = nullptr;
        TDataSetModel *Model = nullptr;
        std::unique_ptr<OraQuery> Query;
    };

    void buildProperties(QWidget *page);
    void buildData(QWidget *page);
    QWidget *addTab(TTab tab, const char *name, const QString &caption, const char *barName);
    QToolBar *tabBar(TTab tab) const { return m_bars[tab]; }
    QAction *addRefresh(TTab tab, const char *name, const QString &caption);
    TGrid &makeGrid(
        int slot, QWidget *parent, const char *name, const QList<QPair<QString, QString>> &columns);
    QTextEdit *makeScriptBox(QWidget *parent, const char *name);
    QPlainTextEdit *makeTextBox(QWidget *parent, const char *name);
    // Opens the grid's query with the table's binds; false after showing the error.
    bool openGrid(int slot, const QString &sql, bool withType = false);
    void closeQueries();
    void tabChanging(int index);
    void loadTab(int tab);
    void loadHeader();
    void loadProperties();
    void loadData();
    void showColumnComment();
    void showIndexDetail();
    std::unique_ptr<TConstraint> chosenConstraint(int grid, TConstraintKind kind);
    void showKeyDetail();
    void showForeignKeyDetail();
    void showCheckDetail();
    void showTriggerDetail();
    void updateDataStatus();
    void showError(const QString &text);
    void showInformation(const QString &text);
    QString qualifiedName() const;
    int currentDataRow() const;

    TMessageBoxFn m_messageBox;
    QuestionFn m_question;
    FileDialogFn m_fileDialog;
    int m_shownTab = 0;
    bool m_restoringTab = false;

    QLabel *m_icon = nullptr;
    QLabel *m_description = nullptr;
    QTabWidget *m_tabs = nullptr;
    QToolBar *m_bars[tabCount] = {};
    std::vector<TGrid> m_grids;
    std::unique_ptr<OraQuery> m_properties;
    QList<QPair<QString, QLineEdit *>> m_propertyFields;
    QList<QPair<QString, QCheckBox *>> m_propertyChecks;

    QPlainTextEdit *m_columnComment = nullptr;
    QTextEdit *m_indexDDL = nullptr;
    QLabel *m_indexInfo = nullptr;
    QLabel *m_indexPhysical = nullptr;
    QTreeWidget *m_keyColumns = nullptr;
    QTextEdit *m_keyDDL = nullptr;
    QLabel *m_fkThis = nullptr;
    QLabel *m_fkReferenced = nullptr;
    QTreeWidget *m_fkColumns = nullptr;
    QTreeWidget *m_fkRefColumns = nullptr;
    QTextEdit *m_fkDDL = nullptr;
    QPlainTextEdit *m_checkCondition = nullptr;
    QTextEdit *m_checkDDL = nullptr;
    QTextEdit *m_triggerScript = nullptr;
    QPlainTextEdit *m_comment = nullptr;
    QTextEdit *m_script = nullptr;

    TTableDataModel *m_dataModel = nullptr;
    QTableView *m_dataGrid = nullptr;
    QLineEdit *m_filter = nullptr;
    QLabel *m_dataStatus = nullptr;
    QMenu *m_dataPopup = nullptr;
    QString m_sortClause;
    int m_sortColumn = -1;
    int m_sortOrder = 0; // 0 none, 1 ascending, 2 descending
    QString m_dataSql;
};
