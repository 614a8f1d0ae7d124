// The tablespace dialog: creates a permanent, temporary or undo tablespace with its files, or
// alters an existing one (status, logging, force logging, compression, and files to add). It
// edits a copy of the given tablespace; the ALTER statements are the differences between the two.
// Only the settings the chosen kind takes are offered: a temporary tablespace has temp files and
// no status, logging or block size; an undo tablespace has a retention and no status, logging or
// block size.
#pragma once

#include "browser/sequences/ObjectForms.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QSpinBox;
class QTableWidget;
struct DataFile;
class TTablespace;

class TTablespaceDetailFrm : public TObjectDetailDlg
{
    Q_OBJECT
public:
    explicit TTablespaceDetailFrm(TTablespace *tablespace, QWidget *parent = nullptr);
    ~TTablespaceDetailFrm() override;

    // The dialog for the tablespace (AlterMode decides create or alter), modal; true when its
    // statement ran.
    static bool Run(TTablespace *tablespace, const TMessageBoxFn &messageBox = {}, QWidget *parent = nullptr);

    QTableWidget *Files() const { return m_files; }
    TTablespace *EditedCopy() const { return m_copy.get(); }
    // The data file commands, as their buttons run them.
    void AddDataFile();
    void EditDataFile();
    void DeleteDataFile();

protected:
    bool validate() override;
    QString script() const override;
    int execute(const QString &script) override;

private:
    void buildTablespacePage();
    void buildDataFilePage();
    void fill();
    void kindChanged();
    void currentFileChanged();
    void setRow(int row, const DataFile &file, const QString &status);

    TTablespace *m_given;
    std::unique_ptr<TTablespace> m_copy;

    QLineEdit *m_name = nullptr;
    QLineEdit *m_blockSize = nullptr;
    QLineEdit *m_initialExtent = nullptr;
    QLineEdit *m_nextExtent = nullptr;
    QSpinBox *m_minExtents = nullptr;
    QSpinBox *m_maxExtents = nullptr;
    QLineEdit *m_pctIncrease = nullptr;
    QSpinBox *m_minExtlen = nullptr;
    QComboBox *m_status = nullptr;
    QComboBox *m_contents = nullptr;
    QComboBox *m_logging = nullptr;
    QCheckBox *m_forceLogging = nullptr;
    QComboBox *m_extentManagement = nullptr;
    QComboBox *m_allocation = nullptr;
    QComboBox *m_segmentSpace = nullptr;
    QCheckBox *m_compress = nullptr;
    QComboBox *m_retention = nullptr;
    QCheckBox *m_bigFile = nullptr;
    QTableWidget *m_files = nullptr;
    QPushButton *m_addFile = nullptr;
    QPushButton *m_editFile = nullptr;
    QPushButton *m_deleteFile = nullptr;
};

class OraSession;
// "Create Tablespace": the dialog on a new tablespace of the session; true when it was created.
bool CreateTablespace(OraSession *session, const TMessageBoxFn &messageBox = {}, QWidget *parent = nullptr);
