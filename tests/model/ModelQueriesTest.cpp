// Every dictionary query of the object model is part of the LOCAL dictionary corpus
// (tests/engine/corpus), which runs each one as SYSTEM and as SCOTT: a query text changed here
// without the corpus would go untested against the dictionary.
#include "model/OraColumns.h"
#include "model/OraConstraint.h"
#include "model/OraGrants.h"
#include "model/OraSynonym.h"

#include "common/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

QStringList corpusLines()
{
    QStringList lines;
    const QDir dir(QStringLiteral(VELMORA_SOURCE_DIR "/tests/engine/corpus"));
    for (const QString &file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files))
        lines << QString::fromUtf8(testsupport::readAll(dir.filePath(file))).split(QLatin1Char('\n'));
    return lines;
}

TEST(ModelQueries, AllAreInTheDictionaryCorpus)
{
    const QStringList corpus = corpusLines();
    ASSERT_FALSE(corpus.isEmpty());
    const QStringList queries = {
        ColumnsQueryText(),
        GetColumnsQuery(QStringLiteral("emp"), QStringLiteral("scott"), QStringLiteral("EMPNO")),
        ConstraintQueryText(),
        ConstraintColumnsQueryText(),
        NamedConstraintsQueryText(),
        GetTableConstraintsQuery(QStringLiteral("'P','U'")),
        GetSynonymListQuery(QStringLiteral("SCOTT")),
        SynonymQueryText(),
        ObjectSynonymsQueryText(),
        ObjectGrantsQueryText(),
    };
    for (const QString &q : queries)
        EXPECT_TRUE(corpus.contains(q)) << q.toStdString();
}

} // namespace
