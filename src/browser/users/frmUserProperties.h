// The user pane: one database user with its account attributes, the roles, system privileges
// and tablespace quotas it holds (every role, privilege and tablespace listed, the granted ones
// marked) and its CREATE USER script.
#pragma once

#include "browser/sequences/ObjectForms.h"

#include <memory>

class RecordTable;
class TUser;

class TUserPropertiesFrm : public TObjectPropertiesFrm
{
    Q_OBJECT
public:
    explicit TUserPropertiesFrm(QWidget *parent = nullptr);
    ~TUserPropertiesFrm() override;

    void Refresh() override;
    TUser *User() const { return m_user.get(); }

private:
    void fill();

    std::unique_ptr<TUser> m_user;
};

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;

// The user dialog: creates a user or alters one. It fills an edited copy from its controls and
// its three grids (every role, system privilege and tablespace, the granted ones ticked); the
// create script comes from the copy, the alter script from the copy against the given user.
class TUserDetailFrm : public TObjectDetailDlg
{
    Q_OBJECT
public:
    explicit TUserDetailFrm(TUser *user, QWidget *parent = nullptr);
    ~TUserDetailFrm() override;

    static bool Run(TUser *user, const TMessageBoxFn &messageBox = {});

    bool CreateMode() const { return m_create; }
    // A grid's row of the role, privilege or tablespace; -1 when none.
    QTableWidget *Grid(int which) const { return m_grids[which]; }
    int RowOf(int which, const QString &name) const;
    void SetCell(int which, const QString &name, int column, const QString &value);

protected:
    bool validate() override;
    QString script() const override;
    int execute(const QString &script) override;

private:
    QTableWidget *addGrid(
        const char *page, const QString &caption, const char *name, const QStringList &headers);
    void fillGrid(int which, const RecordTable *rows, const QStringList &fields);

    TUser *m_user;
    std::unique_ptr<TUser> m_edited;
    bool m_create;
    QLineEdit *m_name;
    QLineEdit *m_password;
    QLineEdit *m_confirm;
    QCheckBox *m_expired;
    QCheckBox *m_locked;
    QComboBox *m_tablespace;
    QComboBox *m_temporary;
    QComboBox *m_profile;
    QTableWidget *m_grids[3] = {};
};
