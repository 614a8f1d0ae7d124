/*
 * Shows a modal dialog that adds a column to an Oracle table or, when a column name is given,
 * modifies that column. Run creates the dialog, whose constructor builds the tabs, fills the
 * lookups and, for an existing column, loads its present definition. The widgets hold the state:
 * choosing a schema, table or type refills or enables the boxes that depend on it. BuildDDL checks
 * the input and turns the widgets into a script, which the DDL tab shows and Execute runs. The
 * order of the set-up matters, because changing the type resets the size and scale.
 */
#include "browser/tables/frmTableColumns.h"

#include "browser/tables/DialogParts.h"
#include "dbaccess/DBQuery.h"
#include "dbaccess/OraScripts.h"
#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "model/OraColumns.h"
#include "model/OraTable.h"
#include "platform/FormSetup.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One hook shared by all dialogs of this class; being a local static, it exists from its first
// use, whatever the order of static initialisation.
TMessageBoxFn &messageBoxHook()
{
    static TMessageBoxFn fn;
    return fn;
}

const QString kCrLf = QStringLiteral("\r\n");

// The built-in types the type list offers.
const char *const kOracleTypes[] = {"CHAR", "VARCHAR2", "FLOAT", "NCHAR", "NVARCHAR2", "RAW", "UROWID",
    "VARCHAR", "CHAR VARYING", "CHARACTER", "CHARACTER VARYING", "NATIONAL CHAR", "NATIONAL CHAR VARYING",
    "NATIONAL CHARACTER", "NATIONAL CHARACTER VARYING", "NCHAR VARYING", "NUMBER", "DECIMAL", "NUMERIC",
    "BFILE", "BINARY_DOUBLE", "BINARY_FLOAT", "BLOB", "CLOB", "DATE", "LONG", "LONG RAW", "MLSLABEL", "NCLOB",
    "ROWID", "URITYPE", "DOUBLE PRECISION", "INT", "INTEGER", "REAL", "SMALLINT"};

// The order of the items matters: BuildDDL reads these boxes by index, not by text. In the delete
// rule, for example, 1 is "Set Null" and 2 is "Delete Cascade".
QComboBox *choice(QWidget *parent, const char *name, std::initializer_list<const char *> items)
{
    auto *c = Named(new QComboBox(parent), name);
    for (const char *i : items)
        c->addItem(QLatin1String(i));
    return c;
}

} // namespace

void TTableColumnsFrm::SetMessageBox(TMessageBoxFn fn)
{
    messageBoxHook() = std::move(fn);
}

void TTableColumnsFrm::warn(const QString &text)
{
    ShowMessageBox(messageBoxHook(), this, QMessageBox::Warning, windowTitle(), text);
}

// An empty columnName means "add", any other "modify"; BuildDDL makes the same test on m_column.
// The session pointer is kept for the lookups and for Execute, so it must outlive the dialog.
TTableColumnsFrm::TTableColumnsFrm(const QString &tableName, const QString &owner, OraSession *session,
    const QString &columnName, QWidget *parent)
    : QDialog(parent)
    , m_table(tableName)
    , m_owner(owner)
    , m_session(session)
    , m_column(columnName)
{
    setObjectName(QStringLiteral("TableColumnsFrm"));
    setWindowTitle(QStringLiteral("Table Columns"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    m_pages = Named(new QTabWidget(this), "pcColumns");
    layout->addWidget(m_pages);

    // Table Column
    auto *page = Named(new QWidget(m_pages), "tsColumn");
    auto *form = new QFormLayout(page);
    m_tableName = Named(new QLineEdit(tableName, page), "edtTableName");
    // For display only: BuildDDL takes the table from m_table and m_owner.
    m_tableName->setReadOnly(true);
    form->addRow(DialogLabel("lblTableName", "Table Name :", page), m_tableName);
    m_columnName = Named(new QLineEdit(columnName, page), "edtColumnName");
    form->addRow(DialogLabel("lblColumnName", "Column Name :", page), m_columnName);

    auto *typeBox = Named(new QGroupBox(QStringLiteral("Column Data Type"), page), "gbDataType");
    auto *typeForm = new QFormLayout(typeBox);
    auto *kinds = new QHBoxLayout;
    m_oracleType = Named(new QRadioButton(QStringLiteral("Oracle Data Type"), typeBox), "rbOracleType");
    m_userType = Named(new QRadioButton(QStringLiteral("User Defined Data Type"), typeBox), "rbUserType");
    kinds->addWidget(m_oracleType);
    kinds->addWidget(m_userType);
    kinds->addStretch(1);
    typeForm->addRow(kinds);
    m_schema = LookupBox(typeBox, "cbSchema");
    typeForm->addRow(DialogLabel("lblSchema", "Schema : ", typeBox), m_schema);
    m_type = Named(new QComboBox(typeBox), "cbType");
    // The blank first entry stands for "no type chosen", which BuildDDL refuses.
    m_type->addItem(QString());
    for (const char *t : kOracleTypes)
        m_type->addItem(QLatin1String(t));
    typeForm->addRow(DialogLabel("lblType", "Type : ", typeBox), m_type);
    auto *sizes = new QHBoxLayout;
    m_size = Named(new QSpinBox(typeBox), "edtSize");
    // 0 means that no size is given, and BuildDDL then writes the type without parentheses.
    m_size->setRange(0, 32767);
    m_scale = Named(new QSpinBox(typeBox), "edtScale");
    // The range Oracle allows for the scale of a NUMBER.
    m_scale->setRange(-84, 127);
    sizes->addWidget(m_size);
    sizes->addWidget(DialogLabel("lblScale", "Scale :", typeBox));
    sizes->addWidget(m_scale);
    // The widget of its own lets typeChanged show or hide both buttons at once. It also keeps Byte
    // and Char a separate exclusive pair: radio buttons with the same parent switch each other
    // off, so under typeBox they would clash with the Oracle and user type buttons.
    m_sizeType = Named(new QWidget(typeBox), "rgroupSizeType");
    auto *sizeTypes = new QHBoxLayout(m_sizeType);
    sizeTypes->setContentsMargins(0, 0, 0, 0);
    m_byte = Named(new QRadioButton(QStringLiteral("Byte"), m_sizeType), "rbByte");
    m_char = Named(new QRadioButton(QStringLiteral("Char"), m_sizeType), "rbChar");
    m_byte->setChecked(true);
    sizeTypes->addWidget(m_byte);
    sizeTypes->addWidget(m_char);
    sizes->addWidget(m_sizeType);
    sizes->addStretch(1);
    typeForm->addRow(DialogLabel("lblSize", "Size : ", typeBox), sizes);
    m_userTypeName = LookupBox(typeBox, "cbUserType");
    typeForm->addRow(DialogLabel("lblUserType", "User Type : ", typeBox), m_userTypeName);
    form->addRow(typeBox);

    m_nullable = Named(new QCheckBox(page), "chkNullable");
    m_nullable->setChecked(true);
    form->addRow(DialogLabel("lblNullable", "Nullable :", page), m_nullable);
    m_default = Named(new QLineEdit(page), "edtDefault");
    form->addRow(DialogLabel("lblDefault", "Default Value :", page), m_default);
    m_comment = Named(new QPlainTextEdit(page), "memComment");
    m_comment->setMaximumHeight(70);
    form->addRow(DialogLabel("lblComment", "Comment :", page), m_comment);
    m_pages->addTab(page, QStringLiteral("Table Column"));

    // Check Constraint
    m_checkPage = Named(new QWidget(m_pages), "tsCheck");
    auto *checkLayout = new QFormLayout(m_checkPage);
    m_checkName = Named(new QLineEdit(m_checkPage), "edtCheckName");
    checkLayout->addRow(DialogLabel("lblCheckName", "Name :", m_checkPage), m_checkName);
    auto *condBox
        = Named(new QGroupBox(QStringLiteral("Check Conditions"), m_checkPage), "gbCheckConditions");
    auto *condLayout = new QVBoxLayout(condBox);
    m_checkCondition = Named(new QPlainTextEdit(condBox), "memCheck");
    condLayout->addWidget(m_checkCondition);
    checkLayout->addRow(condBox);
    m_pages->addTab(m_checkPage, QStringLiteral("Check Constraint"));

    // Foreign Key
    m_fkPage = Named(new QWidget(m_pages), "tsForeignKey");
    auto *fk = new QFormLayout(m_fkPage);
    m_fkName = Named(new QLineEdit(m_fkPage), "edtFKName");
    fk->addRow(DialogLabel("lblFKName", "Name :", m_fkPage), m_fkName);
    m_fkSchema = LookupBox(m_fkPage, "cbFKSchema");
    fk->addRow(DialogLabel("lblFKSchema", "Foreign Key Schema :", m_fkPage), m_fkSchema);
    m_fkTable = LookupBox(m_fkPage, "cbFKTable");
    fk->addRow(DialogLabel("lblFKTable", "Foreign Key Table :", m_fkPage), m_fkTable);
    m_fkColumn = LookupBox(m_fkPage, "cbFKColumn");
    fk->addRow(DialogLabel("lblFKColumn", "Forein Key Column :", m_fkPage), m_fkColumn);
    m_fkStatus = choice(m_fkPage, "cbFKStatus", {"Enable", "Disable"});
    fk->addRow(DialogLabel("lblFKStatus", "Status :", m_fkPage), m_fkStatus);
    m_fkValidation = choice(m_fkPage, "cbFKValidation", {"Validate", "No Validate"});
    fk->addRow(DialogLabel("lblFKValidation", "Validation :", m_fkPage), m_fkValidation);
    m_fkDeleteRule = choice(m_fkPage, "cbFKDeleteRule", {"None", "Set Null", "Delete Cascade"});
    fk->addRow(DialogLabel("lblFKDeleteRule", "Delete Rule :", m_fkPage), m_fkDeleteRule);
    auto *deferRow = new QHBoxLayout;
    m_fkDeferrable = Named(new QCheckBox(m_fkPage), "chkFKDeferrable");
    m_fkDeferral = choice(m_fkPage, "cbFKDeferral", {"Initially Immediate", "Initially Deferred"});
    // Matches the unticked Deferrable box; from then on its toggled signal switches this one.
    m_fkDeferral->setEnabled(false);
    deferRow->addWidget(m_fkDeferrable);
    deferRow->addWidget(m_fkDeferral, 1);
    fk->addRow(DialogLabel("lblFKDeferrable", "Deferrable :", m_fkPage), deferRow);
    auto *exceptBox = Named(
        new QGroupBox(QStringLiteral("Exceptions Processing (Owner,Table)"), m_fkPage), "gbExceptions");
    auto *exceptLayout = new QHBoxLayout(exceptBox);
    m_exceptOwner = LookupBox(exceptBox, "cbExceptOwner");
    m_exceptTable = LookupBox(exceptBox, "cbExceptTable");
    exceptLayout->addWidget(m_exceptOwner);
    exceptLayout->addWidget(m_exceptTable, 1);
    fk->addRow(exceptBox);
    m_pages->addTab(m_fkPage, QStringLiteral("Foreign Key"));

    // DDL
    m_ddlPage = Named(new QWidget(m_pages), "tsDDL");
    m_ddl = AddDDLBox(m_ddlPage);
    m_pages->addTab(m_ddlPage, QStringLiteral("DDL"));

    m_execute = AddCancelExecute(this, layout, [this] { return Execute(); });

    // Lookups
    const QStringList schemas = SchemaNames(m_session);
    // The blank entry keeps a schema from being preselected. The boxes are filled before the
    // signals are connected, so filling them starts no queries.
    for (QComboBox *box : {m_schema, m_fkSchema, m_exceptOwner}) {
        box->addItem(QString());
        box->addItems(schemas);
    }
    // One connection covers both buttons, because they are exclusive and checking either one
    // toggles this one.
    connect(m_oracleType, &QRadioButton::toggled, this, &TTableColumnsFrm::dataTypeKindChanged);
    connect(m_type, &QComboBox::currentTextChanged, this, &TTableColumnsFrm::typeChanged);
    // Runs synchronously when the schema changes. loadColumn relies on that: it sets the schema
    // and can select the user type in the list straight afterwards.
    connect(m_schema, &QComboBox::currentTextChanged, this, [this](const QString &owner) {
        m_userTypeName->clear();
        if (!owner.isEmpty())
            m_userTypeName->addItems(LookupValues(m_session, SqlObjectTypes(owner)));
    });
    // The foreign key boxes form a chain: a new schema reloads the tables, and the change of the
    // table text in turn reloads or empties the columns.
    connect(m_fkSchema, &QComboBox::currentTextChanged, this, [this] { loadTables(m_fkSchema, m_fkTable); });
    connect(m_fkTable, &QComboBox::currentTextChanged, this, &TTableColumnsFrm::loadFkColumns);
    connect(m_exceptOwner, &QComboBox::currentTextChanged, this,
        [this] { loadTables(m_exceptOwner, m_exceptTable); });
    connect(m_fkDeferrable, &QCheckBox::toggled, m_fkDeferral, &QWidget::setEnabled);
    // The script is built afresh each time the DDL tab is opened. When a check fails, BuildDDL has
    // shown its warning and the tab stays blank.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_pages->widget(index) == m_ddlPage)
            m_ddl->setPlainText(BuildDDL());
    });

    // Brings the boxes into the state for "Oracle type, none chosen". This has to come before
    // loadColumn, as typeChanged sets size and scale to 0 and would wipe the loaded values.
    m_oracleType->setChecked(true);
    dataTypeKindChanged();
    typeChanged();
    if (!m_column.isEmpty()) {
        // removeTab takes a page off the tab bar without deleting it, so the widgets stay valid
        // and BuildDDL can still read them. They stay empty, so a modify script has neither a
        // check constraint nor a foreign key. Hiding the pages keeps them from being drawn loose
        // in the tab widget.
        m_pages->removeTab(m_pages->indexOf(m_fkPage));
        m_pages->removeTab(m_pages->indexOf(m_checkPage));
        m_fkPage->hide();
        m_checkPage->hide();
        // The caption is only stored here; Run puts it in the title bar.
        m_caption = QStringLiteral("Modify Column on ") + m_column;
        m_columnName->setReadOnly(true);
        loadColumn();
    } else {
        m_caption = QStringLiteral("Add Column to ") + m_owner + QLatin1Char('.') + m_table;
    }
    resize(560, 520);
}

// Serves both the foreign key and the exceptions boxes. If the query fails, the list is left with
// its blank entry and no message is shown.
void TTableColumnsFrm::loadTables(QComboBox *owners, QComboBox *tables)
{
    tables->clear();
    if (owners->currentText().isEmpty())
        return;
    tables->addItem(QString());
    auto rows = std::unique_ptr<RecordTable>();
    try {
        rows = QueryIntoTable(m_session, GetTableListQuery(owners->currentText()));
    } catch (const std::exception &) {
        return;
    }
    const int f = rows->fieldIndex(QStringLiteral("TABLE_NAME"));
    // A result without the expected field gives f = -1, and the loop does not run.
    for (int r = 0; f >= 0 && r < rows->recordCount(); ++r)
        tables->addItem(rows->rowText(r, f));
}

// Unlike the table list, this one gets no blank entry. After a failed query it is empty, and
// BuildDDL then refuses a named foreign key for want of a column.
void TTableColumnsFrm::loadFkColumns()
{
    m_fkColumn->clear();
    if (m_fkTable->currentText().isEmpty())
        return;
    std::unique_ptr<RecordTable> rows;
    try {
        rows
            = QueryIntoTable(m_session, GetColumnsQuery(m_fkTable->currentText(), m_fkSchema->currentText()));
    } catch (const std::exception &) {
        return;
    }
    const int f = rows->fieldIndex(QStringLiteral("COLUMN_NAME"));
    for (int r = 0; f >= 0 && r < rows->recordCount(); ++r)
        m_fkColumn->addItem(rows->rowText(r, f));
}

// Switches between the two ways to give a type. Going back to an Oracle type blanks the schema,
// which also empties the user type list through its signal, and typeChanged then enables size and
// scale as the selected type needs.
void TTableColumnsFrm::dataTypeKindChanged()
{
    const bool oracle = m_oracleType->isChecked();
    m_schema->setEnabled(!oracle);
    m_userTypeName->setEnabled(!oracle);
    m_type->setEnabled(oracle);
    if (oracle) {
        m_schema->setCurrentIndex(0);
        typeChanged();
    } else {
        m_size->setEnabled(false);
        m_scale->setEnabled(false);
        m_sizeType->setVisible(false);
    }
}

// Reads the flags of the type by their leading characters: "100" allows a size, "011" a size and a
// scale, and a fourth character "1" adds the choice of Byte or Char. So "1001" enables the size
// and shows the two buttons, while "011" enables both numbers and hides the buttons. The numbers
// go back to 0 on every change, so whoever sets a type in code must set its size afterwards.
void TTableColumnsFrm::typeChanged()
{
    const QString flags = TypeEditFlags(m_type->currentText());
    m_size->setEnabled(false);
    m_scale->setEnabled(false);
    m_size->setValue(0);
    m_scale->setValue(0);
    if (flags.startsWith(QLatin1String("100")))
        m_size->setEnabled(true);
    else if (flags.startsWith(QLatin1String("011"))) {
        m_size->setEnabled(true);
        m_scale->setEnabled(true);
    }
    m_sizeType->setVisible(flags.size() == 4 && flags[3] == QLatin1Char('1'));
}

// Fills the first tab from the data dictionary. A failed query is reported, a column that is not
// found is not; in both cases the boxes keep their defaults.
void TTableColumnsFrm::loadColumn()
{
    std::unique_ptr<RecordTable> rows;
    try {
        rows = QueryIntoTable(m_session, GetColumnsQuery(m_table, m_owner, m_column));
    } catch (const std::exception &e) {
        warn(QString::fromLocal8Bit(e.what()));
        return;
    }
    if (rows->recordCount() == 0)
        return;
    // A field missing from the result reads as an empty text, which toInt turns into 0.
    const auto field = [&rows](const char *name) {
        const int f = rows->fieldIndex(QLatin1String(name));
        return f >= 0 ? rows->rowText(0, f) : QString();
    };
    const QString type = field("DATA_TYPE");
    // Only a user-defined type has an owner here. The order is fixed: the button first, then the
    // schema, which loads the type list, then the type.
    if (!field("DATA_TYPE_OWNER").isEmpty()) {
        m_userType->setChecked(true);
        m_schema->setCurrentText(field("DATA_TYPE_OWNER"));
        m_userTypeName->setCurrentText(type);
    } else {
        m_oracleType->setChecked(true);
        // Must come before the size and scale, as the change runs typeChanged and resets both.
        m_type->setCurrentText(type);
        const QString flags = TypeEditFlags(type);
        if (type == QLatin1String("FLOAT")) {
            // FLOAT's size is its binary precision; DATA_LENGTH is the 22 bytes of any number.
            m_size->setValue(field("DATA_PRECISION").toInt());
        } else if (flags.startsWith(QLatin1String("100"))) {
            // A length in characters reloads as characters: CHAR_LENGTH, not the bytes it takes.
            const bool inChars = field("CHAR_USED") == QLatin1String("C");
            const QString charLength = field("CHAR_LENGTH");
            const bool national = type.startsWith(QLatin1String("N"));
            // For example, VARCHAR2(20 CHAR) in a database with four-byte characters has
            // CHAR_LENGTH 20 and DATA_LENGTH 80, and 20 is loaded. The test for a leading "N" is
            // made only for types with a size alone, so types with a scale never reach it.
            m_size->setValue((inChars || national) && !charLength.isEmpty() ? charLength.toInt()
                                                                            : field("DATA_LENGTH").toInt());
            // A national type always counts characters and takes no BYTE or CHAR of its own.
            (inChars && !national ? m_char : m_byte)->setChecked(true);
        } else if (flags.startsWith(QLatin1String("011"))) {
            m_size->setValue(field("DATA_PRECISION").toInt());
            m_scale->setValue(field("DATA_SCALE").toInt());
        }
    }
    // Kept as read so that BuildDDL can tell whether the user changed it.
    m_loadedNullable = field("NULLABLE");
    m_nullable->setChecked(m_loadedNullable == QLatin1String("Y"));
    m_default->setText(field("DATA_DEFAULT").trimmed());
    m_comment->setPlainText(field("COMMENTS"));
}

// Returns the whole script, or an empty text after a warning when the input is incomplete. The
// parts follow their dependencies: first the column, then the foreign key on it, then its comment.
QString TTableColumnsFrm::BuildDDL()
{
    const QString column = m_columnName->text().trimmed();
    const bool oracle = m_oracleType->isChecked();
    const QString fkName = m_fkName->text().trimmed();
    const QString fkTable = m_fkTable->currentText().trimmed();
    const QString fkColumn = m_fkColumn->currentText().trimmed();
    const QString checkName = m_checkName->text().trimmed();
    const QString condition = m_checkCondition->toPlainText().trimmed();
    const QString type = m_type->currentText();
    // The checks are in order of priority, and only the first that fails is reported. The name of
    // the foreign key decides whether one is written, so a table chosen without a name is refused
    // rather than dropped silently.
    const struct
    {
        bool Fails;
        const char *Key;
        const char *Text;
    } checks[] = {
        {column.isEmpty(), "strColumnNameRequired", "Column name must be specified"},
        {oracle && type.isEmpty(), "strColumnTypeRequired", "Column type must be specified"},
        {!oracle && m_userTypeName->currentText().isEmpty(), "strColumnUserTypeRequired",
            "Column user type must be specified"},
        {!fkName.isEmpty() && fkTable.isEmpty(), "strFKTableRequired", "Foreign key table must be specified"},
        {!fkName.isEmpty() && fkColumn.isEmpty(), "strFKColumnRequired",
            "Foreign key column must be specified"},
        {fkName.isEmpty() && !fkTable.isEmpty(), "strFKNameRequired", "Foreign key name must be specified"},
        {checkName.isEmpty() && !condition.isEmpty(), "strCheckNameRequired",
            "Check Constraint name must be specified"},
    };
    for (const auto &c : checks)
        if (c.Fails) {
            warn(ObjectMessage(c.Key, c.Text));
            return QString();
        }

    const QString table = m_owner + QLatin1Char('.') + m_table;
    QString sql = QStringLiteral("ALTER TABLE ") + table + kCrLf;
    sql += m_column.isEmpty() ? QStringLiteral("ADD") : QStringLiteral("MODIFY");
    sql += QStringLiteral(" (") + column + QLatin1Char(' ');
    if (oracle) {
        const QString flags = TypeEditFlags(type);
        sql += type;
        // With flags "1001", size 20 and Char chosen this adds "(20 CHAR)"; with size 0 the type
        // stays bare.
        if (flags.startsWith(QLatin1String("100")) && m_size->value() > 0) {
            sql += QLatin1Char('(') + QString::number(m_size->value());
            if (flags.size() == 4 && flags[3] == QLatin1Char('1'))
                sql += m_char->isChecked() ? QStringLiteral(" CHAR") : QStringLiteral(" BYTE");
            sql += QLatin1Char(')');
        } else if (flags.startsWith(QLatin1String("011")) && m_size->value() > 0) {
            // A NUMBER without precision stays bare: NUMBER(0,0) is refused (ORA-01727).
            sql += QLatin1Char('(') + QString::number(m_size->value()) + QLatin1Char(',')
                + QString::number(m_scale->value()) + QLatin1Char(')');
        }
    } else {
        sql += m_schema->currentText() + QLatin1Char('.') + m_userTypeName->currentText();
    }
    // Oracle's grammar wants DEFAULT behind the type and before NULL, NOT NULL and the inline
    // constraints.
    if (!m_default->text().trimmed().isEmpty())
        sql += QStringLiteral(" DEFAULT ") + m_default->text().trimmed();
    // A new column is nullable by default, so only an unticked box needs a clause. For an existing
    // column the clause is written only on a change, because Oracle refuses to set a column to the
    // nullability it already has (ORA-01442, ORA-01451). Loaded as "N" and now ticked, "Y" differs
    // and " NULL" is added.
    const bool nullableChanged = m_column.isEmpty()
        ? !m_nullable->isChecked()
        : (m_nullable->isChecked() ? QStringLiteral("Y") : QStringLiteral("N")) != m_loadedNullable;
    if (nullableChanged)
        sql += m_nullable->isChecked() ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    if (!condition.isEmpty())
        sql += QStringLiteral(" CONSTRAINT ") + checkName + QStringLiteral(" CHECK (") + condition
            + QLatin1Char(')');
    sql += QStringLiteral(");") + kCrLf + kCrLf;
    // A statement of its own, behind the first, because the key refers to a column that must exist
    // by then.
    if (!fkName.isEmpty()) {
        sql += QStringLiteral("ALTER TABLE ") + table + kCrLf + QStringLiteral("ADD CONSTRAINT ") + fkName
            + kCrLf + QStringLiteral("FOREIGN KEY") + kCrLf + QStringLiteral("   (") + column
            + QLatin1Char(')') + kCrLf + QStringLiteral("REFERENCES") + kCrLf + QStringLiteral("   ")
            + m_fkSchema->currentText() + QLatin1Char('.') + fkTable + kCrLf + QStringLiteral("   (")
            + fkColumn + QLatin1Char(')') + kCrLf;
        // Index 0, "None", writes no clause; Oracle then refuses to delete a parent row that is
        // still referenced.
        if (m_fkDeleteRule->currentIndex() == 1)
            sql += QStringLiteral("ON DELETE SET NULL") + kCrLf;
        else if (m_fkDeleteRule->currentIndex() == 2)
            sql += QStringLiteral("ON DELETE CASCADE") + kCrLf;
        // "Enable" needs no word, as Oracle enables a new constraint by default.
        if (m_fkStatus->currentIndex() == 1)
            sql += QStringLiteral("DISABLE") + kCrLf;
        sql += (m_fkValidation->currentIndex() == 0 ? QStringLiteral("VALIDATE")
                                                    : QStringLiteral("NOVALIDATE"))
            + kCrLf;
        if (m_fkDeferrable->isChecked())
            sql += QStringLiteral("DEFERRABLE") + kCrLf
                + (m_fkDeferral->currentIndex() == 0 ? QStringLiteral("INITIALLY IMMEDIATE")
                                                     : QStringLiteral("INITIALLY DEFERRED"))
                + kCrLf;
        if (!m_exceptTable->currentText().isEmpty())
            sql += QStringLiteral("EXCEPTIONS INTO ") + m_exceptOwner->currentText() + QLatin1Char('.')
                + m_exceptTable->currentText() + kCrLf;
        sql += QLatin1Char(';');
    }
    sql += kCrLf;
    const QString comment = m_comment->toPlainText();
    // The comment is free text and may hold quotes, so it goes through QuoteLiteral to become a
    // SQL literal.
    if (!comment.isEmpty())
        sql += QStringLiteral("COMMENT ON COLUMN") + kCrLf + table + QLatin1Char('.') + column
            + QStringLiteral(" IS ") + kCrLf + QuoteLiteral(comment) + QLatin1Char(';') + kCrLf;
    return sql;
}

// Builds the script again from the widgets, so it reflects the latest input even if the DDL tab
// was never opened. An empty script means BuildDDL has already warned, and nothing is sent.
bool TTableColumnsFrm::Execute()
{
    const QString sql = BuildDDL();
    if (sql.isEmpty())
        return false;
    m_ddl->setPlainText(sql);
    // The text is read back from the box, which turns each CR LF of the script into a plain line
    // feed.
    return ExecSQLAndWait(
        m_ddl->toPlainText(), ObjectMessage("strColumnCreated", "Column Created"), m_session);
}

// Blocks until the dialog is closed. The title is set after PrepareForm, so the caption with the
// table or column name is the one shown in place of the constructor's general title.
void TTableColumnsFrm::Run(const QString &tableName, const QString &owner, OraSession *session,
    const QString &columnName, QWidget *parent)
{
    TTableColumnsFrm dialog(tableName, owner, session, columnName, parent);
    PrepareForm(&dialog);
    dialog.setWindowTitle(dialog.m_caption);
    dialog.exec();
}
