// The fixture of the DDL tests: one session of user SCOTT on a fresh LOCAL instance per test,
// statements run to their Oracle error code, queries read back as "a|b|c" texts.
#pragma once

#include "engine/LocalEngine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

class DdlSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_session.login(
            m_dir.filePath(QStringLiteral("local.db")), QStringLiteral("SCOTT"), QStringLiteral("TIGER"));
    }

    void run(const QString &sql) { m_session.execute(sql); }

    int errorOf(const QString &sql)
    {
        try {
            run(sql);
        } catch (const engine::EngineError &e) {
            return e.code();
        }
        return 0;
    }

    // The rows of a query as "a|b|c" texts ("" for NULL); none for a statement without rows.
    static QStringList rowsOf(engine::LocalSession &session, const QString &sql)
    {
        std::vector<engine::EngineBind> none;
        auto cursor = session.execute(sql, none);
        QStringList out;
        if (!cursor)
            return out;
        std::vector<std::vector<QVariant>> data;
        while (cursor->fetch(100, &data)) { }
        for (const auto &r : data) {
            QStringList cells;
            for (const QVariant &v : r)
                cells << (v.isValid() ? v.toString() : QString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList rows(const QString &sql) { return rowsOf(m_session, sql); }

    QTemporaryDir m_dir;
    engine::LocalSession m_session;
};
