// Views. See OraView.h.
#include "model/OraView.h"

#include "dbaccess/DBQuery.h"
#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraSession.h"

// Builds the dictionary queries for views, reads one view into a TView, renders its script and
// runs actions on it. Load cuts the check option and read-only clauses out of the query text and
// keeps them as flags; GetCreateScript writes them back from the flags, so QueryText has to stay
// without them. The actions put a statement together from Owner and Name and pass it to a shared
// runner that reports the outcome. Rename and the trigger switches first check whether there is
// something they can do.
QString GetViewListQuery(const QString &owner)
{
    return QStringLiteral("select * from ALL_VIEWS  where OWNER = ") + QuoteLiteral(owner)
        + QStringLiteral(" order by view_name ");
}

// An identifier cannot be a bind value, so owner and name go into the text as they stand.
QString GetViewDataQuery(const QString &name, const QString &owner)
{
    return QStringLiteral("select * from ") + owner + QLatin1Char('.') + name + QStringLiteral("  ");
}

// Lists the view columns whose type has an owner, which built-in types such as NUMBER have not.
// The first EXISTS drops the columns of tables, the second those whose type the session cannot
// see. Rows come by view, then by column position.
QString GetViewObjectColumnsQuery(const QString &owner)
{
    return QStringLiteral(
               "Select c.table_name VIEW_NAME, c.column_id, c.column_name, substr(c.data_type, 1, 30) "
               "DATA_TYPE  from   ALL_TAB_COLUMNS c  where  c.owner = '")
        + owner.toUpper() + QStringLiteral("'")
        + QStringLiteral(
            " and    c.data_type_owner is not null  and    c.data_type is not null  and    exists "
            "(select 'x'                 from   ALL_VIEWS v                 where  v.owner = c.owner "
            "                and    v.view_name = c.TABLE_NAME)  and    exists (select /*+ ALL_ROWS */ "
            "'x'                 from   ALL_TYPES t                 where  t.type_name = c.data_type "
            "                and    t.owner     = c.data_type_owner)  order by 1,2 ");
}

QString ViewQueryText()
{
    return QStringLiteral("Select * from ALL_VIEWS WHERE VIEW_NAME = :pName   AND OWNER = :pOwner ");
}

// Constraints that Oracle named itself are left out, so a generated name does not reach the CREATE
// script as if it had been chosen.
QString ViewCheckConstraintQueryText()
{
    return QStringLiteral(
        "Select TABLE_NAME, CONSTRAINT_NAME   from SYS.ALL_CONSTRAINTS  where owner = :pOwner    "
        "AND constraint_type = 'V'    AND GENERATED = 'USER NAME'    and table_name = :pName ");
}

QString ViewCommentQueryText()
{
    return QStringLiteral(
        "select c.TABLE_NAME, NULL COLUMN_NAME, c.COMMENTS   from SYS.ALL_TAB_COMMENTS c  WHERE "
        "c.OWNER = :pOwner    AND c.COMMENTS IS NOT NULL    AND C.TABLE_NAME = :pName ");
}

namespace {

// Deletes the first occurrence of phrase, found in any case; true when there was one.
bool removePhrase(QString &text, const QString &phrase)
{
    const qsizetype at = text.indexOf(phrase, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    text.remove(at, phrase.size());
    return true;
}

// A column that the result does not have reads as empty, and a number made from it becomes 0.
QString textOrEmpty(const OraQuery &q, const char *field)
{
    const QString name = QLatin1String(field);
    return q.fieldIndex(name) < 0 ? QString() : q.text(name);
}

} // namespace

TView::TView()
    : Columns(std::make_unique<TColumnList>())
    , Grants(std::make_unique<TGrantList>())
    , Synonyms(std::make_unique<TSynonymList>())
{ }

TView::~TView() = default;

bool TView::Load()
{
    if (Name.isEmpty() || Owner.isEmpty())
        return false;
    const TQueryBinds binds = {{QStringLiteral("pName"), Name}, {QStringLiteral("pOwner"), Owner}};
    {
        OraQuery q(Session);
        OpenQuery(q, ViewQueryText(), binds);
        if (q.isEmpty())
            return false;
        TextLength = q.text(QStringLiteral("TEXT_LENGTH")).toInt();
        QueryText = q.text(QStringLiteral("TEXT"));
        TypeTextLength = textOrEmpty(q, "TYPE_TEXT_LENGTH").toInt();
        TypeText = textOrEmpty(q, "TYPE_TEXT");
        ViewTypeOwner = textOrEmpty(q, "VIEW_TYPE_OWNER");
        ViewType = textOrEmpty(q, "VIEW_TYPE");
        SuperviewName = textOrEmpty(q, "SUPERVIEW_NAME");
    }
    const QString upper = QueryText.toUpper();
    // Both flags are read from the text as it came, before either phrase is cut out. A phrase left
    // in QueryText would appear twice in the CREATE script. Example: "select * from emp with read
    // only" sets ReadOnly and leaves "select * from emp ".
    CheckOption = upper.contains(QLatin1String("WITH CHECK OPTION"));
    ReadOnly = upper.contains(QLatin1String("WITH READ ONLY"));
    if (CheckOption)
        removePhrase(QueryText, QStringLiteral("WITH CHECK OPTION"));
    if (ReadOnly)
        removePhrase(QueryText, QStringLiteral("WITH READ ONLY"));
    // Cleared first, so that reloading a view which has lost its check option does not keep the
    // old name.
    CheckConstraint.clear();
    if (CheckOption) {
        OraQuery q(Session);
        OpenQuery(q, ViewCheckConstraintQueryText(), binds);
        if (!q.isEmpty() && !q.text(QStringLiteral("CONSTRAINT_NAME")).isEmpty())
            CheckConstraint = q.text(QStringLiteral("CONSTRAINT_NAME"));
    }
    {
        OraQuery q(Session);
        OpenQuery(q, ViewCommentQueryText(), binds);
        Comment = q.isEmpty() ? QString() : q.text(QStringLiteral("COMMENTS"));
    }
    Columns = std::make_unique<TColumnList>();
    Columns->Session = Session;
    Columns->Owner = Owner;
    Columns->TableName = Name;
    Columns->Load();
    LoadGrantsAndSynonyms(*Grants, *Synonyms, Session, Owner, Name);
    return true;
}

// Force is for the caller to set, as Load does not touch it. The CREATE statement is closed before
// the comments, grants and synonyms are added, because those are statements of their own that need
// the view to exist.
QString TView::GetCreateScript() const
{
    QString text = QStringLiteral("CREATE OR REPLACE ") + (Force ? QStringLiteral("FORCE") : QString())
        + QStringLiteral(" VIEW ") + Owner + QLatin1Char('.') + Name + Columns->GetColumnNameList(Owner, Name)
        + CRLF() + QStringLiteral("AS ") + CRLF() + QueryText;
    if (CheckOption)
        text += CRLF() + QStringLiteral("WITH CHECK OPTION ");
    // The name belongs to the check option: without that clause it is not written, even when
    // CheckConstraint is filled.
    if (CheckOption && !CheckConstraint.isEmpty())
        text += CRLF() + QStringLiteral("CONSTRAINT ") + CheckConstraint;
    if (ReadOnly)
        text += CRLF() + QStringLiteral("WITH READ ONLY");
    text += QLatin1Char(';') + CRLF();
    // Oracle comments a view with COMMENT ON TABLE, the same statement as for a table.
    if (!Comment.isEmpty())
        text += CRLF() + QStringLiteral("COMMENT ON TABLE ") + Owner + QLatin1Char('.') + Name
            + QStringLiteral(" IS ") + QuoteLiteral(Comment) + QLatin1Char(';');
    return text + CRLF() + Columns->GetColumnCommentsScript(Owner, Name) + CRLF() + CRLF()
        + Grants->GetScript() + CRLF() + Synonyms->GetCreateScript();
}

QString TView::GetStatusText() const
{
    return GetObjectStatusText(Session, Owner, Name, QStringLiteral("VIEW"));
}

std::unique_ptr<RecordTable> TView::GetDependents() const
{
    return ObjectDependents(Session, Owner, Name, QStringLiteral("VIEW"));
}

std::unique_ptr<RecordTable> TView::GetDependencies() const
{
    return ObjectDependencies(Session, Owner, Name, QStringLiteral("VIEW"));
}

int TView::ExecuteCreate(const QString &script)
{
    return RunObjectAction(
        Session, Name, script, "strViewCreated", "View %s has been created/replaced.", Name);
}

int TView::Drop()
{
    return RunObjectAction(Session, Name, QStringLiteral("drop view ") + Owner + QLatin1Char('.') + Name,
        "strViewDropped", "View %s has been dropped.", Name);
}

int TView::Compile()
{
    return RunObjectAction(Session, Name,
        QStringLiteral("alter view ") + Owner + QLatin1Char('.') + Name + QStringLiteral(" compile"),
        "strViewCompiled", "View %s has been compiled.", Name);
}

// Works in three steps: check the schema, rename, compile. A result of 0 can come from the compile
// too, when the view already has its new name.
int TView::Rename(const QString &newName)
{
    if (Name.isEmpty() || newName.isEmpty())
        return 0;
    // Letter case does not matter, so scott and SCOTT are the same owner. Without a session this
    // check is passed over.
    if (Session && Owner.compare(Session->userName(), Qt::CaseInsensitive) != 0) {
        ReportRunnerError(ObjectMessage("strViewRenameOtherSchema",
            "View %s belongs to another schema: only its owner can rename it.",
            Owner + QLatin1Char('.') + Name));
        return 0;
    }
    if (!ExecSQLAndWait(
            QStringLiteral("rename ") + Name + QStringLiteral(" to ") + newName, QString(), Session))
        return 0;
    // Must follow a successful rename and come before the compile, whose statement and message use
    // the new name.
    Name = newName;
    return RunObjectAction(Session, Name,
        QStringLiteral("alter view ") + Owner + QLatin1Char('.') + Name + QStringLiteral(" compile"),
        "strViewRenamed", "View %s has been renamed.", Name);
}

// The owner in front is the trigger's, which may differ from the view's, so the entries fit
// straight into ALTER TRIGGER. Example: HR.EMP_V_INS.
QStringList TView::TriggerNames() const
{
    OraQuery q(Session);
    OpenQuery(q,
        QStringLiteral(
            "Select owner, trigger_name from ALL_TRIGGERS where table_owner = :pOwner   and table_name "
            "= :pName   and base_object_type = 'VIEW' order by trigger_name"),
        {{QStringLiteral("pOwner"), Owner}, {QStringLiteral("pName"), Name}});
    q.fetchAll();
    QStringList names;
    for (q.first(); !q.eof(); q.next())
        names << q.text(QStringLiteral("OWNER")) + QLatin1Char('.') + q.text(QStringLiteral("TRIGGER_NAME"));
    return names;
}

int TView::switchTriggers(bool enable)
{
    if (Name.isEmpty())
        return 0;
    QString script;
    for (const QString &trigger : TriggerNames())
        script += QStringLiteral("ALTER TRIGGER ") + trigger
            + (enable ? QStringLiteral(" ENABLE;") : QStringLiteral(" DISABLE;")) + CRLF();
    if (script.isEmpty()) {
        // Nothing to switch is no success: the caller says so rather than staying silent.
        ReportRunnerError(ObjectMessage("strViewHasNoTriggers", "View %s has no triggers.", Name));
        return 0;
    }
    return enable ? RunObjectAction(Session, Name, script, "strTriggersEnabled", "Triggers Enabled", Name)
                  : RunObjectAction(Session, Name, script, "strTriggersDisabled", "Triggers Disabled", Name);
}

int TView::DisableAllTriggers()
{
    return switchTriggers(false);
}

int TView::EnableAllTriggers()
{
    return switchTriggers(true);
}

// RowCount is zeroed first, so a failed count does not leave the old number standing. The result
// alone does not tell a failed count from an empty view, as both give 0.
qint64 TView::CountRows()
{
    RowCount = 0;
    if (Name.isEmpty())
        return 0;
    qint64 count = 0;
    if (ExecSQLCount(QStringLiteral("select count(*) from ") + Owner + QLatin1Char('.') + Name, QString(),
            Session, count))
        RowCount = count;
    return RowCount;
}
