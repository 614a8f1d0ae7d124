// One database user: its account attributes, the roles and system privileges granted to it and
// its tablespace quotas; the CREATE USER script with the grant and quota statements, and the
// ALTER script between a loaded user and an edited copy.
//
// A password is never read back: DBA_USERS shows no usable one (empty from Oracle 11g on, a hash
// before, which must not become a password). A loaded user's CREATE script carries a placeholder
// the DBA replaces; run unchanged it fails rather than make a user with a guessable password.
// Passwords are written as quoted identifiers, so any character but the double quote may be used.
#pragma once

#include "model/OraQuota.h"
#include "model/OraRole.h"
#include "model/OraSysPrivs.h"
#include "platform/RecordTable.h"

#include <QString>

#include <memory>

class OraSession;

class TUser
{
public:
    TUser();
    virtual ~TUser();
    TUser(const TUser &) = delete;
    TUser &operator=(const TUser &) = delete;

    // Nothing when Name is empty; false when the dictionary has no such user. Throws the
    // session's OraError when a query fails.
    bool Load();
    QString GetCreateScript() const;
    // The statements that turn oldUser into this (edited) user.
    QString GetAlterScript(const TUser &oldUser) const;
    QString GetStatusText() const;
    std::unique_ptr<RecordTable> GetProfiles() const;
    std::unique_ptr<RecordTable> GetTemporaryTablespaces() const;

    // 1 when the statements ran, 0 when one failed, the password holds a double quote, or Name
    // is empty.
    int ExecuteCreate(const QString &script);
    int ExecuteAlter(const QString &script);
    int Drop();

    static QString PasswordPlaceholder() { return QStringLiteral("<password>"); }
    bool IsLocked() const; // LOCKED, LOCKED(TIMED), EXPIRED & LOCKED ...

    QString Name;
    QString UserId;
    QString Password; // empty after Load; the dialog puts a newly typed password here
    QString AccountStatus;
    QString LockDate;
    QString ExpiryDate;
    QString DefaultTablespace;
    QString TemporaryTablespace;
    QString Created;
    QString Profile;
    QString ConsumerGroup;
    QString ExternalName;
    std::unique_ptr<TRoleList> Roles;
    std::unique_ptr<TPrivList> Privileges;
    std::unique_ptr<TQuotaList> Quotas;
    OraSession *Session = nullptr; // not owned

private:
    bool passwordAccepted() const;
};

QString UserListQueryText();
QString GranteeListQueryText();
QString UserQueryText(); // binds :pName
