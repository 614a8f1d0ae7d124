// Polling reads the lines waiting at each tick with DBMS_OUTPUT.GET_LINE on the session, directly
// on the user-interface thread. A session that is busy with a statement of its own (a long query on the
// same page) is left alone for that tick: waiting for its lock would freeze every window until
// the statement ends.
#include "sqleditor/DBMSOutputPanel.h"

#include "dbaccess/Translate.h"

#include "platform/AtomicFile.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"
#include "sqleditor/EditorIcons.h"

#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>
#include <mutex>

// Builds the toolbar, the output text and the timer but starts no polling; that waits for
// SetOutputOn. The session and the callbacks arrive later through the setters, so the slots
// connected here check for them before use.
TDBMSOutputPanel::TDBMSOutputPanel(QWidget *parent)
    : QWidget(parent)
{
    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("tbDBMSOutput"));
    m_bar->setIconSize(QSize(16, 16));
    m_onOff = m_bar->addAction(EditorIcon(QStringLiteral("media-playback-start")), QString());
    m_onOff->setObjectName(QStringLiteral("btnDBMSOnOff"));
    m_onOff->setCheckable(true);
    m_onOff->setToolTip(QStringLiteral("Turn Output On/Off"));
    // A click and a setChecked from code both emit toggled, so both ways of switching end in
    // SetOutputOn.
    connect(m_onOff, &QAction::toggled, this, &TDBMSOutputPanel::SetOutputOn);

    QAction *clear = m_bar->addAction(EditorIcon(QStringLiteral("edit-clear")), QString());
    clear->setObjectName(QStringLiteral("btnDBMSClear"));
    clear->setToolTip(QStringLiteral("Clear the output window"));
    connect(clear, &QAction::triggered, this, &TDBMSOutputPanel::ClearOutput);
    QAction *size = m_bar->addAction(EditorIcon(QStringLiteral("document-properties")), QString());
    size->setObjectName(QStringLiteral("btnDBMSBufferSize"));
    size->setToolTip(QStringLiteral("Set Output buffer size"));
    connect(size, &QAction::triggered, this, &TDBMSOutputPanel::SetBufferSizeClick);
    QAction *save = m_bar->addAction(EditorIcon(QStringLiteral("document-save")), QString());
    save->setObjectName(QStringLiteral("btnDBMSSave"));
    save->setToolTip(QStringLiteral("Save To File"));
    connect(save, &QAction::triggered, this, &TDBMSOutputPanel::SaveToFileClick);
    m_bar->addSeparator();

    m_interval = new QSpinBox(m_bar);
    m_interval->setObjectName(QStringLiteral("seDBMSInterval"));
    m_interval->setRange(2, 12);
    m_interval->setValue(2);
    m_interval->setToolTip(QStringLiteral("Change interval between queries for DBMS output data "));
    m_bar->addWidget(m_interval);
    auto *label = new QLabel(QStringLiteral(" Seconds refresh rate"), m_bar);
    label->setObjectName(QStringLiteral("lblRefreshRate"));
    m_bar->addWidget(label);

    m_output = new QTextEdit(this);
    m_output->setObjectName(QStringLiteral("redtDBMS_output"));
    m_output->setReadOnly(true);
    m_output->setAcceptRichText(false);
    m_output->setLineWrapMode(QTextEdit::NoWrap);
    m_output->setFont(QFont(QStringLiteral("Monospace"), 10));

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("tmrDBMSOutput"));
    // Only a starting value: SetOutputOn takes the interval from the spin box before it starts the
    // timer.
    m_timer->setInterval(3000);
    connect(m_timer, &QTimer::timeout, this, [this] { PollWaitingLines(); });
    // A new rate reaches a running timer at once and begins its wait afresh: 5 gives 5000 ms. With
    // the output off there is nothing to do, since SetOutputOn reads the spin box itself.
    connect(m_interval, &QSpinBox::valueChanged, this, [this](int seconds) {
        if (m_timer->isActive())
            m_timer->setInterval(seconds * 1000);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_output, 1);
}

QString TDBMSOutputPanel::EnableSQL(int bufferSize)
{
    return QStringLiteral("Begin   DBMS_OUTPUT.enable(") + QString::number(bufferSize) + QStringLiteral("); ")
        + QStringLiteral("end; ");
}

QString TDBMSOutputPanel::DisableSQL()
{
    return QStringLiteral("Begin   DBMS_OUTPUT.disable; end; ");
}

QString TDBMSOutputPanel::GetLineSQL()
{
    return QStringLiteral("begin\r\n  dbms_output.get_line(:LINE, :STATUS);\r\nend;");
}

// The session must be non-null; PollOnce checks that and the connection first. A waiting line that
// is empty comes back as an empty string, not as nullopt, so a blank line does not end the
// polling.
std::optional<QString> TDBMSOutputPanel::GetLine(OraSession *session)
{
    OraParams params;
    OraParam line;
    line.name = QStringLiteral("LINE");
    line.type = FieldType::String;
    line.direction = ParamDirection::Out;
    // The longest line DBMS_OUTPUT can hold; a smaller out buffer could not take it.
    line.size = 32767;
    OraParam status;
    status.name = QStringLiteral("STATUS");
    status.type = FieldType::Float;
    status.direction = ParamDirection::Out;
    // The order matters below: params[0] is the line and params[1] the status.
    params << line << status;
    session->executeStatement(GetLineSQL(), params);
    // GET_LINE sets the status to 0 when it returned a line and to 1 when none was waiting.
    if (params[1].value.toString() != QLatin1String("0"))
        return std::nullopt;
    return params[0].value.toString();
}

bool TDBMSOutputPanel::OutputOn() const
{
    return m_onOff->isChecked();
}

// Does its work only once the button already shows the wanted state. A call with the current state
// is therefore not skipped: it runs the enable or disable block again and, for on, restarts the
// timer.
void TDBMSOutputPanel::SetOutputOn(bool on)
{
    if (m_onOff->isChecked() != on) {
        m_onOff->setChecked(on); // comes back here through toggled
        return;
    }
    m_onOff->setIcon(
        EditorIcon(on ? QStringLiteral("media-playback-stop") : QStringLiteral("media-playback-start")));
    // The buffer size goes to the server only here, so a size chosen while the output is on counts
    // from the next enable.
    if (m_run)
        m_run(on ? EnableSQL(m_bufferSize) : DisableSQL());
    // The timer follows the button even when the call failed: the error was shown already.
    if (on) {
        m_timer->setInterval(m_interval->value() * 1000);
        m_timer->start();
    } else {
        m_timer->stop();
    }
}

void TDBMSOutputPanel::ClearOutput()
{
    m_output->clear();
}

QStringList TDBMSOutputPanel::Lines() const
{
    QStringList lines;
    for (QTextBlock b = m_output->document()->begin(); b.isValid(); b = b.next())
        lines << b.text();
    // An empty document still has one empty block, which would otherwise count as a line.
    if (lines.size() == 1 && lines.first().isEmpty())
        lines.clear();
    return lines;
}

int TDBMSOutputPanel::PollWaitingLines()
{
    int read = 0;
    // The limit is tested first, so no line is fetched and then left uncounted. With 4500 lines
    // waiting, three ticks read 2000, 2000 and 500.
    while (read < kLinesPerTick && PollOnce())
        ++read;
    return read;
}

// Takes the session's lock, reads one line, releases the lock and only then shows the line and
// emits lineReceived.
bool TDBMSOutputPanel::PollOnce()
{
    if (!m_session || !m_session->connected())
        return false;
    // try_to_lock returns at once when another thread holds the lock. The mutex is recursive, so
    // code called below may lock it again on this thread.
    std::unique_lock<std::recursive_mutex> busy(m_session->lock(), std::try_to_lock);
    if (!busy.owns_lock())
        return false;
    try {
        const std::optional<QString> line = GetLine(m_session);
        // Released before the text edit and the lineReceived slots run, so that they do not hold
        // up a statement waiting for the session.
        busy.unlock();
        if (!line)
            return false;
        const QString text = *line;
        m_output->append(text);
        Q_EMIT lineReceived(text);
        return true;
    } catch (const OraError &e) {
        // Releases the lock before the error is reported. Assigning an empty lock also works when
        // the lock was already given up above, where a second unlock() would throw.
        busy = {};
        if (m_error)
            m_error(e.message());
    } catch (const std::exception &e) {
        busy = {};
        if (m_error)
            m_error(QString::fromLocal8Bit(e.what()));
    }
    // False after an error ends the loop in PollWaitingLines, so one tick reports at most one
    // error.
    return false;
}

void TDBMSOutputPanel::SetBufferSizeClick()
{
    int size = m_bufferSize;
    bool ok = false;
    if (m_askSize)
        ok = m_askSize(this, m_bufferSize, &size);
    else
        size = QInputDialog::getInt(this,
            TranslateString(QStringLiteral("strDBMSBufferCaption"), QStringLiteral("Set DBMS Output Buffer")),
            TranslateString(QStringLiteral("strDBMSBufferSize"), QStringLiteral("Size")), m_bufferSize, 1,
            1000000, 1, &ok);
    // The range is tested again because m_askSize, unlike the input dialog, has no limits of its
    // own. A cancelled or out-of-range answer leaves the old size.
    if (ok && size >= 1 && size <= 1000000)
        m_bufferSize = size;
}

void TDBMSOutputPanel::SaveToFileClick()
{
    const QString file = m_askFile
        ? m_askFile(this)
        : QFileDialog::getSaveFileName(this,
            TranslateString(QStringLiteral("strDBMSSaveCaption"), QStringLiteral("Save To File")), QString(),
            QStringLiteral("Text Files (*.txt);;All Files (*)"));
    if (file.isEmpty())
        return;
    QString error;
    // SaveToFile stands first in the condition so that the file is written even when no error
    // function is set.
    if (!SaveToFile(file, &error) && m_error)
        m_error(error);
}

// Each line ends in CR LF, the last one too: "a" and "b" become "a\r\nb\r\n". An empty output
// gives an empty file, not a lone line break.
bool TDBMSOutputPanel::SaveToFile(const QString &fileName, QString *error) const
{
    QString text = Lines().join(QStringLiteral("\r\n"));
    if (!text.isEmpty())
        text += QStringLiteral("\r\n");
    return writeFileAtomically(fileName, text.toUtf8(), error);
}
