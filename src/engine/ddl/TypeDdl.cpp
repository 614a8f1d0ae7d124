// Object types (see CodeDdl.h): the declaration of CREATE TYPE, read as the compiler reads it
// (object types with their attributes and methods, subtypes UNDER a supertype, VARRAY and
// nested TABLE collection types), and the rows of ALL_TYPES, ALL_TYPE_ATTRS, ALL_TYPE_METHODS
// and ALL_COLL_TYPES it yields. Type bodies are stored code like package bodies
// (StoredCodeDdl.cpp).
#include "engine/ddl/CodeDdlInternal.h"

#include "engine/core/SqliteUtil.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QSet>

namespace engine {
namespace codeddl {

namespace {

// Reads one method of an object type and appends it to a.subs. The modifiers come first, then the
// kind of method, then the header, which subprogramHead reads. It leaves the cursor on the comma
// or closing parenthesis after the element, because the loop in typeSpec decides there whether
// another element follows.
void methodElement(TokenCursor &c, const Lexed &lx, const Ctx &x, const QString &owner, Analysis &a)
{
    // These are the values of a method with no modifiers: it may be overridden and it can be
    // called as declared. The modifiers may come in any order.
    bool negate = false, final = false, instantiable = true, overriding = false;
    QString methodType = QStringLiteral("PUBLIC");
    for (;;) {
        if (c.acceptWord("NOT")) {
            // The continue jumps over the reset at the end of the loop, so the negation reaches
            // the next keyword. NOT INSTANTIABLE NOT FINAL thus ends with instantiable false and
            // final false.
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
            methodType = c.previous().str();
        else
            break;
        // A NOT covers one keyword. Without this reset, NOT INSTANTIABLE FINAL would also clear
        // final.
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
    // The flags are set after the call because its result replaces the whole of s, and anything
    // stored in s earlier would be lost.
    s.member = !isStatic && !constructor;
    s.isStatic = isStatic;
    s.constructor = constructor;
    s.final = final;
    s.instantiable = instantiable;
    s.overriding = overriding;
    s.methodType = methodType;
    a.subs << s;
    // Whatever the header reader left of this element is passed over, so that typeSpec finds a
    // separator next.
    skipTo(c, [](const TokenCursor &k) { return k.op(",") || k.op(")"); });
}

} // namespace

namespace {

// An attribute or element type [from, to) that names nothing known stops the compile, as Oracle's
// does: a known type followed by more words is a missing comma at the first of them; otherwise
// the first word is the identifier not declared. A REF to the type being created is fine.
void requireKnownType(const Lexed &lx, const Ctx &x, const QString &owner, const QString &typeName,
    size_t from, size_t to, const TypeInfo &t)
{
    // An empty range has no token to blame, and the code below reads tokens[from], so it must
    // return here.
    if (t.dataType != QLatin1String("UNDEFINED") || to <= from)
        return;
    // The type under creation may be named with or without its owner. For a type NODE of SCOTT,
    // both NODE and SCOTT.NODE are let through.
    const QString self = typeName.toUpper();
    if (t.typeName == self || t.typeName == owner + QLatin1Char('.') + self)
        return;
    const auto &tokens = lx.tokens();
    // Prefixes are tried from the shortest up, leaving out the full range, which is already known
    // not to resolve. For the range NUMBER b NUMBER the first prefix, NUMBER, resolves, so the
    // error is put on the token b and tells the user that a comma or parenthesis was expected
    // there.
    for (size_t end = from + 1; end < to; ++end)
        if (resolveType(x, owner, joinTokens(tokens, from, end)).dataType != QLatin1String("UNDEFINED"))
            throw CompileStop {end, encountered(tokens[end], QStringLiteral(", )")), 103};
    throw CompileStop {
        from, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(tokens[from].str()), 201};
}

} // namespace

// Reads the declaration after the type's name into a.type, and its methods into a.subs. The order
// is fixed: options, then either the end of an incomplete type or a body, then the trailing
// modifiers. Errors leave as a CompileStop holding the token index, the message and its number.
// The function reads the catalog for supertypes but writes nothing; storeTypeSpec does that from
// the same Analysis.
void typeSpec(
    TokenCursor &c, const Lexed &lx, const Ctx &x, const QString &owner, const QString &name, Analysis &a)
{
    TypeSpec &ts = a.type;
    ts.present = true;
    if (c.acceptWord("FORCE")) { }
    // The literal after OID is stepped over and not kept. storeTypeSpec chooses the identifier
    // itself.
    if (c.acceptWord("OID"))
        c.next();
    for (;;) {
        if (c.acceptWord("AUTHID")) {
            // Any word other than CURRENT_USER records DEFINER, but only the word DEFINER itself
            // is consumed. Another word stays under the cursor and has to pass the checks that
            // follow.
            a.authid
                = c.acceptWord("CURRENT_USER") ? QStringLiteral("CURRENT_USER") : QStringLiteral("DEFINER");
            if (a.authid == QLatin1String("DEFINER"))
                c.acceptWord("DEFINER");
        } else if (c.word("DEFAULT") && c.word("COLLATION", 1)) {
            // The three tokens are DEFAULT, COLLATION and the collation's name.
            c.skip(3);
        } else if (c.acceptWord("ACCESSIBLE")) {
            c.acceptWord("BY");
            skipTo(c, [](const TokenCursor &k) { return k.op(")"); });
            c.acceptOp(")");
        } else {
            break;
        }
    }
    // A declaration that ends right after its name and options announces a type to be completed
    // later. It is marked incomplete and returns before a body is demanded.
    if (c.atEnd() || c.op(";")) {
        ts.incomplete = true;
        return;
    }
    bool elements = false;
    if (c.acceptWord("UNDER")) {
        ownerAndName(c, ts.superOwner, ts.superName);
        // A supertype written without an owner is looked for in the schema of the new type.
        if (ts.superOwner.isEmpty())
            ts.superOwner = owner;
        // The typecode condition keeps collection types out, so naming a VARRAY after UNDER gives
        // the same undeclared identifier error as a name that does not exist.
        SqlStmt sup(x.db,
            QStringLiteral("SELECT t.final, t.object_id FROM \"vm$types\" t JOIN \"vm$objects\" o ON "
                           "o.object_id = t.object_id "
                           "WHERE o.owner = ? AND o.object_name = ? AND t.typecode = 'OBJECT'"));
        sup.bindAll(ts.superOwner, ts.superName);
        // The cursor is already past the supertype's name, so index minus one marks the last token
        // of that name. This test has to come before the FINAL test, which reads the row that was
        // found.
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
        // The supertype's attributes are copied in front of the subtype's own, in attr_no order.
        // With two inherited attributes and one of its own, the subtype stores numbers 1, 2 and 3.
        // The supertype's rows already include what it inherited itself, so one level of lookup is
        // enough.
        inh.bindAll(sup.integer(1));
        while (inh.step()) {
            TypeSpec::Attr at;
            at.name = inh.text(0);
            at.type.typeMod = inh.text(1);
            at.type.typeOwner = inh.text(2);
            // The stored name goes into dataType while typeName is left unset. storeTypeSpec falls
            // back to dataType when typeName is empty, so the same name is written again for the
            // subtype.
            at.type.dataType = inh.text(3);
            // A NULL length, precision or scale becomes -1 here, and nullIfNegative turns it back
            // into NULL on storing. A real 0, such as the scale of NUMBER(5,0), therefore stays
            // distinct from no value.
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
            // The accepted keyword is already consumed, so it is fetched back to tell the three
            // spellings apart. VARRAY and VARYING ARRAY are stored alike as VARYING ARRAY.
            const QString kind = c.previous().str();
            ts.typecode = QStringLiteral("COLLECTION");
            ts.collType
                = kind == QLatin1String("TABLE") ? QStringLiteral("TABLE") : QStringLiteral("VARYING ARRAY");
            if (kind == QLatin1String("VARYING") && !c.acceptWord("ARRAY"))
                stop(c, QStringLiteral("array"));
            // Only the array forms carry a bound: VARRAY(10) OF NUMBER sets upperBound to 10,
            // while a nested table goes straight on to OF.
            if (kind != QLatin1String("TABLE")) {
                if (!c.acceptOp("(") || c.peek().type != Token::Number)
                    stop(c, QStringLiteral("("));
                ts.upperBound = c.next().str().toInt();
                if (!c.acceptOp(")"))
                    stop(c, QStringLiteral(")"));
            }
            if (!c.acceptWord("OF"))
                stop(c, QStringLiteral("of"));
            // The element type has to end before NOT, so that NOT NULL is read below as a property
            // of the collection. INDEX is not accepted anywhere after it, so INDEX BY fails at the
            // final check for the end of the statement.
            static const QSet<QString> stops = {QStringLiteral("NOT"), QStringLiteral("INDEX")};
            const size_t elemFrom = c.index();
            ts.elem = readType(c, lx, x, owner, stops);
            requireKnownType(lx, x, owner, name, elemFrom, c.index(), ts.elem);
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
                skipTo(c, [](const TokenCursor &k) { return k.op(",") || k.op(")"); });
            } else if (c.word("NOT") || c.word("OVERRIDING") || c.word("FINAL") || c.word("INSTANTIABLE")
                || c.word("MAP") || c.word("ORDER") || c.word("MEMBER") || c.word("STATIC")
                || c.word("CONSTRUCTOR")) {
                methodElement(c, lx, x, owner, a);
            } else {
                if (!c.isName(0))
                    stop(c, QStringLiteral("<an identifier> <a double-quoted delimited-identifier>"));
                TypeSpec::Attr at;
                at.name = c.name();
                // The list already holds the inherited attributes, so a subtype cannot declare an
                // attribute its supertype has.
                for (const TypeSpec::Attr &other : ts.attrs)
                    if (other.name == at.name)
                        throw CompileStop {c.index() - 1,
                            QStringLiteral("PLS-00410: duplicate fields in RECORD,TABLE or argument list are "
                                           "not permitted"),
                            410};
                const size_t typeFrom = c.index();
                at.type = readType(c, lx, x, owner, {});
                requireKnownType(lx, x, owner, name, typeFrom, c.index(), at.type);
                ts.attrs << at;
                // Inherited attributes are left out of this count, while attrs.size() covers both
                // kinds.
                ++ts.localAttributes;
            }
            // After a comma the loop demands another element, so a comma directly before the
            // closing parenthesis is an error.
            if (c.acceptOp(","))
                continue;
            if (c.acceptOp(")"))
                break;
            stop(c, QStringLiteral(", )"));
        }
    }
    for (;;) {
        // NOT is read afresh on each pass and covers the one word after it. PERSISTABLE is
        // consumed with or without NOT and leaves no trace in ts. A NOT before any other word is
        // an error.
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
}

// Adds to a.deps the types this one is built from: the supertype, the types of its own attributes
// and the element type. Built-in types have no owner and name to record, and a reference to the
// type itself is left out so that it does not depend on itself.
void typeDependencies(const QString &owner, const QString &name, Analysis &a)
{
    if (!a.type.superName.isEmpty())
        a.deps << Dependency {a.type.superOwner, a.type.superName, QStringLiteral("TYPE")};
    auto typeDep = [&](const TypeInfo &t) {
        if (!t.typeOwner.isEmpty() && !t.typeName.isEmpty() && !(t.typeOwner == owner && t.typeName == name))
            a.deps << Dependency {t.typeOwner, t.typeName, QStringLiteral("TYPE")};
    };
    // Types of inherited attributes are reached through the dependency on the supertype.
    for (const TypeSpec::Attr &at : a.type.attrs)
        if (!at.inherited)
            typeDep(at.type);
    typeDep(a.type.elem);
}

// Replaces the catalog rows of the type with those of the analysis just made. Old rows are deleted
// and new ones inserted, so a changed declaration leaves no attributes or methods of the previous
// one behind.
void storeTypeSpec(sqlite3 *db, qint64 id, const Analysis &a)
{
    const TypeSpec &ts = a.type;
    // This must be read before the DELETE below, so that a type compiled again keeps its
    // identifier.
    const QVariant oid
        = queryValue(db, QStringLiteral("SELECT type_oid FROM \"vm$types\" WHERE object_id = ?"), {id});
    // A new identifier is 16 random bytes written as 32 upper-case hex digits. It is drawn each
    // time but used only when no earlier one was found.
    QByteArray raw(16, '\0');
    for (char &b : raw)
        b = char(QRandomGenerator::global()->bounded(256));
    // Entries without a name are not counted. The insert loop below skips the same ones, so the
    // count agrees with the number of method rows.
    int methods = 0;
    for (const Subprogram &s : a.subs)
        methods += s.name.isEmpty() ? 0 : 1;
    SqlStmt(db, QStringLiteral("DELETE FROM \"vm$types\" WHERE object_id = ?")).bindAll(id).run();
    SqlStmt(db, QStringLiteral("DELETE FROM \"vm$type_attrs\" WHERE type_id = ?")).bindAll(id).run();
    SqlStmt(db, QStringLiteral("DELETE FROM \"vm$type_methods\" WHERE type_id = ?")).bindAll(id).run();
    const bool object = ts.typecode == QLatin1String("OBJECT");
    // The insert names no columns, so the order and the count of the 22 values must match the
    // table. A collection stores 0 attributes and 0 methods, and the columns on its elements are
    // NULL for an object type.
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
    // The position in the list becomes attr_no, the order in which typeSpec reads the attributes
    // back for a subtype.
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
        // A function's result has its own entry in args and is taken off, while the implicit SELF
        // of members and constructors is added. A member function with two parameters gives 3 - 1
        // + 1 = 3, and a static procedure with one gives 1 - 0 + 0 = 1.
        int params = int(s.args.size()) - (s.function ? 1 : 0) + (s.member || s.constructor ? 1 : 0);
        SqlStmt(db, QStringLiteral("INSERT INTO \"vm$type_methods\" VALUES (?,?,?,?,?,?,?,?,?,'NO')"))
            .bindAll(id, ++methodNo, s.name, s.methodType, params, s.function ? 1 : 0,
                s.final ? QStringLiteral("YES") : QStringLiteral("NO"),
                s.instantiable ? QStringLiteral("YES") : QStringLiteral("NO"),
                s.overriding ? QStringLiteral("YES") : QStringLiteral("NO"))
            .run();
    }
}

// Tells whether another type or table refers to this type, going by the recorded dependencies.
// Dependents of other kinds, such as procedures or views, do not count, nor does the type itself.
// The numbered parameters let the owner and name each be bound once and used twice.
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

} // namespace codeddl
} // namespace engine
