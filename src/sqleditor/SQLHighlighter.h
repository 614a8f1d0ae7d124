// Colouring of SQL and PL/SQL text as it is typed: keywords, string literals, quoted names,
// numbers and both kinds of comment. A block comment or a string may run over several lines, so
// each line hands its open construct to the next through the block state.
#pragma once

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QTextDocument;

class TSQLHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    enum TokenKind { Plain, Keyword, String, QuotedName, Number, Comment };

    explicit TSQLHighlighter(QTextDocument *document);

    // The kind a word is coloured as; Plain for anything that is no keyword.
    static bool IsKeyword(const QString &word);
    QTextCharFormat FormatOf(TokenKind kind) const;

protected:
    void highlightBlock(const QString &text) override;

private:
    // Block states: what the previous line left open.
    enum State { Normal = 0, InComment = 1, InString = 2, InQuotedName = 3 };

    QTextCharFormat m_keyword;
    QTextCharFormat m_string;
    QTextCharFormat m_quotedName;
    QTextCharFormat m_number;
    QTextCharFormat m_comment;
};
