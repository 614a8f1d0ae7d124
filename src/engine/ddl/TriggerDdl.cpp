// Triggers (see CodeDdl.h): the head of CREATE TRIGGER as Oracle's SQL parser checks it (timing,
// events, the table, view, schema or database it is on, REFERENCING, WHEN), the rows of
// ALL_TRIGGERS and ALL_TRIGGER_COLS, ALTER TRIGGER ENABLE / DISABLE / RENAME / COMPILE and DROP
// TRIGGER. The body is analysed and stored as any other stored source (StoredCodeDdl.cpp).
// Triggers are recorded but do not fire.
#include "engine/ddl/CodeDdlInternal.h"
#include "engine/plsql/TriggerFiring.h"

#include "engine/catalog/LocalCatalog.h"
#include "engine/core/SqliteUtil.h"
#include "engine/functions/SqlFunctions.h"

#include <QMap>
#include <QStringView>

namespace engine {
namespace codeddl {

namespace {

// Event names that triggerHead() accepts as one identifier for a trigger that is not on INSERT,
// UPDATE or DELETE. ASSOCIATE STATISTICS and DISASSOCIATE STATISTICS are two tokens each, so they
// are matched there by looking ahead and are absent here. The list is built once, on the first
// call, and shared by reference.
const QStringList &systemEvents()
{
    static const QStringList s = {
        QStringLiteral("LOGON"),
        QStringLiteral("LOGOFF"),
        QStringLiteral("STARTUP"),
        QStringLiteral("SHUTDOWN"),
        QStringLiteral("SERVERERROR"),
        QStringLiteral("SUSPEND"),
        QStringLiteral("DB_ROLE_CHANGE"),
        QStringLiteral("ALTER"),
        QStringLiteral("ANALYZE"),
        QStringLiteral("AUDIT"),
        QStringLiteral("COMMENT"),
        QStringLiteral("CREATE"),
        QStringLiteral("DROP"),
        QStringLiteral("GRANT"),
        QStringLiteral("NOAUDIT"),
        QStringLiteral("RENAME"),
        QStringLiteral("REVOKE"),
        QStringLiteral("TRUNCATE"),
        QStringLiteral("DDL"),
    };
    return s;
}

} // namespace

// The head of CREATE TRIGGER from the name on (the cursor stands on it), checked as Oracle's
// SQL parser checks it: its faults fail the statement rather than the compilation.
TriggerDef triggerHead(const Ctx &x, TokenCursor &c, const Lexed &lx, const QString &triggerOwner,
    const QString &defaultTableOwner)
{
    // The clauses are read strictly in order with one cursor, and a fault leaves through fail(),
    // so a returned definition has passed each check. nameToken, descriptionEnd and bodyStart are
    // token indexes, while bodyPos is a character position; neither kind may be used against a
    // text other than the one lexed here.
    TriggerDef t;
    t.nameToken = c.index();
    QString o, n;
    // The name is parsed just to move the cursor past it; o and n are dropped, and the callers
    // know the trigger by other means.
    ownerAndName(c, o, n);
    if (c.acceptWord("BEFORE") || c.acceptWord("AFTER")) {
        t.timing = c.previous().str();
    } else if (c.acceptWord("INSTEAD")) {
        c.expectWord("OF", 4071, "missing BEFORE, AFTER or INSTEAD OF keyword");
        t.timing = QStringLiteral("INSTEAD OF");
    } else if (c.acceptWord("FOR")) {
        // FOR alone settles the timing here. The words COMPOUND TRIGGER come after the ON clause
        // and are demanded once the body is reached.
        t.timing = QStringLiteral("COMPOUND");
    } else {
        fail(4071, QStringLiteral("missing BEFORE, AFTER or INSTEAD OF keyword"));
    }
    bool sawDml = false, sawSystem = false;
    do {
        if (c.acceptWord("INSERT") || c.acceptWord("DELETE") || c.acceptWord("UPDATE")) {
            const QString e = c.previous().str();
            sawDml = true;
            // A repeated DML event is kept once, yet its column list still counts: UPDATE OF a OR
            // UPDATE OF b gives one UPDATE event and both columns.
            if (!t.events.contains(e))
                t.events << e;
            if (e == QLatin1String("UPDATE") && c.acceptWord("OF")) {
                do
                    t.updateColumns << c.name();
                while (c.acceptOp(","));
            }
        } else if ((c.word("ASSOCIATE") || c.word("DISASSOCIATE")) && c.word("STATISTICS", 1)) {
            // STATISTICS was already seen by the look-ahead, so the first next() yields the verb
            // and the second steps over STATISTICS.
            t.events << c.next().str() + QStringLiteral(" STATISTICS");
            c.next();
            sawSystem = true;
        } else if (c.peek().type == Token::Ident && systemEvents().contains(c.peek().str())) {
            t.events << c.next().str();
            sawSystem = true;
        } else {
            fail(4072, QStringLiteral("invalid trigger type"));
        }
    } while (c.acceptWord("OR"));
    // One trigger cannot mix the two families, because they take different ON clauses: INSERT OR
    // LOGON ends here with 4072. After this test dml alone tells which family it is.
    if (sawDml && sawSystem)
        fail(4072, QStringLiteral("invalid trigger type"));
    t.dml = sawDml;
    c.expectWord("ON", 969, "missing ON keyword");
    if (t.dml) {
        if (c.acceptWord("NESTED")) {
            c.expectWord("TABLE");
            t.nestedColumn = c.name();
            c.expectWord("OF");
        }
        ownerAndName(c, t.tableOwner, t.tableName);
        // An unqualified table is looked up in the schema the caller passes, which need not be the
        // schema that owns the trigger.
        if (t.tableOwner.isEmpty())
            t.tableOwner = defaultTableOwner;
        // Tested before the lookup, so a name under SYS gives 4089 whether or not the table
        // exists.
        if (t.tableOwner == QLatin1String("SYS"))
            fail(4089, QStringLiteral("cannot create triggers on objects owned by SYS"));
        SqlStmt obj(x.db,
            QStringLiteral(
                "SELECT object_type, object_id FROM \"vm$objects\" WHERE owner = ? AND object_name = ? "
                "AND object_type IN ('TABLE', 'VIEW')"));
        obj.bindAll(t.tableOwner, t.tableName);
        if (!obj.step())
            fail(942, QStringLiteral("table or view does not exist"));
        // The type found in the dictionary, TABLE or VIEW, is what the timing checks near the end
        // rely on; the statement itself does not say which it is.
        t.baseType = obj.text(0);
        const qint64 tableId = obj.integer(1);
        // The UPDATE OF names were read before the table was known, so they can be checked only
        // now. The first one that is not a column of the table fails with 904.
        for (const QString &col : t.updateColumns)
            if (!queryValue(x.db,
                    QStringLiteral("SELECT 1 FROM \"vm$columns\" WHERE object_id = ? AND column_name = ?"),
                    {tableId, col})
                     .isValid())
                fail(904, QStringLiteral("\"%1\": invalid identifier").arg(col));
    } else if (c.acceptWord("DATABASE")) {
        t.baseType = QStringLiteral("DATABASE");
    } else if (c.acceptWord("SCHEMA")) {
        t.baseType = QStringLiteral("SCHEMA");
        // A bare SCHEMA means the schema of the trigger's owner, while HR.SCHEMA below names HR
        // itself. In both cases tableName stays empty, and storeTrigger() writes it as NULL.
        t.tableOwner = triggerOwner;
    } else {
        const QString schema = c.name();
        if (!c.acceptOp(".") || !c.acceptWord("SCHEMA"))
            fail(4072, QStringLiteral("invalid trigger type"));
        t.baseType = QStringLiteral("SCHEMA");
        t.tableOwner = schema;
    }
    if (c.acceptWord("REFERENCING")) {
        bool any = false;
        // OLD, NEW and PARENT may come in any order, AS is optional, and a name given twice takes
        // the last alias. REFERENCING with none of them is an error.
        while (c.word("OLD") || c.word("NEW") || c.word("PARENT")) {
            const QString which = c.next().str();
            c.acceptWord("AS");
            const QString alias = c.name();
            (which == QLatin1String("OLD")          ? t.oldName
                    : which == QLatin1String("NEW") ? t.newName
                                                    : t.parentName)
                = alias;
            any = true;
        }
        if (!any)
            fail(4074, QStringLiteral("invalid REFERENCING name"));
    }
    if (c.acceptWord("FOR")) {
        c.expectWord("EACH");
        c.expectWord("ROW");
        t.forEachRow = true;
    }
    // The ordering clauses are parsed for their syntax; the names go into locals and are not kept
    // in the definition.
    while (c.acceptWord("FOLLOWS") || c.acceptWord("PRECEDES")) {
        do {
            QString fo, fn;
            ownerAndName(c, fo, fn);
        } while (c.acceptOp(","));
    }
    if (c.acceptWord("DISABLE"))
        t.enabled = false;
    else
        c.acceptWord("ENABLE");
    // Marks the first token after the head, which is WHEN if there is one and otherwise the start
    // of the body. storeTrigger() ends the description here, so the condition is stored apart from
    // it.
    t.descriptionEnd = c.index();
    if (c.acceptWord("WHEN")) {
        if (!t.forEachRow && t.timing != QLatin1String("INSTEAD OF"))
            fail(4077, QStringLiteral("WHEN clause cannot be used with table level triggers"));
        if (!c.op("("))
            fail(906, QStringLiteral("missing left parenthesis"));
        c.next();
        const size_t from = c.index();
        skipTo(c, [](const TokenCursor &k) { return k.op(")"); });
        if (!c.op(")"))
            fail(907, QStringLiteral("missing right parenthesis"));
        // Cut from the source text and not joined from tokens, so the condition keeps its own
        // spacing. The enclosing parentheses are left out: WHEN (NEW.sal > 0) stores NEW.sal > 0.
        t.when = c.source(lx.text, from, c.index()).toString();
        c.next();
    }
    // The index is where the column scan starts and the position is where the stored body is cut.
    // Both are taken before the checks below, which only look at the tokens and leave the cursor
    // on the body's first word.
    t.bodyStart = c.index();
    t.bodyPos = c.peek().pos;
    if (t.timing == QLatin1String("COMPOUND")) {
        if (!c.word("COMPOUND") || !c.word("TRIGGER", 1))
            fail(4079, QStringLiteral("invalid trigger specification"));
        t.compound = true;
    } else if (c.word("CALL")) {
        t.call = true;
    } else if (!c.word("DECLARE") && !c.word("BEGIN")) {
        fail(4079, QStringLiteral("invalid trigger specification"));
    }
    // Timing is matched with the kind of object last, so faults of syntax are reported first. A
    // view takes INSTEAD OF or a compound trigger; BEFORE and AFTER on it give 25001.
    if (t.baseType == QLatin1String("TABLE") && t.timing == QLatin1String("INSTEAD OF"))
        fail(25002, QStringLiteral("cannot create INSTEAD OF triggers on tables"));
    if (t.baseType == QLatin1String("VIEW") && t.timing != QLatin1String("INSTEAD OF")
        && t.timing != QLatin1String("COMPOUND"))
        fail(25001, QStringLiteral("cannot create this trigger type on views"));
    // INSTEAD OF triggers work by row even without FOR EACH ROW. The flag is set after the WHEN
    // check, which is why that check tests the timing as well.
    if (t.timing == QLatin1String("INSTEAD OF"))
        t.forEachRow = true;
    return t;
}

namespace {

// The timings that stand alone must be returned first, since an INSTEAD OF trigger also has
// forEachRow set and would otherwise get EACH ROW added. Others are composed: BEFORE with FOR EACH
// ROW gives BEFORE EACH ROW, and AFTER LOGON gives AFTER EVENT.
QString triggerType(const TriggerDef &t)
{
    if (t.timing == QLatin1String("INSTEAD OF") || t.timing == QLatin1String("COMPOUND"))
        return t.timing;
    if (!t.dml)
        return t.timing + QStringLiteral(" EVENT");
    return t.timing + (t.forEachRow ? QStringLiteral(" EACH ROW") : QStringLiteral(" STATEMENT"));
}

// DML events are put in a fixed order whatever the statement's order, so DELETE OR INSERT is
// stored as INSERT OR DELETE. System events keep the order in which they were written.
QString triggeringEvent(const TriggerDef &t)
{
    if (!t.dml)
        return t.events.join(QStringLiteral(" OR "));
    QStringList ordered;
    for (const char *e : {"INSERT", "UPDATE", "DELETE"})
        if (t.events.contains(QLatin1String(e)))
            ordered << QString::fromLatin1(e);
    return ordered.join(QStringLiteral(" OR "));
}

// The columns a trigger names: the UPDATE OF list and the :NEW / :OLD references of its body.
void storeTriggerColumns(sqlite3 *db, qint64 id, const TriggerDef &t, const QString &source)
{
    // Old rows go first, so storing the same trigger again replaces its columns. This also runs
    // for a trigger without DML, which then gets no rows.
    SqlStmt(db, QStringLiteral("DELETE FROM \"vm$trigger_cols\" WHERE trigger_id = ?")).bindAll(id).run();
    if (!t.dml)
        return;
    struct Use
    {
        // list means named in UPDATE OF; the others record how the body uses the column, with
        // newOut for an assignment to it and newIn for a read.
        bool list = false, newIn = false, newOut = false, oldIn = false, parentIn = false;
    };
    // Keyed by column name, so each column yields one row however often the body mentions it.
    QMap<QString, Use> uses;
    for (const QString &col : t.updateColumns)
        uses[col].list = true;
    // source is lexed afresh, so t must be the definition parsed from this same source; bodyStart
    // would point at the wrong token if it came from another text.
    Lexed lx(source);
    const auto &k = lx.tokens();
    for (size_t i = t.bodyStart; i + 2 < k.size(); ++i) {
        // A reference is three tokens in a row: a bind, a dot and a plain or quoted name. Anything
        // else is passed over.
        if (k[i].type != Token::Bind || !k[i + 1].isOp(".")
            || (k[i + 2].type != Token::Ident && k[i + 2].type != Token::QuotedIdent))
            continue;
        const QString corr = k[i].str(), col = k[i + 2].str();
        // A name that is not a column of the trigger's own table or view is ignored, so no row is
        // stored for it.
        if (!queryValue(db,
                QStringLiteral(
                    "SELECT 1 FROM \"vm$columns\" c JOIN \"vm$objects\" o ON o.object_id = c.object_id "
                    "WHERE o.owner = ? AND o.object_name = ? AND o.object_type IN ('TABLE','VIEW') AND "
                    "c.column_name = ?"),
                {t.tableOwner, t.tableName, col})
                 .isValid())
            continue;
        Use &u = uses[col];
        if (corr == t.newName.toUpper()) {
            // An assignment is told by the token right after the column. In :NEW.SAL := :NEW.SAL +
            // 1 the first reference is followed by := and sets newOut, the second by + and sets
            // newIn, which gives NEW IN OUT.
            if (i + 3 < k.size() && k[i + 3].isOp(":="))
                u.newOut = true;
            else
                u.newIn = true;
        } else if (corr == t.oldName.toUpper()) {
            u.oldIn = true;
        } else if (corr == t.parentName.toUpper()) {
            u.parentIn = true;
        }
    }
    for (auto it = uses.cbegin(); it != uses.cend(); ++it) {
        const Use &u = it.value();
        QStringList usage;
        if (u.newIn || u.newOut)
            usage << QStringLiteral("NEW") + (u.newIn ? QStringLiteral(" IN") : QString())
                    + (u.newOut ? QStringLiteral(" OUT") : QString());
        if (u.oldIn)
            usage << QStringLiteral("OLD IN");
        if (u.parentIn)
            usage << QStringLiteral("PARENT IN");
        // A column that is in the UPDATE OF list but not used in the body still gets a row, with
        // YES and a NULL usage.
        SqlStmt(db, QStringLiteral("INSERT INTO \"vm$trigger_cols\" VALUES (?, ?, ?, ?)"))
            .bindAll(id, it.key(), u.list ? QStringLiteral("YES") : QStringLiteral("NO"),
                usage.isEmpty() ? QVariant() : QVariant(usage.join(QLatin1Char(' '))))
            .run();
    }
}

} // namespace

// Runs the checks that fail the statement before anything is stored: the head, then the
// privileges, then the rules for replacing. The head it returns is the one storeTrigger() needs
// together with the same lx and nameToken.
TriggerDef checkTriggerCreate(const Ctx &x, const CodeDdl &d, const Lexed &lx, size_t nameToken,
    const QString &owner, const QVariant &existing)
{
    sqlite3 *db = x.db;
    TokenCursor hc(lx.tokens(), nameToken);
    // The trigger's owner and the default owner of its table are passed apart: an unqualified
    // table is sought in the session's current schema even when the trigger is created under
    // another owner.
    const TriggerDef head = triggerHead(x, hc, lx, owner, x.env.schema);
    // A database trigger is decided by this branch alone; CREATE ANY TRIGGER is neither needed nor
    // enough for it.
    if (head.baseType == QLatin1String("DATABASE")) {
        if (!x.catalog.hasSystemPrivilege(QStringLiteral("ADMINISTER DATABASE TRIGGER")))
            fail(1031, QStringLiteral("insufficient privileges"));
    } else if ((owner != x.env.user
                   || (head.tableOwner != x.env.user && head.baseType != QLatin1String("SCHEMA")))
        && !x.catalog.hasSystemPrivilege(QStringLiteral("CREATE ANY TRIGGER"))) {
        fail(1031, QStringLiteral("insufficient privileges"));
    }
    if (existing.isValid()) {
        if (!d.orReplace)
            fail(4081, QStringLiteral("trigger '%1' already exists").arg(d.name));
        // OR REPLACE may change the trigger but not move it: one on HR.EMP cannot be replaced by
        // one on HR.DEPT. A stored row without a table name, as for a schema or database trigger,
        // is not compared.
        SqlStmt on(
            db, QStringLiteral("SELECT table_owner, table_name FROM \"vm$triggers\" WHERE object_id = ?"));
        on.bindAll(existing);
        if (on.step() && !on.isNull(1) && (on.text(0) != head.tableOwner || on.text(1) != head.tableName))
            fail(4095,
                QStringLiteral("trigger '%1' already exists on another table, cannot replace it")
                    .arg(d.name));
    }
    return head;
}

// Two parses of the trigger meet here and must not be swapped: head's token indexes belong to
// statement and lx, while def's positions belong to source.
void storeTrigger(sqlite3 *db, qint64 id, const QString &statement, const Lexed &lx, size_t nameToken,
    const TriggerDef &head, const TriggerDef &def, const QString &source)
{
    // The description keeps the name as written, owner included, up to the WHEN clause.
    const auto &t = lx.tokens();
    // Blanks before the WHEN clause or the body are cut to the head's own line break, so a
    // script rebuilt from the dictionary does not grow by an empty line at each round.
    QString description = statement.mid(t[nameToken].pos, t[head.descriptionEnd].pos - t[nameToken].pos);
    // Because nothing blank precedes the name, trimmed() shortens only the end, and its length is
    // where the trailing blanks begin. For "TRG BEFORE INSERT ON T" followed by two CRLF pairs
    // that is 22, so tail holds the four line break characters and the description ends with a
    // single CRLF.
    const QString tail
        = description.mid(QStringView(description).trimmed().size()); // it starts with the name
    while (!description.isEmpty() && description.back().isSpace())
        description.chop(1);
    // CRLF is tested first, since it contains the plain line feed too. A tail of spaces alone adds
    // nothing back.
    if (tail.contains(QLatin1String("\r\n")))
        description += QStringLiteral("\r\n");
    else if (tail.contains(QLatin1Char('\n')))
        description += QLatin1Char('\n');
    // Both names are written even when the statement has no REFERENCING clause, NEW before OLD.
    // PARENT is added only for a trigger on a nested table column.
    QStringList refs;
    refs << QStringLiteral("NEW AS ") + head.newName.toUpper()
         << QStringLiteral("OLD AS ") + head.oldName.toUpper();
    if (!head.nestedColumn.isEmpty())
        refs << QStringLiteral("PARENT AS ") + head.parentName.toUpper();
    const QString body = source.mid(def.bodyPos);
    // The values are bound by position, so their order must follow the columns of vm$triggers.
    // Empty texts become NULL, which checkTriggerCreate() relies on when it tests the table name,
    // and the blanks after PL/SQL are part of the stored value.
    SqlStmt(db, QStringLiteral("INSERT INTO \"vm$triggers\" VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"))
        .bind(1, id)
        .bind(2, triggerType(head))
        .bind(3, triggeringEvent(head))
        .bind(4, nullIfEmpty(head.tableOwner))
        .bind(5, head.baseType)
        .bind(6, nullIfEmpty(head.tableName))
        .bind(7, nullIfEmpty(head.nestedColumn))
        .bind(8, QString(QStringLiteral("REFERENCING ") + refs.join(QLatin1Char(' '))))
        .bind(9, nullIfEmpty(head.when))
        .bind(10, head.enabled ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"))
        .bind(11, description)
        .bind(12, head.call ? QStringLiteral("CALL") : QStringLiteral("PL/SQL     "))
        .bind(13, body)
        .run();
    storeTriggerColumns(db, id, def, source);
}

// An empty result means success. A compilation error is returned as a value, while a missing
// trigger or a name already taken leaves through fail().
std::optional<EngineError> alterTrigger(const Ctx &x, const CodeDdl &d)
{
    sqlite3 *db = x.db;
    const QString owner = d.owner.isEmpty() ? x.env.schema : d.owner;
    const QVariant id = objectId(db, owner, d.name, QStringLiteral("TRIGGER"));
    if (!id.isValid())
        fail(4080, QStringLiteral("trigger '%1' does not exist").arg(d.name));
    requireOwnOr(x, owner, QStringLiteral("ALTER ANY TRIGGER"));
    if (d.alterAction == QLatin1String("ENABLE") || d.alterAction == QLatin1String("DISABLE")) {
        SqlStmt(db, QStringLiteral("UPDATE \"vm$triggers\" SET status = ? WHERE object_id = ?"))
            .bindAll(d.alterAction == QLatin1String("ENABLE") ? QStringLiteral("ENABLED")
                                                              : QStringLiteral("DISABLED"),
                id)
            .run();
        touch(db, id.toLongLong(), false);
        return std::nullopt;
    }
    if (d.alterAction == QLatin1String("RENAME")) {
        // The new name is checked within the same owner, because a rename does not move the
        // trigger to another schema.
        if (objectId(db, owner, d.newName, QStringLiteral("TRIGGER")).isValid())
            fail(4081, QStringLiteral("trigger '%1' already exists").arg(d.newName));
        // The object id stays the same, so the rows of vm$triggers and vm$trigger_cols, which are
        // keyed by it, remain attached.
        SqlStmt(db, QStringLiteral("UPDATE \"vm$objects\" SET object_name = ? WHERE object_id = ?"))
            .bindAll(d.newName, id)
            .run();
        touch(db, id.toLongLong(), false);
        return std::nullopt;
    }
    // Any action other than ENABLE, DISABLE and RENAME ends up here and is treated as COMPILE.
    return recompile(x, id.toLongLong()) ? std::nullopt : std::optional<EngineError>(compilationError());
}

void dropTrigger(const Ctx &x, const CodeDdl &d)
{
    sqlite3 *db = x.db;
    const QString owner = d.owner.isEmpty() ? x.env.schema : d.owner;
    const QString &kind = d.objectType;
    // The lookup uses the object type from the parsed statement and, without an owner in it, the
    // session's current schema.
    const QVariant id = objectId(db, owner, d.name, kind);
    if (!id.isValid())
        fail(4080, QStringLiteral("trigger '%1' does not exist").arg(d.name));
    requireOwnOr(x, owner, QStringLiteral("DROP ANY TRIGGER"));
    clearObject(db, id.toLongLong(), false);
}

} // namespace codeddl

// ---------------------------------------------------------------- for the table code

using namespace codeddl;

// Sets the status of all triggers on one table or view in a single update. The match is on the
// owner of the table, so triggers that other users own on it are included.
void setTableTriggersEnabled(sqlite3 *db, const QString &owner, const QString &table, bool enabled)
{
    triggersChanged();
    SqlStmt(db,
        QStringLiteral("UPDATE \"vm$triggers\" SET status = ? WHERE table_owner = ? AND table_name = ? "
                       "AND base_object_type IN ('TABLE', 'VIEW')"))
        .bindAll(enabled ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"), owner, table)
        .run();
}

// Removes the triggers that stand on a table or view, whoever owns them, since the search goes by
// the table's owner and name.
void dropTableTriggers(sqlite3 *db, const QString &owner, const QString &table)
{
    triggersChanged();
    SqlStmt st(db,
        QStringLiteral("SELECT object_id FROM \"vm$triggers\" WHERE table_owner = ? AND table_name = ? "
                       "AND base_object_type IN ('TABLE', 'VIEW')"));
    st.bindAll(owner, table);
    // The ids are collected before anything is removed, so clearObject() does not change the
    // dictionary while this query is still stepping through it; SQLite does not define whether
    // such a query would see the changed rows.
    QList<qint64> ids;
    while (st.step())
        ids << st.integer(0);
    for (qint64 id : ids)
        clearObject(db, id, false);
}

} // namespace engine
