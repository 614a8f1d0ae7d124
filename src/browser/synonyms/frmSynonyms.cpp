/*
 * Collects the settings of one new synonym and writes them into a list that the caller owns. The
 * owner and type boxes decide which objects are offered, and fillObjects queries them again on
 * each change. On execution validate must come first: it puts the synonym into the list from which
 * script then takes its statement. The list has to outlive the dialog, which keeps only a pointer
 * to it.
 */
#include "browser/synonyms/frmSynonyms.h"

#include "browser/BrowserQueries.h"
#include "dbaccess/Translate.h"
#include "model/ModelAction.h"
#include "model/OraSynonym.h"
#include "model/OraTable.h"
#include "model/OraView.h"
#include "platform/oracle/OraError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>

namespace {

// The "Type :" entries with the kind of the browser's tree each stands for (-1: none).
struct TTypeEntry
{
    const char *Caption;
    int Kind;
};
// The caption is what the user sees and Kind is stored as the item's data, which the other methods
// read back. Only okTables and okViews have their objects listed; the rest work on the name the
// list came with.
constexpr TTypeEntry kTypes[] = {{"Table", okTables}, {"View", okViews}, {"Materialized View", -1},
    {"Synonym", okSynonyms}, {"Sequence", okSequences}, {"Package", okPackages}, {"Procedure", okProcedures},
    {"Function", okFunctions}, {"Java Class", okTypes}};

} // namespace

TSynonymsFrm::TSynonymsFrm(TSynonymList *synonyms, int kind, QWidget *parent)
    : TObjectDetailDlg("SynonymsFrm", parent)
    , m_synonyms(synonyms)
{
    setWindowTitle(QStringLiteral("Create Synonym for ") + synonyms->TableName);
    QWidget *page = addPage("tsSynonym", QStringLiteral("Synonym"));
    QFormLayout *f = form(page);
    m_owner = SchemaBox(page, "lcOwner", synonyms->Session);
    m_owner->setCurrentText(synonyms->Owner);
    m_type = new QComboBox(page);
    m_type->setObjectName(QStringLiteral("cbType"));
    for (const TTypeEntry &t : kTypes)
        m_type->addItem(QLatin1String(t.Caption), t.Kind);
    // findData gives -1 for a kind that is not in the table, and qMax turns that into entry 0,
    // "Table".
    m_type->setCurrentIndex(qMax(0, m_type->findData(kind)));
    m_objects = new QListWidget(page);
    m_objects->setObjectName(QStringLiteral("lbObjects"));
    m_linkType = new QComboBox(page);
    m_linkType->setObjectName(QStringLiteral("cbLinkType"));
    m_linkType->addItems({QStringLiteral("Local"), QStringLiteral("Remote")});
    m_link = new QLineEdit(page);
    m_link->setObjectName(QStringLiteral("edtDBLink"));
    // Matches the link type's first entry, "Local"; choosing "Remote", index 1, enables the box.
    m_link->setEnabled(false);
    m_public = new QCheckBox(page);
    m_public->setObjectName(QStringLiteral("cbPublic"));
    m_name = ::NameBox(page, "edtSynonymName");
    f->addRow(QStringLiteral("Owner :"), m_owner);
    f->addRow(QStringLiteral("Type :"), m_type);
    f->addRow(QStringLiteral("Object :"), m_objects);
    f->addRow(QStringLiteral("Link Type :"), m_linkType);
    f->addRow(QStringLiteral("DB Link :"), m_link);
    f->addRow(QStringLiteral("Make Public :"), m_public);
    f->addRow(QStringLiteral("Name :"), m_name);
    finishPages();
    // Connected only after the boxes have their starting values, so setting those does not query
    // the objects; the single call below does it once.
    connect(m_linkType, &QComboBox::currentIndexChanged, this,
        [this](int index) { m_link->setEnabled(index == 1); });
    connect(m_owner, &QComboBox::currentTextChanged, this, [this] { fillObjects(); });
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] { fillObjects(); });
    fillObjects();
    resize(440, 460);
}

bool TSynonymsFrm::Run(TSynonymList *synonyms, int kind, const TMessageBoxFn &messageBox)
{
    TSynonymsFrm dialog(synonyms, kind);
    dialog.SetMessageBox(messageBox);
    return dialog.RunModal();
}

void TSynonymsFrm::fillObjects()
{
    m_objects->clear();
    const int kind = m_type->currentData().toInt();
    const QString owner = m_owner->currentText().trimmed();
    // For other kinds the list box stays empty, and validate then falls back on the list's
    // TableName.
    if ((kind != okTables && kind != okViews) || owner.isEmpty())
        return;
    const QString sql = kind == okTables ? GetTableListQuery(owner) : GetViewListQuery(owner);
    const QString field = kind == okTables ? QStringLiteral("TABLE_NAME") : QStringLiteral("VIEW_NAME");
    try {
        const std::unique_ptr<RecordTable> rows = QueryIntoTable(m_synonyms->Session, sql);
        const int f = rows->fieldIndex(field);
        // A negative index means the result has no such column, and the loop then adds nothing.
        for (int r = 0; f >= 0 && r < rows->recordCount(); ++r)
            m_objects->addItem(rows->rowText(r, f));
    } catch (const OraError &e) {
        warn(e.message());
    }
    // Preselects the object the dialog was opened for. The match is exact, so EMP does not select
    // EMP_HIST, and after a change of owner or type there may be no selection at all.
    const QList<QListWidgetItem *> shown = m_objects->findItems(m_synonyms->TableName, Qt::MatchExactly);
    if (!shown.isEmpty())
        m_objects->setCurrentItem(shown.first());
}

bool TSynonymsFrm::validate()
{
    // Emptied before the checks, so a second press of the button after a failure does not add a
    // second synonym to the first.
    m_synonyms->Clear();
    if (m_name->text().trimmed().isEmpty()) {
        warn(TranslateString(
            QStringLiteral("strSynonymNameRequired"), QStringLiteral("Synonym Name must be specified")));
        return false;
    }
    const int kind = m_type->currentData().toInt();
    QString object;
    if (kind == okTables || kind == okViews) {
        if (!m_objects->currentItem()) {
            warn(TranslateString(
                QStringLiteral("strSelectObject"), QStringLiteral("You must select a object")));
            return false;
        }
        object = m_objects->currentItem()->text();
    } else {
        // Nothing can be picked for these kinds, so the target is the object the list was made
        // for. With an empty TableName this ends at the warning below.
        object = m_synonyms->TableName;
    }
    if (object.isEmpty()) {
        warn(TranslateString(QStringLiteral("strSelectObject"), QStringLiteral("You must select a object")));
        return false;
    }
    const QString targetOwner = m_owner->currentText().trimmed();
    // The list's own owner is kept when it has one, so a synonym in SCOTT can point at a table of
    // HR: Owner is SCOTT and TableOwner is HR.
    if (m_synonyms->Owner.isEmpty())
        m_synonyms->Owner = targetOwner;
    if (m_synonyms->TableName.isEmpty())
        m_synonyms->TableName = object;
    Synonym s;
    s.Owner = m_synonyms->Owner;
    s.SynonymName = m_name->text().trimmed();
    s.TableOwner = targetOwner;
    s.TableName = object;
    // Text left in the link box after switching back to "Local" is ignored.
    s.DBLink = m_linkType->currentIndex() == 1 ? m_link->text().trimmed() : QString();
    s.IsPublic = m_public->isChecked();
    m_synonyms->Add(s);
    return true;
}

QString TSynonymsFrm::script() const
{
    // Relies on validate having filled the list.
    return m_synonyms->GetCreateScript();
}

int TSynonymsFrm::execute(const QString &script)
{
    return m_synonyms->ExecuteCreate(script);
}
