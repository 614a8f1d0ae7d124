#include "platform/oracle/OraError.h"

OraError::OraError(int code, const QString &text)
    : m_code(code), m_text(text), m_what(message().toStdString())
{
}

QString OraError::message() const
{
    // Code 0: an error of the client side that has no Oracle number.
    if (m_code == 0)
        return m_text;
    return QStringLiteral("ORA-%1: %2").arg(m_code, 5, 10, QLatin1Char('0')).arg(m_text);
}
