// The plain list pane: every object of one kind in a read-only grid under a header with the
// kind's icon and a label. The browser shows it for a kind node, and for the objects of kinds
// that have no detail pane of their own.
#pragma once

#include "shell/frmBaseform.h"

#include <memory>

class OraQuery;
class QLabel;
class QTableView;
class TDataSetModel;

class TSchemaBrowserListFrm : public TBaseform
{
    Q_OBJECT
public:
    explicit TSchemaBrowserListFrm(QWidget *parent = nullptr);
    ~TSchemaBrowserListFrm() override;

    // Shows the kind's list for the schema, the name in the label.
    void LoadObject(const QString &objectName, const QString &schemaName) override;

    QTableView *Grid() const { return m_grid; }
    QString Description() const;
    QString Footer() const; // the row count under the first column

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_icon = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_footer = nullptr;
    QTableView *m_grid = nullptr;
    TDataSetModel *m_model = nullptr;
    std::unique_ptr<OraQuery> m_list;
};
