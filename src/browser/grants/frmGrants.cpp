/*
 * Edits the grants of one object as a grid of grantees and privileges. The constructor fills the
 * cells from the shown grant list; validate compares the grid with that list and builds two
 * private ones, m_copy with the wanted state and m_withdrawn with the grants to revoke beforehand.
 * script joins the text of both, so it gives nothing until validate has run, and execute hands the
 * script to the shown list. The grant list passed in is held as a plain pointer and must outlive
 * the dialog.
 */
#include "browser/grants/frmGrants.h"

#include "browser/BrowserQueries.h"
#include "model/ModelAction.h"
#include "model/OraGrants.h"
#include "platform/oracle/OraError.h"
#include "shell/frmBaseform.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

const QStringList kAllPrivileges = {QStringLiteral("SELECT"), QStringLiteral("DELETE"),
    QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("ALTER"), QStringLiteral("REFERENCES"),
    QStringLiteral("INDEX"), QStringLiteral("ON COMMIT REFRESH"), QStringLiteral("QUERY REWRITE"),
    QStringLiteral("DEBUG"), QStringLiteral("FLASHBACK"), QStringLiteral("EXECUTE")};

// Runs parallel to kAllPrivileges: the constructor finds a privilege's position there and takes
// the caption at the same position here, so an entry added, removed or moved in one list needs the
// same change in the other.
const QStringList kCaptions = {QStringLiteral("Select"), QStringLiteral("Delete"), QStringLiteral("Insert"),
    QStringLiteral("Update"), QStringLiteral("Alter"), QStringLiteral("References"), QStringLiteral("Index"),
    QStringLiteral("On Commit Refresh"), QStringLiteral("Query Rewrite"), QStringLiteral("Debug"),
    QStringLiteral("Flashback"), QStringLiteral("Execute")};

// These words serve both as cell texts and as values of a grant's Grantable field, with different
// meanings. A cell YES is a grant whose Grantable is NO, and a cell GRANTABLE is a grant whose
// Grantable is YES.
const QLatin1String kNo("NO");
const QLatin1String kYes("YES");
const QLatin1String kGrantable("GRANTABLE");

// A cell's editor: the three choices in a list.
class TChoiceDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->addItems({kNo, kYes, kGrantable});
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }
};

// The grant of the object itself (not of one column) to the grantee.
Grant *objectGrant(const TGrantList &list, const QString &grantee, const QString &privilege)
{
    // Column grants are passed over because the grid has no place for them. The result points into
    // the list, so a change made through it changes the list's own record.
    for (int i = 0; i < list.Count(); ++i) {
        Grant *g = list.Items(i);
        if (g->ColumnName.isEmpty() && g->Grantee == grantee && g->Privilege == privilege)
            return g;
    }
    return nullptr;
}

} // namespace

QStringList TGrantsFrm::PrivilegesOfKind(int kind)
{
    switch (kind) {
    case okTables:
        return kAllPrivileges;
    case okViews:
        return {QStringLiteral("SELECT"), QStringLiteral("DELETE"), QStringLiteral("INSERT"),
            QStringLiteral("UPDATE"), QStringLiteral("DEBUG"), QStringLiteral("FLASHBACK")};
    case okSequences:
        return {QStringLiteral("SELECT"), QStringLiteral("ALTER")};
    case okPackages:
    case okProcedures:
    case okFunctions:
    case okTypes:
        return {QStringLiteral("DEBUG"), QStringLiteral("EXECUTE")};
    case okDirectories:
        return {QStringLiteral("READ"), QStringLiteral("WRITE")};
    // A kind without a case of its own gets the full table set.
    default:
        return kAllPrivileges;
    }
}

TGrantsFrm::TGrantsFrm(TGrantList *grants, QWidget *parent)
    : TObjectDetailDlg("GrantsFrm", parent)
    , m_grants(grants)
    , m_privileges(PrivilegesOfKind(grants->ObjectKind))
{
    setWindowTitle(
        QStringLiteral("Object Privileges for ") + grants->Owner + QLatin1Char('.') + grants->ObjectName);
    QWidget *page = addPage("tsObjectPrivileges", QStringLiteral("Object Privileges"));
    auto *object = new QLineEdit(grants->ObjectName, page);
    object->setObjectName(QStringLiteral("edtObjectName"));
    object->setReadOnly(true);
    auto *label = new QLabel(
        QStringLiteral("On ") + ObjectKindCaption(grants->ObjectKind) + QStringLiteral(" :"), page);
    label->setObjectName(QStringLiteral("lblObjectName"));
    form(page)->addRow(label, object);

    m_grid = new QTableWidget(page);
    m_grid->setObjectName(QStringLiteral("gridGrants"));
    QStringList headers {QStringLiteral("User Name")};
    for (const QString &p : m_privileges) {
        // READ and WRITE of directories are not in kAllPrivileges, so their captions are made from
        // the name itself: READ becomes Read.
        const int known = int(kAllPrivileges.indexOf(p));
        headers << (known >= 0 ? kCaptions.at(known) : p.left(1) + p.mid(1).toLower());
    }
    m_grid->setColumnCount(int(headers.size()));
    m_grid->setHorizontalHeaderLabels(headers);
    m_grid->verticalHeader()->hide();
    // A view does not take ownership of its delegate; the grid as parent is what deletes it.
    m_grid->setItemDelegate(new TChoiceDelegate(m_grid));
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
        | QAbstractItemView::EditKeyPressed);
    form(page)->addRow(m_grid);

    std::unique_ptr<RecordTable> users;
    try {
        if (grants->Session)
            users = QueryIntoTable(grants->Session,
                QStringLiteral(
                    "SELECT username name FROM all_users UNION SELECT 'PUBLIC' FROM DUAL ORDER BY 1 asc "));
    } catch (const OraError &e) {
        // After a failed query the grid has no rows. The dialog still opens, and validate then
        // copies the grants without changing one.
        warn(e.message());
    }
    const int rows = users ? users->recordCount() : 0;
    m_grid->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        auto *name = new QTableWidgetItem(users->rowText(r, 0));
        // The name cell is not editable because rowOf and validate read the grantee back from its
        // text.
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_grid->setItem(r, 0, name);
        for (int c = 0; c < m_privileges.size(); ++c)
            m_grid->setItem(r, c + 1, new QTableWidgetItem(kNo));
    }
    // SetCell ignores a grant whose grantee has no row, such as a role, since the rows come from
    // the users plus PUBLIC. Such a grant is not shown, and validate carries it into the copy as
    // it is.
    for (int i = 0; i < grants->Count(); ++i) {
        const Grant *g = grants->Items(i);
        if (g->ColumnName.isEmpty())
            SetCell(g->Grantee, g->Privilege, g->Grantable == kYes ? QString(kGrantable) : QString(kYes));
    }
    // Connected only after the cells are filled, so that filling does not repaint a row for each
    // cell; the loop below paints every row once instead.
    connect(
        m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) { paintRow(item->row()); });
    for (int r = 0; r < rows; ++r)
        paintRow(r);
    m_grid->resizeColumnsToContents();
    finishPages();
    // The width follows the number of privileges up to a limit: two columns give 140 + 220 = 360,
    // while twelve would give 1460 and are held at 1100.
    resize(qMin(140 + 110 * int(m_privileges.size()), 1100), 480);
}

TGrantsFrm::~TGrantsFrm() = default;

bool TGrantsFrm::Run(TGrantList *grants, const TMessageBoxFn &messageBox)
{
    TGrantsFrm dialog(grants);
    dialog.SetMessageBox(messageBox);
    return dialog.RunModal();
}

int TGrantsFrm::rowOf(const QString &grantee) const
{
    for (int r = 0; r < m_grid->rowCount(); ++r)
        if (m_grid->item(r, 0)->text() == grantee)
            return r;
    return -1;
}

int TGrantsFrm::columnOf(const QString &privilege) const
{
    // Column 0 holds the user name, so the privilege at index 0 is in column 1. The -1 for an
    // unknown privilege must stay apart from that shift, or it would name column 0.
    const int c = int(m_privileges.indexOf(privilege.toUpper()));
    return c < 0 ? -1 : c + 1;
}

QString TGrantsFrm::Cell(const QString &grantee, const QString &privilege) const
{
    const int r = rowOf(grantee);
    const int c = columnOf(privilege);
    return r < 0 || c < 0 ? QString() : m_grid->item(r, c)->text();
}

// Returns false and changes nothing when the grantee or the privilege is not in the grid. The
// value is not checked against the three choices.
bool TGrantsFrm::SetCell(const QString &grantee, const QString &privilege, const QString &value)
{
    const int r = rowOf(grantee);
    const int c = columnOf(privilege);
    if (r < 0 || c < 0)
        return false;
    m_grid->item(r, c)->setText(value);
    return true;
}

// Highlights the whole row when at least one of its privileges is granted, and clears the colour
// again when the last one goes back to NO.
void TGrantsFrm::paintRow(int row)
{
    bool any = false;
    for (int c = 1; c < m_grid->columnCount(); ++c)
        any = any || (m_grid->item(row, c) && m_grid->item(row, c)->text() != kNo);
    // Setting a background makes the grid emit itemChanged, which is connected to this method;
    // without the block it would call itself again for each cell.
    const QSignalBlocker block(m_grid);
    for (int c = 0; c < m_grid->columnCount(); ++c)
        if (QTableWidgetItem *item = m_grid->item(row, c))
            item->setBackground(any ? QBrush(QColor(255, 255, 160)) : QBrush());
}

// Rebuilds both lists from the shown grants on each call, so a repeated attempt does not build on
// the result of the one before. It accepts every grid.
bool TGrantsFrm::validate()
{
    // A copy of its own records: the dialog's changes reach the shown list only through the
    // dictionary, after the script ran.
    const auto emptyCopy = [this] {
        auto list = std::make_unique<TGrantList>();
        list->Session = m_grants->Session;
        list->Owner = m_grants->Owner;
        list->ObjectName = m_grants->ObjectName;
        list->ObjectKind = m_grants->ObjectKind;
        return list;
    };
    m_copy = emptyCopy();
    m_withdrawn = emptyCopy();
    for (int i = 0; i < m_grants->Count(); ++i)
        m_copy->Add(*m_grants->Items(i));
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QString grantee = m_grid->item(r, 0)->text();
        for (int c = 0; c < m_privileges.size(); ++c) {
            const QString cell = m_grid->item(r, c + 1)->text();
            if (Grant *g = objectGrant(*m_copy, grantee, m_privileges.at(c))) {
                // The option can only be dropped by a revoke followed by a new grant. For a cell
                // changed from GRANTABLE to YES, m_withdrawn gets the grant with an empty
                // Grantable, the mark for a revoke, and the line below sets the copy's Grantable
                // to NO, which grants it again without the option.
                if (cell == kYes && g->Grantable == kYes) {
                    Grant revoke = *g;
                    revoke.Grantable.clear();
                    m_withdrawn->Add(revoke);
                }
                // A cell of NO empties Grantable, so the record stays in the copy as a revoke and
                // must not be removed from it.
                g->Grantable = cell == kGrantable ? QString(kYes) : cell == kYes ? QString(kNo) : QString();
            } else if (cell != kNo) {
                Grant add;
                add.Grantor = m_grants->Owner;
                add.TableSchema = m_grants->Owner;
                add.Grantee = grantee;
                add.TableName = m_grants->ObjectName;
                add.Privilege = m_privileges.at(c);
                add.Grantable = cell == kGrantable ? QString(kYes) : QString(kNo);
                add.Hierarchy = kNo;
                m_copy->Add(add);
            }
        }
    }
    return true;
}

QString TGrantsFrm::script() const
{
    if (!m_copy)
        return QString();
    // The order matters: the revokes have to run before the grants, or they would take away what
    // was just granted again.
    return (m_withdrawn ? m_withdrawn->GetScript() : QString()) + m_copy->GetScript();
}

int TGrantsFrm::execute(const QString &script)
{
    return m_grants->ExecuteScript(script);
}
