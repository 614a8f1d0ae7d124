// The index pane: one index of the schema browser's "Indexes" kind, read-only: its attributes,
// segment attributes and columns on "Properties", its partitions, and its CREATE script; the
// toolbar creates, alters, drops, analyzes, rebuilds and coalesces indexes.
#pragma once

#include "browser/indexes/IndexFormParts.h"
#include "browser/sequences/ObjectForms.h"

#include <memory>

class QCheckBox;
class QLabel;
class TTableIndex;

class TIndexPropertiesFrm : public TObjectPropertiesFrm
{
    Q_OBJECT
public:
    explicit TIndexPropertiesFrm(QWidget *parent = nullptr);
    ~TIndexPropertiesFrm() override;

    void Refresh() override;
    TTableIndex *Index() const { return m_index.get(); }
    QString PartitionText() const; // the partition label while it shows, else empty
    bool ParallelShown() const;

    void CreateIndex();
    void AlterIndex();
    void DropIndex();
    void AnalyzeIndex();
    void RebuildIndex();
    void CoalesceIndex();

private:
    bool loaded() const;

    std::unique_ptr<TTableIndex> m_index;
    QLabel *m_partition = nullptr;
    QCheckBox *m_parallel = nullptr;
};
