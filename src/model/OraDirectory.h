// One directory object: its path from the dictionary, its CREATE OR REPLACE text, and drop.
// Directories belong to no schema (the dictionary shows them under SYS).
#pragma once

#include <QString>

class OraSession;

class TDBDirectory
{
public:
    // Nothing unless Owner and Name are set; false when the dictionary has no such directory.
    // Throws the session's OraError when a query fails.
    bool Load();
    QString GetCreateScript() const;
    QString GetStatusText() const;

    // 1 when the statement ran, 0 when it failed or Name is empty.
    int ExecuteCreate(const QString &script);
    int Drop();

    QString Owner;
    QString Name;
    QString Path;
    OraSession *Session = nullptr; // not owned
};

QString DirectoryListQueryText();
QString DirectoryQueryText(); // binds :pName
