// The table dialog: creates a new table or alters an existing one. It is opened with a TTable; an
// empty name means create (the owner is the schema to create in), a name means alter. The dialog
// never writes DDL itself: it fills a second TTable from its controls and asks the table model for
// the CREATE script of that table, or for the ALTER script between the table as loaded and the
// table as edited. The "DDL" page shows that text, "Execute" rebuilds and runs it, and a failed
// run leaves the dialog open with everything the user typed.
#pragma once

#include "shell/MessageBox.h"

#include <QDialog>

#include <functional>
#include <memory>

class OraSession;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QWidget;
class TColumnGrid;
class TIndexPartition;
class TIndexPartitionList;
class TTable;

class TTableDetailFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TTableDetailFrm(TTable &table, QWidget *parent = nullptr);
    ~TTableDetailFrm() override;

    // Modal; true when Execute ran the statement. The table is loaded here when it has a name.
    static bool Run(TTable &table, QWidget *parent = nullptr);

    // Tests read the warnings through this instead of a modal box.
    static void SetMessageBox(TMessageBoxFn fn);
    // Yes/No questions; without one a modal box asks.
    using TQuestionFn = std::function<bool(QWidget *parent, const QString &text)>;
    static void SetQuestion(TQuestionFn fn);
    // What "Add.." and "Edit..." open on one range or list partition in place of the partition
    // dialog (tests); true when the user confirmed it. An empty function puts the dialog back.
    using TPartitionEditorFn = std::function<bool(TIndexPartition *partition, QWidget *parent)>;
    static void SetPartitionEditor(TPartitionEditorFn fn);

    // Fills the edited table from the controls; false after a warning naming the field.
    bool FormToModel();
    // The text the DDL page shows: the CREATE or the ALTER script of the edited table.
    QString BuildDDL();
    // Rebuilds the DDL page and runs it; true when the server took it.
    bool Execute();

    const TTable &EditedTable() const { return *m_edited; }
    const TIndexPartitionList &PartitionList() const { return *m_partitions; }

private:
    enum TPage {
        pgTable,
        pgStorage,
        pgPartitions,
        pgSubpartitions,
        pgClusters,
        pgExternal,
        pgIndexOrganized,
        pgQueuing,
        pgTemporary,
        pgComment,
        pgDDL,
        pgCount
    };

    void buildTablePage();
    void buildStoragePage();
    void buildPartitionsPage();
    void buildSubpartitionsPage();
    void buildClustersPage();
    void buildExternalPage();
    void buildIndexOrganizedPage();
    void buildQueuingPage();
    void buildTemporaryPage();
    QWidget *addPage(TPage page, const char *name, const char *caption);

    void modelToForm();
    void applyVisibility();
    void columnTypeChanged();
    int appendColumnRow();
    void deleteColumnRow();
    void setRowTypeFlags(int row, bool clear);
    void loadConstraintGroup(int row);
    void storeConstraintGroup();
    void constraintTypeChanged();
    void loadReferencedColumns();
    bool rowCanBeLeft(int row);
    void objectTypeChosen();

    void refreshPartitionColumns();
    void moveColumns(QTableWidget *from, QTableWidget *to, bool all);
    bool partitionTypeCheck(bool hash);
    void addRangePartition();
    void editRangePartition();
    void deleteRangePartition();
    void addHashPartitions();
    void deleteHashPartition();
    void hashRowChanged(int row);
    void loadClusters();
    void clusterChosen();

    bool validate();
    void warn(const QString &text);
    bool ask(const QString &text);
    bool creating() const;

    TTable &m_original;
    std::unique_ptr<TTable> m_edited;
    std::unique_ptr<TIndexPartitionList> m_partitions;
    int m_nextPartitionNumber = 0;
    bool m_loading = false;
    int m_lastPage = 0;
    int m_constraintRow = -1;
    QString m_caption;
    QStringList m_tablespaces;
    QStringList m_directories; // the fixed list, then the instance's own

    QTabWidget *m_pages = nullptr;
    QWidget *m_page[pgCount] = {};

    // Table
    QLineEdit *m_name = nullptr;
    QComboBox *m_schema = nullptr;
    QGroupBox *m_tableTypeBox = nullptr;
    QButtonGroup *m_tableType = nullptr;
    QGroupBox *m_columnsBox = nullptr;
    QGroupBox *m_columnTypeBox = nullptr;
    QButtonGroup *m_columnType = nullptr;
    TColumnGrid *m_grid = nullptr;
    QWidget *m_gridButtons = nullptr;
    QPlainTextEdit *m_query = nullptr;
    QGroupBox *m_objectBox = nullptr;
    QComboBox *m_objectOwner = nullptr;
    QComboBox *m_objectType = nullptr;
    QCheckBox *m_oidPrimaryKey = nullptr;
    QGroupBox *m_constraintBox = nullptr;
    QComboBox *m_constraintType = nullptr;
    QLineEdit *m_constraintName = nullptr;
    QCheckBox *m_unique = nullptr;
    QComboBox *m_deleteRule = nullptr;
    QComboBox *m_constraintStatus = nullptr;
    QComboBox *m_deferrable = nullptr;
    QComboBox *m_validation = nullptr;
    QComboBox *m_refTable = nullptr;
    QComboBox *m_refColumn = nullptr;
    QLineEdit *m_check = nullptr;
    QWidget *m_refTableLabel = nullptr, *m_refColumnLabel = nullptr, *m_checkLabel = nullptr;
    QGroupBox *m_objectConstraintBox = nullptr;
    QComboBox *m_objectConstraintType = nullptr;

    // Storage
    QGroupBox *m_segmentBox = nullptr;
    QLineEdit *m_pctFree = nullptr, *m_pctUsed = nullptr, *m_iniTrans = nullptr, *m_maxTrans = nullptr;
    QComboBox *m_tablespace = nullptr;
    QGroupBox *m_storageBox = nullptr;
    QLineEdit *m_initial = nullptr, *m_next = nullptr, *m_minExtents = nullptr, *m_maxExtents = nullptr,
              *m_pctIncrease = nullptr, *m_freeLists = nullptr, *m_freeGroups = nullptr;
    QComboBox *m_bufferPool = nullptr;
    QCheckBox *m_monitoring = nullptr;
    QCheckBox *m_rowMovement = nullptr;
    QButtonGroup *m_cache = nullptr;
    QGroupBox *m_loggingBox = nullptr;
    QButtonGroup *m_logging = nullptr;
    QGroupBox *m_parallelBox = nullptr;
    QCheckBox *m_parallel = nullptr;
    QLineEdit *m_degree = nullptr, *m_instances = nullptr;

    // Partitions
    QTableWidget *m_available = nullptr, *m_partitionColumns = nullptr, *m_subpartitionColumns = nullptr;
    QList<QAbstractButton *> m_arrowButtons;
    QTabWidget *m_partitionType = nullptr;
    QTableWidget *m_range = nullptr;
    QPushButton *m_rangeAdd = nullptr, *m_rangeEdit = nullptr;
    QGroupBox *m_rangeListBox = nullptr;
    QButtonGroup *m_rangeList = nullptr;
    QTableWidget *m_hash = nullptr;
    QSpinBox *m_hashQuantity = nullptr;
    QButtonGroup *m_hashNaming = nullptr;

    // Subpartitions
    QTableWidget *m_subpartitions = nullptr;
    QSpinBox *m_subpartitionQuantity = nullptr;
    QButtonGroup *m_subpartitionNaming = nullptr;

    // Clusters
    QCheckBox *m_inCluster = nullptr;
    QComboBox *m_clusterSchema = nullptr, *m_cluster = nullptr;
    QTableWidget *m_clusterColumns = nullptr;

    // External
    QLineEdit *m_accessDriver = nullptr, *m_accessType = nullptr;
    QComboBox *m_defaultDirectory = nullptr;
    QButtonGroup *m_rejectLimit = nullptr;
    QLineEdit *m_rejectNumber = nullptr;
    QCheckBox *m_externalParallel = nullptr;
    QLineEdit *m_externalDegree = nullptr;
    QTableWidget *m_locations = nullptr;
    QPlainTextEdit *m_accessParameters = nullptr;

    // Index Organized
    QLineEdit *m_pctThreshold = nullptr;
    QCheckBox *m_keyCompression = nullptr;
    QLineEdit *m_compressNumber = nullptr;
    QCheckBox *m_overflow = nullptr;
    QComboBox *m_overflowColumn = nullptr;

    // Queuing
    QButtonGroup *m_payload = nullptr;
    QComboBox *m_payloadSchema = nullptr, *m_payloadType = nullptr;
    QCheckBox *m_subscribers = nullptr, *m_grouping = nullptr;
    QButtonGroup *m_compatibility = nullptr;
    QListWidget *m_sortList = nullptr;

    // Global Temporary
    QGroupBox *m_temporaryBox = nullptr;
    QButtonGroup *m_preserveRows = nullptr;

    QPlainTextEdit *m_comment = nullptr;
    QTextEdit *m_ddl = nullptr;
};
