// Boyer-Moore-Horspool over bytes, and the encoding of an editor line into the bytes it scans.
#include "compare/Searches.h"

#include <QChar>
#include <QLocale>

#include <algorithm>

namespace {

void AppendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// UTF-8 of a line, letters folded to small ones when `fold`; `unitBytes` (when given and the
// line is not plain ASCII) receives the byte offset of every UTF-16 unit plus the end. A lone
// surrogate becomes U+FFFD, as any UTF-8 encoder would write it.
void EncodeLine(QStringView s, bool fold, QByteArray &out, std::vector<qsizetype> *unitBytes)
{
    out.clear();
    if (unitBytes)
        unitBytes->clear();
    const bool ascii = std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        out = s.toLatin1();
        return;
    }
    out.reserve(s.size() * 3);
    if (unitBytes)
        unitBytes->resize(s.size() + 1);
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (unitBytes)
            (*unitBytes)[i] = out.size();
        const char16_t c = s[i].unicode();
        char32_t code = c;
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
            code = QChar::surrogateToUcs4(c, s[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            code = 0xFFFD;
        }
        if (fold && code >= 0x80)
            code = QChar::toLower(code);
        AppendUtf8(out, code);
        // The low half of a pair starts nowhere; it shares the offset of the next character.
        if (unitBytes && code >= 0x10000)
            (*unitBytes)[i] = out.size();
    }
    if (unitBytes)
        (*unitBytes)[n] = out.size();
}

} // namespace

TBaseSearch::TBaseSearch()
{
    // The platform's lower-casing of each one-byte text. A result that is no longer one byte of
    // ASCII (a Turkish dotless i, say) cannot stand in a byte table, so the byte keeps itself.
    const QLocale locale = QLocale::system();
    for (int c = 0; c < 256; ++c) {
        m_lower[c] = static_cast<unsigned char>(c);
        if (c >= 0x80)
            continue;
        const QString lower = locale.toLower(QString(QChar(c)));
        if (!lower.isEmpty() && lower.at(0).unicode() < 0x80)
            m_lower[c] = static_cast<unsigned char>(lower.at(0).unicode());
    }
}

void TBaseSearch::SetPattern(const QString &pattern)
{
    if (pattern == m_pattern)
        return;
    m_pattern = pattern;
    m_tableStale = true;
}

void TBaseSearch::SetCaseSensitive(bool value)
{
    if (value == m_caseSensitive)
        return;
    m_caseSensitive = value;
    m_tableStale = true;
}

void TBaseSearch::SetText(const char *buffer, qsizetype length)
{
    m_kind = TTextKind::Bytes;
    m_lineBytes.clear();
    m_unitBytes.clear();
    m_matchLength = 0;
    m_cursor = -1;
    if (!buffer || length <= 0) {
        m_text = nullptr;
        m_length = 0;
        return;
    }
    m_text = reinterpret_cast<const unsigned char *>(buffer);
    m_length = length;
}

void TBaseSearch::SetText(QStringView line)
{
    EncodeLine(line, !m_caseSensitive, m_lineBytes, &m_unitBytes);
    m_kind = TTextKind::Line;
    m_text = reinterpret_cast<const unsigned char *>(m_lineBytes.constData());
    m_length = m_lineBytes.size();
    m_matchLength = 0;
    m_cursor = -1;
}

void TBaseSearch::PrepareTable()
{
    if (!m_tableStale && m_tableKind == m_kind)
        return;
    if (m_kind == TTextKind::Line)
        EncodeLine(m_pattern, !m_caseSensitive, m_patternBytes, nullptr);
    else
        m_patternBytes = m_pattern.toUtf8();
    m_tableKind = m_kind;
    m_tableStale = false;

    const qsizetype m = m_patternBytes.size();
    const auto *pat = reinterpret_cast<const unsigned char *>(m_patternBytes.constData());
    m_skip.fill(m);
    m_lastShift = 0;
    if (m == 0)
        return;
    for (qsizetype j = 1; j <= m - 1; ++j)
        m_skip[Key(pat[j - 1])] = m - j;
    m_lastShift = m_skip[Key(pat[m - 1])];
    m_skip[Key(pat[m - 1])] = 0;
}

qsizetype TBaseSearch::FindFirst()
{
    return FindFrom(0);
}

qsizetype TBaseSearch::FindFrom(qsizetype from)
{
    PrepareTable();
    m_cursor = ToBytes(std::max<qsizetype>(from, 0)) + m_patternBytes.size() - 1;
    return Scan();
}

qsizetype TBaseSearch::FindNext()
{
    if (m_cursor < 0)
        return FindFirst();
    PrepareTable();
    return Scan();
}

qsizetype TBaseSearch::Scan()
{
    const qsizetype m = m_patternBytes.size();
    if (m == 0 || m_length < m || m_cursor >= m_length) {
        m_cursor = m_length;
        return -1;
    }
    const auto *pat = reinterpret_cast<const unsigned char *>(m_patternBytes.constData());
    while (m_cursor < m_length) {
        const qsizetype shift = m_skip[Key(m_text[m_cursor])];
        if (shift != 0) {
            m_cursor += shift;
            continue;
        }
        bool agree = true;
        for (qsizetype i = 1; i <= m - 1 && agree; ++i)
            agree = Key(pat[i - 1]) == Key(m_text[m_cursor - m + i]);
        if (agree) {
            const qsizetype found = m_cursor - m + 1;
            m_cursor += m;
            const qsizetype start = ToUnits(found);
            m_matchLength = ToUnits(found + m) - start;
            return start;
        }
        m_cursor += m_lastShift;
    }
    m_cursor = m_length;
    return -1;
}

qsizetype TBaseSearch::ToUnits(qsizetype byteOffset) const
{
    if (m_unitBytes.empty())
        return byteOffset;
    // The last unit that starts at or before the offset; the low half of a pair is never it.
    const auto it = std::upper_bound(m_unitBytes.begin(), m_unitBytes.end(), byteOffset);
    return (it - m_unitBytes.begin()) - 1;
}

qsizetype TBaseSearch::ToBytes(qsizetype unitOffset) const
{
    if (m_unitBytes.empty())
        return std::min(unitOffset, m_length);
    if (unitOffset >= qsizetype(m_unitBytes.size()))
        return m_length;
    return m_unitBytes[unitOffset];
}
