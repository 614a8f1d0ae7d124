// The block runner. A block's calls run in order in the session; EXECUTE IMMEDIATE and the query
// of a cursor FOR loop go through the session's own execute, as a call from the client would.
// Arguments are expressions without a table: each is evaluated as a SELECT of it, binds given.
#include "engine/plsql/BlockRunner.h"
#include "engine/catalog/LocalCatalog.h"
#include "engine/core/SqliteUtil.h"
#include "engine/plsql/BuiltinPackage.h"
#include "engine/session/SessionCore.h"
#include "engine/session/SessionInternals.h"
#include "engine/sql/SqlStatement.h"
#include "engine/translate/SqlTranslator.h"

#include <QStringList>

#include <sqlite3.h>

#include <memory>

namespace engine {

namespace {

// Copies an expression tree: the child expressions are owned by unique pointers, so each is cloned
// recursively, while the other members are assigned. The target must be new, since arguments are
// appended to it. A member added to Expr has to be added here too, or it is lost in the copy.
void copyExpr(const Expr &from, Expr &to)
{
    to.kind = from.kind;
    to.text = from.text;
    to.op = from.op;
    to.parts = from.parts;
    to.negated = from.negated;
    to.distinct = from.distinct;
    to.star = from.star;
    to.castType = from.castType;
    to.select = from.select;
    to.over = from.over;
    to.niladic = from.niladic;
    to.pos = from.pos;
    to.end = from.end;
    for (const auto &a : from.args) {
        auto c = std::make_unique<Expr>();
        copyExpr(*a, *c);
        to.args.push_back(std::move(c));
    }
    if (from.elseExpr) {
        to.elseExpr = std::make_unique<Expr>();
        copyExpr(*from.elseExpr, *to.elseExpr);
    }
}

// Wraps the expression in a query of SYS.DUAL, has the translator turn that into SQLite text, and
// cuts the translated expression back out.
QString columnExpressionWithBinds(SessionCore &session, const Expr &e)
{
    // Binds are allowed here, unlike in DDL expressions: translate through a query of DUAL.
    Select s;
    s.kind = Select::Block;
    SelectItem item;
    item.expr.reset(new Expr());
    // The Select owns its items, while e still belongs to the block's call, so the query gets a
    // copy.
    copyExpr(e, *item.expr);
    s.items.push_back(std::move(item));
    auto ref = std::make_unique<TableRef>();
    ref->owner = QStringLiteral("SYS");
    ref->name = QStringLiteral("DUAL");
    s.from.push_back(std::move(ref));
    Translation t = translateQuery(s, session.catalog(), QString());
    QString sql = t.sql.first();
    // "SELECT <expr> AS "..." FROM (SELECT 'X' ...) AS s1": keep the expression only.
    const int from = int(sql.lastIndexOf(QStringLiteral(" FROM (SELECT 'X'")));
    const int as = int(sql.lastIndexOf(QStringLiteral(" AS \""), from));
    // 7 is the length of "SELECT ". In SELECT 1+2 AS "X" FROM ..., as is 10, so the 3 characters
    // 1+2 remain.
    return sql.mid(7, as - 7);
}

} // namespace

// Returns the value in the type SQLite computed: qint64, double or text, and an invalid QVariant
// for NULL.
QVariant evaluateArgument(SessionCore &session, const Expr &e, std::vector<EngineBind> &binds)
{
    sqlite3 *const db = session.db();
    QString sqlText = columnExpressionWithBinds(session, e);
    sqlite3_stmt *stmt = prepare(db, QStringLiteral("SELECT ") + sqlText);
    // The guard finalizes the statement on every way out, including an exception from binding or
    // stepping.
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> guard(stmt, &sqlite3_finalize);
    QStringList names;
    // SQLite numbers parameters from 1. The names are collected in that order without their prefix
    // character, for bindAll to match against the binds.
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i)
        names << QString::fromUtf8(sqlite3_bind_parameter_name(stmt, i)).mid(1);
    bindAll(db, stmt, names, binds);
    const int rc = sqlite3_step(stmt);
    // A SELECT without a table gives exactly one row, so another result code means the evaluation
    // failed.
    if (rc != SQLITE_ROW)
        throw sqliteError(db, rc);
    switch (sqlite3_column_type(stmt, 0)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(stmt, 0));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, 0);
    case SQLITE_NULL:
        return {};
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    }
}

// Assigns to a bind that exists already; the first one whose name matches without regard to case
// gets the value. An expression that is not a bind, or an unknown name, raises an error.
void setBind(std::vector<EngineBind> &binds, const Expr &target, const QVariant &value)
{
    if (target.kind != Expr::Bind)
        fail(6550,
            QStringLiteral("line 1, column %1:\nPLS-00363: expression cannot be used as an assignment target")
                .arg(target.pos + 1));
    for (EngineBind &b : binds)
        if (b.name.compare(target.text, Qt::CaseInsensitive) == 0) {
            b.value = value;
            return;
        }
    fail(1008, QStringLiteral("not all variables bound"));
}

// Calls itself for the body of a loop. An exception from one call ends the block, so the calls
// after it do not run; this function does not undo the work of the earlier ones.
void runBlock(SessionCore &session, const std::vector<BlockCall> &calls, std::vector<EngineBind> &binds)
{
    for (const BlockCall &call : calls) {
        if (call.kind == BlockCall::ExecuteImmediate) {
            // The block's binds serve only the expression that yields the statement text; the
            // statement itself runs with an empty list.
            const QVariant text = evaluateArgument(session, *call.args.front(), binds);
            if (!text.isValid() || text.toString().trimmed().isEmpty())
                fail(
                    6550, QStringLiteral("line 1, column 7:\nPLS-00103: EXECUTE IMMEDIATE of an empty text"));
            std::vector<EngineBind> none;
            auto cursor = session.execute(text.toString(), none);
            if (cursor) {
                std::vector<std::vector<QVariant>> ignored;
                // The rows of a query are read to the end and thrown away, in batches of up to
                // 500, so they do not pile up in memory.
                while (cursor->fetch(500, &ignored))
                    ignored.clear();
            }
            continue;
        }
        if (call.kind == BlockCall::ForLoop) {
            // Every row first, then the loop's statements: those may be DDL, which commits.
            std::vector<EngineBind> queryBinds = binds;
            auto cursor = session.execute(call.queryText, queryBinds);
            // A statement that returns no cursor has no rows, so the body does not run.
            if (!cursor)
                continue;
            std::vector<std::vector<QVariant>> rows;
            while (cursor->fetch(500, &rows)) { }
            // The column names are taken before the cursor is released, and the cursor is released
            // before the body runs, so the body's statements do not meet an open query.
            const QList<ResultColumn> columns = cursor->columns();
            cursor.reset();
            for (const auto &row : rows) {
                // Built anew for each row, so a row sees the values that earlier rows left in
                // binds, but not their record fields.
                std::vector<EngineBind> rowBinds = binds;
                // Each field of the loop's record becomes a bind: record R with column id gives
                // VMREC_R_ID.
                for (int c = 0; c < columns.size() && c < int(row.size()); ++c)
                    rowBinds.push_back({QStringLiteral("VMREC_") + call.record + QLatin1Char('_')
                            + columns[c].name.toUpper(),
                        row[size_t(c)], OraType(), false});
                // A nested loop receives these binds as its own starting set and can therefore
                // read the outer record's fields. Afterwards only names present in binds are
                // copied back, so the fields of this record end with the row.
                runBlock(session, call.body, rowBinds);
                // OUT values set inside the loop reach the caller's binds.
                for (EngineBind &b : binds)
                    for (const EngineBind &r : rowBinds)
                        if (r.name == b.name)
                            b.value = r.value;
            }
            continue;
        }
        // Packages of SYS may be named with their owner.
        QStringList nameParts = call.name;
        // Only a full three-part name loses its owner: SYS.DBMS_OUTPUT.PUT_LINE becomes
        // DBMS_OUTPUT.PUT_LINE.
        if (nameParts.size() == 3 && nameParts.first() == QLatin1String("SYS"))
            nameParts.removeFirst();
        const QString name = nameParts.join(QLatin1Char('.'));
        if (name == QLatin1String("COMMIT") && call.args.empty()) {
            session.commit();
        } else if (name == QLatin1String("ROLLBACK") && call.args.empty()) {
            session.rollback();
        } else {
            // A procedure of a built-in package, PACKAGE.PROCEDURE.
            const qsizetype dot = name.indexOf(QLatin1Char('.'));
            // The name is split at its first dot. A name without a dot, an unknown package and an
            // unknown procedure all leave run null and end in the same PLS-00201 error, as does
            // COMMIT or ROLLBACK with arguments.
            const BuiltinPackage *package = dot < 0 ? nullptr : findBuiltinPackage(name.left(dot));
            const ProcedureHandler run = package ? package->find(name.mid(dot + 1)) : nullptr;
            if (!run)
                fail(6550,
                    QStringLiteral("line 1, column 7:\nPLS-00201: identifier '%1' must be declared")
                        .arg(name));
            ProcedureCall procedureCall(session, call, binds);
            run(procedureCall);
        }
    }
}

} // namespace engine
