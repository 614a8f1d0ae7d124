/*
 * Edits one stored code unit, with a second tab for its body, and compiles it on a connection's
 * session. Init loads the object into m_source and the editors; after that the editors hold the
 * working text, and Compile copies it back to m_source, sends it and reads the errors.
 * VisibleEditor decides which text the commands edit, search, load or save, and whose errors are
 * listed. A document's modified flag means "not stored in the database"; closing, opening a file
 * and starting a new object consult it before text is given up.
 */
#include "sqleditor/frmProcedureEditor.h"

#include "platform/FormSetup.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"
#include "shell/Languages.h"
#include "shell/OraBarConn.h"
#include "shell/frmMain.h"
#include "sqleditor/EditorIcons.h"
#include "sqleditor/EditorTextCommands.h"
#include "sqleditor/SQLHighlighter.h"
#include "sqleditor/SQLTextEdit.h"
#include "sqleditor/frmProcedureDetail.h"
#include "sqleditor/frmProcedureRun.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// The parent owns the editor and the document owns the highlighter, so neither needs deleting.
// Pasted text loses its formatting, and without wrapping each line of the source stays one line on
// screen.
TSQLTextEdit *makeEditor(const QString &name, QWidget *parent)
{
    auto *edit = new TSQLTextEdit(parent);
    edit->setObjectName(name);
    edit->setAcceptRichText(false);
    edit->setLineWrapMode(QTextEdit::NoWrap);
    new TSQLHighlighter(edit->document());
    return edit;
}

} // namespace

TProcedureEditorFrm::TProcedureEditorFrm(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("ProcedureEditorFrm"));
    setWindowTitle(QStringLiteral("Procedure Editor"));
    // An accepted close deletes the window, so a pointer kept from OpenProcedureEditor is good
    // only until then.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *split = new QSplitter(Qt::Vertical, this);
    m_pcCode = new QTabWidget(split);
    m_pcCode->setObjectName(QStringLiteral("pcCode"));
    m_edtCode = makeEditor(QStringLiteral("edtCode"), m_pcCode);
    m_edtBody = makeEditor(QStringLiteral("edtBody"), m_pcCode);
    m_pcCode->addTab(m_edtCode, QStringLiteral("Code"));
    m_pcCode->addTab(m_edtBody, QStringLiteral("Body"));
    m_lvErrors = new QTreeWidget(split);
    m_lvErrors->setObjectName(QStringLiteral("lvErrors"));
    m_lvErrors->setRootIsDecorated(false);
    m_lvErrors->setHeaderLabels(
        {QStringLiteral("Line"), QStringLiteral("Column"), QStringLiteral("Error Message")});
    m_lvErrors->header()->resizeSection(0, 60);
    m_lvErrors->header()->resizeSection(1, 60);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);

    // Panel 0 shows the connection and takes the spare width; 1 holds the caret position, 2 the
    // modified mark and 3 the validity.
    for (int i = 0; i < 4; ++i) {
        m_status[i] = new QLabel(this);
        m_status[i]->setObjectName(QStringLiteral("stbPanel%1").arg(i));
        m_status[i]->setMinimumWidth(i == 0 ? 200 : 120);
        statusBar()->addWidget(m_status[i], i == 0 ? 1 : 0);
    }
    // The editor is looked up at each search, so the dialog follows a change of tab while it stays
    // open.
    m_find = new TEditorFind(
        this, [this] { return VisibleEditor(); },
        [this](const QString &text) { showMessage(QMessageBox::Information, text); });
    // updateCommands uses what Command finds without a null test, so the actions have to exist
    // before any of the signals connected below can arrive.
    createActions();

    // The error list, the caret position and the enabled commands all belong to the tab in front,
    // so each is rebuilt when it changes.
    connect(m_pcCode, &QTabWidget::currentChanged, this, [this] {
        RefreshErrors();
        updateStatus();
        updateCommands();
    });
    // Both editors share these slots, which read the visible editor and not the sender; a change
    // in the hidden one merely refreshes what is shown.
    for (TSQLTextEdit *edit : {m_edtCode, m_edtBody}) {
        connect(edit, &QTextEdit::cursorPositionChanged, this, &TProcedureEditorFrm::updateStatus);
        connect(edit, &QTextEdit::textChanged, this, [this] {
            updateStatus();
            updateCommands();
        });
        connect(edit, &QTextEdit::copyAvailable, this, &TProcedureEditorFrm::updateCommands);
        connect(edit, &QTextEdit::undoAvailable, this, &TProcedureEditorFrm::updateCommands);
        connect(edit, &QTextEdit::redoAvailable, this, &TProcedureEditorFrm::updateCommands);
    }
    // "Paste" follows what the clipboard holds, whoever put it there.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TProcedureEditorFrm::updateCommands);
    // The double click matters for an item that is already current: selecting it again changes
    // nothing, yet the caret may have moved away since.
    connect(m_lvErrors, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem *item) { GoToError(item); });
    connect(m_lvErrors, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem *item) { GoToError(item); });
}

TProcedureEditorFrm::~TProcedureEditorFrm() = default;

// Builds the two tool bars. The object names given here are the keys Command searches by, so
// renaming an action means changing its lookups in updateStatus and updateCommands too.
void TProcedureEditorFrm::createActions()
{
    QToolBar *fileBar = addToolBar(QStringLiteral("FileBar"));
    fileBar->setObjectName(QStringLiteral("FileBar"));
    fileBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addToolBarBreak(); // the editing commands on a row of their own, so none is cut off
    QToolBar *editBar = addToolBar(QStringLiteral("EditBar"));
    editBar->setObjectName(QStringLiteral("EditBar"));
    // The slot is generic so that it may take the checked state, as the alignment slots do, or no
    // argument, as the others do.
    auto add = [this](QToolBar *bar, const char *name, const QString &text, const char *icon,
                   const QKeySequence &key, auto slot) {
        auto *a = new QAction(EditorIcon(QLatin1String(icon)), text, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(text);
        if (!key.isEmpty()) {
            // Each editor's keys act in that editor only: with several open, F9 compiles the one
            // that has the focus instead of none.
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // The shortcut works within the widgets the action was added to. Without this line
            // that would be the tool bar alone, and the key would do nothing while the caret is in
            // an editor.
            addAction(a);
        }
        connect(a, &QAction::triggered, this, slot);
        bar->addAction(a);
        return a;
    };
    add(fileBar, "btnNew", QStringLiteral("Create new PL/SQL object"), "document-new", QKeySequence(),
        [this] { NewObjectClick(); });
    add(fileBar, "btnOpen", QStringLiteral("Open File"), "document-open", QKeySequence(Qt::CTRL | Qt::Key_O),
        [this] { OpenFile(); });
    add(fileBar, "btnSave", QStringLiteral("Save File"), "document-save", QKeySequence(Qt::CTRL | Qt::Key_S),
        [this] { SaveFile(); });
    fileBar->addSeparator();
    add(fileBar, "btnCompile", QStringLiteral("Compile"), "system-run", QKeySequence(Qt::Key_F9),
        [this] { Compile(); });
    add(fileBar, "btnRun", QStringLiteral("Run"), "media-playback-start", QKeySequence(),
        [this] { RunClick(); });
    // Undo, redo, cut, copy, paste and select all get no key here, since QTextEdit answers the
    // platform's standard keys itself.
    add(editBar, "btnUndo", QStringLiteral("Undo"), "edit-undo", QKeySequence(),
        [this] { VisibleEditor()->undo(); });
    add(editBar, "btnRedo", QStringLiteral("Redo"), "edit-redo", QKeySequence(),
        [this] { VisibleEditor()->redo(); });
    add(editBar, "btnCut", QStringLiteral("Cut"), "edit-cut", QKeySequence(),
        [this] { VisibleEditor()->cut(); });
    add(editBar, "btnCopy", QStringLiteral("Copy"), "edit-copy", QKeySequence(),
        [this] { VisibleEditor()->copy(); });
    add(editBar, "btnPaste", QStringLiteral("Paste"), "edit-paste", QKeySequence(),
        [this] { VisibleEditor()->paste(); });
    // textCursor returns a copy, but removing through it changes the document all the same. Unlike
    // Cut, this leaves the clipboard alone.
    add(editBar, "btnClear", QStringLiteral("Clear"), "edit-clear", QKeySequence(),
        [this] { VisibleEditor()->textCursor().removeSelectedText(); });
    add(editBar, "btnSelectAll", QStringLiteral("Select All"), "edit-select-all", QKeySequence(),
        [this] { VisibleEditor()->selectAll(); });
    editBar->addSeparator();
    // One of the three is down at a time; releasing the one that is down aligns left.
    auto align = [this](Qt::Alignment alignment) {
        // Gives a slot bound to one alignment; "on" is the button's state after the click.
        // Releasing "Align Center" arrives as false and so aligns left.
        return [this, alignment](bool on) {
            // The layout of a line is no change to the source: what is stored stays as it was.
            QTextDocument *doc = VisibleEditor()->document();
            const bool modified = doc->isModified();
            SetEditorAlignment(VisibleEditor(), on ? alignment : Qt::AlignLeft);
            doc->setModified(modified);
            // The format change has already run updateStatus through textChanged, while the
            // document still counted as modified. This second call shows the restored flag and
            // presses the button that matches the paragraph.
            updateStatus();
        };
    };
    for (QAction *a : {add(editBar, "btnAlignLeft", QStringLiteral("Align Left"), "format-justify-left",
                           QKeySequence(), align(Qt::AlignLeft)),
             add(editBar, "btnAlignCenter", QStringLiteral("Align Center"), "format-justify-center",
                 QKeySequence(), align(Qt::AlignHCenter)),
             add(editBar, "btnAlignRight", QStringLiteral("Align Right"), "format-justify-right",
                 QKeySequence(), align(Qt::AlignRight))})
        a->setCheckable(true);
    editBar->addSeparator();
    add(editBar, "btnFindText", QStringLiteral("Find Text"), "edit-find", QKeySequence(Qt::CTRL | Qt::Key_F),
        [this] { m_find->Open(false); });
    add(editBar, "btnReplace", QStringLiteral("Replace"), "edit-find-replace",
        QKeySequence(Qt::CTRL | Qt::Key_R), [this] { m_find->Open(true); });
}

// Connects the window to a session and fills it with an existing object or a template. The result
// is the window's MDI frame; it is null without a connection or session, and also without a main
// window, although the editors are then filled as usual.
QMdiSubWindow *TProcedureEditorFrm::Init(TBarConnection *connection, TMainFrm *mainForm, const QString &owner,
    const QString &name, TCodeType codeType, bool exists)
{
    PrepareForm(this);
    if (!connection || !connection->Session)
        return nullptr;
    m_connection = connection;
    m_session = connection->Session;
    m_mainForm = mainForm;
    m_server = m_session->server();
    m_userName = m_session->userName();
    // Taken before updateCaption replaces the title, because every later caption is built from
    // this name.
    m_windowName = windowTitle();
    m_source = std::make_unique<TProcSource>();
    // The source gets a bare pointer; m_session is what holds on to the session for as long as the
    // window uses it.
    m_source->Session = m_session.get();
    // An empty owner means the connected user, in capitals as the dictionary keeps unquoted names;
    // a given owner is used as it stands.
    m_source->Owner = owner.isEmpty() ? m_userName.toUpper() : owner;
    m_source->Name = name;
    m_source->CodeType = codeType;

    m_pcCode->setTabVisible(1, HasBody());
    // Stays false for a new object, for a Load that returns false and for one that throws. All
    // three open on the template.
    bool loaded = false;
    if (exists) {
        try {
            loaded = m_source->Load();
        } catch (const OraError &e) {
            showMessage(QMessageBox::Critical, e.message());
        }
    }
    if (loaded) {
        m_edtCode->setPlainText(m_source->GetCreateScript());
        if (HasBody())
            m_edtBody->setPlainText(m_source->GetBodyCreateScript());
    } else {
        m_edtCode->setPlainText(m_source->GetNewTemplate());
        if (HasBody())
            m_edtBody->setPlainText(m_source->GetNewBodyTemplate());
    }
    // A new object's template is work not yet stored; the text of a stored one is not.
    m_edtCode->document()->setModified(!loaded);
    // The flags are set after the texts because setPlainText clears them. A body counts as pending
    // work only when its template holds some text.
    m_edtBody->document()->setModified(!loaded && HasBody() && !m_edtBody->toPlainText().isEmpty());

    QMdiSubWindow *sub = nullptr;
    if (mainForm) {
        sub = mainForm->RegisterConnectionWindow(this, connection, m_windowName, false);
        sub->resize(900, 640);
    }
    // Follows the registration, since updateCaption reaches the main window's list only once the
    // frame is this window's parent.
    updateCaption(m_source->Name);
    m_status[0]->setText(m_server + QLatin1Char('/') + m_userName);
    RefreshErrors();
    // Needed although RefreshErrors ends with the same call: it returns early when the errors
    // cannot be read.
    updateStatus();
    updateCommands();
    return sub;
}

// Shows what is being edited, an object's name or a file's, as in "ORCL/SCOTT - Procedure Editor
// (MY_PROC)". The main window is told as well, so that its window list agrees with the title.
void TProcedureEditorFrm::updateCaption(const QString &what)
{
    const QString caption = m_server + QLatin1Char('/') + m_userName + QStringLiteral(" - ") + m_windowName
        + QStringLiteral(" (") + what + QLatin1Char(')');
    setWindowTitle(caption);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && m_mainForm)
        m_mainForm->SetWindowCaption(sub, caption);
}

// Falls back on the code editor whenever the unit has no body, so callers need no null test.
TSQLTextEdit *TProcedureEditorFrm::VisibleEditor() const
{
    return m_pcCode->currentIndex() == 1 && HasBody() ? m_edtBody : m_edtCode;
}

// Gives null for a name that createActions did not assign.
QAction *TProcedureEditorFrm::Command(const QString &name) const
{
    return findChild<QAction *>(name);
}

QString TProcedureEditorFrm::StatusText(int panel) const
{
    return panel >= 0 && panel < 4 ? m_status[panel]->text() : QString();
}

bool TProcedureEditorFrm::CodeModified() const
{
    return m_edtCode->document()->isModified();
}

// The body editor exists even for units without a body, so its flag counts only where a body is
// possible.
bool TProcedureEditorFrm::BodyModified() const
{
    return HasBody() && m_edtBody->document()->isModified();
}

void TProcedureEditorFrm::updateStatus()
{
    const QTextCursor c = VisibleEditor()->textCursor();
    m_status[1]->setText(
        QString::asprintf("Line: %3d   Col: %3d", c.blockNumber() + 1, c.positionInBlock() + 1));
    m_status[2]->setText(
        VisibleEditor()->document()->isModified() ? TranslateString("strModified", "Modified") : QString());
    m_status[3]->setText(
        m_valid ? TranslateString("strValid", "Valid") : TranslateString("strInvalid", "Invalid"));
    SyncAlignmentButtons(VisibleEditor(), Command(QStringLiteral("btnAlignLeft")),
        Command(QStringLiteral("btnAlignCenter")), Command(QStringLiteral("btnAlignRight")));
}

// Runs on each text, selection, undo and clipboard change as well as on a tab change. It can be
// called before Init, when m_source is still null, hence the test below.
void TProcedureEditorFrm::updateCommands()
{
    TSQLTextEdit *edit = VisibleEditor();
    const bool selection = edit->textCursor().hasSelection();
    Command(QStringLiteral("btnCut"))->setEnabled(selection);
    Command(QStringLiteral("btnCopy"))->setEnabled(selection);
    Command(QStringLiteral("btnClear"))->setEnabled(selection);
    Command(QStringLiteral("btnPaste"))->setEnabled(edit->canPaste());
    Command(QStringLiteral("btnUndo"))->setEnabled(edit->document()->isUndoAvailable());
    Command(QStringLiteral("btnRedo"))->setEnabled(edit->document()->isRedoAvailable());
    // The same test Compile starts with, so the button is off when the visible tab holds nothing
    // but blanks.
    Command(QStringLiteral("btnCompile"))->setEnabled(!edit->toPlainText().trimmed().isEmpty());
    // Only a procedure or a function can be called with arguments.
    const bool callable = m_source && (m_source->CodeType == ctProcedure || m_source->CodeType == ctFunction);
    Command(QStringLiteral("btnRun"))->setVisible(callable);
}

// Reads the errors of the unit on the visible tab and derives the validity from them. If the read
// fails, the list stays empty and m_valid keeps its earlier value.
void TProcedureEditorFrm::RefreshErrors()
{
    m_lvErrors->clear();
    if (!m_source || !m_session)
        return;
    std::unique_ptr<RecordTable> rows;
    try {
        rows = VisibleEditor() == m_edtBody ? m_source->GetBodyErrors() : m_source->GetErrors();
    } catch (const OraError &e) {
        showMessage(QMessageBox::Critical, e.message());
        return;
    }
    const int line = rows->fieldIndex(QStringLiteral("LINE"));
    const int position = rows->fieldIndex(QStringLiteral("POSITION"));
    const int text = rows->fieldIndex(QStringLiteral("TEXT"));
    for (int r = 0; r < rows->recordCount(); ++r)
        m_lvErrors->addTopLevelItem(new QTreeWidgetItem(
            {rows->rowText(r, line), rows->rowText(r, position), rows->rowText(r, text).trimmed()}));
    // Validity is that of the visible part. For a package with no header errors and two in the
    // body, the panel says valid on the Code tab and invalid on the Body tab.
    m_valid = rows->recordCount() == 0;
    updateStatus();
}

// The item is null when the list loses its current item, as happens when RefreshErrors clears it.
void TProcedureEditorFrm::GoToError(QTreeWidgetItem *item)
{
    if (item)
        GoTo(item->text(0).toInt(), item->text(1).toInt());
}

void TProcedureEditorFrm::GoTo(int line, int column)
{
    TSQLTextEdit *edit = VisibleEditor();
    const QTextBlock block = edit->document()->findBlockByNumber(qMax(0, line - 1));
    if (!block.isValid())
        return;
    QTextCursor c(block);
    // A block's length includes its separator, so length - 1 is the end of the line. In a line of
    // 9 characters, column 50 is cut from 49 to 9, and column 0 goes to the start.
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, qBound(0, column - 1, block.length() - 1));
    edit->setTextCursor(c);
    edit->ensureCursorVisible();
    edit->setFocus();
}

// Exactly 1 from Execute counts as success; any other result is a failure.
bool TProcedureEditorFrm::compileText(const QString &text)
{
    return m_source->Execute(text) == 1;
}

// Sends the header or code first and the body only after that has compiled. For a package whose
// body has an error, the header's modified flag is cleared, the body's stays, the Body tab comes
// to the front and the result is false.
bool TProcedureEditorFrm::Compile()
{
    if (!m_source || VisibleEditor()->toPlainText().trimmed().isEmpty())
        return false;
    m_source->Source = m_edtCode->toPlainText();
    if (HasBody())
        m_source->BodySource = m_edtBody->toPlainText();
    // Oracle stores a unit even when it compiles with errors, so a statement that ran proves
    // little and the errors are read back. When they cannot be read, the unit counts as failed.
    auto clean = [this](bool body) {
        try {
            return (body ? m_source->GetBodyErrors() : m_source->GetErrors())->recordCount() == 0;
        } catch (const OraError &) {
            return false;
        }
    };
    // Only a text that reached the server and compiled without error counts as stored.
    const bool specOk = compileText(m_source->Source) && clean(false);
    if (specOk)
        m_edtCode->document()->setModified(false);
    bool bodyOk = true;
    // A header alone is a whole unit: a body left empty is not sent.
    if (HasBody() && !m_source->BodySource.trimmed().isEmpty()) {
        // The chain stops at the first failure: after a bad header the body is neither sent nor
        // checked, and its text stays marked as modified.
        bodyOk = specOk && compileText(m_source->BodySource) && clean(true);
        if (bodyOk)
            m_edtBody->document()->setModified(false);
        else if (specOk)
            m_pcCode->setCurrentIndex(1); // the body's errors are the ones to see
    } else if (HasBody() && specOk) {
        // An empty body leaves nothing to store, so its flag must not make the window ask on
        // closing.
        m_edtBody->document()->setModified(false);
    }
    if (!specOk)
        m_pcCode->setCurrentIndex(0);
    // Called directly because currentChanged fires only when the tab really changes, and the
    // failed part may already be in front.
    RefreshErrors();
    const bool ok = specOk && bodyOk;
    // Overrides RefreshErrors, which sees just the visible tab's error rows and takes an empty
    // list for valid, even when the statement itself failed.
    if (!ok)
        m_valid = false;
    updateStatus();
    updateCommands();
    // Sent after a failed compile too, so a receiver must not read it as success; a header may
    // have been stored although its body was not.
    Q_EMIT Compiled(m_source->Owner, m_source->CodeType);
    return ok;
}

// Puts a file's text, read as UTF-8, into the visible editor. An empty argument asks for the name,
// and cancelling that or the save question leaves the text alone. m_source keeps its object, so
// the caption names the file while Compile still works on that object.
bool TProcedureEditorFrm::OpenFile(const QString &fileName)
{
    QString name = fileName;
    if (name.isEmpty())
        name = m_fileDialog ? m_fileDialog(this, false, QString())
                            : QFileDialog::getOpenFileName(this, QString(), QString(),
                                QStringLiteral("SQL Files (*.sql *.pls *.pkb *.pks);;All Files (*)"));
    if (name.isEmpty() || !offerToSave())
        return false;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        showMessage(QMessageBox::Critical, file.errorString());
        return false;
    }
    TSQLTextEdit *edit = VisibleEditor();
    edit->setPlainText(QString::fromUtf8(file.readAll()));
    // Text from a file is not in the database yet, whatever the editor held before.
    edit->document()->setModified(true);
    updateCaption(QFileInfo(name).fileName());
    updateStatus();
    return true;
}

// Writes the visible editor's text alone, as UTF-8; for a package, header and body take one call
// each. It returns false when no name is chosen or the write fails.
bool TProcedureEditorFrm::SaveFile(const QString &fileName)
{
    QString name = fileName;
    if (name.isEmpty())
        name = m_fileDialog
            ? m_fileDialog(this, true, m_source ? m_source->Name + QStringLiteral(".sql") : QString())
            : QFileDialog::getSaveFileName(
                this, QString(), QString(), QStringLiteral("SQL Files (*.sql);;All Files (*)"));
    if (name.isEmpty())
        return false;
    QFile file(name);
    // The flush is part of the test because written data is buffered: an error such as a full disk
    // may show up only when the buffer goes out.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(VisibleEditor()->toPlainText().toUtf8()) < 0 || !file.flush()) {
        showMessage(QMessageBox::Critical, file.errorString());
        return false;
    }
    updateCaption(QFileInfo(name).fileName());
    // Just the panel is cleared. The document keeps its modified flag, which speaks of the
    // database and not of the file, so closing still asks.
    m_status[2]->clear();
    return true;
}

// A function set in m_run takes the place of the dialog. Otherwise the message box function is
// passed on before Init, so that it is in place for Init as well, and a failed Init shows no
// dialog.
void TProcedureEditorFrm::RunClick()
{
    if (!m_source)
        return;
    if (m_run) {
        m_run(this);
        return;
    }
    TProcedureRunFrm run(this);
    run.SetMessageBox(m_messageBox);
    if (run.Init(m_session.get(), m_source->Owner, m_source->Name, m_source->CodeType))
        run.exec();
}

// Needs m_source. The placeholder becomes the qualified name, such as SCOTT.MY_PROC.
QString TProcedureEditorFrm::saveQuestion() const
{
    return TranslateString("strSaveSourceChanges", "Would you like to save your changes to %s ?")
        .replace(QStringLiteral("%s"), m_source->Owner + QLatin1Char('.') + m_source->Name);
}

// True means the caller may replace the text: nothing was pending, it was compiled, or the user
// gave it up. Cancel and a failed compile both give false.
bool TProcedureEditorFrm::offerToSave()
{
    if (!m_source || !(CodeModified() || BodyModified()))
        return true;
    switch (ask(saveQuestion())) {
    case QMessageBox::Yes:
        return Compile(); // a text that does not compile stays for mending
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

// Pending text is settled before the dialog opens, so cancelling the dialog afterwards still
// leaves the present object in the window.
bool TProcedureEditorFrm::NewObjectClick()
{
    if (!m_source || !offerToSave())
        return false;
    const std::unique_ptr<TProcSource> made
        = m_newObject ? m_newObject(this, *m_source) : TProcedureDetailFrm::Run(*m_source, this);
    if (!made)
        return false;
    startObject(*made);
    return true;
}

void TProcedureEditorFrm::startObject(const TProcSource &made)
{
    // The source is replaced first, because the tab and text changes below fire signals whose
    // slots read m_source. The fields are copied, since the caller's object goes away when it
    // returns.
    m_source = std::make_unique<TProcSource>();
    m_source->Session = m_session.get();
    m_source->Owner = made.Owner;
    m_source->Name = made.Name;
    m_source->CodeType = made.CodeType;
    m_pcCode->setTabVisible(1, HasBody());
    m_pcCode->setCurrentIndex(0);
    m_edtCode->setPlainText(m_source->GetNewTemplate());
    m_edtBody->setPlainText(m_source->GetNewBodyTemplate());
    m_edtCode->document()->setModified(true);
    m_edtBody->document()->setModified(HasBody() && !m_edtBody->toPlainText().isEmpty());
    // RefreshErrors sets this anew from the error rows; the value here stands if they cannot be
    // read, instead of the previous object's.
    m_valid = true;
    updateCaption(m_source->Name);
    RefreshErrors();
    updateStatus();
    updateCommands();
}

// One line naming the window, or an empty list when nothing is pending or SettlePendingChanges has
// already dealt with it.
QStringList TProcedureEditorFrm::PendingChanges() const
{
    if (!m_source || m_pendingSettled || !(CodeModified() || BodyModified()))
        return {};
    return {windowTitle() + QStringLiteral(": ")
        + TranslateString("strSourceNotCompiled", "changes not compiled")};
}

// With keep, the text has to compile, and a failure leaves it pending. Without it the text and its
// flags stay untouched; the mark alone lets the next close pass without a question.
bool TProcedureEditorFrm::SettlePendingChanges(bool keep)
{
    if (keep && !Compile())
        return false;
    m_pendingSettled = true;
    return true;
}

// A function set in m_question answers in place of the box. Callers treat any answer but Yes and
// No as a cancel.
QMessageBox::StandardButton TProcedureEditorFrm::ask(const QString &text)
{
    if (m_question)
        return m_question(this, text);
    return QMessageBox::question(this, QApplication::applicationName(), text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
}

void TProcedureEditorFrm::showMessage(QMessageBox::Icon icon, const QString &text)
{
    ShowMessageBox(m_messageBox, this, icon,
        icon == QMessageBox::Critical ? QStringLiteral("Error") : QStringLiteral("Information"), text);
}

void TProcedureEditorFrm::closeEvent(QCloseEvent *event)
{
    // Read and reset in one step, so that the mark covers this one close and not a later one.
    const bool settled = std::exchange(m_pendingSettled, false);
    if (!settled && m_source && (CodeModified() || BodyModified())) {
        switch (ask(saveQuestion())) {
        case QMessageBox::Yes:
            if (!Compile()) {
                event->ignore(); // the text did not compile: it stays for mending
                return;
            }
            break;
        case QMessageBox::No:
            break;
        default:
            event->ignore();
            return;
        }
    }
    if (m_mainForm && m_connection)
        m_mainForm->ReleaseConnection(m_connection);
    // Cleared so that a second close event cannot release the same connection again.
    m_connection = nullptr;
    event->accept();
}

// Takes a connection from the main window and opens an editor on it. Once Init has succeeded, the
// window gives the connection back in closeEvent; until then that is this function's task.
TProcedureEditorFrm *OpenProcedureEditor(TMainFrm *mainForm, const QString &owner, const QString &name,
    TCodeType codeType, bool exists, const std::function<void(TProcedureEditorFrm *)> &prepare)
{
    if (!mainForm)
        return nullptr;
    TBarConnection *connection = mainForm->ConnectionForNewWindow();
    if (!connection)
        return nullptr;
    auto *window = new TProcedureEditorFrm;
    // Runs before Init, so that functions set here already catch the messages Init may show, such
    // as a failed load.
    if (prepare)
        prepare(window);
    QMdiSubWindow *frame = window->Init(connection, mainForm, owner, name, codeType, exists);
    if (!frame) {
        // Deleting sends no close event, so closeEvent does not release the connection and the
        // next line has to.
        delete window;
        mainForm->ReleaseConnection(connection);
        return nullptr;
    }
    frame->show();
    mainForm->MdiArea()->setActiveSubWindow(frame);
    return window;
}
