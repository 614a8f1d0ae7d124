// Oracle's regular expressions (REGEXP_LIKE and its kin) on QRegularExpression. Oracle reads a
// pattern as POSIX ERE with a few Perl escapes; this unit turns it into PCRE text where the two
// differ (a backslash is literal inside brackets, '$' ends the string only, equivalence and
// collating classes) and maps the match flags i, c, n, m and x.
#pragma once

#include <QRegularExpression>
#include <QString>

namespace engine {

// Throws EngineError: ORA-01760 for an unknown flag, ORA-127xx for a pattern Oracle rejects.
QRegularExpression compileOracleRegex(const QString &pattern, const QString &flags);

// The replacement text of REGEXP_REPLACE for one match: \1..\9 are the groups, \\ a backslash.
QString expandOracleReplacement(const QString &replacement, const QRegularExpressionMatch &match);

} // namespace engine
