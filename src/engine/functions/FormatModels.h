// Oracle's datetime and number format models (TO_CHAR, TO_DATE, TO_TIMESTAMP, TO_NUMBER), shared
// by the built-in SQL functions and by callers outside SQL. The datetime models live in
// DateFormat.cpp, the number models in NumberFormat.cpp.
//
// Numbers travel as Decimal (core/Decimal.h), dates as OraDateTime, civil fields of Oracle's
// calendar (core/Calendar.h). Every failure throws EngineError with the code and text Oracle
// gives.
#pragma once

#include "engine/core/Calendar.h"
#include "engine/core/Decimal.h"
#include "engine/core/EngineTypes.h"

#include <QString>

namespace engine {

// The NLS values the format models read; an 'nlsparam' argument of TO_CHAR, TO_DATE or
// TO_NUMBER overrides them for one call.
struct NlsSettings
{
    QChar decimal = QLatin1Char('.');
    QChar group = QLatin1Char(',');
    QString currency = QStringLiteral("$");
    QString isoCurrency = QStringLiteral("USD");
    QString dualCurrency = QStringLiteral("$");

    // Applies "NLS_NUMERIC_CHARACTERS = ',.' NLS_CURRENCY = 'EUR' NLS_DATE_LANGUAGE = AMERICAN";
    // ORA-12702 for anything else.
    void applyParameterText(const QString &text);
};

// TO_CHAR of a datetime. fractionDigits is what a bare FF shows (the timestamp's precision);
// isTimestamp false makes FF an error as it is for a DATE. zone is a TIMESTAMP WITH TIME ZONE's
// (TimeZoneFunctions.cpp): without one, TZH, TZM, TZR and TZD are errors.
QString formatDateTime(const OraDateTime &value, const QString &format, bool isTimestamp, int fractionDigits,
    const QString &zone = QString());

// TO_DATE / TO_TIMESTAMP. now gives the year and month a model leaves out.
OraDateTime parseDateTime(
    const QString &text, const QString &format, bool isTimestamp, const OraDateTime &now);

// TO_CHAR of a number; an empty format is TO_CHAR without one.
QString formatNumberModel(const Decimal &value, const QString &format, const NlsSettings &nls);
// TO_NUMBER; an empty format is the implicit conversion.
Decimal parseNumberModel(const QString &text, const QString &format, const NlsSettings &nls);

} // namespace engine
