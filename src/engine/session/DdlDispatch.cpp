// DDL of a session: each statement commits the transaction before it and runs in one of its
// own, handed to the catalog or to the file of its kind of object (ddl/). Compilation errors of
// stored code are recorded with the object and reported once the DDL has committed.
#include "engine/catalog/LocalCatalog.h"
#include "engine/core/SqliteUtil.h"
#include "engine/ddl/CodeDdl.h"
#include "engine/ddl/MviewDdl.h"
#include "engine/ddl/QueueDdl.h"
#include "engine/ddl/StorageDdl.h"
#include "engine/plsql/TriggerFiring.h"
#include "engine/runtime/LocalSessions.h"
#include "engine/session/SessionCore.h"

#include <optional>

namespace engine {

void SessionCore::runDdl(const Statement &st)
{
    // DDL commits the transaction before it, and runs in one of its own.
    commit();
    clearCache();
    beginWrite();
    std::optional<EngineError> warning; // stored with compilation errors: reported once committed
    try {
        // Triggers on the DDL of the database or the schema run in the statement's transaction:
        // a failing one fails the statement. Those of the moment before it are the ones after it,
        // so a trigger the statement creates does not fire for its own creation.
        const SystemEvent event = ddlEvent(st.text);
        const std::vector<qint64> before = systemTriggers(*this, QStringLiteral("BEFORE"), event);
        const std::vector<qint64> after = systemTriggers(*this, QStringLiteral("AFTER"), event);
        fireSystemTriggers(*this, before, event);
        switch (st.kind) {
        case Statement::CreateTable:
            m_catalog->createTable(*st.createTable, st.text);
            break;
        case Statement::AlterTable:
            m_catalog->alterTable(*st.alterTable);
            break;
        case Statement::CreateIndex:
            m_catalog->createIndex(*st.createIndex);
            break;
        case Statement::CreateSequence:
            m_catalog->createSequence(*st.createSequence);
            break;
        case Statement::CreateSynonym:
            m_catalog->createSynonym(*st.createSynonym);
            break;
        case Statement::CreateView:
            m_catalog->createView(*st.createView, st.text);
            break;
        case Statement::CreateUser:
            m_catalog->createUser(*st.createUser);
            break;
        case Statement::Grant:
            m_catalog->grant(*st.grant);
            break;
        case Statement::Drop:
            if (st.drop->objectType == QLatin1String("SEQUENCE"))
                m_instance->dropSequenceCache(
                    (st.drop->name.owner.isEmpty() ? m_env.schema : st.drop->name.owner) + QLatin1Char('.')
                    + st.drop->name.name);
            beforeDropQueues(m_db, m_env, *st.drop);
            beforeDrop(m_db, *m_catalog, m_env, *st.drop);
            beforeDropUserCode(m_db, *m_catalog, m_env, *st.drop);
            m_catalog->drop(*st.drop);
            break;
        case Statement::Comment:
            m_catalog->comment(*st.comment);
            break;
        case Statement::AlterIndex:
            m_catalog->alterIndex(*st.alterTable);
            break;
        case Statement::AlterView:
            m_catalog->alterView(st.target, st.words.value(0) == QLatin1String("COMPILE"));
            break;
        case Statement::Rename:
            m_catalog->rename(st.target.name, st.words.value(0));
            break;
        case Statement::Analyze:
            m_catalog->analyze(st.words.value(0), st.target, st.savepoint, st.words.value(1));
            break;
        case Statement::Truncate:
            m_catalog->truncate(st.target);
            break;
        case Statement::StorageDdl:
            runStorageStatement(m_db, *m_catalog, m_env, *st.storage);
            break;
        case Statement::MviewDdl:
            runMviewStatement(m_db, *m_catalog, m_env, *st.mview, st.text);
            break;
        case Statement::CodeDdl:
            warning = executeCodeDdl(*st.codeDdl, m_db, *m_catalog, m_env);
            break;
        case Statement::QueueDdl:
            runQueueTableCall(m_db, *m_catalog, m_env, *st.queue);
            break;
        default:
            fail(900, QStringLiteral("invalid SQL statement"));
        }
        m_catalog->invalidate();
        fireSystemTriggers(*this, after, event);
        execSql(m_db, QStringLiteral("COMMIT"));
        m_inTransaction = false;
        if (m_state)
            m_state->transactionEnded(true);
    } catch (...) {
        try {
            execSql(m_db, QStringLiteral("ROLLBACK"));
        } catch (const EngineError &) { }
        m_inTransaction = false;
        if (m_state)
            m_state->transactionEnded(false);
        m_catalog->invalidate();
        throw;
    }
    m_catalog->invalidate();
    if (warning)
        throw *warning;
}

} // namespace engine
