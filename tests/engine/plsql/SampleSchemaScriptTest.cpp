// A script in the shape of the public sample schemas (fixtures/shop_schema.sql) runs on LOCAL
// unchanged: tables, data loaded in blocks, a procedure and a trigger keeping a history table,
// then updates that fire it. Statements end with ";", PL/SQL units with a "/" line.
#include "engine/LocalTestDb.h"

#include "common/TestSupport.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Cuts a SQL script into single statements and runs them in order in one session, then compares
// the printed output, the tables and the catalog with fixed expectations. The splitter does not
// parse SQL: the opening words of the collected text and the end of each line decide where a
// statement stops. The script's order counts, since the history rows checked at the end exist only
// if the trigger was there before the updates.
class SampleSchemaScript : public LocalTestDb
{
protected:
    static QStringList statements(const QString &script)
    {
        // Without the multiline option "^" matches just the start of the collected text, and "\s*"
        // passes over blank lines gathered before the statement.
        static const QRegularExpression plsqlStart(
            QStringLiteral("^\\s*(DECLARE|BEGIN|CREATE\\s+(OR\\s+REPLACE\\s+)?(PROCEDURE|FUNCTION|PACKAGE|"
                           "TRIGGER|TYPE))\\b"),
            QRegularExpression::CaseInsensitiveOption);
        QStringList out;
        QString current;
        for (const QString &line : script.split(QLatin1Char('\n'))) {
            // Comment lines are dropped between statements only; inside one they stay part of its
            // text.
            if (current.trimmed().isEmpty() && line.trimmed().startsWith(QLatin1String("--")))
                continue;
            const bool plsql = plsqlStart.match(current).hasMatch();
            if (plsql && line.trimmed() == QLatin1String("/")) {
                out << current.trimmed();
                current.clear();
                continue;
            }
            current += line + QLatin1Char('\n');
            // The second match includes the line just added, so "BEGIN" and a ";" on the same
            // first line do not end the unit early.
            if (!plsql && !plsqlStart.match(current).hasMatch()
                && line.trimmed().endsWith(QLatin1Char(';'))) {
                QString st = current.trimmed();
                st.chop(1);
                // A lone ";" leaves nothing after the chop and is not returned.
                if (!st.trimmed().isEmpty())
                    out << st;
                current.clear();
            }
        }
        // Text after the last terminator is dropped.
        return out;
    }
};

TEST_F(SampleSchemaScript, ShopSchemaRunsUnchanged)
{
    QFile f(QStringLiteral(VELMORA_SOURCE_DIR "/tests/engine/plsql/fixtures/shop_schema.sql"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList script = statements(QString::fromUtf8(f.readAll()));
    ASSERT_EQ(script.size(), 15);
    auto s = connect();
    // Output has to be enabled before the script runs, or the line expected below would not be
    // kept.
    s->execute(QStringLiteral("begin dbms_output.enable; end;"));
    for (const QString &st : script) {
        // Caught per statement, so one failure does not hide those after it.
        try {
            s->execute(st);
        } catch (const EngineError &e) {
            ADD_FAILURE() << st.toStdString() << "\n" << e.message().toStdString();
        }
    }
    EXPECT_EQ(s->takeOutput(10), QStringList {QStringLiteral("Americas now 550")});
    // Mouse shows 439 because its price moved from 400 to 440 and then to 439, which makes two
    // history rows below.
    EXPECT_EQ(
        rows(*s,
            QStringLiteral("select product_name, region_id, list_price, status from shop_products order by "
                           "product_id")),
        (QList<QStringList> {{QStringLiteral("Laptop 14"), QStringLiteral("2"), QStringLiteral("110"),
                                 QStringLiteral("orderable")},
            {QStringLiteral("Monitor 27"), QStringLiteral("3"), QStringLiteral("300"),
                QStringLiteral("orderable")},
            {QStringLiteral("Keyboard"), QStringLiteral("1"), QStringLiteral("300"),
                QStringLiteral("obsolete")},
            {QStringLiteral("Mouse"), QStringLiteral("2"), QStringLiteral("439"),
                QStringLiteral("orderable")}}));
    // Every change of a list price, and only those, left a history row.
    EXPECT_EQ(rows(*s,
                  QStringLiteral("select p.product_name, h.old_price, h.new_price, h.changed_by from "
                                 "shop_price_history h join shop_products p on p.product_id = h.product_id "
                                 "order by h.rowid")),
        (QList<QStringList> {{QStringLiteral("Laptop 14"), QStringLiteral("100"), QStringLiteral("110"),
                                 QStringLiteral("SCOTT")},
            {QStringLiteral("Mouse"), QStringLiteral("400"), QStringLiteral("440"), QStringLiteral("SCOTT")},
            {QStringLiteral("Monitor 27"), QStringLiteral("200"), QStringLiteral("300"),
                QStringLiteral("SCOTT")},
            {QStringLiteral("Mouse"), QStringLiteral("440"), QStringLiteral("439"),
                QStringLiteral("SCOTT")}}));
    EXPECT_EQ(
        value(*s,
            QStringLiteral("select count(*) from user_objects where object_name like 'SHOP%' and status <> "
                           "'VALID'")),
        QStringLiteral("0"));
}

} // namespace
