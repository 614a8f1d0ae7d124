// The engine's one error: an Oracle error code with its text, thrown by every part of the LOCAL
// instance and turned into OraError by the access layer. fail() is the one way to raise it.
#pragma once

#include <QString>

#include <exception>
#include <string>

namespace engine {

class EngineError : public std::exception
{
public:
    EngineError(int code, const QString &text);
    int code() const { return m_code; }
    QString text() const { return m_text; }
    QString message() const; // "ORA-nnnnn: text"
    const char *what() const noexcept override { return m_what.c_str(); }
    // Where in the statement's text the error was found (a parse error); -1 when unknown.
    int offset() const { return m_offset; }
    void setOffset(int offset) { m_offset = offset; }

private:
    int m_code;
    int m_offset = -1;
    QString m_text;
    std::string m_what;
};

// Throws EngineError(code, text).
[[noreturn]] void fail(int code, const QString &text);
[[noreturn]] void fail(int code, const char *text); // text in Latin-1

} // namespace engine
