// The object privileges granted on one object, read from the dictionary and rendered as GRANT and
// REVOKE statements grouped by grantee. The grants editor edits a copy (Assign) and runs the
// script of the copy; a privilege whose Grantable it clears is revoked.
#pragma once

#include "platform/RecordTable.h"

#include <QString>

#include <memory>
#include <vector>

class DataSet;
class OraSession;

struct Grant
{
    QString Grantor;
    QString Grantee;
    QString TableSchema;
    QString TableName;
    QString Privilege;
    QString Grantable; // "YES" with grant option, "NO" plain, anything else: to be revoked
    QString Hierarchy;
    QString ColumnName; // a privilege on one column only (ALL_COL_PRIVS); empty for the object
};

class TGrantList
{
public:
    TGrantList();
    virtual ~TGrantList();
    TGrantList(const TGrantList &) = delete;
    TGrantList &operator=(const TGrantList &) = delete;

    int Add(const Grant &grant); // gives its index
    int Count() const { return int(m_items.size()); }
    Grant *Items(int index) const { return m_items.at(std::size_t(index)).get(); }
    int IndexOf(const QString &grantee, const QString &privilege) const;
    void Clear();

    // Takes the other list's Session, Owner and ObjectName and appends its records. The records
    // are shared: a change through one list is seen through the other.
    void Assign(const TGrantList &other);

    // Appends the grants on Owner.ObjectName and keeps the query's rows in GrantRows, then the
    // grants on its single columns, where the server records them.
    void Load();
    QString GetScript() const;
    int ExecuteScript(const QString &script); // 1 on success, 0 on failure; no success message

    OraSession *Session = nullptr; // not owned
    QString Owner;
    QString ObjectName;
    quint8 ObjectKind = 0; // set by the owning object
    std::unique_ptr<RecordTable> GrantRows;

private:
    void loadColumnGrants();
    void addRows(DataSet &rows);

    std::vector<std::shared_ptr<Grant>> m_items;
};

QString ObjectGrantsQueryText(); // binds :pOwner, :pName
QString ObjectColumnGrantsQueryText(); // binds :pOwner, :pName
