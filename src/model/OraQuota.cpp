// Tablespace quotas of a user. See OraQuota.h.
#include "model/OraQuota.h"

#include "dbaccess/Util.h"
#include "model/ModelQuery.h"
#include "platform/oracle/OraSession.h"

// Reads the tablespace quotas of one user and turns quota records into ALTER USER statements.
// Load, which needs Session and UserName set, copies the whole result to Rows and makes records
// only from the rows that carry the user's name. The scripts work from the records and never look
// at Rows; the alter script also matches them by tablespace against an older list.
QString UserQuotasQueryText()
{
    // A max_bytes of -1 means unlimited. Otherwise whole megabytes are shown as MB and the rest as
    // KB: 10485760 gives 10 MB, 512000 gives 500 KB. The outer join keeps tablespaces without a
    // quota, with null user, amount and unit.
    return QStringLiteral(
        "select username, T.tablespace_name,   decode(mod(max_bytes,1048576), -1, 'YES', 'NO') UNL,   "
        "decode(mod(max_bytes,1048576), 0, max_bytes / 1048576, -1, 0, max_bytes / 1024) amt,   "
        "decode(mod(max_bytes,1048576), 0, 'MB', -1, '', null, null, 'KB') unit   from dba_ts_quotas q, "
        "dba_tablespaces t  where  q.TABLESPACE_NAME (+) = t.TABLESPACE_NAME    AND username (+) = :pName ");
}

TQuotaList::TQuotaList()
    : Rows(std::make_unique<RecordTable>())
{ }

TQuotaList::~TQuotaList() = default;

void TQuotaList::Load()
{
    OraQuery q(Session);
    OpenQuery(q, UserQuotasQueryText(), {{QStringLiteral("pName"), UserName}});
    q.fetchAll();
    CopyDataSet(q, *Rows);
    for (q.first(); !q.eof(); q.next()) {
        // Rows without a quota have no user name; they stay in the grid but get no record.
        if (q.text(QStringLiteral("USERNAME")) != UserName)
            continue;
        auto r = std::make_unique<Quota>();
        r->UserName = q.text(QStringLiteral("USERNAME"));
        r->TablespaceName = q.text(QStringLiteral("TABLESPACE_NAME"));
        r->Unlimited = q.text(QStringLiteral("UNL")) == QLatin1String("YES");
        r->QuotaUnit = q.text(QStringLiteral("UNIT"));
        r->QuotaAmount = q.text(QStringLiteral("AMT")).toInt();
        Add(std::move(r));
    }
}

// A record that is neither unlimited nor above zero writes nothing here; taking a quota away is
// left to GetAlterScript.
QString TQuotaList::GetCreateScript() const
{
    QString text;
    for (int i = 0; i < Count(); ++i) {
        const Quota &r = *Items(i);
        const QString head = CRLF() + QStringLiteral("ALTER USER ") + r.UserName + QLatin1Char(' ');
        if (r.Unlimited)
            text += head + QStringLiteral("QUOTA UNLIMITED ON ") + r.TablespaceName + QLatin1Char(';');
        else if (r.QuotaAmount > 0)
            // The grid's units are MB and KB; Oracle's size clause takes M and K.
            text += head + QStringLiteral("QUOTA ") + QString::number(r.QuotaAmount) + r.QuotaUnit.left(1)
                + QStringLiteral(" ON ") + r.TablespaceName + QLatin1Char(';');
    }
    return text;
}

namespace {

bool holdsQuota(const Quota &q)
{
    return q.Unlimited || q.QuotaAmount > 0;
}

} // namespace

// Repeating the unchanged quotas does no harm, since QUOTA sets a limit and does not add to it.
QString TQuotaList::GetAlterScript(const TQuotaList &old) const
{
    QString text = GetCreateScript();
    for (int i = 0; i < old.Count(); ++i) {
        const Quota &was = *old.Items(i);
        if (!holdsQuota(was))
            continue;
        bool kept = false;
        // A record alone does not count as kept: if USERS had 10 MB and its record now holds 0,
        // the result is "QUOTA 0 ON USERS".
        for (int j = 0; j < Count() && !kept; ++j)
            kept = Items(j)->TablespaceName == was.TablespaceName && holdsQuota(*Items(j));
        if (!kept)
            text += CRLF() + QStringLiteral("ALTER USER ") + (UserName.isEmpty() ? was.UserName : UserName)
                + QStringLiteral(" QUOTA 0 ON ") + was.TablespaceName + QLatin1Char(';');
    }
    return text;
}
