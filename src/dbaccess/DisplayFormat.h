// How dates and numbers show in the result grid and the command-line client: as the server's
// TO_CHAR would show them, whichever driver fetched them. Dates take the session's
// NLS_DATE_FORMAT (an Oracle datetime format model), numbers the form of TO_CHAR without a
// format. The formatting is done here, above the drivers, so a grid over a real server never
// runs the embedded instance's code.
//
// The date format model covers what a session's date format uses: YYYY YYY YY Y Y,YYY SYYYY RRRR
// RR CC Q MM MONTH MON WW W DDD DD D DAY DY J HH HH12 HH24 MI SS SSSSS AM PM A.M. P.M. AD BC
// A.D. B.C. FF[1-9] (timestamps only), FM, FX, quoted text and punctuation; names follow the
// case the model writes them in (MON, Mon, mon). Anything else (ordinal and spelled suffixes,
// ISO weeks, time zones, the DL/DS/TS shorthands) makes the model not valid, and the caller
// shows its own plain form instead. Dates before 15 October 1582 are shown in the Julian
// calendar, as Oracle counts them.
#pragma once

#include <QString>

#include <optional>
#include <vector>

class QDateTime;

class TDateDisplayFormat
{
public:
    // A DATE has no fraction of a second: FF in its model is refused, as Oracle refuses it.
    enum class TValueKind { Date, Timestamp };

    TDateDisplayFormat() = default; // not valid
    explicit TDateDisplayFormat(const QString &format, TValueKind kind = TValueKind::Date);

    // False for an empty model and for one with an element this formatter does not know.
    bool IsValid() const { return m_valid; }
    // The value as TO_CHAR(value, format) gives it. FF without a digit count shows
    // fractionDigits digits. Only for a valid model.
    QString Format(const QDateTime &value, int fractionDigits = 6) const;
    // Whether the text depends on the time of day (else on the day alone).
    bool ShowsTimeOfDay() const { return m_showsTimeOfDay; }

private:
    enum class TKind : int; // the elements, in the implementation
    // One element of the model as read: the text as written gives the case of names and is the
    // text of literals; for FF, Digits is the count written after it, or 0.
    struct TElement
    {
        TKind Kind;
        QString Text;
        int Digits = 0;
    };

    std::vector<TElement> m_elements;
    bool m_valid = false;
    bool m_showsTimeOfDay = false;
};

// The date as TO_CHAR(date, format) gives it; nothing when the model is not valid.
std::optional<QString> FormatDisplayDate(const QDateTime &value, const QString &format);

// The number as TO_CHAR(n) without a format shows it: no leading zero before the decimal point
// (".5", "-.5"), no trailing zeros, whole numbers without a point, at most 15 significant digits
// (what a double holds faithfully), and past 40 characters scientific notation filled to 40
// ("1.0000000000000000000000000000000000E+40"). NaN and infinities as a BINARY_DOUBLE shows them.
QString FormatDisplayNumber(double value);
