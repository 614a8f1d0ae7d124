// One sequence: its options read from the dictionary, the CREATE and ALTER SEQUENCE texts (with
// the grants on it and the synonyms that point at it), and drop. The sequence pane and dialog
// fill and show it.
#pragma once

#include "model/OraGrants.h"
#include "model/OraSynonym.h"

#include <QString>

#include <memory>

class OraSession;
#include "platform/RecordTable.h"

class TSequence
{
public:
    TSequence();
    virtual ~TSequence();
    TSequence(const TSequence &) = delete;
    TSequence &operator=(const TSequence &) = delete;

    // Nothing unless Owner and Name are set; false when the dictionary has no such sequence.
    // Throws the session's OraError when a query fails.
    bool Load();
    QString GetCreateScript() const;
    QString GetAlterScript() const;
    QString GetStatusText() const;
    std::unique_ptr<RecordTable> GetDependents() const;

    // 1 when the statement ran, 0 when it failed or Name is empty.
    int ExecuteCreate(const QString &script);
    int ExecuteAlter(const QString &script);
    int Drop();

    QString Owner;
    QString Name;
    QString MinValue;
    QString MaxValue;
    QString IncrementBy;
    bool Cycle = false;
    bool Order = false;
    QString CacheSize;
    QString LastNumber;
    QString StartWith; // set by the dialog; a loaded sequence starts at LastNumber
    OraSession *Session = nullptr; // not owned
    std::unique_ptr<TGrantList> Grants;
    std::unique_ptr<TSynonymList> Synonyms;
};

QString GetSequenceListQuery(const QString &owner);
QString SequenceQueryText(); // binds :pName, :pOwner
