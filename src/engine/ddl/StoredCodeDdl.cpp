// Procedures, functions, packages and package bodies (see CodeDdl.h), and the analysis every
// kind of stored source goes through: the header as the compiler reads it (parameters, return
// types, clauses), the declarations of a package header, the balance of the blocks and the
// objects the source names. The rows it yields (ALL_SOURCE, ALL_ERRORS, ALL_PROCEDURES,
// ALL_ARGUMENTS, ALL_DEPENDENCIES) are written here; object types and triggers add their own
// through TypeDdl.cpp and TriggerDdl.cpp.
#include "engine/ddl/CodeDdlInternal.h"

#include "engine/catalog/LocalCatalog.h"
#include "engine/core/EngineTypes.h"
#include "engine/core/SqliteUtil.h"
#include "engine/functions/SqlFunctions.h"
#include "engine/plsql/BuiltinPackage.h"
#include "engine/plsql/PlsqlParser.h"

#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>
#include <functional>

namespace engine {
namespace codeddl {

// "PLS-00103: Encountered the symbol "X" when expecting ...", as the compiler words it.
QString encountered(const Token &t, const QString &expecting)
{
    // The End token is shown as end-of-file, since the compiler's message names it that way when
    // the source runs out; this is what a unit with too few ENDs reports.
    const QString symbol = t.type == Token::End ? QStringLiteral("end-of-file") : t.str();
    return QStringLiteral(
        "PLS-00103: Encountered the symbol \"%1\" when expecting one of the following:\n\n   %2\n")
        .arg(symbol, expecting);
}

// Ends the reading of a head by throwing. The token index travels with the text, and Analyzer::run
// catches the exception and turns the index into a line and column, so a head yields at most one
// syntax error of this sort.
[[noreturn]] void stop(const TokenCursor &c, const QString &expecting)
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
        // A blank goes only between two neighbouring words or numbers. The tokens VARCHAR2 ( 30
        // BYTE ) thus give "VARCHAR2(30 BYTE)", and REF EMP_T keeps the blank that resolveType
        // looks for after REF.
        if (i > from && wordLike(t[i]) && wordLike(t[i - 1]))
            out += QLatin1Char(' ');
        out += t[i].text;
    }
    return out;
}

// Tries the readings of a type text from the most specific to the least: %ROWTYPE, %TYPE, PL/SQL's
// own names, character types without a length, SQL types, object and collection types, then
// package types. The order matters because the first match returns. A text that fits none of them
// is no error here; it comes back as UNDEFINED.
TypeInfo resolveType(const Ctx &x, const QString &owner, const QString &text)
{
    TypeInfo t;
    const QString up = text.toUpper();
    if (up.endsWith(QLatin1String("%ROWTYPE"))) {
        t.dataType = QStringLiteral("PL/SQL RECORD");
        return t;
    }
    if (up.endsWith(QLatin1String("%TYPE"))) {
        // "SCOTT.EMP.SAL%TYPE" loses its last five characters and splits into three parts: owner
        // SCOTT, table EMP, column SAL. "EMP.SAL%TYPE" has two, so the unit's owner stands in for
        // the schema. A single part, as in a variable's %TYPE, names no column and ends as
        // UNDEFINED.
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
                // For NUMBER the column's length is dropped and -1 stands for "no value", as for a
                // NULL precision or scale; insertArgument turns the negative numbers into NULL.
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
    // The name as written stays in plsType while dataType takes the name it maps to: NATURAL gives
    // the data type BINARY_INTEGER and the PL/SQL type NATURAL.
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
    // The whole text is looked up, not the part before the parenthesis, so "VARCHAR2" matches here
    // while "VARCHAR2(30)" goes on to parseOraType, which reads its length.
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
        // A timestamp's precision and scale are not copied into the result; the type's own name is
        // all that is kept of it.
        if (ot.kind != OraType::Timestamp) {
            t.precision = ot.precision;
            t.scale = ot.scale;
        }
        // The length unit, C for characters or B for bytes, belongs to types with a declared
        // length. CLOB, NCLOB and LONG count as character types in OraType but have none, so they
        // are left out by name.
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
    // An unqualified type name is looked for in the unit owner's schema. The REF prefix has been
    // cut off by now, so the lookup sees the bare type name and typeMod alone decides that the
    // data type becomes REF.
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
    // For a name such as PKG.REC the package has to exist in the owner's schema; what PKG declares
    // is not read. The member's name is kept in typeSubname for the stored argument.
    if (parts.size() == 2 && objectId(x.db, owner, parts[0], QStringLiteral("PACKAGE")).isValid()) {
        t.dataType = QStringLiteral("PL/SQL RECORD");
        t.typeOwner = owner;
        t.typeName = parts[0];
        t.typeSubname = parts[1];
        return t;
    }
    // The name is kept beside UNDEFINED so that the stored argument still shows what the source
    // asked for.
    t.dataType = QStringLiteral("UNDEFINED");
    t.typeName = name;
    return t;
}

// A type at the cursor, read to the first stop word or symbol at depth 0.
TypeInfo readType(
    TokenCursor &c, const Lexed &lx, const Ctx &x, const QString &owner, const QSet<QString> &stopWords)
{
    // The start is remembered so that the type can be cut out as a range of tokens once its end is
    // known. A stop word counts only as an unquoted identifier: a type quoted as "IS" does not end
    // the reading. The cursor is left on the stop itself for the caller to read.
    const size_t from = c.index();
    skipTo(c, [&](const TokenCursor &k) {
        return k.op(",") || k.op(")") || k.op(";") || k.op(":=")
            || (k.peek().type == Token::Ident && stopWords.contains(k.peek().str()));
    });
    // Nothing lies between the start and the stop, as in "p IN , q NUMBER", so the type is absent
    // and the error points at the token found in its place.
    if (c.index() == from)
        stop(c, QStringLiteral("<an identifier> <a double-quoted delimited-identifier>"));
    return resolveType(x, owner, joinTokens(lx.tokens(), from, c.index()));
}

namespace {

// DEFAULT starts a parameter's default value. The other words cannot follow a parameter's type
// inside the list; ending there makes parameterList report a forgotten closing parenthesis at that
// word instead of taking the rest of the head as type text.
const QSet<QString> &parameterStops()
{
    static const QSet<QString> s = {QStringLiteral("DEFAULT"), QStringLiteral("IS"), QStringLiteral("AS"),
        QStringLiteral("BEGIN"), QStringLiteral("RETURN")};
    return s;
}

// The words that may follow a function's return type, mostly the clauses subprogramHead reads
// next. A clause added there needs its first word here too, or readType would swallow it into the
// type's text.
const QSet<QString> &returnStops()
{
    static const QSet<QString> s
        = {QStringLiteral("IS"), QStringLiteral("AS"), QStringLiteral("DETERMINISTIC"),
            QStringLiteral("PIPELINED"), QStringLiteral("PARALLEL_ENABLE"), QStringLiteral("RESULT_CACHE"),
            QStringLiteral("AUTHID"), QStringLiteral("AGGREGATE"), QStringLiteral("ACCESSIBLE"),
            QStringLiteral("DEFAULT"), QStringLiteral("SHARING"), QStringLiteral("USING")};
    return s;
}

// The cursor must stand on the opening parenthesis. The loop reads one parameter a turn and
// returns once the closing one is taken; other tokens in those places stop the analysis.
QList<Argument> parameterList(TokenCursor &c, const Lexed &lx, const Ctx &x, const QString &owner)
{
    QList<Argument> out;
    c.next(); // (
    for (;;) {
        // A name is required at the start of each turn, so an empty list "()" is an error, as is a
        // comma with nothing behind it.
        if (!c.isName(0))
            stop(c, QStringLiteral("<an identifier> <a double-quoted delimited-identifier> current"));
        Argument a;
        a.name = c.name();
        // The mode is one or two words: IN alone gives IN, IN followed by OUT gives IN/OUT.
        // Without a mode word the value that Argument starts with stays. NOCOPY is accepted after
        // any of these and not kept.
        if (c.acceptWord("IN"))
            a.inOut = c.acceptWord("OUT") ? QStringLiteral("IN/OUT") : QStringLiteral("IN");
        else if (c.acceptWord("OUT"))
            a.inOut = QStringLiteral("OUT");
        c.acceptWord("NOCOPY");
        a.type = readType(c, lx, x, owner, parameterStops());
        if (c.acceptOp(":=") || c.acceptWord("DEFAULT")) {
            // The default is cut from the source text rather than joined from tokens, so its
            // spacing and letter case are stored as they were typed.
            const size_t from = c.index();
            skipTo(c, [](const TokenCursor &k) { return k.op(",") || k.op(")"); });
            a.defaulted = true;
            a.defaultText = c.source(lx.text, from, c.index()).toString();
        }
        out << a;
        if (c.acceptOp(","))
            continue;
        if (c.acceptOp(")"))
            return out;
        stop(c, QStringLiteral(", ) := default"));
    }
}

} // namespace

// PROCEDURE|FUNCTION name [(params)] [RETURN type] [clauses], the kind word already read.
Subprogram subprogramHead(
    TokenCursor &c, const Lexed &lx, const Ctx &x, const QString &owner, bool function, Analysis *a)
{
    Subprogram s;
    s.function = function;
    if (!c.isName(0))
        stop(c, QStringLiteral("<an identifier> <a double-quoted delimited-identifier>"));
    s.name = c.name();
    if (c.op("("))
        s.args = parameterList(c, lx, x, owner);
    if (function) {
        if (!c.acceptWord("RETURN"))
            stop(c, QStringLiteral("( return"));
        // A function's return value goes into the list as an unnamed OUT argument and must be the
        // first one: storeAnalysis numbers a function's arguments from 0, so the return gets
        // position 0, and resolveStoredCall leaves that position out when it lists the parameters
        // a call may pass.
        Argument r;
        r.name.clear();
        r.inOut = QStringLiteral("OUT");
        // SELF AS RESULT, the return of an object type's constructor, names no type. OBJECT is
        // noted here, and storeAnalysis fills in the type's owner and name, which are not known
        // from this clause.
        if (c.word("SELF") && c.word("AS", 1) && c.word("RESULT", 2)) {
            c.skip(3);
            r.type.dataType = QStringLiteral("OBJECT");
        } else {
            r.type = readType(c, lx, x, owner, returnStops());
        }
        s.args.prepend(r);
    }
    // The clauses are taken in any order. The first token that starts none of them ends the head
    // and stays unread, which leaves IS, AS or ";" to the caller.
    for (;;) {
        if (c.acceptWord("DETERMINISTIC") || c.acceptWord("PIPELINED")) {
            s.flags << c.previous().str();
        } else if (c.acceptWord("PARALLEL_ENABLE") || c.acceptWord("RESULT_CACHE")) {
            s.flags << c.previous().str();
            if (c.acceptWord("RELIES_ON") || c.op("(")) {
                if (c.op("("))
                    skipTo(c, [](const TokenCursor &k) { return k.op(")"); });
                c.acceptOp(")");
            }
        } else if (c.acceptWord("AUTHID")) {
            const QString who = c.isName(0) ? c.name() : QString();
            // A package header passes no Analysis for the subprograms it declares, so an AUTHID
            // read within one of them does not change the package's own.
            if (a)
                a->authid = who == QLatin1String("CURRENT_USER") ? QStringLiteral("CURRENT_USER")
                                                                 : QStringLiteral("DEFINER");
        } else if (c.acceptWord("ACCESSIBLE")) {
            c.acceptWord("BY");
            if (c.op("("))
                skipTo(c, [](const TokenCursor &k) { return k.op(")"); });
            c.acceptOp(")");
        } else if (c.word("DEFAULT") && c.word("COLLATION", 1)) {
            // DEFAULT, COLLATION and the collation's name are three tokens. Both words are tested
            // before any is taken, because DEFAULT alone does not start this clause.
            c.skip(3);
        } else if (c.acceptWord("SHARING")) {
            c.acceptOp("=");
            c.next();
        } else if (c.acceptWord("AGGREGATE")) {
            // The flag is more than a stored property: Analyzer::subprogram looks for it to know
            // that AGGREGATE USING names an implementation type and that no IS or AS with a body
            // has to follow.
            s.flags << QStringLiteral("AGGREGATE");
            c.acceptWord("USING");
            QString o, n;
            if (c.isName(0))
                ownerAndName(c, o, n);
        } else {
            return s;
        }
    }
}

namespace {

// Blocks: every BEGIN, and IF, LOOP and CASE not closed as END IF / END LOOP / END CASE, needs
// an END; extra is the number of ENDs the unit's own frame adds (the package's END).
void checkBlocks(const Lexed &lx, size_t from, int extraMin, int extraMax, const QString &name, bool namedEnd,
    const std::function<void(size_t, const QString &, int)> &report)
{
    // Worked through "BEGIN IF a THEN b; END IF; END p;" with no extra END: BEGIN makes the depth
    // 1, IF 2, the first END 1 again, the IF behind it is skipped as part of END IF, and the last
    // END brings 0.
    const auto &t = lx.tokens();
    int depth = 0;
    size_t lastEnd = 0;
    // The loop stops before the last token, which is the end of the source and carries no word.
    for (size_t i = from; i + 1 < t.size(); ++i) {
        const Token &k = t[i];
        if (k.type != Token::Ident)
            continue;
        const bool afterEnd = i > 0 && t[i - 1].isWord("END");
        if (k.isWord("BEGIN") || ((k.isWord("IF") || k.isWord("LOOP") || k.isWord("CASE")) && !afterEnd)) {
            ++depth;
        } else if (k.isWord("END")) {
            // With extraMax at 1 the frame's own END is let through at depth 0 and leaves -1; a
            // further END would make the sum 0 and is one too many. The check comes before the
            // count so that the error points at that very END.
            if (depth + extraMax <= 0) {
                report(i, encountered(k, QStringLiteral("end not an identifier")), 103);
                return;
            }
            --depth;
            lastEnd = i;
        }
    }
    // Something opened was never closed. The error stands at the end of the source, because the
    // place where the END was forgotten cannot be told from the count.
    if (depth + extraMin > 0) {
        report(t.size() - 1,
            encountered(t.back(),
                QStringLiteral("begin case declare end exception exit for goto if loop mod null "
                               "pragma raise return select update while with")),
            103);
        return;
    }
    // Token 0 is the unit's kind word, so 0 can stand for "no END seen". Without an END, as after
    // AGGREGATE USING, there is no closing name or semicolon to check.
    if (lastEnd == 0)
        return;
    // The name after the last END is optional, but when given it has to be the unit's own. This is
    // asked only where namedEnd is set, which leaves out type bodies and simple triggers.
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
    // The token just before the end of the source has to be the semicolon that closes the unit.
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
    // Says whether the object exists and records it as a side effect. Found names go into seen, so
    // a table mentioned ten times gives one dependency. Bodies are not among the types asked for,
    // so a package's name leads to its header.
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
        // The unit's own name counts as found but gives no dependency; otherwise a recursive call
        // would make the unit depend on itself.
        if (!(o == owner && n == self))
            a.deps << Dependency {o, n, st.text(0)};
        return true;
    };
    for (size_t i = from; i + 1 < t.size(); ++i) {
        const Token &k = t[i];
        if (k.type != Token::Ident && k.type != Token::QuotedIdent)
            continue;
        // A name behind a dot was dealt with when its first part was read, or is a column or
        // member of it. Taken alone it could match an unrelated object of the schema.
        if (i > 0 && t[i - 1].isOp("."))
            continue;
        const QString n = k.str();
        if (t[i + 1].isOp(".") && i + 2 < t.size()
            && (t[i + 2].type == Token::Ident || t[i + 2].type == Token::QuotedIdent)) {
            const QString second = t[i + 2].str();
            // In "a.b" the first part is a schema only if such a user exists and owns b.
            // Otherwise, as for a package member or a table's column, the first part is looked up
            // by itself below, so PKG.PROC records a dependency on PKG.
            if (queryValue(x.db, QStringLiteral("SELECT 1 FROM \"vm$users\" WHERE username = ?"), {n})
                    .isValid()
                && lookup(n, second))
                continue;
        }
        // The owner's own object hides a public synonym of the same name, so PUBLIC is asked only
        // when the schema has none.
        if (!lookup(owner, n))
            lookup(QStringLiteral("PUBLIC"), n);
    }
}

// ---------------------------------------------------------------- the analysis

// Packages, procedures and the rest as the compiler would first see them: the header, the
// declarations of a package header, the balance of the blocks, the objects named.
class Analyzer
{
public:
    Analyzer(const Ctx &x, const QString &owner, const QString &kind, const QString &name,
        const QString &source, const QString &tableOwner, TriggerDef *trigger)
        : m_x(x)
        , m_owner(owner)
        , m_kind(kind)
        , m_name(name)
        , m_tableOwner(tableOwner)
        , m_trigger(trigger)
        , m_lx(source)
        , m_c(m_lx.tokens())
    { }

    Analysis run();

private:
    // Adds an error at a token. The index is held to the last token, so a position past the end
    // still maps to a line and column of the source.
    void report(size_t tok, const QString &text, int number)
    {
        const auto &t = m_lx.tokens();
        const auto lc = lineColumn(m_lx.text, t[std::min(tok, t.size() - 1)].pos);
        m_a.errors << CompileError {lc.first, lc.second, text, number};
    }
    // Lets checkBlocks, which knows nothing of the class, add its errors to this analysis. The
    // function holds a pointer to the Analyzer and must not be kept after it is gone.
    std::function<void(size_t, const QString &, int)> reporter()
    {
        return [this](size_t tok, const QString &text, int number) { report(tok, text, number); };
    }
    void specClauses();
    void isAs();

    // The part of each kind after the kind word; each sets where the code starts.
    void subprogram();
    void package();
    void body();
    void type();
    void trigger();

    // These references point at the caller's own objects, so an Analyzer must not live longer than
    // its constructor's arguments; analyze builds one, runs it and drops it in a single
    // expression.
    const Ctx &m_x;
    const QString &m_owner, &m_kind, &m_name, &m_tableOwner;
    TriggerDef *m_trigger;
    // Declared before the cursor on purpose: members are initialised in the order of declaration,
    // and the cursor is built from this one's tokens.
    Lexed m_lx;
    TokenCursor m_c;
    Analysis m_a;
    // Stays 0 when the head stops early. For a trigger this means that run collects names from the
    // whole source rather than from the body.
    size_t m_codeStart = 0;
};

Analysis Analyzer::run()
{
    using Part = void (Analyzer::*)();
    static const struct
    {
        const char *kind;
        Part part;
    } parts[] = {
        {"PROCEDURE", &Analyzer::subprogram},
        {"FUNCTION", &Analyzer::subprogram},
        {"PACKAGE", &Analyzer::package},
        {"PACKAGE BODY", &Analyzer::body},
        {"TYPE BODY", &Analyzer::body},
        {"TYPE", &Analyzer::type},
        {"TRIGGER", &Analyzer::trigger},
    };
    // A syntax error in the head ends the part for the kind but not the analysis: what was
    // gathered up to then is kept, and the dependencies are still collected, so that even an
    // invalid unit records the objects it names.
    try {
        codeKind(m_c);
        for (const auto &p : parts)
            if (m_kind == QLatin1String(p.kind)) {
                (this->*p.part)();
                break;
            }
    } catch (const CompileStop &s) {
        report(s.token, s.text, s.number);
    }
    if (m_kind != QLatin1String("TYPE")) {
        // Names in the header and the code: the objects the unit uses.
        const size_t from = m_kind == QLatin1String("TRIGGER") ? m_codeStart : 2;
        collectDependencies(m_x, m_lx, from, m_owner, m_name, m_a);
    }
    return m_a;
}

void Analyzer::specClauses()
{
    TokenCursor &c = m_c;
    for (;;) {
        if (c.acceptWord("AUTHID")) {
            // Anything but CURRENT_USER gives DEFINER. The value found here is stored on the
            // package's or type's own row and on those of its subprograms.
            m_a.authid
                = c.acceptWord("CURRENT_USER") ? QStringLiteral("CURRENT_USER") : QStringLiteral("DEFINER");
            c.acceptWord("DEFINER");
        } else if (c.word("DEFAULT") && c.word("COLLATION", 1)) {
            c.skip(3);
        } else if (c.acceptWord("ACCESSIBLE")) {
            c.acceptWord("BY");
            skipTo(c, [](const TokenCursor &k) { return k.op(")"); });
            c.acceptOp(")");
        } else if (c.acceptWord("SHARING")) {
            c.acceptOp("=");
            c.next();
        } else {
            return;
        }
    }
}

void Analyzer::isAs()
{
    if (!m_c.acceptWord("IS") && !m_c.acceptWord("AS"))
        stop(m_c, QStringLiteral("is as authid accessible default sharing"));
}

void Analyzer::subprogram()
{
    Subprogram s = subprogramHead(m_c, m_lx, m_x, m_owner, m_kind == QLatin1String("FUNCTION"), &m_a);
    // The name of a standalone unit is that of its object, so its row in vm$procedures carries
    // none; only packages and types store a name for each subprogram.
    s.name.clear();
    m_a.subs << s;
    if (!s.flags.contains(QStringLiteral("AGGREGATE")))
        isAs();
    m_codeStart = m_c.index();
    checkBlocks(m_lx, m_codeStart, 0, 0, m_name, true, reporter());
}

// A package header: the subprograms it declares.
void Analyzer::package()
{
    TokenCursor &c = m_c;
    c.name();
    specClauses();
    isAs();
    m_codeStart = c.index();
    // One declaration a turn, read up to its semicolon. Types, variables and cursors are passed
    // over, while a procedure or function first gives its head. The loop ends at END, at the end
    // of the source, or when no semicolon follows; checkBlocks then reports an END that is not
    // there.
    while (!c.atEnd() && !c.word("END")) {
        if (c.word("PROCEDURE") || c.word("FUNCTION")) {
            const bool function = c.next().isWord("FUNCTION");
            m_a.subs << subprogramHead(c, m_lx, m_x, m_owner, function, nullptr);
        }
        if (!skipTo(c, [](const TokenCursor &k) { return k.op(";"); }))
            break;
        c.next();
    }
    // A package header opens no BEGIN, so its closing END has to be supplied as the one extra: the
    // depth ends at -1, and -1 + 1 gives the balance of 0.
    checkBlocks(m_lx, m_codeStart, 1, 1, m_name, true, reporter());
}

// A package or type body, which needs its header.
void Analyzer::body()
{
    const size_t nameToken = m_c.index();
    m_c.name();
    // "PACKAGE BODY" gives PACKAGE and "TYPE BODY" gives TYPE, the kind under which the header is
    // stored.
    const QString header = m_kind.section(QLatin1Char(' '), 0, 0);
    if (!objectId(m_x.db, m_owner, m_name, header).isValid()) {
        // A body without its header gets two errors, the second without a number, yet its own text
        // is still read and its blocks checked. Having errors, it is not passed on to the PL/SQL
        // compiler by compileBody.
        report(nameToken,
            QStringLiteral("PLS-00304: cannot compile body of '%1' without its specification").arg(m_name),
            304);
        report(nameToken, QStringLiteral("PL/SQL: Compilation unit analysis terminated"), 0);
    } else {
        // Recorded outright because collectDependencies leaves out the unit's own name, which a
        // body shares with its header.
        m_a.deps << Dependency {m_owner, m_name, header};
    }
    specClauses();
    isAs();
    m_codeStart = m_c.index();
    const bool package = m_kind == QLatin1String("PACKAGE BODY");
    // A package body may have an initialisation part whose BEGIN shares its END with the package.
    // With that part the depth ends at 0, without it at -1, and the range 0 to 1 takes both. A
    // type body has no such part and needs exactly one END of its own.
    checkBlocks(m_lx, m_codeStart, package ? 0 : 1, 1, m_name, package, reporter());
}

void Analyzer::type()
{
    m_c.name();
    typeSpec(m_c, m_lx, m_x, m_owner, m_name, m_a);
    m_codeStart = m_c.index();
    // Has to follow typeSpec, which fills the analysis this call works on.
    typeDependencies(m_owner, m_name, m_a);
}

void Analyzer::trigger()
{
    TriggerDef t = triggerHead(m_x, m_c, m_lx, m_owner, m_tableOwner);
    m_codeStart = t.bodyStart;
    // A trigger that calls a procedure has no blocks to balance. A compound trigger has a frame
    // with an END of its own, which may repeat the trigger's name; a simple one is a plain block.
    if (!t.call)
        checkBlocks(
            m_lx, m_codeStart, t.compound ? 1 : 0, t.compound ? 1 : 0, m_name, t.compound, reporter());
    if (!t.tableName.isEmpty())
        m_a.deps << Dependency {t.tableOwner, t.tableName, t.baseType};
    // An empty subprogram makes storeAnalysis write one row for the trigger in vm$procedures; it
    // skips the arguments for this kind.
    m_a.subs << Subprogram();
    // Reached only when the head was read to its end. After a syntax error the caller's definition
    // stays as it was passed in.
    if (m_trigger)
        *m_trigger = t;
}

Analysis analyze(const Ctx &x, const QString &owner, const QString &kind, const QString &name,
    const QString &source, const QString &tableOwner, TriggerDef *trigger = nullptr)
{
    return Analyzer(x, owner, kind, name, source, tableOwner, trigger).run();
}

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
    // The order is essential, since the rows are joined without any separator and carry their own
    // newlines.
    SqlStmt st(db, QStringLiteral("SELECT text FROM \"vm$source\" WHERE object_id = ? ORDER BY line"));
    st.bindAll(id);
    QString out;
    while (st.step())
        out += st.text(0);
    return out;
}

QString flagsText(const QStringList &flags)
{
    // The flags are set between blanks, for example " DETERMINISTIC PIPELINED ", so that each
    // stands as a whole word with a blank on either side. No flags give an empty text, which the
    // caller stores as NULL.
    return flags.isEmpty() ? QString() : QLatin1Char(' ') + flags.join(QLatin1Char(' ')) + QLatin1Char(' ');
}

void insertArgument(SqlStmt &ins, qint64 id, int subId, const QString &objectName, const QVariant &overload,
    const Argument &arg, int position, int sequence)
{
    const TypeInfo &t = arg.type;
    ins.reset();
    // The INSERT names no columns, so the numbers have to follow the column order of vm$arguments.
    // The character length, value 19, is 0 for types without a length unit; elsewhere a length
    // below 0 is raised to 0.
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
    // What an earlier compilation left is removed first, so compiling a unit again replaces its
    // rows instead of adding to them.
    for (const char *t : {"vm$errors", "vm$procedures", "vm$arguments", "vm$dependencies"})
        SqlStmt(db, QStringLiteral("DELETE FROM \"%1\" WHERE object_id = ?").arg(QLatin1String(t)))
            .bindAll(id)
            .run();
    int seq = 0;
    for (const CompileError &e : a.errors)
        SqlStmt(db, QStringLiteral("INSERT INTO \"vm$errors\" VALUES (?, ?, ?, ?, ?, 'ERROR', ?)"))
            .bindAll(id, ++seq, e.line, e.position, e.text, e.number)
            .run();
    // An update alone, so the object's row has to exist before this is called. One error of any
    // kind is enough to make the unit INVALID.
    SqlStmt(db, QStringLiteral("UPDATE \"vm$objects\" SET status = ? WHERE object_id = ?"))
        .bindAll(a.errors.isEmpty() ? QStringLiteral("VALID") : QStringLiteral("INVALID"), id)
        .run();
    QSet<QString> seen;
    for (const Dependency &d : a.deps) {
        // The analysis may name the same object twice, for instance a trigger's table that its
        // body also reads. The type is part of the key because a header and its body share owner
        // and name.
        const QString key = d.owner + QLatin1Char('.') + d.name + QLatin1Char('.') + d.type;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        recordDependency(db, id, d.owner, d.name, d.type);
    }
    const bool container = kind == QLatin1String("PACKAGE") || kind == QLatin1String("TYPE");
    // A body's subprograms are described by its header, so a body has errors, a status and
    // dependencies but no rows for procedures or arguments.
    if (kind.endsWith(QLatin1String(" BODY")))
        return;
    if (container)
        SqlStmt(db, QStringLiteral("INSERT INTO \"vm$procedures\" VALUES (?, 0, NULL, NULL, NULL, ?)"))
            .bindAll(id, a.authid)
            .run();
    SqlStmt proc(db, QStringLiteral("INSERT INTO \"vm$procedures\" VALUES (?, ?, ?, ?, ?, ?)"));
    SqlStmt arg(
        db, QStringLiteral("INSERT INTO \"vm$arguments\" VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    // The number of subprograms with one name has to be known before the first is written, as a
    // name that occurs once gets no overload number. For PUT, PUT, GET the rows take the numbers 1
    // and 2 for PUT and NULL for GET, with the subprogram ids 1, 2 and 3.
    QHash<QString, int> count, seenName;
    for (const Subprogram &s : a.subs)
        ++count[s.name];
    for (int i = 0; i < a.subs.size(); ++i) {
        const Subprogram &s = a.subs[i];
        // Ids start at 1 because 0 is the row of the package or type itself.
        const int subId = i + 1;
        const QVariant overload
            = container && count[s.name] > 1 ? QVariant(QString::number(++seenName[s.name])) : QVariant();
        proc.reset();
        proc.bindAll(id, subId, container ? QVariant(s.name) : QVariant(), overload,
                nullIfEmpty(flagsText(s.flags)), a.authid)
            .run();
        // The subprograms of an invalid unit are listed but their arguments are not, since they
        // may have been read only in part.
        if (!a.errors.isEmpty() || kind == QLatin1String("TRIGGER"))
            continue;
        const QString objectName = container ? s.name : name;
        QList<Argument> args = s.args;
        // Methods called on an object take it as a hidden parameter. For a member function f(x)
        // the list becomes the return at position 0, SELF at 1 and x at 2; a procedure has no
        // return, so SELF comes first. Static methods get none.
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
            // Completes the return that subprogramHead read as SELF AS RESULT with the type being
            // defined.
            args[0].type.typeOwner = owner;
            args[0].type.typeName = name;
        }
        // Position and sequence differ by one for a function: its return has position 0 but
        // sequence 1. A procedure counts both from 1.
        int position = s.function ? 0 : 1, sequence = 0;
        for (const Argument &ar : args)
            insertArgument(arg, id, subId, objectName, overload, ar, position++, ++sequence);
    }
    if (kind == QLatin1String("TYPE") && a.type.present)
        storeTypeSpec(db, id, a);
}

// The word that goes into the name of the CREATE privilege to ask for. Functions, packages and
// package bodies share that of procedures, and a type body that of its type.
QString privilegeNoun(const QString &kind)
{
    if (kind.startsWith(QLatin1String("TYPE")))
        return QStringLiteral("TYPE");
    if (kind == QLatin1String("TRIGGER") || kind == QLatin1String("CLUSTER"))
        return kind;
    return QStringLiteral("PROCEDURE");
}

// The source as stored: from the kind word, the owner prefix of the name left out, a closing
// "/" line and trailing blanks removed.
QString storedSource(
    const QString &text, const std::vector<Token> &t, size_t kindToken, size_t ownerToken, size_t nameToken)
{
    // For "CREATE PROCEDURE scott.p IS" the text from PROCEDURE up to scott is joined to the text
    // from p on, giving "PROCEDURE p IS". The analysis relies on the kind word being token 0.
    // Without an owner both indexes are the same and nothing is cut out.
    QString src = ownerToken == nameToken
        ? text.mid(t[kindToken].pos)
        : text.mid(t[kindToken].pos, t[ownerToken].pos - t[kindToken].pos) + text.mid(t[nameToken].pos);
    // Repeats because removing a "/" line can bring blanks or another such line to the end. The
    // slash has to stand alone on a line after a newline, so one within the code's last line is
    // kept.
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

// What a call in unit (owner, kind, name) names: a standalone procedure or function of the
// owner, a member of one of its packages, or of a built-in package; the parameters of each
// overload from the stored arguments.
plsql::StoredCall resolveStoredCall(
    sqlite3 *db, const QString &owner, const QString &unitName, const QStringList &path, bool called)
{
    using plsql::StoredCall;
    // Returned unchanged, this passes no verdict and leaves the name to the compiler. The steps
    // below set a status only where the catalog gives an answer.
    StoredCall c;
    const auto anyObject = [db](const QString &o, const QString &n) {
        return queryValue(db,
            QStringLiteral(
                "SELECT 1 FROM \"vm$objects\" WHERE object_name = ? AND owner IN (?, 'PUBLIC') LIMIT 1"),
            {n, o})
            .isValid();
    };
    // The unit itself (a recursive call, or a package's own members): the compiler has them.
    const auto self = [&](const QString &n) { return n == unitName; };
    // A stored unit's verdict and, for a valid one, its subprograms (all of a package's named
    // member) with their parameters.
    const auto unit = [&](qint64 id, const QString &name, const QString &member) {
        const QString status
            = queryValue(db, QStringLiteral("SELECT status FROM \"vm$objects\" WHERE object_id = ?"), {id})
                  .toString();
        if (status != QLatin1String("VALID")) {
            // Invalid by its own errors; one only made stale by a change compiles again.
            if (queryValue(
                    db, QStringLiteral("SELECT 1 FROM \"vm$errors\" WHERE object_id = ? LIMIT 1"), {id})
                    .isValid()) {
                c.status = StoredCall::Invalid;
                c.object = owner + QLatin1Char('.') + name;
            }
            return;
        }
        // A standalone unit has a single nameless row, so its id is enough; for a package the
        // member's name picks out its overloads.
        SqlStmt sub(db,
            member.isEmpty()
                ? QStringLiteral("SELECT subprogram_id FROM \"vm$procedures\" WHERE object_id = ?")
                : QStringLiteral("SELECT subprogram_id FROM \"vm$procedures\" WHERE object_id = ? AND "
                                 "procedure_name = ?"));
        if (member.isEmpty())
            sub.bindAll(id);
        else
            sub.bindAll(id, member);
        std::vector<qint64> ids;
        while (sub.step())
            ids.push_back(sub.integer(0));
        c.status = StoredCall::Found;
        for (qint64 subId : ids) {
            // Position 0, a function's return, is left out because a call does not pass it. A
            // subprogram without parameters still adds an empty list, so that the number of
            // overloads stays right.
            SqlStmt arg(db,
                QStringLiteral(
                    "SELECT argument_name, defaulted FROM \"vm$arguments\" WHERE object_id = ? AND "
                    "subprogram_id = ? AND position > 0 ORDER BY sequence"));
            arg.bindAll(id, subId);
            std::vector<std::pair<QString, bool>> params;
            while (arg.step())
                params.emplace_back(arg.text(0), arg.text(1) == QLatin1String("Y"));
            c.overloads.push_back(std::move(params));
        }
    };
    const auto standalone = [&](const QString &n) {
        for (const char *type : {"PROCEDURE", "FUNCTION"})
            if (const QVariant id = objectId(db, owner, n, QString::fromLatin1(type)); id.isValid()) {
                unit(id.toLongLong(), n, QString());
                return true;
            }
        return false;
    };
    // pkg.member (at is the member's index in path).
    const auto packageMember = [&](const QString &pkg, qsizetype at) {
        // True means that the package exists and settles the name, even if the verdict is Invalid
        // or NoMember. False lets the caller try other readings of the path.
        const QVariant id = objectId(db, owner, pkg, QStringLiteral("PACKAGE"));
        if (!id.isValid())
            return false;
        const QString &member = path[at];
        if (!queryValue(db,
                QStringLiteral(
                    "SELECT 1 FROM \"vm$procedures\" WHERE object_id = ? AND procedure_name = ? LIMIT 1"),
                {id, member})
                 .isValid()) {
            // Asked only for the package's own state, as the member has no rows. An invalid
            // package is reported as such; otherwise the result is thrown away, because a valid
            // package would come back as Found with no overloads.
            unit(id.toLongLong(), pkg, member);
            if (c.status == StoredCall::Invalid)
                return true;
            c = StoredCall();
            // A variable, constant, cursor or type of its header is no subprogram but is there.
            Lexed lx(readSource(db, id.toLongLong()));
            // Any mention of the name in the header counts as a declaration, which keeps the
            // verdict NoMember for names the header does not contain at all.
            for (const Token &t : lx.tokens())
                if ((t.type == Token::Ident || t.type == Token::QuotedIdent) && t.str() == member)
                    return true;
            // A package waiting to be compiled again gets no verdict. For a valid one, component
            // tells which part of the path failed: 1 in pkg.member, 2 in owner.pkg.member.
            if (queryValue(db, QStringLiteral("SELECT status FROM \"vm$objects\" WHERE object_id = ?"), {id})
                    .toString()
                == QLatin1String("VALID")) {
                c.status = StoredCall::NoMember;
                c.component = int(at);
            }
            return true;
        }
        unit(id.toLongLong(), pkg, member);
        return true;
    };
    const auto builtinMember = [&](const QString &pkg, qsizetype at) {
        // Built-in packages come from the engine's own table and not from the catalog, so
        // vm$objects is not asked about them.
        const BuiltinPackage *b = findBuiltinPackage(pkg);
        if (!b)
            return false;
        // Its constants stand as values; a call must name one of its procedures.
        if (called && !b->find(path[at])) {
            c.status = StoredCall::NoMember;
            c.component = int(at);
        }
        return true;
    };
    const QString &first = path.first();
    if (self(first))
        return c;
    if (path.size() == 1) {
        if (!standalone(first) && !anyObject(owner, first))
            c.status = StoredCall::Missing;
        return c;
    }
    if (path.size() == 2) {
        if (first == owner) {
            if (!self(path[1]) && !standalone(path[1]) && !anyObject(owner, path[1]))
                c.status = StoredCall::Missing;
            return c;
        }
        // The order sets the precedence: a package of the owner, then any object of the owner or
        // PUBLIC, so that a table or sequence before the dot is left alone, and last a built-in
        // package.
        if (packageMember(first, 1) || anyObject(owner, first) || builtinMember(first, 1))
            return c;
        // The first part may still be another schema. If it owns at least one object the name gets
        // no verdict; a word that is neither object, package nor schema is Missing.
        if (!queryValue(db, QStringLiteral("SELECT 1 FROM \"vm$objects\" WHERE owner = ? LIMIT 1"), {first})
                 .isValid())
            c.status = StoredCall::Missing;
        return c;
    }
    // With three parts only owner.package.member and SYS.package.member are checked. Other paths,
    // and longer ones, come back without a verdict.
    if (path.size() == 3 && first == owner && !self(path[1]))
        packageMember(path[1], 2);
    else if (path.size() == 3 && first == QLatin1String("SYS"))
        builtinMember(path[1], 2);
    return c;
}

} // namespace

// ---------------------------------------------------------------- CREATE

// The PL/SQL compiler's verdict on a unit the analysis found sound: its errors, each at its
// line and column.
void compileBody(const Ctx &x, const QString &owner, const QString &kind, const QString &name,
    const QString &source, Analysis &a)
{
    // The compiler runs only on a unit the analysis found no fault with, so one mistake is not
    // reported twice in different words.
    if (!a.errors.isEmpty())
        return;
    QString header;
    if (kind == QLatin1String("PACKAGE BODY")) {
        const QVariant headerId = objectId(x.db, owner, name, QStringLiteral("PACKAGE"));
        if (!headerId.isValid())
            return;
        // A body is compiled together with its header's source, since it may use what the header
        // declares without declaring it again.
        header = readSource(x.db, headerId.toLongLong());
    }
    plsql::ParseOptions o = plsql::catalogOptions(x.catalog, owner);
    // A bare name must name a schema object of the unit's owner or a public synonym.
    o.storedName = [db = x.db, owner](const QString &n) {
        return queryValue(db,
            QStringLiteral(
                "SELECT 1 FROM \"vm$objects\" WHERE object_name = ? AND owner IN (?, 'PUBLIC') LIMIT 1"),
            {n, owner})
            .isValid();
    };
    o.storedCall = [db = x.db, owner, name](const QStringList &path, bool called) {
        return resolveStoredCall(db, owner, name, path, called);
    };
    for (const plsql::CompileError &error : plsql::compileStoredUnit(kind, source, header, o)) {
        CompileError e;
        e.line = error.pos.line;
        e.position = error.pos.column;
        e.text = error.text.trimmed();
        // "PLS-00201: ..." gives the characters 00201 and so the number 201. A text with another
        // prefix gets 0.
        e.number = e.text.startsWith(QLatin1String("PLS-")) ? e.text.mid(4, 5).toInt() : 0;
        a.errors << e;
    }
}

std::optional<EngineError> createCode(const Ctx &x, const CodeDdl &d)
{
    sqlite3 *db = x.db;
    const QString owner = d.owner.isEmpty() ? x.env.schema : d.owner;
    const QString &kind = d.objectType;
    const bool trigger = kind == QLatin1String("TRIGGER");
    // Asked before the catalog is looked at or changed, so a user without the privilege learns
    // nothing about existing names.
    requireCreate(x, owner, privilegeNoun(kind));

    // The head again, on the statement's own text (the parse kept no tokens).
    Lexed lx(d.text);
    TokenCursor c(lx.tokens());
    c.next();
    if (c.word("OR") && c.word("REPLACE", 1))
        c.skip(2);
    if (c.word("EDITIONABLE") || c.word("NONEDITIONABLE"))
        c.next();
    const size_t kindToken = c.index();
    codeKind(c);
    const size_t ownerToken = c.index();
    QString o, n;
    ownerAndName(c, o, n);
    // In "CREATE PACKAGE BODY scott.p AS" the kind is token 1, the owner token 3 and the name
    // token 5, the one just before the cursor once both are read. Without an owner the name stands
    // where the owner would.
    const size_t nameToken = o.isEmpty() ? ownerToken : c.index() - 1;
    const QString source = storedSource(d.text, lx.tokens(), kindToken, ownerToken, nameToken);

    QVariant existing = objectId(db, owner, d.name, kind);
    TriggerDef head;
    // Triggers have rules of their own for names and replacement, so checkTriggerCreate does the
    // checks that the other kinds get in the branches below.
    if (trigger) {
        head = checkTriggerCreate(x, d, lx, ownerToken, owner, existing);
    } else if (existing.isValid()) {
        if (!d.orReplace)
            fail(955, QStringLiteral("name is already used by an existing object"));
        if (kind == QLatin1String("TYPE") && typeHasDependents(db, owner, d.name))
            fail(2303, QStringLiteral("cannot drop or replace a type with type or table dependents"));
    } else if (!kind.endsWith(QLatin1String(" BODY")) && nameTaken(db, owner, d.name)) {
        fail(955, QStringLiteral("name is already used by an existing object"));
    }

    qint64 id;
    // Replacing keeps the object's id, so what refers to the unit by that id still does. A new
    // object gets its row here, before storeAnalysis has to set a status on it.
    if (existing.isValid()) {
        id = existing.toLongLong();
        clearObject(db, id, true);
        touch(db, id, true);
    } else {
        id = recordNewObject(db, owner, d.name, kind);
    }
    storeSource(db, id, source);
    TriggerDef def;
    // The source is analysed in its stored form, so the lines and columns of errors match the text
    // in vm$source and not the CREATE statement. A unit with errors is stored all the same, as
    // INVALID.
    Analysis a = analyze(x, owner, kind, d.name, source, head.tableOwner, trigger ? &def : nullptr);
    compileBody(x, owner, kind, d.name, source, a);
    storeAnalysis(x, id, owner, kind, d.name, a);
    if (trigger)
        storeTrigger(db, id, d.text, lx, ownerToken, head, def, source);
    // Callers depend on a package's header, never on its body: a new body leaves them
    // (and itself) as they are.
    if (existing.isValid() && !trigger && !kind.endsWith(QLatin1String(" BODY")))
        invalidateDependents(db, owner, d.name);
    // Handed back as a value once all is stored, whereas the refusals above end the statement
    // through fail before anything is written.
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
    // An id that is no longer there counts as success, as there is nothing left to compile.
    if (!o.step())
        return true;
    const QString owner = o.text(0), name = o.text(1), kind = o.text(2);
    // Has to be read before storeAnalysis, which deletes these rows. A name that no longer exists
    // is not found by the new analysis, so the old list is the one trace of it.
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
        // The lost dependency is kept, so a later compilation finds it in the list again and
        // repeats the error until the object is back.
        a.deps << d;
    }
    compileBody(x, owner, kind, name, source, a);
    storeAnalysis(x, id, owner, kind, name, a);
    touch(x.db, id, false);
    return a.errors.isEmpty();
}

std::optional<EngineError> alterCode(const Ctx &x, const CodeDdl &d)
{
    sqlite3 *db = x.db;
    const QString owner = d.owner.isEmpty() ? x.env.schema : d.owner;
    const QString &kind = d.objectType;
    // The header is asked for even when only the body is to be compiled; for kinds without a body
    // this is the unit itself.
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
        // The header goes first, because the body is checked against the header as it then stands.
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

void dropCode(const Ctx &x, const CodeDdl &d)
{
    sqlite3 *db = x.db;
    const QString owner = d.owner.isEmpty() ? x.env.schema : d.owner;
    const QString &kind = d.objectType;
    const QVariant id = objectId(db, owner, d.name, kind);
    if (!id.isValid())
        fail(4043, QStringLiteral("object %1 does not exist").arg(d.name));
    requireOwnOr(x, owner,
        kind.startsWith(QLatin1String("TYPE")) ? QStringLiteral("DROP ANY TYPE")
                                               : QStringLiteral("DROP ANY PROCEDURE"));
    // FORCE lifts this check alone. The dependents are then left in place and handed to
    // invalidateDependents below.
    if (kind == QLatin1String("TYPE") && !d.force && typeHasDependents(db, owner, d.name))
        fail(2303, QStringLiteral("cannot drop or replace a type with type or table dependents"));
    clearObject(db, id.toLongLong(), false);
    if (!kind.endsWith(QLatin1String(" BODY"))) {
        // A package or type header takes its body with it.
        const QVariant body = objectId(db, owner, d.name, kind + QStringLiteral(" BODY"));
        if (body.isValid())
            clearObject(db, body.toLongLong(), false);
        // Reached for headers and standalone units but not for a body dropped alone: its callers
        // depend on the header, which is still there.
        invalidateDependents(db, owner, d.name);
    }
}

} // namespace codeddl
} // namespace engine
