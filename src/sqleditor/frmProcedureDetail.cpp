/*
 * Asks for the schema, kind and name of a new object and turns them into a TProcSource. Run builds
 * the dialog, Init fills its boxes from the context, and Ok calls Accept, whose result waits in
 * m_result until Run moves it out to the caller. The dialog only describes the object; it sends no
 * statement that creates it. The session pointer is borrowed from the context and handed on in the
 * result, so the session has to outlive both.
 */
#include "sqleditor/frmProcedureDetail.h"

#include "platform/FormSetup.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"
#include "shell/GenelDM.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

struct TKindName
{
    const char *text;
    TCodeType type;
};
// The order here is the order of the list on screen, and the first row is what Init falls back on.
constexpr TKindName kKinds[]
    = {{"Procedure", ctProcedure}, {"Package", ctPackage}, {"Function", ctFunction}, {"Type", ctType}};

} // namespace

TProcedureDetailFrm::TProcedureDetailFrm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ProcedureDetailFrm"));
    setWindowTitle(QStringLiteral("New Object"));
    auto *form = new QFormLayout(this);
    m_schema = new QComboBox(this);
    m_schema->setObjectName(QStringLiteral("cbSchema"));
    m_schema->setEditable(true);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("cbObjectType"));
    // The kind travels as item data, so Init and Accept find it by value and not by caption.
    for (const TKindName &k : kKinds)
        m_type->addItem(QLatin1String(k.text), int(k.type));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edtObjectName"));
    auto label = [this](const char *name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    form->addRow(label("lblSchema", QStringLiteral("Schema :")), m_schema);
    form->addRow(label("lblObjectType", QStringLiteral("Object Type :")), m_type);
    form->addRow(label("lblObjectName", QStringLiteral("Object Name :")), m_name);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // The assignment is also the test: a null result leaves the dialog open with the boxes as
        // typed.
        if ((m_result = Accept()))
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TProcedureDetailFrm::~TProcedureDetailFrm() = default;

void TProcedureDetailFrm::Init(const TProcSource &context)
{
    PrepareForm(this);
    m_session = context.Session;
    if (dmGenel && m_session) {
        try {
            dmGenel->OpenLookups(m_session);
            if (OraQuery *users = dmGenel->qSchema())
                for (users->first(); !users->eof(); users->next())
                    m_schema->addItem(users->text(QStringLiteral("USERNAME")));
        } catch (const OraError &) {
            // Without the list the owner is typed.
        }
    }
    // Set after the list is filled, because the first item added to an empty box becomes current
    // and would replace the text.
    m_schema->setCurrentText(context.Owner);
    // findData gives -1 for a kind that is not listed, which then shows as Procedure.
    const int index = m_type->findData(int(context.CodeType));
    m_type->setCurrentIndex(index < 0 ? 0 : index);
}

std::unique_ptr<TProcSource> TProcedureDetailFrm::Accept()
{
    // Unquoted names are stored in capitals: the dictionary is read with the same spelling.
    const QString name = m_name->text().trimmed().toUpper();
    if (name.isEmpty()) {
        ShowMessageBox(m_messageBox, this, QMessageBox::Warning, QStringLiteral("Warning"),
            QStringLiteral("Object Name must be specified"));
        return nullptr;
    }
    // With " scott " and "my_proc" typed, the result carries SCOTT and MY_PROC.
    auto source = std::make_unique<TProcSource>();
    source->Session = m_session;
    source->Owner = m_schema->currentText().trimmed().toUpper();
    source->Name = name;
    source->CodeType = TCodeType(m_type->currentData().toInt());
    return source;
}

std::unique_ptr<TProcSource> TProcedureDetailFrm::Run(const TProcSource &context, QWidget *parent)
{
    TProcedureDetailFrm dialog(parent);
    dialog.Init(context);
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    // A member is not moved implicitly on return, and a unique_ptr cannot be copied.
    return std::move(dialog.m_result);
}
