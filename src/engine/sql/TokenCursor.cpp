// The cold paths of the token cursor: the errors for what is missing, and the longer helpers.
#include "engine/sql/TokenCursor.h"

#include "engine/core/EngineError.h"

#include <cstring>

namespace engine {

namespace {

struct Missing
{
    const char *text;
    int code;
    const char *message;
};

// What Oracle says when one of these is missing where the statement needs it.
constexpr Missing missingWords[] = {
    {"FROM", 923, "FROM keyword not found where expected"},
    {"INTO", 925, "missing INTO keyword"},
    {"SET", 971, "missing SET keyword"},
    {"VALUES", 926, "missing VALUES keyword"},
    {"BY", 924, "missing BY keyword"},
};

constexpr Missing missingOps[] = {
    {"(", 906, "missing left parenthesis"},
    {")", 907, "missing right parenthesis"},
    {",", 917, "missing comma"},
    {"=", 927, "missing equal sign"},
};

template<size_t N>
[[noreturn]] void failMissing(const Missing (&table)[N], const char *what, int code, const char *message)
{
    for (const Missing &m : table)
        if (!strcmp(m.text, what))
            fail(m.code, m.message);
    fail(code, message);
}

} // namespace

void TokenCursor::expectWord(const char *w, int code, const char *text)
{
    if (!acceptWord(w))
        fail(code, text);
}

void TokenCursor::missingWord(const char *w)
{
    failMissing(missingWords, w, 905, "missing keyword");
}

void TokenCursor::missingOp(const char *o)
{
    failMissing(missingOps, o, 933, "SQL command not properly ended");
}

QString TokenCursor::name()
{
    const Token &t = peek();
    if (!isName(t)) {
        if (t.type == Token::End)
            fail(936, QStringLiteral("missing expression"));
        fail(904, QStringLiteral("\"%1\": invalid identifier").arg(t.text));
    }
    ++m_i;
    if (t.text.size() > 128)
        fail(972, QStringLiteral("identifier is too long"));
    return t.str();
}

QStringView TokenCursor::source(QStringView text, size_t from, size_t to) const
{
    if (to <= from)
        return {};
    const std::vector<Token> &t = *m_t;
    return text.mid(t[from].pos, t[to - 1].end - t[from].pos);
}

void TokenCursor::endOfStatement()
{
    acceptOp(";");
    if (!atEnd())
        fail(933, QStringLiteral("SQL command not properly ended"));
}

} // namespace engine
