// The fixture of the engine's database tests: a fresh, seeded LOCAL instance file per suite,
// sessions on it, and statements run to texts ("NULL" for a null, dates as
// yyyy-MM-dd HH:mm:ss) or to their Oracle error code.
#pragma once

#include "engine/LocalEngine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class LocalTestDb : public ::testing::Test
{
protected:
    using EngineBind = engine::EngineBind;
    using EngineError = engine::EngineError;
    using LocalSession = engine::LocalSession;

    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_path = s_dir->filePath(QStringLiteral("local.db"));
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

    static std::unique_ptr<LocalSession> connect(
        const QString &user = QStringLiteral("SCOTT"), const QString &password = QStringLiteral("TIGER"))
    {
        auto s = std::make_unique<LocalSession>();
        s->login(s_path, user, password);
        return s;
    }

    // Every row as display texts ("NULL" for a null), dates as yyyy-MM-dd HH:mm:ss.
    static QList<QStringList> rows(LocalSession &s, const QString &sql, std::vector<EngineBind> binds = {})
    {
        auto cursor = s.execute(sql, binds);
        QList<QStringList> out;
        if (!cursor)
            return out;
        std::vector<std::vector<QVariant>> data;
        while (cursor->fetch(50, &data)) { }
        for (const auto &r : data) {
            QStringList cells;
            for (const QVariant &v : r) {
                if (!v.isValid())
                    cells << QStringLiteral("NULL");
                else if (v.typeId() == QMetaType::QDateTime)
                    cells << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                else
                    cells << v.toString();
            }
            out << cells;
        }
        return out;
    }

    static QString value(LocalSession &s, const QString &sql, std::vector<EngineBind> binds = {})
    {
        const auto r = rows(s, sql, std::move(binds));
        return r.isEmpty() || r.first().isEmpty() ? QString() : r.first().first();
    }

    static int errorCode(LocalSession &s, const QString &sql)
    {
        try {
            std::vector<EngineBind> none;
            auto c = s.execute(sql, none);
            if (c) {
                std::vector<std::vector<QVariant>> data;
                while (c->fetch(100, &data)) { }
            }
        } catch (const EngineError &e) {
            return e.code();
        }
        return 0;
    }

    // One instance file per suite: suites run one after another.
    inline static QTemporaryDir *s_dir = nullptr;
    inline static QString s_path;
};
