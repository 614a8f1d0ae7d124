// The shared data module: what several windows share. The program's folder, the tablespace and
// user lookups of the session initialised last, and the SQL history (the SQL recall list) of all
// SQL editor windows with its file "SQLRecall.txt".
#pragma once

#include "platform/RecordTable.h"
#include "platform/oracle/OraSession.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QWidget;

class TdmGenel : public QObject
{
    Q_OBJECT
public:
    explicit TdmGenel(QObject *parent = nullptr);
    ~TdmGenel() override;

    // The executable's folder when it is writable (a portable install), else ~/.config/velmora/;
    // always with a trailing separator. Tests may point it elsewhere.
    static QString AppFolder();
    static void SetAppFolder(const QString &folder);

    // The interface language of the executable's INI file applied to a window (captions and tool
    // tips of its section in the language file); every window goes through it once, when created.
    static void ApplyLanguage(QWidget *form);

    OraQuery *qTablespace() const { return m_tablespaces.get(); }
    OraQuery *qSchema() const { return m_schemas.get(); }
    RecordTable *tSQLRecall() const { return m_history.get(); }

    // Points the lookups at the session and reopens them, and reads the history file. Query
    // errors reach the caller as OraError.
    void OpenLookups(OraSession *session);

    void AddToHistory(const QString &sql, const QString &connection);
    void FilterHistory(const QString &expression); // throws DataSetError for a bad expression
    // An empty name means the history file (AppFolder() + "SQLRecall.txt"), or, while that file
    // is damaged, the file beside it that keeps the new history apart. False and a message on
    // failure.
    bool SaveHistory(const QString &fileName = QString(), QString *error = nullptr);
    bool LoadHistory(const QString &fileName, QString *error = nullptr);
    QString HistoryFileName() const { return AppFolder() + QStringLiteral("SQLRecall.txt"); }
    // Where the history goes while SQLRecall.txt cannot be read. Its rows join the history once
    // the user has mended or removed the damaged file, and it is removed when they are saved.
    QString KeptHistoryFileName() const { return AppFolder() + QStringLiteral("SQLRecall.new.txt"); }
    bool HistoryFileDamaged() const { return m_historyDamaged; }

private:
    void openHistory();
    void readHistoryFile();

    std::unique_ptr<OraQuery> m_tablespaces;
    std::unique_ptr<OraQuery> m_schemas;
    std::unique_ptr<RecordTable> m_history;
    // Statements run since the history was last written to its file.
    std::vector<std::vector<QVariant>> m_unsaved;
    // SQLRecall.txt could not be read when last tried: it is never written over then.
    bool m_historyDamaged = false;
};

extern TdmGenel *dmGenel; // the one instance, made at program start
