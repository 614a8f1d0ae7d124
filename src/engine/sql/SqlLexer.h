// The tokenizer of the LOCAL instance's Oracle SQL front end. Unquoted identifiers and keywords
// are upper-cased as Oracle reads them; "quoted" identifiers keep their case; string literals
// ('...', q'[...]', N'...') have their quotes removed and doubled quotes undone. Comments and
// optimizer hints are skipped. A malformed text gives the error Oracle gives (ORA-01756 for an
// unterminated string, ORA-00911 for a character that has no place in SQL).
#pragma once

#include "engine/core/EngineTypes.h"

#include <QString>

#include <vector>

namespace engine {

struct Token {
    enum Type {
        End,
        Ident,       // unquoted name or keyword, upper-cased in text
        QuotedIdent, // "Name", text without the quotes
        String,      // text without quotes
        Number,      // text as written
        Bind,        // :name or :1, text without the colon (upper-cased when unquoted)
        Op,          // punctuation and operators: ( ) , . ; + - * / || = <> != ^= < > <= >= (+) := => @ % [ ]
    };
    Type type = End;
    // Points into the statement, a shared keyword or operator text, or the store of the
    // TokenList that holds the token: valid while both the statement and the list live.
    QStringView text;
    int pos = 0; // offset of the token's first character in the statement
    int end = 0; // offset just past it
    bool spaceBefore = false;

    QString str() const { return text.toString(); }
    bool is(Type t, const char *s) const { return type == t && textIs(s); }
    [[gnu::always_inline]] bool isWord(const char *s) const { return type == Ident && textIs(s); }
    [[gnu::always_inline]] bool isOp(const char *s) const { return type == Op && textIs(s); }

    // The parser asks these questions for nearly every token; most answers are "no" at the
    // first character, so compare in place rather than measure the literal first.
    [[gnu::always_inline]] bool textIs(const char *s) const
    {
        const QChar *p = text.data();
        const qsizetype n = text.size();
        if (n == 0 || p[0].unicode() != static_cast<unsigned char>(s[0]))
            return n == 0 && s[0] == 0;
        for (qsizetype i = 0; i < n; ++i)
            if (s[i] == 0 || p[i].unicode() != static_cast<unsigned char>(s[i]))
                return false;
        return s[n] == 0;
    }
};

struct TokenList {
    std::vector<Token> tokens;
    // Texts the statement does not hold as they are read (upper-cased names, literals with
    // doubled quotes undone). Reserved once at the statement's length and never grown, so the
    // tokens' views stay put; what does not fit goes to a string of its own in overflow.
    QString store;
    std::vector<QString> overflow;
};

// Throws EngineError on a malformed text. The tokens point into sql, which must outlive them.
TokenList tokenize(const QString &sql);

} // namespace engine
