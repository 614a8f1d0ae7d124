// Encoding of the compact rows: a row is its value count and then each value as a tag byte and
// the tag's payload. Integers are zigzag LEB128 numbers, so the small keys and counts that fill
// most results take one to three bytes.
#include "platform/RowStore.h"

#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QTime>

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

enum Tag : std::uint8_t {
    TagNull,
    TagInt,
    TagLongLong,
    TagDouble,
    TagFalse,
    TagTrue,
    TagLatin1,
    TagUtf16,
    TagBytes,
    TagDate,
    TagTime,
    TagDateTime,
    TagOther, // any other value, through QDataStream
};

enum DateTimeSpec : std::uint8_t { SpecLocal, SpecUtc, SpecOffset };

constexpr size_t kBlockSize = 64 * 1024;

void putVarint(std::vector<std::uint8_t> &out, std::uint64_t v)
{
    while (v >= 0x80) {
        out.push_back(std::uint8_t(v | 0x80));
        v >>= 7;
    }
    out.push_back(std::uint8_t(v));
}

void putSigned(std::vector<std::uint8_t> &out, std::int64_t v)
{
    putVarint(out, (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63));
}

void putBytes(std::vector<std::uint8_t> &out, const void *data, size_t n)
{
    const auto *p = static_cast<const std::uint8_t *>(data);
    out.insert(out.end(), p, p + n);
}

std::uint64_t getVarint(const std::uint8_t *&p)
{
    std::uint64_t v = 0;
    int shift = 0;
    while (*p & 0x80) {
        v |= std::uint64_t(*p++ & 0x7f) << shift;
        shift += 7;
    }
    return v | (std::uint64_t(*p++) << shift);
}

std::int64_t getSigned(const std::uint8_t *&p)
{
    const std::uint64_t u = getVarint(p);
    return std::int64_t(u >> 1) ^ -std::int64_t(u & 1);
}

bool fitsLatin1(const QString &s)
{
    // The high bytes gathered and tested once: no branch a character.
    const char16_t *p = reinterpret_cast<const char16_t *>(s.constData());
    const qsizetype n = s.size();
    std::uint64_t high = 0;
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        high |= w;
    }
    for (; i < n; ++i)
        high |= p[i];
    return (high & 0xff00ff00ff00ff00ULL) == 0;
}

void putOther(std::vector<std::uint8_t> &out, const QVariant &v)
{
    QByteArray bytes;
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << v;
    }
    out.push_back(TagOther);
    putVarint(out, std::uint64_t(bytes.size()));
    putBytes(out, bytes.constData(), size_t(bytes.size()));
}

void putValue(std::vector<std::uint8_t> &out, const QVariant &v)
{
    if (!v.isValid()) {
        out.push_back(TagNull);
        return;
    }
    // The common kinds are read where they stand in the variant, not converted out of it.
    switch (v.typeId()) {
    case QMetaType::Int:
        out.push_back(TagInt);
        putSigned(out, *static_cast<const int *>(v.constData()));
        return;
    case QMetaType::LongLong:
        out.push_back(TagLongLong);
        putSigned(out, *static_cast<const qlonglong *>(v.constData()));
        return;
    case QMetaType::Double: {
        const double d = v.toDouble();
        out.push_back(TagDouble);
        putBytes(out, &d, sizeof d);
        return;
    }
    case QMetaType::Bool:
        out.push_back(v.toBool() ? TagTrue : TagFalse);
        return;
    case QMetaType::QString: {
        const QString &s = *static_cast<const QString *>(v.constData());
        if (fitsLatin1(s)) {
            out.push_back(TagLatin1);
            putVarint(out, std::uint64_t(s.size()));
            const size_t at = out.size();
            const qsizetype n = s.size();
            out.resize(at + size_t(n));
            const char16_t *in = reinterpret_cast<const char16_t *>(s.constData());
            std::uint8_t *to = out.data() + at;
            qsizetype i = 0;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
            for (; i + 4 <= n; i += 4) { // four characters a step: the low byte of each
                std::uint64_t w;
                std::memcpy(&w, in + i, sizeof w);
                const std::uint32_t b = std::uint32_t(
                    (w & 0xff) | ((w >> 8) & 0xff00) | ((w >> 16) & 0xff0000) | ((w >> 24) & 0xff000000));
                std::memcpy(to + i, &b, sizeof b);
            }
#endif
            for (; i < n; ++i)
                to[i] = std::uint8_t(in[i]);
        } else {
            out.push_back(TagUtf16);
            putVarint(out, std::uint64_t(s.size()));
            putBytes(out, s.constData(), size_t(s.size()) * sizeof(QChar));
        }
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        out.push_back(TagBytes);
        putVarint(out, std::uint64_t(b.size()));
        putBytes(out, b.constData(), size_t(b.size()));
        return;
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid())
            break;
        out.push_back(TagDate);
        putSigned(out, d.toJulianDay());
        return;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        if (!t.isValid())
            break;
        out.push_back(TagTime);
        putVarint(out, std::uint64_t(t.msecsSinceStartOfDay()));
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime &dt = *static_cast<const QDateTime *>(v.constData());
        const Qt::TimeSpec spec = dt.timeSpec();
        if (!dt.isValid() || (spec != Qt::LocalTime && spec != Qt::UTC && spec != Qt::OffsetFromUTC))
            break;
        // The date and time fields as they stand, so a local time comes back with the same
        // fields whatever the zone rules say about that instant.
        out.push_back(TagDateTime);
        putSigned(out, dt.date().toJulianDay());
        putVarint(out, std::uint64_t(dt.time().msecsSinceStartOfDay()));
        if (spec == Qt::OffsetFromUTC) {
            out.push_back(SpecOffset);
            putSigned(out, dt.offsetFromUtc());
        } else {
            out.push_back(spec == Qt::UTC ? SpecUtc : SpecLocal);
        }
        return;
    }
    default:
        break;
    }
    putOther(out, v);
}

// Moves p past one value.
void skipValue(const std::uint8_t *&p)
{
    switch (*p++) {
    case TagInt:
    case TagLongLong:
    case TagDate:
    case TagTime:
        getVarint(p);
        return;
    case TagDouble:
        p += sizeof(double);
        return;
    case TagLatin1:
    case TagBytes:
    case TagOther: {
        const auto n = getVarint(p);
        p += n;
        return;
    }
    case TagUtf16: {
        const auto n = getVarint(p);
        p += n * sizeof(QChar);
        return;
    }
    case TagDateTime:
        getVarint(p);
        getVarint(p);
        if (*p++ == SpecOffset)
            getVarint(p);
        return;
    default: // TagNull, TagFalse, TagTrue
        return;
    }
}

QVariant readValue(const std::uint8_t *p)
{
    switch (*p++) {
    case TagInt:
        return QVariant(int(getSigned(p)));
    case TagLongLong:
        return QVariant(qint64(getSigned(p)));
    case TagDouble: {
        double d;
        std::memcpy(&d, p, sizeof d);
        return QVariant(d);
    }
    case TagFalse:
        return QVariant(false);
    case TagTrue:
        return QVariant(true);
    case TagLatin1: {
        const auto n = getVarint(p);
        return QVariant(QString::fromLatin1(reinterpret_cast<const char *>(p), qsizetype(n)));
    }
    case TagUtf16: {
        const auto n = getVarint(p);
        QString s(qsizetype(n), Qt::Uninitialized);
        std::memcpy(s.data(), p, n * sizeof(QChar));
        return QVariant(s);
    }
    case TagBytes: {
        const auto n = getVarint(p);
        return QVariant(QByteArray(reinterpret_cast<const char *>(p), qsizetype(n)));
    }
    case TagDate:
        return QVariant(QDate::fromJulianDay(getSigned(p)));
    case TagTime:
        return QVariant(QTime::fromMSecsSinceStartOfDay(int(getVarint(p))));
    case TagDateTime: {
        const QDate d = QDate::fromJulianDay(getSigned(p));
        const QTime t = QTime::fromMSecsSinceStartOfDay(int(getVarint(p)));
        const std::uint8_t spec = *p++;
        if (spec == SpecOffset)
            return QVariant(QDateTime(d, t, Qt::OffsetFromUTC, int(getSigned(p))));
        return QVariant(QDateTime(d, t, spec == SpecUtc ? Qt::UTC : Qt::LocalTime));
    }
    case TagOther: {
        const auto n = getVarint(p);
        QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(p), qsizetype(n));
        QDataStream stream(bytes);
        QVariant v;
        stream >> v;
        return v;
    }
    default:
        return QVariant();
    }
}

size_t encodedLength(const std::uint8_t *row)
{
    const std::uint8_t *p = row;
    const auto n = getVarint(p);
    for (std::uint64_t i = 0; i < n; ++i)
        skipValue(p);
    return size_t(p - row);
}

} // namespace

void RowStore::clear()
{
    std::vector<const std::uint8_t *>().swap(m_rows);
    m_blocks.clear();
    m_free = nullptr;
    m_freeLeft = 0;
    m_blockBytes = 0;
    m_usedBytes = 0;
}

std::uint8_t *RowStore::reserveBytes(size_t n)
{
    if (n > m_freeLeft) {
        // A row larger than a block gets a block of its own; the open block stays open.
        const size_t size = std::max(n, kBlockSize);
        m_blocks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(size)); // written before read
        m_blockBytes += size;
        std::uint8_t *block = m_blocks.back().get();
        if (size > kBlockSize)
            return block;
        m_free = block;
        m_freeLeft = size;
    }
    std::uint8_t *p = m_free;
    m_free += n;
    m_freeLeft -= n;
    return p;
}

const std::uint8_t *RowStore::encode(const std::vector<QVariant> &row)
{
    m_scratch.clear();
    putVarint(m_scratch, row.size());
    for (const QVariant &v : row)
        putValue(m_scratch, v);
    std::uint8_t *p = reserveBytes(m_scratch.size());
    std::memcpy(p, m_scratch.data(), m_scratch.size());
    m_usedBytes += m_scratch.size();
    return p;
}

int RowStore::append(const std::vector<QVariant> &row)
{
    m_rows.push_back(encode(row));
    return int(m_rows.size()) - 1;
}

void RowStore::replace(int index, const std::vector<QVariant> &row)
{
    assert(index >= 0 && index < size());
    m_usedBytes -= encodedLength(m_rows[size_t(index)]);
    m_rows[size_t(index)] = encode(row);
    compactIfWasteful();
}

void RowStore::erase(int index)
{
    assert(index >= 0 && index < size());
    m_usedBytes -= encodedLength(m_rows[size_t(index)]);
    m_rows.erase(m_rows.begin() + index);
    compactIfWasteful();
}

void RowStore::compactIfWasteful()
{
    const size_t waste = m_blockBytes - m_usedBytes - m_freeLeft;
    if (m_blockBytes < 4 * kBlockSize || waste <= m_usedBytes)
        return;
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(m_rows.size());
    for (int i = 0; i < size(); ++i)
        rows.push_back(row(i));
    clear();
    for (const auto &r : rows)
        append(r);
}

QVariant RowStore::value(int index, int field) const
{
    if (index < 0 || index >= size() || field < 0)
        return QVariant();
    const std::uint8_t *p = m_rows[size_t(index)];
    const auto n = getVarint(p);
    if (std::uint64_t(field) >= n)
        return QVariant();
    for (int i = 0; i < field; ++i)
        skipValue(p);
    return readValue(p);
}

RowStore::StoredCell RowStore::peek(int index, int field) const
{
    StoredCell cell;
    if (index < 0 || index >= size() || field < 0)
        return cell;
    const std::uint8_t *p = m_rows[size_t(index)];
    const auto n = getVarint(p);
    if (std::uint64_t(field) >= n)
        return cell;
    for (int i = 0; i < field; ++i)
        skipValue(p);
    switch (*p++) {
    case TagNull:
        cell.kind = StoredCell::Null;
        break;
    case TagInt:
    case TagLongLong:
        cell.kind = StoredCell::Integer;
        cell.number = getSigned(p);
        break;
    case TagLatin1:
        cell.kind = StoredCell::Latin1;
        cell.size = qsizetype(getVarint(p));
        cell.text = reinterpret_cast<const char *>(p);
        break;
    case TagDateTime: {
        const qint64 day = getSigned(p);
        const int msecs = int(getVarint(p));
        if (*p == SpecLocal || *p == SpecUtc) {
            cell.kind = StoredCell::DateTime;
            cell.number = day;
            cell.msecs = msecs;
            cell.utc = *p == SpecUtc;
        }
        break;
    }
    default:
        break;
    }
    return cell;
}

std::vector<QVariant> RowStore::row(int index) const
{
    std::vector<QVariant> out;
    if (index < 0 || index >= size())
        return out;
    const std::uint8_t *p = m_rows[size_t(index)];
    const auto n = getVarint(p);
    out.reserve(size_t(n));
    for (std::uint64_t i = 0; i < n; ++i) {
        out.push_back(readValue(p));
        skipValue(p);
    }
    return out;
}

size_t RowStore::bytesHeld() const
{
    return m_blockBytes + m_rows.capacity() * sizeof(m_rows[0]);
}
