// The program's debug line: "Velmora: <running number> <text>", sent to the logging category
// "velmora.debug", which is off unless switched on (QT_LOGGING_RULES="velmora.debug=true").
#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcVelmoraDebug)

// Sends one line and returns it as sent; an empty text becomes "(debug: blank output?)".
QString DebugOutput(const QString &text);
