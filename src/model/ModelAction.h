// What the object classes of the smaller kinds share: an action run through the statement runner
// with its translated confirmation, a dictionary query copied into a new in-memory table for a
// grid, and the sizes of the storage scripts.
#pragma once

#include "model/ModelQuery.h"

#include <QString>

#include <memory>

class OraSession;
#include "platform/RecordTable.h"

// Runs sql with the message of key (default text defaultText, %s replaced by subject); 1 when it
// ran, 0 when it failed or name is empty (nothing runs then).
int RunObjectAction(OraSession *session, const QString &name, const QString &sql, const char *key,
    const char *defaultText, const QString &subject);

// As RunObjectAction for a text of several statements whose first may be one the runners do not
// run as a script (REVOKE): then each statement runs on its own, in order, to the first failure,
// and the last one carries the message.
int RunScriptAction(OraSession *session, const QString &name, const QString &script, const char *key,
    const char *defaultText, const QString &subject);

// The translated message of key with %s replaced by subject.
QString ObjectMessage(const char *key, const char *defaultText, const QString &subject = QString());

// A new in-memory table (the caller owns it) with every row of sql. Throws the session's OraError.
std::unique_ptr<RecordTable> QueryIntoTable(
    OraSession *session, const QString &sql, const TQueryBinds &binds = {});

// The dependents and depends-on lookups of one object, into new in-memory tables.
std::unique_ptr<RecordTable> ObjectDependents(
    OraSession *session, const QString &owner, const QString &name, const QString &type);
std::unique_ptr<RecordTable> ObjectDependencies(
    OraSession *session, const QString &owner, const QString &name, const QString &type);

class TGrantList;
class TSynonymList;

// Empties both lists and reads the grants on owner.name and the synonyms that point at it.
void LoadGrantsAndSynonyms(TGrantList &grants, TSynonymList &synonyms, OraSession *session,
    const QString &owner, const QString &name);

// A size as the storage scripts write it: general format, up to 15 significant digits, no
// thousands separators, no decimal part for a whole number.
QString SizeText(double value);

// A byte count in the largest of G, M, K that divides it whole (Oracle's size suffixes), else in
// bytes with no unit: 10485760 gives 10 "M", 1536 gives 1536 "".
struct TSizeWithUnit
{
    double Size = 0;
    QString Unit; // "K", "M", "G" or empty (bytes)
};
TSizeWithUnit SizeFromBytes(double bytes);
