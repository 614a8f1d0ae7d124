// Table constraints. See OraConstraint.h.
#include "model/OraConstraint.h"

#include "dbaccess/DBQuery.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "model/ModelQuery.h"
#include "platform/oracle/OraSession.h"

#include <algorithm>

namespace {

// Reads table constraints from Oracle's ALL_ views and turns them back into SQL, as separate ALTER
// TABLE statements or as clauses inside CREATE TABLE. A constraint's Load fills its fields from
// one row and then its column lists, and both text builders work from those fields without
// querying again. The list's Load collects a table's constraint names, loads each one and sorts
// them into an order a script can run. TakeNotNullConstraints works on the loaded list, so it
// belongs after that Load and before the list's text is built. The action methods share run, which
// reports one statement's outcome as 1 or 0.
QString columnNames(const TColumnList &list)
{
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names << list.Items(i)->Name;
    return QuoteNames(names);
}

// The order a table's constraints are written in: a foreign key may reference the table's own
// primary or unique key, which must exist first.
int scriptRank(TConstraintKind kind)
{
    // Only the relative size of the ranks matters. Foreign keys fall to the default, so they come
    // after the keys they may point at.
    switch (kind) {
    case ckPrimaryKey:
        return 0;
    case ckUnique:
        return 1;
    case ckCheck:
        return 2;
    default:
        return 3;
    }
}

// The key columns of one constraint, in position order, appended to the list; the last row's
// owner and table name are handed back (the referenced table of a foreign key).
void loadKeyColumns(OraSession *session, const QString &name, const QString &owner, TColumnList &list,
    QString *tableOwner = nullptr, QString *tableName = nullptr)
{
    // Used twice for a foreign key: once for its own columns, once for the referenced key. In the
    // second call the out pointers aim at the same strings that supplied the name and owner, so
    // the query must be opened before the loop overwrites them. With no rows, the list and both
    // out values stay as they were.
    OraQuery q(session);
    OpenQuery(q, ConstraintColumnsQueryText(),
        {{QStringLiteral("pName"), name}, {QStringLiteral("pOwner"), owner}});
    for (q.first(); !q.eof(); q.next()) {
        if (tableOwner)
            *tableOwner = q.text(QStringLiteral("OWNER"));
        if (tableName)
            *tableName = q.text(QStringLiteral("TABLE_NAME"));
        list.Add()->Name = q.text(QStringLiteral("COLUMN_NAME"));
    }
    q.close();
}

} // namespace

QString ConstraintQueryText()
{
    return QStringLiteral(
        " Select * from all_constraints  where CONSTRAINT_NAME = :pName    and OWNER = :pOwner ");
}

// One row per key column, each also carrying OWNER and TABLE_NAME, which is how a referenced key's
// name is resolved to its table. The order by matters: a composite key (A, B) must match its
// referenced columns pair by pair.
QString ConstraintColumnsQueryText()
{
    return QStringLiteral(" Select * from ALL_CONS_COLUMNS  where constraint_name = :pName    and owner = "
                          ":pOwner  order by position ");
}

// ALL_ rather than USER_: the table may belong to another schema than the session's, and its
// constraints must not vanish from its script then. Constraints Oracle named are read too (a
// table's unnamed primary key is one); their scripts leave the name to Oracle. Only the four
// kinds a table script writes are read.
QString NamedConstraintsQueryText()
{
    return QStringLiteral(
        " Select * from ALL_constraints  WHERE TABLE_NAME = :pTable    AND OWNER = :pOwner    AND "
        "CONSTRAINT_TYPE IN ('P', 'U', 'C', 'R')  ORDER BY CONSTRAINT_NAME ");
}

QString GetTableConstraintsQuery(const QString &typeList)
{
    // A bind variable stands for one value, not a list, so typeList is spliced into the text and
    // must already be valid SQL: 'P','U' gives in ( 'P','U' ). The table and owner stay binds.
    return QStringLiteral(
               " Select * from all_constraints  where table_name = :pTable   and CONSTRAINT_TYPE in ( ")
        + typeList + QStringLiteral(" ) ") + QStringLiteral("   and OWNER = :pOwner ")
        + QStringLiteral(" order by CONSTRAINT_NAME ");
}

// ---- TConstraint ----

TConstraint::TConstraint()
    : Columns(std::make_unique<TColumnList>())
    , RefColumns(std::make_unique<TColumnList>())
{ }

TConstraint::~TConstraint() = default;

// Runs one query for a check, two for a primary or unique key and three for a foreign key. When
// the dictionary has no such constraint the fields keep their earlier values and no error is
// raised, so a caller can't tell that case from the result.
void TConstraint::Load()
{
    if (Name.isEmpty())
        return;
    OraQuery q(Session);
    OpenQuery(q, ConstraintQueryText(), {{QStringLiteral("pName"), Name}, {QStringLiteral("pOwner"), Owner}});
    if (!q.isEmpty()) {
        // A type letter other than these four leaves ConstraintKind unchanged, and the kind
        // decides below which column lists are read.
        const QString type = q.text(QStringLiteral("CONSTRAINT_TYPE"));
        if (type == QLatin1String("P"))
            ConstraintKind = ckPrimaryKey;
        else if (type == QLatin1String("U"))
            ConstraintKind = ckUnique;
        else if (type == QLatin1String("C"))
            ConstraintKind = ckCheck;
        else if (type == QLatin1String("R"))
            ConstraintKind = ckForeignKey;
        TableName = q.text(QStringLiteral("TABLE_NAME"));
        SearchCondition = q.value(QStringLiteral("SEARCH_CONDITION")).toString();
        RefOwner = q.text(QStringLiteral("R_OWNER"));
        RefName = q.text(QStringLiteral("R_CONSTRAINT_NAME"));
        Status = q.text(QStringLiteral("STATUS"));
        DeleteRule = q.text(QStringLiteral("DELETE_RULE"));
        Deferrable = q.text(QStringLiteral("DEFERRABLE"));
        Deferred = q.text(QStringLiteral("DEFERRED"));
        // Only the unusual state is kept as a clause. VALIDATED becomes an empty string, so the
        // scripts of a loaded constraint say nothing about validation and Oracle's default
        // applies.
        Validated = q.text(QStringLiteral("VALIDATED")) == QLatin1String("NOT VALIDATED")
            ? QStringLiteral("NOVALIDATE")
            : QString();
        Generated = q.text(QStringLiteral("GENERATED"));
        Bad = q.text(QStringLiteral("BAD"));
        Rely = q.text(QStringLiteral("RELY"));
        LastChange = q.value(QStringLiteral("LAST_CHANGE")).toDateTime();
        IndexOwner = q.text(QStringLiteral("INDEX_OWNER"));
        IndexName = q.text(QStringLiteral("INDEX_NAME"));
        Invalid = q.text(QStringLiteral("INVALID"));
        ViewRelated = q.text(QStringLiteral("VIEW_RELATED"));
        // A key backed by an index makes GetCreateScript write USING INDEX, even if the editor
        // never touched the index settings.
        HasIndex = !IndexName.isEmpty();
    }
    q.close();

    // A check is fully described by its condition, so its column list isn't read. The new list
    // keeps a second Load from appending the same columns again.
    if (ConstraintKind != ckCheck) {
        Columns = std::make_unique<TColumnList>();
        loadKeyColumns(Session, Name, Owner, *Columns);
    }
    if (ConstraintKind == ckForeignKey) {
        // The referenced key lives under R_OWNER, which need not be the constraint's owner.
        RefColumns = std::make_unique<TColumnList>();
        // R_CONSTRAINT_NAME names a key, while REFERENCES needs a table. After this call RefName
        // holds the table's name: a reference to PK_DEPT on DEPT goes in as PK_DEPT and comes out
        // as DEPT. The next Load sets RefName back to the key's name before it gets here.
        loadKeyColumns(
            Session, RefName, RefOwner.isEmpty() ? Owner : RefOwner, *RefColumns, &RefOwner, &RefName);
    }
}

// Status, deferral and validation are written as the clauses Oracle takes, whether they come
// from the dictionary (DISABLED, DEFERRABLE + IMMEDIATE, NOT VALIDATED) or from the editor
// (DISABLE, DEFERRABLE INITIALLY IMMEDIATE, VALIDATE).
QString TConstraint::GetCreateScript() const
{
    const QString crlf = CRLF();
    QString s
        = QStringLiteral("ALTER TABLE ") + QualifiedName(Owner, TableName) + QStringLiteral(" ADD ") + crlf;
    // A name Oracle generated is left out, so the new constraint gets a fresh one instead of a
    // fixed SYS_C name that could clash in the target schema.
    if (Generated == QLatin1String("USER NAME"))
        s += QStringLiteral("  CONSTRAINT ") + QuoteName(Name) + crlf;
    s += QStringLiteral("   ") + ConstraintKindName(ConstraintKind);
    if (ConstraintKind == ckCheck)
        s += QStringLiteral(" (") + SearchCondition + QLatin1Char(')') + crlf;
    else if (Columns->Count() > 0)
        s += QStringLiteral(" (") + columnNames(*Columns) + QLatin1Char(')') + crlf;

    if (ConstraintKind == ckForeignKey) {
        s += QStringLiteral("   REFERENCES ") + QualifiedName(RefOwner, RefName);
        // Without the referenced columns the key's primary key is meant: no empty list.
        if (RefColumns->Count() > 0)
            s += QLatin1Char('(') + columnNames(*RefColumns) + QLatin1Char(')');
        s += crlf;
        // NO ACTION is how the dictionary reports the absence of a delete rule. Oracle has no ON
        // DELETE NO ACTION clause, so only CASCADE and SET NULL may reach the script.
        if (!DeleteRule.isEmpty() && DeleteRule != QLatin1String("NO ACTION"))
            s += QStringLiteral("   ON DELETE ") + DeleteRule + crlf;
    }
    // The editor writes the whole clause ("DEFERRABLE INITIALLY DEFERRED"), the dictionary only
    // the initial mode ("DEFERRED").
    if (Deferrable == QLatin1String("DEFERRABLE")) {
        // The dictionary's DEFERRED doesn't begin with DEFERRABLE, so the two sources can't be
        // confused: DEFERRED gives DEFERRABLE INITIALLY DEFERRED, while the editor's full clause
        // is copied as it stands.
        if (Deferred.startsWith(QLatin1String("DEFERRABLE")))
            s += QStringLiteral("   ") + Deferred + crlf;
        else if (Deferred.isEmpty())
            s += QStringLiteral("   DEFERRABLE") + crlf;
        else
            s += QStringLiteral("   DEFERRABLE INITIALLY ") + Deferred + crlf;
    }
    if (HasIndex)
        s += QStringLiteral("   USING INDEX") + GetPhysicalAttributesClause(IndexAttributes) + crlf;
    // Enabled is Oracle's default and needs no clause. The dictionary's DISABLED is turned into
    // the keyword DISABLE, and the editor's DISABLE passes through unchanged.
    if (Status != QLatin1String("ENABLE") && Status != QLatin1String("ENABLED"))
        s += QStringLiteral("   ")
            + (Status == QLatin1String("DISABLED") ? QStringLiteral("DISABLE") : Status) + crlf;
    s += QStringLiteral("   ")
        + (Validated == QLatin1String("VALIDATED") ? QStringLiteral("VALIDATE") : Validated) + crlf;
    // Rows that break the constraint are only collected while existing data is being validated.
    // Load never leaves either of these values in Validated, so the clause appears only when they
    // were set elsewhere, as the editor does.
    if ((Validated == QLatin1String("VALIDATE") || Validated == QLatin1String("VALIDATED"))
        && !ExceptionsTable.isEmpty())
        s += QStringLiteral("   EXCEPTIONS INTO ") + QualifiedName(ExceptionsOwner, ExceptionsTable) + crlf;
    s += QLatin1Char(';') + crlf;
    // RELY goes in a second statement after the semicolon, so the text can hold two statements and
    // has to be run as a script. This one refers to the constraint by Name.
    if (Rely == QLatin1String("RELY"))
        s += QStringLiteral("   ALTER TABLE ") + QualifiedName(Owner, TableName)
            + QStringLiteral(" MODIFY CONSTRAINT ") + QuoteName(Name) + QStringLiteral(" RELY;") + crlf;
    return s;
}

// Builds the same constraint as GetCreateScript but on one line, with no table name and no
// terminator, since the caller places it inside a CREATE TABLE. Index, exceptions and RELY
// settings aren't carried over, so a constraint needing them must go through the ALTER TABLE form.
QString TConstraint::GetInlineClause() const
{
    QString s = Generated == QLatin1String("USER NAME")
        ? QStringLiteral("CONSTRAINT ") + QuoteName(Name) + QLatin1Char(' ')
        : QString();
    s += ConstraintKindName(ConstraintKind);
    if (ConstraintKind == ckCheck)
        s += QStringLiteral(" (") + SearchCondition + QLatin1Char(')');
    else
        s += QStringLiteral(" (") + columnNames(*Columns) + QLatin1Char(')');
    if (ConstraintKind == ckForeignKey) {
        s += QStringLiteral(" REFERENCES ") + QualifiedName(RefOwner, RefName);
        if (RefColumns->Count() > 0)
            s += QStringLiteral(" (") + columnNames(*RefColumns) + QLatin1Char(')');
        if (!DeleteRule.isEmpty() && DeleteRule != QLatin1String("NO ACTION"))
            s += QStringLiteral(" ON DELETE ") + DeleteRule;
    }
    if (Deferrable == QLatin1String("DEFERRABLE"))
        s += QStringLiteral(" DEFERRABLE INITIALLY ")
            + (Deferred.isEmpty() ? QStringLiteral("IMMEDIATE") : Deferred);
    // Both spellings are accepted, because Status may come from the dictionary or the editor.
    // Enabled constraints add nothing.
    if (Status == QLatin1String("DISABLED") || Status == QLatin1String("DISABLE"))
        s += QStringLiteral(" DISABLE");
    if (Validated == QLatin1String("NOVALIDATE"))
        s += QStringLiteral(" NOVALIDATE");
    return s;
}

// The common path of the actions. key selects the translated message and defaultText is its
// English wording; %s in the result is replaced by Name. None of the actions update the fields, so
// Status, for one, still shows the old state after Enable or Disable until the constraint is
// loaded again.
int TConstraint::run(const QString &sql, const char *key, const char *defaultText)
{
    if (Name.isEmpty())
        return 0;
    const QString message
        = TranslateString(QLatin1String(key), QLatin1String(defaultText)).replace(QLatin1String("%s"), Name);
    return ExecSQLAndWait(sql, message, Session) ? 1 : 0;
}

int TConstraint::ExecuteCreate(const QString &script)
{
    return run(script, "strConstraintCreated", "Constraint %s has been created.");
}

int TConstraint::Drop()
{
    return run(QStringLiteral("alter table ") + QualifiedName(Owner, TableName)
            + QStringLiteral(" drop constraint ") + QuoteName(Name),
        "strConstraintDropped", "Constraint %s has been dropped.");
}

int TConstraint::Enable()
{
    return run(QStringLiteral("alter table ") + QualifiedName(Owner, TableName)
            + QStringLiteral(" enable constraint ") + QuoteName(Name),
        "strConstraintEnabled", "Constraint %s has been enabled.");
}

int TConstraint::Disable()
{
    return run(QStringLiteral("alter table ") + QualifiedName(Owner, TableName)
            + QStringLiteral(" disable constraint ") + QuoteName(Name),
        "strConstraintDisabled", "Constraint %s has been disabled.");
}

// The message shows the old name, and Name keeps it too. Further actions on this object address
// the old name until Name is set to the new one.
int TConstraint::Rename(const QString &newName)
{
    return run(QStringLiteral("alter table ") + QualifiedName(Owner, TableName)
            + QStringLiteral(" rename constraint ") + QuoteName(Name) + QStringLiteral(" to ")
            + QuoteName(newName),
        "strConstraintRenamed", "Constraint %s has been renamed.");
}

// ---- TConstraintList ----

TConstraintList::~TConstraintList() = default;

// Appends without clearing, so loading the same list twice would hold every constraint twice.
void TConstraintList::Load()
{
    if (TableName.isEmpty())
        return;
    OraQuery q(Session);
    OpenQuery(q, NamedConstraintsQueryText(),
        {{QStringLiteral("pTable"), TableName}, {QStringLiteral("pOwner"), Owner}});
    q.fetchAll();
    // The names are gathered and the query closed first, because each constraint's Load below
    // opens queries of its own on the same session.
    QStringList names;
    for (q.first(); !q.eof(); q.next())
        names << q.text(QStringLiteral("CONSTRAINT_NAME"));
    q.close();
    for (const QString &name : names) {
        auto c = std::make_unique<TConstraint>();
        c->TableName = TableName;
        c->Owner = Owner;
        c->Session = Session;
        c->Name = name;
        c->Load();
        Add(std::move(c));
    }
    // The sort is stable, so the query's name order survives within each kind and the script comes
    // out the same each time. FK_A, PK_T, UK_B becomes PK_T, UK_B, FK_A.
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto &a, const auto &b) {
        return scriptRank(a->ConstraintKind) < scriptRank(b->ConstraintKind);
    });
}

bool TConstraint::IsNotNullOf(const QString &column) const
{
    if (ConstraintKind != ckCheck)
        return false;
    // The whole condition must match, case included, apart from outer blanks. For column ID, "ID"
    // IS NOT NULL matches, but the same text followed by AND "ID" > 0 doesn't and remains an
    // ordinary check. Both the QuoteName form and the always-quoted form are tried, as QuoteName
    // may return a name without quotes.
    const QString condition = SearchCondition.trimmed();
    return condition == QuoteName(column) + QStringLiteral(" IS NOT NULL")
        || condition == QLatin1Char('"') + column + QStringLiteral("\" IS NOT NULL");
}

void TConstraintList::TakeNotNullConstraints(TColumnList &columns)
{
    // Columns that have a NOT NULL check of their own. This has to be gathered before the last
    // loop removes those checks, or key columns with an explicit check would be marked as not null
    // by key alone.
    QStringList withConstraint;
    for (const auto &c : m_items)
        for (int k = 0; k < columns.Count(); ++k)
            if (c->IsNotNullOf(columns.Items(k)->Name))
                withConstraint << columns.Items(k)->Name;
    for (const auto &c : m_items)
        if (c->ConstraintKind == ckPrimaryKey)
            for (int k = 0; k < c->Columns->Count(); ++k) {
                // A key column that is NOT NULL without a check of its own owes that to the
                // primary key. With ID as the key and a check only on NAME, ID gets NotNullByKey
                // and NAME doesn't.
                const int i = columns.IndexOf(c->Columns->Items(k)->Name);
                if (i >= 0 && columns.Items(i)->NotNull && !withConstraint.contains(columns.Items(i)->Name))
                    columns.Items(i)->NotNullByKey = true;
            }
    for (std::size_t i = 0; i < m_items.size();) {
        const TConstraint &c = *m_items[i];
        int column = -1;
        // The column itself must also be NOT NULL. If it isn't, the column clause wouldn't express
        // the rule, so the check stays in the list and is scripted as a constraint.
        for (int k = 0; k < columns.Count() && column < 0; ++k)
            if (columns.Items(k)->NotNull && c.IsNotNullOf(columns.Items(k)->Name))
                column = k;
        if (column < 0) {
            ++i;
            continue;
        }
        // The name is handed over before the erase, which destroys the constraint that c refers
        // to. Generated names are dropped.
        if (c.Generated == QLatin1String("USER NAME"))
            columns.Items(column)->NotNullConstraintName = c.Name;
        // i isn't advanced here, because the next constraint has moved into this position.
        m_items.erase(m_items.begin() + std::ptrdiff_t(i));
    }
}

void TConstraintList::Remove(const QString &name)
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->Name == name) {
            // Erasing shifts the later elements, so the loop ends at once; only the first match is
            // removed.
            m_items.erase(m_items.begin() + std::ptrdiff_t(i));
            return;
        }
}

QString TConstraintList::GetCreateScript(const QStringList &except) const
{
    QString script;
    // Follows the list's current order, so the statements can run from top to bottom only if the
    // order Load set has been kept.
    for (const auto &c : m_items)
        if (!except.contains(c->Name))
            script += c->GetCreateScript() + CRLF() + CRLF();
    return script;
}
