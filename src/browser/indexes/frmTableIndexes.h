// The index dialog: creates an index on a table, or alters the segment attributes, logging and
// parallel settings of one, through TTableIndex. The controls fill an edited copy of the index
// handed in; the "DDL" page shows its CREATE script, or the ALTER statements between the index
// as loaded and the copy, and "Execute" runs that page's text. The "Partitions" page defines the
// range or hash partitions of a partitioned index, drawn from the index columns; a range
// partition is edited in the partition dialog.
//
// The partition list edited is the one of the index handed in: an index loaded with partitions
// keeps them there, and the edited copy is given a clone that shares its partitions.
#pragma once

#include "browser/indexes/IndexFormParts.h"
#include "browser/sequences/ObjectForms.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class TIndexPartition;
class TIndexPartitionList;
class TTableIndex;

class TTableIndexesFrm : public TObjectDetailDlg
{
    Q_OBJECT
public:
    using TQuestionFn = std::function<bool(QWidget *parent, const QString &text)>;

    explicit TTableIndexesFrm(TTableIndex *index, QWidget *parent = nullptr);
    ~TTableIndexesFrm() override;

    // Modal; an index without a name is created, one with a name altered. True after an
    // "Execute" whose statements ran.
    static bool Run(TTableIndex *index, QWidget *parent = nullptr, const TMessageBoxFn &messageBox = {});
    // Tests answer the Yes/No questions through this instead of a modal box.
    static void SetQuestion(TQuestionFn fn);

    bool AlterMode() const { return m_alter; }
    TTableIndex *EditedIndex() const { return m_edited.get(); }
    // The checks in the order the user meets them, then the controls into the edited index;
    // false after a warning naming what is wrong.
    bool FormToModel();

    // The column moves of the "Index" page.
    void AddColumn(); // ">"
    void AddAllColumns(); // ">>"
    void RemoveColumn(); // "<"
    void RemoveAllColumns(); // "<<"
    void MoveColumnUp(); // "Up"
    void MoveColumnDown(); // "Dw"
    // The index columns in SORT order with their SORT values, "NAME=sort".
    QStringList IndexColumnSorts() const;

    // The "Partitions" page.
    void AddPartitionColumn(bool subpartition, bool all); // ">" / ">>"
    void RemovePartitionColumn(bool subpartition, bool all); // "<" / "<<"
    void AddRangePartition(); // "Add.."
    void EditRangePartition(); // "Edit..."
    void DeleteRangePartition();
    void AddHashPartitions(); // "Add", "Quantity :" of them
    void DeleteHashPartition();

protected:
    bool validate() override;
    QString script() const override;
    int execute(const QString &script) override;

private:
    void buildIndexPage();
    void buildPhysicalPage();
    void buildPartitionsPage();
    void modelToForm();
    void updateEnabling();
    void tableSchemaChanged();
    void tableChanged();
    void indexClauseChanged();
    void partitionClauseChanged();
    void showPartitionsPage();
    void functionButton();
    void sortIndexColumns();
    bool ask(const QString &text);
    // The moves on "Partitions" first drop the partitions defined, when the user agrees.
    bool dropPartitionsFor(const char *key, const char *text, QTableWidget *grid);
    void movePartitionColumns(QTableWidget *source, QTableWidget *target, bool all);
    bool partitionTypeCheck(bool range);
    bool needPartitionColumns();
    void storeHashRow(int row);
    TIndexPartition *partitionOfRow(const QTableWidget *grid, int row) const;
    int livePartitions() const;
    QString columnProblem() const;

    TTableIndex *m_original;
    std::unique_ptr<TTableIndex> m_edited;
    bool m_alter = false;
    // The list the "Partitions" page edits: a list of the dialog's own at first, the index's own
    // once the index is shown.
    std::unique_ptr<TIndexPartitionList> m_ownPartitions;
    TIndexPartitionList *m_partitions = nullptr;
    int m_nextPartition = 0;
    bool m_columnsChanged = false;
    bool m_tableColumnsOpen = false;
    bool m_loading = false;
    int m_indexClause = 0; // 0 table, 1 cluster

    QComboBox *m_indexSchema = nullptr;
    QLineEdit *m_indexName = nullptr;
    QComboBox *m_tableSchema = nullptr;
    QLabel *m_tableLabel = nullptr;
    QComboBox *m_table = nullptr;
    QRadioButton *m_tableIndex = nullptr;
    QRadioButton *m_clusterIndex = nullptr;
    QRadioButton *m_primary = nullptr;
    QRadioButton *m_unique = nullptr;
    QRadioButton *m_nonUnique = nullptr;
    QComboBox *m_partitionClause = nullptr;
    QLabel *m_partitionLabel = nullptr;
    QCheckBox *m_reverse = nullptr;
    QCheckBox *m_noSort = nullptr;
    QCheckBox *m_bitmap = nullptr;
    QCheckBox *m_parallel = nullptr;
    QLineEdit *m_degree = nullptr;
    QLineEdit *m_instances = nullptr;
    QCheckBox *m_computeStatistics = nullptr;
    QCheckBox *m_online = nullptr;
    QCheckBox *m_function = nullptr;
    QLineEdit *m_functionText = nullptr;
    QPushButton *m_functionButton = nullptr;
    QWidget *m_keyCompression = nullptr;
    QRadioButton *m_compress = nullptr;
    QRadioButton *m_noCompress = nullptr;
    QLineEdit *m_compressColumns = nullptr;
    QComboBox *m_logging = nullptr;
    QTableWidget *m_tableColumns = nullptr;
    QTableWidget *m_indexColumns = nullptr;
    QList<QPushButton *> m_columnButtons;

    TStorageControls m_storage;

    QWidget *m_partitionsPage = nullptr;
    QTableWidget *m_availableColumns = nullptr;
    QTableWidget *m_partitionColumns = nullptr;
    QTableWidget *m_subpartitionColumns = nullptr;
    QList<QPushButton *> m_partitionColumnButtons;
    QTabWidget *m_partitionKinds = nullptr;
    QTableWidget *m_rangePartitions = nullptr;
    QTableWidget *m_hashPartitions = nullptr;
    QRadioButton *m_userNamed = nullptr;
    QRadioButton *m_systemNamed = nullptr;
    QSpinBox *m_quantity = nullptr;
    QList<QPushButton *> m_partitionButtons;
};
