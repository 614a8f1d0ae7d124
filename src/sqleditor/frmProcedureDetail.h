// The "New Object" dialog: names a new procedure, package, function or type under a schema.
#pragma once

#include "model/OraProcSource.h"
#include "shell/MessageBox.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;

class TProcedureDetailFrm : public QDialog
{
    Q_OBJECT
public:
    explicit TProcedureDetailFrm(QWidget *parent = nullptr);
    ~TProcedureDetailFrm() override;

    // The context's owner and kind preset; the users of the session listed as schemas.
    void Init(const TProcSource &context);
    void SetMessageBox(TMessageBoxFn fn) { m_messageBox = std::move(fn); }

    // The new object (exists flag clear) on the context's session; nothing when cancelled.
    static std::unique_ptr<TProcSource> Run(const TProcSource &context, QWidget *parent = nullptr);

    // What "Ok" makes of the boxes; nothing (with the warning shown) when the name is empty.
    std::unique_ptr<TProcSource> Accept();

    QComboBox *Schema() const { return m_schema; }
    QComboBox *ObjectType() const { return m_type; }
    QLineEdit *ObjectName() const { return m_name; }

private:
    OraSession *m_session = nullptr;
    QComboBox *m_schema = nullptr;
    QComboBox *m_type = nullptr;
    QLineEdit *m_name = nullptr;
    std::unique_ptr<TProcSource> m_result;
    TMessageBoxFn m_messageBox;
};
