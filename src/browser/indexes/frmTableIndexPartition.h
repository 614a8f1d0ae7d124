// The partition dialog: edits one range partition of an index or a table in place: its name, the
// upper bound of each key column, its segment attributes and logging, and the hash subpartitions
// of a new partition. The index dialog and the table dialog open it for "Add.." and "Edit...".
#pragma once

#include "browser/indexes/IndexFormParts.h"
#include "shell/MessageBox.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class TIndexPartition;

class TTableIndexPartitionFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TTableIndexPartitionFrm(QWidget *parent = nullptr);

    // Modal; edits the partition in place and is true when closed with "Ok".
    bool Run(TIndexPartition *partition);

    // What Run does before and after the modal loop, for a caller (or a test) that drives the
    // dialog itself: Open fills the controls from the partition; Accept checks them, copies them
    // into it and closes the dialog, or warns and keeps it open (false).
    void Open(TIndexPartition *partition);
    bool Accept();

    // Tests read the warnings through this instead of a modal box.
    static void SetMessageBox(TMessageBoxFn fn);

    // "Add" on "Hash Subpartition": the quantity of rows named after the partition.
    void AddSubpartitions();

private:
    void warn(const QString &text);

    TIndexPartition *m_partition = nullptr;
    QTabWidget *m_pages = nullptr;
    QWidget *m_hashPage = nullptr;
    QLineEdit *m_name = nullptr;
    QTableWidget *m_columns = nullptr;
    TStorageControls m_storage;
    QComboBox *m_logging = nullptr;
    QTableWidget *m_subpartitions = nullptr;
    QRadioButton *m_userNamed = nullptr;
    QRadioButton *m_systemNamed = nullptr;
    QSpinBox *m_quantity = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_delete = nullptr;
};
