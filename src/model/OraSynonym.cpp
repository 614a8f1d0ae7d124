// Synonyms. See OraSynonym.h.
#include "model/OraSynonym.h"

#include "dbaccess/DBQuery.h"
#include "dbaccess/OraScripts.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "model/ModelQuery.h"
#include "model/OraColumns.h"
#include "platform/oracle/OraSession.h"

namespace {

// Reads synonyms from ALL_SYNONYMS, writes their CREATE and DROP statements, and runs them through
// the session held by the object. For a single synonym, Load fills the target fields, then uses
// them to look up the target's type; the script is built from the same fields. For the synonyms of
// one object, Load keeps the raw rows and also appends one record a row, and the script and the
// drop work from the records. In both cases an owner equal to this constant, in exactly this case,
// makes the synonym a public one in DDL.
const QLatin1String kPublic("PUBLIC");

// "PUBLIC SYNONYM name" for a public synonym, "SYNONYM owner.name" otherwise.
QString synonymTarget(bool isPublic, const QString &owner, const QString &name)
{
    // Either sign is enough. TSynonymList::Load leaves IsPublic false, and TSynonyms passes false
    // outright, so for those it is the owner PUBLIC that decides. IsPublic serves records added
    // through Add with another owner.
    if (isPublic || owner == kPublic)
        return QStringLiteral("PUBLIC SYNONYM ") + QuoteName(name);
    return QStringLiteral("SYNONYM ") + QualifiedName(owner, name);
}

// What a synonym stands for: owner.name, or name alone when the dictionary gives no owner (a
// synonym for a remote object named without its schema).
QString synonymObject(const QString &owner, const QString &name)
{
    return QualifiedName(owner, name);
}

QString message(const char *key, const char *defaultText, const QString &name = QString())
{
    // The name replaces each %s in the translated text; a text without %s comes out unchanged.
    return TranslateString(QLatin1String(key), QLatin1String(defaultText)).replace(QLatin1String("%s"), name);
}

} // namespace

QString GetSynonymListQuery(const QString &owner)
{
    // The owner is written into the text as a literal, so this query is run without binds, unlike
    // the two that follow.
    return QStringLiteral("select OWNER, SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK   from ALL_SYNONYMS  "
                          "WHERE OWNER = ")
        + QuoteLiteral(owner) + QStringLiteral(" order by SYNONYM_NAME");
}

QString SynonymQueryText()
{
    return QStringLiteral(
        "select OWNER, SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK   from ALL_SYNONYMS  WHERE OWNER = "
        ":pOwner    AND SYNONYM_NAME = :pName ");
}

QString ObjectSynonymsQueryText()
{
    // The filter is on the target, not on the synonym's owner, so private synonyms of several
    // schemas and public ones can come back together.
    return QStringLiteral(
        "select OWNER, SYNONYM_NAME, TABLE_OWNER, TABLE_NAME, DB_LINK   from ALL_SYNONYMS  WHERE "
        "TABLE_OWNER = :pOwner    AND TABLE_NAME = :pTable ");
}

QString GetObjectStatusText(
    OraSession *session, const QString &owner, const QString &name, const QString &objectType)
{
    OraQuery q(session);
    OpenQuery(q, SqlObjectTimes(),
        {{QStringLiteral("pOName"), name}, {QStringLiteral("pOType"), objectType},
            {QStringLiteral("pOwner"), owner}});
    // These stay empty when the dictionary has no such object; the status line is still built,
    // with its labels and no values.
    QString created, lastDdl, status;
    if (!q.isEmpty()) {
        created = q.text(QStringLiteral("CREATED"));
        lastDdl = q.text(QStringLiteral("LAST_DDL_TIME"));
        status = q.text(QStringLiteral("STATUS"));
    }
    q.close();
    return name + QStringLiteral(" ( Created: ") + created + QStringLiteral(" Last DDL: ") + lastDdl
        + QStringLiteral(" Status: ") + status + QStringLiteral(" )");
}

// ---- TSynonyms ----

void TSynonyms::Load()
{
    if (Name.isEmpty())
        return;
    {
        OraQuery q(Session);
        OpenQuery(
            q, SynonymQueryText(), {{QStringLiteral("pOwner"), Owner}, {QStringLiteral("pName"), Name}});
        // When no row is found the target fields keep what they held, and the type lookup below
        // runs with those values.
        if (!q.isEmpty()) {
            TableOwner = q.text(QStringLiteral("TABLE_OWNER"));
            TableName = q.text(QStringLiteral("TABLE_NAME"));
            DBLink = q.text(QStringLiteral("DB_LINK"));
        }
    }
    OraQuery q(Session);
    OpenQuery(q, SqlObjectByName(),
        {{QStringLiteral("pOName"), TableName}, {QStringLiteral("pOwner"), TableOwner}});
    if (!q.isEmpty())
        ObjectType = q.text(QStringLiteral("OBJECT_TYPE"));
}

// A synonym through a database link keeps its link, as in the synonym list's script.
QString TSynonyms::GetCreateScript() const
{
    // OR REPLACE lets the script run over an existing synonym; the list's script writes a plain
    // CREATE, which Oracle refuses if the name is taken.
    QString s = QStringLiteral("CREATE OR REPLACE ") + synonymTarget(false, Owner, Name)
        + QStringLiteral(" FOR ") + synonymObject(TableOwner, TableName);
    if (!DBLink.isEmpty())
        s += QStringLiteral(" @") + DBLink;
    return s + QLatin1Char(';');
}

QString TSynonyms::GetStatusText() const
{
    return GetObjectStatusText(Session, Owner, Name, QStringLiteral("SYNONYM"));
}

int TSynonyms::Drop()
{
    if (Name.isEmpty())
        return 0;
    const QString sql = Owner == kPublic
        ? QString(QStringLiteral("drop public synonym ") + QuoteName(Name))
        : QString(QStringLiteral("drop synonym ") + QualifiedName(Owner, Name));
    return ExecSQLAndWait(sql, message("strSynonymDrop", "Synonym %s has been dropped.", Name), Session) ? 1
                                                                                                         : 0;
}

// ---- TSynonymList ----

TSynonymList::TSynonymList()
    : SynonymRows(std::make_unique<RecordTable>())
{ }

TSynonymList::~TSynonymList() = default;

int TSynonymList::Add(const Synonym &synonym)
{
    // The new record goes last, so its index is the new count less one: 0 for the first record, 1
    // for the second.
    m_items.push_back(synonym);
    return Count() - 1;
}

void TSynonymList::Delete(int index)
{
    // An index out of range is ignored. Removing a record moves the later ones down by one, so
    // indexes and Items pointers held by a caller no longer fit.
    if (index >= 0 && index < Count())
        m_items.erase(m_items.begin() + index);
}

void TSynonymList::Load()
{
    if (TableName.isEmpty())
        return;
    OraQuery q(Session);
    OpenQuery(q, ObjectSynonymsQueryText(),
        {{QStringLiteral("pOwner"), Owner}, {QStringLiteral("pTable"), TableName}});
    q.fetchAll();
    CopyDataSet(q, *SynonymRows);
    // Starting from first() makes this pass independent of where CopyDataSet left the cursor.
    // Records are appended, so a reload needs Clear() beforehand or each synonym is listed twice.
    for (q.first(); !q.eof(); q.next()) {
        Synonym s;
        s.Owner = q.text(QStringLiteral("OWNER"));
        s.SynonymName = q.text(QStringLiteral("SYNONYM_NAME"));
        s.TableOwner = q.text(QStringLiteral("TABLE_OWNER"));
        s.TableName = q.text(QStringLiteral("TABLE_NAME"));
        s.DBLink = q.text(QStringLiteral("DB_LINK"));
        Add(s);
    }
}

QString TSynonymList::GetCreateScript() const
{
    QString script;
    for (const Synonym &s : m_items) {
        script += QStringLiteral("CREATE ") + synonymTarget(s.IsPublic, s.Owner, s.SynonymName)
            + QStringLiteral(" FOR ") + synonymObject(s.TableOwner, s.TableName);
        if (!s.DBLink.isEmpty())
            script += QStringLiteral(" @") + s.DBLink;
        script += QLatin1Char(';') + CRLF();
    }
    return script;
}

int TSynonymList::ExecuteCreate(const QString &script)
{
    if (TableName.isEmpty())
        return 0;
    return ExecSQLAndWait(script, message("strSynonymsCreated", "Synonym has been created."), Session) ? 1
                                                                                                       : 0;
}

int TSynonymList::DropFirst()
{
    if (m_items.empty())
        return 0;
    // The drop leaves the list as it is: the record stays at index 0 until the caller deletes it.
    const Synonym &s = m_items.front();
    const bool isPublic = s.IsPublic || s.Owner == kPublic;
    const QString sql = isPublic
        ? QString(QStringLiteral("drop public synonym ") + QuoteName(s.SynonymName))
        : QString(QStringLiteral("drop synonym ") + QualifiedName(s.Owner, s.SynonymName));
    return ExecSQLAndWait(
               sql, message("strSynonymsDrop", "Synonym %s has been dropped.", s.SynonymName), Session)
        ? 1
        : 0;
}
