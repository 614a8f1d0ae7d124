#include "browser/directories/frmDirectoryProperties.h"

#include "browser/BrowserQueries.h"
#include "browser/commands/frmTableEvents.h"
#include "dbaccess/Translate.h"
#include "model/OraDirectory.h"
#include "platform/FormSetup.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>

TDirectoryPropertiesFrm::TDirectoryPropertiesFrm(QWidget *parent)
    : TObjectPropertiesFrm(okDirectories, QStringLiteral("Directory Description"), parent)
{
    setObjectName(QStringLiteral("DirectoryPropertiesFrm"));
    Tabs()->setObjectName(QStringLiteral("pcDirectoryProperties"));
    QWidget *page = addPage("tsDirectoryDetails", QStringLiteral("Properties"));
    addCommand(page, "btnCreateDirectory", QStringLiteral("Create Directory"), QStringLiteral("document-new"),
        [this] {
            TDBDirectory directory;
            directory.Session = Session();
            if (TDirectoryDetailFrm::Run(&directory, MessageBoxFn()))
                refreshKind(okDirectories);
        });
    addCommand(page, "btnAlterDirectory", QStringLiteral("Alter Directory"),
        QStringLiteral("document-properties"), [this] {
            if (m_directory && !m_directory->Name.isEmpty()
                && TDirectoryDetailFrm::Run(m_directory.get(), MessageBoxFn()))
                refreshKind(okDirectories);
        });
    addCommand(
        page, "btnDropDirectory", QStringLiteral("Drop Directory"), QStringLiteral("edit-delete"), [this] {
            if (!m_directory || m_directory->Name.isEmpty())
                return;
            if (TSchemaPublicEventFrm::Run(*m_directory, ccDrop, this))
                refreshKind(okDirectories);
        });
    addSeparator(page);
    addCommand(page, "btnRefreshDirectory", QStringLiteral("Refresh Directory"),
        QStringLiteral("view-refresh"), [this] { Refresh(); });
    addFields(page, {{"edtName", QStringLiteral("Name :")}, {"edtPath", QStringLiteral("Path :")}});
    page->layout()->addWidget(new QWidget(page));
    // Directory grants are READ and WRITE ON DIRECTORY: the grid shows them, the script grants them.
    addGrid(page, "gridGrants",
        {{QStringLiteral("GRANTEE"), QStringLiteral("Grant To")},
            {QStringLiteral("PRIVILEGE"), QStringLiteral("Privilege")},
            {QStringLiteral("GRANTABLE"), QStringLiteral("Grantable")},
            {QStringLiteral("GRANTOR"), QStringLiteral("Grantor")}});
    page = addPage("tsDirectoryScripts", QStringLiteral("Scripts"), false);
    m_script = addScript(page, "redtDDL");
    PrepareForm(this);
}

TDirectoryPropertiesFrm::~TDirectoryPropertiesFrm()
{
    detachGrids();
}

void TDirectoryPropertiesFrm::Refresh()
{
    detachGrids();
    m_directory = std::make_unique<TDBDirectory>();
    m_directory->Session = Session();
    m_directory->Name = ObjectName;
    m_directory->Owner = SchemaName;
    bool found = false;
    guarded([this, &found] { found = m_directory->Load(); });
    if (!found)
        m_directory->Name.clear();
    const TDBDirectory &d = *m_directory;
    setDescription(d.Name.isEmpty() ? QString() : d.GetStatusText());
    setField("edtName", d.Name);
    setField("edtPath", d.Path);
    showRows("gridGrants", d.Grants ? d.Grants->GrantRows.get() : nullptr);
    setScript(m_script, d.Name.isEmpty() ? QString() : d.GetCreateScript() + d.GetGrantScript());
}

// ---------------------------------------------------------------- dialog

TDirectoryDetailFrm::TDirectoryDetailFrm(TDBDirectory *directory, QWidget *parent)
    : TObjectDetailDlg("DirectoryDetailFrm", parent)
    , m_directory(directory)
{
    QWidget *page = addPage("tsDirectory", QStringLiteral("Directory"));
    m_name = NameBox(page, "edtName");
    m_path = new QLineEdit(page);
    m_path->setObjectName(QStringLiteral("edtPath"));
    form(page)->addRow(QStringLiteral("Name :"), m_name);
    form(page)->addRow(QStringLiteral("Path :"), m_path);
    finishPages();
    setWindowTitle(directory->Name.isEmpty() ? QStringLiteral("Create Database Directory ")
                                             : QStringLiteral("Alter Database Directory ") + directory->Name);
    m_name->setText(directory->Name);
    m_path->setText(directory->Path);
    m_name->setEnabled(directory->Name.isEmpty());
    resize(460, 200);
}

bool TDirectoryDetailFrm::Run(TDBDirectory *directory, const TMessageBoxFn &messageBox)
{
    TDirectoryDetailFrm dialog(directory);
    dialog.SetMessageBox(messageBox);
    return dialog.RunModal();
}

bool TDirectoryDetailFrm::validate()
{
    if (m_name->text().trimmed().isEmpty()) {
        warn(TranslateString(
            QStringLiteral("strDirectoryNameRequired"), QStringLiteral("Directory Name must be specified")));
        return false;
    }
    if (m_path->text().trimmed().isEmpty()) {
        warn(TranslateString(
            QStringLiteral("strDirectoryPathRequired"), QStringLiteral("Directory Path must be specified")));
        return false;
    }
    m_directory->Name = m_name->text().trimmed();
    m_directory->Path = m_path->text().trimmed();
    return true;
}

QString TDirectoryDetailFrm::script() const
{
    return m_directory->GetCreateScript();
}

int TDirectoryDetailFrm::execute(const QString &script)
{
    return m_directory->ExecuteCreate(script);
}
