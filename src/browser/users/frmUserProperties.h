// The user pane: one database user with its account attributes, the roles, system privileges
// and tablespace quotas it holds (every role, privilege and tablespace listed, the granted ones
// marked) and its CREATE USER script.
#pragma once

#include "browser/sequences/ObjectForms.h"

#include <memory>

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
