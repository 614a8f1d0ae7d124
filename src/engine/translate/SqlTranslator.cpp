// Oracle queries and DML to SQLite, with Oracle's name resolution, typing and conversions: the
// entry points, and the translation of expressions (operators, built-in and analytic functions,
// CASE, casts, subqueries), which every other part of the translator calls.
#include "engine/translate/SqlTranslator.h"
#include "engine/core/EngineError.h"
#include "engine/core/Interval.h"
#include "engine/functions/JsonScan.h"
#include "engine/translate/TranslatorBase.h"

namespace engine {

// Wraps a name in double quotes for SQLite and doubles the quotes inside it. The name's case is
// left as it is, so the caller must pass it in the spelling SQLite knows.
QString quoteIdent(const QString &name)
{
    // Called for every name the translator writes: a name without quotes in it, nearly all of
    // them, is copied once between the two quotes.
    if (!name.contains(QLatin1Char('"')))
        return QLatin1Char('"') + name + QLatin1Char('"');
    // A name with a quote in it needs the doubling, or SQLite would end the identifier early: a"b
    // becomes "a""b".
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Makes an SQL string literal by doubling the single quotes: O'Brien becomes 'O''Brien'. Besides
// text values it writes function keys, flag strings and field names that the ora_ functions take
// as arguments, so those may hold quotes too.
QString quoteText(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

namespace translator_impl {

// A stored PL/SQL function: the session's interpreter runs it (plsql/PlsqlRunner.h).
static Frag storedFunctionCall(const QString &key, const QStringList &args)
{
    // The key goes first, as a literal, and the translated arguments follow: key K with 1 and 2
    // gives vm_plsql_call('K', 1, 2). The result's type is unknown at translation time, so a text
    // compared with it is not converted.
    return Frag {QStringLiteral("vm_plsql_call(")
            + (QStringList {quoteText(key)} + args).join(QStringLiteral(", ")) + QLatin1Char(')'),
        OraType()};
}

// DBMS_RANDOM's functions, called PACKAGE.NAME or SYS.PACKAGE.NAME, with their arguments.
static std::optional<Frag> randomFunction(QString call, const std::vector<Frag> &a)
{
    // Dropping the SYS. prefix lets both spellings go through the same table below.
    if (call.startsWith(QLatin1String("SYS.")))
        call = call.mid(4);
    // An empty result means the call is none of these functions, not that it is wrong. The caller
    // goes on, and in the end raises ORA-00904.
    if (!call.startsWith(QLatin1String("DBMS_RANDOM.")))
        return std::nullopt;
    // 12 is the length of "DBMS_RANDOM." with its dot, so what remains is the bare function name.
    const QString name = call.mid(12);
    QStringList args;
    for (const Frag &f : a)
        args << f.sql;
    const struct
    {
        const char *name;
        const char *fn;
        // The two accepted argument counts, not a range: VALUE takes none or two, and one argument
        // fails. A function with a single accepted count repeats it in both fields.
        size_t args, orArgs;
        bool text;
    } functions[] = {
        {"VALUE", "ora_random_value", 0, 2, false},
        {"NORMAL", "ora_random_normal", 0, 0, false},
        {"RANDOM", "ora_random_random", 0, 0, false},
        {"STRING", "ora_random_string", 2, 2, true},
    };
    for (const auto &f : functions) {
        if (name != QLatin1String(f.name))
            continue;
        if (a.size() != f.args && a.size() != f.orArgs)
            fail(909, QStringLiteral("invalid number of arguments"));
        return Frag {
            QLatin1String(f.fn) + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')'),
            f.text ? charType(4000) : numberType()};
    }
    return std::nullopt;
}

// The attributes of the event a system trigger fires for (ORA_SYSEVENT, ORA_DICT_OBJ_NAME ...).
static std::optional<Frag> eventAttribute(const QString &n)
{
    // The position in this list is the number passed to ora_event, so ORA_DICT_OBJ_OWNER becomes
    // ora_event(2). The function sees nothing but that number: reordering the list, or inserting a
    // name before the end, changes the attribute each later name yields.
    static const QStringList names = {QStringLiteral("ORA_SYSEVENT"), QStringLiteral("ORA_DICT_OBJ_TYPE"),
        QStringLiteral("ORA_DICT_OBJ_OWNER"), QStringLiteral("ORA_DICT_OBJ_NAME"),
        QStringLiteral("ORA_LOGIN_USER")};
    const qsizetype k = names.indexOf(n);
    if (k < 0)
        return std::nullopt;
    return Frag {QStringLiteral("ora_event(%1)").arg(k), OraType::varchar2(128)};
}

// Resolves a name to the SQL that reads it. The scopes are searched from the innermost outwards,
// and the first one that knows the name wins, so a subquery's own column hides one of the
// enclosing query. Event attributes, stored functions and DBMS_RANDOM are tried only when no scope
// has the name. A name found nowhere fails with ORA-00904.
Frag Translator::column(const Expr &e, Scope &scope)
{
    // The parts are read from the end, since the column is the last: in OWNER.TABLE.COL the
    // qualifier is TABLE, and a bare COL leaves both the qualifier and the owner empty.
    const QString col = e.parts.last();
    const QString qual = e.parts.size() >= 2 ? e.parts[e.parts.size() - 2] : QString();
    const QString owner = e.parts.size() >= 3 ? e.parts[e.parts.size() - 3] : QString();
    for (Scope *sc = &scope; sc; sc = sc->parent) {
        // Merged names already have their fragment. They are looked up before the sources, because
        // a name that several sources share would otherwise fail below as ambiguous. A qualified
        // name skips this and goes to its own source.
        if (qual.isEmpty() && sc->merged.contains(col))
            return sc->merged.value(col);
        const Source *found = nullptr;
        const ColumnInfo *foundCol = nullptr;
        for (const Source &src : sc->sources) {
            if (!qual.isEmpty()) {
                // A qualifier matches a source's alias. The table's own name counts only when the
                // owner is given with it: for EMP with alias E, E.SAL and SCOTT.EMP.SAL resolve,
                // while EMP.SAL does not.
                const bool nameMatches
                    = src.alias == qual || (!owner.isEmpty() && src.tableName == qual && src.owner == owner);
                if (!nameMatches)
                    continue;
            }
            // A qualified ROWID is answered before the source's columns are looked at. A
            // hierarchical source carries it as a column computed earlier; any other source builds
            // it from the object's id and SQLite's own rowid.
            if (col == QLatin1String("ROWID") && (src.hasRowid || src.hierarchy) && !qual.isEmpty()) {
                return Frag {src.hierarchy
                        ? src.sqlAlias + QStringLiteral(".\"__ROWID\"")
                        : QStringLiteral("ora_rowid(%1, %2.rowid)").arg(src.objectId).arg(src.sqlAlias),
                    OraType {OraType::RowId, 18, -1, -1, false}};
            }
            for (const ColumnInfo &ci : src.columns) {
                if (ci.name != col)
                    continue;
                // The name is ambiguous only when two different sources have it. The search
                // therefore cannot stop at the first match, and goes on through the remaining
                // sources of the scope.
                if (found && found != &src)
                    fail(918, QStringLiteral("column ambiguously defined"));
                found = &src;
                foundCol = &ci;
            }
        }
        if (found)
            return Frag {found->columnRef(col), foundCol->type};
        // An unqualified ROWID comes after the ordinary columns, so a source column of that name
        // is taken first. Exactly one source of the scope may supply a rowid; with two of them the
        // name is ambiguous, and with none the search moves on to the enclosing scope.
        if (qual.isEmpty() && col == QLatin1String("ROWID")) {
            const Source *only = nullptr;
            for (const Source &src : sc->sources)
                if (src.hasRowid || src.hierarchy) {
                    if (only)
                        fail(918, QStringLiteral("column ambiguously defined"));
                    only = &src;
                }
            if (only)
                return Frag {only->hierarchy
                        ? only->sqlAlias + QStringLiteral(".\"__ROWID\"")
                        : QStringLiteral("ora_rowid(%1, %2.rowid)").arg(only->objectId).arg(only->sqlAlias),
                    OraType {OraType::RowId, 18, -1, -1, false}};
        }
        // A select-list name stands for its position, written as a bare number. That has a meaning
        // only as a whole ordering term, so allowOutputNames guards it. The real columns of the
        // scope have already been tried at this point and take precedence.
        if (qual.isEmpty() && sc->allowOutputNames && sc->outputNames.contains(col))
            return Frag {QString::number(sc->outputNames.value(col)), OraType {}};
    }
    if (qual.isEmpty())
        if (auto f = eventAttribute(col))
            return *f;
    // A name that is no column may be a stored function without arguments, or a package's.
    if (auto key = m_catalog.findStoredFunction(e.parts))
        return storedFunctionCall(*key, {});
    // DBMS_RANDOM.VALUE written without parentheses is parsed as a qualified column, so it is
    // looked up here with an empty argument list.
    if (e.parts.size() >= 2)
        if (auto random = randomFunction(e.parts.join(QLatin1Char('.')), {}))
            return *random;
    if (!qual.isEmpty())
        fail(904, QStringLiteral("\"%1\".\"%2\": invalid identifier").arg(qual, col));
    fail(904, QStringLiteral("\"%1\": invalid identifier").arg(col));
}

// ---------------------------------------------------------------- expressions

// The operands of a left-deep chain of operators from ops (a + b - c + d), left to right, and
// the operator before each but the first. Chains are written flat: nested parentheses, one
// level per operator, would overflow SQLite's parser on long generated conditions.
// ops: one operator, or two (op and alsoOp).
static void chain(const Expr &e, ExprOp op, std::vector<const Expr *> &operands, QStringList &operators,
    ExprOp alsoOp = ExprOp::None)
{
    // Walking down the left side meets the right operands last to first, so they are collected and
    // then read backwards. For a + b - c the loop stores (-, c) and (+, b) and stops at a; the
    // result is the operands a, b, c and the operators +, -. A right operand that is itself a
    // chain stays whole, so a - (b - c) keeps its grouping.
    std::vector<std::pair<QString, const Expr *>> rights;
    const Expr *cur = &e;
    while (cur->kind == Expr::Binary && (cur->op == op || (alsoOp != ExprOp::None && cur->op == alsoOp))
        && cur->args.size() == 2) {
        rights.emplace_back(opText(cur->op), cur->args[1].get());
        cur = cur->args[0].get();
    }
    operands.push_back(cur);
    for (auto it = rights.rbegin(); it != rights.rend(); ++it) {
        operators << it->first;
        operands.push_back(it->second);
    }
}

namespace {

// For a TIMESTAMP the length field holds no length but the kind of time zone: 0 for none,
// kWithTimeZone or kWithLocalTimeZone. The 6 is the precision of the fractional seconds.
OraType timestampWithTimeZone()
{
    return OraType {OraType::Timestamp, OraType::kWithTimeZone, 6, -1, false};
}

bool isZoned(const OraType &t)
{
    return t.kind == OraType::Timestamp && t.length == OraType::kWithTimeZone;
}

bool isLocalZoned(const OraType &t)
{
    return t.kind == OraType::Timestamp && t.length == OraType::kWithLocalTimeZone;
}

// A datetime as its instant in UTC: a DATE or TIMESTAMP is a local time of the session's zone.
QString instantOf(const Frag &f)
{
    // Only types known to carry a zone take the first function. A value of unknown type, such as a
    // bind, is treated like a local time of the session.
    return isZoned(f.type) || isLocalZoned(f.type) ? QStringLiteral("ora_sys_extract_utc(%1)").arg(f.sql)
                                                   : QStringLiteral("ora_local_utc(%1)").arg(f.sql);
}

// A TIMESTAMP WITH TIME ZONE's value with its zone written out, the session's (+00:00) when it
// has none of its own; any other value as it is.
QString withZone(const Frag &f)
{
    return isZoned(f.type) ? QStringLiteral("ora_with_zone(%1)").arg(f.sql) : f.sql;
}

// An interval as the text Oracle prints for it.
QString intervalText(const Frag &f)
{
    // An interval is an integer in SQL, so its kind and precisions must travel with it for the
    // text to be written. A precision that was not declared is negative here and becomes Oracle's
    // default: a plain DAY TO SECOND passes 0, 2, 6, for two digits of days and six of fraction.
    return QStringLiteral("ora_interval_text(%1, %2, %3, %4)")
        .arg(f.sql)
        .arg(f.type.kind == OraType::IntervalYM ? 1 : 0)
        .arg(f.type.precision < 0 ? 2 : f.type.precision)
        .arg(f.type.scale < 0 ? 6 : f.type.scale);
}

// A text where an interval is expected, read as TO_DSINTERVAL or TO_YMINTERVAL reads it.
QString intervalFromText(const Frag &text, const OraType &interval)
{
    return QStringLiteral("%1(%2)").arg(interval.kind == OraType::IntervalYM
            ? QStringLiteral("ora_to_yminterval")
            : QStringLiteral("ora_to_dsinterval"),
        text.sql);
}

[[noreturn]] void intervalArithmetic()
{
    fail(30081, QStringLiteral("invalid data type for datetime/interval arithmetic"));
}

// The word used for a type in ORA-00932 messages. Numeric types are all reported as NUMBER and
// character types as CHAR, without their lengths; a type of neither family and no interval goes by
// its own name.
QString typeWord(const OraType &t)
{
    if (t.kind == OraType::IntervalYM)
        return QStringLiteral("INTERVAL YEAR TO MONTH");
    if (t.kind == OraType::IntervalDS)
        return QStringLiteral("INTERVAL DAY TO SECOND");
    return t.isNumeric() ? QStringLiteral("NUMBER") : t.isCharacter() ? QStringLiteral("CHAR") : t.name();
}

[[noreturn]] void inconsistent(const OraType &expected, const OraType &got)
{
    fail(932,
        QStringLiteral("inconsistent datatypes: expected %1 got %2").arg(typeWord(expected), typeWord(got)));
}

// The type of a sum of two intervals of one kind: the wider of each precision.
OraType widerInterval(const OraType &a, const OraType &b)
{
    // The kind is taken from a, so the caller must have checked that both sides are of the same
    // kind. DAY(2) TO SECOND(6) with DAY(9) TO SECOND(3) gives DAY(9) TO SECOND(6), wide enough
    // for either operand.
    OraType t = a;
    t.precision = std::max(a.precision, b.precision);
    t.scale = std::max(a.scale, b.scale);
    return t;
}

} // namespace

// Arithmetic with an interval on at least one side: datetime and interval, two intervals, an
// interval and a number. op is Add, Sub, Mul or Div.
Frag Translator::intervalBinary(ExprOp op, Frag a, Frag b, bool agg)
{
    // Intervals are plain integers in the generated SQL, months for YEAR TO MONTH and microseconds
    // for DAY TO SECOND, which lets SQLite's own arithmetic work on them. The checks here keep the
    // two units from mixing. An operand of unknown type, such as a bind, passes them, as its type
    // is not known before the statement runs.
    const bool ai = a.type.isInterval(), bi = b.type.isInterval();
    auto num = [](const Frag &f) {
        return f.type.isCharacter() ? QStringLiteral("ora_num(%1)").arg(f.sql) : f.sql;
    };
    if (op == ExprOp::Mul || op == ExprOp::Div) {
        if (ai && bi)
            intervalArithmetic();
        // The interval may stand on either side of a multiplication. Division allows it only on
        // the left: interval / 2 has a meaning, 2 / interval has none and fails with ORA-30081.
        const Frag &iv = ai ? a : b;
        const Frag &n = ai ? b : a;
        if (op == ExprOp::Div && !ai)
            intervalArithmetic();
        if (!n.type.isNumeric() && !n.type.isCharacter() && n.type.kind != OraType::Unknown)
            intervalArithmetic();
        // Division goes through ora_div because SQLite's / between two integers drops the fraction
        // before the rounding below could see it. An interval of 13 months divided by 2 is 6.5 and
        // is cut to 6 months; 5 microseconds divided by 2 are 2.5 and round to 3.
        const QString product = op == ExprOp::Mul ? QStringLiteral("(%1) * (%2)").arg(iv.sql, num(n))
                                                  : QStringLiteral("ora_div(%1, %2)").arg(iv.sql, num(n));
        // Months drop a fraction; microseconds round to the nearest.
        const QString sql = iv.type.kind == OraType::IntervalYM
            ? QStringLiteral("CAST(%1 AS INTEGER)").arg(product)
            : QStringLiteral("CAST(round(%1) AS INTEGER)").arg(product);
        return Frag {sql, iv.type, agg};
    }
    if (ai && bi) {
        if (a.type.kind != b.type.kind)
            inconsistent(a.type, b.type);
        // Both sides count the same unit here, so they add and subtract directly. Only the
        // declared precision has to grow, to the wider of the two.
        return Frag {
            QStringLiteral("(%1 %2 %3)").arg(a.sql, opText(op), b.sql), widerInterval(a.type, b.type), agg};
    }
    // A datetime (or a text read as one) and an interval; interval - datetime has no meaning.
    if (ai && op == ExprOp::Sub)
        intervalArithmetic();
    // From here one side is an interval and the other is not. Only an addition can still have the
    // interval on the left, and adding is symmetric, so the sides are simply told apart.
    Frag &d = ai ? b : a;
    const Frag &iv = ai ? a : b;
    if (!d.type.isDateTime() && !d.type.isCharacter() && d.type.kind != OraType::Unknown)
        intervalArithmetic();
    // A text or a bind has no datetime type to keep, so the result counts as a DATE. A DATE or
    // TIMESTAMP operand passes its own type on.
    const OraType resultType = d.type.isDateTime() ? d.type : OraType::date();
    // A subtraction is written as adding the negated interval. The parentheses around it matter:
    // an interval literal is a bare number and may be negative, and a minus put straight before -5
    // would give --5, which starts a comment in SQL.
    return Frag {QStringLiteral("%1(%2, %3%4)")
                     .arg(iv.type.kind == OraType::IntervalYM ? QStringLiteral("ora_dt_add_ym")
                                                              : QStringLiteral("ora_dt_add_ds"),
                         d.sql, op == ExprOp::Sub ? QStringLiteral("-") : QString(),
                         QLatin1Char('(') + iv.sql + QLatin1Char(')')),
        resultType, agg};
}

// Writes an operator according to the types of its operands. Special shapes come first: a row
// against a query, then flat chains of AND, OR, || and arithmetic. After them come two operands
// with dates, intervals or numbers, and comparisons last. Conditions are typed NUMBER, since
// SQLite yields 0, 1 or NULL for them.
Frag Translator::binary(const Expr &e, Scope &scope)
{
    const ExprOp op = e.op;
    // (a, b) = (SELECT x, y ...): a row compared with a query of as many columns.
    if ((op == ExprOp::Eq || op == ExprOp::Ne) && e.args.size() == 2 && e.args[0]->kind == Expr::Row
        && e.args[1]->kind == Expr::Subquery) {
        const Frag row = expression(*e.args[0], scope);
        QList<ResultColumn> cols;
        const QString sub = query(*e.args[1]->select, &scope, &cols);
        // Comparing with fewer columns than the row has fails with ORA-00947, with more ORA-00913:
        // (a, b) = (SELECT x FROM t) is the first case. The check runs before any SQL is returned,
        // so the user gets Oracle's error and not SQLite's.
        if (size_t(cols.size()) != e.args[0]->args.size())
            fail(size_t(cols.size()) < e.args[0]->args.size() ? 947 : 913,
                size_t(cols.size()) < e.args[0]->args.size() ? QStringLiteral("not enough values")
                                                             : QStringLiteral("too many values"));
        return Frag {row.sql + (op == ExprOp::Eq ? QStringLiteral(" = (") : QStringLiteral(" <> (")) + sub
                + QLatin1Char(')'),
            numberType(), row.aggregate};
    }
    // The whole chain is written on one level: a AND b AND c becomes ((a) AND (b) AND (c)). Each
    // operand keeps its own parentheses, so an OR inside an AND still groups as it was parsed.
    if (op == ExprOp::And || op == ExprOp::Or) {
        std::vector<const Expr *> operands;
        QStringList operators;
        chain(e, op, operands, operators);
        QStringList parts;
        bool agg = false;
        for (const Expr *x : operands) {
            const Frag f = expression(*x, scope);
            agg = agg || f.aggregate;
            parts << QLatin1Char('(') + f.sql + QLatin1Char(')');
        }
        return Frag {QLatin1Char('(') + parts.join(QLatin1Char(' ') + opText(op) + QLatin1Char(' '))
                + QLatin1Char(')'),
            numberType(), agg};
    }
    // The chain becomes a single ora_concat call with all the operands as arguments. SQLite's own
    // || gives NULL as soon as one side is NULL, while Oracle joins NULL as an empty text, so the
    // operator cannot be passed through.
    if (op == ExprOp::Concat) {
        std::vector<const Expr *> operands;
        QStringList operators;
        chain(e, ExprOp::Concat, operands, operators);
        QStringList parts;
        bool agg = false;
        for (const Expr *x : operands) {
            const Frag f = expression(*x, scope);
            agg = agg || f.aggregate;
            // Oracle converts datetimes and intervals to text implicitly when they are joined. The
            // conversion has to be chosen here, because the value in the SQL no longer tells its
            // Oracle type.
            if (f.type.kind == OraType::Date)
                parts << QStringLiteral("ora_to_char_date(%1)").arg(f.sql);
            else if (f.type.kind == OraType::Timestamp)
                parts << QStringLiteral("ora_to_char_timestamp(%1)").arg(f.sql);
            else if (f.type.isInterval())
                parts << intervalText(f);
            else
                parts << f.sql;
        }
        return Frag {QStringLiteral("ora_concat(%1)").arg(parts.join(QStringLiteral(", "))), charType(), agg};
    }
    if (op == ExprOp::Add || op == ExprOp::Sub || op == ExprOp::Mul) {
        // Plain numbers flat; a chain with a date in it takes the typed path below, step by step.
        std::vector<const Expr *> operands;
        // Additions and subtractions form one chain, multiplications a chain of their own. A
        // product inside a sum is therefore one operand of the sum and brings its own parentheses.
        QStringList operators;
        if (op == ExprOp::Mul)
            chain(e, ExprOp::Mul, operands, operators);
        else
            chain(e, ExprOp::Add, operands, operators, ExprOp::Sub);
        if (operands.size() > 2) {
            std::vector<Frag> frags;
            bool dates = false, agg = false;
            for (const Expr *x : operands) {
                frags.push_back(expression(*x, scope));
                dates = dates || frags.back().type.isDateTime() || frags.back().type.isInterval();
                agg = agg || frags.back().aggregate;
            }
            // As soon as one operand is a datetime or interval, each step needs its own result
            // type, so the fragments are dropped. The code below then translates the operands
            // again, through the two sides of the topmost operator. Translating an expression must
            // therefore bear being repeated.
            if (!dates) {
                QString sql = QStringLiteral("(");
                for (size_t i = 0; i < frags.size(); ++i) {
                    if (i)
                        sql += QLatin1Char(' ') + operators[qsizetype(i - 1)] + QLatin1Char(' ');
                    // Text operands are made numbers explicitly, as Oracle does: '3' + 4 - 1
                    // becomes ((ora_num('3')) + (4) - (1)).
                    const QString v = frags[i].type.isCharacter()
                        ? QStringLiteral("ora_num(%1)").arg(frags[i].sql)
                        : frags[i].sql;
                    sql += QLatin1Char('(') + v + QLatin1Char(')');
                }
                return Frag {sql + QLatin1Char(')'), numberType(), agg};
            }
        }
    }
    Frag a = expression(*e.args[0], scope);
    Frag b = expression(*e.args[1], scope);
    const bool agg = a.aggregate || b.aggregate;
    // Intervals are sorted out before the date arithmetic. There a date's other operand is taken
    // for a number of days, and an interval's microseconds or months would be added as days.
    if ((op == ExprOp::Add || op == ExprOp::Sub || op == ExprOp::Mul || op == ExprOp::Div)
        && (a.type.isInterval() || b.type.isInterval()))
        return intervalBinary(op, std::move(a), std::move(b), agg);
    if (op == ExprOp::Add || op == ExprOp::Sub) {
        const bool ad = a.type.isDateTime(), bd = b.type.isDateTime();
        if (ad && bd) {
            if (op == ExprOp::Add)
                fail(975, QStringLiteral("date + date not allowed"));
            // Two DATEs differ by a number of days; with a TIMESTAMP on either side the
            // difference is an INTERVAL DAY(9) TO SECOND.
            if (a.type.kind == OraType::Timestamp || b.type.kind == OraType::Timestamp)
                return Frag {QStringLiteral("ora_dt_diff(%1, %2)").arg(a.sql, b.sql),
                    OraType::interval(OraType::IntervalDS, 9, 6), agg};
            return Frag {QStringLiteral("ora_date_diff(%1, %2)").arg(a.sql, b.sql), numberType(), agg};
        }
        // One side is a datetime and the other a number of days. hiredate - 7 becomes
        // ora_date_add(hiredate, -(7)), and the result is a DATE even for a TIMESTAMP, as in
        // Oracle. A number minus a date has no meaning and fails with ORA-00932.
        if (ad || bd) {
            const Frag &d = ad ? a : b;
            const Frag &n = ad ? b : a;
            if (bd && op == ExprOp::Sub)
                fail(932, QStringLiteral("inconsistent datatypes: expected NUMBER got DATE"));
            return Frag {QStringLiteral("ora_date_add(%1, %2%3)")
                             .arg(d.sql, op == ExprOp::Sub ? QStringLiteral("-") : QString(),
                                 QLatin1Char('(') + n.sql + QLatin1Char(')')),
                OraType::date(), agg};
        }
        auto num = [](const Frag &f) {
            return f.type.isCharacter() ? QStringLiteral("ora_num(%1)").arg(f.sql) : f.sql;
        };
        return Frag {QLatin1Char('(') + num(a) + QLatin1Char(' ') + opText(op) + QLatin1Char(' ') + num(b)
                + QLatin1Char(')'),
            numberType(), agg};
    }
    if (op == ExprOp::Mul) {
        auto num = [](const Frag &f) {
            return f.type.isCharacter() ? QStringLiteral("ora_num(%1)").arg(f.sql) : f.sql;
        };
        return Frag {
            QLatin1Char('(') + num(a) + QStringLiteral(" * ") + num(b) + QLatin1Char(')'), numberType(), agg};
    }
    // SQLite's / on two integers gives an integer, so 7 / 2 would be 3 where Oracle gives 3.5.
    // Every division therefore goes through a function.
    if (op == ExprOp::Div)
        return Frag {QStringLiteral("ora_div(%1, %2)").arg(a.sql, b.sql), numberType(), agg};

    // Comparisons: Oracle converts the text side to the other side's type.
    auto convert = [](Frag &text, const Frag &other) {
        // Only a text facing a known type that is not text is converted; two texts compare as
        // texts, and against a bind nothing is done. hiredate > '01-JAN-20' thus compares with
        // ora_to_date('01-JAN-20').
        if (!text.type.isCharacter() || other.type.isCharacter() || other.type.kind == OraType::Unknown)
            return;
        if (other.type.kind == OraType::Date)
            text.sql = QStringLiteral("ora_to_date(%1)").arg(text.sql);
        else if (other.type.kind == OraType::Timestamp)
            text.sql = QStringLiteral("ora_to_timestamp(%1)").arg(text.sql);
        else if (other.type.isNumeric())
            text.sql = QStringLiteral("ora_num(%1)").arg(text.sql);
        else if (other.type.isInterval())
            text.sql = intervalFromText(text, other.type);
    };
    // Months and microseconds are both integers in SQL, so SQLite would compare them without
    // complaint. The mismatch has to be refused here, while the Oracle types are still known.
    if (a.type.isInterval() && b.type.isInterval() && a.type.kind != b.type.kind)
        inconsistent(a.type, b.type);
    // The pair is tested in both orders, since either side may be the interval. Text and values of
    // unknown type are left out of this check: a text is read as an interval just below.
    for (const auto &[x, y] : {std::pair {&a, &b}, std::pair {&b, &a}})
        if (x->type.isInterval() && (y->type.isNumeric() || y->type.isDateTime()))
            inconsistent(x->type, y->type);
    // Both directions are tried, but at most one changes anything, as one side must be text and
    // the other not. convert rewrites the SQL and leaves the type alone, so the second call still
    // decides by the original types.
    convert(a, b);
    convert(b, a);
    // Values with time zones compare as instants, a value without one read in the session's zone.
    if (isZoned(a.type) || isZoned(b.type) || isLocalZoned(a.type) || isLocalZoned(b.type)) {
        for (Frag *f : {&a, &b})
            if (f->type.isDateTime() || f->type.kind == OraType::Unknown)
                f->sql = instantOf(*f);
    }
    return Frag {QLatin1Char('(') + a.sql + QLatin1Char(' ') + opText(op) + QLatin1Char(' ') + b.sql
            + QLatin1Char(')'),
        numberType(), agg};
}

// Builds the OVER clause in the order SQLite's grammar demands: PARTITION BY, ORDER BY, frame. An
// empty clause gives OVER (), the whole result as one window.
QString Translator::overClause(const Expr::Over &over, Scope &scope)
{
    QStringList parts;
    if (!over.partitionBy.empty()) {
        QStringList p;
        for (const auto &x : over.partitionBy)
            p << expression(*x, scope).sql;
        parts << QStringLiteral("PARTITION BY ") + p.join(QStringLiteral(", "));
    }
    const bool offsets = over.range
        && (over.start.offset || over.end.offset); // RANGE n PRECEDING and the like: by the key's value
    // With offsets the ORDER BY is left to windowFrame, which has to rewrite the key. The null
    // pointer says there is no select list to refer to, so a number in this ORDER BY is a constant
    // and not a column position.
    if (!over.orderBy.empty() && !offsets)
        parts << orderBy(over.orderBy, scope, nullptr);
    if (over.framed) {
        // The frame is built before it is appended, because windowFrame may itself add the ORDER
        // BY to parts. In this order the ORDER BY lands between the partition and the frame.
        const QString frame = windowFrame(over, scope, offsets ? &parts : nullptr);
        parts << frame;
    }
    return QStringLiteral(" OVER (") + parts.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Whether an SQL text is a string literal holding a path that ora_json_value reads.
static bool isSimpleJsonPathLiteral(const QString &sql)
{
    // Starting and ending with a quote is not enough: 'a' || 'b' does too. A quote anywhere inside
    // rules out such expressions, and literals with a doubled quote as well; both take the general
    // path in JSON_VALUE.
    if (sql.size() < 3 || !sql.startsWith(QLatin1Char('\'')) || !sql.endsWith(QLatin1Char('\''))
        || sql.mid(1, sql.size() - 2).contains(QLatin1Char('\'')))
        return false;
    return json::parseSimplePath(sql.mid(1, sql.size() - 2).toStdString()).has_value();
}

// The frame of an analytic clause. A RANGE with offsets measures them on its one ORDER BY key,
// which SQLite wants numeric: a date is ordered by its day number (the offset a number of days
// or a DAY TO SECOND interval), or, for a YEAR TO MONTH interval, by its month number times 32
// plus the day, which puts a date as many months back exactly where ADD_MONTHS would. The key's
// ORDER BY goes to orderBy.
QString Translator::windowFrame(const Expr::Over &over, Scope &scope, QStringList *orderBy)
{
    using B = Expr::Over::Bound;
    // A frame cannot begin at the end of the partition or end at its beginning. Both are reported
    // as a missing keyword, before the general check of the order of the bounds.
    if (over.start.kind == B::UnboundedFollowing || over.end.kind == B::UnboundedPreceding)
        fail(905, QStringLiteral("missing keyword"));
    // The frame's start may not come after its end (CURRENT ROW AND 2 PRECEDING, a single
    // n FOLLOWING); the kinds are declared in that order.
    if (over.start.kind > over.end.kind)
        fail(30486, QStringLiteral("invalid window aggregation group in the window specification"));
    // Only an offset written as a literal shows its sign at translation time, so the check is
    // limited to those.
    for (const B *b : {&over.start, &over.end})
        if (b->offset && b->offset->kind == Expr::Number && b->offset->text.startsWith(QLatin1Char('-')))
            fail(1428, QStringLiteral("argument '%1' is out of range").arg(b->offset->text));
    OraType keyType;
    QString keySql;
    if (orderBy) {
        // The offset is a distance on one key, so a RANGE with offsets takes exactly one ORDER BY
        // expression. With none or several there is nothing to measure along.
        if (over.orderBy.size() != 1)
            fail(30486, QStringLiteral("invalid window aggregation group in the window specification"));
        const Frag key = expression(*over.orderBy.front().expr, scope);
        keyType = key.type;
        keySql = key.sql;
    }
    // The bound lambda sets these while it writes the offsets, and the key is rewritten according
    // to them afterwards. Both bounds must therefore be built before the ORDER BY is.
    bool months = false, days = false;
    auto bound = [&](const B &b) -> QString {
        switch (b.kind) {
        case B::UnboundedPreceding:
            return QStringLiteral("UNBOUNDED PRECEDING");
        case B::UnboundedFollowing:
            return QStringLiteral("UNBOUNDED FOLLOWING");
        case B::CurrentRow:
            return QStringLiteral("CURRENT ROW");
        case B::Preceding:
        case B::Following:
            break;
        }
        // The empty scope makes a column in an offset fail as an invalid identifier, where the
        // row's own scope would resolve it.
        Scope none; // an offset is a constant
        const Frag f = expression(*b.offset, none);
        // ROWS counts whole rows: a fraction is cut off.
        QString sql = over.range ? QStringLiteral("(%1)").arg(f.sql)
                                 : QStringLiteral("CAST(%1 AS INTEGER)").arg(f.sql);
        if (orderBy) {
            // An interval can only be measured on a datetime key. On a numeric key its months or
            // microseconds would pass as plain numbers, so ORA-00932 is raised.
            const bool date = keyType.isDateTime();
            if (f.type.isInterval() && !date)
                fail(
                    932, QStringLiteral("inconsistent datatypes: expected NUMBER got %1").arg(f.type.name()));
            if (f.type.kind == OraType::IntervalYM) {
                // One month is 32 on the key's scale, more than the days of any month, so days
                // never run into the next month. INTERVAL '2' MONTH becomes 64: from 15 March the
                // bound falls on the key of 15 January.
                months = true;
                sql = QStringLiteral("(%1 * 32)").arg(f.sql);
            } else if (f.type.kind == OraType::IntervalDS) {
                // A day has 86,400,000,000 microseconds: 12 hours are 43,200,000,000 and become
                // 0.5 days. The divisor is written with a decimal point, because SQLite's integer
                // division would make that 0.
                days = true;
                sql = QStringLiteral("(%1 / 86400000000.0)").arg(f.sql);
            } else if (!f.type.isNumeric() && f.type.kind != OraType::Unknown) {
                fail(
                    932, QStringLiteral("inconsistent datatypes: expected NUMBER got %1").arg(f.type.name()));
            } else {
                // A plain number on a date key counts days, so it cannot stand beside a month
                // interval in the other bound. For a numeric key the flag is set too but never
                // read.
                days = true;
            }
        }
        return sql + (b.kind == B::Preceding ? QStringLiteral(" PRECEDING") : QStringLiteral(" FOLLOWING"));
    };
    const QString start = bound(over.start), end = bound(over.end);
    if (orderBy) {
        const OrderItem &item = over.orderBy.front();
        if (keyType.isDateTime()) {
            if (months && days) // months and days apart: no one numeric key measures both
                fail(3001, QStringLiteral("unimplemented feature"));
            keySql = QStringLiteral("%1(%2)").arg(
                months ? QStringLiteral("ora_month_key") : QStringLiteral("ora_day_key"), keySql);
        }
        // In an ordering item nulls is 1 for NULLS FIRST, 2 for NULLS LAST and 0 when nothing was
        // written. Oracle's default then applies: first when descending, last when ascending. The
        // clause is spelled out because SQLite's own default is the opposite.
        const int nulls = item.nulls ? item.nulls : (item.desc ? 1 : 2);
        *orderBy << QStringLiteral("ORDER BY ") + keySql + (item.desc ? QStringLiteral(" DESC") : QString())
                + (nulls == 1 ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
    }
    return (over.range ? QStringLiteral("RANGE BETWEEN ") : QStringLiteral("ROWS BETWEEN ")) + start
        + QStringLiteral(" AND ") + end;
}

// The SQL/JSON functions over SQLite's JSON functions. A document that is not JSON makes them
// NULL (NULL ON ERROR, Oracle's default) or fails the statement (ERROR ON ERROR); JSON_VALUE
// gives scalars only and JSON_QUERY objects and arrays only, wrapped in an array when asked.
std::optional<Frag> Translator::jsonFunction(
    const Expr &e, const std::vector<Frag> &a, bool agg, Scope &scope)
{
    // Returns nothing for a name it does not handle, and the caller then goes on with its other
    // functions. Flags of the expression are reused here: bit 1 of overflow means ERROR ON ERROR
    // and bit 2 an unconditional wrapper. distinct means a conditional wrapper in JSON_QUERY and
    // leaving NULLs out in the functions that build JSON.
    const QString &n = e.text;
    auto documentOf = [](const Frag &f) {
        return f.type.isBinary() ? QStringLiteral("CAST(%1 AS TEXT)").arg(f.sql) : f.sql;
    };
    const bool errorOnError = e.overflow & 1;
    if (n == QLatin1String("JSON_VALUE") || n == QLatin1String("JSON_QUERY")
        || n == QLatin1String("JSON_EXISTS")) {
        const QString d = documentOf(a[0]), p = a[1].sql;
        // Under ERROR ON ERROR the guard is the constant 1, so a malformed document reaches
        // SQLite's JSON function, and its error fails the statement. Otherwise json_valid keeps
        // such a document away from it.
        const QString valid = errorOnError ? QStringLiteral("1") : QStringLiteral("json_valid(%1)").arg(d);
        if (n == QLatin1String("JSON_EXISTS"))
            return Frag {
                // json_type gives SQL NULL only when the path finds nothing. For a JSON null it
                // gives the text 'null', so a member that is present with the value null does
                // exist.
                QStringLiteral("(%1 AND json_type(%2, %3) IS NOT NULL)").arg(valid, d, p), numberType(), agg};
        if (n == QLatin1String("JSON_VALUE")) {
            // Without a RETURNING type the value is a VARCHAR2(4000), Oracle's default. The 1 or 0
            // passed on below tells the function whether a number is wanted.
            const OraType t = e.castType.kind == OraType::Unknown ? charType(4000) : e.castType;
            // A path of names and positions, written out: one pass over the document checks it
            // and finds the value. Any other path: one lookup, "->" giving the JSON text of
            // what the path finds.
            if (!errorOnError && isSimpleJsonPathLiteral(p))
                return Frag {QStringLiteral("ora_json_value(%1, %2, %3)")
                                 .arg(a[0].sql, p, t.isNumeric() ? QStringLiteral("1") : QStringLiteral("0")),
                    t, agg};
            // The CASE has no ELSE, so a document that is not JSON gives NULL without the path
            // being looked up.
            const QString sql
                = QStringLiteral("CASE WHEN %1 THEN ora_json_scalar(%2 -> %3, %4) END")
                      .arg(valid, d, p, t.isNumeric() ? QStringLiteral("1") : QStringLiteral("0"));
            return Frag {sql, t, agg};
        }
        // The three forms differ in what they do with a scalar. If the path finds 5, the
        // unconditional and the conditional wrapper both give [5], and with no wrapper no branch
        // matches and the result is NULL. If it finds {"x":1}, only the unconditional wrapper
        // gives [{"x":1}]; the other two return the object as it is.
        const QString wrapped = (e.overflow & 2)
            ? QStringLiteral("WHEN json_type(%1, %2) IS NOT NULL THEN json_array(json_extract(%1, %2))")
                  .arg(d, p)
            : e.distinct
            ? QStringLiteral("WHEN json_type(%1, %2) IN ('object', 'array') THEN json_extract(%1, %2) "
                             "WHEN json_type(%1, %2) IS NOT NULL THEN json_array(json_extract(%1, %2))")
                  .arg(d, p)
            : QStringLiteral("WHEN json_type(%1, %2) IN ('object', 'array') THEN json_extract(%1, %2)")
                  .arg(d, p);
        return Frag {
            QStringLiteral("CASE WHEN %1 THEN CASE %2 END END").arg(valid, wrapped), charType(4000), agg};
    }
    QStringList args;
    for (const Frag &f : a)
        args << f.sql;
    if (n == QLatin1String("JSON_OBJECT"))
        return Frag {QStringLiteral("%1(%2)").arg(
                         e.distinct ? QStringLiteral("ora_json_object") : QStringLiteral("json_object"),
                         args.join(QStringLiteral(", "))),
            charType(4000), agg};
    if (n == QLatin1String("JSON_ARRAY"))
        return Frag {e.distinct ? QStringLiteral("ora_json_array(%1)").arg(args.join(QStringLiteral(", ")))
                                : QStringLiteral("json_array(%1)").arg(args.join(QStringLiteral(", "))),
            charType(4000), agg};
    // What follows are aggregates, and none of them is written as a window function, so an OVER
    // clause is refused with ORA-03001.
    if (e.over)
        fail(3001, QStringLiteral("unimplemented feature"));
    // The flag string has the layout of LISTAGG's: three places for DISTINCT, overflow and count,
    // here at their neutral values, then two letters per key. ORDER BY x DESC gives -E-DF:
    // descending, NULLs first.
    if (n == QLatin1String("JSON_ARRAYAGG") && a.size() == 1 && e.withinGroup) {
        // ORDER BY: the members, each as JSON text, joined in order by LISTAGG's ordered aggregate
        // (which leaves NULLs out: ABSENT ON NULL); json() gives the result its JSON subtype.
        QString flags = QStringLiteral("-E-");
        QString keys;
        for (const OrderItem &item : *e.withinGroup) {
            keys += QStringLiteral(", ") + expression(*item.expr, scope).sql;
            const int nulls = item.nulls ? item.nulls : (item.desc ? 1 : 2);
            flags += QLatin1String(item.desc ? "D" : "A") + QLatin1String(nulls == 1 ? "F" : "L");
        }
        // json_quote turns an SQL NULL into the text null, which the aggregate keeps as a member.
        // To leave NULLs out, the CASE passes a real NULL instead, and the aggregate skips it.
        const QString member = e.distinct
            ? QStringLiteral("CASE WHEN %1 IS NOT NULL THEN json_quote(%1) END").arg(args[0])
            : QStringLiteral("json_quote(%1)").arg(args[0]);
        return Frag {QStringLiteral("json('[' || ora_listagg_ordered(%1, %2, ',', NULL%3) || ']')")
                         .arg(quoteText(flags), member, keys),
            charType(4000), true};
    }
    if (n == QLatin1String("JSON_ARRAYAGG") && a.size() == 1)
        return Frag {
            // Over no rows json_group_array returns an empty array where Oracle returns NULL;
            // nullif restores the NULL. The FILTER drops NULL members before they are collected.
            QStringLiteral("nullif(json_group_array(%1)%2, '[]')")
                .arg(args[0],
                    e.distinct ? QStringLiteral(" FILTER (WHERE %1 IS NOT NULL)").arg(args[0]) : QString()),
            charType(4000), true};
    if (n == QLatin1String("JSON_OBJECTAGG") && a.size() == 2)
        return Frag {
            // The filter looks at the value, not at the key: a pair whose value is NULL is left
            // out as a whole.
            QStringLiteral("json_group_object(%1, %2)%3")
                .arg(args[0], args[1],
                    e.distinct ? QStringLiteral(" FILTER (WHERE %1 IS NOT NULL)").arg(args[1]) : QString()),
            charType(4000), true};
    return std::nullopt;
}

// The functions of built-in packages that SQL may call: UTL_RAW's casts, DBMS_RANDOM's.
std::optional<Frag> Translator::packageFunction(const Expr &e, Scope &scope)
{
    // The full dotted name is compared, with and without SYS in front. The arguments are
    // translated before the name is recognised, so an error in one of them is reported ahead of an
    // unknown function.
    const QString call = e.parts.join(QLatin1Char('.')) + QLatin1Char('.') + e.text;
    std::vector<Frag> a;
    for (const auto &x : e.args)
        a.push_back(expression(*x, scope));
    auto need = [&](size_t count) {
        if (a.size() != count)
            fail(909, QStringLiteral("invalid number of arguments"));
    };
    if (call == QLatin1String("UTL_RAW.CAST_TO_RAW") || call == QLatin1String("SYS.UTL_RAW.CAST_TO_RAW")) {
        need(1);
        // The cast keeps the text's bytes and changes only how SQLite types them; the opposite
        // function below reads the same bytes as text again.
        return Frag {
            QStringLiteral("CAST(%1 AS BLOB)").arg(a[0].sql), OraType {OraType::Raw, 2000, -1, -1, false}};
    }
    if (call == QLatin1String("UTL_RAW.CAST_TO_VARCHAR2")
        || call == QLatin1String("SYS.UTL_RAW.CAST_TO_VARCHAR2")) {
        need(1);
        return Frag {QStringLiteral("CAST(%1 AS TEXT)").arg(a[0].sql), charType(2000)};
    }
    if (const std::optional<Frag> random = randomFunction(call, a))
        return random;
    return std::nullopt;
}

// Finds out what a call means, in a fixed order. Qualified names go to stored functions, then to
// the built-in packages. Unqualified names go through JSON, GROUPING, KEEP, aggregates and
// analytic functions, the special cases, the table of simple functions, and stored functions last.
// An unqualified built-in name thus wins over a stored function called the same.
Frag Translator::function(const Expr &e, Scope &scope)
{
    const QString &n = e.text;
    if (!e.parts.isEmpty() && !e.over && !e.star) {
        // [owner.][package.]function: a stored function, run by the PL/SQL interpreter.
        if (auto key = m_catalog.findStoredFunction(QStringList(e.parts) << n)) {
            QStringList args;
            for (const auto &x : e.args)
                args << expression(*x, scope).sql;
            return storedFunctionCall(*key, args);
        }
    }
    // A qualified name never falls through to the unqualified built-ins: what is neither a stored
    // nor a packaged function ends here with ORA-00904 and the full name in the message.
    if (!e.parts.isEmpty()) {
        if (auto packaged = packageFunction(e, scope))
            return *packaged;
        fail(904,
            QStringLiteral("\"%1\": invalid identifier")
                .arg(e.parts.join(QLatin1Char('.')) + QLatin1Char('.') + n));
    }
    // The arguments are translated once, before the function is known, and the branches below pick
    // from them. agg records whether any argument contains an aggregate, which makes the
    // surrounding expression an aggregate one too.
    std::vector<Frag> a;
    bool agg = false;
    for (const auto &x : e.args) {
        a.push_back(expression(*x, scope));
        agg = agg || a.back().aggregate;
    }
    auto args = [&](size_t from = 0) {
        QStringList out;
        for (size_t i = from; i < a.size(); ++i)
            out << a[i].sql;
        return out.join(QStringLiteral(", "));
    };
    auto need = [&](size_t lo, size_t hi) {
        if (a.size() < lo || a.size() > hi)
            fail(909, QStringLiteral("invalid number of arguments"));
    };
    // The argument list is read when the lambda is called, not when it is defined. A branch may
    // therefore rewrite an argument first, as TO_CHAR and TO_DATE do, and then call it.
    auto call = [&](const char *fn, const OraType &t) {
        return Frag {QString::fromLatin1(fn) + QLatin1Char('(') + args() + QLatin1Char(')'), t, agg};
    };

    if (n.startsWith(QLatin1String("JSON_")))
        if (auto json = jsonFunction(e, a, agg, scope))
            return *json;
    if ((n == QLatin1String("GROUPING") || n == QLatin1String("GROUPING_ID")) && !e.over) {
        if (a.empty() || (n == QLatin1String("GROUPING") && a.size() != 1))
            fail(909, QStringLiteral("invalid number of arguments"));
        // The answer depends on the grouping set a row belongs to, so only a placeholder is
        // written, and the arguments are kept with it in m_groupingCalls. The number comes from
        // the list's size, which keeps the placeholders distinct as long as entries are only
        // added. With its closing parenthesis (ora$grouping1) is no beginning of (ora$grouping10).
        GroupingCall g;
        g.placeholder = QStringLiteral("(ora$grouping%1)").arg(m_groupingCalls.size() + 1);
        for (const Frag &f : a)
            g.args << f.sql;
        m_groupingCalls.push_back(g);
        return Frag {g.placeholder, numberType(), true};
    }

    if (e.keep) {
        // MIN, MAX, SUM, AVG or COUNT over the rows that rank first (or last) by the order.
        static const QHash<QString, QChar> kinds = {{QStringLiteral("MIN"), QLatin1Char('N')},
            {QStringLiteral("MAX"), QLatin1Char('X')}, {QStringLiteral("SUM"), QLatin1Char('S')},
            {QStringLiteral("AVG"), QLatin1Char('A')}, {QStringLiteral("COUNT"), QLatin1Char('C')}};
        // The function must be one of the five, with one argument or COUNT's star. DISTINCT has no
        // counterpart in ora_keep and is refused.
        if (!kinds.contains(n) || e.distinct || (a.size() != 1 && !e.star))
            fail(3001, QStringLiteral("unimplemented feature"));
        // The flags hold the function's letter, F or L for the first or last rank, a dash, and two
        // letters per key. MAX(sal) KEEP (DENSE_RANK LAST ORDER BY d) gives XL-AL: MAX, last, and
        // d ascending with NULLs last.
        QString flags = QString(kinds.value(n)) + QLatin1Char(e.keep == 1 ? 'F' : 'L') + QLatin1Char('-');
        QString keys;
        for (const OrderItem &item : *e.withinGroup) {
            keys += QStringLiteral(", ") + expression(*item.expr, scope).sql;
            const int nulls = item.nulls ? item.nulls : (item.desc ? 1 : 2);
            flags += QLatin1String(item.desc ? "D" : "A") + QLatin1String(nulls == 1 ? "F" : "L");
        }
        const QString sql = QStringLiteral("ora_keep(%1, %2%3)")
                                .arg(quoteText(flags), e.star ? QStringLiteral("1") : a[0].sql, keys);
        return Frag {e.over ? sql + overClause(*e.over, scope) : sql,
            n == QLatin1String("MIN") || n == QLatin1String("MAX") ? a[0].type : numberType(),
            !e.over || agg};
    }

    // Aggregates and analytic functions.
    static const QStringList regrNames
        = {QStringLiteral("REGR_COUNT"), QStringLiteral("REGR_AVGX"), QStringLiteral("REGR_AVGY"),
            QStringLiteral("REGR_SXX"), QStringLiteral("REGR_SYY"), QStringLiteral("REGR_SXY"),
            QStringLiteral("REGR_SLOPE"), QStringLiteral("REGR_INTERCEPT"), QStringLiteral("REGR_R2")};
    // A misspelt REGR_ name fails here as an unknown identifier, and is not looked up among the
    // stored functions.
    if (n.startsWith(QLatin1String("REGR_")) && !regrNames.contains(n))
        fail(904, QStringLiteral("\"%1\": invalid identifier").arg(n));
    // Any call with an OVER clause comes in here, whatever its name. The last branch of the chain
    // rejects those that are no analytic function, so none of them reaches the scalar functions
    // below.
    if (isAggregateName(n) || e.over) {
        QString inner
            = e.star ? QStringLiteral("*") : (e.distinct ? QStringLiteral("DISTINCT ") : QString()) + args();
        QString fn = n;
        OraType type = numberType();
        if (n == QLatin1String("COUNT")) {
            fn = QStringLiteral("count");
        } else if (n == QLatin1String("MIN") || n == QLatin1String("MAX")) {
            need(1, 1);
            type = a[0].type;
            fn = n.toLower();
        } else if (n == QLatin1String("SUM") || n == QLatin1String("AVG")) {
            need(1, 1);
            fn = n.toLower();
            // An interval's sum or average keeps the interval type, with nine digits for the
            // leading field, as a sum may outgrow the column's precision. Rounding gives back the
            // integer an interval must be: the average of 1 and 2 microseconds is 1.5 and becomes
            // 2.
            if (a[0].type.isInterval()) {
                // The interval's INTEGERs summed; an average rounds to the unit.
                type = a[0].type;
                type.precision = 9;
                const QString sql = fn + QLatin1Char('(') + inner + QLatin1Char(')')
                    + (e.over ? overClause(*e.over, scope) : QString());
                return Frag {QStringLiteral("CAST(round(%1) AS INTEGER)").arg(sql), type, !e.over || agg};
            }
        } else if (n == QLatin1String("STDDEV") || n == QLatin1String("VARIANCE")
            || n == QLatin1String("MEDIAN") || n == QLatin1String("VAR_POP") || n == QLatin1String("VAR_SAMP")
            || n == QLatin1String("STDDEV_POP") || n == QLatin1String("STDDEV_SAMP")) {
            need(1, 1);
            fn = QStringLiteral("ora_") + n.toLower();
        } else if (n == QLatin1String("CORR") || n == QLatin1String("COVAR_POP")
            || n == QLatin1String("COVAR_SAMP") || regrNames.contains(n)) {
            need(2, 2);
            fn = QStringLiteral("ora_") + n.toLower();
        } else if (n == QLatin1String("STATS_MODE")) {
            need(1, 1);
            fn = QStringLiteral("ora_stats_mode");
            type = a[0].type;
        } else if (n == QLatin1String("APPROX_COUNT_DISTINCT")) {
            // The exact count is as good an approximation as any.
            need(1, 1);
            fn = QStringLiteral("count");
            inner = QStringLiteral("DISTINCT ") + args();
        } else if (n == QLatin1String("LISTAGG")) {
            need(1, 2);
            fn = QStringLiteral("ora_listagg");
            type = charType(4000);
            // overflow is 0 for an error on overflow, 1 to truncate and 2 to truncate with a
            // count. LISTAGG(DISTINCT n ON OVERFLOW TRUNCATE WITH COUNT) ordered by n gives the
            // flags DTCAL: distinct, truncate, count, ascending, NULLs last. A call with none of
            // these options keeps the plain aggregate.
            if ((e.withinGroup && !e.withinGroup->empty()) || e.distinct || e.overflow) {
                // The ordering, DISTINCT and the overflow go to an aggregate of its own: SQLite
                // orders inside an aggregate only from 3.44, and takes DISTINCT with one argument.
                QString flags = QLatin1String(e.distinct ? "D" : "-") + QLatin1String(e.overflow ? "T" : "E")
                    + QLatin1String(e.overflow == 2 ? "C" : "-");
                QStringList keys;
                if (e.withinGroup) {
                    for (const OrderItem &item : *e.withinGroup) {
                        keys << expression(*item.expr, scope).sql;
                        const int nulls = item.nulls ? item.nulls : (item.desc ? 1 : 2);
                        flags += QLatin1String(item.desc ? "D" : "A") + QLatin1String(nulls == 1 ? "F" : "L");
                    }
                }
                fn = QStringLiteral("ora_listagg_ordered");
                // The first four arguments have fixed places: flags, value, separator, overflow
                // indicator. One that is missing is written as NULL, so the sort keys always start
                // at the fifth.
                inner = quoteText(flags) + QStringLiteral(", ") + a[0].sql + QStringLiteral(", ")
                    + (a.size() > 1 ? a[1].sql : QStringLiteral("NULL")) + QStringLiteral(", ")
                    + (e.overflow ? quoteText(e.overflowIndicator) : QStringLiteral("NULL"));
                for (const QString &k : std::as_const(keys))
                    inner += QStringLiteral(", ") + k;
            }
        } else if (n == QLatin1String("PERCENTILE_CONT") || n == QLatin1String("PERCENTILE_DISC")) {
            need(1, 1);
            if (!e.withinGroup || e.withinGroup->size() != 1)
                fail(30491, QStringLiteral("missing ORDER BY clause"));
            const OrderItem &key = e.withinGroup->front();
            fn = QStringLiteral("ora_percentile");
            // Two numbers follow the fraction and the key: 1 for a descending order, then 1 for
            // the discrete form. PERCENTILE_CONT(0.5) WITHIN GROUP (ORDER BY sal DESC) becomes
            // ora_percentile(0.5, sal, 1, 0).
            inner = a[0].sql + QStringLiteral(", ") + expression(*key.expr, scope).sql
                + QLatin1String(key.desc ? ", 1" : ", 0")
                + QLatin1String(n == QLatin1String("PERCENTILE_DISC") ? ", 1" : ", 0");
        } else if (n == QLatin1String("RATIO_TO_REPORT") && e.over) {
            need(1, 1);
            if (!e.over->orderBy.empty())
                fail(30487, QStringLiteral("ORDER BY not allowed here"));
            // The cast to REAL prevents integer division: 10 out of a total of 40 gives 0.25 and
            // not 0. A total of 0 becomes NULL through nullif, and so does the ratio.
            return Frag {QStringLiteral("(CAST(%1 AS REAL) / nullif(sum(%1)%2, 0))")
                             .arg(a[0].sql, overClause(*e.over, scope)),
                numberType(), agg};
        } else if (n == QLatin1String("ROW_NUMBER") || n == QLatin1String("RANK")
            || n == QLatin1String("DENSE_RANK") || n == QLatin1String("NTILE")
            || n == QLatin1String("PERCENT_RANK") || n == QLatin1String("CUME_DIST")) {
            fn = n.toLower();
        } else if (n == QLatin1String("LAG") || n == QLatin1String("LEAD")
            || n == QLatin1String("FIRST_VALUE") || n == QLatin1String("LAST_VALUE")
            || n == QLatin1String("NTH_VALUE")) {
            fn = n.toLower();
            // These functions return one of the window's values, so the result has the type of
            // their first argument; the ranking functions above keep NUMBER.
            if (!a.empty())
                type = a[0].type;
        } else if (e.over) {
            fail(904, QStringLiteral("\"%1\": invalid identifier").arg(n));
        }
        QString sql = fn + QLatin1Char('(') + inner + QLatin1Char(')');
        // A windowed call is no aggregate by itself: SUM(x) OVER () must not turn the query into a
        // grouped one. Only an aggregate in the arguments does that, as in SUM(SUM(x)) OVER ().
        if (e.over)
            return Frag {sql + overClause(*e.over, scope), type, agg};
        return Frag {sql, type, true};
    }

    if (n == QLatin1String("SYSDATE") || n == QLatin1String("CURRENT_DATE"))
        return Frag {QStringLiteral("ora_sysdate()"), OraType::date()};
    if (n == QLatin1String("SYSTIMESTAMP"))
        return Frag {QStringLiteral("ora_systimestamp()"), timestampWithTimeZone()};
    if (n == QLatin1String("CURRENT_TIMESTAMP"))
        return Frag {QStringLiteral("ora_current_timestamp()"), timestampWithTimeZone()};
    if (n == QLatin1String("LOCALTIMESTAMP"))
        return Frag {QStringLiteral("ora_local_timestamp()"), OraType {OraType::Timestamp, 0, 6, -1, false}};
    if (n == QLatin1String("USER"))
        return Frag {QStringLiteral("ora_user()"), charType(128)};
    if (n == QLatin1String("UID"))
        return Frag {QStringLiteral("ora_uid()"), numberType()};
    if (auto f = eventAttribute(n))
        return *f;
    if (n == QLatin1String("SESSIONTIMEZONE"))
        return Frag {QStringLiteral("ora_session_timezone()"), charType(75)};
    if (n == QLatin1String("DBTIMEZONE"))
        return Frag {QStringLiteral("'+00:00'"), charType(6)};
    if (n == QLatin1String("CONNECT_BY_ISLEAF") || n == QLatin1String("CONNECT_BY_ISCYCLE")) {
        // Only the scope the name stands in is asked, not the enclosing ones: a subquery cannot
        // use the hierarchy of the query around it.
        if (!scope.hierarchy)
            fail(976, QStringLiteral("Specified pseudocolumn or operator not allowed here."));
        return Frag {scope.hierarchy->sqlAlias
                + (n == QLatin1String("CONNECT_BY_ISLEAF") ? QStringLiteral(".\"__ISLEAF\"")
                                                           : QStringLiteral(".\"__ISCYCLE\"")),
            numberType()};
    }
    if (n == QLatin1String("SYS_CONNECT_BY_PATH")) {
        // The path is computed while the hierarchy is built, and here only its column is read.
        // hierarchyColumns is keyed by the address of the expression node, so the very node
        // registered there must be the one translated; a copy of it would not be found.
        if (!scope.hierarchy || !scope.hierarchy->hierarchyColumns.contains(&e))
            fail(976, QStringLiteral("Specified pseudocolumn or operator not allowed here."));
        return Frag {scope.hierarchy->sqlAlias + QLatin1Char('.')
                + quoteIdent(scope.hierarchy->hierarchyColumns.value(&e)),
            charType()};
    }

    if (n == QLatin1String("DECODE")) {
        if (a.size() < 3)
            fail(938, QStringLiteral("not enough arguments for function"));
        // DECODE treats two NULLs as equal, which = would not, so the comparison is written with
        // SQLite's IS.
        QString sql = QStringLiteral("CASE");
        size_t i = 1;
        // Each round takes a search value and its result; one argument left over is the default.
        // DECODE(x, 1, 'a', 2, 'b', 'c') has six arguments: the pairs start at 1 and 3, and index
        // 5 becomes the ELSE. With five arguments nothing is left, and an unmatched value gives
        // NULL.
        for (; i + 1 < a.size(); i += 2)
            sql += QStringLiteral(" WHEN %1 IS %2 THEN %3").arg(a[0].sql, a[i].sql, a[i + 1].sql);
        if (i < a.size())
            sql += QStringLiteral(" ELSE ") + a[i].sql;
        sql += QStringLiteral(" END");
        return Frag {sql, a[2].type, agg};
    }
    if (n == QLatin1String("NVL")) {
        need(2, 2);
        // When the first argument has no known type, as in NVL(:b, 0), the second one decides, so
        // the result can still take part in typed conversions.
        return Frag {QStringLiteral("coalesce(%1, %2)").arg(a[0].sql, a[1].sql),
            a[0].type.kind ? a[0].type : a[1].type, agg};
    }
    if (n == QLatin1String("COALESCE")) {
        if (a.size() < 2)
            fail(938, QStringLiteral("not enough arguments for function"));
        return Frag {QStringLiteral("coalesce(") + args() + QLatin1Char(')'), a[0].type, agg};
    }
    if (n == QLatin1String("NULLIF")) {
        need(2, 2);
        return Frag {QStringLiteral("nullif(") + args() + QLatin1Char(')'), a[0].type, agg};
    }
    if (n == QLatin1String("NVL2")) {
        need(3, 3);
        // All three pieces go in through one arg call, which fills the places in a single pass.
        // Text such as %2 inside an argument, from a LIKE pattern for instance, is then not taken
        // for a place to fill.
        return Frag {
            QStringLiteral("CASE WHEN %1 IS NOT NULL THEN %2 ELSE %3 END").arg(a[0].sql, a[1].sql, a[2].sql),
            a[1].type, agg};
    }
    // The type of the first argument selects the formatter, since the SQL value alone would not
    // tell a date from a text. A text without a format model is returned unchanged. What is left,
    // values of unknown type included, goes to the number formatter.
    if (n == QLatin1String("TO_CHAR")) {
        need(1, 3);
        if (a[0].type.kind == OraType::Date)
            return call("ora_to_char_date", charType());
        if (a[0].type.kind == OraType::Timestamp) {
            // The zone is written into the value first, so that a format model asking for it finds
            // one even when the value had none of its own.
            a[0].sql = withZone(a[0]);
            return call("ora_to_char_timestamp", charType());
        }
        if (a[0].type.isInterval())
            return Frag {intervalText(a[0]), charType(), agg};
        if (a[0].type.isCharacter() && a.size() == 1)
            return Frag {a[0].sql, a[0].type, agg};
        return call("ora_to_char_number", charType());
    }
    if (n == QLatin1String("TO_DATE")) {
        need(1, 3);
        // A date given to TO_DATE is first written as text in the session's format, as Oracle
        // converts it implicitly; the format model then reads that text.
        if (a[0].type.isDateTime()) {
            a[0].sql = QStringLiteral("%1(%2)").arg(a[0].type.kind == OraType::Timestamp
                    ? QStringLiteral("ora_to_char_timestamp")
                    : QStringLiteral("ora_to_char_date"),
                a[0].sql);
            a[0].type = charType();
        }
        return call("ora_to_date", OraType::date());
    }
    if (n == QLatin1String("TO_TIMESTAMP")) {
        need(1, 3);
        return call("ora_to_timestamp", OraType {OraType::Timestamp, 0, 6, -1, false});
    }
    if (n == QLatin1String("NUMTODSINTERVAL") || n == QLatin1String("NUMTOYMINTERVAL")) {
        need(2, 2);
        const bool ym = n == QLatin1String("NUMTOYMINTERVAL");
        return call(ym ? "ora_numtoyminterval" : "ora_numtodsinterval",
            OraType::interval(ym ? OraType::IntervalYM : OraType::IntervalDS, 9, 9));
    }
    if (n == QLatin1String("TO_DSINTERVAL") || n == QLatin1String("TO_YMINTERVAL")) {
        need(1, 1);
        const bool ym = n == QLatin1String("TO_YMINTERVAL");
        if (a[0].type.isInterval())
            inconsistent(charType(), a[0].type);
        return call(ym ? "ora_to_yminterval" : "ora_to_dsinterval",
            OraType::interval(ym ? OraType::IntervalYM : OraType::IntervalDS, 9, 9));
    }
    if (n == QLatin1String("ORA$CYCLE_KEY")) // the CYCLE keys of a recursive WITH's row
        return call("ora_cycle_key", charType());
    if (n == QLatin1String("FROM_TZ")) {
        need(2, 2);
        // FROM_TZ attaches a zone, so a value that already has one is refused with ORA-00932, as
        // are dates and numbers. Texts and values of unknown type pass and are left to the
        // function.
        const bool timestamp
            = a[0].type.kind == OraType::Timestamp && a[0].type.length != OraType::kWithTimeZone;
        if (!timestamp && !a[0].type.isCharacter() && a[0].type.kind != OraType::Unknown)
            fail(932,
                QStringLiteral("inconsistent datatypes: expected TIMESTAMP got %1")
                    .arg(a[0].type.isNumeric() ? QStringLiteral("NUMBER") : a[0].type.name()));
        return call("ora_from_tz", timestampWithTimeZone());
    }
    if (n == QLatin1String("TO_TIMESTAMP_TZ")) {
        need(1, 3);
        return call("ora_to_timestamp_tz", timestampWithTimeZone());
    }
    if (n == QLatin1String("SYS_EXTRACT_UTC")) {
        need(1, 1);
        return Frag {instantOf(a[0]), OraType {OraType::Timestamp, 0, 6, -1, false}, agg};
    }
    if (n == QLatin1String("TZ_OFFSET")) {
        need(1, 1);
        return call("ora_tz_offset", charType(6));
    }
    if (n == QLatin1String("TO_NUMBER")) {
        need(1, 3);
        return call("ora_to_number", numberType());
    }
    if (n == QLatin1String("ROUND") || n == QLatin1String("TRUNC")) {
        need(1, 2);
        // Both names are overloaded: on a datetime they work on calendar units and give a DATE, on
        // anything else they work on digits. A value of unknown type is treated as a number.
        if (a[0].type.isDateTime())
            return call(n == QLatin1String("ROUND") ? "ora_round_date" : "ora_trunc_date", OraType::date());
        return call(n == QLatin1String("ROUND") ? "ora_round" : "ora_trunc", numberType());
    }
    if (n == QLatin1String("CONCAT")) {
        need(2, 2);
        Expr fake;
        return Frag {QStringLiteral("ora_concat(%1, %2)").arg(a[0].sql, a[1].sql), charType(), agg};
    }
    struct Simple
    {
        const char *name;
        const char *fn;
        int minArgs, maxArgs;
        int result; // 0 number, 1 text, 2 date, 3 first argument's type
    };
    // The functions that need nothing more than a renaming, a check of the argument count and a
    // result type. The table is searched after the special cases above, so a name handled there
    // never gets this far. An entry's counts are the smallest and the largest number of arguments
    // allowed.
    static const Simple simple[] = {
        {"SUBSTR", "ora_substr", 2, 3, 1},
        {"SUBSTRB", "ora_substr", 2, 3, 1},
        {"INSTR", "ora_instr", 2, 4, 0},
        {"LENGTH", "ora_length", 1, 1, 0},
        {"LENGTHB", "ora_lengthb", 1, 1, 0},
        {"UPPER", "ora_upper", 1, 1, 1},
        {"LOWER", "ora_lower", 1, 1, 1},
        {"INITCAP", "ora_initcap", 1, 1, 1},
        {"LPAD", "ora_lpad", 2, 3, 1},
        {"RPAD", "ora_rpad", 2, 3, 1},
        {"LTRIM", "ora_ltrim", 1, 2, 1},
        {"RTRIM", "ora_rtrim", 1, 2, 1},
        {"REPLACE", "ora_replace", 2, 3, 1},
        {"TRANSLATE", "ora_translate", 3, 3, 1},
        {"CHR", "ora_chr", 1, 1, 1},
        {"ASCII", "ora_ascii", 1, 1, 0},
        {"REVERSE", "ora_reverse", 1, 1, 1},
        {"SOUNDEX", "ora_soundex", 1, 1, 1},
        {"REGEXP_LIKE", "ora_regexp_like", 2, 3, 0},
        {"REGEXP_SUBSTR", "ora_regexp_substr", 2, 6, 1},
        {"REGEXP_INSTR", "ora_regexp_instr", 2, 6, 0},
        {"REGEXP_REPLACE", "ora_regexp_replace", 2, 6, 1},
        {"REGEXP_COUNT", "ora_regexp_count", 2, 4, 0},
        {"MOD", "ora_mod", 2, 2, 0},
        {"CEIL", "ora_ceil", 1, 1, 0},
        {"FLOOR", "ora_floor", 1, 1, 0},
        {"ABS", "ora_abs", 1, 1, 0},
        {"SIGN", "ora_sign", 1, 1, 0},
        {"POWER", "ora_power", 2, 2, 0},
        {"SQRT", "ora_sqrt", 1, 1, 0},
        {"EXP", "ora_exp", 1, 1, 0},
        {"LN", "ora_ln", 1, 1, 0},
        {"LOG", "ora_log", 2, 2, 0},
        {"BITAND", "ora_bitand", 2, 2, 0},
        {"WIDTH_BUCKET", "ora_width_bucket", 4, 4, 0},
        {"UNISTR", "ora_unistr", 1, 1, 1},
        {"ASCIISTR", "ora_asciistr", 1, 1, 1},
        {"REMAINDER", "ora_remainder", 2, 2, 0},
        {"GREATEST", "ora_greatest", 1, 255, 3},
        {"LEAST", "ora_least", 1, 255, 3},
        {"ADD_MONTHS", "ora_add_months", 2, 2, 2},
        {"MONTHS_BETWEEN", "ora_months_between", 2, 2, 0},
        {"LAST_DAY", "ora_last_day", 1, 1, 2},
        {"NEXT_DAY", "ora_next_day", 2, 2, 2},
        {"USERENV", "ora_userenv", 1, 1, 1},
        {"SYS_CONTEXT", "ora_sys_context", 2, 3, 1},
        {"SYS_GUID", "ora_sys_guid", 0, 0, 4},
        {"ORA_HASH", "ora_ora_hash", 1, 3, 0},
        {"STANDARD_HASH", "ora_standard_hash", 1, 2, 4},
        {"RAWTOHEX", "ora_rawtohex", 1, 1, 1},
        {"HEXTORAW", "ora_hextoraw", 1, 1, 4},
        {"TO_CLOB", "ora_to_clob", 1, 1, 1},
        {"TO_BLOB", "ora_to_blob", 1, 1, 4},
        {"TO_NCHAR", "ora_to_char_number", 1, 3, 1},
        {"VSIZE", "ora_lengthb", 1, 1, 0},
    };
    for (const Simple &f : simple) {
        if (n != QLatin1String(f.name))
            continue;
        // Too few and too many arguments have separate Oracle errors here, 938 and 939, unlike the
        // single 909 that the need lambda raises.
        if (int(a.size()) < f.minArgs)
            fail(938, QStringLiteral("not enough arguments for function"));
        if (int(a.size()) > f.maxArgs)
            fail(939, QStringLiteral("too many arguments for function"));
        OraType t;
        switch (f.result) {
        case 0:
            t = numberType();
            break;
        case 1:
            t = charType();
            break;
        case 2:
            t = OraType::date();
            break;
        case 3:
            t = a[0].type;
            break;
        // The remaining value in the table is 4, used by functions such as HEXTORAW and SYS_GUID:
        // their result is a RAW.
        default:
            t = OraType {OraType::Raw, 2000, -1, -1, false};
            break;
        }
        QStringList conv;
        // Only the first argument of a function with a text result is converted: SUBSTR(hiredate,
        // 1, 2) becomes ora_substr(ora_to_char_date(hiredate), 1, 2), so the characters are those
        // Oracle would show.
        for (size_t i = 0; i < a.size(); ++i) {
            // Dates given to text functions are written as TO_CHAR writes them.
            if (f.result == 1 && a[i].type.kind == OraType::Date && i == 0)
                conv << QStringLiteral("ora_to_char_date(%1)").arg(a[i].sql);
            else
                conv << a[i].sql;
        }
        return Frag {
            QString::fromLatin1(f.fn) + QLatin1Char('(') + conv.join(QStringLiteral(", ")) + QLatin1Char(')'),
            t, agg};
    }
    // An unqualified name that is no built-in may still be a stored function. The arguments were
    // translated at the start and are reused here, not translated a second time.
    if (!e.over && !e.star)
        if (auto key = m_catalog.findStoredFunction(QStringList {n})) {
            QStringList args;
            for (const Frag &x : a)
                args << x.sql;
            return storedFunctionCall(*key, args);
        }
    fail(904, QStringLiteral("\"%1\": invalid identifier").arg(n));
}

// Translates any expression by its kind and returns its SQL with the Oracle type and whether it
// contains an aggregate of this query. The other methods call back into it for their operands. The
// type steers the conversions around the expression; it stays unknown where it cannot be told, as
// for NULL and binds.
Frag Translator::expression(const Expr &e, Scope &scope)
{
    // Long operator chains (a + b + c ...) are flat in the parser but deep here.
    struct Depth
    {
        int &d;
        explicit Depth(int &depth)
            : d(depth)
        {
            // The constructor counts a level and the destructor gives it back, also when an error
            // leaves the function. If the constructor itself fails, the destructor does not run,
            // so the count is taken back by hand before the error is raised.
            if (++d > 2000) {
                --d;
                fail(3095, QStringLiteral("expression level is too deep, maximum 2000"));
            }
        }
        ~Depth() { --d; }
    } depth(m_exprDepth);
    switch (e.kind) {
    case Expr::Null:
        return Frag {QStringLiteral("NULL"), OraType {}};
    case Expr::Number:
        // A number without a leading zero gets one: .5 becomes 0.5, and -.5 becomes -0.5.
        return Frag {e.text.startsWith(QLatin1Char('.')) ? QLatin1Char('0') + e.text
                : e.text.startsWith(QLatin1String("-.")) ? QStringLiteral("-0") + e.text.mid(1)
                                                         : e.text,
            numberType()};
    case Expr::String:
        return Frag {quoteText(e.text), OraType {OraType::Char, int(e.text.size()), -1, -1, false}};
    case Expr::Column: {
        // A WITH LOCAL TIME ZONE column keeps the instant in UTC and shows it in the session's zone.
        Frag f = column(e, scope);
        if (f.type.kind == OraType::Timestamp && f.type.length == OraType::kWithLocalTimeZone)
            f.sql = QStringLiteral("ora_session_local(%1)").arg(f.sql);
        return f;
    }
    case Expr::Bind:
        // The bind is recorded by name so that its value can be supplied when the statement runs.
        // Its type is unknown here, which is why the type checks elsewhere let Unknown pass.
        noteBind(e.text);
        return Frag {QLatin1Char(':') + e.text, OraType {}};
    case Expr::Star:
        fail(936, QStringLiteral("missing expression"));
    case Expr::Unary: {
        if (e.op == ExprOp::Prior && !(scope.hierarchy && scope.hierarchy->hierarchyColumns.contains(&e)))
            fail(976, QStringLiteral("Specified pseudocolumn or operator not allowed here."));
        if (e.op == ExprOp::ConnectByRoot || e.op == ExprOp::Prior) {
            if (!scope.hierarchy || !scope.hierarchy->hierarchyColumns.contains(&e))
                fail(976, QStringLiteral("Specified pseudocolumn or operator not allowed here."));
            // The value itself was computed with the hierarchy and is read from its column. The
            // operand is translated only to learn its type; its SQL is not used.
            const Frag inner = expression(*e.args[0], scope);
            return Frag {scope.hierarchy->sqlAlias + QLatin1Char('.')
                    + quoteIdent(scope.hierarchy->hierarchyColumns.value(&e)),
                inner.type};
        }
        Frag inner = expression(*e.args[0], scope);
        if (e.op == ExprOp::Not)
            return Frag {
                QStringLiteral("(NOT ") + inner.sql + QLatin1Char(')'), numberType(), inner.aggregate};
        return Frag {QStringLiteral("(-") + inner.sql + QLatin1Char(')'),
            inner.type.isInterval() ? inner.type : numberType(), inner.aggregate};
    }
    case Expr::Binary:
        return binary(e, scope);
    case Expr::Function:
        return function(e, scope);
    case Expr::Case: {
        QString sql = QStringLiteral("CASE");
        size_t i = 0;
        OraType type;
        bool agg = false;
        // CASE x WHEN ... keeps x as the first argument, so its pairs start at 1; in the searched
        // form they start at 0.
        if (e.op == ExprOp::SimpleCase) {
            const Frag op = expression(*e.args[0], scope);
            sql += QLatin1Char(' ') + op.sql;
            agg = op.aggregate;
            i = 1;
        }
        for (; i + 1 < e.args.size(); i += 2) {
            const Frag w = expression(*e.args[i], scope);
            const Frag t = expression(*e.args[i + 1], scope);
            // The first branch with a known type decides: CASE WHEN a THEN NULL WHEN b THEN 5 END
            // is a NUMBER, as the NULL has no type to offer. The ELSE is asked only when no branch
            // had one.
            if (type.kind == OraType::Unknown)
                type = t.type;
            agg = agg || w.aggregate || t.aggregate;
            sql += QStringLiteral(" WHEN ") + w.sql + QStringLiteral(" THEN ") + t.sql;
        }
        if (e.elseExpr) {
            const Frag el = expression(*e.elseExpr, scope);
            if (type.kind == OraType::Unknown)
                type = el.type;
            sql += QStringLiteral(" ELSE ") + el.sql;
        }
        return Frag {sql + QStringLiteral(" END"), type, agg};
    }
    case Expr::Subquery: {
        QList<ResultColumn> cols;
        const QString sub = query(*e.select, &scope, &cols);
        // A subquery used as a value must have one column. Its aggregates belong to the inner
        // query, so the fragment is not marked as an aggregate.
        if (cols.size() != 1)
            fail(913, QStringLiteral("too many values"));
        return Frag {QLatin1Char('(') + sub + QLatin1Char(')'), cols.first().type};
    }
    case Expr::Exists: {
        QList<ResultColumn> cols;
        return Frag {
            QStringLiteral("EXISTS (") + query(*e.select, &scope, &cols) + QLatin1Char(')'), numberType()};
    }
    case Expr::In: {
        const Frag lhs = expression(*e.args[0], scope);
        QString sql = lhs.sql + (e.negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("));
        if (e.select) {
            // The number of columns is not checked here, because the left side may itself be a row
            // of several values.
            QList<ResultColumn> cols;
            sql += query(*e.select, &scope, &cols);
        } else {
            QStringList items;
            for (size_t i = 1; i < e.args.size(); ++i) {
                Frag f = expression(*e.args[i], scope);
                // List items are converted one by one to the type of the left side: empno IN ('7',
                // 8) becomes empno IN (ora_num('7'), 8). Without that SQLite could compare a
                // number with a text, and these are never equal.
                if (f.type.isCharacter() && lhs.type.kind == OraType::Date)
                    f.sql = QStringLiteral("ora_to_date(%1)").arg(f.sql);
                else if (f.type.isCharacter() && lhs.type.isNumeric())
                    f.sql = QStringLiteral("ora_num(%1)").arg(f.sql);
                items << f.sql;
            }
            sql += items.join(QStringLiteral(", "));
        }
        return Frag {QLatin1Char('(') + sql + QStringLiteral("))"), numberType(), lhs.aggregate};
    }
    case Expr::Between: {
        Frag v = expression(*e.args[0], scope);
        Frag lo = expression(*e.args[1], scope);
        Frag hi = expression(*e.args[2], scope);
        // Both bounds are converted to the type of the tested value, each on its own, so one may
        // be a text and the other already a date or number.
        for (Frag *b : {&lo, &hi}) {
            if (b->type.isCharacter() && v.type.kind == OraType::Date)
                b->sql = QStringLiteral("ora_to_date(%1)").arg(b->sql);
            else if (b->type.isCharacter() && v.type.isNumeric())
                b->sql = QStringLiteral("ora_num(%1)").arg(b->sql);
        }
        return Frag {QStringLiteral("(%1 %2BETWEEN %3 AND %4)")
                         .arg(v.sql, e.negated ? QStringLiteral("NOT ") : QString(), lo.sql, hi.sql),
            numberType(), v.aggregate};
    }
    case Expr::Like: {
        const Frag v = expression(*e.args[0], scope);
        // LIKE works on text, so a date is first written in the form TO_CHAR gives it, and the
        // pattern is matched against that.
        const QString value
            = v.type.kind == OraType::Date ? QStringLiteral("ora_to_char_date(%1)").arg(v.sql) : v.sql;
        QString sql = QStringLiteral("(%1 %2LIKE %3")
                          .arg(value, e.negated ? QStringLiteral("NOT ") : QString(),
                              expression(*e.args[1], scope).sql);
        if (e.args.size() > 2)
            sql += QStringLiteral(" ESCAPE ") + expression(*e.args[2], scope).sql;
        return Frag {sql + QLatin1Char(')'), numberType(), v.aggregate};
    }
    case Expr::IsNull: {
        const Frag v = expression(*e.args[0], scope);
        if (e.text == QLatin1String("JSON")) // NULL stays NULL, so a check lets it pass
            return Frag {QStringLiteral("(ora_is_json(%1) = %2)")
                             .arg(v.sql, e.negated ? QStringLiteral("0") : QStringLiteral("1")),
                numberType(), v.aggregate};
        return Frag {
            QStringLiteral("(%1 IS %2NULL)").arg(v.sql, e.negated ? QStringLiteral("NOT ") : QString()),
            numberType(), v.aggregate};
    }
    case Expr::RowNum:
        return Frag {QStringLiteral("row_number() OVER ()"), numberType()};
    case Expr::Level:
        // A level expression set on this scope or an enclosing one is used first. The hierarchy's
        // column is read only when there is none, and then only from the hierarchy of the scope
        // itself.
        for (Scope *sc = &scope; sc; sc = sc->parent)
            if (!sc->levelExpr.isEmpty())
                return Frag {sc->levelExpr, numberType()};
        if (!scope.hierarchy)
            fail(976, QStringLiteral("Specified pseudocolumn or operator not allowed here."));
        return Frag {scope.hierarchy->sqlAlias + QStringLiteral(".\"__LEVEL\""), numberType()};
    case Expr::SeqValue: {
        const QString owner = e.parts.size() >= 2 ? e.parts[0] : QString();
        // The sequence is looked up during translation, so a missing one fails before anything
        // runs. The key found, not the name as written, is passed to the function.
        const auto key = m_catalog.findSequence(owner, e.parts.last());
        if (!key)
            fail(2289, QStringLiteral("sequence does not exist"));
        return Frag {
            QStringLiteral("%1(%2)").arg(e.text == QLatin1String("NEXTVAL") ? QStringLiteral("ora_nextval")
                                                                            : QStringLiteral("ora_currval"),
                quoteText(*key)),
            numberType()};
    }
    case Expr::Cast: {
        const Frag v = expression(*e.args[0], scope);
        const OraType &t = e.castType;
        if (t.isInterval()) {
            if (v.type.isInterval() && v.type.kind != t.kind)
                inconsistent(t, v.type);
            if (!v.type.isInterval() && !v.type.isCharacter() && v.type.kind != OraType::Unknown)
                inconsistent(t, v.type);
            // A text is read as an interval first. ora_store_interval then receives the value with
            // the kind and precisions of the target type, since the integer alone does not carry
            // them.
            const QString value = v.type.isCharacter() ? intervalFromText(v, t) : v.sql;
            return Frag {QStringLiteral("ora_store_interval(%1, %2, %3, %4, NULL)")
                             .arg(value)
                             .arg(t.kind == OraType::IntervalYM ? 1 : 0)
                             .arg(t.precision)
                             .arg(t.scale),
                t, v.aggregate};
        }
        if (v.type.isInterval() && t.isCharacter())
            return Frag {intervalText(v), t, v.aggregate};
        if (v.type.isInterval())
            inconsistent(t, v.type);
        if (t.isNumeric())
            return Frag {v.type.isNumeric() ? v.sql : QStringLiteral("ora_num(%1)").arg(v.sql), t};
        // A datetime is cut to its first 19 characters, the length of YYYY-MM-DD HH:MM:SS, which
        // drops the fraction and the zone. Anything else is read as a date from its text.
        if (t.kind == OraType::Date)
            return Frag {v.type.isDateTime() ? QStringLiteral("substr(%1, 1, 19)").arg(v.sql)
                                             : QStringLiteral("ora_to_date(%1)").arg(v.sql),
                t};
        if (t.kind == OraType::Timestamp) {
            // A DATE or TIMESTAMP gains the session's zone; WITH LOCAL TIME ZONE is shown in it.
            if (t.length != 0 && v.type.isDateTime()) {
                // The last argument is 1 when the value has no zone and must be given the
                // session's, 0 when it brings its own. A plain DATE cast to WITH LOCAL TIME ZONE
                // passes 1 and 1, and the stored instant is then turned back into the session's
                // time.
                const bool local = t.length == OraType::kWithLocalTimeZone;
                const QString kept = QStringLiteral("ora_store_timestamp_tz(%1, %2, %3)")
                                         .arg(v.sql)
                                         .arg(local ? 1 : 0)
                                         .arg(isZoned(v.type) || isLocalZoned(v.type) ? 0 : 1);
                return Frag {
                    local ? QStringLiteral("ora_session_local(%1)").arg(kept) : kept, t, v.aggregate};
            }
            // A value of another zone keeps it only as a TIMESTAMP WITH TIME ZONE.
            const bool zoned = v.type.kind == OraType::Timestamp && v.type.length == OraType::kWithTimeZone;
            if (zoned && t.length != OraType::kWithTimeZone)
                return Frag {QStringLiteral("ora_local_time(%1)").arg(v.sql), t};
            return Frag {v.type.isDateTime() ? v.sql : QStringLiteral("ora_to_timestamp(%1)").arg(v.sql), t};
        }
        if (t.isCharacter()) {
            QString s = v.type.kind == OraType::Date ? QStringLiteral("ora_to_char_date(%1)").arg(v.sql)
                : v.type.isNumeric()                 ? QStringLiteral("ora_to_char_number(%1)").arg(v.sql)
                                                     : v.sql;
            return Frag {s, t};
        }
        return Frag {v.sql, t};
    }
    case Expr::Extract: {
        const Frag v = expression(*e.args[0], scope);
        if (v.type.isInterval())
            return Frag {QStringLiteral("ora_extract_interval(%1, %2, %3)")
                             .arg(quoteText(e.text), v.sql, v.type.kind == OraType::IntervalYM ? "1" : "0"),
                numberType(), v.aggregate};
        // TIMEZONE_REGION and TIMEZONE_ABBR are names and give text; the other fields,
        // TIMEZONE_HOUR among them, give numbers.
        const bool zoneField = e.text.startsWith(QLatin1String("TIMEZONE_"));
        return Frag {QStringLiteral("ora_extract(%1, %2)").arg(quoteText(e.text), withZone(v)),
            zoneField && (e.text.endsWith(QLatin1String("REGION")) || e.text.endsWith(QLatin1String("ABBR")))
                ? charType(64)
                : numberType(),
            v.aggregate};
    }
    case Expr::Trim: {
        // The source is always the last argument. A character to trim comes before it when one was
        // written; without one, NULL holds its place in the call.
        const Frag src = expression(*e.args.back(), scope);
        const QString ch = e.args.size() > 1 ? expression(*e.args[0], scope).sql : QStringLiteral("NULL");
        return Frag {QStringLiteral("ora_trim(%1, %2, %3)").arg(quoteText(e.text), ch, src.sql), charType(),
            src.aggregate};
    }
    case Expr::Row: {
        QStringList items;
        for (const auto &x : e.args)
            items << expression(*x, scope).sql;
        return Frag {QLatin1Char('(') + items.join(QStringLiteral(", ")) + QLatin1Char(')'), OraType {}};
    }
    case Expr::Quantified: {
        const Frag lhs = expression(*e.args[0], scope);
        const bool all = e.text == QLatin1String("ALL");
        if (e.select) {
            QList<ResultColumn> cols;
            const QString sub = query(*e.select, &scope, &cols, true);
            // SQLite has no ALL or ANY. ALL becomes "no row fails the comparison" and ANY "some
            // row passes it", so over an empty subquery ALL is true and ANY is false, as SQL
            // requires. The subquery's single value is read under the name C1.
            if (all)
                return Frag {
                    QStringLiteral("(NOT EXISTS (SELECT 1 FROM (%1) AS q WHERE NOT (%2 %3 q.\"C1\")))")
                        .arg(sub, lhs.sql, opText(e.op)),
                    numberType()};
            return Frag {QStringLiteral("(EXISTS (SELECT 1 FROM (%1) AS q WHERE %2 %3 q.\"C1\"))")
                             .arg(sub, lhs.sql, opText(e.op)),
                numberType()};
        }
        // A list is written out as single comparisons: x > ANY (1, 2) becomes (x > 1 OR x > 2),
        // and with ALL they are joined by AND. The left side is repeated in each of them.
        QStringList parts;
        for (size_t i = 1; i < e.args.size(); ++i)
            parts << QStringLiteral("%1 %2 %3").arg(lhs.sql, opText(e.op), expression(*e.args[i], scope).sql);
        return Frag {QLatin1Char('(') + parts.join(all ? QStringLiteral(" AND ") : QStringLiteral(" OR "))
                + QLatin1Char(')'),
            numberType()};
    }
    case Expr::Interval: {
        const IntervalUnit leading = intervalUnitOf(e.parts.value(0));
        const IntervalUnit trailing = e.parts.size() > 1 ? intervalUnitOf(e.parts[1]) : IntervalUnit::None;
        if (e.parts.size() > 1 && trailing == IntervalUnit::None)
            fail(1867, QStringLiteral("the interval is invalid"));
        // The literal is computed during translation and written as a plain integer: INTERVAL
        // '1-6' YEAR TO MONTH is 18 months, INTERVAL '1' DAY is 86400000000 microseconds. Rounding
        // to the declared fraction applies to DAY TO SECOND only, as months have none.
        qint64 v = parseIntervalLiteral(e.text, leading, trailing, e.castType.precision);
        if (e.castType.kind == OraType::IntervalDS)
            v = roundIntervalFraction(v, e.castType.scale);
        return Frag {QString::number(v), e.castType};
    }
    case Expr::AtTimeZone: {
        const Frag v = expression(*e.args[0], scope);
        if (!v.type.isDateTime() && v.type.kind != OraType::Unknown)
            fail(932,
                QStringLiteral("inconsistent datatypes: expected TIMESTAMP WITH TIME ZONE got %1")
                    .arg(v.type.isNumeric() ? QStringLiteral("NUMBER") : v.type.name()));
        // When no zone was written the second argument is omitted altogether, not passed as NULL.
        const QString zone
            = e.args.size() > 1 ? QStringLiteral(", ") + expression(*e.args[1], scope).sql : QString();
        return Frag {
            QStringLiteral("ora_at_time_zone(%1%2)").arg(v.sql, zone), timestampWithTimeZone(), v.aggregate};
    }
    case Expr::CursorExpr:
        fail(22902, QStringLiteral("CURSOR expression not allowed"));
    case Expr::Default:
        fail(936, QStringLiteral("missing expression"));
    }
    fail(936, QStringLiteral("missing expression"));
}

QString Translator::orderBy(
    const std::vector<OrderItem> &items, Scope &scope, const QList<ResultColumn> *outputs)
{
    QStringList parts;
    for (const OrderItem &item : items) {
        QString sql;
        if (item.expr->kind == Expr::Number && outputs) {
            // A bare number is a position in the select list, counted from 1. toInt gives 0 for
            // something like 1.5, so that fails with ORA-01785 just as a position past the last
            // column does.
            const int pos = item.expr->text.toInt();
            if (pos < 1 || pos > outputs->size())
                fail(1785, QStringLiteral("ORDER BY item must be the number of a SELECT-list expression"));
            sql = QString::number(pos);
        } else if (item.expr->kind == Expr::Column && item.expr->parts.size() == 1 && outputs
            && scope.outputNames.contains(item.expr->parts.first()) && scope.allowOutputNames) {
            // A single name that is a select-list name sorts by that column's position. It is
            // looked up before the sources, so an alias wins over a table column of the same name.
            sql = QString::number(scope.outputNames.value(item.expr->parts.first()));
        } else {
            // Inside a larger expression a select-list name must not become its position: with SAL
            // as the second output, SAL + 1 would turn into 2 + 1, the same for every row. The
            // names are switched off for the translation and restored after it.
            const bool saved = scope.allowOutputNames;
            scope.allowOutputNames = false;
            const Frag key = expression(*item.expr, scope);
            // Values with time zones sort by their instants.
            sql = isZoned(key.type) || isLocalZoned(key.type) ? instantOf(key) : key.sql;
            scope.allowOutputNames = saved;
        }
        // Oracle sorts NULL as the largest value: last ascending, first descending.
        const int nulls = item.nulls ? item.nulls : (item.desc ? 1 : 2);
        // SQLite by itself sorts NULL as the smallest value, so the placement is written on every
        // item: ORDER BY x DESC becomes x DESC NULLS FIRST.
        parts << sql + (item.desc ? QStringLiteral(" DESC") : QString())
                + (nulls == 1 ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST"));
    }
    return QStringLiteral("ORDER BY ") + parts.join(QStringLiteral(", "));
}

// The heading is cut from the statement's own text by the positions the parser noted, so m_source
// must be the text the expression was parsed from.
QString Translator::headingOf(const Expr &e) const
{
    if (e.kind == Expr::Column)
        return e.parts.last();
    // Oracle names an expression column by its text, upper-cased, blanks outside quotes removed.
    const QString text = m_source.mid(e.pos, e.end - e.pos);
    // For nvl(a, 'x y') the result is NVL(A,'x y'): the blank after the comma goes, the one inside
    // the literal stays along with its case. A doubled quote in a literal flips inQuote twice and
    // so changes nothing.
    QString out;
    bool inQuote = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('\''))
            inQuote = !inQuote;
        if (!inQuote && c.isSpace())
            continue;
        out += inQuote ? c : c.toUpper();
    }
    // Headings are limited to 128 characters, the greatest length of an Oracle identifier.
    return out.left(128);
}

} // namespace translator_impl

using namespace translator_impl;

// Each statement gets a translator of its own, since binds, GROUPING placeholders and the nesting
// depth are collected in it. sourceText must be the text the query was parsed from, because
// headings are cut out of it by position.
Translation translateQuery(const Select &select, CatalogResolver &catalog, const QString &sourceText)
{
    Translator t(catalog, sourceText);
    return t.run(select);
}

Translation translateDml(const Statement &statement, CatalogResolver &catalog)
{
    Translator t(catalog, statement.text);
    return t.runDml(statement);
}

// Translates an expression over the columns of one table, with no query around it. The columns are
// offered through a made-up source, so the ordinary name resolution works, and the source's alias
// is taken out of the SQL at the end.
QString translateColumnExpression(const Expr &expr, const QList<ColumnInfo> &columns,
    CatalogResolver &catalog, OraType *type, const QString &sourceText)
{
    Translator t(catalog, sourceText);
    Scope scope;
    Source src;
    src.alias = QStringLiteral("__COLUMNS");
    src.sqlAlias = QStringLiteral("__bare");
    src.columns = columns;
    scope.sources.push_back(src);
    const Frag f = t.expression(expr, scope);
    // Such an expression belongs to a definition, not to one execution, so there is no moment at
    // which a bind could get its value.
    if (!t.binds().isEmpty())
        throw EngineError(1027, QStringLiteral("bind variables not allowed for data definition operations"));
    // The type is optional: a caller that does not need it passes a null pointer.
    if (type)
        *type = f.type;
    QString sql = f.sql;
    // The alias was needed for resolving names only; the SQL must hold bare column names. The
    // replacement runs over the whole text, literals included, which is why the alias has to be
    // something no real expression contains.
    sql.replace(QStringLiteral("__bare."), QString());
    return sql;
}

} // namespace engine
