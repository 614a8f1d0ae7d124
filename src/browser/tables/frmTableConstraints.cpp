/*
 * Builds a modal dialog for one constraint and turns its controls into a create statement that can
 * be previewed and run. The constructor lays out every page, fills the schema boxes and then shows
 * the page matching the constraint's kind, followed by the shared pages. Schema, table and column
 * lists are chained by signals: a schema change reloads the tables, and a table change reloads the
 * columns that can be moved into the selected list. FormToModel checks the input and copies it
 * into m_constraint, from which the script is generated. Both opening the "DDL" page and Execute
 * go through it, so the text follows the controls as they stand at that moment.
 */
#include "browser/tables/frmTableConstraints.h"

#include "browser/tables/DialogParts.h"
#include "model/ModelAction.h"
#include "model/OraColumns.h"
#include "model/OraConstraint.h"
#include "model/OraTable.h"
#include "platform/FormSetup.h"
#include "platform/RecordTable.h"
#include "shell/SqlTextView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// One hook shared by every instance of the dialog, kept in a function-local static so that it is
// constructed on first use. It stays an empty function until SetMessageBox stores one.
TMessageBoxFn &messageBoxHook()
{
    static TMessageBoxFn fn;
    return fn;
}

// Moves the current item (or, with all, every item) from one list to the other.
void moveItems(QListWidget *from, QListWidget *to, bool all)
{
    // The body runs at least once, which is what a single move needs; only with all does it
    // repeat. Items are appended at the end, so moving all of A, B, C to a list holding X gives X,
    // A, B, C.
    do {
        // With all, row 0 is taken each time because the remaining items shift up after every
        // takeItem. A single move uses the current row, which is -1 when nothing is current.
        const int row = all ? 0 : from->currentRow();
        // Covers both a missing current item and an empty source, where row 0 is already past the
        // end.
        if (row < 0 || row >= from->count())
            return;
        // takeItem gives up the source list's ownership of the item and addItem hands it to the
        // target, so the same item object moves and nothing has to be deleted here.
        to->addItem(from->takeItem(row));
    } while (all && from->count() > 0);
}

} // namespace

void TTableConstraintsFrm::SetMessageBox(TMessageBoxFn fn)
{
    messageBoxHook() = std::move(fn);
}

// The box carries the window title of the moment: "Constraints" from the constructor, or the
// caption once Run has set it.
void TTableConstraintsFrm::warn(const QString &text)
{
    ShowMessageBox(messageBoxHook(), this, QMessageBox::Warning, windowTitle(), text);
}

// Builds one schema/table/columns picker and wires it up; the key page uses it once and the
// foreign key page twice. The prefix goes into the object names, so "FK" yields cbFKSchema,
// lstFKSelected and btnFKAddAll, and it must differ per picker to keep those names distinct. The
// widgets are stored in side, which FormToModel reads later.
QWidget *TTableConstraintsFrm::buildSide(
    TSide &side, QWidget *parent, const char *prefix, const char *selectedCaption)
{
    const QString p = QLatin1String(prefix);
    auto *box = new QWidget(parent);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    side.Schema = LookupBox(box, QStringLiteral("cb") + p + QStringLiteral("Schema"));
    side.Table = LookupBox(box, QStringLiteral("cb") + p + QStringLiteral("Table"));
    auto *schemaLabel = new QLabel(QStringLiteral("Schema :"), box);
    schemaLabel->setObjectName(QStringLiteral("lbl") + p + QStringLiteral("Schema"));
    auto *tableLabel = new QLabel(QStringLiteral("Table :"), box);
    tableLabel->setObjectName(QStringLiteral("lbl") + p + QStringLiteral("Table"));
    grid->addWidget(schemaLabel, 0, 0);
    grid->addWidget(side.Schema, 0, 1, 1, 3);
    grid->addWidget(tableLabel, 1, 0);
    grid->addWidget(side.Table, 1, 1, 1, 3);
    auto *availableLabel = new QLabel(QStringLiteral("Table Columns"), box);
    availableLabel->setObjectName(QStringLiteral("lbl") + p + QStringLiteral("Available"));
    auto *selectedLabel = new QLabel(QLatin1String(selectedCaption), box);
    selectedLabel->setObjectName(QStringLiteral("lbl") + p + QStringLiteral("Selected"));
    grid->addWidget(availableLabel, 2, 0, 1, 2);
    grid->addWidget(selectedLabel, 2, 3);
    side.Available = new QListWidget(box);
    side.Available->setObjectName(QStringLiteral("lst") + p + QStringLiteral("Available"));
    side.Selected = new QListWidget(box);
    side.Selected->setObjectName(QStringLiteral("lst") + p + QStringLiteral("Selected"));
    // Four grid columns: the available list spans columns 0 and 1, the arrow buttons sit in column
    // 2 and the selected list in column 3. The labels in the row above follow the same split.
    grid->addWidget(side.Available, 3, 0, 1, 2);
    grid->addWidget(side.Selected, 3, 3);
    auto *arrows = new QVBoxLayout;
    // Right gives the direction, from available to selected when true, and All decides between the
    // current item and the whole list.
    const struct
    {
        const char *Caption;
        const char *Name;
        bool Right;
        bool All;
    } buttons[] = {{">", "Add", true, false}, {">>", "AddAll", true, true}, {"<", "Remove", false, false},
        {"<<", "RemoveAll", false, true}};
    // The handlers below keep this address for as long as the widgets exist, so side has to live
    // as long as the dialog. The constructor passes the members m_key, m_fk and m_ref; a local
    // TSide would leave the pointer dangling.
    TSide *s = &side;
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QLatin1String(b.Caption), box);
        button->setObjectName(QStringLiteral("btn") + p + QLatin1String(b.Name));
        button->setFixedWidth(36);
        arrows->addWidget(button);
        // Copied out of the table because buttons is local to this call, while the click handler
        // runs long after it has returned.
        const bool right = b.Right, all = b.All;
        connect(button, &QPushButton::clicked, this, [s, right, all] {
            right ? moveItems(s->Available, s->Selected, all) : moveItems(s->Selected, s->Available, all);
        });
    }
    arrows->addStretch(1);
    grid->addLayout(arrows, 3, 2);
    // Double-clicking makes the item current, so the single-item move picks up the clicked one.
    connect(side.Available, &QListWidget::itemDoubleClicked, this,
        [s] { moveItems(s->Available, s->Selected, false); });
    connect(side.Selected, &QListWidget::itemDoubleClicked, this,
        [s] { moveItems(s->Selected, s->Available, false); });
    // loadTables silences the table box while it refills it, so loadColumns does not run on a
    // schema change. Both column lists are therefore cleared here; otherwise they would still show
    // columns of a table from the previous schema.
    connect(side.Schema, &QComboBox::currentTextChanged, this, [this, s] {
        loadTables(s->Schema, s->Table);
        s->Available->clear();
        s->Selected->clear();
    });
    connect(side.Table, &QComboBox::currentTextChanged, this, [this, s] { loadColumns(*s); });
    return box;
}

// Refills a table box for the chosen schema and leaves no table chosen. An empty schema only
// empties the box, without a query.
void TTableConstraintsFrm::loadTables(QComboBox *schema, QComboBox *table)
{
    // Without the blocker, clearing and filling the box would emit currentTextChanged and set off
    // a column lookup for a table nobody picked.
    const QSignalBlocker block(table);
    table->clear();
    if (!schema->currentText().isEmpty())
        table->addItems(
            LookupValues(m_constraint.Session, GetTableListQuery(schema->currentText()), "TABLE_NAME"));
    // Qt makes the first item current when items are added to an empty box. Undoing that means a
    // later choice of even the first table changes the text and so triggers the column lookup.
    table->setCurrentIndex(-1);
}

// Runs on each change of the table text. The selected list is dropped together with the available
// one, so columns picked for one table cannot end up in a key on another.
void TTableConstraintsFrm::loadColumns(TSide &side)
{
    side.Available->clear();
    side.Selected->clear();
    if (side.Table->currentText().isEmpty())
        return;
    side.Available->addItems(LookupValues(m_constraint.Session,
        GetColumnsQuery(side.Table->currentText(), side.Schema->currentText()), "COLUMN_NAME"));
}

// The order matters: the pages and their signal handlers come first, then the schema names, then
// the preset values, because the presets rely on the connected handlers to fill the dependent
// lists. All three kind pages are built whatever the kind, so every control pointer is valid, but
// just one of them becomes a tab.
TTableConstraintsFrm::TTableConstraintsFrm(TConstraint &constraint, QWidget *parent)
    : QDialog(parent)
    , m_constraint(constraint)
{
    setObjectName(QStringLiteral("TableConstraintsFrm"));
    setWindowTitle(QStringLiteral("Constraints"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);

    // Name and "Use Oracle Name" are shared by the three constraint pages.
    auto *head = new QFormLayout;
    m_name = Named(new QLineEdit(constraint.Name, this), "edtName");
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name, 1);
    m_oracleName = Named(new QCheckBox(QStringLiteral("Use Oracle Name"), this), "chkOracleName");
    nameRow->addWidget(m_oracleName);
    head->addRow(DialogLabel("lblName", "Name :", this), nameRow);
    layout->addLayout(head);

    m_pages = Named(new QTabWidget(this), "pcConstraint");
    layout->addWidget(m_pages, 1);

    m_keyPage = Named(new QWidget(m_pages), "tsKey");
    auto *keyLayout = new QVBoxLayout(m_keyPage);
    auto *kinds = new QHBoxLayout;
    // The two buttons exclude each other because they share m_keyPage as parent. Any kind other
    // than ckUnique starts on the primary key, and the button checked at the end decides the kind
    // in FormToModel.
    m_primary = Named(new QRadioButton(QStringLiteral("Primary Key"), m_keyPage), "rbPrimaryKey");
    m_unique = Named(new QRadioButton(QStringLiteral("Uniqe Key"), m_keyPage), "rbUniqueKey");
    (constraint.ConstraintKind == ckUnique ? m_unique : m_primary)->setChecked(true);
    kinds->addWidget(m_primary);
    kinds->addWidget(m_unique);
    kinds->addStretch(1);
    keyLayout->addLayout(kinds);
    keyLayout->addWidget(buildSide(m_key, m_keyPage, "Key", "Key Columns"));

    m_checkPage = Named(new QWidget(m_pages), "tsCheck");
    auto *checkLayout = new QFormLayout(m_checkPage);
    m_checkSchema = LookupBox(m_checkPage, QStringLiteral("cbCheckSchema"));
    m_checkTable = LookupBox(m_checkPage, QStringLiteral("cbCheckTable"));
    checkLayout->addRow(DialogLabel("lblCheckSchema", "Schema :", m_checkPage), m_checkSchema);
    checkLayout->addRow(DialogLabel("lblCheckTable", "Table :", m_checkPage), m_checkTable);
    auto *conditions
        = Named(new QGroupBox(QStringLiteral("Check Conditions"), m_checkPage), "gbCheckConditions");
    auto *condLayout = new QVBoxLayout(conditions);
    m_condition = Named(new QPlainTextEdit(conditions), "memCondition");
    condLayout->addWidget(m_condition);
    checkLayout->addRow(conditions);
    // There is no column list on this page, so only the table box follows the schema.
    connect(m_checkSchema, &QComboBox::currentTextChanged, this,
        [this] { loadTables(m_checkSchema, m_checkTable); });

    m_fkPage = Named(new QWidget(m_pages), "tsForeignKey");
    auto *fkLayout = new QVBoxLayout(m_fkPage);
    auto *keyFields = Named(new QGroupBox(QStringLiteral("Key Fields"), m_fkPage), "gbKeyFields");
    (new QVBoxLayout(keyFields))->addWidget(buildSide(m_fk, keyFields, "FK", "Selected Columns"));
    auto *refFields = Named(new QGroupBox(QStringLiteral("Referanced Fields"), m_fkPage), "gbRefFields");
    (new QVBoxLayout(refFields))->addWidget(buildSide(m_ref, refFields, "Ref", "Selected Columns"));
    fkLayout->addWidget(keyFields);
    fkLayout->addWidget(refFields);

    // Physical Attributes
    auto *physical = Named(new QWidget(m_pages), "tsPhysical");
    auto *physLayout = new QFormLayout(physical);
    m_pctFree = Named(new QLineEdit(QStringLiteral("10"), physical), "edtPctFree");
    m_tablespace = Named(new QLineEdit(physical), "edtTablespace");
    physLayout->addRow(DialogLabel("lblPctFree", "Percent Free :", physical), m_pctFree);
    physLayout->addRow(DialogLabel("lblTablespace", "Tablespacse :", physical), m_tablespace);
    auto *storage = Named(new QGroupBox(QStringLiteral("Storage Clause"), physical), "gbStorage");
    auto *storageLayout = new QFormLayout(storage);
    // Each row holds the address of a member pointer, and the loop below stores the new edit
    // through it. A further storage field needs a row here and a matching line in FormToModel.
    const struct
    {
        QLineEdit **Edit;
        const char *Name;
        const char *Label;
        const char *Caption;
        const char *Default;
    } storageFields[] = {
        {&m_initial, "edtInitial", "lblInitial", "Initial Extend :", ""},
        {&m_next, "edtNext", "lblNext", "Next Extend :", ""},
        {&m_minExtents, "edtMinExtents", "lblMinExtents", "Min Extents :", ""},
        {&m_maxExtents, "edtMaxExtents", "lblMaxExtents", "Max Extents :", ""},
        {&m_pctIncrease, "edtPctIncrease", "lblPctIncrease", "Pct Increase :", ""},
        {&m_freeLists, "edtFreeLists", "lblFreeLists", "Free List :", ""},
        {&m_freeGroups, "edtFreeGroups", "lblFreeGroups", "Free Groups :", "0"},
    };
    for (const auto &f : storageFields) {
        *f.Edit = Named(new QLineEdit(QLatin1String(f.Default), storage), f.Name);
        storageLayout->addRow(DialogLabel(f.Label, f.Caption, storage), *f.Edit);
    }
    m_bufferPool = Named(new QComboBox(storage), "cbBufferPool");
    // FormToModel casts the index of the chosen item straight to TBufferPool, so these items must
    // stay in the order of that enum.
    m_bufferPool->addItems({QStringLiteral("Default"), QStringLiteral("Recycle"), QStringLiteral("Keep")});
    storageLayout->addRow(DialogLabel("lblBufferPool", "Buffer Pool :", storage), m_bufferPool);
    physLayout->addRow(storage);
    m_usingIndex = Named(new QCheckBox(QStringLiteral("Using Index Attributes"), physical), "chkUsingIndex");
    physLayout->addRow(m_usingIndex);

    // Options
    auto *options = Named(new QWidget(m_pages), "tsOptions");
    auto *optLayout = new QGridLayout(options);
    // Makes a group box with two exclusive buttons and returns the box. The output pointers come
    // in reverse order: the second button is mandatory, because it is the one the members keep for
    // Enabled, Validate, Deferred and Rely, while the first is optional.
    const auto radioGroup = [options](const char *name, const char *caption, const char *first,
                                const char *firstName, const char *second, const char *secondName,
                                QRadioButton **secondButton, QRadioButton **firstButton = nullptr) {
        auto *box = Named(new QGroupBox(QLatin1String(caption), options), name);
        auto *l = new QVBoxLayout(box);
        auto *a = Named(new QRadioButton(QLatin1String(first), box), firstName);
        auto *b = Named(new QRadioButton(QLatin1String(second), box), secondName);
        l->addWidget(a);
        l->addWidget(b);
        *secondButton = b;
        if (firstButton)
            *firstButton = a;
        return box;
    };
    QRadioButton *disabled = nullptr, *noValidate = nullptr, *noRely = nullptr;
    optLayout->addWidget(radioGroup("rgStatus", "Status", "Disabled", "rbDisabled", "Enabled", "rbEnabled",
                             &m_enabled, &disabled),
        0, 0);
    optLayout->addWidget(radioGroup("rgValidation", "Validation", "No Validate", "rbNoValidate", "Validate",
                             "rbValidate", &m_validate, &noValidate),
        0, 1);
    m_enabled->setChecked(true);
    m_validate->setChecked(true);
    m_deferrable = Named(new QCheckBox(QStringLiteral("Deferrable"), options), "chkDeferrable");
    optLayout->addWidget(m_deferrable, 1, 0);
    m_deferral = radioGroup("rgDeferrable", "Deferrable", "Initially immediate", "rbImmediate",
        "Initially deffered", "rbDeferred", &m_deferred, &m_immediate);
    m_immediate->setChecked(true);
    // Matches the unticked "Deferrable" box; the toggled handler below enables the group once it
    // is ticked.
    m_deferral->setEnabled(false);
    optLayout->addWidget(m_deferral, 2, 0);
    optLayout->addWidget(
        radioGroup("rgRely", "Relly", "No rely", "rbNoRely", "Rely", "rbRely", &m_rely, &noRely), 2, 1);
    noRely->setChecked(true);
    m_deleteRuleBox = Named(new QGroupBox(QStringLiteral("Delete Rule"), options), "rgDeleteRule");
    auto *ruleLayout = new QVBoxLayout(m_deleteRuleBox);
    m_deleteRule = new QButtonGroup(m_deleteRuleBox);
    // The position in this table becomes the button id, and FormToModel translates the ids back: 1
    // is SET NULL, 2 is CASCADE and anything else NO ACTION. Reordering the rows means changing
    // that mapping too.
    const char *rules[][2] = {
        {"No Action", "rbNoAction"}, {"On Delete Set Null", "rbSetNull"}, {"On Delete Cascade", "rbCascade"}};
    for (int i = 0; i < 3; ++i) {
        auto *r = Named(new QRadioButton(QLatin1String(rules[i][0]), m_deleteRuleBox), rules[i][1]);
        m_deleteRule->addButton(r, i);
        ruleLayout->addWidget(r);
    }
    m_deleteRule->button(0)->setChecked(true);
    optLayout->addWidget(m_deleteRuleBox, 3, 0);
    m_exceptions = Named(new QGroupBox(QStringLiteral("Exceptions processing"), options), "gbExceptions");
    auto *exceptLayout = new QFormLayout(m_exceptions);
    m_exceptOwner = LookupBox(m_exceptions, QStringLiteral("cbExceptOwner"));
    m_exceptTable = LookupBox(m_exceptions, QStringLiteral("cbExceptTable"));
    exceptLayout->addRow(DialogLabel("lblExceptOwner", "Schema :", m_exceptions), m_exceptOwner);
    exceptLayout->addRow(DialogLabel("lblExceptTable", "Table :", m_exceptions), m_exceptTable);
    optLayout->addWidget(m_exceptions, 3, 1);
    optLayout->setRowStretch(4, 1);
    // Unticking also goes back to "immediate", so a deferred choice made earlier does not survive
    // in a disabled group, where FormToModel would still read it.
    connect(m_deferrable, &QCheckBox::toggled, this, [this](bool on) {
        m_deferral->setEnabled(on);
        if (!on)
            m_immediate->setChecked(true);
    });
    // The exceptions table can be chosen only while "Validate" is checked. That button was checked
    // before this connection was made, which agrees with the box starting out enabled.
    connect(m_validate, &QRadioButton::toggled, m_exceptions, &QWidget::setEnabled);
    connect(m_exceptOwner, &QComboBox::currentTextChanged, this,
        [this] { loadTables(m_exceptOwner, m_exceptTable); });

    m_ddlPage = Named(new QWidget(m_pages), "tsDDL");
    m_ddl = AddDDLBox(m_ddlPage);

    AddCancelExecute(this, layout, [this] { return Execute(); });

    // The page of the kind, then the shared pages.
    const QStringList schemas = SchemaNames(constraint.Session);
    // Adding names to an empty box selects the first one, which would start a table lookup for
    // that schema in each of the five boxes. The signals are blocked for this reason, and index -1
    // leaves every box without a choice.
    for (QComboBox *box : {m_key.Schema, m_fk.Schema, m_ref.Schema, m_checkSchema, m_exceptOwner}) {
        const QSignalBlocker block(box);
        box->addItems(schemas);
        box->setCurrentIndex(-1);
    }
    // An empty name means a new constraint. The caption becomes, for example, "Create Foreign
    // Key", or "Alter Check CK_QTY" for a check named CK_QTY.
    const QString verb = constraint.Name.isEmpty() ? QStringLiteral("Create ") : QStringLiteral("Alter ");
    // The tables must be listed before one can be selected by name. Setting the schema loads them
    // through its signal only if the text changes, so the explicit call covers the other case as
    // well. Setting the table then fires its own signal, which fills the available columns on the
    // key and foreign key pages.
    const auto preset = [&constraint, this](QComboBox *schema, QComboBox *table) {
        schema->setCurrentText(constraint.Owner);
        loadTables(schema, table);
        table->setCurrentText(constraint.TableName);
    };
    switch (constraint.ConstraintKind) {
    case ckCheck:
        m_pages->addTab(m_checkPage, QStringLiteral("Check"));
        m_caption = verb + QStringLiteral("Check");
        preset(m_checkSchema, m_checkTable);
        break;
    case ckForeignKey:
        m_pages->addTab(m_fkPage, QStringLiteral("Foreign Key"));
        m_caption = verb + QStringLiteral("Foreign Key");
        preset(m_fk.Schema, m_fk.Table);
        // Only the schema is suggested for the referenced side. Its signal lists the tables there,
        // and the columns follow once a table is picked.
        m_ref.Schema->setCurrentText(constraint.Owner);
        break;
    // Primary and unique keys share this page, so everything that is neither a check nor a foreign
    // key lands here.
    default:
        m_pages->addTab(m_keyPage, QStringLiteral("Primary/Uniqe Key"));
        m_caption = verb + QStringLiteral("Key");
        preset(m_key.Schema, m_key.Table);
        break;
    }
    // The pages of the other kinds stay out of sight.
    for (QWidget *page : {m_keyPage, m_checkPage, m_fkPage})
        if (m_pages->indexOf(page) < 0)
            page->hide();
    if (!constraint.Name.isEmpty())
        m_caption += QLatin1Char(' ') + constraint.Name;
    // Hidden for the other kinds, whose button 0 stays checked, so FormToModel gives them "NO
    // ACTION".
    m_deleteRuleBox->setVisible(constraint.ConstraintKind == ckForeignKey);
    m_pages->addTab(physical, QStringLiteral("Physical Attributes"));
    m_pages->addTab(options, QStringLiteral("Options"));
    m_pages->addTab(m_ddlPage, QStringLiteral("DDL"));
    // The text is generated anew each time the DDL page is opened, so it reflects edits made on
    // the other pages. If a check fails, the user is sent to index 0, which is the page of the
    // kind because it was added first. That jump calls this handler again, and it returns at the
    // page test.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_pages->widget(index) != m_ddlPage)
            return;
        if (FormToModel())
            m_ddl->setPlainText(m_constraint.GetCreateScript());
        else
            m_pages->setCurrentIndex(0); // the page is not shown while the checks fail
    });
    resize(620, 560);
}

// Copies the controls into m_constraint and returns true, or warns about the first missing entry
// and returns false. In each case of the switch the checks come before the first assignment, so a
// failed check leaves the model as it was.
bool TTableConstraintsFrm::FormToModel()
{
    TConstraint &c = m_constraint;
    const QString name = m_name->text().trimmed();
    // The old columns are removed first because this runs again on each preview and on Execute;
    // without that, two key columns would become four on the second run. The new ones follow the
    // order of the list, which is thus the column order of the key.
    const auto columnsOf = [](QListWidget *list, TColumnList &columns) {
        while (columns.Count() > 0)
            columns.Delete(0);
        for (int i = 0; i < list->count(); ++i)
            columns.Add()->Name = list->item(i)->text();
    };
    // Always returns false, so a check can warn and leave FormToModel in one statement.
    const auto fail = [this](const char *key, const char *text) {
        warn(ObjectMessage(key, text));
        return false;
    };
    switch (c.ConstraintKind) {
    case ckCheck:
        if (name.isEmpty())
            return fail("strCheckConstraintNameRequired", "Check Constraint Name must be specified");
        if (m_condition->toPlainText().trimmed().isEmpty())
            return fail("strCheckConditionsRequired", "Chechk Conditions must be required");
        c.TableName = m_checkTable->currentText();
        c.SearchCondition = m_condition->toPlainText().trimmed();
        break;
    case ckForeignKey:
        if (name.isEmpty())
            return fail("strForeignKeyNameRequired", "Foreign Key Name must be specified");
        if (m_fk.Selected->count() == 0)
            return fail("strForeignKeyColumnsRequired", "Foreign Key Columns must be required");
        if (m_ref.Selected->count() == 0)
            return fail("strRefKeyColumnsRequired", "Referancel Key Columns must be required");
        c.TableName = m_fk.Table->currentText();
        // Foreign key columns and referenced columns correspond by position: the first of one list
        // refers to the first of the other.
        columnsOf(m_fk.Selected, *c.Columns);
        columnsOf(m_ref.Selected, *c.RefColumns);
        c.RefOwner = m_ref.Schema->currentText();
        c.RefName = m_ref.Table->currentText();
        break;
    default:
        if (name.isEmpty())
            return fail("strKeyNameRequired", "Key Name must be specified");
        if (m_key.Selected->count() == 0)
            return fail("strKeyColumnsRequired", "Key Columns must be required");
        // The kind may switch between primary and unique here. Either value leads back to this
        // default branch on the next call, so the switch stays on the same page.
        c.ConstraintKind = m_primary->isChecked() ? ckPrimaryKey : ckUnique;
        c.TableName = m_key.Table->currentText();
        columnsOf(m_key.Selected, *c.Columns);
        break;
    }
    c.Name = name;
    c.Generated = m_oracleName->isChecked() ? QStringLiteral("GENERATED NAME") : QStringLiteral("USER NAME");
    c.HasIndex = m_usingIndex->isChecked();
    // Without the tick, the index attributes in the model are left untouched. With it, all of them
    // are overwritten by the trimmed text, and an empty box gives an empty string.
    if (c.HasIndex) {
        TPhsicalAttributes &a = c.IndexAttributes;
        a.PctFree = m_pctFree->text().trimmed();
        a.Tablespace = m_tablespace->text().trimmed();
        a.InitialExtent = m_initial->text().trimmed();
        a.NextExtent = m_next->text().trimmed();
        a.MinExtents = m_minExtents->text().trimmed();
        a.MaxExtents = m_maxExtents->text().trimmed();
        a.PctIncrease = m_pctIncrease->text().trimmed();
        a.FreeLists = m_freeLists->text().trimmed();
        a.FreeListGroups = m_freeGroups->text().trimmed();
        a.BufferPool = TBufferPool(m_bufferPool->currentIndex());
    }
    c.Status = m_enabled->isChecked() ? QStringLiteral("ENABLE") : QStringLiteral("DISABLE");
    c.Validated = m_validate->isChecked() ? QStringLiteral("VALIDATE") : QStringLiteral("NOVALIDATE");
    c.Deferrable
        = m_deferrable->isChecked() ? QStringLiteral("DEFERRABLE") : QStringLiteral("NOT DEFERRABLE");
    c.Deferred = m_deferred->isChecked() ? QStringLiteral("DEFERRABLE INITIALLY DEFERRED")
                                         : QStringLiteral("DEFERRABLE INITIALLY IMMEDIATE");
    c.Rely = m_rely->isChecked() ? QStringLiteral("RELY") : QString();
    // The id is the row of the rules table in the constructor.
    const int rule = m_deleteRule->checkedId();
    c.DeleteRule = rule == 1 ? QStringLiteral("SET NULL")
        : rule == 2          ? QStringLiteral("CASCADE")
                             : QStringLiteral("NO ACTION");
    // No control feeds these four values, so they are emptied instead of keeping what the
    // constraint held when the dialog was opened.
    c.LastChange = QDateTime();
    c.IndexOwner.clear();
    c.IndexName.clear();
    c.Invalid.clear();
    if (c.ConstraintKind != ckCheck)
        c.SearchCondition.clear(); // a dictionary text; a check keeps the condition just set
    c.ExceptionsOwner = m_exceptOwner->currentText();
    c.ExceptionsTable = m_exceptTable->currentText();
    return true;
}

// Rebuilds the model and the script even if the DDL page was just shown, so edits made since then
// are included and the previous text of that page is replaced. Only a result of 1 from
// ExecuteCreate counts as success; a failed check returns before anything is sent.
bool TTableConstraintsFrm::Execute()
{
    if (!FormToModel())
        return false;
    m_ddl->setPlainText(m_constraint.GetCreateScript());
    return m_constraint.ExecuteCreate(m_ddl->toPlainText()) == 1;
}

// Blocks until the dialog is closed and returns true only if it was accepted. The caption is set
// after PrepareForm, so it is the title the user sees in place of "Constraints".
bool TTableConstraintsFrm::Run(TConstraint &constraint, QWidget *parent)
{
    TTableConstraintsFrm dialog(constraint, parent);
    PrepareForm(&dialog);
    dialog.setWindowTitle(dialog.m_caption);
    return dialog.exec() == QDialog::Accepted;
}
