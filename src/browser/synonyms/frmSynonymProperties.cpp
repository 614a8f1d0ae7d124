/*
 * Shows one synonym at a time and offers commands to create, drop and reload it. Refresh builds a
 * new TSynonyms from the pane's session, name and owner, loads it and copies the result into the
 * fields and the script box. A synonym without a target counts as not found, and its emptied Name
 * is what blanks the pane and disarms the drop command. Create and drop end by refreshing both
 * synonym kinds.
 */
#include "browser/synonyms/frmSynonymProperties.h"

#include "browser/BrowserQueries.h"
#include "browser/commands/frmTableEvents.h"
#include "browser/synonyms/frmSynonyms.h"
#include "dbaccess/Translate.h"
#include "model/OraSynonym.h"
#include "platform/FormSetup.h"

#include <QLayout>
#include <QTabWidget>

TSynonymPropertiesFrm::TSynonymPropertiesFrm(QWidget *parent)
    : TObjectPropertiesFrm(okSynonyms, QStringLiteral("Synonym Description"), parent)
{
    setObjectName(QStringLiteral("SynonymPropertiesFrm"));
    Tabs()->setObjectName(QStringLiteral("pcSynonymProperties"));
    QWidget *page = addPage("tsSynonymDetails", QStringLiteral("Properties"));
    addCommand(
        page, "btnCreateSynonym", QStringLiteral("Create Synonym"), QStringLiteral("document-new"), [this] {
            // The list lives on this stack frame, which is enough because Run is modal. It carries
            // no TableName, so the object must be picked in the dialog.
            TSynonymList list;
            list.Session = Session();
            list.Owner = PaneOwner();
            if (TSynonymsFrm::Run(&list, okTables, MessageBoxFn()))
                refreshBothKinds();
        });
    addCommand(page, "btnDropSynonym", QStringLiteral("Drop Synonym"), QStringLiteral("edit-delete"), [this] {
        // Refresh empties Name when nothing was found, so there is nothing to drop then.
        if (!m_synonym || m_synonym->Name.isEmpty())
            return;
        if (TSchemaPublicEventFrm::Run(*m_synonym, ccDrop, this))
            refreshBothKinds();
    });
    addSeparator(page);
    addCommand(page, "btnRefreshSynonym", QStringLiteral("Refresh Synonym"), QStringLiteral("view-refresh"),
        [this] { Refresh(); });
    addFields(page,
        {{"edtOwner", QStringLiteral("Owner :")}, {"edtName", QStringLiteral("Name :")},
            {"edtObjectOwner", QStringLiteral("Object Owner :")},
            {"edtObjectName", QStringLiteral("Object Name :")},
            {"edtObjectType", QStringLiteral("Object Type :")}, {"edtDBLink", QStringLiteral("DB Link :")}});
    page->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    page = addPage("tsSynonymScripts", QStringLiteral("Scripts"), false);
    m_script = addScript(page, "redtDDL");
    PrepareForm(this);
}

// Defined here, where TSynonyms is a complete type, because the unique_ptr member has to delete
// it.
TSynonymPropertiesFrm::~TSynonymPropertiesFrm() = default;

QString TSynonymPropertiesFrm::PaneOwner() const
{
    return ObjectKind == okPublicSynonyms ? QStringLiteral("PUBLIC") : SchemaName;
}

void TSynonymPropertiesFrm::refreshBothKinds()
{
    // A public synonym stands under both kinds' lists when its owner browses them.
    refreshKind(okSynonyms);
    refreshKind(okPublicSynonyms);
}

void TSynonymPropertiesFrm::Refresh()
{
    // The old object is destroyed here, so a pointer taken from Synonym() does not survive a
    // Refresh.
    m_synonym = std::make_unique<TSynonyms>();
    m_synonym->Session = Session();
    m_synonym->Name = ObjectName;
    m_synonym->Owner = PaneOwner();
    guarded([this] { m_synonym->Load(); });
    // The name was set before loading, so it proves nothing; an empty target is the sign that the
    // load brought no synonym.
    if (m_synonym->TableName.isEmpty())
        m_synonym->Name.clear();
    const TSynonyms &s = *m_synonym;
    setDescription(s.Name.isEmpty() ? QString() : s.GetStatusText());
    // Owner was preset too and would still show for a missing synonym without this test.
    setField("edtOwner", s.Name.isEmpty() ? QString() : s.Owner);
    setField("edtName", s.Name);
    setField("edtObjectOwner", s.TableOwner);
    setField("edtObjectName", s.TableName);
    setField("edtObjectType", s.ObjectType);
    setField("edtDBLink", s.DBLink);
    setScript(m_script, s.Name.isEmpty() ? QString() : s.GetCreateScript());
}
