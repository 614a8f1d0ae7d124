// Line hashing: blank removal, locale-aware lower-casing and zlib's CRC-32. Lines that are plain
// ASCII are lower-cased in place without a trip through QString, unless the locale lower-cases
// some ASCII capital to something else (Turkish dotted and dotless i).
#include "compare/core/HashUnit.h"

#include <QLocale>
#include <QString>

#include <zlib.h>

#include <cstring>
#include <string>

namespace {

quint32 Crc32(std::string_view bytes)
{
    return static_cast<quint32>(crc32_z(0, reinterpret_cast<const Bytef *>(bytes.data()), bytes.size()));
}

bool IsAscii(std::string_view bytes)
{
    unsigned char any = 0;
    for (const char c : bytes)
        any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

void LowerAscii(std::string &bytes)
{
    for (char &c : bytes) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}

// Hashes many lines with one set of options; the locale is consulted once, not per line.
class LineHasher
{
public:
    LineHasher(bool ignoreCase, bool ignoreBlanks)
        : m_ignoreCase(ignoreCase)
        , m_ignoreBlanks(ignoreBlanks)
    {
        if (m_ignoreCase) {
            const QString capitals = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
            m_asciiFoldsToAscii = m_locale.toLower(capitals) == capitals.toLower();
        }
    }

    quint32 operator()(std::string_view text)
    {
        if (!m_ignoreCase && !m_ignoreBlanks)
            return Crc32(text);
        return Crc32(Normalize(text));
    }

    // The text as the options compare it; valid until the next call.
    std::string_view Normalize(std::string_view text)
    {
        if (!m_ignoreCase && !m_ignoreBlanks)
            return text;
        m_buffer.clear();
        if (m_ignoreBlanks) {
            for (const char c : text) {
                if (c != ' ' && c != '\t')
                    m_buffer.push_back(c);
            }
        } else {
            m_buffer.assign(text);
        }
        if (m_ignoreCase)
            Lower();
        return m_buffer;
    }

private:
    void Lower()
    {
        if (m_asciiFoldsToAscii && IsAscii(m_buffer)) {
            LowerAscii(m_buffer);
            return;
        }
        const QString text = QString::fromUtf8(m_buffer.data(), static_cast<qsizetype>(m_buffer.size()));
        const QByteArray again = text.toUtf8();
        if (again.size() != static_cast<qsizetype>(m_buffer.size())
            || std::memcmp(again.constData(), m_buffer.data(), m_buffer.size()) != 0) {
            // Not UTF-8 (a file in a legacy 8-bit encoding): decoding would merge distinct lines.
            LowerAscii(m_buffer);
            return;
        }
        const QByteArray lower = m_locale.toLower(text).toUtf8();
        m_buffer.assign(lower.constData(), static_cast<std::size_t>(lower.size()));
    }

    bool m_ignoreCase;
    bool m_ignoreBlanks;
    bool m_asciiFoldsToAscii = true;
    QLocale m_locale;
    std::string m_buffer;
};

} // namespace

quint32 HashLine(std::string_view text, bool ignoreCase, bool ignoreBlanks)
{
    return LineHasher(ignoreCase, ignoreBlanks)(text);
}

quint32 HashLine(const QString &text, bool ignoreCase, bool ignoreBlanks)
{
    const QByteArray bytes = text.toUtf8();
    return HashLine(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), ignoreCase,
        ignoreBlanks);
}

struct TLineEquality::Sides
{
    LineHasher First;
    LineHasher Second;
};

TLineEquality::TLineEquality(bool ignoreCase, bool ignoreBlanks)
    : m_plain(!ignoreCase && !ignoreBlanks)
{
    if (!m_plain)
        m_sides = std::make_unique<Sides>(
            Sides {LineHasher(ignoreCase, ignoreBlanks), LineHasher(ignoreCase, ignoreBlanks)});
}

TLineEquality::~TLineEquality() = default;

bool TLineEquality::Equal(std::string_view a, std::string_view b)
{
    if (m_plain)
        return a == b;
    return m_sides->First.Normalize(a) == m_sides->Second.Normalize(b);
}

std::vector<quint32> HashLines(const QStringList &lines, bool ignoreCase, bool ignoreBlanks)
{
    LineHasher hash(ignoreCase, ignoreBlanks);
    std::vector<quint32> hashes;
    hashes.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString &line : lines) {
        const QByteArray bytes = line.toUtf8();
        hashes.push_back(hash(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
    }
    return hashes;
}

std::vector<quint32> HashTextLines(std::string_view text, bool ignoreCase, bool ignoreBlanks)
{
    LineHasher hash(ignoreCase, ignoreBlanks);
    std::vector<quint32> hashes;
    const std::size_t size = text.size();
    std::size_t p = 0;
    if (text.find('\r') == std::string_view::npos) {
        // The common case, LF endings only: one search per line.
        while (p < size) {
            std::size_t lf = text.find('\n', p);
            if (lf == std::string_view::npos)
                lf = size;
            hashes.push_back(hash(text.substr(p, lf - p)));
            p = lf + 1;
        }
        return hashes;
    }
    std::size_t lf = 0; // the first LF at or after p (or size); searched again only once passed
    bool lfKnown = false;
    while (p < size) {
        if (!lfKnown || lf < p) {
            lf = text.find('\n', p);
            if (lf == std::string_view::npos)
                lf = size;
            lfKnown = true;
        }
        const void *cr = std::memchr(text.data() + p, '\r', lf - p);
        const std::size_t lineEnd
            = cr ? static_cast<std::size_t>(static_cast<const char *>(cr) - text.data()) : lf;
        hashes.push_back(hash(text.substr(p, lineEnd - p)));
        if (lineEnd == size)
            break;
        p = lineEnd + 1;
        if (text[lineEnd] == '\r' && p < size && text[p] == '\n')
            ++p;
    }
    return hashes;
}
