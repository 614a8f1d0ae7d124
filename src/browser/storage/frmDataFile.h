// The data file dialog of the tablespace dialog: one data (or temp) file's name, size, reuse and
// autoextend settings, edited in place on the caller's record. Sizes are typed in kilobytes.
#pragma once

#include "shell/MessageBox.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
struct DataFile;

class TDataFileFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TDataFileFrm(DataFile *file, QWidget *parent = nullptr);

    // The dialog on the record, modal; true when it closed with "Ok" (the record then holds the
    // boxes' values). "Cancel" leaves the record as it was.
    static bool Run(DataFile *file, const TMessageBoxFn &messageBox = {}, QWidget *parent = nullptr);

    // "Ok": false, with a warning, when the name or the size is missing.
    bool Ok();
    void SetMessageBox(TMessageBoxFn fn) { m_messageBox = std::move(fn); }

private:
    void autoExtendChanged();
    void warn(const QString &text);

    DataFile *m_file;
    TMessageBoxFn m_messageBox;
    QLineEdit *m_name;
    QLineEdit *m_size;
    QCheckBox *m_reuse;
    QCheckBox *m_autoExtend;
    QLineEdit *m_nextSize;
    QCheckBox *m_unlimited;
    QLineEdit *m_maxSize;
};
