// The data grids' sort dialog ("Table Sort Options"): the order of one column, none, ascending or
// descending, chosen for the grid's query to be read again in that order. The grids build the
// ORDER BY clause from the answer with SortClause.
#pragma once

#include <QDialog>

class QLabel;
class QRadioButton;

class TTableSortFrm : public QDialog
{
    Q_OBJECT
public:
    enum TSortOrder { soNone = 0, soAscending = 1, soDescending = 2 };

    TTableSortFrm(const QString &column, int order, QWidget *parent = nullptr);

    // Shows the dialog for the column with its order preset; on "Ok" order takes the one chosen
    // and the answer is true, on "Cancel" order stays as it was.
    static bool Run(const QString &column, int &order, QWidget *parent = nullptr);

    int Order() const;
    void SetOrder(int order);

private:
    QLabel *m_column = nullptr;
    QRadioButton *m_orders[3] = {};
};

// " ORDER BY " + column + " asc " or " desc " (with a line break, so that nothing after it joins
// the clause), empty for no order.
QString SortClause(const QString &column, int order);
