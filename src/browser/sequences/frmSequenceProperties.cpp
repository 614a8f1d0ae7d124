/*
 * Shows one sequence in a tabbed pane and creates or alters sequences through a modal dialog.
 * Refresh builds a new TSequence, loads it and fills the tabs from it; the dependents are queried
 * later, when their tab is shown. The pane owns that model and its grids show rows from it, so
 * they are detached before the model is replaced or destroyed. The dialog works on a TSequence
 * lent by its caller: validate copies the boxes into it, and script and execute then work from
 * that same object.
 */
#include "browser/sequences/frmSequenceProperties.h"

#include "browser/BrowserQueries.h"
#include "browser/commands/frmTableEvents.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "model/OraSequence.h"
#include "platform/FormSetup.h"
#include "platform/RecordTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// BoolToText may yield no value for the "YN" format; the words Yes and No are used then.
QString yesNo(bool flag)
{
    return BoolToText(flag, QStringLiteral("YN"))
        .value_or(flag ? QStringLiteral("Yes") : QStringLiteral("No"));
}

} // namespace

TSequencePropertiesFrm::TSequencePropertiesFrm(QWidget *parent)
    : TObjectPropertiesFrm(okSequences, QStringLiteral("Sequence Description"), parent)
{
    setObjectName(QStringLiteral("SequencePropertiesFrm"));
    Tabs()->setObjectName(QStringLiteral("pcSequenceProperties"));
    QWidget *page = addPage("tsSequenceDetails", QStringLiteral("Properties"));
    addCommand(page, "btnCreateSequence", QStringLiteral("Create Sequence"), QStringLiteral("document-new"),
        [this] { CreateSequence(); });
    addCommand(page, "btnAlterSequence", QStringLiteral("Alter Sequence"),
        QStringLiteral("document-properties"), [this] { AlterSequence(); });
    addCommand(page, "btnDropSequence", QStringLiteral("Drop Sequence"), QStringLiteral("edit-delete"),
        [this] { DropSequence(); });
    addSeparator(page);
    addCommand(page, "btnRefreshSequence", QStringLiteral("Refresh Sequence"), QStringLiteral("view-refresh"),
        [this] { Refresh(); });
    addFields(page,
        {{"edtName", QStringLiteral("Name :")}, {"edtIncrementBy", QStringLiteral("Increment by :")},
            {"edtLastValue", QStringLiteral("Last Value :")}, {"edtMinValue", QStringLiteral("Min Value :")},
            {"edtMaxValue", QStringLiteral("Max Value :")}, {"edtCacheSize", QStringLiteral("Cache Size :")},
            {"edtCycleFlag", QStringLiteral("Cycle :")}, {"edtOrderFlag", QStringLiteral("Order :")}});
    page->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // The grants and synonyms pages get functions, not pointers. No sequence exists until the
    // first Refresh, and each Refresh replaces the object, so a pointer taken here would be null
    // or go stale.
    addGrantsPage(
        "tsSequenceGrants", okSequences, [this] { return m_sequence ? m_sequence->Grants.get() : nullptr; });
    addSynonymsPage(
        "tsSequenceSynonyms", [this] { return m_sequence ? m_sequence->Synonyms.get() : nullptr; },
        okSequences);
    page = addPage("tsSequenceUsedBy", QStringLiteral("Used By"), false);
    addGrid(page, "gridUsedBy", DependentColumns());
    page = addPage("tsSequenceScripts", QStringLiteral("Scripts"), false);
    m_script = addScript(page, "redtDDL");
    PrepareForm(this);
}

// The destructor body runs before m_sequence is destroyed, so the grids let go of the model's rows
// while those still exist.
TSequencePropertiesFrm::~TSequencePropertiesFrm()
{
    detachGrids();
}

void TSequencePropertiesFrm::Refresh()
{
    // Must come before the assignment below, which frees the previous sequence along with the
    // grants and synonyms the grids may be showing.
    detachGrids();
    m_sequence = std::make_unique<TSequence>();
    m_sequence->Session = Session();
    m_sequence->Name = ObjectName;
    m_sequence->Owner = SchemaName;
    guarded([this] { m_sequence->Load(); });
    TSequence &s = *m_sequence;
    setDescription(s.GetStatusText());
    // An empty name after the load means there is no sequence to describe, so no script is
    // generated.
    setScript(m_script, s.Name.isEmpty() ? QString() : s.GetCreateScript());
    setField("edtName", s.Name);
    setField("edtIncrementBy", s.IncrementBy);
    setField("edtLastValue", s.LastNumber);
    setField("edtMinValue", s.MinValue);
    setField("edtMaxValue", s.MaxValue);
    setField("edtCacheSize", s.CacheSize);
    // Cycle and Order are flags, so without a sequence they would still read as yes or no; the
    // name check leaves both fields blank instead.
    setField("edtCycleFlag", s.Name.isEmpty() ? QString() : yesNo(s.Cycle));
    setField("edtOrderFlag", s.Name.isEmpty() ? QString() : yesNo(s.Order));
    showGrantAndSynonymRows(s.Grants.get(), s.Synonyms.get());
}

// Fetches the dependents each time the "Used By" tab is shown, which keeps that query out of
// Refresh. The tab is recognised by its object name rather than its index, so pages can be
// reordered without touching this test. A sequence with an empty name has nothing to look up.
void TSequencePropertiesFrm::pageShown(int index)
{
    if (Tabs()->widget(index) && Tabs()->widget(index)->objectName() == QLatin1String("tsSequenceUsedBy")
        && m_sequence && !m_sequence->Name.isEmpty())
        guarded([this] { showOwnedRows("gridUsedBy", m_sequence->GetDependents()); });
}

// Works on a local TSequence, so the one on display is not altered by what is typed. The new
// sequence starts with the owner of the displayed one.
void TSequencePropertiesFrm::CreateSequence()
{
    TSequence sequence;
    sequence.Session = Session();
    sequence.Owner = m_sequence ? m_sequence->Owner : SchemaName;
    // Covers a displayed sequence whose own owner is empty: the pane's schema is used in its
    // place.
    if (sequence.Owner.isEmpty())
        sequence.Owner = SchemaName;
    // The dialog is modal, so the local object outlives it. The whole kind is refreshed because
    // the new sequence is not the one this pane shows.
    if (TSequenceDetailFrm::Run(&sequence, true, MessageBoxFn()))
        refreshKind(okSequences);
}

// The dialog edits the pane's own model in place. After a successful run Refresh discards that
// model and reads the sequence again, so the pane shows what was loaded and not what was typed.
void TSequencePropertiesFrm::AlterSequence()
{
    if (!m_sequence || m_sequence->Name.isEmpty())
        return;
    if (TSequenceDetailFrm::Run(m_sequence.get(), false, MessageBoxFn()))
        Refresh();
}

// Here the kind is refreshed rather than the pane, since the sequence on display no longer exists
// once the drop has gone through.
void TSequencePropertiesFrm::DropSequence()
{
    if (!m_sequence || m_sequence->Name.isEmpty())
        return;
    if (TSchemaPublicEventFrm::Run(*m_sequence, ccDrop, this))
        refreshKind(okSequences);
}

// ---------------------------------------------------------------- dialog

TSequenceDetailFrm::TSequenceDetailFrm(TSequence *sequence, bool createMode, QWidget *parent)
    : TObjectDetailDlg("SequenceDetailFrm", parent)
    , m_sequence(sequence)
    , m_create(createMode || sequence->Name.isEmpty())
{
    Pages()->setObjectName(QStringLiteral("pc"));
    QWidget *page = addPage("tsSequence", QStringLiteral("Sequence"));
    QFormLayout *f = form(page);
    m_name = new QLineEdit(page);
    m_name->setObjectName(QStringLiteral("edtSequenceName"));
    // The schema box is built with the sequence's session, so the caller has to set Session before
    // opening the dialog.
    m_schema = SchemaBox(page, "lcSequenceSchema", sequence->Session);
    m_startWith = DigitsBox(page, "edtStartWith", QStringLiteral("0"));
    m_minValue = DigitsBox(page, "edtMinValue", QStringLiteral("0"));
    m_maxValue = DigitsBox(page, "edtMaxValue", QStringLiteral("0"));
    m_incrementBy = DigitsBox(page, "edtIcrementBy", QStringLiteral("1"));
    m_cycle = new QCheckBox(page);
    m_cycle->setObjectName(QStringLiteral("cbCycle"));
    m_cache = DigitsBox(page, "edtCache", QStringLiteral("0"));
    m_order = new QCheckBox(page);
    m_order->setObjectName(QStringLiteral("cbOrder"));
    f->addRow(QStringLiteral("Name :"), m_name);
    f->addRow(QStringLiteral("Schema :"), m_schema);
    f->addRow(QStringLiteral("Start With :"), m_startWith);
    f->addRow(QStringLiteral("Min Value :"), m_minValue);
    f->addRow(QStringLiteral("Max Value :"), m_maxValue);
    f->addRow(QStringLiteral("Icrement By :"), m_incrementBy);
    f->addRow(QStringLiteral("Cycle :"), m_cycle);
    f->addRow(QStringLiteral("Number to Cache :"), m_cache);
    f->addRow(QStringLiteral("Order :"), m_order);
    finishPages();

    // The + binds tighter than the ?:, so the name is appended to the "Alter Sequence " title
    // alone.
    setWindowTitle(
        m_create ? QStringLiteral("Create Sequence ") : QStringLiteral("Alter Sequence ") + sequence->Name);
    m_schema->setCurrentText(sequence->Owner);
    m_name->setText(sequence->Name);
    // m_create is also true when the sequence has no name, whatever the caller asked for. In that
    // mode the option boxes keep their initial contents and the model's options are not copied in.
    if (!m_create) {
        // Without a recorded start value the last number is shown: an empty StartWith and a
        // LastNumber of 41 give 41.
        m_startWith->setText(sequence->StartWith.isEmpty() ? sequence->LastNumber : sequence->StartWith);
        m_minValue->setText(sequence->MinValue);
        m_maxValue->setText(sequence->MaxValue);
        m_incrementBy->setText(sequence->IncrementBy);
        m_cycle->setChecked(sequence->Cycle);
        m_cache->setText(sequence->CacheSize);
        m_order->setChecked(sequence->Order);
    }
    // When altering, the name and schema identify the existing sequence and stay fixed. Disabled
    // boxes are still read by validate, so they must be filled above even though the user can't
    // edit them.
    m_name->setEnabled(m_create);
    m_schema->setEnabled(m_create);
    m_startWith->setEnabled(m_create);
    resize(420, 380);
}

// The dialog keeps a plain pointer to the sequence, which must live until this call returns. The
// message box function is set before the dialog runs so that validate's warnings go through it.
bool TSequenceDetailFrm::Run(TSequence *sequence, bool createMode, const TMessageBoxFn &messageBox)
{
    TSequenceDetailFrm dialog(sequence, createMode);
    dialog.SetMessageBox(messageBox);
    return dialog.RunModal();
}

// Both checks come before the first assignment, so refused input leaves the sequence untouched.
// Name and schema are trimmed but keep the case in which they were typed; the numbers are passed
// on as text.
bool TSequenceDetailFrm::validate()
{
    if (m_name->text().trimmed().isEmpty()) {
        warn(TranslateString(
            QStringLiteral("strSequenceNameRequired"), QStringLiteral("Sequence Name must be specified")));
        return false;
    }
    if (m_schema->currentText().trimmed().isEmpty()) {
        warn(TranslateString(
            QStringLiteral("strSchemaNameRequired"), QStringLiteral("Schema Name must be specified")));
        return false;
    }
    m_sequence->Name = m_name->text().trimmed();
    m_sequence->Owner = m_schema->currentText().trimmed();
    m_sequence->StartWith = m_startWith->text();
    m_sequence->MinValue = m_minValue->text();
    m_sequence->MaxValue = m_maxValue->text();
    m_sequence->IncrementBy = m_incrementBy->text();
    m_sequence->Cycle = m_cycle->isChecked();
    m_sequence->CacheSize = m_cache->text();
    m_sequence->Order = m_order->isChecked();
    return true;
}

// Reads the model, not the boxes, so it reflects the user's input only after validate has
// succeeded.
QString TSequenceDetailFrm::script() const
{
    return m_create ? m_sequence->GetCreateScript() : m_sequence->GetAlterScript();
}

// Runs the text it is handed instead of generating the script a second time; the mode decides
// which model call receives it.
int TSequenceDetailFrm::execute(const QString &script)
{
    return m_create ? m_sequence->ExecuteCreate(script) : m_sequence->ExecuteAlter(script);
}
