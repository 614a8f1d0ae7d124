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

// One row of every case's value.
std::vector<QVariant> caseRow()
{
    std::vector<QVariant> row;
    for (const ValueCase &c : valueCases())
        row.push_back(c.value);
    return row;
}

// What peek reads of a value agrees with value(): the common kinds in their stored form, the
// rest left to value().
TEST(RowStore, PeekAgreesWithValue)
{
    RowStore store;
    const std::vector<QVariant> row = caseRow();
    store.append(row);
    for (int f = 0; f < int(row.size()); ++f) {
        const QVariant &v = row[size_t(f)];
        SCOPED_TRACE(valueCases()[size_t(f)].what);
        const RowStore::StoredCell cell = store.peek(0, f);
        const int type = v.typeId();
        const QDateTime dt = type == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
        switch (cell.kind) {
        case RowStore::StoredCell::Null:
            EXPECT_FALSE(v.isValid());
            break;
        case RowStore::StoredCell::Integer:
            EXPECT_TRUE(type == QMetaType::Int || type == QMetaType::LongLong);
            EXPECT_EQ(cell.number, v.toLongLong());
            break;
        case RowStore::StoredCell::Latin1:
            EXPECT_EQ(type, QMetaType::QString);
            EXPECT_EQ(QString::fromLatin1(cell.text, cell.size), v.toString());
            break;
        case RowStore::StoredCell::DateTime:
            EXPECT_TRUE(dt.timeSpec() == Qt::LocalTime || dt.timeSpec() == Qt::UTC);
            EXPECT_EQ(cell.utc, dt.timeSpec() == Qt::UTC);
            EXPECT_EQ(cell.number, dt.date().toJulianDay());
            EXPECT_EQ(cell.msecs, dt.time().msecsSinceStartOfDay());
            break;
        case RowStore::StoredCell::Other: {
            // Only the kinds peek does not read are left to value().
            const bool plainText
                = type == QMetaType::QString && v.toString() == QString::fromLatin1(v.toString().toLatin1());
            EXPECT_FALSE(!v.isValid() || type == QMetaType::Int || type == QMetaType::LongLong || plainText
                || (dt.isValid() && (dt.timeSpec() == Qt::LocalTime || dt.timeSpec() == Qt::UTC)));
            break;
        }
        }
    }
    EXPECT_EQ(store.peek(0, int(row.size())).kind, RowStore::StoredCell::Other); // past the row's end
    EXPECT_EQ(store.peek(1, 0).kind, RowStore::StoredCell::Other); // past the last row
}

TEST(RowStore, EveryKindOfValueRoundTrips)
{
    RowStore store;
    const std::vector<QVariant> row = caseRow();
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
