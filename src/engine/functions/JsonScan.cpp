/*
 * Reads JSON by recursive descent over the caller's own bytes, keeping only a cursor and the start
 * and end of the match. parseSimplePath turns a path text into steps, and scan walks a document
 * with them. The count of path steps matched so far is handed down through object and array to
 * value, which records a span when the count equals the path's length. Reading goes on after a
 * match, because the value is given out only when the whole document has proved well formed. The
 * resulting view points into the document text, so that text must outlive it.
 */
#include "engine/functions/JsonScan.h"

#include <cstring>

namespace engine::json {

namespace {

// ASCII only, so a member name starting with any other character has to be quoted in the path. A
// digit is no start either: $.a1 is read, $.1a is not.
bool isNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Nesting deeper than this is refused as SQLite refuses it, rather than risking the stack.
constexpr int kDeepest = 1000;

// Each reading method starts with m_p on the first character of its construct and, when it returns
// true, leaves m_p just past the last one. After a false the position means nothing and the whole
// scan ends. An object serves one run, since the cursor and the match are never reset.
class Scanner
{
public:
    Scanner(std::string_view text, const SimplePath &path)
        : m_p(text.data())
        , m_end(text.data() + text.size())
        , m_path(path)
    { }

    ScanResult run()
    {
        ScanResult r;
        skipBlanks();
        if (!value(0, 0))
            return r;
        // Only blanks may follow the root value: "1 2" stops at the 2 and is not well formed. The
        // match is copied to the result after this check, so a failed scan leaves value empty.
        skipBlanks();
        r.wellFormed = m_p == m_end;
        if (r.wellFormed && m_found)
            r.value = std::string_view(m_foundStart, size_t(m_foundEnd - m_foundStart));
        return r;
    }

private:
    void skipBlanks()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }

    // matched: how many steps of the path lead here, or -1 when this value is off the path.
    bool value(int matched, int depth)
    {
        // The root has depth 0, so a value at depth 1000 is still read and one at 1001 makes the
        // document ill formed. The end test also guards the dereference below.
        if (depth > kDeepest || m_p >= m_end)
            return false;
        const char *start = m_p;
        bool ok;
        switch (*m_p) {
        case '{':
            ok = object(matched, depth);
            break;
        case '[':
            ok = array(matched, depth);
            break;
        case '"':
            ok = string(nullptr);
            break;
        case 't':
            ok = literal("true");
            break;
        case 'f':
            ok = literal("false");
            break;
        case 'n':
            ok = literal("null");
            break;
        // Any other character lands here too, such as the ']' after a trailing comma in an array;
        // number() refuses it because no digit is there.
        default:
            ok = number();
            break;
        }
        // Tested after the value is read, when m_p marks its end. For $.a.b in {"a":{"b":2}} the
        // root has matched 0, the inner object 1 and the 2 has 2, the path's length. An empty path
        // ($) matches the root itself. m_found keeps a later duplicate from replacing the first
        // match.
        if (ok && matched >= 0 && size_t(matched) == m_path.size() && !m_found) {
            m_found = true;
            m_foundStart = start;
            m_foundEnd = m_p;
        }
        return ok;
    }

    bool literal(const char *word)
    {
        const size_t n = std::strlen(word);
        if (size_t(m_end - m_p) < n || std::memcmp(m_p, word, n) != 0)
            return false;
        m_p += n;
        return true;
    }

    bool number()
    {
        if (m_p < m_end && *m_p == '-')
            ++m_p;
        if (m_p >= m_end || !isDigit(*m_p))
            return false;
        // A leading zero stands alone: in "01" the cursor stops at the 1, where the caller expects
        // a comma, a closing bracket or the end, and so refuses it.
        if (*m_p == '0')
            ++m_p;
        else
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        if (m_p < m_end && *m_p == '.') {
            ++m_p;
            if (m_p >= m_end || !isDigit(*m_p))
                return false;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (m_p >= m_end || !isDigit(*m_p))
                return false;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        return true;
    }

    static int hexValue(char c)
    {
        if (isDigit(c))
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Writes one to four bytes by the size of the code: 0xE9 falls in the second range and gives
    // 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
    static void appendUtf8(std::string *out, unsigned code)
    {
        if (code < 0x80) {
            *out += char(code);
        } else if (code < 0x800) {
            *out += char(0xC0 | (code >> 6));
            *out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *out += char(0xE0 | (code >> 12));
            *out += char(0x80 | ((code >> 6) & 0x3F));
            *out += char(0x80 | (code & 0x3F));
        } else {
            *out += char(0xF0 | (code >> 18));
            *out += char(0x80 | ((code >> 12) & 0x3F));
            *out += char(0x80 | ((code >> 6) & 0x3F));
            *out += char(0x80 | (code & 0x3F));
        }
    }

    // A string; its decoded text into *decoded when asked (member names with escapes).
    bool string(std::string *decoded)
    {
        // The caller has already seen the quote here, so it is skipped unchecked.
        ++m_p; // the opening quote
        while (m_p < m_end) {
            const char c = *m_p++;
            if (c == '"')
                return true;
            // The cast matters where char is signed: bytes of 0x80 and up would be negative there
            // and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                if (decoded)
                    *decoded += c;
                continue;
            }
            if (m_p >= m_end)
                return false;
            const char e = *m_p++;
            switch (e) {
            case '"':
            case '\\':
            case '/':
                if (decoded)
                    *decoded += e;
                break;
            case 'b':
            case 'f':
            case 'n':
            case 'r':
            case 't':
                if (decoded)
                    *decoded += e == 'b' ? '\b' : e == 'f' ? '\f' : e == 'n' ? '\n' : e == 'r' ? '\r' : '\t';
                break;
            case 'u': {
                // All four digits must be present before m_p[i] is read. They are checked even
                // when nothing is decoded, so a bad escape fails the scan anywhere.
                if (m_end - m_p < 4)
                    return false;
                unsigned code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int h = hexValue(m_p[i]);
                    if (h < 0)
                        return false;
                    code = code * 16 + unsigned(h);
                }
                m_p += 4;
                if (decoded) {
                    // A surrogate pair's second half, when it follows, makes one character.
                    if (code >= 0xD800 && code < 0xDC00 && m_end - m_p >= 6 && m_p[0] == '\\'
                        && m_p[1] == 'u') {
                        unsigned low = 0;
                        bool hex = true;
                        for (int i = 2; i < 6 && hex; ++i) {
                            const int h = hexValue(m_p[i]);
                            hex = h >= 0;
                            low = low * 16 + unsigned(h);
                        }
                        if (hex && low >= 0xDC00 && low < 0xE000) {
                            // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D <<
                            // 10) + 0x200 = 0x1F600. When the second escape is no low half, m_p
                            // stays put and the main loop reads it by itself.
                            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                            m_p += 6;
                        }
                    }
                    appendUtf8(decoded, code);
                }
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    bool object(int matched, int depth)
    {
        ++m_p;
        skipBlanks();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
            return true;
        }
        // Stays null when this object is off the path, when the path already ends here, or when
        // the next step is a position. Names are then only checked, and the members get -1, which
        // nothing below them can undo.
        const std::string *wanted = nullptr;
        if (matched >= 0 && size_t(matched) < m_path.size())
            wanted = std::get_if<std::string>(&m_path[size_t(matched)]);
        std::string name;
        for (;;) {
            if (m_p >= m_end || *m_p != '"')
                return false;
            // A name without escapes is compared where it stands; one with escapes decoded.
            const char *nameStart = m_p + 1;
            bool same = false;
            if (wanted) {
                const char *close
                    = static_cast<const char *>(std::memchr(nameStart, '"', size_t(m_end - nameStart)));
                // The first quote found closes the name only if no backslash stands before it,
                // since in "a\"b" it is an escaped one. string() still runs over a plain name to
                // refuse control characters and move the cursor.
                const bool plain = close && !std::memchr(nameStart, '\\', size_t(close - nameStart));
                if (plain) {
                    same = std::string_view(nameStart, size_t(close - nameStart)) == *wanted;
                    if (!string(nullptr))
                        return false;
                } else {
                    name.clear();
                    if (!string(&name))
                        return false;
                    same = name == *wanted;
                }
            } else if (!string(nullptr)) {
                return false;
            }
            skipBlanks();
            if (m_p >= m_end || *m_p != ':')
                return false;
            ++m_p;
            skipBlanks();
            if (!value(same ? matched + 1 : -1, depth + 1))
                return false;
            skipBlanks();
            if (m_p >= m_end)
                return false;
            if (*m_p == '}') {
                ++m_p;
                return true;
            }
            if (*m_p != ',')
                return false;
            // The loop then demands a quote, so {"a":1,} is refused.
            ++m_p;
            skipBlanks();
        }
    }

    bool array(int matched, int depth)
    {
        ++m_p;
        skipBlanks();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
            return true;
        }
        // Null for a member-name step, so $.a finds nothing in an array; the elements are still
        // read for their syntax.
        const size_t *wanted = nullptr;
        if (matched >= 0 && size_t(matched) < m_path.size())
            wanted = std::get_if<size_t>(&m_path[size_t(matched)]);
        for (size_t index = 0;; ++index) {
            if (!value(wanted && *wanted == index ? matched + 1 : -1, depth + 1))
                return false;
            skipBlanks();
            if (m_p >= m_end)
                return false;
            if (*m_p == ']') {
                ++m_p;
                return true;
            }
            if (*m_p != ',')
                return false;
            ++m_p;
            skipBlanks();
        }
    }

    // The cursor only moves forward and never passes m_end; the text need not end in a zero byte.
    const char *m_p;
    const char *m_end;
    // A reference, so the steps must outlive the scanner.
    const SimplePath &m_path;
    bool m_found = false;
    // Both point into the scanned text and are set together with m_found.
    const char *m_foundStart = nullptr;
    const char *m_foundEnd = nullptr;
};

} // namespace

// Every step starts with '.' or '['; "$" alone gives an empty list, which names the whole
// document.
std::optional<SimplePath> parseSimplePath(std::string_view path)
{
    size_t i = 0;
    while (i < path.size() && path[i] == ' ')
        ++i;
    if (i >= path.size() || path[i] != '$')
        return std::nullopt;
    ++i;
    SimplePath steps;
    while (i < path.size()) {
        const char c = path[i];
        if (c == '.') {
            ++i;
            if (i < path.size() && path[i] == '"') {
                const size_t close = path.find('"', i + 1);
                if (close == std::string_view::npos)
                    return std::nullopt;
                const std::string_view name = path.substr(i + 1, close - i - 1);
                // Refusing escapes here means a quoted step holds its name literally, as the
                // scanner compares it.
                if (name.find('\\') != std::string_view::npos)
                    return std::nullopt;
                steps.emplace_back(std::string(name));
                i = close + 1;
                continue;
            }
            const size_t start = i;
            if (i >= path.size() || !isNameStart(path[i]))
                return std::nullopt;
            while (i < path.size() && (isNameStart(path[i]) || isDigit(path[i])))
                ++i;
            steps.emplace_back(std::string(path.substr(start, i - start)));
        } else if (c == '[') {
            ++i;
            size_t index = 0;
            const size_t start = i;
            // Builds the position digit by digit: [12] goes 1, then 1 * 10 + 2 = 12. It stops
            // after nine digits, which keeps index from overflowing; a tenth is then found where
            // ']' must be, and the path is refused.
            while (i < path.size() && isDigit(path[i]) && i - start < 9)
                index = index * 10 + size_t(path[i++] - '0');
            if (i == start || i >= path.size() || path[i] != ']')
                return std::nullopt;
            ++i;
            steps.emplace_back(index);
        } else if (c == ' ') {
            ++i;
            // Spaces may only end the path: "$.a  " is accepted, "$.a .b" is not.
            if (path.find_first_not_of(' ', i) != std::string_view::npos)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return steps;
}

ScanResult scan(std::string_view document, const SimplePath &path)
{
    return Scanner(document, path).run();
}

} // namespace engine::json
