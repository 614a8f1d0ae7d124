// Synonyms: one synonym of the schema browser (TSynonyms) with its CREATE statement and drop,
// and the synonyms that point at one object (TSynonymList), whose script is part of that
// object's script.
//
// A public synonym has no owner in DDL: it is written CREATE PUBLIC SYNONYM name and dropped
// with DROP PUBLIC SYNONYM name. The dictionary shows it under the owner PUBLIC.
#pragma once

#include "platform/RecordTable.h"

#include <QString>

#include <memory>
#include <vector>

class OraSession;

struct Synonym
{
    QString Owner;
    QString SynonymName;
    QString TableOwner;
    QString TableName;
    QString DBLink;
    bool IsPublic = false;
};

class TSynonyms
{
public:
    TSynonyms() = default;
    virtual ~TSynonyms() = default;

    // Reads Owner.Name and the type of the object it points at; nothing when Name is empty.
    // Throws the session's OraError when a query fails.
    void Load();
    QString GetCreateScript() const;
    QString GetStatusText() const;
    int Drop(); // 1 on success, 0 on failure, 0 without running when Name is empty

    QString Name;
    QString Owner;
    QString TableOwner;
    QString TableName;
    QString DBLink;
    QString ObjectType;
    OraSession *Session = nullptr; // not owned
};

class TSynonymList
{
public:
    TSynonymList();
    virtual ~TSynonymList();
    TSynonymList(const TSynonymList &) = delete;
    TSynonymList &operator=(const TSynonymList &) = delete;

    int Add(const Synonym &synonym); // gives its index
    void Delete(int index);
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    Synonym *Items(int index) { return &m_items.at(std::size_t(index)); }
    const Synonym *Items(int index) const { return &m_items.at(std::size_t(index)); }

    // Appends the synonyms of Owner.TableName and keeps the query's rows in SynonymRows.
    void Load();
    QString GetCreateScript() const;
    int ExecuteCreate(const QString &script); // 0 without running when TableName is empty
    int DropFirst(); // 0 without running when the list is empty

    OraSession *Session = nullptr; // not owned
    QString Owner;
    QString TableName;
    quint8 ObjectKind = 0; // set by the owning object
    std::unique_ptr<RecordTable> SynonymRows;

private:
    std::vector<Synonym> m_items;
};

QString GetSynonymListQuery(const QString &owner);
QString SynonymQueryText(); // binds :pOwner, :pName
QString ObjectSynonymsQueryText(); // binds :pOwner, :pTable

// The line the panes show under an object's name: name + " ( Created: ... Last DDL: ... Status:
// ... )" from the object's times in the dictionary.
QString GetObjectStatusText(
    OraSession *session, const QString &owner, const QString &name, const QString &objectType);
