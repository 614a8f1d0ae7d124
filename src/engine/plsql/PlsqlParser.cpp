// The PL/SQL parser. It reads the tokens of the engine's SQL lexer with the shared token cursor,
// keeps a stack of scopes (one frame a block, loops nest inside their block's frame) and turns
// each name into a frame-and-slot reference as it reads it. Embedded SQL is cut from the source
// as written; the names in it that are PL/SQL variables are noted for the runner to bind.
#include "engine/plsql/PlsqlParser.h"

#include "engine/sql/SqlLexer.h"
#include "engine/sql/TokenCursor.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace engine::plsql {

// Turns PL/SQL text into the trees of PlsqlAst.h and, through compileStoredUnit, into a list of
// compile errors. The entry functions at the end tokenize a text, build a Parser on it, open the
// outermost frame and call the method for the unit's kind. That method descends through
// declarations, statements and expressions, which share the token position, the open scopes and
// the loop and nesting counts. An error is thrown as a CompileError. When the options carry an
// error list, the loops over declarations and statements catch it, list it and go on behind the
// construct that failed.
QString positionText(const SourcePos &pos)
{
    return QStringLiteral("line %1, column %2:").arg(pos.line).arg(pos.column);
}

namespace {

// What a declared name stands for while its scope is open. slot is its place in the frame of the
// block that declared it. A type name keeps -1, since it takes no storage, and an exception has a
// slot but a null type.
struct Symbol
{
    Decl::Kind kind = Decl::Variable;
    int slot = -1;
    TypePtr type;
    const Decl *decl = nullptr;
    int exceptionCode = 0;
};

// One level of visible names. A scope with frame set begins a new frame and adds to the distance
// lookup counts; one without it (a loop, a FORALL, a cursor's parameters) drops its names at its
// end but takes its slots from the same block. block is a plain pointer, so the block must outlive
// the scope.
struct Scope
{
    QHash<QString, Symbol> names;
    bool frame = false; // the first scope of a block's frame
    PlBlock *block = nullptr; // the frame's block, for slots
};

// postfix reads these words as methods after a dot, and there only when the value before the dot
// is a collection; on a record the same word is a field.
const QSet<QString> &collectionMethods()
{
    static const QSet<QString> m = {QStringLiteral("COUNT"), QStringLiteral("FIRST"), QStringLiteral("LAST"),
        QStringLiteral("NEXT"), QStringLiteral("PRIOR"), QStringLiteral("EXISTS"), QStringLiteral("EXTEND"),
        QStringLiteral("DELETE"), QStringLiteral("TRIM"), QStringLiteral("LIMIT")};
    return m;
}

// Functions of SQL whose arguments are not a plain list (CAST(x AS t), EXTRACT(YEAR FROM d),
// TRIM(LEADING ...)): evaluated by SQL as written.
const QSet<QString> &sqlSyntaxFunctions()
{
    static const QSet<QString> m = {QStringLiteral("CAST"), QStringLiteral("EXTRACT"), QStringLiteral("TRIM"),
        QStringLiteral("TREAT"), QStringLiteral("XMLELEMENT")};
    return m;
}

// Recursive descent over the token cursor: a reading method starts at the current token and leaves
// the cursor behind its construct. Failure is a throw, so a method that returns has read its
// construct whole. One parser serves one text, because the scopes and counts describe the place it
// has reached in it.
class Parser : public TokenCursor
{
public:
    Parser(const QString &source, const TokenList &tokens, const ParseOptions &options)
        : TokenCursor(tokens.tokens)
        , m_src(source)
        , m_options(options)
    {
        // The offset of each line's first character, beginning with 0. The list is ascending,
        // which the binary search in posOf needs.
        m_lineStarts.push_back(0);
        for (int i = 0; i < source.size(); ++i)
            if (source[i] == QLatin1Char('\n'))
                m_lineStarts.push_back(i + 1);
        // The unit's own subprograms, wherever declared: a bare name naming one is no error.
        const auto &t = tokens.tokens;
        // Runs over all the tokens before parsing, so a call may name a subprogram whose heading
        // comes later in the text. The set ignores scopes: a name declared anywhere in the unit
        // counts as known. Writing the bound as i + 1 < size keeps an empty token list from
        // wrapping round.
        for (size_t i = 0; i + 1 < t.size(); ++i)
            if ((t[i].isWord("PROCEDURE") || t[i].isWord("FUNCTION")) && isName(t[i + 1]))
                m_subprogramNames.insert(t[i + 1].str());
    }

    // A subprogram as its block's declaration.
    static Decl subprogramDecl(const std::shared_ptr<Subprogram> &sp)
    {
        // slot stays -1, as a subprogram takes no place in the frame. It is not entered in the
        // scope either, so lookup does not find it and primary reads its name as a Call.
        Decl d;
        d.kind = Decl::SubprogramDecl;
        d.name = sp->name;
        d.pos = sp->pos;
        d.subprogram = sp;
        return d;
    }

    // ---- going on after an error ----
    bool recovering() const { return m_options.errors != nullptr; }
    // Errors of the grammar end the parse; the others leave a declaration or statement that
    // can be passed over.
    static bool passable(const CompileError &e)
    {
        // The message's prefix decides, so a new grammar error has to begin with PLS-00103 if it
        // is to end the parse. PLS-00123 is the nesting limit, which ends it as well.
        return !e.text.startsWith(QLatin1String("PLS-00103"))
            && !e.text.startsWith(QLatin1String("PLS-00123"));
    }
    // State taken before a declaration or statement for passOver to put back: the token to skip
    // from, the place for the "ignored" line, and the numbers of open scopes and loops, which a
    // throw leaves as they stood at the error.
    struct Mark
    {
        size_t token;
        SourcePos pos;
        size_t scopes;
        int loops;
    };
    Mark mark() const { return {index(), here(), m_scopes.size(), m_loops}; }
    // Lists e with its "ignored" line and moves past the declaration or statement begun at m.
    void passOver(const CompileError &e, const Mark &m, const char *ignored)
    {
        // The "ignored" line goes in first: when it and the error have the same place, the stable
        // sort in compileStoredUnit keeps this order.
        m_options.errors->push_back({m.pos, QString::fromLatin1(ignored)});
        m_options.errors->push_back(e);
        // The throw has jumped over the popScope calls of the constructs it left. Their scopes may
        // point to blocks already freed, so they are dropped before anything takes a slot or looks
        // up a name.
        while (m_scopes.size() > m.scopes)
            m_scopes.pop_back();
        m_loops = m.loops;
        // Skipping begins at the construct's first token, not at the error, so that nesting can be
        // counted from zero. `IF a THEN b; END IF;` is at depth 1 at the semicolon after b and
        // ends at the last one.
        seek(m.token);
        int depth = 0;
        bool declaring = false; // DECLARE seen, its BEGIN not yet
        while (!atEnd()) {
            // END closes one level. An IF, LOOP or CASE after it is taken here, or it would open a
            // level again. With a name after it, as in `END p;`, the semicolon is left to the test
            // further down, which sees the lowered depth.
            if (acceptWord("END")) {
                if (word("IF") || word("LOOP") || word("CASE"))
                    skip();
                if (--depth <= 0 && acceptOp(";"))
                    return;
                continue;
            }
            if (word("DECLARE")) {
                declaring = true;
                ++depth;
            } else if (word("BEGIN")) {
                // DECLARE has opened the level for its whole block, so the BEGIN that belongs to
                // it adds none; a BEGIN without DECLARE opens its own.
                if (!declaring)
                    ++depth;
                declaring = false;
            } else if (word("IF") || word("LOOP") || word("CASE")) {
                ++depth;
            } else if (op(";") && depth <= 0) {
                skip();
                return;
            }
            skip();
        }
    }

    // What an expression is, where the tree alone tells: a condition, a value, or unknown.
    enum class Shape { Unknown, Condition, Value };
    // Unknown is the answer in doubt and passes both checks, so an error is raised just where the
    // tree proves a mismatch. Calls, fields, elements and binds fall to the default and are
    // Unknown.
    Shape shapeOf(const PlExpr &e) const
    {
        if (isConditionForm(e))
            return Shape::Condition;
        switch (e.kind) {
        case PlExpr::Literal:
            // NULL fits a condition and a value alike. An empty string literal arrives here as a
            // null value too.
            if (!e.value.isValid() || e.value.isNull())
                return Shape::Unknown;
            return e.value.typeId() == QMetaType::Bool ? Shape::Condition : Shape::Value;
        case PlExpr::Binary: {
            // Comparisons were answered above by isConditionForm, so arithmetic is left here. MOD
            // and REM are not in the set and stay Unknown.
            static const QSet<QString> arithmetic = {QStringLiteral("+"), QStringLiteral("-"),
                QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("||"), QStringLiteral("**")};
            return arithmetic.contains(e.name) ? Shape::Value : Shape::Unknown;
        }
        case PlExpr::SqlCode:
        case PlExpr::SqlErrm:
            return Shape::Value;
        case PlExpr::Var: {
            int up = 0;
            // The name is looked up again, so the answer holds for the scopes open now: the check
            // has to come before the expression's scope is popped. A cursor carries the record
            // type of its rows but has no shape.
            const Symbol *s = lookup(e.name, &up);
            if (!s || !s->type || s->kind == Decl::Cursor)
                return Shape::Unknown;
            if (s->type->kind == TypeSpec::Boolean)
                return Shape::Condition;
            if (s->type->kind == TypeSpec::Integer
                || (s->type->kind == TypeSpec::Scalar && s->type->ora.kind != OraType::Unknown))
                return Shape::Value;
            return Shape::Unknown;
        }
        default:
            return Shape::Unknown;
        }
    }
    // PLS-00382 where a condition stands for a value or a value for a condition.
    void expectShape(const PlExpr &e, bool condition) const
    {
        // The operands of AND, OR and NOT are tested first, at their own places: in `IF ok AND 5
        // THEN` the error points to the 5, not to the AND. They must be conditions even when the
        // whole stands where a value is wanted.
        if (condition && (e.kind == PlExpr::And || e.kind == PlExpr::Or || e.kind == PlExpr::Not))
            for (const PlExprPtr &a : e.args)
                expectShape(*a, true);
        const Shape s = shapeOf(e);
        // With n a NUMBER, `IF n THEN` gives Value while condition is true; the two sides differ
        // and the error is raised.
        if (s != Shape::Unknown && (s == Shape::Condition) != condition)
            errorAt(e.pos, QStringLiteral("PLS-00382: expression is of wrong type"));
    }
    // The same check against a declared type: BOOLEAN wants a condition, an integer or a known
    // scalar wants a value. Records, collections, cursors and scalars of unknown type are not
    // checked, nor is a null target, which a symbol without a type gives.
    void expectShape(const PlExpr &e, const TypePtr &target) const
    {
        if (!target)
            return;
        if (target->kind == TypeSpec::Boolean)
            expectShape(e, true);
        else if (target->kind == TypeSpec::Integer
            || (target->kind == TypeSpec::Scalar && target->ora.kind != OraType::Unknown))
            expectShape(e, false);
    }
    // checkCalled and checkStoredCall pass these names without asking the hooks in the options.
    static const QSet<QString> &builtinNames()
    {
        static const QSet<QString> builtins = {QStringLiteral("SYSDATE"), QStringLiteral("SYSTIMESTAMP"),
            QStringLiteral("USER"), QStringLiteral("UID"), QStringLiteral("CURRENT_DATE"),
            QStringLiteral("LOCALTIMESTAMP"), QStringLiteral("CURRENT_TIMESTAMP"),
            QStringLiteral("SESSIONTIMEZONE"), QStringLiteral("DBTIMEZONE"),
            QStringLiteral("RAISE_APPLICATION_ERROR"), QStringLiteral("ORA_SYSEVENT"),
            QStringLiteral("ORA_DICT_OBJ_TYPE"), QStringLiteral("ORA_DICT_OBJ_OWNER"),
            QStringLiteral("ORA_DICT_OBJ_NAME"), QStringLiteral("ORA_LOGIN_USER")};
        return builtins;
    }
    // A bare name that names nothing the unit can reach.
    // called: a call statement or a name given arguments, not a value named bare.
    void checkCalled(const PlExpr &e, bool called) const
    {
        // Without the storedName hook there is nothing to look a bare name up in, and a dotted
        // name has its own test, so both go straight to checkStoredCall.
        if (!m_options.storedName || e.kind != PlExpr::Call || e.path.size() != 1) {
            checkStoredCall(e, called);
            return;
        }
        const QString &n = e.path.first();
        // VM$ names are made by primary and postfix for constructs that are no plain call in the
        // source, so no declaration is looked for.
        if (n.startsWith(QLatin1String("VM$")) || builtinNames().contains(n))
            return;
        if (!m_subprogramNames.contains(n) && !m_options.storedName(n))
            errorAt(e.pos, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(n));
        checkStoredCall(e, called);
    }
    // A call of a stored unit or a package's member: it exists, is valid and takes the arguments.
    void checkStoredCall(const PlExpr &e, bool called) const
    {
        if (!m_options.storedCall || e.kind != PlExpr::Call || e.path.isEmpty())
            return;
        const QString &first = e.path.first();
        if (e.path.size() == 1 && (first.startsWith(QLatin1String("VM$")) || builtinNames().contains(first)))
            return;
        // A name qualified by an enclosing block's label or subprogram's name is the unit's own.
        if (e.path.size() > 1 && (m_subprogramNames.contains(first) || blockLabelFrames(first) >= 0))
            return;
        StoredCall c;
        if (e.path.size() == 1 && m_subprogramNames.contains(first)) {
            // The unit's own subprogram: the headings read so far of that name (a call comes
            // after the heading it calls).
            const auto known = m_headings.constFind(first);
            // No heading yet means that the call stands before the declaration it names, so its
            // arguments stay unchecked. They stay unchecked in an object type's member too: the
            // headings of members count SELF as a parameter, which a call does not write.
            if (known == m_headings.constEnd() || m_selfType)
                return;
            // From here on the unit's own subprogram is treated like a stored one that was found,
            // so one argument test serves both.
            c.status = StoredCall::Found;
            c.overloads = *known;
        } else {
            c = m_options.storedCall(e.path, called);
        }
        switch (c.status) {
        case StoredCall::Unchecked:
            return;
        case StoredCall::Missing:
            // A name of one part passes here, as checkCalled has its own error for a bare name
            // that nothing declares.
            if (e.path.size() > 1)
                errorAt(e.pos,
                    QStringLiteral("PLS-00201: identifier '%1' must be declared")
                        .arg(e.path.join(QLatin1Char('.'))));
            return;
        case StoredCall::NoMember: {
            // The component's column, the path written without blanks around its dots.
            SourcePos p = e.pos;
            // For PKG.RUN at column 5 and component 1 the loop adds 3 + 1, and the error points to
            // column 9. errorAt does not return, so this case cannot run on into the next one.
            for (int i = 0; i < c.component && i < e.path.size(); ++i)
                p.column += int(e.path[i].size()) + 1;
            errorAt(p,
                QStringLiteral("PLS-00302: component '%1' must be declared")
                    .arg(e.path.value(c.component, e.path.last())));
        }
        case StoredCall::Invalid:
            errorAt(e.pos, QStringLiteral("PLS-00905: object %1 is invalid").arg(c.object));
        case StoredCall::Found:
            break;
        }
        // An empty list says that the parameters are not known, so the arguments cannot be judged
        // and pass.
        if (c.overloads.empty())
            return;
        // Matches the arguments with one parameter list, given as pairs of name and has-default.
        // With A required and B defaulted, `p(1)` and `p(a => 1)` fit, `p(b => 1)` leaves A
        // without a value, and `p(1, a => 2)` gives A twice. The types are not compared.
        const auto takes = [&e](const std::vector<std::pair<QString, bool>> &params) {
            std::vector<bool> given(params.size(), false);
            for (qsizetype i = 0; i < e.argNames.size() || i < qsizetype(e.args.size()); ++i) {
                const QString formal = e.argNames.value(i);
                size_t at = params.size();
                if (formal.isEmpty()) {
                    at = size_t(i);
                } else {
                    for (size_t k = 0; k < params.size(); ++k)
                        if (params[k].first == formal)
                            at = k;
                }
                // at is still params.size() when a named formal matches no parameter, and is that
                // or more when there are too many positional arguments, so one test refuses both.
                if (at >= params.size() || given[at])
                    return false;
                given[at] = true;
            }
            for (size_t k = 0; k < params.size(); ++k)
                if (!given[k] && !params[k].second)
                    return false;
            return true;
        };
        for (const auto &params : c.overloads)
            if (takes(params))
                return;
        errorAt(e.pos,
            QStringLiteral("PLS-00306: wrong number or types of arguments in call to '%1'")
                .arg(e.path.last()));
    }

    SourcePos posOf(int offset) const
    {
        auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
        const int line = int(it - m_lineStarts.begin());
        return {line, offset - m_lineStarts[size_t(line - 1)] + 1};
    }
    // The place of the next token, so it has to be taken before the first token of a construct is
    // read.
    SourcePos here() const { return posOf(peek().pos); }

    [[noreturn]] void error(const QString &text) const { throw CompileError {here(), text}; }
    [[noreturn]] void errorAt(const SourcePos &p, const QString &text) const { throw CompileError {p, text}; }
    [[noreturn]] void unexpected(const QString &expecting) const
    {
        const Token &t = peek();
        QString symbol = t.type == Token::End ? QStringLiteral("end-of-file") : t.str();
        if (t.type == Token::String)
            symbol = QLatin1Char('\'') + symbol + QLatin1Char('\'');
        error(QStringLiteral(
            "PLS-00103: Encountered the symbol \"%1\" when expecting one of the following:\n\n   %2\n")
                  .arg(symbol, expecting));
    }
    // Takes the word or throws the grammar error naming it in lower case. For a word that may be
    // absent, acceptWord is the one to use.
    void need(const char *w)
    {
        if (!acceptWord(w))
            unexpected(QString::fromLatin1(w).toLower());
    }
    void needOp(const char *o)
    {
        if (!acceptOp(o))
            unexpected(QString::fromLatin1(o));
    }
    // A trigger's name for its new or old row, as written or as REFERENCING renamed it.
    bool isRowName(const QString &bind) const
    {
        return bind == m_options.newAlias || bind == m_options.oldAlias;
    }
    QString rowName(const QString &bind) const
    {
        // This tells new from anything else, so isRowName must have accepted the name first.
        return bind == m_options.newAlias ? QStringLiteral("NEW") : QStringLiteral("OLD");
    }
    QString ident()
    {
        if (!isName(peek()))
            unexpected(QStringLiteral("an identifier"));
        return next().str();
    }

    // ---- scopes ----
    void pushFrame(PlBlock *b)
    {
        // Slots now come from b's own counter, which goes on from where it stands: parsePackage
        // pushes one block twice, and the body's slots follow the header's. The caller has to keep
        // b alive while the scope is open.
        Scope s;
        s.frame = true;
        s.block = b;
        m_scopes.push_back(std::move(s));
    }
    void pushScope()
    {
        Scope s;
        // Takes over the block of the scope around it, so there must be one. Two loops in a row
        // get different slots, since the counter does not go back when a scope is popped.
        s.block = m_scopes.back().block;
        m_scopes.push_back(std::move(s));
    }
    void popScope() { m_scopes.pop_back(); }
    // Gives out the next free slot and leaves slotCount as the number of slots the frame needs.
    int newSlot() { return m_scopes.back().block->slotCount++; }
    // A name declared twice in one scope keeps the later symbol, since insert replaces the value.
    void declare(const QString &name, const Symbol &sym) { m_scopes.back().names.insert(name, sym); }

    // The symbol of a name, with the frames up to it.
    const Symbol *lookup(const QString &name, int *up) const
    {
        // The search goes from the innermost scope outwards, so an inner name hides an outer one.
        // Just the scopes that begin a frame add to the distance: seen from a nested block, a
        // variable of the block around it is 1 up, however many loops lie between. When nothing is
        // found, up is left as it was.
        int frames = 0;
        for (auto it = m_scopes.rbegin(); it != m_scopes.rend(); ++it) {
            auto f = it->names.constFind(name);
            if (f != it->names.constEnd()) {
                *up = frames;
                // This points into the scope's hash, so it must not be kept across a declare in
                // that scope or across its popScope.
                return &*f;
            }
            if (it->frame)
                ++frames;
        }
        // In a package body the header's names are tried last. Both parts use the same block as
        // their outermost frame: inside one of the body's subprograms two frames have been
        // counted, and a variable of the header is 2 - 1 = 1 up.
        if (m_outer) {
            auto f = m_outer->constFind(name);
            if (f != m_outer->constEnd()) {
                *up = std::max(0, frames - 1); // they live in the outermost frame
                return &*f;
            }
        }
        return nullptr;
    }
    // A label of an enclosing block: its frame's distance.
    int blockLabelFrames(const QString &label) const
    {
        // Counts frames as lookup does but compares block labels; -1 says that no enclosing block
        // has this one.
        int frames = 0;
        for (auto it = m_scopes.rbegin(); it != m_scopes.rend(); ++it) {
            if (it->frame) {
                if (it->block && it->block->label == label)
                    return frames;
                ++frames;
            }
        }
        return -1;
    }

    // ---- blocks ----
    std::shared_ptr<PlBlock> block(const QString &label, bool declareWord)
    {
        // The scope holds a plain pointer to b, which this shared_ptr keeps alive until popScope.
        // A throw from inside does not reach popScope, and passOver then drops the scope.
        auto b = std::make_shared<PlBlock>();
        b->label = label;
        b->pos = here();
        pushFrame(b.get());
        if (declareWord && acceptWord("DECLARE"))
            declarations(*b);
        blockRest(*b);
        popScope();
        return b;
    }
    // BEGIN ... [EXCEPTION ...], up to the END a block or a subprogram closes in its own way.
    void bodyAndHandlers(PlBlock &b)
    {
        need("BEGIN");
        // The list stops before EXCEPTION or END. END is left to the caller, because blockRest
        // skips a name after it while subprogram compares that name.
        b.body = statements({"EXCEPTION", "END"});
        if (acceptWord("EXCEPTION")) {
            b.hasHandlers = true;
            if (!word("WHEN"))
                unexpected(QStringLiteral("when"));
            while (acceptWord("WHEN")) {
                Handler h;
                do {
                    if (acceptWord("OTHERS")) {
                        // An empty list means OTHERS, so names read before it, as in `WHEN a OR
                        // OTHERS`, are dropped: the handler catches them anyway.
                        h.exceptions.clear();
                        break;
                    }
                    h.exceptions.push_back(exceptionName());
                } while (acceptWord("OR"));
                need("THEN");
                // WHEN can end this list because statements with a WHEN of their own, such as CASE
                // and EXIT, read it themselves.
                h.body = statements({"WHEN", "END"});
                b.handlers.push_back(std::move(h));
            }
        }
    }

    // BEGIN ... [EXCEPTION ...] END [name]
    void blockRest(PlBlock &b)
    {
        bodyAndHandlers(b);
        need("END");
        // The name after END is not compared with the label. LOOP and IF are left standing, so
        // `END LOOP` where a block should close fails at the semicolon.
        if (isName(peek()) && !word("LOOP") && !word("IF"))
            skip();
        // The outermost block may end the text without its ";", as the tools send it.
        if (!(m_scopes.size() == 1 && atEnd()))
            needOp(";");
    }

    ExceptionRef exceptionName()
    {
        const SourcePos p = here();
        QString n = ident();
        while (acceptOp("."))
            n += QLatin1Char('.') + ident();
        ExceptionRef r;
        r.name = n;
        const QString bare = n.startsWith(QLatin1String("STANDARD.")) ? n.mid(9) : n;
        int up = 0;
        // A declared exception is looked up before the predefined ones and hides one of the same
        // name. It is returned with its frame and slot but with code 0, so a reader of
        // ExceptionRef has to test ref before the code.
        if (const Symbol *s = lookup(bare, &up); s && s->kind == Decl::ExceptionDecl) {
            r.ref = {up, s->slot};
            return r;
        }
        r.code = predefinedException(bare);
        if (r.code == 0)
            errorAt(p, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(n));
        return r;
    }

    void declarations(PlBlock &b)
    {
        while (!word("BEGIN") && !atEnd()) {
            if (word("PROCEDURE") || word("FUNCTION")) {
                // Subprograms are read outside the try. Their bodies recover by themselves,
                // statement by statement, while an error in a heading goes on to the caller.
                auto sp = subprogram(false);
                b.decls.push_back(subprogramDecl(sp));
                continue;
            }
            const Mark m = mark();
            try {
                declaration(b);
            } catch (const CompileError &e) {
                if (!recovering() || !passable(e))
                    throw;
                passOver(e, m, "PL/SQL: Item ignored");
                // The name stays declared, of no known type, so its uses are no errors again.
                const Token &first = tokens()[m.token];
                // A name that can already be found is left alone. For a new one OraType::Unknown
                // makes shapeOf answer Unknown, so later uses pass the type checks. passOver has
                // closed the inner scopes by now, so the name lands in this block's own.
                int up = 0;
                if (isName(first) && !first.isWord("CURSOR") && !first.isWord("TYPE")
                    && !first.isWord("SUBTYPE") && !first.isWord("PRAGMA") && !lookup(first.str(), &up))
                    declare(first.str(),
                        Symbol {Decl::Variable, newSlot(), scalar(OraType::Unknown), nullptr, 0});
            }
        }
    }

    void declaration(PlBlock &b)
    {
        Decl d;
        d.pos = here();
        if (acceptWord("PRAGMA")) {
            d.kind = Decl::Pragma;
            const QString what = ident();
            if (what == QLatin1String("EXCEPTION_INIT")) {
                needOp("(");
                const SourcePos np = here();
                const QString name = ident();
                needOp(",");
                // The minus is a token of its own, so the number is read without a sign and
                // negated afterwards.
                bool neg = acceptOp("-");
                if (peek().type != Token::Number)
                    unexpected(QStringLiteral("a number"));
                int code = next().str().toInt();
                if (neg)
                    code = -code;
                needOp(")");
                int up = 0;
                const Symbol *s = lookup(name, &up);
                if (!s || s->kind != Decl::ExceptionDecl || up != 0)
                    errorAt(np,
                        QStringLiteral("PLS-00109: unknown exception name '%1' in PRAGMA EXCEPTION_INIT")
                            .arg(name));
                if (code > 0 && code != 100)
                    errorAt(np,
                        QStringLiteral("PLS-00701: illegal ORACLE error number %1 for PRAGMA EXCEPTION_INIT")
                            .arg(code));
                d.name = name;
                d.slot = s->slot;
                d.init = std::make_unique<PlExpr>();
                // The code is kept as a positive number, in the form predefinedException uses:
                // -20001 becomes 20001. 100 becomes 1403, the number NO_DATA_FOUND has there. The
                // slot set above ties this declaration to the exception.
                d.init->value = qint64(code == 100 ? 1403 : -code);
            } else {
                d.name = what;
                if (acceptOp("(")) {
                    int depth = 1;
                    while (depth > 0 && !atEnd()) {
                        if (op("("))
                            ++depth;
                        else if (op(")"))
                            --depth;
                        skip();
                    }
                }
            }
            needOp(";");
            b.decls.push_back(std::move(d));
            return;
        }
        if (acceptWord("CURSOR")) {
            d.kind = Decl::Cursor;
            d.name = ident();
            pushScope(); // parameters are seen by the query only
            if (acceptOp("(")) {
                do {
                    const QString pn = ident();
                    acceptWord("IN");
                    TypePtr t = typeSpec();
                    // The scope opened for the parameters is no frame of its own, so their slots
                    // lie in the frame of the declaring block and remain there after the names are
                    // gone.
                    const int slot = newSlot();
                    d.paramNames << pn;
                    d.paramSlots.push_back(slot);
                    d.paramTypes.push_back(t);
                    PlExprPtr def;
                    if (acceptOp(":=") || acceptWord("DEFAULT"))
                        def = expression();
                    // Pushed for each parameter, null without a default, so that the parameter
                    // lists stay in step.
                    d.paramDefaults.push_back(std::move(def));
                    declare(pn, Symbol {Decl::Variable, slot, t, nullptr, 0});
                } while (acceptOp(","));
                needOp(")");
            }
            // The row type is read for its syntax and dropped; the rows get the open record made
            // below.
            if (acceptWord("RETURN"))
                typeSpec();
            need("IS");
            d.query = sqlUntilSemicolon(nullptr);
            // Closed before the cursor itself is declared, or the cursor's name would vanish
            // together with its parameters.
            popScope();
            needOp(";");
            d.slot = newSlot();
            // As no field names are listed, postfix lets any field of such a row pass: the columns
            // are not known while parsing.
            auto rec = std::make_shared<TypeSpec>();
            rec->kind = TypeSpec::Record; // fields come from the query's columns
            d.type = rec;
            declare(d.name, Symbol {Decl::Cursor, d.slot, d.type, nullptr, 0});
            b.decls.push_back(std::move(d));
            return;
        }
        if (acceptWord("TYPE")) {
            d.kind = Decl::TypeDecl;
            d.name = ident();
            need("IS");
            auto t = std::make_shared<TypeSpec>();
            t->name = d.name;
            if (acceptWord("RECORD")) {
                t->kind = TypeSpec::Record;
                needOp("(");
                do {
                    t->fieldNames << ident();
                    TypePtr ft = typeSpec();
                    if (acceptWord("NOT")) {
                        need("NULL");
                        // A copy, because ft can be shared with a named type or with another
                        // variable's %TYPE; NOT NULL belongs to this field alone.
                        auto nt = std::make_shared<TypeSpec>(*ft);
                        nt->notNull = true;
                        ft = nt;
                    }
                    std::shared_ptr<const PlExpr> def;
                    if (acceptOp(":=") || acceptWord("DEFAULT"))
                        def = expression();
                    // Pushed for each field, null when it has no default, to keep the list in step
                    // with fieldTypes.
                    t->fieldDefaults.push_back(def);
                    t->fieldTypes.push_back(ft);
                } while (acceptOp(","));
                needOp(")");
            } else if (acceptWord("TABLE")) {
                need("OF");
                t->kind = TypeSpec::Collection;
                t->element = typeSpec();
                if (acceptWord("NOT"))
                    need("NULL");
                // A nested table unless INDEX BY follows, which makes it associative. Of the key's
                // type just one fact is kept, whether the keys are strings; PLS_INTEGER is of kind
                // Integer and so leaves stringKeys false.
                t->collection = TypeSpec::NestedTable;
                if (acceptWord("INDEX")) {
                    need("BY");
                    TypePtr key = typeSpec();
                    t->collection = TypeSpec::Associative;
                    t->stringKeys = key->kind == TypeSpec::Scalar && key->ora.isCharacter();
                }
            } else if (acceptWord("VARRAY") || (acceptWord("VARYING") && (need("ARRAY"), true))) {
                // VARRAY(n) and VARYING ARRAY(n) meet here. need returns nothing, so the comma
                // with true is what lets it stand in the condition above.
                t->kind = TypeSpec::Collection;
                t->collection = TypeSpec::Varray;
                needOp("(");
                if (peek().type != Token::Number)
                    unexpected(QStringLiteral("a number"));
                t->limit = next().str().toInt();
                needOp(")");
                need("OF");
                t->element = typeSpec();
                if (acceptWord("NOT"))
                    need("NULL");
            } else if (acceptWord("REF")) {
                need("CURSOR");
                t->kind = TypeSpec::RefCursor;
                if (acceptWord("RETURN"))
                    typeSpec();
            } else {
                unexpected(QStringLiteral("record table varray ref"));
            }
            needOp(";");
            d.type = t;
            // The slot is -1, since a type needs no storage. The name is entered after the
            // definition, so a type cannot name itself inside it.
            declare(d.name, Symbol {Decl::TypeDecl, -1, t, nullptr, 0});
            b.decls.push_back(std::move(d));
            return;
        }
        if (acceptWord("SUBTYPE")) {
            d.kind = Decl::TypeDecl;
            d.name = ident();
            need("IS");
            // Copied for the same reason as a record's field: NOT NULL is the subtype's and must
            // not reach the type it is based on.
            auto t = std::make_shared<TypeSpec>(*typeSpec());
            if (acceptWord("NOT")) {
                need("NULL");
                t->notNull = true;
            }
            needOp(";");
            d.type = t;
            declare(d.name, Symbol {Decl::TypeDecl, -1, t, nullptr, 0});
            b.decls.push_back(std::move(d));
            return;
        }
        // name [CONSTANT] type [NOT NULL] [:= expr] | name EXCEPTION
        d.name = ident();
        if (acceptWord("EXCEPTION")) {
            d.kind = Decl::ExceptionDecl;
            // An exception gets a slot, where its code is kept, but no type. Code that takes a
            // symbol's type must therefore be ready for null.
            d.slot = newSlot();
            needOp(";");
            declare(d.name, Symbol {Decl::ExceptionDecl, d.slot, nullptr, nullptr, 0});
            b.decls.push_back(std::move(d));
            return;
        }
        if (acceptWord("CONSTANT"))
            d.kind = Decl::Constant;
        TypePtr t = typeSpec();
        if (acceptWord("NOT")) {
            need("NULL");
            auto nt = std::make_shared<TypeSpec>(*t);
            nt->notNull = true;
            t = nt;
        }
        d.type = t;
        if (acceptOp(":=") || acceptWord("DEFAULT")) {
            d.init = expression();
            // A mismatch that can be told from the tree fails here, such as a comparison given to
            // a NUMBER as its initial value.
            expectShape(*d.init, t);
        } else if (d.kind == Decl::Constant)
            errorAt(d.pos,
                QStringLiteral(
                    "PLS-00322: declaration of a constant '%1' must contain an initialization assignment")
                    .arg(d.name));
        else if (t->notNull)
            errorAt(d.pos,
                QStringLiteral(
                    "PLS-00218: a variable declared NOT NULL must have an initialization assignment"));
        needOp(";");
        // The slot is taken after the semicolon, so a declaration that fails before it uses none;
        // the loop in declarations then takes one for the name it keeps.
        d.slot = newSlot();
        declare(d.name, Symbol {d.kind, d.slot, d.type, nullptr, 0});
        b.decls.push_back(std::move(d));
    }

    // ---- types ----
    static TypePtr scalar(OraType::Kind k, int length = 0, int precision = -1, int scale = -1)
    {
        // With OraType::Unknown this is the type of something the parser cannot tell, and the
        // shape checks pass it over.
        auto t = std::make_shared<TypeSpec>();
        t->kind = TypeSpec::Scalar;
        t->ora = OraType {k, length, precision, scale, false};
        return t;
    }

    // Reads a type and returns it, shared where it already exists. The order decides what a name
    // means: %TYPE and %ROWTYPE, then types declared in the unit, the built-in PL/SQL words, the
    // SQL types and last the types of the schema. A declared type thus hides a built-in one of the
    // same name.
    TypePtr typeSpec()
    {
        const SourcePos p = here();
        QString first = ident();
        QStringList parts {first};
        while (op(".") && isName(peek(1))) {
            skip();
            parts << ident();
        }
        if (acceptOp("%")) {
            const QString attr = ident();
            if (attr == QLatin1String("TYPE")) {
                int up = 0;
                // A variable or parameter lends its own type object, so both share it; this is why
                // NOT NULL is set on copies elsewhere.
                if (const Symbol *s = lookup(parts.first(), &up); s && parts.size() == 1 && s->type)
                    return s->type;
                if (const Symbol *s = lookup(parts.first(), &up);
                    s && parts.size() == 2 && s->type && s->type->kind == TypeSpec::Record) {
                    // A field the record does not list gives the unknown type, as it has to for a
                    // cursor's record, which lists none.
                    const qsizetype f = s->type->fieldNames.indexOf(parts[1]);
                    if (f >= 0)
                        return s->type->fieldTypes[size_t(f)];
                    return scalar(OraType::Unknown);
                }
                if (parts.size() >= 2 && m_options.columns) {
                    // HR.EMP.NAME gives owner HR, table EMP and column NAME; EMP.NAME leaves the
                    // owner empty. No answer from columns means an unknown table, PLS-00201, while
                    // a known table without that column is PLS-00302.
                    const QString owner = parts.size() == 3 ? parts[0] : QString();
                    const auto cols = m_options.columns(owner, parts[parts.size() - 2]);
                    if (!cols)
                        errorAt(p,
                            QStringLiteral("PLS-00201: identifier '%1' must be declared")
                                .arg(parts.mid(0, parts.size() - 1).join(QLatin1Char('.'))));
                    for (const auto &c : *cols)
                        if (c.first == parts.last()) {
                            auto t = std::make_shared<TypeSpec>();
                            t->ora = c.second;
                            return t;
                        }
                    errorAt(
                        p, QStringLiteral("PLS-00302: component '%1' must be declared").arg(parts.last()));
                }
                // Without the columns hook a column's type cannot be found, and the declaration is
                // accepted with an unknown one.
                return scalar(OraType::Unknown);
            }
            if (attr == QLatin1String("ROWTYPE")) {
                // A cursor gives its own record type. For a table the record gets one field for
                // each column; without the columns hook it has none, and postfix then accepts any
                // field name.
                int up = 0;
                if (const Symbol *s = lookup(parts.first(), &up);
                    s && s->kind == Decl::Cursor && parts.size() == 1)
                    return s->type;
                auto rec = std::make_shared<TypeSpec>();
                rec->kind = TypeSpec::Record;
                rec->name = parts.join(QLatin1Char('.'));
                if (m_options.columns) {
                    const auto cols
                        = m_options.columns(parts.size() == 2 ? parts[0] : QString(), parts.last());
                    if (!cols)
                        errorAt(p,
                            QStringLiteral("PLS-00201: identifier '%1' must be declared")
                                .arg(parts.join(QLatin1Char('.'))));
                    for (const auto &c : *cols) {
                        rec->fieldNames << c.first;
                        auto ft = std::make_shared<TypeSpec>();
                        ft->ora = c.second;
                        rec->fieldTypes.push_back(ft);
                    }
                }
                return rec;
            }
            errorAt(
                p, QStringLiteral("PLS-00208: identifier '%1' is not a legal cursor attribute").arg(attr));
        }
        if (parts.size() == 1) {
            int up = 0;
            if (const Symbol *s = lookup(first, &up); s && s->kind == Decl::TypeDecl)
                return s->type;
        }
        // A built-in type, with its size.
        const QString n = parts.join(QLatin1Char('.'));
        if (n == QLatin1String("BOOLEAN")) {
            auto t = std::make_shared<TypeSpec>();
            t->kind = TypeSpec::Boolean;
            t->ora.kind = OraType::Boolean;
            return t;
        }
        if (n == QLatin1String("PLS_INTEGER") || n == QLatin1String("BINARY_INTEGER")
            || n == QLatin1String("SIMPLE_INTEGER") || n == QLatin1String("NATURAL")
            || n == QLatin1String("NATURALN") || n == QLatin1String("POSITIVE")
            || n == QLatin1String("POSITIVEN") || n == QLatin1String("SIGNTYPE")) {
            auto t = std::make_shared<TypeSpec>();
            t->kind = TypeSpec::Integer;
            t->ora = OraType::number(38, 0);
            // These words all become a NUMBER of 38 digits and scale 0, and name keeps which one
            // it was. The three marked NOT NULL need an initial value, because declaration tests
            // notNull.
            t->name = n;
            t->notNull = n == QLatin1String("NATURALN") || n == QLatin1String("POSITIVEN")
                || n == QLatin1String("SIMPLE_INTEGER");
            return t;
        }
        if (n == QLatin1String("SYS_REFCURSOR")) {
            auto t = std::make_shared<TypeSpec>();
            t->kind = TypeSpec::RefCursor;
            return t;
        }
        if (n == QLatin1String("EXCEPTION"))
            unexpected(QStringLiteral("a type"));
        // Let the SQL type parser read the words it knows: collect the type text.
        QString text = n;
        if (n == QLatin1String("DOUBLE") && word("PRECISION"))
            text += QLatin1Char(' ') + next().str();
        if (n == QLatin1String("LONG") && word("RAW"))
            text += QLatin1Char(' ') + next().str();
        if (acceptOp("(")) {
            text += QLatin1Char('(');
            while (!op(")") && !atEnd())
                text += (peek().type == Token::Ident && previous().type != Token::Op ? QStringLiteral(" ")
                                                                                     : QString())
                    + next().str();
            needOp(")");
            text += QLatin1Char(')');
        }
        if ((n == QLatin1String("TIMESTAMP") || n == QLatin1String("INTERVAL"))
            && (word("WITH") || word("YEAR") || word("DAY") || word("TO"))) {
            // These words are passed over and do not enter text, so `TIMESTAMP WITH TIME ZONE` is
            // looked up as TIMESTAMP.
            while (word("WITH") || word("LOCAL") || word("TIME") || word("ZONE") || word("TO")
                || word("MONTH") || word("SECOND") || word("YEAR") || word("DAY"))
                skip();
        }
        // STRING(20) becomes VARCHAR2(20): the first six characters, the word itself, are replaced
        // and the size stays.
        if (n == QLatin1String("STRING"))
            text.replace(0, 6, QStringLiteral("VARCHAR2"));
        OraType ot = parseOraType(text);
        // The size is there to let the type parser know a word that needs one; length then goes
        // back to 0 for no limit. Text that has a parenthesis is not tried again.
        if (ot.kind == OraType::Unknown && !text.contains(QLatin1Char('('))) {
            // Parameters and return types have no size: any length.
            ot = parseOraType(text + QStringLiteral("(32767)"));
            ot.length = 0;
        }
        if (ot.kind == OraType::Unknown) {
            // An object or collection type of the schema.
            if (m_options.schemaType && parts.size() <= 2)
                if (TypePtr st = m_options.schemaType(parts.size() == 2 ? parts[0] : QString(), parts.last()))
                    return st;
            // A dotted name, or any name when the columns hook is there, is now known to be
            // undeclared and fails. A bare name without the hook passes with an unknown type.
            if (n.contains(QLatin1Char('.')) || m_options.columns)
                errorAt(p, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(n));
        }
        auto t = std::make_shared<TypeSpec>();
        t->ora = ot;
        t->name = n;
        return t;
    }

    // ---- subprograms ----
    std::shared_ptr<Subprogram> subprogram(bool stored)
    {
        // Starts at PROCEDURE or FUNCTION, which the caller has seen but not taken. stored allows
        // an owner before the name and a missing semicolon at the very end of the text.
        // Parameters, declarations and body share one frame, so a parameter and a local variable
        // lie at the same distance.
        auto sp = std::make_shared<Subprogram>();
        sp->pos = here();
        sp->isFunction = word("FUNCTION");
        skip();
        QString name = ident();
        if (stored && acceptOp("."))
            name = ident();
        sp->name = name;
        auto b = std::make_shared<PlBlock>();
        b->pos = sp->pos;
        pushFrame(b.get());
        // Puts m_loops back on the way out, by return or by throw, so that a subprogram declared
        // inside a loop's block does not disturb the count around it.
        struct Loops
        {
            int &n;
            int saved;
            ~Loops() { n = saved; }
        } loops {m_loops, m_loops};
        m_loops = 0; // an EXIT in a subprogram leaves its own loops only
        if (m_selfType && m_constructing) {
            // A constructor: SELF is the new object, its attributes NULL until the body sets them.
            Decl self;
            self.kind = Decl::Variable;
            self.name = QStringLiteral("SELF");
            self.type = m_selfType;
            self.pos = sp->pos;
            self.slot = newSlot();
            auto blank = node(PlExpr::Call, sp->pos);
            blank->path << QStringLiteral("VM$CONSTRUCT");
            blank->type = m_selfType;
            blank->name = QStringLiteral("SELF"); // the attributes' own constructor, not the body's
            self.init = std::move(blank);
            declare(self.name, Symbol {Decl::Variable, self.slot, self.type, nullptr, 0});
            sp->constructor = true;
            // The finished object is found through selfSlot, as a constructor has no SELF among
            // its parameters.
            sp->selfSlot = self.slot;
            b->decls.push_back(std::move(self));
        } else if (m_selfType) {
            // A member of an object type: SELF comes first, IN for a function, IN OUT else.
            Parameter self;
            self.name = QStringLiteral("SELF");
            self.mode = sp->isFunction ? Parameter::In : Parameter::InOut;
            self.type = m_selfType;
            self.slot = newSlot();
            // In a function SELF is entered as a constant, so checkAssignable refuses to set its
            // attributes, whether written as SELF.attr or bare. A procedure may change them.
            declare(self.name,
                Symbol {sp->isFunction ? Decl::Constant : Decl::Variable, self.slot, self.type, nullptr, 0});
            sp->params.push_back(std::move(self));
        }
        if (acceptOp("(")) {
            do {
                Parameter prm;
                prm.name = ident();
                if (acceptWord("IN")) {
                    if (acceptWord("OUT"))
                        prm.mode = Parameter::InOut;
                } else if (acceptWord("OUT")) {
                    prm.mode = Parameter::Out;
                }
                acceptWord("NOCOPY");
                // Marks the type's first token, so that typeText can be cut from the source as
                // written.
                const size_t ts = index();
                prm.type = typeSpec();
                prm.typeText = source(m_src, ts, index()).toString();
                // Read before the parameter's own name is entered: a default can name the
                // parameters to its left but not its own.
                if (acceptOp(":=") || acceptWord("DEFAULT"))
                    prm.defaultValue = expression();
                prm.slot = newSlot();
                // To the body an IN parameter is a constant, and checkAssignable answers an
                // assignment to it with PLS-00363.
                declare(prm.name,
                    Symbol {prm.mode == Parameter::In ? Decl::Constant : Decl::Variable, prm.slot, prm.type,
                        nullptr, 0});
                sp->params.push_back(std::move(prm));
            } while (acceptOp(","));
            needOp(")");
        }
        {
            // Recorded before the body is read, so that a recursive call can be checked too. A
            // forward declaration and its definition add an entry each, and a call needs to fit
            // just one of them.
            std::vector<std::pair<QString, bool>> heading;
            for (const Parameter &prm : sp->params)
                heading.emplace_back(prm.name, prm.defaultValue != nullptr);
            m_headings[sp->name].push_back(std::move(heading));
        }
        if (sp->isFunction) {
            need("RETURN");
            if (m_constructing && acceptWord("SELF")) {
                need("AS");
                need("RESULT");
                sp->returnType = m_selfType;
            } else {
                sp->returnType = typeSpec();
            }
        }
        // These clauses may come in any order and are not kept. AUTHID takes the word after it
        // along.
        for (;;) {
            if (acceptWord("DETERMINISTIC") || acceptWord("PIPELINED") || acceptWord("PARALLEL_ENABLE")
                || acceptWord("RESULT_CACHE"))
                continue;
            if (acceptWord("AUTHID")) {
                skip();
                continue;
            }
            break;
        }
        // block stays null, which marks a heading without a body.
        if (acceptOp(";")) { // a forward declaration
            popScope();
            return sp;
        }
        if (!acceptWord("IS") && !acceptWord("AS"))
            unexpected(QStringLiteral("is as"));
        if (word("LANGUAGE") || word("EXTERNAL"))
            error(QStringLiteral(
                "PLS-00999: implementation restriction (may be temporary) external subprograms"));
        // Declarations up to BEGIN (the block's own DECLARE section without the word).
        const size_t before = b->decls.size();
        declarations(*b);
        for (size_t i = before; i < b->decls.size(); ++i)
            if (b->decls[i].kind == Decl::Pragma
                && b->decls[i].name == QLatin1String("AUTONOMOUS_TRANSACTION"))
                sp->autonomous = true;
        bodyAndHandlers(*b);
        const SourcePos endPos = here();
        need("END");
        if (isName(peek())) {
            const QString endName = next().str();
            // The name is compared without an owner, since sp->name has none. The place was taken
            // before END was read, so the error points to END and not to the name.
            if (endName != sp->name)
                errorAt(endPos,
                    QStringLiteral("PLS-00113: END identifier '%1' must match '%2' at line %3, column %4")
                        .arg(endName, sp->name)
                        .arg(sp->pos.line)
                        .arg(sp->pos.column));
        }
        if (!stored || !atEnd())
            needOp(";");
        popScope();
        sp->block = b;
        return sp;
    }

    // ---- statements ----
    std::vector<PlStmtPtr> statements(std::initializer_list<const char *> stops)
    {
        // Reads statements until one begins with a stop word, which is left for the caller. The
        // test runs between statements, so the same word inside one does not end the list.
        std::vector<PlStmtPtr> out;
        const auto atStop = [&] {
            for (const char *s : stops)
                if (word(s))
                    return true;
            return false;
        };
        while (!atStop()) {
            if (atEnd())
                unexpected(QStringLiteral("begin case declare end exception exit for goto if loop mod null "
                                          "pragma raise return select update while with <an identifier>"));
            const Mark m = mark();
            try {
                out.push_back(statement());
            } catch (const CompileError &e) {
                if (!recovering() || !passable(e))
                    throw;
                passOver(e, m, "PL/SQL: Statement ignored");
                // A null statement takes the place of the one passed over. Otherwise a body whose
                // single statement failed would count as empty below and give a second error.
                out.push_back(make(PlStmt::Null, m.pos));
            }
        }
        // PL/SQL wants at least one statement, so an empty body is a grammar error and not an
        // empty list.
        if (out.empty())
            unexpected(QStringLiteral("begin case declare exit for goto if loop mod null pragma raise return "
                                      "select update while with <an identifier>"));
        return out;
    }

    PlStmtPtr make(PlStmt::Kind k, const SourcePos &p)
    {
        auto s = std::make_unique<PlStmt>();
        s->kind = k;
        s->pos = p;
        return s;
    }

    void endLoop(const QString &label)
    {
        need("END");
        need("LOOP");
        // A name is taken when it is the loop's own label. A different name, or one after a loop
        // without a label, is left and fails at the semicolon.
        if (isName(peek()) && peek().str() == label)
            skip();
        needOp(";");
    }

    // Nesting beyond this is refused before it can exhaust the stack.
    struct Nesting
    {
        Parser &p;
        explicit Nesting(Parser &parser)
            : p(parser)
        {
            // A pair of parentheses costs three counts, through expression, notExpr and unary. In
            // the value of an outermost assignment 65 pairs still fit, 1 + 3 * 66 = 199, and a
            // 66th fails. passable refuses this error, so it ends the parse.
            if (++p.m_depth > 200)
                p.error(QStringLiteral("PLS-00123: program too large (Diana nodes)"));
        }
        ~Nesting() { --p.m_depth; }
    };

    PlStmtPtr statement()
    {
        const Nesting nesting(*this);
        const SourcePos p = here();
        QString label;
        // The brackets of a label arrive as single signs, two on each side. Of several labels in a
        // row the last one is kept.
        while (op("<") && op("<", 1)) {
            skip(2);
            label = ident();
            needOp(">");
            needOp(">");
        }
        // Where the statement proper begins, after its labels. primary compares the place of a
        // name with it: the first name may turn out to be an assignment target, so judging it is
        // left to the code below.
        m_statementToken = index();
        if (!label.isEmpty()
            && !(word("LOOP") || word("WHILE") || word("FOR") || word("DECLARE") || word("BEGIN"))) {
            // Before anything but a loop or a block the label becomes a statement of its own, and
            // the statement after it is read by the next call.
            auto s = make(PlStmt::Label, p);
            s->label = label;
            return s;
        }
        const SourcePos sp = here();
        if (word("DECLARE") || word("BEGIN")) {
            auto s = make(PlStmt::Block, sp);
            s->block = block(label, true);
            s->label = label;
            return s;
        }
        if (acceptWord("NULL")) {
            needOp(";");
            return make(PlStmt::Null, sp);
        }
        if (acceptWord("IF")) {
            auto s = make(PlStmt::If, sp);
            // conditions and branches grow in step, so entry i of one belongs to entry i of the
            // other.
            s->conditions.push_back(expression());
            expectShape(*s->conditions.back(), true);
            need("THEN");
            s->branches.push_back(statements({"ELSIF", "ELSE", "END"}));
            while (acceptWord("ELSIF")) {
                s->conditions.push_back(expression());
                expectShape(*s->conditions.back(), true);
                need("THEN");
                s->branches.push_back(statements({"ELSIF", "ELSE", "END"}));
            }
            if (acceptWord("ELSE")) {
                s->hasElse = true;
                s->elseBody = statements({"END"});
            }
            need("END");
            need("IF");
            needOp(";");
            return s;
        }
        if (acceptWord("CASE")) {
            auto s = make(PlStmt::CaseStmt, sp);
            // A subject makes it a simple CASE; without one expr stays null and the WHEN parts are
            // conditions. Their shape is not checked, since after a subject they are values.
            if (!word("WHEN"))
                s->expr = expression();
            if (!word("WHEN"))
                unexpected(QStringLiteral("when"));
            while (acceptWord("WHEN")) {
                s->conditions.push_back(expression());
                need("THEN");
                s->branches.push_back(statements({"WHEN", "ELSE", "END"}));
            }
            if (acceptWord("ELSE")) {
                s->hasElse = true;
                s->elseBody = statements({"END"});
            }
            need("END");
            need("CASE");
            if (isName(peek()))
                skip();
            needOp(";");
            return s;
        }
        if (acceptWord("LOOP")) {
            auto s = make(PlStmt::Loop, sp);
            s->label = label;
            // A throw inside the body skips the decrement; passOver then restores the count from
            // its mark.
            ++m_loops;
            s->body = statements({"END"});
            --m_loops;
            endLoop(label);
            return s;
        }
        if (acceptWord("WHILE")) {
            auto s = make(PlStmt::While, sp);
            s->label = label;
            s->expr = expression();
            expectShape(*s->expr, true);
            need("LOOP");
            ++m_loops;
            s->body = statements({"END"});
            --m_loops;
            endLoop(label);
            return s;
        }
        if (acceptWord("FOR"))
            return forLoop(sp, label);
        if (acceptWord("FORALL")) {
            auto s = make(PlStmt::ForAll, sp);
            const QString var = ident();
            need("IN");
            pushScope();
            s->slot = newSlot();
            auto it = std::make_shared<TypeSpec>();
            it->kind = TypeSpec::Integer;
            declare(var, Symbol {Decl::Constant, s->slot, it, nullptr, 0});
            if (acceptWord("INDICES") || acceptWord("VALUES")) {
                need("OF");
                s->target = expression();
            } else {
                s->expr = additive();
                needOp("..");
                s->expr2 = additive();
            }
            if (acceptWord("SAVE")) {
                need("EXCEPTIONS");
                s->saveExceptions = true;
            }
            // The one statement is read like any other, with its semicolon, so FORALL takes none
            // after it. The index is a constant to it, and its name goes with the scope popped
            // below.
            s->body.push_back(statement());
            popScope();
            return s;
        }
        if (acceptWord("EXIT") || acceptWord("CONTINUE")) {
            const bool isExit = previous().isWord("EXIT");
            if (m_loops == 0)
                errorAt(sp,
                    isExit ? QStringLiteral("PLS-00376: illegal EXIT statement; it must appear inside a loop")
                           : QStringLiteral(
                               "PLS-00376: illegal CONTINUE statement; it must appear inside a loop"));
            auto s = make(isExit ? PlStmt::Exit : PlStmt::Continue, sp);
            // WHEN would pass for a label, so it is ruled out first: `EXIT WHEN x` has no label,
            // `EXIT outer WHEN x` has one.
            if (isName(peek()) && !word("WHEN"))
                s->label = next().str();
            if (acceptWord("WHEN")) {
                s->expr = expression();
                expectShape(*s->expr, true);
            }
            needOp(";");
            return s;
        }
        if (acceptWord("RETURN")) {
            auto s = make(PlStmt::Return, sp);
            if (!op(";"))
                s->expr = expression();
            needOp(";");
            return s;
        }
        if (acceptWord("RAISE")) {
            auto s = make(PlStmt::Raise, sp);
            // Without a name the current exception is raised again. Code 0 alone does not say so,
            // because a user exception has it too; the empty name does.
            if (!op(";"))
                s->exception = exceptionName();
            else
                s->exception.code = 0, s->exception.name.clear();
            needOp(";");
            return s;
        }
        if (acceptWord("GOTO")) {
            auto s = make(PlStmt::Goto, sp);
            s->label = ident();
            needOp(";");
            return s;
        }
        // COMMIT before a parenthesis is not taken as the SQL statement and goes on to be read as
        // a call.
        if (word("SELECT") || word("INSERT") || word("UPDATE") || word("DELETE") || word("MERGE")
            || word("WITH") || (word("COMMIT") && !op("(", 1)) || word("ROLLBACK") || word("SAVEPOINT")
            || word("LOCK") || (word("SET") && word("TRANSACTION", 1))) {
            auto s = make(PlStmt::Sql, sp);
            // Set before the text is read: sqlSpan looks at isQuery to tell a SELECT's INTO, which
            // names targets, from the INTO of an INSERT or MERGE.
            s->isQuery = word("SELECT") || word("WITH");
            s->sql = sqlUntilSemicolon(s.get());
            needOp(";");
            // sqlSpan fills targets, so an empty list means that no INTO stood at the statement's
            // own level; one inside a subquery does not count.
            if (s->isQuery && s->targets.empty())
                errorAt(sp, QStringLiteral("PLS-00428: an INTO clause is expected in this SELECT statement"));
            return s;
        }
        if (word("CREATE") || word("ALTER") || word("DROP") || word("GRANT") || word("TRUNCATE")
            || word("REVOKE"))
            unexpected(QStringLiteral("( begin case declare end exception exit for goto if loop mod null "
                                      "pragma raise return select update while with"));
        if (word("OPEN")) {
            skip();
            auto s = make(PlStmt::Open, sp);
            s->target = primary();
            if (acceptWord("FOR")) {
                // A query written out is kept as SQL with its variables noted. Anything else is an
                // expression that yields the text at run time, and that form alone can have USING.
                if (word("SELECT") || word("WITH") || (op("(") && (word("SELECT", 1) || word("WITH", 1)))) {
                    s->sql = sqlUntilSemicolon(nullptr);
                } else {
                    s->expr = expression();
                    if (acceptWord("USING"))
                        usingList(*s);
                }
            } else if (s->target->kind == PlExpr::Index) {
                // c(args): the cursor's actual parameters
                PlExprPtr base = std::move(s->target->args[0]);
                // postfix has read `c(1, 2)` as an Index with args c, 1 and 2. The first is the
                // cursor; the others become the arguments of OPEN, and target shrinks to c.
                for (size_t i = 1; i < s->target->args.size(); ++i)
                    s->args.push_back(std::move(s->target->args[i]));
                s->target = std::move(base);
            } else if (s->target->kind == PlExpr::Call && !s->target->args.empty()) {
                // A name that is no declared variable or cursor reads as a Call when arguments
                // follow, and there is nothing in it to open.
                error(QStringLiteral("PLS-00201: identifier '%1' must be declared")
                          .arg(s->target->path.join(QLatin1Char('.'))));
            }
            needOp(";");
            return s;
        }
        if (word("FETCH")) {
            skip();
            auto s = make(PlStmt::Fetch, sp);
            s->target = primary();
            if (acceptWord("BULK")) {
                need("COLLECT");
                s->bulk = true;
            }
            need("INTO");
            do
                s->targets.push_back(primary());
            while (acceptOp(","));
            if (acceptWord("LIMIT"))
                s->expr = expression();
            needOp(";");
            return s;
        }
        if (word("CLOSE")) {
            skip();
            auto s = make(PlStmt::Close, sp);
            s->target = primary();
            needOp(";");
            return s;
        }
        if (word("EXECUTE") && word("IMMEDIATE", 1)) {
            skip(2);
            auto s = make(PlStmt::ExecImmediate, sp);
            s->expr = expression();
            // The clauses are taken in whatever order they come. The targets of RETURNING INTO
            // join the USING arguments as Out entries, so args and argModes stay side by side:
            // `USING 1 RETURNING INTO r` gives 1 as In and r as Out.
            for (;;) {
                if (acceptWord("BULK")) {
                    need("COLLECT");
                    s->bulk = true;
                    continue;
                }
                if (acceptWord("INTO")) {
                    do
                        s->targets.push_back(primary());
                    while (acceptOp(","));
                    continue;
                }
                if (acceptWord("USING")) {
                    usingList(*s);
                    continue;
                }
                if (acceptWord("RETURNING") || acceptWord("RETURN")) {
                    need("INTO");
                    do {
                        s->args.push_back(primary());
                        s->argModes.push_back(Parameter::Out);
                    } while (acceptOp(","));
                    continue;
                }
                break;
            }
            needOp(";");
            return s;
        }
        if (word("PIPE"))
            error(QStringLiteral("PLS-00629: PIPE statement cannot be used in non-pipelined functions"));
        // An assignment or a call.
        PlExprPtr lhs = primary();
        if (acceptOp(":=")) {
            auto s = make(PlStmt::Assign, sp);
            s->expr = expression();
            checkAssignable(*lhs); // after the value: the grammar's errors come first
            s->target = std::move(lhs);
            // A plain variable has its type at hand in the scope. For a field or an element the
            // value's shape is not compared.
            if (s->target->kind == PlExpr::Var) {
                int up = 0;
                if (const Symbol *v = lookup(s->target->name, &up))
                    expectShape(*s->expr, v->type);
            }
            needOp(";");
            return s;
        }
        if (lhs->kind == PlExpr::Call || lhs->kind == PlExpr::Method) {
            // primary left the name that opens the statement unchecked. Now that no := followed,
            // it is known to be a call and is checked as one.
            checkCalled(*lhs, true);
            auto s = make(PlStmt::CallStmt, sp);
            s->expr = std::move(lhs);
            if (!op(";"))
                unexpected(QStringLiteral(":= . ( @ % ;"));
            skip();
            return s;
        }
        if (lhs->kind == PlExpr::Var || lhs->kind == PlExpr::Index || lhs->kind == PlExpr::Field) {
            if (lhs->kind == PlExpr::Index && lhs->args[0]->kind == PlExpr::Var) {
                // A local procedure called with arguments reads as an element; the name decides.
            }
            // A variable, element or field alone is no statement. The error stands at the token
            // after it, where := was wanted.
            unexpected(QStringLiteral(":= . ( @ % ;"));
        }
        errorAt(sp,
            QStringLiteral("PLS-00103: Encountered the symbol \"%1\" when expecting one of the "
                           "following:\n\n   begin case declare exit for goto if loop mod null pragma raise "
                           "return select update while with <an identifier>\n")
                .arg(source(m_src, index() - 1, index()).toString()));
    }

    void checkAssignable(const PlExpr &e)
    {
        if (e.kind == PlExpr::Var) {
            int up = 0;
            // Constant covers declared constants, IN parameters, the SELF of a member function and
            // the indexes of FOR ranges and FORALL.
            const Symbol *s = lookup(e.name, &up);
            if (s && s->kind == Decl::Constant)
                errorAt(e.pos,
                    QStringLiteral("PLS-00363: expression '%1' cannot be used as an assignment target")
                        .arg(e.name));
            return;
        }
        // A field or element is as assignable as the variable it belongs to, so `r.list(1)` is
        // settled by r.
        if (e.kind == PlExpr::Field || e.kind == PlExpr::Index) {
            checkAssignable(*e.args[0]);
            return;
        }
        if (e.kind == PlExpr::HostBind || e.kind == PlExpr::NewOld)
            return;
        if (e.kind == PlExpr::Call && e.path.size() >= 2 && e.args.empty())
            return; // a package's variable, found when it runs
        // A bare name that is no variable reads as a Call without arguments; as a target it can
        // just be undeclared.
        if (e.kind == PlExpr::Call && e.path.size() == 1 && e.args.empty())
            errorAt(e.pos, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(e.path.first()));
        errorAt(e.pos,
            QStringLiteral("PLS-00363: expression '%1' cannot be used as an assignment target")
                .arg(e.path.join(QLatin1Char('.'))));
    }

    void usingList(PlStmt &s)
    {
        do {
            // Without a word for the mode the argument is IN. args and argModes get one entry each
            // per round, which keeps them in step.
            int mode = Parameter::In;
            if (acceptWord("IN")) {
                if (acceptWord("OUT"))
                    mode = Parameter::InOut;
            } else if (acceptWord("OUT")) {
                mode = Parameter::Out;
            }
            s.args.push_back(expression());
            s.argModes.push_back(mode);
        } while (acceptOp(","));
    }

    PlStmtPtr forLoop(const SourcePos &sp, const QString &label)
    {
        // FOR is already taken. The loop variable is declared after the bounds or the query have
        // been read, so these see an outer variable of the same name. Its name ends with the loop,
        // while its slot stays part of the block's frame.
        const QString var = ident();
        need("IN");
        pushScope();
        const bool reverse = acceptWord("REVERSE");
        // FOR r IN (query) | FOR r IN cursor[(args)] | FOR i IN a..b
        if (op("(") && (word("SELECT", 1) || word("WITH", 1) || (op("(", 1)))) {
            // A parenthesised query (a range starts with an expression, never with SELECT).
            const size_t save = index();
            skip();
            // A second parenthesis leads here too, as in `FOR i IN ((a + 1) * 2) .. b`. When no
            // query follows the first one, the cursor goes back to it and a range is read.
            if (word("SELECT") || word("WITH")) {
                auto s = make(PlStmt::ForCursor, sp);
                s->label = label;
                s->sql = sqlUntilClose();
                needOp(")");
                s->slot = newSlot();
                // The record lists no fields, so the body may name any column of the row.
                auto rec = std::make_shared<TypeSpec>();
                rec->kind = TypeSpec::Record;
                declare(var, Symbol {Decl::Variable, s->slot, rec, nullptr, 0});
                need("LOOP");
                ++m_loops;
                s->body = statements({"END"});
                --m_loops;
                endLoop(label);
                popScope();
                return s;
            }
            seek(save);
        }
        // A name followed by "..", "." or "%" begins the bound of a range and is not tried as a
        // cursor.
        if (isName(peek()) && !op("..", 1) && !op(".", 1) && !op("%", 1)) {
            int up = 0;
            const Symbol *c = lookup(peek().str(), &up);
            if (c && c->kind == Decl::Cursor) {
                auto s = make(PlStmt::ForCursor, sp);
                s->label = label;
                s->target = primary();
                // The cursor's actual parameters are split off the same way as in OPEN.
                if (s->target->kind == PlExpr::Index) {
                    PlExprPtr base = std::move(s->target->args[0]);
                    for (size_t i = 1; i < s->target->args.size(); ++i)
                        s->args.push_back(std::move(s->target->args[i]));
                    s->target = std::move(base);
                }
                s->slot = newSlot();
                declare(var, Symbol {Decl::Variable, s->slot, c->type, nullptr, 0});
                need("LOOP");
                ++m_loops;
                s->body = statements({"END"});
                --m_loops;
                endLoop(label);
                popScope();
                return s;
            }
        }
        auto s = make(PlStmt::ForRange, sp);
        s->label = label;
        s->reverse = reverse;
        // additive reads the bound, so a comparison or an AND cannot be part of it.
        s->expr = additive();
        if (!acceptOp(".."))
            unexpected(QStringLiteral(".."));
        s->expr2 = additive();
        s->slot = newSlot();
        auto it = std::make_shared<TypeSpec>();
        it->kind = TypeSpec::Integer;
        // A constant, so the body cannot assign to the index.
        declare(var, Symbol {Decl::Constant, s->slot, it, nullptr, 0});
        need("LOOP");
        ++m_loops;
        s->body = statements({"END"});
        --m_loops;
        endLoop(label);
        popScope();
        return s;
    }

    // ---- embedded SQL ----
    // The statement from here to the ";" at its level (not taken). A SELECT's INTO clause is
    // read into the statement's targets.
    std::shared_ptr<SqlText> sqlUntilSemicolon(PlStmt *intoOwner) { return sqlSpan(intoOwner, false); }
    std::shared_ptr<SqlText> sqlUntilClose() { return sqlSpan(nullptr, true); }

    // Copies the statement token by token, with the source between the tokens, and notes where
    // PL/SQL names stand. INTO and RETURNING clauses are cut out when intoOwner is given, so text
    // can differ from the source and the offsets in refs count in text. The closing ";" or ")" is
    // left for the caller.
    std::shared_ptr<SqlText> sqlSpan(PlStmt *intoOwner, bool untilClose)
    {
        auto sql = std::make_shared<SqlText>();
        sql->pos = here();
        const size_t start = index();
        int depth = 0;
        QString text;
        // The source offset up to which text is complete. A branch that takes tokens has to move
        // it past them, or appendGap would copy that stretch again.
        int lastEnd = peek().pos;
        bool first = true;
        QString prevWord;
        bool inFrom = false;
        bool returningInto = false;
        int returningStart = 0;
        auto appendGap = [&](const Token &t) {
            if (!first)
                text += m_src.mid(lastEnd, t.pos - lastEnd);
            first = false;
        };
        while (!atEnd()) {
            const Token &t = peek();
            if (depth == 0 && t.isOp(";"))
                break;
            if (untilClose && depth == 0 && t.isOp(")"))
                break;
            if (t.isOp("("))
                ++depth;
            else if (t.isOp(")"))
                --depth;
            // SELECT ... [BULK COLLECT] INTO targets FROM: the targets are PL/SQL's.
            if (intoOwner && depth == 0
                && (t.isWord("INTO") || (t.isWord("BULK") && peek(1).isWord("COLLECT"))) && intoOwner->isQuery
                && intoOwner->targets.empty()) {
                // Since the test asks for empty targets, just the first INTO is taken, and since
                // it asks for depth 0, one inside parentheses is left alone.
                if (t.isWord("BULK")) {
                    skip(2);
                    intoOwner->bulk = true;
                }
                need("INTO");
                do
                    intoOwner->targets.push_back(primary());
                while (acceptOp(","));
                if (!word("FROM"))
                    unexpected(QStringLiteral("from"));
                lastEnd = previous().end;
                // Keeps the words on both sides of the removed clause apart even if the source has
                // no blank before FROM. `SELECT a INTO x FROM t` ends up with two blanks there,
                // this one and the one copied with FROM.
                text += QLatin1Char(' ');
                continue;
            }
            // DML ... RETURNING cols INTO targets
            if (intoOwner && !intoOwner->isQuery && depth == 0 && !returningInto
                && (t.isWord("RETURNING") || t.isWord("RETURN"))) {
                // The word is dropped, and what follows gathers at the end of text until it is cut
                // off from returningStart on. `DELETE FROM t WHERE a = 1 RETURNING b INTO x`
                // leaves a text ending in `a = 1` and b in returning.
                returningInto = true;
                returningStart = int(text.size());
                skip();
                lastEnd = previous().end;
                first = false;
                continue;
            }
            if (intoOwner && returningInto && depth == 0 && t.isWord("BULK") && peek(1).isWord("COLLECT")) {
                // With BULK COLLECT the expressions are cut off here already. The INTO branch sees
                // the bulk flag and does not cut a second time.
                intoOwner->bulk = true;
                intoOwner->returning = text.mid(returningStart).trimmed();
                text.truncate(returningStart);
                skip(2);
                lastEnd = previous().end;
                continue;
            }
            if (intoOwner && returningInto && depth == 0 && t.isWord("INTO")) {
                // The returned expressions leave the statement: the runner reads them back.
                if (!intoOwner->bulk) {
                    intoOwner->returning = text.mid(returningStart).trimmed();
                    text.truncate(returningStart);
                }
                // References inside the expressions just removed would point beyond the end of
                // text, so they are dropped as well.
                while (!sql->refs.empty() && sql->refs.back().from >= returningStart)
                    sql->refs.pop_back();
                skip();
                if (acceptWord("BULK"))
                    need("COLLECT");
                do
                    intoOwner->targets.push_back(primary());
                while (acceptOp(","));
                lastEnd = previous().end;
                continue;
            }
            appendGap(t);
            // A name after a dot belongs to what stands before it and is not looked up as a
            // variable. The index test keeps previous() inside this statement.
            const bool afterDot = index() > start && previous().isOp(".");
            if (t.type == Token::Bind) {
                // A host bind, or :NEW/:OLD in a trigger.
                SqlText::Ref r;
                r.from = int(text.size());
                const QString bn = t.str();
                // The reference covers the whole `:NEW.col` as one value. A row renamed by
                // REFERENCING is stored as NEW or OLD, while text keeps the spelling of the
                // source.
                if (m_options.trigger && isRowName(bn) && op(".", 1)) {
                    auto e = std::make_unique<PlExpr>();
                    e->kind = PlExpr::NewOld;
                    e->pos = posOf(t.pos);
                    e->name = rowName(bn);
                    skip(2);
                    e->field = ident();
                    text += m_src.mid(t.pos, previous().end - t.pos);
                    lastEnd = previous().end;
                    r.to = int(text.size());
                    r.expr = std::move(e);
                    sql->refs.push_back(std::move(r));
                    continue;
                }
                text += m_src.mid(t.pos, t.end - t.pos);
                r.to = int(text.size());
                auto e = std::make_unique<PlExpr>();
                e->kind = PlExpr::HostBind;
                e->name = bn;
                r.expr = std::move(e);
                sql->refs.push_back(std::move(r));
                lastEnd = t.end;
                skip();
                continue;
            }
            if (t.type == Token::Ident) {
                const QString w = t.str();
                if (depth == 0 || true) {
                    // inFrom says that a comma now separates tables and not values: in `FROM t, n`
                    // the n is a table even when a variable n exists.
                    if (w == QLatin1String("FROM") || w == QLatin1String("JOIN"))
                        inFrom = true;
                    else if (w == QLatin1String("WHERE") || w == QLatin1String("GROUP")
                        || w == QLatin1String("ORDER") || w == QLatin1String("CONNECT")
                        || w == QLatin1String("START") || w == QLatin1String("SET")
                        || w == QLatin1String("VALUES") || w == QLatin1String("ON")
                        || w == QLatin1String("SELECT"))
                        inFrom = false;
                }
                int up = 0;
                const Symbol *s = afterDot ? nullptr : lookup(w, &up);
                // Before a parenthesis the name is a function's, unless the variable is a
                // collection and the whole is an element such as list(i).
                if (s && op("(", 1) && !(s->type && s->type->kind == TypeSpec::Collection))
                    s = nullptr;
                // In these places a name is a table's and stays in the text. `TABLE(list)` still
                // binds list, because the parenthesis has cleared prevWord by then.
                const bool tableName = prevWord == QLatin1String("FROM") || prevWord == QLatin1String("INTO")
                    || prevWord == QLatin1String("UPDATE") || prevWord == QLatin1String("JOIN")
                    || prevWord == QLatin1String("TABLE")
                    || (inFrom && index() > start && previous().isOp(","));
                if (s && !tableName && (s->kind == Decl::Variable || s->kind == Decl::Constant)) {
                    SqlText::Ref r;
                    r.from = int(text.size());
                    // Reads the whole reference, such as rec.field or list(i), and so moves over
                    // several tokens; text then gets the same stretch of the source.
                    PlExprPtr e = primary();
                    // Just a plain variable can be mistaken for a column, so word stays empty for
                    // fields and elements.
                    if (e->kind == PlExpr::Var)
                        r.word = w;
                    const int endAt = previous().end;
                    text += m_src.mid(t.pos, endAt - t.pos);
                    r.to = int(text.size());
                    r.expr = std::move(e);
                    sql->refs.push_back(std::move(r));
                    lastEnd = endAt;
                    prevWord.clear();
                    continue;
                }
                prevWord = w;
            } else if (!t.isOp(",") && !t.isOp(".")) {
                prevWord.clear();
            }
            text += m_src.mid(t.pos, t.end - t.pos);
            lastEnd = t.end;
            skip();
        }
        if (atEnd())
            unexpected(QStringLiteral(";"));
        sql->text = text;
        return sql;
    }

    // ---- expressions ----
    PlExprPtr node(PlExpr::Kind k, const SourcePos &p)
    {
        auto e = std::make_unique<PlExpr>();
        e->kind = k;
        e->pos = p;
        return e;
    }

    PlExprPtr expression()
    {
        // The way down is OR, AND, NOT, comparison, sum, product, sign and power, primary. Each
        // level reads its operands with the next tighter one, and that gives the precedence.
        const Nesting nesting(*this);
        return orExpr();
    }

    PlExprPtr orExpr()
    {
        PlExprPtr l = andExpr();
        while (word("OR")) {
            // The node gets the operator's place, so an error about it points to the OR. The loop
            // groups to the left: a OR b OR c becomes (a OR b) OR c.
            auto e = node(PlExpr::Or, here());
            skip();
            e->args.push_back(std::move(l));
            e->args.push_back(andExpr());
            l = std::move(e);
        }
        return l;
    }
    PlExprPtr andExpr()
    {
        PlExprPtr l = notExpr();
        while (word("AND")) {
            auto e = node(PlExpr::And, here());
            skip();
            e->args.push_back(std::move(l));
            e->args.push_back(notExpr());
            l = std::move(e);
        }
        return l;
    }
    PlExprPtr notExpr()
    {
        const Nesting nesting(*this);
        if (word("NOT")) {
            auto e = node(PlExpr::Not, here());
            skip();
            e->args.push_back(notExpr());
            return e;
        }
        return comparison();
    }
    PlExprPtr comparison()
    {
        PlExprPtr l = additive();
        for (;;) {
            const SourcePos p = here();
            if (op("=") || op("<>") || op("!=") || op("<") || op(">") || op("<=") || op(">=")) {
                auto e = node(PlExpr::Binary, p);
                e->name = next().str();
                // != is stored as <>, so the two spellings give the same tree.
                if (e->name == QLatin1String("!="))
                    e->name = QStringLiteral("<>");
                e->args.push_back(std::move(l));
                e->args.push_back(additive());
                l = std::move(e);
                continue;
            }
            if (word("IS")) {
                skip();
                auto e = node(PlExpr::IsNull, p);
                e->negated = acceptWord("NOT");
                need("NULL");
                e->args.push_back(std::move(l));
                l = std::move(e);
                continue;
            }
            bool neg = false;
            // This NOT belongs to the operator after it, so it is taken only when LIKE, BETWEEN or
            // IN follows, and is kept as negated on that node.
            if (word("NOT") && (word("LIKE", 1) || word("BETWEEN", 1) || word("IN", 1))) {
                skip();
                neg = true;
            }
            if (acceptWord("LIKE")) {
                auto e = node(PlExpr::Like, p);
                e->negated = neg;
                e->args.push_back(std::move(l));
                e->args.push_back(additive());
                if (acceptWord("ESCAPE"))
                    e->args.push_back(additive());
                l = std::move(e);
                continue;
            }
            if (acceptWord("BETWEEN")) {
                auto e = node(PlExpr::Between, p);
                e->negated = neg;
                e->args.push_back(std::move(l));
                // Both bounds are read by additive, which stops at AND. With expression the AND of
                // BETWEEN would be taken for the logical one.
                e->args.push_back(additive());
                need("AND");
                e->args.push_back(additive());
                l = std::move(e);
                continue;
            }
            if (acceptWord("IN")) {
                auto e = node(PlExpr::InList, p);
                e->negated = neg;
                e->args.push_back(std::move(l));
                needOp("(");
                do
                    e->args.push_back(expression());
                while (acceptOp(","));
                needOp(")");
                l = std::move(e);
                continue;
            }
            if (neg)
                unexpected(QStringLiteral("like between in"));
            return l;
        }
    }
    PlExprPtr additive()
    {
        PlExprPtr l = multiplicative();
        // Concatenation ranks with plus and minus and groups to the left: `a + 1 || b` is (a + 1)
        // || b.
        while (op("+") || op("-") || op("||")) {
            auto e = node(PlExpr::Binary, here());
            e->name = next().str();
            e->args.push_back(std::move(l));
            e->args.push_back(multiplicative());
            l = std::move(e);
        }
        return l;
    }
    PlExprPtr multiplicative()
    {
        PlExprPtr l = unary();
        while (op("*") || op("/") || word("MOD") || word("REM")) {
            auto e = node(PlExpr::Binary, here());
            e->name = next().str();
            e->args.push_back(std::move(l));
            e->args.push_back(unary());
            l = std::move(e);
        }
        return l;
    }
    PlExprPtr unary()
    {
        const Nesting nesting(*this);
        if (op("-") || op("+")) {
            auto e = node(PlExpr::Unary, here());
            e->name = next().str();
            e->args.push_back(unary());
            return e;
        }
        PlExprPtr b = primary();
        // The power sign arrives as two stars. It is looked for here, before multiplicative can
        // take the first star for a product.
        if (op("*") && op("*", 1)) {
            auto e = node(PlExpr::Binary, here());
            skip(2);
            e->name = QStringLiteral("**");
            e->args.push_back(std::move(b));
            // Reading the right side with unary groups powers to the right and allows a sign
            // there: 2 ** 3 ** 2 is 2 ** 9. A sign in front stays outside, so -2 ** 2 is -(2 **
            // 2).
            e->args.push_back(unary());
            return e;
        }
        return b;
    }

    PlExprPtr literal(const SourcePos &p, const QVariant &v)
    {
        auto e = node(PlExpr::Literal, p);
        e->value = v;
        return e;
    }

    // Reads arguments through the closing parenthesis; the opening one is already taken. argNames
    // gets an entry for each argument, empty for a positional one, and checkStoredCall matches the
    // two lists by index: `p(1, b => 2)` gives an empty name and then that of b.
    void callArgs(PlExpr &e)
    {
        // "(" read
        if (acceptOp(")"))
            return;
        do {
            QString formal;
            if (isName(peek()) && op("=>", 1)) {
                formal = next().str();
                skip();
            } else if (!e.argNames.isEmpty() && !e.argNames.last().isEmpty()) {
                error(QStringLiteral(
                    "PLS-00312: a positional parameter association may not follow a named association"));
            }
            e.args.push_back(expression());
            e.argNames << formal;
        } while (acceptOp(","));
        needOp(")");
    }

    PlExprPtr primary()
    {
        const SourcePos p = here();
        const Token &t = peek();
        if (t.type == Token::Number) {
            skip();
            const QString s = t.str();
            // A trailing f or d is cut off before the conversion. `12` becomes a 64-bit integer;
            // `1.5d`, and a whole number too large for 64 bits, become a double.
            QString digits = s;
            if (digits.endsWith(QLatin1Char('f'), Qt::CaseInsensitive)
                || digits.endsWith(QLatin1Char('d'), Qt::CaseInsensitive))
                digits.chop(1);
            bool ok = false;
            const qint64 i = digits.toLongLong(&ok);
            if (ok)
                return literal(p, i);
            return literal(p, digits.toDouble());
        }
        if (t.type == Token::String) {
            skip();
            const QString s = t.str();
            // Oracle treats an empty string as NULL, so the literal gets a null value.
            return literal(p, s.isEmpty() ? QVariant() : QVariant(s));
        }
        if (t.type == Token::Bind) {
            skip();
            const QString bn = t.str();
            // In a trigger the row's name must have a column after it. Elsewhere the same word
            // after a colon is an ordinary host bind.
            if (m_options.trigger && isRowName(bn)) {
                auto e = node(PlExpr::NewOld, p);
                e->name = rowName(bn);
                needOp(".");
                e->field = ident();
                return e;
            }
            auto e = node(PlExpr::HostBind, p);
            e->name = bn;
            return e;
        }
        if (acceptOp("(")) {
            // No node is made for the parentheses, since the tree's shape keeps the grouping.
            PlExprPtr e = expression();
            needOp(")");
            return e;
        }
        if (t.type == Token::QuotedIdent || t.type == Token::Ident) {
            const QString w = t.str();
            // A name in double quotes passes by the key words below, so a quoted NULL or CASE is
            // an ordinary name.
            if (t.type == Token::Ident) {
                if (w == QLatin1String("NULL")) {
                    skip();
                    return literal(p, QVariant());
                }
                if (w == QLatin1String("TRUE") || w == QLatin1String("FALSE")) {
                    skip();
                    return literal(p, w == QLatin1String("TRUE"));
                }
                if (w == QLatin1String("CASE")) {
                    skip();
                    return caseExpr(p);
                }
                if ((w == QLatin1String("DATE") || w == QLatin1String("TIMESTAMP"))
                    && peek(1).type == Token::String) {
                    skip();
                    // The string after the word tells a literal from a name. It becomes the call's
                    // one argument, with an empty entry in argNames to keep the lists in step.
                    auto e = node(PlExpr::Call, p);
                    e->path << (w == QLatin1String("DATE") ? QStringLiteral("VM$DATE_LITERAL")
                                                           : QStringLiteral("VM$TIMESTAMP_LITERAL"));
                    e->args.push_back(literal(p, next().str()));
                    e->argNames << QString();
                    return e;
                }
                if (w == QLatin1String("SQL") && op("%", 1)) {
                    skip(2);
                    auto e = node(PlExpr::SqlAttr, p);
                    e->name = ident();
                    // The index, as in SQL%BULK_ROWCOUNT(i) or SQL%BULK_EXCEPTIONS(i), is read
                    // before the field, because its presence decides which fields are allowed.
                    if (acceptOp("(")) {
                        e->args.push_back(expression());
                        needOp(")");
                    }
                    // SQL%BULK_EXCEPTIONS.COUNT, SQL%BULK_EXCEPTIONS(i).ERROR_INDEX and .ERROR_CODE
                    if (e->name == QLatin1String("BULK_EXCEPTIONS")) {
                        needOp(".");
                        const SourcePos fp = here();
                        const QString field = ident();
                        // With an index the field is ERROR_INDEX or ERROR_CODE, without one it is
                        // COUNT. It then joins the name, giving for instance
                        // BULK_EXCEPTIONS.COUNT.
                        if (field != (e->args.empty() ? QLatin1String("COUNT") : QLatin1String("ERROR_INDEX"))
                            && (e->args.empty() || field != QLatin1String("ERROR_CODE")))
                            errorAt(
                                fp, QStringLiteral("PLS-00302: component '%1' must be declared").arg(field));
                        e->name += QLatin1Char('.') + field;
                    }
                    return e;
                }
                if (w == QLatin1String("SQLCODE") && !op("(", 1)) {
                    skip();
                    return node(PlExpr::SqlCode, p);
                }
                if (w == QLatin1String("SQLERRM")) {
                    skip();
                    auto e = node(PlExpr::SqlErrm, p);
                    if (acceptOp("(")) {
                        e->args.push_back(expression());
                        needOp(")");
                    }
                    return e;
                }
                if ((w == QLatin1String("INSERTING") || w == QLatin1String("UPDATING")
                        || w == QLatin1String("DELETING"))
                    && m_options.trigger) {
                    // These words are special just in a trigger; elsewhere they go on as ordinary
                    // names.
                    skip();
                    auto e = node(PlExpr::Call, p);
                    e->path << QStringLiteral("VM$") + w;
                    if (acceptOp("("))
                        callArgs(*e);
                    return e;
                }
                if (sqlSyntaxFunctions().contains(w) && op("(", 1)) {
                    // Evaluated by SQL as written, PL/SQL names bound.
                    auto e = node(PlExpr::Call, p);
                    e->path << QStringLiteral("VM$SQL");
                    // The range runs from the function's name to its closing parenthesis. depth
                    // begins at 1, because skip(2) takes the name and the opening one.
                    const size_t from = index();
                    skip(2);
                    int depth = 1;
                    while (depth > 0 && !atEnd()) {
                        if (op("("))
                            ++depth;
                        else if (op(")"))
                            --depth;
                        skip();
                    }
                    const size_t to = index();
                    e->sql = sqlSpanTokens(from, to);
                    seek(to);
                    return e;
                }
            }
            // A name path: variable, field, element, method, attribute or call.
            const size_t nameAt = index();
            skip();
            int up = 0;
            const Symbol *s = lookup(w, &up);
            PlExprPtr e;
            if (s
                && (s->kind == Decl::Variable || s->kind == Decl::Constant || s->kind == Decl::Cursor
                    || s->kind == Decl::ExceptionDecl)) {
                // RAISE, WHEN and EXCEPTION_INIT read an exception's name without coming here, so
                // one that does stands where a value is wanted.
                if (s->kind == Decl::ExceptionDecl)
                    errorAt(p,
                        QStringLiteral("PLS-00321: expression '%1' is inappropriate as the left hand side of "
                                       "an assignment statement")
                            .arg(w));
                e = node(PlExpr::Var, p);
                e->name = w;
                // The name is settled here as frames up and slot, counted from the scope open at
                // this point.
                e->ref = {up, s->slot};
                TypePtr type = s->type;
                return postfix(std::move(e), type);
            }
            if (s && s->kind == Decl::TypeDecl && op("(")) {
                // A collection constructor: TYPE(a, b, ...).
                e = node(PlExpr::Call, p);
                e->path << QStringLiteral("VM$CONSTRUCT");
                e->name = w;
                skip();
                callArgs(*e);
                e->type = s->type;
                return e;
            }
            // Tried just for a name the unit does not declare, so a variable or a local type of
            // the same name comes first.
            if (!s && op("(") && m_options.schemaType) {
                // A schema type's constructor: the collection's elements or the object's attributes.
                if (TypePtr st = m_options.schemaType(QString(), w);
                    st && (st->kind == TypeSpec::Collection || st->kind == TypeSpec::Record)) {
                    e = node(PlExpr::Call, p);
                    e->path << QStringLiteral("VM$CONSTRUCT");
                    e->name = w;
                    skip();
                    callArgs(*e);
                    e->type = st;
                    return e;
                }
            }
            QString called = w; // the name a call is made by
            // A label-qualified name: block_label.variable, or block_label.subprogram
            if (op(".") && isName(peek(1)) && blockLabelFrames(w) >= 0) {
                skip();
                const QString inner = ident();
                const Symbol *s2 = lookup(inner, &up);
                if (s2 && (s2->kind == Decl::Variable || s2->kind == Decl::Constant)) {
                    e = node(PlExpr::Var, p);
                    e->name = inner;
                    e->ref = {up, s2->slot};
                    return postfix(std::move(e), s2->type);
                }
                called = inner; // a subprogram of the labelled block, by its own name
            }
            // s must be null, so a local variable or parameter hides the attribute of the same
            // name. called == w rules out a name that followed a block label.
            if (!s && called == w && m_selfType && m_selfType->fieldNames.contains(w)) {
                // A member names its object's attributes bare: SELF.attr.
                int selfUp = 0;
                if (const Symbol *self = lookup(QStringLiteral("SELF"), &selfUp)) {
                    e = node(PlExpr::Var, p);
                    e->name = QStringLiteral("SELF");
                    e->ref = {selfUp, self->slot};
                    auto fe = node(PlExpr::Field, p);
                    fe->name = w;
                    fe->args.push_back(std::move(e));
                    return postfix(
                        std::move(fe), m_selfType->fieldTypes[size_t(m_selfType->fieldNames.indexOf(w))]);
                }
            }
            // What is left is taken for a call with its dotted path: a function, a stored unit or
            // a package's member. A package's variable has the same form and is told apart when it
            // runs.
            e = node(PlExpr::Call, p);
            e->path << called;
            while (op(".") && isName(peek(1))) {
                skip();
                e->path << next().str();
            }
            if (acceptOp("(")) {
                callArgs(*e);
                // The name that opens a statement is not judged here, since := may still follow
                // and make it a target; statement checks it once it proves to be a call.
                if (nameAt != m_statementToken)
                    checkStoredCall(*e, true);
            } else if (nameAt != m_statementToken)
                checkCalled(*e, false); // a value named; a call statement is checked as one
            if (op("%") && e->path.size() == 1) {
                // An attribute wants a declared cursor, and a name that was found in no scope is
                // none.
                error(QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(w));
            }
            return e;
        }
        unexpected(QStringLiteral(
            "( - + case mod new not null <an identifier> <a double-quoted delimited-identifier> <a bind "
            "variable> continue avg count current exists max min prior sql stddev sum variance execute "
            "forall merge time timestamp interval date <a string literal with character set specification> "
            "<a number> <a single-quoted SQL string> pipe"));
    }

    std::shared_ptr<SqlText> sqlSpanTokens(size_t from, size_t to)
    {
        // The tokens [from, to) as a SQL expression with the PL/SQL names in it.
        const size_t save = index();
        // The cursor is moved to the range and put back at the end, so the caller has to move past
        // the range itself.
        seek(from);
        auto sql = std::make_shared<SqlText>();
        sql->pos = here();
        int lastEnd = peek().pos;
        bool first = true;
        while (index() < to) {
            const Token &t = peek();
            if (!first)
                sql->text += m_src.mid(lastEnd, t.pos - lastEnd);
            first = false;
            const bool afterDot = index() > from && previous().isOp(".");
            int up = 0;
            // A name after a dot or before a parenthesis is left to SQL. The references made here
            // cover one token each.
            const Symbol *s
                = t.type == Token::Ident && !afterDot && !op("(", 1) ? lookup(t.str(), &up) : nullptr;
            if (s && (s->kind == Decl::Variable || s->kind == Decl::Constant)) {
                SqlText::Ref r;
                r.from = int(sql->text.size());
                sql->text += m_src.mid(t.pos, t.end - t.pos);
                r.to = int(sql->text.size());
                r.word = t.str();
                auto v = node(PlExpr::Var, posOf(t.pos));
                v->ref = {up, s->slot};
                v->name = t.str();
                r.expr = std::move(v);
                sql->refs.push_back(std::move(r));
            } else {
                sql->text += m_src.mid(t.pos, t.end - t.pos);
            }
            lastEnd = t.end;
            skip();
        }
        seek(save);
        return sql;
    }

    PlExprPtr postfix(PlExprPtr e, TypePtr type)
    {
        // type is the declared type of what e has become so far, or null when it is not known, and
        // it decides what "(" and "." mean. After `list(1)` it is the element's type, so `.name`
        // is looked up in that record. With a null type a parenthesis is left unread and a field
        // is accepted unchecked.
        for (;;) {
            const SourcePos p = here();
            if (op("(") && type && type->kind == TypeSpec::Collection) {
                skip();
                auto ix = node(PlExpr::Index, p);
                ix->args.push_back(std::move(e));
                ix->args.push_back(expression());
                needOp(")");
                e = std::move(ix);
                type = type->element;
                continue;
            }
            if (op("(") && type && type->kind == TypeSpec::Record && e->kind == PlExpr::Var) {
                // A cursor with its parameters: FOR r IN c(1) / OPEN c(1)
                skip();
                auto ix = node(PlExpr::Index, p);
                // `c(1, 2)` becomes an Index with the cursor first and the parameters after it,
                // which OPEN and the cursor FOR loop take apart again. Nothing more is read after
                // it.
                ix->args.push_back(std::move(e));
                if (!op(")"))
                    do
                        ix->args.push_back(expression());
                    while (acceptOp(","));
                needOp(")");
                return ix;
            }
            if (op(".") && isName(peek(1))) {
                const QString f = peek(1).str();
                if (type && type->kind == TypeSpec::Collection && collectionMethods().contains(f)) {
                    skip(2);
                    auto m = node(PlExpr::Method, p);
                    m->name = f;
                    m->args.push_back(std::move(e));
                    if (acceptOp("(")) {
                        if (!op(")"))
                            do
                                m->args.push_back(expression());
                            while (acceptOp(","));
                        needOp(")");
                    }
                    return m;
                }
                // Taken before the two tokens are skipped. A method's call is placed at its own
                // name, a field at the start of the variable in front of it.
                const SourcePos namePos = posOf(peek(1).pos);
                skip(2);
                auto fe = node(PlExpr::Field, e->pos);
                fe->name = f;
                fe->args.push_back(std::move(e));
                e = std::move(fe);
                TypePtr next;
                if (type && type->kind == TypeSpec::Record) {
                    const qsizetype i = type->fieldNames.indexOf(f);
                    if (i < 0 && type->objectType) {
                        // A method of the object: VM$METHOD(object, args...), the object its SELF.
                        PlExprPtr object = std::move(e->args[0]);
                        // e is already the field node built around the object, so the object is
                        // moved out of it to become the first argument.
                        auto call = node(PlExpr::Call, namePos);
                        call->path << QStringLiteral("VM$METHOD") << f;
                        call->args.push_back(std::move(object));
                        call->argNames << QString();
                        if (acceptOp("("))
                            callArgs(*call);
                        e = std::move(call);
                        type = nullptr; // what it returns is known when it runs
                        continue;
                    }
                    // A record that lists fields must have this one. A record without a list, such
                    // as a cursor's row, lets it pass, and the type is unknown from here on.
                    if (i >= 0)
                        next = type->fieldTypes[size_t(i)];
                    else if (!type->fieldNames.isEmpty())
                        errorAt(e->pos, QStringLiteral("PLS-00302: component '%1' must be declared").arg(f));
                }
                type = next;
                continue;
            }
            if (op("%") && isName(peek(1))) {
                const QString a = peek(1).str();
                // Any other word after % is left unread together with the sign, for the caller to
                // meet.
                if (a == QLatin1String("FOUND") || a == QLatin1String("NOTFOUND")
                    || a == QLatin1String("ISOPEN") || a == QLatin1String("ROWCOUNT")
                    || a == QLatin1String("BULK_ROWCOUNT")) {
                    skip(2);
                    auto c = node(PlExpr::CursorAttr, p);
                    c->name = a;
                    c->args.push_back(std::move(e));
                    return c;
                }
            }
            return e;
        }
    }

    PlExprPtr caseExpr(const SourcePos &p)
    {
        // args holds the pairs flat: `CASE x WHEN 1 THEN a WHEN 2 THEN b END` gives x, 1, a, 2, b
        // with simpleCase set, and without a subject the pairs begin at index 0. Without ELSE
        // elseExpr stays null. The expression closes with END alone, the statement with END CASE.
        auto e = node(PlExpr::Case, p);
        if (!word("WHEN")) {
            e->simpleCase = true;
            e->args.push_back(expression());
        }
        if (!word("WHEN"))
            unexpected(QStringLiteral("when"));
        while (acceptWord("WHEN")) {
            e->args.push_back(expression());
            need("THEN");
            e->args.push_back(expression());
        }
        if (acceptWord("ELSE"))
            e->elseExpr = expression();
        need("END");
        return e;
    }

    // The numbers are positive, in the same form declaration gives to EXCEPTION_INIT. A name not
    // listed returns 0, which no entry uses, so exceptionName can take 0 as not found.
    static int predefinedException(const QString &n)
    {
        static const QHash<QString, int> codes = {
            {QStringLiteral("NO_DATA_FOUND"), 1403},
            {QStringLiteral("TOO_MANY_ROWS"), 1422},
            {QStringLiteral("ZERO_DIVIDE"), 1476},
            {QStringLiteral("VALUE_ERROR"), 6502},
            {QStringLiteral("INVALID_NUMBER"), 1722},
            {QStringLiteral("DUP_VAL_ON_INDEX"), 1},
            {QStringLiteral("INVALID_CURSOR"), 1001},
            {QStringLiteral("CURSOR_ALREADY_OPEN"), 6511},
            {QStringLiteral("CASE_NOT_FOUND"), 6592},
            {QStringLiteral("COLLECTION_IS_NULL"), 6531},
            {QStringLiteral("SUBSCRIPT_BEYOND_COUNT"), 6533},
            {QStringLiteral("SUBSCRIPT_OUTSIDE_LIMIT"), 6532},
            {QStringLiteral("ROWTYPE_MISMATCH"), 6504},
            {QStringLiteral("PROGRAM_ERROR"), 6501},
            {QStringLiteral("STORAGE_ERROR"), 6500},
            {QStringLiteral("LOGIN_DENIED"), 1017},
            {QStringLiteral("NOT_LOGGED_ON"), 1012},
            {QStringLiteral("TIMEOUT_ON_RESOURCE"), 51},
            {QStringLiteral("SYS_INVALID_ROWID"), 1410},
            {QStringLiteral("ACCESS_INTO_NULL"), 6530},
            {QStringLiteral("SELF_IS_NULL"), 30625},
        };
        return codes.value(n, 0);
    }

public:
    QString m_src;
    // A copy, but its errors pointer still leads to the caller's list, which has to outlive the
    // parse.
    ParseOptions m_options;
    std::vector<int> m_lineStarts;
    std::vector<Scope> m_scopes;
    // Set by parsePackage while it reads a body, and null for other units. It points to a map
    // there, so the map must live as long as the parser.
    const QHash<QString, Symbol> *m_outer = nullptr; // a package header's names
    int m_depth = 0;
    int m_loops = 0; // loops around the statement being read, in its subprogram
    // Filled by the constructor for the whole text, unlike m_headings, which grows as the headings
    // are read.
    QSet<QString> m_subprogramNames;
    // The parameters of each subprogram heading read so far, by name: names and defaults.
    QHash<QString, std::vector<std::vector<std::pair<QString, bool>>>> m_headings;
    TypePtr m_selfType; // the object type whose member is being read
    bool m_constructing = false; // that member is a constructor
    // Starts as an index that no token has, so names in declarations before the first statement
    // are checked at once.
    size_t m_statementToken = size_t(-1); // the first token of the statement being read
};

} // namespace

} // namespace engine::plsql

namespace engine::plsql {

std::shared_ptr<PlBlock> parseAnonymousBlock(const QString &source, const ParseOptions &options)
{
    TokenList tokens;
    try {
        tokens = tokenize(source);
    } catch (const EngineError &e) {
        // The lexer's error is turned into a syntax error at the start of the text, so callers
        // have one kind of error to catch.
        throw CompileError {{1, 1}, QStringLiteral("PLS-00103: ") + e.text()};
    }
    Parser p(source, tokens, options);
    QString label;
    // Labels of the outermost block are read here, because block begins at DECLARE or BEGIN. The
    // last of several counts.
    while (p.op("<") && p.op("<", 1)) {
        p.skip(2);
        label = p.ident();
        p.needOp(">");
        p.needOp(">");
    }
    if (!p.word("DECLARE") && !p.word("BEGIN"))
        p.unexpected(QStringLiteral("begin declare"));
    auto b = p.block(label, true);
    // A slash ends a script in Oracle's tools. It passes just as the very last token; whatever
    // else is left over is an error.
    if (p.op("/") && p.peek(1).type == Token::End)
        p.skip();
    if (!p.atEnd())
        p.unexpected(QStringLiteral("end-of-file"));
    return b;
}

// Reads header and body into one block: the header's declarations come first, and the body's
// follow with their slots counted on, so both parts' variables lie in one frame. An empty body
// source gives the header alone. A PackageError also tells in which part the error was found.
std::shared_ptr<PlBlock> parsePackage(
    const QString &headerSource, const QString &bodySource, const ParseOptions &options)
{
    auto block = std::make_shared<PlBlock>();
    QHash<QString, Symbol> specNames;
    auto readPart = [&](const QString &source, bool body) {
        TokenList tokens;
        try {
            tokens = tokenize(source);
        } catch (const EngineError &e) {
            throw PackageError {{{1, 1}, QStringLiteral("PLS-00103: ") + e.text()}, body};
        }
        // Compiling a body, the header's own errors are the header's: not listed again.
        ParseOptions partOptions = options;
        // With errors null there is no recovery in the header: its first error is thrown, marked
        // as the header's, and the body is not read.
        if (!body && !bodySource.isEmpty())
            partOptions.errors = nullptr;
        Parser p(source, tokens, partOptions);
        try {
            p.need("PACKAGE");
            if (body)
                p.need("BODY");
            QString name = p.ident();
            if (p.acceptOp("."))
                name = p.ident();
            while (p.acceptWord("AUTHID") || p.acceptWord("ACCESSIBLE"))
                p.skip();
            if (!p.acceptWord("IS") && !p.acceptWord("AS"))
                p.unexpected(QStringLiteral("is as"));
            // The same block is pushed for each part, but the scope is new, so the body reaches
            // the header's names through m_outer.
            p.pushFrame(block.get());
            if (body)
                p.m_outer = &specNames;
            // declaration is called here without the recovery that declarations adds, so an error
            // in it ends the part. END stops the loop as well, since a package need not have a
            // BEGIN.
            while (!p.word("BEGIN") && !p.word("END") && !p.atEnd()) {
                if (p.word("PROCEDURE") || p.word("FUNCTION")) {
                    auto sp = p.subprogram(false);
                    block->decls.push_back(p.subprogramDecl(sp));
                    continue;
                }
                p.declaration(*block);
            }
            if (body && p.acceptWord("BEGIN")) {
                // The package's initialisation. The END behind it closes the package itself, so
                // the handlers are read here and the name after END is compared below.
                block->body = p.statements({"EXCEPTION", "END"});
                if (p.acceptWord("EXCEPTION")) {
                    block->hasHandlers = true;
                    while (p.acceptWord("WHEN")) {
                        Handler h;
                        do {
                            if (p.acceptWord("OTHERS")) {
                                h.exceptions.clear();
                                break;
                            }
                            h.exceptions.push_back(p.exceptionName());
                        } while (p.acceptWord("OR"));
                        p.need("THEN");
                        h.body = p.statements({"WHEN", "END"});
                        block->handlers.push_back(std::move(h));
                    }
                }
            }
            const SourcePos endPos = p.here();
            p.need("END");
            if (p.isName(p.peek())) {
                const QString endName = p.next().str();
                if (endName != name)
                    p.errorAt(endPos,
                        QStringLiteral("PLS-00113: END identifier '%1' must match '%2' at line 1, column 9")
                            .arg(endName, name));
            }
            p.acceptOp(";");
            if (p.op("/") && p.peek(1).type == Token::End)
                p.skip();
            if (!p.atEnd())
                p.unexpected(QStringLiteral("end-of-file"));
            // Copied out because the parser ends with this call. The inner scopes are closed by
            // now, so front() holds the package's own names and none of its subprograms' locals.
            if (!body)
                specNames = p.m_scopes.front().names;
        } catch (const CompileError &e) {
            throw PackageError {e, body};
        }
    };
    // The header goes first, since the body needs its names and the slots after its own.
    readPart(headerSource, false);
    if (!bodySource.isEmpty())
        readPart(bodySource, true);
    return block;
}

// Reads an object type's members into the declarations of one block. subprogram learns of the
// object through m_selfType and m_constructing, which are set before a member and cleared after
// it, so that one member's kind does not reach the next.
std::shared_ptr<PlBlock> parseTypeBody(
    const TypePtr &selfType, const QString &bodySource, const ParseOptions &options)
{
    TokenList tokens;
    try {
        tokens = tokenize(bodySource);
    } catch (const EngineError &e) {
        throw CompileError {{1, 1}, QStringLiteral("PLS-00103: ") + e.text()};
    }
    auto block = std::make_shared<PlBlock>();
    Parser p(bodySource, tokens, options);
    p.need("TYPE");
    p.need("BODY");
    QString name = p.ident();
    if (p.acceptOp("."))
        name = p.ident();
    if (!p.acceptWord("IS") && !p.acceptWord("AS"))
        p.unexpected(QStringLiteral("is as"));
    p.pushFrame(block.get());
    while (!p.word("END") && !p.atEnd()) {
        bool member = true;
        for (;;) {
            // These words do not change how the member is read, so they are taken in any order and
            // dropped.
            if (p.acceptWord("MAP") || p.acceptWord("ORDER") || p.acceptWord("OVERRIDING")
                || p.acceptWord("FINAL") || p.acceptWord("MEMBER"))
                continue;
            if (p.acceptWord("NOT")) {
                p.need("FINAL");
                continue;
            }
            if (p.acceptWord("STATIC")) {
                member = false;
                continue;
            }
            if (p.acceptWord("CONSTRUCTOR")) {
                p.m_constructing = true;
                continue;
            }
            break;
        }
        if (!p.word("PROCEDURE") && !p.word("FUNCTION"))
            p.unexpected(QStringLiteral("member static constructor map order procedure function"));
        p.m_selfType = member || p.m_constructing ? selfType : nullptr; // a STATIC one has no SELF
        auto sp = p.subprogram(false);
        p.m_selfType = nullptr;
        p.m_constructing = false;
        // A constructor is not static here although it has no SELF parameter; the constructor flag
        // in Subprogram tells it apart.
        sp->isStatic = !member;
        block->decls.push_back(p.subprogramDecl(sp));
    }
    p.need("END");
    if (p.isName(p.peek()))
        p.skip();
    p.acceptOp(";");
    if (p.op("/") && p.peek(1).type == Token::End)
        p.skip();
    if (!p.atEnd())
        p.unexpected(QStringLiteral("end-of-file"));
    (void)name;
    return block;
}

// Tokens before the offset from are skipped, but places are still counted from the start of the
// source. The caller gets the Subprogram alone; the block around it ends with this function.
std::shared_ptr<Subprogram> parseStoredSubprogram(
    const QString &source, int from, const ParseOptions &options)
{
    TokenList tokens;
    try {
        tokens = tokenize(source);
    } catch (const EngineError &e) {
        throw CompileError {{1, 1}, QStringLiteral("PLS-00103: ") + e.text()};
    }
    Parser p(source, tokens, options);
    while (!p.atEnd() && p.peek().pos < from)
        p.skip();
    auto b = std::make_shared<PlBlock>();
    p.pushFrame(b.get()); // the unit's outermost frame holds nothing; the subprogram's is its own
    auto sp = p.subprogram(true);
    p.acceptOp(";");
    if (p.op("/") && p.peek(1).type == Token::End)
        p.skip();
    if (!p.atEnd())
        p.unexpected(QStringLiteral("end-of-file"));
    return sp;
}

// Compiles for the errors alone and drops the trees. An empty list means that none was found; it
// is also the answer for a kind that no branch below names.
std::vector<CompileError> compileStoredUnit(
    const QString &kind, const QString &source, const QString &headerSource, const ParseOptions &given)
{
    std::vector<CompileError> errors;
    ParseOptions options = given;
    // The parsers write into the local list through this pointer, and they are gone before the
    // list is returned.
    options.errors = &errors;
    // Listed in the order of their places; an error and its "ignored" line keep theirs.
    const auto sorted = [&errors] {
        std::stable_sort(errors.begin(), errors.end(), [](const CompileError &a, const CompileError &b) {
            return a.pos.line != b.pos.line ? a.pos.line < b.pos.line : a.pos.column < b.pos.column;
        });
        return errors;
    };
    try {
        if (kind == QLatin1String("PROCEDURE") || kind == QLatin1String("FUNCTION"))
            parseStoredSubprogram(source, 0, options);
        else if (kind == QLatin1String("PACKAGE"))
            parsePackage(source, QString(), options);
        else if (kind == QLatin1String("PACKAGE BODY"))
            parsePackage(headerSource, source, options);
        else if (kind == QLatin1String("TYPE BODY") && given.schemaType) {
            // The members against their type's attributes: TYPE BODY [owner.]name ...
            const TokenList tl = tokenize(source);
            QString owner, name;
            // Takes the name after BODY straight from the tokens, with its owner when a dot
            // follows, because the type has to be looked up before its members can be read.
            for (size_t i = 0; i + 1 < tl.tokens.size(); ++i)
                if (tl.tokens[i].isWord("BODY")) {
                    name = tl.tokens[i + 1].str();
                    if (i + 3 < tl.tokens.size() && tl.tokens[i + 2].isOp(".")) {
                        owner = name;
                        name = tl.tokens[i + 3].str();
                    }
                    break;
                }
            // A type that schemaType does not give, or one that is no object type, leaves the list
            // empty.
            if (TypePtr self = given.schemaType(owner, name); self && self->objectType)
                parseTypeBody(self, source, options);
        } else if (kind == QLatin1String("TRIGGER")) {
            // The body, from its DECLARE or BEGIN; lines count from there, as for Oracle.
            static const QRegularExpression start(
                QStringLiteral("\\b(DECLARE|BEGIN)\\b"), QRegularExpression::CaseInsensitiveOption);
            const auto m = start.match(source);
            // A trigger without DECLARE or BEGIN, or with CALL before the first of them, has no
            // block to read here.
            if (!m.hasMatch()
                || source.mid(0, m.capturedStart()).contains(QLatin1String(" CALL "), Qt::CaseInsensitive))
                return {};
            ParseOptions o = options;
            o.trigger = true;
            // The heading can rename the rows, so it is read before the body that uses the new
            // names.
            applyReferencing(source.left(m.capturedStart()), o);
            parseAnonymousBlock(source.mid(m.capturedStart()), o);
        }
    } catch (const CompileError &e) {
        return {e}; // the grammar is read before the names: its error comes alone
    } catch (const PackageError &e) {
        if (kind == QLatin1String("PACKAGE BODY") && !e.inBody)
            return {}; // errors of the package header belong to the header
        return {e.error};
    }
    return sorted();
}

// Sets the names by which a trigger's body knows its two rows; a row the clause does not name
// keeps its option. `REFERENCING NEW AS n OLD AS o` gives N and O, in upper case for the
// comparison in isRowName. PARENT is recognised so that the clause matches to its end, but it sets
// nothing.
void applyReferencing(const QString &text, ParseOptions &options)
{
    static const QRegularExpression clause(
        QStringLiteral("\\bREFERENCING\\s+((?:(?:NEW|OLD|PARENT)\\s+(?:AS\\s+)?\\w+\\s*)+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pair(QStringLiteral("\\b(NEW|OLD|PARENT)\\s+(?:AS\\s+)?(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = clause.match(text);
    if (!m.hasMatch())
        return;
    // The clause pattern catches the pairs as one text, since a repeated group keeps just its last
    // match; this loop takes them one by one.
    for (auto it = pair.globalMatch(m.captured(1)); it.hasNext();) {
        const auto p = it.next();
        const QString which = p.captured(1).toUpper();
        if (which == QLatin1String("NEW"))
            options.newAlias = p.captured(2).toUpper();
        else if (which == QLatin1String("OLD"))
            options.oldAlias = p.captured(2).toUpper();
    }
}

} // namespace engine::plsql
