// The "Storage" page the materialized view and materialized view log dialogs share: the storage
// clause, the segment attributes and tablespace, and the cache and logging choices, copied into
// the object's physical attributes.
#pragma once

#include "model/OraColumns.h"

#include <QWidget>

class OraSession;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;

class TMviewStoragePage : public QWidget
{
    Q_OBJECT
public:
    TMviewStoragePage(OraSession *session, QWidget *parent);

    // Copies the boxes into the attributes and the two choices.
    void CopyTo(TPhsicalAttributes &attributes, bool &cache, TLoggingMode &logging) const;
    // The storage groups and both choices together (a prebuilt table brings its own).
    void SetSegmentEnabled(bool on);

private:
    QLineEdit *box(const char *name, const QString &text);

    QGroupBox *m_storageClause;
    QGroupBox *m_storage;
    QGroupBox *m_cache;
    QGroupBox *m_logging;
    QButtonGroup *m_cacheChoice;
    QButtonGroup *m_loggingChoice;
    QComboBox *m_bufferPool;
    QComboBox *m_tablespace;
};
