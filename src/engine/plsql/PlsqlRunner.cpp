// The PL/SQL interpreter. A running block has a frame of slots; a reference resolved by the
// parser walks up the frames to its slot. Statements return how control leaves them (normally,
// by EXIT, CONTINUE, RETURN or GOTO); exceptions are C++ exceptions that carry Oracle's code
// and the lines they passed. SQL runs through the session with the variables bound.
#include "engine/plsql/PlsqlRunner.h"

#include "engine/catalog/LocalCatalog.h"
#include "engine/core/Decimal.h"
#include "engine/core/SqliteUtil.h"
#include "engine/ddl/CodeDdl.h"
#include "engine/functions/FunctionSupport.h"
#include "engine/functions/SqlFunctions.h"
#include "engine/plsql/BuiltinPackage.h"
#include "engine/plsql/HostCursor.h"
#include "engine/plsql/PlsqlParser.h"
#include "engine/plsql/PlsqlValue.h"
#include "engine/plsql/TriggerFiring.h"
#include "engine/session/SessionCore.h"
#include "engine/sql/SqlLexer.h"
#include "engine/translate/SqlTranslator.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace engine {

namespace plsql {

// Copies a composite together with the records and collections nested in it, so that the copy can
// be changed without touching the source. The copy constructor first duplicates only the pointers;
// each nested pointer is then replaced by a clone of its own. A nested cursor is the exception:
// both copies go on pointing at one cursor, so a FETCH through either moves it for both.
std::shared_ptr<Composite> Composite::clone() const
{
    auto c = std::make_shared<Composite>(*this);
    for (Value &f : c->fields)
        if (f.c && f.c->kind != Cursor)
            f.c = f.c->clone();
    // The numbered and the string-keyed elements are kept in two separate maps, so both have to be
    // walked. Leaving one out would let the copy share its nested records with the source.
    for (auto &i : c->items)
        if (i.second.c && i.second.c->kind != Cursor)
            i.second.c = i.second.c->clone();
    for (auto &i : c->textItems)
        if (i.second.c && i.second.c->kind != Cursor)
            i.second.c = i.second.c->clone();
    return c;
}

// The storage of one running block, subprogram call or package. The slot numbers the parser handed
// out index slots and types alike, so both are sized together from the block's slotCount before
// anything is declared. They are not resized while the block runs, because loops and assignments
// hold references into slots.
struct Frame
{
    std::vector<Value> slots;
    std::vector<TypePtr> types; // the declared type of each slot, where it has one
    // The frame of the scope the code was declared in, not that of the caller: callSubprogram puts
    // the declaring frame here. Null ends the walk, as for an anonymous block or a standalone
    // stored unit. It is a plain pointer, so the outer frame must outlive this one.
    Frame *parent = nullptr;
    // Lets a frame be matched with its declarations: findLocal looks in it for subprograms and
    // bindCursorParameters for the cursor being opened. A frame without a block is passed over by
    // findLocal.
    const PlBlock *block = nullptr;
};

// A stored subprogram as compiled from its source, and a package's state in a session.
struct CompiledUnit
{
    // The text subprogram was parsed from. Each call compares it with the text in the dictionary,
    // and a difference makes compiled() parse again.
    QString source;
    std::shared_ptr<Subprogram> subprogram;
};

// One session's live copy of a package, or of an object type's body, kept in PlsqlState between
// calls. Variables in frame and cursors declared there point into block, so the two belong
// together and are replaced together; block is declared first and is therefore destroyed last.
struct PackageInstance
{
    QString headerSource, bodySource;
    // Compared on each use along with both sources, so that a package compiled again from the very
    // same text is still noticed.
    QString stamp; // when the header and the body were compiled, as this instance found them
    bool stateful = false; // it declares variables or cursors: recompiling it discards them
    std::shared_ptr<PlBlock> block;
    Frame frame;
};

// A type of the schema as the interpreter holds it. Attributes and elements of a type of their
// own are read in turn, to a depth that a type naming itself cannot exhaust.
TypePtr schemaTypeOf(LocalCatalog &catalog, const QString &owner, const QString &name, int depth)
{
    // Depths 0 to 8 are read and a ninth nested step gives null. That null travels up, since a
    // record with an untyped attribute and a collection with an untyped element are null as well,
    // so a type that contains itself ends as no type rather than in endless recursion.
    if (depth > 8)
        return nullptr;
    sqlite3 *db = catalog.db();
    const QString schema = owner.isEmpty() ? catalog.currentSchema() : owner;
    SqlStmt t(db,
        QStringLiteral(
            "SELECT t.object_id, t.typecode, t.coll_type, t.upper_bound, t.elem_type_owner, "
            "t.elem_type_name, t.elem_length, t.elem_precision, t.elem_scale, o.owner FROM \"vm$types\" t "
            "JOIN \"vm$objects\" o ON o.object_id = t.object_id WHERE o.object_name = ? AND o.owner IN "
            "(?, 'SYS') AND o.object_type = 'TYPE' ORDER BY o.owner = 'SYS'"));
    // The sort key is 0 for the schema asked for and 1 for SYS, so a type of the schema hides one
    // of the same name in SYS. Only the first row is read.
    t.bindAll(name, schema);
    if (!t.step())
        return nullptr;
    // A scalar of the dictionary's words, or a type of the schema.
    const auto typeOf = [&](const QString &typeOwner, const QString &typeName, const QVariant &length,
                            const QVariant &precision, const QVariant &scale) -> TypePtr {
        // An element or attribute with an owner is itself a type of some schema and is read by a
        // nested call one level deeper. Without an owner it is a scalar, whose words are put
        // together below.
        if (!typeOwner.isEmpty())
            return schemaTypeOf(catalog, typeOwner, typeName, depth + 1);
        QString text = typeName;
        // Rebuilds the type as it would be written, for parseOraType. VARCHAR2 with length 30
        // becomes VARCHAR2(30), and NUMBER with precision 7 and scale 2 becomes NUMBER(7,2).
        // NUMBER and DATE skip the length even when one is stored, and a precision of 0 or null
        // leaves the bare word.
        if (length.isValid() && length.toInt() > 0 && !typeName.contains(QLatin1String("NUMBER"))
            && typeName != QLatin1String("DATE"))
            text += QStringLiteral("(%1)").arg(length.toInt());
        else if (precision.isValid() && precision.toInt() > 0)
            text += scale.isValid() ? QStringLiteral("(%1,%2)").arg(precision.toInt()).arg(scale.toInt())
                                    : QStringLiteral("(%1)").arg(precision.toInt());
        auto ts = std::make_shared<TypeSpec>();
        ts->ora = parseOraType(text);
        ts->name = typeName;
        return ts;
    };
    auto out = std::make_shared<TypeSpec>();
    out->name = name;
    // Read before the second statement runs, as its key. The other columns are still taken from
    // the open row of t further down.
    const qint64 id = t.integer(0);
    if (t.text(1) == QLatin1String("COLLECTION")) {
        out->kind = TypeSpec::Collection;
        out->collection = t.text(2) == QLatin1String("TABLE") ? TypeSpec::NestedTable : TypeSpec::Varray;
        // 0 stands for no upper bound; the checks in EXTEND and in the collection constructor
        // apply only when limit is above 0.
        out->limit = t.isNull(3) ? 0 : int(t.integer(3));
        out->element = typeOf(t.text(4), t.text(5), t.isNull(6) ? QVariant() : t.value(6),
            t.isNull(7) ? QVariant() : t.value(7), t.isNull(8) ? QVariant() : t.value(8));
        if (!out->element)
            return nullptr;
        return out;
    }
    out->kind = TypeSpec::Record;
    out->objectType = true;
    // The owner found in the dictionary, which may be SYS although another schema was asked for.
    // typeBody looks up the body and builds its cache key from this name, so it has to be the real
    // owner.
    out->owner = t.text(9);
    SqlStmt a(db,
        QStringLiteral("SELECT attr_name, attr_type_owner, attr_type_name, length, precision, scale FROM "
                       "\"vm$type_attrs\" WHERE type_id = ? ORDER BY attr_no"));
    a.bindAll(id);
    while (a.step()) {
        TypePtr at = typeOf(a.text(1), a.text(2), a.isNull(3) ? QVariant() : a.value(3),
            a.isNull(4) ? QVariant() : a.value(4), a.isNull(5) ? QVariant() : a.value(5));
        // One attribute that cannot be read makes the whole type null, so no caller gets a record
        // with a field missing, which would shift the positions of those after it.
        if (!at)
            return nullptr;
        out->fieldNames << a.text(0);
        out->fieldTypes.push_back(at);
        // Attributes have no defaults, but the list must stay as long as fieldTypes, because
        // declare() walks the two by the same index.
        out->fieldDefaults.push_back(nullptr);
    }
    return out;
}

ParseOptions catalogOptions(LocalCatalog &catalog, const QString &unitOwner)
{
    ParseOptions o;
    // The lookups below keep this pointer and run whenever the parser calls them, so the options
    // must not outlive the catalog. The owner's name is copied into each lookup instead.
    LocalCatalog *c = &catalog;
    o.columns = [c, unitOwner](const QString &owner,
                    const QString &name) -> std::optional<std::vector<std::pair<QString, OraType>>> {
        std::optional<RelationInfo> rel;
        try {
            // For a name without an owner the unit's own schema is tried first and the catalog's
            // default search second. An EngineError from either lookup counts as no such relation,
            // which leaves the %TYPE open instead of ending the parse.
            if (owner.isEmpty() && !unitOwner.isEmpty())
                rel = c->findRelation(unitOwner, name);
            if (!rel)
                rel = c->findRelation(owner, name);
        } catch (const EngineError &) { }
        if (!rel)
            return std::nullopt;
        std::vector<std::pair<QString, OraType>> cols;
        for (const ColumnInfo &col : rel->columns)
            cols.emplace_back(col.name, col.type);
        return cols;
    };
    o.schemaType = [c, unitOwner](const QString &owner, const QString &name) {
        // With neither an owner nor a unit owner the name passed on is empty, and schemaTypeOf
        // then takes the session's current schema.
        return schemaTypeOf(*c, owner.isEmpty() ? unitOwner : owner, name, 0);
    };
    return o;
}

} // namespace plsql

// A file another session is writing keeps the unit INVALID until the next call; it runs all
// the same.
void markValid(SessionCore &session, qint64 id)
{
    try {
        // The status is changed first and the error list cleared second, inside one try: when the
        // first write fails the errors stay listed beside the INVALID status. The test on status
        // spares a write for a unit that is VALID already.
        SqlStmt(session.db(),
            QStringLiteral(
                "UPDATE \"vm$objects\" SET status = 'VALID' WHERE object_id = ? AND status <> 'VALID'"))
            .bindAll(id)
            .run();
        SqlStmt(session.db(), QStringLiteral("DELETE FROM \"vm$errors\" WHERE object_id = ?"))
            .bindAll(id)
            .run();
    } catch (const EngineError &) { }
}

namespace {

// The rows of a cursor a loop reads while its body runs SQL: taken from the cursor in batches
// into a private temporary database of their own, then read back in batches. The loop sees the
// rows as they were at its start, whatever its body changes, rolls back or commits, and a large
// result never sits in memory whole.
class RowSpool
{
public:
    explicit RowSpool(const QList<ResultColumn> &columns)
        : m_columns(columns)
    {
        // The empty file name asks SQLite for a private temporary database that vanishes when the
        // connection is closed. A connection of its own keeps the spool out of the session's
        // transaction.
        if (sqlite3_open_v2(
                "", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_PRIVATECACHE, nullptr)
            != SQLITE_OK) {
            // SQLite hands out a handle even when opening fails. The message is read from it
            // before it is closed, and it is closed here because a constructor that throws gets no
            // destructor call.
            const EngineError e = sqliteError(m_db, SQLITE_CANTOPEN);
            sqlite3_close(m_db);
            m_db = nullptr;
            throw e;
        }
        QStringList cols, marks;
        for (int i = 0; i < columns.size(); ++i) {
            // The columns are called c0, c1 and so on rather than by the query's names, which may
            // be repeated or be whole expressions. They carry no type, so each value keeps the
            // storage class it was bound with.
            cols << QStringLiteral("c%1").arg(i);
            marks << QStringLiteral("?");
        }
        // Neither a journal nor disk syncs are wanted, since the contents are of no use after a
        // crash or a rollback.
        execSql(m_db, QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF"));
        execSql(m_db, QStringLiteral("CREATE TABLE r (%1)").arg(cols.join(QStringLiteral(", "))));
        // All appends share this one transaction, which spares a commit for each row. The first
        // read() commits it.
        execSql(m_db, QStringLiteral("BEGIN"));
        m_insert = std::make_unique<SqlStmt>(
            m_db, QStringLiteral("INSERT INTO r VALUES (%1)").arg(marks.join(QStringLiteral(", "))));
    }
    ~RowSpool()
    {
        // Both statements are finalised before the connection they belong to is closed. Left to
        // the members' own destructors they would go only after the close.
        m_insert.reset();
        m_read.reset();
        sqlite3_close_v2(m_db);
    }
    RowSpool(const RowSpool &) = delete;
    RowSpool &operator=(const RowSpool &) = delete;

    // Adds a batch at the end. Every append must come before the first read, because read() drops
    // the insert statement that is used here.
    void append(const std::vector<std::vector<QVariant>> &rows)
    {
        for (const auto &row : rows) {
            for (size_t i = 0; i < row.size(); ++i) {
                const QVariant &v = row[i];
                // SQLite has no date type, so dates go in as storage text, in one form for a
                // timestamp column and another for the other date columns. fixDates turns the text
                // back into dates after the rows are read.
                if (v.typeId() == QMetaType::QDateTime)
                    m_insert->bind(int(i) + 1,
                        m_columns[qsizetype(i)].type.kind == OraType::Timestamp
                            ? timestampToStorage(v.toDateTime())
                            : dateToStorage(v.toDateTime()));
                else
                    m_insert->bind(int(i) + 1, v);
            }
            m_insert->run();
            // Makes the statement ready for the next row; all of its parameters are then bound
            // anew.
            m_insert->reset();
        }
    }

    // The next rows, at most max of them, in the order they came; false when none were left.
    // The spool is this loop's alone: one statement reads it from start to end.
    bool read(int max, std::vector<std::vector<QVariant>> *rows)
    {
        // The first call turns the spool from writing to reading: the insert statement is dropped,
        // the transaction committed and a single ordered query opened, whose position is kept from
        // call to call.
        if (!m_read) {
            m_insert.reset();
            execSql(m_db, QStringLiteral("COMMIT"));
            m_read = std::make_unique<SqlStmt>(m_db, QStringLiteral("SELECT * FROM r ORDER BY rowid"));
        }
        const int n = int(m_columns.size());
        int got = 0;
        while (got < max && !m_done) {
            if (!m_read->step()) {
                m_done = true; // stepped again, SQLite would start over
                break;
            }
            ++got;
            std::vector<QVariant> row;
            row.reserve(size_t(n));
            // An SQL NULL becomes an invalid QVariant, the form in which the interpreter holds
            // null everywhere.
            for (int i = 0; i < n; ++i)
                row.push_back(m_read->isNull(i) ? QVariant() : m_read->value(i));
            rows->push_back(std::move(row));
        }
        // A short batch still counts as rows. With 1200 rows and max 500 the calls deliver 500,
        // 500 and 200 and return true each time; the fourth delivers nothing and returns false.
        return got > 0;
    }

private:
    sqlite3 *m_db = nullptr;
    QList<ResultColumn> m_columns;
    std::unique_ptr<SqlStmt> m_insert, m_read;
    bool m_done = false;
};

} // namespace

// What a session keeps for PL/SQL between calls. Standalone units are found by object id, packages
// by OWNER.NAME, and bodies of object types in the same table under that name with TYPE BODY in
// front, so that a package and a type cannot be taken for each other.
struct PlsqlState
{
    std::shared_ptr<void> triggers; // TriggerFiring.cpp's
    QHash<qint64, plsql::CompiledUnit> units;
    QHash<QString, std::shared_ptr<plsql::PackageInstance>> packages;
};

namespace plsql {

namespace {

// A PL/SQL exception in flight: Oracle's code (user exceptions a code of their own below
// -1000000), its text, and the lines it passed on its way out.
struct PlError
{
    // The Oracle number without its minus sign: 1403 for ORA-01403, 20001 for an error raised as
    // -20001. Values at or below kUserExceptionBase stand for exceptions the program declared
    // itself.
    int code = 0;
    QString text;
    QStringList trace;
    // True once the statement that failed has put its line into trace, so that the statements
    // around it in the same unit add none. It is cleared when the error leaves a subprogram, and
    // the calling statement then adds its own line.
    bool located = false;
    // Filled only by a RAISE of a declared exception; the messages are built without it.
    QString userName;
};

// Declared exceptions are numbered downwards from here: the first one a runner meets gets
// -1000001. Oracle codes are positive inside the interpreter, so one comparison with this base
// tells the two kinds apart.
constexpr int kUserExceptionBase = -1000000;

// %TYPE and %ROWTYPE read the catalog; names without an owner are the unit owner's first.
ParseOptions sessionOptions(SessionCore &session, const QString &unitOwner = QString())
{
    return catalogOptions(session.catalog(), unitOwner);
}

// Exit and Continue go with a label in m_flowLabel and Goto with one in m_gotoLabel; the enum
// alone does not tell how far control has to travel.
enum class Flow { Normal, Exit, Continue, Return, Goto };

// Throws the error without a position. Runner::run, which wraps every statement, adds the line as
// the exception passes it.
[[noreturn]] void raise(int code, const QString &text)
{
    PlError e;
    e.code = code;
    e.text = text;
    throw e;
}

[[noreturn]] void valueError(const QString &what)
{
    raise(6502, QStringLiteral("PL/SQL: numeric or value error: ") + what);
}

// True only for the three number types. Text made of digits is not a number here, though toNumber
// will convert it.
bool isNumber(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::Int;
}

// A number from a value: qint64 when whole, else double. ORA-06502 for a text that is none.
QVariant toNumber(const QVariant &v)
{
    // Null stays null and raises nothing; callers that need a number test for it themselves.
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v;
    case QMetaType::Int:
        return qint64(v.toInt());
    case QMetaType::Bool:
        valueError(QStringLiteral("character to number conversion error"));
    default:
        break;
    }
    // Text goes through Decimal first, so '12' gives the integer 12 and '1.5' the double 1.5. A
    // whole number too large for qint64 falls through to a double.
    const QString s = v.toString();
    const auto d = Decimal::parse(s.toStdString());
    if (!d)
        valueError(QStringLiteral("character to number conversion error"));
    if (d->isInteger())
        if (auto i = d->toInt64())
            return *i;
    return d->toDouble();
}

// Brings a computed double back to qint64 when it is whole, so 2.5 * 2 gives the integer 5 and
// prints without a fraction. The bound lies just under 2^53, up to which a double holds every
// whole number exactly. NaN and infinity raise ORA-06502.
QVariant normalNumber(double d)
{
    if (std::isnan(d) || std::isinf(d))
        valueError(QStringLiteral("numeric overflow"));
    if (d == std::floor(d) && std::fabs(d) < 9.0e15)
        return qint64(d);
    return d;
}

// Expects one of the number types. Doubles are printed through Decimal, so that they come out in
// Oracle's notation rather than Qt's.
QString numberToText(const QVariant &v)
{
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return QString::number(v.toLongLong());
    return numberText(Decimal::fromDouble(v.toDouble()));
}

class Runner;

// The arguments of a built-in call, evaluated on demand.
class BuiltinArgs : public CallArguments
{
public:
    // Keeps references to the call and to the frame its arguments are evaluated in, so it may live
    // only as long as the call; invoke() creates it on the stack around the handler. Each request
    // for a value evaluates the expression again.
    BuiltinArgs(Runner &r, const PlExpr &call, Frame &f)
        : m_r(r)
        , m_call(call)
        , m_f(f)
    { }
    size_t count() const override { return m_call.args.size(); }
    QString formal(size_t i) const override { return m_call.argNames.value(qsizetype(i)); }
    QVariant value(size_t i) override;
    QString text(size_t i) override;
    void setOut(size_t i, const QVariant &value) override;
    QString writtenName(size_t i) const override
    {
        // Gives the dotted name when the argument is a bare name the parser left unresolved,
        // without evaluating it. Variables are of kind Var, not Call, and so come back as an empty
        // text, as does anything with arguments.
        const PlExpr &a = *m_call.args[i];
        if (a.kind == PlExpr::Call && a.args.empty())
            return a.path.join(QLatin1Char('.'));
        return QString();
    }

private:
    Runner &m_r;
    const PlExpr &m_call;
    Frame &m_f;
};

class Runner
{
public:
    // The binds are held by reference: an assignment to a host variable is stored straight in the
    // caller's list, which must therefore outlive the runner.
    Runner(SessionCore &session, std::vector<EngineBind> &binds)
        : m_session(session)
        , m_binds(binds)
    { }

    SessionCore &session() { return m_session; }

    // ---- blocks ----
    void runTop(const PlBlock &b)
    {
        Frame f;
        f.block = &b;
        // A GOTO that arrives here found its label in none of the statement lists around it. The
        // other ways of leaving a block, RETURN among them, simply end the run.
        if (runBlock(b, f, nullptr) == Flow::Goto)
            raise(6550,
                QStringLiteral("PLS-00375: illegal GOTO statement; this GOTO cannot branch to label '%1'")
                    .arg(m_gotoLabel));
    }

    // Runs a block in a frame supplied by the caller. Parent and block must be set before the
    // declarations are carried out, because an initialiser may read outer variables and call
    // subprograms that are found through block.
    Flow runBlock(const PlBlock &b, Frame &f, Frame *parent)
    {
        f.parent = parent;
        f.block = &b;
        f.slots.resize(size_t(b.slotCount));
        f.types.resize(size_t(b.slotCount));
        // An error in the declarations is the enclosing block's to handle.
        for (const Decl &d : b.decls)
            declare(d, f);
        return runBlockBody(b, f);
    }

    Flow runHandler(const Handler &h, const PlError &e, Frame &f)
    {
        // Makes e the current error for the length of the handler: SQLCODE, SQLERRM and a RAISE
        // without a name all read the last entry of m_errors. With nested handlers the innermost
        // one is therefore the one seen.
        m_errors.push_back(e);
        HandledError &shown = currentHandledError();
        // The handled error shown to the built-in packages is one shared place. Its old contents
        // are kept, so that a handler nested in another gives the outer one's error back when it
        // ends.
        const HandledError saved = shown;
        shown.stack = errorMessage(e);
        QStringList lines;
        for (const QString &t : e.trace)
            lines << QStringLiteral("ORA-06512: ") + t;
        shown.backtrace = lines.join(QLatin1Char('\n'));
        // Undoes both changes in a destructor, because a handler body may leave by an exception of
        // its own as well as normally.
        struct Pop
        {
            std::vector<PlError> &v;
            HandledError &shown;
            HandledError saved;
            ~Pop()
            {
                v.pop_back();
                shown = saved;
            }
        } pop {m_errors, shown, saved};
        return runList(h.body, f);
    }

    bool matches(const Handler &h, const PlError &e, Frame &f)
    {
        if (h.exceptions.empty())
            return true; // OTHERS takes a break too; the break stays set and ends the next loop step
        for (const ExceptionRef &x : h.exceptions) {
            // An exception declared in the program is compared by the number its slot holds at run
            // time, so one that was tied to an Oracle code matches that code as well. A predefined
            // exception carries its code in the handler itself.
            if (x.ref.valid()) {
                if (slot(f, x.ref).v.toLongLong() == e.code)
                    return true;
            } else if (x.code == e.code) {
                return true;
            }
        }
        return false;
    }

    // Gives one declared name its starting value in frame f. Declarations run in the order
    // written, so each may use those before it, and entering the block again starts them all
    // afresh.
    void declare(const Decl &d, Frame &f)
    {
        switch (d.kind) {
        case Decl::Variable:
        case Decl::Constant: {
            // An object not given a value is atomically null until its constructor makes it.
            Value v = d.type && d.type->objectType ? Value {} : initial(d.type);
            // The defaults of record fields are applied on top of the empty record and before the
            // variable's own initialiser, which then replaces the whole value where there is one.
            if (d.type && d.type->kind == TypeSpec::Record && v.c)
                for (size_t i = 0; i < d.type->fieldDefaults.size() && i < v.c->fields.size(); ++i)
                    if (const auto &def = d.type->fieldDefaults[i])
                        assignTo(v.c->fields[i], eval(*def, f), d.type->fieldTypes[i], def->pos);
            // A variable with NOT NULL must have an initialiser; without one ORA-06502 is raised
            // here, when the block is entered. With one, assignTo and convert reject a null
            // scalar.
            if (d.init) {
                Value init = eval(*d.init, f);
                assignTo(v, init, d.type, d.pos);
            } else if (d.type && d.type->notNull) {
                valueError(QStringLiteral("NULL value assigned to NOT NULL"));
            }
            // Stored only after everything has been evaluated, so an error leaves the slot as it
            // was.
            f.slots[size_t(d.slot)] = std::move(v);
            f.types[size_t(d.slot)] = d.type;
            break;
        }
        case Decl::ExceptionDecl:
            // A declaration keeps one number throughout a runner: the first time it is entered it
            // gets the next free id, for example -1000001, and a loop or recursion that enters it
            // again finds the same one. An exception raised in one call can thus be recognised by
            // another.
            f.slots[size_t(d.slot)].v = qint64(kUserExceptionBase - qint64(m_exceptionIds.value(&d, 0)));
            if (!m_exceptionIds.contains(&d)) {
                const int id = int(m_exceptionIds.size()) + 1;
                m_exceptionIds.insert(&d, id);
                f.slots[size_t(d.slot)].v = qint64(kUserExceptionBase - id);
            }
            break;
        case Decl::Pragma:
            if (d.init && d.slot >= 0)
                f.slots[size_t(d.slot)].v = d.init->value;
            break;
        case Decl::Cursor: {
            // The slot holds a closed cursor with a pointer to its declaration; OPEN and the
            // cursor loop take the query and the parameters from there.
            auto c = std::make_shared<Composite>();
            c->kind = Composite::Cursor;
            c->decl = &d;
            c->cursor = std::make_shared<CursorState>();
            f.slots[size_t(d.slot)].c = c;
            break;
        }
        default:
            break;
        }
    }

    // Builds the value a type has before anything is assigned: a record with all its fields,
    // nested ones included, a closed cursor for a cursor variable and plain null for a scalar or
    // an unknown type.
    Value initial(const TypePtr &t)
    {
        Value v;
        if (!t)
            return v;
        if (t->kind == TypeSpec::Record) {
            auto c = std::make_shared<Composite>();
            c->kind = Composite::Record;
            c->type = t;
            c->names = t->fieldNames;
            for (const TypePtr &ft : t->fieldTypes)
                c->fields.push_back(initial(ft));
            v.c = c;
        } else if (t->kind == TypeSpec::Collection) {
            auto c = std::make_shared<Composite>();
            c->kind = Composite::Collection;
            c->type = t;
            // Nested tables and VARRAYs begin as null and need a constructor before use, whereas
            // an associative array can be filled at once.
            c->atomicNull = t->collection != TypeSpec::Associative;
            v.c = c;
        } else if (t->kind == TypeSpec::RefCursor) {
            auto c = std::make_shared<Composite>();
            c->kind = Composite::Cursor;
            c->cursor = std::make_shared<CursorState>();
            v.c = c;
        }
        return v;
    }

    // Runs statements until one returns something other than Normal, and passes that on to the
    // enclosing construct. An empty list is Normal.
    Flow runList(const std::vector<PlStmtPtr> &list, Frame &f)
    {
        for (size_t i = 0; i < list.size(); ++i) {
            Flow fl = run(*list[i], f);
            if (fl == Flow::Goto) {
                // A label in this list: carry on from it.
                size_t to = list.size();
                for (size_t k = 0; k < list.size(); ++k)
                    if (list[k]->kind == PlStmt::Label && list[k]->label == m_gotoLabel)
                        to = k;
                // The label is not in this list, so the enclosing lists are asked in turn as the
                // flow is handed up. Lists nested deeper are never searched, which is what keeps a
                // GOTO from jumping into a loop or an IF.
                if (to == list.size())
                    return fl;
                // The loop's own increment then steps past the label, so execution goes on with
                // the statement after it.
                i = to;
                continue;
            }
            if (fl != Flow::Normal)
                return fl;
        }
        return Flow::Normal;
    }

    // Turns a pending cancel by the user into ORA-01013. Loops call it, since a loop that runs no
    // SQL would otherwise never notice.
    void checkBreak()
    {
        if (m_session.callBroken())
            raise(1013, QStringLiteral("user requested cancel of current operation"));
    }

    // ---- statements ----
    Flow run(const PlStmt &s, Frame &f)
    {
        // Every statement passes through here, so this is the one place where errors get their
        // line. The innermost statement sets located, and the outer ones that the exception passes
        // on its way leave the trace alone.
        try {
            return runStatement(s, f);
        } catch (PlError &e) {
            if (!e.located) {
                e.trace << location(s.pos);
                e.located = true;
            }
            throw;
        } catch (const EngineError &ee) {
            // Errors from SQL are turned into PlError here, so that PL/SQL handlers can catch them
            // by code; a unique violation arrives as code 1, which is what DUP_VAL_ON_INDEX stands
            // for.
            PlError e;
            e.code = ee.code();
            e.text = ee.text();
            e.trace << location(s.pos);
            e.located = true;
            throw e;
        }
    }

    QString location(const SourcePos &p) const
    {
        if (m_unitName.isEmpty())
            return QStringLiteral("at line %1").arg(p.line);
        return QStringLiteral("at \"%1\", line %2").arg(m_unitName).arg(p.line);
    }

    // Evaluates a condition for IF, WHILE, EXIT WHEN and the searched CASE. Null counts as false,
    // so a comparison with a null variable takes the ELSE branch; a value that is not a boolean
    // raises PLS-00382.
    bool truth(const PlExpr &e, Frame &f)
    {
        const Value v = eval(e, f);
        if (v.isNull())
            return false;
        if (v.v.typeId() != QMetaType::Bool)
            raise(6550, positionText(e.pos) + QStringLiteral("\nPLS-00382: expression is of wrong type"));
        return v.v.toBool();
    }

    bool loopFlow(Flow fl, const PlStmt &s, bool *stop)
    {
        // true: leave the loop with fl returned by the caller (*stop false: with Normal)
        *stop = false;
        if (fl == Flow::Normal)
            return false;
        if (fl == Flow::Exit) {
            // An EXIT without a label, or with this loop's label, ends here. The label is cleared
            // so that it cannot affect a later EXIT; any other label leaves this loop with stop
            // set and is tried by the next loop out.
            if (m_flowLabel.isEmpty() || m_flowLabel == s.label) {
                m_flowLabel.clear();
                return true;
            }
            *stop = true;
            return true;
        }
        if (fl == Flow::Continue) {
            // A CONTINUE meant for this loop returns false, and the loop goes on with its next
            // round. One that names an outer loop has to leave this loop first, so it is handled
            // like an EXIT with a foreign label.
            if (m_flowLabel.isEmpty() || m_flowLabel == s.label) {
                m_flowLabel.clear();
                return false;
            }
            *stop = true;
            return true;
        }
        *stop = true;
        // RETURN and GOTO leave any loop. The list that contains the loop then looks for the
        // GOTO's label.
        return true;
    }

    Flow runStatement(const PlStmt &s, Frame &f)
    {
        switch (s.kind) {
        case PlStmt::Null:
        case PlStmt::Label:
            return Flow::Normal;
        case PlStmt::Assign: {
            // The right-hand side is evaluated before the target is looked up, so a function
            // called in it may change the same variable first.
            Value v = eval(*s.expr, f);
            if (s.target->kind == PlExpr::Var) {
                // The common case in one walk up the frames: the slot and its declared type.
                Frame *x = &f;
                for (int i = 0; i < s.target->ref.up && x; ++i)
                    x = x->parent;
                if (x && size_t(s.target->ref.slot) < x->slots.size()) {
                    Value &place = x->slots[size_t(s.target->ref.slot)];
                    // A composite's own type takes precedence over the type declared for the slot,
                    // which is missing for records that got their shape from a query.
                    const TypePtr t
                        = place.c && place.c->type ? place.c->type : x->types[size_t(s.target->ref.slot)];
                    // Shortcut for counters and sums: a number going into a scalar NUMBER without
                    // precision and scale needs no rounding, no range check and no clearing of a
                    // composite. Whatever fails one of these tests takes the general path through
                    // assignTo.
                    if (!v.c && !place.c && t && t->kind == TypeSpec::Scalar && t->ora.kind == OraType::Number
                        && t->ora.precision < 0 && t->ora.scale < 0
                        && (v.v.typeId() == QMetaType::LongLong || v.v.typeId() == QMetaType::Double)) {
                        place.v = std::move(v.v); // NUMBER without precision or scale takes a number as it is
                        return Flow::Normal;
                    }
                    assignTo(place, v, t, s.target->pos);
                    return Flow::Normal;
                }
            }
            // Fields, collection elements, host variables, trigger columns and package variables
            // come here and are sorted out by assign().
            assign(*s.target, std::move(v), f);
            return Flow::Normal;
        }
        case PlStmt::If:
            for (size_t i = 0; i < s.conditions.size(); ++i)
                if (truth(*s.conditions[i], f))
                    return runList(s.branches[i], f);
            if (s.hasElse)
                return runList(s.elseBody, f);
            return Flow::Normal;
        case PlStmt::CaseStmt: {
            Value subject;
            // The subject is evaluated once, before the first WHEN. A null subject matches no
            // branch, not even a WHEN NULL, and the statement then goes to ELSE.
            if (s.expr)
                subject = eval(*s.expr, f);
            for (size_t i = 0; i < s.conditions.size(); ++i) {
                bool hit = false;
                if (s.expr) {
                    const Value w = eval(*s.conditions[i], f);
                    hit = !subject.isNull() && !w.isNull() && compare(subject.v, w.v) == 0;
                } else {
                    hit = truth(*s.conditions[i], f);
                }
                if (hit)
                    return runList(s.branches[i], f);
            }
            if (s.hasElse)
                return runList(s.elseBody, f);
            // Unlike an IF, and unlike a CASE expression, a CASE statement without a matching
            // branch and without ELSE is an error.
            raise(6592, QStringLiteral("CASE not found while executing CASE statement"));
        }
        case PlStmt::Loop:
            for (;;) {
                checkBreak();
                bool stop = false;
                // When loopFlow says to leave with stop set, the flow goes on to the enclosing
                // construct as m_lastFlow, which the EXIT, CONTINUE, RETURN or GOTO set on its
                // way; otherwise the loop simply ended.
                if (loopFlow(runList(s.body, f), s, &stop))
                    return stop ? m_lastFlow : Flow::Normal;
            }
        case PlStmt::While:
            while (truth(*s.expr, f)) {
                checkBreak();
                bool stop = false;
                if (loopFlow(m_lastFlow = runList(s.body, f), s, &stop))
                    return stop ? m_lastFlow : Flow::Normal;
            }
            return Flow::Normal;
        case PlStmt::ForRange: {
            // Both bounds are evaluated once, before the first round, so changing their variables
            // in the body does not alter the number of rounds. They are rounded to whole numbers,
            // so 1.5 becomes 2.
            const Value lo = eval(*s.expr, f), hi = eval(*s.expr2, f);
            if (lo.isNull() || hi.isNull())
                valueError(QStringLiteral("invalid LOOP index value"));
            const qint64 a = integerOf(lo.v), b = integerOf(hi.v);
            Value &var = f.slots[size_t(s.slot)];
            // 1..3 runs 1, 2, 3 and with REVERSE 3, 2, 1; 3..1 runs no round either way. The count
            // is kept in i and written to the variable anew each round.
            for (qint64 i = s.reverse ? b : a; s.reverse ? i >= a : i <= b; s.reverse ? --i : ++i) {
                var.v = i;
                // Looks for a cancel only at index values divisible by 256, to keep short loop
                // bodies fast.
                if ((i & 255) == 0)
                    checkBreak();
                bool stop = false;
                m_lastFlow = runList(s.body, f);
                if (loopFlow(m_lastFlow, s, &stop))
                    return stop ? m_lastFlow : Flow::Normal;
            }
            return Flow::Normal;
        }
        case PlStmt::ForCursor:
            return cursorLoop(s, f);
        case PlStmt::Exit:
        case PlStmt::Continue:
            // EXIT WHEN and CONTINUE WHEN do nothing when the condition is false or null.
            if (s.expr && !truth(*s.expr, f))
                return Flow::Normal;
            m_flowLabel = s.label;
            m_lastFlow = s.kind == PlStmt::Exit ? Flow::Exit : Flow::Continue;
            return m_lastFlow;
        case PlStmt::Return:
            if (s.expr) {
                // The value waits in the runner until callSubprogram picks it up. m_hasReturn
                // tells a RETURN with a value from a function that merely reached its end.
                m_returnValue = eval(*s.expr, f);
                m_hasReturn = true;
            }
            m_lastFlow = Flow::Return;
            return Flow::Return;
        case PlStmt::Goto:
            m_gotoLabel = s.label;
            m_lastFlow = Flow::Goto;
            return Flow::Goto;
        case PlStmt::Raise: {
            if (s.exception.name.isEmpty()) {
                if (m_errors.empty())
                    raise(6550,
                        positionText(s.pos)
                            + QStringLiteral("\nPLS-00367: a RAISE statement with no exception name must be "
                                             "inside an exception handler"));
                // RAISE without a name throws the error being handled once more, with the lines it
                // had gathered. Clearing located lets the line of this RAISE be added to them.
                PlError e = m_errors.back();
                e.located = false;
                throw e;
            }
            PlError e;
            if (s.exception.ref.valid()) {
                e.code = int(slot(f, s.exception.ref).v.toLongLong());
                e.userName = s.exception.name;
            } else {
                e.code = s.exception.code;
            }
            e.text = errorText(e.code);
            throw e;
        }
        case PlStmt::Block: {
            // Each entry gets a new frame whose parent is the current one, so a block inside a
            // loop starts its variables afresh every round.
            Frame inner;
            const Flow fl = runBlock(*s.block, inner, &f);
            // EXIT with a block's label ends that block. An EXIT without a label is not meant for
            // it and goes on to the loop outside.
            if (fl == Flow::Exit && (m_flowLabel == s.label && !s.label.isEmpty())) {
                m_flowLabel.clear();
                return Flow::Normal;
            }
            return fl;
        }
        case PlStmt::CallStmt:
            callStatement(*s.expr, f);
            return Flow::Normal;
        case PlStmt::Sql:
            runSql(s, f);
            return Flow::Normal;
        case PlStmt::Open:
            openCursor(s, f);
            return Flow::Normal;
        case PlStmt::Fetch:
            fetch(s, f);
            return Flow::Normal;
        case PlStmt::Close: {
            Value &c = lvalue(*s.target, f);
            if (!c.c || c.c->kind != Composite::Cursor || !c.c->cursor || !c.c->cursor->open)
                raise(1001, QStringLiteral("invalid cursor"));
            // Dropping refill lets go of the spool, and with it the temporary database. A second
            // CLOSE finds open false and raises ORA-01001.
            c.c->cursor->open = false;
            c.c->cursor->rows.clear();
            c.c->cursor->refill = nullptr;
            return Flow::Normal;
        }
        case PlStmt::ExecImmediate:
            executeImmediate(s, f);
            return Flow::Normal;
        case PlStmt::ForAll: {
            // The subscripts are collected before the first statement runs, so the statements
            // cannot change the set. From a collection only the existing ones are taken, so gaps
            // left by DELETE are skipped.
            std::vector<qint64> indexes;
            if (s.target) {
                const Value coll = eval(*s.target, f);
                if (coll.c)
                    for (const auto &i : coll.c->items)
                        indexes.push_back(i.first);
            } else {
                const qint64 a = integerOf(eval(*s.expr, f).v), b = integerOf(eval(*s.expr2, f).v);
                for (qint64 i = a; i <= b; ++i)
                    indexes.push_back(i);
            }
            m_bulkRowcount.clear();
            m_bulkExceptions.clear();
            qint64 total = 0, iteration = 0;
            for (qint64 i : indexes) {
                ++iteration;
                f.slots[size_t(s.slot)].v = i;
                checkBreak();
                try {
                    // Run through run() rather than runStatement(), so that an error from SQL
                    // arrives here as a PlError with its line.
                    run(*s.body[0], f);
                } catch (const PlError &err) {
                    // SAVE EXCEPTIONS: the failed row's statement is undone, the others go on.
                    if (!s.saveExceptions || err.code == 1013 || err.code == 28
                        || err.code <= kUserExceptionBase)
                        throw;
                    // Keeps the position in the run, counted from 1, not the subscript: with
                    // subscripts 5 and 9 a failure at 9 is recorded as iteration 2.
                    m_bulkExceptions.emplace_back(iteration, err.code);
                    // A failed row adds nothing to the total and shows 0 in SQL%BULK_ROWCOUNT,
                    // rather than the count of the statement before it.
                    m_sqlRowcount = 0;
                }
                m_bulkRowcount[i] = m_sqlRowcount;
                total += m_sqlRowcount;
            }
            // The totals are set before ORA-24381 is raised, so a handler can read SQL%ROWCOUNT as
            // well as the list of failures.
            m_sqlRowcount = total;
            m_sqlFound = total > 0 ? 1 : 0;
            if (!m_bulkExceptions.empty())
                raise(24381, QStringLiteral("error(s) in array DML"));
            return Flow::Normal;
        }
        case PlStmt::PipeRow:
            return Flow::Normal;
        }
        return Flow::Normal;
    }

    // Rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3. A null comes out as 0, which
    // is why callers to whom null matters test for it first.
    static qint64 integerOf(const QVariant &v)
    {
        const QVariant n = toNumber(v);
        if (n.typeId() == QMetaType::LongLong)
            return n.toLongLong();
        return qint64(std::llround(n.toDouble()));
    }

    // The text for an error known only by its number, from RAISE or SQLERRM(n). The places for
    // object names are empty because no object is involved. An unknown code gives an empty text,
    // and the callers decide what to show instead.
    QString errorText(int code) const
    {
        if (code <= kUserExceptionBase)
            return QStringLiteral("User-Defined Exception");
        switch (code) {
        case 1403:
            return QStringLiteral("no data found");
        case 1422:
            return QStringLiteral("exact fetch returns more than requested number of rows");
        case 1476:
            return QStringLiteral("divisor is equal to zero");
        case 6502:
            return QStringLiteral("PL/SQL: numeric or value error");
        case 1722:
            return QStringLiteral("invalid number");
        case 1:
            return QStringLiteral("unique constraint (.) violated");
        case 1400:
            return QStringLiteral("cannot insert NULL into ()");
        case 1407:
            return QStringLiteral("cannot update () to NULL");
        case 2290:
            return QStringLiteral("check constraint (.) violated");
        case 2291:
            return QStringLiteral("integrity constraint (.) violated - parent key not found");
        case 2292:
            return QStringLiteral("integrity constraint (.) violated - child record found");
        case 12899:
            return QStringLiteral("value too large for column  (actual: , maximum: )");
        case 24381:
            return QStringLiteral("error(s) in array DML");
        case 1001:
            return QStringLiteral("invalid cursor");
        case 6511:
            return QStringLiteral("PL/SQL: cursor already open");
        case 6592:
            return QStringLiteral("CASE not found while executing CASE statement");
        case 6531:
            return QStringLiteral("Reference to uninitialized collection");
        case 6533:
            return QStringLiteral("Subscript beyond count");
        case 6532:
            return QStringLiteral("Subscript outside of limit");
        case 6504:
            return QStringLiteral("PL/SQL: Return types of Result Set variables or query do not match");
        case 6501:
            return QStringLiteral("PL/SQL: program error");
        case 6500:
            return QStringLiteral("PL/SQL: storage error");
        case 1017:
            return QStringLiteral("invalid username/password; logon denied");
        case 1012:
            return QStringLiteral("not logged on");
        case 51:
            return QStringLiteral("timeout occurred while waiting for a resource");
        case 1410:
            return QStringLiteral("invalid ROWID");
        case 6530:
            return QStringLiteral("Reference to uninitialized composite");
        case 1013:
            return QStringLiteral("user requested cancel of current operation");
        default:
            return QString();
        }
    }

    // ---- frames and places ----
    Value &slot(Frame &f, const VarRef &r)
    {
        // The parser resolved the name to a number of frames to go up and a slot there. A
        // reference that leads past the outermost frame or beyond its slots raises ORA-06501
        // instead of reading foreign memory.
        Frame *x = &f;
        for (int i = 0; i < r.up && x; ++i)
            x = x->parent;
        if (!x || size_t(r.slot) >= x->slots.size())
            raise(6501, QStringLiteral("PL/SQL: program error"));
        return x->slots[size_t(r.slot)];
    }

    // Finds the place an expression names, for changing it. Unlike eval() it creates what is
    // missing on the way, such as a new element of an associative array. The reference holds only
    // until its container is changed, so it should be used at once.
    Value &lvalue(const PlExpr &e, Frame &f)
    {
        switch (e.kind) {
        case PlExpr::Var:
            return slot(f, e.ref);
        case PlExpr::Field: {
            Value &base = lvalue(*e.args[0], f);
            if (!base.c || base.c->kind != Composite::Record) {
                if (base.c && base.c->kind == Composite::Cursor)
                    raise(6550,
                        positionText(e.pos)
                            + QStringLiteral(
                                "\nPLS-00225: subprogram or cursor '%1' reference is out of scope")
                                  .arg(e.args[0]->name));
                // A variable of an object type must be constructed before its attributes can be
                // set. Other places without a value become a record below.
                if (!base.c && declaredObject(*e.args[0], f))
                    raise(6530, QStringLiteral("Reference to uninitialized composite"));
                auto c = std::make_shared<Composite>();
                c->kind = Composite::Record;
                base.c = c;
            }
            qsizetype i = base.c->names.indexOf(e.name);
            if (i < 0) {
                // A typed record has a fixed set of fields, so an unknown name is PLS-00302. A
                // record without a type grows by the field instead, since its columns could not be
                // known when the code was parsed.
                if (base.c->type && !base.c->type->fieldNames.isEmpty())
                    raise(6550,
                        positionText(e.pos)
                            + QStringLiteral("\nPLS-00302: component '%1' must be declared").arg(e.name));
                base.c->names << e.name;
                base.c->fields.emplace_back();
                i = base.c->names.size() - 1;
            }
            return base.c->fields[size_t(i)];
        }
        case PlExpr::Index: {
            Value &base = lvalue(*e.args[0], f);
            if (!base.c || base.c->kind != Composite::Collection)
                raise(6550,
                    positionText(e.pos)
                        + QStringLiteral("\nPLS-00222: no function with name '%1' exists in this scope")
                              .arg(e.args[0]->name));
            Composite &c = *base.c;
            if (c.atomicNull)
                raise(6531, QStringLiteral("Reference to uninitialized collection"));
            const Value key = eval(*e.args[1], f);
            if (key.isNull())
                valueError(QStringLiteral("NULL index table key value"));
            if (c.type && c.type->stringKeys) {
                auto it = c.textItems.find(key.v.toString());
                // Naming an element of an associative array as a target creates it, with the empty
                // value of the element type, so that t('A').x := 1 finds a record to write into.
                if (it == c.textItems.end())
                    it = c.textItems.emplace(key.v.toString(), initial(c.type->element)).first;
                return it->second;
            }
            const qint64 k = integerOf(key.v);
            auto it = c.items.find(k);
            if (it == c.items.end()) {
                // Nested tables and VARRAYs do not grow by assignment; the element must exist from
                // the constructor or from EXTEND.
                if (c.type && c.type->collection != TypeSpec::Associative)
                    raise(6533, QStringLiteral("Subscript beyond count"));
                it = c.items.emplace(k, initial(c.type ? c.type->element : nullptr)).first;
            }
            return it->second;
        }
        case PlExpr::NewOld:
            return triggerField(e);
        case PlExpr::HostBind: // OPEN, FETCH and CLOSE of a client's cursor
            if (EngineBind *b = findHostBind(m_binds, e.name))
                return hostCursorPlace(*b);
            raise(1008, QStringLiteral("not all variables bound"));
        default:
            raise(6550,
                positionText(e.pos)
                    + QStringLiteral("\nPLS-00363: expression cannot be used as an assignment target"));
        }
    }

    virtual ~Runner() = default;

    // Only TriggerRunner has a row to offer. In any other code :NEW.X is reported as a bad bind
    // variable.
    virtual Value &triggerField(const PlExpr &e)
    {
        raise(6550,
            positionText(e.pos)
                + QStringLiteral("\nPLS-00049: bad bind variable '%1.%2'").arg(e.name, e.field));
    }

    // Stores v into the place e names, converted to the place's type.
    void assign(const PlExpr &e, Value v, Frame &f)
    {
        if (e.kind == PlExpr::HostBind) {
            // Searched from the back and without regard to case, so of two binds with the same
            // name the later one counts. eval() reads them in the same order, which keeps reading
            // and writing on the same bind.
            for (auto b = m_binds.rbegin(); b != m_binds.rend(); ++b)
                if (b->name.compare(e.name, Qt::CaseInsensitive) == 0) {
                    setHostValue(*b, v);
                    return;
                }
            raise(1008, QStringLiteral("not all variables bound"));
        }
        // The parser leaves a dotted name it could not resolve as a call. Without arguments it may
        // still be a variable of a package, and that is the only kind of call that can be assigned
        // to.
        if (e.kind == PlExpr::Call) {
            Value *place = e.args.empty() ? packageVariable(e) : nullptr;
            if (!place)
                raise(6550,
                    positionText(e.pos)
                        + QStringLiteral("\nPLS-00201: identifier '%1' must be declared")
                              .arg(e.path.join(QLatin1Char('.'))));
            TypePtr t = place->c ? place->c->type : nullptr;
            assignTo(*place, v, t, e.pos);
            return;
        }
        TypePtr t = typeOf(e, f);
        Value &place = lvalue(e, f);
        assignTo(place, v, t, e.pos);
    }

    // The declared type of a place, when known.
    TypePtr typeOf(const PlExpr &e, Frame &f)
    {
        // Follows fields and elements down from the variable's declared type. Null means the type
        // is not known, and assignTo then stores the value without converting it.
        if (e.kind == PlExpr::Var)
            return declaredType(e.ref, f);
        if (e.kind == PlExpr::Field) {
            TypePtr base = typeOf(*e.args[0], f);
            if (base && base->kind == TypeSpec::Record) {
                const qsizetype i = base->fieldNames.indexOf(e.name);
                if (i >= 0)
                    return base->fieldTypes[size_t(i)];
            }
            return nullptr;
        }
        if (e.kind == PlExpr::Index) {
            TypePtr base = typeOf(*e.args[0], f);
            return base ? base->element : nullptr;
        }
        return nullptr;
    }

    TypePtr declaredType(const VarRef &r, Frame &f)
    {
        Frame *x = &f;
        for (int i = 0; i < r.up && x; ++i)
            x = x->parent;
        if (!x || size_t(r.slot) >= x->types.size())
            return nullptr;
        const Value &v = x->slots[size_t(r.slot)];
        // A value that knows its own type is asked first; the slot's declared type serves for
        // scalars and for values that have none.
        if (v.c && v.c->type)
            return v.c->type;
        return x->types[size_t(r.slot)];
    }

    // t by value: it may be the type held by place's own composite, which the assignment replaces.
    void assignTo(Value &place, const Value &v, TypePtr t, const SourcePos &pos)
    {
        if (v.c) {
            // Assigning a cursor shares it: after c2 := c1 both variables fetch from the same
            // result set.
            if (v.c->kind == Composite::Cursor) {
                place.c = v.c;
                return;
            }
            // Records of different types keep the target's shape: each field is converted to the
            // target's field type, so 2.718 going into a NUMBER(5,2) field is stored as 2.72. A
            // different number of fields is PLS-00382.
            if (place.c && place.c->kind == Composite::Record && v.c->kind == Composite::Record
                && place.c->type && !place.c->type->fieldNames.isEmpty() && place.c->type != v.c->type) {
                // Field by field, by position, as PL/SQL assigns records of the same shape.
                if (v.c->fields.size() != place.c->fields.size())
                    raise(
                        6550, positionText(pos) + QStringLiteral("\nPLS-00382: expression is of wrong type"));
                for (size_t i = 0; i < v.c->fields.size(); ++i)
                    assignTo(place.c->fields[i], v.c->fields[i], place.c->type->fieldTypes[i], pos);
                return;
            }
            // The clone gives the target a value of its own; without it a later change of one
            // record would show in the other.
            place.c = v.c->clone();
            if (t && !place.c->type)
                place.c->type = t;
            place.v = QVariant();
            return;
        }
        // Null assigned to a collection makes it atomically null but keeps its type. This is done
        // on a copy of the box, since eval() hands out values that share the pointer and such a
        // value must keep its elements.
        if (place.c && place.c->kind == Composite::Collection && v.isNull()) {
            place.c = std::make_shared<Composite>(*place.c);
            place.c->items.clear();
            place.c->textItems.clear();
            place.c->atomicNull = true;
            return;
        }
        // The scalar path: an earlier composite is dropped, so that the place never holds both
        // kinds at once.
        place.c.reset();
        place.v = convert(v.v, t);
    }

    // A scalar converted for a variable of type t: numbers rounded to its scale and checked
    // against its precision, texts checked against its length.
    QVariant convert(const QVariant &v, const TypePtr &t)
    {
        // Without a type nothing is converted, except that empty text becomes null, as it does
        // everywhere in Oracle.
        if (!t) {
            if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
                return {};
            return v;
        }
        if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) {
            // Reached for empty text as well, so assigning '' to a VARCHAR2 declared NOT NULL
            // fails just like NULL.
            if (t->notNull)
                valueError(QStringLiteral("NULL value assigned to NOT NULL"));
            return {};
        }
        if (t->kind == TypeSpec::Boolean) {
            if (v.typeId() != QMetaType::Bool)
                raise(6550, QStringLiteral("PLS-00382: expression is of wrong type"));
            return v;
        }
        if (t->kind == TypeSpec::Integer) {
            QVariant n = toNumber(v);
            // Rounds first and checks the range afterwards: 2.5 gives 3, and whatever then lies
            // outside the signed 32-bit range raises ORA-01426. The NATURAL and POSITIVE subtypes
            // narrow the range further.
            qint64 i
                = n.typeId() == QMetaType::LongLong ? n.toLongLong() : qint64(std::llround(n.toDouble()));
            if (i > 2147483647LL || i < -2147483648LL)
                raise(1426, QStringLiteral("numeric overflow"));
            if ((t->name == QLatin1String("NATURAL") || t->name == QLatin1String("NATURALN")) && i < 0)
                valueError(QString());
            if ((t->name == QLatin1String("POSITIVE") || t->name == QLatin1String("POSITIVEN")) && i < 1)
                valueError(QString());
            return i;
        }
        const OraType &o = t->ora;
        if (v.typeId() == QMetaType::Bool && o.kind != OraType::Unknown)
            raise(6550, QStringLiteral("PLS-00382: expression is of wrong type"));
        if (o.isNumeric()) {
            QVariant n = toNumber(v);
            // Rounds to the declared scale: with scale 2 the value 2.718 becomes 271.8, then 272,
            // then 2.72. Numbers held as integers need no rounding.
            if (o.kind == OraType::Number && o.scale >= 0 && n.typeId() == QMetaType::Double) {
                const double m = std::pow(10.0, o.scale);
                n = normalNumber(std::round(n.toDouble() * m) / m);
            } else if (o.kind == OraType::Number && o.scale == 0 && n.typeId() == QMetaType::Double) {
                n = normalNumber(std::round(n.toDouble()));
            }
            if (o.kind == OraType::Number && o.precision > 0) {
                // The scale's digits are taken off the precision, so NUMBER(5,2) leaves three
                // before the point and a limit of 1000: 999.99 passes and 1000 fails. The check
                // follows the rounding, so 999.996, which rounds to 1000, fails too.
                const int intDigits = o.precision - std::max(0, o.scale);
                const double limit = std::pow(10.0, intDigits);
                if (std::fabs(n.toDouble()) >= limit)
                    valueError(QStringLiteral("number precision too large"));
            }
            return n;
        }
        if (o.isCharacter()) {
            QString s = textOf(v);
            // The length is checked before any padding is added; CLOB and NCLOB are exempt from
            // it.
            if (o.length > 0 && o.kind != OraType::Clob && o.kind != OraType::NClob && s.size() > o.length)
                valueError(QStringLiteral("character string buffer too small"));
            // CHAR values are filled with blanks up to their length, so 'AB' in a CHAR(5) has five
            // characters.
            if (o.blankPadded() && o.length > 0 && s.size() < o.length)
                s = s.leftJustified(o.length, QLatin1Char(' '));
            return s;
        }
        if (o.isDateTime())
            return toDate(v);
        return v;
    }

    QVariant toDate(const QVariant &v)
    {
        if (v.typeId() == QMetaType::QDateTime)
            return v;
        if (v.typeId() == QMetaType::QString) {
            // The engine's own storage form is tried before the session's NLS_DATE_FORMAT, because
            // dates that come back from SQL as text have that form. Values that are neither date
            // nor text are returned unchanged.
            const QString s = v.toString();
            if (auto d = dateFromStorage(s))
                return *d;
            return parseDate(s, m_session.env().nlsDateFormat, m_session.env());
        }
        return v;
    }

    // The implicit conversion to text, used for concatenation, TO_CHAR with one argument and text
    // variables. Null gives an empty text, a date follows the session's NLS_DATE_FORMAT, and bytes
    // are written as upper-case hex. A boolean has no text form and raises PLS-00306.
    QString textOf(const QVariant &v)
    {
        if (!v.isValid() || v.isNull())
            return QString();
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            return QString::number(v.toLongLong());
        case QMetaType::Double:
            return numberToText(v);
        case QMetaType::QDateTime:
            return formatDate(v.toDateTime(), m_session.env().nlsDateFormat, m_session.env());
        case QMetaType::Bool:
            raise(6550, QStringLiteral("PLS-00306: wrong number or types of arguments in call to '||'"));
        case QMetaType::QByteArray:
            return QString::fromLatin1(v.toByteArray().toHex().toUpper());
        default:
            return v.toString();
        }
    }

    // ---- expressions ----
    static int compareNumbers(const QVariant &a, const QVariant &b)
    {
        // Two integers are compared exactly; a pair with a double in it is compared as doubles,
        // which cannot tell very large neighbouring whole numbers apart.
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }

    // Returns -1, 0 or 1. The order of the tests is the conversion rule: a number on either side
    // makes the other side a number, so '10' against 9 is 10 > 9 and not a comparison of texts; a
    // date does the same for text. Callers must rule out null beforehand.
    int compare(const QVariant &a, const QVariant &b)
    {
        if (isNumber(a) || isNumber(b))
            return compareNumbers(toNumber(a), toNumber(b));
        if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime) {
            const QDateTime x = toDate(a).toDateTime(), y = toDate(b).toDateTime();
            return x < y ? -1 : x > y ? 1 : 0;
        }
        if (a.typeId() == QMetaType::Bool && b.typeId() == QMetaType::Bool)
            return int(a.toBool()) - int(b.toBool());
        const QString x = a.toString(), y = b.toString();
        const int c = x.compare(y);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }

    // Expects operands that are not null. Dates are dealt with first, then pairs of integers, and
    // last everything else as doubles.
    QVariant arithmetic(const QString &op, const QVariant &av, const QVariant &bv, const SourcePos &pos)
    {
        if (av.typeId() == QMetaType::QDateTime || bv.typeId() == QMetaType::QDateTime) {
            // Date arithmetic: date +/- days, date - date.
            if (av.typeId() == QMetaType::QDateTime && bv.typeId() == QMetaType::QDateTime
                && op == QLatin1String("-"))
                return normalNumber(double(bv.toDateTime().secsTo(av.toDateTime())) / 86400.0);
            const QDateTime d = (av.typeId() == QMetaType::QDateTime ? av : bv).toDateTime();
            // The operand that is not the date is the number of days and may have a fraction: 0.5
            // adds 43200000 milliseconds, which is twelve hours.
            const double days = toNumber(av.typeId() == QMetaType::QDateTime ? bv : av).toDouble();
            const double sign = op == QLatin1String("-") ? -1 : 1;
            return d.addMSecs(qint64(std::llround(sign * days * 86400000.0)));
        }
        const QVariant a = toNumber(av), b = toNumber(bv);
        // Integers are worked out exactly. When the result would overflow, or a division leaves a
        // remainder, control falls through to the double path: 6 / 3 returns 2 here, 7 / 2 becomes
        // 3.5 below.
        if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            qint64 r = 0;
            if (op == QLatin1String("+")) {
                if (!__builtin_add_overflow(x, y, &r))
                    return r;
            } else if (op == QLatin1String("-")) {
                if (!__builtin_sub_overflow(x, y, &r))
                    return r;
            } else if (op == QLatin1String("*")) {
                if (!__builtin_mul_overflow(x, y, &r))
                    return r;
            } else if (op == QLatin1String("/")) {
                if (y == 0)
                    raise(1476, QStringLiteral("divisor is equal to zero"));
                if (x % y == 0)
                    return x / y;
            } else if (op == QLatin1String("MOD")) {
                // MOD by zero returns the first operand, whereas division by zero is an error. The
                // result takes the sign of the first operand: MOD(-7, 3) is -1, here as in the
                // double version below.
                if (y == 0)
                    return x;
                return x % y;
            }
        }
        const double x = a.toDouble(), y = b.toDouble();
        if (op == QLatin1String("+"))
            return normalNumber(x + y);
        if (op == QLatin1String("-"))
            return normalNumber(x - y);
        if (op == QLatin1String("*"))
            return normalNumber(x * y);
        if (op == QLatin1String("/")) {
            if (y == 0)
                raise(1476, QStringLiteral("divisor is equal to zero"));
            return normalNumber(x / y);
        }
        if (op == QLatin1String("**"))
            return normalNumber(std::pow(x, y));
        if (op == QLatin1String("MOD")) {
            if (y == 0)
                return normalNumber(x);
            return normalNumber(x - y * std::trunc(x / y));
        }
        if (op == QLatin1String("REM")) {
            if (y == 0)
                raise(1476, QStringLiteral("divisor is equal to zero"));
            // The quotient is rounded to the nearest whole number instead of being cut off: for 11
            // and 4 it is 3 and the result 11 - 12 = -1, where MOD gives 3.
            return normalNumber(std::remainder(x, y));
        }
        raise(6550, positionText(pos) + QStringLiteral("\nPLS-00103: unknown operator %1").arg(op));
    }

    // Works out an expression without creating places. The Value returned shares its composite
    // with the variable it came from, so it must be cloned, as assignTo does, before it is kept or
    // changed.
    Value eval(const PlExpr &e, Frame &f)
    {
        switch (e.kind) {
        case PlExpr::Literal:
            return {e.value, nullptr};
        case PlExpr::Var:
            return slot(f, e.ref);
        case PlExpr::Field: {
            const Value base = eval(*e.args[0], f);
            // A field of something without a record, such as an object that is null, reads as
            // null. Writing to it goes through lvalue, which has rules of its own.
            if (!base.c || base.c->kind != Composite::Record) {
                if (base.c && base.c->kind == Composite::Cursor)
                    raise(6550,
                        positionText(e.pos)
                            + QStringLiteral(
                                "\nPLS-00225: subprogram or cursor '%1' reference is out of scope")
                                  .arg(e.args[0]->name));
                return {};
            }
            const qsizetype i = base.c->names.indexOf(e.name);
            if (i < 0)
                raise(6550,
                    positionText(e.pos)
                        + QStringLiteral("\nPLS-00302: component '%1' must be declared").arg(e.name));
            return base.c->fields[size_t(i)];
        }
        case PlExpr::Index: {
            const Value base = eval(*e.args[0], f);
            if (!base.c || base.c->kind != Composite::Collection) {
                if (base.c && base.c->kind == Composite::Cursor)
                    raise(6550,
                        positionText(e.pos)
                            + QStringLiteral("\nPLS-00225: subprogram or cursor reference is out of scope"));
                raise(6550,
                    positionText(e.pos)
                        + QStringLiteral("\nPLS-00222: no function with name '%1' exists in this scope")
                              .arg(e.args[0]->name));
            }
            const Composite &c = *base.c;
            if (c.atomicNull)
                raise(6531, QStringLiteral("Reference to uninitialized collection"));
            const Value key = eval(*e.args[1], f);
            if (key.isNull())
                valueError(QStringLiteral("NULL index table key value"));
            if (c.type && c.type->stringKeys) {
                auto it = c.textItems.find(key.v.toString());
                if (it == c.textItems.end())
                    raise(1403, QStringLiteral("no data found"));
                return it->second;
            }
            const qint64 k = integerOf(key.v);
            auto it = c.items.find(k);
            if (it == c.items.end()) {
                // Which error a missing subscript gives depends on where it lies. In a nested
                // table holding 1, 2 and 4, subscript 0 is ORA-06532, 5 is ORA-06533 and the
                // deleted 3 is ORA-01403. An associative array always answers ORA-01403.
                if (c.type && c.type->collection != TypeSpec::Associative) {
                    if (k < 1
                        || (c.type->collection == TypeSpec::Varray && c.type->limit > 0 && k > c.type->limit))
                        raise(6532, QStringLiteral("Subscript outside of limit"));
                    if (c.items.empty() || k > c.items.rbegin()->first)
                        raise(6533, QStringLiteral("Subscript beyond count"));
                }
                raise(1403, QStringLiteral("no data found"));
            }
            return it->second;
        }
        case PlExpr::Method:
            return method(e, f);
        case PlExpr::HostBind:
            for (auto b = m_binds.rbegin(); b != m_binds.rend(); ++b)
                if (b->name.compare(e.name, Qt::CaseInsensitive) == 0)
                    return hostValue(*b);
            raise(1008, QStringLiteral("not all variables bound"));
        case PlExpr::NewOld:
            return triggerField(e);
        case PlExpr::Unary: {
            const Value v = eval(*e.args[0], f);
            if (v.isNull())
                return {};
            if (e.name == QLatin1String("+"))
                return {toNumber(v.v), nullptr};
            const QVariant n = toNumber(v.v);
            if (n.typeId() == QMetaType::LongLong)
                return {-n.toLongLong(), nullptr};
            return {-n.toDouble(), nullptr};
        }
        case PlExpr::Binary: {
            // Both operands are always evaluated, and the left one first, so functions in them run
            // in the order written. Only AND and OR may skip the right side.
            const Value a = eval(*e.args[0], f);
            const Value b = eval(*e.args[1], f);
            const QString &op = e.name;
            // Whole numbers added or subtracted: the loop counter's case, without the general path.
            if (op.size() == 1 && a.v.typeId() == QMetaType::LongLong
                && b.v.typeId() == QMetaType::LongLong) {
                qint64 r = 0;
                const qint64 x = a.v.toLongLong(), y = b.v.toLongLong();
                // On overflow the shortcut does not return, and the general path works the sum out
                // again as a double.
                if (op[0] == QLatin1Char('+') && !__builtin_add_overflow(x, y, &r))
                    return {r, nullptr};
                if (op[0] == QLatin1Char('-') && !__builtin_sub_overflow(x, y, &r))
                    return {r, nullptr};
            }
            // Must come before the test for null: concatenation treats null as empty text, so 'A'
            // || NULL is 'A'. When both sides are empty the result is null.
            if (op == QLatin1String("||")) {
                QString s = textOf(a.v) + textOf(b.v);
                return {s.isEmpty() ? QVariant() : QVariant(s), nullptr};
            }
            if (a.isNull() || b.isNull())
                return {};
            // Picks the comparisons by their first character, which also covers <>, <= and >=;
            // arithmetic operators, ** included, start differently and go on to arithmetic().
            if (op.size() <= 2
                && (op[0] == QLatin1Char('=') || op[0] == QLatin1Char('<') || op[0] == QLatin1Char('>'))) {
                const int c = compare(a.v, b.v);
                bool r = false;
                if (op == QLatin1String("="))
                    r = c == 0;
                else if (op == QLatin1String("<>"))
                    r = c != 0;
                else if (op == QLatin1String("<"))
                    r = c < 0;
                else if (op == QLatin1String(">"))
                    r = c > 0;
                else if (op == QLatin1String("<="))
                    r = c <= 0;
                else
                    r = c >= 0;
                return {r, nullptr};
            }
            return {arithmetic(op, a.v, b.v, e.pos), nullptr};
        }
        // Three-valued AND: a false on either side decides. With null on the left the right side
        // still has to be evaluated, because NULL AND FALSE is false while NULL AND TRUE is null.
        case PlExpr::And: {
            const Value a = eval(*e.args[0], f);
            if (!a.isNull() && !a.v.toBool())
                return {false, nullptr};
            const Value b = eval(*e.args[1], f);
            if (!b.isNull() && !b.v.toBool())
                return {false, nullptr};
            if (a.isNull() || b.isNull())
                return {};
            return {true, nullptr};
        }
        // The mirror image of AND: a true on either side decides, so NULL OR TRUE is true and NULL
        // OR FALSE is null.
        case PlExpr::Or: {
            const Value a = eval(*e.args[0], f);
            if (!a.isNull() && a.v.toBool())
                return {true, nullptr};
            const Value b = eval(*e.args[1], f);
            if (!b.isNull() && b.v.toBool())
                return {true, nullptr};
            if (a.isNull() || b.isNull())
                return {};
            return {false, nullptr};
        }
        case PlExpr::Not: {
            const Value a = eval(*e.args[0], f);
            if (a.isNull())
                return {};
            return {!a.v.toBool(), nullptr};
        }
        case PlExpr::IsNull: {
            const Value a = eval(*e.args[0], f);
            bool null = a.isNull();
            // A collection is null only while it has not been constructed; an empty one is not
            // null.
            if (a.c && a.c->kind == Composite::Collection)
                null = a.c->atomicNull;
            return {e.negated ? !null : null, nullptr};
        }
        case PlExpr::Between: {
            const Value a = eval(*e.args[0], f), lo = eval(*e.args[1], f), hi = eval(*e.args[2], f);
            if (a.isNull() || lo.isNull() || hi.isNull())
                return {};
            const bool r = compare(a.v, lo.v) >= 0 && compare(a.v, hi.v) <= 0;
            return {e.negated ? !r : r, nullptr};
        }
        case PlExpr::InList: {
            const Value a = eval(*e.args[0], f);
            if (a.isNull())
                return {};
            // A null in the list matters only when nothing matches: 1 IN (1, NULL) is true, but 3
            // IN (1, NULL) is null, and so is 3 NOT IN (1, NULL).
            bool sawNull = false;
            for (size_t i = 1; i < e.args.size(); ++i) {
                const Value b = eval(*e.args[i], f);
                if (b.isNull()) {
                    sawNull = true;
                    continue;
                }
                if (compare(a.v, b.v) == 0)
                    return {!e.negated, nullptr};
            }
            if (sawNull)
                return {};
            return {e.negated, nullptr};
        }
        case PlExpr::Like: {
            const Value a = eval(*e.args[0], f), p = eval(*e.args[1], f);
            if (a.isNull() || p.isNull())
                return {};
            // A null QChar means that there is no escape character; of a longer ESCAPE text only
            // the first character counts.
            QChar esc;
            if (e.args.size() > 2) {
                const Value x = eval(*e.args[2], f);
                if (!x.isNull()) {
                    const QString es = textOf(x.v);
                    esc = es.isEmpty() ? QChar() : es[0];
                }
            }
            const bool r = like(textOf(a.v), textOf(p.v), esc);
            return {e.negated ? !r : r, nullptr};
        }
        case PlExpr::Case: {
            size_t i = 0;
            Value subject;
            // The arguments are laid out flat: the subject first for a simple CASE, then pairs of
            // condition and result. Only the result of the branch that matches is evaluated.
            if (e.simpleCase)
                subject = eval(*e.args[i++], f);
            for (; i + 1 < e.args.size(); i += 2) {
                bool hit = false;
                if (e.simpleCase) {
                    const Value w = eval(*e.args[i], f);
                    hit = !subject.isNull() && !w.isNull() && compare(subject.v, w.v) == 0;
                } else {
                    hit = truth(*e.args[i], f);
                }
                if (hit)
                    return eval(*e.args[i + 1], f);
            }
            if (e.elseExpr)
                return eval(*e.elseExpr, f);
            return {};
        }
        case PlExpr::CursorAttr:
            return cursorAttribute(e, f);
        case PlExpr::SqlAttr:
            // The attributes are null until the runner has executed its first SQL statement, which
            // m_sqlFound shows by being negative.
            if (e.name == QLatin1String("ROWCOUNT"))
                return m_sqlFound < 0 ? Value {} : Value {m_sqlRowcount, nullptr};
            if (e.name == QLatin1String("FOUND"))
                return m_sqlFound < 0 ? Value {} : Value {m_sqlFound == 1, nullptr};
            if (e.name == QLatin1String("NOTFOUND"))
                return m_sqlFound < 0 ? Value {} : Value {m_sqlFound == 0, nullptr};
            if (e.name == QLatin1String("ISOPEN"))
                return {false, nullptr};
            // Looked up by the FORALL's subscript; one that was not part of the run gives 0.
            if (e.name == QLatin1String("BULK_ROWCOUNT") && !e.args.empty())
                return {m_bulkRowcount.value(integerOf(eval(*e.args[0], f).v), 0), nullptr};
            if (e.name == QLatin1String("BULK_EXCEPTIONS.COUNT"))
                return {qint64(m_bulkExceptions.size()), nullptr};
            if (e.name.startsWith(QLatin1String("BULK_EXCEPTIONS.")) && !e.args.empty()) {
                const qint64 k = integerOf(eval(*e.args[0], f).v);
                // The failures are numbered from 1 whatever their subscripts, so with two failures
                // the valid arguments are 1 and 2. The first of a pair is the iteration, the
                // second the error code, without a sign.
                if (k < 1 || k > qint64(m_bulkExceptions.size()))
                    raise(6533, QStringLiteral("Subscript beyond count"));
                const auto &x = m_bulkExceptions[size_t(k - 1)];
                return {e.name.endsWith(QLatin1String("INDEX")) ? x.first : qint64(x.second), nullptr};
            }
            raise(6550,
                positionText(e.pos)
                    + QStringLiteral("\nPLS-00207: identifier '%1', applied to implicit cursor SQL, is not a "
                                     "legal cursor attribute")
                          .arg(e.name));
        case PlExpr::SqlCode:
            if (m_errors.empty())
                return {qint64(0), nullptr};
            return {sqlCode(m_errors.back()), nullptr};
        case PlExpr::SqlErrm: {
            if (!e.args.empty()) {
                // The argument is signed as SQLCODE delivers it, so -1403 is looked up as 1403 and
                // gives 'ORA-01403: no data found'. 100 is the second way to write that error, and
                // other positive numbers belong to no Oracle message.
                const qint64 code = integerOf(eval(*e.args[0], f).v);
                if (code == 0)
                    return {QStringLiteral("ORA-0000: normal, successful completion"), nullptr};
                if (code == 100)
                    return {QStringLiteral("ORA-01403: no data found"), nullptr};
                if (code > 0)
                    return {QStringLiteral("-%1: non-ORACLE exception ").arg(code), nullptr};
                const QString t = errorText(int(-code));
                return {QStringLiteral("ORA-%1: %2")
                            .arg(-code, 5, 10, QLatin1Char('0'))
                            .arg(t.isEmpty() ? QStringLiteral("Message %1 not found").arg(-code) : t),
                    nullptr};
            }
            if (m_errors.empty())
                return {QStringLiteral("ORA-0000: normal, successful completion"), nullptr};
            return {errorMessage(m_errors.back()), nullptr};
        }
        case PlExpr::Call:
            return call(e, f);
        }
        return {};
    }

    // Turns the internal code into what the program sees: 1 for any exception it declared, 100 for
    // no data found, and otherwise the negative Oracle number, such as -1422.
    static qint64 sqlCode(const PlError &e)
    {
        if (e.code <= kUserExceptionBase)
            return 1;
        if (e.code == 1403)
            return 100;
        return -e.code;
    }

    QString errorMessage(const PlError &e) const
    {
        if (e.code <= kUserExceptionBase)
            return QStringLiteral("User-Defined Exception");
        // Pads the number to five digits, so code 1 appears as ORA-00001.
        return QStringLiteral("ORA-%1: %2").arg(e.code, 5, 10, QLatin1Char('0')).arg(e.text);
    }

    static bool like(const QString &s, const QString &p, QChar esc)
    {
        // Iterative match of % and _ with backtracking on the last %.
        qsizetype si = 0, pi = 0, star = -1, mark = 0;
        while (si < s.size()) {
            // An escaped character must match literally, and the pattern advances by two. When it
            // does not match, control drops to the backtracking below instead of treating it as a
            // wildcard.
            if (pi < p.size() && !esc.isNull() && p[pi] == esc && pi + 1 < p.size()) {
                if (p[pi + 1] == s[si]) {
                    pi += 2;
                    ++si;
                    continue;
                }
            } else if (pi < p.size() && p[pi] == QLatin1Char('%')) {
                // Remembers where the % stands and where in the text it began. It matches nothing
                // at first and is widened only when the rest fails.
                star = pi++;
                mark = si;
                continue;
            } else if (pi < p.size() && (p[pi] == QLatin1Char('_') || p[pi] == s[si])) {
                ++pi;
                ++si;
                continue;
            }
            if (star < 0)
                return false;
            // Lets the last % swallow one more character and tries again. For 'abcab' against
            // '%ab' the first 'ab' fits but 'c' is left over; the start moves on to position 3,
            // where 'ab' reaches the end and the match succeeds.
            pi = star + 1;
            si = ++mark;
        }
        // With the text used up, the remaining pattern may consist only of % signs, each of which
        // matches nothing.
        while (pi < p.size() && p[pi] == QLatin1Char('%'))
            ++pi;
        return pi == p.size();
    }

    // ISOPEN can be asked of a closed cursor, while the other attributes raise ORA-01001 there.
    // Between OPEN and the first FETCH found is negative, so FOUND and NOTFOUND are null.
    Value cursorAttribute(const PlExpr &e, Frame &f)
    {
        const Value c = eval(*e.args[0], f);
        if (!c.c || c.c->kind != Composite::Cursor || !c.c->cursor)
            raise(6550,
                positionText(e.pos)
                    + QStringLiteral("\nPLS-00324: cursor attribute may not be applied to non-cursor '%1'")
                          .arg(e.args[0]->name));
        const CursorState &s = *c.c->cursor;
        if (e.name == QLatin1String("ISOPEN"))
            return {s.open, nullptr};
        if (!s.open)
            raise(1001, QStringLiteral("invalid cursor"));
        if (e.name == QLatin1String("ROWCOUNT"))
            return {s.rowcount, nullptr};
        if (s.found < 0)
            return {};
        if (e.name == QLatin1String("FOUND"))
            return {s.found == 1, nullptr};
        return {s.found == 0, nullptr};
    }

    Value method(const PlExpr &e, Frame &f)
    {
        const PlExpr &base = *e.args[0];
        const QString &m = e.name;
        // Methods that change the collection work on its place.
        if (m == QLatin1String("EXTEND") || m == QLatin1String("DELETE") || m == QLatin1String("TRIM")) {
            // The three methods that change a collection work on the variable's own place. Going
            // through eval() would read the value rather than name a target, and would refuse
            // nothing that is no variable.
            Value &v = lvalue(base, f);
            if (!v.c || v.c->kind != Composite::Collection)
                raise(6550,
                    positionText(e.pos)
                        + QStringLiteral("\nPLS-00302: component '%1' must be declared").arg(m));
            Composite &c = *v.c;
            if (c.atomicNull)
                raise(6531, QStringLiteral("Reference to uninitialized collection"));
            if (m == QLatin1String("EXTEND")) {
                const qint64 n = e.args.size() > 1 ? integerOf(eval(*e.args[1], f).v) : 1;
                if (c.type && c.type->collection == TypeSpec::Associative)
                    raise(6550,
                        positionText(e.pos)
                            + QStringLiteral(
                                "\nPLS-00306: wrong number or types of arguments in call to 'EXTEND'"));
                // New elements go after the highest subscript, even when there are gaps below it:
                // with 1 and 3 present, EXTEND(2) adds 4 and 5.
                qint64 last = c.items.empty() ? 0 : c.items.rbegin()->first;
                // The limit is checked for the whole extension before the first element is added,
                // so a call that fails leaves the VARRAY as it was.
                if (c.type && c.type->collection == TypeSpec::Varray && c.type->limit > 0
                    && last + n > c.type->limit)
                    raise(6532, QStringLiteral("Subscript outside of limit"));
                for (qint64 i = 0; i < n; ++i)
                    c.items.emplace(++last, initial(c.type ? c.type->element : nullptr));
            } else if (m == QLatin1String("DELETE")) {
                // Without arguments everything goes, with one argument that element and with two
                // the range between them, ends included. Subscripts that do not exist are no
                // error, and the remaining elements keep their numbers.
                if (e.args.size() == 1) {
                    c.items.clear();
                    c.textItems.clear();
                } else if (c.type && c.type->stringKeys) {
                    const QString lo = textOf(eval(*e.args[1], f).v);
                    const QString hi = e.args.size() > 2 ? textOf(eval(*e.args[2], f).v) : lo;
                    for (auto it = c.textItems.lower_bound(lo); it != c.textItems.end() && it->first <= hi;)
                        it = c.textItems.erase(it);
                } else {
                    const qint64 lo = integerOf(eval(*e.args[1], f).v);
                    const qint64 hi = e.args.size() > 2 ? integerOf(eval(*e.args[2], f).v) : lo;
                    for (auto it = c.items.lower_bound(lo); it != c.items.end() && it->first <= hi;)
                        it = c.items.erase(it);
                }
            } else {
                const qint64 n = e.args.size() > 1 ? integerOf(eval(*e.args[1], f).v) : 1;
                // TRIM counts elements that exist, from the end: with 1, 2 and 5 present, TRIM(2)
                // removes 5 and 2. Asking for more than there are raises ORA-06533 before anything
                // is removed.
                if (n > qint64(c.items.size()))
                    raise(6533, QStringLiteral("Subscript beyond count"));
                for (qint64 i = 0; i < n; ++i)
                    c.items.erase(std::prev(c.items.end()));
            }
            return {};
        }
        const Value v = eval(base, f);
        if (!v.c || v.c->kind != Composite::Collection)
            raise(6550,
                positionText(e.pos) + QStringLiteral("\nPLS-00302: component '%1' must be declared").arg(m));
        const Composite &c = *v.c;
        // EXISTS is the one method a null collection answers, with false; COUNT, FIRST and the
        // others need it to be constructed.
        if (c.atomicNull && m != QLatin1String("EXISTS"))
            raise(6531, QStringLiteral("Reference to uninitialized collection"));
        const bool text = c.type && c.type->stringKeys;
        if (m == QLatin1String("COUNT"))
            return {qint64(text ? c.textItems.size() : c.items.size()), nullptr};
        if (m == QLatin1String("LIMIT")) {
            // Only a VARRAY has a limit; for the other kinds the result is null.
            if (c.type && c.type->collection == TypeSpec::Varray)
                return {qint64(c.type->limit), nullptr};
            return {};
        }
        if (m == QLatin1String("FIRST") || m == QLatin1String("LAST")) {
            const bool first = m == QLatin1String("FIRST");
            if (text) {
                if (c.textItems.empty())
                    return {};
                return {first ? c.textItems.begin()->first : c.textItems.rbegin()->first, nullptr};
            }
            if (c.items.empty())
                return {};
            return {first ? c.items.begin()->first : c.items.rbegin()->first, nullptr};
        }
        if (e.args.size() < 2)
            raise(6550,
                positionText(e.pos)
                    + QStringLiteral("\nPLS-00306: wrong number or types of arguments in call to '%1'")
                          .arg(m));
        const Value key = eval(*e.args[1], f);
        if (m == QLatin1String("EXISTS")) {
            if (c.atomicNull || key.isNull())
                return {false, nullptr};
            if (text)
                return {c.textItems.count(textOf(key.v)) > 0, nullptr};
            return {c.items.count(integerOf(key.v)) > 0, nullptr};
        }
        if (key.isNull())
            return {};
        const bool nextOne = m == QLatin1String("NEXT");
        if (text) {
            const QString k = textOf(key.v);
            // The key given need not exist. With 1 and 5 present, NEXT(3) is 5 and PRIOR(3) is 1,
            // while NEXT(5) and PRIOR(1) are null. This is what makes loops over arrays with gaps
            // work.
            if (nextOne) {
                auto it = c.textItems.upper_bound(k);
                return it == c.textItems.end() ? Value {} : Value {it->first, nullptr};
            }
            auto it = c.textItems.lower_bound(k);
            if (it == c.textItems.begin())
                return {};
            return {std::prev(it)->first, nullptr};
        }
        const qint64 k = integerOf(key.v);
        if (nextOne) {
            auto it = c.items.upper_bound(k);
            return it == c.items.end() ? Value {} : Value {it->first, nullptr};
        }
        auto it = c.items.lower_bound(k);
        if (it == c.items.begin())
            return {};
        return {std::prev(it)->first, nullptr};
    }

    // ---- calls ----
    void callStatement(const PlExpr &e, Frame &f)
    {
        // Collection methods such as t.EXTEND are statements without a call behind them; their
        // result is dropped. Everything else is a procedure call, for which invoke() must not find
        // a function's value wanted.
        if (e.kind == PlExpr::Method) {
            method(e, f);
            return;
        }
        invoke(e, f, false);
    }

    Value call(const PlExpr &e, Frame &f) { return invoke(e, f, true); }

    // A subprogram declared in this block or an enclosing one, with the frame it was declared in.
    // ---- overloads ----
    // The families of types a call is resolved by, as Oracle tells overloads apart.
    enum class Family { Unknown, Number, Char, Date, Boolean, Composite };

    // Reduces a type to the family that overloads are told apart by. The name is set only for
    // composites, where two types of the same family may still not fit each other.
    static Family familyOf(const TypePtr &t, QString *name = nullptr)
    {
        if (!t)
            return Family::Unknown;
        switch (t->kind) {
        case TypeSpec::Boolean:
            return Family::Boolean;
        case TypeSpec::Integer:
            return Family::Number;
        case TypeSpec::Scalar:
            // A scalar whose type could not be determined fits any parameter moderately well,
            // rather than counting as a number.
            if (t->ora.kind == OraType::Unknown)
                return Family::Unknown;
            if (t->ora.isDateTime())
                return Family::Date;
            return t->ora.isCharacter() || t->ora.kind == OraType::Clob ? Family::Char : Family::Number;
        default:
            if (name)
                *name = t->name;
            return Family::Composite;
        }
    }

    // An argument's family from its declared type where it has one, else from what it is
    // written as; never by evaluating it (its side effects happen once, in the call).
    Family argumentFamily(const PlExpr &e, Frame &f, QString *name)
    {
        if (isConditionForm(e))
            return Family::Boolean;
        switch (e.kind) {
        case PlExpr::Var: {
            Frame *x = &f;
            for (int i = 0; i < e.ref.up && x; ++i)
                x = x->parent;
            // The declared type is preferred, since a variable that is null at the moment still
            // has one. Only without it does the current value decide, and a null one leaves the
            // family unknown.
            if (x && size_t(e.ref.slot) < x->types.size() && x->types[size_t(e.ref.slot)])
                return familyOf(x->types[size_t(e.ref.slot)], name);
            const Value &v = slot(f, e.ref);
            if (v.c)
                return Family::Composite;
            return v.isNull() ? Family::Unknown : valueFamily(v.v);
        }
        case PlExpr::Literal:
            return valueFamily(e.value);
        case PlExpr::Binary:
            if (e.name == QLatin1String("||"))
                return Family::Char;
            return Family::Number; // + - * / **
        case PlExpr::SqlCode:
            return Family::Number;
        case PlExpr::SqlErrm:
            return Family::Char;
        case PlExpr::Call:
            if (e.path.size() == 1) {
                // The functions without arguments that are known to give a date, along with the
                // two forms the parser makes from date literals. Other calls stay unknown, because
                // finding out would mean running them.
                static const QSet<QString> dates = {QStringLiteral("VM$DATE_LITERAL"),
                    QStringLiteral("VM$TIMESTAMP_LITERAL"), QStringLiteral("SYSDATE"),
                    QStringLiteral("SYSTIMESTAMP"), QStringLiteral("CURRENT_DATE"),
                    QStringLiteral("CURRENT_TIMESTAMP"), QStringLiteral("LOCALTIMESTAMP")};
                if (dates.contains(e.path.first()))
                    return Family::Date;
                if (e.path.first() == QLatin1String("USER"))
                    return Family::Char;
            }
            return Family::Unknown;
        default:
            return Family::Unknown;
        }
    }

    static Family valueFamily(const QVariant &v)
    {
        if (!v.isValid() || v.isNull())
            return Family::Unknown;
        switch (v.typeId()) {
        case QMetaType::Bool:
            return Family::Boolean;
        case QMetaType::QString:
            return Family::Char;
        case QMetaType::QDateTime:
            return Family::Date;
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Double:
            return Family::Number;
        default:
            return Family::Unknown;
        }
    }

    // How well an argument of family a fits a parameter of family p: 2 the same, 1 unknown,
    // 0 by an implicit conversion, -1 not at all.
    static int fit(Family a, const QString &aName, Family p, const QString &pName)
    {
        // An unknown side neither speaks for nor against a candidate. It scores below a true match
        // but above a conversion, so a literal NULL fits every parameter equally.
        if (a == Family::Unknown || p == Family::Unknown)
            return 1;
        // Two composites fit only when their type names agree or one of them has no name.
        if (a == p)
            return a != Family::Composite || aName.isEmpty() || pName.isEmpty() || aName == pName ? 2 : -1;
        if (a == Family::Boolean || p == Family::Boolean || a == Family::Composite || p == Family::Composite)
            return -1;
        // The one conversion between simple families that is ruled out; text may stand for a
        // number or a date, with a score of 0.
        if (a == Family::Number && p == Family::Date)
            return -1;
        return 0;
    }

    // The one of the candidates that takes the call's arguments best, by their number, names
    // and types; PLS-00307 when two take them equally well, null when none takes them.
    const Subprogram *chooseOverload(
        const std::vector<const Subprogram *> &candidates, const PlExpr &e, Frame &f, bool wantValue)
    {
        // A single candidate is returned without any check, and callSubprogram then reports
        // precisely what does not fit.
        if (candidates.size() == 1)
            return candidates.front();
        std::vector<std::pair<Family, QString>> args;
        for (const PlExprPtr &a : e.args) {
            QString name;
            const Family fam = argumentFamily(*a, f, &name);
            args.emplace_back(fam, name);
        }
        const Subprogram *best = nullptr;
        // Starts below 0 so that a candidate that fits by conversions alone, with a score of 0,
        // can still be chosen.
        int bestScore = -1, ties = 0;
        for (const Subprogram *sp : candidates) {
            // A function and a procedure may share a name; whether the call stands in an
            // expression decides which of them is considered.
            if (sp->isFunction != wantValue)
                continue;
            std::vector<bool> given(sp->params.size(), false);
            int score = 0;
            bool fits = e.args.size() <= sp->params.size();
            for (size_t i = 0; fits && i < e.args.size(); ++i) {
                const QString n = i < size_t(e.argNames.size()) ? e.argNames[qsizetype(i)] : QString();
                // A positional argument belongs to the parameter at the same place, a named one to
                // the parameter of that name; a name the candidate does not have rules it out.
                size_t k = i;
                if (!n.isEmpty()) {
                    k = size_t(std::find_if(sp->params.begin(), sp->params.end(), [&](const Parameter &x) {
                        return x.name == n;
                    }) - sp->params.begin());
                    if (k >= sp->params.size()) {
                        fits = false;
                        break;
                    }
                }
                given[k] = true;
                QString pName;
                const Family pf = familyOf(sp->params[k].type, &pName);
                const int w = fit(args[i].first, args[i].second, pf, pName);
                if (w < 0)
                    fits = false;
                score += w;
            }
            // Every parameter the call leaves out must have a default.
            for (size_t k = 0; fits && k < sp->params.size(); ++k)
                if (!given[k] && !sp->params[k].defaultValue)
                    fits = false;
            if (!fits)
                continue;
            // The highest sum wins. With overloads for NUMBER, DATE and VARCHAR2 the argument 5
            // scores 2, is refused and scores 0, so NUMBER is taken; NULL scores 1 with each of
            // them, and the tie gives PLS-00307. A better candidate resets the ties.
            if (score > bestScore) {
                best = sp;
                bestScore = score;
                ties = 0;
            } else if (score == bestScore) {
                ++ties;
            }
        }
        if (best && ties > 0)
            raise(6550,
                positionText(e.pos)
                    + QStringLiteral("\nPLS-00307: too many declarations of '%1' match this call")
                          .arg(e.path.last()));
        return best;
    }

    // Searches outwards from the calling frame. The first scope that has the name ends the search,
    // so an inner subprogram hides all outer ones of that name. The frame found is returned in
    // declaring and becomes the parent of the call's frame, through which the subprogram reaches
    // the variables around it.
    const Subprogram *findLocal(
        const QString &name, Frame &f, Frame **declaring, const PlExpr &e, bool wantValue)
    {
        for (Frame *x = &f; x; x = x->parent) {
            if (!x->block)
                continue;
            std::vector<const Subprogram *> candidates;
            // Declarations whose subprogram has no body are passed over; the entry with the body
            // is the one to run.
            for (const Decl &d : x->block->decls)
                if (d.kind == Decl::SubprogramDecl && d.name == name && d.subprogram->block)
                    candidates.push_back(d.subprogram.get());
            if (candidates.empty())
                continue;
            *declaring = x;
            if (const Subprogram *sp = chooseOverload(candidates, e, f, wantValue))
                return sp;
            return candidates.front(); // the call's own check tells what does not fit
        }
        return nullptr;
    }

    // The body of an object type, compiled once a session like a package's.
    PackageInstance *typeBody(const TypeSpec &t, const PlExpr &e)
    {
        // Returns the compiled body from the session's state, compiling it first when there is
        // none yet, when its source changed or when it is not VALID. The state owns the instance,
        // and the pointer is good until the entry is replaced.
        const QString key = t.owner + QLatin1Char('.') + t.name;
        const auto body = findObject(t.owner, t.name, {QStringLiteral("TYPE BODY")});
        if (!body)
            raise(4067, QStringLiteral("not executed, type body \"%1\" does not exist").arg(key));
        const QString source = sourceOf(body->id);
        auto &slot = state().packages[QStringLiteral("TYPE BODY ") + key];
        if (slot && slot->bodySource == source && body->status == QLatin1String("VALID"))
            return slot.get();
        auto inst = std::make_shared<PackageInstance>();
        inst->bodySource = source;
        try {
            // The parser gets a copy of the type, so the parsed body does not depend on how long
            // the caller's type lives.
            inst->block
                = parseTypeBody(std::make_shared<TypeSpec>(t), source, sessionOptions(m_session, t.owner));
        } catch (const CompileError &) {
            state().packages.remove(QStringLiteral("TYPE BODY ") + key);
            invalidObject(e, *body);
        }
        if (body->status != QLatin1String("VALID"))
            markValid(m_session, body->id);
        // The frame is set up like a package's but its declarations are not run: a type body
        // consists of subprograms, which need the frame only as their parent.
        inst->frame.block = inst->block.get();
        inst->frame.slots.resize(size_t(inst->block->slotCount));
        inst->frame.types.resize(size_t(inst->block->slotCount));
        slot = inst;
        return inst.get();
    }

    // name(args) by a CONSTRUCTOR FUNCTION of the type's body that takes them; nullopt when the
    // type has no body or no constructor that fits.
    std::optional<Value> userConstructor(const PlExpr &e, Frame &f)
    {
        const TypeSpec &t = *e.type;
        // Most object types have no body. The test comes first because typeBody would raise
        // ORA-04067 for them, while here the built-in constructor is to be used.
        if (!findObject(t.owner, t.name, {QStringLiteral("TYPE BODY")}))
            return std::nullopt;
        PackageInstance *body = typeBody(t, e);
        // Only those whose parameters take the arguments' number: the attributes' own one may.
        std::vector<const Subprogram *> candidates;
        for (const Decl &d : body->block->decls) {
            if (d.kind != Decl::SubprogramDecl || !d.subprogram->constructor)
                continue;
            const auto &params = d.subprogram->params;
            const size_t required = size_t(std::count_if(
                params.begin(), params.end(), [](const Parameter &x) { return !x.defaultValue; }));
            // A user-written constructor is considered only when the number of arguments lies
            // between its required and its total parameters. Otherwise nullopt sends the call on
            // to the constructor that takes the attributes in order.
            if (e.args.size() <= params.size() && e.args.size() >= required)
                candidates.push_back(d.subprogram.get());
        }
        if (candidates.empty())
            return std::nullopt;
        const Subprogram *sp = chooseOverload(candidates, e, f, true);
        if (!sp)
            return std::nullopt;
        return callSubprogram(*sp, e, f, &body->frame, t.owner + QLatin1Char('.') + t.name);
    }

    // A variable declared of an object type, as the place e names.
    bool declaredObject(const PlExpr &e, Frame &f) const
    {
        // Looks at the slot's declared type and not at its value, because it is asked just when
        // the value is null: it tells an object that was never constructed from a variable of some
        // other kind.
        if (e.kind != PlExpr::Var)
            return false;
        const Frame *x = &f;
        for (int i = 0; i < e.ref.up && x; ++i)
            x = x->parent;
        return x && size_t(e.ref.slot) < x->types.size() && x->types[size_t(e.ref.slot)]
            && x->types[size_t(e.ref.slot)]->objectType;
    }

    // object.method(args): the member of the object's type body, the object its SELF.
    Value callMethod(const PlExpr &e, Frame &f, bool wantValue)
    {
        const QString &method = e.path.last();
        // The object is the call's first argument and is matched with SELF like any other, so
        // argument counts include it. It is evaluated here once to find its type and again by
        // callSubprogram as the actual parameter.
        const Value object = eval(*e.args[0], f);
        if (object.isNull() && declaredObject(*e.args[0], f))
            raise(30625, QStringLiteral("method dispatch on NULL SELF argument is disallowed"));
        if (!object.c || object.c->kind != Composite::Record || !object.c->type
            || !object.c->type->objectType)
            raise(6550,
                positionText(e.pos)
                    + QStringLiteral("\nPLS-00302: component '%1' must be declared").arg(method));
        const TypeSpec &t = *object.c->type;
        PackageInstance *body = typeBody(t, e);
        std::vector<const Subprogram *> candidates;
        // Static methods and constructors are left out, as they have no object to work on.
        for (const Decl &d : body->block->decls)
            if (d.kind == Decl::SubprogramDecl && d.name == method && !d.subprogram->isStatic
                && !d.subprogram->constructor)
                candidates.push_back(d.subprogram.get());
        const Subprogram *sp = candidates.empty() ? nullptr : chooseOverload(candidates, e, f, wantValue);
        if (!sp && !candidates.empty())
            sp = candidates.front(); // the call's own check tells what does not fit
        if (!sp)
            raise(6550,
                positionText(e.pos)
                    + QStringLiteral("\nPLS-00302: component '%1' must be declared").arg(method));
        if (wantValue && !sp->isFunction)
            raise(6550,
                positionText(e.pos)
                    + QStringLiteral("\nPLS-00222: no function with name '%1' exists in this scope")
                          .arg(method));
        return {callSubprogram(*sp, e, f, &body->frame, t.owner + QLatin1Char('.') + t.name)};
    }

    // Decides what a name in a call stands for. The order of the steps is the precedence: the
    // parser's own forms, RAISE_APPLICATION_ERROR, subprograms in scope, built-in packages,
    // functions computed natively, stored units and packages, SQL functions, static methods and
    // sequences. wantValue is true inside an expression.
    Value invoke(const PlExpr &e, Frame &f, bool wantValue)
    {
        const QStringList &path = e.path;
        const QString first = path.first();
        // Has to be tested before the general VM$ prefix, which would send a method call to
        // special().
        if (first == QLatin1String("VM$METHOD"))
            return callMethod(e, f, wantValue);
        if (first.startsWith(QLatin1String("VM$")))
            return special(e, f);
        if (path.size() == 1 && first == QLatin1String("RAISE_APPLICATION_ERROR")) {
            if (e.args.size() < 2 || e.args.size() > 3)
                raise(6550,
                    positionText(e.pos)
                        + QStringLiteral("\nPLS-00306: wrong number or types of arguments in call to "
                                         "'RAISE_APPLICATION_ERROR'"));
            const qint64 code = integerOf(eval(*e.args[0], f).v);
            const QString text = textOf(eval(*e.args[1], f).v);
            // Only -20000 to -20999 are open to programs. The sign is dropped when raising, so
            // -20001 travels as 20001 and a handler's SQLCODE turns it back into -20001.
            if (code > -20000 || code < -20999)
                raise(21000,
                    QStringLiteral("error number argument to raise_application_error of %1 is out of range")
                        .arg(code));
            raise(int(-code), text);
        }
        if (path.size() == 1) {
            Frame *declaring = nullptr;
            if (const Subprogram *sp = findLocal(first, f, &declaring, e, wantValue))
                return callSubprogram(*sp, e, f, declaring, QString());
        }
        // A built-in package.
        if (path.size() >= 2) {
            QStringList parts = path;
            // SYS.DBMS_OUTPUT.PUT_LINE and DBMS_OUTPUT.PUT_LINE name the same procedure.
            if (parts.size() == 3 && parts.first() == QLatin1String("SYS"))
                parts.removeFirst();
            if (parts.size() == 2) {
                if (const BuiltinPackage *pkg = findBuiltinPackage(parts[0])) {
                    const ProcedureHandler h = pkg->find(parts[1]);
                    if (!h)
                        raise(6550,
                            positionText(e.pos)
                                + QStringLiteral("\nPLS-00201: identifier '%1' must be declared")
                                      .arg(path.join(QLatin1Char('.'))));
                    BuiltinArgs args(*this, e, f);
                    ProcedureCall pc(m_session, parts[1], args);
                    try {
                        h(pc);
                    } catch (const EngineError &err) {
                        // A handler does not know where it was called from and writes a fixed
                        // position into its message. Its 17 characters are cut off here and the
                        // position of the call put in their place.
                        if (err.code() == 6550 && err.text().startsWith(QLatin1String("line 1, column 7:")))
                            raise(6550, positionText(e.pos) + err.text().mid(17));
                        throw;
                    }
                    // Tested after the handler has run, since only then is it known whether it
                    // delivered a result.
                    if (wantValue && !pc.hasResult())
                        raise(6550,
                            positionText(e.pos)
                                + QStringLiteral(
                                    "\nPLS-00222: no function with name '%1' exists in this scope")
                                      .arg(path.join(QLatin1Char('.'))));
                    return {pc.result(), nullptr};
                }
            }
        }
        if (wantValue) {
            // Comes before the stored units, so a stored function called NVL or UPPER does not
            // replace the native one when the arguments fit it.
            if (auto v = nativeFunction(e, f))
                return *v;
        }
        if (std::optional<Value> v = callStored(e, f, wantValue))
            return *v;
        // By now a single name in an expression can only be an SQL function. sqlFunction returns
        // or raises, so the steps below see only dotted names and procedure calls.
        if (wantValue && path.size() == 1)
            return sqlFunction(e, f);
        // type.method(args): a STATIC method of an object type.
        if (path.size() == 2 || path.size() == 3) {
            const QString owner = path.size() == 3 ? path[0] : QString();
            if (TypePtr t = schemaTypeOf(m_session.catalog(), owner, path[path.size() - 2], 0);
                t && t->objectType) {
                // Reached only when the name before the last dot is an object type; a candidate
                // that does not fit falls through to the error at the end.
                PackageInstance *body = typeBody(*t, e);
                std::vector<const Subprogram *> candidates;
                for (const Decl &d : body->block->decls)
                    if (d.kind == Decl::SubprogramDecl && d.name == path.last() && d.subprogram->isStatic)
                        candidates.push_back(d.subprogram.get());
                if (const Subprogram *sp
                    = candidates.empty() ? nullptr : chooseOverload(candidates, e, f, wantValue))
                    return callSubprogram(*sp, e, f, &body->frame, t->owner + QLatin1Char('.') + t->name);
            }
        }
        // seq.NEXTVAL and seq.CURRVAL stand in an expression as they do in SQL.
        if (wantValue && e.args.empty() && (path.size() == 2 || path.size() == 3)
            && (path.last() == QLatin1String("NEXTVAL") || path.last() == QLatin1String("CURRVAL"))
            && m_session.catalog().findSequence(
                path.size() == 3 ? path[0] : QString(), path[path.size() - 2])) {
            std::vector<EngineBind> none;
            return {scalarQuery(QStringLiteral("SELECT %1 FROM DUAL").arg(path.join(QLatin1Char('.'))), none),
                nullptr};
        }
        raise(6550,
            positionText(e.pos)
                + QStringLiteral("\nPLS-00201: identifier '%1' must be declared")
                      .arg(path.join(QLatin1Char('.'))));
    }

    // ---- stored code ----
    struct StoredObject
    {
        qint64 id = 0;
        QString owner, name, type, status, ddlTime;
    };

    std::optional<StoredObject> findObject(
        const QString &owner, const QString &name, const QStringList &types)
    {
        // The kinds are put into the text because an IN list cannot be bound as one value; they
        // come from the fixed lists in this class. Owner and name are bound and must be written as
        // the dictionary has them, since nothing is folded to upper case here.
        SqlStmt st(m_session.db(),
            QStringLiteral("SELECT object_id, owner, object_name, object_type, status, last_ddl_time FROM "
                           "\"vm$objects\" "
                           "WHERE owner = ? "
                           "AND object_name = ? AND object_type IN ('%1')")
                .arg(types.join(QStringLiteral("','"))));
        st.bindAll(owner, name);
        if (!st.step())
            return std::nullopt;
        return StoredObject {st.integer(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5)};
    }

    // Joins the stored lines in order and puts nothing between them. The text is parsed, and also
    // compared with the cached copy to see whether the unit has changed.
    QString sourceOf(qint64 id)
    {
        SqlStmt st(m_session.db(),
            QStringLiteral("SELECT text FROM \"vm$source\" WHERE object_id = ? ORDER BY line"));
        st.bindAll(id);
        QString out;
        while (st.step())
            out += st.text(0);
        return out;
    }

    // The state is created when the session first needs it and stays with the session, so packages
    // keep their variables from one block to the next.
    PlsqlState &state()
    {
        auto &p = m_session.plsqlState();
        if (!p)
            p = std::make_shared<PlsqlState>();
        return *p;
    }

    [[noreturn]] void invalidObject(const PlExpr &e, const StoredObject &o)
    {
        raise(6550,
            positionText(e.pos)
                + QStringLiteral("\nPLS-00905: object %1.%2 is invalid").arg(o.owner, o.name));
    }

    // An INVALID unit (a table it uses changed) is compiled again when it is called: it runs
    // when it compiles, and is VALID again, else the call fails.
    std::shared_ptr<Subprogram> compiled(const StoredObject &o, const PlExpr &e)
    {
        const QString source = sourceOf(o.id);
        CompiledUnit &u = state().units[o.id];
        // The cached tree is used only while the text is the same and the unit is VALID. The tree
        // is returned as a shared pointer, so a running call keeps it alive even when the entry is
        // replaced meanwhile.
        if (!u.subprogram || u.source != source || o.status != QLatin1String("VALID")) {
            try {
                u.subprogram = parseStoredSubprogram(source, 0, sessionOptions(m_session, o.owner));
                u.source = source;
            } catch (const CompileError &) {
                // Removes the entry that the lookup above has just created or left outdated, so
                // the next call tries to compile once more.
                state().units.remove(o.id);
                invalidObject(e, o);
            }
            if (o.status != QLatin1String("VALID"))
                markValid(m_session, o.id);
        }
        return u.subprogram;
    }

    // When the header and the body were last compiled, in this process and in the catalog.
    QString packageStamp(const StoredObject &header, const std::optional<StoredObject> &body)
    {
        QString stamp;
        // Joins the time of the last DDL and a number kept in this process for the header, then
        // the same for the body when there is one. Either part alone is enough to make the stamp
        // differ.
        for (const StoredObject *o : {&header, body ? &*body : nullptr}) {
            if (!o)
                continue;
            stamp += o->ddlTime + QLatin1Char('#') + QString::number(compileStamp(o->id)) + QLatin1Char(';');
        }
        return stamp;
    }

    static bool statefulPackage(const PlBlock &b)
    {
        // A constant with a plain literal is the same in each copy of the package and does not
        // count as state; one computed by an expression does, as its value could differ when it is
        // worked out again.
        for (const Decl &d : b.decls)
            if (d.kind == Decl::Variable || d.kind == Decl::Cursor
                || (d.kind == Decl::Constant && (!d.init || d.init->kind != PlExpr::Literal)))
                return true;
        return false;
    }

    // Returns the session's instance of a package, starting or refreshing it as needed, or null
    // when there is no such package. A header without a body is enough.
    PackageInstance *package(const QString &owner, const QString &name, const PlExpr &e)
    {
        const auto header = findObject(owner, name, {QStringLiteral("PACKAGE")});
        if (!header)
            return nullptr;
        const auto body = findObject(owner, name, {QStringLiteral("PACKAGE BODY")});
        const QString headerSource = sourceOf(header->id);
        const QString bodySource = body ? sourceOf(body->id) : QString();
        const QString key = owner + QLatin1Char('.') + name;
        auto &slot = state().packages[key];
        const bool valid
            = header->status == QLatin1String("VALID") && (!body || body->status == QLatin1String("VALID"));
        const QString stamp = packageStamp(*header, body);
        // All of these must hold for the instance to be used again: the same header, the same
        // body, the same stamp, and both parts VALID.
        if (slot && slot->headerSource == headerSource && slot->bodySource == bodySource
            && slot->stamp == stamp && valid)
            return slot.get();
        // Discarding variables silently would give the program wrong values, so a package with
        // state fails once with ORA-04068. One without state goes on below and is simply compiled
        // again.
        if (slot && slot->stateful) {
            // The package was compiled again since this session took it up: its state is gone,
            // this call fails, and the next one starts afresh.
            state().packages.remove(key);
            const QString unit
                = QStringLiteral("%1 \"%2\"")
                      .arg(body ? QStringLiteral("package body") : QStringLiteral("package"), key);
            raise(4068,
                QStringLiteral(
                    "existing state of packages has been discarded\nORA-04061: existing state of %1 has "
                    "been invalidated\nORA-04065: not executed, altered or dropped %1\nORA-06508: "
                    "PL/SQL: could not find program unit being called: \"%2\"")
                    .arg(unit, key));
        }
        auto inst = std::make_shared<PackageInstance>();
        inst->headerSource = headerSource;
        inst->bodySource = bodySource;
        try {
            inst->block = parsePackage(headerSource, bodySource, sessionOptions(m_session, owner));
        } catch (const PackageError &) {
            state().packages.remove(key);
            invalidObject(e, body ? *body : *header);
        }
        // Reached when the parse succeeded although the dictionary said INVALID, so both parts are
        // marked VALID again.
        if (!valid) {
            markValid(m_session, header->id);
            if (body)
                markValid(m_session, body->id);
        }
        inst->stamp = packageStamp(*header, body);
        inst->stateful = statefulPackage(*inst->block);
        // Entered into the session's table before its declarations run, so that code they call can
        // find this instance when it names the package itself.
        slot = inst;
        // The package's state comes to life on its first use: declarations, then the
        // initialisation section.
        Frame &fr = inst->frame;
        fr.block = inst->block.get();
        fr.slots.resize(size_t(inst->block->slotCount));
        fr.types.resize(size_t(inst->block->slotCount));
        const QString savedUnit = m_unitName;
        m_unitName = key;
        // Puts the caller's schema back on every way out, also when the initialisation throws.
        struct Schema
        {
            SessionCore &s;
            QString saved;
            ~Schema() { s.env().schema = saved; }
        } schema {m_session, m_session.env().schema};
        // While the package starts, names without an owner are looked up in the schema of its
        // owner.
        m_session.env().schema = owner;
        try {
            for (const Decl &d : inst->block->decls)
                declare(d, fr);
            runBlockBody(*inst->block, fr);
        } catch (PlError &err) {
            m_unitName = savedUnit;
            // A package whose start failed is taken out again, and the next use begins from
            // scratch. The local shared pointer keeps its frame alive until this function is left.
            // Clearing located lets the calling line join the trace.
            state().packages.remove(key);
            err.located = false;
            throw;
        }
        m_unitName = savedUnit;
        return inst.get();
    }

    // A package's member: [owner.]package.member
    bool packageMember(const PlExpr &e, PackageInstance **pkg, QString *member, QString *unit)
    {
        const QStringList &p = e.path;
        QString owner, name;
        if (p.size() == 2) {
            // Inside stored code this is the schema of the unit's owner and not that of the
            // session's user, because callSubprogram switches it.
            owner = m_session.env().schema;
            name = p[0];
            *member = p[1];
        } else if (p.size() == 3) {
            owner = p[0];
            name = p[1];
            *member = p[2];
        } else {
            return false;
        }
        *pkg = package(owner, name, e);
        // A package of the current schema hides one of the same name in SYS. With an owner written
        // out there is no second search.
        if (!*pkg && p.size() == 2) {
            *pkg = package(QStringLiteral("SYS"), name, e);
            owner = QStringLiteral("SYS");
        }
        *unit = owner + QLatin1Char('.') + name;
        return *pkg != nullptr;
    }

    Value *packageVariable(const PlExpr &e)
    {
        PackageInstance *pkg = nullptr;
        QString member, unit;
        if (!packageMember(e, &pkg, &member, &unit))
            return nullptr;
        // The pointer leads straight into the package's frame, so assigning through it changes the
        // package's state for the rest of the session. An unknown member gives null, and the
        // caller decides on the message.
        for (const Decl &d : pkg->block->decls)
            if ((d.kind == Decl::Variable || d.kind == Decl::Constant || d.kind == Decl::Cursor)
                && d.name == member)
                return &pkg->frame.slots[size_t(d.slot)];
        return nullptr;
    }

    std::optional<Value> callStored(const PlExpr &e, Frame &f, bool wantValue)
    {
        const QStringList &p = e.path;
        const QStringList kinds {QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION")};
        std::optional<StoredObject> o;
        // A single name is looked for in the current schema. Of two parts, the first is tried as
        // an owner before it is taken as the name of a package.
        if (p.size() == 1)
            o = findObject(m_session.env().schema, p[0], kinds);
        else if (p.size() == 2)
            o = findObject(p[0], p[1], kinds);
        if (o) {
            auto sp = compiled(*o, e);
            if (wantValue && !sp->isFunction)
                raise(6550,
                    positionText(e.pos)
                        + QStringLiteral("\nPLS-00222: no function with name '%1' exists in this scope")
                              .arg(p.join(QLatin1Char('.'))));
            if (!wantValue && sp->isFunction)
                raise(6550,
                    positionText(e.pos)
                        + QStringLiteral("\nPLS-00221: '%1' is not a procedure or is undefined")
                              .arg(p.last()));
            // The declaring frame is null: a standalone unit sees none of its caller's variables.
            return callSubprogram(*sp, e, f, nullptr, o->owner + QLatin1Char('.') + o->name);
        }
        PackageInstance *pkg = nullptr;
        QString member, unit;
        // No package either: the caller goes on to its remaining possibilities. Once a package is
        // found, however, an unknown member is an error and is not looked for elsewhere.
        if (!packageMember(e, &pkg, &member, &unit))
            return std::nullopt;
        // Overloads: the one whose parameters take the call's arguments best.
        std::vector<const Subprogram *> candidates;
        for (const Decl &d : pkg->block->decls)
            if (d.kind == Decl::SubprogramDecl && d.name == member && d.subprogram->block)
                candidates.push_back(d.subprogram.get());
        const Subprogram *best = candidates.empty() ? nullptr : chooseOverload(candidates, e, f, wantValue);
        if (!best && !candidates.empty())
            best = candidates.front(); // the call's own check tells what does not fit
        if (best)
            return callSubprogram(*best, e, f, &pkg->frame, unit);
        if (wantValue && e.args.empty()) {
            // A bare name in an expression may be a variable or constant of the package; functions
            // were tried first.
            if (Value *v = packageVariable(e))
                return *v;
        }
        raise(6550,
            positionText(e.pos) + QStringLiteral("\nPLS-00302: component '%1' must be declared").arg(member));
    }

    // Carries out one call: it matches the arguments, evaluates them in the caller's frame,
    // switches unit and schema, runs declarations and body in a new frame, restores what it
    // switched and copies the OUT values back. The order matters, since the arguments belong to
    // the caller's scope and the body to the callee's.
    Value callSubprogram(
        const Subprogram &sp, const PlExpr &e, Frame &caller, Frame *declaring, const QString &unitName)
    {
        // Each PL/SQL call uses several C++ frames, so runaway recursion is stopped at 1000 levels
        // with ORA-06500 before the stack runs out. The count is taken back by hand here because
        // the guard below does not exist yet.
        if (++m_depth > 1000) {
            --m_depth;
            raise(6500, QStringLiteral("PL/SQL: storage error"));
        }
        struct Depth
        {
            int &d;
            ~Depth() { --d; }
        } depth {m_depth};
        Frame fr;
        // The scope the subprogram was declared in. Through it a nested procedure reads and writes
        // the variables of the procedure around it, whoever calls it.
        fr.parent = declaring;
        fr.block = sp.block.get();
        fr.slots.resize(size_t(sp.block->slotCount));
        fr.types.resize(size_t(sp.block->slotCount));
        // Actual parameters: positional first, then named.
        std::vector<const PlExpr *> actual(sp.params.size(), nullptr);
        for (size_t i = 0; i < e.args.size(); ++i) {
            const QString named = e.argNames.value(qsizetype(i));
            size_t k = i;
            if (!named.isEmpty()) {
                k = sp.params.size();
                for (size_t p = 0; p < sp.params.size(); ++p)
                    if (sp.params[p].name == named)
                        k = p;
            }
            // Refuses an argument too many, a name no parameter has, and a parameter given twice,
            // such as P(1, A => 2) where A is the first parameter.
            if (k >= sp.params.size() || actual[k])
                raise(6550,
                    positionText(e.pos)
                        + QStringLiteral("\nPLS-00306: wrong number or types of arguments in call to '%1'")
                              .arg(sp.name));
            actual[k] = e.args[i].get();
        }
        for (size_t p = 0; p < sp.params.size(); ++p) {
            const Parameter &prm = sp.params[p];
            Value v = initial(prm.type);
            fr.types[size_t(prm.slot)] = prm.type;
            if (actual[p]) {
                // IN and IN OUT start with the caller's value, converted to the parameter's type.
                // OUT starts empty, and its argument is not read, only checked to be something
                // that can be assigned.
                if (prm.mode != Parameter::Out)
                    assignTo(v, eval(*actual[p], caller), prm.type, actual[p]->pos);
                else if (!isPlace(*actual[p]))
                    raise(6550,
                        positionText(actual[p]->pos)
                            + QStringLiteral(
                                "\nPLS-00363: expression '%1' cannot be used as an assignment target")
                                  .arg(actual[p]->name));
            } else if (prm.defaultValue) {
                // Evaluated in the new frame rather than the caller's, as the default belongs to
                // the subprogram's own scope. The parameters before it are already in place.
                assignTo(v, eval(*prm.defaultValue, fr), prm.type, prm.defaultValue->pos);
            } else if (prm.mode != Parameter::Out || true) {
                if (prm.mode != Parameter::Out)
                    raise(6550,
                        positionText(e.pos)
                            + QStringLiteral(
                                "\nPLS-00306: wrong number or types of arguments in call to '%1'")
                                  .arg(sp.name));
            }
            fr.slots[size_t(prm.slot)] = std::move(v);
        }
        // An autonomous transaction needs a second writer beside the caller's transaction, which
        // one database file cannot give: refused then, rather than committing the caller's work.
        if (sp.autonomous && m_session.inTransaction())
            raise(6550,
                positionText(e.pos)
                    + QStringLiteral(
                        "\nPLS-00999: implementation restriction (may be temporary) an autonomous "
                        "transaction inside an open transaction"));
        const QString savedUnit = m_unitName;
        const QString savedSchema = m_session.env().schema;
        // A subprogram nested in another passes an empty name and keeps the unit and the schema it
        // runs in. A name such as SCOTT.PKG sets the schema to SCOTT, the part before the first
        // dot.
        if (!unitName.isEmpty()) {
            m_unitName = unitName;
            m_session.env().schema = unitName.section(QLatin1Char('.'), 0, 0); // definer's rights
        }
        struct Schema
        {
            SessionCore &s;
            QString saved;
            ~Schema() { s.env().schema = saved; }
        } schema {m_session, savedSchema};
        // The flag of the calling function is put aside: a RETURN inside this call must not make
        // the caller look as if it had returned.
        const bool savedHas = m_hasReturn;
        m_hasReturn = false;
        Value result;
        try {
            // The declarations run outside runBlockBody, so an error in them goes to the caller
            // and not to the subprogram's own handlers, yet within this try, so that the unit's
            // name is restored.
            for (const Decl &d : sp.block->decls)
                declare(d, fr);
            Flow fl = runBlockBody(*sp.block, fr);
            if (sp.constructor) {
                result = fr.slots[size_t(sp.selfSlot)]; // RETURN; gives SELF as the body left it
            } else if (sp.isFunction) {
                // A function that reaches its end, or leaves by a RETURN without a value, raises
                // ORA-06503.
                if (fl != Flow::Return || !m_hasReturn)
                    raise(6503, QStringLiteral("PL/SQL: Function returned without value"));
                result = m_returnValue;
                // The value is converted to the declared return type, with its rounding and its
                // checks on length and precision, just like an assignment.
                Value conv;
                assignTo(conv, result, sp.returnType, sp.pos);
                result = conv;
            }
        } catch (PlError &err) {
            m_unitName = savedUnit;
            m_hasReturn = savedHas;
            err.located = false; // the caller's line follows
            throw;
        }
        m_unitName = savedUnit;
        m_hasReturn = savedHas;
        // OUT and IN OUT values back to the caller's places.
        for (size_t p = 0; p < sp.params.size(); ++p)
            if (sp.params[p].mode != Parameter::In && actual[p])
                assign(*actual[p], fr.slots[size_t(sp.params[p].slot)], caller);
        return result;
    }

    // The body and handlers of a block whose declarations are done.
    Flow runBlockBody(const PlBlock &b, Frame &f)
    {
        if (!b.hasHandlers)
            return runList(b.body, f);
        try {
            return runList(b.body, f);
        } catch (PlError &e) {
            // The handlers are tried in the order written, and the first that matches is the only
            // one to run. An error raised inside it leaves this block, because it is thrown from
            // within the catch clause.
            for (const Handler &h : b.handlers) {
                if (!matches(h, e, f))
                    continue;
                return runHandler(h, e, f);
            }
            throw;
        }
    }

    // The kinds of expression that an OUT value can be stored into.
    static bool isPlace(const PlExpr &e)
    {
        return e.kind == PlExpr::Var || e.kind == PlExpr::Field || e.kind == PlExpr::Index
            || e.kind == PlExpr::HostBind || e.kind == PlExpr::NewOld;
    }

    // Handles the calls the parser writes itself under names beginning with VM$: date literals,
    // constructors, expressions left to SQL and the trigger predicates.
    Value special(const PlExpr &e, Frame &f)
    {
        const QString &n = e.path.first();
        if (n == QLatin1String("VM$DATE_LITERAL") || n == QLatin1String("VM$TIMESTAMP_LITERAL")) {
            const QString s = e.args[0]->value.toString();
            // A date literal of ten characters has no time, so '2024-05-01' is read as '2024-05-01
            // 00:00:00'.
            if (auto d = dateFromStorage(s.size() == 10 ? s + QStringLiteral(" 00:00:00") : s))
                return {*d, nullptr};
            raise(1861, QStringLiteral("literal does not match format string"));
        }
        if (n == QLatin1String("VM$CONSTRUCT") && e.type && e.type->kind == TypeSpec::Record) {
            // A constructor of the type body that takes the arguments, else the attributes in order.
            if (e.type->objectType && e.name != QLatin1String("SELF"))
                if (std::optional<Value> made = userConstructor(e, f))
                    return *made;
            if (e.name != QLatin1String("SELF") && e.args.size() != size_t(e.type->fieldNames.size()))
                raise(6550,
                    positionText(e.pos)
                        + QStringLiteral("\nPLS-00306: wrong number or types of arguments in call to '%1'")
                              .arg(e.type->name));
            auto c = std::make_shared<Composite>();
            c->kind = Composite::Record;
            c->type = e.type;
            c->names = e.type->fieldNames;
            for (size_t i = 0; i < e.type->fieldTypes.size(); ++i) {
                // An attribute without an argument stays null, which happens only for the empty
                // SELF object.
                Value v;
                if (i < e.args.size())
                    assignTo(v, eval(*e.args[i], f), e.type->fieldTypes[i], e.args[i]->pos);
                c->fields.push_back(std::move(v));
            }
            return {{}, c};
        }
        if (n == QLatin1String("VM$CONSTRUCT")) {
            auto c = std::make_shared<Composite>();
            c->kind = Composite::Collection;
            c->type = e.type;
            qint64 i = 0;
            if (e.type && e.type->collection == TypeSpec::Varray && e.type->limit > 0
                && qint64(e.args.size()) > e.type->limit)
                raise(6532, QStringLiteral("Subscript outside of limit"));
            for (const auto &a : e.args) {
                Value v;
                assignTo(v, eval(*a, f), e.type ? e.type->element : nullptr, a->pos);
                // Elements are numbered from 1 in the order written, each converted to the element
                // type.
                c->items.emplace(++i, std::move(v));
            }
            return {{}, c};
        }
        if (n == QLatin1String("VM$SQL")) {
            // An expression that PL/SQL hands to SQL is wrapped into a query of one row, with the
            // variables it names passed as binds.
            std::vector<EngineBind> binds;
            const QString text
                = QStringLiteral("SELECT ") + prepared(*e.sql, f, binds) + QStringLiteral(" FROM DUAL");
            return {scalarQuery(text, binds), nullptr};
        }
        // Whatever VM$ name is left must be one of the trigger predicates; outside a trigger it is
        // reported as undeclared.
        return triggerPredicate(e, f);
    }

    virtual Value triggerPredicate(const PlExpr &e, Frame &)
    {
        raise(6550,
            positionText(e.pos)
                + QStringLiteral("\nPLS-00201: identifier '%1' must be declared").arg(e.path.first().mid(3)));
    }

    // Runs a query for its single value: the first column of the first row, and null when there is
    // no row. Further rows are not read.
    QVariant scalarQuery(const QString &text, std::vector<EngineBind> &binds)
    {
        auto cursor = m_session.execute(text, binds);
        std::vector<std::vector<QVariant>> rows;
        if (cursor)
            cursor->fetch(1, &rows);
        if (rows.empty() || rows.front().empty())
            return {};
        QVariant v = rows.front().front();
        // Dates come from the database as text; the column's type tells them from ordinary text
        // that merely looks like a date.
        if (cursor && cursor->columns().value(0).type.isDateTime() && v.typeId() == QMetaType::QString)
            if (auto d = dateFromStorage(v.toString()))
                v = *d;
        return v;
    }

    // The built-in functions PL/SQL evaluates itself, for speed; the rest go to SQL.
    std::optional<Value> nativeFunction(const PlExpr &e, Frame &f)
    {
        // Returning nullopt means 'not handled here', and invoke() goes on searching; a null
        // result is an engaged Value without contents.
        if (e.path.size() != 1)
            return std::nullopt;
        const QString &n = e.path.first();
        const size_t argc = e.args.size();
        // Arguments are evaluated only when asked for, so NVL runs its second argument only when
        // the first is null, and COALESCE stops at the first value it finds.
        auto arg = [&](size_t i) { return eval(*e.args[i], f); };
        if (argc == 0) {
            // These depend on the session or the clock, so SQL supplies them and PL/SQL and
            // queries agree on the result.
            if (n == QLatin1String("SYSDATE") || n == QLatin1String("SYSTIMESTAMP")
                || n == QLatin1String("USER") || n == QLatin1String("UID")
                || n == QLatin1String("CURRENT_DATE") || n == QLatin1String("LOCALTIMESTAMP")
                || n == QLatin1String("CURRENT_TIMESTAMP") || n.startsWith(QLatin1String("ORA_"))) {
                std::vector<EngineBind> none;
                return Value {scalarQuery(QStringLiteral("SELECT %1 FROM DUAL").arg(n), none), nullptr};
            }
            return std::nullopt;
        }
        if (n == QLatin1String("NVL") && argc == 2) {
            Value a = arg(0);
            return a.isNull() ? arg(1) : a;
        }
        if (n == QLatin1String("COALESCE")) {
            for (size_t i = 0; i < argc; ++i) {
                Value a = arg(i);
                if (!a.isNull())
                    return a;
            }
            return Value {};
        }
        if (n == QLatin1String("NVL2") && argc == 3)
            return arg(0).isNull() ? arg(2) : arg(1);
        if ((n == QLatin1String("UPPER") || n == QLatin1String("LOWER")) && argc == 1) {
            const Value a = arg(0);
            if (a.isNull())
                return Value {};
            const QString s = textOf(a.v);
            return Value {n == QLatin1String("UPPER") ? s.toUpper() : s.toLower(), nullptr};
        }
        if (n == QLatin1String("LENGTH") && argc == 1) {
            const Value a = arg(0);
            if (a.isNull())
                return Value {};
            return Value {qint64(textOf(a.v).size()), nullptr};
        }
        if (n == QLatin1String("ABS") && argc == 1) {
            const Value a = arg(0);
            if (a.isNull())
                return Value {};
            const QVariant x = toNumber(a.v);
            if (x.typeId() == QMetaType::LongLong)
                return Value {std::abs(x.toLongLong()), nullptr};
            return Value {std::fabs(x.toDouble()), nullptr};
        }
        if (n == QLatin1String("MOD") && argc == 2) {
            const Value a = arg(0), b = arg(1);
            if (a.isNull() || b.isNull())
                return Value {};
            return Value {arithmetic(QStringLiteral("MOD"), a.v, b.v, e.pos), nullptr};
        }
        // Only the form without a format; TO_CHAR(x, 'YYYY') has two arguments and goes to SQL.
        if (n == QLatin1String("TO_CHAR") && argc == 1) {
            const Value a = arg(0);
            if (a.isNull())
                return Value {};
            return Value {textOf(a.v), nullptr};
        }
        if (n == QLatin1String("TO_NUMBER") && argc == 1) {
            const Value a = arg(0);
            if (a.isNull())
                return Value {};
            // A bad text raises ORA-06502 in an ordinary assignment, but TO_NUMBER has a code of
            // its own, ORA-01722, so the error is translated.
            try {
                return Value {toNumber(a.v), nullptr};
            } catch (PlError &) {
                raise(1722, QStringLiteral("invalid number"));
            }
        }
        return std::nullopt;
    }

    Value sqlFunction(const PlExpr &e, Frame &f)
    {
        // Each argument becomes a bind, so SUBSTR(s, 2) runs as SELECT SUBSTR(:VMA0, :VMA1) FROM
        // DUAL. The text stays the same from call to call whatever the values are. Records and
        // collections cannot be bound and are refused.
        std::vector<EngineBind> binds;
        QStringList args;
        for (size_t i = 0; i < e.args.size(); ++i) {
            const Value v = eval(*e.args[i], f);
            if (v.c)
                raise(6550,
                    positionText(e.pos)
                        + QStringLiteral("\nPLS-00306: wrong number or types of arguments in call to '%1'")
                              .arg(e.path.first()));
            const QString bn = QStringLiteral("VMA%1").arg(i);
            binds.push_back({bn, v.v, OraType(), false});
            args << QLatin1Char(':') + bn;
        }
        const QString text = withDateBinds(
            QStringLiteral("SELECT %1(%2) FROM DUAL").arg(e.path.first(), args.join(QStringLiteral(", "))),
            binds);
        try {
            return {scalarQuery(text, binds), nullptr};
        } catch (const EngineError &err) {
            // These codes are how SQL answers a name it does not know as a function, so they are
            // shown as the compiler's undeclared identifier. All other errors come from the
            // function itself and pass unchanged.
            if (err.code() == 904 || err.code() == 6553 || err.code() == 936)
                raise(6550,
                    positionText(e.pos)
                        + QStringLiteral("\nPLS-00201: identifier '%1' must be declared")
                              .arg(e.path.first()));
            throw;
        }
    }

    // ---- SQL ----
    // The statement's text with binds for its PL/SQL names, and the binds' values.
    QString prepared(const SqlText &sql, Frame &f, std::vector<EngineBind> &binds)
    {
        // The rewritten text is kept with the statement, so a loop works it out once and
        // afterwards only evaluates the binds. The choice between column and variable is therefore
        // the one made when the statement first ran.
        SqlText::Prepared &p = sql.prepared;
        if (!p.ready) {
            // A column of a table the statement names wins over a variable of the same name.
            QSet<QString> columns;
            bool anyWord = false;
            // Looking through the catalog is needed only when the statement has bare words that
            // could be a column or a variable.
            for (const auto &r : sql.refs)
                anyWord = anyWord || !r.word.isEmpty();
            if (anyWord) {
                try {
                    const TokenList tl = tokenize(sql.text);
                    QSet<QString> seen;
                    for (size_t i = 0; i < tl.tokens.size(); ++i) {
                        const Token &t = tl.tokens[i];
                        if (t.type != Token::Ident && t.type != Token::QuotedIdent)
                            continue;
                        QString owner, name = t.str();
                        // Every identifier, or pair joined by a dot, is tried as a relation
                        // without parsing the statement. Names that are no relation simply add no
                        // columns.
                        if (i + 2 < tl.tokens.size() && tl.tokens[i + 1].isOp(".")
                            && (tl.tokens[i + 2].type == Token::Ident
                                || tl.tokens[i + 2].type == Token::QuotedIdent)) {
                            owner = name;
                            name = tl.tokens[i + 2].str();
                        }
                        const QString key = owner + QLatin1Char('.') + name;
                        if (seen.contains(key))
                            continue;
                        seen.insert(key);
                        if (auto rel = m_session.catalog().findRelation(owner, name))
                            for (const ColumnInfo &c : rel->columns)
                                columns.insert(c.name);
                    }
                } catch (const EngineError &) { }
            }
            QString text = sql.text;
            p.refs.clear();
            p.bindNames.clear();
            // Replace from the end so earlier offsets stay put.
            std::vector<int> chosen;
            for (int i = int(sql.refs.size()) - 1; i >= 0; --i) {
                const auto &r = sql.refs[size_t(i)];
                // Only a bare word that is a plain variable gives way to a column. In a query on
                // EMP the word SAL means the column even when a variable SAL exists, while a word
                // that is no column stays a bind.
                if (!r.word.isEmpty() && r.expr->kind == PlExpr::Var && columns.contains(r.word))
                    continue;
                chosen.push_back(i);
            }
            // The references were collected from last to first; turning them round makes VMB0 the
            // leftmost one in the text.
            std::reverse(chosen.begin(), chosen.end());
            for (size_t k = 0; k < chosen.size(); ++k)
                p.bindNames << QStringLiteral("VMB%1").arg(k);
            for (int k = int(chosen.size()) - 1; k >= 0; --k) {
                const auto &r = sql.refs[size_t(chosen[size_t(k)])];
                text.replace(r.from, r.to - r.from, QLatin1Char(':') + p.bindNames[k]);
            }
            p.refs = chosen;
            p.text = text;
            p.ready = true;
        }
        binds.reserve(binds.size() + p.refs.size());
        // Runs at each execution and takes the variables' current values. The binds must be added
        // in the order of the names in the kept text.
        for (size_t k = 0; k < p.refs.size(); ++k) {
            const Value v = eval(*sql.refs[size_t(p.refs[k])].expr, f);
            if (v.c)
                raise(6550,
                    positionText(sql.refs[size_t(p.refs[k])].expr->pos)
                        + QStringLiteral("\nPLS-00382: expression is of wrong type"));
            if (v.v.typeId() == QMetaType::Bool)
                raise(6550,
                    positionText(sql.refs[size_t(p.refs[k])].expr->pos)
                        + QStringLiteral("\nPLS-00382: expression is of wrong type"));
            binds.push_back({p.bindNames[qsizetype(k)], v.v, OraType(), false});
        }
        // The comment makes the texts of two schemas differ, so that a statement prepared while
        // running SCOTT's code is not taken for the same words in another owner's unit.
        if (!m_unitName.isEmpty()) // the statement cache knows texts, not schemas
            return withDateBinds(QStringLiteral("/* %1 */ ").arg(m_session.env().schema) + p.text, binds);
        return withDateBinds(p.text, binds);
    }

    // SQL reads a bound date as its storage text: where a bind holds a date, the text says so.
    static QString withDateBinds(const QString &text, std::vector<EngineBind> &binds)
    {
        // Most statements bind no date and get their text back unchanged.
        bool any = false;
        for (const EngineBind &b : binds)
            any = any || b.value.typeId() == QMetaType::QDateTime;
        if (!any)
            return text;
        QString out = text;
        for (EngineBind &b : binds) {
            if (b.value.typeId() != QMetaType::QDateTime)
                continue;
            const QString name = QLatin1Char(':') + b.name;
            const QString wrapped = QStringLiteral("TO_DATE(%1, 'YYYY-MM-DD HH24:MI:SS')").arg(name);
            static const QRegularExpression word(QStringLiteral("\\w"));
            qsizetype at = 0;
            while ((at = out.indexOf(name, at, Qt::CaseInsensitive)) >= 0) {
                const qsizetype end = at + name.size();
                // Skips a longer name that merely begins the same way: looking for :VMB1 must not
                // touch :VMB12.
                if (end < out.size() && (out[end].isLetterOrNumber() || out[end] == QLatin1Char('_'))) {
                    at = end;
                    continue;
                }
                out.replace(at, name.size(), wrapped);
                // Continues behind the inserted text. That text contains the name itself, so
                // starting again at the old place would never end.
                at += wrapped.size();
            }
            // Done once all places in the text are wrapped, since from here on the value no longer
            // looks like a date.
            b.value = dateToStorage(b.value.toDateTime());
        }
        return out;
    }

    // Rows of a query, all of them.
    void query(const QString &text, std::vector<EngineBind> &binds, CursorState &into)
    {
        // Runs the statement and gathers the whole result in memory, in batches of 500 that are
        // added to the same list. A statement without a result set leaves the rows empty.
        auto cursor = m_session.execute(text, binds);
        into.rows.clear();
        into.next = 0;
        if (!cursor)
            return;
        into.columns = cursor->columns();
        while (cursor->fetch(500, &into.rows))
            if (m_session.callBroken())
                raise(1013, QStringLiteral("user requested cancel of current operation"));
        fixDates(into);
    }

    // OPEN: every row read now, a large result into a spool the FETCHes read from.
    void openQuery(const QString &text, std::vector<EngineBind> &binds, CursorState &into)
    {
        into.rows.clear();
        into.next = 0;
        into.refill = nullptr;
        auto cursor = m_session.execute(text, binds);
        if (!cursor)
            return;
        into.columns = cursor->columns();
        bool more = cursor->fetch(500, &into.rows);
        // A first fetch that reports nothing more has the whole result in memory, and no spool is
        // made. Otherwise all batches go to the spool: 1200 rows are appended as 500, 500 and 200,
        // the last after the loop.
        if (more) {
            auto spool = std::make_shared<RowSpool>(into.columns);
            while (more) {
                checkBreak();
                spool->append(into.rows);
                into.rows.clear();
                more = cursor->fetch(500, &into.rows);
            }
            spool->append(into.rows);
            // The function holds the spool through a shared pointer, so the temporary database
            // lives exactly as long as some cursor still has this refill.
            into.rows.clear();
            into.refill
                = [spool](std::vector<std::vector<QVariant>> *rows) { return spool->read(500, rows); };
            // Loads the first batch at once, so that a cursor that has been opened always has its
            // next rows ready.
            into.refill(&into.rows);
        }
        fixDates(into);
    }

    // FETCH past the batch in memory: the next one from the spool.
    bool nextBatch(CursorState &st)
    {
        if (!st.refill)
            return false;
        // Removes only the rows already delivered. A FETCH with a LIMIT may have left some unread,
        // and those must stay in front of the new batch.
        st.rows.erase(st.rows.begin(), st.rows.begin() + qsizetype(std::min(st.next, st.rows.size())));
        st.next = 0;
        if (!st.refill(&st.rows)) {
            // An empty spool is released at once, and later calls return false straight away.
            st.refill = nullptr;
            return false;
        }
        fixDates(st);
        return true;
    }

    static void fixDates(CursorState &c)
    {
        for (int k = 0; k < c.columns.size(); ++k) {
            if (!c.columns[k].type.isDateTime())
                continue;
            // Only text is converted, so rows that already hold dates are left alone. That matters
            // because nextBatch calls this again with unread rows of the batch before.
            for (auto &row : c.rows)
                if (size_t(k) < row.size() && row[size_t(k)].typeId() == QMetaType::QString)
                    if (auto d = dateFromStorage(row[size_t(k)].toString()))
                        row[size_t(k)] = *d;
        }
    }

    // A row into targets: one record, or one variable a column.
    void intoTargets(const std::vector<PlExprPtr> &targets, const QList<ResultColumn> &cols,
        const std::vector<QVariant> &row, Frame &f, const SourcePos &pos)
    {
        // Several columns into one target can only mean a record, even when the variable has no
        // record yet; fillRecord then makes one.
        if (targets.size() == 1 && cols.size() > 1) {
            Value &place = lvalue(*targets[0], f);
            fillRecord(place, cols, row, pos);
            return;
        }
        // One column and one target is the doubtful case: a record takes the row as its single
        // field, anything else takes the value itself.
        if (targets.size() == 1) {
            Value &place = lvalue(*targets[0], f);
            if (place.c && place.c->kind == Composite::Record) {
                fillRecord(place, cols, row, pos);
                return;
            }
        }
        if (targets.size() != size_t(cols.size()))
            raise(6550,
                positionText(pos)
                    + QStringLiteral("\nPLS-00%1: %2")
                          .arg(targets.size() < size_t(cols.size())
                                  ? QStringLiteral(
                                      "394: wrong number of values in the INTO list of a FETCH statement")
                                  : QStringLiteral(
                                      "394: wrong number of values in the INTO list of a FETCH statement"))
                          .arg(QString())
                          .trimmed());
        // Goes through assign(), so each column is converted to the type of its variable and a
        // text that is too long raises ORA-06502.
        for (size_t i = 0; i < targets.size(); ++i)
            assign(*targets[i], {row[i], nullptr}, f);
    }

    void fillRecord(
        Value &place, const QList<ResultColumn> &cols, const std::vector<QVariant> &row, const SourcePos &pos)
    {
        if (!place.c || place.c->kind != Composite::Record) {
            place.c = std::make_shared<Composite>();
            place.c->kind = Composite::Record;
        }
        Composite &r = *place.c;
        // A record with a declared shape is filled by position and not by name, and must have as
        // many fields as the query has columns.
        if (r.type && !r.type->fieldNames.isEmpty()) {
            if (r.fields.size() != size_t(cols.size()))
                raise(6504,
                    QStringLiteral("PL/SQL: Return types of Result Set variables or query do not match"));
            for (size_t i = 0; i < r.fields.size(); ++i)
                assignTo(r.fields[i], {row[i], nullptr}, r.type->fieldTypes[i], pos);
            return;
        }
        // A record without a shape takes its field names from the columns, in upper case as the
        // parser writes names. It is rebuilt only when the number of columns changes, so the rows
        // of a loop reuse it.
        if (r.names.size() != cols.size()) {
            r.names.clear();
            for (const ResultColumn &c : cols)
                r.names << c.name.toUpper();
            r.fields.assign(size_t(cols.size()), Value {});
        }
        for (size_t i = 0; i < r.fields.size(); ++i) {
            r.fields[i].v = row[i];
            r.fields[i].c.reset();
        }
    }

    // Stores rows from to to - 1 into collections, replacing what they held. The new elements are
    // numbered from 1, and without any row the collection ends up empty but not null.
    void bulkInto(const std::vector<PlExprPtr> &targets, const QList<ResultColumn> &cols,
        const std::vector<std::vector<QVariant>> &rows, size_t from, size_t to, Frame &f)
    {
        if (targets.size() > 1 && targets.size() != size_t(cols.size()))
            raise(6550,
                QStringLiteral("PLS-00394: wrong number of values in the INTO list of a FETCH statement"));
        for (size_t t = 0; t < targets.size(); ++t) {
            Value &place = lvalue(*targets[t], f);
            if (!place.c || place.c->kind != Composite::Collection)
                raise(6550,
                    positionText(targets[t]->pos)
                        + QStringLiteral(
                            "\nPLS-00497: cannot mix between single row and multi-row (BULK) in INTO list"));
            Composite &c = *place.c;
            c.atomicNull = false;
            c.items.clear();
            qint64 i = 0;
            for (size_t r = from; r < to; ++r) {
                Value v = initial(c.type ? c.type->element : nullptr);
                // One collection of records takes whole rows. Otherwise each target gets the
                // column at its own position, and the check above has made sure that their numbers
                // agree.
                if (targets.size() == 1 && (cols.size() > 1 || (v.c && v.c->kind == Composite::Record)))
                    fillRecord(v, cols, rows[r], targets[t]->pos);
                else
                    assignTo(v, {rows[r][t], nullptr}, c.type ? c.type->element : nullptr, targets[t]->pos);
                c.items.emplace(++i, std::move(v));
            }
        }
    }

    // A trigger's statement runs inside the statement that fired it: it may not end the
    // transaction, which COMMIT, ROLLBACK and DDL would.
    void checkTriggerMayRun(const QString &text) const
    {
        // Outside triggers everything may run. ROLLBACK TO a savepoint is let through by the
        // pattern, since it does not end the transaction.
        if (!m_inTrigger)
            return;
        static const QRegularExpression ends(
            QStringLiteral("^\\s*(COMMIT|ROLLBACK(?!\\s+TO\\b)|CREATE|ALTER|DROP|TRUNCATE|GRANT|REVOKE|"
                           "RENAME|COMMENT|ANALYZE)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        if (ends.match(text).hasMatch())
            raise(4092, QStringLiteral("cannot COMMIT or ROLLBACK in a trigger"));
    }

    void runSql(const PlStmt &s, Frame &f)
    {
        checkTriggerMayRun(s.sql->text);
        std::vector<EngineBind> binds;
        const QString text = prepared(*s.sql, f, binds);
        if (s.isQuery) {
            CursorState rows;
            // BULK COLLECT accepts any number of rows; finding none sets SQL%NOTFOUND but raises
            // nothing.
            if (s.bulk) {
                query(text, binds, rows);
                bulkInto(s.targets, rows.columns, rows.rows, 0, rows.rows.size(), f);
                m_sqlRowcount = qint64(rows.rows.size());
                m_sqlFound = rows.rows.empty() ? 0 : 1;
                return;
            }
            auto cursor = m_session.execute(text, binds);
            std::vector<std::vector<QVariant>> got;
            if (cursor)
                cursor->fetch(2, &got);
            rows.columns = cursor ? cursor->columns() : QList<ResultColumn>();
            rows.rows = std::move(got);
            fixDates(rows);
            // The attributes are set before the errors are raised, so that a handler sees them: 0
            // after no data found and 1 after too many rows.
            m_sqlRowcount = qint64(rows.rows.size());
            m_sqlFound = rows.rows.empty() ? 0 : 1;
            if (rows.rows.empty())
                raise(1403, QStringLiteral("no data found"));
            if (rows.rows.size() > 1) {
                m_sqlRowcount = 1;
                raise(1422, QStringLiteral("exact fetch returns more than requested number of rows"));
            }
            intoTargets(s.targets, rows.columns, rows.rows.front(), f, s.pos);
            return;
        }
        // Targets on a statement that is not a query come from a RETURNING clause.
        if (!s.targets.empty()) {
            insertReturning(s, text, binds, f);
            return;
        }
        qint64 rows = 0;
        m_session.execute(text, binds, &rows);
        m_sqlRowcount = rows;
        m_sqlFound = rows > 0 ? 1 : 0;
    }

    // INSERT ... RETURNING exprs INTO targets: the row it added is the table's last, read back
    // by its ROWID. UPDATE and DELETE with RETURNING are refused.
    void insertReturning(const PlStmt &s, const QString &text, std::vector<EngineBind> &binds, Frame &f)
    {
        const TokenList tl = tokenize(text);
        size_t i = 0;
        // Skips operator tokens, such as an opening parenthesis, before the word that tells which
        // statement it is.
        while (i < tl.tokens.size() && tl.tokens[i].type == Token::Op)
            ++i;
        if (i + 1 < tl.tokens.size() && (tl.tokens[i].isWord("UPDATE") || tl.tokens[i].isWord("DELETE"))) {
            changeReturning(s, text, tl, i, binds, f);
            return;
        }
        if (i + 1 >= tl.tokens.size() || !tl.tokens[i].isWord("INSERT") || !tl.tokens[i + 1].isWord("INTO"))
            raise(6550,
                positionText(s.pos)
                    + QStringLiteral(
                        "\nPLS-00999: implementation restriction (may be temporary) RETURNING INTO"));
        i += 2;
        QString owner, name = tl.tokens[i].str();
        if (i + 2 < tl.tokens.size() && tl.tokens[i + 1].isOp(".")) {
            owner = name;
            name = tl.tokens[i + 2].str();
        }
        const auto rel = m_session.catalog().findRelation(owner, name);
        if (!rel || rel->storage.isEmpty())
            raise(942, QStringLiteral("table or view does not exist"));
        qint64 rows = 0;
        m_session.execute(text, binds, &rows);
        m_sqlRowcount = rows;
        m_sqlFound = rows > 0 ? 1 : 0;
        // There is one set of targets, so exactly one row must have been added; INSERT ... SELECT
        // with more rows or none ends in ORA-01422.
        if (rows != 1)
            raise(1422, QStringLiteral("exact fetch returns more than requested number of rows"));
        const QVariant rowid = queryValue(m_session.db(),
            QStringLiteral("SELECT ora_rowid(?, max(rowid)) FROM main.%1").arg(quoteIdent(rel->storage)),
            QVariantList {rel->objectId});
        // The row is read back from the table rather than taken from the VALUES list, so defaults
        // and changes made on the way into the table show up in the result.
        std::vector<EngineBind> back {{QStringLiteral("VMROWID"), rowid, OraType(), false}};
        CursorState st;
        query(QStringLiteral("SELECT %1 FROM %2.%3 WHERE ROWID = :VMROWID")
                  .arg(s.returning, quoteIdent(rel->owner), quoteIdent(rel->name)),
            back, st);
        if (st.rows.empty())
            raise(1403, QStringLiteral("no data found"));
        intoTargets(s.targets, st.columns, st.rows.front(), f, s.pos);
    }

    // UPDATE or DELETE ... RETURNING: the rows its WHERE clause takes are read first (UPDATE:
    // their ROWIDs, to read the new values back after; DELETE: the values themselves).
    void changeReturning(const PlStmt &s, const QString &text, const TokenList &tl, size_t at,
        std::vector<EngineBind> &binds, Frame &f)
    {
        const bool update = tl.tokens[at].isWord("UPDATE");
        size_t from = at + 1;
        if (!update && tl.tokens[from].isWord("FROM"))
            ++from;
        // Only words outside all parentheses count, so a SET or WHERE within a subquery is not
        // mistaken for the statement's own. Position 0 is the statement's first token and can
        // serve as 'not found'.
        int depth = 0;
        size_t setAt = 0, whereAt = 0;
        for (size_t k = from; k < tl.tokens.size(); ++k) {
            const Token &t = tl.tokens[k];
            if (t.isOp("("))
                ++depth;
            else if (t.isOp(")"))
                --depth;
            else if (depth == 0 && t.isWord("SET") && !setAt)
                setAt = k;
            else if (depth == 0 && t.isWord("WHERE") && !whereAt)
                whereAt = k;
        }
        const int tableEnd = update ? (setAt ? tl.tokens[setAt].pos : int(text.size()))
                                    : (whereAt ? tl.tokens[whereAt].pos : int(text.size()));
        // The text between the verb and SET or WHERE, with the alias if there is one: UPDATE emp e
        // SET ... gives 'emp e', so that e.sal in the RETURNING list still resolves.
        const QString table = text.mid(tl.tokens[from].pos, tableEnd - tl.tokens[from].pos).trimmed();
        const QString where = whereAt ? text.mid(tl.tokens[whereAt].pos) : QString();
        CursorState before;
        // Has to run before the change: after a DELETE the rows are gone, and after UPDATE emp SET
        // sal = 0 WHERE sal > 0 the condition no longer finds them.
        query(QStringLiteral("SELECT %1 FROM %2 %3")
                  .arg(update ? QStringLiteral("ROWID") : s.returning, table, where),
            binds, before);
        qint64 rows = 0;
        m_session.execute(text, binds, &rows);
        m_sqlRowcount = rows;
        m_sqlFound = rows > 0 ? 1 : 0;
        CursorState values;
        if (update) {
            // The new values are fetched row by row through the ROWIDs noted before, which the
            // update leaves alone.
            for (const auto &r : before.rows) {
                std::vector<EngineBind> back {{QStringLiteral("VMROWID"), r.front(), OraType(), false}};
                CursorState one;
                query(QStringLiteral("SELECT %1 FROM %2 WHERE ROWID = :VMROWID").arg(s.returning, table),
                    back, one);
                values.columns = one.columns;
                for (auto &row : one.rows)
                    values.rows.push_back(std::move(row));
            }
        } else {
            values = std::move(before);
        }
        if (s.bulk) {
            bulkInto(s.targets, values.columns, values.rows, 0, values.rows.size(), f);
            return;
        }
        if (values.rows.size() > 1)
            raise(1422, QStringLiteral("exact fetch returns more than requested number of rows"));
        if (values.rows.empty()) {
            for (const auto &t : s.targets)
                assign(*t, {}, f); // no row: the targets become NULL
            return;
        }
        intoTargets(s.targets, values.columns, values.rows.front(), f, s.pos);
    }

    void openCursor(const PlStmt &s, Frame &f)
    {
        Value &c = lvalue(*s.target, f);
        if (!c.c || c.c->kind != Composite::Cursor)
            raise(6550, positionText(s.pos) + QStringLiteral("\nPLS-00382: expression is of wrong type"));
        Composite &box = *c.c;
        // OPEN ... FOR brings its own query, so a new cursor state is put into the variable, and
        // no check for an already open cursor is made.
        if (s.sql || s.expr) {
            // OPEN ref FOR: a new result set each time.
            box.cursor = std::make_shared<CursorState>();
            std::vector<EngineBind> binds;
            QString text;
            if (s.sql) {
                text = prepared(*s.sql, f, binds);
            } else {
                text = textOf(eval(*s.expr, f).v);
                // The USING values have no names at first; positionalBinds gives them theirs and
                // puts the same names into the text.
                for (size_t i = 0; i < s.args.size(); ++i)
                    binds.push_back({QString(), eval(*s.args[i], f).v, OraType(), false});
                text = positionalBinds(text, binds);
            }
            openQuery(text, binds, *box.cursor);
            box.cursor->open = true;
            return;
        }
        CursorState &st = *box.cursor;
        // A declared cursor must be closed before it is opened again; an unnoticed second OPEN
        // would lose the position of the first.
        if (st.open)
            raise(6511, QStringLiteral("PL/SQL: cursor already open"));
        const Decl *d = box.decl;
        if (!d)
            raise(1001, QStringLiteral("invalid cursor"));
        // Must come before the query is prepared, because the query reads the parameters as
        // ordinary variables from their slots.
        bindCursorParameters(*d, s.args, f);
        std::vector<EngineBind> binds;
        const QString text = prepared(*d->query, f, binds);
        openQuery(text, binds, st);
        st.open = true;
        st.rowcount = 0;
        // Negative means nothing fetched yet, for which FOUND and NOTFOUND are null.
        st.found = -1;
    }

    // The declaring frame of an explicit cursor holds its parameters' slots.
    void bindCursorParameters(const Decl &d, const std::vector<PlExprPtr> &args, Frame &f)
    {
        if (args.size() > d.paramSlots.size())
            raise(6550,
                QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'").arg(d.name));
        Frame *x = &f;
        // Finds the frame by the address of the declaration. A cursor may be opened from an inner
        // block, but its parameters live in the block that declared it.
        while (x && x->block) {
            bool here = false;
            for (const Decl &k : x->block->decls)
                if (&k == &d)
                    here = true;
            if (here)
                break;
            x = x->parent;
        }
        if (!x)
            x = &f;
        for (size_t i = 0; i < d.paramSlots.size(); ++i) {
            Value v;
            // The arguments belong to the statement that opens the cursor and are evaluated in its
            // frame. One left out takes its default, and without a default the call is refused.
            if (i < args.size())
                assignTo(v, eval(*args[i], f), d.paramTypes[i], args[i]->pos);
            else if (d.paramDefaults[i])
                assignTo(v, eval(*d.paramDefaults[i], f), d.paramTypes[i], d.paramDefaults[i]->pos);
            else
                raise(6550,
                    QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'")
                        .arg(d.name));
            x->slots[size_t(d.paramSlots[i])] = v;
        }
    }

    void fetch(const PlStmt &s, Frame &f)
    {
        Value &c = lvalue(*s.target, f);
        if (!c.c || c.c->kind != Composite::Cursor || !c.c->cursor || !c.c->cursor->open)
            raise(1001, QStringLiteral("invalid cursor"));
        CursorState &st = *c.c->cursor;
        if (s.bulk) {
            // -1 stands for no LIMIT and takes all the rows that are left; a negative limit counts
            // as 0.
            const qint64 limit = s.expr ? std::max<qint64>(0, integerOf(eval(*s.expr, f).v)) : -1;
            // Gathers batches until the limit can be met. With 500 rows in memory and LIMIT 600 a
            // second batch makes 1000, of which 600 are delivered and 400 stay for the next FETCH.
            while (st.refill && (limit < 0 || qint64(st.rows.size() - st.next) < limit) && nextBatch(st)) { }
            size_t n = st.rows.size() - st.next;
            if (limit >= 0)
                n = std::min(n, size_t(limit));
            bulkInto(s.targets, st.columns, st.rows, st.next, st.next + n, f);
            st.next += n;
            st.rowcount += qint64(n);
            st.found = n > 0 ? 1 : 0;
            return;
        }
        // Past the last row only found changes: the targets keep their old values and no error is
        // raised, so loops have to test NOTFOUND.
        if (st.next >= st.rows.size() && !nextBatch(st)) {
            st.found = 0;
            return;
        }
        intoTargets(s.targets, st.columns, st.rows[st.next], f, s.pos);
        ++st.next;
        ++st.rowcount;
        st.found = 1;
    }

    // A loop body that runs no SQL of its own (no statement, no call that could run one) lets
    // the loop read its query in batches while it runs; any other body sees every row read
    // first, so its own statements find the data as it was when the loop opened.
    static bool pureExpression(const PlExpr &e)
    {
        // A call counts as pure only when it is on this short list of functions computed without
        // SQL. Everything else, such as a user's function or SYSDATE, might run a statement and
        // makes the expression impure. The price of an unnecessary no is only a slower loop.
        if (e.kind == PlExpr::Call) {
            static const QSet<QString> native
                = {QStringLiteral("NVL"), QStringLiteral("COALESCE"), QStringLiteral("NVL2"),
                    QStringLiteral("UPPER"), QStringLiteral("LOWER"), QStringLiteral("LENGTH"),
                    QStringLiteral("ABS"), QStringLiteral("MOD"), QStringLiteral("VM$CONSTRUCT")};
            const bool oneArgument = e.args.size() == 1;
            if (!(e.path.size() == 1
                    && (native.contains(e.path.first())
                        || (oneArgument
                            && (e.path.first() == QLatin1String("TO_CHAR")
                                || e.path.first() == QLatin1String("TO_NUMBER"))))))
                return false;
        }
        // One impure part anywhere in the tree is enough, whether or not it would be reached at
        // run time.
        if (e.elseExpr && !pureExpression(*e.elseExpr))
            return false;
        for (const auto &a : e.args)
            if (a && !pureExpression(*a))
                return false;
        return true;
    }

    static bool pureStatements(const std::vector<PlStmtPtr> &list)
    {
        for (const auto &st : list) {
            const PlStmt &s = *st;
            switch (s.kind) {
            case PlStmt::Null:
            case PlStmt::Label:
            case PlStmt::Exit:
            case PlStmt::Continue:
            case PlStmt::Assign:
            case PlStmt::If:
            case PlStmt::CaseStmt:
            case PlStmt::Loop:
            case PlStmt::While:
            case PlStmt::ForRange:
                break;
            // Of the calls, only DBMS_OUTPUT and the collection methods are accepted, since
            // neither touches the database.
            case PlStmt::CallStmt:
                if (!(s.expr->kind == PlExpr::Call && s.expr->path.size() == 2
                        && s.expr->path.first() == QLatin1String("DBMS_OUTPUT"))
                    && s.expr->kind != PlExpr::Method)
                    return false;
                break;
            default:
                // A statement kind not listed above counts as running SQL. A new kind therefore
                // gets the slower but correct treatment until someone adds it to the list.
                return false;
            }
            // Accepting the kind of statement is not enough: its expressions, branches and nested
            // bodies are all checked as well.
            for (const PlExpr *e : {s.target.get(), s.expr.get(), s.expr2.get()})
                if (e && !pureExpression(*e))
                    return false;
            for (const auto &c : s.conditions)
                if (!pureExpression(*c))
                    return false;
            for (const auto &a : s.args)
                if (!pureExpression(*a))
                    return false;
            for (const auto &b : s.branches)
                if (!pureStatements(b))
                    return false;
            if (!pureStatements(s.body) || !pureStatements(s.elseBody))
                return false;
        }
        return true;
    }

    Flow cursorLoop(const PlStmt &s, Frame &f)
    {
        QString text;
        std::vector<EngineBind> binds;
        if (s.sql) {
            // Names in the query are bound before the loop starts, so assigning to them in the
            // body does not change the rows.
            text = prepared(*s.sql, f, binds);
        } else {
            Value &c = lvalue(*s.target, f);
            if (!c.c || c.c->kind != Composite::Cursor || !c.c->decl)
                raise(1001, QStringLiteral("invalid cursor"));
            // The loop does not mark the cursor open; it only refuses one that an OPEN is using,
            // and keeps its rows in a state of its own.
            if (c.c->cursor->open)
                raise(6511, QStringLiteral("PL/SQL: cursor already open"));
            bindCursorParameters(*c.c->decl, s.args, f);
            text = prepared(*c.c->decl->query, f, binds);
        }
        Value &rec = f.slots[size_t(s.slot)];
        // Runs the loop's body for one row: the row goes into the loop's record first, and leave
        // is set when an EXIT, RETURN or other flow ends the loop, with the flow to pass on as the
        // result.
        const auto body = [&](CursorState &st, size_t i, bool *leave) -> Flow {
            fillRecord(rec, st.columns, st.rows[i], s.pos);
            bool stop = false;
            m_lastFlow = runList(s.body, f);
            *leave = loopFlow(m_lastFlow, s, &stop);
            return stop ? m_lastFlow : Flow::Normal;
        };
        CursorState st;
        // The query can stay open while this kind of body runs, so rows are handed over as they
        // are read, and an early EXIT spares reading the rest.
        if (pureStatements(s.body)) {
            auto cursor = m_session.execute(text, binds);
            if (!cursor)
                return Flow::Normal;
            st.columns = cursor->columns();
            bool more = true;
            while (more) {
                checkBreak();
                st.rows.clear();
                more = cursor->fetch(500, &st.rows);
                fixDates(st);
                for (size_t i = 0; i < st.rows.size(); ++i) {
                    bool leave = false;
                    const Flow fl = body(st, i, &leave);
                    if (leave)
                        return fl;
                }
            }
            return Flow::Normal;
        }
        // The body runs SQL: every row is read before it runs. A result of one batch stays in
        // memory; a larger one goes to a spool.
        std::unique_ptr<RowSpool> spool;
        {
            auto cursor = m_session.execute(text, binds);
            if (!cursor)
                return Flow::Normal;
            st.columns = cursor->columns();
            bool more = cursor->fetch(500, &st.rows);
            while (more) {
                checkBreak();
                // The spool is made only when the first batch was not the last, so a result that
                // fits one batch costs no temporary database.
                if (!spool)
                    spool = std::make_unique<RowSpool>(st.columns);
                spool->append(st.rows);
                st.rows.clear();
                more = cursor->fetch(500, &st.rows);
            }
            if (spool) {
                spool->append(st.rows);
                st.rows.clear();
            }
        }
        // Without a spool the rows in memory are the only batch: the loop runs once, and the step
        // then ends it because spool is null. With a spool each step replaces the rows by the next
        // 500.
        for (bool batch = !spool || spool->read(500, &st.rows); batch;
             st.rows.clear(), batch = spool && spool->read(500, &st.rows)) {
            fixDates(st);
            for (size_t i = 0; i < st.rows.size(); ++i) {
                if ((i & 63) == 0)
                    checkBreak();
                bool leave = false;
                const Flow fl = body(st, i, &leave);
                if (leave)
                    return fl;
            }
        }
        return Flow::Normal;
    }

    // Dynamic SQL's binds are positional: in a statement every placeholder takes the next value,
    // the same name written twice included; in a block the n-th distinct name takes the n-th.
    static QString positionalBinds(const QString &text, std::vector<EngineBind> &binds)
    {
        // Works on tokens, so a colon inside a quoted text or a comment is not taken for a
        // placeholder.
        const TokenList tl = tokenize(text);
        const bool block = isPlsqlBlock(text);
        QString out;
        int last = 0;
        QStringList names;
        int places = 0;
        for (const Token &t : tl.tokens) {
            if (t.type != Token::Bind)
                continue;
            const QString n = t.str();
            // In a statement ':x + :x' becomes ':VMU0 + :VMU1' and needs two values. In a block
            // the second :x finds the first one's number, both become :VMU0, and one value is
            // enough.
            int k = places++;
            if (block) {
                if (!names.contains(n))
                    names << n;
                k = int(names.indexOf(n));
            }
            out += text.mid(last, t.pos - last) + QStringLiteral(":VMU%1").arg(k);
            last = t.end;
        }
        out += text.mid(last);
        // Both directions are checked: too few values give ORA-01008 and too many ORA-01006.
        const qsizetype wanted = block ? names.size() : places;
        if (wanted > qsizetype(binds.size()))
            raise(1008, QStringLiteral("not all variables bound"));
        if (wanted < qsizetype(binds.size()))
            raise(1006, QStringLiteral("bind variable does not exist"));
        // The values are named by position only now, matching the numbers written into the text.
        for (size_t i = 0; i < binds.size(); ++i)
            binds[i].name = QStringLiteral("VMU%1").arg(i);
        return out;
    }

    void executeImmediate(const PlStmt &s, Frame &f)
    {
        const Value tv = eval(*s.expr, f);
        QString text = textOf(tv.v).trimmed();
        if (text.isEmpty())
            raise(6550,
                positionText(s.expr->pos)
                    + QStringLiteral("\nPLS-00103: EXECUTE IMMEDIATE of an empty text"));
        // A closing semicolon belongs to a PL/SQL block; at the end of a plain SQL statement it is
        // ORA-00911.
        if (text.endsWith(QLatin1Char(';')) && !isPlsqlBlock(text))
            raise(911, QStringLiteral("invalid character"));
        checkTriggerMayRun(text);
        std::vector<EngineBind> binds;
        for (size_t i = 0; i < s.args.size(); ++i) {
            Value v;
            // A pure OUT argument is not read, since its old value plays no part; it is bound as
            // null and marked to be written.
            if (s.argModes[i] != Parameter::Out)
                v = eval(*s.args[i], f);
            binds.push_back({QString(), v.v, OraType(), s.argModes[i] != Parameter::In});
        }
        if (!binds.empty())
            text = positionalBinds(text, binds);
        std::unique_ptr<EngineCursor> cursor;
        qint64 rows = 0;
        cursor = m_session.execute(text, binds, &rows);
        if (cursor) {
            CursorState st;
            st.columns = cursor->columns();
            // The result is read to its end even when nothing takes it, so that SQL%ROWCOUNT is
            // the full number of rows.
            while (cursor->fetch(500, &st.rows))
                checkBreak();
            fixDates(st);
            if (!s.targets.empty()) {
                if (s.bulk) {
                    bulkInto(s.targets, st.columns, st.rows, 0, st.rows.size(), f);
                } else {
                    if (st.rows.empty())
                        raise(1403, QStringLiteral("no data found"));
                    if (st.rows.size() > 1)
                        raise(1422, QStringLiteral("exact fetch returns more than requested number of rows"));
                    intoTargets(s.targets, st.columns, st.rows.front(), f, s.pos);
                }
            }
            m_sqlRowcount = qint64(st.rows.size());
            m_sqlFound = st.rows.empty() ? 0 : 1;
        } else {
            m_sqlRowcount = rows;
            m_sqlFound = rows > 0 ? 1 : 0;
        }
        // Copies OUT and IN OUT values back after the statement has succeeded. Argument i and bind
        // i belong together, as positionalBinds renames the binds but does not move them.
        for (size_t i = 0; i < s.args.size(); ++i)
            if (s.argModes[i] != Parameter::In)
                assign(*s.args[i], {binds[i].value, nullptr}, f);
    }

    // ---- the outcome ----
    EngineError unhandled(const PlError &e) const
    {
        QString text;
        int code = e.code;
        // No user-defined number may leave the interpreter; the client sees ORA-06510 for all of
        // them.
        if (e.code <= kUserExceptionBase) {
            code = 6510;
            text = QStringLiteral("PL/SQL: unhandled user-defined exception");
        } else {
            text = e.text.isEmpty() ? errorText(e.code) : e.text;
        }
        // Compile errors already tell their position in the text and a cancel needs none, so
        // neither gets ORA-06512 lines.
        if (code == 6550 || code == 1013)
            return EngineError(code, text);
        // A runaway recursion passed the same line a thousand times: the first lines tell it.
        for (qsizetype i = 0; i < e.trace.size() && i < 16; ++i)
            text += QStringLiteral("\nORA-06512: ") + e.trace[i];
        return EngineError(code, text);
    }

    friend class BuiltinArgs;
    void setUnit(const QString &name) { m_unitName = name; }

protected:
    SessionCore &m_session;
    std::vector<EngineBind> &m_binds;
    std::vector<PlError> m_errors; // the exceptions being handled, innermost last
    // Numbers handed out to declared exceptions, by the address of the declaration.
    QHash<const Decl *, int> m_exceptionIds;
    // The labels that go with a flow under way. An empty m_flowLabel means the innermost loop.
    QString m_flowLabel, m_gotoLabel;
    // Needed because loopFlow only says whether to leave; the loops take from here the flow they
    // have to hand up.
    Flow m_lastFlow = Flow::Normal;
    Value m_returnValue;
    bool m_hasReturn = false;
    qint64 m_sqlRowcount = 0;
    // -1 before the first statement, afterwards 1 or 0 for whether it touched or found a row.
    int m_sqlFound = -1;
    // Keyed by the subscript of the last FORALL, unlike m_bulkExceptions, which counts iterations.
    QHash<qint64, qint64> m_bulkRowcount;
    std::vector<std::pair<qint64, int>> m_bulkExceptions; // the last FORALL's: iteration, error code
    // OWNER.NAME of the unit that is running, for the lines of the error trace; empty in an
    // anonymous block, where prepared() also leaves out the schema comment.
    QString m_unitName;
    int m_depth = 0;
    bool m_inTrigger = false;
};

QVariant BuiltinArgs::value(size_t i)
{
    // Passes on the scalar part only; the contents of a record or a collection do not reach a
    // built-in this way.
    return m_r.eval(*m_call.args[i], m_f).v;
}

QString BuiltinArgs::text(size_t i)
{
    const Value v = m_r.eval(*m_call.args[i], m_f);
    // Refused here so that the message speaks of the call's arguments; textOf would complain about
    // the operator ||.
    if (v.v.typeId() == QMetaType::Bool)
        wrongArguments(QString());
    return m_r.textOf(v.v);
}

void BuiltinArgs::setOut(size_t i, const QVariant &value)
{
    const PlExpr &a = *m_call.args[i];
    // The position in this text stands in for the real one, which invoke() fills in when the error
    // passes it. Changing its wording here means changing the comparison there.
    if (!Runner::isPlace(a))
        fail(6550,
            QStringLiteral(
                "line 1, column 7:\nPLS-00363: expression '%1' cannot be used as an assignment target")
                .arg(a.path.join(QLatin1Char('.'))));
    m_r.assign(a, {value, nullptr}, m_f);
}

// A trigger body's runner: :NEW and :OLD are the row's, INSERTING, UPDATING and DELETING the
// event's.
class TriggerRunner : public Runner
{
public:
    // Takes copies of the row's values, so the body may assign to :NEW freely; the row itself
    // changes only in storeNew(). Without a row, as in a statement trigger, both lists stay empty
    // and any use of :NEW or :OLD is an error.
    TriggerRunner(SessionCore &session, std::vector<EngineBind> &binds, DmlEvent event, TriggerRow *row)
        : Runner(session, binds)
        , m_event(event)
        , m_row(row)
    {
        m_inTrigger = true;
        if (!row)
            return;
        for (const QVariant &v : row->oldValues)
            m_old.push_back({v, nullptr});
        for (const QVariant &v : row->newValues)
            m_new.push_back({v, nullptr});
    }

    Value &triggerField(const PlExpr &e) override
    {
        // The lists of values run parallel to the row's columns, so one index serves for both. The
        // names REFERENCING may have introduced do not occur here; whatever is not NEW is read as
        // OLD.
        const qsizetype i = m_row ? m_row->columns.indexOf(e.field) : -1;
        if (i < 0)
            raise(6550,
                positionText(e.pos)
                    + QStringLiteral("\nPLS-00049: bad bind variable '%1.%2'").arg(e.name, e.field));
        return e.name == QLatin1String("NEW") ? m_new[size_t(i)] : m_old[size_t(i)];
    }

    Value triggerPredicate(const PlExpr &e, Frame &f) override
    {
        const QString &n = e.path.first();
        bool r = false;
        if (n == QLatin1String("VM$INSERTING"))
            r = m_event == DmlEvent::Insert;
        else if (n == QLatin1String("VM$DELETING"))
            r = m_event == DmlEvent::Delete;
        else if (n == QLatin1String("VM$UPDATING")) {
            r = m_event == DmlEvent::Update;
            // UPDATING('SAL') compares the row's old and new value, so it is true only when the
            // value really differs. It looks at the row and not at :NEW, so assignments made in
            // the trigger body have no influence, and a column the row lacks gives false.
            if (r && !e.args.empty() && m_row) {
                // UPDATING('COL'): the column's value changed.
                const QString col = textOf(eval(*e.args[0], f).v).toUpper();
                const qsizetype i = m_row->columns.indexOf(col);
                r = i >= 0 && m_row->oldValues[size_t(i)] != m_row->newValues[size_t(i)];
            }
        } else {
            return Runner::triggerPredicate(e, f);
        }
        return {r, nullptr};
    }

    // Writes the values of :NEW back to the row that is being changed. It is called once the body
    // has ended without an error, so a trigger that fails leaves the row as it was.
    void storeNew()
    {
        if (!m_row)
            return;
        for (size_t i = 0; i < m_new.size(); ++i)
            m_row->newValues[i] = m_new[i].v;
    }

private:
    DmlEvent m_event;
    TriggerRow *m_row;
    std::vector<Value> m_old, m_new;
};

} // namespace

} // namespace plsql

using namespace plsql;

// Tells a block from an SQL statement by its first word, after skipping blanks and both kinds of
// comment. A comment that never closes is no block, and a label in front, as in <<main>> BEGIN, is
// taken as one.
bool isPlsqlBlock(const QString &sql)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    for (;;) {
        while (i < n && sql[i].isSpace())
            ++i;
        if (i + 1 < n && sql[i] == QLatin1Char('-') && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (i + 1 < n && sql[i] == QLatin1Char('/') && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype e = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (e < 0)
                return false;
            i = e + 2;
            continue;
        }
        break;
    }
    if (sql.mid(i, 2) == QLatin1String("<<"))
        return true;
    qsizetype k = i;
    while (k < n && (sql[k].isLetter() || sql[k] == QLatin1Char('_')))
        ++k;
    const QString w = sql.mid(i, k - i).toUpper();
    return w == QLatin1String("DECLARE") || w == QLatin1String("BEGIN");
}

namespace { } // namespace

void runAnonymousBlock(SessionCore &session, const QString &text, std::vector<EngineBind> &binds)
{
    std::shared_ptr<PlBlock> block;
    try {
        // Parsed before the session is told that a block begins, so a text that does not compile
        // leaves the session untouched. The parsed block is held to the end, because frames and
        // cursors point into it.
        block = parseAnonymousBlock(text, sessionOptions(session));
    } catch (const CompileError &e) {
        throw EngineError(6550, positionText(e.pos) + QLatin1Char('\n') + e.text);
    }
    Runner runner(session, binds);
    session.enterBlock();
    // The session counts entering and leaving in pairs; the destructor keeps them paired when the
    // block ends with an exception.
    struct Leave
    {
        SessionCore &s;
        ~Leave() { s.leaveBlock(); }
    } leave {session};
    try {
        runner.runTop(*block);
    } catch (const PlError &e) {
        throw runner.unhandled(e);
    }
}

std::shared_ptr<void> &triggerStateOf(SessionCore &session)
{
    auto &p = session.plsqlState();
    if (!p)
        p = std::make_shared<PlsqlState>();
    // Hands out the place itself and not a copy, so that the trigger code can create its state
    // there and find it again on the next call.
    return p->triggers;
}

// Returns false when the WHEN condition did not hold and the body was therefore not run, and true
// when it ran. Errors from either part leave as an EngineError with the trigger's name in its
// text.
bool runTriggerBody(SessionCore &session, const QString &trigger, const QString &body, const QString &when,
    const QString &referencing, DmlEvent event, TriggerRow *row)
{
    ParseOptions o = sessionOptions(session, trigger.section(QLatin1Char('.'), 0, 0));
    o.trigger = true;
    applyReferencing(referencing, o);
    std::vector<EngineBind> binds;
    const auto failed = [&](const QString &text, int code) {
        return EngineError(
            code, text + QStringLiteral("\nORA-04088: error during execution of trigger '%1'").arg(trigger));
    };
    if (!when.trimmed().isEmpty()) {
        QString cond = when;
        // WHEN names the rows without a colon, by the names REFERENCING gave them.
        const QRegularExpression ref(
            QStringLiteral("(?<![:\\w\"])(%1|%2)\\s*\\.")
                .arg(QRegularExpression::escape(o.newAlias), QRegularExpression::escape(o.oldAlias)),
            QRegularExpression::CaseInsensitiveOption);
        cond.replace(ref, QStringLiteral(":\\1."));
        // The condition is run as a tiny block that stores 1 or 0 in this bind. The CASE turns a
        // null condition into 0, so the trigger does not fire on it.
        binds.push_back({QStringLiteral("VM$WHEN"), QVariant(), OraType(), true});
        std::shared_ptr<PlBlock> check;
        try {
            check = parseAnonymousBlock(
                QStringLiteral("BEGIN :VM$WHEN := CASE WHEN (%1) THEN 1 ELSE 0 END; END;").arg(cond), o);
        } catch (const CompileError &e) {
            throw failed(QStringLiteral("%1\n%2").arg(positionText(e.pos), e.text), 6550);
        }
        TriggerRunner r(session, binds, event, row);
        try {
            r.runTop(*check);
        } catch (const PlError &e) {
            const EngineError err = r.unhandled(e);
            throw failed(err.text(), err.code());
        }
        if (binds.back().value.toLongLong() != 1)
            return false;
        // The helper bind is removed, so that the body starts with no host variables at all.
        binds.clear();
    }
    std::shared_ptr<PlBlock> block;
    try {
        // A CALL trigger's body is the one call.
        static const QRegularExpression call(
            QStringLiteral("^\\s*CALL\\s+"), QRegularExpression::CaseInsensitiveOption);
        // 'CALL log_it(1);' is rewritten as 'BEGIN log_it(1); END;'. Its own semicolon is cut off
        // first, since one is added.
        const auto m = call.match(body);
        QString text = body;
        if (m.hasMatch()) {
            text = body.mid(m.capturedEnd()).trimmed();
            if (text.endsWith(QLatin1Char(';')))
                text.chop(1);
            text = QStringLiteral("BEGIN ") + text + QStringLiteral("; END;");
        }
        block = parseAnonymousBlock(text, o);
    } catch (const CompileError &) {
        // Compile errors of the body are not shown in detail; the statement that fired the trigger
        // gets ORA-04098.
        throw EngineError(
            4098, QStringLiteral("trigger '%1' is invalid and failed re-validation").arg(trigger));
    }
    TriggerRunner r(session, binds, event, row);
    r.setUnit(trigger);
    try {
        r.runTop(*block);
    } catch (const PlError &e) {
        const EngineError err = r.unhandled(e);
        // The original code is kept and only the text grows by ORA-04088, so a handler around the
        // statement still recognises the error raised in the trigger.
        throw failed(err.text(), err.code());
    }
    r.storeNew();
    return true;
}

void registerPlsqlCall(sqlite3 *db, SessionCore &session)
{
    // Makes PL/SQL functions callable from SQL: the first argument is the dotted name, and the
    // rest are the function's arguments, in any number. SQLite keeps the address of the session,
    // which must therefore outlive the connection's use of this function.
    sqlite3_create_function_v2(
        db, "vm_plsql_call", -1, SQLITE_UTF8, &session,
        [](sqlite3_context *ctx, int argc, sqlite3_value **argv) {
            auto *s = static_cast<SessionCore *>(sqlite3_user_data(ctx));
            if (argc < 1) {
                builtin::reportError(ctx, QStringLiteral("ORA-00909: invalid number of arguments"));
                return;
            }
            PlExpr call;
            call.kind = PlExpr::Call;
            call.path = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])))
                            .split(QLatin1Char('.'));
            for (int i = 1; i < argc; ++i) {
                auto a = std::make_unique<PlExpr>();
                a->kind = PlExpr::Literal;
                // The values become literals of a call made by hand, so that the usual search for
                // names and overloads applies. SQL NULL falls to the default and stays an invalid
                // value, which is null.
                switch (sqlite3_value_type(argv[i])) {
                case SQLITE_INTEGER:
                    a->value = qint64(sqlite3_value_int64(argv[i]));
                    break;
                case SQLITE_FLOAT:
                    a->value = sqlite3_value_double(argv[i]);
                    break;
                case SQLITE_TEXT:
                    a->value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[i])),
                        sqlite3_value_bytes(argv[i]));
                    break;
                case SQLITE_BLOB:
                    a->value = QByteArray(
                        static_cast<const char *>(sqlite3_value_blob(argv[i])), sqlite3_value_bytes(argv[i]));
                    break;
                default:
                    break;
                }
                call.args.push_back(std::move(a));
                call.argNames << QString();
            }
            std::vector<EngineBind> binds;
            Runner runner(*s, binds);
            s->enterBlock();
            // Leaves in the reverse order of entering, and also on an error. The member is filled
            // when the guard is created, so enterSqlFunction runs after enterBlock.
            struct Leave
            {
                SessionCore &s;
                const bool inQuery;
                ~Leave()
                {
                    s.leaveSqlFunction(inQuery);
                    s.leaveBlock();
                }
            } leave {*s, s->enterSqlFunction()};
            // No C++ exception may travel through SQLite's C code, so both kinds are caught here
            // and reported as the function's error.
            try {
                // An empty frame without block and parent: there are no local variables or
                // subprograms to find, and the name is looked up among built-in and stored code
                // only.
                Frame f;
                const Value v = runner.call(call, f);
                const QVariant &r = v.v;
                switch (r.typeId()) {
                case QMetaType::LongLong:
                case QMetaType::Int:
                    sqlite3_result_int64(ctx, r.toLongLong());
                    break;
                case QMetaType::Double:
                    sqlite3_result_double(ctx, r.toDouble());
                    break;
                case QMetaType::QDateTime: {
                    // Dates go back to SQL in storage form, like those kept in tables.
                    // SQLITE_TRANSIENT makes SQLite copy the bytes, which vanish at the end of
                    // this case.
                    const QByteArray t = dateToStorage(r.toDateTime()).toUtf8();
                    sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                    break;
                }
                case QMetaType::QByteArray: {
                    const QByteArray b = r.toByteArray();
                    sqlite3_result_blob(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                    break;
                }
                case QMetaType::Bool:
                    builtin::reportError(
                        ctx, QStringLiteral("ORA-06550: PLS-00382: expression is of wrong type"));
                    break;
                default:
                    // An empty text is handed to SQL as NULL, in keeping with Oracle's rule; so is
                    // the result of a function that returned null.
                    if (!r.isValid() || r.isNull() || r.toString().isEmpty()) {
                        sqlite3_result_null(ctx);
                    } else {
                        const QByteArray t = r.toString().toUtf8();
                        sqlite3_result_text(ctx, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                    }
                }
            } catch (const PlError &e) {
                builtin::reportError(ctx, runner.unhandled(e).message());
            } catch (const EngineError &e) {
                builtin::reportError(ctx, e.message());
            }
        },
        nullptr, nullptr, nullptr);
}

QString checkAnonymousBlock(const QString &text)
{
    try {
        // Only parses and runs nothing. The options have no catalog behind them, so types taken
        // from tables stay open and stored names are not checked. The result is the first error
        // with its position, or an empty text when the block parses.
        parseAnonymousBlock(text, ParseOptions());
    } catch (const CompileError &e) {
        return positionText(e.pos) + QLatin1Char('\n') + e.text;
    }
    return QString();
}

} // namespace engine
