// The SQL editor's result grid: the shell's dataset model over the open result of a statement.
// It holds no copy of the rows: it shows what the result set has fetched and asks for the next
// batch (500 rows) only when the view scrolls near the end, so memory grows with the rows the
// user has actually looked at. NULLs show as "(null)" in grey, dates in the session's
// NLS_DATE_FORMAT and numbers as TO_CHAR shows them (dbaccess/DisplayFormat.h).
#pragma once

#include <QModelIndexList>
#include <QString>

#include <limits>
#include <vector>

#include "dbaccess/DisplayFormat.h"
#include "platform/DataSet.h"
#include "shell/DataSetModel.h"

class TResultGridModel : public TDataSetModel
{
    Q_OBJECT
public:
    explicit TResultGridModel(QObject *parent = nullptr);

    // Borrows the dataset (nullptr detaches). dateFormat is an Oracle format model
    // ("DD-MON-RR"); an empty one shows dates in ISO form.
    void SetDataSet(DataSet *dataSet, const QString &dateFormat = QString());

    // The text of one cell as shown; an empty text for a NULL (what a copy puts on the clipboard).
    QString CellText(int row, int column) const;
    bool IsNullCell(int row, int column) const;
    // The cells as tab-separated lines, headings first: every row and column that holds a chosen
    // cell, cells not chosen left empty. A field with a tab, a line break or a double quote is
    // quoted the way spreadsheets read it.
    QString CopyText(const QModelIndexList &cells) const;

    static QString NullText() { return QStringLiteral("(null)"); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QString textOf(FieldType type, const QVariant &value) const;
    // The shown text of a cell read in its stored form, without a QVariant; false for the kinds
    // textOf handles alone.
    bool storedText(FieldType type, const RowStore::StoredCell &cell, QString *text, bool *isNull) const;
    // The text of dt, a date time on day, from the days already shown (m_shownDays non-empty).
    const QString &shownDay(qint64 day, const QDateTime &dt) const;

    TDateDisplayFormat m_dateFormat; // read once per result
    // The text of the days shown, by Julian day number, while the format shows no time of day:
    // the dates of a result fall on a few runs of days, each formatted once.
    struct TShownDay
    {
        qint64 Day = std::numeric_limits<qint64>::min();
        QString Text;
    };
    mutable std::vector<TShownDay> m_shownDays;
};
