// Stored code. See OraProcSource.h.
#include "model/OraProcSource.h"

#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "model/OraColumns.h"
#include "model/OraTriger.h"
#include "platform/oracle/OraSession.h"

// Builds the dictionary queries and DDL texts for stored PL/SQL code and runs them for one object.
// Load fills Source and BodySource, and the two create scripts are made from those texts, so they
// need a Load or a caller's own text first; the templates need just Owner, Name and CodeType.
// CodeType decides the kind's word, which serves both as the TYPE value in lookups and as the
// keyword in DDL. Reads go through OpenQuery or QueryIntoTable with bind values, while the actions
// hand a finished statement to RunObjectAction.
QString GetStoredCodeListQuery(const QString &objectType, const QString &owner)
{
    // The values are written into the text as quoted literals, since this query goes to the caller
    // as one string without binds.
    return QStringLiteral("select * from all_objects   where OWNER = ") + QuoteLiteral(owner)
        + QStringLiteral("  and object_type = ") + QuoteLiteral(objectType)
        + QStringLiteral(" order by object_name ");
}

// NAME, OWNER and TYPE are compared as given, so the binds must have the dictionary's letter case.
// The order by LINE is essential: readSource joins the rows in the order they arrive.
QString SourceQueryText()
{
    return QStringLiteral("Select * from SYS.ALL_SOURCE WHERE NAME = :pName   AND OWNER = :pOwner   AND TYPE "
                          "= :pType  order by LINE ");
}

// Covers standalone subprograms only, through "package_name is null". The name ALL, in any case,
// makes DECODE compare object_name with itself and so lists every standalone subprogram of the
// owner.
QString ArgumentsQueryText()
{
    // DATA_SIZE is text: a NUMBER(10,2) gives "10,2", a NUMBER(10) gives "10", and a character
    // type without a length gives "200". Nested arguments are indented two spaces a level; at
    // level 0 RPAD yields null, so the name stands unindented.
    return QStringLiteral(
        "    SELECT object_name , sequence,  RPAD(' ', data_level*2, ' ') || argument_name AS argument_name, "
        "       "
        "(CASE          WHEN data_type IN ('VARCHAR2','CHAR') then TO_CHAR(nvl(data_length,200))          "
        "WHEN "
        "data_scale IS NULL OR data_scale = 0 THEN TO_CHAR(data_precision)          ELSE "
        "TO_CHAR(data_precision) || "
        "',' || TO_CHAR(data_scale)        END) DATA_SIZE,        data_type, in_out,  default_value FROM   "
        "ALL_arguments WHERE  package_name is null   AND  object_name  = DECODE(UPPER(:pName), 'ALL', "
        "object_name, "
        "UPPER(:pName))   and owner = :pOwner ORDER BY object_name, overload, sequence");
}

QString PackageArgumentsQueryText()
{
    // A package's or a type's subprograms carry the package's name in PACKAGE_NAME and their own in
    // OBJECT_NAME; overloads keep their arguments apart by OVERLOAD.
    return QStringLiteral(
        "SELECT object_name, overload, sequence, RPAD(' ', data_level*2, ' ') || argument_name AS "
        "argument_name, "
        "(CASE WHEN data_type IN ('VARCHAR2','CHAR') then TO_CHAR(nvl(data_length,200)) "
        "WHEN data_scale IS NULL OR data_scale = 0 THEN TO_CHAR(data_precision) "
        "ELSE TO_CHAR(data_precision) || ',' || TO_CHAR(data_scale) END) DATA_SIZE, "
        "data_type, in_out, default_value FROM ALL_arguments WHERE package_name = UPPER(:pName) "
        "AND owner = :pOwner ORDER BY object_name, overload, sequence");
}

// A header and its body share name and owner, so :pType alone decides whose errors come back;
// GetErrors and GetBodyErrors differ in nothing else.
QString CodeErrorsQueryText()
{
    return QStringLiteral(
        "SELECT LINE,POSITION,TEXT FROM ALL_ERRORS WHERE NAME = :pName  AND OWNER = :pOwner  AND "
        "TYPE = :pType  ORDER BY LINE,POSITION ");
}

// Both lists are created here because Load dereferences them without a check; they must not be
// reset to null.
TProcSource::TProcSource()
    : Grants(std::make_unique<TGrantList>())
    , Synonyms(std::make_unique<TSynonymList>())
{ }

TProcSource::~TProcSource() = default;

QString TProcSource::TypeName() const
{
    // The enum value is the lookup key, so a new TCodeType needs its entry in StoredCodeTypeNames
    // too. Without one the word is empty, and every query and statement built on it loses its
    // type.
    return StoredCodeTypeNames().value(CodeType);
}

QString TProcSource::BodyTypeName() const
{
    // Useful only where HasBody() is true; each kind other than ctType ends up with the package
    // word, whether it has a body or not.
    return CodeType == ctType ? QStringLiteral("TYPE BODY") : QStringLiteral("PACKAGE BODY");
}

namespace {

// Gives one text from the row-per-line dictionary source. No rows give an empty string, which Load
// and GetBodyCreateScript both read as "no such source".
QString readSource(OraSession *session, const QString &owner, const QString &name, const QString &type)
{
    OraQuery q(session);
    OpenQuery(q, SourceQueryText(),
        {{QStringLiteral("pName"), name}, {QStringLiteral("pOwner"), owner},
            {QStringLiteral("pType"), type}});
    q.fetchAll();
    QString text;
    // Nothing is put between the rows, because ALL_SOURCE keeps each line's own newline in TEXT.
    for (q.first(); !q.eof(); q.next())
        text += q.text(QStringLiteral("TEXT"));
    return text;
}

} // namespace

bool TProcSource::Load()
{
    if (Name.isEmpty() || Owner.isEmpty())
        return false;
    Source = readSource(Session, Owner, Name, TypeName());
    // Assigned for every kind, so that an object reloaded after a change of CodeType does not keep
    // the body of the earlier one.
    BodySource = HasBody() ? readSource(Session, Owner, Name, BodyTypeName()) : QString();
    LoadGrantsAndSynonyms(*Grants, *Synonyms, Session, Owner, Name);
    // Only the header decides the result: a package without a body still loads, with BodySource
    // empty.
    return !Source.isEmpty();
}

// ALL_SOURCE keeps the text that followed CREATE OR REPLACE, so the words are put back in front.
QString TProcSource::GetCreateScript() const
{
    // A trigger's source begins with its name alone; the other kinds with their kind's words.
    return QStringLiteral("CREATE OR REPLACE ")
        + QualifyObjectHead(Source, Owner, CodeType == ctTrigger ? QStringLiteral("TRIGGER") : TypeName());
}

QString TProcSource::GetBodyCreateScript() const
{
    // Without a body there is nothing to create: the bare head would not even parse.
    if (BodySource.isEmpty())
        return {};
    return QStringLiteral("CREATE OR REPLACE ") + QualifyObjectHead(BodySource, Owner, BodyTypeName());
}

namespace {

// Ends every line with CRLF, the last one included, so a template closes with a complete "/" line.
QString lines(std::initializer_list<QString> list)
{
    QString text;
    for (const QString &line : list)
        text += line + CRLF();
    return text;
}

} // namespace

QString TProcSource::GetNewTemplate() const
{
    const QString object = Owner + QLatin1Char('.') + Name;
    // PL/SQL takes only the bare name after END, so the owner goes into the head alone: HR and
    // CALC give "PROCEDURE HR.CALC" at the top and "END CALC;" at the bottom.
    const QString end = QStringLiteral("END ") + Name + QLatin1Char(';');
    switch (CodeType) {
    case ctProcedure:
        return lines({QStringLiteral("CREATE OR REPLACE PROCEDURE ") + object + QStringLiteral(" IS "),
            QStringLiteral("tmpVar NUMBER;"), QStringLiteral("BEGIN"), QStringLiteral("  tmpVar := 0;"),
            QStringLiteral("  EXCEPTION"), QStringLiteral("  WHEN NO_DATA_FOUND THEN"),
            QStringLiteral("    NULL;"), QStringLiteral("  WHEN OTHERS THEN"), QStringLiteral("    RAISE;"),
            end, QStringLiteral("/")});
    case ctPackage:
        return lines({QStringLiteral("CREATE OR REPLACE PACKAGE ") + object, QStringLiteral("AS"), end,
            QStringLiteral("/")});
    case ctFunction:
        return lines({QStringLiteral("CREATE OR REPLACE FUNCTION ") + object
                + QStringLiteral(" RETURN NUMBER IS "),
            QStringLiteral("tmpVar NUMBER;"), QStringLiteral("BEGIN"), QStringLiteral("  tmpVar := 0;"),
            QStringLiteral("  RETURN tmpVar;"), QStringLiteral("  EXCEPTION"),
            QStringLiteral("  WHEN NO_DATA_FOUND THEN"), QStringLiteral("    NULL;"),
            QStringLiteral("  WHEN OTHERS THEN"), QStringLiteral("    RAISE;"), end, QStringLiteral("/")});
    case ctType:
        // An object type's header is a parenthesised list of attributes and methods, so it closes
        // with ");" and has no END line.
        return lines({QStringLiteral("CREATE OR REPLACE TYPE ") + object + QStringLiteral(" AS OBJECT "),
            QStringLiteral("("), QStringLiteral("  NewAttribute VARCHAR2(255), "),
            QStringLiteral("  MEMBER FUNCTION MyFunction(Param1 IN NUMBER) RETURN NUMBER, "),
            QStringLiteral("  MEMBER PROCEDURE MyProcedure(Param1 IN NUMBER) "), QStringLiteral("); "),
            QStringLiteral("/")});
    // These kinds have no template here and give an empty string. They are named instead of caught
    // by a default, so a compiler that checks enum switches can point out a new kind.
    case ctPackageBody:
    case ctTrigger:
        break;
    }
    return {};
}

QString TProcSource::GetNewBodyTemplate() const
{
    // Narrower than HasBody(): an object type can have a body too, but gets no skeleton for it
    // here.
    if (CodeType != ctPackage)
        return {};
    return lines({QStringLiteral("CREATE OR REPLACE PACKAGE BODY ") + Owner + QLatin1Char('.') + Name,
        QStringLiteral("AS "), QStringLiteral("END ") + Name + QLatin1Char(';'), QStringLiteral("/")});
}

QString TProcSource::GetStatusText() const
{
    return GetObjectStatusText(Session, Owner, Name, TypeName());
}

std::unique_ptr<RecordTable> TProcSource::GetArguments() const
{
    // Subprograms inside a package or type are found by PACKAGE_NAME, standalone ones by
    // OBJECT_NAME, hence the two queries with the same binds.
    return QueryIntoTable(Session, HasBody() ? PackageArgumentsQueryText() : ArgumentsQueryText(),
        {{QStringLiteral("pName"), Name}, {QStringLiteral("pOwner"), Owner}});
}

std::unique_ptr<RecordTable> TProcSource::GetErrors() const
{
    return QueryIntoTable(Session, CodeErrorsQueryText(),
        {{QStringLiteral("pName"), Name}, {QStringLiteral("pOwner"), Owner},
            {QStringLiteral("pType"), TypeName()}});
}

std::unique_ptr<RecordTable> TProcSource::GetBodyErrors() const
{
    return QueryIntoTable(Session, CodeErrorsQueryText(),
        {{QStringLiteral("pName"), Name}, {QStringLiteral("pOwner"), Owner},
            {QStringLiteral("pType"), BodyTypeName()}});
}

std::unique_ptr<RecordTable> TProcSource::GetDependents() const
{
    return ObjectDependents(Session, Owner, Name, TypeName());
}

std::unique_ptr<RecordTable> TProcSource::GetDependencies() const
{
    return ObjectDependencies(Session, Owner, Name, TypeName());
}

int TProcSource::ExecuteCreate(const QString &script)
{
    return ExecuteWithMessage(script);
}

int TProcSource::Execute(const QString &script)
{
    return RunObjectAction(Session, Name, script, "", "", QString());
}

int TProcSource::ExecuteWithMessage(const QString &script)
{
    // The message names the kind and not the object, as in "PROCEDURE completed."
    return RunObjectAction(Session, Name, script, "strSourceCompleted", "%s completed.", TypeName());
}

int TProcSource::Drop()
{
    // For a package this removes header and body together, while ctPackageBody drops the body and
    // leaves the header. No FORCE is given, so Oracle refuses to drop a type that other types or
    // tables depend on.
    return RunObjectAction(Session, Name,
        QStringLiteral("drop ") + TypeName() + QLatin1Char(' ') + Owner + QLatin1Char('.') + Name,
        "strSourceDropped", "%s has been dropped.", TypeName() + QLatin1Char(' ') + Name);
}

// Without a further keyword, compile on a package or type covers header and body alike. Whatever
// the compiler objects to lands in ALL_ERRORS, where GetErrors and GetBodyErrors read it. The
// explicit QString keeps the conditional's result a plain string even where Qt's string builder
// gives + expressions types of their own.
int TProcSource::Compile()
{
    // A package body is compiled through its package: ALTER PACKAGE ... COMPILE BODY.
    const QString sql = CodeType == ctPackageBody ? QString(QStringLiteral("alter PACKAGE ") + Owner
                            + QLatin1Char('.') + Name + QStringLiteral(" compile BODY"))
                                                  : QStringLiteral("alter ") + TypeName() + QLatin1Char(' ')
            + Owner + QLatin1Char('.') + Name + QStringLiteral(" compile");
    return RunObjectAction(Session, Name, sql, "strSourceCompiled", "%s has been compiled.",
        TypeName() + QLatin1Char(' ') + Name);
}
