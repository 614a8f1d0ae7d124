// Oracle's internal formats as the client library hands them over: NUMBER in its variable-length
// base-100 form, DATE in its seven bytes. The OCI driver fetches numbers in this form so that no
// digit goes through a double, and binds them back the same way.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace oci {

// A NUMBER's bytes (without the length byte of the SQLT_VNU form) as exact decimal text: "0",
// "-12.5", "0.001", "123000000000000000000000000000000000000000". Empty when the bytes are not a
// NUMBER.
QString numberToText(const std::uint8_t *bytes, int length);

// Decimal text ("-12.5", "1e-3", "+7") as a NUMBER's bytes. Digits past Oracle's 40 are rounded
// away, as the server does. False for a text that is no number, or one outside NUMBER's range.
bool textToNumber(const QString &text, std::vector<std::uint8_t> *bytes);

// What a grid holds for a NUMBER text: a qint64 for a whole number that fits, a double where
// the double reads back as the same digits, otherwise the exact text itself.
QVariant numberValue(const QString &text);

// DATE's seven bytes (century and year in excess-100, month, day, hour, minute and second in
// excess-1) as a date and time with no zone (Qt::UTC, as LOCAL gives dates). Invalid when the
// bytes are not a date.
QDateTime dateFromBytes(const std::uint8_t bytes[7]);
// False for a date outside DATE's range (4712 BC to 9999 AD).
bool dateToBytes(const QDateTime &value, std::uint8_t bytes[7]);

} // namespace oci
