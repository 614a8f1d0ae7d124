/*
 * Holds the shared base of the panes and the list that owns them through guarded pointers, which
 * turn null when a pane is deleted elsewhere.
 */
#include "shell/frmBaseform.h"

#include "platform/oracle/OraSession.h"

namespace {

// The position is the kind code, so a caption inserted midway would shift all later kinds.
const char *const kKindCaptions[]
    = {"Tables", "Views", "Indexes", "Triggers", "Sequences", "Packages", "Procedures", "Functions", "Types",
        "Synonyms", "Public Synonyms", "Database Links", "Users", "Roles", "Sys Privs", "Directories",
        "Rollback Segments", "Tablespaces", "Redo Log Groups", "Control Files", "Columns", "Constraints"};

} // namespace

QString ObjectKindCaption(int kind)
{
    if (kind < 0 || kind >= int(std::size(kKindCaptions)))
        return QString();
    return QString::fromLatin1(kKindCaptions[kind]);
}

// A pane has no frame of its own: docked, it fills the browser's object panel.
TBaseform::TBaseform(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint)
{
    setWindowState(Qt::WindowMaximized);
}

TBaseform::~TBaseform() = default;

void TBaseform::LoadObject(const QString &, const QString &) { }

TDBObjects::~TDBObjects()
{
    Clear();
}

TBaseform *TDBObjects::Items(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index].data() : nullptr;
}

void TDBObjects::Clear()
{
    // The member is emptied first, so code run by close() or a pane's destructor sees an empty
    // list.
    const QList<QPointer<TBaseform>> items = std::exchange(m_items, {});
    for (const QPointer<TBaseform> &pane : items) {
        if (!pane)
            continue;
        pane->close();
        // If close() already deleted the pane, data() is null and the delete does nothing.
        delete pane.data();
    }
}
