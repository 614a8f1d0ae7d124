// The one token cursor of the LOCAL instance's parsers: the statement parser, the stored-code
// DDL and the storage DDL all read the lexer's tokens through it. It walks a token vector it
// borrows (the vector ends with an End token, which the cursor never moves past), answers
// "is the next token this word / this operator", and fails with the error Oracle gives for a
// missing word or operator. Offsets of the tokens let a parser cut the source text of a clause.
#pragma once

#include "engine/sql/SqlLexer.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

class TokenCursor
{
public:
    explicit TokenCursor(const std::vector<Token> &tokens, size_t at = 0)
        : m_t(&tokens)
        , m_i(at)
    { }

    // ---- moving ----
    // Looking past the end gives the End token.
    [[gnu::always_inline]] const Token &peek(int ahead = 0) const
    {
        const size_t i = std::min(m_i + size_t(ahead), m_t->size() - 1);
        return (*m_t)[i];
    }
    // The token read last; the caller has read at least one.
    const Token &previous() const { return (*m_t)[m_i - 1]; }
    const Token &next() { return (*m_t)[m_i < m_t->size() - 1 ? m_i++ : m_i]; }
    void skip(size_t n = 1) { m_i = std::min(m_i + n, m_t->size() - 1); }
    size_t index() const { return m_i; }
    void seek(size_t i) { m_i = i; }
    bool atEnd() const { return peek().type == Token::End; }
    const std::vector<Token> &tokens() const { return *m_t; }

    // ---- asking and taking ----
    [[gnu::always_inline]] bool word(const char *w, int ahead = 0) const { return peek(ahead).isWord(w); }
    [[gnu::always_inline]] bool op(const char *o, int ahead = 0) const { return peek(ahead).isOp(o); }
    bool acceptWord(const char *w)
    {
        if (!word(w))
            return false;
        ++m_i;
        return true;
    }
    bool acceptOp(const char *o)
    {
        if (!op(o))
            return false;
        ++m_i;
        return true;
    }
    // A missing word fails as Oracle reports it in a statement: ORA-00923 for FROM, ORA-00925
    // INTO, ORA-00971 SET, ORA-00926 VALUES, ORA-00924 BY, ORA-00905 for any other.
    void expectWord(const char *w)
    {
        if (!acceptWord(w))
            missingWord(w);
    }
    void expectWord(const char *w, int code, const char *text);
    // ORA-00906 for "(", ORA-00907 ")", ORA-00917 ",", ORA-00927 "=", ORA-00933 for any other.
    void expectOp(const char *o)
    {
        if (!acceptOp(o))
            missingOp(o);
    }

    // ---- names ----
    static bool isName(const Token &t) { return t.type == Token::Ident || t.type == Token::QuotedIdent; }
    bool isName(int ahead) const { return isName(peek(ahead)); }
    // An identifier, quoted or not: ORA-00936 at the end, ORA-00904 for another token, ORA-00972
    // when longer than 128 characters.
    QString name();

    // ---- source text ----
    int pos() const { return peek().pos; }
    // Offset just past the token read last (0 before the first).
    int lastEnd() const { return m_i > 0 ? (*m_t)[m_i - 1].end : 0; }
    // The text of tokens [from, to) in text, the statement the tokens were read from.
    QStringView source(QStringView text, size_t from, size_t to) const;

    // An optional ";" and then the end, or ORA-00933.
    void endOfStatement();

private:
    [[noreturn]] static void missingWord(const char *w);
    [[noreturn]] static void missingOp(const char *o);

    const std::vector<Token> *m_t;
    size_t m_i;
};

} // namespace engine
