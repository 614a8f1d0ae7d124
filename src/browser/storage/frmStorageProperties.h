// The panes of the storage kinds: a tablespace (its settings, its data or temp files, its script)
// and a rollback segment (its tablespace, state, storage clause and script), each with its drop,
// take-online and take-offline commands.
#pragma once

#include "browser/sequences/ObjectForms.h"

#include <memory>

class QTableWidget;
class TRollbackSegment;
class TTablespace;

class TTablespacePropertiesFrm : public TObjectPropertiesFrm
{
    Q_OBJECT
public:
    explicit TTablespacePropertiesFrm(QWidget *parent = nullptr);
    ~TTablespacePropertiesFrm() override;

    void Refresh() override;
    TTablespace *Tablespace() const { return m_tablespace.get(); }
    QTableWidget *Files() const { return m_files; }

    void CreateTablespace();
    void AlterTablespace();

protected:
    void pageShown(int index) override;

private:
    void command(int which);

    std::unique_ptr<TTablespace> m_tablespace;
    QTableWidget *m_files = nullptr;
};

class TRollbackSegmentPropertiesFrm : public TObjectPropertiesFrm
{
    Q_OBJECT
public:
    explicit TRollbackSegmentPropertiesFrm(QWidget *parent = nullptr);
    ~TRollbackSegmentPropertiesFrm() override;

    void Refresh() override;
    TRollbackSegment *Segment() const { return m_segment.get(); }

    void CreateRollbackSegment();
    void AlterRollbackSegment();

private:
    void command(int which);

    std::unique_ptr<TRollbackSegment> m_segment;
};
