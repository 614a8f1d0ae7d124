/*
 * Asks the user to confirm a command on a schema object and then performs it through the object's
 * own model operation. A static Run overload turns the object and the command code into an Action
 * closure, the dialog gets its language and texts, and exec blocks until it closes. OK calls the
 * Action, and a result of 1 closes the dialog as succeeded, which is what Run returns. One dialog
 * handles commands that need no input by looking them up in a table per object type; the other
 * builds input fields first and reads them when OK is clicked. The closures hold references to the
 * caller's object, which therefore has to outlive the Run call.
 */
#include "browser/commands/frmTableEvents.h"

#include "browser/BrowserIcons.h"
#include "browser/BrowserQueries.h"
#include "browser/frmSchemaBrowser.h"
#include "browser/sequences/ObjectForms.h"
#include "browser/tables/DialogParts.h"
#include "dbaccess/DBQuery.h"
#include "dbaccess/Translate.h"
#include "model/ModelAction.h"
#include "model/OraColumns.h"
#include "model/OraConstraint.h"
#include "model/OraDBLink.h"
#include "model/OraDirectory.h"
#include "model/OraIndex.h"
#include "model/OraProcSource.h"
#include "model/OraRollbackSegment.h"
#include "model/OraSequence.h"
#include "model/OraSynonym.h"
#include "model/OraTable.h"
#include "model/OraTablespace.h"
#include "model/OraTriger.h"
#include "model/OraUser.h"
#include "model/OraView.h"
#include "platform/FormSetup.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraSession.h"
#include "shell/frmBaseform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <iterator>

namespace {

// The position in the list is the command code, so entry 3, "Rename", is what code 3 shows.
// Inserting an entry in the middle shifts the codes behind it and has to be matched in the cc
// constants and in the key list.
const char *const kCommandCaptions[] = {"Drop", "Copy", "Lock", "Rename", "Truncate", "Analyze", "Rebuild",
    "Coalesce", "Enable", "Disable", "Compile", "Enable All Constraints", "Disable All Constraints",
    "Enable All Triggers", "Disable All Triggers", "Take OffLine", "Take OnLine"};
// The keys of the captions in the language file, in the same order.
const char *const kCommandKeys[] = {"strCommandDrop", "strCommandCopy", "strCommandLock", "strCommandRename",
    "strCommandTruncate", "strCommandAnalyze", "strCommandRebuild", "strCommandCoalesce", "strCommandEnable",
    "strCommandDisable", "strCommandCompile", "strCommandEnableAllConstraints",
    "strCommandDisableAllConstraints", "strCommandEnableAllTriggers", "strCommandDisableAllTriggers",
    "strCommandTakeOffLine", "strCommandTakeOnLine"};
// Catches a caption added without its key, or the reverse. It compares lengths alone, so two
// swapped entries still compile.
static_assert(std::size(kCommandCaptions) == std::size(kCommandKeys));

// The kind codes of the browser's caption table past the kinds of the tree.
constexpr int kColumns = 20, kConstraints = 21;
constexpr int kTables = okTables, kIndexes = okIndexes, kTriggers = okTriggers;

} // namespace

// The 17 entries make 0 to 16 the valid codes; anything outside gives an empty caption.
QString CommandCaption(int code)
{
    if (code < 0 || code >= int(std::size(kCommandCaptions)))
        return QString();
    return QString::fromLatin1(kCommandCaptions[code]);
}

// ---------------------------------------------------------------- common part

TCommandDialog::TCommandDialog(const char *name, QWidget *parent)
    : QDialog(parent)
{
    // The object name comes from the derived dialog, which lets both share this constructor.
    setObjectName(QLatin1String(name));
    setModal(true);
    auto *layout = new QVBoxLayout(this);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("pnlHeader"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    m_icon = new QLabel(header);
    m_icon->setObjectName(QStringLiteral("imgObject"));
    m_objectName = new QLabel(header);
    m_objectName->setObjectName(QStringLiteral("lblObjectName"));
    // Plain text is forced because a label otherwise guesses the format, and a quoted object name
    // containing something like <b> would be shown as markup.
    m_objectName->setTextFormat(Qt::PlainText);
    QFont bold = m_objectName->font();
    bold.setBold(true);
    m_objectName->setFont(bold);
    headerLayout->addWidget(m_icon);
    headerLayout->addWidget(m_objectName, 1);
    layout->addWidget(header);

    m_question = new QLabel(this);
    m_question->setObjectName(QStringLiteral("lblAction"));
    // The question is forced to plain text as well, and wraps so that a long translation widens
    // the dialog less.
    m_question->setTextFormat(Qt::PlainText);
    m_question->setWordWrap(true);
    layout->addWidget(m_question);

    // An empty slot between the question and the buttons. The options dialog puts its panels here;
    // with none added it takes up no visible room.
    m_options = new QVBoxLayout;
    layout->addLayout(m_options);
    layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    // OK is not wired to accept: the dialog closes by itself only after the command has succeeded,
    // and otherwise stays open.
    connect(m_ok, &QPushButton::clicked, this, &TCommandDialog::okClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Fills in the texts that depend on the command: icon, object label, title and question. The texts
// come from the language file, with the English ones as fallback.
void TCommandDialog::SetCommand(int kind, int code, const QString &objectLabel)
{
    // An unknown code leaves the action text empty; it is tested first because the key list is
    // indexed directly.
    const bool known = code >= 0 && code < int(std::size(kCommandKeys));
    const QString action
        = known ? TranslateString(QLatin1String(kCommandKeys[code]), CommandCaption(code)) : QString();
    const QString kindCaption = KindDisplayCaption(kind);
    m_icon->setPixmap(KindIcon(kind).pixmap(32, 32));
    m_objectName->setText(objectLabel);
    // Both values go into one arg call, so a percent sign inside the first is not taken for a
    // place mark when the second is filled in.
    setWindowTitle(TranslateString(QStringLiteral("strCommandCaption"), QStringLiteral("%1 %2"))
                       .arg(action, kindCaption));
    // The action is put in capitals to stand out in the sentence: Drop becomes DROP.
    m_question->setText(TranslateString(
        QStringLiteral("strCommandQuestion"), QStringLiteral("Are you sure you want to %1 selected %2 ?"))
                            .arg(action.toUpper(), kindCaption));
}

// Runs the command while the dialog is still open, so that a failure can leave it on screen.
void TCommandDialog::okClick()
{
    // One run per dialog: a failed command leaves only Cancel, the runner has shown the error.
    m_ok->setEnabled(false);
    // Just a result of exactly 1 counts as done. With any other result, or with no Action set, the
    // dialog stays open and Succeeded stays false, even after Cancel. An Action that wants a
    // second try enables OK again itself before it returns.
    if (Action && Action() == 1) {
        m_succeeded = true;
        accept();
    }
}

// ---------------------------------------------------------------- object command dialog

TSchemaPublicEventFrm::TSchemaPublicEventFrm(QWidget *parent)
    : TCommandDialog("SchemaPublicEventFrm", parent)
{
    resize(420, 150);
}

bool TSchemaPublicEventFrm::perform(
    int kind, int code, const QString &label, std::function<int()> action, QWidget *parent)
{
    // An empty action means the command is not in the object's table. The caller gets false and no
    // dialog appears.
    if (!action)
        return false;
    TSchemaPublicEventFrm dialog(parent);
    dialog.Action = std::move(action);
    // The language goes over the controls first; the caption and the question are made of the
    // command and the object, set afterwards.
    PrepareForm(&dialog);
    dialog.SetCommand(kind, code, label);
    dialog.exec();
    // The answer is whether the command was carried out, not how the dialog was closed.
    return dialog.Succeeded();
}

namespace {

// One command the object command dialog performs on an object of class T: the model operation
// for the code, and whether it counts as done whatever it reports (a compile that leaves errors
// is done: the pane's error list shows them).
template<typename T>
struct TObjectCommand
{
    int Code;
    // A member function without parameters that returns the result code. An operation that needs
    // input, such as a rename, doesn't fit here and goes through the options dialog.
    int (T::*Operation)();
    bool AlwaysDone = false;
};

// Looks up the code in an object type's table and binds the operation to the object. The array is
// taken by reference so that its length is deduced and no count has to be kept beside the tables.
template<typename T, std::size_t N>
std::function<int()> actionFor(T &object, const TObjectCommand<T> (&commands)[N], int code)
{
    for (const TObjectCommand<T> &c : commands)
        if (c.Code == code)
            return [&object, c] {
                // The operation runs in either case; AlwaysDone merely replaces its result by 1,
                // so that the dialog closes and the caller refreshes.
                const int done = (object.*c.Operation)();
                return c.AlwaysDone ? 1 : done;
            };
    // An empty function is how an unsupported code is reported; perform tests for it.
    return {};
}

// Renaming is left out of this table because it needs a new name; the options dialog handles it.
const TObjectCommand<TConstraint> kConstraintCommands[]
    = {{ccDrop, &TConstraint::Drop}, {ccEnable, &TConstraint::Enable}, {ccDisable, &TConstraint::Disable}};
// Analyzing is left out for the same reason: it takes a method and a sample.
const TObjectCommand<TTableIndex> kIndexCommands[] = {
    {ccDrop, &TTableIndex::Drop}, {ccRebuild, &TTableIndex::Rebuild}, {ccCoalesce, &TTableIndex::Coalesce}};
const TObjectCommand<TColumnList> kColumnCommands[] = {{ccDrop, &TColumnList::DropColumn}};
// Compile carries the AlwaysDone flag, the other three go by their own result.
const TObjectCommand<TTrigger> kTriggerCommands[] = {{ccDrop, &TTrigger::Drop}, {ccEnable, &TTrigger::Enable},
    {ccDisable, &TTrigger::Disable}, {ccCompile, &TTrigger::Compile, true}};
const TObjectCommand<TSequence> kSequenceCommands[] = {{ccDrop, &TSequence::Drop}};
const TObjectCommand<TProcSource> kCodeCommands[]
    = {{ccDrop, &TProcSource::Drop}, {ccCompile, &TProcSource::Compile, true}};
const TObjectCommand<TSynonyms> kSynonymCommands[] = {{ccDrop, &TSynonyms::Drop}};
// Works on the first synonym of the list, which is also the one whose name the dialog shows.
const TObjectCommand<TSynonymList> kSynonymListCommands[] = {{ccDrop, &TSynonymList::DropFirst}};
const TObjectCommand<TDBLink> kLinkCommands[] = {{ccDrop, &TDBLink::Drop}};
const TObjectCommand<TView> kViewCommands[] = {{ccDrop, &TView::Drop}, {ccCompile, &TView::Compile},
    {ccEnableAllTriggers, &TView::EnableAllTriggers}, {ccDisableAllTriggers, &TView::DisableAllTriggers}};
const TObjectCommand<TUser> kUserCommands[] = {{ccDrop, &TUser::Drop}};
const TObjectCommand<TDBDirectory> kDirectoryCommands[] = {{ccDrop, &TDBDirectory::Drop}};
// Besides dropping, a rollback segment can be taken offline and online; the tablespace table below
// has the same three commands.
const TObjectCommand<TRollbackSegment> kSegmentCommands[] = {{ccDrop, &TRollbackSegment::Drop},
    {ccTakeOffline, &TRollbackSegment::TakeOffline}, {ccTakeOnline, &TRollbackSegment::TakeOnline}};
const TObjectCommand<TTablespace> kTablespaceCommands[] = {{ccDrop, &TTablespace::Drop},
    {ccTakeOffline, &TTablespace::TakeOffline}, {ccTakeOnline, &TTablespace::TakeOnline}};

// The kind a piece of stored code is named by; a package body goes with its package.
int codeKind(TCodeType type)
{
    // The result picks both the icon and the kind word of the dialog.
    switch (type) {
    case ctProcedure:
        return okProcedures;
    case ctPackage:
    case ctPackageBody:
        return okPackages;
    case ctTrigger:
        return okTriggers;
    case ctFunction:
        return okFunctions;
    case ctType:
        return okTypes;
    }
    // Reached by a code type that none of the cases names.
    return okProcedures;
}

} // namespace

bool TSchemaPublicEventFrm::Run(TConstraint &constraint, int code, QWidget *parent)
{
    // The constraint's name becomes the label. Its kind is one of the extra codes past the tree's
    // kinds, as constraints have no entry of their own there.
    return perform(
        kConstraints, code, constraint.Name, actionFor(constraint, kConstraintCommands, code), parent);
}

bool TSchemaPublicEventFrm::Run(TTableIndex &index, int code, QWidget *parent)
{
    // For an index this dialog accepts drop, rebuild and coalesce; other codes return false
    // unseen.
    return perform(kIndexes, code, index.Name, actionFor(index, kIndexCommands, code), parent);
}

bool TSchemaPublicEventFrm::Run(TColumnList &columns, int code, QWidget *parent)
{
    // The label below reads the first column, so an empty list has to be turned away before that.
    if (columns.Count() == 0)
        return false;
    // The label joins table and column, EMP and SAL giving EMP.SAL, because a column name alone
    // would not say where it is dropped from.
    return perform(kColumns, code, columns.TableName + QLatin1Char('.') + columns.Items(0)->Name,
        actionFor(columns, kColumnCommands, code), parent);
}

bool TSchemaPublicEventFrm::Run(TTrigger &trigger, int code, QWidget *parent)
{
    // Covers a single trigger. Switching all triggers of a table or view goes through the object
    // that owns them.
    return perform(kTriggers, code, trigger.Name, actionFor(trigger, kTriggerCommands, code), parent);
}

bool TSchemaPublicEventFrm::Run(TSequence &sequence, int code, QWidget *parent)
{
    // A sequence named SEQ1 is labelled "Sequence [ SEQ1 ]", where most other objects show the
    // bare name.
    return perform(okSequences, code, QStringLiteral("Sequence [ ") + sequence.Name + QStringLiteral(" ]"),
        actionFor(sequence, kSequenceCommands, code), parent);
}

bool TSchemaPublicEventFrm::Run(TProcSource &source, int code, QWidget *parent)
{
    // The kind depends on the code type, so a procedure, a package and a type each get their own
    // icon and wording from one overload.
    return perform(
        codeKind(source.CodeType), code, source.Name, actionFor(source, kCodeCommands, code), parent);
}

bool TSchemaPublicEventFrm::Run(TSynonyms &synonym, int code, QWidget *parent)
{
    // Takes a synonym that stands for itself; the overload below takes one as an entry of a list.
    return perform(okSynonyms, code, synonym.Name, actionFor(synonym, kSynonymCommands, code), parent);
}

bool TSchemaPublicEventFrm::Run(TSynonymList &synonyms, int code, QWidget *parent)
{
    // Like the column list, this needs a first entry for the label and for the operation.
    if (synonyms.Count() == 0)
        return false;
    return perform(okSynonyms, code, synonyms.Items(0)->SynonymName,
        actionFor(synonyms, kSynonymListCommands, code), parent);
}

bool TSchemaPublicEventFrm::Run(TDBLink &link, int code, QWidget *parent)
{
    return perform(okDatabaseLinks, code, link.Name, actionFor(link, kLinkCommands, code), parent);
}

bool TSchemaPublicEventFrm::Run(TView &view, int code, QWidget *parent)
{
    // A view also takes the two commands on all its triggers here, without options. Renaming it is
    // the one view command of the options dialog.
    return perform(okViews, code, view.Name, actionFor(view, kViewCommands, code), parent);
}

bool TSchemaPublicEventFrm::Run(TUser &user, int code, QWidget *parent)
{
    return perform(okUsers, code, user.Name, actionFor(user, kUserCommands, code), parent);
}

bool TSchemaPublicEventFrm::Run(TDBDirectory &directory, int code, QWidget *parent)
{
    return perform(
        okDirectories, code, directory.Name, actionFor(directory, kDirectoryCommands, code), parent);
}

bool TSchemaPublicEventFrm::Run(TRollbackSegment &segment, int code, QWidget *parent)
{
    return perform(
        okRollbackSegments, code, segment.Name, actionFor(segment, kSegmentCommands, code), parent);
}

bool TSchemaPublicEventFrm::Run(TTablespace &tablespace, int code, QWidget *parent)
{
    // The last of the plain overloads: a new object type needs a command table and an overload of
    // this form.
    return perform(
        okTablespaces, code, tablespace.Name, actionFor(tablespace, kTablespaceCommands, code), parent);
}

// ---------------------------------------------------------------- table command dialog

TTableEventsFrm::TTableEventsFrm(QWidget *parent)
    : TCommandDialog("TableEventsFrm", parent)
{
    resize(460, 170);
}

// The common end of the Run overloads, called once the panels and the Action are in place. It
// hides QWidget::show and, unlike that, blocks until the dialog is closed.
bool TTableEventsFrm::show(TTableEventsFrm &dialog, int kind, int code, const QString &label)
{
    // The language pass has to come after the panels are built, so that it reaches their controls,
    // and before SetCommand, whose texts it must not overwrite.
    PrepareForm(&dialog);
    dialog.SetCommand(kind, code, label);
    // Panels differ in height by command, so the size is fitted once the final texts are known.
    dialog.adjustSize();
    dialog.exec();
    return dialog.Succeeded();
}

// Makes an empty, named container in the options slot. The dialog owns it through Qt's parent
// link, so callers just fill it.
QWidget *TTableEventsFrm::panel(const char *name)
{
    auto *box = new QWidget(this);
    box->setObjectName(QLatin1String(name));
    m_options->addWidget(box);
    return box;
}

// Builds the statistics options shared by tables and indexes. Both Run overloads read them through
// the same members.
void TTableEventsFrm::buildAnalyze()
{
    QWidget *box = panel("pnlAnalyze");
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *functions = new QGroupBox(QStringLiteral("Functions"), box);
    functions->setObjectName(QStringLiteral("rgFunctions"));
    auto *fl = new QVBoxLayout(functions);
    const char *names[] = {"rbCompute", "rbEstimate", "rbDelete"};
    const char *captions[] = {"Compute Statistics", "Estimate Statistics", "Delete Statistics"};
    // The index of a button is the value handed to Analyze: 0 computes, 1 estimates and 2 deletes
    // the statistics. Changing the order changes what is run.
    for (int i = 0; i < 3; ++i) {
        m_functions[i] = new QRadioButton(QLatin1String(captions[i]), functions);
        m_functions[i]->setObjectName(QLatin1String(names[i]));
        fl->addWidget(m_functions[i]);
    }
    m_functions[0]->setChecked(true);
    layout->addWidget(functions);

    m_sampleBox = new QGroupBox(box);
    m_sampleBox->setObjectName(QStringLiteral("gbSample"));
    auto *sl = new QFormLayout(m_sampleBox);
    m_sample = new QSpinBox(m_sampleBox);
    m_sample->setObjectName(QStringLiteral("edtSample"));
    // The lower bound of 1 rules out an empty sample, and the upper bound is the largest 32-bit
    // int, leaving room for large row counts.
    m_sample->setRange(1, 2147483647);
    m_sample->setValue(20);
    auto *sampleLabel = new QLabel(QStringLiteral("Sample :"), m_sampleBox);
    sampleLabel->setObjectName(QStringLiteral("lblSample"));
    sl->addRow(sampleLabel, m_sample);
    // Radio buttons exclude each other within one parent, so this pair is independent of the three
    // methods in the other box.
    m_sampleRows = new QRadioButton(QStringLiteral("Rows"), m_sampleBox);
    m_sampleRows->setObjectName(QStringLiteral("rbRows"));
    m_samplePercent = new QRadioButton(QStringLiteral("Percent"), m_sampleBox);
    m_samplePercent->setObjectName(QStringLiteral("rbPercent"));
    m_samplePercent->setChecked(true);
    sl->addRow(m_sampleRows);
    sl->addRow(m_samplePercent);
    layout->addWidget(m_sampleBox);
    // The sample matters for estimating alone. Computing is preselected, and as the connection
    // below reacts only to changes, the starting state has to be set by hand.
    m_sampleBox->setEnabled(false);
    connect(m_functions[1], &QRadioButton::toggled, m_sampleBox, &QWidget::setEnabled);
}

int TTableEventsFrm::analyzeFunction() const
{
    // Exactly one of the three is checked in normal use; the final return stands in for the
    // default, computing.
    for (int i = 0; i < 3; ++i)
        if (m_functions[i]->isChecked())
            return i;
    return 0;
}

bool TTableEventsFrm::Run(TTable &table, int code, QWidget *parent)
{
    TTableEventsFrm dialog(parent);
    // The closures capture this pointer to the local dialog. It stays valid because exec runs
    // inside this function, before the dialog goes out of scope.
    TTableEventsFrm *d = &dialog;
    // Each supported case sets an Action and, where the command has choices, builds a panel for
    // them before the dialog is shown.
    switch (code) {
    case ccDrop: {
        QWidget *box = d->panel("pnlDrop");
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        d->m_cascade = new QCheckBox(QStringLiteral("Cascade Constraint"), box);
        d->m_cascade->setObjectName(QStringLiteral("chkCascade"));
        layout->addWidget(d->m_cascade);
        // The box is read when OK is clicked, not while the dialog is being built, so the user's
        // last choice counts.
        d->Action = [d, &table] { return table.Drop(d->m_cascade->isChecked()); };
        break;
    }
    case ccCopy: {
        QWidget *box = d->panel("pnlCopy");
        auto *form = new QFormLayout(box);
        form->setContentsMargins(0, 0, 0, 0);
        d->m_newOwner = new QComboBox(box);
        d->m_newOwner->setObjectName(QStringLiteral("cbNewOwner"));
        // Being editable lets the user type a schema that the list lacks. It also has to be set
        // before the current text, since a fixed list would ignore an owner it doesn't contain.
        d->m_newOwner->setEditable(true);
        d->m_newOwner->addItems(SchemaNames(table.Session));
        d->m_newOwner->setCurrentText(table.Owner);
        d->m_newName = new QLineEdit(box);
        d->m_newName->setObjectName(QStringLiteral("edtNewTableName"));
        d->m_includeData = new QCheckBox(box);
        d->m_includeData->setObjectName(QStringLiteral("chkIncludeData"));
        auto *ownerLabel = new QLabel(QStringLiteral("New Table Owner :"), box);
        ownerLabel->setObjectName(QStringLiteral("lblNewOwner"));
        auto *nameLabel = new QLabel(QStringLiteral("New Table Name :"), box);
        nameLabel->setObjectName(QStringLiteral("lblNewTableName"));
        auto *dataLabel = new QLabel(QStringLiteral("Include Data :"), box);
        dataLabel->setObjectName(QStringLiteral("lblIncludeData"));
        form->addRow(ownerLabel, d->m_newOwner);
        form->addRow(nameLabel, d->m_newName);
        form->addRow(dataLabel, d->m_includeData);
        d->Action = [d, &table] {
            // Surrounding blanks are removed first, so a name of blanks alone is treated as
            // missing.
            const QString name = d->m_newName->text().trimmed();
            if (name.isEmpty()) {
                ReportRunnerError(
                    ObjectMessage("strNewTableNameRequired", "You must enter the New Table Name"));
                // The click handler disabled OK before calling this. Nothing has been sent to the
                // database yet, so the button is given back and the 0 keeps the dialog open.
                d->m_ok->setEnabled(true);
                return 0;
            }
            return table.Copy(name, d->m_newOwner->currentText().trimmed(), d->m_includeData->isChecked());
        };
        break;
    }
    case ccLock: {
        QWidget *box = d->panel("pnlLock");
        auto *form = new QFormLayout(box);
        form->setContentsMargins(0, 0, 0, 0);
        d->m_lockMode = new QComboBox(box);
        d->m_lockMode->setObjectName(QStringLiteral("cbLockMode"));
        // The mode is passed on as its position in this list, 0 to 3, so the order has to agree
        // with what the table's Lock operation expects.
        d->m_lockMode->addItems({QStringLiteral("ROW SHARE"), QStringLiteral("ROW EXCLUSIVE"),
            QStringLiteral("SHARE ROWEXCLUSIVE"), QStringLiteral("EXCLUSIVE")});
        d->m_noWait = new QCheckBox(box);
        d->m_noWait->setObjectName(QStringLiteral("chkNoWait"));
        auto *modeLabel = new QLabel(QStringLiteral("Lock Mode :"), box);
        modeLabel->setObjectName(QStringLiteral("lblLockMode"));
        auto *waitLabel = new QLabel(QStringLiteral("Nowait :"), box);
        waitLabel->setObjectName(QStringLiteral("lblNoWait"));
        form->addRow(modeLabel, d->m_lockMode);
        form->addRow(waitLabel, d->m_noWait);
        d->Action
            = [d, &table] { return table.Lock(d->m_lockMode->currentIndex(), d->m_noWait->isChecked()); };
        break;
    }
    case ccRename:
        // The rename panel is shared with constraints and views; just the control names, the texts
        // and the final call differ.
        d->buildRename("pnlRename", "edtNewName", "lblNewName", QStringLiteral("New Table Name :"),
            "strNewTableNameRequired", "You must enter the New Table Name",
            [&table](const QString &name) { return table.Rename(name); });
        break;
    case ccTruncate: {
        auto *box = new QGroupBox(QStringLiteral("Storage"), d);
        box->setObjectName(QStringLiteral("rgStorage"));
        d->m_options->addWidget(box);
        auto *layout = new QVBoxLayout(box);
        d->m_truncateDrop = new QRadioButton(
            QStringLiteral("Drop (Leaves the space allocated from the deleted rows.)"), box);
        d->m_truncateDrop->setObjectName(QStringLiteral("rbDropStorage"));
        d->m_truncateReuse = new QRadioButton(
            QStringLiteral("Reuse (Deallocates the space currently used by the deleted rows.)"), box);
        d->m_truncateReuse->setObjectName(QStringLiteral("rbReuseStorage"));
        d->m_truncateDrop->setChecked(true);
        layout->addWidget(d->m_truncateDrop);
        layout->addWidget(d->m_truncateReuse);
        d->Action = [d, &table] { return table.Truncate(d->m_truncateReuse->isChecked()); };
        break;
    }
    case ccAnalyze:
        d->buildAnalyze();
        d->Action = [d, &table] {
            // The sample values are passed whatever the method. With computing left selected and
            // nothing touched, the call receives 0, 20 and true.
            return table.Analyze(d->analyzeFunction(), d->m_sample->value(), d->m_samplePercent->isChecked());
        };
        break;
    // This command and the three after it have no choices to offer, so the dialog shows the
    // question alone.
    case ccEnableAllConstraints:
        d->Action = [&table] { return table.EnableAllConstraints(); };
        break;
    case ccDisableAllConstraints:
        d->Action = [&table] { return table.DisableAllConstraints(); };
        break;
    case ccEnableAllTriggers:
        d->Action = [&table] { return table.EnableAllTriggers(); };
        break;
    case ccDisableAllTriggers:
        d->Action = [&table] { return table.DisableAllTriggers(); };
        break;
    // A code that doesn't fit a table, such as ccRebuild, ends here before the dialog is ever
    // shown.
    default:
        return false;
    }
    return show(dialog, kTables, code, table.Name);
}

bool TTableEventsFrm::Run(TTableIndex &index, int code, QWidget *parent)
{
    // Analyzing is the one index command with options; the others belong to the plain dialog.
    if (code != ccAnalyze)
        return false;
    TTableEventsFrm dialog(parent);
    TTableEventsFrm *d = &dialog;
    d->buildAnalyze();
    d->Action = [d, &index] {
        return index.Analyze(d->analyzeFunction(), d->m_sample->value(), d->m_samplePercent->isChecked());
    };
    return show(dialog, kIndexes, code, index.Name);
}

// Builds the name field and installs an Action that checks the name before it calls rename. The
// key and text of the message are kept as bare pointers, so callers have to pass strings that
// outlive the dialog, as literals do.
void TTableEventsFrm::buildRename(const char *panelName, const char *editName, const char *labelName,
    const QString &caption, const char *requiredKey, const char *requiredText,
    std::function<int(const QString &)> rename)
{
    QWidget *box = panel(panelName);
    auto *form = new QFormLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    m_newName = NameBox(box, editName);
    auto *label = new QLabel(caption, box);
    label->setObjectName(QLatin1String(labelName));
    form->addRow(label, m_newName);
    // The rename function is moved into the closure, because the parameter ends with this call
    // while the closure runs later, from the OK click.
    Action = [this, requiredKey, requiredText, rename = std::move(rename)] {
        const QString name = m_newName->text().trimmed();
        if (name.isEmpty()) {
            // Nothing was sent: the name can still be typed and OK clicked again.
            ReportRunnerError(ObjectMessage(requiredKey, requiredText));
            m_ok->setEnabled(true);
            return 0;
        }
        return rename(name);
    };
}

bool TTableEventsFrm::Run(TConstraint &constraint, int code, QWidget *parent)
{
    // Tested before the dialog is made, so a wrong code costs nothing and shows nothing.
    if (code != ccRename)
        return false;
    TTableEventsFrm dialog(parent);
    dialog.buildRename("pnlRenameConstraint", "edtNewConstraintName", "lblNewConstraintName",
        QStringLiteral("New Constraint Name :"), "strNewConstraintNameRequired",
        "You must enter the New Constraint Name",
        [&constraint](const QString &name) { return constraint.Rename(name); });
    // The header shows the present name, while the field below it takes the new one.
    return show(dialog, kConstraints, code, constraint.Name);
}

bool TTableEventsFrm::Run(TView &view, int code, QWidget *parent)
{
    // Dropping, compiling and the trigger commands of a view go through the plain dialog.
    if (code != ccRename)
        return false;
    TTableEventsFrm dialog(parent);
    dialog.buildRename("pnlRenameView", "edtNewViewName", "lblNewViewName", QStringLiteral("New View Name :"),
        "strNewViewNameRequired", "You must enter the New View Name",
        [&view](const QString &name) { return view.Rename(name); });
    return show(dialog, okViews, code, view.Name);
}
