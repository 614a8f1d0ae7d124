// The sequence pane (one sequence: its options, grants, synonyms, the objects that use it and its
// script) and the sequence dialog that creates or alters one through TSequence.
#pragma once

#include "browser/sequences/ObjectForms.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TSequence;

class TSequencePropertiesFrm : public TObjectPropertiesFrm
{
    Q_OBJECT
public:
    explicit TSequencePropertiesFrm(QWidget *parent = nullptr);
    ~TSequencePropertiesFrm() override;

    void Refresh() override;
    TSequence *Sequence() const { return m_sequence.get(); }

    void CreateSequence();
    void AlterSequence();
    void DropSequence();

protected:
    void pageShown(int index) override;

private:
    std::unique_ptr<TSequence> m_sequence;
};

class TSequenceDetailFrm : public TObjectDetailDlg
{
    Q_OBJECT
public:
    explicit TSequenceDetailFrm(TSequence *sequence, bool createMode = false, QWidget *parent = nullptr);

    // The dialog for the sequence, modal; true after an "Execute" that passed validation.
    static bool Run(TSequence *sequence, bool createMode = false, const TMessageBoxFn &messageBox = {});

    bool CreateMode() const { return m_create; }

protected:
    bool validate() override;
    QString script() const override;
    int execute(const QString &script) override;

private:
    TSequence *m_sequence;
    bool m_create;
    QLineEdit *m_name;
    QComboBox *m_schema;
    QLineEdit *m_startWith;
    QLineEdit *m_minValue;
    QLineEdit *m_maxValue;
    QLineEdit *m_incrementBy;
    QCheckBox *m_cycle;
    QLineEdit *m_cache;
    QCheckBox *m_order;
};
