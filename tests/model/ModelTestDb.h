// The fixture of the object model's database tests: a fresh, seeded LOCAL instance file per
// suite, a connected OraSession on it (SCOTT unless a test asks for another user), a recorder in
// place of the runners' message boxes, and small helpers to run DDL and read single values.
#pragma once

#include "dbaccess/DBQuery.h"
#include "platform/oracle/OraError.h"
#include "platform/oracle/OraSession.h"

#include "common/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// What the statement runners showed: errors, information boxes and the browser log.
class ModelRunnerRecorder : public TRunnerUi
{
public:
    void ShowError(const QString &m) override { errors << m; }
    void ShowInformation(const QString &m) override { infos << m; }
    void LogToBrowser(const QString &m) override { log << m; }
    void clear()
    {
        errors.clear();
        infos.clear();
        log.clear();
    }
    QStringList errors, infos, log;
};

class ModelTestDb : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_path = s_dir->filePath(QStringLiteral("model.db"));
        s_session = connect().release();
    }
    static void TearDownTestSuite()
    {
        delete s_session;
        s_session = nullptr;
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { SetRunnerUi(&ui); }
    void TearDown() override { SetRunnerUi(nullptr); }

    // A new session on the suite's instance file.
    static std::unique_ptr<OraSession> connect(
        const QString &user = QStringLiteral("scott"), const QString &password = QStringLiteral("tiger"))
    {
        auto s = std::make_unique<OraSession>();
        s->setConnectString(user + QLatin1Char('/') + password + QStringLiteral("@LOCAL:") + s_path);
        s->connect();
        return s;
    }

    // The suite's SCOTT session.
    static OraSession *session() { return s_session; }

    // Runs a script (statements split as SQL*Plus does); the error text, empty on success.
    static QString run(const QString &script, OraSession *on = nullptr)
    {
        OraScript sc(on ? on : s_session);
        sc.setSQL(script);
        try {
            sc.execute();
        } catch (const OraError &e) {
            return e.message();
        }
        return {};
    }

    // The first column of the first row as display text; empty for no row, "NULL" for a null.
    static QString value(const QString &sql, OraSession *on = nullptr)
    {
        OraQuery q(on ? on : s_session);
        q.setSQL(sql);
        q.open();
        if (q.isEmpty())
            return {};
        return q.isNull(0) ? QStringLiteral("NULL") : q.text(0);
    }

    // Every row's columns joined with '|', rows in order.
    static QStringList rows(const QString &sql, OraSession *on = nullptr)
    {
        OraQuery q(on ? on : s_session);
        q.setSQL(sql);
        q.open();
        q.fetchAll();
        QStringList out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            for (int i = 0; i < q.fieldCount(); ++i)
                cells << (q.isNull(i) ? QStringLiteral("NULL") : q.text(i));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    ModelRunnerRecorder ui;

    // One instance file per suite: suites run one after another.
    inline static QTemporaryDir *s_dir = nullptr;
    inline static QString s_path;
    inline static OraSession *s_session = nullptr;
};
