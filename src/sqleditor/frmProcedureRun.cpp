/*
 * Runs one stored procedure or function from a dialog: reads its arguments from the dictionary,
 * takes their values in a grid and shows the PL/SQL block made from them. Init fills m_params and
 * m_result, from which both the block and the binds are made; editing a value updates m_params and
 * rebuilds the block shown. ExecuteClick builds the block again with :OUTn binds, runs it on a
 * worker thread while a nested event loop keeps the window responsive, then fills the results
 * list, the cursor pages and the DBMS output. The session is borrowed through a raw pointer and
 * must outlive the dialog.
 */
#include "sqleditor/frmProcedureRun.h"

#include "dbaccess/Util.h"
#include "platform/FormSetup.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"
#include "shell/Languages.h"
#include "sqleditor/DBMSOutputPanel.h"
#include "sqleditor/ResultGridModel.h"
#include "sqleditor/SQLHighlighter.h"
#include "sqleditor/SQLTextEdit.h"

#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Upper bound on the lines readOutput fetches after one run; each line costs a GetLine call on the
// session.
constexpr int kMaxOutputLines = 100000;

// The dictionary lists a SYS_REFCURSOR argument as a REF CURSOR, which no block can declare.
bool isCursorType(const QString &type)
{
    return type == QLatin1String("REF CURSOR") || type == QLatin1String("SYS_REFCURSOR");
}

// The type as the DECLARE section writes it: VARCHAR2 with size 30 gives VARCHAR2(30), DATE with
// an empty size stays DATE.
QString declaredType(const QString &type, const QString &size)
{
    // Tested before the size, so a size listed for a cursor is dropped.
    if (isCursorType(type))
        return QStringLiteral("SYS_REFCURSOR");
    return size.isEmpty() ? type : type + QLatin1Char('(') + size + QLatin1Char(')');
}

// A value can come back through a bind only as a scalar the client knows, or as a cursor.
bool returnsThroughBind(const QString &type)
{
    if (isCursorType(type))
        return true;
    // Asking for a NULL literal is just a probe of whether LiteralForType knows the type. BOOLEAN
    // is excluded by name because the binds made here are strings or cursors, and neither holds
    // one; such an argument is still declared and passed, but not listed among the results.
    return LiteralForType(type, QStringLiteral("NULL")).has_value() && type != QLatin1String("PL/SQL BOOLEAN")
        && type != QLatin1String("BOOLEAN");
}

// Matches OUT as well as IN/OUT; both hand a value back.
bool isOut(const TProcedureRunFrm::TRunParam &p)
{
    return p.Mode.contains(QLatin1String("OUT"));
}

QString literal(const TProcedureRunFrm::TRunParam &p)
{
    // Where LiteralForType gives nothing, the typed text goes into the block as it stands, so a
    // value of such a type can be entered as a PL/SQL expression. An empty field then becomes
    // NULL, which keeps the assignment complete.
    return LiteralForType(p.DataType, p.Value).value_or(p.Value.isEmpty() ? QStringLiteral("NULL") : p.Value);
}

} // namespace

TProcedureRunFrm::TProcedureRunFrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ProcedureRunFrm"));
    setWindowTitle(QStringLiteral("Procedure Run"));
    resize(800, 760);
    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(Qt::Vertical, this);
    // A box created with the splitter as parent becomes its next pane, so the order of these calls
    // is the order on screen. The setSizes calls here and in showCursor list five heights in that
    // order, with the cursor pages last.
    auto group = [split](const QString &name, const QString &title) {
        auto *box = new QGroupBox(title, split);
        box->setObjectName(name);
        auto *inner = new QVBoxLayout(box);
        inner->setContentsMargins(4, 4, 4, 4);
        return box;
    };
    QGroupBox *paramBox = group(QStringLiteral("gbParameters"), QStringLiteral("Parameters"));
    QGroupBox *blockBox = group(QStringLiteral("gbBlock"), QStringLiteral("Block"));
    QGroupBox *resultBox = group(QStringLiteral("gbResults"), QStringLiteral("Results"));
    QGroupBox *outputBox = group(QStringLiteral("gbOutput"), QStringLiteral("DBMS Output"));
    m_cursorPages = new QTabWidget(split);
    m_cursorPages->setObjectName(QStringLiteral("pcCursors"));
    m_cursorPages->setDocumentMode(true);
    m_cursorPages->hide(); // until a call hands back a cursor
    // Column 4, Value, is the one the user can edit; the cellChanged handler, Init and SetValue
    // all refer to it by that number.
    m_grid = new QTableWidget(0, 5, paramBox);
    paramBox->layout()->addWidget(m_grid);
    m_grid->setObjectName(QStringLiteral("grdParams"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Parameter Name"), QStringLiteral("Data Type"),
        QStringLiteral("Size"), QStringLiteral("Mode"), QStringLiteral("Value")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();
    // Rows as tall as a line of text, so a few arguments fit without scrolling.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_block = new TSQLTextEdit(blockBox);
    blockBox->layout()->addWidget(m_block);
    m_block->setObjectName(QStringLiteral("edtBlock"));
    // Read-only because this text is a view: ExecuteClick builds its own block from m_params, so
    // an edit here would have no effect on the run.
    m_block->setReadOnly(true);
    m_block->setLineWrapMode(QTextEdit::NoWrap);
    new TSQLHighlighter(m_block->document());
    m_results = new QTreeWidget(resultBox);
    resultBox->layout()->addWidget(m_results);
    m_results->setObjectName(QStringLiteral("lvResults"));
    m_results->setRootIsDecorated(false);
    m_results->setHeaderLabels({QStringLiteral("Parameter Name"), QStringLiteral("Value")});
    m_results->header()->resizeSection(0, 200);
    m_output = new QPlainTextEdit(outputBox);
    outputBox->layout()->addWidget(m_output);
    m_output->setObjectName(QStringLiteral("edtOutput"));
    m_output->setReadOnly(true);
    split->setSizes({170, 260, 110, 130, 0});
    layout->addWidget(split, 1);
    m_elapsed = new QLabel(this);
    m_elapsed->setObjectName(QStringLiteral("lblElapsed"));
    layout->addWidget(m_elapsed);
    auto *buttons = new QDialogButtonBox(this);
    m_execute = buttons->addButton(QStringLiteral("Execute"), QDialogButtonBox::ActionRole);
    m_execute->setObjectName(QStringLiteral("btnExecute"));
    m_stop = buttons->addButton(QStringLiteral("Stop"), QDialogButtonBox::ActionRole);
    m_stop->setObjectName(QStringLiteral("btnStop"));
    m_stop->setEnabled(false);
    QPushButton *close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnCancel"));
    m_close = close;
    layout->addWidget(buttons);
    connect(m_execute, &QPushButton::clicked, this, [this] { ExecuteClick(); });
    connect(m_stop, &QPushButton::clicked, this, &TProcedureRunFrm::StopClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &QTableWidget::cellChanged, this, [this](int row, int column) {
        // While Init fills the grid, each setItem also raises cellChanged; m_filling keeps those
        // from being taken for user input and rebuilding the block row by row.
        if (m_filling || column != 4 || row < 0 || row >= m_params.size())
            return;
        m_params[row].Value = m_grid->item(row, column)->text();
        buildBlock();
    });
}

TProcedureRunFrm::~TProcedureRunFrm()
{
    // Has to be done here: members are destroyed before QWidget deletes its children, so m_cursors
    // would otherwise release the queries while models and views still pointed at them.
    clearCursors(); // the grids go before the rows they show
}

// Must succeed before ExecuteClick can do anything useful. Returns false, after showing the
// message, when the arguments cannot be read; the grid and the block are then left unfilled.
bool TProcedureRunFrm::Init(
    OraSession *session, const QString &owner, const QString &name, TCodeType codeType)
{
    PrepareForm(this);
    m_session = session;
    m_owner = owner;
    m_name = name;
    m_codeType = codeType;
    TProcSource source;
    source.Session = session;
    source.Owner = owner;
    source.Name = name;
    source.CodeType = codeType;
    std::unique_ptr<RecordTable> rows;
    try {
        rows = source.GetArguments();
    } catch (const OraError &e) {
        ShowMessageBox(m_messageBox, this, QMessageBox::Critical, QStringLiteral("Error"), e.message());
        return false;
    }
    const int fName = rows->fieldIndex(QStringLiteral("ARGUMENT_NAME"));
    const int fType = rows->fieldIndex(QStringLiteral("DATA_TYPE"));
    const int fSize = rows->fieldIndex(QStringLiteral("DATA_SIZE"));
    const int fMode = rows->fieldIndex(QStringLiteral("IN_OUT"));
    m_params.clear();
    // An empty DataType in m_result marks a procedure; OutNames, BuildBlock and outTypeOf all test
    // it that way.
    m_result = {};
    for (int r = 0; r < rows->recordCount(); ++r) {
        TRunParam p;
        p.Name = rows->rowText(r, fName).trimmed();
        p.DataType = rows->rowText(r, fType).trimmed();
        p.DataSize = rows->rowText(r, fSize).trimmed();
        p.Mode = rows->rowText(r, fMode).trimmed();
        if (p.Name.isEmpty()) {
            // The unnamed row of a function is what it returns.
            if (codeType == ctFunction && m_result.DataType.isEmpty())
                m_result = {p.DataType, p.DataSize};
            // An unnamed row never becomes a parameter, since the block needs a name to declare.
            // This drops the unnamed rows of a procedure and any after the first typed one of a
            // function.
            continue;
        }
        m_params << p;
    }
    // Without a type the function would be taken for a procedure and called as a bare statement,
    // which PL/SQL rejects. A long string is the stand-by because most scalars convert to it.
    if (codeType == ctFunction && m_result.DataType.isEmpty())
        m_result.DataType = QStringLiteral("VARCHAR2"), m_result.DataSize = QStringLiteral("32767");
    m_filling = true;
    m_grid->setRowCount(int(m_params.size()));
    for (int r = 0; r < m_params.size(); ++r) {
        const TRunParam &p = m_params[r];
        const QStringList cells {p.Name, p.DataType, p.DataSize, p.Mode, p.Value};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            if (c != 4 || isCursorType(p.DataType)) // a cursor argument takes no value
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_grid->setItem(r, c, item);
        }
    }
    m_grid->resizeColumnsToContents();
    m_filling = false;
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + owner + QLatin1Char('.') + name);
    buildBlock();
    return true;
}

// Names the values to bring back, and its order sets the bind numbers: a function returning NUMBER
// with an OUT argument P_MSG of type VARCHAR2 gives Result, P_MSG, hence :OUT1 and :OUT2.
// BuildBlock and ExecuteClick both rely on this one list, so they cannot number differently.
QStringList TProcedureRunFrm::OutNames(const QList<TRunParam> &params, const TRunResult &result)
{
    QStringList names;
    if (!result.DataType.isEmpty() && returnsThroughBind(result.DataType))
        names << QStringLiteral("Result");
    for (const TRunParam &p : params)
        if (isOut(p) && returnsThroughBind(p.DataType))
            names << p.Name;
    return names;
}

// Each argument becomes a local variable of the same name, assigned first and then passed by
// position, so the order of params must be that of the declaration. For a function HR.F with one
// argument P_ID the call line reads "Result := HR.F(  P_ID);", followed by ":OUT1 := Result;" when
// binds are wanted.
QString TProcedureRunFrm::BuildBlock(const QString &owner, const QString &name,
    const QList<TRunParam> &params, const TRunResult &result, bool binds)
{
    QString declarations;
    QString assignments;
    QStringList arguments;
    const bool function = !result.DataType.isEmpty();
    if (function)
        declarations += CRLF() + QStringLiteral("  Result ") + declaredType(result.DataType, result.DataSize)
            + QLatin1Char(';');
    for (const TRunParam &p : params) {
        declarations += CRLF() + QStringLiteral("  ") + p.Name + QLatin1Char(' ')
            + declaredType(p.DataType, p.DataSize) + QLatin1Char(';');
        // A cursor takes no literal: it goes into the call unopened.
        if (!isCursorType(p.DataType))
            assignments += CRLF() + QStringLiteral("  ") + p.Name + QStringLiteral(" := ") + literal(p)
                + QLatin1Char(';');
        arguments << QStringLiteral("  ") + p.Name;
    }
    QString call = owner + QLatin1Char('.') + name;
    // A call without arguments gets no parentheses at all.
    if (!arguments.isEmpty())
        call += QLatin1Char('(') + arguments.join(QLatin1Char(',')) + QLatin1Char(')');
    QString block = QStringLiteral("DECLARE") + declarations + CRLF() + QStringLiteral("BEGIN") + assignments
        + CRLF() + QStringLiteral("  ") + (function ? QStringLiteral("Result := ") : QString()) + call
        + QLatin1Char(';');
    // The copies into the binds stand after the call, when the local variables hold their final
    // values. ExecuteClick must supply one bind for each.
    if (binds) {
        int n = 0;
        for (const QString &out : OutNames(params, result))
            block += CRLF() + QStringLiteral("  :OUT") + QString::number(++n) + QStringLiteral(" := ") + out
                + QLatin1Char(';');
    }
    // The COMMIT is reached only if the call raised nothing. It ends the session's whole
    // transaction, including changes made on that session before this run.
    return block + CRLF() + QStringLiteral("  COMMIT;") + CRLF() + QStringLiteral("END;");
}

void TProcedureRunFrm::buildBlock()
{
    m_block->setPlainText(BuildBlock(m_owner, m_name, m_params, m_result));
}

// Takes the same path as typing in the cell. A row outside the grid is ignored, and a value set on
// a cursor argument is stored but does not reach the block.
void TProcedureRunFrm::SetValue(int row, const QString &value)
{
    if (QTableWidgetItem *item = m_grid->item(row, 4))
        item->setText(value); // cellChanged rebuilds the block
}

QString TProcedureRunFrm::BlockText() const
{
    return m_block->toPlainText();
}

// Returns after the call has ended, with true when the block ran without error. User events are
// still handled meanwhile, so the guards on m_running matter.
bool TProcedureRunFrm::ExecuteClick()
{
    if (!m_session)
        return false;
    m_results->clear();
    m_output->clear();
    // The previous run's cursors and their queries are released before the new call starts.
    clearCursors();
    const QStringList outNames = OutNames(m_params, m_result);
    OraParams binds;
    for (int i = 0; i < outNames.size(); ++i) {
        OraParam p;
        p.name = QStringLiteral("OUT") + QString::number(i + 1);
        // Everything but a cursor is fetched as a string, leaving the server to convert numbers
        // and dates to text in the :OUTn assignment.
        p.type = isCursorType(outTypeOf(outNames[i])) ? FieldType::Cursor : FieldType::String;
        p.direction = ParamDirection::Out;
        p.size = 32767;
        binds << p;
    }
    QElapsedTimer clock;
    bool ok = false;
    try {
        // Output is buffered only once enabled on this same session, so this comes before the
        // call. A failure here returns before any button has been switched.
        m_session->executeStatement(QStringLiteral("begin dbms_output.enable(1000000); end;"));
    } catch (const OraError &e) {
        ShowMessageBox(m_messageBox, this, QMessageBox::Critical, QStringLiteral("Error"), e.message());
        return false;
    }
    // The call runs on a worker so that Stop can reach the server while it runs.
    const QString block = BuildBlock(m_owner, m_name, m_params, m_result, true);
    QString error;
    QEventLoop loop;
    // The worker writes to locals of this method by reference, so the method may not return before
    // the thread has ended. Errors are carried back as text because an exception leaving the
    // thread function would terminate the program.
    QThread *worker = QThread::create([this, &block, &binds, &error, &ok] {
        try {
            m_session->executeStatement(block, binds);
            ok = true;
        } catch (const OraError &e) {
            error = e.message();
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        }
    });
    connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    // From here until the worker has ended, reject ignores closing and StopClick is allowed to
    // act.
    m_running = true;
    m_execute->setEnabled(false);
    m_close->setEnabled(false);
    m_stop->setEnabled(true);
    m_elapsed->setText(TranslateString("strCallRunning", "Running..."));
    clock.start();
    worker->start();
    // Emitted once the worker is started and m_running is set, so a listener may call StopClick
    // straight away.
    Q_EMIT runStarted();
    // A slot of runStarted may process events and so use up the quit signal before the loop runs;
    // entering the loop after that would wait for ever.
    if (!worker->isFinished())
        loop.exec();
    // finished is emitted shortly before the thread really ends, and deleting a running QThread
    // aborts the program. Waiting also ensures that ok, error and binds are completely written
    // before they are read.
    worker->wait();
    delete worker;
    m_running = false;
    m_execute->setEnabled(true);
    m_close->setEnabled(true);
    m_stop->setEnabled(false);
    if (!ok) {
        // Removes the "Running..." text, so a failed run shows no time.
        m_elapsed->setText(QString());
        ShowMessageBox(m_messageBox, this, QMessageBox::Critical, QStringLiteral("Error"), error);
    }
    // Read before the results are shown, so opening the cursors and filling their grids is not
    // counted.
    const qint64 ms = clock.isValid() ? clock.elapsed() : 0;
    if (ok) {
        // binds[i] belongs to outNames[i], as both were laid out from the same list.
        for (int i = 0; i < outNames.size(); ++i) {
            const QVariant v = binds[i].value;
            const QString text = binds[i].type == FieldType::Cursor ? showCursor(outNames[i], v)
                : v.isValid() && !v.isNull()                        ? v.toString()
                                                                    : QStringLiteral("NULL");
            m_results->addTopLevelItem(new QTreeWidgetItem({outNames[i], text}));
        }
        // The text carries a printf-style %s that is filled by plain replacement: 1234 ms gives
        // "1.234 s".
        m_elapsed->setText(TranslateString("strElapsedTime", "Elapsed: %s")
                               .replace(QStringLiteral("%s"),
                                   QString::number(double(ms) / 1000.0, 'f', 3) + QStringLiteral(" s")));
    }
    // What the call wrote before it failed is shown as well.
    readOutput();
    return ok;
}

QString TProcedureRunFrm::outTypeOf(const QString &outName) const
{
    // For a function, Result means its return value and is checked before the arguments; for a
    // procedure the name is looked up like any other.
    if (outName == QLatin1String("Result") && !m_result.DataType.isEmpty())
        return m_result.DataType;
    for (const TRunParam &p : m_params)
        if (p.Name == outName)
            return p.DataType;
    return QString();
}

// A cursor that came back gets a page of its own with its rows in a result grid, fetched as
// the grid scrolls; the results list says how it went.
QString TProcedureRunFrm::showCursor(const QString &name, const QVariant &cursor)
{
    // Held on the heap because the model keeps the raw pointer; moving the unique_ptr into
    // m_cursors later leaves the query at the same address. If openCursor fails, the query is
    // dropped, no page appears and the error text becomes the listed value.
    auto rows = std::make_unique<OraQuery>(m_session);
    try {
        rows->openCursor(cursor);
    } catch (const OraError &e) {
        return e.message();
    }
    // The model is a child of the tab widget and not of its grid, so deleting a page leaves it
    // alive for clearCursors to delete.
    auto *model = new TResultGridModel(m_cursorPages);
    model->SetDataSet(rows.get(), m_session->driver().dateFormat());
    auto *grid = new QTableView(m_cursorPages);
    grid->setObjectName(QStringLiteral("grdCursor") + name);
    grid->setModel(model);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->resizeColumnsToContents();
    m_cursorPages->addTab(grid, name);
    // True for the first cursor of a run; further ones keep the pane heights, including any the
    // user has dragged since.
    if (m_cursorPages->isHidden()) {
        m_cursorPages->show();
        // The pages take a third of the window; the block gives up most of it.
        auto *split = static_cast<QSplitter *>(m_cursorPages->parentWidget());
        // The shares add up to 100: a height of 700 gives 126, 140, 98, 98 and 238.
        const int total = split->height();
        split->setSizes({total * 18 / 100, total * 20 / 100, total * 14 / 100, total * 14 / 100, total * 34 / 100});
    }
    // Added together with its tab, so entry i of m_cursors belongs to tab i; CursorGrid depends on
    // that.
    m_cursors.push_back({std::move(rows), model});
    return QStringLiteral("(CURSOR)");
}

// Takes things down from the user to the used: views first, then models, then the queries. Does no
// harm when there are no cursors.
void TProcedureRunFrm::clearCursors()
{
    while (m_cursorPages->count() > 0) {
        QWidget *page = m_cursorPages->widget(0);
        m_cursorPages->removeTab(0);
        // removeTab just detaches the page, so it has to be deleted as well.
        delete page;
    }
    for (TCursorResult &c : m_cursors)
        delete c.Model;
    m_cursors.clear();
    m_cursorPages->hide();
}

// Finds the page by name, ignoring case, or gives nullptr. The model stays owned by the dialog and
// is gone after the next run or when the dialog is destroyed.
TResultGridModel *TProcedureRunFrm::CursorGrid(const QString &name) const
{
    for (int i = 0; i < m_cursorPages->count(); ++i)
        if (m_cursorPages->tabText(i).compare(name, Qt::CaseInsensitive) == 0)
            return m_cursors[size_t(i)].Model;
    return nullptr;
}

// Called after the worker has ended, as it uses the same session from the window's thread. Stops
// at the first absent line; an error is added to the output text instead of opening a message box.
void TProcedureRunFrm::readOutput()
{
    try {
        for (int n = 0; n < kMaxOutputLines; ++n) {
            const std::optional<QString> line = TDBMSOutputPanel::GetLine(m_session);
            if (!line)
                break;
            m_output->appendPlainText(*line);
        }
    } catch (const OraError &e) {
        m_output->appendPlainText(e.message());
    }
}

void TProcedureRunFrm::StopClick()
{
    // Requests the break and returns; m_running stays set until the worker ends and ExecuteClick
    // restores the buttons. The test keeps a late click from breaking a session that is not
    // running the call.
    if (m_running && m_session)
        m_session->breakExecution();
}

// Escape and the window's close button arrive here too, so disabling the Close button alone would
// not hold the dialog open during a call.
void TProcedureRunFrm::reject()
{
    if (!m_running)
        QDialog::reject();
}

QStringList TProcedureRunFrm::OutputLines() const
{
    const QString text = m_output->toPlainText();
    // Splitting an empty text would give a list with one empty string, hence the separate case.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// Ignores case. An empty string means no such row, whereas a NULL that came back reads "NULL" and
// an opened cursor "(CURSOR)".
QString TProcedureRunFrm::ResultValue(const QString &name) const
{
    for (int i = 0; i < m_results->topLevelItemCount(); ++i)
        if (m_results->topLevelItem(i)->text(0).compare(name, Qt::CaseInsensitive) == 0)
            return m_results->topLevelItem(i)->text(1);
    return QString();
}

QString TProcedureRunFrm::ElapsedText() const
{
    return m_elapsed->text();
}
