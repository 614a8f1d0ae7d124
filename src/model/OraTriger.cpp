// Triggers. See OraTriger.h.
#include "model/OraTriger.h"

#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "model/OraSynonym.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraSession.h"

#include <QRegularExpression>

QString GetTriggerListQuery(const QString &owner)
{
    return QStringLiteral("select * from ALL_TRIGGERS  where OWNER = ") + QuoteLiteral(owner)
        + QStringLiteral(" order by trigger_name ");
}

QString TriggerQueryText()
{
    return QStringLiteral("Select * from ALL_TRIGGERS WHERE TRIGGER_NAME = :pName   AND OWNER = :pOwner ");
}

QString ObjectTriggersQueryText()
{
    return QStringLiteral(
        "Select t.trigger_name, t.trigger_type, t.triggering_event,      t.when_clause, t.status, "
        "t.description, "
        "t.trigger_body,      t.owner, o.object_id, o.CREATED, o.LAST_DDL_TIME from ALL_OBJECTS o, "
        "ALL_TRIGGERS t "
        "WHERE o.object_type = 'TRIGGER'   and o.object_name = t.trigger_name    and t.table_name  = :pName  "
        " and "
        "t.BASE_OBJECT_TYPE = :pType   and o.owner  = t.owner   and t.table_owner = :pOwner ");
}

QString TriggerErrorsQueryText()
{
    return QStringLiteral(
        "SELECT LINE,POSITION,TEXT FROM ALL_ERRORS WHERE NAME = :pName  AND OWNER = :pOwner  AND "
        "TYPE = 'TRIGGER'  ORDER BY LINE,POSITION ");
}

QString QualifyObjectHead(const QString &text, const QString &owner, const QString &kindWords)
{
    if (owner.isEmpty())
        return text;
    // Leading blanks, the kind words, then the name: a quoted name or a run of name characters,
    // possibly already owner.name.
    QString pattern = QStringLiteral("^(\\s*");
    for (const QString &w : kindWords.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        pattern += QRegularExpression::escape(w) + QStringLiteral("\\s+");
    pattern += QStringLiteral(")(\"[^\"]+\"|[A-Za-z0-9_$#]+)(\\s*\\.)?");
    const QRegularExpression head(pattern, QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(text);
    if (!m.hasMatch() || m.capturedLength(3) > 0)
        return text;
    return text.left(m.capturedEnd(1)) + owner + QLatin1Char('.') + text.mid(m.capturedEnd(1));
}

namespace {

// The head's ON object under its owner, when the head names it without one: the trigger must
// fire on the same table or view whichever session runs the script.
QString qualifyTriggeringObject(const QString &head, const QString &tableOwner, const QString &tableName)
{
    if (tableOwner.isEmpty() || tableName.isEmpty())
        return head;
    const QRegularExpression on(QStringLiteral("(\\bON\\s+)(\"?") + QRegularExpression::escape(tableName)
            + QStringLiteral("\"?)(?![\\w$#\".])"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = on.match(head);
    if (!m.hasMatch())
        return head;
    return head.left(m.capturedStart(2)) + tableOwner + QLatin1Char('.') + head.mid(m.capturedStart(2));
}

} // namespace

bool TTrigger::Load()
{
    if (Name.isEmpty() || Owner.isEmpty())
        return false;
    OraQuery q(Session);
    OpenQuery(q, TriggerQueryText(), {{QStringLiteral("pName"), Name}, {QStringLiteral("pOwner"), Owner}});
    if (q.isEmpty())
        return false;
    TriggerType = q.text(QStringLiteral("TRIGGER_TYPE"));
    TriggeringEvent = q.text(QStringLiteral("TRIGGERING_EVENT"));
    TableOwner = q.text(QStringLiteral("TABLE_OWNER"));
    BaseObjectType = q.text(QStringLiteral("BASE_OBJECT_TYPE"));
    TableName = q.text(QStringLiteral("TABLE_NAME"));
    ColumnName = q.text(QStringLiteral("COLUMN_NAME"));
    ReferencingNames = q.text(QStringLiteral("REFERENCING_NAMES"));
    WhenClause = q.text(QStringLiteral("WHEN_CLAUSE"));
    Status = q.text(QStringLiteral("STATUS"));
    Description = q.text(QStringLiteral("DESCRIPTION"));
    ActionType = q.text(QStringLiteral("ACTION_TYPE"));
    TriggerBody = q.text(QStringLiteral("TRIGGER_BODY"));
    return true;
}

QString TTrigger::GetCreateScript() const
{
    QString text = QStringLiteral("CREATE OR REPLACE TRIGGER ")
        + qualifyTriggeringObject(QualifyObjectHead(Description, Owner), TableOwner, TableName);
    const QString condition = WhenClause.trimmed();
    if (!condition.isEmpty()) {
        if (!text.isEmpty() && !text.back().isSpace())
            text += CRLF();
        // The dictionary keeps the bare condition; a text that already says WHEN stays as typed.
        static const QRegularExpression framed(
            QStringLiteral("^WHEN\\s*\\("), QRegularExpression::CaseInsensitiveOption);
        text += framed.match(condition).hasMatch() ? condition
                                                   : QStringLiteral("WHEN (") + condition + QLatin1Char(')');
    }
    text += CRLF() + TriggerBody + CRLF();
    if (Status == QLatin1String("DISABLED"))
        // The body ends at the "/" line; the DISABLE is a statement of its own.
        text += QLatin1Char('/') + CRLF() + CRLF() + QStringLiteral("ALTER TRIGGER ") + Owner
            + QLatin1Char('.') + Name + QStringLiteral(" DISABLE;");
    return text;
}

QString TTrigger::GetStatusText() const
{
    return GetObjectStatusText(Session, Owner, Name, QStringLiteral("TRIGGER"));
}

std::unique_ptr<RecordTable> TTrigger::GetErrors() const
{
    return QueryIntoTable(Session, TriggerErrorsQueryText(),
        {{QStringLiteral("pName"), Name}, {QStringLiteral("pOwner"), Owner}});
}

std::unique_ptr<RecordTable> TTrigger::GetDependents() const
{
    return ObjectDependents(Session, Owner, Name, QStringLiteral("TRIGGER"));
}

std::unique_ptr<RecordTable> TTrigger::GetDependencies() const
{
    return ObjectDependencies(Session, Owner, Name, QStringLiteral("TRIGGER"));
}

int TTrigger::ExecuteCreate(const QString &script)
{
    return RunObjectAction(Session, Name, script, "strTriggerCreated", "Trigger %s has been created.", Name);
}

int TTrigger::Drop()
{
    return RunObjectAction(Session, Name, QStringLiteral("drop trigger ") + Owner + QLatin1Char('.') + Name,
        "strTriggerDropped", "Trigger %s has been dropped.", Name);
}

namespace {

QString alterTrigger(const TTrigger &t, const char *action)
{
    return QStringLiteral("alter trigger ") + t.Owner + QLatin1Char('.') + t.Name + QLatin1Char(' ')
        + QLatin1String(action);
}

} // namespace

int TTrigger::Enable()
{
    return RunObjectAction(Session, Name, alterTrigger(*this, "enable"), "strTriggerEnabled",
        "Trigger %s has been enabled.", Name);
}

int TTrigger::Disable()
{
    return RunObjectAction(Session, Name, alterTrigger(*this, "disable"), "strTriggerDisabled",
        "Trigger %s has been disabled.", Name);
}

int TTrigger::Compile()
{
    return RunObjectAction(Session, Name, alterTrigger(*this, "compile"), "strTriggerCompiled",
        "Trigger %s has been compiled.", Name);
}
