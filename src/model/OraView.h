// One view: its query, check option and read-only clauses, comment, columns with their comments,
// the grants on it and the synonyms that point at it, read from the dictionary; its CREATE OR
// REPLACE script; and the view actions (drop, compile, rename, row count, its triggers on and off).
#pragma once

#include "model/OraColumns.h"
#include "model/OraGrants.h"
#include "model/OraSynonym.h"

#include <QString>
#include <QStringList>

#include <memory>

class OraSession;
#include "platform/RecordTable.h"

class TView
{
public:
    TView();
    virtual ~TView();
    TView(const TView &) = delete;
    TView &operator=(const TView &) = delete;

    // Nothing unless Owner and Name are set; false when the dictionary has no such view. Throws
    // the session's OraError when a query fails.
    bool Load();
    QString GetCreateScript() const;
    QString GetStatusText() const;
    std::unique_ptr<RecordTable> GetDependents() const;
    std::unique_ptr<RecordTable> GetDependencies() const;

    // 1 when the statements ran, 0 when one failed or Name is empty.
    int ExecuteCreate(const QString &script);
    int Drop();
    int Compile();
    // RENAME names no schema: it runs in the owner's own session only, then the view is compiled.
    int Rename(const QString &newName);
    // One ALTER TRIGGER for each INSTEAD OF trigger of the view; 0 when it has none.
    int DisableAllTriggers();
    int EnableAllTriggers();
    qint64 CountRows();

    // The view's triggers as the dictionary lists them.
    QStringList TriggerNames() const;

    QString Owner;
    QString Name;
    int TextLength = 0;
    QString QueryText;
    int TypeTextLength = 0;
    QString TypeText;
    QString ViewTypeOwner;
    QString ViewType;
    QString SuperviewName;
    QString CheckConstraint;
    QString Comment;
    bool ReadOnly = false;
    bool CheckOption = false;
    bool Force = false;
    qint64 RowCount = 0;
    std::unique_ptr<TColumnList> Columns;
    std::unique_ptr<TGrantList> Grants;
    std::unique_ptr<TSynonymList> Synonyms;
    OraSession *Session = nullptr; // not owned

private:
    int switchTriggers(bool enable);
};

QString GetViewListQuery(const QString &owner);
QString GetViewDataQuery(const QString &name, const QString &owner);
QString GetViewObjectColumnsQuery(const QString &owner);
QString ViewQueryText(); // binds :pName, :pOwner
QString ViewCheckConstraintQueryText(); // binds :pOwner, :pName
QString ViewCommentQueryText(); // binds :pOwner, :pName
