// The dictionary queries of the smaller kinds are part of the LOCAL dictionary corpus
// (tests/engine/corpus), which runs each one as SYSTEM and as SCOTT.
#include "model/OraCluster.h"
#include "model/OraDBLink.h"
#include "model/OraDirectory.h"
#include "model/OraMaterializedView.h"
#include "model/OraMaterializedViewLog.h"
#include "model/OraProcSource.h"
#include "model/OraQuota.h"
#include "model/OraRole.h"
#include "model/OraRollbackSegment.h"
#include "model/OraSequence.h"
#include "model/OraSysPrivs.h"
#include "model/OraTablespace.h"
#include "model/OraTriger.h"
#include "model/OraUser.h"
#include "model/OraView.h"

#include "common/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// The check is one-sided: it collects the lines of the corpus scripts, then looks up the text each
// query function returns. A match means a whole line equal character for character, so a corpus
// query has to stand alone on one line, and a different space, letter case or trailing semicolon
// counts as missing.
TEST(ObjectModelQueries, AllAreInTheDictionaryCorpus)
{
    QStringList corpus;
    const QDir dir(QStringLiteral(VELMORA_SOURCE_DIR "/tests/engine/corpus"));
    // entryList gives bare names from this folder alone, not from subfolders, hence filePath
    // before reading. If no script is found the corpus stays empty and every lookup below fails.
    for (const QString &file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files))
        corpus << QString::fromUtf8(testsupport::readAll(dir.filePath(file))).split(QLatin1Char('\n'));
    const QString scott = QStringLiteral("SCOTT");
    // Arguments become part of the text, so each variant needs its own corpus line:
    // GetClusterListQuery with an empty type ends at OWNER = 'SCOTT', while HASH adds a
    // cluster_type condition. A query function added to the model is covered only once it is
    // listed here.
    const QStringList queries = {
        GetSequenceListQuery(scott),
        SequenceQueryText(),
        GetDBLinkListQuery(scott),
        DBLinkQueryText(),
        DirectoryListQueryText(),
        DirectoryQueryText(),
        GetViewListQuery(scott),
        GetViewObjectColumnsQuery(scott),
        ViewQueryText(),
        ViewCheckConstraintQueryText(),
        ViewCommentQueryText(),
        GetTriggerListQuery(scott),
        TriggerQueryText(),
        ObjectTriggersQueryText(),
        TriggerErrorsQueryText(),
        GetStoredCodeListQuery(QStringLiteral("PROCEDURE"), scott),
        SourceQueryText(),
        ArgumentsQueryText(),
        PackageArgumentsQueryText(),
        CodeErrorsQueryText(),
        GetClusterListQuery(scott, QString()),
        GetClusterListQuery(scott, QStringLiteral("HASH")),
        GetClusterColumnsQuery(scott, QStringLiteral("EMP_DEPT_CLU")),
        UserListQueryText(),
        GranteeListQueryText(),
        RoleListQueryText(),
        SystemPrivilegeListQueryText(),
        UserQueryText(),
        UserRolesQueryText(),
        UserPrivilegesQueryText(),
        UserQuotasQueryText(),
        TablespaceListQueryText(),
        TablespaceQueryText(),
        DataFilesQueryText(),
        TempFilesQueryText(),
        RollbackSegmentListQueryText(),
        RollbackSegmentQueryText(),
        MaterializedViewQueryText(),
        MaterializedViewLogQueryText(),
    };
    // EXPECT lets the loop go on after a miss, so one run names all the absent queries.
    for (const QString &q : queries)
        EXPECT_TRUE(corpus.contains(q)) << "MISSING:" << q.toStdString();
}

} // namespace
