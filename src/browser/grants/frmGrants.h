// The grants dialog: one row per user (and PUBLIC), one column per object privilege the kind
// knows, each cell "NO", "YES" or "GRANTABLE"; the GRANT and REVOKE statements that turn the
// object's grants into the grid come from a copy of its grant list, so a cancelled dialog leaves
// the shown list as it was. A grant that keeps its privilege but loses its grant option is
// revoked before it is granted again.
#pragma once

#include "browser/sequences/ObjectForms.h"

#include <memory>

class QTableWidget;

class TGrantsFrm : public TObjectDetailDlg
{
    Q_OBJECT
public:
    explicit TGrantsFrm(TGrantList *grants, QWidget *parent = nullptr);
    ~TGrantsFrm() override;

    static bool Run(TGrantList *grants, const TMessageBoxFn &messageBox = {});

    // The privilege columns shown for a kind of the browser's tree, upper case.
    static QStringList PrivilegesOfKind(int kind);

    QTableWidget *Grid() const { return m_grid; }
    // The cell of the grantee and privilege (upper case); empty when there is none.
    QString Cell(const QString &grantee, const QString &privilege) const;
    bool SetCell(const QString &grantee, const QString &privilege, const QString &value);

protected:
    bool validate() override;
    QString script() const override;
    int execute(const QString &script) override;

private:
    int rowOf(const QString &grantee) const;
    int columnOf(const QString &privilege) const;
    void paintRow(int row);

    TGrantList *m_grants;
    QStringList m_privileges;
    QTableWidget *m_grid = nullptr;
    std::unique_ptr<TGrantList> m_copy;
    // The grants whose grant option is withdrawn: a GRANT cannot take the option back, so they
    // are revoked first and granted again without it.
    std::unique_ptr<TGrantList> m_withdrawn;
};
