// The tablespace quotas of one user: every tablespace with the user's quota marked (Rows, the
// user dialog's grid), the records of the quotas held, and the ALTER USER ... QUOTA statements.
#pragma once

#include "model/OwnedList.h"
#include "platform/RecordTable.h"

#include <QString>

#include <memory>

class OraSession;

struct Quota
{
    QString UserName;
    QString TablespaceName;
    bool Unlimited = false;
    QString QuotaUnit; // "MB", "KB" or empty
    int QuotaAmount = 0;
};

class TQuotaList : public TOwnedList<Quota>
{
public:
    TQuotaList();
    virtual ~TQuotaList();
    TQuotaList(const TQuotaList &) = delete;
    TQuotaList &operator=(const TQuotaList &) = delete;

    void Load();
    // One statement per quota: unlimited, or the amount in Oracle's size suffix (10MB is QUOTA 10M).
    QString GetCreateScript() const;
    // The create script, then QUOTA 0 for each tablespace the old list held a quota on that this
    // list no longer gives.
    QString GetAlterScript(const TQuotaList &old) const;

    OraSession *Session = nullptr; // not owned
    std::unique_ptr<RecordTable> Rows;
    QString UserName;
};

QString UserQuotasQueryText(); // binds :pName
