// The DBMS output controls shared by an SQL editor page and the DBMS output window: the toolbar
// (on/off, clear, buffer size, save, refresh interval), the output text and the polling timer.
// The owner says how the enable and disable blocks run (a page runs them as its own statements,
// the window through ExecSQLAndWait) and which session is polled.
#pragma once

#include <optional>

#include <QString>
#include <QWidget>

#include <functional>

class OraSession;
class QAction;
class QLabel;
class QSpinBox;
class QTextEdit;
class QTimer;
class QToolBar;

class TDBMSOutputPanel : public QWidget
{
    Q_OBJECT
public:
    using RunFn = std::function<void(const QString &sql)>;
    // Reads the buffer size; false when the user cancelled.
    using AskSizeFn = std::function<bool(QWidget *parent, int current, int *size)>;
    // Asks for a file name to save to; empty when cancelled.
    using AskFileFn = std::function<QString(QWidget *parent)>;
    using ErrorFn = std::function<void(const QString &text)>;

    explicit TDBMSOutputPanel(QWidget *parent = nullptr);

    void SetSession(OraSession *session) { m_session = session; }
    void SetRunFunction(RunFn fn) { m_run = std::move(fn); }
    void SetAskSize(AskSizeFn fn) { m_askSize = std::move(fn); }
    void SetAskFile(AskFileFn fn) { m_askFile = std::move(fn); }
    void SetErrorFunction(ErrorFn fn) { m_error = std::move(fn); }

    static QString EnableSQL(int bufferSize);
    static QString DisableSQL();
    static QString GetLineSQL();
    // One waiting line read with GetLineSQL; nothing when the buffer is empty. Throws the
    // session's OraError.
    static std::optional<QString> GetLine(OraSession *session);

    // The toolbar's commands, public so that tests drive them as a user would.
    void SetOutputOn(bool on);
    bool OutputOn() const;
    void ClearOutput();
    void SetBufferSizeClick();
    void SaveToFileClick();
    // Fetches one line from the buffer. False when nothing was read (an empty buffer, a session
    // busy with a statement, or an error).
    bool PollOnce();
    // One timer tick: every line waiting (at most kLinesPerTick, the rest at the next tick, so
    // that a block that wrote a million lines does not hold the window); the count read.
    static constexpr int kLinesPerTick = 2000;
    int PollWaitingLines();
    bool SaveToFile(const QString &fileName, QString *error = nullptr) const;

    int BufferSize() const { return m_bufferSize; }
    QStringList Lines() const;
    QTextEdit *OutputEdit() const { return m_output; }
    QTimer *Timer() const { return m_timer; }
    QSpinBox *IntervalEdit() const { return m_interval; }
    QToolBar *ToolBar() const { return m_bar; }

Q_SIGNALS:
    void lineReceived(const QString &line);

private:
    OraSession *m_session = nullptr;
    RunFn m_run;
    AskSizeFn m_askSize;
    AskFileFn m_askFile;
    ErrorFn m_error;
    int m_bufferSize = 20000;

    QToolBar *m_bar = nullptr;
    QAction *m_onOff = nullptr;
    QSpinBox *m_interval = nullptr;
    QTextEdit *m_output = nullptr;
    QTimer *m_timer = nullptr;
};
