// Object privileges. See OraGrants.h.
#include "model/OraGrants.h"

#include "dbaccess/DBQuery.h"
#include "dbaccess/Util.h"
#include "model/ModelQuery.h"
#include "model/OraColumns.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"

#include <algorithm>

QString ObjectColumnGrantsQueryText()
{
    return QStringLiteral(" Select * from all_col_privs  where TABLE_SCHEMA = :pOwner    and TABLE_NAME = "
                          ":pName  order by grantee, privilege, grantable, column_name ");
}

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
    addRows(q);
    q.close();
    loadColumnGrants();
}

// A server without ALL_COL_PRIVS keeps no column grants, and the object's grants are all there is.
void TGrantList::loadColumnGrants()
{
    OraQuery q(Session);
    try {
        OpenQuery(q, ObjectColumnGrantsQueryText(),
            {{QStringLiteral("pOwner"), Owner}, {QStringLiteral("pName"), ObjectName}});
    } catch (const OraError &) {
        return;
    }
    addRows(q);
}

// One record a row of ALL_TAB_PRIVS or ALL_COL_PRIVS, whose columns differ only in COLUMN_NAME
// and HIERARCHY.
void TGrantList::addRows(DataSet &q)
{
    const auto optional = [&q](const char *field) {
        return q.hasField(QLatin1String(field)) ? q.text(QLatin1String(field)) : QString();
    };
    for (q.first(); !q.eof(); q.next()) {
        Grant g;
        g.Grantor = q.text(QStringLiteral("GRANTOR"));
        g.Grantee = q.text(QStringLiteral("GRANTEE"));
        g.TableSchema = q.text(QStringLiteral("TABLE_SCHEMA"));
        g.TableName = q.text(QStringLiteral("TABLE_NAME"));
        g.Privilege = q.text(QStringLiteral("PRIVILEGE"));
        g.Grantable = q.text(QStringLiteral("GRANTABLE"));
        g.Hierarchy = optional("HIERARCHY");
        g.ColumnName = optional("COLUMN_NAME");
        Add(g);
    }
}

namespace {

// PUBLIC is a keyword of the statement, not a name.
QString granteeName(const QString &grantee)
{
    return grantee == QLatin1String("PUBLIC") ? grantee : QuoteName(grantee);
}

} // namespace

// Runs of equal grantees, in list order, give up to three statements each: the privileges with
// grant option, the plain ones, and the ones to revoke. A privilege on single columns is one
// statement for each privilege, with its columns.
QString TGrantList::GetScript() const
{
    const QString object = QStringLiteral(" on ") + QualifiedName(Owner, ObjectName);
    QString script;
    QStringList withOption, plain, revoke;
    // privilege, then grant option, then columns: in the order first met.
    std::vector<std::pair<std::pair<QString, bool>, QStringList>> columnGrants;
    QString grantee;
    const auto flush = [&]() {
        const QString to = QStringLiteral(" TO ") + granteeName(grantee);
        if (!withOption.isEmpty())
            script += QStringLiteral("GRANT ") + withOption.join(QLatin1Char(',')) + object + to
                + QStringLiteral(" WITH GRANT OPTION;") + CRLF();
        if (!plain.isEmpty())
            script += QStringLiteral("GRANT ") + plain.join(QLatin1Char(',')) + object + to + QLatin1Char(';')
                + CRLF();
        if (!revoke.isEmpty())
            script += QStringLiteral("REVOKE ") + revoke.join(QLatin1Char(',')) + object
                + QStringLiteral(" FROM ") + granteeName(grantee) + QLatin1Char(';') + CRLF();
        for (const auto &[privilege, columns] : columnGrants)
            script += QStringLiteral("GRANT ") + privilege.first + QStringLiteral(" (") + QuoteNames(columns)
                + QLatin1Char(')') + object + to
                + (privilege.second ? QStringLiteral(" WITH GRANT OPTION;") : QStringLiteral(";")) + CRLF();
        withOption.clear();
        plain.clear();
        revoke.clear();
        columnGrants.clear();
    };
    for (const auto &g : m_items) {
        if (g->Grantee != grantee) {
            flush();
            grantee = g->Grantee;
        }
        if (!g->ColumnName.isEmpty()) {
            const std::pair<QString, bool> key {g->Privilege, g->Grantable == QLatin1String("YES")};
            auto at = std::find_if(columnGrants.begin(), columnGrants.end(),
                [&key](const auto &entry) { return entry.first == key; });
            if (at == columnGrants.end()) {
                columnGrants.push_back({key, {}});
                at = columnGrants.end() - 1;
            }
            if (!at->second.contains(g->ColumnName))
                at->second << g->ColumnName;
            continue;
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
    // REVOKE statements may come first: the text is a script whatever its first word.
    return ExecScriptAndWait(script, QString(), Session) ? 1 : 0;
}
