/*
 * Turns the raw rows of an execution plan into a display tree in two stages, with an in-memory
 * table in between. The table is defined and opened first, then rows are appended to it with their
 * texts joined and figures scaled, and lastly the tree is built from the table alone. The copy
 * reads source fields through helpers that accept a missing field like a NULL, so a source with
 * fewer columns still yields a plan.
 */
#include "sqleditor/PlanTable.h"

#include "platform/DataSet.h"
#include "platform/RecordTable.h"

#include <QHash>
#include <QHeaderView>
#include <QTreeWidget>

namespace {

QString textOf(DataSet &ds, const char *field)
{
    const int i = ds.fieldIndex(QLatin1String(field));
    return i < 0 || ds.isNull(i) ? QString() : ds.value(i).toString();
}

// NULL becomes 0 here, unlike in thousandsOf. A root step's NULL PARENT_ID is therefore stored as
// 0, which is why FillPlanTree tells the root by its ID and not by its parent.
QVariant intOf(DataSet &ds, const char *field)
{
    const int i = ds.fieldIndex(QLatin1String(field));
    return i < 0 || ds.isNull(i) ? QVariant(qint64(0)) : QVariant(ds.value(i).toLongLong());
}

// In thousands; a NULL (no estimate) stays NULL rather than turning into a zero estimate.
QVariant thousandsOf(DataSet &ds, const char *field)
{
    const int i = ds.fieldIndex(QLatin1String(field));
    return i < 0 || ds.isNull(i) ? QVariant() : QVariant(ds.value(i).toDouble() / 1000.0);
}

// Keeps a missing estimate blank in the tree instead of showing 0. The format drops trailing
// zeros: 2.5 shows as "2.5" and 3.0 as "3".
QString numberText(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? QString::number(v.toDouble(), 'g', 15) : QString();
}

} // namespace

void DefinePlanTable(RecordTable &t)
{
    // The table may still be open from an earlier plan, so it is closed and its old definitions
    // are cleared before the fields are added again.
    t.close();
    t.clearFieldDefs();
    t.addFieldDef(QStringLiteral("ID"), FieldType::Integer);
    t.addFieldDef(QStringLiteral("PARENT_ID"), FieldType::Integer);
    t.addFieldDef(QStringLiteral("POSITION"), FieldType::Integer);
    t.addFieldDef(QStringLiteral("OPERATION"), FieldType::String, 30);
    t.addFieldDef(QStringLiteral("OPTIONS"), FieldType::String, 255);
    t.addFieldDef(QStringLiteral("OPTIMIZER"), FieldType::String, 255);
    t.addFieldDef(QStringLiteral("OBJECT_NAME"), FieldType::String, 30);
    t.addFieldDef(QStringLiteral("CARDINALITY"), FieldType::Float);
    t.addFieldDef(QStringLiteral("BYTES"), FieldType::Float);
    t.addFieldDef(QStringLiteral("COST"), FieldType::Float);
    t.addFieldDef(QStringLiteral("OBJECT_NODE"), FieldType::String, 128);
    t.addFieldDef(QStringLiteral("OTHER_TAG"), FieldType::String, 255);
    t.addFieldDef(QStringLiteral("DISTRIBUTION"), FieldType::String, 30);
    t.addFieldDef(QStringLiteral("PARTITION_START"), FieldType::String, 255);
    t.addFieldDef(QStringLiteral("PARTITION_STOP"), FieldType::String, 255);
    t.addFieldDef(QStringLiteral("STEP_NAME"), FieldType::String, 100);
    t.setIndexFieldNames(QStringLiteral("ID;PARENT_ID"));
    t.open();
}

void CopyPlanRows(DataSet &source, RecordTable &t)
{
    for (source.first(); !source.eof(); source.next()) {
        const QVariant id = intOf(source, "ID");
        QString step = textOf(source, "OPERATION");
        const QString options = textOf(source, "OPTIONS");
        // TABLE ACCESS with the option FULL becomes "TABLE ACCESS FULL"; a step without options
        // gets no trailing blank.
        if (!options.isEmpty())
            step += QLatin1Char(' ') + options;
        const QString optimizer = textOf(source, "OPTIMIZER");
        if (id.toLongLong() == 0 && !optimizer.isEmpty())
            step += QStringLiteral(" ") + QStringLiteral(" Optinizer Mode=") + optimizer;
        QString object = textOf(source, "OBJECT_NAME");
        // The owner is put in front only when there is an object, so a step without one stays
        // empty rather than showing a lone dot.
        if (!object.isEmpty())
            object = textOf(source, "OBJECT_OWNER") + QLatin1Char('.') + object;

        t.append();
        t.setValue(QStringLiteral("ID"), id);
        t.setValue(QStringLiteral("PARENT_ID"), intOf(source, "PARENT_ID"));
        t.setValue(QStringLiteral("POSITION"), intOf(source, "POSITION"));
        t.setValue(QStringLiteral("OPERATION"), textOf(source, "OPERATION"));
        t.setValue(QStringLiteral("OPTIONS"), options);
        t.setValue(QStringLiteral("OPTIMIZER"), optimizer);
        t.setValue(QStringLiteral("OBJECT_NAME"), object);
        // A cardinality of 2500 is stored as 2.5, so the tree has no scaling left to do.
        t.setValue(QStringLiteral("CARDINALITY"), thousandsOf(source, "CARDINALITY"));
        t.setValue(QStringLiteral("BYTES"), thousandsOf(source, "BYTES"));
        t.setValue(QStringLiteral("COST"), thousandsOf(source, "COST"));
        for (const char *f :
            {"OBJECT_NODE", "OTHER_TAG", "DISTRIBUTION", "PARTITION_START", "PARTITION_STOP"})
            t.setValue(QLatin1String(f), textOf(source, f));
        // Cut to the 100 characters that DefinePlanTable gives STEP_NAME.
        t.setValue(QStringLiteral("STEP_NAME"), step.left(100));
        t.post();
    }
}

void FillPlanTree(RecordTable &t, QTreeWidget *tree)
{
    if (!tree)
        return;
    tree->clear();
    tree->setColumnCount(5);
    tree->setHeaderLabels({QStringLiteral("STEP NAME"), QStringLiteral("POSITION"), QStringLiteral("COST"),
        QStringLiteral("CARDINALITY"), QStringLiteral("BYTES")});
    // Maps a step's ID to its tree item. If an ID occurs twice, the later item replaces the
    // earlier one and receives the children that follow.
    QHash<qint64, QTreeWidgetItem *> byId;
    // Rows come in ID order, so a parent is always placed before its children; a step whose
    // parent is missing is shown at the top rather than dropped.
    for (t.first(); !t.eof(); t.next()) {
        const qint64 id = t.value(QStringLiteral("ID")).toLongLong();
        const qint64 parent = t.value(QStringLiteral("PARENT_ID")).toLongLong();
        // Step 0 always goes to the top. Its stored parent is also 0, so in a table holding two
        // plans the second root would otherwise hang under the first.
        QTreeWidgetItem *above = id != 0 ? byId.value(parent) : nullptr;
        auto *item = above ? new QTreeWidgetItem(above) : new QTreeWidgetItem(tree);
        QString step = t.text(QStringLiteral("STEP_NAME"));
        const QString object = t.text(QStringLiteral("OBJECT_NAME"));
        if (!object.isEmpty())
            step += QLatin1Char(' ') + object;
        item->setText(0, step);
        item->setText(1, t.text(QStringLiteral("POSITION")));
        item->setText(2, numberText(t.value(QStringLiteral("COST"))));
        item->setText(3, numberText(t.value(QStringLiteral("CARDINALITY"))));
        item->setText(4, numberText(t.value(QStringLiteral("BYTES"))));
        for (int c = 1; c < 5; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        byId.insert(id, item);
    }
    // A stretched last section would take the leftover width and ignore the fit to contents done
    // below.
    tree->header()->setStretchLastSection(false);
    // Expanding comes before the resizing because collapsed children are not measured for the
    // column width.
    tree->expandAll();
    for (int c = 0; c < 5; ++c)
        tree->resizeColumnToContents(c);
}
