// The text search engine of the compare tool: a Boyer-Moore-Horspool matcher over a byte buffer,
// with or without regard to case, and the find/replace options a file view keeps between
// searches. The editor searches line by line, so a match never spans a line break.
//
// Two ways to feed text: a caller's byte buffer (UTF-8 or plain ASCII; offsets are bytes), or one
// line of editor text (offsets are UTF-16 units of that line). The second encodes the line to
// UTF-8 and, when the search ignores case, folds every letter first, so letters outside ASCII
// compare without regard to case too; the matcher itself only folds ASCII, because a single
// byte above 127 is no character of its own in UTF-8 text.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <array>
#include <vector>

class TBaseSearch
{
public:
    TBaseSearch();
    virtual ~TBaseSearch() = default;

    QString Pattern() const { return m_pattern; }
    void SetPattern(const QString &pattern);
    bool CaseSensitive() const { return m_caseSensitive; }
    void SetCaseSensitive(bool value);

    // The buffer is borrowed: it must outlive the searches that follow. An absent buffer or a
    // length of 0 or less makes every search fail.
    void SetText(const char *buffer, qsizetype length);
    // One line of editor text; the engine keeps its own encoded copy, folded or not as
    // `CaseSensitive` stands at this call, so set the options first.
    void SetText(QStringView line);

    // Offsets of non-overlapping matches, -1 when there is none (further calls stay at -1).
    qsizetype FindFirst();
    qsizetype FindNext();
    // The first match that starts at or after `from`, overlapping earlier matches if need be.
    qsizetype FindFrom(qsizetype from);
    // Length of the last match in the units of the text (bytes, or UTF-16 units of a line).
    qsizetype MatchLength() const { return m_matchLength; }

private:
    enum class TTextKind { Bytes, Line };

    unsigned char Key(unsigned char c) const { return m_caseSensitive ? c : m_lower[c]; }
    void PrepareTable();
    qsizetype Scan();
    qsizetype ToUnits(qsizetype byteOffset) const;
    qsizetype ToBytes(qsizetype unitOffset) const;

    QString m_pattern;
    bool m_caseSensitive = false;

    std::array<unsigned char, 256> m_lower {};
    std::array<qsizetype, 256> m_skip {};
    qsizetype m_lastShift = 0;
    bool m_tableStale = true;
    TTextKind m_tableKind = TTextKind::Bytes;
    QByteArray m_patternBytes; // the pattern in the encoding of the current text

    const unsigned char *m_text = nullptr;
    qsizetype m_length = 0; // the buffer's end is m_text + m_length
    qsizetype m_cursor = 0; // an index into the buffer, as the algorithm's cursor pointer
    qsizetype m_matchLength = 0;
    TTextKind m_kind = TTextKind::Bytes;

    // For a line: its UTF-8 form and, when it holds anything beyond ASCII, the byte offset of
    // each UTF-16 unit (one entry more than the line has units).
    QByteArray m_lineBytes;
    std::vector<qsizetype> m_unitBytes;
};

// Adds nothing; the concrete class the views create.
class TSearch : public TBaseSearch
{
};

// Find and replace options, one per file view.
struct TFindInfo
{
    QString FindText;
    QString ReplaceText;
    bool Forward = true;
    bool IgnoreCase = true;
    bool WholeWords = false;
    bool Prompt = true;
    bool ReplaceAll = false;
};
