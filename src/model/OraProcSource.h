// Stored code of one of six kinds (procedure, package, package body, trigger, function, type):
// its source from the dictionary, its CREATE OR REPLACE scripts, the templates of a new object,
// its arguments, errors and dependencies, and the actions (run, drop, compile). The stored-code
// editor is its main user.
#pragma once

#include "model/OraGrants.h"
#include "model/OraSynonym.h"
#include "platform/RecordTable.h"

#include <QString>

#include <memory>

class OraSession;

enum TCodeType : quint8 {
    ctProcedure = 0,
    ctPackage = 1,
    ctPackageBody = 2,
    ctTrigger = 3,
    ctFunction = 4,
    ctType = 5
};

class TProcSource
{
public:
    TProcSource();
    virtual ~TProcSource();
    TProcSource(const TProcSource &) = delete;
    TProcSource &operator=(const TProcSource &) = delete;

    // Nothing unless Owner and Name are set; false when the dictionary has no source for it.
    // Throws the session's OraError when a query fails.
    bool Load();
    QString TypeName() const; // "PROCEDURE" ... "TYPE"
    // A package and an object type keep a body apart from their header.
    bool HasBody() const { return CodeType == ctPackage || CodeType == ctType; }
    QString BodyTypeName() const; // "TYPE BODY" for a type, else "PACKAGE BODY"
    // "CREATE OR REPLACE " + the source with the object's name under its owner.
    QString GetCreateScript() const;
    QString GetBodyCreateScript() const; // empty while BodySource is
    QString GetNewTemplate() const;
    QString GetNewBodyTemplate() const;
    QString GetStatusText() const;
    // A standalone procedure's or function's arguments; for a package or a type, those of every
    // subprogram it declares, with OBJECT_NAME and OVERLOAD telling them apart.
    std::unique_ptr<RecordTable> GetArguments() const;
    std::unique_ptr<RecordTable> GetErrors() const;
    std::unique_ptr<RecordTable> GetBodyErrors() const;
    std::unique_ptr<RecordTable> GetDependents() const;
    std::unique_ptr<RecordTable> GetDependencies() const;

    // 1 when the statement ran, 0 when it failed or Name is empty.
    int ExecuteCreate(const QString &script);
    int Execute(const QString &script); // no success message
    int ExecuteWithMessage(const QString &script);
    int Drop();
    int Compile();

    QString Owner;
    QString Name;
    QString Source;
    QString BodySource; // a package's or a type's body
    TCodeType CodeType = ctProcedure;
    std::unique_ptr<TGrantList> Grants;
    std::unique_ptr<TSynonymList> Synonyms;
    OraSession *Session = nullptr; // not owned
};

QString GetStoredCodeListQuery(const QString &objectType, const QString &owner);
QString SourceQueryText(); // binds :pName, :pOwner, :pType
QString ArgumentsQueryText(); // binds :pName, :pOwner
QString PackageArgumentsQueryText(); // binds :pName, :pOwner
QString CodeErrorsQueryText(); // binds :pName, :pOwner, :pType
