// The roles of one user: every role of the database with the user's grant marked (Rows, the user
// dialog's grid), the records of the roles granted, and the GRANT, REVOKE and DEFAULT ROLE
// statements that make or change them.
#pragma once

#include "model/OwnedList.h"
#include "platform/RecordTable.h"

#include <QString>

#include <memory>

class OraSession;

struct Role
{
    QString Grantee;
    QString RoleName;
    bool Granted = false;
    bool AdminOption = false;
    bool DefaultRole = false;
};

class TRoleList : public TOwnedList<Role>
{
public:
    TRoleList();
    virtual ~TRoleList();
    TRoleList(const TRoleList &) = delete;
    TRoleList &operator=(const TRoleList &) = delete;

    int IndexOf(const QString &roleName) const; // -1 when none
    // Reads every role with UserName's grants into Rows and a record for each role granted.
    void Load();
    QString GetCreateScript() const;
    // The statements that turn the old list into this one.
    QString GetAlterScript(const TRoleList &oldList) const;

    OraSession *Session = nullptr; // not owned
    std::unique_ptr<RecordTable> Rows;
    QString UserName;
};

QString RoleListQueryText();
QString UserRolesQueryText(); // binds :pName
