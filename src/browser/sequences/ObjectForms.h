// The one pattern the panes and dialogs of the simpler kinds follow (sequences, views, triggers,
// synonyms, links, directories): a pane is a header strip with the kind's icon and the object's
// status line over a page control whose pages carry read-only fields, grids over in-memory
// tables and the CREATE script, each page with its toolbar of commands; a dialog is one or more
// pages of controls that it copies into the model object, a "DDL" page that shows the statement
// the object renders, and "Execute" / "Cancel". Neither builds SQL: every statement comes from
// the model object.
//
// A pane finds its schema browser through its parents (it is docked into the browser's object
// panel) and asks its questions and shows its messages through the browser's boxes, so a test
// that replaced those reads every text without a modal loop.
#pragma once

#include "shell/MessageBox.h"
#include "shell/frmBaseform.h"

#include <QDialog>
#include <QList>
#include <QPair>

#include <functional>
#include <map>
#include <memory>

class DataSet;
class QAction;
class QFormLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolBar;
class RecordTable;
class TDataSetModel;
class TGrantList;
class TSynonymList;
class TSchemaBrowserFrm;

// A grid column: the dataset field and its caption.
using TGridColumns = QList<QPair<QString, QString>>;

class TObjectPropertiesFrm : public TBaseform
{
    Q_OBJECT
public:
    explicit TObjectPropertiesFrm(int kindIcon, const QString &designDescription, QWidget *parent = nullptr);
    ~TObjectPropertiesFrm() override;

    void LoadObject(const QString &objectName, const QString &schemaName) override;
    // Reads the object again and fills every page but those loaded when shown.
    virtual void Refresh() = 0;

    QString ObjectName;
    QString SchemaName;

    QTabWidget *Tabs() const { return m_tabs; }
    QString Description() const;
    QString FieldText(const char *name) const; // a read-only field, by its design name
    QString ScriptText() const; // the "Scripts" page
    QTableView *Grid(const char *name) const;
    QAction *Command(const char *name) const; // a toolbar command, by its design name
    // The popup of the object nodes: the object's name, then the first page's commands.
    QMenu *ObjectPopup();
    // The browser's boxes, or plain modal boxes when the pane is not docked (yet).
    TMessageBoxFn MessageBoxFn() const;

protected:
    QWidget *addPage(const char *name, const QString &caption, bool withBar = true);
    QAction *addCommand(QWidget *page, const char *name, const QString &caption, const QString &icon,
        std::function<void()> run);
    void addSeparator(QWidget *page);
    // Read-only fields with their labels, in a form on the page.
    void addFields(QWidget *page, const QList<QPair<const char *, QString>> &fields);
    void setField(const char *name, const QString &text);
    QTableView *addGrid(
        QWidget *page, const char *name, const TGridColumns &columns, QWidget *into = nullptr);
    // Shows the rows in the grid; the dataset is borrowed (nullptr empties the grid).
    void showRows(const char *name, DataSet *rows);
    // Shows the rows and keeps them (a table the pane itself owns).
    void showOwnedRows(const char *name, std::unique_ptr<RecordTable> rows);
    QTextEdit *addScript(QWidget *page, const char *name);
    void setScript(QTextEdit *box, const QString &text);
    void setDescription(const QString &text);
    // The current row's text of a field in the grid; empty when there is no current row.
    QString currentText(const char *grid, const QString &field) const;
    void detachGrids(); // before the model object that owns their rows goes

    // The "Grants" page (grid gridGrants) and the "Synonyms" page (grid gridSynonyms) with their
    // commands; the getters give the shown object's lists (nullptr while none is loaded).
    void addGrantsPage(const char *name, int kind, std::function<TGrantList *()> grants,
        const QString &refreshCaption = QStringLiteral("Refresh Grant"));
    void addSynonymsPage(const char *name, std::function<TSynonymList *()> synonyms, int kind);
    void showGrantAndSynonymRows(TGrantList *grants, TSynonymList *synonyms);
    // The columns of a "Used By" grid.
    static TGridColumns DependentColumns();

    // Called after a page became the current one (and after LoadObject).
    virtual void pageShown(int index) { Q_UNUSED(index); }

    TSchemaBrowserFrm *browser() const;
    void refreshKind(int kind);
    bool confirm(const QString &text); // Yes from the browser's question
    void showError(const QString &text);
    // Runs fn; an OraError it throws is shown and gives false.
    bool guarded(const std::function<void()> &fn);

    QTextEdit *m_script = nullptr;

private:
    struct TGrid
    {
        QTableView *View = nullptr;
        TDataSetModel *Model = nullptr;
        std::unique_ptr<RecordTable> Owned;
    };
    QLabel *m_description = nullptr;
    QTabWidget *m_tabs = nullptr;
    std::map<QString, TGrid> m_grids;
    std::map<QString, QLineEdit *> m_fields;
    QMenu *m_popup = nullptr;
};

// The dialog base: the caller's model object is edited in place and never released here.
class TObjectDetailDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TObjectDetailDlg(const char *name, QWidget *parent = nullptr);
    ~TObjectDetailDlg() override;

    // Shows the dialog modally; true after any "Execute" that passed validation.
    bool RunModal();
    // "Execute": validates, shows the script on the DDL page and runs the page's text; the
    // dialog closes when the statement ran. False when validation failed.
    bool Execute();
    bool Result() const { return m_result; }
    QString DDLText() const;
    QTabWidget *Pages() const { return m_pages; }
    void SetMessageBox(TMessageBoxFn fn) { m_messageBox = std::move(fn); }

protected:
    QWidget *addPage(const char *name, const QString &caption);
    // Adds the "DDL" page last; call once the other pages exist.
    void finishPages();
    QFormLayout *form(QWidget *page) const;
    void warn(const QString &text);
    const TMessageBoxFn &messageBox() const { return m_messageBox; }

    // Copies the controls into the object; false after warning about the first missing value.
    virtual bool validate() = 0;
    virtual QString script() const = 0;
    // 1 when the statement ran.
    virtual int execute(const QString &script) = 0;

private:
    void pageChanging(int index);

    QTabWidget *m_pages = nullptr;
    QTextEdit *m_ddl = nullptr;
    QPushButton *m_execute = nullptr;
    QPushButton *m_cancel = nullptr;
    TMessageBoxFn m_messageBox;
    int m_shownPage = 0;
    bool m_result = false;
    bool m_revertingPage = false;
};

struct Synonym;
// Drops one synonym of those a pane lists for its object (owner, name, and what it points at,
// from the grid's row) through the object command dialog; 1 when it was dropped, 0 when
// cancelled or failed.
int DropListedSynonym(const TSynonymList &shown, Synonym synonym, QWidget *parent);

// A line box for digits only (the dialogs' number fields).
QLineEdit *DigitsBox(QWidget *parent, const char *name, const QString &text);
// A line box for a plain Oracle name: letters, digits, "_", "$" and "#".
QLineEdit *NameBox(QWidget *parent, const char *name);

class OraSession;
class QComboBox;
// An editable schema box listing the schemas of the session (the shared lookup, reopened on it).
QComboBox *SchemaBox(QWidget *parent, const char *name, OraSession *session);
// An editable box listing the tablespaces of the session (the shared lookup, reopened on it).
QComboBox *TablespaceBox(QWidget *parent, const char *name, OraSession *session);
