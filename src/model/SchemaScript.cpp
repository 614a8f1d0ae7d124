// Schema scripts. See SchemaScript.h.
#include "model/SchemaScript.h"

#include "dbaccess/Util.h"
#include "model/ModelQuery.h"
#include "model/OraCluster.h"
#include "model/OraDBLink.h"
#include "model/OraDirectory.h"
#include "model/OraMaterializedView.h"
#include "model/OraMaterializedViewLog.h"
#include "model/OraProcSource.h"
#include "model/OraRollbackSegment.h"
#include "model/OraSequence.h"
#include "model/OraSynonym.h"
#include "model/OraTable.h"
#include "model/OraTablespace.h"
#include "model/OraTriger.h"
#include "model/OraUser.h"
#include "model/OraView.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace {

// Renders single objects or a whole schema as SQL text. ScriptObject picks the model class for a
// kind, loads the object and takes its create script, adding the terminators a script runner
// needs. ScriptSchema lists the names of one kind after another and renders them through a
// SchemaWriter, which adds headings and turns database errors into comments. The order of the
// kinds matters: what others refer to is written first. Tables bypass ScriptObject there, so that
// their foreign keys can be held back until all the tables have been written.
const QString kSlash = QStringLiteral("/");

// PL/SQL contains semicolons of its own, so a script runner needs a line with just "/" to know
// where the unit ends. Trailing blanks and line breaks are cut first, so "END;" followed by two
// empty lines still gives "END;" with the slash on the very next line. Empty text would give a
// lone slash, which is why codeScript and typeBodyScript test for it beforehand.
QString withSlash(const QString &text)
{
    QString s = text;
    while (s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char('\r')) || s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s + CRLF() + kSlash + CRLF();
}

// The source of a type body, which its type reads with its header.
QString typeBodyScript(OraSession *session, const QString &owner, const QString &name)
{
    TProcSource type;
    type.Session = session;
    type.Owner = owner;
    type.Name = name;
    type.CodeType = ctType;
    // The result of Load is not looked at: an empty body text is what tells ScriptObject that
    // there is nothing to script.
    type.Load();
    const QString body = type.GetBodyCreateScript();
    return body.isEmpty() ? QString() : withSlash(body);
}

// Writes the header, then a package's body, then grants and synonyms, which need the unit to
// exist. Header and body get a slash each, as they are separate units.
QString codeScript(TProcSource &code)
{
    QString text;
    if (!code.Source.isEmpty())
        text += withSlash(code.GetCreateScript());
    // A type gets its header alone here. Its body is the separate kind TYPE BODY, which
    // ScriptSchema writes much later, once the objects it may use are there.
    if (code.CodeType == ctPackage && !code.BodySource.isEmpty())
        text += withSlash(code.GetBodyCreateScript());
    const QString grants = code.Grants->GetScript();
    const QString synonyms = code.Synonyms->GetCreateScript();
    if (!grants.isEmpty() || !synonyms.isEmpty())
        text += grants + synonyms;
    return text;
}

// A trigger's script runs as a script of its own: an enabled one ends at a "/" line too.
QString triggerScript(const TTrigger &t)
{
    const QString text = t.GetCreateScript();
    // A disabled trigger's text ends with the DISABLE statement, which is plain SQL, so a slash at
    // the end would have no PL/SQL block to close.
    return t.Status == QLatin1String("DISABLED") ? text + CRLF() : withSlash(text);
}

// A queue table is made by a PL/SQL call, which runs to its "/" line.
QString tableScript(const TTable &t, QString *foreignKeys)
{
    QString text = t.GetCreateScript();
    // With a null pointer the foreign keys stay in the table's script, as a single table needs
    // them. Otherwise they are moved to the caller's string, which grows from table to table.
    if (foreignKeys) {
        for (int i = 0; i < t.Constraints->Count(); ++i) {
            const TConstraint &c = *t.Constraints->Items(i);
            if (c.ConstraintKind != ckForeignKey)
                continue;
            // The text has to match what the table script contains exactly, including the two line
            // breaks. If the format of the table script changes, the search fails and the key
            // simply stays with its table instead of getting lost.
            const QString statement = c.GetCreateScript() + CRLF() + CRLF();
            if (text.contains(statement)) {
                text.remove(text.indexOf(statement), statement.size());
                *foreignKeys += statement;
            }
        }
    }
    if (t.Kind == tkQueue) {
        const QString end = QStringLiteral("END ;") + CRLF();
        const qsizetype at = text.indexOf(end);
        // The slash goes right behind the first END line rather than at the end of the text, so
        // statements after the PL/SQL call still run on their own.
        if (at >= 0)
            text.insert(at + end.size(), kSlash + CRLF());
    }
    return text;
}

// Fills in the three fields that Load depends on and returns the address of the same object, so
// that Load can be chained to it. The object stays the caller's. T must have Session, Owner and
// Name; TUser has no Owner and is therefore set up by hand.
template<typename T>
T *prepared(T &object, OraSession *session, const QString &owner, const QString &name)
{
    object.Session = session;
    object.Owner = owner;
    object.Name = name;
    return &object;
}

// TYPE BODY is not in the map, since ScriptObject handles it through typeBodyScript. The map is
// built on the first call and shared afterwards.
const QHash<QString, TCodeType> &codeTypes()
{
    static const QHash<QString, TCodeType> types = {{QStringLiteral("PROCEDURE"), ctProcedure},
        {QStringLiteral("PACKAGE"), ctPackage}, {QStringLiteral("PACKAGE BODY"), ctPackageBody},
        {QStringLiteral("FUNCTION"), ctFunction}, {QStringLiteral("TYPE"), ctType}};
    return types;
}

} // namespace

// The spellings have to match the comparisons in ScriptObject and the keys of codeTypes. A kind
// added here alone would be accepted by ScriptableKind and then end as an unknown kind.
const QStringList &ScriptableKinds()
{
    static const QStringList kinds = {QStringLiteral("TABLE"), QStringLiteral("VIEW"),
        QStringLiteral("MATERIALIZED VIEW"), QStringLiteral("MATERIALIZED VIEW LOG"),
        QStringLiteral("TRIGGER"), QStringLiteral("SEQUENCE"), QStringLiteral("SYNONYM"),
        QStringLiteral("DATABASE LINK"), QStringLiteral("DIRECTORY"), QStringLiteral("PROCEDURE"),
        QStringLiteral("FUNCTION"), QStringLiteral("PACKAGE"), QStringLiteral("PACKAGE BODY"),
        QStringLiteral("TYPE"), QStringLiteral("TYPE BODY"), QStringLiteral("CLUSTER"),
        QStringLiteral("USER"), QStringLiteral("TABLESPACE"), QStringLiteral("ROLLBACK SEGMENT")};
    return kinds;
}

// Turns what a user may type into the spelling ScriptObject expects, or into an empty string for
// an unknown kind. Example: "mview_log" becomes "MVIEW LOG" and, through the alias, "MATERIALIZED
// VIEW LOG".
QString ScriptableKind(const QString &text)
{
    QString kind = text.toUpper().replace(QLatin1Char('_'), QLatin1Char(' ')).simplified();
    static const QHash<QString, QString> aliases
        = {{QStringLiteral("MVIEW"), QStringLiteral("MATERIALIZED VIEW")},
            {QStringLiteral("MVIEW LOG"), QStringLiteral("MATERIALIZED VIEW LOG")},
            {QStringLiteral("DB LINK"), QStringLiteral("DATABASE LINK")},
            {QStringLiteral("DBLINK"), QStringLiteral("DATABASE LINK")}};
    // The second argument is the default, so a kind without an alias stays as it is.
    kind = aliases.value(kind, kind);
    return ScriptableKinds().contains(kind) ? kind : QString();
}

// The kind must already have the spelling ScriptableKind returns, as it is compared exactly. On
// false the script is empty, and error, when given, says why. A failing query is not reported that
// way: its exception passes through to the caller.
bool ScriptObject(OraSession *session, const QString &kind, const QString &owner, const QString &name,
    QString &script, QString *error)
{
    // Example: "table SCOTT.EMP does not exist, or you may not see it". The dictionary views give
    // no row in either case, so the two cannot be told apart.
    auto notFound = [&]() {
        if (error)
            *error = kind.toLower() + QLatin1Char(' ')
                + (owner.isEmpty() ? name : owner + QLatin1Char('.') + name)
                + QStringLiteral(" does not exist, or you may not see it");
        return false;
    };
    script.clear();
    if (kind == QLatin1String("TABLE")) {
        TTable t;
        if (!prepared(t, session, owner, name)->Load())
            return notFound();
        script = tableScript(t, nullptr);
    } else if (kind == QLatin1String("VIEW")) {
        TView v;
        if (!prepared(v, session, owner, name)->Load())
            return notFound();
        script = v.GetCreateScript();
    } else if (kind == QLatin1String("MATERIALIZED VIEW")) {
        TMaterializedView m;
        if (!prepared(m, session, owner, name)->Load())
            return notFound();
        script = m.GetCreateScript() + QLatin1Char(';') + CRLF();
    } else if (kind == QLatin1String("MATERIALIZED VIEW LOG")) {
        TMaterializedViewLog l;
        if (!prepared(l, session, owner, name)->Load())
            return notFound();
        script = l.GetCreateScript() + QLatin1Char(';') + CRLF();
    } else if (kind == QLatin1String("TRIGGER")) {
        TTrigger t;
        if (!prepared(t, session, owner, name)->Load())
            return notFound();
        script = triggerScript(t);
    } else if (kind == QLatin1String("SEQUENCE")) {
        TSequence s;
        if (!prepared(s, session, owner, name)->Load())
            return notFound();
        script = s.GetCreateScript();
    } else if (kind == QLatin1String("SYNONYM")) {
        TSynonyms s;
        // Whether the synonym was found is judged by its target, since every synonym names one.
        prepared(s, session, owner, name)->Load();
        if (s.TableName.isEmpty())
            return notFound();
        script = s.GetCreateScript() + CRLF();
    } else if (kind == QLatin1String("DATABASE LINK")) {
        TDBLink l;
        if (!prepared(l, session, owner, name)->Load())
            return notFound();
        script = l.GetCreateScript() + CRLF();
        // The reminder is a comment line ahead of the script. A link without a user name does not
        // get it.
        if (!l.UserName.isEmpty())
            script = QStringLiteral("-- the password is never read back: replace ")
                + TDBLink::PasswordPlaceholder() + CRLF() + script;
    } else if (kind == QLatin1String("DIRECTORY")) {
        TDBDirectory d;
        // Oracle keeps directories under SYS, so the owner passed in plays no part in the lookup.
        if (!prepared(d, session, QStringLiteral("SYS"), name)->Load())
            return notFound();
        script = d.GetCreateScript() + QLatin1Char(';') + CRLF() + d.GetGrantScript();
    } else if (kind == QLatin1String("TYPE BODY")) {
        script = typeBodyScript(session, owner, name);
        if (script.isEmpty())
            return notFound();
    } else if (codeTypes().contains(kind)) {
        TProcSource code;
        // CodeType has to be set before Load, because one class serves several kinds of code and
        // is told here which one to read.
        prepared(code, session, owner, name)->CodeType = codeTypes().value(kind);
        if (!code.Load())
            return notFound();
        script = codeScript(code);
    } else if (kind == QLatin1String("CLUSTER")) {
        TCluster c;
        if (!prepared(c, session, owner, name)->Load())
            return notFound();
        script = c.GetCreateScript();
    } else if (kind == QLatin1String("USER")) {
        // Users, and the tablespaces and rollback segments below, belong to no schema, so the
        // owner matters just for the error message.
        TUser u;
        u.Session = session;
        u.Name = name;
        if (!u.Load())
            return notFound();
        script = u.GetCreateScript() + CRLF();
    } else if (kind == QLatin1String("TABLESPACE")) {
        TTablespace t;
        t.Session = session;
        t.Name = name;
        if (!t.Load())
            return notFound();
        script = t.GetCreateScript() + CRLF();
    } else if (kind == QLatin1String("ROLLBACK SEGMENT")) {
        TRollbackSegment r;
        r.Session = session;
        r.Name = name;
        if (!r.Load())
            return notFound();
        script = r.GetCreateScript() + CRLF();
    } else {
        if (error)
            *error = QStringLiteral("unknown object kind ") + kind;
        return false;
    }
    return true;
}

namespace {

// Returns the first column of a query, in the query's order. The SQL must use :pOwner, the one
// value bound here; it may appear several times.
QStringList names(OraSession *session, const QString &sql, const QString &owner)
{
    OraQuery q(session);
    OpenQuery(q, sql, {{QStringLiteral("pOwner"), owner}});
    q.fetchAll();
    QStringList list;
    for (q.first(); !q.eof(); q.next())
        list << q.text(0);
    return list;
}

// The type is spelled as in ALL_OBJECTS, which shows just the objects this session may see.
QStringList objectsOfType(OraSession *session, const QString &owner, const QString &type)
{
    OraQuery q(session);
    OpenQuery(q,
        QStringLiteral(
            "Select object_name from ALL_OBJECTS where owner = :pOwner   and object_type = :pType order "
            "by object_name"),
        {{QStringLiteral("pOwner"), owner}, {QStringLiteral("pType"), type}});
    q.fetchAll();
    QStringList list;
    for (q.first(); !q.eof(); q.next())
        list << q.text(0);
    return list;
}

// The objects of one type (views, types) in an order in which each comes after those of the
// same type it reads.
QStringList inDependencyOrder(OraSession *session, const QString &owner, const QString &type)
{
    const QStringList views = objectsOfType(session, owner, type);
    // Maps an object to those of the same type and owner that it reads.
    QHash<QString, QStringList> reads;
    OraQuery q(session);
    OpenQuery(q,
        QStringLiteral(
            "Select name, referenced_name from ALL_DEPENDENCIES where owner = :pOwner   and type = :pType "
            "  and referenced_owner = :pOwner   and referenced_type = :pType"),
        {{QStringLiteral("pOwner"), owner}, {QStringLiteral("pType"), type}});
    q.fetchAll();
    for (q.first(); !q.eof(); q.next())
        reads[q.text(0)] << q.text(1);
    QStringList ordered;
    QSet<QString> placed, visiting;
    // Places what an object reads before the object itself, going as deep as needed. Example: with
    // A reading B, the list A, B leads to place(A), which first calls place(B), so the order
    // becomes B, A; the later call for B finds it placed and does nothing.
    std::function<void(const QString &)> place = [&](const QString &v) {
        // The placed test prevents duplicates, the visiting test ends the recursion when objects
        // refer to each other in a circle, and the last one skips names that are not in the list
        // to be ordered.
        if (placed.contains(v) || visiting.contains(v) || !views.contains(v))
            return;
        visiting.insert(v);
        for (const QString &r : reads.value(v))
            place(r);
        visiting.remove(v);
        placed.insert(v);
        ordered << v;
    };
    for (const QString &v : views)
        place(v);
    return ordered;
}

// Collects the script piece by piece. The warnings list belongs to the caller, may be null and
// must outlive the writer.
class SchemaWriter
{
public:
    SchemaWriter(const QString &owner, QStringList *warnings)
        : m_owner(owner)
        , m_warnings(warnings)
    { }

    // Adds what make() renders under a heading; a failure becomes a comment and a warning.
    void add(const QString &kind, const QString &name, const std::function<QString()> &make)
    {
        // The text is made inside the try block, which is why callers pass a function and not a
        // finished string. It is also made before the heading is written, so a failure leaves no
        // heading without a script.
        try {
            const QString text = make();
            // Empty text means the object was not found, for example because it was dropped after
            // its name was listed. It is skipped without a warning.
            if (text.isEmpty())
                return;
            m_script += QStringLiteral("-- ") + kind + QLatin1Char(' ') + m_owner + QLatin1Char('.') + name
                + CRLF() + text;
            // Keeps the next heading from landing on the last line of this script.
            if (!m_script.endsWith(CRLF()))
                m_script += CRLF();
            m_script += CRLF();
        } catch (const OraError &e) {
            warn(kind, name, e.message());
        } catch (const DataSetError &e) {
            warn(kind, name, e.message());
        }
    }
    void addText(const QString &text) { m_script += text; }
    QString script() const { return m_script; }

private:
    void warn(const QString &kind, const QString &name, const QString &message)
    {
        // Database messages can span several lines. Folding them into one keeps the whole message
        // behind the "--"; a second line would otherwise be run as SQL.
        const QString line = kind + QLatin1Char(' ') + m_owner + QLatin1Char('.') + name
            + QStringLiteral(": ") + message.simplified();
        m_script += QStringLiteral("-- left out: ") + line + CRLF() + CRLF();
        if (m_warnings)
            *m_warnings << line;
    }

    QString m_owner;
    QStringList *m_warnings;
    QString m_script;
};

} // namespace

QString ScriptSchema(OraSession *session, const QString &owner, QStringList *warnings)
{
    SchemaWriter w(owner, warnings);
    // Gives a function that renders one object when the writer calls it. The inner lambda copies
    // kind and name, so it does not depend on the strings passed in.
    auto scriptOf = [&](const QString &kind, const QString &name) {
        return [=]() {
            QString text;
            // The result is not needed: on false the text is empty, and the writer skips it.
            ScriptObject(session, kind, owner, name, text);
            return text;
        };
    };
    // Types come first because columns, views and code can be declared with them, and among
    // themselves in dependency order.
    for (const QString &name : inDependencyOrder(session, owner, QStringLiteral("TYPE")))
        w.add(QStringLiteral("TYPE"), name, scriptOf(QStringLiteral("TYPE"), name));
    for (const QString &name : objectsOfType(session, owner, QStringLiteral("SEQUENCE")))
        w.add(QStringLiteral("SEQUENCE"), name, scriptOf(QStringLiteral("SEQUENCE"), name));
    for (const QString &name :
        names(session,
            QStringLiteral("Select db_link from ALL_DB_LINKS where owner = :pOwner order by db_link"), owner))
        w.add(QStringLiteral("DATABASE LINK"), name, scriptOf(QStringLiteral("DATABASE LINK"), name));
    // A clustered table names its cluster when it is created, so clusters go ahead of the tables.
    for (const QString &name : objectsOfType(session, owner, QStringLiteral("CLUSTER")))
        w.add(QStringLiteral("CLUSTER"), name, scriptOf(QStringLiteral("CLUSTER"), name));

    // Tables, but not the containers of materialized views nor the tables of their logs, which
    // those statements make.
    const QStringList madeByOthers = names(session,
        QStringLiteral(
            "Select mview_name from ALL_MVIEWS where owner = :pOwner union all select log_table from "
            "ALL_MVIEW_LOGS where log_owner = :pOwner"),
        owner);
    // Collected over all tables and written after them, because a key may point to a table that
    // comes later by name. Example: CHILD is created before PARENT, and its key to PARENT works
    // only once both exist.
    QString foreignKeys;
    for (const QString &name : objectsOfType(session, owner, QStringLiteral("TABLE"))) {
        if (madeByOthers.contains(name))
            continue;
        // Capturing by reference is fine because the writer calls the function before add returns.
        // ScriptObject is not used here, as it would leave the foreign keys inside the table's
        // script.
        w.add(QStringLiteral("TABLE"), name, [&, name]() {
            TTable t;
            if (!prepared(t, session, owner, name)->Load())
                return QString();
            return tableScript(t, &foreignKeys);
        });
    }
    if (!foreignKeys.isEmpty())
        w.addText(QStringLiteral("-- foreign keys of ") + owner + CRLF() + foreignKeys);

    // Views follow the tables they read, and a view that reads another view comes after it.
    for (const QString &name : inDependencyOrder(session, owner, QStringLiteral("VIEW")))
        w.add(QStringLiteral("VIEW"), name, scriptOf(QStringLiteral("VIEW"), name));
    for (const QString &name : names(session,
             QStringLiteral("Select master from ALL_MVIEW_LOGS where log_owner = :pOwner order by master"),
             owner))
        w.add(QStringLiteral("MATERIALIZED VIEW LOG"), name,
            scriptOf(QStringLiteral("MATERIALIZED VIEW LOG"), name));
    // Materialized views come after the logs, since a fast refresh needs the log on its master
    // table to exist when the view is created.
    for (const QString &name : objectsOfType(session, owner, QStringLiteral("MATERIALIZED VIEW")))
        w.add(QStringLiteral("MATERIALIZED VIEW"), name, scriptOf(QStringLiteral("MATERIALIZED VIEW"), name));

    // Package and type headers before bodies; each unit is compiled when it is made.
    for (const char *kind : {"PACKAGE", "FUNCTION", "PROCEDURE", "TYPE BODY"}) {
        // PACKAGE BODY is missing from the row because codeScript writes a package's body right
        // after its header. Type headers were written at the start, so just their bodies are left.
        const QString k = QLatin1String(kind);
        for (const QString &name : objectsOfType(session, owner, k))
            w.add(k, name, scriptOf(k, name));
    }
    // Triggers are chosen by their own owner, so those on another schema's tables are included.
    // They come after the tables, views and code they may use.
    for (const QString &name : names(session,
             QStringLiteral(
                 "Select trigger_name from ALL_TRIGGERS where owner = :pOwner order by trigger_name"),
             owner))
        w.add(QStringLiteral("TRIGGER"), name, scriptOf(QStringLiteral("TRIGGER"), name));

    // The schema's synonyms for objects of other schemas (those for its own objects came with them).
    for (const QString &name : names(session,
             QStringLiteral(
                 "Select synonym_name from ALL_SYNONYMS where owner = :pOwner   and (table_owner is null or "
                 "table_owner <> :pOwner or db_link is not null) order by synonym_name"),
             owner))
        w.add(QStringLiteral("SYNONYM"), name, scriptOf(QStringLiteral("SYNONYM"), name));
    // Objects that failed appear in the text as "-- left out" lines, so one of them does not cost
    // the whole script. An error in one of the queries that list the names is not caught here and
    // ends the call.
    return w.script();
}
