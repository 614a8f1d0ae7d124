// Every dictionary and dynamic-view query the program's windows send (corpus/*.sql, one per
// line) runs on a seeded LOCAL instance: as SYSTEM without error, and as SCOTT without error
// unless it reads what only a DBA may read (DBA_ and V$ views), where ORA-00942 is Oracle's answer.
#include "engine/LocalEngine.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Gathers the queries of the corpus files in name order, so each run meets them in the same
// sequence. A file that can't be opened is passed over without a failure here; the size check in
// the test notices when too little was read.
QStringList corpus()
{
    QStringList queries;
    const QDir dir(QStringLiteral(VELMORA_SOURCE_DIR "/tests/engine/corpus"));
    for (const QString &file : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(file));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            // One line is one whole query, so a statement can't be wrapped over two lines. "--"
            // counts as a comment only at the very start of a line.
            if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1String("--")))
                queries << line;
        }
    }
    return queries;
}

// Values for the binds the queries use, by name.
std::vector<EngineBind> bindsFor(const QString &sql)
{
    static const QHash<QString, QVariant> values = {
        {QStringLiteral("POWNER"), QStringLiteral("SCOTT")},   {QStringLiteral("PNAME"), QStringLiteral("EMP")},
        {QStringLiteral("PTABLE"), QStringLiteral("EMP")},     {QStringLiteral("PONAME"), QStringLiteral("EMP")},
        {QStringLiteral("POTYPE"), QStringLiteral("TABLE")},   {QStringLiteral("PINDEX"), QStringLiteral("PK_EMP")},
        {QStringLiteral("PPARTITION"), QStringLiteral("SALES_2024")}, {QStringLiteral("PTYPE"), QStringLiteral("PROCEDURE")},
        {QStringLiteral("PSID"), qint64(1)},                   {QStringLiteral("SID"), qint64(1)},
        {QStringLiteral("PGROUP"), qint64(1)},                 {QStringLiteral("ID"), qint64(1)},
        {QStringLiteral("1"), qint64(1)},                      {QStringLiteral("2"), qint64(1)},
        {QStringLiteral("ROW1"), qint64(10)},                  {QStringLiteral("STR1"), QStringLiteral("logical reads")},
        {QStringLiteral("PID"), qint64(1)},
    };
    std::vector<EngineBind> binds;
    static const QRegularExpression bind(QStringLiteral(":([A-Za-z0-9_]+)"));
    for (auto it = bind.globalMatch(sql); it.hasNext();) {
        // Names are upper-cased before the lookup, so :pOwner and :POWNER are the same bind. A
        // name used twice gets one entry, at the place of its first use, and a name missing from
        // the table goes in with an invalid QVariant.
        const QString name = it.next().captured(1).toUpper();
        bool known = false;
        for (const EngineBind &b : binds)
            known = known || b.name == name;
        if (!known)
            binds.push_back({name, values.value(name), {}, false});
    }
    return binds;
}

bool needsDba(const QString &sql)
{
    // An underscore is a word character, so \b keeps dba_ from matching inside a longer name. It
    // also stops v$ from matching within gv$, which is why gv$ has an alternative of its own.
    static const QRegularExpression dba(QStringLiteral("\\b(dba_|v\\$|gv\\$|sys\\.ts\\$)"), QRegularExpression::CaseInsensitiveOption);
    return dba.match(sql).hasMatch();
}

class DictionaryCorpus : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_dir = new QTemporaryDir; }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    // The ORA- text of a query's failure, empty when it ran and fetched every row.
    static QString run(LocalSession &s, const QString &sql)
    {
        try {
            std::vector<EngineBind> binds = bindsFor(sql);
            auto cursor = s.execute(sql, binds);
            std::vector<std::vector<QVariant>> rows;
            // Rows are fetched to the end because an error can also arise while they are produced,
            // not just when the statement starts. The cursor is null for a statement without rows.
            while (cursor && cursor->fetch(500, &rows))
                rows.clear();
        } catch (const EngineError &e) {
            // The session goes on to the next query, so whatever the failed one left open is ended
            // first.
            s.rollback();
            return e.message();
        }
        return {};
    }

    static QTemporaryDir *s_dir;
};

QTemporaryDir *DictionaryCorpus::s_dir = nullptr;

TEST_F(DictionaryCorpus, EveryQueryRunsAsSystemAndAsScott)
{
    const QStringList queries = corpus();
    // With an empty list the loop below would pass without having tested anything.
    ASSERT_GT(queries.size(), 50);
    const QString path = s_dir->filePath(QStringLiteral("corpus.db"));
    LocalSession system, scott;
    system.login(path, QStringLiteral("SYSTEM"), QStringLiteral("MANAGER"));
    scott.login(path, QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    for (const QString &sql : queries) {
        SCOPED_TRACE(sql.left(160).toStdString());
        EXPECT_EQ(run(system, sql), QString());
        const QString asScott = run(scott, sql);
        // SCOTT may succeed on such a query too; what fails the test is an error other than
        // ORA-00942.
        if (needsDba(sql))
            EXPECT_TRUE(asScott.isEmpty() || asScott.startsWith(QLatin1String("ORA-00942"))) << asScott.toStdString();
        else
            EXPECT_EQ(asScott, QString());
    }
}

} // namespace
