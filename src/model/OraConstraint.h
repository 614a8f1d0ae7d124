// Table constraints: one primary, unique, check or foreign key read from the dictionary with its
// key columns (and a foreign key's referenced table and columns), the ALTER TABLE ... ADD
// statement that creates it, and the constraint actions. TConstraintList holds the named
// constraints of one table, for the table's script.
//
// Constraints declared inline with the columns of a new table are rendered by TColumnList.
#pragma once

#include "model/OraColumns.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

class OraSession;

class TConstraint
{
public:
    TConstraint();
    virtual ~TConstraint();
    TConstraint(const TConstraint &) = delete;
    TConstraint &operator=(const TConstraint &) = delete;

    // Reads Owner.Name from the dictionary; nothing when Name is empty. Throws the session's
    // OraError when a query fails.
    void Load();
    QString GetCreateScript() const;
    // A check that says only that column is not null: Oracle's record of a NOT NULL constraint,
    // which a table script writes on the column.
    bool IsNotNullOf(const QString &column) const;
    // The constraint as a CREATE TABLE statement declares it after the columns, its name left
    // out when Oracle gave it: "CONSTRAINT name FOREIGN KEY (A) REFERENCES OWNER.T (B)" and its
    // delete rule and states.
    QString GetInlineClause() const;

    // Each runs one statement through the statement runner: 1 on success, 0 on failure, and 0
    // without running when Name is empty.
    int ExecuteCreate(const QString &script);
    int Drop();
    int Enable();
    int Disable();
    int Rename(const QString &newName);

    QString Name;
    QString Owner;
    TConstraintKind ConstraintKind = ckPrimaryKey;
    QString TableName;
    QString SearchCondition;
    QString RefOwner;
    QString RefName; // the referenced key's name, its table's name once its columns are read
    QString Status; // "ENABLED"/"DISABLED" from the dictionary, "ENABLE"/"DISABLE" from the editor
    QString DeleteRule;
    QString Deferrable; // "DEFERRABLE" or "NOT DEFERRABLE"
    QString Deferred; // "IMMEDIATE" or "DEFERRED"
    QString Validated; // "NOVALIDATE", empty, or "VALIDATE" from the editor
    QString Generated; // "USER NAME" or "GENERATED NAME"
    QString Bad;
    QString Rely;
    QDateTime LastChange;
    QString IndexOwner;
    QString IndexName;
    QString Invalid;
    QString ViewRelated;
    bool HasIndex = false;
    QString ExceptionsOwner;
    QString ExceptionsTable;
    std::unique_ptr<TColumnList> Columns; // key columns, only Name is used
    std::unique_ptr<TColumnList> RefColumns; // the referenced key's columns
    TPhsicalAttributes IndexAttributes; // for USING INDEX, set by the editor
    OraSession *Session = nullptr; // not owned

private:
    int run(const QString &sql, const char *key, const char *defaultText);
};

class TConstraintList : public TOwnedList<TConstraint>
{
public:
    TConstraintList() = default;
    virtual ~TConstraintList();
    TConstraintList(const TConstraintList &) = delete;
    TConstraintList &operator=(const TConstraintList &) = delete;

    // Appends the primary, unique, check and foreign keys of Owner.TableName, in the order a
    // script must create them: primary key, unique keys, checks, foreign keys. Constraints
    // Oracle named are read too; their scripts carry no name.
    void Load();
    // The constraints' ALTER TABLE statements but those named in except (which a table script
    // declares in its CREATE TABLE).
    QString GetCreateScript(const QStringList &except = {}) const;
    // Takes out the NOT NULL constraints of the NOT NULL columns, which the column clause writes,
    // and hands the user's names of them to their columns.
    void TakeNotNullConstraints(TColumnList &columns);
    void Remove(const QString &name); // the constraint of that name, when there is one

    OraSession *Session = nullptr; // not owned
    QString TableName;
    QString Owner;
};

QString ConstraintQueryText(); // binds :pName, :pOwner
QString ConstraintColumnsQueryText(); // binds :pName, :pOwner
QString NamedConstraintsQueryText(); // binds :pTable, :pOwner
// The constraints of a table whose CONSTRAINT_TYPE is in typeList (quoted letters joined with
// ","); binds :pTable, :pOwner.
QString GetTableConstraintsQuery(const QString &typeList);
