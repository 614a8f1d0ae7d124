#include "engine/core/EngineError.h"

namespace engine {

EngineError::EngineError(int code, const QString &text) : m_code(code), m_text(text), m_what(message().toStdString()) {}

QString EngineError::message() const
{
    return QStringLiteral("ORA-%1: %2").arg(m_code, 5, 10, QLatin1Char('0')).arg(m_text);
}

void fail(int code, const QString &text)
{
    throw EngineError(code, text);
}

void fail(int code, const char *text)
{
    throw EngineError(code, QString::fromLatin1(text));
}

} // namespace engine
