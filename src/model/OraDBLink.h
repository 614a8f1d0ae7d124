// One database link: read from the dictionary (never its password), its CREATE text, the
// drop-and-recreate text of an alter, and drop.
//
// A link lives in the schema of the session that creates it (or is PUBLIC): Oracle has no way to
// name another schema in CREATE or DROP DATABASE LINK. The actions refuse, with a message, a link
// whose owner is another user, rather than make or drop a link of the session's own by mistake.
#pragma once

#include <QString>

class OraSession;

class TDBLink
{
public:
    // Nothing unless Owner and Name are set; false when the dictionary has no such link. Throws
    // the session's OraError when a query fails.
    bool Load();
    QString GetCreateScript() const;
    QString GetAlterScript() const;
    QString GetStatusText() const;

    // 1 when the statement ran, 0 when it failed, was refused or Name is empty.
    int ExecuteCreate(const QString &script);
    int ExecuteAlter(const QString &script);
    int Drop();

    // The password a loaded link shows: the real one is never read.
    static QString PasswordPlaceholder() { return QStringLiteral("\"<pwd>\""); }

    QString Name;
    QString Owner;
    bool IsPublic = false; // set by the dialog; Load sets it for a link owned by PUBLIC
    QString Host;
    QString UserName;
    QString Password;
    QString Created;
    bool AlterMode = false;
    OraSession *Session = nullptr; // not owned

private:
    bool isPublicLink() const;
    bool mayChange() const;
};

QString GetDBLinkListQuery(const QString &owner);
QString DBLinkQueryText(); // binds :pName, :pOwner
