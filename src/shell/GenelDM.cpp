#include "shell/GenelDM.h"

#include "dbaccess/OraScripts.h"
#include "shell/Languages.h"
#include "shell/SettingsFiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

TdmGenel *dmGenel = nullptr;

namespace {

QString g_appFolder;

const char *const kHistoryFields[] = {"HISTORY_ID", "CONNECTION", "LAST_EXEC", "SQL"};

// The rows of a history file, by field name; false when the file is no SQL history.
bool historyRows(const RecordTable &file, std::vector<QVariantList> *rows)
{
    int idx[4];
    for (int i = 0; i < 4; ++i)
        if ((idx[i] = file.fieldIndex(QString::fromLatin1(kHistoryFields[i]))) < 0)
            return false;
    for (int r = 0; r < file.recordCount(); ++r)
        rows->push_back({file.rowValue(r, idx[0]), file.rowValue(r, idx[1]), file.rowValue(r, idx[2]), file.rowValue(r, idx[3])});
    return true;
}

QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

TdmGenel::TdmGenel(QObject *parent) : QObject(parent), m_history(std::make_unique<RecordTable>())
{
    if (!dmGenel)
        dmGenel = this;
    openHistory();
}

TdmGenel::~TdmGenel()
{
    if (dmGenel == this)
        dmGenel = nullptr;
}

QString TdmGenel::AppFolder()
{
    if (!g_appFolder.isEmpty())
        return g_appFolder;
    const QString exe = QCoreApplication::applicationDirPath();
    const QFileInfo info(exe);
    if (!exe.isEmpty() && info.isDir() && info.isWritable())
        return withSeparator(exe);
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    const QString folder = config + QStringLiteral("/velmora/");
    QDir().mkpath(folder);
    return folder;
}

void TdmGenel::ApplyLanguage(QWidget *form)
{
    ::ApplyLanguage(form);
}

void TdmGenel::SetAppFolder(const QString &folder)
{
    g_appFolder = folder.isEmpty() ? QString() : withSeparator(folder);
}

void TdmGenel::openHistory()
{
    if (m_history->fieldCount() == 0) {
        m_history->addFieldDef(QStringLiteral("HISTORY_ID"), FieldType::Integer);
        m_history->addFieldDef(QStringLiteral("CONNECTION"), FieldType::String, 100);
        m_history->addFieldDef(QStringLiteral("LAST_EXEC"), FieldType::DateTime);
        m_history->addFieldDef(QStringLiteral("SQL"), FieldType::Memo);
        m_history->setIndexFieldNames(QStringLiteral("HISTORY_ID"));
    }
    m_history->open();
}

void TdmGenel::OpenLookups(OraSession *session)
{
    m_tablespaces = std::make_unique<OraQuery>(session);
    m_tablespaces->setSQL(SqlTablespaces());
    m_tablespaces->open();
    m_schemas = std::make_unique<OraQuery>(session);
    m_schemas->setSQL(SqlAllUsers());
    m_schemas->open();
    openHistory();
    readHistoryFile();
    m_history->last();
}

// The history file replaces the rows in memory, but a statement run since the last save is
// never lost: it is added again after the file's rows (re-reading the file used to drop it).
// A damaged file is reported once and left as it is: until the user mends or removes it, the
// history is saved to the file beside it, whose rows join the history once SQLRecall.txt reads.
void TdmGenel::readHistoryFile()
{
    const QString file = HistoryFileName();
    std::vector<QVariantList> rows;
    m_historyDamaged = false;
    if (QFileInfo::exists(file)) {
        QString error;
        RecordTable loaded;
        if (!loaded.loadFromFile(file, &error) || !historyRows(loaded, &rows)) {
            m_historyDamaged = true;
            ReportSettingsProblem(file,
                QStringLiteral("The SQL history file %1 is damaged (%2). It is left as it is; the "
                               "statements run from now on are kept in %3 until it is mended or "
                               "removed.")
                    .arg(file, error.isEmpty() ? QStringLiteral("it is no SQL history") : error,
                        KeptHistoryFileName()));
            rows.clear();
        }
    }
    // The history kept apart: shown either way; while the main file is whole it counts as
    // unsaved, so the next save writes it into SQLRecall.txt.
    std::vector<QVariantList> kept;
    RecordTable keptFile;
    const bool hasKept = QFileInfo::exists(KeptHistoryFileName())
        && keptFile.loadFromFile(KeptHistoryFileName()) && historyRows(keptFile, &kept);
    if (!QFileInfo::exists(file) && !hasKept)
        return;
    if (m_historyDamaged) {
        rows.insert(rows.end(), kept.begin(), kept.end());
    } else if (hasKept) {
        std::vector<std::vector<QVariant>> merged;
        for (const QVariantList &row : kept)
            merged.emplace_back(row.begin(), row.end());
        for (auto &row : m_unsaved)
            if (std::find(merged.begin(), merged.end(), row) == merged.end())
                merged.push_back(std::move(row));
        m_unsaved = std::move(merged);
    }
    const QString filter = m_history->filter();
    const bool filtered = m_history->filtered();
    m_history->setFiltered(false);
    m_history->clearRows();
    for (const QVariantList &row : rows)
        m_history->appendRecord(row);
    for (const auto &row : m_unsaved)
        m_history->appendRecord({row[0], row[1], row[2], row[3]});
    if (filtered) {
        m_history->setFilter(filter);
        m_history->setFiltered(true);
    }
}

void TdmGenel::AddToHistory(const QString &sql, const QString &connection)
{
    const std::vector<QVariant> row = {qint64(1), connection, QDateTime::currentDateTime(), sql};
    m_history->appendRecord({row[0], row[1], row[2], row[3]});
    m_unsaved.push_back(row);
}

void TdmGenel::FilterHistory(const QString &expression)
{
    if (expression.isEmpty()) {
        m_history->setFiltered(false);
        return;
    }
    m_history->setFiltered(false);
    m_history->setFilter(expression);
    m_history->setFiltered(true);
}

bool TdmGenel::SaveHistory(const QString &fileName, QString *error)
{
    const bool own = fileName.isEmpty() || fileName == HistoryFileName();
    const QString file = own && m_historyDamaged ? KeptHistoryFileName() : own ? HistoryFileName() : fileName;
    if (!m_history->saveToFile(file, error))
        return false;
    if (own) {
        m_unsaved.clear(); // they are in the file now
        if (!m_historyDamaged)
            QFile::remove(KeptHistoryFileName()); // its rows are in SQLRecall.txt now
    }
    return true;
}

bool TdmGenel::LoadHistory(const QString &fileName, QString *error)
{
    if (fileName.isEmpty())
        return true;
    RecordTable loaded;
    std::vector<QVariantList> rows;
    if (!loaded.loadFromFile(fileName, error))
        return false; // the history in memory stays as it was
    if (!historyRows(loaded, &rows)) {
        if (error)
            *error = QStringLiteral("%1 is not an SQL history file").arg(fileName);
        return false;
    }
    m_history->clearRows();
    for (const QVariantList &row : rows)
        m_history->appendRecord(row);
    m_history->last();
    return true;
}
