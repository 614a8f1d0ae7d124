// Object privileges. See OraGrants.h.
#include "model/OraGrants.h"

#include "dbaccess/DBQuery.h"
#include "dbaccess/Util.h"
#include "model/ModelQuery.h"
#include "platform/oracle/OraSession.h"

QString ObjectGrantsQueryText()
{
    return QStringLiteral(" Select * from all_tab_privs  where TABLE_SCHEMA = :pOwner    and TABLE_NAME = "
                          ":pName  order by grantee, grantable ");
}

TGrantList::TGrantList()
    : GrantRows(std::make_unique<RecordTable>())
{ }

TGrantList::~TGrantList() = default;

int TGrantList::Add(const Grant &grant)
{
    m_items.push_back(std::make_shared<Grant>(grant));
    return Count() - 1;
}

int TGrantList::IndexOf(const QString &grantee, const QString &privilege) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[std::size_t(i)]->Grantee == grantee && m_items[std::size_t(i)]->Privilege == privilege)
            return i;
    return -1;
}

void TGrantList::Clear()
{
    m_items.clear();
}

void TGrantList::Assign(const TGrantList &other)
{
    Session = other.Session;
    Owner = other.Owner;
    ObjectName = other.ObjectName;
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
}

void TGrantList::Load()
{
    if (ObjectName.isEmpty())
        return;
    OraQuery q(Session);
    OpenQuery(q, ObjectGrantsQueryText(),
        {{QStringLiteral("pOwner"), Owner}, {QStringLiteral("pName"), ObjectName}});
    q.fetchAll();
    CopyDataSet(q, *GrantRows);
    for (q.first(); !q.eof(); q.next()) {
        Grant g;
        g.Grantor = q.text(QStringLiteral("GRANTOR"));
        g.Grantee = q.text(QStringLiteral("GRANTEE"));
        g.TableSchema = q.text(QStringLiteral("TABLE_SCHEMA"));
        g.TableName = q.text(QStringLiteral("TABLE_NAME"));
        g.Privilege = q.text(QStringLiteral("PRIVILEGE"));
        g.Grantable = q.text(QStringLiteral("GRANTABLE"));
        g.Hierarchy = q.text(QStringLiteral("HIERARCHY"));
        Add(g);
    }
}

// Runs of equal grantees, in list order, give up to three statements each: the privileges with
// grant option, the plain ones, and the ones to revoke.
QString TGrantList::GetScript() const
{
    const QString object = QStringLiteral(" on ") + Owner + QLatin1Char('.') + ObjectName;
    QString script;
    QStringList withOption, plain, revoke;
    QString grantee;
    const auto flush = [&]() {
        if (!withOption.isEmpty())
            script += QStringLiteral("GRANT ") + withOption.join(QLatin1Char(',')) + object
                + QStringLiteral(" TO ") + grantee + QStringLiteral(" WITH GRANT OPTION;") + CRLF();
        if (!plain.isEmpty())
            script += QStringLiteral("GRANT ") + plain.join(QLatin1Char(',')) + object
                + QStringLiteral(" TO ") + grantee + QLatin1Char(';') + CRLF();
        if (!revoke.isEmpty())
            script += QStringLiteral("REVOKE ") + revoke.join(QLatin1Char(',')) + object
                + QStringLiteral(" FROM ") + grantee + QLatin1Char(';') + CRLF();
        withOption.clear();
        plain.clear();
        revoke.clear();
    };
    for (const auto &g : m_items) {
        if (g->Grantee != grantee) {
            flush();
            grantee = g->Grantee;
        }
        // The same privilege granted by two grantors is one row each; Oracle refuses a statement
        // that names a privilege twice (ORA-01711).
        QStringList &target = g->Grantable == QLatin1String("YES") ? withOption
            : g->Grantable == QLatin1String("NO")                  ? plain
                                                                   : revoke;
        if (!target.contains(g->Privilege))
            target << g->Privilege;
    }
    flush();
    return script;
}

int TGrantList::ExecuteScript(const QString &script)
{
    return ExecSQLAndWait(script, QString(), Session) ? 1 : 0;
}
