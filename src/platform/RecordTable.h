// The in-memory table: a dataset whose fields the program defines, with an optional index order
// and a file of its own. The program keeps its small local files in it (saved connections, the
// SQL history, alert definitions) and copies dictionary rows into it.
//
// The file is versioned JSON: {"format": "velmora-table", "version": 1, "fields": [...],
// "rows": [[...], ...]}. Loading replaces field definitions and rows; a damaged or foreign file
// is refused with a message and leaves the table as it was.
#pragma once

#include "platform/DataSet.h"

class RecordTable : public DataSet
{
    Q_OBJECT
public:
    explicit RecordTable(QObject *parent = nullptr);

    // Field definitions may change only while the table is closed; changing them drops the rows.
    void clearFieldDefs();
    void addFieldDef(const QString &name, FieldType type, int size = 0);
    void setFieldDefs(const QList<FieldDef> &fields);

    void open();           // active with the current field definitions (rows kept)
    void close() override; // rows kept until the definitions change

    // Index order: field names separated by ';' (empty for posting order).
    void setIndexFieldNames(const QString &names);
    QString indexFieldNames() const { return m_indexFieldNames; }

    bool saveToFile(const QString &path, QString *error = nullptr) const;
    bool loadFromFile(const QString &path, QString *error = nullptr);

    QByteArray toBytes() const;
    bool fromBytes(const QByteArray &bytes, QString *error = nullptr);

private:
    QString m_indexFieldNames;
};
