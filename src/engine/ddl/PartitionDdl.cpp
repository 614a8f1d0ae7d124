// Partitions of LOCAL tables and indexes: their catalog rows (vm$part_objects for the method
// and keys, vm$partitions for each partition and subpartition with its bound and storage), the
// partitions of a local index taken from its table, ALTER TABLE ... ADD, DROP, TRUNCATE and MOVE
// PARTITION, and which rows fall in a partition. Rows are not stored apart: a partition is a
// condition over the table's rows.
#include "engine/catalog/CatalogInternals.h"
#include "engine/catalog/CatalogStamps.h"
#include "engine/core/Calendar.h"
#include "engine/core/EngineError.h"
#include "engine/core/SqliteUtil.h"
#include "engine/translate/SqlTranslator.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {

namespace {

// Writes partitions as catalog rows and reads them back as conditions on table rows. A new object
// goes through recordPartitions, which writes the method row and passes the partitions one at a
// time to addPartitionRows; ADD PARTITION and interval partitions call addPartitionRows directly.
// High values stay Oracle text in vm$partitions and are parsed and translated when a value or
// condition is needed. A row with a NULL subpartition_name stands for the partition itself, and
// its subpartitions' rows repeat its name and position. Position order matters, because a range
// partition starts where the one before it ends.
bool isPartitioned(sqlite3 *db, qint64 objectId)
{
    return queryValue(db, QStringLiteral("SELECT 1 FROM \"vm$part_objects\" WHERE object_id = ?"), {objectId})
        .isValid();
}

} // namespace

// Writes the method row, the subpartition template and then the partitions in the order given.
// defaults holds the options of the table or index itself; its TABLESPACE serves partitions that
// name none. tableColumns is the list that key columns must appear in, and a key outside it ends
// in ORA-00904 before anything is written.
void LocalCatalog::recordPartitions(qint64 objectId, const QString &objectType, const PartitionSpec &spec,
    const OptionList &defaults, const QStringList &tableColumns)
{
    for (const QString &c : spec.columns + spec.subColumns)
        if (!tableColumns.contains(c))
            fail(904, QStringLiteral("\"%1\": invalid identifier").arg(c));
    // checkInterval reads the key's type from vm$columns, so the table's columns have to be
    // recorded before this call. Without them the type is empty and the interval is refused.
    if (!spec.interval.isEmpty())
        checkInterval(objectId, spec);
    // The default subpartition count is the larger of the stated count and the size of the
    // template, so a count of 2 with a template of 4 stores 4. It is 0 when there is no
    // subpartitioning. alterPartition reads it back for partitions added later.
    SqlStmt(m_db,
        QStringLiteral(
            "INSERT INTO \"vm$part_objects\" (object_id, object_type, method, sub_method, key_columns, "
            "sub_key_columns, def_subpartition_count, locality, interval_text, options) VALUES "
            "(?,?,?,?,?,?,?,?,?,?)"))
        .bind(1, objectId)
        .bind(2, objectType)
        .bind(3, spec.method)
        .bind(4, spec.subMethod.isEmpty() ? QVariant() : QVariant(spec.subMethod))
        .bind(5, jsonList(spec.columns))
        .bind(6, jsonList(spec.subColumns))
        .bind(7,
            spec.subMethod.isEmpty()
                ? 0
                : std::max<qsizetype>(spec.subpartitionCount, qsizetype(spec.subTemplate.size())))
        .bind(8, spec.local ? QStringLiteral("LOCAL") : QStringLiteral("GLOBAL"))
        .bind(9, spec.interval.isEmpty() ? QVariant() : QVariant(spec.interval))
        .bind(10, writeOptions(defaults))
        .run();
    if (!spec.referenceConstraint.isEmpty())
        SqlStmt(m_db, QStringLiteral("UPDATE \"vm$part_objects\" SET ref_constraint = ? WHERE object_id = ?"))
            .bindAll(spec.referenceConstraint, objectId)
            .run();
    // The template is stored apart from the partitions made with it, because addIntervalPartitions
    // needs it for partitions that come later.
    for (size_t i = 0; i < spec.subTemplate.size(); ++i) {
        const PartitionDef &t = spec.subTemplate[i];
        const QString tablespace = optionOf(t.options, QStringLiteral("TABLESPACE"));
        SqlStmt(m_db, QStringLiteral("INSERT INTO \"vm$subpart_templates\" VALUES (?,?,?,?,?)"))
            .bindAll(objectId, int(i) + 1, t.name, t.highValue.isEmpty() ? QVariant() : QVariant(t.highValue),
                tablespace.isEmpty() ? QVariant() : QVariant(tablespace))
            .run();
    }
    // A copy, because the spec is const and the list may have to be filled here. With PARTITIONS 3
    // STORE IN (A, B) the tablespaces come out as A, B, A. The generated entries have no name yet
    // and get one in the loop below.
    std::vector<PartitionDef> parts = spec.partitions;
    if (parts.empty()) {
        // PARTITIONS n: system-named partitions, the tablespaces of STORE IN taken in turn.
        for (int i = 0; i < spec.partitionCount; ++i) {
            PartitionDef p;
            if (!spec.storeIn.isEmpty())
                p.options << qMakePair(QStringLiteral("TABLESPACE"), spec.storeIn[i % spec.storeIn.size()]);
            parts.push_back(std::move(p));
        }
    }
    QSet<QString> names;
    for (size_t i = 0; i < parts.size(); ++i) {
        const PartitionDef &p = parts[i];
        // The last partition is left out of the test, since DEFAULT is allowed there. Case and
        // surrounding blanks do not matter.
        if (spec.method == QLatin1String("LIST") && i + 1 < parts.size()
            && p.highValue.trimmed().compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) == 0)
            fail(14318, QStringLiteral("DEFAULT partition must be last partition specified"));
        // With one key, nothing can lie above MAXVALUE, so no partition may follow it. With
        // several keys a bound such as (10, MAXVALUE) can still be followed by (20, 5), which is
        // why only the single key is tested.
        if (spec.method == QLatin1String("RANGE") && i + 1 < parts.size()
            && p.highValue.toUpper().contains(QLatin1String("MAXVALUE")) && spec.columns.size() == 1)
            fail(14037,
                QStringLiteral("partition bound of partition \"%1\" is too high").arg(parts[i + 1].name));
        // A system name takes a new object id as its number. The set then catches a name used
        // twice within the statement, whether written or generated.
        const QString name = p.name.isEmpty() ? QStringLiteral("SYS_P%1").arg(newObjectId(m_db)) : p.name;
        if (names.contains(name))
            fail(14012,
                QStringLiteral("resulting partition name conflicts with that of an existing partition"));
        names.insert(name);
        PartitionDef named = p;
        named.name = name;
        addPartitionRows(objectId, named, int(i) + 1, spec, defaults);
    }
}

namespace {

// An INTERVAL of a range partitioning: a number, or months or seconds for a date key.
struct IntervalStep
{
    // parseInterval fills exactly one of the three. Months stay apart from seconds because a month
    // has no fixed length in seconds.
    double number = 0;
    qint64 months = 0;
    qint64 seconds = 0;
    // Relies on parseInterval refusing steps of zero: an interval of 0 days would otherwise look
    // like a number here.
    bool isNumber() const { return months == 0 && seconds == 0; }
};

// Reads the three forms an interval may take: a plain number, NUMTOYMINTERVAL or NUMTODSINTERVAL,
// and an INTERVAL literal. NUMTOYMINTERVAL(1, 'YEAR') gives 12 months and INTERVAL '7' DAY gives
// 604800 seconds. Only unsigned constants match; other text, including an expression that would
// compute a constant, gives nullopt.
std::optional<IntervalStep> parseInterval(const QString &text)
{
    static const QRegularExpression numeric(QStringLiteral("^\\d+(\\.\\d+)?$"));
    static const QRegularExpression function(
        QStringLiteral("^NUMTO(YM|DS)INTERVAL\\s*\\(\\s*(\\d+)\\s*,\\s*'(\\w+)'\\s*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression literal(
        QStringLiteral("^INTERVAL\\s*'(\\d+)'\\s*(\\w+)$"), QRegularExpression::CaseInsensitiveOption);
    QString t = text.trimmed();
    // Files of earlier builds kept the expression with its parentheses.
    while (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')')))
        t = t.mid(1).chopped(1).trimmed();
    IntervalStep step;
    if (numeric.match(t).hasMatch()) {
        step.number = t.toDouble();
        // A step of zero has to be refused, because addIntervalPartitions divides by it.
        return step.number > 0 ? std::optional(step) : std::nullopt;
    }
    qint64 n = 0;
    QString unit;
    if (const auto m = function.match(t); m.hasMatch()) {
        n = m.captured(2).toLongLong();
        unit = m.captured(3).toUpper();
        const bool ym = m.captured(1).toUpper() == QLatin1String("YM");
        // The unit must suit the function: YEAR and MONTH go with YM, the others with DS.
        // NUMTOYMINTERVAL(1, 'DAY') is refused here.
        if (ym != (unit == QLatin1String("YEAR") || unit == QLatin1String("MONTH")))
            return std::nullopt;
    } else if (const auto l = literal.match(t); l.hasMatch()) {
        n = l.captured(1).toLongLong();
        unit = l.captured(2).toUpper();
    } else {
        return std::nullopt;
    }
    static const std::pair<const char *, qint64> seconds[]
        = {{"DAY", 86400}, {"HOUR", 3600}, {"MINUTE", 60}, {"SECOND", 1}};
    if (unit == QLatin1String("YEAR"))
        step.months = n * 12;
    else if (unit == QLatin1String("MONTH"))
        step.months = n;
    for (const auto &s : seconds)
        if (unit == QLatin1String(s.first))
            step.seconds = n * s.second;
    // A unit outside the known ones, such as WEEK, has set neither field and is refused here
    // together with a count of zero.
    if (step.months <= 0 && step.seconds <= 0)
        return std::nullopt;
    return step;
}

// A bound Oracle writes for a partition it adds: a number, or a date as its dictionary shows it.
QString intervalBoundText(const QVariant &value, bool date)
{
    if (!date)
        return value.toString();
    // The text is stored as the high value and has to work in two ways: it is parsed again as an
    // Oracle expression, and addIntervalPartitions compares it letter by letter with the bounds
    // already recorded. A change of its form would make recorded partitions look new.
    return QStringLiteral("TO_DATE(' %1', 'SYYYY-MM-DD HH24:MI:SS', 'NLS_CALENDAR=GREGORIAN')")
        .arg(value.toString());
}

} // namespace

// PARTITION BY REFERENCE (fk): the partitions of the parent the foreign key names, as many as it
// has and under its names unless the statement names them; the key's columns must be NOT NULL.
PartitionSpec LocalCatalog::referencePartitioning(const PartitionSpec &spec,
    const std::vector<ConstraintDef> &constraints, const QSet<QString> &notNull, const QString &owner)
{
    // Other methods pass through unchanged, so a caller need not test the method first.
    if (spec.method != QLatin1String("REFERENCE"))
        return spec;
    // The name alone is not enough: a check or unique constraint of that name does not count.
    const auto fk = std::find_if(constraints.begin(), constraints.end(), [&spec](const ConstraintDef &c) {
        return c.kind == ConstraintDef::ForeignKey && c.name == spec.referenceConstraint;
    });
    if (fk == constraints.end())
        fail(14655, QStringLiteral("reference partitioning constraint not found"));
    // Each column of the key must be NOT NULL and the key itself enabled, or a row could exist
    // without a parent row to decide its partition.
    for (const QString &c : fk->columns)
        if (!notNull.contains(c) || !fk->enabled)
            fail(14652, QStringLiteral("reference partitioning foreign key is not supported"));
    // A parent written without an owner is looked for in the schema of the new table.
    const QString parentOwner = fk->refTable.owner.isEmpty() ? owner : fk->refTable.owner;
    // Takes only the rows of whole partitions, in position order, so that the child's partitions
    // line up with the parent's one by one.
    SqlStmt parent(m_db,
        QStringLiteral(
            "SELECT p.partition_name, p.tablespace_name FROM \"vm$partitions\" p JOIN \"vm$objects\" o ON "
            "o.object_id = p.object_id WHERE o.owner = ? AND o.object_name = ? AND o.object_type = 'TABLE' "
            "AND p.subpartition_name IS NULL ORDER BY p.position"));
    parent.bindAll(parentOwner, fk->refTable.name);
    std::vector<PartitionDef> inherited;
    while (parent.step()) {
        PartitionDef p;
        p.name = parent.text(0);
        p.options << qMakePair(QStringLiteral("TABLESPACE"), parent.text(1));
        inherited.push_back(std::move(p));
    }
    // A parent that does not exist and a parent without partitions both give no rows and end here.
    if (inherited.empty())
        fail(14653, QStringLiteral("parent table of a reference-partitioned table must be partitioned"));
    if (!spec.partitions.empty() && spec.partitions.size() != inherited.size())
        fail(14654,
            QStringLiteral(
                "number of partitions of reference-partitioned table must equal that of the parent table"));
    // The method stays REFERENCE and the foreign key's columns become the partition key.
    // Partitions the statement lists are kept as they are; otherwise the parent's names and
    // tablespaces are used. High values are not copied, so the child's rows hold no bound of their
    // own.
    PartitionSpec out = spec;
    out.columns = fk->columns;
    if (out.partitions.empty())
        out.partitions = inherited;
    return out;
}

// INTERVAL takes one key column, a step of the key's type, and no MAXVALUE partition.
void LocalCatalog::checkInterval(qint64 objectId, const PartitionSpec &spec)
{
    if (spec.columns.size() != 1)
        fail(14750, QStringLiteral("Range partitioned table with INTERVAL clause has more than one column"));
    const QString type = queryValue(m_db,
        QStringLiteral("SELECT data_type FROM \"vm$columns\" WHERE object_id = ? AND column_name = ?"),
        {objectId, spec.columns.first()})
                             .toString();
    // TIMESTAMP is matched by its beginning, because a precision or time zone may follow in the
    // type's name.
    const bool date = type == QLatin1String("DATE") || type.startsWith(QLatin1String("TIMESTAMP"));
    const auto step = parseInterval(spec.interval);
    // Refuses text that is no interval, a number step on a date key, a date step on a number key,
    // and keys of other types. The comparison works because isNumber and date must differ: a date
    // key needs a step in months or seconds.
    if (!step || step->isNumber() == date
        || (!date && type != QLatin1String("NUMBER") && type != QLatin1String("FLOAT")))
        fail(14752, QStringLiteral("Interval expression is not a constant of the correct type"));
    // Interval partitions begin at the highest range bound, and above MAXVALUE there would be no
    // room for them.
    for (const PartitionDef &p : spec.partitions)
        if (p.highValue.toUpper().contains(QLatin1String("MAXVALUE")))
            fail(14761,
                QStringLiteral("MAXVALUE partition cannot be specified for Interval partitioned objects"));
}

// Rows past the last range partition of an interval-partitioned table each fall in a partition
// of the interval's width, which Oracle adds (SYS_Pn) when the first of its rows arrives.
void LocalCatalog::addIntervalPartitions(const RelationInfo &rel, qint64 afterRowid)
{
    // No row means the table has no interval, and there is nothing to do. The first key is enough,
    // as checkInterval allows only one.
    SqlStmt po(m_db,
        QStringLiteral(
            "SELECT interval_text, json_extract(key_columns, '$[0]'), sub_method FROM \"vm$part_objects\" "
            "WHERE object_id = ? AND interval_text IS NOT NULL"));
    po.bind(1, rel.objectId);
    if (!po.step())
        return;
    // Interval text that cannot be read adds no partitions and raises no error.
    const auto step = parseInterval(po.text(0));
    const QString key = po.text(1);
    const QString subMethod = po.text(2);
    if (!step)
        return;
    // Finds the highest partition the statement itself defined, leaving out those added here,
    // which carry the option INTERVAL. The blanks around the option text make the search match
    // INTERVAL as a whole word, also at its start or end.
    SqlStmt last(m_db,
        QStringLiteral(
            "SELECT high_value, position FROM \"vm$partitions\" WHERE object_id = ? AND subpartition_name IS "
            "NULL AND instr(' ' || coalesce(options, '') || ' ', ' INTERVAL ') = 0 ORDER BY position DESC "
            "LIMIT 1"));
    last.bind(1, rel.objectId);
    if (!last.step())
        return;
    // The bound is an Oracle expression such as TO_DATE(...). Wrapped in a SELECT it can be
    // parsed, then translated and evaluated by SQLite, which gives a value in the same form as the
    // stored keys.
    const Statement probe
        = parseStatement(QStringLiteral("SELECT ") + last.text(0) + QStringLiteral(" FROM DUAL"));
    const QString topSql = translateColumnExpression(*probe.select->items.front().expr, rel.columns, *this);
    const QVariant top = queryValue(m_db, QStringLiteral("SELECT ") + topSql);
    const int rangeCount = int(last.integer(1));
    const bool date = !step->isNumber();
    // The bounds of the partitions the rows need, from the range's top up.
    QList<QVariant> bounds;
    // A key equal to the top is included, because a range bound is exclusive: with a top of 100
    // the value 100 belongs to the first added partition. NULL keys fail the comparison and are
    // left out. An afterRowid above 0 limits the search to rows past it; 0 looks at the whole
    // table.
    SqlStmt keys(m_db,
        QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 >= ? AND %3 ORDER BY 1")
            .arg(quoteIdent(key), quoteIdent(rel.storage),
                afterRowid > 0 ? QStringLiteral("rowid > %1").arg(afterRowid) : QStringLiteral("1")));
    keys.bind(1, top);
    if (date) {
        const auto start = parseStorageDateTime(top.toString().toStdString());
        if (!start)
            return;
        while (keys.step()) {
            // A stored value that does not read as a date is passed over, and the other keys still
            // get their partitions.
            const auto v = parseStorageDateTime(keys.text(0).toStdString());
            if (!v)
                continue;
            // The first bound past the value: months counted from the top, then stepped.
            qint64 j = step->months
                ? qMax<qint64>(
                    0, (qint64(v->year - start->year) * 12 + v->month - start->month) / step->months - 1)
                : qMax<qint64>(0, (v->totalSeconds() - start->totalSeconds()) / step->seconds - 1);
            // The start value of j is an estimate one step low, and the loop moves up to the first
            // bound above the key. With a top on 1 January, steps of one month and a key in
            // mid-March, j starts at 1; 1 March is not above the key, so the loop ends with j at 3
            // and the bound 1 April.
            OraDateTime high;
            do {
                ++j;
                high = step->months
                    ? addMonths(*start, j * step->months)
                    : OraDateTime::fromTotalSeconds(start->totalSeconds() + j * step->seconds);
            } while (high.totalSeconds() <= v->totalSeconds());
            const QVariant b = QString::fromStdString(dateStorageText(high));
            // Several keys can fall in one interval and then lead to the same bound.
            if (!bounds.contains(b))
                bounds << b;
        }
    } else {
        const double start = top.toDouble();
        while (keys.step()) {
            const double v = keys.value(0).toDouble();
            // Bounds lie whole steps above the top. With a top of 100 and a step of 10, the key
            // 125 gives floor(2.5) + 1 = 3 steps and the bound 130; the key 100 gives 110, again
            // because the bound is exclusive.
            const double high = start + (std::floor((v - start) / step->number) + 1) * step->number;
            if (!bounds.contains(QVariant(high)))
                bounds << QVariant(high);
        }
    }
    if (bounds.isEmpty())
        return;
    // Partitions added by earlier calls are in this list too, so running again over the same rows
    // adds nothing.
    QStringList known;
    SqlStmt have(m_db,
        QStringLiteral(
            "SELECT high_value FROM \"vm$partitions\" WHERE object_id = ? AND subpartition_name IS NULL"));
    have.bind(1, rel.objectId);
    while (have.step())
        known << have.text(0);
    // The subpartitions of an added partition follow the template, under names Oracle gives.
    PartitionSpec sub;
    // Only the method is passed on in the spec. The template's entries travel with the partition
    // itself, without their template names, so addPartitionRows gives them system names.
    sub.subMethod = subMethod;
    std::vector<PartitionDef> templated;
    SqlStmt tpl(m_db,
        QStringLiteral("SELECT name, high_bound, tablespace_name FROM \"vm$subpart_templates\" WHERE "
                       "object_id = ? ORDER BY position"));
    tpl.bind(1, rel.objectId);
    while (tpl.step()) {
        PartitionDef t;
        t.highValue = tpl.text(1);
        if (!tpl.isNull(2))
            t.options << qMakePair(QStringLiteral("TABLESPACE"), tpl.text(2));
        templated.push_back(std::move(t));
    }
    const QString tablespace = queryValue(
        m_db, QStringLiteral("SELECT tablespace_name FROM \"vm$tables\" WHERE object_id = ?"), {rel.objectId})
                                   .toString();
    for (const QVariant &b : std::as_const(bounds)) {
        // Fifteen significant digits hide the rounding of binary fractions, so 0.1 * 3 is written
        // 0.3 and the bound 130 as 130. The text has to come out the same in each call for the
        // comparison with known to work.
        const QString text
            = intervalBoundText(date ? b : QVariant(QString::number(b.toDouble(), 'g', 15)), date);
        if (known.contains(text))
            continue;
        // Counted again for each new bound, because this loop itself adds partitions. Subpartition
        // rows are not counted.
        if (queryValue(m_db,
                QStringLiteral("SELECT count(*) FROM \"vm$partitions\" WHERE object_id = ? AND "
                               "subpartition_name IS NULL"),
                {rel.objectId})
                .toLongLong()
            >= 1048575)
            fail(14300,
                QStringLiteral(
                    "partitioning key maps to a partition outside maximum permitted number of partitions"));
        PartitionDef p;
        p.name = QStringLiteral("SYS_P%1").arg(newObjectId(m_db));
        p.highValue = text;
        p.subpartitions = templated;
        // This mark tells added partitions from range partitions, both in the search for the top
        // above and in the numbering below.
        p.options << qMakePair(QStringLiteral("INTERVAL"), QString());
        if (!tablespace.isEmpty())
            p.options << qMakePair(QStringLiteral("TABLESPACE"), tablespace);
        // Position 0 only holds the place until the numbering below. The defaults are empty
        // because the table's tablespace is already among the partition's options; if the table
        // has none, addPartitionRows falls back to USERS.
        addPartitionRows(rel.objectId, p, 0, sub, {});
        known << text;
    }
    // Positions follow the bounds: the range partitions first, then the added ones in order.
    SqlStmt added(m_db,
        QStringLiteral("SELECT partition_name, high_value FROM \"vm$partitions\" WHERE object_id = ? AND "
                       "subpartition_name "
                       "IS NULL AND instr(' ' || coalesce(options, '') || ' ', ' INTERVAL ') > 0"));
    added.bind(1, rel.objectId);
    QList<QPair<QVariant, QString>> order;
    while (added.step()) {
        const Statement bound
            = parseStatement(QStringLiteral("SELECT ") + added.text(1) + QStringLiteral(" FROM DUAL"));
        order << qMakePair(
            queryValue(m_db,
                QStringLiteral("SELECT ")
                    + translateColumnExpression(*bound.select->items.front().expr, rel.columns, *this)),
            added.text(0));
    }
    // Date bounds are compared in their storage text, numbers by value, because as text 100 would
    // sort before 90.
    std::sort(order.begin(), order.end(), [date](const auto &a, const auto &b) {
        return date ? a.first.toString() < b.first.toString() : a.first.toDouble() < b.first.toDouble();
    });
    // With three range partitions the added ones get the positions 4, 5 and so on. The update goes
    // by partition name, so the subpartition rows take the new position as well.
    for (int i = 0; i < order.size(); ++i)
        SqlStmt(m_db,
            QStringLiteral(
                "UPDATE \"vm$partitions\" SET position = ? WHERE object_id = ? AND partition_name = ?"))
            .bindAll(rangeCount + i + 1, rel.objectId, order[i].second)
            .run();
}

// One partition with its subpartitions: named ones, the template's, or n system-named ones.
void LocalCatalog::addPartitionRows(qint64 objectId, const PartitionDef &p, int position,
    const PartitionSpec &spec, const OptionList &defaults)
{
    // The tablespace is the partition's own, else that of the defaults, else USERS.
    QString tablespace = optionOf(p.options, QStringLiteral("TABLESPACE"));
    if (tablespace.isEmpty())
        tablespace = optionOf(defaults, QStringLiteral("TABLESPACE"));
    if (tablespace.isEmpty())
        tablespace = QStringLiteral("USERS");
    // The partition's own row is written even when it has subpartitions; its NULL
    // subpartition_name is what the other queries select whole partitions by.
    SqlStmt(m_db,
        QStringLiteral("INSERT INTO \"vm$partitions\" (object_id, partition_name, subpartition_name, "
                       "position, sub_position, "
                       "high_value, tablespace_name, options) VALUES (?,?,NULL,?,NULL,?,?,?)"))
        .bindAll(objectId, p.name, position, p.highValue.isEmpty() ? QVariant() : QVariant(p.highValue),
            tablespace, writeOptions(p.options))
        .run();
    if (spec.subMethod.isEmpty())
        return;
    // Subpartitions listed with the partition come first, then the spec's template, then a plain
    // count.
    std::vector<PartitionDef> subs = p.subpartitions;
    if (subs.empty() && !spec.subTemplate.empty()) {
        for (const PartitionDef &t : spec.subTemplate) {
            PartitionDef s = t;
            // A template entry S1 becomes P1_S1 in partition P1, which keeps the names apart
            // between partitions.
            s.name = p.name + QLatin1Char('_') + t.name;
            subs.push_back(std::move(s));
        }
    }
    if (subs.empty()) {
        // The partition's own count goes before the spec's, and there is at least one
        // subpartition, so a subpartitioned table has no partition without any.
        const int count = p.subpartitionCount > 0 ? p.subpartitionCount : std::max(spec.subpartitionCount, 1);
        for (int i = 0; i < count; ++i) {
            PartitionDef s;
            if (!spec.subStoreIn.isEmpty())
                s.options << qMakePair(
                    QStringLiteral("TABLESPACE"), spec.subStoreIn[i % spec.subStoreIn.size()]);
            // A single list subpartition without values has to take every row of its partition,
            // which DEFAULT expresses.
            if (spec.subMethod == QLatin1String("LIST") && count == 1)
                s.highValue = QStringLiteral("DEFAULT");
            subs.push_back(std::move(s));
        }
    }
    QSet<QString> names;
    for (size_t i = 0; i < subs.size(); ++i) {
        const PartitionDef &s = subs[i];
        if (i + 1 < subs.size() && spec.subMethod == QLatin1String("LIST")
            && s.highValue.trimmed().compare(QLatin1String("DEFAULT"), Qt::CaseInsensitive) == 0)
            fail(14624, QStringLiteral("DEFAULT subpartition must be last subpartition specified"));
        // Names are compared within this partition only, after nameless subpartitions have
        // received a system name.
        const QString name = s.name.isEmpty() ? QStringLiteral("SYS_SUBP%1").arg(newObjectId(m_db)) : s.name;
        if (names.contains(name))
            fail(14012,
                QStringLiteral("resulting partition name conflicts with that of an existing partition"));
        names.insert(name);
        QString subTablespace = optionOf(s.options, QStringLiteral("TABLESPACE"));
        // A subpartition without a tablespace of its own follows its partition, whose tablespace
        // has already been settled above.
        if (subTablespace.isEmpty())
            subTablespace = tablespace;
        SqlStmt(m_db,
            QStringLiteral("INSERT INTO \"vm$partitions\" (object_id, partition_name, subpartition_name, "
                           "position, sub_position, "
                           "high_value, tablespace_name, options) VALUES (?,?,?,?,?,?,?,?)"))
            .bindAll(objectId, p.name, name, position, int(i) + 1,
                s.highValue.isEmpty() ? QVariant() : QVariant(s.highValue), subTablespace,
                writeOptions(s.options))
            .run();
    }
}

// The rows of a table that fall in one of its partitions, as an SQLite condition over the table's
// columns; empty when the partitioning cannot say (hash), so the caller leaves the rows.
QString LocalCatalog::partitionCondition(const RelationInfo &rel, const QString &partition)
{
    const QString method = queryValue(
        m_db, QStringLiteral("SELECT method FROM \"vm$part_objects\" WHERE object_id = ?"), {rel.objectId})
                               .toString();
    QStringList keys;
    // json_each unfolds the stored list of key columns into one row for each key.
    SqlStmt k(m_db,
        QStringLiteral("SELECT value FROM \"vm$part_objects\", json_each(key_columns) WHERE object_id = ?"));
    k.bind(1, rel.objectId);
    while (k.step())
        keys << k.text(0);
    // Hash, reference and system partitions have no bounds to find their rows by.
    if (keys.isEmpty() || (method != QLatin1String("RANGE") && method != QLatin1String("LIST")))
        return {};
    QList<QPair<QString, QString>> bounds; // partition, high value in order
    // All partitions are read, not just the one asked for: a range partition needs the bound
    // before its own, and a DEFAULT partition needs the values of the others.
    SqlStmt b(m_db,
        QStringLiteral("SELECT partition_name, high_value FROM \"vm$partitions\" WHERE object_id = ? AND "
                       "subpartition_name IS NULL "
                       "ORDER BY position"));
    b.bind(1, rel.objectId);
    while (b.step())
        bounds << qMakePair(b.text(0), b.text(1));
    QStringList quotedKeys;
    for (const QString &key : std::as_const(keys))
        quotedKeys << quoteIdent(key);
    const QString keyList = keys.size() == 1
        ? quotedKeys.first()
        : QLatin1Char('(') + quotedKeys.join(QStringLiteral(", ")) + QLatin1Char(')');
    // Stored bounds are Oracle syntax, so the condition is first written in Oracle's form, parsed
    // as a WHERE clause and then translated. The names in it are resolved against the table's
    // columns.
    auto translate = [&](const QString &oracle) {
        const Statement probe = parseStatement(QStringLiteral("SELECT 1 FROM DUAL WHERE ") + oracle);
        return translateColumnExpression(*probe.select->where, rel.columns, *this, nullptr, oracle);
    };
    // The condition of lying under a bound. One key K with the high value 100 gives K < 100; two
    // keys compare as a row, (A, B) < (10, 20), so B matters only where A equals 10.
    auto below = [&](const QString &high) -> QString {
        if (high.toUpper().contains(QLatin1String("MAXVALUE")))
            return QStringLiteral("1");
        return translate(keyList.isEmpty()
                ? QString()
                : (keys.size() == 1 ? keys.first()
                                    : QLatin1Char('(') + keys.join(QStringLiteral(", ")) + QLatin1Char(')'))
                    + QStringLiteral(" < ")
                    + (keys.size() == 1 ? high : QLatin1Char('(') + high + QLatin1Char(')')));
    };
    for (int i = 0; i < bounds.size(); ++i) {
        if (bounds[i].first != partition)
            continue;
        if (method == QLatin1String("RANGE")) {
            // With the bounds 100 and 200 the second partition becomes (K < 200) AND NOT (K <
            // 100), so a key of 100 falls in the second and not the first. The first partition has
            // no lower limit.
            QString cond = QLatin1Char('(') + below(bounds[i].second) + QLatin1Char(')');
            if (i > 0)
                cond += QStringLiteral(" AND NOT (") + below(bounds[i - 1].second) + QLatin1Char(')');
            return cond;
        }
        // LIST: the values of the partition, or for DEFAULT none of the others'.
        if (bounds[i].second.trimmed().toUpper() == QLatin1String("DEFAULT")) {
            QStringList others;
            for (int j = 0; j < bounds.size(); ++j)
                if (j != i)
                    others << bounds[j].second;
            // For a NULL key IN yields NULL, and NOT NULL would not select the row. coalesce turns
            // it into 0, so DEFAULT takes rows with a NULL key. A DEFAULT that stands alone takes
            // every row.
            return others.isEmpty() ? QStringLiteral("1")
                                    : QStringLiteral("NOT (coalesce(")
                    + translate(keys.first() + QStringLiteral(" IN (") + others.join(QStringLiteral(", "))
                        + QStringLiteral(")"))
                    + QStringLiteral(", 0))");
        }
        return translate(keys.first() + QStringLiteral(" IN (") + bounds[i].second + QLatin1Char(')'));
    }
    // Reached only when no partition of the table has the given name.
    fail(2149, QStringLiteral("Specified partition does not exist"));
}

// The partitions of a new index: a LOCAL index is partitioned as its table, one index partition
// per table partition; a GLOBAL one by its own bounds, over a prefix of its columns.
void LocalCatalog::partitionIndex(qint64 indexId, const RelationInfo &table, const CreateIndex &ci)
{
    // A copy, because a LOCAL index has its method, keys and bounds filled in from the table
    // below.
    PartitionSpec spec = *ci.partitioning;
    QStringList keyColumns;
    for (const IndexColumn &c : ci.columns)
        keyColumns << c.text;
    if (spec.local) {
        SqlStmt po(m_db,
            QStringLiteral("SELECT method, sub_method, key_columns, sub_key_columns FROM \"vm$part_objects\" "
                           "WHERE object_id = ?"));
        po.bind(1, table.objectId);
        if (!po.step())
            fail(14016, QStringLiteral("underlying table of a LOCAL partitioned index must be partitioned"));
        // Method and keys come from the table, whatever the statement says, since index and table
        // partitions have to correspond.
        spec.method = po.text(0);
        spec.subMethod = po.text(1);
        spec.columns.clear();
        SqlStmt keys(m_db, QStringLiteral("SELECT value FROM json_each(?)"));
        keys.bind(1, po.text(2));
        while (keys.step())
            spec.columns << keys.text(0);
        std::vector<PartitionDef> tableParts;
        SqlStmt tp(m_db,
            QStringLiteral("SELECT partition_name, high_value FROM \"vm$partitions\" WHERE object_id = ? AND "
                           "subpartition_name IS NULL "
                           "ORDER BY position"));
        tp.bind(1, table.objectId);
        while (tp.step()) {
            PartitionDef p;
            p.name = tp.text(0);
            p.highValue = tp.text(1);
            tableParts.push_back(std::move(p));
        }
        if (!spec.partitions.empty() && spec.partitions.size() != tableParts.size())
            fail(14024,
                QStringLiteral(
                    "number of partitions of LOCAL index must equal that of the underlying table"));
        // Index partitions pair with the table's by place, not by name. One without a name keeps
        // the name of the table partition, and the bound always stays the table's. If the
        // statement lists no partitions, STORE IN hands out its tablespaces in turn: four
        // partitions over (A, B) get A, B, A, B.
        for (size_t i = 0; i < tableParts.size(); ++i) {
            if (i < spec.partitions.size()) {
                if (!spec.partitions[i].name.isEmpty())
                    tableParts[i].name = spec.partitions[i].name;
                tableParts[i].options = spec.partitions[i].options;
                tableParts[i].subpartitions = spec.partitions[i].subpartitions;
            } else if (!spec.storeIn.isEmpty()) {
                tableParts[i].options
                    << qMakePair(QStringLiteral("TABLESPACE"), spec.storeIn[int(i) % spec.storeIn.size()]);
            }
        }
        spec.partitions = tableParts;
        spec.subColumns.clear();
        // The table's partition key need not be among the indexed columns. It is added to the
        // permitted list here, or recordPartitions would refuse it with ORA-00904.
        recordPartitions(indexId, QStringLiteral("INDEX"), spec, ci.options, keyColumns + spec.columns);
    } else {
        // A GLOBAL range index needs a last partition without an upper limit, so that no table row
        // has a key for which the index has no place.
        if (spec.method == QLatin1String("RANGE") && !spec.partitions.empty()
            && !spec.partitions.back().highValue.toUpper().contains(QLatin1String("MAXVALUE")))
            fail(14021, QStringLiteral("MAXVALUE must be specified for all columns"));
        for (const QString &c : spec.columns)
            if (!keyColumns.contains(c))
                fail(14038, QStringLiteral("GLOBAL partitioned index must be prefixed"));
        // The index's options go along as defaults, so its TABLESPACE reaches partitions that name
        // none.
        recordPartitions(indexId, QStringLiteral("INDEX"), spec, ci.options, keyColumns);
    }
}

// The partition clauses of ALTER TABLE; false when the statement is not one of them.
bool LocalCatalog::alterPartition(const RelationInfo &rel, const AlterTable &at)
{
    switch (at.action) {
    case AlterTable::AddPartition: {
        if (!isPartitioned(m_db, rel.objectId))
            fail(14501, QStringLiteral("object is not partitioned"));
        // Rebuilds from the catalog the part of the spec that addPartitionRows needs. The stored
        // subpartition count applies when the new partition gives none of its own.
        PartitionSpec spec;
        SqlStmt po(m_db,
            QStringLiteral("SELECT method, sub_method, def_subpartition_count FROM \"vm$part_objects\" WHERE "
                           "object_id = ?"));
        po.bind(1, rel.objectId);
        po.step();
        spec.method = po.text(0);
        spec.subMethod = po.text(1);
        spec.subpartitionCount = int(po.integer(2));
        PartitionDef p = at.partitions.front();
        if (spec.method == QLatin1String("RANGE")) {
            // Above a last bound of MAXVALUE there is no room for another partition, and a range
            // partition without a bound has no place in the order.
            const QString last = queryValue(m_db,
                QStringLiteral("SELECT high_value FROM \"vm$partitions\" WHERE object_id = ? AND "
                               "subpartition_name IS NULL "
                               "ORDER BY position DESC LIMIT 1"),
                {rel.objectId})
                                     .toString();
            if (last.toUpper().contains(QLatin1String("MAXVALUE")) || p.highValue.isEmpty())
                fail(14074,
                    QStringLiteral("partition bound must collate higher than that of the last partition"));
        }
        if (p.name.isEmpty())
            p.name = QStringLiteral("SYS_P%1").arg(newObjectId(m_db));
        if (queryValue(m_db,
                QStringLiteral("SELECT 1 FROM \"vm$partitions\" WHERE object_id = ? AND partition_name = ?"),
                {rel.objectId, p.name})
                .isValid())
            fail(14013, QStringLiteral("duplicate partition name"));
        // Subpartition rows repeat their partition's position, so they do not raise the maximum.
        const int position = int(queryValue(m_db,
            QStringLiteral(
                "SELECT coalesce(max(position), 0) + 1 FROM \"vm$partitions\" WHERE object_id = ?"),
            {rel.objectId})
                                     .toLongLong());
        // A new partition that names no tablespace goes to the table's.
        OptionList defaults;
        defaults << qMakePair(QStringLiteral("TABLESPACE"),
            queryValue(m_db, QStringLiteral("SELECT tablespace_name FROM \"vm$tables\" WHERE object_id = ?"),
                {rel.objectId})
                .toString());
        addPartitionRows(rel.objectId, p, position, spec, defaults);
        return true;
    }
    case AlterTable::DropPartition:
    case AlterTable::TruncatePartition: {
        if (!isPartitioned(m_db, rel.objectId))
            fail(14501, QStringLiteral("object is not partitioned"));
        const QString name = at.names.first();
        // Worked out before any catalog row goes, because the condition is built from the
        // partition's bound and its neighbours'. For range and list partitioning an unknown name
        // is refused here.
        const QString cond = partitionCondition(rel, name);
        // Tested before the rows are deleted, so a refused drop loses no data.
        if (at.action == AlterTable::DropPartition
            && queryValue(m_db,
                   QStringLiteral("SELECT count(*) FROM \"vm$partitions\" WHERE object_id = ? AND "
                                  "subpartition_name IS NULL"),
                   {rel.objectId})
                    .toLongLong()
                <= 1)
            fail(14083, QStringLiteral("cannot drop the only partition of a partitioned table"));
        // An empty condition must not reach this statement: it means the rows cannot be told
        // apart, and they stay in the table.
        if (!cond.isEmpty())
            exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteIdent(rel.storage), cond));
        if (at.action == AlterTable::DropPartition) {
            // Without a test on subpartition_name this removes the partition's row and those of
            // its subpartitions.
            SqlStmt(m_db,
                QStringLiteral("DELETE FROM \"vm$partitions\" WHERE object_id = ? AND partition_name = ?"))
                .bindAll(rel.objectId, name)
                .run();
            // Closes the gap in the positions: with 2 dropped from 1, 2 and 3, the partition at 3
            // counts two names up to its own position and becomes 2. DISTINCT is needed because
            // subpartition rows repeat the partition's name.
            exec(QStringLiteral("UPDATE \"vm$partitions\" SET position = (SELECT count(DISTINCT "
                                "p2.partition_name) FROM \"vm$partitions\" p2 "
                                "WHERE p2.object_id = \"vm$partitions\".object_id AND p2.position <= "
                                "\"vm$partitions\".position) "
                                "WHERE object_id = %1")
                     .arg(rel.objectId));
        }
        return true;
    }
    case AlterTable::Move:
        // A MOVE without a partition name concerns the whole table and is left to the caller by
        // returning false.
        if (!at.names.isEmpty()) {
            if (!queryValue(m_db,
                    QStringLiteral(
                        "SELECT 1 FROM \"vm$partitions\" WHERE object_id = ? AND partition_name = ?"),
                    {rel.objectId, at.names.first()})
                     .isValid())
                fail(2149, QStringLiteral("Specified partition does not exist"));
            const QString ts = optionOf(at.options, QStringLiteral("TABLESPACE"));
            // The new options are merged into the recorded ones, so those the statement does not
            // mention, such as the INTERVAL mark of an added partition, are not simply
            // overwritten.
            SqlStmt old(m_db,
                QStringLiteral("SELECT options FROM \"vm$partitions\" WHERE object_id = ? AND partition_name "
                               "= ? AND subpartition_name IS NULL"));
            old.bindAll(rel.objectId, at.names.first());
            old.step();
            const QString merged = writeOptions(mergeOptions(readOptions(old.text(0)), at.options));
            // Only the partition's own row changes; its subpartitions keep their tablespaces. A
            // NULL tablespace makes coalesce keep the recorded one.
            SqlStmt(m_db,
                QStringLiteral("UPDATE \"vm$partitions\" SET options = ?, tablespace_name = coalesce(?, "
                               "tablespace_name) "
                               "WHERE object_id = ? AND partition_name = ? AND subpartition_name IS NULL"))
                .bindAll(merged, ts.isEmpty() ? QVariant() : QVariant(ts), rel.objectId, at.names.first())
                .run();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace engine
