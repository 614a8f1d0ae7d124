// The one error type of the Oracle access layer: the server's code and text. Every failure of
// a session, query or script reaches the caller as an OraError; the message reads as Oracle
// prints it, "ORA-00942: table or view does not exist".
#pragma once

#include <QString>

#include <exception>
#include <string>

class OraError : public std::exception
{
public:
    OraError(int code, const QString &text);

    int code() const { return m_code; }
    QString text() const { return m_text; }
    QString message() const; // "ORA-nnnnn: text"
    const char *what() const noexcept override { return m_what.c_str(); }
    // Where in the statement's text the server found the error (a parse error); -1 when unknown.
    int offset() const { return m_offset; }
    void setOffset(int offset) { m_offset = offset; }

private:
    int m_code;
    int m_offset = -1;
    QString m_text;
    std::string m_what;
};

// Oracle codes the access layer itself raises.
namespace OraCode {
constexpr int UserRequestedCancel = 1013;     // ORA-01013: user requested cancel of current operation
constexpr int NotConnected = 3114;            // ORA-03114: not connected to ORACLE
constexpr int InvalidLogon = 1017;            // ORA-01017: invalid username/password; logon denied
constexpr int NoClient = 12560;               // ORA-12560: TNS:protocol adapter error
constexpr int NotAQuery = 24374;              // ORA-24374: define not done before fetch or execute and fetch
constexpr int BindMissing = 1008;             // ORA-01008: not all variables bound
} // namespace OraCode
