// The system privileges of one user: every privilege of the database with the user's grant marked
// (Rows, the user dialog's grid), the records of the privileges granted, and the GRANT and REVOKE
// statements that make or change them.
#pragma once

#include "model/OwnedList.h"
#include "platform/RecordTable.h"

#include <QString>

#include <memory>

class OraSession;

struct Priv
{
    QString Grantee;
    QString PrivilegeName;
    int Property = 0;
    bool Granted = false;
    bool AdminOption = false;
};

class TPrivList : public TOwnedList<Priv>
{
public:
    TPrivList();
    virtual ~TPrivList();
    TPrivList(const TPrivList &) = delete;
    TPrivList &operator=(const TPrivList &) = delete;

    int IndexOf(const QString &privilegeName) const; // -1 when none
    void Load();
    QString GetCreateScript() const;
    QString GetAlterScript(const TPrivList &oldList) const;

    OraSession *Session = nullptr; // not owned
    std::unique_ptr<RecordTable> Rows;
    QString UserName;
};

QString SystemPrivilegeListQueryText();
QString UserPrivilegesQueryText(); // binds :pName
