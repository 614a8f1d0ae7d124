// Oracle's internal NUMBER and DATE formats, against the byte values Oracle documents for them
// (its "internal numeric format" and DATE data type pages), both ways.
#include "platform/oracle/OciFormats.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct NumberCase
{
    const char *text;
    std::vector<std::uint8_t> bytes;
};

// Digits are stored as base-100 pairs. 2767 splits into 27 and 67, each kept plus one as 0x1C
// 0x44, after an exponent byte that is 0xC1 for a single whole pair and one higher per further
// pair. A negative number stores 101 minus each pair, takes 255 minus the exponent byte and ends
// in 0x66, so -5 is 0x3E 0x60 0x66. Zero pairs at the end are dropped: 100000 is just 10 at 0xC3.
const NumberCase kNumbers[] = {
    {"0", {0x80}},
    {"5", {0xC1, 0x06}},
    {"-5", {0x3E, 0x60, 0x66}},
    {"2767", {0xC2, 0x1C, 0x44}},
    {"-2767", {0x3D, 0x4A, 0x22, 0x66}},
    {"100000", {0xC3, 0x0B}},
    {"1234567", {0xC4, 0x02, 0x18, 0x2E, 0x44}},
    {"0.5", {0xC0, 0x33}},
    {"-0.5", {0x3F, 0x33, 0x66}},
    {"12.34", {0xC1, 0x0D, 0x23}},
    {"0.001", {0xBF, 0x0B}},
    {"99999999999999999999999999999999999999", // 38 nines: the largest NUMBER(38)
        {0xD3, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64, 0x64,
            0x64, 0x64, 0x64}},
};

TEST(OciFormats, NumbersAsOracleStoresThem)
{
    for (const NumberCase &c : kNumbers) {
        SCOPED_TRACE(c.text);
        // Each text must already be in canonical form, because the decoder has to give back the
        // very same string.
        EXPECT_EQ(oci::numberToText(c.bytes.data(), int(c.bytes.size())), QString::fromLatin1(c.text));
        std::vector<std::uint8_t> encoded;
        ASSERT_TRUE(oci::textToNumber(QString::fromLatin1(c.text), &encoded));
        EXPECT_EQ(encoded, c.bytes);
    }
}

TEST(OciFormats, NumberTextsAndTheirLimits)
{
    // Each input is encoded and then decoded, so the second column shows what survives: no plus
    // sign, no outer blanks, no exponent, no padding zeros. In the 42-digit cases the 21st pair
    // decides the rounding: 51 lifts the 40 digits before it from ...7890 to ...7891, 49 leaves
    // them, and two zeros fill the place.
    const struct
    {
        const char *in;
        const char *canonical; // nullptr: refused
    } cases[] = {
        {"+007.50", "7.5"},
        {"1e3", "1000"},
        {"1.5E-2", "0.015"},
        {"-0", "0"},
        {" 42 ", "42"},
        {"1e125",
            "100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "0000"
            "00000000000000000000000000"},
        {"1e126", nullptr}, // past NUMBER's range
        {"1e-130",
            "0."
            "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "0000000000000000000000000000000001"},
        {"1e-131", nullptr},
        {"12a", nullptr},
        {"", nullptr},
        {"--1", nullptr},
        // Past 40 digits (20 pairs) the rest rounds away, half up.
        {"1234567890123456789012345678901234567895", "1234567890123456789012345678901234567895"},
        {"123456789012345678901234567890123456789051", "123456789012345678901234567890123456789100"},
        {"123456789012345678901234567890123456789049", "123456789012345678901234567890123456789000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        std::vector<std::uint8_t> bytes;
        const bool ok = oci::textToNumber(QString::fromLatin1(c.in), &bytes);
        // Stops the test on a mismatch, so bytes from a refused text are never decoded.
        ASSERT_EQ(ok, c.canonical != nullptr);
        if (ok) {
            EXPECT_EQ(oci::numberToText(bytes.data(), int(bytes.size())), QString::fromLatin1(c.canonical));
        }
    }
    // 0x70 is 112, which would be the pair 111, while a pair ends at 99.
    const std::uint8_t notANumber[] = {0xC1, 0x70}; // a digit byte past 100
    // Failure is an empty string, distinct from "0", which is the text of a real zero.
    EXPECT_TRUE(oci::numberToText(notANumber, 2).isEmpty());
    EXPECT_TRUE(oci::numberToText(nullptr, 0).isEmpty());
}

// What the grid gets: a whole number as qint64, a fraction as a double only where no digit is
// lost, else the exact text.
TEST(OciFormats, NumberValuesKeepEveryDigit)
{
    EXPECT_EQ(oci::numberValue(QStringLiteral("7839")), QVariant(qint64(7839)));
    EXPECT_EQ(oci::numberValue(QStringLiteral("-12.5")), QVariant(-12.5));
    // 0.1 has no exact binary form but still reads back as 0.1, so what counts is the decimal
    // digits.
    EXPECT_EQ(oci::numberValue(QStringLiteral("0.1")), QVariant(0.1));
    const QString exact = QStringLiteral("12345678901234567890.123456789");
    EXPECT_EQ(oci::numberValue(exact), QVariant(exact));
    const QString big = QStringLiteral("123456789012345678901234567890");
    EXPECT_EQ(oci::numberValue(big), QVariant(big));
    // Too large for qint64, yet a double holds 1e20 exactly, unlike the 30-digit number above,
    // which stays text.
    EXPECT_EQ(oci::numberValue(QStringLiteral("100000000000000000000")), QVariant(1e20));
}

TEST(OciFormats, DatesAsOracleStoresThem)
{
    // Century and year of the century are each stored plus 100, and hour, minute and second plus
    // one. 1998 gives 119, 198 and midnight gives 1, 1, 1. For -4712 both parts are negative: 100
    // - 47 = 53 and 100 - 12 = 88. The values are in UTC so that the comparison doesn't hang on
    // the time zone of the machine.
    const struct
    {
        QDateTime when;
        std::uint8_t bytes[7];
    } cases[] = {
        {QDateTime(QDate(1998, 12, 4), QTime(0, 0), Qt::UTC), {119, 198, 12, 4, 1, 1, 1}},
        {QDateTime(QDate(2000, 1, 1), QTime(23, 59, 59), Qt::UTC), {120, 100, 1, 1, 24, 60, 60}},
        {QDateTime(QDate(-4712, 1, 1), QTime(0, 0), Qt::UTC), {53, 88, 1, 1, 1, 1, 1}},
        {QDateTime(QDate(9999, 12, 31), QTime(12, 30, 0), Qt::UTC), {199, 199, 12, 31, 13, 31, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.when.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(oci::dateFromBytes(c.bytes), c.when);
        std::uint8_t out[7] = {};
        ASSERT_TRUE(oci::dateToBytes(c.when, out));
        EXPECT_EQ(std::vector<std::uint8_t>(out, out + 7), std::vector<std::uint8_t>(c.bytes, c.bytes + 7));
    }
    std::uint8_t out[7] = {};
    // One year past the largest in the table; the null QDateTime below is refused the same way.
    EXPECT_FALSE(oci::dateToBytes(QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC), out));
    EXPECT_FALSE(oci::dateToBytes(QDateTime(), out));
    // The year is 2024. Each byte is in range by itself, so only a check of the whole calendar
    // date can turn it down.
    const std::uint8_t february30[] = {120, 124, 2, 30, 1, 1, 1};
    EXPECT_FALSE(oci::dateFromBytes(february30).isValid());
}

} // namespace
