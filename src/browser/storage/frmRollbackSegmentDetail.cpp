/*
 * Creates or alters a rollback segment through a dialog on a TRollbackSegment lent by the caller,
 * whose AlterMode flag selects the mode throughout. The constructor fills the boxes from the
 * segment, and validate writes them back, after which script and execute work from the segment.
 * The status seen at opening is kept apart, because validate overwrites the segment's own.
 */
#include "browser/storage/frmRollbackSegmentDetail.h"

#include "dbaccess/Translate.h"
#include "dbaccess/Util.h"
#include "model/ModelAction.h"
#include "model/OraRollbackSegment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>

#include <limits>

// Reads the session, mode and current values from the segment, so the caller must set these before
// constructing the dialog.
TRollbackSegmentDetailFrm::TRollbackSegmentDetailFrm(TRollbackSegment *segment, QWidget *parent)
    : TObjectDetailDlg("RollbackSegmentDetailFrm", parent)
    , m_segment(segment)
    , m_loadedStatus(segment->SegmentStatus)
{
    QWidget *page = addPage("tsRollbackSegment", QStringLiteral("Rollback Segment"));
    QFormLayout *f = form(page);
    m_name = NameBox(page, "edtName");
    m_tablespace = TablespaceBox(page, "lcTablespace", segment->Session);
    m_online = new QCheckBox(page);
    m_online->setObjectName(QStringLiteral("chkOnline"));
    m_public = new QCheckBox(page);
    m_public->setObjectName(QStringLiteral("chkPublic"));
    f->addRow(QStringLiteral("Name :"), m_name);
    f->addRow(QStringLiteral("Tablespace :"), m_tablespace);
    f->addRow(QStringLiteral("Online :"), m_online);
    f->addRow(QStringLiteral("Public :"), m_public);

    auto *group = new QGroupBox(QStringLiteral("Storage Clause"), page);
    group->setObjectName(QStringLiteral("gbStorageClause"));
    auto *g = new QFormLayout(group);
    g->setLabelAlignment(Qt::AlignRight);
    m_initialExtent = DigitsBox(group, "edtInitialExtend", QString());
    m_nextExtent = DigitsBox(group, "edtNextExtend", QString());
    // A new QSpinBox stops at 99 and would cut larger extent counts down to that, so the range is
    // widened to the whole non-negative int range.
    const auto spin = [group](const char *name) {
        auto *box = new QSpinBox(group);
        box->setObjectName(QLatin1String(name));
        box->setRange(0, std::numeric_limits<int>::max());
        return box;
    };
    m_minExtents = spin("edtMinExtents");
    m_maxExtents = spin("edtMaxExtents");
    m_optimal = DigitsBox(group, "edtPctIncrease", QString());
    g->addRow(QStringLiteral("Initial Extend :"), m_initialExtent);
    g->addRow(QStringLiteral("Next Extend :"), m_nextExtent);
    g->addRow(QStringLiteral("Min Extents :"), m_minExtents);
    g->addRow(QStringLiteral("Max Extents :"), m_maxExtents);
    g->addRow(QStringLiteral("Optimal Size :"), m_optimal);
    f->addRow(group);
    finishPages();

    const bool alter = segment->AlterMode;
    setWindowTitle(alter ? QStringLiteral("Alter Rollback Segment ") + segment->Name
                         : QStringLiteral("Create Rollback Segment "));
    m_name->setText(segment->Name);
    m_tablespace->setCurrentText(segment->Tablespace);
    // Only the exact status ONLINE checks the box; with any other status it stays unchecked, and
    // validate then writes OFFLINE.
    m_online->setChecked(segment->SegmentStatus == QLatin1String("ONLINE"));
    // Either sign is enough: the owner PUBLIC or the IsPublic flag.
    m_public->setChecked(segment->Owner == QLatin1String("PUBLIC") || segment->IsPublic);
    // A size of 0 is shown as an empty box, and validate reads an empty box back as 0, so an unset
    // size survives the round trip.
    const auto sizeText = [](double value) { return value != 0 ? SizeText(value) : QString(); };
    m_initialExtent->setText(sizeText(segment->InitialExtent));
    m_nextExtent->setText(sizeText(segment->NextExtent));
    // The limit is applied while the value is still a double, because converting one beyond the
    // int range is undefined. A count of 4294967295 is shown as 2147483647.
    m_minExtents->setValue(int(std::min<double>(segment->MinExtents, m_minExtents->maximum())));
    m_maxExtents->setValue(int(std::min<double>(segment->MaxExtents, m_maxExtents->maximum())));
    m_optimal->setText(sizeText(segment->Optimal));
    // Name and tablespace identify an existing segment and can't be edited when altering. validate
    // still reads the disabled boxes, so they need the values set above.
    m_name->setEnabled(!alter);
    m_tablespace->setEnabled(!alter);
    // ALTER ROLLBACK SEGMENT changes neither who may use the segment nor its first extents.
    m_public->setEnabled(!alter);
    m_initialExtent->setEnabled(!alter);
    m_minExtents->setEnabled(!alter);
    resize(420, 400);
}

// The result comes from how the dialog was closed, not from RunModal's return value. The segment
// must live until this call returns.
bool TRollbackSegmentDetailFrm::Run(
    TRollbackSegment *segment, const TMessageBoxFn &messageBox, QWidget *parent)
{
    TRollbackSegmentDetailFrm dialog(segment, parent);
    dialog.SetMessageBox(messageBox);
    dialog.RunModal();
    return dialog.result() == QDialog::Accepted;
}

// Checks name and tablespace before the first assignment, so refused input leaves the segment as
// it was.
bool TRollbackSegmentDetailFrm::validate()
{
    if (m_name->text().trimmed().isEmpty()) {
        warn(TranslateString(QStringLiteral("strRollbackSegmentNameRequired"),
            QStringLiteral("Rollback Segment Name must be specified")));
        return false;
    }
    if (m_tablespace->currentText().trimmed().isEmpty()) {
        warn(TranslateString(QStringLiteral("strTablespaceNameRequired"),
            QStringLiteral("Tablespace Name must be specified")));
        return false;
    }
    const auto number = [](const QLineEdit *box) { return EmptyToZero(box->text()).toDouble(); };
    TRollbackSegment &s = *m_segment;
    // Upper case matches how Oracle stores unquoted names: " rbs01 " becomes RBS01.
    s.Name = m_name->text().trimmed().toUpper();
    s.Tablespace = m_tablespace->currentText().trimmed().toUpper();
    s.SegmentStatus = m_online->isChecked() ? QStringLiteral("ONLINE") : QStringLiteral("OFFLINE");
    s.IsPublic = m_public->isChecked();
    s.InitialExtent = number(m_initialExtent);
    s.NextExtent = number(m_nextExtent);
    s.MinExtents = m_minExtents->value();
    s.MaxExtents = m_maxExtents->value();
    s.Optimal = number(m_optimal);
    return true;
}

// By now validate has put the new status into the segment, so the alter script is given the
// earlier one as well. If an ONLINE segment is unchecked, the segment says OFFLINE and
// m_loadedStatus still says ONLINE, which makes the change detectable.
QString TRollbackSegmentDetailFrm::script() const
{
    return m_segment->AlterMode ? m_segment->GetAlterScript(m_loadedStatus) : m_segment->GetCreateScript();
}

// Runs the text passed in and does not generate it again; AlterMode must be the same as when
// script was called.
int TRollbackSegmentDetailFrm::execute(const QString &script)
{
    return m_segment->AlterMode ? m_segment->ExecuteAlter(script) : m_segment->ExecuteCreate(script);
}

// The segment is a local that lasts as long as the modal dialog; the caller gets back only whether
// it was accepted. The session is set first because the dialog's constructor uses it to build the
// tablespace box.
bool CreateRollbackSegment(OraSession *session, const TMessageBoxFn &messageBox, QWidget *parent)
{
    TRollbackSegment segment;
    segment.Session = session;
    segment.AlterMode = false;
    return TRollbackSegmentDetailFrm::Run(&segment, messageBox, parent);
}
