// How the object model reads the dictionary: a query opened on a session with its binds.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class OraQuery;

using TQueryBinds = QList<QPair<QString, QVariant>>; // bind name without the colon, value

// Sets q's text and binds and opens it, on its first row. Throws the session's OraError.
void OpenQuery(OraQuery &q, const QString &sql, const TQueryBinds &binds = {});
