// The directory pane (one directory object: its path, the grants on it, its script) and the
// dialog that creates or re-points a directory through TDBDirectory.
#pragma once

#include "browser/sequences/ObjectForms.h"

#include <memory>

class QLineEdit;
class TDBDirectory;

class TDirectoryPropertiesFrm : public TObjectPropertiesFrm
{
    Q_OBJECT
public:
    explicit TDirectoryPropertiesFrm(QWidget *parent = nullptr);
    ~TDirectoryPropertiesFrm() override;

    void Refresh() override;
    TDBDirectory *Directory() const { return m_directory.get(); }

private:
    std::unique_ptr<TDBDirectory> m_directory;
};

class TDirectoryDetailFrm : public TObjectDetailDlg
{
    Q_OBJECT
public:
    explicit TDirectoryDetailFrm(TDBDirectory *directory, QWidget *parent = nullptr);

    static bool Run(TDBDirectory *directory, const TMessageBoxFn &messageBox = {});

protected:
    bool validate() override;
    QString script() const override;
    int execute(const QString &script) override;

private:
    TDBDirectory *m_directory;
    QLineEdit *m_name;
    QLineEdit *m_path;
};
