// The statement parser's table definitions: columns, inline and out-of-line constraints,
// partitioning, and the storage and other options the instance records.
#include "engine/sql/ParserBase.h"

#include <QRegularExpression>

namespace engine {

QStringList SqlParser::nameList()
{
    QStringList out;
    do
        out << name();
    while (acceptOp(","));
    return out;
}

QString SqlParser::optionValue()
{
    // One value of a storage option: a number with its size unit, a name, or a parenthesised list.
    const int pos = peek().pos;
    if (op("(")) {
        int depth = 0;
        do {
            if (op("("))
                ++depth;
            else if (op(")"))
                --depth;
            skip();
        } while (depth > 0 && !atEnd());
        return textBetween(pos, lastEnd());
    }
    if (peek().type == Token::Number)
        return sizeValue();
    if (isName(peek()) || peek().type == Token::String)
        return next().str();
    return {};
}

// A size: a whole number with an optional unit K, M, G or T, as bytes.
QString SqlParser::sizeValue()
{
    if (peek().type != Token::Number)
        fail(2017, QStringLiteral("integer value required"));
    const QString digits = next().str();
    bool ok = false;
    qint64 v = digits.toLongLong(&ok);
    if (!ok)
        fail(2017, QStringLiteral("integer value required"));
    if (peek().type == Token::Ident && !peek().spaceBefore) {
        const Token &unit = next();
        int shift = 0;
        if (unit.textIs("K"))
            shift = 10;
        else if (unit.textIs("M"))
            shift = 20;
        else if (unit.textIs("G"))
            shift = 30;
        else if (unit.textIs("T"))
            shift = 40;
        else
            fail(2180, QStringLiteral("invalid option for CREATE TABLE"));
        if (v > (qint64(1) << (62 - shift)))
            fail(1724, QStringLiteral("floating point precision is out of range (1 to 126)"));
        v <<= shift;
    }
    return QString::number(v);
}

QString SqlParser::integerValue()
{
    if (peek().type != Token::Number)
        fail(2017, QStringLiteral("integer value required"));
    bool ok = false;
    const qint64 v = peek().str().toLongLong(&ok);
    if (!ok)
        fail(2017, QStringLiteral("integer value required"));
    skip();
    return QString::number(v);
}

// STORAGE ( ... ), recorded as "(INITIAL 65536 NEXT 1048576 ...)" with sizes in bytes.
QString SqlParser::storageClause()
{
    expectOp("(");
    QStringList parts;
    do {
        if (acceptWord("INITIAL") || acceptWord("NEXT") || acceptWord("OPTIMAL")) {
            const QString key = previous().str();
            parts << key + QLatin1Char(' ')
                    + (key == QLatin1String("OPTIMAL") && acceptWord("NULL") ? QStringLiteral("NULL")
                                                                             : sizeValue());
        } else if (acceptWord("MINEXTENTS") || acceptWord("PCTINCREASE") || acceptWord("FREELISTS")) {
            const QString key = previous().str();
            parts << key + QLatin1Char(' ') + integerValue();
        } else if (acceptWord("MAXEXTENTS")) {
            parts << QStringLiteral("MAXEXTENTS ")
                    + (acceptWord("UNLIMITED") ? QStringLiteral("2147483645") : integerValue());
        } else if (acceptWord("FREELIST")) {
            expectWord("GROUPS");
            parts << QStringLiteral("FREELIST GROUPS ") + integerValue();
        } else if (acceptWord("BUFFER_POOL")) {
            if (!word("KEEP") && !word("RECYCLE") && !word("DEFAULT"))
                fail(922, QStringLiteral("missing or invalid option"));
            parts << QStringLiteral("BUFFER_POOL ") + next().str();
        } else if (acceptWord("MAXSIZE")) {
            parts << QStringLiteral("MAXSIZE ")
                    + (acceptWord("UNLIMITED") ? QStringLiteral("UNLIMITED") : sizeValue());
        } else if (acceptWord("FLASH_CACHE") || acceptWord("CELL_FLASH_CACHE")) {
            const QString key = previous().str();
            parts << key + QLatin1Char(' ') + name();
        } else {
            fail(2143, QStringLiteral("invalid STORAGE option"));
        }
    } while (!op(")") && !atEnd());
    expectOp(")");
    if (parts.isEmpty())
        fail(2143, QStringLiteral("invalid STORAGE option"));
    return QLatin1Char('(') + parts.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Records the physical and other options after a table's, index's or partition's definition,
// checked as Oracle's grammar has them, normalised (sizes in bytes, PARALLEL n INSTANCES m) so
// the dictionary reads each value back by its keyword. What is not an option ends the list.
// INITIAL and MINEXTENTS of an existing segment change only when the segment is rebuilt (MOVE,
// REBUILD); a plain ALTER ... STORAGE with them is refused as Oracle refuses it.
void SqlParser::rejectInitialStorage(const OptionList &options)
{
    static const QRegularExpression initial(QStringLiteral("\\b(INITIAL|MINEXTENTS)\\b"));
    for (const auto &o : options)
        if (o.first == QLatin1String("STORAGE") && initial.match(o.second).hasMatch())
            fail(2203, QStringLiteral("INITIAL storage options not allowed"));
}

void SqlParser::skipOptions(OptionList &options)
{
    auto add
        = [&](const QString &key, const QString &value = QString()) { options << qMakePair(key, value); };
    for (;;) {
        if (peek().type != Token::Ident)
            return;
        if (acceptWord("TABLESPACE")) {
            if (acceptWord("DEFAULT"))
                add(QStringLiteral("TABLESPACE"), QStringLiteral("DEFAULT"));
            else
                add(QStringLiteral("TABLESPACE"), name());
        } else if (acceptWord("PCTFREE") || acceptWord("PCTUSED") || acceptWord("INITRANS")
            || acceptWord("MAXTRANS") || acceptWord("PCTTHRESHOLD") || acceptWord("PCTVERSION")) {
            const QString key = previous().str();
            const QString v = integerValue();
            if ((key.startsWith(QLatin1String("PCT")) && v.toInt() > 99)
                || (key == QLatin1String("PCTTHRESHOLD") && v.toInt() == 0))
                fail(key == QLatin1String("PCTFREE")      ? 2211
                        : key == QLatin1String("PCTUSED") ? 2212
                                                          : 1491,
                    key == QLatin1String("PCTFREE")       ? QStringLiteral("invalid value for PCTFREE")
                        : key == QLatin1String("PCTUSED") ? QStringLiteral("invalid value for PCTUSED")
                                                          : QStringLiteral("CASCADE option not valid"));
            add(key, v);
        } else if (acceptWord("STORAGE")) {
            add(QStringLiteral("STORAGE"), storageClause());
        } else if (acceptWord("PARALLEL")) {
            if (acceptOp("(")) {
                QString degree = QStringLiteral("DEFAULT"), instances;
                do {
                    if (acceptWord("DEGREE"))
                        degree = acceptWord("DEFAULT") ? QStringLiteral("DEFAULT") : integerValue();
                    else if (acceptWord("INSTANCES"))
                        instances = acceptWord("DEFAULT") ? QStringLiteral("DEFAULT") : integerValue();
                    else
                        fail(922, QStringLiteral("missing or invalid option"));
                } while (!op(")") && !atEnd());
                expectOp(")");
                add(QStringLiteral("PARALLEL"), degree);
                if (!instances.isEmpty())
                    add(QStringLiteral("INSTANCES"), instances);
            } else {
                add(QStringLiteral("PARALLEL"),
                    peek().type == Token::Number ? integerValue() : QStringLiteral("DEFAULT"));
            }
        } else if (word("ENABLE") || word("DISABLE")) {
            if (!peek(1).isWord("ROW"))
                return;
            const QString w = next().str();
            skip();
            expectWord("MOVEMENT");
            add(w + QStringLiteral(" ROW MOVEMENT"));
        } else if (acceptWord("COMPRESS")) {
            if (peek().type == Token::Number)
                add(QStringLiteral("COMPRESS"), integerValue());
            else if (acceptWord("FOR")) {
                QString what = name();
                while (peek().type == Token::Ident
                    && (word("OPERATIONS") || word("OLTP") || word("DIRECT_LOAD") || word("ALL")))
                    what += QLatin1Char('_') + next().str();
                add(QStringLiteral("COMPRESS"), what);
            } else if (word("BASIC") || word("ADVANCED")) {
                add(QStringLiteral("COMPRESS"), next().str());
            } else
                add(QStringLiteral("COMPRESS"));
        } else if (acceptWord("ORGANIZATION")) {
            if (acceptWord("HEAP")) {
                add(QStringLiteral("ORGANIZATION"), QStringLiteral("HEAP"));
            } else if (acceptWord("INDEX")) {
                add(QStringLiteral("ORGANIZATION"), QStringLiteral("INDEX"));
            } else if (acceptWord("EXTERNAL")) {
                add(QStringLiteral("ORGANIZATION"), QStringLiteral("EXTERNAL"));
                if (!op("("))
                    fail(906, QStringLiteral("missing left parenthesis"));
                add(QStringLiteral("EXTERNAL"), optionValue());
            } else {
                fail(922, QStringLiteral("missing or invalid option"));
            }
        } else if (acceptWord("INCLUDING")) {
            add(QStringLiteral("INCLUDING"), name());
        } else if (acceptWord("OVERFLOW")) {
            add(QStringLiteral("OVERFLOW"));
            OptionList overflow;
            skipOptions(overflow);
            for (const auto &o : overflow)
                if (o.first == QLatin1String("TABLESPACE"))
                    add(QStringLiteral("OVERFLOW_TABLESPACE"), o.second);
        } else if (acceptWord("MAPPING")) {
            expectWord("TABLE");
            add(QStringLiteral("MAPPING TABLE"));
        } else if (acceptWord("REJECT")) {
            expectWord("LIMIT");
            add(QStringLiteral("REJECT LIMIT"),
                acceptWord("UNLIMITED") ? QStringLiteral("UNLIMITED") : integerValue());
        } else if (acceptWord("CLUSTER")) {
            const ObjectName c = objectName();
            expectOp("(");
            const QStringList cols = nameList();
            expectOp(")");
            add(QStringLiteral("CLUSTER"), c.owner.isEmpty() ? c.name : c.owner + QLatin1Char('.') + c.name);
            add(QStringLiteral("CLUSTER_COLUMNS"), cols.join(QLatin1Char(',')));
        } else if (acceptWord("SEGMENT")) {
            expectWord("CREATION");
            if (!word("IMMEDIATE") && !word("DEFERRED"))
                fail(922, QStringLiteral("missing or invalid option"));
            add(QStringLiteral("SEGMENT CREATION"), next().str());
        } else if (acceptWord("COMPUTE")) {
            expectWord("STATISTICS");
            add(QStringLiteral("COMPUTE STATISTICS"));
        } else if (word("LOB") && peek(1).isOp("(")) {
            skip();
            m_lobs.push_back(lobStorage());
        } else if (word("LOGGING") || word("NOLOGGING") || word("CACHE") || word("NOCACHE")
            || word("MONITORING") || word("NOMONITORING") || word("NOPARALLEL") || word("NOCOMPRESS")
            || word("ONLINE") || word("REVERSE") || word("NOSORT") || word("ROWDEPENDENCIES")
            || word("NOROWDEPENDENCIES") || word("NOREVERSE")) {
            add(next().str());
        } else {
            return;
        }
    }
}

// (col, ...) STORE AS [SECUREFILE | BASICFILE] [segment] [(parameters)], after LOB. The
// parameters Oracle's dictionary shows are kept; retention, versions and storage are accepted.
LobStorageDef SqlParser::lobStorage()
{
    LobStorageDef lob;
    expectOp("(");
    lob.columns = nameList();
    expectOp(")");
    expectWord("STORE");
    expectWord("AS");
    if (word("SECUREFILE") || word("BASICFILE"))
        lob.kind = next().str();
    if (isName(peek()) && !op("("))
        lob.segment = name();
    if (!lob.segment.isEmpty() && lob.columns.size() > 1)
        fail(22855, QStringLiteral("optional name for LOB storage segment incorrectly specified"));
    if (!acceptOp("("))
        return lob;
    const auto yesNo = [](bool yes) { return yes ? QStringLiteral("YES") : QStringLiteral("NO"); };
    while (!acceptOp(")")) {
        if (acceptWord("TABLESPACE")) {
            lob.tablespace = name();
        } else if (acceptWord("ENABLE") || acceptWord("DISABLE")) {
            const bool enable = previous().textIs("ENABLE");
            expectWord("STORAGE");
            expectWord("IN");
            expectWord("ROW");
            lob.inRow = yesNo(enable);
        } else if (acceptWord("CHUNK")) {
            // Oracle rounds the chunk up to a whole number of 8K blocks.
            const int chunk = integerValue().toInt();
            if (chunk < 1 || chunk > 32768)
                fail(22851, QStringLiteral("invalid CHUNK LOB storage option value"));
            lob.chunk = (chunk + 8191) / 8192 * 8192;
        } else if (acceptWord("CACHE")) {
            lob.cache = acceptWord("READS") ? QStringLiteral("CACHEREADS") : QStringLiteral("YES");
        } else if (acceptWord("NOCACHE")) {
            lob.cache = QStringLiteral("NO");
        } else if (acceptWord("LOGGING") || acceptWord("NOLOGGING")) {
            lob.logging = yesNo(previous().textIs("LOGGING"));
        } else if (acceptWord("PCTVERSION") || acceptWord("FREEPOOLS")) {
            integerValue();
        } else if (acceptWord("RETENTION")) {
            if (acceptWord("MIN"))
                integerValue();
            else if (!acceptWord("MAX") && !acceptWord("AUTO"))
                acceptWord("NONE");
        } else if (acceptWord("STORAGE")) {
            storageClause();
        } else if (atEnd()) {
            fail(907, QStringLiteral("missing right parenthesis"));
        } else {
            fail(22853, QStringLiteral("invalid LOB storage option specification"));
        }
    }
    return lob;
}

// PARTITION BY RANGE | LIST | HASH (columns) [SUBPARTITION BY ...] (partitions) | PARTITIONS n,
// and an index's LOCAL [(partitions)] or GLOBAL PARTITION BY ...
std::shared_ptr<PartitionSpec> SqlParser::partitionClause(bool index)
{
    auto spec = std::make_shared<PartitionSpec>();
    if (index && acceptWord("LOCAL")) {
        spec->local = true;
        if (acceptOp("(")) {
            // The partitions of a local index carry names and storage, never bounds.
            m_subMethod.clear();
            do
                spec->partitions.push_back(partitionDef(QString(), false));
            while (acceptOp(","));
            expectOp(")");
        } else if (word("STORE")) {
            spec->storeIn = storeIn();
        }
        return spec;
    }
    if (index) {
        expectWord("GLOBAL");
        spec->global = true;
    }
    expectWord("PARTITION");
    expectWord("BY");
    if (!index && (word("SYSTEM") || word("REFERENCE"))) {
        // PARTITION BY REFERENCE (constraint) [(partitions)] | SYSTEM [PARTITIONS n | (partitions)]:
        // partitions without bounds.
        spec->method = next().str();
        if (spec->method == QLatin1String("REFERENCE")) {
            expectOp("(");
            spec->referenceConstraint = name();
            expectOp(")");
        } else if (acceptWord("PARTITIONS")) {
            spec->partitionCount = integerValue().toInt();
            if (spec->partitionCount < 1 || spec->partitionCount > 1048575)
                fail(14152, QStringLiteral("invalid number of partitions specified in PARTITIONS clause"));
            return spec;
        }
        if (acceptOp("(")) {
            m_subMethod.clear();
            do
                spec->partitions.push_back(partitionDef(spec->method, false));
            while (acceptOp(","));
            expectOp(")");
        }
        return spec;
    }
    auto method = [this]() -> QString {
        if (word("RANGE") || word("LIST") || word("HASH"))
            return next().str();
        fail(922, QStringLiteral("missing or invalid option"));
    };
    spec->method = method();
    expectOp("(");
    spec->columns = nameList();
    expectOp(")");
    if (spec->method == QLatin1String("LIST") && spec->columns.size() > 1)
        fail(14304, QStringLiteral("List partitioning method expects a single partitioning column"));
    if (spec->method == QLatin1String("RANGE") && acceptWord("INTERVAL")) {
        if (!op("("))
            fail(906, QStringLiteral("missing left parenthesis"));
        spec->interval = optionValue().mid(1).chopped(1).trimmed();
    }
    if (acceptWord("SUBPARTITION")) {
        expectWord("BY");
        spec->subMethod = method();
        expectOp("(");
        spec->subColumns = nameList();
        expectOp(")");
        if (acceptWord("SUBPARTITIONS")) {
            spec->subpartitionCount = integerValue().toInt();
            if (spec->subpartitionCount < 1)
                fail(14152, QStringLiteral("invalid number of partitions specified in PARTITIONS clause"));
            if (word("STORE"))
                spec->subStoreIn = storeIn();
        } else if (acceptWord("SUBPARTITION")) {
            expectWord("TEMPLATE");
            expectOp("(");
            do
                spec->subTemplate.push_back(partitionDef(spec->subMethod, true));
            while (acceptOp(","));
            expectOp(")");
        }
    }
    if (spec->method == QLatin1String("HASH") && acceptWord("PARTITIONS")) {
        spec->partitionCount = integerValue().toInt();
        if (spec->partitionCount < 1 || spec->partitionCount > 1048575)
            fail(14152, QStringLiteral("invalid number of partitions specified in PARTITIONS clause"));
        if (word("STORE"))
            spec->storeIn = storeIn();
        return spec;
    }
    if (!op("("))
        fail(906, QStringLiteral("missing left parenthesis"));
    expectOp("(");
    m_subMethod = spec->subMethod;
    do
        spec->partitions.push_back(partitionDef(spec->method, false));
    while (acceptOp(","));
    expectOp(")");
    return spec;
}

// STORE IN (tablespace, ...)
QStringList SqlParser::storeIn()
{
    expectWord("STORE");
    expectWord("IN");
    expectOp("(");
    const QStringList names = nameList();
    expectOp(")");
    return names;
}

// One PARTITION (or SUBPARTITION) of a partitioning clause.
PartitionDef SqlParser::partitionDef(const QString &method, bool sub)
{
    PartitionDef p;
    expectWord(sub ? "SUBPARTITION" : "PARTITION");
    if (isName(peek()) && !word("VALUES") && !word("TABLESPACE"))
        p.name = name();
    if (method == QLatin1String("RANGE")) {
        expectWord("VALUES");
        expectWord("LESS");
        expectWord("THAN");
        if (!op("("))
            fail(906, QStringLiteral("missing left parenthesis"));
        p.highValue = optionValue().mid(1).chopped(1).trimmed();
    } else if (method == QLatin1String("LIST")) {
        expectWord("VALUES");
        if (!op("("))
            fail(906, QStringLiteral("missing left parenthesis"));
        p.highValue = optionValue().mid(1).chopped(1).trimmed();
    }
    // Keywords in a bound read back as Oracle writes them.
    static const QRegularExpression keyword(
        QStringLiteral("\\b(maxvalue|default|null)\\b"), QRegularExpression::CaseInsensitiveOption);
    for (auto m = keyword.globalMatch(p.highValue); m.hasNext();) {
        const auto hit = m.next();
        p.highValue.replace(hit.capturedStart(), hit.capturedLength(), hit.captured().toUpper());
    }
    skipOptions(p.options);
    if (!sub && acceptOp("(")) {
        do
            p.subpartitions.push_back(partitionDef(m_subMethod, true));
        while (acceptOp(","));
        expectOp(")");
    } else if (!sub && acceptWord("SUBPARTITIONS")) {
        p.subpartitionCount = integerValue().toInt();
        if (word("STORE"))
            storeIn();
    }
    return p;
}

void SqlParser::constraintState(ConstraintDef &c)
{
    // INITIALLY DEFERRED makes a constraint deferrable unless NOT DEFERRABLE says otherwise.
    bool notDeferrable = false;
    const auto settle = [&] {
        if (c.initiallyDeferred && notDeferrable)
            fail(2447, QStringLiteral("cannot defer a constraint that is not deferrable"));
        if (c.initiallyDeferred)
            c.deferrable = true;
    };
    for (;;) {
        if (acceptWord("ENABLE")) {
            c.enabled = true;
        } else if (acceptWord("DISABLE")) {
            c.enabled = false;
            c.validate = false;
        } else if (acceptWord("VALIDATE")) {
            c.validate = true;
        } else if (acceptWord("NOVALIDATE")) {
            c.validate = false;
        } else if (word("NOT") && peek(1).isWord("DEFERRABLE")) {
            skip(2);
            c.deferrable = false;
            notDeferrable = true;
        } else if (acceptWord("DEFERRABLE")) {
            c.deferrable = true;
        } else if (acceptWord("INITIALLY")) {
            if (acceptWord("DEFERRED"))
                c.initiallyDeferred = true;
            else {
                expectWord("IMMEDIATE");
                c.initiallyDeferred = false;
            }
        } else if (acceptWord("RELY") || acceptWord("NORELY")) {
            c.rely = previous().textIs("RELY");
        } else if (acceptWord("USING")) {
            expectWord("INDEX");
            if (op("(") && peek(1).isWord("CREATE")) {
                // USING INDEX (CREATE [UNIQUE] INDEX name ON table (columns) [options])
                skip(2);
                c.indexCreate = true;
                c.indexUnique = acceptWord("UNIQUE");
                expectWord("INDEX");
                c.indexName = objectName().name;
                expectWord("ON");
                objectName();
                if (!op("("))
                    fail(906, QStringLiteral("missing left parenthesis"));
                optionValue(); // the columns: the key's own
                skipOptions(c.indexOptions);
                expectOp(")");
            } else if (op("(")) {
                optionValue();
            } else {
                if (isName(peek()) && !word("TABLESPACE") && !word("PCTFREE") && !word("STORAGE")
                    && !word("INITRANS") && !word("MAXTRANS") && !word("LOGGING") && !word("NOLOGGING")) {
                    c.indexName = objectName().name;
                }
                // The attributes of the index the key makes.
                skipOptions(c.indexOptions);
            }
        } else if (acceptWord("EXCEPTIONS")) {
            expectWord("INTO");
            objectName();
        } else {
            settle();
            return;
        }
    }
}

void SqlParser::referencesClause(ConstraintDef &c)
{
    expectWord("REFERENCES");
    c.refTable = objectName();
    if (acceptOp("(")) {
        c.refColumns = nameList();
        expectOp(")");
    }
    if (acceptWord("ON")) {
        expectWord("DELETE");
        if (acceptWord("CASCADE")) {
            c.onDelete = ConstraintDef::Cascade;
        } else {
            expectWord("SET");
            expectWord("NULL");
            c.onDelete = ConstraintDef::SetNull;
        }
    }
}

void SqlParser::inlineConstraints(ColumnDef &col)
{
    for (;;) {
        ConstraintDef c;
        if (acceptWord("CONSTRAINT"))
            c.name = name();
        if (word("NOT") && peek(1).isWord("NULL")) {
            skip(2);
            c.kind = ConstraintDef::NotNull;
            c.columns << col.name;
        } else if (acceptWord("NULL")) {
            if (!c.name.isEmpty())
                fail(2253, QStringLiteral("constraint specification not allowed here"));
            col.explicitNull = true;
            continue;
        } else if (acceptWord("PRIMARY")) {
            expectWord("KEY");
            c.kind = ConstraintDef::PrimaryKey;
            c.columns << col.name;
        } else if (acceptWord("UNIQUE")) {
            c.kind = ConstraintDef::Unique;
            c.columns << col.name;
        } else if (acceptWord("CHECK")) {
            c.kind = ConstraintDef::Check;
            expectOp("(");
            const int pos = peek().pos;
            c.check = expr();
            c.checkText = textBetween(pos, lastEnd());
            expectOp(")");
        } else if (word("REFERENCES")) {
            c.kind = ConstraintDef::ForeignKey;
            c.columns << col.name;
            referencesClause(c);
        } else {
            if (!c.name.isEmpty())
                fail(2253, QStringLiteral("constraint specification not allowed here"));
            return;
        }
        constraintState(c);
        col.constraints.push_back(std::move(c));
    }
}

ColumnDef SqlParser::columnDef(bool requireType)
{
    ColumnDef col;
    col.name = name();
    const bool typeFollows = peek().type == Token::Ident && !word("DEFAULT") && !word("CONSTRAINT")
        && !word("NOT") && !word("NULL") && !word("PRIMARY") && !word("UNIQUE") && !word("CHECK")
        && !word("REFERENCES") && !word("GENERATED") && !word("AS") && !word("VISIBLE") && !word("INVISIBLE");
    if (typeFollows) {
        const int tpos = peek().pos;
        QString typeText = next().str();
        // Two- and three-word type names.
        static const QStringList second = {QStringLiteral("RAW"), QStringLiteral("PRECISION"),
            QStringLiteral("VARYING"), QStringLiteral("CHARACTER"), QStringLiteral("CHAR")};
        while (peek().type == Token::Ident && second.contains(peek().text))
            typeText += QLatin1Char(' ') + next().text;
        if (typeText.compare(QLatin1String("INTERVAL"), Qt::CaseInsensitive) == 0)
            typeText = intervalTypeRest(tpos);
        else if (op("(")) {
            int depth = 0;
            do {
                if (op("("))
                    ++depth;
                else if (op(")"))
                    --depth;
                skip();
            } while (depth > 0 && !atEnd());
            typeText = textBetween(tpos, lastEnd());
        }
        if (typeText.startsWith(QLatin1String("TIMESTAMP"), Qt::CaseInsensitive) && word("WITH")) {
            skip();
            const bool local = acceptWord("LOCAL");
            expectWord("TIME");
            expectWord("ZONE");
            typeText += local ? QStringLiteral(" WITH LOCAL TIME ZONE") : QStringLiteral(" WITH TIME ZONE");
        }
        col.type = parseOraType(typeText);
        if (col.type.kind == OraType::Unknown)
            fail(902, QStringLiteral("invalid datatype"));
        if ((col.type.kind == OraType::Varchar2 || col.type.kind == OraType::NVarchar2
                || col.type.kind == OraType::Raw)
            && col.type.length == 0)
            fail(906, QStringLiteral("missing left parenthesis"));
        if (col.type.kind == OraType::Number && col.type.precision > 38)
            fail(1727, QStringLiteral("numeric precision specifier is out of range (1 to 38)"));
        if (col.type.kind == OraType::Varchar2 && col.type.length > 4000)
            fail(910, QStringLiteral("specified length too long for its datatype"));
    } else {
        if (requireType && !word("GENERATED") && !word("AS")) // a virtual column may leave its type out
            fail(902, QStringLiteral("invalid datatype"));
        col.hasType = false;
    }
    if (acceptWord("VISIBLE"))
        col.visibility = 1;
    else if (acceptWord("INVISIBLE"))
        col.visibility = 2;
    if (acceptWord("DEFAULT")) {
        if (acceptWord("ON")) {
            expectWord("NULL");
            col.defaultOnNull = true;
        }
        const int pos = peek().pos;
        col.defaultExpr = expr();
        col.defaultText = textBetween(pos, lastEnd());
    } else if (word("GENERATED") || word("AS")) {
        generatedColumn(col);
    }
    inlineConstraints(col);
    return col;
}

// GENERATED {ALWAYS | BY DEFAULT [ON NULL]} AS IDENTITY [(options)], or a virtual column's
// [GENERATED ALWAYS] AS (expr) [VIRTUAL].
void SqlParser::generatedColumn(ColumnDef &col)
{
    QString how = QStringLiteral("ALWAYS");
    if (acceptWord("GENERATED")) {
        if (acceptWord("BY")) {
            expectWord("DEFAULT");
            how = QStringLiteral("BY DEFAULT");
            if (acceptWord("ON")) {
                expectWord("NULL");
                how = QStringLiteral("BY DEFAULT ON NULL");
            }
        } else {
            acceptWord("ALWAYS");
        }
    }
    expectWord("AS");
    if (acceptWord("IDENTITY")) {
        col.identity = how;
        col.identityOptions = std::make_shared<CreateSequence>();
        if (acceptOp("(")) {
            sequenceOptions(col.identityOptions);
            expectOp(")");
        } else {
            sequenceOptions(col.identityOptions);
        }
        return;
    }
    if (how != QLatin1String("ALWAYS"))
        fail(2000, QStringLiteral("missing IDENTITY keyword"));
    expectOp("(");
    const int pos = peek().pos;
    col.virtualExpr = expr();
    col.virtualText = textBetween(pos, lastEnd());
    expectOp(")");
    acceptWord("VIRTUAL");
}

ConstraintDef SqlParser::outOfLineConstraint()
{
    ConstraintDef c;
    if (acceptWord("CONSTRAINT"))
        c.name = name();
    if (acceptWord("PRIMARY")) {
        expectWord("KEY");
        c.kind = ConstraintDef::PrimaryKey;
        expectOp("(");
        c.columns = nameList();
        expectOp(")");
    } else if (acceptWord("UNIQUE")) {
        c.kind = ConstraintDef::Unique;
        expectOp("(");
        c.columns = nameList();
        expectOp(")");
    } else if (acceptWord("CHECK")) {
        c.kind = ConstraintDef::Check;
        expectOp("(");
        const int pos = peek().pos;
        c.check = expr();
        c.checkText = textBetween(pos, lastEnd());
        expectOp(")");
    } else if (acceptWord("FOREIGN")) {
        expectWord("KEY");
        c.kind = ConstraintDef::ForeignKey;
        expectOp("(");
        c.columns = nameList();
        expectOp(")");
        referencesClause(c);
    } else {
        fail(902, QStringLiteral("invalid datatype"));
    }
    constraintState(c);
    return c;
}

bool startsConstraint(const Token &t, const Token &t1)
{
    if (t.type != Token::Ident)
        return false;
    if (t.text == QLatin1String("CONSTRAINT") || t.text == QLatin1String("CHECK"))
        return true;
    if (t.text == QLatin1String("PRIMARY") && t1.isWord("KEY"))
        return true;
    if (t.text == QLatin1String("FOREIGN") && t1.isWord("KEY"))
        return true;
    return t.text == QLatin1String("UNIQUE") && t1.isOp("(");
}

std::shared_ptr<engine::CreateTable> SqlParser::createTable(bool globalTemporary)
{
    auto ct = std::make_shared<engine::CreateTable>();
    ct->globalTemporary = globalTemporary;
    ct->name = objectName();
    if (acceptWord("OF")) {
        // An object table: its columns are the type's attributes; constraints may follow.
        ct->ofType = objectName();
        if (acceptOp("(")) {
            do
                ct->constraints.push_back(outOfLineConstraint());
            while (acceptOp(","));
            expectOp(")");
        }
        if (acceptWord("OBJECT")) {
            expectWord("IDENTIFIER");
            expectWord("IS");
            if (acceptWord("PRIMARY"))
                expectWord("KEY");
            else {
                expectWord("SYSTEM");
                expectWord("GENERATED");
            }
            ct->options << qMakePair(QStringLiteral("OBJECT IDENTIFIER"),
                previous().textIs("KEY") ? QStringLiteral("PRIMARY_KEY")
                                         : QStringLiteral("SYSTEM_GENERATED"));
        }
    } else if (acceptOp("(")) {
        bool onlyNames = true;
        do {
            if (startsConstraint(peek(), peek(1))) {
                ct->constraints.push_back(outOfLineConstraint());
                onlyNames = false;
            } else {
                ColumnDef col = columnDef(false);
                if (col.hasType || col.virtualExpr)
                    onlyNames = false;
                ct->columns.push_back(std::move(col));
            }
        } while (acceptOp(","));
        expectOp(")");
        if (!word("AS")) {
            for (const ColumnDef &c : ct->columns)
                if (!c.hasType && !c.virtualExpr)
                    fail(902, QStringLiteral("invalid datatype"));
        } else if (!onlyNames) {
            fail(1773, QStringLiteral("may not specify column datatypes in this CREATE TABLE"));
        }
    }
    if (globalTemporary && acceptWord("ON")) {
        expectWord("COMMIT");
        if (acceptWord("PRESERVE"))
            ct->onCommitPreserveRows = true;
        else
            expectWord("DELETE");
        expectWord("ROWS");
    }
    m_lobs.clear();
    skipOptions(ct->options);
    if (word("PARTITION") && peek(1).isWord("BY")) {
        ct->partitioning = partitionClause(false);
        skipOptions(ct->options);
    }
    ct->lobs = std::move(m_lobs);
    m_lobs.clear();
    if (acceptWord("AS"))
        ct->asSelect = query();
    else if (ct->columns.empty() && ct->ofType.isEmpty())
        fail(906, QStringLiteral("missing left parenthesis"));
    return ct;
}

} // namespace engine
