// One database trigger: read from the dictionary, its CREATE OR REPLACE statement (followed by a
// DISABLE for a disabled trigger), its compilation errors and dependencies, and the trigger
// actions (drop, enable, disable, compile). The trigger editor fills the same fields for a new
// trigger.
#pragma once

#include <QString>

#include <memory>

class OraSession;
#include "platform/RecordTable.h"

class TTrigger
{
public:
    // Nothing unless Owner and Name are set; false when the dictionary has no such trigger.
    // Throws the session's OraError when a query fails.
    bool Load();
    // The head is written under the trigger's owner, so the script makes the same trigger from
    // any session; a WHEN condition is framed as WHEN (condition).
    QString GetCreateScript() const;
    QString GetStatusText() const;
    std::unique_ptr<RecordTable> GetErrors() const;
    std::unique_ptr<RecordTable> GetDependents() const;
    std::unique_ptr<RecordTable> GetDependencies() const;

    // 1 when the statement ran, 0 when it failed or Name is empty.
    int ExecuteCreate(const QString &script);
    int Drop();
    int Enable();
    int Disable();
    int Compile();

    QString Owner;
    QString Name;
    QString TriggerType;
    QString TriggeringEvent;
    QString TableOwner;
    QString BaseObjectType;
    QString TableName;
    QString ColumnName;
    QString ReferencingNames;
    QString WhenClause;
    QString Status;
    QString Description;
    QString ActionType;
    QString TriggerBody;
    OraSession *Session = nullptr; // not owned
};

// The head of a stored object's text (a trigger's description, the source of a procedure or
// package) with its name qualified by owner when it names none; the rest is kept as it is.
// kindWords are the words before the name ("PACKAGE BODY"), empty for a trigger's description.
QString QualifyObjectHead(const QString &text, const QString &owner, const QString &kindWords = QString());

QString GetTriggerListQuery(const QString &owner);
QString TriggerQueryText(); // binds :pName, :pOwner
QString ObjectTriggersQueryText(); // binds :pName, :pType, :pOwner (the owner of the table or view)
QString TriggerErrorsQueryText(); // binds :pName, :pOwner
