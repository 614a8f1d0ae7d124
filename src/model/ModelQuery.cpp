#include "model/ModelQuery.h"

#include "platform/oracle/OraSession.h"

void OpenQuery(OraQuery &q, const QString &sql, const TQueryBinds &binds)
{
    q.setSQL(sql);
    for (const auto &b : binds)
        q.setParam(b.first, b.second);
    q.open();
    q.first();
}
