/*
 * Builds the storage page from labelled boxes, combo boxes and radio groups, and reads it back in
 * one pass. The text boxes have no member pointers: the constructor gives each an object name and
 * CopyTo() finds it again by that name. The buffer pool and logging choices travel as positions
 * that are cast to enums, so the order of their entries is part of the contract with the model.
 * The page does no checking of its own; texts are handed over trimmed, as strings.
 */
#include "browser/mviews/MviewStoragePage.h"

#include "browser/sequences/ObjectForms.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QFormLayout *groupForm(QGroupBox *group)
{
    auto *f = new QFormLayout(group);
    f->setLabelAlignment(Qt::AlignRight);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return f;
}

// A group of radio buttons, in order, with the one at checked chosen.
QGroupBox *radioGroup(QWidget *parent, const char *name, const QString &caption,
    const QList<QPair<const char *, QString>> &buttons, int checked, QButtonGroup **choice)
{
    // Button ids count up from 0 in list order, so a button's id is its position in the list. The
    // caller gets the button group through choice and later reads that id; reordering a list
    // therefore changes what CopyTo() stores.
    auto *group = new QGroupBox(caption, parent);
    group->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(group);
    *choice = new QButtonGroup(group);
    int id = 0;
    for (const auto &b : buttons) {
        auto *radio = new QRadioButton(b.second, group);
        radio->setObjectName(QLatin1String(b.first));
        radio->setChecked(id == checked);
        layout->addWidget(radio);
        (*choice)->addButton(radio, id++);
    }
    return group;
}

} // namespace

TMviewStoragePage::TMviewStoragePage(OraSession *session, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tsStorage"));
    m_storageClause = new QGroupBox(QStringLiteral("Storage Clause"), this);
    m_storageClause->setObjectName(QStringLiteral("gbStorageClause"));
    QFormLayout *clause = groupForm(m_storageClause);
    // The object names given here are the keys CopyTo() looks up. Renaming a box in one place only
    // makes its attribute come out empty, without an error.
    clause->addRow(QStringLiteral("Initial Extend :"), box("edtInitialExtend", QStringLiteral("0")));
    clause->addRow(QStringLiteral("Next Extend :"), box("edtNextExtend", QStringLiteral("0")));
    clause->addRow(QStringLiteral("Min Extents :"), box("edtMinExtents", QStringLiteral("0")));
    clause->addRow(QStringLiteral("Max Extents :"), box("edtMaxExtents", QStringLiteral("0")));
    clause->addRow(QStringLiteral("Pct Increase :"), box("edtPctIncrease", QStringLiteral("0")));
    clause->addRow(QStringLiteral("Free List :"), box("edtFreeList", QStringLiteral("0")));
    clause->addRow(QStringLiteral("Free Groups :"), box("edtFreeGroup", QStringLiteral("0")));
    m_bufferPool = new QComboBox(m_storageClause);
    m_bufferPool->setObjectName(QStringLiteral("cbBufferPool"));
    // The position is cast to TBufferPool in CopyTo(), so the entries must stay in the order of
    // that enum: Recycle, for example, is stored as value 1.
    m_bufferPool->addItems({QStringLiteral("Default"), QStringLiteral("Recycle"), QStringLiteral("Keep")});
    clause->addRow(QStringLiteral("Buffer Pool :"), m_bufferPool);

    m_storage = new QGroupBox(this);
    m_storage->setObjectName(QStringLiteral("gbStorage"));
    QFormLayout *segment = groupForm(m_storage);
    segment->addRow(QStringLiteral("Percent Free :"), box("edtPercentFree", QStringLiteral("10")));
    segment->addRow(QStringLiteral("Percent Used :"), box("edtPercentUsed", QStringLiteral("0")));
    segment->addRow(QStringLiteral("Initial Trans :"), box("edtInitialTrans", QStringLiteral("2")));
    segment->addRow(QStringLiteral("Max Trans :"), box("edtMaxTrans", QStringLiteral("255")));
    m_tablespace = TablespaceBox(m_storage, "lcTablespace", session);
    segment->addRow(QStringLiteral("Tablespacse :"), m_tablespace);

    // Position 1, NOCACHE, is chosen at the start; CopyTo() takes position 0 as cache on.
    m_cache = radioGroup(this, "rgCache", QStringLiteral("Cache Options"),
        {{"rbCache",
             QStringLiteral("(CACHE) Place frequently accessed data to the top of the buffer cache.")},
            {"rbNoCache",
                QStringLiteral(
                    "(NOCACHE) Place least frequently accessed data to the end of the buffer cache.")}},
        1, &m_cacheChoice);
    m_logging = radioGroup(this, "rgLogging", QStringLiteral("Logging Value"),
        {{"rbLoggingDefault", QStringLiteral("(Default)")},
            {"rbLogging",
                QStringLiteral("(LOGGING) Redo logs are generated. Updates are slower but recoverable.")},
            {"rbNoLogging",
                QStringLiteral(
                    "(NOLOGGING) No redo logs are generated. Updates are faster but not recoverable.")}},
        0, &m_loggingChoice);

    auto *groups = new QHBoxLayout;
    groups->addWidget(m_storageClause, 1);
    groups->addWidget(m_storage, 1, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(m_cache);
    layout->addWidget(m_logging);
    layout->addStretch(1);
}

// The box starts as a child of the page and moves into a group box when its form row is added.
// CopyTo() still finds it, because findChild() searches nested children too.
QLineEdit *TMviewStoragePage::box(const char *name, const QString &text)
{
    return DigitsBox(this, name, text);
}

// Reads the widgets whether or not they are enabled, so values on a page switched off by
// SetSegmentEnabled() are copied as well.
void TMviewStoragePage::CopyTo(TPhsicalAttributes &a, bool &cache, TLoggingMode &logging) const
{
    // An unknown name yields an empty string rather than a null dereference.
    const auto text = [this](const char *name) {
        const auto *edit = findChild<QLineEdit *>(QLatin1String(name));
        return edit ? edit->text().trimmed() : QString();
    };
    a.InitialExtent = text("edtInitialExtend");
    a.NextExtent = text("edtNextExtend");
    a.MinExtents = text("edtMinExtents");
    a.MaxExtents = text("edtMaxExtents");
    a.PctIncrease = text("edtPctIncrease");
    a.FreeLists = text("edtFreeList");
    a.FreeListGroups = text("edtFreeGroup");
    // A combo box without a selection reports -1, which becomes 0, the Default entry.
    a.BufferPool = TBufferPool(std::max(0, m_bufferPool->currentIndex()));
    a.PctFree = text("edtPercentFree");
    a.PctUsed = text("edtPercentUsed");
    a.IniTrans = text("edtInitialTrans");
    a.MaxTrans = text("edtMaxTrans");
    a.Tablespace = m_tablespace->currentText().trimmed();
    cache = m_cacheChoice->checkedId() == 0;
    // The ids are 0 for default, 1 for LOGGING and 2 for NOLOGGING, and are cast straight to
    // TLoggingMode. With no button checked, checkedId() is -1 and the default is taken.
    logging = TLoggingMode(std::max(0, m_loggingChoice->checkedId()));
}

// Disabling a group box also disables the widgets inside it, so the four groups cover the whole
// page. Texts and choices are kept and reappear unchanged when the page is enabled again.
void TMviewStoragePage::SetSegmentEnabled(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(m_storageClause), static_cast<QWidget *>(m_storage),
             static_cast<QWidget *>(m_cache), static_cast<QWidget *>(m_logging)})
        w->setEnabled(on);
}
