// The runner of stored code: lists the arguments of a procedure or function from the
// dictionary, lets the user type a value for each, builds the anonymous block that declares,
// assigns and calls, and runs it on the session. After the run it shows the OUT values, the
// function's result, the DBMS output the call wrote and the time the call took; a REF CURSOR
// that comes back shows its rows in a result grid on a page of its own.
#pragma once

#include "model/OraProcSource.h"
#include "shell/MessageBox.h"

#include <QDialog>
#include <QList>

#include <memory>
#include <vector>

class OraQuery;
class OraSession;
class QLabel;
class QTabWidget;
class TResultGridModel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;
class TSQLTextEdit;

class TProcedureRunFrm : public QDialog
{
    Q_OBJECT
public:
    // One argument as the dictionary lists it, with the value the user typed.
    struct TRunParam
    {
        QString Name;
        QString DataType;
        QString DataSize;
        QString Mode; // IN, OUT, IN/OUT
        QString Value = QStringLiteral("NULL");
    };
    // What a function returns; empty DataType for a procedure.
    struct TRunResult
    {
        QString DataType;
        QString DataSize;
    };

    explicit TProcedureRunFrm(QWidget *parent = nullptr);
    ~TProcedureRunFrm() override;

    // Reads the arguments; false (with the error shown) when they cannot be read.
    bool Init(OraSession *session, const QString &owner, const QString &name, TCodeType codeType);
    void SetMessageBox(TMessageBoxFn fn) { m_messageBox = std::move(fn); }

    // The block that calls owner.name with the parameters: a function is called in an
    // assignment to a variable of its return type. With binds, the values that come back (OUT
    // arguments, the result) are copied into :OUT1, :OUT2 ... in the order of OutNames.
    static QString BuildBlock(const QString &owner, const QString &name, const QList<TRunParam> &params,
        const TRunResult &result, bool binds = false);
    // The names of what the block with binds hands back, in bind order ("Result" for a function).
    static QStringList OutNames(const QList<TRunParam> &params, const TRunResult &result);

    // Runs the block on a worker while the window goes on; true when the call succeeded.
    bool ExecuteClick();
    // Asks the server to stop the running call; the call then ends with its error.
    void StopClick();
    bool Running() const { return m_running; }
    void SetValue(int row, const QString &value);

    QString BlockText() const;
    QTableWidget *ParameterGrid() const { return m_grid; }
    QTreeWidget *ResultList() const { return m_results; }
    QStringList OutputLines() const;
    QString ResultValue(const QString &name) const; // after a run; empty when none came back
    QString ElapsedText() const;
    // The pages of the cursors the last run handed back, one a cursor named as in the results.
    QTabWidget *CursorPages() const { return m_cursorPages; }
    TResultGridModel *CursorGrid(const QString &name) const; // null when none came back so
    const QList<TRunParam> &Params() const { return m_params; }

private:
    void buildBlock();
    void readOutput();
    QString outTypeOf(const QString &outName) const;
    QString showCursor(const QString &name, const QVariant &cursor);
    void clearCursors();
    void reject() override; // not while a call runs

Q_SIGNALS:
    void runStarted();

private:
    OraSession *m_session = nullptr;
    QString m_owner;
    QString m_name;
    TCodeType m_codeType = ctProcedure;
    QList<TRunParam> m_params;
    TRunResult m_result;
    QTableWidget *m_grid = nullptr;
    TSQLTextEdit *m_block = nullptr;
    QTreeWidget *m_results = nullptr;
    QPlainTextEdit *m_output = nullptr;
    QLabel *m_elapsed = nullptr;
    QTabWidget *m_cursorPages = nullptr;
    struct TCursorResult
    {
        std::unique_ptr<OraQuery> Rows;
        TResultGridModel *Model = nullptr;
    };
    std::vector<TCursorResult> m_cursors; // by page
    QPushButton *m_execute = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_close = nullptr;
    bool m_running = false;
    bool m_filling = false;
    TMessageBoxFn m_messageBox;
};
