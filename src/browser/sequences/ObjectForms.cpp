/*
 * Holds the common half of the object panes and dialogs; reading an object and rendering its SQL
 * are left to the derived classes. A derived pane adds pages, fields and grids under string names,
 * LoadObject stores which object to show and calls Refresh, and values reach the controls through
 * setField and showRows by those same names. Grids mostly borrow rows from the model object's
 * lists, so a grid has to let go of its rows before they are cleared or freed. A dialog adds its
 * own pages first and calls finishPages last; opening the DDL page and pressing Execute both run
 * validate before script, because script renders what validate copied into the object.
 */
#include "browser/sequences/ObjectForms.h"

#include "browser/BrowserIcons.h"
#include "browser/BrowserQueries.h"
#include "browser/commands/frmTableEvents.h"
#include "browser/frmSchemaBrowser.h"
#include "browser/grants/frmGrants.h"
#include "browser/synonyms/frmSynonyms.h"
#include "dbaccess/DBQuery.h"
#include "dbaccess/Translate.h"
#include "model/OraGrants.h"
#include "model/OraSynonym.h"
#include "platform/FormSetup.h"
#include "platform/RecordTable.h"
#include "platform/oracle/OraError.h"
#include "shell/DataSetModel.h"
#include "shell/GenelDM.h"
#include "shell/Icons.h"
#include "shell/SqlTextView.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The form rows' labels take their names from the boxes they label ("edtPath" gives "lblPath"),
// so the interface language finds them.
void nameLabels(QWidget *form)
{
    static const QRegularExpression prefix(QStringLiteral("^[a-z]+"));
    // Labels that already have a name keep it. objectName() returns a copy, so remove() strips the
    // lowercase prefix from that copy and the box keeps its own name.
    for (QLabel *label : form->findChildren<QLabel *>())
        if (label->objectName().isEmpty() && label->buddy() && !label->buddy()->objectName().isEmpty())
            label->setObjectName(QStringLiteral("lbl") + label->buddy()->objectName().remove(prefix));
}

} // namespace

TObjectPropertiesFrm::TObjectPropertiesFrm(int kindIcon, const QString &designDescription, QWidget *parent)
    : TBaseform(parent)
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("Panel1"));
    auto *icon = new QLabel(header);
    icon->setObjectName(QStringLiteral("imgToolBar"));
    icon->setPixmap(KindIcon(kindIcon).pixmap(16, 16));
    m_description = new QLabel(designDescription, header);
    m_description->setObjectName(QStringLiteral("lblDescription"));
    // Plain text keeps a status line containing "<" or "&" from being read as markup.
    m_description->setTextFormat(Qt::PlainText);
    // A long status line wraps rather than widening the pane past the browser's tree.
    m_description->setWordWrap(true);
    // Ignored drops the text's width from the layout's calculation; the label takes whatever the
    // icon leaves, through its stretch of 1.
    m_description->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont bold = m_description->font();
    bold.setBold(true);
    m_description->setFont(bold);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(4, 4, 4, 4);
    headerLayout->addWidget(icon);
    headerLayout->addWidget(m_description, 1);

    m_tabs = new QTabWidget(this);
    m_tabs->setUsesScrollButtons(true);
    // Adding the first page already makes it current, so pageShown can run while a derived
    // constructor is still building its pages. An override has to cope with an empty ObjectName
    // and with grids that do not exist yet.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { pageShown(index); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(m_tabs, 1);
}

TObjectPropertiesFrm::~TObjectPropertiesFrm()
{
    // Derived members are already destroyed when this runs. A pane that owns its model object must
    // therefore call detachGrids in its own destructor, before the rows go; this call covers what
    // is still attached.
    detachGrids();
}

void TObjectPropertiesFrm::LoadObject(const QString &objectName, const QString &schemaName)
{
    show();
    move(0, 0);
    // Both names are set before Refresh, which takes no arguments and has to find the object
    // through them.
    ObjectName = objectName;
    SchemaName = schemaName;
    Refresh();
    // Called by hand because the tab widget signals only a change of page: loading another object
    // while the same page stays in front would otherwise leave that page with the previous
    // object's data.
    pageShown(m_tabs->currentIndex());
}

QString TObjectPropertiesFrm::Description() const
{
    return m_description->text();
}

// An unknown name gives an empty string, the same as a field that is empty.
QString TObjectPropertiesFrm::FieldText(const char *name) const
{
    const auto it = m_fields.find(QLatin1String(name));
    return it == m_fields.end() ? QString() : it->second->text();
}

QString TObjectPropertiesFrm::ScriptText() const
{
    // addScript only returns its box; a derived pane has to store it in m_script for this to give
    // any text.
    return m_script ? m_script->toPlainText() : QString();
}

QTableView *TObjectPropertiesFrm::Grid(const char *name) const
{
    const auto it = m_grids.find(QLatin1String(name));
    return it == m_grids.end() ? nullptr : it->second.View;
}

QAction *TObjectPropertiesFrm::Command(const char *name) const
{
    // The search goes through the whole widget tree by object name, so command names have to be
    // unique in the pane, not just on their page.
    return findChild<QAction *>(QLatin1String(name));
}

QMenu *TObjectPropertiesFrm::ObjectPopup()
{
    // Built on the first call and then reused. Commands added to the first page's toolbar after
    // that do not appear in it.
    if (m_popup)
        return m_popup;
    m_popup = new QMenu(this);
    m_popup->setObjectName(objectName() + QStringLiteral("Popup"));
    // The title is left empty and disabled here; the object's name has to be set on this first
    // action by whoever shows the menu.
    QAction *title = m_popup->addAction(QString());
    title->setEnabled(false);
    m_popup->addSeparator();
    if (QWidget *first = m_tabs->widget(0))
        if (auto *bar = first->findChild<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
            m_popup->addActions(bar->actions());
    return m_popup;
}

// With withBar the page gets one toolbar as its direct child, which is how addCommand,
// addSeparator and ObjectPopup find it again. A page made without it must not be given commands.
QWidget *TObjectPropertiesFrm::addPage(const char *name, const QString &caption, bool withBar)
{
    auto *page = new QWidget(m_tabs);
    page->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    if (withBar) {
        auto *bar = new QToolBar(page);
        bar->setObjectName(QLatin1String(name) + QStringLiteral("Bar"));
        bar->setIconSize(QSize(16, 16));
        bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        layout->addWidget(bar);
    }
    m_tabs->addTab(page, caption);
    return page;
}

QAction *TObjectPropertiesFrm::addCommand(
    QWidget *page, const char *name, const QString &caption, const QString &icon, std::function<void()> run)
{
    auto *bar = page->findChild<QToolBar *>(QString(), Qt::FindDirectChildrenOnly);
    Q_ASSERT(bar);
    QAction *a = bar->addAction(ThemeIcon(icon), caption);
    a->setObjectName(QLatin1String(name));
    a->setToolTip(caption);
    // The pane is the connection's context object, so the function, which usually captures the
    // pane, is not called once the pane is gone.
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return a;
}

void TObjectPropertiesFrm::addSeparator(QWidget *page)
{
    // Unlike addCommand, a page without a toolbar is accepted and nothing is added.
    if (auto *bar = page->findChild<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
        bar->addSeparator();
}

void TObjectPropertiesFrm::addFields(QWidget *page, const QList<QPair<const char *, QString>> &fields)
{
    auto *box = new QWidget(page);
    auto *formLayout = new QFormLayout(box);
    formLayout->setLabelAlignment(Qt::AlignRight);
    formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    for (const auto &f : fields) {
        auto *edit = new QLineEdit(box);
        edit->setObjectName(QLatin1String(f.first));
        edit->setReadOnly(true);
        edit->setMinimumWidth(160);
        auto *label = new QLabel(f.second, box);
        // Cuts exactly three characters, so field names need a three-letter prefix: "edtStatus"
        // gives "Status" and the label "lblStatus".
        label->setObjectName(QStringLiteral("lbl") + QLatin1String(f.first).mid(3));
        label->setBuddy(edit);
        formLayout->addRow(label, edit);
        m_fields[QLatin1String(f.first)] = edit;
    }
    page->layout()->addWidget(box);
}

void TObjectPropertiesFrm::setField(const char *name, const QString &text)
{
    // The name must have been registered by addFields; a wrong one is a programming error here,
    // not an empty result as in FieldText.
    const auto it = m_fields.find(QLatin1String(name));
    Q_ASSERT(it != m_fields.end());
    it->second->setText(text);
    // Setting the text leaves the cursor at its end, which would scroll a long value so that only
    // its tail shows.
    it->second->setCursorPosition(0);
}

QTableView *TObjectPropertiesFrm::addGrid(
    QWidget *page, const char *name, const TGridColumns &columns, QWidget *into)
{
    // Creates the entry that showRows and currentText look up later. A name may be used once per
    // pane, since a second grid of the same name would take over the entry of the first.
    TGrid &g = m_grids[QLatin1String(name)];
    g.View = new QTableView(into ? into : page);
    g.View->setObjectName(QLatin1String(name));
    g.Model = new TDataSetModel(this);
    QList<TDataSetModel::TColumn> cols;
    for (const auto &c : columns)
        cols.append({c.first, c.second});
    g.Model->SetColumns(cols);
    g.View->setModel(g.Model);
    g.View->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g.View->setSelectionBehavior(QAbstractItemView::SelectRows);
    g.View->setSelectionMode(QAbstractItemView::SingleSelection);
    g.View->setAlternatingRowColors(true);
    g.View->verticalHeader()->setDefaultSectionSize(g.View->fontMetrics().height() + 6);
    g.View->verticalHeader()->hide();
    g.View->horizontalHeader()->setStretchLastSection(true);
    // A grid put into another widget is only parented to it; the caller places it in that widget's
    // layout.
    if (!into)
        page->layout()->addWidget(g.View);
    return g.View;
}

void TObjectPropertiesFrm::showRows(const char *name, DataSet *rows)
{
    const auto it = m_grids.find(QLatin1String(name));
    Q_ASSERT(it != m_grids.end());
    TGrid &g = it->second;
    // The model moves to the new rows before the owned table is released, so it never points at a
    // freed table. The owned table survives only when it is the one being shown, which is how
    // showOwnedRows passes its rows through here.
    g.Model->SetDataSet(rows);
    if (g.Owned.get() != rows)
        g.Owned.reset();
    // Selecting the first row gives currentText a row to read, so the page's commands work without
    // a click in the grid.
    if (rows && rows->recordCount() > 0)
        g.View->selectRow(0);
    g.View->resizeColumnsToContents();
}

void TObjectPropertiesFrm::showOwnedRows(const char *name, std::unique_ptr<RecordTable> rows)
{
    const auto it = m_grids.find(QLatin1String(name));
    Q_ASSERT(it != m_grids.end());
    // Assigning Owned destroys the previous table, which the model may still be showing, so the
    // model is emptied first.
    it->second.Model->SetDataSet(nullptr);
    it->second.Owned = std::move(rows);
    showRows(name, it->second.Owned.get());
}

QTextEdit *TObjectPropertiesFrm::addScript(QWidget *page, const char *name)
{
    auto *box = new QTextEdit(page);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setLineWrapMode(QTextEdit::NoWrap);
    box->setFont(QFont(QStringLiteral("Monospace")));
    page->layout()->addWidget(box);
    return box;
}

void TObjectPropertiesFrm::setScript(QTextEdit *box, const QString &text)
{
    box->setPlainText(text);
    ColorizeSQL(box);
}

void TObjectPropertiesFrm::setDescription(const QString &text)
{
    m_description->setText(text);
}

QString TObjectPropertiesFrm::currentText(const char *grid, const QString &field) const
{
    const auto it = m_grids.find(QLatin1String(grid));
    if (it == m_grids.end())
        return QString();
    // Reads the dataset, not the visible columns, so a field that has no column in the grid can be
    // asked for as well. The view's row number serves directly as the record number, which holds
    // only while no sorting or filtering model sits between them.
    DataSet *rows = it->second.Model->GetDataSet();
    const QModelIndex current = it->second.View->currentIndex();
    if (!rows || !current.isValid() || current.row() >= rows->recordCount())
        return QString();
    const int f = rows->fieldIndex(field);
    return f < 0 ? QString() : rows->rowText(current.row(), f);
}

void TObjectPropertiesFrm::detachGrids()
{
    for (auto &[name, g] : m_grids) {
        // The model lets go before the owned table is freed. Borrowed rows are only dropped; their
        // owner releases them.
        g.Model->SetDataSet(nullptr);
        g.Owned.reset();
    }
}

TSchemaBrowserFrm *TObjectPropertiesFrm::browser() const
{
    // Looked up on each call rather than stored, because the pane can be docked after it was
    // created. Callers have to handle nullptr for an undocked pane.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *b = qobject_cast<TSchemaBrowserFrm *>(w))
            return b;
    return nullptr;
}

void TObjectPropertiesFrm::refreshKind(int kind)
{
    if (TSchemaBrowserFrm *b = browser())
        b->RefreshKind(kind);
}

bool TObjectPropertiesFrm::confirm(const QString &text)
{
    TSchemaBrowserFrm *b = browser();
    // Any answer but Yes counts as a refusal, with the browser's question as well as with the
    // plain box.
    if (b && b->Question())
        return b->Question()(this, text) == QMessageBox::Yes;
    return QMessageBox::question(this, QString(), text, QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

TMessageBoxFn TObjectPropertiesFrm::MessageBoxFn() const
{
    TSchemaBrowserFrm *b = browser();
    return b ? b->MessageBox() : TMessageBoxFn();
}

void TObjectPropertiesFrm::showError(const QString &text)
{
    ShowMessageBox(MessageBoxFn(), this, QMessageBox::Critical, QStringLiteral("Error"), text);
}

bool TObjectPropertiesFrm::guarded(const std::function<void()> &fn)
{
    // Only OraError is turned into a message; other exceptions pass through to the caller.
    // Whatever fn changed before it threw stays changed.
    try {
        fn();
        return true;
    } catch (const OraError &e) {
        showError(e.message());
        return false;
    }
}

// ---------------------------------------------------------------- dialog

TObjectDetailDlg::TObjectDetailDlg(const char *name, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QLatin1String(name));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pc"));
    m_execute = new QPushButton(QStringLiteral("Execute"), this);
    m_execute->setObjectName(QStringLiteral("btnExecute"));
    m_execute->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_execute, &QPushButton::clicked, this, [this] { Execute(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_result = false;
        reject();
    });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_execute);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    // Connected before any page exists, so the first addPage already reaches pageChanging. That is
    // harmless because the page has its name by then and is not "tsDDL", so validate is not
    // called.
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) { pageChanging(index); });
}

TObjectDetailDlg::~TObjectDetailDlg() = default;

QWidget *TObjectDetailDlg::addPage(const char *name, const QString &caption)
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QLatin1String(name));
    auto *formLayout = new QFormLayout(page);
    formLayout->setLabelAlignment(Qt::AlignRight);
    formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_pages->addTab(page, caption);
    return page;
}

QFormLayout *TObjectDetailDlg::form(QWidget *page) const
{
    // Gives nullptr for a page whose layout is not a form, such as the DDL page.
    return qobject_cast<QFormLayout *>(page->layout());
}

void TObjectDetailDlg::finishPages()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("tsDDL"));
    auto *layout = new QVBoxLayout(page);
    m_ddl = new QTextEdit(page);
    m_ddl->setObjectName(QStringLiteral("redtDDL"));
    m_ddl->setReadOnly(true);
    m_ddl->setLineWrapMode(QTextEdit::NoWrap);
    m_ddl->setFont(QFont(QStringLiteral("Monospace")));
    layout->addWidget(m_ddl);
    m_pages->addTab(page, QStringLiteral("DDL"));
    m_pages->setCurrentIndex(0);
    m_shownPage = 0;
    // Runs after all pages are added, so it finds their labels, and before PrepareForm, so the
    // form is prepared with those names in place.
    nameLabels(this);
    PrepareForm(this);
}

void TObjectDetailDlg::warn(const QString &text)
{
    ShowMessageBox(m_messageBox, this, QMessageBox::Warning, QStringLiteral("Warning"), text);
}

QString TObjectDetailDlg::DDLText() const
{
    return m_ddl ? m_ddl->toPlainText() : QString();
}

void TObjectDetailDlg::pageChanging(int index)
{
    // setCurrentIndex below signals at once and comes back into this method; the flag makes that
    // inner call return without doing anything.
    if (m_revertingPage)
        return;
    const bool toDDL
        = m_pages->widget(index) && m_pages->widget(index)->objectName() == QLatin1String("tsDDL");
    if (toDDL) {
        if (!validate()) {
            // The page change is refused: back to the page the user came from.
            m_revertingPage = true;
            // m_shownPage still holds the page the user left, as it is updated only at the end of
            // an accepted change. Going from page 1 to the DDL page with a value missing warns and
            // returns to page 1.
            m_pages->setCurrentIndex(m_shownPage);
            m_revertingPage = false;
            return;
        }
        // The statement is rendered anew on each visit, so it follows edits made on the other
        // pages.
        m_ddl->setPlainText(script());
        ColorizeSQL(m_ddl);
    }
    m_shownPage = index;
}

bool TObjectDetailDlg::RunModal()
{
    // Cleared so that an earlier run of the same dialog does not count. The answer comes from this
    // flag, not from the code exec returns.
    m_result = false;
    exec();
    return m_result;
}

bool TObjectDetailDlg::Execute()
{
    // validate also copies the controls into the object, so it must come before script even when
    // the DDL page was just shown.
    if (!validate())
        return false;
    m_ddl->setPlainText(script());
    ColorizeSQL(m_ddl);
    // The caller refreshes its list even when the statement failed: the user may have changed
    // the object with an earlier attempt.
    m_result = true;
    // Runs the text as it stands on the DDL page. Any result but 1 keeps the dialog open for
    // another attempt, and Execute still returns true, since its result only tells whether
    // validation passed.
    if (execute(m_ddl->toPlainText()) == 1)
        accept();
    return true;
}

QLineEdit *DigitsBox(QWidget *parent, const char *name, const QString &text)
{
    auto *box = new QLineEdit(text, parent);
    box->setObjectName(QLatin1String(name));
    // The validator restricts typing only: the initial text is not checked, and the box can be
    // left empty, so the dialog's validate has to deal with both.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), box));
    return box;
}

QLineEdit *NameBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    // Checks characters only. Quoted names with spaces cannot be typed, while "1ABC" can, and
    // letters keep the case they were typed in.
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9_$#]+")), box));
    return box;
}

namespace {

// An editable box over one column of a shared lookup, reopened on the session.
QComboBox *lookupBox(QWidget *parent, const char *name, OraSession *session,
    OraQuery *(TdmGenel::*lookup)() const, const QString &field)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    if (dmGenel && session) {
        // The lookup queries are shared, so they are reopened for this session before being read.
        // Without a session the box stays empty but still accepts typed text.
        dmGenel->OpenLookups(session);
        if (OraQuery *q = (dmGenel->*lookup)()) {
            q->fetchAll();
            const int f = q->fieldIndex(field);
            // The texts are copied into the box, which no longer depends on the query afterwards.
            // A field the query lacks gives f = -1 and an empty list.
            for (int r = 0; f >= 0 && r < q->recordCount(); ++r)
                box->addItem(q->rowText(r, f));
        }
    }
    // Adding the first item to an empty box selects it; this undoes that, so no schema or
    // tablespace looks chosen before the user picks one.
    box->setCurrentIndex(-1);
    return box;
}

} // namespace

QComboBox *SchemaBox(QWidget *parent, const char *name, OraSession *session)
{
    return lookupBox(parent, name, session, &TdmGenel::qSchema, QStringLiteral("USERNAME"));
}

QComboBox *TablespaceBox(QWidget *parent, const char *name, OraSession *session)
{
    return lookupBox(parent, name, session, &TdmGenel::qTablespace, QStringLiteral("TABLESPACE_NAME"));
}

// ---------------------------------------------------------------- grants and synonyms pages

void TObjectPropertiesFrm::addGrantsPage(
    const char *name, int kind, std::function<TGrantList *()> grants, const QString &refreshCaption)
{
    QWidget *page = addPage(name, QStringLiteral("Grants"));
    addCommand(page, "btnGrantPrivileges", QStringLiteral("Grant Privileges"), QStringLiteral("list-add"),
        [this, grants, kind] {
            // The list is asked for on each click instead of once, so the page keeps working after
            // the pane has replaced its object.
            TGrantList *list = grants();
            if (!list || list->ObjectName.isEmpty())
                return;
            // The kind decides which privileges the dialog offers.
            list->ObjectKind = quint8(kind);
            if (TGrantsFrm::Run(list, MessageBoxFn()))
                Refresh();
        });
    addSeparator(page);
    addCommand(page, "btnRefreshGrant", refreshCaption, QStringLiteral("view-refresh"), [this, grants] {
        TGrantList *list = grants();
        if (!list)
            return;
        // The grid borrows GrantRows from this list, so it is emptied before Clear and filled
        // again after Load. When Load fails, the error is shown and the grid gets whatever rows
        // the list then has.
        showRows("gridGrants", nullptr);
        list->Clear();
        guarded([list] { list->Load(); });
        showRows("gridGrants", list->GrantRows.get());
    });
    addGrid(page, "gridGrants",
        {{QStringLiteral("GRANTEE"), QStringLiteral("Grant To")},
            {QStringLiteral("PRIVILEGE"), QStringLiteral("Privilege")},
            {QStringLiteral("GRANTABLE"), QStringLiteral("Grantable")},
            {QStringLiteral("GRANTOR"), QStringLiteral("Grantor")}});
}

void TObjectPropertiesFrm::addSynonymsPage(
    const char *name, std::function<TSynonymList *()> synonyms, int kind)
{
    QWidget *page = addPage(name, QStringLiteral("Synonyms"));
    addCommand(page, "btnCreateSynonym", QStringLiteral("Create Synonym"), QStringLiteral("document-new"),
        [this, synonyms, kind] {
            TSynonymList *list = synonyms();
            // The dialog opens only for a list that names its object. After a creation both this
            // pane and the browser's list of synonyms are out of date, hence the two refreshes.
            if (list && !list->TableName.isEmpty() && TSynonymsFrm::Run(list, kind, MessageBoxFn())) {
                Refresh();
                refreshKind(okSynonyms);
            }
        });
    addCommand(page, "btnDropSynonym", QStringLiteral("Drop Synonym"), QStringLiteral("edit-delete"),
        [this, synonyms] {
            TSynonymList *shown = synonyms();
            const QString synonymName = currentText("gridSynonyms", QStringLiteral("SYNONYM_NAME"));
            if (!shown || synonymName.isEmpty())
                return;
            // The row's values are copied before the drop because Refresh may replace the rows
            // they came from. TABLE_OWNER and TABLE_NAME are not shown in the grid; currentText
            // takes them from the dataset.
            Synonym s;
            s.Owner = currentText("gridSynonyms", QStringLiteral("OWNER"));
            s.SynonymName = synonymName;
            s.TableOwner = currentText("gridSynonyms", QStringLiteral("TABLE_OWNER"));
            s.TableName = currentText("gridSynonyms", QStringLiteral("TABLE_NAME"));
            if (DropListedSynonym(*shown, s, this) == 1)
                Refresh();
        });
    addSeparator(page);
    addCommand(page, "btnRefreshSynonym", QStringLiteral("Refresh Synonym"), QStringLiteral("view-refresh"),
        [this, synonyms] {
            TSynonymList *list = synonyms();
            if (!list)
                return;
            // Same order as for the grants: empty the grid, clear, load, show, because the rows
            // belong to the list.
            showRows("gridSynonyms", nullptr);
            list->Clear();
            guarded([list] { list->Load(); });
            showRows("gridSynonyms", list->SynonymRows.get());
        });
    addGrid(page, "gridSynonyms",
        {{QStringLiteral("OWNER"), QStringLiteral("Owner")},
            {QStringLiteral("SYNONYM_NAME"), QStringLiteral("Synonym Name")}});
}

void TObjectPropertiesFrm::showGrantAndSynonymRows(TGrantList *grants, TSynonymList *synonyms)
{
    // The count check lets a pane have only one of the two pages, as showRows insists on an
    // existing grid. A null list leaves its grid as it was instead of emptying it.
    if (grants && m_grids.count(QStringLiteral("gridGrants")))
        showRows("gridGrants", grants->GrantRows.get());
    if (synonyms && m_grids.count(QStringLiteral("gridSynonyms")))
        showRows("gridSynonyms", synonyms->SynonymRows.get());
}

int DropListedSynonym(const TSynonymList &shown, Synonym synonym, QWidget *parent)
{
    if (synonym.SynonymName.isEmpty())
        return 0;
    // The dialog works on a list, so a temporary one holding just this synonym is built with the
    // session and object of the shown list. The shown list keeps its entries, and the caller
    // refreshes after a result of 1.
    TSynonymList one;
    one.Session = shown.Session;
    one.Owner = shown.Owner;
    one.TableName = shown.TableName;
    // Derived from the owner, overriding what the caller passed: a row with OWNER "PUBLIC" is
    // dropped as a public synonym, one with OWNER "SCOTT" as a private one.
    synonym.IsPublic = synonym.Owner == QLatin1String("PUBLIC");
    one.Add(synonym);
    return TSchemaPublicEventFrm::Run(one, ccDrop, parent) ? 1 : 0;
}

TGridColumns TObjectPropertiesFrm::DependentColumns()
{
    // The first of each pair has to match a field name of the dataset later given to showRows; the
    // second is only the caption.
    return {{QStringLiteral("OWNER"), QStringLiteral("Owner")},
        {QStringLiteral("OBJECT_TYPE"), QStringLiteral("Object Type")},
        {QStringLiteral("OBJECT_NAME"), QStringLiteral("Object Name")},
        {QStringLiteral("OBJECT_ID"), QStringLiteral("Object ID")},
        {QStringLiteral("STATUS"), QStringLiteral("Status")}};
}
