#include "platform/RowStore.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>

namespace {

struct ValueCase
{
    const char *what;
    QVariant value;
};

// Every kind of value a dataset holds comes back with its type and its exact value.
std::vector<ValueCase> valueCases()
{
    const QDate day(2026, 3, 29);
    return {
        {"null", QVariant()},
        {"int", QVariant(-7)},
        {"qint64 zero", QVariant(qint64(0))},
        {"qint64 largest", QVariant(std::numeric_limits<qint64>::max())},
        {"qint64 smallest", QVariant(std::numeric_limits<qint64>::min())},
        {"double", QVariant(-1234.5678e-9)},
        {"false", QVariant(false)},
        {"true", QVariant(true)},
        {"empty text", QVariant(QString(QLatin1String("")))},
        {"ascii text", QVariant(QStringLiteral("KING"))},
        {"latin-1 text", QVariant(QStringLiteral("caf\u00e9 M\u00fcller"))},
        {"text beyond latin-1", QVariant(QStringLiteral("\u0141\u00f3d\u017a \u20ac \U0001F600"))},
        {"bytes with a nul", QVariant(QByteArray("a\0b\xff", 4))},
        {"date", QVariant(day)},
        {"date before the common era", QVariant(QDate(-4000, 1, 1))},
        {"time with msecs", QVariant(QTime(23, 59, 59, 999))},
        {"utc date and time", QVariant(QDateTime(day, QTime(2, 30), Qt::UTC))},
        // 02:30 on that day does not exist in much of Europe; the fields must still come back.
        {"local date and time", QVariant(QDateTime(day, QTime(14, 5, 6), Qt::LocalTime))},
        {"offset date and time", QVariant(QDateTime(day, QTime(8, 0), Qt::OffsetFromUTC, -5 * 3600))},
        {"zoned date and time", QVariant(QDateTime(day, QTime(8, 0), QTimeZone("Asia/Tokyo")))},
        {"a list, through the fallback", QVariant(QStringList {QStringLiteral("a"), QStringLiteral("b")})},
    };
}

TEST(RowStore, EveryKindOfValueRoundTrips)
{
    RowStore store;
    std::vector<QVariant> row;
    for (const ValueCase &c : valueCases())
        row.push_back(c.value);
    store.append(row);
    store.append({}); // an empty row beside it

    const std::vector<QVariant> back = store.row(0);
    ASSERT_EQ(back.size(), row.size());
    for (size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(valueCases()[i].what);
        EXPECT_EQ(back[i].typeId(), row[i].typeId());
        EXPECT_EQ(back[i], row[i]);
        EXPECT_EQ(store.value(0, int(i)), row[i]);
        if (row[i].typeId() == QMetaType::QDateTime) {
            EXPECT_EQ(back[i].toDateTime().timeSpec(), row[i].toDateTime().timeSpec());
            EXPECT_EQ(back[i].toDateTime().time(), row[i].toDateTime().time());
        }
    }
    EXPECT_TRUE(store.row(1).empty());
    EXPECT_FALSE(store.value(1, 0).isValid());
    EXPECT_FALSE(store.value(0, int(row.size())).isValid()) << "past the row's end";
    EXPECT_FALSE(store.value(2, 0).isValid()) << "past the last row";
}

// The in-memory tables replace and delete rows: the other rows never change, however often the
// store writes its rows afresh to drop the bytes replaced rows left behind.
TEST(RowStore, ReplaceAndEraseKeepTheOtherRows)
{
    RowStore store;
    auto rowOf = [](int i, int version) {
        return std::vector<QVariant> {QVariant(qint64(i)),
            QVariant(QStringLiteral("row %1 v%2").arg(i).arg(version)),
            QVariant(QString(200, QLatin1Char('x')))};
    };
    constexpr int kRows = 2000;
    for (int i = 0; i < kRows; ++i)
        store.append(rowOf(i, 0));

    const size_t heldBefore = store.bytesHeld();
    for (int version = 1; version <= 5; ++version)
        for (int i = 0; i < kRows; i += 2)
            store.replace(i, rowOf(i, version));
    for (int i = kRows - 1; i >= 0; i -= 4)
        store.erase(i);

    // Five rounds of replacing half the rows would hold three and a half times the bytes without
    // the rewrite.
    EXPECT_LT(store.bytesHeld(), 2 * heldBefore);
    ASSERT_EQ(store.size(), kRows - kRows / 4);
    int index = 0;
    for (int i = 0; i < kRows; ++i) {
        if (i % 4 == 3)
            continue;
        SCOPED_TRACE(i);
        EXPECT_EQ(store.row(index), rowOf(i, i % 2 == 0 ? 5 : 0));
        ++index;
    }
}

TEST(RowStore, ARowLargerThanABlock)
{
    RowStore store;
    const QString big(300000, QChar(0x263A));
    store.append({QVariant(1)});
    store.append({QVariant(big), QVariant(2)});
    store.append({QVariant(3)});
    EXPECT_EQ(store.value(1, 0).toString(), big);
    EXPECT_EQ(store.value(1, 1), QVariant(2));
    EXPECT_EQ(store.value(0, 0), QVariant(1));
    EXPECT_EQ(store.value(2, 0), QVariant(3));
    store.clear();
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(store.bytesHeld(), 0u);
}

} // namespace
