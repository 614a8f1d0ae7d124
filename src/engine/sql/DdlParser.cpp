// The statement parser's DDL statements: CREATE, ALTER and DROP of tables, indexes, views,
// sequences, synonyms, users and materialized views, ANALYZE, GRANT and REVOKE, RENAME, TRUNCATE
// and COMMENT.
#include "engine/sql/ParserBase.h"

#include "engine/ddl/StorageDdl.h"

namespace engine {

// Reads the options in whatever order they stand and writes them into the node it was given,
// returning the same pointer. ALTER SEQUENCE drops the return value and relies on that. The first
// word that is no option ends the list without an error and stays unread for the caller. When an
// option is repeated, the later value overwrites the earlier one.
std::shared_ptr<engine::CreateSequence> SqlParser::sequenceOptions(std::shared_ptr<engine::CreateSequence> s)
{
    // The sign is a token of its own, so it is taken before the number: INCREMENT BY -5 arrives as
    // BY, -, 5 and gives -5. A plus sign is accepted and changes nothing. If no number follows,
    // the statement fails with ORA-01722.
    auto number = [this]() {
        bool neg = false;
        if (acceptOp("-"))
            neg = true;
        else
            acceptOp("+");
        if (peek().type != Token::Number)
            fail(1722, QStringLiteral("invalid number"));
        const double v = next().text.toDouble();
        return neg ? -v : v;
    };
    for (;;) {
        if (acceptWord("START")) {
            expectWord("WITH");
            // LIMIT is tested before number() runs, because number() would refuse the word with
            // ORA-01722. This form sets a flag instead of a start value.
            if (acceptWord("LIMIT")) { // of an identity column: past the column's highest value
                expectWord("VALUE");
                s->startLimitValue = true;
            } else {
                s->start = number();
            }
        } else if (acceptWord("INCREMENT")) {
            expectWord("BY");
            s->increment = number();
        } else if (acceptWord("MINVALUE")) {
            s->minValue = number();
        } else if (acceptWord("MAXVALUE")) {
            s->maxValue = number();
        } else if (acceptWord("NOMINVALUE")) {
            s->noMinValue = true;
        } else if (acceptWord("NOMAXVALUE")) {
            s->noMaxValue = true;
        } else if (acceptWord("CYCLE")) {
            s->cycle = true;
        } else if (acceptWord("NOCYCLE")) {
            s->cycle = false;
        } else if (acceptWord("ORDER")) {
            s->order = true;
        } else if (acceptWord("NOORDER")) {
            s->order = false;
        } else if (acceptWord("CACHE")) {
            s->cache = int(number());
        } else if (acceptWord("NOCACHE")) {
            // NOCACHE has no flag of its own: it is a cache size of 0, where CACHE 20 stores 20.
            s->cache = 0;
        } else {
            return s;
        }
    }
}

// The options of CREATE USER and ALTER USER; ALTER also takes IDENTIFIED BY and DEFAULT ROLE.
void SqlParser::userOptions(engine::CreateUser &u)
{
    // CREATE USER has already read its IDENTIFIED BY when it gets here, so that word counts as an
    // option for ALTER only. For CREATE, a second IDENTIFIED ends the loop and is left unread.
    for (;;) {
        if (u.alter && acceptWord("IDENTIFIED")) {
            expectWord("BY");
            u.password = peek().type == Token::String ? next().str() : name();
        } else if (acceptWord("DEFAULT")) {
            // ROLE is tried only for ALTER. In a CREATE USER it falls through to the TABLESPACE
            // check, which does not accept it.
            if (u.alter && acceptWord("ROLE")) {
                // The role clause is parsed on the token list with a position of its own. The seek
                // afterwards moves this parser to where that position ended; without it the
                // clause's tokens would be read a second time as options.
                size_t i = index();
                parseDefaultRoleClause(tokens(), i, u);
                seek(i);
            } else {
                expectWord("TABLESPACE");
                u.defaultTablespace = name();
            }
        } else if (acceptWord("TEMPORARY")) {
            expectWord("TABLESPACE");
            u.temporaryTablespace = name();
        } else if (acceptWord("QUOTA")) {
            // The size comes first in the text but second in the pair: QUOTA UNLIMITED ON ts is
            // stored as ts with UNLIMITED. It has to be read into a variable before ON and the
            // tablespace name can be reached. Several quotas add up in the list.
            QString size = acceptWord("UNLIMITED") ? QStringLiteral("UNLIMITED") : optionValue();
            expectWord("ON");
            u.quotas << qMakePair(name(), size);
        } else if (acceptWord("PROFILE")) {
            u.profile = name();
        } else if (acceptWord("ACCOUNT")) {
            if (acceptWord("LOCK")) {
                u.locked = true;
            } else {
                expectWord("UNLOCK");
                u.locked = false;
            }
        } else if (acceptWord("PASSWORD")) {
            expectWord("EXPIRE");
            u.expire = true;
        } else {
            return;
        }
    }
}

// Chooses the branch from the words after CREATE. A word that leads to one kind of object is
// consumed by the test itself; where several words open the same branch (UNIQUE, BITMAP or INDEX,
// say) they are only looked at, so that the branch can still record which one it was. Every branch
// returns its own statement, and the error at the end is for a word none of them takes.
Statement SqlParser::createStatement()
{
    Statement st;
    expectWord("CREATE");
    // OR REPLACE stands before the object's kind is known, so it is remembered here and copied
    // into the node by the synonym and view branches.
    bool orReplace = false;
    if (acceptWord("OR")) {
        expectWord("REPLACE");
        orReplace = true;
    }
    if (acceptWord("MATERIALIZED"))
        return materializedView(MviewStatement::Create);
    if (acceptWord("GLOBAL")) {
        expectWord("TEMPORARY");
        expectWord("TABLE");
        st.kind = Statement::CreateTable;
        st.createTable = createTable(true);
        return st;
    }
    if (acceptWord("TABLE")) {
        st.kind = Statement::CreateTable;
        st.createTable = createTable(false);
        return st;
    }
    if (word("UNIQUE") || word("BITMAP") || word("INDEX")) {
        auto ci = std::make_shared<engine::CreateIndex>();
        // One of the two words at most: after UNIQUE or BITMAP the next word has to be INDEX.
        if (acceptWord("UNIQUE"))
            ci->unique = true;
        else if (acceptWord("BITMAP"))
            ci->bitmap = true;
        expectWord("INDEX");
        ci->name = objectName();
        expectWord("ON");
        ci->table = objectName();
        expectOp("(");
        do {
            IndexColumn ic;
            // The start is noted before expr() consumes the tokens, since the source text is cut
            // out from here afterwards.
            const int pos = peek().pos;
            ic.expr = expr();
            // A plain column is kept by its parsed name, anything else by its source text. For (a,
            // upper(b)) the texts are a and upper(b); a qualified t.a has two parts and so keeps
            // its source text too. DESC and ASC are read after the cut, so they do not become part
            // of the text.
            ic.text = ic.expr->kind == Expr::Column && ic.expr->parts.size() == 1
                ? ic.expr->parts.first()
                : textBetween(pos, lastEnd());
            if (acceptWord("DESC"))
                ic.desc = true;
            else
                acceptWord("ASC");
            ci->columns.push_back(std::move(ic));
        } while (acceptOp(","));
        expectOp(")");
        // The index's options; VISIBLE and INVISIBLE among them, as ALTER INDEX records them.
        auto options = [&] {
            // Storage options and the visibility words may alternate, so the loop goes back to
            // skipOptions after each visibility word and ends when neither is next. VISIBLE is
            // consumed without a record; only INVISIBLE leaves an entry.
            for (;;) {
                skipOptions(ci->options);
                if (acceptWord("INVISIBLE"))
                    ci->options.append({QStringLiteral("INVISIBLE"), QString()});
                else if (!acceptWord("VISIBLE"))
                    return;
            }
        };
        options();
        // The partition clause may stand between two runs of options, so the options are read once
        // before it and once more after it. Both runs append to the same list.
        if (word("LOCAL") || word("GLOBAL")) {
            ci->partitioning = partitionClause(true);
            options();
        }
        st.kind = Statement::CreateIndex;
        st.createIndex = ci;
        return st;
    }
    if (acceptWord("SEQUENCE")) {
        auto s = std::make_shared<engine::CreateSequence>();
        s->name = objectName();
        st.kind = Statement::CreateSequence;
        // The name is already set, and sequenceOptions returns the node it was handed, so the
        // assignment keeps name and options together.
        st.createSequence = sequenceOptions(s);
        return st;
    }
    if (word("PUBLIC") || word("SYNONYM")) {
        auto syn = std::make_shared<engine::CreateSynonym>();
        syn->orReplace = orReplace;
        if (acceptWord("PUBLIC"))
            syn->isPublic = true;
        expectWord("SYNONYM");
        syn->name = objectName();
        // A public synonym belongs to no schema, so a name such as a.s is refused. The check has
        // to follow objectName(), which reads the owner and the name in one go.
        if (syn->isPublic && !syn->name.owner.isEmpty())
            fail(933, QStringLiteral("SQL command not properly ended"));
        expectWord("FOR");
        syn->target = objectName();
        st.kind = Statement::CreateSynonym;
        st.createSynonym = syn;
        return st;
    }
    if (word("FORCE") || word("NOFORCE") || word("VIEW")) {
        auto v = std::make_shared<engine::CreateView>();
        v->orReplace = orReplace;
        if (acceptWord("FORCE"))
            v->force = true;
        else
            acceptWord("NOFORCE");
        expectWord("VIEW");
        v->name = objectName();
        // The column list is optional; without it the view's columns stay empty in the node.
        if (acceptOp("(")) {
            v->columns = nameList();
            expectOp(")");
        }
        expectWord("AS");
        // The view keeps its query twice, as a tree and as the text the user wrote. The text runs
        // from the first token after AS to the end the query itself recorded, so a WITH READ ONLY
        // or WITH CHECK OPTION behind it is not part of it.
        const int pos = peek().pos;
        v->select = query();
        v->selectText = textBetween(pos, v->select->end);
        if (acceptWord("WITH")) {
            if (acceptWord("READ")) {
                expectWord("ONLY");
                v->readOnly = true;
            } else {
                expectWord("CHECK");
                expectWord("OPTION");
                v->checkOption = true;
            }
            // The constraint name may follow either restriction, which is why it is read after
            // both branches.
            if (acceptWord("CONSTRAINT"))
                v->restrictionName = name();
        }
        st.kind = Statement::CreateView;
        st.createView = v;
        return st;
    }
    if (acceptWord("USER")) {
        auto u = std::make_shared<engine::CreateUser>();
        u->name = name();
        st.kind = Statement::CreateUser;
        st.createUser = u;
        if (!acceptWord("IDENTIFIED"))
            fail(1935, QStringLiteral("missing user or role name")); // IDENTIFIED is required here
        expectWord("BY");
        // A password is either a quoted string, taken by its content, or a bare word read as a
        // name. userOptions reads it the same way for ALTER USER.
        u->password = peek().type == Token::String ? next().str() : name();
        userOptions(*u);
        return st;
    }
    fail(901, QStringLiteral("invalid CREATE command"));
}

// After CREATE, ALTER or DROP MATERIALIZED: a materialized view or a materialized view log.
Statement SqlParser::materializedView(MviewStatement::Verb verb)
{
    expectWord("VIEW");
    Statement st;
    // The caller has consumed the verb and MATERIALIZED. All three verbs give the kind MviewDdl,
    // so dropping a materialized view does not come out as Statement::Drop; the verb field tells
    // the three apart, and the log flag tells a log from a view.
    st.kind = Statement::MviewDdl;
    auto m = std::make_shared<MviewStatement>();
    st.mview = m;
    m->verb = verb;
    if (acceptWord("LOG")) {
        m->log = true;
        expectWord("ON");
        m->name = objectName();
        // The DROP of a log ends with its name, while CREATE and ALTER share the log's options.
        if (verb != MviewStatement::Drop)
            mviewLogOptions(*m);
        return st;
    }
    m->name = objectName();
    if (verb == MviewStatement::Drop) {
        if (acceptWord("PRESERVE")) {
            expectWord("TABLE");
            m->preserveTable = true;
        }
        return st;
    }
    // ALTER is either COMPILE or a list of options. It returns before the AS below, so its node
    // has no query.
    if (verb == MviewStatement::Alter) {
        if (acceptWord("COMPILE"))
            m->compile = true;
        else
            mviewOptions(*m);
        return st;
    }
    // ON PREBUILT TABLE has to be taken before mviewOptions, which would stop at ON and leave it
    // to the AS check. It is recorded as a build mode. The REDUCED PRECISION clause is checked for
    // its words and leaves nothing in the node.
    if (acceptWord("ON")) {
        expectWord("PREBUILT");
        expectWord("TABLE");
        m->buildMode = QStringLiteral("PREBUILT");
        if (acceptWord("WITH") || acceptWord("WITHOUT")) {
            expectWord("REDUCED");
            expectWord("PRECISION");
        }
    }
    mviewOptions(*m);
    expectWord("AS");
    // As for a plain view, both the tree and the source text of the query are kept, and the text
    // ends where the query does.
    const int pos = peek().pos;
    m->select = query();
    m->queryText = textBetween(pos, m->select->end);
    return st;
}

// Alternates between the storage options, which go to the common list, and the clauses that have
// fields of their own, until neither is next. USING, ENABLE and DISABLE are consumed only after
// the second word has been checked, so an unrelated clause beginning with them is left whole. The
// word that ends the loop stays unread; for a CREATE that should be AS.
void SqlParser::mviewOptions(MviewStatement &m)
{
    for (;;) {
        skipOptions(m.options);
        if (acceptWord("BUILD")) {
            // Only DEFERRED is recorded. BUILD IMMEDIATE is checked and leaves buildMode as it
            // was.
            if (acceptWord("DEFERRED"))
                m.buildMode = QStringLiteral("DEFERRED");
            else
                expectWord("IMMEDIATE");
        } else if (word("USING") && peek(1).isWord("INDEX")) {
            skip(2);
            // The index gets a list of its own so that its TABLESPACE is not mistaken for the
            // view's. Of its options only the tablespace is kept, and the last one wins if there
            // are several.
            OptionList index;
            skipOptions(index);
            for (const auto &o : std::as_const(index))
                if (o.first == QLatin1String("TABLESPACE"))
                    m.indexTablespace = o.second;
        } else if (word("USING") && peek(1).isWord("NO")) {
            skip(2);
            expectWord("INDEX");
        } else if (acceptWord("NEVER")) {
            expectWord("REFRESH");
            m.refreshGiven = true;
            // NEVER REFRESH is stored as a refresh method and counts as a given refresh clause, so
            // one field answers for FAST, COMPLETE, FORCE and NEVER alike.
            m.refreshMethod = QStringLiteral("NEVER");
        } else if (acceptWord("REFRESH")) {
            m.refreshGiven = true;
            refreshClause(m);
        } else if (acceptWord("FOR")) {
            expectWord("UPDATE");
            m.forUpdate = true;
        } else if ((word("ENABLE") || word("DISABLE")) && peek(1).isWord("QUERY")) {
            // Stores 1 for ENABLE and 0 for DISABLE; a statement without the clause does not touch
            // the field. next() takes the first word, and the skip below takes QUERY, which the
            // condition has already seen.
            m.queryRewrite = next().str() == QLatin1String("ENABLE") ? 1 : 0;
            skip();
            expectWord("REWRITE");
        } else {
            return;
        }
    }
}

// Reads what follows REFRESH, in any order, and returns at the first word it does not know.
// mviewOptions then goes on with its own loop, so options may follow the refresh clause.
void SqlParser::refreshClause(MviewStatement &m)
{
    // These words can begin the next clause, and the name of a rollback segment is optional. In
    // USING LOCAL ROLLBACK SEGMENT START WITH, START would otherwise be taken for the segment's
    // name and the start time would be lost.
    static const QStringList clauseWords = {QStringLiteral("FOR"), QStringLiteral("ENABLE"),
        QStringLiteral("DISABLE"), QStringLiteral("AS"), QStringLiteral("USING"), QStringLiteral("START"),
        QStringLiteral("NEXT"), QStringLiteral("WITH"), QStringLiteral("ON"), QStringLiteral("FAST"),
        QStringLiteral("COMPLETE"), QStringLiteral("FORCE")};
    for (;;) {
        if (word("FAST") || word("COMPLETE") || word("FORCE")) {
            m.refreshMethod = next().str();
        } else if (acceptWord("ON")) {
            if (acceptWord("DEMAND")) {
                m.refreshMode = QStringLiteral("DEMAND");
            } else {
                expectWord("COMMIT");
                m.refreshMode = QStringLiteral("COMMIT");
            }
        } else if (word("START") && peek(1).isWord("WITH")) {
            skip(2);
            // The expression is parsed only to find where it ends; its tree is dropped and the
            // source text is kept. START WITH sysdate + 1 stores sysdate + 1. NEXT below works the
            // same way.
            const int pos = peek().pos;
            expr();
            m.startWith = textBetween(pos, lastEnd());
        } else if (acceptWord("NEXT")) {
            const int pos = peek().pos;
            expr();
            m.next = textBetween(pos, lastEnd());
        } else if (word("WITH") && (peek(1).isWord("PRIMARY") || peek(1).isWord("ROWID"))) {
            // The condition has looked at the second word, so a WITH that introduces neither
            // PRIMARY nor ROWID is not consumed here.
            skip();
            if (acceptWord("ROWID")) {
                m.withKind = QStringLiteral("ROWID");
            } else {
                expectWord("PRIMARY");
                expectWord("KEY");
                m.withKind = QStringLiteral("PRIMARY KEY");
            }
        } else if (word("USING") && !peek(1).isWord("INDEX") && !peek(1).isWord("NO")) {
            // USING [DEFAULT] {MASTER | LOCAL} ROLLBACK SEGMENT [name]
            skip();
            // USING INDEX and USING NO INDEX do not get here: the condition leaves them to
            // mviewOptions, which reads them after this method has returned.
            const bool isDefault = acceptWord("DEFAULT");
            const bool master = acceptWord("MASTER");
            if (!master)
                expectWord("LOCAL");
            expectWord("ROLLBACK");
            expectWord("SEGMENT");
            QString segment;
            // With DEFAULT no name is expected, so the next word is left for the loop whatever it
            // is.
            if (!isDefault && peek().type == Token::Ident && !clauseWords.contains(peek().text))
                segment = name();
            // Only the master's segment is recorded; the name of a local one is read and dropped.
            // DEFAULT MASTER stores an empty name.
            if (master)
                m.rollbackSegment = segment;
        } else {
            return;
        }
    }
}

// Unlike the options of the view, these have a fixed order: storage options, then WITH, then
// INCLUDING or EXCLUDING NEW VALUES. Each part may be missing.
void SqlParser::mviewLogOptions(MviewStatement &m)
{
    skipOptions(m.options);
    if (acceptWord("WITH")) {
        m.withGiven = true;
        // For WITH ROWID, SEQUENCE (a, b) the loop takes ROWID, the comma and SEQUENCE, ends
        // because no comma follows, and the parenthesis below gives the filter columns a and b.
        // For WITH (a) it leaves at once: op() only looks at the parenthesis, so acceptOp() below
        // still finds it.
        do {
            if (acceptWord("ROWID")) {
                m.withRowid = true;
            } else if (acceptWord("SEQUENCE")) {
                m.withSequence = true;
            } else if (acceptWord("PRIMARY")) {
                expectWord("KEY");
                m.withPrimaryKey = true;
            } else if (acceptWord("OBJECT")) {
                expectWord("ID");
                m.withObjectId = true;
            } else if (op("(")) {
                break;
            } else {
                fail(905, QStringLiteral("missing keyword"));
            }
        } while (acceptOp(","));
        if (acceptOp("(")) {
            m.filterColumns = nameList();
            expectOp(")");
        }
    }
    if (acceptWord("INCLUDING") || acceptWord("EXCLUDING")) {
        // previous() is the word the condition has just accepted, so it must be read before
        // expectWord moves on. INCLUDING stores 1 and EXCLUDING 0; without the clause the field is
        // not touched.
        m.newValues = previous().str() == QLatin1String("INCLUDING") ? 1 : 0;
        expectWord("NEW");
        expectWord("VALUES");
    }
}

// Chooses the branch from the word after ALTER. Users and sequences reuse the nodes and kinds of
// their CREATE statements with the alter flag set, and an index reuses the node of ALTER TABLE
// under a kind of its own, so whoever runs the statement must look at flag and kind as well as at
// the node.
Statement SqlParser::alterStatement()
{
    Statement st;
    expectWord("ALTER");
    if (acceptWord("SESSION")) {
        st.kind = Statement::AlterSession;
        expectWord("SET");
        // The settings follow one another without commas, so the loop goes on as long as an
        // identifier is next. A value is exactly one token of whatever type: SET a = 1 b = 'x'
        // gives two settings. The end of the input is refused because it would otherwise be stored
        // as a value.
        do {
            SessionSetting s;
            s.name = name();
            expectOp("=");
            const Token &v = next();
            if (v.type == Token::End)
                fail(922, QStringLiteral("missing or invalid option"));
            s.value = v.str();
            st.settings << s;
        } while (peek().type == Token::Ident);
        return st;
    }
    if (acceptWord("SYSTEM")) {
        st.kind = Statement::AlterSystem;
        // The rest of the statement is kept word by word up to the semicolon or the end, without
        // checking it.
        while (!atEnd() && !op(";"))
            st.words << next().str();
        return st;
    }
    if (acceptWord("USER")) {
        auto u = std::make_shared<engine::CreateUser>();
        // The flag must be set before userOptions runs, since it is what admits IDENTIFIED BY and
        // DEFAULT ROLE there.
        u->alter = true;
        u->name = name();
        userOptions(*u);
        st.kind = Statement::CreateUser;
        st.createUser = u;
        return st;
    }
    if (acceptWord("SEQUENCE")) {
        auto s = std::make_shared<engine::CreateSequence>();
        s->alter = true;
        s->name = objectName();
        sequenceOptions(s);
        // The options are shared with CREATE SEQUENCE, which allows START WITH, so the parser
        // accepts it first and ALTER refuses it here with ORA-02283.
        if (s->start)
            fail(2283, QStringLiteral("cannot alter starting sequence number"));
        st.kind = Statement::CreateSequence;
        st.createSequence = s;
        return st;
    }
    if (acceptWord("MATERIALIZED"))
        return materializedView(MviewStatement::Alter);
    if (acceptWord("INDEX")) {
        // ALTER INDEX i REBUILD [PARTITION p] [ONLINE] [options] | COALESCE | RENAME TO n |
        // UNUSABLE | VISIBLE | INVISIBLE | MONITORING USAGE | NOMONITORING USAGE | options
        auto at = std::make_shared<engine::AlterTable>();
        // In this branch the field named table holds the index's name; the kind AlterIndex tells a
        // reader of the node which of the two it is.
        at->table = objectName();
        st.kind = Statement::AlterIndex;
        st.alterTable = at;
        if (acceptWord("REBUILD")) {
            // A rebuild is recorded as a Move. An empty names list means the whole index, one
            // entry means that partition or subpartition.
            at->action = AlterTable::Move;
            if (acceptWord("PARTITION") || acceptWord("SUBPARTITION"))
                at->names << name();
            // ONLINE may stand before or after the options, so it is tried in both places. It is
            // not recorded.
            acceptWord("ONLINE");
            skipOptions(at->options);
            acceptWord("ONLINE");
            return st;
        }
        if (acceptWord("RENAME")) {
            if (acceptWord("PARTITION")) {
                at->action = AlterTable::RenameConstraint; // a partition: old and new name
                at->names << name();
                expectWord("TO");
                at->names << name();
                return st;
            }
            expectWord("TO");
            at->action = AlterTable::RenameTo;
            const ObjectName to = objectName();
            // The index stays in its schema, so a new name with an owner is refused with
            // ORA-14047.
            if (!to.owner.isEmpty())
                fail(14047,
                    QStringLiteral("ALTER TABLE|INDEX RENAME may not be combined with other operations"));
            at->names << to.name;
            return st;
        }
        if (word("COALESCE") || word("UNUSABLE") || word("VISIBLE") || word("INVISIBLE") || word("COMPILE")) {
            at->action = AlterTable::Other;
            // These actions share the action Other and are told apart by the word stored in names.
            // CLEANUP is read only behind COALESCE and is not recorded.
            at->names << next().str();
            if (at->names.first() == QLatin1String("COALESCE"))
                acceptWord("CLEANUP");
            return st;
        }
        if (acceptWord("MONITORING") || acceptWord("NOMONITORING")) {
            at->action = AlterTable::Other;
            // previous() has to be read before expectWord consumes USAGE. The stored action is
            // MONITORING USAGE or NOMONITORING USAGE as one string.
            at->names << previous().str() + QStringLiteral(" USAGE");
            expectWord("USAGE");
            return st;
        }
        at->action = AlterTable::Other;
        skipOptions(at->options);
        // An empty list means that skipOptions recognised nothing, so the text after the index
        // name is no option at all.
        if (at->options.isEmpty())
            fail(2243, QStringLiteral("invalid ALTER INDEX or ALTER MATERIALIZED VIEW option"));
        // Oracle sets an index's PCTFREE only when it rebuilds it, and never takes PCTUSED.
        for (const auto &o : at->options)
            if (o.first == QLatin1String("PCTFREE") || o.first == QLatin1String("PCTUSED"))
                fail(2243, QStringLiteral("invalid ALTER INDEX or ALTER MATERIALIZED VIEW option"));
        rejectInitialStorage(at->options);
        return st;
    }
    if (acceptWord("VIEW")) {
        // ALTER VIEW v COMPILE, and the constraint clauses of a view, accepted and recorded.
        st.kind = Statement::AlterView;
        // The view goes to target and its action to words: COMPILE alone, or the constraint clause
        // token by token up to the semicolon or the end.
        st.target = objectName();
        if (acceptWord("COMPILE")) {
            st.words << QStringLiteral("COMPILE");
        } else if (word("ADD") || word("MODIFY") || word("DROP")) {
            while (!atEnd() && !op(";"))
                st.words << next().str();
        } else {
            fail(922, QStringLiteral("missing or invalid option"));
        }
        return st;
    }
    if (acceptWord("TABLE")) {
        auto at = std::make_shared<engine::AlterTable>();
        at->table = objectName();
        st.kind = Statement::AlterTable;
        st.alterTable = at;
        // The two-word actions are tested with peek before the general ADD, DROP, MODIFY and
        // RENAME further down. Those consume their first word, after which PARTITION or CONSTRAINT
        // would be read as part of a column clause, so a new two-word action has to be placed
        // above its general form as well.
        if (word("ADD") && peek(1).isWord("PARTITION")) {
            skip();
            at->action = AlterTable::AddPartition;
            // The member outlives a single clause, so it is emptied here lest a value from an
            // earlier partition clause still stand while partitionDef runs.
            m_subMethod.clear();
            // The bound decides the kind: VALUES LESS THAN for range, VALUES for list, none for hash.
            const int values = peek(1).isWord("VALUES") ? 1 : peek(2).isWord("VALUES") ? 2 : 0;
            // The current token is PARTITION, so position 0 can stand for no VALUES. In PARTITION
            // p VALUES LESS THAN (10), VALUES is at 2 and LESS at 3, which gives RANGE. Without a
            // name they are at 1 and 2. PARTITION p VALUES (1, 2) gives LIST, and PARTITION p
            // alone gives HASH.
            const QString kind = values == 0      ? QStringLiteral("HASH")
                : peek(values + 1).isWord("LESS") ? QStringLiteral("RANGE")
                                                  : QStringLiteral("LIST");
            at->partitions.push_back(partitionDef(kind, false));
            return st;
        }
        if ((word("DROP") || word("TRUNCATE")) && peek(1).isWord("PARTITION")) {
            // The action is read from the current word, so this must come before the skip that
            // consumes it.
            at->action = word("DROP") ? AlterTable::DropPartition : AlterTable::TruncatePartition;
            skip(2);
            at->names << name();
            // What becomes of the storage and of the indexes is checked for its words but leaves
            // nothing in the node.
            if (acceptWord("DROP") || acceptWord("REUSE"))
                expectWord("STORAGE");
            if (acceptWord("UPDATE") || acceptWord("INVALIDATE")) {
                if (previous().textIs("UPDATE"))
                    acceptWord("GLOBAL");
                expectWord("INDEXES");
            }
            return st;
        }
        if (acceptWord("MOVE")) {
            // As for an index, no name means the whole table and one name means that partition.
            at->action = AlterTable::Move;
            if (acceptWord("PARTITION"))
                at->names << name();
            acceptWord("ONLINE");
            skipOptions(at->options);
            return st;
        }
        if (word("MODIFY") && peek(1).isWord("CONSTRAINT")) {
            skip(2);
            at->names << name();
            // RELY may stand alone or before a state. RELY alone gives the action RelyConstraint;
            // RELY ENABLE and RELY DISABLE give the enabling or disabling action, with rely set
            // beside it.
            if (acceptWord("RELY") || acceptWord("NORELY"))
                at->rely = previous().textIs("RELY");
            if (acceptWord("ENABLE")) {
                at->action = AlterTable::EnableConstraint;
            } else if (at->rely && !word("DISABLE")) {
                at->action = AlterTable::RelyConstraint;
                return st;
            } else {
                expectWord("DISABLE");
                at->action = AlterTable::DisableConstraint;
            }
            // Only NOVALIDATE changes the flag; VALIDATE is consumed and leaves it as it was.
            if (acceptWord("NOVALIDATE"))
                at->validate = false;
            else
                acceptWord("VALIDATE");
            return st;
        }
        if (word("RENAME") && peek(1).isWord("CONSTRAINT")) {
            skip(2);
            at->action = AlterTable::RenameConstraint;
            at->names << name();
            expectWord("TO");
            at->names << name();
            return st;
        }
        if (acceptWord("ADD")) {
            // Only a constraint written without parentheses becomes AddConstraint. Inside
            // parentheses columns and constraints may be mixed and the action is AddColumns, so
            // ADD (CONSTRAINT c CHECK (x > 0)) is an AddColumns with one constraint and no column.
            if (startsConstraint(peek(), peek(1))) {
                at->action = AlterTable::AddConstraint;
                at->constraints.push_back(outOfLineConstraint());
                return st;
            }
            at->action = AlterTable::AddColumns;
            if (acceptOp("(")) {
                do {
                    if (startsConstraint(peek(), peek(1))) {
                        at->constraints.push_back(outOfLineConstraint());
                    } else {
                        at->columns.push_back(columnDef(true));
                    }
                } while (acceptOp(","));
                expectOp(")");
            } else {
                at->columns.push_back(columnDef(true));
            }
            // Storage clauses for LOB columns follow the column list, one after another without
            // commas. The parenthesis is checked so that LOB is consumed only when it opens such a
            // clause.
            while (word("LOB") && peek(1).isOp("(")) {
                skip();
                at->lobs.push_back(lobStorage());
            }
            return st;
        }
        if (acceptWord("MODIFY")) {
            at->action = AlterTable::ModifyColumns;
            // Without the parenthesis exactly one column is read: paren is false, so the loop ends
            // before it would accept a comma.
            const bool paren = acceptOp("(");
            do
                at->columns.push_back(columnDef(false));
            while (paren && acceptOp(","));
            if (paren)
                expectOp(")");
            return st;
        }
        if (acceptWord("DROP")) {
            if (acceptWord("CONSTRAINT")) {
                at->action = AlterTable::DropConstraint;
                at->names << name();
                // CASCADE stands alone after a constraint, while for columns below it must be
                // followed by CONSTRAINTS. Both set the same flag.
                at->cascade = acceptWord("CASCADE");
                return st;
            }
            at->action = AlterTable::DropColumns;
            // DROP COLUMN a takes one name and DROP (a, b) a list; both end up in names, so the
            // rest of the branch need not tell them apart.
            if (acceptWord("COLUMN")) {
                at->names << name();
            } else {
                expectOp("(");
                at->names = nameList();
                expectOp(")");
            }
            if (acceptWord("CASCADE")) {
                expectWord("CONSTRAINTS");
                at->cascade = true;
            }
            return st;
        }
        if (acceptWord("RENAME")) {
            if (acceptWord("COLUMN")) {
                at->action = AlterTable::RenameColumn;
                // Renames of a column or constraint store the old name and then the new one.
                // RENAME TO below stores the new name alone, the old one being the table itself.
                at->names << name();
                expectWord("TO");
                at->names << name();
                return st;
            }
            expectWord("TO");
            at->action = AlterTable::RenameTo;
            at->names << name();
            return st;
        }
        if (word("ENABLE") || word("DISABLE")) {
            const bool enable = next().text == QLatin1String("ENABLE");
            if (acceptWord("ALL")) {
                expectWord("TRIGGERS");
                at->action = enable ? AlterTable::EnableAllTriggers : AlterTable::DisableAllTriggers;
                return st;
            }
            // The mark is the token after ENABLE or DISABLE. If no CONSTRAINT turns up, the seek
            // to mark - 1 goes back to that word itself: with ENABLE at 3 the mark is 4 and
            // reading resumes at 3, so that skipOptions below sees the clause from its first word.
            const size_t mark = index();
            if (acceptWord("NOVALIDATE"))
                at->validate = false;
            else
                acceptWord("VALIDATE");
            if (acceptWord("CONSTRAINT")) {
                at->action = enable ? AlterTable::EnableConstraint : AlterTable::DisableConstraint;
                at->names << name();
                return st;
            }
            seek(mark - 1);
        }
        at->action = AlterTable::Other;
        if (acceptWord("READ")) {
            // READ ONLY | READ WRITE: recorded as the option READ_ONLY, or its removal.
            if (!acceptWord("ONLY"))
                expectWord("WRITE");
            // previous() is the word accepted last, ONLY or WRITE, and decides which option is
            // recorded.
            at->options << qMakePair(
                previous().textIs("ONLY") ? QStringLiteral("READ_ONLY") : QStringLiteral("READ_WRITE"),
                QString());
            return st;
        }
        // An external table's DEFAULT DIRECTORY, LOCATION and ACCESS PARAMETERS, each on its own.
        if (word("DEFAULT") && peek(1).isWord("DIRECTORY")) {
            skip(2);
            at->options << qMakePair(QStringLiteral("DEFAULT DIRECTORY"), name());
            return st;
        }
        if (word("LOCATION") || (word("ACCESS") && peek(1).isWord("PARAMETERS"))) {
            const QString key
                = word("LOCATION") ? QStringLiteral("LOCATION") : QStringLiteral("ACCESS PARAMETERS");
            // LOCATION is one token and ACCESS PARAMETERS two. The parenthesis after them is only
            // looked at, because optionValue reads the value from the parenthesis on.
            skip(key == QLatin1String("LOCATION") ? 1 : 2);
            if (!op("("))
                fail(906, QStringLiteral("missing left parenthesis"));
            at->options << qMakePair(key, optionValue());
            return st;
        }
        skipOptions(at->options);
        // Whatever none of the branches above took must be a list of options; if skipOptions finds
        // none, the clause is unknown and fails with ORA-01735.
        if (at->options.isEmpty())
            fail(1735, QStringLiteral("invalid ALTER TABLE option"));
        rejectInitialStorage(at->options);
        return st;
    }
    fail(940, QStringLiteral("invalid ALTER command"));
}

// ANALYZE TABLE | INDEX name [PARTITION (p)] COMPUTE | ESTIMATE | DELETE STATISTICS, or
// VALIDATE STRUCTURE.
Statement SqlParser::analyzeStatement()
{
    Statement st;
    st.kind = Statement::Analyze;
    expectWord("ANALYZE");
    if (!word("TABLE") && !word("INDEX") && !word("CLUSTER"))
        fail(905, QStringLiteral("missing keyword"));
    // The first word recorded is the kind of object and the second the action: ANALYZE TABLE t
    // COMPUTE STATISTICS gives TABLE and COMPUTE, with t as the target.
    st.words << next().str();
    st.target = objectName();
    if (acceptWord("PARTITION") || acceptWord("SUBPARTITION")) {
        expectOp("(");
        st.savepoint = name(); // the partition
        expectOp(")");
    }
    if (acceptWord("COMPUTE")) {
        st.words << QStringLiteral("COMPUTE");
        expectWord("STATISTICS");
    } else if (acceptWord("ESTIMATE")) {
        st.words << QStringLiteral("ESTIMATE");
        expectWord("STATISTICS");
        if (acceptWord("SAMPLE")) {
            // The sample size and its unit are checked but not recorded, so an estimate looks the
            // same with or without SAMPLE.
            integerValue();
            if (!acceptWord("ROWS"))
                expectWord("PERCENT");
        }
    } else if (acceptWord("DELETE")) {
        st.words << QStringLiteral("DELETE");
        expectWord("STATISTICS");
    } else if (acceptWord("VALIDATE")) {
        st.words << QStringLiteral("VALIDATE");
        expectWord("STRUCTURE");
        acceptWord("CASCADE");
    } else {
        fail(905, QStringLiteral("missing keyword"));
    }
    // FOR TABLE / FOR ALL [INDEXED] COLUMNS [SIZE n] / FOR ALL INDEXES: accepted.
    while (acceptWord("FOR")) {
        // The inner loop stops at the next FOR without consuming it, so that the outer loop can
        // take it: FOR TABLE FOR ALL COLUMNS takes two rounds.
        while (!atEnd() && !op(";") && !word("FOR"))
            skip();
    }
    return st;
}

// Fills a DropStatement with the object's type as a word and its name, then reads the ending that
// type allows. For MATERIALIZED the statement begun here is dropped and the one from
// materializedView is returned, with another kind.
Statement SqlParser::dropStatement()
{
    Statement st;
    st.kind = Statement::Drop;
    expectWord("DROP");
    auto d = std::make_shared<DropStatement>();
    st.drop = d;
    if (acceptWord("MATERIALIZED"))
        return materializedView(MviewStatement::Drop);
    if (acceptWord("PUBLIC")) {
        d->isPublic = true;
        expectWord("SYNONYM");
        d->objectType = QStringLiteral("SYNONYM");
        d->name = objectName();
        if (!d->name.owner.isEmpty())
            fail(933, QStringLiteral("SQL command not properly ended"));
        acceptWord("FORCE");
        return st;
    }
    static const QStringList kinds = {QStringLiteral("TABLE"), QStringLiteral("VIEW"),
        QStringLiteral("INDEX"), QStringLiteral("SEQUENCE"), QStringLiteral("SYNONYM"),
        QStringLiteral("USER"), QStringLiteral("ROLE")};
    if (peek().type != Token::Ident || !kinds.contains(peek().text))
        fail(950, QStringLiteral("invalid DROP option"));
    d->objectType = next().str();
    // Users and roles belong to no schema, so a single name is read and the owner stays empty.
    if (d->objectType == QLatin1String("USER") || d->objectType == QLatin1String("ROLE"))
        d->name.name = name();
    else
        d->name = objectName();
    if (d->objectType == QLatin1String("TABLE")) {
        if (acceptWord("CASCADE")) {
            expectWord("CONSTRAINTS");
            d->cascade = true;
        }
        // PURGE is read after CASCADE CONSTRAINTS, so the two are accepted in that order only.
        // CASCADE for a user takes no second word. FORCE for a synonym and CASCADE CONSTRAINTS for
        // a view are read without a record.
        d->purge = acceptWord("PURGE");
    } else if (d->objectType == QLatin1String("USER")) {
        d->cascade = acceptWord("CASCADE");
    } else if (d->objectType == QLatin1String("SYNONYM")) {
        acceptWord("FORCE");
    } else if (d->objectType == QLatin1String("VIEW")) {
        if (acceptWord("CASCADE"))
            expectWord("CONSTRAINTS");
    }
    return st;
}

// Serves both statements, with the revoke flag telling them apart. The lists privileges and
// columns run in step: GRANT SELECT, UPDATE (a) ON t TO u gives the privileges SELECT and UPDATE
// with the column lists empty and a.
Statement SqlParser::grantStatement(bool revoke)
{
    Statement st;
    st.kind = Statement::Grant;
    auto g = std::make_shared<GrantStatement>();
    g->revoke = revoke;
    st.grant = g;
    skip(); // GRANT / REVOKE
    // A privilege is one or more words (CREATE ANY TABLE, SELECT, ALL PRIVILEGES, a role).
    do {
        QStringList words;
        // ON starts the object clause, except in the privilege ON COMMIT REFRESH.
        while (isName(peek()) && !(word("ON") && !peek(1).isWord("COMMIT")) && !word("TO") && !word("FROM"))
            words << next().str();
        if (words.isEmpty())
            fail(990, QStringLiteral("missing or invalid privilege"));
        QString priv = words.join(QLatin1Char(' '));
        // Both spellings of the privilege are stored as ALL, so later code has one word to
        // compare.
        if (priv == QLatin1String("ALL PRIVILEGES"))
            priv = QStringLiteral("ALL");
        QStringList columns;
        if (acceptOp("(")) {
            // Oracle takes a column list for these three only, and revokes them from the whole table.
            if (priv != QLatin1String("INSERT") && priv != QLatin1String("UPDATE")
                && priv != QLatin1String("REFERENCES"))
                fail(969, QStringLiteral("missing ON keyword"));
            if (revoke)
                fail(1750,
                    QStringLiteral(
                        "UPDATE/REFERENCES may only be REVOKEd from the whole table, not by column"));
            columns = nameList();
            expectOp(")");
        }
        g->privileges << priv;
        // Appended even when empty; skipping it would shift the column lists of the privileges
        // that follow.
        g->columns.push_back(columns);
    } while (acceptOp(","));
    // Without ON the grant is of a system privilege or a role, and the object stays empty.
    if (acceptWord("ON")) {
        const bool directory = acceptWord("DIRECTORY");
        if (!directory)
            acceptWord("JAVA");
        g->object = objectName();
        if (directory && g->object.owner.isEmpty())
            g->object.owner = QStringLiteral("SYS"); // directories belong to SYS
    }
    // The loop over the words stops at TO and at FROM for both statements, so it is here that a
    // GRANT with FROM or a REVOKE with TO fails.
    if (revoke)
        expectWord("FROM");
    else if (!acceptWord("TO"))
        fail(905, QStringLiteral("missing keyword"));
    do
        g->grantees << name();
    while (acceptOp(","));
    if (!revoke && acceptWord("WITH")) {
        if (acceptWord("ADMIN"))
            g->withAdminOption = true;
        else {
            expectWord("GRANT");
            g->withGrantOption = true;
        }
        expectWord("OPTION");
    }
    if (revoke && acceptWord("CASCADE"))
        expectWord("CONSTRAINTS");
    return st;
}

// RENAME old TO new: objects of the current schema only.
Statement SqlParser::renameStatement()
{
    Statement st;
    skip();
    st.kind = Statement::Rename;
    const ObjectName from = objectName();
    // Both names are read with an optional owner so that an owner can be refused with ORA-01765
    // rather than as a stray dot. The old name goes to target and the new one to words.
    if (!from.owner.isEmpty())
        fail(1765, QStringLiteral("specifying owner's name of the table is not allowed"));
    expectWord("TO");
    const ObjectName to = objectName();
    if (!to.owner.isEmpty())
        fail(1765, QStringLiteral("specifying owner's name of the table is not allowed"));
    st.target = from;
    st.words << to.name;
    return st;
}

// The words DROP STORAGE or REUSE STORAGE after the name are skipped one at a time and leave
// nothing in the statement.
Statement SqlParser::truncateStatement()
{
    Statement st;
    skip();
    expectWord("TABLE");
    st.kind = Statement::Truncate;
    st.target = objectName();
    while (word("DROP") || word("REUSE") || word("STORAGE"))
        skip();
    return st;
}

// Fills the same table field for both forms; onColumn tells whether the column field counts as
// well. The text after IS has to be a string literal.
Statement SqlParser::commentStatement()
{
    Statement st;
    skip();
    expectWord("ON");
    auto c = std::make_shared<CommentStatement>();
    if (acceptWord("COLUMN")) {
        c->onColumn = true;
        // [owner.]table.column
        QStringList parts;
        parts << name();
        while (acceptOp("."))
            parts << name();
        if (parts.size() < 2)
            fail(905, QStringLiteral("missing keyword"));
        // The parts are taken from the right, because the owner on the left is optional: a.b.c
        // gives column c, table b and owner a, while b.c leaves the owner empty. A single name has
        // no table and was refused above.
        c->column = parts.takeLast();
        c->table.name = parts.takeLast();
        if (!parts.isEmpty())
            c->table.owner = parts.takeLast();
    } else {
        if (!acceptWord("TABLE"))
            fail(905, QStringLiteral("missing keyword"));
        c->table = objectName();
    }
    expectWord("IS");
    if (peek().type != Token::String)
        fail(1780, QStringLiteral("string literal required"));
    c->text = next().str();
    st.kind = Statement::Comment;
    st.comment = c;
    return st;
}

} // namespace engine
