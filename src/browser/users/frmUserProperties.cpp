/*
 * Shows one database user in a browser pane and offers a tabbed dialog that creates or alters one.
 * The pane loads a TUser by ObjectName in Refresh; fill then copies its attributes into fields and
 * lends its role, privilege and quota rows to the grids, so the grids have to let go of those rows
 * before the TUser is destroyed. The dialog fills its controls from the TUser it is given, and
 * validate copies them into a separate TUser, m_edited. Both script and execute work through that
 * copy, so validate has to succeed before either is called.
 */
#include "browser/users/frmUserProperties.h"

#include "browser/BrowserQueries.h"
#include "browser/commands/frmTableEvents.h"
#include "dbaccess/Translate.h"
#include "model/OraUser.h"
#include "platform/FormSetup.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// The field and grid names given here are the keys that fill passes to setField and showRows, so a
// renamed one has to change in both places.
TUserPropertiesFrm::TUserPropertiesFrm(QWidget *parent)
    : TObjectPropertiesFrm(okUsers, QStringLiteral("User Description"), parent)
{
    setObjectName(QStringLiteral("UserPropertiesFrm"));
    Tabs()->setObjectName(QStringLiteral("pcUserProperties"));
    QWidget *page = addPage("tsUserDetails", QStringLiteral("Properties"));
    addCommand(page, "btnCreateUser", QStringLiteral("Create User"), QStringLiteral("document-new"), [this] {
        // Only the session is set: the blank name is what puts the dialog into create mode.
        TUser user;
        user.Session = Session();
        if (TUserDetailFrm::Run(&user, MessageBoxFn()))
            refreshKind(okUsers);
    });
    addCommand(
        page, "btnAlterUser", QStringLiteral("Alter User"), QStringLiteral("document-properties"), [this] {
            // The dialog reads the pane's own TUser but writes its input to a copy, so a cancelled
            // edit leaves the pane's data as it was. The name test matters because a blank name
            // would open the dialog in create mode.
            if (m_user && !m_user->Name.isEmpty() && TUserDetailFrm::Run(m_user.get(), MessageBoxFn()))
                refreshKind(okUsers);
        });
    addCommand(page, "btnDropUser", QStringLiteral("Drop User"), QStringLiteral("edit-delete"), [this] {
        // There is no TUser before the first Refresh, and its name is blank when the load found
        // nothing; neither leaves anything to drop.
        if (!m_user || m_user->Name.isEmpty())
            return;
        if (TSchemaPublicEventFrm::Run(*m_user, ccDrop, this))
            refreshKind(okUsers);
    });
    addSeparator(page);
    addCommand(page, "btnRefreshUser", QStringLiteral("Refresh User"), QStringLiteral("view-refresh"),
        [this] { fill(); });
    addFields(page,
        {{"edtUserId", QStringLiteral("User ID :")}, {"edtUserName", QStringLiteral("User Name :")},
            {"edtDefaultTablespace", QStringLiteral("Default Tablespace :")},
            {"edtTemporaryTablespace", QStringLiteral("Temporary Tablespace :")},
            {"edtProfile", QStringLiteral("Profile :")}, {"edtDateCreated", QStringLiteral("Date Created :")},
            {"edtAccountIsLocked", QStringLiteral("Account is Locked :")},
            {"edtPasswordExpireDate", QStringLiteral("Password Expire Date :")},
            {"edtLockDate", QStringLiteral("Lock Date :")},
            {"edtExternalName", QStringLiteral("External Name :")},
            {"edtInitialResourceGroup", QStringLiteral("Initial Resource Consumer Group:")}});
    page->layout()->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    page = addPage("tsUserRoles", QStringLiteral("Roles"), false);
    addGrid(page, "gridRoles",
        {{QStringLiteral("role"), QStringLiteral("Role Name")},
            {QStringLiteral("granted"), QStringLiteral("Granted")},
            {QStringLiteral("ADMIN_OPTION"), QStringLiteral("Admin")},
            {QStringLiteral("DEFAULT_ROLE"), QStringLiteral("Default")}});
    page = addPage("tsSystemPrivileges", QStringLiteral("Privileges"), false);
    addGrid(page, "gridPrivileges",
        {{QStringLiteral("name"), QStringLiteral("Privilege")},
            {QStringLiteral("GRANTED"), QStringLiteral("Granted")},
            {QStringLiteral("ADMIN_OPTION"), QStringLiteral("Admin Option")}});
    page = addPage("tsUserQuotas", QStringLiteral("Quotas"), false);
    addGrid(page, "gridQuotas",
        {{QStringLiteral("TABLESPACE_NAME"), QStringLiteral("Tablespace")},
            {QStringLiteral("UNL"), QStringLiteral("Unlimited")},
            {QStringLiteral("AMT"), QStringLiteral("Quota")},
            {QStringLiteral("UNIT"), QStringLiteral("Unit")}});
    page = addPage("tsSequenceScripts", QStringLiteral("Scripts"), false);
    m_script = addScript(page, "redtDDL");
    PrepareForm(this);
}

TUserPropertiesFrm::~TUserPropertiesFrm()
{
    // The grids show rows that m_user owns, and m_user is destroyed before the base class and its
    // widgets, so the grids are released first.
    detachGrids();
}

// Replaces the held TUser with one read afresh for ObjectName and redraws the whole pane from it.
void TUserPropertiesFrm::Refresh()
{
    // Has to come before the assignment below, which frees the old TUser together with the rows
    // the grids still show.
    detachGrids();
    m_user = std::make_unique<TUser>();
    m_user->Session = Session();
    m_user->Name = ObjectName;
    // Starts as false so that a load that fails part way counts as not found.
    bool found = false;
    guarded([this, &found] { found = m_user->Load(); });
    // A blank name is the pane's mark for "no user": the description and script below turn empty,
    // and the Alter and Drop commands do nothing.
    if (!found)
        m_user->Name.clear();
    setDescription(m_user->Name.isEmpty() ? QString() : m_user->GetStatusText());
    setScript(m_script, m_user->Name.isEmpty() ? QString() : m_user->GetCreateScript());
    fill();
}

// Redraws from the TUser already in memory; it reads nothing from the server itself.
void TUserPropertiesFrm::fill()
{
    // The refresh button can call this before the first Refresh has made a TUser.
    if (!m_user)
        return;
    const TUser &u = *m_user;
    setField("edtUserId", u.UserId);
    setField("edtUserName", u.Name);
    setField("edtDefaultTablespace", u.DefaultTablespace);
    setField("edtTemporaryTablespace", u.TemporaryTablespace);
    setField("edtProfile", u.Profile);
    setField("edtDateCreated", u.Created);
    setField("edtAccountIsLocked", u.AccountStatus);
    setField("edtPasswordExpireDate", u.ExpiryDate);
    setField("edtLockDate", u.LockDate);
    setField("edtExternalName", u.ExternalName);
    setField("edtInitialResourceGroup", u.ConsumerGroup);
    // The grids get bare pointers while the lists in m_user keep ownership. A list that is absent
    // passes null, so its grid has no rows to show.
    showRows("gridRoles", u.Roles ? u.Roles->Rows.get() : nullptr);
    showRows("gridPrivileges", u.Privileges ? u.Privileges->Rows.get() : nullptr);
    showRows("gridQuotas", u.Quotas ? u.Quotas->Rows.get() : nullptr);
}

// ---------------------------------------------------------------- dialog

namespace {

// These values index m_grids and also select the column rules in isFlag, so their order and the
// array's size of 3 belong together.
enum { gridRoles, gridPrivileges, gridQuotas };

// Every column but the first holds "YES"/"NO" as a check box, except the quota's amount and unit.
bool isFlag(int which, int column)
{
    // For example, column 1 of the quotas (unlimited) is a flag but columns 2 and 3 are text,
    // while column 3 of the roles (default) is a flag.
    return column > 0 && !(which == gridQuotas && column >= 2);
}

// Collects one column of a row set as a list for a combo box, in row order and with duplicates
// kept.
QStringList textsOf(const RecordTable *rows, const QString &field)
{
    QStringList out;
    // Null rows or an unknown field both give -1, which stops the loop before its first pass and
    // yields an empty list.
    const int f = rows ? rows->fieldIndex(field) : -1;
    for (int r = 0; f >= 0 && r < rows->recordCount(); ++r)
        out << rows->rowText(r, f);
    return out;
}

} // namespace

// The mode is settled once, from whether the given user has a name, and later typing in the name
// box does not change it. The given TUser must outlive the dialog, which keeps only a pointer to
// it.
TUserDetailFrm::TUserDetailFrm(TUser *user, QWidget *parent)
    : TObjectDetailDlg("UserDetailFrm", parent)
    , m_user(user)
    , m_edited(std::make_unique<TUser>())
    , m_create(user->Name.isEmpty())
{
    m_edited->Session = user->Session;
    QWidget *page = addPage("tsUser", QStringLiteral("User"));
    QFormLayout *f = form(page);
    m_name = new QLineEdit(page);
    m_name->setObjectName(QStringLiteral("edtUserName"));
    m_name->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-zA-Z0-9_]+")), m_name));
    m_password = new QLineEdit(page);
    m_password->setObjectName(QStringLiteral("edtNewPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_confirm = new QLineEdit(page);
    m_confirm->setObjectName(QStringLiteral("edtConfirmPassword"));
    m_confirm->setEchoMode(QLineEdit::Password);
    m_expired = new QCheckBox(QStringLiteral("Password expired (user must change next login)"), page);
    m_expired->setObjectName(QStringLiteral("chkPasswordExpired"));
    m_locked = new QCheckBox(QStringLiteral("Account Is Locked"), page);
    m_locked->setObjectName(QStringLiteral("chkAccountLocked"));
    // The boxes are editable so that they can show and accept a value missing from the list, as
    // happens when a lookup could not be read. Index -1 leaves them blank instead of preselecting
    // the first item.
    const auto lookup = [page](const char *name, const QStringList &items) {
        auto *box = new QComboBox(page);
        box->setObjectName(QLatin1String(name));
        box->setEditable(true);
        box->addItems(items);
        box->setCurrentIndex(-1);
        return box;
    };
    QStringList tablespaces;
    QStringList temporary;
    QStringList profiles;
    // A failed lookup only warns and the dialog still opens. Lists read before the error are kept:
    // if the profiles fail, the temporary tablespaces are still offered, but the profile box stays
    // without items.
    try {
        if (user->Session) {
            temporary = textsOf(user->GetTemporaryTablespaces().get(), QStringLiteral("TABLESPACE_NAME"));
            profiles = textsOf(user->GetProfiles().get(), QStringLiteral("PROFILE"));
            // In create mode the lists are read for a user of no name: everything, nothing granted.
            user->Roles->Session = user->Privileges->Session = user->Quotas->Session = user->Session;
            // When altering, the lists are not loaded here; the grids use the rows the given user
            // already carries.
            if (m_create) {
                user->Roles->Load();
                user->Privileges->Load();
                user->Quotas->Load();
            }
        }
    } catch (const OraError &e) {
        warn(e.message());
    }
    // The quota rows list the tablespaces by name, so they also supply the choices for the default
    // tablespace without another query.
    tablespaces = textsOf(user->Quotas->Rows.get(), QStringLiteral("TABLESPACE_NAME"));
    m_tablespace = lookup("lcTablespace", tablespaces);
    m_temporary = lookup("lcTemporaryTablespace", temporary);
    m_profile = lookup("lcProfile", profiles);
    f->addRow(QStringLiteral("User Name :"), m_name);
    f->addRow(QStringLiteral("New Password :"), m_password);
    f->addRow(QStringLiteral("Confirm Password :"), m_confirm);
    f->addRow(m_expired);
    f->addRow(m_locked);
    f->addRow(QStringLiteral("Default Tablespace :"), m_tablespace);
    f->addRow(QStringLiteral("Temporary Tablespace :"), m_temporary);
    f->addRow(QStringLiteral("Resource Profile :"), m_profile);

    m_grids[gridRoles] = addGrid("tsRoles", QStringLiteral("Roles"), "gridRoles",
        {QStringLiteral("Role Name"), QStringLiteral("Granted"), QStringLiteral("Admin"),
            QStringLiteral("Default")});
    m_grids[gridPrivileges]
        = addGrid("tsSystemPrivileges", QStringLiteral("System Privileges"), "gridPrivileges",
            {QStringLiteral("Privilege"), QStringLiteral("Granted"), QStringLiteral("Admin Option")});
    m_grids[gridQuotas] = addGrid("tsQuotas", QStringLiteral("Quotas"), "gridQuotas",
        {QStringLiteral("Tablespace"), QStringLiteral("Unlimited"), QStringLiteral("Quota"),
            QStringLiteral("Unit")});
    finishPages();

    // The + binds tighter than the ?:, so the name is appended to the alter title only.
    setWindowTitle(m_create ? QStringLiteral("Create User ") : QStringLiteral("Alter User ") + user->Name);
    m_name->setText(user->Name);
    // An existing account keeps its name, since the alter script is built for the user that was
    // passed in.
    m_name->setEnabled(m_create);
    // Only an expired account opens ticked: an expiry date alone is the profile's password lifetime.
    m_expired->setChecked(user->AccountStatus.contains(QLatin1String("EXPIRED")));
    m_locked->setChecked(user->IsLocked());
    m_tablespace->setCurrentText(user->DefaultTablespace);
    m_temporary->setCurrentText(user->TemporaryTablespace);
    m_profile->setCurrentText(user->Profile);
    // The fields are in the order of the grid's headers, because fillGrid places them by position
    // and isFlag decides by column number.
    fillGrid(gridRoles, user->Roles->Rows.get(),
        {QStringLiteral("ROLE"), QStringLiteral("GRANTED"), QStringLiteral("ADMIN_OPTION"),
            QStringLiteral("DEFAULT_ROLE")});
    fillGrid(gridPrivileges, user->Privileges->Rows.get(),
        {QStringLiteral("NAME"), QStringLiteral("GRANTED"), QStringLiteral("ADMIN_OPTION")});
    fillGrid(gridQuotas, user->Quotas->Rows.get(),
        {QStringLiteral("TABLESPACE_NAME"), QStringLiteral("UNL"), QStringLiteral("AMT"),
            QStringLiteral("UNIT")});
    resize(560, 480);
}

TUserDetailFrm::~TUserDetailFrm() = default;

// Opens the dialog modally on the given user and returns what RunModal reports; the callers
// refresh the browser only when that is true.
bool TUserDetailFrm::Run(TUser *user, const TMessageBoxFn &messageBox)
{
    TUserDetailFrm dialog(user);
    dialog.SetMessageBox(messageBox);
    return dialog.RunModal();
}

// Adds a tab holding an empty grid with one column per header. Rows come later from fillGrid, and
// the first column takes the spare width because it holds the names.
QTableWidget *TUserDetailFrm::addGrid(
    const char *page, const QString &caption, const char *name, const QStringList &headers)
{
    auto *tab = new QWidget(Pages());
    tab->setObjectName(QLatin1String(page));
    auto *layout = new QVBoxLayout(tab);
    auto *grid = new QTableWidget(0, int(headers.size()), tab);
    grid->setObjectName(QLatin1String(name));
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(grid);
    Pages()->addTab(tab, caption);
    return grid;
}

// Gives every cell an item, even where the field is missing. RowOf, SetCell and validate depend on
// this, as they use item() without testing for null.
void TUserDetailFrm::fillGrid(int which, const RecordTable *rows, const QStringList &fields)
{
    QTableWidget *grid = m_grids[which];
    const int count = rows ? rows->recordCount() : 0;
    grid->setRowCount(count);
    for (int r = 0; r < count; ++r)
        for (int c = 0; c < fields.size(); ++c) {
            const int f = rows->fieldIndex(fields.at(c));
            // A field the row set lacks reads as empty text, so a flag column of that kind comes
            // out unticked.
            const QString text = f >= 0 ? rows->rowText(r, f) : QString();
            auto *item = new QTableWidgetItem;
            if (c == 0) {
                item->setText(text);
                // The name is the key that RowOf and validate read back, so it can be selected but
                // not edited.
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            } else if (isFlag(which, c)) {
                // Leaving out the editable flag means the cell can only be ticked, never typed
                // into.
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                item->setCheckState(text == QLatin1String("YES") ? Qt::Checked : Qt::Unchecked);
            } else {
                // The quota's amount and unit keep the default item flags, which allow editing.
                item->setText(text);
            }
            grid->setItem(r, c, item);
        }
    grid->resizeColumnsToContents();
}

// Compares the whole name with case respected, so "connect" does not find "CONNECT".
int TUserDetailFrm::RowOf(int which, const QString &name) const
{
    for (int r = 0; r < m_grids[which]->rowCount(); ++r)
        if (m_grids[which]->item(r, 0)->text() == name)
            return r;
    return -1;
}

// Sets a cell as a person would, by name instead of row number. An unknown name is ignored; in a
// flag column "YES" ticks the box and any other value clears it.
void TUserDetailFrm::SetCell(int which, const QString &name, int column, const QString &value)
{
    const int r = RowOf(which, name);
    if (r < 0)
        return;
    QTableWidgetItem *item = m_grids[which]->item(r, column);
    if (isFlag(which, column))
        item->setCheckState(value == QLatin1String("YES") ? Qt::Checked : Qt::Unchecked);
    else
        item->setText(value);
}

// Checks the input first and fills m_edited only once all checks pass. The given user stays
// untouched, because the alter script is worked out by comparing the two.
bool TUserDetailFrm::validate()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        warn(TranslateString(
            QStringLiteral("strUserNameRequired"), QStringLiteral("User Name must be specified")));
        return false;
    }
    // A new account needs a password; when altering, both password boxes may stay blank and then
    // also pass the comparison below.
    if (m_create && m_password->text().isEmpty()) {
        warn(TranslateString(
            QStringLiteral("strPasswordRequired"), QStringLiteral("Password must be specified")));
        return false;
    }
    if (m_password->text() != m_confirm->text()) {
        warn(TranslateString(QStringLiteral("strPasswordsDiffer"), QStringLiteral("Passwords do not match")));
        return false;
    }
    TUser &u = *m_edited;
    u.Name = name;
    u.Password = m_password->text();
    // The expired box travels as a date: the current time when ticked, an empty string when not.
    u.ExpiryDate = m_expired->isChecked() ? QDateTime::currentDateTime().toString(Qt::ISODate) : QString();
    // The status is reduced to two values here; expiry is carried separately by ExpiryDate.
    u.AccountStatus = m_locked->isChecked() ? QStringLiteral("LOCKED") : QStringLiteral("OPEN");
    u.DefaultTablespace = m_tablespace->currentText().trimmed();
    u.TemporaryTablespace = m_temporary->currentText().trimmed();
    u.Profile = m_profile->currentText().trimmed();
    const auto checked
        = [this](int which, int r, int c) { return m_grids[which]->item(r, c)->checkState() == Qt::Checked; };
    // New lists on each call, so that validating a second time after a correction does not add the
    // same roles, privileges and quotas twice.
    u.Roles = std::make_unique<TRoleList>();
    u.Privileges = std::make_unique<TPrivList>();
    u.Quotas = std::make_unique<TQuotaList>();
    u.Roles->Session = u.Privileges->Session = u.Quotas->Session = u.Session;
    u.Roles->UserName = u.Privileges->UserName = u.Quotas->UserName = name;
    // Unticked rows are copied as well, with Granted false, so the copy states what is not held as
    // well as what is.
    for (int r = 0; r < m_grids[gridRoles]->rowCount(); ++r) {
        auto role = std::make_unique<Role>();
        role->Grantee = name;
        role->RoleName = m_grids[gridRoles]->item(r, 0)->text();
        role->Granted = checked(gridRoles, r, 1);
        role->AdminOption = checked(gridRoles, r, 2);
        role->DefaultRole = checked(gridRoles, r, 3);
        u.Roles->Add(std::move(role));
    }
    for (int r = 0; r < m_grids[gridPrivileges]->rowCount(); ++r) {
        auto priv = std::make_unique<Priv>();
        priv->Grantee = name;
        priv->PrivilegeName = m_grids[gridPrivileges]->item(r, 0)->text();
        priv->Granted = checked(gridPrivileges, r, 1);
        priv->AdminOption = checked(gridPrivileges, r, 2);
        u.Privileges->Add(std::move(priv));
    }
    for (int r = 0; r < m_grids[gridQuotas]->rowCount(); ++r) {
        auto quota = std::make_unique<Quota>();
        quota->UserName = name;
        quota->TablespaceName = m_grids[gridQuotas]->item(r, 0)->text();
        quota->Unlimited = checked(gridQuotas, r, 1);
        // Blank text converts to 0, and "100" to 100. The unit is kept apart in the next field, so
        // the amount must be a plain whole number.
        quota->QuotaAmount = m_grids[gridQuotas]->item(r, 2)->text().trimmed().toInt();
        // Upper case makes a typed "m" the same as "M".
        quota->QuotaUnit = m_grids[gridQuotas]->item(r, 3)->text().trimmed().toUpper();
        u.Quotas->Add(std::move(quota));
    }
    return true;
}

QString TUserDetailFrm::script() const
{
    // Creating needs only the copy; altering compares the copy with the user as it was loaded.
    return m_create ? m_edited->GetCreateScript() : m_edited->GetAlterScript(*m_user);
}

int TUserDetailFrm::execute(const QString &script)
{
    return m_create ? m_edited->ExecuteCreate(script) : m_edited->ExecuteAlter(script);
}
