// Line hashes for the compare tool: each line of a compared file becomes one 32-bit value, the
// standard CRC-32 of its bytes. Lines with different hashes differ; lines with equal hashes are
// equal only when their text is (TLineEquality: two lines may share a CRC-32). The options make lines equal
// that differ only in letter case or in blanks: with ignoreBlanks every blank (32) and tab (9) is removed,
// then with ignoreCase the text is lower-cased the way the current locale lower-cases it. An empty text
// hashes to 0.
#pragma once

#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <string_view>
#include <vector>

class QString;

// text holds UTF-8 bytes; with ignoreCase, bytes that are not valid UTF-8 keep their value and
// only ASCII letters among them are lower-cased.
quint32 HashLine(std::string_view text, bool ignoreCase, bool ignoreBlanks);
quint32 HashLine(const QString &text, bool ignoreCase, bool ignoreBlanks);

// Whether two lines are equal under the options: what equal hashes only suggest.
class TLineEquality
{
public:
    TLineEquality(bool ignoreCase, bool ignoreBlanks);
    ~TLineEquality();
    bool Equal(std::string_view a, std::string_view b);

private:
    struct Sides;
    bool m_plain;
    std::unique_ptr<Sides> m_sides;
};

std::vector<quint32> HashLines(const QStringList &lines, bool ignoreCase, bool ignoreBlanks);

// Hashes every line of a file's text. A line ends at LF, CR LF or a lone CR; a line break at the
// very end does not start another line, so "a\nb\n" has two lines and "" none.
std::vector<quint32> HashTextLines(std::string_view text, bool ignoreCase, bool ignoreBlanks);
