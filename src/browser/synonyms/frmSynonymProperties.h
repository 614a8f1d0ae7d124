// The synonym pane: one synonym (private, or public on the Public Synonyms kind) with what it
// points at and its script. Synonyms are created in the synonym dialog.
#pragma once

#include "browser/sequences/ObjectForms.h"

#include <memory>

class TSynonyms;

class TSynonymPropertiesFrm : public TObjectPropertiesFrm
{
    Q_OBJECT
public:
    explicit TSynonymPropertiesFrm(QWidget *parent = nullptr);
    ~TSynonymPropertiesFrm() override;

    void Refresh() override;
    TSynonyms *Synonym() const { return m_synonym.get(); }
    // "PUBLIC" on the Public Synonyms kind, else the schema shown.
    QString PaneOwner() const;

private:
    void refreshBothKinds();

    std::unique_ptr<TSynonyms> m_synonym;
};
