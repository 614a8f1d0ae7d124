// The translator's DML: INSERT, UPDATE, DELETE and MERGE, with values stored through the
// functions that check them as Oracle does.
#include "engine/translate/TranslatorBase.h"

namespace engine::translator_impl {

namespace {

// Every row a DML statement visits asks whether the session has been broken off: the
// statement then fails alone (see the session's progress handler).
const QString kUnbroken = QStringLiteral("ora_unbroken()");

} // namespace

// ---------------------------------------------------------------- DML

// A value on its way into a column: converted, checked and rounded as Oracle stores it.
QString Translator::store(
    const ColumnInfo &col, const QString &valueSql, const OraType &valueType, const RelationInfo &table)
{
    const QString column = QStringLiteral("\"%1\".\"%2\".\"%3\"").arg(table.owner, table.name, col.name);
    const QString where = quoteText(column);
    const OraType &t = col.type;
    const bool bareBind = valueSql.size() > 1 && valueSql.front() == QLatin1Char(':')
        && valueType.kind == OraType::Unknown && m_binds.contains(valueSql.mid(1));
    if (bareBind
        && (t.isNumeric() || t.kind == OraType::Varchar2 || t.kind == OraType::NVarchar2
            || t.blankPadded())) {
        QString sql = t.isNumeric() ? QStringLiteral("ora_store_number(%1, %2, %3, %4)")
                                          .arg(valueSql)
                                          .arg(t.precision)
                                          .arg(t.scale)
                                          .arg(where)
                                    : QStringLiteral("ora_store_char(%1, %2, %3, %4, %5)")
                                          .arg(valueSql)
                                          .arg(t.length)
                                          .arg(t.lengthInCharacters() ? 1 : 0)
                                          .arg(t.blankPadded() ? 1 : 0)
                                          .arg(where);
        m_storeCandidates.push_back({BindStore {valueSql.mid(1), t, column}, sql});
        return sql;
    }
    if (t.isNumeric())
        return QStringLiteral("ora_store_number(%1, %2, %3, %4)")
            .arg(valueSql)
            .arg(t.precision)
            .arg(t.scale)
            .arg(where);
    if (t.kind == OraType::Date) {
        if (valueType.kind == OraType::Date)
            return valueSql;
        return QStringLiteral("ora_store_date(%1)").arg(valueSql);
    }
    if (t.isInterval()) {
        if ((valueType.isInterval() && valueType.kind != t.kind) || valueType.isNumeric()
            || valueType.isDateTime() || valueType.isBinary())
            fail(932,
                QStringLiteral("inconsistent datatypes: expected %1 got %2")
                    .arg(t.kind == OraType::IntervalYM ? QStringLiteral("INTERVAL YEAR TO MONTH")
                                                       : QStringLiteral("INTERVAL DAY TO SECOND"),
                        valueType.isInterval()      ? (valueType.kind == OraType::IntervalYM
                                     ? QStringLiteral("INTERVAL YEAR TO MONTH")
                                     : QStringLiteral("INTERVAL DAY TO SECOND"))
                            : valueType.isNumeric() ? QStringLiteral("NUMBER")
                                                    : valueType.name()));
        return QStringLiteral("ora_store_interval(%1, %2, %3, %4, %5)")
            .arg(valueSql)
            .arg(t.kind == OraType::IntervalYM ? 1 : 0)
            .arg(t.precision)
            .arg(t.scale)
            .arg(where);
    }
    if (t.kind == OraType::Timestamp && t.length != 0)
        return QStringLiteral("ora_store_timestamp_tz(%1, %2, %3)")
            .arg(valueSql)
            .arg(t.length == OraType::kWithLocalTimeZone ? 1 : 0)
            .arg(valueType.kind == OraType::Date
                        || (valueType.kind == OraType::Timestamp && valueType.length == 0)
                    ? 1
                    : 0);
    if (t.kind == OraType::Timestamp)
        return QStringLiteral("ora_store_timestamp(%1, %2)")
            .arg(valueSql)
            .arg(t.precision < 0 ? 6 : t.precision);
    if (t.kind == OraType::Varchar2 || t.kind == OraType::NVarchar2 || t.blankPadded()) {
        QString v = valueSql;
        if (valueType.kind == OraType::Date)
            v = QStringLiteral("ora_to_char_date(%1)").arg(v);
        return QStringLiteral("ora_store_char(%1, %2, %3, %4, %5)")
            .arg(v)
            .arg(t.length)
            .arg(t.lengthInCharacters() ? 1 : 0)
            .arg(t.blankPadded() ? 1 : 0)
            .arg(where);
    }
    if (t.isCharacter())
        return QStringLiteral("ora_store_char(%1, 0, 1, 0, %2)").arg(valueSql, where);
    if (t.kind == OraType::Raw)
        return QStringLiteral("ora_store_raw(%1, %2, %3)").arg(valueSql).arg(t.length).arg(where);
    return valueSql;
}

// A bind that appears once in the statement, as the whole value of a column, is bound with
// the store rules applied: its store function call comes out of the SQL.
void Translator::takeBindStores(Translation &out)
{
    for (const StoreCandidate &c : m_storeCandidates) {
        const QString bind = QLatin1Char(':') + c.store.bind;
        int uses = 0;
        for (const QString &sql : std::as_const(out.sql)) {
            for (qsizetype at = sql.indexOf(bind); at >= 0; at = sql.indexOf(bind, at + 1)) {
                const qsizetype after = at + bind.size();
                const QChar next = after < sql.size() ? sql.at(after) : QChar();
                if (!(next.isLetterOrNumber() || next == QLatin1Char('_') || next == QLatin1Char('$')
                        || next == QLatin1Char('#')))
                    ++uses;
            }
        }
        if (uses != 1)
            continue;
        for (QString &sql : out.sql)
            sql.replace(c.sql, bind);
        out.bindStores.push_back(c.store);
    }
    m_storeCandidates.clear();
}

// A column named in INSERT (insert) or in SET: virtual and always-generated identity columns
// take no value.
void Translator::writable(const ColumnInfo &c, bool insert)
{
    if (!c.virtualSql.isEmpty())
        fail(insert ? 54013 : 54017,
            insert ? QStringLiteral("INSERT operation disallowed on virtual columns")
                   : QStringLiteral("UPDATE operation disallowed on virtual columns"));
    if (c.identityAlways)
        fail(insert ? 32795 : 32796,
            insert ? QStringLiteral("cannot insert into a generated always identity column")
                   : QStringLiteral("cannot update a generated always identity column"));
}

// A value for a DEFAULT ON NULL column: the default stands in for a NULL.
QString Translator::onNull(const ColumnInfo &c, const QString &valueSql)
{
    if (!c.defaultOnNull || c.defaultSql.isEmpty())
        return valueSql;
    return QStringLiteral("coalesce(%1, %2)").arg(valueSql, c.defaultSql);
}

Translation Translator::runDml(const Statement &st)
{
    Translation out;
    auto targetScope = [&](const ObjectName &name, const QString &alias, Scope &scope) -> RelationInfo {
        RelationInfo rel = resolveTable(name);
        if (rel.readOnly && rel.kind == RelationInfo::Table)
            fail(12081,
                QStringLiteral("update operation not allowed on table \"%1\".\"%2\"")
                    .arg(rel.owner, rel.name));
        if (rel.readOnly || rel.kind == RelationInfo::Dictionary || rel.kind == RelationInfo::Dual)
            fail(1031, QStringLiteral("insufficient privileges"));
        if (rel.kind == RelationInfo::View)
            fail(1732, QStringLiteral("data manipulation operation not legal on this view"));
        Source src;
        src.alias = alias.isEmpty() ? rel.name : alias;
        src.tableName = rel.name;
        src.owner = rel.owner;
        src.columns = rel.columns;
        src.objectId = rel.objectId;
        src.hasRowid = rel.hasRowid;
        src.sqlAlias = QStringLiteral("t");
        scope.sources.push_back(src);
        return rel;
    };
    auto findColumn = [](const RelationInfo &rel, const QString &name) -> const ColumnInfo & {
        for (const ColumnInfo &c : rel.columns)
            if (c.name == name)
                return c;
        fail(904, QStringLiteral("\"%1\": invalid identifier").arg(name));
    };

    if (st.kind == Statement::Insert && !st.insert->all.empty()) {
        // INSERT ALL: one INSERT ... SELECT a branch over the same rows, run as one statement.
        const engine::Insert &ins = *st.insert;
        QList<ResultColumn> qcols;
        const QString sub = query(*ins.select, nullptr, &qcols);
        Source rowsSource;
        rowsSource.sqlAlias = QStringLiteral("q");
        for (const ResultColumn &c : std::as_const(qcols))
            rowsSource.columns << ColumnInfo::plain(c.name, c.type);
        // The WHEN conditions over the rows, each true only when it holds (NULL does not).
        QStringList holds;
        for (const ExprPtr &c : ins.conditions) {
            Scope rowScope;
            rowScope.sources.push_back(rowsSource);
            holds << QStringLiteral("coalesce((%1), 0)").arg(condition(*c, rowScope));
        }
        auto noneOf = [&](qsizetype count) {
            QStringList nots;
            for (qsizetype i = 0; i < count; ++i)
                nots << QStringLiteral("NOT ") + holds[i];
            return nots;
        };
        for (const auto &branch : ins.all) {
            Scope scope;
            const RelationInfo rel = targetScope(branch->table, branch->alias, scope);
            Scope rowScope;
            rowScope.sources.push_back(rowsSource);
            QList<const ColumnInfo *> cols;
            if (branch->columns.isEmpty()) {
                for (const ColumnInfo &c : rel.columns)
                    if (!c.hidden)
                        cols << &c;
            } else {
                for (const QString &c : branch->columns)
                    cols << &findColumn(rel, c);
            }
            const int given = branch->values.empty() ? int(qcols.size()) : int(branch->values.front().size());
            if (given < cols.size())
                fail(947, QStringLiteral("not enough values"));
            if (given > cols.size())
                fail(913, QStringLiteral("too many values"));
            QStringList names, vals;
            for (int i = 0; i < cols.size(); ++i) {
                writable(*cols[i], true);
                names << quoteIdent(cols[i]->name);
                Frag f;
                if (branch->values.empty())
                    f = Frag {QStringLiteral("q.") + quoteIdent(qcols[i].name), qcols[i].type};
                else if (branch->values.front()[size_t(i)]->kind == Expr::Default)
                    f = Frag {cols[i]->defaultSql.isEmpty() ? QStringLiteral("NULL") : cols[i]->defaultSql,
                        cols[i]->type};
                else
                    f = expression(*branch->values.front()[size_t(i)], rowScope);
                vals << store(*cols[i], onNull(*cols[i], f.sql), f.type, rel);
            }
            for (const ColumnInfo &c : rel.columns)
                if (!cols.contains(&c) && !c.defaultSql.isEmpty() && c.virtualSql.isEmpty()) {
                    names << quoteIdent(c.name);
                    vals << c.defaultSql;
                }
            // A branch's rows: those of its condition (under FIRST, and of none before it); ELSE
            // takes the rows no condition holds for.
            QStringList when {kUnbroken};
            if (branch->elseBranch)
                when << noneOf(holds.size());
            else if (branch->condition >= 0) {
                if (ins.first)
                    when << noneOf(branch->condition);
                when << holds[branch->condition];
            }
            out.sql << QStringLiteral("INSERT INTO ") + quoteIdent(rel.storage) + QStringLiteral(" (")
                    + names.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ")
                    + vals.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + sub
                    + QStringLiteral(") AS q WHERE ") + when.join(QStringLiteral(" AND "));
            if (!out.target)
                out.target = rel;
            else
                out.otherTargets << rel;
        }
    } else if (st.kind == Statement::Insert) {
        const engine::Insert &ins = *st.insert;
        Scope scope;
        const RelationInfo rel = targetScope(ins.table, ins.alias, scope);
        Scope valueScope; // VALUES cannot name the target's columns
        QList<const ColumnInfo *> cols;
        if (ins.columns.isEmpty()) {
            // Invisible columns are not among the values; a virtual or always-generated one
            // is, and takes none, as in Oracle.
            for (const ColumnInfo &c : rel.columns)
                if (!c.hidden)
                    cols << &c;
        } else {
            for (const QString &c : ins.columns) {
                const ColumnInfo *ci = &findColumn(rel, c);
                if (cols.contains(ci))
                    fail(957, QStringLiteral("duplicate column name"));
                cols << ci;
            }
        }
        if (!ins.values.empty() && int(ins.values.front().size()) == cols.size())
            for (const ColumnInfo *c : cols)
                writable(*c, true);
        // Columns left out get their defaults, as Oracle fills them.
        QList<const ColumnInfo *> defaults;
        for (const ColumnInfo &c : rel.columns)
            if (!cols.contains(&c) && !c.defaultSql.isEmpty() && c.virtualSql.isEmpty())
                defaults << &c;
        QStringList names;
        for (const ColumnInfo *c : cols)
            names << quoteIdent(c->name);
        for (const ColumnInfo *c : defaults)
            names << quoteIdent(c->name);
        QString sql = QStringLiteral("INSERT INTO ") + quoteIdent(rel.storage) + QStringLiteral(" (")
            + names.join(QStringLiteral(", ")) + QStringLiteral(") ");
        if (!ins.values.empty()) {
            const auto &row = ins.values.front();
            if (int(row.size()) < cols.size())
                fail(947, QStringLiteral("not enough values"));
            if (int(row.size()) > cols.size())
                fail(913, QStringLiteral("too many values"));
            QStringList vals;
            for (int i = 0; i < cols.size(); ++i) {
                if (row[size_t(i)]->kind == Expr::Default) {
                    vals << (cols[i]->defaultSql.isEmpty() ? QStringLiteral("NULL") : cols[i]->defaultSql);
                    continue;
                }
                const Frag f = expression(*row[size_t(i)], valueScope);
                vals << store(*cols[i], onNull(*cols[i], f.sql), f.type, rel);
            }
            for (const ColumnInfo *c : defaults)
                vals << c->defaultSql;
            sql += QStringLiteral("VALUES (") + vals.join(QStringLiteral(", ")) + QLatin1Char(')');
        } else {
            QList<ResultColumn> qcols;
            const QString sub = query(*ins.select, nullptr, &qcols, true);
            if (qcols.size() < cols.size())
                fail(947, QStringLiteral("not enough values"));
            if (qcols.size() > cols.size())
                fail(913, QStringLiteral("too many values"));
            for (const ColumnInfo *c : cols)
                writable(*c, true);
            QStringList vals;
            for (int i = 0; i < cols.size(); ++i)
                vals << store(
                    *cols[i], onNull(*cols[i], QStringLiteral("q.\"C%1\"").arg(i + 1)), qcols[i].type, rel);
            for (const ColumnInfo *c : defaults)
                vals << c->defaultSql;
            // The WHERE also keeps SQLite from reading a following ON as an upsert clause.
            sql += QStringLiteral("SELECT ") + vals.join(QStringLiteral(", ")) + QStringLiteral(" FROM (")
                + sub + QStringLiteral(") AS q WHERE ") + kUnbroken;
        }
        out.sql << sql;
        out.target = rel;
    } else if (st.kind == Statement::Update) {
        const engine::Update &upd = *st.update;
        Scope scope;
        const RelationInfo rel = targetScope(upd.table, upd.alias, scope);
        QStringList sets;
        for (const Assignment &a : upd.set) {
            if (a.columns.size() == 1) {
                const ColumnInfo &c = findColumn(rel, a.columns.first());
                writable(c, false);
                if (a.value->kind == Expr::Default) {
                    sets << quoteIdent(c.name) + QStringLiteral(" = ")
                            + (c.defaultSql.isEmpty() ? QStringLiteral("NULL") : c.defaultSql);
                    continue;
                }
                const Frag f = expression(*a.value, scope);
                sets << quoteIdent(c.name) + QStringLiteral(" = ") + store(c, f.sql, f.type, rel);
            } else {
                QStringList names;
                for (const QString &n : a.columns) {
                    writable(findColumn(rel, n), false);
                    names << quoteIdent(findColumn(rel, n).name);
                }
                QList<ResultColumn> qcols;
                const QString sub = query(*a.value->select, &scope, &qcols);
                if (qcols.size() != a.columns.size())
                    fail(qcols.size() < a.columns.size() ? 947 : 913,
                        qcols.size() < a.columns.size() ? QStringLiteral("not enough values")
                                                        : QStringLiteral("too many values"));
                sets << QLatin1Char('(') + names.join(QStringLiteral(", ")) + QStringLiteral(") = (") + sub
                        + QLatin1Char(')');
            }
        }
        QString sql = QStringLiteral("UPDATE ") + quoteIdent(rel.storage) + QStringLiteral(" AS t SET ")
            + sets.join(QStringLiteral(", "));
        sql += QStringLiteral(" WHERE ")
            + (upd.where ? QLatin1Char('(') + condition(*upd.where, scope) + QStringLiteral(") AND ")
                         : QString())
            + kUnbroken;
        out.sql << sql;
        out.target = rel;
    } else if (st.kind == Statement::Delete) {
        const engine::Delete &del = *st.del;
        Scope scope;
        const RelationInfo rel = targetScope(del.table, del.alias, scope);
        QString sql = QStringLiteral("DELETE FROM ") + quoteIdent(rel.storage) + QStringLiteral(" AS t");
        sql += QStringLiteral(" WHERE ")
            + (del.where ? QLatin1Char('(') + condition(*del.where, scope) + QStringLiteral(") AND ")
                         : QString())
            + kUnbroken;
        out.sql << sql;
        out.target = rel;
    } else if (st.kind == Statement::Merge) {
        const engine::Merge &m = *st.merge;
        // The matched rows are updated first, then the unmatched source rows inserted.
        Scope scope;
        const RelationInfo rel = targetScope(m.target, m.targetAlias, scope);
        Scope srcScope;
        srcScope.parent = &scope;
        QString sourceSql;
        Source src;
        src.sqlAlias = QStringLiteral("m");
        sourceSql = tableSql(*m.source, srcScope, src.sqlAlias, &src);
        srcScope.sources.push_back(src);
        const QString on = condition(*m.on, srcScope);
        if (!m.updateSet.empty()) {
            QStringList sets;
            for (const Assignment &a : m.updateSet) {
                const ColumnInfo &c = findColumn(rel, a.columns.first());
                writable(c, false);
                const Frag f = expression(*a.value, srcScope);
                sets << quoteIdent(c.name) + QStringLiteral(" = (SELECT ") + store(c, f.sql, f.type, rel)
                        + QStringLiteral(" FROM ") + sourceSql + QStringLiteral(" WHERE ") + on
                        + QStringLiteral(" LIMIT 1)");
            }
            QString where
                = QStringLiteral("EXISTS (SELECT 1 FROM ") + sourceSql + QStringLiteral(" WHERE ") + on;
            if (m.updateWhere)
                where += QStringLiteral(" AND ") + condition(*m.updateWhere, srcScope);
            where += QStringLiteral(") AND ") + kUnbroken;
            out.sql << QStringLiteral("UPDATE ") + quoteIdent(rel.storage) + QStringLiteral(" AS t SET ")
                    + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where;
            if (m.deleteWhere)
                out.sql << QStringLiteral("DELETE FROM ") + quoteIdent(rel.storage)
                        + QStringLiteral(" AS t WHERE EXISTS (SELECT 1 FROM ") + sourceSql
                        + QStringLiteral(" WHERE ") + on + QStringLiteral(" AND ")
                        + condition(*m.deleteWhere, srcScope) + QStringLiteral(") AND ") + kUnbroken;
        }
        if (!m.insertValues.empty()) {
            QList<const ColumnInfo *> cols;
            if (m.insertColumns.isEmpty()) {
                for (const ColumnInfo &c : rel.columns)
                    if (!c.hidden)
                        cols << &c;
            } else {
                for (const QString &c : m.insertColumns)
                    cols << &findColumn(rel, c);
            }
            for (const ColumnInfo *c : cols)
                writable(*c, true);
            if (int(m.insertValues.size()) != cols.size())
                fail(int(m.insertValues.size()) < cols.size() ? 947 : 913,
                    int(m.insertValues.size()) < cols.size() ? QStringLiteral("not enough values")
                                                             : QStringLiteral("too many values"));
            Scope insScope;
            insScope.sources.push_back(src);
            QStringList names, vals;
            for (int i = 0; i < cols.size(); ++i) {
                names << quoteIdent(cols[i]->name);
                const Frag f = expression(*m.insertValues[size_t(i)], insScope);
                vals << store(*cols[i], onNull(*cols[i], f.sql), f.type, rel);
            }
            for (const ColumnInfo &c : rel.columns)
                if (!cols.contains(&c) && !c.defaultSql.isEmpty() && c.virtualSql.isEmpty()) {
                    names << quoteIdent(c.name);
                    vals << c.defaultSql;
                }
            QString where = QStringLiteral("NOT EXISTS (SELECT 1 FROM ") + quoteIdent(rel.storage)
                + QStringLiteral(" AS t WHERE ") + on + QLatin1Char(')');
            if (m.insertWhere)
                where += QStringLiteral(" AND ") + condition(*m.insertWhere, insScope);
            where += QStringLiteral(" AND ") + kUnbroken;
            out.sql << QStringLiteral("INSERT INTO ") + quoteIdent(rel.storage) + QStringLiteral(" (")
                    + names.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ")
                    + vals.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + sourceSql
                    + QStringLiteral(" WHERE ") + where;
        }
        out.target = rel;
    }
    out.binds = m_binds;
    takeBindStores(out);
    out.tables = m_tables;
    out.singleRowValues = st.kind == Statement::Insert && st.insert->all.empty() && !st.insert->select
        && st.insert->values.size() == 1;
    return out;
}

} // namespace engine::translator_impl
