/*
 * Runs the SQL and scripts of object actions through ExecSQLAndWait and reads dictionary queries
 * into memory. An action first passes the empty-name test, then goes out whole or split into
 * statements, with its confirmation text built by ObjectMessage. Lookups pass through
 * QueryIntoTable, which copies the rows out, so the result outlives the query. The functions keep
 * no state between calls; the session comes from the caller.
 */
#include "model/ModelAction.h"

#include "dbaccess/DBQuery.h"
#include "dbaccess/OraScripts.h"
#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "model/OraGrants.h"
#include "model/OraSynonym.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraSession.h"
#include "platform/oracle/ScriptSplitter.h"

#include <cmath>

QString ObjectMessage(const char *key, const char *defaultText, const QString &subject)
{
    return TranslateString(QLatin1String(key), QLatin1String(defaultText))
        .replace(QLatin1String("%s"), subject);
}

int RunObjectAction(OraSession *session, const QString &name, const QString &sql, const char *key,
    const char *defaultText, const QString &subject)
{
    if (name.isEmpty())
        return 0;
    return ExecSQLAndWait(sql, ObjectMessage(key, defaultText, subject), session) ? 1 : 0;
}

int RunScriptAction(OraSession *session, const QString &name, const QString &script, const char *key,
    const char *defaultText, const QString &subject)
{
    if (name.isEmpty())
        return 0;
    // A text the runner takes as one script goes out in a single call; splitting is for the rest.
    if (IsScriptStatement(script))
        return RunObjectAction(session, name, script, key, defaultText, subject);
    const QList<ScriptStatement> statements = SplitScript(script);
    if (statements.isEmpty())
        return 0;
    // Statements before a failing one have already run and are not undone here, so a 0 can follow
    // a partly applied script.
    for (qsizetype i = 0; i < statements.size(); ++i) {
        const bool last = i == statements.size() - 1;
        if (!ExecSQLAndWait(
                statements[i].text, last ? ObjectMessage(key, defaultText, subject) : QString(), session))
            return 0;
    }
    return 1;
}

std::unique_ptr<RecordTable> QueryIntoTable(OraSession *session, const QString &sql, const TQueryBinds &binds)
{
    auto table = std::make_unique<RecordTable>();
    OraQuery q(session);
    OpenQuery(q, sql, binds);
    q.fetchAll();
    CopyDataSet(q, *table);
    return table;
}

namespace {

TQueryBinds objectBinds(const QString &owner, const QString &name, const QString &type)
{
    return {
        {QStringLiteral("pOwner"), owner}, {QStringLiteral("pName"), name}, {QStringLiteral("pType"), type}};
}

} // namespace

std::unique_ptr<RecordTable> ObjectDependents(
    OraSession *session, const QString &owner, const QString &name, const QString &type)
{
    return QueryIntoTable(session, SqlDependents(), objectBinds(owner, name, type));
}

std::unique_ptr<RecordTable> ObjectDependencies(
    OraSession *session, const QString &owner, const QString &name, const QString &type)
{
    return QueryIntoTable(session, SqlDependencies(), objectBinds(owner, name, type));
}

void LoadGrantsAndSynonyms(TGrantList &grants, TSynonymList &synonyms, OraSession *session,
    const QString &owner, const QString &name)
{
    // Both lists are emptied before their keys change, so no entry of a former object remains
    // beside the new ones.
    grants.Clear();
    grants.Session = session;
    grants.Owner = owner;
    grants.ObjectName = name;
    grants.Load();
    synonyms.Clear();
    synonyms.Session = session;
    synonyms.Owner = owner;
    synonyms.TableName = name;
    synonyms.Load();
}

QString SizeText(double value)
{
    return QString::number(value, 'g', 15);
}

TSizeWithUnit SizeFromBytes(double bytes)
{
    static const struct
    {
        double factor;
        const char *unit;
    } units[] = {{1024.0 * 1024 * 1024, "G"}, {1024.0 * 1024, "M"}, {1024.0, "K"}};
    // Zero must leave here: its remainder by any factor is 0, so the loop would call it 0 "G".
    if (bytes <= 0)
        return {bytes, QString()};
    // Largest factor first, so the first whole division wins: 1572864 leaves a remainder by G and
    // by M, and gives 1536 "K".
    for (const auto &u : units) {
        if (std::fmod(bytes, u.factor) == 0)
            return {bytes / u.factor, QLatin1String(u.unit)};
    }
    return {bytes, QString()};
}
