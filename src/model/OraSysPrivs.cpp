// System privileges of a user. See OraSysPrivs.h.
#include "model/OraSysPrivs.h"

#include "dbaccess/Util.h"
#include "model/ModelQuery.h"
#include "platform/oracle/OraSession.h"

// Lists the system privileges of a user and turns them into GRANT and REVOKE statements. Load runs
// the query for UserName, copies every row into Rows, then makes a record for each row that
// carries the user's own grant. The create script grants what the records mark as granted, and the
// alter script compares the records with an older list by privilege name.
QString SystemPrivilegeListQueryText()
{
    return QStringLiteral("select * from sys.system_privilege_map ");
}

QString UserPrivilegesQueryText()
{
    // The (+) on both conditions is an outer join: a privilege the user lacks still gives a row,
    // with a null grantee that decode turns into GRANTED = NO.
    return QStringLiteral(" Select GRANTEE, spm.name,  decode(dsp.GRANTEE,null,'NO','YES') GRANTED,  "
                          "nvl(dsp.ADMIN_OPTION,'NO') "
                          "ADMIN_OPTION,  PROPERTY  from sys.dba_sys_privs dsp,  sys.system_privilege_map "
                          "spm  where dsp.privilege(+) "
                          "= spm.name  and dsp.grantee(+)= :pName  and spm.name not in ('DEBUG CONNECT ANY', "
                          "'DEBUG CONNECT USER')  "
                          "order by spm.name ");
}

TPrivList::TPrivList()
    : Rows(std::make_unique<RecordTable>())
{ }

TPrivList::~TPrivList() = default;

int TPrivList::IndexOf(const QString &privilegeName) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->PrivilegeName == privilegeName)
            return i;
    return -1;
}

void TPrivList::Load()
{
    OraQuery q(Session);
    OpenQuery(q, UserPrivilegesQueryText(), {{QStringLiteral("pName"), UserName}});
    q.fetchAll();
    CopyDataSet(q, *Rows);
    for (q.first(); !q.eof(); q.next()) {
        // Rows has the whole privilege map by now; a row without this user's grant gives no
        // record.
        if (q.text(QStringLiteral("GRANTEE")) != UserName)
            continue;
        auto p = std::make_unique<Priv>();
        p->Grantee = q.text(QStringLiteral("GRANTEE"));
        p->Property = q.text(QStringLiteral("PROPERTY")).toInt();
        p->PrivilegeName = q.text(QStringLiteral("NAME"));
        p->Granted = q.text(QStringLiteral("GRANTED")) == QLatin1String("YES");
        p->AdminOption = q.text(QStringLiteral("ADMIN_OPTION")) == QLatin1String("YES");
        Add(std::move(p));
    }
}

namespace {

// GRANT privilege TO grantee [WITH ADMIN OPTION]; the admin option belongs to a grant only.
QString grantStatement(const Priv &p)
{
    if (!p.Granted)
        return {};
    // The line break comes first, so each statement starts on its own line.
    return CRLF() + QStringLiteral("GRANT ") + p.PrivilegeName + QStringLiteral(" TO ") + p.Grantee
        + (p.AdminOption ? QStringLiteral(" WITH ADMIN OPTION ") : QString()) + QLatin1Char(';');
}

} // namespace

QString TPrivList::GetCreateScript() const
{
    QString text;
    for (int i = 0; i < Count(); ++i)
        if (!Items(i)->Grantee.isEmpty())
            text += grantStatement(*Items(i));
    return text;
}

QString TPrivList::GetAlterScript(const TPrivList &oldList) const
{
    QString text;
    for (int i = 0; i < Count(); ++i) {
        const Priv &p = *Items(i);
        if (p.Grantee.isEmpty())
            continue;
        // A privilege absent from the old list is granted if marked; one present there and no
        // longer marked is revoked.
        if (oldList.IndexOf(p.PrivilegeName) < 0)
            text += grantStatement(p);
        else if (!p.Granted)
            text += CRLF() + QStringLiteral("REVOKE ") + p.PrivilegeName + QStringLiteral(" FROM ")
                + p.Grantee + QLatin1Char(';');
    }
    return text;
}
