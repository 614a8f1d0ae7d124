// The schema browser: a child window of the main window for one connection. On the left a
// "Browser" panel holds the schema selector and the tree of object kinds under three roots
// (Schema, Security, Storage), filled lazily when a kind is first expanded; on the right the
// object panel shows the pane of the node clicked last: the plain list of a kind, or the kind's
// detail pane for one object. An "Output" panel logs what the window did, newest line first.
//
// Panes are TBaseform objects kept in the window's pane list; all object nodes of one kind share
// one pane, which is told on every click which object to show.
#pragma once

#include "shell/MessageBox.h"
#include "shell/PendingChanges.h"
#include "shell/frmBaseform.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class OraSession;
class QComboBox;
class QDockWidget;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QPlainTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TBarConnection;
class TMainFrm;

// The caption of a kind as the tree shows it, in the interface language.
QString KindDisplayCaption(int kind);

class TSchemaBrowserFrm : public QMainWindow, public TPendingChanges
{
    Q_OBJECT
public:
    using MessageBoxFn = TMessageBoxFn;
    using QuestionFn = std::function<QMessageBox::StandardButton(QWidget *parent, const QString &text)>;
    // A save dialog: the file chosen (empty when cancelled) with the filter list and the name to start from.
    using FileDialogFn
        = std::function<QString(QWidget *parent, const QString &filters, const QString &start)>;

    explicit TSchemaBrowserFrm(QWidget *parent = nullptr);
    ~TSchemaBrowserFrm() override;

    // The initialiser: chooses the session (the connection's own while no other window uses it,
    // else one of its own), takes the caption, enters the window list and builds the tree of the
    // login user's schema. nullptr, after showing why, when the window's own session cannot connect.
    QMdiSubWindow *Init(TBarConnection *connection, TMainFrm *mainForm);

    // Tests replace the modal boxes; the panes made from here on ask through them too.
    void SetMessageBox(MessageBoxFn fn) { m_messageBox = std::move(fn); }
    void SetQuestion(QuestionFn fn) { m_question = std::move(fn); }
    void SetFileDialog(FileDialogFn fn) { m_fileDialog = std::move(fn); }

    // Re-reads the list of one kind and, when the selected node was one of its objects, selects
    // the object of the same name again and reloads it.
    void RefreshKind(int kind);
    // The schema shown: closes the shown pane and rebuilds the tree with every kind unfilled.
    void SetSchema(const QString &schema);
    // A left click on the node (a right click also shows its popup at globalPos).
    void NodeClick(QTreeWidgetItem *item, bool rightButton = false, const QPoint &globalPos = QPoint());
    // Fills a kind node from its list query (what expanding an unfilled kind does).
    void FillKind(QTreeWidgetItem *kindNode);
    QTreeWidgetItem *KindNode(int kind) const;
    void WriteOutput(const QString &message);
    // "Export Schema DDL": the script of every object of the schema, in an order that runs on an
    // empty schema, into one file; a progress box can stop it (nothing is written then). True
    // when the file was written.
    bool ExportSchemaDDL();
    // The tables chosen in the tree for "Export Data": the selected ones of the Tables kind, or
    // the current table when it is not among them.
    QStringList SelectedTables() const;
    // Tests stand in for the progress box's Cancel of this and the tables' data export: asked
    // once the export has started (once per table of a data export), false cancels it.
    void SetExportStarted(std::function<bool()> started) { m_exportStarted = std::move(started); }
    void ConnectedTimeTick();
    // "Create ..." of a kind node (or a TCreateItem of the Tables node): the kind's create dialog
    // for a new object of the schema, then the kind read again when it made one. False when it
    // made none or the kind has no create dialog.
    bool CreateObject(int kind);
    // The popup the last right click showed, with the items visible for that node.
    QMenu *LastPopup() const { return m_lastPopup; }

    QStringList PendingChanges() const override;
    bool SettlePendingChanges(bool keep) override;

    QString SchemaName;
    QString ObjectName;
    QPointer<TBaseform> CurrentPane;
    QPointer<TBaseform> LastLoadedPane;
    int CurrentKind = -1;
    int ConnectedSeconds = 0;
    bool Rebuilding = false;

    OraSession *Session() const { return m_session.get(); }
    bool OwnSession() const { return m_ownSession; }
    TDBObjects &Panes() { return m_panes; }
    QTreeWidget *Tree() const { return m_tree; }
    QComboBox *SchemaSelector() const { return m_schema; }
    QPlainTextEdit *Output() const { return m_output; }
    QString ObjectPanelCaption() const;
    QMenu *PopupSchema() const { return m_popupSchema; }
    QMenu *PopupTable() const { return m_popupTable; }
    QuestionFn Question() const { return m_question; }
    MessageBoxFn MessageBox() const { return m_messageBox; }
    FileDialogFn FileDialog() const { return m_fileDialog; }

    bool Busy() const { return m_busy > 0; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class TBusy;
    void createPanels();
    void createPopups();
    void buildTree();
    void dockPane(TBaseform *pane);
    void showPopup(TBaseform *pane, const QPoint &globalPos);
    void showSchemaItems(int kind);
    void treeContextMenu(const QPoint &pos);
    void writeConnectionLog();
    void exportTableDDL();
    void exportTableData(bool insertScript);
    // The table pane's question about edits that leaving it would drop; true to go on.
    bool currentPaneCanLeave();
    QMdiSubWindow *frame() const;
    void showError(const QString &text);

    QPointer<TBarConnection> m_connection;
    QPointer<TMainFrm> m_mainForm;
    std::shared_ptr<OraSession> m_session;
    bool m_ownSession = false;
    QString m_connectionName;
    QString m_server;
    TDBObjects m_panes;
    MessageBoxFn m_messageBox;
    QuestionFn m_question;
    FileDialogFn m_fileDialog;
    std::function<bool()> m_exportStarted;
    QTreeWidgetItem *m_justSelected = nullptr;
    bool m_released = false;
    int m_busy = 0; // lists being read (TBusy)

    QDockWidget *m_dockBrowser = nullptr;
    QComboBox *m_schema = nullptr;
    QTreeWidget *m_tree = nullptr;
    QWidget *m_objectPanel = nullptr;
    QLabel *m_objectCaption = nullptr;
    QVBoxLayout *m_paneArea = nullptr;
    QDockWidget *m_dockOutput = nullptr;
    QPlainTextEdit *m_output = nullptr;
    QTimer *m_connectedTimer = nullptr;
    QMenu *m_popupSchema = nullptr;
    QMenu *m_popupTable = nullptr;
    QMenu *m_lastPopup = nullptr;
};
