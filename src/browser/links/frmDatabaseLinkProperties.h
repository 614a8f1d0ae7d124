// The database link pane (one link: owner, target user and host, creation time, script) and the
// dialog that creates a link or re-creates one with new settings through TDBLink.
#pragma once

#include "browser/sequences/ObjectForms.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TDBLink;

class TDatabaseLinkPropertiesFrm : public TObjectPropertiesFrm
{
    Q_OBJECT
public:
    explicit TDatabaseLinkPropertiesFrm(QWidget *parent = nullptr);
    ~TDatabaseLinkPropertiesFrm() override;

    void Refresh() override;
    TDBLink *Link() const { return m_link.get(); }

private:
    std::unique_ptr<TDBLink> m_link;
};

class TDatabaseLinkDetailFrm : public TObjectDetailDlg
{
    Q_OBJECT
public:
    explicit TDatabaseLinkDetailFrm(TDBLink *link, QWidget *parent = nullptr);

    static bool Run(TDBLink *link, const TMessageBoxFn &messageBox = {});

protected:
    bool validate() override;
    QString script() const override;
    int execute(const QString &script) override;

private:
    TDBLink *m_link;
    QLineEdit *m_name;
    QComboBox *m_schema;
    QLineEdit *m_host;
    QCheckBox *m_currentUser;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QCheckBox *m_public;
};
