// The synonym dialog: a synonym (private or public, local or over a database link) for an object
// of a schema, added to the object's synonym list, whose CREATE SYNONYM statement it runs.
#pragma once

#include "browser/sequences/ObjectForms.h"

class QCheckBox;
class QComboBox;
class QListWidget;

class TSynonymsFrm : public TObjectDetailDlg
{
    Q_OBJECT
public:
    // kind: the browser's kind of the object the list is for (it chooses "Type :").
    TSynonymsFrm(TSynonymList *synonyms, int kind, QWidget *parent = nullptr);

    static bool Run(TSynonymList *synonyms, int kind, const TMessageBoxFn &messageBox = {});

    QLineEdit *NameBox() const { return m_name; }
    QComboBox *OwnerBox() const { return m_owner; }
    QComboBox *TypeBox() const { return m_type; }
    QListWidget *Objects() const { return m_objects; }
    QCheckBox *PublicBox() const { return m_public; }
    QComboBox *LinkTypeBox() const { return m_linkType; }
    QLineEdit *LinkBox() const { return m_link; }

protected:
    bool validate() override;
    QString script() const override;
    int execute(const QString &script) override;

private:
    void fillObjects();

    TSynonymList *m_synonyms;
    QComboBox *m_owner;
    QComboBox *m_type;
    QListWidget *m_objects;
    QComboBox *m_linkType;
    QLineEdit *m_link;
    QCheckBox *m_public;
    QLineEdit *m_name;
};
