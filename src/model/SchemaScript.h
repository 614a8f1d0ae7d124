// The DDL of one object of any kind, and of a whole schema in an order that runs on an empty
// schema: what `velmora-cli ddl --type/--schema` prints and the schema browser's "Export DDL"
// writes. Each object is rendered by its own class of the object model; this unit only chooses
// the class, orders the objects and ends stored code with its "/" line so the text runs as a script.
#pragma once

#include <QString>
#include <QStringList>

class OraSession;

// The kinds --type takes, in the words of the dictionary's OBJECT_TYPE ("TABLE", "PACKAGE BODY",
// "DATABASE LINK", ...).
const QStringList &ScriptableKinds();

// The kind named by text ("package_body", "mview", "db link" ...), as in ScriptableKinds; empty
// for a name it does not know.
QString ScriptableKind(const QString &text);

// The complete script of owner.name of the given kind (one of ScriptableKinds). Users,
// tablespaces, rollback segments and directories are named without an owner (owner is ignored).
// False, with the reason in *error, when there is no such object. Throws the session's OraError.
bool ScriptObject(OraSession *session, const QString &kind, const QString &owner, const QString &name,
    QString &script, QString *error = nullptr);

// Every object of the schema: types, sequences, database links, clusters, tables (their foreign
// keys after all tables), views in the order they read each other, materialized view logs and
// views, stored code, triggers, and the schema's synonyms for objects elsewhere. An object that
// cannot be read is left out with a comment line, and named in *warnings.
QString ScriptSchema(OraSession *session, const QString &owner, QStringList *warnings = nullptr);
