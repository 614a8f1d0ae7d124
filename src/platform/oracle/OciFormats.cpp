// NUMBER: the first byte holds the sign (high bit set for a positive number) and the base-100
// exponent (excess 65 in the low seven bits; a negative number stores its complement), then up to
// 20 base-100 digits, stored plus one (positive) or as 101 minus the digit (negative), a negative
// number closing with a byte 102 when it has fewer than 20. Zero is the single byte 0x80.
#include "platform/oracle/OciFormats.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace oci {

QString numberToText(const std::uint8_t *bytes, int length)
{
    if (!bytes || length < 1 || length > 22)
        return QString();
    if (length == 1 && bytes[0] == 0x80)
        return QStringLiteral("0");
    const bool positive = bytes[0] & 0x80;
    const int exponent = positive ? int(bytes[0]) - 193 : 62 - int(bytes[0]);
    std::vector<int> digits;
    for (int i = 1; i < length; ++i) {
        if (!positive && bytes[i] == 102)
            break;
        const int d = positive ? int(bytes[i]) - 1 : 101 - int(bytes[i]);
        if (d < 0 || d > 99)
            return QString();
        digits.push_back(d);
    }
    if (digits.empty())
        return QString();

    // Two decimal digits per base-100 digit; the point follows the (exponent + 1)-th pair.
    std::string decimal;
    for (int d : digits) {
        decimal += char('0' + d / 10);
        decimal += char('0' + d % 10);
    }
    int point = (exponent + 1) * 2; // decimal digits before the point
    if (point <= 0) {
        decimal.insert(0, size_t(-point), '0');
        point = 0;
    } else if (point > int(decimal.size())) {
        decimal.append(size_t(point - int(decimal.size())), '0');
    }
    std::string whole = decimal.substr(0, size_t(point));
    std::string fraction = decimal.substr(size_t(point));
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    std::string out = positive ? "" : "-";
    out += whole.empty() ? "0" : whole;
    if (!fraction.empty())
        out += "." + fraction;
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

bool textToNumber(const QString &text, std::vector<std::uint8_t> *bytes)
{
    const QByteArray t = text.trimmed().toLatin1();
    size_t i = 0;
    bool negative = false;
    if (i < size_t(t.size()) && (t[i] == '-' || t[i] == '+'))
        negative = t[i++] == '-';
    std::string digits; // every digit, the point left out
    int pointAt = -1; // digits before the point
    for (; i < size_t(t.size()); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            digits += t[i];
        else if (t[i] == '.' && pointAt < 0)
            pointAt = int(digits.size());
        else
            break;
    }
    if (digits.empty())
        return false;
    if (pointAt < 0)
        pointAt = int(digits.size());
    if (i < size_t(t.size()) && (t[i] == 'e' || t[i] == 'E')) {
        char *end = nullptr;
        const long e = std::strtol(t.constData() + i + 1, &end, 10);
        if (end == t.constData() + i + 1 || std::labs(e) > 1000)
            return false;
        pointAt += int(e);
        i = size_t(end - t.constData());
    }
    if (i != size_t(t.size()))
        return false;

    // Leading zeros go (they move nothing), so the first digit is significant.
    const size_t first = digits.find_first_not_of('0');
    bytes->clear();
    if (first == std::string::npos) {
        bytes->push_back(0x80);
        return true;
    }
    digits.erase(0, first);
    pointAt -= int(first);
    // Pairs line up on the point: an odd count before it takes a leading zero.
    if (((pointAt % 2) + 2) % 2 != 0) {
        digits.insert(0, 1, '0');
        ++pointAt;
    }
    // 40 decimal digits at most (20 pairs), rounded half up as the server rounds.
    if (digits.size() > 40) {
        const bool up = digits[40] >= '5';
        digits.resize(40);
        for (int k = 39; up && k >= 0; --k) {
            if (digits[size_t(k)] == '9') {
                digits[size_t(k)] = '0';
                if (k == 0) {
                    digits.insert(0, "01");
                    pointAt += 2;
                    digits.resize(40);
                }
            } else {
                ++digits[size_t(k)];
                break;
            }
        }
    }
    if (digits.size() % 2)
        digits += '0';
    std::vector<int> pairs;
    for (size_t k = 0; k < digits.size(); k += 2)
        pairs.push_back((digits[k] - '0') * 10 + (digits[k + 1] - '0'));
    while (!pairs.empty() && pairs.back() == 0)
        pairs.pop_back();
    const int exponent = pointAt / 2 - 1;
    if (exponent > 62 || exponent < -65)
        return false;
    bytes->push_back(std::uint8_t(negative ? 62 - exponent : exponent + 193));
    for (int p : pairs)
        bytes->push_back(std::uint8_t(negative ? 101 - p : p + 1));
    if (negative && pairs.size() < 20)
        bytes->push_back(102);
    return true;
}

QVariant numberValue(const QString &text)
{
    if (text.isEmpty())
        return QVariant();
    if (!text.contains(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 whole = text.toLongLong(&ok);
        if (ok)
            return QVariant(whole);
    }
    // A double keeps the number when its 15 digits name the same NUMBER.
    bool ok = false;
    const double d = text.toDouble(&ok);
    std::vector<std::uint8_t> original, viaDouble;
    if (ok && std::isfinite(d) && textToNumber(text, &original)
        && textToNumber(QString::number(d, 'g', 15), &viaDouble) && original == viaDouble)
        return QVariant(d);
    return QVariant(text);
}

QDateTime dateFromBytes(const std::uint8_t b[7])
{
    const int century = int(b[0]) - 100;
    const int yearInCentury = int(b[1]) - 100;
    // Before the common era both bytes count down from 100.
    const int year = century >= 0 && yearInCentury >= 0
        ? century * 100 + yearInCentury
        : -(std::abs(century) * 100 + std::abs(yearInCentury));
    const QDate date(year, b[2], b[3]);
    const QTime time(int(b[4]) - 1, int(b[5]) - 1, int(b[6]) - 1);
    if (year == 0 || !date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

bool dateToBytes(const QDateTime &value, std::uint8_t b[7])
{
    if (!value.isValid())
        return false;
    const QDate d = value.date();
    const QTime t = value.time();
    const int year = d.year();
    if (year < -4712 || year > 9999 || year == 0)
        return false;
    const int a = std::abs(year);
    b[0] = std::uint8_t(year > 0 ? 100 + a / 100 : 100 - a / 100);
    b[1] = std::uint8_t(year > 0 ? 100 + a % 100 : 100 - a % 100);
    b[2] = std::uint8_t(d.month());
    b[3] = std::uint8_t(d.day());
    b[4] = std::uint8_t(t.hour() + 1);
    b[5] = std::uint8_t(t.minute() + 1);
    b[6] = std::uint8_t(t.second() + 1);
    return true;
}

} // namespace oci
