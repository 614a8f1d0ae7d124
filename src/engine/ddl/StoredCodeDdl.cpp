// Stored code, object types, triggers and clusters: their DDL and the catalog behind the
// dictionary views that read them (see CodeDdl.h).
//
// Every CREATE keeps the source from the object's kind word on, without the owner prefix of
// the name, line by line with its line breaks, as ALL_SOURCE shows it. The analysis then works
// on that stored text alone, so ALTER ... COMPILE repeats exactly what CREATE did, and the
// line and column of an error are those of ALL_SOURCE.
#include "engine/ddl/CodeDdl.h"
#include "engine/catalog/CatalogStamps.h"
#include "engine/core/EngineError.h"

#include "engine/catalog/LocalCatalog.h"
#include "engine/dictionary/LocalDictionary.h"
#include "engine/functions/SqlFunctions.h"
#include "engine/sql/SqlLexer.h"
#include "engine/translate/SqlTranslator.h"
#include "engine/core/SqliteUtil.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSet>

#include <functional>

namespace engine {

namespace {

// ---------------------------------------------------------------- tokens

// The SQL tokenizer refuses a few characters PL/SQL text may hold (in strings of other quoting
// styles, or as the very errors a compiler reports); they are blanked in a copy of the same
// length, so token offsets stay those of the text.
QString lexable(const QString &sql)
{
    QString s = sql;
    for (QChar &c : s) {
        const char16_t u = c.unicode();
        if (u == u'&' || u == u'{' || u == u'}' || u == u'~' || u == u'`' || u == u'\\' || u == u'!'
            || u == u'^')
            c = QLatin1Char(' ');
    }
    return s;
}

// A text and its tokens, which point into it: never copied.
struct Lexed
{
    QString text;
    TokenList list;
    explicit Lexed(const QString &sql)
        : text(sql)
        , list(lex(text))
    { }
    Lexed(const Lexed &) = delete;
    Lexed &operator=(const Lexed &) = delete;
    const std::vector<Token> &tokens() const { return list.tokens; }

private:
    static TokenList lex(QString &text)
    {
        try {
            return tokenize(text);
        } catch (const EngineError &e) {
            if (e.code() != 911)
                throw;
        }
        text = lexable(text);
        return tokenize(text);
    }
};

class Cursor
{
public:
    explicit Cursor(const Lexed &l, size_t at = 0)
        : m_t(l.tokens())
        , m_i(at)
    { }

    const Token &peek(int ahead = 0) const { return m_t[std::min(m_i + size_t(ahead), m_t.size() - 1)]; }
    const Token &next()
    {
        const Token &t = peek();
        if (m_i < m_t.size() - 1)
            ++m_i;
        return t;
    }
    size_t index() const { return m_i; }
    void seek(size_t i) { m_i = i; }
    bool atEnd() const { return peek().type == Token::End; }
    bool word(const char *w, int ahead = 0) const { return peek(ahead).isWord(w); }
    bool op(const char *o, int ahead = 0) const { return peek(ahead).isOp(o); }
    bool acceptWord(const char *w)
    {
        if (!word(w))
            return false;
        ++m_i;
        return true;
    }
    bool acceptOp(const char *o)
    {
        if (!op(o))
            return false;
        ++m_i;
        return true;
    }
    void expectWord(const char *w, int code = 905, const char *text = "missing keyword")
    {
        if (!acceptWord(w))
            fail(code, QString::fromLatin1(text));
    }
    bool isName(int ahead = 0) const
    {
        const Token::Type t = peek(ahead).type;
        return t == Token::Ident || t == Token::QuotedIdent;
    }
    QString name()
    {
        if (!isName()) {
            if (atEnd())
                fail(936, QStringLiteral("missing expression"));
            fail(904, QStringLiteral("\"%1\": invalid identifier").arg(peek().text));
        }
        if (peek().text.size() > 128)
            fail(972, QStringLiteral("identifier is too long"));
        return next().str();
    }
    void objectName(QString &owner, QString &name)
    {
        name = this->name();
        owner.clear();
        if (acceptOp(".")) {
            owner = name;
            name = this->name();
        }
    }
    void endOfStatement(int code = 933, const char *text = "SQL command not properly ended")
    {
        acceptOp(";");
        if (!atEnd())
            fail(code, QString::fromLatin1(text));
    }

private:
    const std::vector<Token> &m_t;
    size_t m_i;
};

bool isCodeKind(const Token &t)
{
    return t.isWord("PROCEDURE") || t.isWord("FUNCTION") || t.isWord("PACKAGE") || t.isWord("TYPE")
        || t.isWord("TRIGGER");
}

// The first word of a statement, upper-cased, comments skipped; cheap, as every statement
// passes here.
QString firstWord(const QString &sql)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    qsizetype j = i;
    while (j < n && j - i < 7 && sql[j].isLetter())
        ++j;
    return sql.mid(i, j - i).toUpper();
}

// The kind word(s) at the cursor: "PACKAGE BODY", "TYPE BODY" or the single word.
QString codeKind(Cursor &c)
{
    QString kind = c.next().str();
    if ((kind == QLatin1String("PACKAGE") || kind == QLatin1String("TYPE")) && c.word("BODY")) {
        c.next();
        kind += QStringLiteral(" BODY");
    }
    return kind;
}

bool parseCreate(Cursor &c, CodeDdl &d)
{
    c.next(); // CREATE
    if (c.word("OR") && c.word("REPLACE", 1)) {
        c.seek(c.index() + 2);
        d.orReplace = true;
    }
    if ((c.word("EDITIONABLE") || c.word("NONEDITIONABLE")) && isCodeKind(c.peek(1)))
        c.next();
    if (isCodeKind(c.peek())) {
        d.action = CodeDdl::CreateCode;
        d.objectType = codeKind(c);
        c.objectName(d.owner, d.name);
        return true;
    }
    if (c.word("CLUSTER")) {
        if (d.orReplace)
            fail(922, QStringLiteral("missing or invalid option"));
        c.next();
        d.action = CodeDdl::CreateCluster;
        d.objectType = QStringLiteral("CLUSTER");
        c.objectName(d.owner, d.name);
        return true;
    }
    // CREATE INDEX i ON CLUSTER c: the other forms of CREATE INDEX are the table code's.
    const int skip = c.word("UNIQUE") || c.word("BITMAP") ? 1 : 0;
    if (!c.word("INDEX", skip))
        return false;
    int k = skip + 1;
    if (!c.isName(k))
        return false;
    k += c.op(".", k + 1) ? 3 : 1;
    if (!c.word("ON", k) || !c.word("CLUSTER", k + 1) || !c.isName(k + 2))
        return false;
    if (d.orReplace || skip)
        fail(d.orReplace ? 922 : 2032,
            d.orReplace
                ? QStringLiteral("missing or invalid option")
                : QStringLiteral("clustered tables cannot be used before the cluster index is built"));
    c.seek(c.index() + size_t(skip) + 1);
    d.action = CodeDdl::CreateClusterIndex;
    d.objectType = QStringLiteral("INDEX");
    c.objectName(d.owner, d.name);
    c.expectWord("ON");
    c.expectWord("CLUSTER");
    c.objectName(d.clusterOwner, d.clusterName);
    return true;
}

bool parseAlter(Cursor &c, CodeDdl &d)
{
    c.next(); // ALTER
    if (!isCodeKind(c.peek()))
        return false;
    d.action = CodeDdl::AlterCode;
    d.objectType = c.next().str();
    if (c.word("BODY"))
        fail(922, QStringLiteral("missing or invalid option"));
    c.objectName(d.owner, d.name);
    const bool trigger = d.objectType == QLatin1String("TRIGGER");
    if (trigger && (c.word("ENABLE") || c.word("DISABLE"))) {
        d.alterAction = c.next().str();
    } else if (trigger && c.acceptWord("RENAME")) {
        d.alterAction = QStringLiteral("RENAME");
        c.expectWord("TO");
        d.newName = c.name();
        if (c.op("."))
            fail(933, QStringLiteral("SQL command not properly ended"));
    } else if (c.acceptWord("COMPILE")) {
        d.alterAction = QStringLiteral("COMPILE");
        c.acceptWord("DEBUG");
        const bool package = d.objectType == QLatin1String("PACKAGE");
        const bool type = d.objectType == QLatin1String("TYPE");
        if ((package && c.word("PACKAGE"))
            || ((package || type) && (c.word("SPECIFICATION") || c.word("BODY"))))
            d.compileTarget = c.next().str();
        // Compiler settings (PLSQL_OPTIMIZE_LEVEL = 2 ...) are accepted and not kept.
        while (c.isName() && c.op("=", 1) && !c.word("REUSE")) {
            c.seek(c.index() + 2);
            c.next();
        }
        if (c.acceptWord("REUSE"))
            c.expectWord("SETTINGS", 922, "missing or invalid option");
    } else {
        fail(922, QStringLiteral("missing or invalid option"));
    }
    c.endOfStatement(922, "missing or invalid option");
    return true;
}

bool parseDrop(Cursor &c, CodeDdl &d)
{
    c.next(); // DROP
    if (!isCodeKind(c.peek()) && !c.word("CLUSTER"))
        return false;
    d.action = CodeDdl::DropCode;
    d.objectType = codeKind(c);
    c.objectName(d.owner, d.name);
    if (d.objectType == QLatin1String("TYPE")) {
        if (c.acceptWord("FORCE"))
            d.force = true;
        else
            c.acceptWord("VALIDATE");
    } else if (d.objectType == QLatin1String("CLUSTER") && c.acceptWord("INCLUDING")) {
        c.expectWord("TABLES");
        d.includingTables = true;
        if (c.acceptWord("CASCADE")) {
            c.expectWord("CONSTRAINTS");
            d.cascadeConstraints = true;
        }
    }
    c.endOfStatement();
    return true;
}

} // namespace

std::shared_ptr<CodeDdl> parseCodeDdl(const QString &sql)
{
    const QString first = firstWord(sql);
    if (first != QLatin1String("CREATE") && first != QLatin1String("ALTER") && first != QLatin1String("DROP"))
        return nullptr;
    Lexed lx(sql);
    Cursor c(lx);
    auto d = std::make_shared<CodeDdl>();
    d->text = sql;
    const bool ours = first == QLatin1String("CREATE") ? parseCreate(c, *d)
        : first == QLatin1String("ALTER")              ? parseAlter(c, *d)
                                                       : parseDrop(c, *d);
    return ours ? d : nullptr;
}

namespace {

// ---------------------------------------------------------------- catalog tables

const char *const kCodeCatalogDdl = R"SQL(
CREATE TABLE IF NOT EXISTS "vm$source" (object_id INTEGER, line INTEGER, text TEXT, PRIMARY KEY (object_id, line));
CREATE TABLE IF NOT EXISTS "vm$errors" (object_id INTEGER, sequence INTEGER, line INTEGER, position INTEGER, text TEXT,
  attribute TEXT, message_number INTEGER);
CREATE TABLE IF NOT EXISTS "vm$procedures" (object_id INTEGER, subprogram_id INTEGER, procedure_name TEXT, overload TEXT,
  flags TEXT, authid TEXT);
CREATE TABLE IF NOT EXISTS "vm$arguments" (object_id INTEGER, subprogram_id INTEGER, object_name TEXT, overload TEXT,
  argument_name TEXT, position INTEGER, sequence INTEGER, data_type TEXT, defaulted TEXT, default_value TEXT, in_out TEXT,
  data_length INTEGER, data_precision INTEGER, data_scale INTEGER, type_owner TEXT, type_name TEXT, type_subname TEXT,
  pls_type TEXT, char_length INTEGER, char_used TEXT);
CREATE TABLE IF NOT EXISTS "vm$dependencies" (object_id INTEGER, referenced_owner TEXT, referenced_name TEXT,
  referenced_type TEXT, referenced_link_name TEXT, dependency_type TEXT);
CREATE INDEX IF NOT EXISTS "vm$dependencies_ref" ON "vm$dependencies" (referenced_owner, referenced_name);
CREATE TABLE IF NOT EXISTS "vm$types" (object_id INTEGER PRIMARY KEY, type_oid TEXT, typecode TEXT, attributes INTEGER,
  methods INTEGER, incomplete TEXT, final TEXT, instantiable TEXT, supertype_owner TEXT, supertype_name TEXT,
  local_attributes INTEGER, local_methods INTEGER, coll_type TEXT, upper_bound INTEGER, elem_type_mod TEXT,
  elem_type_owner TEXT, elem_type_name TEXT, elem_length INTEGER, elem_precision INTEGER, elem_scale INTEGER,
  elem_char_used TEXT, nulls_stored TEXT);
CREATE TABLE IF NOT EXISTS "vm$type_attrs" (type_id INTEGER, attr_no INTEGER, attr_name TEXT, attr_type_mod TEXT,
  attr_type_owner TEXT, attr_type_name TEXT, length INTEGER, precision INTEGER, scale INTEGER, char_used TEXT, inherited TEXT);
CREATE TABLE IF NOT EXISTS "vm$type_methods" (type_id INTEGER, method_no INTEGER, method_name TEXT, method_type TEXT,
  parameters INTEGER, results INTEGER, final TEXT, instantiable TEXT, overriding TEXT, inherited TEXT);
CREATE TABLE IF NOT EXISTS "vm$triggers" (object_id INTEGER PRIMARY KEY, trigger_type TEXT, triggering_event TEXT,
  table_owner TEXT, base_object_type TEXT, table_name TEXT, column_name TEXT, referencing_names TEXT, when_clause TEXT,
  status TEXT, description TEXT, action_type TEXT, trigger_body TEXT);
CREATE TABLE IF NOT EXISTS "vm$trigger_cols" (trigger_id INTEGER, column_name TEXT, column_list TEXT, column_usage TEXT);
CREATE TABLE IF NOT EXISTS "vm$clusters" (object_id INTEGER PRIMARY KEY, tablespace_name TEXT, cluster_type TEXT,
  function TEXT, hashkeys INTEGER, key_size INTEGER, single_table TEXT, hash_expression TEXT, options TEXT);
CREATE TABLE IF NOT EXISTS "vm$clu_columns" (owner TEXT, cluster_name TEXT, clu_column_name TEXT, table_name TEXT,
  tab_column_name TEXT, position INTEGER);
)SQL";

// Tables keyed by the object's id that a dropped or replaced object leaves.
const char *const kPerObject[][2] = {
    {"vm$source", "object_id"},
    {"vm$errors", "object_id"},
    {"vm$procedures", "object_id"},
    {"vm$arguments", "object_id"},
    {"vm$dependencies", "object_id"},
    {"vm$types", "object_id"},
    {"vm$type_attrs", "type_id"},
    {"vm$type_methods", "type_id"},
    {"vm$triggers", "object_id"},
    {"vm$trigger_cols", "trigger_id"},
    {"vm$clusters", "object_id"},
};

void clearObject(sqlite3 *db, qint64 id, bool keepObjectRow)
{
    for (const auto &t : kPerObject)
        SqlStmt(db,
            QStringLiteral("DELETE FROM \"%1\" WHERE %2 = ?").arg(QLatin1String(t[0]), QLatin1String(t[1])))
            .bindAll(id)
            .run();
    if (!keepObjectRow) {
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$columns\" WHERE object_id = ?")).bindAll(id).run();
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?")).bindAll(id).run();
    }
}

QVariant objectId(sqlite3 *db, const QString &owner, const QString &name, const QString &type)
{
    return queryValue(db,
        QStringLiteral(
            "SELECT object_id FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type = ?"),
        {owner, name, type});
}

QVariant nullIfEmpty(const QString &s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

QVariant nullIfNegative(int v)
{
    return v < 0 ? QVariant() : QVariant(v);
}

} // namespace

namespace {

// ---------------------------------------------------------------- analysis of stored source

struct Ctx
{
    sqlite3 *db;
    LocalCatalog &catalog;
    const SessionEnv &env;
};

struct TypeInfo
{
    QString dataType, plsType, typeOwner, typeName, typeSubname, typeMod, charUsed;
    int length = -1, precision = -1, scale = -1;
};

struct Argument
{
    QString name; // empty: a function's return
    QString inOut = QStringLiteral("IN");
    bool defaulted = false;
    QString defaultText;
    TypeInfo type;
};

struct Subprogram
{
    QString name;
    bool function = false;
    QList<Argument> args; // a function's return first
    QStringList flags; // DETERMINISTIC, PIPELINED, PARALLEL_ENABLE, RESULT_CACHE, AGGREGATE
    // Methods of object types.
    QString methodType = QStringLiteral("PUBLIC"); // MAP, ORDER
    bool member = false, isStatic = false, constructor = false, final = false, instantiable = true,
         overriding = false;
};

struct CompileError
{
    int line = 1, position = 1;
    QString text;
    int number = 103;
};

// Raised inside the analysis at the token the compiler stops on.
struct CompileStop
{
    size_t token;
    QString text;
    int number;
};

struct TypeSpec
{
    bool present = false;
    QString typecode = QStringLiteral("OBJECT");
    bool incomplete = false, final = true, instantiable = true;
    QString superOwner, superName;
    QString collType;
    int upperBound = -1;
    TypeInfo elem;
    bool elemNotNull = false;
    struct Attr
    {
        QString name;
        TypeInfo type;
        bool inherited = false;
    };
    QList<Attr> attrs;
    int localAttributes = 0;
};

struct Dependency
{
    QString owner, name, type;
};

struct Analysis
{
    QList<Subprogram> subs;
    QList<CompileError> errors;
    TypeSpec type;
    QString authid = QStringLiteral("DEFINER");
    QList<Dependency> deps;
};

// "PLS-00103: Encountered the symbol "X" when expecting ...", as the compiler words it.
QString encountered(const Token &t, const QString &expecting)
{
    const QString symbol = t.type == Token::End ? QStringLiteral("end-of-file") : t.str();
    return QStringLiteral(
        "PLS-00103: Encountered the symbol \"%1\" when expecting one of the following:\n\n   %2\n")
        .arg(symbol, expecting);
}

[[noreturn]] void stop(const Cursor &c, const QString &expecting)
{
    throw CompileStop {c.index(), encountered(c.peek(), expecting), 103};
}

// Tokens [from, to) as one type text: "NUMBER(7,2)", "VARCHAR2(30 BYTE)", "SCOTT.EMP.SAL%TYPE".
QString joinTokens(const std::vector<Token> &t, size_t from, size_t to)
{
    QString out;
    auto wordLike = [](const Token &k) {
        return k.type == Token::Ident || k.type == Token::QuotedIdent || k.type == Token::Number;
    };
    for (size_t i = from; i < to; ++i) {
        if (i > from && wordLike(t[i]) && wordLike(t[i - 1]))
            out += QLatin1Char(' ');
        out += t[i].text;
    }
    return out;
}

QStringView sourceText(const Lexed &lx, size_t from, size_t to)
{
    const auto &t = lx.tokens();
    if (to <= from)
        return {};
    return QStringView(lx.text).mid(t[from].pos, t[to - 1].end - t[from].pos);
}

// Skips tokens to the first of the stop conditions at parenthesis depth 0; returns false at the end.
template<typename Stop>
bool skipTo(Cursor &c, Stop isStop)
{
    int depth = 0;
    while (!c.atEnd()) {
        if (depth == 0 && isStop(c))
            return true;
        if (c.op("("))
            ++depth;
        else if (c.op(")"))
            --depth;
        if (depth < 0)
            return true;
        c.next();
    }
    return false;
}

TypeInfo resolveType(const Ctx &x, const QString &owner, const QString &text)
{
    TypeInfo t;
    const QString up = text.toUpper();
    if (up.endsWith(QLatin1String("%ROWTYPE"))) {
        t.dataType = QStringLiteral("PL/SQL RECORD");
        return t;
    }
    if (up.endsWith(QLatin1String("%TYPE"))) {
        const QStringList parts = up.chopped(5).split(QLatin1Char('.'));
        if (parts.size() >= 2) {
            SqlStmt col(x.db,
                QStringLiteral(
                    "SELECT c.data_type, c.data_length, c.data_precision, c.data_scale, c.char_used "
                    "FROM \"vm$columns\" c JOIN \"vm$objects\" o ON o.object_id = c.object_id "
                    "WHERE o.owner = ? AND o.object_name = ? AND o.object_type IN ('TABLE', 'VIEW') "
                    "AND c.column_name = ?"));
            col.bindAll(
                parts.size() >= 3 ? parts[parts.size() - 3] : owner, parts[parts.size() - 2], parts.last());
            if (col.step()) {
                t.dataType = t.plsType = col.text(0);
                t.length = col.isNull(1) || col.text(0) == QLatin1String("NUMBER") ? -1 : int(col.integer(1));
                t.precision = col.isNull(2) ? -1 : int(col.integer(2));
                t.scale = col.isNull(3) ? -1 : int(col.integer(3));
                t.charUsed = col.text(4);
                return t;
            }
        }
        t.dataType = QStringLiteral("UNDEFINED");
        return t;
    }
    QString base = up.section(QLatin1Char('('), 0, 0).trimmed();
    static const QHash<QString, QString> plsql = {
        {QStringLiteral("BOOLEAN"), QStringLiteral("PL/SQL BOOLEAN")},
        {QStringLiteral("PLS_INTEGER"), QStringLiteral("PLS_INTEGER")},
        {QStringLiteral("BINARY_INTEGER"), QStringLiteral("BINARY_INTEGER")},
        {QStringLiteral("NATURAL"), QStringLiteral("BINARY_INTEGER")},
        {QStringLiteral("NATURALN"), QStringLiteral("BINARY_INTEGER")},
        {QStringLiteral("POSITIVE"), QStringLiteral("BINARY_INTEGER")},
        {QStringLiteral("POSITIVEN"), QStringLiteral("BINARY_INTEGER")},
        {QStringLiteral("SIGNTYPE"), QStringLiteral("BINARY_INTEGER")},
        {QStringLiteral("SIMPLE_INTEGER"), QStringLiteral("BINARY_INTEGER")},
        {QStringLiteral("SYS_REFCURSOR"), QStringLiteral("REF CURSOR")},
        {QStringLiteral("STRING"), QStringLiteral("VARCHAR2")},
    };
    if (auto it = plsql.constFind(base); it != plsql.constEnd()) {
        t.dataType = *it;
        t.plsType = base;
        return t;
    }
    // Parameters and returns take character types without a length.
    static const QHash<QString, QString> unconstrained = {
        {QStringLiteral("VARCHAR2"), QStringLiteral("VARCHAR2")},
        {QStringLiteral("VARCHAR"), QStringLiteral("VARCHAR2")},
        {QStringLiteral("NVARCHAR2"), QStringLiteral("NVARCHAR2")},
        {QStringLiteral("CHAR"), QStringLiteral("CHAR")},
        {QStringLiteral("NCHAR"), QStringLiteral("NCHAR")},
        {QStringLiteral("RAW"), QStringLiteral("RAW")},
    };
    if (auto it = unconstrained.constFind(up); it != unconstrained.constEnd()) {
        t.dataType = *it;
        t.plsType = up;
        return t;
    }
    const OraType ot = parseOraType(up);
    if (ot.kind != OraType::Unknown) {
        t.dataType = ot.name();
        t.plsType = base;
        if ((ot.isCharacter() || ot.kind == OraType::Raw) && ot.length > 0)
            t.length = ot.length;
        if (ot.kind != OraType::Timestamp) {
            t.precision = ot.precision;
            t.scale = ot.scale;
        }
        if (ot.isCharacter() && ot.kind != OraType::Clob && ot.kind != OraType::NClob
            && ot.kind != OraType::Long)
            t.charUsed = ot.charSemantics ? QStringLiteral("C") : QStringLiteral("B");
        return t;
    }
    QString name = up;
    if (name.startsWith(QLatin1String("REF "))) {
        t.typeMod = QStringLiteral("REF");
        name = name.mid(4).trimmed();
    }
    const QStringList parts = name.split(QLatin1Char('.'));
    const QString tOwner = parts.size() > 1 ? parts[0] : owner;
    SqlStmt ty(x.db,
        QStringLiteral("SELECT t.typecode, t.coll_type FROM \"vm$types\" t JOIN \"vm$objects\" o ON "
                       "o.object_id = t.object_id "
                       "WHERE o.owner = ? AND o.object_name = ?"));
    ty.bindAll(tOwner, parts.last());
    if (ty.step()) {
        t.typeOwner = tOwner;
        t.typeName = parts.last();
        t.dataType = !t.typeMod.isEmpty()           ? QStringLiteral("REF")
            : ty.text(0) == QLatin1String("OBJECT") ? QStringLiteral("OBJECT")
            : ty.text(1) == QLatin1String("TABLE")  ? QStringLiteral("TABLE")
                                                    : QStringLiteral("VARRAY");
        return t;
    }
    if (parts.size() == 2 && objectId(x.db, owner, parts[0], QStringLiteral("PACKAGE")).isValid()) {
        t.dataType = QStringLiteral("PL/SQL RECORD");
        t.typeOwner = owner;
        t.typeName = parts[0];
        t.typeSubname = parts[1];
        return t;
    }
    t.dataType = QStringLiteral("UNDEFINED");
    t.typeName = name;
    return t;
}

// A type at the cursor, read to the first stop word or symbol at depth 0.
TypeInfo readType(
    Cursor &c, const Lexed &lx, const Ctx &x, const QString &owner, const QSet<QString> &stopWords)
{
    const size_t from = c.index();
    skipTo(c, [&](const Cursor &k) {
        return k.op(",") || k.op(")") || k.op(";") || k.op(":=")
            || (k.peek().type == Token::Ident && stopWords.contains(k.peek().str()));
    });
    if (c.index() == from)
        stop(c, QStringLiteral("<an identifier> <a double-quoted delimited-identifier>"));
    return resolveType(x, owner, joinTokens(lx.tokens(), from, c.index()));
}

const QSet<QString> &parameterStops()
{
    static const QSet<QString> s = {QStringLiteral("DEFAULT"), QStringLiteral("IS"), QStringLiteral("AS"),
        QStringLiteral("BEGIN"), QStringLiteral("RETURN")};
    return s;
}

const QSet<QString> &returnStops()
{
    static const QSet<QString> s
        = {QStringLiteral("IS"), QStringLiteral("AS"), QStringLiteral("DETERMINISTIC"),
            QStringLiteral("PIPELINED"), QStringLiteral("PARALLEL_ENABLE"), QStringLiteral("RESULT_CACHE"),
            QStringLiteral("AUTHID"), QStringLiteral("AGGREGATE"), QStringLiteral("ACCESSIBLE"),
            QStringLiteral("DEFAULT"), QStringLiteral("SHARING"), QStringLiteral("USING")};
    return s;
}

QList<Argument> parameterList(Cursor &c, const Lexed &lx, const Ctx &x, const QString &owner)
{
    QList<Argument> out;
    c.next(); // (
    for (;;) {
        if (!c.isName())
            stop(c, QStringLiteral("<an identifier> <a double-quoted delimited-identifier> current"));
        Argument a;
        a.name = c.name();
        if (c.acceptWord("IN"))
            a.inOut = c.acceptWord("OUT") ? QStringLiteral("IN/OUT") : QStringLiteral("IN");
        else if (c.acceptWord("OUT"))
            a.inOut = QStringLiteral("OUT");
        c.acceptWord("NOCOPY");
        a.type = readType(c, lx, x, owner, parameterStops());
        if (c.acceptOp(":=") || c.acceptWord("DEFAULT")) {
            const size_t from = c.index();
            skipTo(c, [](const Cursor &k) { return k.op(",") || k.op(")"); });
            a.defaulted = true;
            a.defaultText = sourceText(lx, from, c.index()).toString();
        }
        out << a;
        if (c.acceptOp(","))
            continue;
        if (c.acceptOp(")"))
            return out;
        stop(c, QStringLiteral(", ) := default"));
    }
}

// PROCEDURE|FUNCTION name [(params)] [RETURN type] [clauses], the kind word already read.
Subprogram subprogramHead(
    Cursor &c, const Lexed &lx, const Ctx &x, const QString &owner, bool function, Analysis *a)
{
    Subprogram s;
    s.function = function;
    if (!c.isName())
        stop(c, QStringLiteral("<an identifier> <a double-quoted delimited-identifier>"));
    s.name = c.name();
    if (c.op("("))
        s.args = parameterList(c, lx, x, owner);
    if (function) {
        if (!c.acceptWord("RETURN"))
            stop(c, QStringLiteral("( return"));
        Argument r;
        r.name.clear();
        r.inOut = QStringLiteral("OUT");
        if (c.word("SELF") && c.word("AS", 1) && c.word("RESULT", 2)) {
            c.seek(c.index() + 3);
            r.type.dataType = QStringLiteral("OBJECT");
        } else {
            r.type = readType(c, lx, x, owner, returnStops());
        }
        s.args.prepend(r);
    }
    for (;;) {
        if (c.acceptWord("DETERMINISTIC") || c.acceptWord("PIPELINED")) {
            s.flags << lx.tokens()[c.index() - 1].str();
        } else if (c.acceptWord("PARALLEL_ENABLE") || c.acceptWord("RESULT_CACHE")) {
            s.flags << lx.tokens()[c.index() - 1].str();
            if (c.acceptWord("RELIES_ON") || c.op("(")) {
                if (c.op("("))
                    skipTo(c, [](const Cursor &k) { return k.op(")"); });
                c.acceptOp(")");
            }
        } else if (c.acceptWord("AUTHID")) {
            const QString who = c.isName() ? c.name() : QString();
            if (a)
                a->authid = who == QLatin1String("CURRENT_USER") ? QStringLiteral("CURRENT_USER")
                                                                 : QStringLiteral("DEFINER");
        } else if (c.acceptWord("ACCESSIBLE")) {
            c.acceptWord("BY");
            if (c.op("("))
                skipTo(c, [](const Cursor &k) { return k.op(")"); });
            c.acceptOp(")");
        } else if (c.word("DEFAULT") && c.word("COLLATION", 1)) {
            c.seek(c.index() + 3);
        } else if (c.acceptWord("SHARING")) {
            c.acceptOp("=");
            c.next();
        } else if (c.acceptWord("AGGREGATE")) {
            s.flags << QStringLiteral("AGGREGATE");
            c.acceptWord("USING");
            QString o, n;
            if (c.isName())
                c.objectName(o, n);
        } else {
            return s;
        }
    }
}

// Blocks: every BEGIN, and IF, LOOP and CASE not closed as END IF / END LOOP / END CASE, needs
// an END; extra is the number of ENDs the unit's own frame adds (the package's END).
void checkBlocks(const Lexed &lx, size_t from, int extraMin, int extraMax, const QString &name, bool namedEnd,
    const std::function<void(size_t, const QString &, int)> &report)
{
    const auto &t = lx.tokens();
    int depth = 0;
    size_t lastEnd = 0;
    for (size_t i = from; i + 1 < t.size(); ++i) {
        const Token &k = t[i];
        if (k.type != Token::Ident)
            continue;
        const bool afterEnd = i > 0 && t[i - 1].isWord("END");
        if (k.isWord("BEGIN") || ((k.isWord("IF") || k.isWord("LOOP") || k.isWord("CASE")) && !afterEnd)) {
            ++depth;
        } else if (k.isWord("END")) {
            if (depth + extraMax <= 0) {
                report(i, encountered(k, QStringLiteral("end not an identifier")), 103);
                return;
            }
            --depth;
            lastEnd = i;
        }
    }
    if (depth + extraMin > 0) {
        report(t.size() - 1,
            encountered(t.back(),
                QStringLiteral("begin case declare end exception exit for goto if loop mod null "
                               "pragma raise return select update while with")),
            103);
        return;
    }
    if (lastEnd == 0)
        return;
    if (namedEnd && lastEnd + 1 < t.size()
        && (t[lastEnd + 1].type == Token::Ident || t[lastEnd + 1].type == Token::QuotedIdent)
        && t[lastEnd + 1].str() != name) {
        report(lastEnd + 1,
            QStringLiteral("PLS-00113: END identifier '%1' must match '%2' at line 1, column %3")
                .arg(t[lastEnd + 1].str(), name)
                .arg(t[1].pos + 1),
            113);
        return;
    }
    if (!t[t.size() - 2].isOp(";"))
        report(t.size() - 1, encountered(t.back(), QStringLiteral(";")), 103);
}

QPair<int, int> lineColumn(const QString &text, int pos)
{
    int line = 1;
    int lineStart = 0;
    for (int i = 0; i < pos && i < text.size(); ++i)
        if (text[i] == QLatin1Char('\n')) {
            ++line;
            lineStart = i + 1;
        }
    return {line, pos - lineStart + 1};
}

// The objects the source names: owner.name pairs and single names of the owner's schema or of
// PUBLIC synonyms. Local names that match nothing cost one lookup each.
void collectDependencies(
    const Ctx &x, const Lexed &lx, size_t from, const QString &owner, const QString &self, Analysis &a)
{
    const auto &t = lx.tokens();
    QSet<QString> seen;
    auto lookup = [&](const QString &o, const QString &n) -> bool {
        const QString key = o + QLatin1Char('.') + n;
        if (seen.contains(key))
            return true;
        SqlStmt st(x.db,
            QStringLiteral(
                "SELECT object_type FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type "
                "IN "
                "('TABLE','VIEW','SEQUENCE','SYNONYM','PROCEDURE','FUNCTION','PACKAGE','TYPE') LIMIT 1"));
        st.bindAll(o, n);
        if (!st.step())
            return false;
        seen.insert(key);
        if (!(o == owner && n == self))
            a.deps << Dependency {o, n, st.text(0)};
        return true;
    };
    for (size_t i = from; i + 1 < t.size(); ++i) {
        const Token &k = t[i];
        if (k.type != Token::Ident && k.type != Token::QuotedIdent)
            continue;
        if (i > 0 && t[i - 1].isOp("."))
            continue;
        const QString n = k.str();
        if (t[i + 1].isOp(".") && i + 2 < t.size()
            && (t[i + 2].type == Token::Ident || t[i + 2].type == Token::QuotedIdent)) {
            const QString second = t[i + 2].str();
            if (queryValue(x.db, QStringLiteral("SELECT 1 FROM \"vm$users\" WHERE username = ?"), {n})
                    .isValid()
                && lookup(n, second))
                continue;
        }
        if (!lookup(owner, n))
            lookup(QStringLiteral("PUBLIC"), n);
    }
}

} // namespace
namespace {

// ---------------------------------------------------------------- triggers

struct TriggerDef
{
    QString timing; // BEFORE, AFTER, INSTEAD OF, COMPOUND
    QStringList events;
    QStringList updateColumns;
    bool dml = true;
    QString baseType; // TABLE, VIEW, SCHEMA, DATABASE
    QString tableOwner, tableName, nestedColumn;
    QString newName = QStringLiteral("NEW"), oldName = QStringLiteral("OLD"),
            parentName = QStringLiteral("PARENT");
    bool forEachRow = false;
    bool enabled = true;
    QString when;
    size_t nameToken = 0, descriptionEnd = 0, bodyStart = 0;
    int bodyPos = 0; // offset of the body in the lexed text
    bool call = false, compound = false;
};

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

// The head of CREATE TRIGGER from the name on (the cursor stands on it), checked as Oracle's
// SQL parser checks it: its faults fail the statement rather than the compilation.
TriggerDef triggerHead(
    const Ctx &x, Cursor &c, const Lexed &lx, const QString &triggerOwner, const QString &defaultTableOwner)
{
    TriggerDef t;
    t.nameToken = c.index();
    QString o, n;
    c.objectName(o, n);
    if (c.acceptWord("BEFORE") || c.acceptWord("AFTER")) {
        t.timing = lx.tokens()[c.index() - 1].str();
    } else if (c.acceptWord("INSTEAD")) {
        c.expectWord("OF", 4071, "missing BEFORE, AFTER or INSTEAD OF keyword");
        t.timing = QStringLiteral("INSTEAD OF");
    } else if (c.acceptWord("FOR")) {
        t.timing = QStringLiteral("COMPOUND");
    } else {
        fail(4071, QStringLiteral("missing BEFORE, AFTER or INSTEAD OF keyword"));
    }
    bool sawDml = false, sawSystem = false;
    do {
        if (c.acceptWord("INSERT") || c.acceptWord("DELETE") || c.acceptWord("UPDATE")) {
            const QString e = lx.tokens()[c.index() - 1].str();
            sawDml = true;
            if (!t.events.contains(e))
                t.events << e;
            if (e == QLatin1String("UPDATE") && c.acceptWord("OF")) {
                do
                    t.updateColumns << c.name();
                while (c.acceptOp(","));
            }
        } else if ((c.word("ASSOCIATE") || c.word("DISASSOCIATE")) && c.word("STATISTICS", 1)) {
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
        c.objectName(t.tableOwner, t.tableName);
        if (t.tableOwner.isEmpty())
            t.tableOwner = defaultTableOwner;
        if (t.tableOwner == QLatin1String("SYS"))
            fail(4089, QStringLiteral("cannot create triggers on objects owned by SYS"));
        SqlStmt obj(x.db,
            QStringLiteral(
                "SELECT object_type, object_id FROM \"vm$objects\" WHERE owner = ? AND object_name = ? "
                "AND object_type IN ('TABLE', 'VIEW')"));
        obj.bindAll(t.tableOwner, t.tableName);
        if (!obj.step())
            fail(942, QStringLiteral("table or view does not exist"));
        t.baseType = obj.text(0);
        const qint64 tableId = obj.integer(1);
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
    while (c.acceptWord("FOLLOWS") || c.acceptWord("PRECEDES")) {
        do {
            QString fo, fn;
            c.objectName(fo, fn);
        } while (c.acceptOp(","));
    }
    if (c.acceptWord("DISABLE"))
        t.enabled = false;
    else
        c.acceptWord("ENABLE");
    t.descriptionEnd = c.index();
    if (c.acceptWord("WHEN")) {
        if (!t.forEachRow && t.timing != QLatin1String("INSTEAD OF"))
            fail(4077, QStringLiteral("WHEN clause cannot be used with table level triggers"));
        if (!c.op("("))
            fail(906, QStringLiteral("missing left parenthesis"));
        c.next();
        const size_t from = c.index();
        skipTo(c, [](const Cursor &k) { return k.op(")"); });
        if (!c.op(")"))
            fail(907, QStringLiteral("missing right parenthesis"));
        t.when = sourceText(lx, from, c.index()).toString();
        c.next();
    }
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
    if (t.baseType == QLatin1String("TABLE") && t.timing == QLatin1String("INSTEAD OF"))
        fail(25002, QStringLiteral("cannot create INSTEAD OF triggers on tables"));
    if (t.baseType == QLatin1String("VIEW") && t.timing != QLatin1String("INSTEAD OF")
        && t.timing != QLatin1String("COMPOUND"))
        fail(25001, QStringLiteral("cannot create this trigger type on views"));
    if (t.timing == QLatin1String("INSTEAD OF"))
        t.forEachRow = true;
    return t;
}

QString triggerType(const TriggerDef &t)
{
    if (t.timing == QLatin1String("INSTEAD OF") || t.timing == QLatin1String("COMPOUND"))
        return t.timing;
    if (!t.dml)
        return t.timing + QStringLiteral(" EVENT");
    return t.timing + (t.forEachRow ? QStringLiteral(" EACH ROW") : QStringLiteral(" STATEMENT"));
}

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

// ---------------------------------------------------------------- object types

void methodElement(Cursor &c, const Lexed &lx, const Ctx &x, const QString &owner, Analysis &a)
{
    bool negate = false, final = false, instantiable = true, overriding = false;
    QString methodType = QStringLiteral("PUBLIC");
    for (;;) {
        if (c.acceptWord("NOT")) {
            negate = true;
            continue;
        }
        if (c.acceptWord("OVERRIDING"))
            overriding = !negate;
        else if (c.acceptWord("FINAL"))
            final = !negate;
        else if (c.acceptWord("INSTANTIABLE"))
            instantiable = !negate;
        else if (c.acceptWord("MAP") || c.acceptWord("ORDER"))
            methodType = lx.tokens()[c.index() - 1].str();
        else
            break;
        negate = false;
    }
    Subprogram s;
    const bool isStatic = c.acceptWord("STATIC");
    const bool constructor = !isStatic && c.acceptWord("CONSTRUCTOR");
    if (!isStatic && !constructor && !c.acceptWord("MEMBER"))
        stop(c, QStringLiteral("member static constructor"));
    bool function = false;
    if (c.acceptWord("FUNCTION"))
        function = true;
    else if (!c.acceptWord("PROCEDURE"))
        stop(c, QStringLiteral("function procedure"));
    s = subprogramHead(c, lx, x, owner, function, nullptr);
    s.member = !isStatic && !constructor;
    s.isStatic = isStatic;
    s.constructor = constructor;
    s.final = final;
    s.instantiable = instantiable;
    s.overriding = overriding;
    s.methodType = methodType;
    a.subs << s;
    skipTo(c, [](const Cursor &k) { return k.op(",") || k.op(")"); });
}

void typeSpec(
    Cursor &c, const Lexed &lx, const Ctx &x, const QString &owner, const QString &name, Analysis &a)
{
    TypeSpec &ts = a.type;
    ts.present = true;
    if (c.acceptWord("FORCE")) { }
    if (c.acceptWord("OID"))
        c.next();
    for (;;) {
        if (c.acceptWord("AUTHID")) {
            a.authid
                = c.acceptWord("CURRENT_USER") ? QStringLiteral("CURRENT_USER") : QStringLiteral("DEFINER");
            if (a.authid == QLatin1String("DEFINER"))
                c.acceptWord("DEFINER");
        } else if (c.word("DEFAULT") && c.word("COLLATION", 1)) {
            c.seek(c.index() + 3);
        } else if (c.acceptWord("ACCESSIBLE")) {
            c.acceptWord("BY");
            skipTo(c, [](const Cursor &k) { return k.op(")"); });
            c.acceptOp(")");
        } else {
            break;
        }
    }
    if (c.atEnd() || c.op(";")) {
        ts.incomplete = true;
        return;
    }
    bool elements = false;
    if (c.acceptWord("UNDER")) {
        c.objectName(ts.superOwner, ts.superName);
        if (ts.superOwner.isEmpty())
            ts.superOwner = owner;
        SqlStmt sup(x.db,
            QStringLiteral("SELECT t.final, t.object_id FROM \"vm$types\" t JOIN \"vm$objects\" o ON "
                           "o.object_id = t.object_id "
                           "WHERE o.owner = ? AND o.object_name = ? AND t.typecode = 'OBJECT'"));
        sup.bindAll(ts.superOwner, ts.superName);
        if (!sup.step())
            throw CompileStop {c.index() - 1,
                QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(ts.superName), 201};
        if (sup.text(0) == QLatin1String("YES"))
            throw CompileStop {c.index() - 1,
                QStringLiteral("PLS-00590: attempting to create a subtype UNDER a FINAL type"), 590};
        SqlStmt inh(x.db,
            QStringLiteral(
                "SELECT attr_name, attr_type_mod, attr_type_owner, attr_type_name, length, precision, scale, "
                "char_used FROM \"vm$type_attrs\" WHERE type_id = ? ORDER BY attr_no"));
        inh.bindAll(sup.integer(1));
        while (inh.step()) {
            TypeSpec::Attr at;
            at.name = inh.text(0);
            at.type.typeMod = inh.text(1);
            at.type.typeOwner = inh.text(2);
            at.type.dataType = inh.text(3);
            at.type.length = inh.isNull(4) ? -1 : int(inh.integer(4));
            at.type.precision = inh.isNull(5) ? -1 : int(inh.integer(5));
            at.type.scale = inh.isNull(6) ? -1 : int(inh.integer(6));
            at.type.charUsed = inh.text(7);
            at.inherited = true;
            ts.attrs << at;
        }
        elements = true;
    } else {
        if (!c.acceptWord("AS") && !c.acceptWord("IS"))
            stop(c, QStringLiteral("as is under"));
        if (c.acceptWord("OBJECT")) {
            elements = true;
        } else if (c.acceptWord("TABLE") || c.acceptWord("VARRAY") || c.acceptWord("VARYING")) {
            const QString kind = lx.tokens()[c.index() - 1].str();
            ts.typecode = QStringLiteral("COLLECTION");
            ts.collType
                = kind == QLatin1String("TABLE") ? QStringLiteral("TABLE") : QStringLiteral("VARYING ARRAY");
            if (kind == QLatin1String("VARYING") && !c.acceptWord("ARRAY"))
                stop(c, QStringLiteral("array"));
            if (kind != QLatin1String("TABLE")) {
                if (!c.acceptOp("(") || c.peek().type != Token::Number)
                    stop(c, QStringLiteral("("));
                ts.upperBound = c.next().str().toInt();
                if (!c.acceptOp(")"))
                    stop(c, QStringLiteral(")"));
            }
            if (!c.acceptWord("OF"))
                stop(c, QStringLiteral("of"));
            static const QSet<QString> stops = {QStringLiteral("NOT"), QStringLiteral("INDEX")};
            ts.elem = readType(c, lx, x, owner, stops);
            if (c.acceptWord("NOT")) {
                if (!c.acceptWord("NULL"))
                    stop(c, QStringLiteral("null"));
                ts.elemNotNull = true;
            }
        } else {
            stop(c, QStringLiteral("object table varray varying"));
        }
    }
    if (elements) {
        if (!c.acceptOp("("))
            stop(c, QStringLiteral("("));
        for (;;) {
            if (c.word("PRAGMA")) {
                skipTo(c, [](const Cursor &k) { return k.op(",") || k.op(")"); });
            } else if (c.word("NOT") || c.word("OVERRIDING") || c.word("FINAL") || c.word("INSTANTIABLE")
                || c.word("MAP") || c.word("ORDER") || c.word("MEMBER") || c.word("STATIC")
                || c.word("CONSTRUCTOR")) {
                methodElement(c, lx, x, owner, a);
            } else {
                if (!c.isName())
                    stop(c, QStringLiteral("<an identifier> <a double-quoted delimited-identifier>"));
                TypeSpec::Attr at;
                at.name = c.name();
                for (const TypeSpec::Attr &other : ts.attrs)
                    if (other.name == at.name)
                        throw CompileStop {c.index() - 1,
                            QStringLiteral("PLS-00410: duplicate fields in RECORD,TABLE or argument list are "
                                           "not permitted"),
                            410};
                at.type = readType(c, lx, x, owner, {});
                ts.attrs << at;
                ++ts.localAttributes;
            }
            if (c.acceptOp(","))
                continue;
            if (c.acceptOp(")"))
                break;
            stop(c, QStringLiteral(", )"));
        }
    }
    for (;;) {
        const bool negate = c.acceptWord("NOT");
        if (c.acceptWord("FINAL"))
            ts.final = !negate;
        else if (c.acceptWord("INSTANTIABLE"))
            ts.instantiable = !negate;
        else if (c.acceptWord("PERSISTABLE")) {
        } else if (negate)
            stop(c, QStringLiteral("final instantiable"));
        else
            break;
    }
    if (!c.atEnd() && !c.op(";"))
        stop(c, QStringLiteral(";"));
    Q_UNUSED(name);
}

// ---------------------------------------------------------------- the analysis

// Packages, procedures and the rest as the compiler would first see them: the header, the
// declarations of a package header, the balance of the blocks, the objects named.
Analysis analyze(const Ctx &x, const QString &owner, const QString &kind, const QString &name,
    const QString &source, const QString &tableOwner, TriggerDef *trigger = nullptr)
{
    Analysis a;
    Lexed lx(source);
    Cursor c(lx);
    auto report = [&](size_t tok, const QString &text, int number) {
        const auto lc = lineColumn(lx.text, lx.tokens()[std::min(tok, lx.tokens().size() - 1)].pos);
        a.errors << CompileError {lc.first, lc.second, text, number};
    };
    auto specClauses = [&]() {
        for (;;) {
            if (c.acceptWord("AUTHID")) {
                a.authid = c.acceptWord("CURRENT_USER") ? QStringLiteral("CURRENT_USER")
                                                        : QStringLiteral("DEFINER");
                c.acceptWord("DEFINER");
            } else if (c.word("DEFAULT") && c.word("COLLATION", 1)) {
                c.seek(c.index() + 3);
            } else if (c.acceptWord("ACCESSIBLE")) {
                c.acceptWord("BY");
                skipTo(c, [](const Cursor &k) { return k.op(")"); });
                c.acceptOp(")");
            } else if (c.acceptWord("SHARING")) {
                c.acceptOp("=");
                c.next();
            } else {
                return;
            }
        }
    };
    auto isAs = [&]() {
        if (!c.acceptWord("IS") && !c.acceptWord("AS"))
            stop(c, QStringLiteral("is as authid accessible default sharing"));
    };
    size_t codeStart = 0;
    try {
        codeKind(c);
        if (kind == QLatin1String("PROCEDURE") || kind == QLatin1String("FUNCTION")) {
            Subprogram s = subprogramHead(c, lx, x, owner, kind == QLatin1String("FUNCTION"), &a);
            s.name.clear();
            a.subs << s;
            if (!s.flags.contains(QStringLiteral("AGGREGATE")))
                isAs();
            codeStart = c.index();
            checkBlocks(lx, codeStart, 0, 0, name, true, report);
        } else if (kind == QLatin1String("PACKAGE")) {
            c.name();
            specClauses();
            isAs();
            codeStart = c.index();
            while (!c.atEnd() && !c.word("END")) {
                if (c.word("PROCEDURE") || c.word("FUNCTION")) {
                    const bool function = c.next().isWord("FUNCTION");
                    a.subs << subprogramHead(c, lx, x, owner, function, nullptr);
                }
                if (!skipTo(c, [](const Cursor &k) { return k.op(";"); }))
                    break;
                c.next();
            }
            checkBlocks(lx, codeStart, 1, 1, name, true, report);
        } else if (kind == QLatin1String("PACKAGE BODY") || kind == QLatin1String("TYPE BODY")) {
            const size_t nameToken = c.index();
            c.name();
            const QString header = kind.section(QLatin1Char(' '), 0, 0);
            if (!objectId(x.db, owner, name, header).isValid()) {
                report(nameToken,
                    QStringLiteral("PLS-00304: cannot compile body of '%1' without its specification")
                        .arg(name),
                    304);
                report(nameToken, QStringLiteral("PL/SQL: Compilation unit analysis terminated"), 0);
            } else {
                a.deps << Dependency {owner, name, header};
            }
            specClauses();
            isAs();
            codeStart = c.index();
            checkBlocks(lx, codeStart, kind == QLatin1String("PACKAGE BODY") ? 0 : 1, 1, name,
                kind == QLatin1String("PACKAGE BODY"), report);
        } else if (kind == QLatin1String("TYPE")) {
            c.name();
            typeSpec(c, lx, x, owner, name, a);
            codeStart = c.index();
            if (!a.type.superName.isEmpty())
                a.deps << Dependency {a.type.superOwner, a.type.superName, QStringLiteral("TYPE")};
            auto typeDep = [&](const TypeInfo &t) {
                if (!t.typeOwner.isEmpty() && !t.typeName.isEmpty()
                    && !(t.typeOwner == owner && t.typeName == name))
                    a.deps << Dependency {t.typeOwner, t.typeName, QStringLiteral("TYPE")};
            };
            for (const TypeSpec::Attr &at : a.type.attrs)
                if (!at.inherited)
                    typeDep(at.type);
            typeDep(a.type.elem);
        } else if (kind == QLatin1String("TRIGGER")) {
            TriggerDef t = triggerHead(x, c, lx, owner, tableOwner);
            codeStart = t.bodyStart;
            if (!t.call)
                checkBlocks(lx, codeStart, t.compound ? 1 : 0, t.compound ? 1 : 0, name, t.compound, report);
            if (!t.tableName.isEmpty())
                a.deps << Dependency {t.tableOwner, t.tableName, t.baseType};
            Subprogram s;
            a.subs << s;
            if (trigger)
                *trigger = t;
        }
    } catch (const CompileStop &s) {
        report(s.token, s.text, s.number);
    }
    if (kind != QLatin1String("TYPE")) {
        // Names in the header and the code: the objects the unit uses.
        const size_t from = kind == QLatin1String("TRIGGER") ? codeStart : 2;
        collectDependencies(x, lx, from, owner, name, a);
    }
    return a;
}

} // namespace
namespace {

// ---------------------------------------------------------------- storing

void storeSource(sqlite3 *db, qint64 id, const QString &source)
{
    SqlStmt(db, QStringLiteral("DELETE FROM \"vm$source\" WHERE object_id = ?")).bindAll(id).run();
    SqlStmt ins(db, QStringLiteral("INSERT INTO \"vm$source\" VALUES (?, ?, ?)"));
    int line = 1;
    qsizetype from = 0;
    while (from < source.size()) {
        qsizetype nl = source.indexOf(QLatin1Char('\n'), from);
        const qsizetype end = nl < 0 ? source.size() : nl + 1;
        ins.reset();
        ins.bindAll(id, line++, source.mid(from, end - from)).run();
        from = end;
    }
}

QString readSource(sqlite3 *db, qint64 id)
{
    SqlStmt st(db, QStringLiteral("SELECT text FROM \"vm$source\" WHERE object_id = ? ORDER BY line"));
    st.bindAll(id);
    QString out;
    while (st.step())
        out += st.text(0);
    return out;
}

QString flagsText(const QStringList &flags)
{
    return flags.isEmpty() ? QString() : QLatin1Char(' ') + flags.join(QLatin1Char(' ')) + QLatin1Char(' ');
}

void insertArgument(SqlStmt &ins, qint64 id, int subId, const QString &objectName, const QVariant &overload,
    const Argument &arg, int position, int sequence)
{
    const TypeInfo &t = arg.type;
    ins.reset();
    ins.bind(1, id)
        .bind(2, subId)
        .bind(3, objectName)
        .bind(4, overload)
        .bind(5, nullIfEmpty(arg.name))
        .bind(6, position)
        .bind(7, sequence)
        .bind(8, nullIfEmpty(t.dataType))
        .bind(9, arg.defaulted ? QStringLiteral("Y") : QStringLiteral("N"))
        .bind(10, nullIfEmpty(arg.defaultText))
        .bind(11, arg.inOut)
        .bind(12, nullIfNegative(t.length))
        .bind(13, nullIfNegative(t.precision))
        .bind(14, nullIfNegative(t.scale))
        .bind(15, nullIfEmpty(t.typeOwner))
        .bind(16, nullIfEmpty(t.typeName))
        .bind(17, nullIfEmpty(t.typeSubname))
        .bind(18, nullIfEmpty(t.plsType))
        .bind(19, t.charUsed.isEmpty() ? QVariant(0) : QVariant(std::max(t.length, 0)))
        .bind(20, nullIfEmpty(t.charUsed))
        .run();
}

void storeAnalysis(const Ctx &x, qint64 id, const QString &owner, const QString &kind, const QString &name,
    const Analysis &a)
{
    sqlite3 *db = x.db;
    for (const char *t : {"vm$errors", "vm$procedures", "vm$arguments", "vm$dependencies"})
        SqlStmt(db, QStringLiteral("DELETE FROM \"%1\" WHERE object_id = ?").arg(QLatin1String(t)))
            .bindAll(id)
            .run();
    int seq = 0;
    for (const CompileError &e : a.errors)
        SqlStmt(db, QStringLiteral("INSERT INTO \"vm$errors\" VALUES (?, ?, ?, ?, ?, 'ERROR', ?)"))
            .bindAll(id, ++seq, e.line, e.position, e.text, e.number)
            .run();
    SqlStmt(db, QStringLiteral("UPDATE \"vm$objects\" SET status = ? WHERE object_id = ?"))
        .bindAll(a.errors.isEmpty() ? QStringLiteral("VALID") : QStringLiteral("INVALID"), id)
        .run();
    QSet<QString> seen;
    for (const Dependency &d : a.deps) {
        const QString key = d.owner + QLatin1Char('.') + d.name + QLatin1Char('.') + d.type;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        recordDependency(db, id, d.owner, d.name, d.type);
    }
    const bool container = kind == QLatin1String("PACKAGE") || kind == QLatin1String("TYPE");
    if (kind.endsWith(QLatin1String(" BODY")))
        return;
    if (container)
        SqlStmt(db, QStringLiteral("INSERT INTO \"vm$procedures\" VALUES (?, 0, NULL, NULL, NULL, ?)"))
            .bindAll(id, a.authid)
            .run();
    SqlStmt proc(db, QStringLiteral("INSERT INTO \"vm$procedures\" VALUES (?, ?, ?, ?, ?, ?)"));
    SqlStmt arg(
        db, QStringLiteral("INSERT INTO \"vm$arguments\" VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    QHash<QString, int> count, seenName;
    for (const Subprogram &s : a.subs)
        ++count[s.name];
    for (int i = 0; i < a.subs.size(); ++i) {
        const Subprogram &s = a.subs[i];
        const int subId = i + 1;
        const QVariant overload
            = container && count[s.name] > 1 ? QVariant(QString::number(++seenName[s.name])) : QVariant();
        proc.reset();
        proc.bindAll(id, subId, container ? QVariant(s.name) : QVariant(), overload,
                nullIfEmpty(flagsText(s.flags)), a.authid)
            .run();
        if (!a.errors.isEmpty() || kind == QLatin1String("TRIGGER"))
            continue;
        const QString objectName = container ? s.name : name;
        QList<Argument> args = s.args;
        if (kind == QLatin1String("TYPE") && (s.member || s.constructor)) {
            Argument self;
            self.name = QStringLiteral("SELF");
            self.inOut = s.function && !s.constructor ? QStringLiteral("IN") : QStringLiteral("IN/OUT");
            self.type.dataType = QStringLiteral("OBJECT");
            self.type.typeOwner = owner;
            self.type.typeName = name;
            args.insert(s.function ? 1 : 0, self);
        }
        if (s.constructor && !args.isEmpty()) {
            args[0].type.typeOwner = owner;
            args[0].type.typeName = name;
        }
        int position = s.function ? 0 : 1, sequence = 0;
        for (const Argument &ar : args)
            insertArgument(arg, id, subId, objectName, overload, ar, position++, ++sequence);
    }
    if (kind != QLatin1String("TYPE") || !a.type.present)
        return;
    const TypeSpec &ts = a.type;
    const QVariant oid
        = queryValue(db, QStringLiteral("SELECT type_oid FROM \"vm$types\" WHERE object_id = ?"), {id});
    QByteArray raw(16, '\0');
    for (char &b : raw)
        b = char(QRandomGenerator::global()->bounded(256));
    int methods = 0;
    for (const Subprogram &s : a.subs)
        methods += s.name.isEmpty() ? 0 : 1;
    SqlStmt(db, QStringLiteral("DELETE FROM \"vm$types\" WHERE object_id = ?")).bindAll(id).run();
    SqlStmt(db, QStringLiteral("DELETE FROM \"vm$type_attrs\" WHERE type_id = ?")).bindAll(id).run();
    SqlStmt(db, QStringLiteral("DELETE FROM \"vm$type_methods\" WHERE type_id = ?")).bindAll(id).run();
    const bool object = ts.typecode == QLatin1String("OBJECT");
    SqlStmt(
        db, QStringLiteral("INSERT INTO \"vm$types\" VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"))
        .bind(1, id)
        .bind(2, oid.isValid() ? oid.toString() : QString::fromLatin1(raw.toHex().toUpper()))
        .bind(3, ts.typecode)
        .bind(4, object ? int(ts.attrs.size()) : 0)
        .bind(5, object ? methods : 0)
        .bind(6, ts.incomplete ? QStringLiteral("YES") : QStringLiteral("NO"))
        .bind(7, ts.final ? QStringLiteral("YES") : QStringLiteral("NO"))
        .bind(8, ts.instantiable ? QStringLiteral("YES") : QStringLiteral("NO"))
        .bind(9, nullIfEmpty(ts.superOwner))
        .bind(10, nullIfEmpty(ts.superName))
        .bind(11, ts.superName.isEmpty() ? QVariant() : QVariant(ts.localAttributes))
        .bind(12, ts.superName.isEmpty() ? QVariant() : QVariant(methods))
        .bind(13, nullIfEmpty(ts.collType))
        .bind(14, nullIfNegative(ts.upperBound))
        .bind(15, nullIfEmpty(ts.elem.typeMod))
        .bind(16, nullIfEmpty(ts.elem.typeOwner))
        .bind(17,
            ts.collType.isEmpty()
                ? QVariant()
                : QVariant(ts.elem.typeName.isEmpty() ? ts.elem.dataType : ts.elem.typeName))
        .bind(18, nullIfNegative(ts.elem.length))
        .bind(19, nullIfNegative(ts.elem.precision))
        .bind(20, nullIfNegative(ts.elem.scale))
        .bind(21, nullIfEmpty(ts.elem.charUsed))
        .bind(22,
            ts.collType.isEmpty() ? QVariant()
                                  : QVariant(ts.elemNotNull ? QStringLiteral("NO") : QStringLiteral("YES")))
        .run();
    for (int i = 0; i < ts.attrs.size(); ++i) {
        const TypeSpec::Attr &at = ts.attrs[i];
        SqlStmt(db, QStringLiteral("INSERT INTO \"vm$type_attrs\" VALUES (?,?,?,?,?,?,?,?,?,?,?)"))
            .bind(1, id)
            .bind(2, i + 1)
            .bind(3, at.name)
            .bind(4, nullIfEmpty(at.type.typeMod))
            .bind(5, nullIfEmpty(at.type.typeOwner))
            .bind(6, at.type.typeName.isEmpty() ? at.type.dataType : at.type.typeName)
            .bind(7, nullIfNegative(at.type.length))
            .bind(8, nullIfNegative(at.type.precision))
            .bind(9, nullIfNegative(at.type.scale))
            .bind(10, nullIfEmpty(at.type.charUsed))
            .bind(11, at.inherited ? QStringLiteral("YES") : QStringLiteral("NO"))
            .run();
    }
    int methodNo = 0;
    for (const Subprogram &s : a.subs) {
        if (s.name.isEmpty())
            continue;
        int params = int(s.args.size()) - (s.function ? 1 : 0) + (s.member || s.constructor ? 1 : 0);
        SqlStmt(db, QStringLiteral("INSERT INTO \"vm$type_methods\" VALUES (?,?,?,?,?,?,?,?,?,'NO')"))
            .bindAll(id, ++methodNo, s.name, s.methodType, params, s.function ? 1 : 0,
                s.final ? QStringLiteral("YES") : QStringLiteral("NO"),
                s.instantiable ? QStringLiteral("YES") : QStringLiteral("NO"),
                s.overriding ? QStringLiteral("YES") : QStringLiteral("NO"))
            .run();
    }
}

// The columns a trigger names: the UPDATE OF list and the :NEW / :OLD references of its body.
void storeTriggerColumns(sqlite3 *db, qint64 id, const TriggerDef &t, const QString &source)
{
    SqlStmt(db, QStringLiteral("DELETE FROM \"vm$trigger_cols\" WHERE trigger_id = ?")).bindAll(id).run();
    if (!t.dml)
        return;
    struct Use
    {
        bool list = false, newIn = false, newOut = false, oldIn = false, parentIn = false;
    };
    QMap<QString, Use> uses;
    for (const QString &col : t.updateColumns)
        uses[col].list = true;
    Lexed lx(source);
    const auto &k = lx.tokens();
    for (size_t i = t.bodyStart; i + 2 < k.size(); ++i) {
        if (k[i].type != Token::Bind || !k[i + 1].isOp(".")
            || (k[i + 2].type != Token::Ident && k[i + 2].type != Token::QuotedIdent))
            continue;
        const QString corr = k[i].str(), col = k[i + 2].str();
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
        SqlStmt(db, QStringLiteral("INSERT INTO \"vm$trigger_cols\" VALUES (?, ?, ?, ?)"))
            .bindAll(id, it.key(), u.list ? QStringLiteral("YES") : QStringLiteral("NO"),
                usage.isEmpty() ? QVariant() : QVariant(usage.join(QLatin1Char(' '))))
            .run();
    }
}

// ---------------------------------------------------------------- privileges and names

void requireUser(const Ctx &x, const QString &owner)
{
    if (!queryValue(x.db, QStringLiteral("SELECT 1 FROM \"vm$users\" WHERE username = ?"), {owner}).isValid())
        fail(1918, QStringLiteral("user '%1' does not exist").arg(owner));
}

void requireCreate(const Ctx &x, const QString &owner, const QString &what)
{
    requireUser(x, owner);
    const bool own = owner == x.env.user;
    if ((own && x.catalog.hasSystemPrivilege(QStringLiteral("CREATE ") + what))
        || x.catalog.hasSystemPrivilege(QStringLiteral("CREATE ANY ") + what))
        return;
    fail(1031, QStringLiteral("insufficient privileges"));
}

void requireOwnOr(const Ctx &x, const QString &owner, const QString &privilege)
{
    if (owner != x.env.user && !x.catalog.hasSystemPrivilege(privilege))
        fail(1031, QStringLiteral("insufficient privileges"));
}

QString privilegeNoun(const QString &kind)
{
    if (kind.startsWith(QLatin1String("TYPE")))
        return QStringLiteral("TYPE");
    if (kind == QLatin1String("TRIGGER") || kind == QLatin1String("CLUSTER"))
        return kind;
    return QStringLiteral("PROCEDURE");
}

// Tables, views, sequences, synonyms, clusters, types and stored code share one namespace.
bool nameTaken(sqlite3 *db, const QString &owner, const QString &name, const QString &except = QString())
{
    return queryValue(db,
               QStringLiteral(
                   "SELECT 1 FROM \"vm$objects\" WHERE owner = ? AND object_name = ? AND object_type IN "
                   "('TABLE','VIEW','SEQUENCE','SYNONYM','PROCEDURE','FUNCTION','PACKAGE','TYPE','CLUSTER',"
                   "'MATERIALIZED VIEW') AND object_type <> ?"),
               {owner, name, except})
               .isValid()
        || (except != QLatin1String("SYNONYM")
            && queryValue(db,
                QStringLiteral("SELECT 1 FROM \"vm$synonyms\" WHERE owner = ? AND synonym_name = ?"),
                {owner, name})
                   .isValid());
}

qint64 recordNewObject(sqlite3 *db, const QString &owner, const QString &name, const QString &type)
{
    const qint64 id = newObjectId(db);
    const QString t = catalogTime();
    SqlStmt(db,
        QStringLiteral("INSERT INTO \"vm$objects\" (object_id, owner, object_name, object_type, created, "
                       "last_ddl_time, timestamp) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"))
        .bindAll(id, owner, name, type, t, t, t)
        .run();
    return id;
}

void touch(sqlite3 *db, qint64 id, bool specChanged)
{
    const QString t = catalogTime();
    SqlStmt(db,
        specChanged ? QStringLiteral(
            "UPDATE \"vm$objects\" SET last_ddl_time = ?1, timestamp = ?1 WHERE object_id = ?2")
                    : QStringLiteral("UPDATE \"vm$objects\" SET last_ddl_time = ?1 WHERE object_id = ?2"))
        .bindAll(t, id)
        .run();
}

bool typeHasDependents(sqlite3 *db, const QString &owner, const QString &name)
{
    return queryValue(db,
        QStringLiteral(
            "SELECT 1 FROM \"vm$dependencies\" d JOIN \"vm$objects\" o ON o.object_id = d.object_id "
            "WHERE d.referenced_owner = ?1 AND d.referenced_name = ?2 AND d.referenced_type = 'TYPE' "
            "AND o.object_type IN ('TYPE', 'TABLE') AND NOT (o.owner = ?1 AND o.object_name = ?2)"),
        {owner, name})
        .isValid();
}

EngineError compilationError()
{
    return EngineError(24344, QStringLiteral("success with compilation error"));
}

// The source as stored: from the kind word, the owner prefix of the name left out, a closing
// "/" line and trailing blanks removed.
QString storedSource(
    const QString &text, const std::vector<Token> &t, size_t kindToken, size_t ownerToken, size_t nameToken)
{
    QString src = ownerToken == nameToken
        ? text.mid(t[kindToken].pos)
        : text.mid(t[kindToken].pos, t[ownerToken].pos - t[kindToken].pos) + text.mid(t[nameToken].pos);
    for (;;) {
        while (!src.isEmpty() && src.back().isSpace())
            src.chop(1);
        const qsizetype nl = src.lastIndexOf(QLatin1Char('\n'));
        if (nl >= 0 && src.mid(nl + 1).trimmed() == QLatin1String("/")) {
            src.truncate(nl);
            continue;
        }
        return src;
    }
}

// ---------------------------------------------------------------- CREATE

std::optional<EngineError> createCode(const Ctx &x, const CodeDdl &d)
{
    sqlite3 *db = x.db;
    const QString owner = d.owner.isEmpty() ? x.env.schema : d.owner;
    const QString &kind = d.objectType;
    const bool trigger = kind == QLatin1String("TRIGGER");
    requireCreate(x, owner, privilegeNoun(kind));

    // The head again, on the statement's own text (the parse kept no tokens).
    Lexed lx(d.text);
    Cursor c(lx);
    c.next();
    if (c.word("OR") && c.word("REPLACE", 1))
        c.seek(c.index() + 2);
    if (c.word("EDITIONABLE") || c.word("NONEDITIONABLE"))
        c.next();
    const size_t kindToken = c.index();
    codeKind(c);
    const size_t ownerToken = c.index();
    QString o, n;
    c.objectName(o, n);
    const size_t nameToken = o.isEmpty() ? ownerToken : c.index() - 1;
    const QString source = storedSource(d.text, lx.tokens(), kindToken, ownerToken, nameToken);

    QVariant existing = objectId(db, owner, d.name, kind);
    TriggerDef head;
    if (trigger) {
        Cursor hc(lx, ownerToken);
        head = triggerHead(x, hc, lx, owner, x.env.schema);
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
            SqlStmt on(db,
                QStringLiteral("SELECT table_owner, table_name FROM \"vm$triggers\" WHERE object_id = ?"));
            on.bindAll(existing);
            if (on.step() && !on.isNull(1) && (on.text(0) != head.tableOwner || on.text(1) != head.tableName))
                fail(4095,
                    QStringLiteral("trigger '%1' already exists on another table, cannot replace it")
                        .arg(d.name));
        }
    } else if (existing.isValid()) {
        if (!d.orReplace)
            fail(955, QStringLiteral("name is already used by an existing object"));
        if (kind == QLatin1String("TYPE") && typeHasDependents(db, owner, d.name))
            fail(2303, QStringLiteral("cannot drop or replace a type with type or table dependents"));
    } else if (!kind.endsWith(QLatin1String(" BODY")) && nameTaken(db, owner, d.name)) {
        fail(955, QStringLiteral("name is already used by an existing object"));
    }

    qint64 id;
    if (existing.isValid()) {
        id = existing.toLongLong();
        clearObject(db, id, true);
        touch(db, id, true);
    } else {
        id = recordNewObject(db, owner, d.name, kind);
    }
    storeSource(db, id, source);
    TriggerDef def;
    const Analysis a = analyze(x, owner, kind, d.name, source, head.tableOwner, trigger ? &def : nullptr);
    storeAnalysis(x, id, owner, kind, d.name, a);
    if (trigger) {
        // The description keeps the name as written, owner included, up to the WHEN clause.
        const auto &t = lx.tokens();
        // Blanks before the WHEN clause or the body are cut to the head's own line break, so a
        // script rebuilt from the dictionary does not grow by an empty line at each round.
        QString description = d.text.mid(t[ownerToken].pos, t[head.descriptionEnd].pos - t[ownerToken].pos);
        const QString tail
            = description.mid(QStringView(description).trimmed().size()); // it starts with the name
        while (!description.isEmpty() && description.back().isSpace())
            description.chop(1);
        if (tail.contains(QLatin1String("\r\n")))
            description += QStringLiteral("\r\n");
        else if (tail.contains(QLatin1Char('\n')))
            description += QLatin1Char('\n');
        QStringList refs;
        refs << QStringLiteral("NEW AS ") + head.newName.toUpper()
             << QStringLiteral("OLD AS ") + head.oldName.toUpper();
        if (!head.nestedColumn.isEmpty())
            refs << QStringLiteral("PARENT AS ") + head.parentName.toUpper();
        const QString body = source.mid(def.bodyPos);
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
    if (existing.isValid() && !trigger)
        invalidateDependents(db, owner, d.name);
    if (!a.errors.isEmpty())
        return compilationError();
    return std::nullopt;
}

// ---------------------------------------------------------------- ALTER

// Compiles a stored unit again from its source. Objects it used before and that are gone now
// are reported as the compiler reports an undeclared name.
bool recompile(const Ctx &x, qint64 id)
{
    SqlStmt o(x.db,
        QStringLiteral("SELECT owner, object_name, object_type FROM \"vm$objects\" WHERE object_id = ?"));
    o.bindAll(id);
    if (!o.step())
        return true;
    const QString owner = o.text(0), name = o.text(1), kind = o.text(2);
    QList<Dependency> before;
    SqlStmt dep(x.db,
        QStringLiteral("SELECT referenced_owner, referenced_name, referenced_type FROM \"vm$dependencies\" "
                       "WHERE object_id = ?"));
    dep.bindAll(id);
    while (dep.step())
        before << Dependency {dep.text(0), dep.text(1), dep.text(2)};
    const QString source = readSource(x.db, id);
    const QString tableOwner = queryValue(
        x.db, QStringLiteral("SELECT table_owner FROM \"vm$triggers\" WHERE object_id = ?"), {id})
                                   .toString();
    TriggerDef def;
    Analysis a = analyze(
        x, owner, kind, name, source, tableOwner, kind == QLatin1String("TRIGGER") ? &def : nullptr);
    for (const Dependency &d : before) {
        if (objectId(x.db, d.owner, d.name, d.type).isValid())
            continue;
        Lexed lx(source);
        int pos = 0;
        for (const Token &t : lx.tokens())
            if ((t.type == Token::Ident || t.type == Token::QuotedIdent) && t.str() == d.name) {
                pos = t.pos;
                break;
            }
        const auto lc = lineColumn(lx.text, pos);
        a.errors << CompileError {lc.first, lc.second,
            QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(d.name), 201};
        a.deps << d;
    }
    storeAnalysis(x, id, owner, kind, name, a);
    touch(x.db, id, false);
    return a.errors.isEmpty();
}

std::optional<EngineError> alterCode(const Ctx &x, const CodeDdl &d)
{
    sqlite3 *db = x.db;
    const QString owner = d.owner.isEmpty() ? x.env.schema : d.owner;
    if (d.objectType == QLatin1String("TRIGGER")) {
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
            if (objectId(db, owner, d.newName, QStringLiteral("TRIGGER")).isValid())
                fail(4081, QStringLiteral("trigger '%1' already exists").arg(d.newName));
            SqlStmt(db, QStringLiteral("UPDATE \"vm$objects\" SET object_name = ? WHERE object_id = ?"))
                .bindAll(d.newName, id)
                .run();
            touch(db, id.toLongLong(), false);
            return std::nullopt;
        }
        return recompile(x, id.toLongLong()) ? std::nullopt : std::optional<EngineError>(compilationError());
    }
    const QString &kind = d.objectType;
    const QVariant header = objectId(db, owner, d.name, kind);
    if (!header.isValid())
        fail(4043, QStringLiteral("object %1 does not exist").arg(d.name));
    requireOwnOr(x, owner,
        kind == QLatin1String("TYPE") ? QStringLiteral("ALTER ANY TYPE")
                                      : QStringLiteral("ALTER ANY PROCEDURE"));
    const QVariant body = objectId(db, owner, d.name, kind + QStringLiteral(" BODY"));
    QList<qint64> units;
    if (d.compileTarget == QLatin1String("BODY")) {
        if (!body.isValid())
            fail(4043, QStringLiteral("object %1 does not exist").arg(d.name));
        units << body.toLongLong();
    } else {
        units << header.toLongLong();
        // COMPILE [PACKAGE] compiles the body too; COMPILE SPECIFICATION the package header alone.
        if (d.compileTarget != QLatin1String("SPECIFICATION") && body.isValid())
            units << body.toLongLong();
    }
    bool ok = true;
    for (qint64 id : units)
        ok = recompile(x, id) && ok;
    return ok ? std::nullopt : std::optional<EngineError>(compilationError());
}

// ---------------------------------------------------------------- DROP

void dropClusterIndex(sqlite3 *db, qint64 clusterId)
{
    SqlStmt idx(db,
        QStringLiteral("SELECT object_id FROM \"vm$indexes\" WHERE table_id = ? AND index_type = 'CLUSTER'"));
    idx.bindAll(clusterId);
    QList<qint64> ids;
    while (idx.step())
        ids << idx.integer(0);
    for (qint64 i : ids) {
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$ind_columns\" WHERE index_id = ?")).bindAll(i).run();
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$indexes\" WHERE object_id = ?")).bindAll(i).run();
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$objects\" WHERE object_id = ?")).bindAll(i).run();
    }
}

void dropCode(const Ctx &x, const CodeDdl &d)
{
    sqlite3 *db = x.db;
    const QString owner = d.owner.isEmpty() ? x.env.schema : d.owner;
    const QString &kind = d.objectType;
    if (kind == QLatin1String("CLUSTER")) {
        const QVariant id = objectId(db, owner, d.name, kind);
        if (!id.isValid())
            fail(943, QStringLiteral("cluster does not exist"));
        requireOwnOr(x, owner, QStringLiteral("DROP ANY CLUSTER"));
        SqlStmt tabs(db,
            QStringLiteral(
                "SELECT DISTINCT table_name FROM \"vm$clu_columns\" WHERE owner = ? AND cluster_name = ?"));
        tabs.bindAll(owner, d.name);
        QStringList tables;
        while (tabs.step())
            tables << tabs.text(0);
        if (!tables.isEmpty() && !d.includingTables)
            fail(951, QStringLiteral("cluster not empty"));
        for (const QString &t : tables) {
            if (objectId(db, owner, t, QStringLiteral("TABLE")).isValid()) {
                DropStatement ds;
                ds.objectType = QStringLiteral("TABLE");
                ds.name = ObjectName {owner, t, {}};
                ds.cascade = d.cascadeConstraints;
                x.catalog.drop(ds);
                dropTableTriggers(db, owner, t);
                invalidateDependents(db, owner, t);
            }
        }
        SqlStmt(db, QStringLiteral("DELETE FROM \"vm$clu_columns\" WHERE owner = ? AND cluster_name = ?"))
            .bindAll(owner, d.name)
            .run();
        dropClusterIndex(db, id.toLongLong());
        clearObject(db, id.toLongLong(), false);
        return;
    }
    if (kind == QLatin1String("TRIGGER")) {
        const QVariant id = objectId(db, owner, d.name, kind);
        if (!id.isValid())
            fail(4080, QStringLiteral("trigger '%1' does not exist").arg(d.name));
        requireOwnOr(x, owner, QStringLiteral("DROP ANY TRIGGER"));
        clearObject(db, id.toLongLong(), false);
        return;
    }
    const QVariant id = objectId(db, owner, d.name, kind);
    if (!id.isValid())
        fail(4043, QStringLiteral("object %1 does not exist").arg(d.name));
    requireOwnOr(x, owner,
        kind.startsWith(QLatin1String("TYPE")) ? QStringLiteral("DROP ANY TYPE")
                                               : QStringLiteral("DROP ANY PROCEDURE"));
    if (kind == QLatin1String("TYPE") && !d.force && typeHasDependents(db, owner, d.name))
        fail(2303, QStringLiteral("cannot drop or replace a type with type or table dependents"));
    clearObject(db, id.toLongLong(), false);
    if (!kind.endsWith(QLatin1String(" BODY"))) {
        // A package or type header takes its body with it.
        const QVariant body = objectId(db, owner, d.name, kind + QStringLiteral(" BODY"));
        if (body.isValid())
            clearObject(db, body.toLongLong(), false);
        invalidateDependents(db, owner, d.name);
    }
}

// ---------------------------------------------------------------- clusters

// Option text as the table code records it ("PCTFREE 20 STORAGE (INITIAL 64K NEXT 1M)"), size
// units checked as Oracle checks them.
QString optionText(const Lexed &lx, size_t from, size_t to)
{
    const auto &t = lx.tokens();
    QString out;
    for (size_t i = from; i < to; ++i) {
        const Token &k = t[i];
        const bool unit
            = k.type == Token::Ident && i > from && t[i - 1].type == Token::Number && !k.spaceBefore;
        if (unit
            && !(k.isWord("K") || k.isWord("M") || k.isWord("G") || k.isWord("T") || k.isWord("P")
                || k.isWord("E")))
            fail(922, QStringLiteral("missing or invalid option"));
        if (!out.isEmpty() && !unit && !k.isOp(")") && !(i > from && t[i - 1].isOp("(")))
            out += QLatin1Char(' ');
        out += k.text;
    }
    return out;
}

qint64 nextPrime(qint64 n)
{
    auto prime = [](qint64 v) {
        if (v < 2)
            return false;
        for (qint64 d = 2; d * d <= v; ++d)
            if (v % d == 0)
                return false;
        return true;
    };
    while (!prime(n))
        ++n;
    return n;
}

qint64 sizeBytes(const QString &text)
{
    QString s = text.toUpper();
    qint64 mult = 1;
    static const char units[] = {'K', 'M', 'G', 'T'};
    for (int i = 0; i < 4; ++i)
        if (s.endsWith(QLatin1Char(units[i]))) {
            mult = qint64(1) << (10 * (i + 1));
            s.chop(1);
        }
    return s.toLongLong() * mult;
}

void createCluster(const Ctx &x, const CodeDdl &d)
{
    sqlite3 *db = x.db;
    const QString owner = d.owner.isEmpty() ? x.env.schema : d.owner;
    requireCreate(x, owner, QStringLiteral("CLUSTER"));
    if (nameTaken(db, owner, d.name))
        fail(955, QStringLiteral("name is already used by an existing object"));
    Lexed lx(d.text);
    Cursor c(lx);
    c.seek(2);
    QString o, n;
    c.objectName(o, n);
    if (!c.acceptOp("("))
        fail(906, QStringLiteral("missing left parenthesis"));
    struct Col
    {
        QString name;
        OraType type;
    };
    QList<Col> cols;
    do {
        Col col;
        col.name = c.name();
        for (const Col &other : cols)
            if (other.name == col.name)
                fail(957, QStringLiteral("duplicate column name"));
        const size_t from = c.index();
        skipTo(c, [](const Cursor &k) { return k.op(",") || k.op(")") || k.word("SORT"); });
        col.type = parseOraType(joinTokens(lx.tokens(), from, c.index()).toUpper());
        if (col.type.kind == OraType::Unknown)
            fail(902, QStringLiteral("invalid datatype"));
        c.acceptWord("SORT");
        cols << col;
    } while (c.acceptOp(","));
    if (!c.acceptOp(")"))
        fail(907, QStringLiteral("missing right parenthesis"));
    if (cols.size() > 32)
        fail(1794, QStringLiteral("maximum number of cluster columns is 32"));
    QString tablespace, hashExpr;
    qint64 keySize = -1, hashKeys = -1;
    bool index = false, single = false;
    QStringList options;
    static const QStringList numeric = {QStringLiteral("PCTFREE"), QStringLiteral("PCTUSED"),
        QStringLiteral("INITRANS"), QStringLiteral("MAXTRANS")};
    static const QStringList flags = {QStringLiteral("LOGGING"), QStringLiteral("NOLOGGING"),
        QStringLiteral("CACHE"), QStringLiteral("NOCACHE"), QStringLiteral("NOPARALLEL"),
        QStringLiteral("ROWDEPENDENCIES"), QStringLiteral("NOROWDEPENDENCIES")};
    while (!c.atEnd() && !c.op(";")) {
        const size_t from = c.index();
        const QString w = c.peek().type == Token::Ident ? c.peek().str() : QString();
        if (numeric.contains(w)) {
            c.next();
            if (c.peek().type != Token::Number)
                fail(922, QStringLiteral("missing or invalid option"));
            c.next();
            options << optionText(lx, from, c.index());
        } else if (w == QLatin1String("SIZE")) {
            c.next();
            if (c.peek().type != Token::Number)
                fail(922, QStringLiteral("missing or invalid option"));
            c.next();
            if (c.peek().type == Token::Ident && !c.peek().spaceBefore)
                c.next();
            keySize = sizeBytes(optionText(lx, from + 1, c.index()));
        } else if (w == QLatin1String("TABLESPACE")) {
            c.next();
            tablespace = c.name();
            options << QStringLiteral("TABLESPACE ") + tablespace;
        } else if (w == QLatin1String("STORAGE")) {
            c.next();
            if (!c.op("("))
                fail(906, QStringLiteral("missing left parenthesis"));
            c.next();
            skipTo(c, [](const Cursor &k) { return k.op(")"); });
            if (!c.acceptOp(")"))
                fail(907, QStringLiteral("missing right parenthesis"));
            options << optionText(lx, from, c.index());
        } else if (w == QLatin1String("INDEX")) {
            c.next();
            index = true;
        } else if (w == QLatin1String("SINGLE")) {
            c.next();
            c.expectWord("TABLE", 922, "missing or invalid option");
            single = true;
        } else if (w == QLatin1String("HASHKEYS")) {
            c.next();
            if (c.peek().type != Token::Number)
                fail(922, QStringLiteral("missing or invalid option"));
            hashKeys = c.next().str().toLongLong();
        } else if (w == QLatin1String("HASH")) {
            c.next();
            c.expectWord("IS", 922, "missing or invalid option");
            const size_t e = c.index();
            skipTo(c, [](const Cursor &k) {
                return k.op(";") || k.word("SIZE") || k.word("TABLESPACE") || k.word("PCTFREE")
                    || k.word("PCTUSED") || k.word("INITRANS") || k.word("MAXTRANS") || k.word("STORAGE")
                    || k.word("HASHKEYS") || k.word("LOGGING") || k.word("NOLOGGING") || k.word("CACHE")
                    || k.word("NOCACHE") || k.word("PARALLEL") || k.word("NOPARALLEL");
            });
            if (c.index() == e)
                fail(936, QStringLiteral("missing expression"));
            hashExpr = sourceText(lx, e, c.index()).toString();
        } else if (w == QLatin1String("PARALLEL")) {
            c.next();
            if (c.peek().type == Token::Number)
                c.next();
            options << optionText(lx, from, c.index());
        } else if (flags.contains(w)) {
            c.next();
            options << w;
        } else {
            fail(922, QStringLiteral("missing or invalid option"));
        }
    }
    c.endOfStatement(922, "missing or invalid option");
    if ((index && hashKeys >= 0) || ((single || !hashExpr.isEmpty()) && hashKeys < 0) || hashKeys == 0)
        fail(922, QStringLiteral("missing or invalid option"));
    if (!hashExpr.isEmpty() && cols.size() > 1)
        fail(2455, QStringLiteral("The number of cluster key column must be 1"));
    if (tablespace.isEmpty())
        tablespace = queryValue(
            db, QStringLiteral("SELECT default_tablespace FROM \"vm$users\" WHERE username = ?"), {owner})
                         .toString();
    if (tablespace.isEmpty())
        tablespace = QStringLiteral("USERS");
    const bool hash = hashKeys > 0;
    QString function;
    if (hash) {
        const QString expr = hashExpr.trimmed().toUpper();
        function = hashExpr.isEmpty()   ? QStringLiteral("DEFAULT2")
            : expr == cols.first().name ? QStringLiteral("COLUMN")
                                        : QStringLiteral("HASH EXPRESSION");
    }
    const qint64 id = recordNewObject(db, owner, d.name, QStringLiteral("CLUSTER"));
    SqlStmt(db, QStringLiteral("INSERT INTO \"vm$clusters\" VALUES (?,?,?,?,?,?,?,?,?)"))
        .bind(1, id)
        .bind(2, tablespace)
        .bind(3, hash ? QStringLiteral("HASH") : QStringLiteral("INDEX"))
        .bind(4, nullIfEmpty(function))
        .bind(5, hash ? nextPrime(hashKeys) : 0)
        .bind(6, keySize < 0 ? QVariant() : QVariant(keySize))
        .bind(7, single ? QStringLiteral("Y") : QStringLiteral("N"))
        .bind(8, nullIfEmpty(hashExpr))
        .bind(9, options.join(QLatin1Char(' ')))
        .run();
    for (int i = 0; i < cols.size(); ++i) {
        const OraType &t = cols[i].type;
        SqlStmt(db,
            QStringLiteral(
                "INSERT INTO \"vm$columns\" (object_id, column_id, column_name, data_type, data_length, "
                "data_precision, "
                "data_scale, nullable, char_used, char_length, type_text) VALUES (?,?,?,?,?,?,?,'Y',?,?,?)"))
            .bind(1, id)
            .bind(2, i + 1)
            .bind(3, cols[i].name)
            .bind(4, t.name())
            .bind(5,
                t.isNumeric()                 ? 22
                    : t.kind == OraType::Date ? 7
                                              : t.length)
            .bind(6, t.precision >= 0 && t.kind != OraType::Timestamp ? QVariant(t.precision) : QVariant())
            .bind(7, t.kind == OraType::Number && t.scale != -1 ? QVariant(t.scale) : QVariant())
            .bind(8,
                t.isCharacter() ? QVariant(t.charSemantics ? QStringLiteral("C") : QStringLiteral("B"))
                                : QVariant())
            .bind(9, t.isCharacter() ? t.length : 0)
            .bind(10, t.sqlText())
            .run();
    }
}

void createClusterIndex(const Ctx &x, const CodeDdl &d)
{
    sqlite3 *db = x.db;
    const QString owner = d.owner.isEmpty() ? x.env.schema : d.owner;
    const QString clusterOwner = d.clusterOwner.isEmpty() ? x.env.schema : d.clusterOwner;
    const QVariant cluster = objectId(db, clusterOwner, d.clusterName, QStringLiteral("CLUSTER"));
    if (!cluster.isValid())
        fail(943, QStringLiteral("cluster does not exist"));
    requireUser(x, owner);
    if ((owner != x.env.user || clusterOwner != x.env.user)
        && !x.catalog.hasSystemPrivilege(QStringLiteral("CREATE ANY INDEX")))
        fail(1031, QStringLiteral("insufficient privileges"));
    if (queryValue(
            db, QStringLiteral("SELECT cluster_type FROM \"vm$clusters\" WHERE object_id = ?"), {cluster})
            .toString()
        == QLatin1String("HASH"))
        fail(2034, QStringLiteral("cannot create an index on a hash cluster"));
    if (queryValue(db,
            QStringLiteral("SELECT 1 FROM \"vm$indexes\" WHERE table_id = ? AND index_type = 'CLUSTER'"),
            {cluster})
            .isValid())
        fail(2033, QStringLiteral("a cluster index for this cluster already exists"));
    if (objectId(db, owner, d.name, QStringLiteral("INDEX")).isValid())
        fail(955, QStringLiteral("name is already used by an existing object"));
    Lexed lx(d.text);
    Cursor c(lx);
    while (!c.atEnd() && !c.word("CLUSTER"))
        c.next();
    c.next();
    QString o, n;
    c.objectName(o, n);
    const size_t from = c.index();
    QString tablespace;
    while (!c.atEnd() && !c.op(";")) {
        if (c.acceptWord("TABLESPACE"))
            tablespace = c.name();
        else
            c.next();
    }
    const size_t to = c.index();
    c.endOfStatement();
    if (tablespace.isEmpty())
        tablespace = queryValue(
            db, QStringLiteral("SELECT tablespace_name FROM \"vm$clusters\" WHERE object_id = ?"), {cluster})
                         .toString();
    const qint64 id = recordNewObject(db, owner, d.name, QStringLiteral("INDEX"));
    SqlStmt(db,
        QStringLiteral("INSERT INTO \"vm$indexes\" (object_id, owner, index_name, table_owner, table_name, "
                       "table_id, uniqueness, "
                       "index_type, tablespace_name, options, generated) VALUES "
                       "(?,?,?,?,?,?,'NONUNIQUE','CLUSTER',?,?,'N')"))
        .bindAll(
            id, owner, d.name, clusterOwner, d.clusterName, cluster, tablespace, optionText(lx, from, to))
        .run();
    SqlStmt cols(db,
        QStringLiteral(
            "SELECT column_id, column_name FROM \"vm$columns\" WHERE object_id = ? ORDER BY column_id"));
    cols.bindAll(cluster);
    while (cols.step())
        SqlStmt(db, QStringLiteral("INSERT INTO \"vm$ind_columns\" VALUES (?, ?, ?, NULL, 'ASC')"))
            .bindAll(id, cols.integer(0), cols.text(1))
            .run();
}

} // namespace

std::optional<EngineError> executeCodeDdl(
    const CodeDdl &ddl, sqlite3 *db, LocalCatalog &catalog, const SessionEnv &env)
{
    const Ctx x {db, catalog, env};
    switch (ddl.action) {
    case CodeDdl::CreateCode:
        return createCode(x, ddl);
    case CodeDdl::CreateCluster:
        createCluster(x, ddl);
        return std::nullopt;
    case CodeDdl::CreateClusterIndex:
        createClusterIndex(x, ddl);
        return std::nullopt;
    case CodeDdl::AlterCode:
        return alterCode(x, ddl);
    case CodeDdl::DropCode:
        dropCode(x, ddl);
        return std::nullopt;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- for the table code

void setTableTriggersEnabled(sqlite3 *db, const QString &owner, const QString &table, bool enabled)
{
    SqlStmt(db,
        QStringLiteral("UPDATE \"vm$triggers\" SET status = ? WHERE table_owner = ? AND table_name = ? "
                       "AND base_object_type IN ('TABLE', 'VIEW')"))
        .bindAll(enabled ? QStringLiteral("ENABLED") : QStringLiteral("DISABLED"), owner, table)
        .run();
}

void dropTableTriggers(sqlite3 *db, const QString &owner, const QString &table)
{
    SqlStmt st(db,
        QStringLiteral("SELECT object_id FROM \"vm$triggers\" WHERE table_owner = ? AND table_name = ? "
                       "AND base_object_type IN ('TABLE', 'VIEW')"));
    st.bindAll(owner, table);
    QList<qint64> ids;
    while (st.step())
        ids << st.integer(0);
    for (qint64 id : ids)
        clearObject(db, id, false);
}

void recordClusterTable(sqlite3 *db, const QString &owner, const QString &cluster, const QString &table,
    const QStringList &tableColumns)
{
    SqlStmt cl(db,
        QStringLiteral("SELECT o.object_id, c.single_table FROM \"vm$objects\" o JOIN \"vm$clusters\" c ON "
                       "c.object_id = o.object_id "
                       "WHERE o.owner = ? AND o.object_name = ? AND o.object_type = 'CLUSTER'"));
    cl.bindAll(owner, cluster);
    if (!cl.step())
        fail(943, QStringLiteral("cluster does not exist"));
    const qint64 id = cl.integer(0);
    if (cl.text(1) == QLatin1String("Y")
        && queryValue(db,
            QStringLiteral(
                "SELECT 1 FROM \"vm$clu_columns\" WHERE owner = ? AND cluster_name = ? AND table_name <> ?"),
            {owner, cluster, table})
               .isValid())
        fail(25136, QStringLiteral("this cluster can contain only one table"));
    SqlStmt key(
        db, QStringLiteral("SELECT column_name FROM \"vm$columns\" WHERE object_id = ? ORDER BY column_id"));
    key.bindAll(id);
    QStringList keyColumns;
    while (key.step())
        keyColumns << key.text(0);
    if (keyColumns.size() != tableColumns.size())
        fail(944, QStringLiteral("insufficient number of clustered columns"));
    SqlStmt(db,
        QStringLiteral(
            "DELETE FROM \"vm$clu_columns\" WHERE owner = ? AND cluster_name = ? AND table_name = ?"))
        .bindAll(owner, cluster, table)
        .run();
    for (int i = 0; i < keyColumns.size(); ++i)
        SqlStmt(db, QStringLiteral("INSERT INTO \"vm$clu_columns\" VALUES (?, ?, ?, ?, ?, ?)"))
            .bindAll(owner, cluster, keyColumns[i], table, tableColumns[i], i + 1)
            .run();
}

void invalidateDependents(sqlite3 *db, const QString &owner, const QString &name)
{
    QSet<qint64> done;
    QList<QPair<QString, QString>> todo {qMakePair(owner, name)};
    while (!todo.isEmpty()) {
        const auto ref = todo.takeFirst();
        SqlStmt st(db,
            QStringLiteral("SELECT DISTINCT o.object_id, o.owner, o.object_name FROM \"vm$dependencies\" d "
                           "JOIN \"vm$objects\" o ON o.object_id = d.object_id WHERE d.referenced_owner = ? "
                           "AND d.referenced_name = ?"));
        st.bindAll(ref.first, ref.second);
        while (st.step()) {
            const qint64 id = st.integer(0);
            if (done.contains(id))
                continue;
            done.insert(id);
            todo << qMakePair(st.text(1), st.text(2));
        }
    }
    for (qint64 id : done)
        SqlStmt(db, QStringLiteral("UPDATE \"vm$objects\" SET status = 'INVALID' WHERE object_id = ?"))
            .bindAll(id)
            .run();
}

void recordDependency(
    sqlite3 *db, qint64 objectId, const QString &refOwner, const QString &refName, const QString &refType)
{
    SqlStmt(db, QStringLiteral("INSERT INTO \"vm$dependencies\" VALUES (?, ?, ?, ?, NULL, 'HARD')"))
        .bindAll(objectId, refOwner, refName, refType)
        .run();
}

// ---------------------------------------------------------------- dictionary

namespace {

#define CODE_OBJECT "JOIN \"vm$objects\" o ON o.object_id = "
#define COPT(key, dflt) "ora_opt(c.options, '" key "', " dflt ")"

const DictionaryFamily kCodeFamilies[] = {
    {"SOURCE", "OWNER", "NAME",
        "OWNER VARCHAR2(128), NAME VARCHAR2(128), TYPE VARCHAR2(12), LINE NUMBER, TEXT VARCHAR2(4000), "
        "ORIGIN_CON_ID NUMBER",
        "SELECT o.owner, o.object_name, o.object_type, s.line, s.text, 0 FROM \"vm$source\" s " CODE_OBJECT
        "s.object_id"},
    {"ERRORS", "OWNER", "NAME",
        "OWNER VARCHAR2(128), NAME VARCHAR2(128), TYPE VARCHAR2(12), SEQUENCE NUMBER, LINE NUMBER, POSITION "
        "NUMBER, TEXT VARCHAR2(4000), "
        "ATTRIBUTE VARCHAR2(9), MESSAGE_NUMBER NUMBER, ORIGIN_CON_ID NUMBER",
        "SELECT o.owner, o.object_name, o.object_type, e.sequence, e.line, e.position, e.text, e.attribute, "
        "e.message_number, 0 "
        "FROM \"vm$errors\" e " CODE_OBJECT "e.object_id"},
    {"ARGUMENTS", "OWNER", nullptr,
        "OWNER VARCHAR2(128), OBJECT_NAME VARCHAR2(128), PACKAGE_NAME VARCHAR2(128), OBJECT_ID NUMBER, "
        "OVERLOAD VARCHAR2(40), "
        "SUBPROGRAM_ID NUMBER, ARGUMENT_NAME VARCHAR2(128), POSITION NUMBER, SEQUENCE NUMBER, DATA_LEVEL "
        "NUMBER, DATA_TYPE VARCHAR2(30), "
        "DEFAULTED VARCHAR2(1), DEFAULT_VALUE LONG, DEFAULT_LENGTH NUMBER, IN_OUT VARCHAR2(9), DATA_LENGTH "
        "NUMBER, DATA_PRECISION NUMBER, "
        "DATA_SCALE NUMBER, RADIX NUMBER, CHARACTER_SET_NAME VARCHAR2(44), TYPE_OWNER VARCHAR2(128), "
        "TYPE_NAME VARCHAR2(128), "
        "TYPE_SUBNAME VARCHAR2(128), TYPE_LINK VARCHAR2(128), TYPE_OBJECT_TYPE VARCHAR2(7), PLS_TYPE "
        "VARCHAR2(128), CHAR_LENGTH NUMBER, "
        "CHAR_USED VARCHAR2(1), ORIGIN_CON_ID NUMBER",
        "SELECT o.owner, a.object_name, CASE WHEN o.object_type IN ('PACKAGE', 'TYPE') THEN o.object_name "
        "END, o.object_id, a.overload, "
        "a.subprogram_id, a.argument_name, a.position, a.sequence, 0, a.data_type, a.defaulted, "
        "a.default_value, length(a.default_value), "
        "a.in_out, a.data_length, a.data_precision, a.data_scale, CASE WHEN a.data_type IN ('NUMBER', "
        "'FLOAT') THEN 10 END, "
        "CASE WHEN a.char_used IS NOT NULL THEN 'CHAR_CS' END, a.type_owner, a.type_name, a.type_subname, "
        "NULL, "
        "CASE WHEN a.type_name IS NOT NULL AND a.type_subname IS NULL THEN 'TYPE' WHEN a.type_subname IS NOT "
        "NULL THEN 'PACKAGE' END, "
        "a.pls_type, a.char_length, a.char_used, 0 FROM \"vm$arguments\" a " CODE_OBJECT "a.object_id"},
    {"PROCEDURES", "OWNER", "OBJECT_NAME",
        "OWNER VARCHAR2(128), OBJECT_NAME VARCHAR2(128), PROCEDURE_NAME VARCHAR2(128), OBJECT_ID NUMBER, "
        "SUBPROGRAM_ID NUMBER, "
        "OVERLOAD VARCHAR2(40), OBJECT_TYPE VARCHAR2(13), AGGREGATE VARCHAR2(3), PIPELINED VARCHAR2(3), "
        "IMPLTYPEOWNER VARCHAR2(128), "
        "IMPLTYPENAME VARCHAR2(128), PARALLEL VARCHAR2(3), INTERFACE VARCHAR2(3), DETERMINISTIC VARCHAR2(3), "
        "AUTHID VARCHAR2(12), "
        "RESULT_CACHE VARCHAR2(3), ORIGIN_CON_ID NUMBER, POLYMORPHIC VARCHAR2(5)",
        "SELECT o.owner, o.object_name, p.procedure_name, o.object_id, p.subprogram_id, p.overload, "
        "o.object_type, "
        "CASE WHEN instr(p.flags, ' AGGREGATE ') > 0 THEN 'YES' ELSE 'NO' END, "
        "CASE WHEN instr(p.flags, ' PIPELINED ') > 0 THEN 'YES' ELSE 'NO' END, NULL, NULL, "
        "CASE WHEN instr(p.flags, ' PARALLEL_ENABLE ') > 0 THEN 'YES' ELSE 'NO' END, 'NO', "
        "CASE WHEN instr(p.flags, ' DETERMINISTIC ') > 0 THEN 'YES' ELSE 'NO' END, p.authid, "
        "CASE WHEN instr(p.flags, ' RESULT_CACHE ') > 0 THEN 'YES' ELSE 'NO' END, 0, NULL FROM "
        "\"vm$procedures\" p " CODE_OBJECT "p.object_id"},
    {"DEPENDENCIES", "OWNER", "NAME",
        "OWNER VARCHAR2(128), NAME VARCHAR2(128), TYPE VARCHAR2(19), REFERENCED_OWNER VARCHAR2(128), "
        "REFERENCED_NAME VARCHAR2(128), "
        "REFERENCED_TYPE VARCHAR2(19), REFERENCED_LINK_NAME VARCHAR2(128), DEPENDENCY_TYPE VARCHAR2(4)",
        "SELECT o.owner, o.object_name, o.object_type, d.referenced_owner, d.referenced_name, "
        "d.referenced_type, d.referenced_link_name, "
        "d.dependency_type FROM \"vm$dependencies\" d " CODE_OBJECT "d.object_id"},
    {"TYPES", "OWNER", "TYPE_NAME",
        "OWNER VARCHAR2(128), TYPE_NAME VARCHAR2(128), TYPE_OID RAW(16), TYPECODE VARCHAR2(128), ATTRIBUTES "
        "NUMBER, METHODS NUMBER, "
        "PREDEFINED VARCHAR2(3), INCOMPLETE VARCHAR2(3), FINAL VARCHAR2(3), INSTANTIABLE VARCHAR2(3), "
        "SUPERTYPE_OWNER VARCHAR2(128), "
        "SUPERTYPE_NAME VARCHAR2(128), LOCAL_ATTRIBUTES NUMBER, LOCAL_METHODS NUMBER, TYPEID RAW(16)",
        "SELECT o.owner, o.object_name, t.type_oid, t.typecode, t.attributes, t.methods, 'NO', t.incomplete, "
        "t.final, t.instantiable, "
        "t.supertype_owner, t.supertype_name, t.local_attributes, t.local_methods, NULL FROM \"vm$types\" "
        "t " CODE_OBJECT "t.object_id"},
    {"TYPE_ATTRS", "OWNER", "TYPE_NAME",
        "OWNER VARCHAR2(128), TYPE_NAME VARCHAR2(128), ATTR_NAME VARCHAR2(128), ATTR_TYPE_MOD VARCHAR2(7), "
        "ATTR_TYPE_OWNER VARCHAR2(128), "
        "ATTR_TYPE_NAME VARCHAR2(128), LENGTH NUMBER, PRECISION NUMBER, SCALE NUMBER, CHARACTER_SET_NAME "
        "VARCHAR2(44), ATTR_NO NUMBER, "
        "INHERITED VARCHAR2(3), CHAR_USED VARCHAR2(1)",
        "SELECT o.owner, o.object_name, a.attr_name, a.attr_type_mod, a.attr_type_owner, a.attr_type_name, "
        "a.length, a.precision, a.scale, "
        "CASE WHEN a.char_used IS NOT NULL THEN 'CHAR_CS' END, a.attr_no, a.inherited, a.char_used FROM "
        "\"vm$type_attrs\" a " CODE_OBJECT "a.type_id"},
    {"TYPE_METHODS", "OWNER", "TYPE_NAME",
        "OWNER VARCHAR2(128), TYPE_NAME VARCHAR2(128), METHOD_NAME VARCHAR2(128), METHOD_NO NUMBER, "
        "METHOD_TYPE VARCHAR2(6), "
        "PARAMETERS NUMBER, RESULTS NUMBER, FINAL VARCHAR2(3), INSTANTIABLE VARCHAR2(3), OVERRIDING "
        "VARCHAR2(3), INHERITED VARCHAR2(3)",
        "SELECT o.owner, o.object_name, m.method_name, m.method_no, m.method_type, m.parameters, m.results, "
        "m.final, m.instantiable, "
        "m.overriding, m.inherited FROM \"vm$type_methods\" m " CODE_OBJECT "m.type_id"},
    {"COLL_TYPES", "OWNER", "TYPE_NAME",
        "OWNER VARCHAR2(128), TYPE_NAME VARCHAR2(128), COLL_TYPE VARCHAR2(128), UPPER_BOUND NUMBER, "
        "ELEM_TYPE_MOD VARCHAR2(7), "
        "ELEM_TYPE_OWNER VARCHAR2(128), ELEM_TYPE_NAME VARCHAR2(128), LENGTH NUMBER, PRECISION NUMBER, SCALE "
        "NUMBER, "
        "CHARACTER_SET_NAME VARCHAR2(44), ELEM_STORAGE VARCHAR2(7), NULLS_STORED VARCHAR2(3), CHAR_USED "
        "VARCHAR2(1)",
        "SELECT o.owner, o.object_name, t.coll_type, t.upper_bound, t.elem_type_mod, t.elem_type_owner, "
        "t.elem_type_name, t.elem_length, "
        "t.elem_precision, t.elem_scale, CASE WHEN t.elem_char_used IS NOT NULL THEN 'CHAR_CS' END, NULL, "
        "t.nulls_stored, t.elem_char_used "
        "FROM \"vm$types\" t " CODE_OBJECT "t.object_id WHERE t.typecode = 'COLLECTION'"},
    {"TRIGGERS", "OWNER", nullptr,
        "OWNER VARCHAR2(128), TRIGGER_NAME VARCHAR2(128), TRIGGER_TYPE VARCHAR2(16), TRIGGERING_EVENT "
        "VARCHAR2(246), "
        "TABLE_OWNER VARCHAR2(128), BASE_OBJECT_TYPE VARCHAR2(18), TABLE_NAME VARCHAR2(128), COLUMN_NAME "
        "VARCHAR2(4000), "
        "REFERENCING_NAMES VARCHAR2(422), WHEN_CLAUSE VARCHAR2(4000), STATUS VARCHAR2(8), DESCRIPTION "
        "VARCHAR2(4000), "
        "ACTION_TYPE VARCHAR2(11), TRIGGER_BODY LONG, CROSSEDITION VARCHAR2(7), BEFORE_STATEMENT "
        "VARCHAR2(3), BEFORE_ROW VARCHAR2(3), "
        "AFTER_ROW VARCHAR2(3), AFTER_STATEMENT VARCHAR2(3), INSTEAD_OF_ROW VARCHAR2(3), FIRE_ONCE "
        "VARCHAR2(3), APPLY_SERVER_ONLY VARCHAR2(3)",
        "SELECT o.owner, o.object_name, t.trigger_type, t.triggering_event, t.table_owner, "
        "t.base_object_type, t.table_name, t.column_name, "
        "t.referencing_names, t.when_clause, t.status, t.description, t.action_type, t.trigger_body, 'NO', "
        "CASE WHEN t.trigger_type = 'BEFORE STATEMENT' THEN 'YES' ELSE 'NO' END, "
        "CASE WHEN t.trigger_type = 'BEFORE EACH ROW' THEN 'YES' ELSE 'NO' END, "
        "CASE WHEN t.trigger_type = 'AFTER EACH ROW' THEN 'YES' ELSE 'NO' END, "
        "CASE WHEN t.trigger_type = 'AFTER STATEMENT' THEN 'YES' ELSE 'NO' END, "
        "CASE WHEN t.trigger_type = 'INSTEAD OF' THEN 'YES' ELSE 'NO' END, 'YES', 'NO' FROM \"vm$triggers\" "
        "t " CODE_OBJECT "t.object_id"},
    {"TRIGGER_COLS", "TRIGGER_OWNER", nullptr,
        "TRIGGER_OWNER VARCHAR2(128), TRIGGER_NAME VARCHAR2(128), TABLE_OWNER VARCHAR2(128), TABLE_NAME "
        "VARCHAR2(128), "
        "COLUMN_NAME VARCHAR2(4000), COLUMN_LIST VARCHAR2(3), COLUMN_USAGE VARCHAR2(17)",
        "SELECT o.owner, o.object_name, t.table_owner, t.table_name, c.column_name, c.column_list, "
        "c.column_usage "
        "FROM \"vm$trigger_cols\" c JOIN \"vm$triggers\" t ON t.object_id = c.trigger_id " CODE_OBJECT
        "c.trigger_id"},
    {"CLUSTERS", "OWNER", "CLUSTER_NAME",
        "OWNER VARCHAR2(128), CLUSTER_NAME VARCHAR2(128), TABLESPACE_NAME VARCHAR2(30), PCT_FREE NUMBER, "
        "PCT_USED NUMBER, KEY_SIZE NUMBER, "
        "INI_TRANS NUMBER, MAX_TRANS NUMBER, INITIAL_EXTENT NUMBER, NEXT_EXTENT NUMBER, MIN_EXTENTS NUMBER, "
        "MAX_EXTENTS NUMBER, "
        "PCT_INCREASE NUMBER, FREELISTS NUMBER, FREELIST_GROUPS NUMBER, AVG_BLOCKS_PER_KEY NUMBER, "
        "CLUSTER_TYPE VARCHAR2(5), "
        "FUNCTION VARCHAR2(15), HASHKEYS NUMBER, DEGREE VARCHAR2(10), INSTANCES VARCHAR2(10), CACHE "
        "VARCHAR2(5), BUFFER_POOL VARCHAR2(7), "
        "FLASH_CACHE VARCHAR2(7), CELL_FLASH_CACHE VARCHAR2(7), SINGLE_TABLE VARCHAR2(5), DEPENDENCIES "
        "VARCHAR2(8)",
        "SELECT o.owner, o.object_name, c.tablespace_name, " COPT("PCTFREE", "10") ", " COPT(
            "PCTUSED", "40") ", c.key_size, " COPT("INITRANS", "2") ", " COPT("MAXTRANS",
            "255") ", ora_opt_bytes(c.options, 'INITIAL', 65536), "
                   "ora_opt_bytes(c.options, 'NEXT', 1048576), " COPT("MINEXTENTS", "1") ", " COPT(
                       "MAXEXTENTS", "2147483645") ", " COPT("PCTINCREASE", "NULL") ", " COPT("FREELISTS",
                       "NULL") ", " COPT("FREELIST GROUPS",
                       "NULL") ", NULL, c.cluster_type, "
                               "c.function, c.hashkeys, ora_lpad(" COPT("PARALLEL",
                                   "1") ", 10), ora_lpad('1', 10), "
                                        "ora_lpad(CASE WHEN instr(' ' || c.options || ' ', ' CACHE ') > 0 "
                                        "THEN 'Y' ELSE 'N' END, 5), " COPT("BUFFER_POOL",
                                            "'DEFAULT'") ", "
                                                         "'DEFAULT', 'DEFAULT', c.single_table, "
                                                         "CASE WHEN instr(' ' || c.options || ' ', ' "
                                                         "ROWDEPENDENCIES ') > 0 THEN 'ENABLED' ELSE "
                                                         "'DISABLED' END "
                                                         "FROM \"vm$clusters\" c " CODE_OBJECT "c.object_id"},
    {"CLU_COLUMNS", "OWNER", "CLUSTER_NAME",
        "OWNER VARCHAR2(128), CLUSTER_NAME VARCHAR2(128), CLU_COLUMN_NAME VARCHAR2(128), TABLE_NAME "
        "VARCHAR2(128), TAB_COLUMN_NAME VARCHAR2(4000)",
        "SELECT owner, cluster_name, clu_column_name, table_name, tab_column_name FROM \"vm$clu_columns\""},
    {"CLUSTER_HASH_EXPRESSIONS", "OWNER", "CLUSTER_NAME",
        "OWNER VARCHAR2(128), CLUSTER_NAME VARCHAR2(128), HASH_EXPRESSION LONG",
        "SELECT o.owner, o.object_name, c.hash_expression FROM \"vm$clusters\" c " CODE_OBJECT
        "c.object_id WHERE c.hash_expression IS NOT NULL"},
};

#undef CODE_OBJECT
#undef COPT

} // namespace

void installCodeDictionary(sqlite3 *db, qint64 &nextObjectId)
{
    execSql(db, QString::fromLatin1(kCodeCatalogDdl));
    for (const DictionaryFamily &f : kCodeFamilies) {
        const QString name = QString::fromLatin1(f.name);
        const char *filter = nullptr;
        // Arguments belong to the package or type when there is one; triggers are also seen by
        // the owner of their table.
        if (name == QLatin1String("ARGUMENTS"))
            filter = "ora_visible(b.\"OWNER\", coalesce(b.\"PACKAGE_NAME\", b.\"OBJECT_NAME\"))";
        else if (name == QLatin1String("TRIGGERS"))
            filter = "(b.\"OWNER\" = ora_user() OR b.\"TABLE_OWNER\" = ora_user() OR "
                     "ora_visible(b.\"OWNER\", b.\"TABLE_NAME\"))";
        else if (name == QLatin1String("TRIGGER_COLS"))
            filter = "(b.\"TRIGGER_OWNER\" = ora_user() OR b.\"TABLE_OWNER\" = ora_user() OR "
                     "ora_visible(b.\"TRIGGER_OWNER\", b.\"TABLE_NAME\"))";
        addDictionaryFamily(db, nextObjectId, f, filter);
    }
    addDictionaryView(db, nextObjectId, QStringLiteral("PUBLIC_DEPENDENCY"),
        QStringLiteral("OBJECT_ID NUMBER, REFERENCED_OBJECT_ID NUMBER"),
        QStringLiteral(
            "SELECT DISTINCT d.object_id, o.object_id FROM \"vm$dependencies\" d JOIN \"vm$objects\" o "
            "ON o.owner = d.referenced_owner AND o.object_name = d.referenced_name AND o.object_type = "
            "d.referenced_type"),
        true, {QStringLiteral("PUBLIC_DEPENDENCY")});
}

} // namespace engine
