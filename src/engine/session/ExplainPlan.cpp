// EXPLAIN PLAN of a session: SQLite's query plan of the translated statement, told in Oracle's
// operations (TABLE ACCESS FULL, INDEX UNIQUE SCAN, SORT ORDER BY, ...) and written into the
// plan table.
#include "engine/catalog/LocalCatalog.h"
#include "engine/core/SqliteUtil.h"
#include "engine/functions/SqlFunctions.h"
#include "engine/session/SessionCore.h"
#include "engine/session/SessionInternals.h"

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

namespace {

// SQLite lists the tables of a join as siblings, in the order its nested loops visit them;
// Oracle shows each join as a step of its own over its two inputs, left-deep: ((A B) C). An
// inner table reached through an index is joined by NESTED LOOPS, one scanned in full by HASH
// JOIN. Then the steps are numbered in the order Oracle's plan reads (each before its children)
// and their depth set.
template<typename Step>
void joinSteps(std::vector<Step> &steps)
{
    // A step counts as an input of a join when it reads a table or a view. INDEX steps hang below
    // their TABLE ACCESS and SORT, HASH, FILTER and UNION-ALL are no sources, so those keep the
    // parent they came with.
    const auto isSource = [](const Step &s) {
        return s.operation == QLatin1String("TABLE ACCESS") || s.operation == QLatin1String("VIEW");
    };
    // Where each step stands among its siblings: a join stands where its first table stood.
    std::vector<size_t> order(steps.size());
    for (size_t i = 0; i < steps.size(); ++i)
        order[i] = i;
    // The count is fixed before joins are appended, so the loops below look at the steps SQLite
    // gave and do not take a new join for a parent or a source.
    const size_t original = steps.size();
    for (size_t p = 0; p < original; ++p) {
        std::vector<size_t> sources;
        for (size_t c = 0; c < original; ++c)
            if (steps[c].parent == int(p) && isSource(steps[c]))
                sources.push_back(c);
        // One table alone needs no join and stays directly under its parent.
        if (sources.size() < 2)
            continue;
        // With A, B, C as steps 1, 2, 3 under step 0: join 4 takes A and B, then becomes the outer
        // input of join 5, which takes 4 and C. The tree ends as 0 -> 5 -> (4 -> (A, B), C).
        size_t outer = sources[0];
        for (size_t k = 1; k < sources.size(); ++k) {
            Step join;
            join.id = int(steps.size());
            join.parent = int(p);
            join.operation = steps[sources[k]].options == QLatin1String("FULL")
                ? QStringLiteral("HASH JOIN")
                : QStringLiteral("NESTED LOOPS");
            steps[outer].parent = join.id;
            steps[sources[k]].parent = join.id;
            // Appending may move the vector's storage, which is why steps are addressed by index
            // here and not held by reference.
            steps.push_back(join);
            // The join inherits the place of the first table. In the example join 4 gets place 1
            // and C has place 3, so the sort below puts the join before C although its index is
            // higher.
            order.push_back(order[sources[0]]);
            outer = size_t(join.id);
        }
    }
    // Renumbered in the order Oracle's plan reads: each step before its children.
    std::vector<std::vector<size_t>> children(steps.size());
    // The root is the step with parent -1; the walk below starts from it and reaches the rest
    // through their parents.
    size_t root = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].parent < 0)
            root = i;
        else
            children[size_t(steps[i].parent)].push_back(i);
    }
    for (auto &list : children)
        std::stable_sort(
            list.begin(), list.end(), [&order](size_t a, size_t b) { return order[a] < order[b]; });
    std::vector<Step> ordered;
    std::vector<int> newId(steps.size(), -1);
    std::vector<std::pair<size_t, int>> pending {{root, 0}};
    // A depth-first walk with its own stack. Children are pushed in reverse so that the first
    // child is popped first, and its whole subtree is numbered before the next sibling.
    while (!pending.empty()) {
        const auto [i, depth] = pending.back();
        pending.pop_back();
        newId[i] = int(ordered.size());
        ordered.push_back(steps[i]);
        ordered.back().depth = depth;
        for (auto it = children[i].rbegin(); it != children[i].rend(); ++it)
            pending.push_back({*it, depth + 1});
    }
    // Ids and parents still hold the old numbers here and are translated together. Afterwards a
    // step's id equals its index in the vector, which explainPlan relies on when it rolls up
    // costs.
    for (Step &st : ordered) {
        st.id = newId[size_t(st.id)];
        if (st.parent >= 0)
            st.parent = newId[size_t(st.parent)];
    }
    steps = std::move(ordered);
}

} // namespace

// EXPLAIN PLAN: the plan SQLite chose for the translated statement, told in Oracle's terms and
// written into the plan table in the current transaction.
void SessionCore::explainPlan(const Statement &st)
{
    const Statement &inner = *st.explained;
    Translation t;
    // The statement is translated just as it would be for running, since SQLite can plan only its
    // own SQL. Kinds other than queries and the four DML statements end in ORA-00905.
    if (inner.kind == Statement::Query)
        t = translateQuery(*inner.select, *m_catalog, inner.text);
    else if (inner.kind == Statement::Insert || inner.kind == Statement::Update
        || inner.kind == Statement::Delete || inner.kind == Statement::Merge)
        t = translateDml(inner, *m_catalog);
    else
        fail(905, QStringLiteral("missing keyword"));
    // The plan table is looked up before any planning, so a wrong INTO name fails without a row
    // written.
    auto plan = m_catalog->findRelation(st.planTable.owner, st.planTable.name);
    if (!plan)
        fail(2404, QStringLiteral("specified plan table not found"));

    // Alias -> object of the translated text ("OWNER.NAME" AS s1).
    QHash<QString, QPair<QString, QString>> aliases;
    // Group 1 is the owner, 2 the object and 3 the alias: "HR.EMP" AS s1 gives s1 -> (HR, EMP).
    // SQLite's plan names tables by alias, so this map is what leads back to the real names.
    static const QRegularExpression aliasRe(QStringLiteral("\"([^\".]+)\\.([^\"]+)\" AS (s\\d+|t)\\b"));
    for (const QString &sqlText : t.sql)
        for (auto it = aliasRe.globalMatch(sqlText); it.hasNext();) {
            const auto m = it.next();
            aliases.insert(m.captured(3), qMakePair(m.captured(1), m.captured(2)));
        }

    // One row of the plan. Parent -1 marks the root, and joinSteps needs id, parent, operation,
    // options and depth under these names.
    struct Step
    {
        int id = 0, parent = -1, position = 1;
        QString operation, options, owner, object, objectType;
        double cost = 1, cardinality = 1;
        int depth = 0;
    };
    std::vector<Step> steps;
    // The order must match the numbers kindIndex gives below; a query takes index 0.
    static const char *const stmtOps[]
        = {"SELECT STATEMENT", "INSERT STATEMENT", "UPDATE STATEMENT", "DELETE STATEMENT", "MERGE STATEMENT"};
    const int kindIndex = inner.kind == Statement::Insert ? 1
        : inner.kind == Statement::Update                 ? 2
        : inner.kind == Statement::Delete                 ? 3
        : inner.kind == Statement::Merge                  ? 4
                                                          : 0;
    // The statement itself is step 0, the root to which the top nodes of each translated text are
    // attached.
    steps.push_back(Step {0, -1, 1, QString::fromLatin1(stmtOps[kindIndex]), {}, {}, {}, {}, 1, 1});
    QHash<int, int> byNode; // SQLite plan node -> our step id
    for (const QString &sqlText : t.sql) {
        // EXPLAIN QUERY PLAN describes the statement without running it, so explaining a DELETE
        // removes nothing.
        sqlite3_stmt *stmt = prepare(m_db, QStringLiteral("EXPLAIN QUERY PLAN ") + sqlText);
        // The guard finalizes the statement when an error below leaves the loop early, too.
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> guard(stmt, &sqlite3_finalize);
        // SQLite numbers parameters from 1. NULL will do for each, as no row is computed.
        for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i)
            sqlite3_bind_null(stmt, i);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const int node = sqlite3_column_int(stmt, 0);
            const int parentNode = sqlite3_column_int(stmt, 1);
            const QString detail
                = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 3)));
            Step s;
            s.id = int(steps.size());
            // SQLite gives its top nodes parent 0, which is not in the map, so they fall back to
            // step 0. A parent is listed before its children and is therefore already mapped.
            s.parent = byNode.value(parentNode, 0);
            // Groups: 1 SCAN or SEARCH, 2 the table's alias, 3 the kind of index, 4 the index
            // name, 5 the conditions. "SEARCH s1 USING INDEX HR.EMP_IX (DEPTNO=?)" gives SEARCH,
            // s1, nothing, HR.EMP_IX and DEPTNO=?.
            static const QRegularExpression scan(
                QStringLiteral("^(SCAN|SEARCH) (\\S+)(?: USING (COVERING |INTEGER PRIMARY KEY|PRIMARY "
                               "KEY|AUTOMATIC COVERING |AUTOMATIC )?(?:INDEX )?(\\S+)?(?: \\((.*)\\))?)?"));
            const auto m = scan.match(detail);
            if (m.hasMatch()) {
                // An alias that is not in the map yields an empty pair; the step then shows
                // SQLite's own name and no owner.
                const auto obj = aliases.value(m.captured(2));
                s.operation = QStringLiteral("TABLE ACCESS");
                s.owner = obj.first;
                s.object = obj.second.isEmpty() ? m.captured(2) : obj.second;
                s.objectType = QStringLiteral("TABLE");
                // A scan that names no index reads the whole table. Cost 3 and cardinality 100 are
                // fixed figures, not taken from statistics; joinSteps reads FULL as the sign for a
                // HASH JOIN.
                if (m.captured(1) == QLatin1String("SCAN") && m.captured(4).isEmpty()) {
                    s.options = QStringLiteral("FULL");
                    s.cost = 3;
                    s.cardinality = 100;
                    steps.push_back(s);
                } else {
                    // Access through an index takes two steps, the table and below it the index.
                    // The table is pushed first so that the index gets the next id.
                    s.options = QStringLiteral("BY INDEX ROWID");
                    steps.push_back(s);
                    Step ix;
                    ix.id = int(steps.size());
                    ix.parent = s.id;
                    ix.operation = QStringLiteral("INDEX");
                    QString index = m.captured(4);
                    // These indexes carry no name of the user's, so the table's primary key
                    // constraint lends its own, or SYS_PK if there is none. HR.EMP with key EMP_PK
                    // becomes HR.EMP_PK, split at the first dot below.
                    if (index.startsWith(QLatin1String("sqlite_autoindex_"))
                        || m.captured(3).contains(QLatin1String("PRIMARY KEY"))) {
                        const QString pk = queryValue(m_db,
                            QStringLiteral("SELECT constraint_name FROM \"vm$constraints\" WHERE owner = ? "
                                           "AND table_name = ? AND constraint_type = 'P'"),
                            {obj.first, obj.second})
                                               .toString();
                        index = obj.first + QLatin1Char('.') + (pk.isEmpty() ? QStringLiteral("SYS_PK") : pk);
                    }
                    ix.owner = index.section(QLatin1Char('.'), 0, 0);
                    ix.object = index.section(QLatin1Char('.'), 1);
                    ix.objectType = QStringLiteral("INDEX");
                    // Judged by the text of the conditions: "A=?" counts as unique, "A=? AND B>?"
                    // as a range, and no conditions as not unique.
                    const bool unique = m.captured(5).count(QLatin1Char('=')) > 0
                        && !m.captured(5).contains(QLatin1Char('<'))
                        && !m.captured(5).contains(QLatin1Char('>'));
                    ix.options = m.captured(1) == QLatin1String("SCAN") ? QStringLiteral("FULL SCAN")
                        : unique                                        ? QStringLiteral("UNIQUE SCAN")
                                                                        : QStringLiteral("RANGE SCAN");
                    steps.push_back(ix);
                }
            } else if (detail.startsWith(QLatin1String("USE TEMP B-TREE FOR ORDER BY"))) {
                s.operation = QStringLiteral("SORT");
                s.options = QStringLiteral("ORDER BY");
                steps.push_back(s);
            } else if (detail.startsWith(QLatin1String("USE TEMP B-TREE FOR GROUP BY"))
                || detail.startsWith(QLatin1String("USE TEMP B-TREE FOR DISTINCT"))) {
                s.operation = detail.contains(QLatin1String("DISTINCT")) ? QStringLiteral("HASH")
                                                                         : QStringLiteral("HASH");
                s.options = detail.contains(QLatin1String("DISTINCT")) ? QStringLiteral("UNIQUE")
                                                                       : QStringLiteral("GROUP BY");
                steps.push_back(s);
            } else if (detail.startsWith(QLatin1String("COMPOUND QUERY"))
                || detail.startsWith(QLatin1String("MERGE"))) {
                s.operation = QStringLiteral("UNION-ALL");
                steps.push_back(s);
            } else if (detail.contains(QLatin1String("SUBQUERY"))) {
                s.operation = QStringLiteral("FILTER");
                steps.push_back(s);
            } else {
                // Other details, such as a CO-ROUTINE, become a VIEW, which joinSteps accepts as
                // an input of a join.
                s.operation = QStringLiteral("VIEW");
                steps.push_back(s);
            }
            // The node maps to the table step and not to its index step, so later children of the
            // node hang below the table.
            byNode.insert(node, s.id);
        }
        if (rc != SQLITE_DONE)
            throw sqliteError(m_db, rc);
    }
    // This has to come before positions and costs are set, because it adds steps and renumbers the
    // ones there are.
    joinSteps(steps);
    // Positions among siblings, costs rolled up to the parents.
    QHash<int, int> childCount;
    // The steps now stand in reading order, so counting per parent numbers siblings 1, 2, 3 from
    // left to right.
    for (Step &s : steps)
        if (s.parent >= 0)
            s.position = ++childCount[s.parent];
    // Walking backwards meets children before their parent, so a total is complete when it is
    // passed up. Two full scans of cost 3 under a HASH JOIN of 1 make 7, and the statement above
    // it 8; cardinality takes the largest value, here 100.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (it->parent >= 0) {
            steps[size_t(it->parent)].cost += it->cost;
            steps[size_t(it->parent)].cardinality
                = std::max(steps[size_t(it->parent)].cardinality, it->cardinality);
        }
    // Translation and planning errors have been thrown by now, so a statement that cannot be
    // explained leaves no partial plan behind.
    beginWrite();
    const QString target = plan->storage;
    const QString plainTarget = QStringLiteral("temp.") + quoteIdent(target);
    // The plan table may be a temporary one. A table of that name in this connection's temp schema
    // is preferred to one in the main file.
    const bool temp
        = queryValue(m_db, QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE name = ?"), {target})
              .isValid();
    const QString into = temp ? plainTarget : quoteIdent(target);
    const QString now = dateToStorage(QDateTime::currentDateTime());
    for (const Step &s : steps) {
        // Empty texts and the root's parent are stored as NULL. The root alone names an optimizer,
        // and its POSITION holds the total cost. The remaining figures are derived: cost 8 and
        // cardinality 100 give BYTES 2000, CPU_COST 56000 and IO_COST 8.
        SqlStmt(m_db,
            QStringLiteral("INSERT INTO %1 (\"STATEMENT_ID\", \"PLAN_ID\", \"TIMESTAMP\", \"OPERATION\", "
                           "\"OPTIONS\", \"OBJECT_OWNER\", "
                           "\"OBJECT_NAME\", \"OBJECT_TYPE\", \"OPTIMIZER\", \"ID\", \"PARENT_ID\", "
                           "\"DEPTH\", \"POSITION\", \"COST\", "
                           "\"CARDINALITY\", \"BYTES\", \"CPU_COST\", \"IO_COST\") VALUES "
                           "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                .arg(into))
            .bind(1, st.statementId.isEmpty() ? QVariant() : QVariant(st.statementId))
            .bind(2, 1)
            .bind(3, now)
            .bind(4, s.operation)
            .bind(5, s.options.isEmpty() ? QVariant() : QVariant(s.options))
            .bind(6, s.owner.isEmpty() ? QVariant() : QVariant(s.owner))
            .bind(7, s.object.isEmpty() ? QVariant() : QVariant(s.object))
            .bind(8, s.objectType.isEmpty() ? QVariant() : QVariant(s.objectType))
            .bind(9, s.id == 0 ? QVariant(QStringLiteral("ALL_ROWS")) : QVariant())
            .bind(10, s.id)
            .bind(11, s.parent < 0 ? QVariant() : QVariant(s.parent))
            .bind(12, s.depth)
            .bind(13, s.id == 0 ? qint64(s.cost) : s.position)
            .bind(14, qint64(s.cost))
            .bind(15, qint64(s.cardinality))
            .bind(16, qint64(s.cardinality * 20))
            .bind(17, qint64(s.cost * 7000))
            .bind(18, qint64(s.cost))
            .run();
    }
}

} // namespace engine
