// One directory object: its path from the dictionary, its CREATE OR REPLACE text, and drop.
// Directories belong to no schema (the dictionary shows them under SYS).
#pragma once

#include "model/OraGrants.h"

#include <QString>

#include <memory>

class OraSession;

class TDBDirectory
{
public:
    TDBDirectory();
    virtual ~TDBDirectory();
    TDBDirectory(const TDBDirectory &) = delete;
    TDBDirectory &operator=(const TDBDirectory &) = delete;

    // Nothing unless Owner and Name are set; false when the dictionary has no such directory.
    // Throws the session's OraError when a query fails.
    bool Load();
    QString GetCreateScript() const;
    // GRANT ... ON DIRECTORY statements for the grants Load read, one per grantee and grant option;
    // the creator's own grants, which Oracle makes with the directory, are left out.
    QString GetGrantScript() const;
    QString GetStatusText() const;

    // 1 when the statement ran, 0 when it failed or Name is empty.
    int ExecuteCreate(const QString &script);
    int Drop();

    QString Owner;
    QString Name;
    QString Path;
    std::unique_ptr<TGrantList> Grants; // read by Load
    OraSession *Session = nullptr; // not owned
};

QString DirectoryListQueryText();
QString DirectoryQueryText(); // binds :pName
