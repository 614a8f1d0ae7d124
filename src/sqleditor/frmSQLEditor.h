// The SQL editor window of a connection: any number of pages (TSQLEditorFrameFrm) as tabs, the
// commands that act on the active page (run, stop, commit, rollback, explain plan, files,
// printing, editing, find and replace), a status bar with the active page's position and
// outcome, and three dock panels: the object palette, the SQL recall list (the shared SQL
// history) and the Output list of messages.
#pragma once

#include "shell/MessageBox.h"
#include "shell/PendingChanges.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class OraQuery;
class OraSession;
class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QSortFilterProxyModel;
class QTabWidget;
class QTableView;
class QTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class TBarConnection;
class TDataSetModel;
class TEditorFind;
class TMainFrm;
class TSQLEditorFrameFrm;

class TSQLEditorFrm : public QMainWindow, public TPendingChanges
{
    Q_OBJECT
public:
    using MessageBoxFn = TMessageBoxFn;
    using QuestionFn = std::function<QMessageBox::StandardButton(QWidget *parent, const QString &text)>;
    // A file dialog: open (save = false) or save, with the name to start from; empty when cancelled.
    using FileDialogFn = std::function<QString(QWidget *parent, bool save, const QString &start)>;

    explicit TSQLEditorFrm(QWidget *parent = nullptr);
    ~TSQLEditorFrm() override;

    // The initialiser: keeps the connection, takes the caption server + "/" + user +
    // " - SQL Editor", enters the main window's window list and opens the first page.
    QMdiSubWindow *Init(TBarConnection *connection, TMainFrm *mainForm);

    // Tests replace the modal boxes and file dialogs.
    void SetMessageBox(MessageBoxFn fn) { m_messageBox = std::move(fn); }
    void SetQuestion(QuestionFn fn) { m_question = std::move(fn); }
    void SetFileDialog(FileDialogFn fn) { m_fileDialog = std::move(fn); }

    TSQLEditorFrameFrm *ActivePage() const;
    QTextEdit *ActiveEditor() const;
    int PageCount() const;
    TSQLEditorFrameFrm *Page(int index) const;
    QString ConnectionName() const { return m_connectionName; }
    QString ConnectionText() const; // server + " / " + user name

    // Called by the pages.
    void UpdateRunState(); // a page started or ended a statement
    // more: rows remain to be fetched, so count is what came so far, not the total.
    void ShowRowInfo(int count, int currentRow, bool rowMode, const QString &panel4, const QString &panel3,
        bool more = false);
    // "%3d rows affected" in the interface language.
    static QString RowsAffectedText(qint64 count);
    static QString RowsFetchedText(qint64 count); // "n rows fetched", for a script's output
    // What names a page without a file: the first words of its text, after any comments.
    static QString FirstWordsOf(const QString &text);
    void AddOutput(const QString &text);
    void ShowError(const QString &text);
    void ShowInformation(const QString &text);
    // Unsaved text and uncommitted changes of every page, for the main window's close.
    QStringList PendingChanges() const override;
    bool SettlePendingChanges(bool keep) override;
    QMessageBox::StandardButton AskQuestion(const QString &text);
    // Commit (Yes), Rollback (No) or Cancel; through the question hook when one is set.
    QMessageBox::StandardButton AskTransaction(const QString &text);
    bool SavePage(TSQLEditorFrameFrm *page, bool alwaysAsk);
    void PopupEditorMenu(const QPoint &globalPos);
    void EditorChange();
    void SelectionChange();

    // Commands, public so that tests drive the window as a user would.
    TSQLEditorFrameFrm *NewQuery();
    TSQLEditorFrameFrm *OpenQuery(const QString &fileName = QString());
    void DeleteQuery();
    bool SaveQuery(bool alwaysAsk);
    void SetModified(bool modified);
    void ExecuteClick();
    void StopClick();
    void PrintClick();
    bool PrintToPdf(const QString &fileName);
    void IndentClick(bool indent);
    bool FindNext(
        const QString &text, bool matchCase, bool wholeWord, bool fromSelectionEnd, bool quiet = false);
    int ReplaceText(
        const QString &text, const QString &replacement, bool matchCase, bool wholeWord, bool all);
    void ConnectedTimeTick();

    // Object palette
    void RefreshObjectPalette();
    void ShowObjectColumns(QTreeWidgetItem *item);
    QTreeWidget *ObjectTree() const { return m_objectTree; }
    QTreeWidget *ColumnList() const { return m_columnList; }
    QComboBox *PaletteUser() const { return m_paletteUser; }
    QLineEdit *ObjectFilter() const { return m_objectFilter; }
    // SQL recall list
    void RecallCurrentAllClick(bool currentOnly);
    void RecallFilter(const QString &text);
    void RecallLoadInEditor();
    void RecallDelete();
    QTableView *RecallGrid() const { return m_recallGrid; }
    QTreeWidget *OutputList() const { return m_output; }
    QStringList RecentFiles() const { return m_recentFiles; }

    QString StatusText(int panel) const;
    QAction *Command(const QString &name) const;
    QTabWidget *Pages() const { return m_pages; }
    QDockWidget *ObjectPaletteDock() const { return m_dockPalette; }
    QDockWidget *RecallDock() const { return m_dockRecall; }
    QDockWidget *OutputDock() const { return m_dockOutput; }
    int ConnectedSeconds() const { return m_connectedSeconds; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void createToolBars();
    void createStatusBar();
    void createObjectPalette();
    void createRecallList();
    void createOutputList();
    void wirePage(TSQLEditorFrameFrm *page);
    void pageChanged();
    void progressStep();
    void setAlignment(Qt::Alignment alignment);
    void openFindDialog(bool replace);
    void addRecentFile(const QString &fileName);
    void loadRecentFiles();
    void fillRecentMenu();
    QString recentFilesIni() const;
    QString askFile(bool save, const QString &start);
    // The palette's query run as a job on the connection's session; null after showing its error.
    std::unique_ptr<OraQuery> openPaletteQuery(const QString &sql);
    bool closeAllPages();
    void recallMove(int step);
    void showRecallRow();
    QMdiSubWindow *frame() const;

    QPointer<TBarConnection> m_connection;
    std::shared_ptr<OraSession> m_connectionSession;
    QPointer<TMainFrm> m_mainForm;
    QString m_connectionName;
    QString m_server;
    QString m_userName;
    int m_connectedSeconds = 0;
    bool m_closing = false;
    bool m_pendingSettled = false; // the main window's close question settled every page's work
    QStringList m_recentFiles;
    MessageBoxFn m_messageBox;
    QuestionFn m_question;
    FileDialogFn m_fileDialog;

    QTabWidget *m_pages = nullptr;
    QLabel *m_panels[7] = {};
    QProgressBar *m_progress = nullptr;
    int m_progressStep = 1;
    QTimer *m_progressTimer = nullptr;
    QTimer *m_connectedTimer = nullptr;
    QMenu *m_editorMenu = nullptr;
    QMenu *m_recentMenu = nullptr;
    TEditorFind *m_find = nullptr;

    QDockWidget *m_dockPalette = nullptr;
    QComboBox *m_paletteUser = nullptr;
    QLineEdit *m_objectFilter = nullptr;
    QAction *m_showColumns = nullptr;
    QTreeWidget *m_objectTree = nullptr;
    QTreeWidget *m_columnList = nullptr;

    QDockWidget *m_dockRecall = nullptr;
    QTableView *m_recallGrid = nullptr;
    TDataSetModel *m_recallModel = nullptr;
    QSortFilterProxyModel *m_recallSorted = nullptr;
    QTextEdit *m_recallSingle = nullptr;
    QAction *m_recallCurrentAll = nullptr;
    QLineEdit *m_recallFilter = nullptr;

    QDockWidget *m_dockOutput = nullptr;
    QTreeWidget *m_output = nullptr;
};
