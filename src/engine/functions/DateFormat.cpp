// Oracle's datetime format models (see FormatModels.h): TO_CHAR of a DATE or TIMESTAMP, TO_DATE and
// TO_TIMESTAMP. The model is tokenized once per call into elements with their written case, then
// either rendered (TO_CHAR) or matched against the input (TO_DATE) with Oracle's lenient rules
// unless FX asks for an exact match.
#include "engine/core/EngineError.h"
#include "engine/functions/FormatModels.h"
#include "engine/functions/FunctionSupport.h"

#include <QStringList>

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace engine {

// ---------------------------------------------------------------------------------------------
// Words: names and spelled numbers

namespace {

const char *const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY", "AUGUST",
    "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char *const kDays[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
const char *const kRomanMonths[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};

QString spellCardinal(qint64 n)
{
    static const char *const ones[]
        = {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE", "TEN", "ELEVEN",
            "TWELVE", "THIRTEEN", "FOURTEEN", "FIFTEEN", "SIXTEEN", "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
    static const char *const tens[]
        = {"", "", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};
    if (n < 0)
        return QStringLiteral("MINUS ") + spellCardinal(-n);
    if (n < 20)
        return QString::fromLatin1(ones[n]);
    if (n < 100)
        return QString::fromLatin1(tens[n / 10])
            + (n % 10 ? QStringLiteral("-") + QString::fromLatin1(ones[n % 10]) : QString());
    struct Scale
    {
        qint64 value;
        const char *name;
    };
    static const Scale scales[]
        = {{1000000000, "BILLION"}, {1000000, "MILLION"}, {1000, "THOUSAND"}, {100, "HUNDRED"}};
    for (const Scale &s : scales) {
        if (n >= s.value) {
            QString text = spellCardinal(n / s.value) + QLatin1Char(' ') + QString::fromLatin1(s.name);
            if (n % s.value)
                text += QLatin1Char(' ') + spellCardinal(n % s.value);
            return text;
        }
    }
    return {};
}

QString spellOrdinal(qint64 n)
{
    QString text = spellCardinal(n);
    int start = int(std::max(text.lastIndexOf(QLatin1Char(' ')), text.lastIndexOf(QLatin1Char('-')))) + 1;
    const QString last = text.mid(start);
    static const struct
    {
        const char *cardinal, *ordinal;
    } irregular[] = {{"ONE", "FIRST"}, {"TWO", "SECOND"}, {"THREE", "THIRD"}, {"FIVE", "FIFTH"},
        {"EIGHT", "EIGHTH"}, {"NINE", "NINTH"}, {"TWELVE", "TWELFTH"}};
    for (const auto &w : irregular) {
        if (last == QLatin1String(w.cardinal))
            return text.left(start) + QString::fromLatin1(w.ordinal);
    }
    if (last.endsWith(QLatin1Char('Y')))
        return text.left(text.size() - 1) + QStringLiteral("IETH");
    return text + QStringLiteral("TH");
}

QString ordinalSuffix(qint64 n)
{
    const qint64 a = n < 0 ? -n : n;
    if (a % 100 >= 11 && a % 100 <= 13)
        return QStringLiteral("TH");
    switch (a % 10) {
    case 1:
        return QStringLiteral("ST");
    case 2:
        return QStringLiteral("ND");
    case 3:
        return QStringLiteral("RD");
    default:
        return QStringLiteral("TH");
    }
}

// How a spelled-out element is capitalised follows the model: the first letter decides between
// lower case and the rest, the second between capitalised and all upper case.
enum class Case { Upper, Capital, Lower };

Case caseOf(const QString &written)
{
    QChar first, second;
    for (QChar c : written) {
        if (!c.isLetter())
            continue;
        if (first.isNull()) {
            first = c;
        } else {
            second = c;
            break;
        }
    }
    if (first.isNull() || first.isLower())
        return first.isNull() ? Case::Upper : Case::Lower;
    return !second.isNull() && second.isLower() ? Case::Capital : Case::Upper;
}

QString applyCase(const QString &upper, Case c)
{
    if (c == Case::Upper)
        return upper;
    QString text = upper.toLower();
    if (c == Case::Capital) {
        bool wordStart = true;
        for (QChar &ch : text) {
            if (ch.isLetter()) {
                if (wordStart)
                    ch = ch.toUpper();
                wordStart = false;
            } else {
                wordStart = true;
            }
        }
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// Datetime format model: tokens

enum class El {
    Literal,
    Quoted,
    FM,
    FX,
    SYYYY,
    YYYY,
    YCommaYYY,
    YYY,
    YY,
    Y,
    RRRR,
    RR,
    IYYY,
    IYY,
    IY,
    I,
    SYEAR,
    YEAR,
    SCC,
    CC,
    Q,
    MM,
    MONTH,
    MON,
    RM,
    WW,
    W,
    IW,
    DDD,
    DD,
    D,
    DAY,
    DY,
    DL,
    DS,
    TS,
    J,
    HH24,
    HH12,
    HH,
    MI,
    SSSSS,
    SS,
    FF,
    AM,
    AMDots,
    AD,
    ADDots,
    X,
    TZ,
    Era,
};

struct DateToken
{
    El kind = El::Literal;
    QString text; // as written, or the literal text
    int ffDigits = 0;
    bool th = false;
    bool thUpper = true;
    bool sp = false;
};

struct ElementName
{
    const char *name;
    El kind;
};

// Longest names first so that the tokenizer takes "DDD" before "DD" and "MONTH" before "MON".
const ElementName kElements[] = {
    {"SYYYY", El::SYYYY},
    {"SSSSS", El::SSSSS},
    {"MONTH", El::MONTH},
    {"Y,YYY", El::YCommaYYY},
    {"SYEAR", El::SYEAR},
    {"A.M.", El::AMDots},
    {"P.M.", El::AMDots},
    {"A.D.", El::ADDots},
    {"B.C.", El::ADDots},
    {"YYYY", El::YYYY},
    {"RRRR", El::RRRR},
    {"IYYY", El::IYYY},
    {"HH24", El::HH24},
    {"HH12", El::HH12},
    {"YEAR", El::YEAR},
    {"YYY", El::YYY},
    {"IYY", El::IYY},
    {"DDD", El::DDD},
    {"MON", El::MON},
    {"DAY", El::DAY},
    {"SCC", El::SCC},
    {"TZH", El::TZ},
    {"TZM", El::TZ},
    {"TZR", El::TZ},
    {"TZD", El::TZ},
    {"YY", El::YY},
    {"RR", El::RR},
    {"IY", El::IY},
    {"MM", El::MM},
    {"MI", El::MI},
    {"DD", El::DD},
    {"DY", El::DY},
    {"DL", El::DL},
    {"DS", El::DS},
    {"HH", El::HH},
    {"SS", El::SS},
    {"FF", El::FF},
    {"AM", El::AM},
    {"PM", El::AM},
    {"AD", El::AD},
    {"BC", El::AD},
    {"CC", El::CC},
    {"WW", El::WW},
    {"IW", El::IW},
    {"RM", El::RM},
    {"TS", El::TS},
    {"FM", El::FM},
    {"FX", El::FX},
    {"EE", El::Era},
    {"Y", El::Y},
    {"I", El::I},
    {"D", El::D},
    {"J", El::J},
    {"Q", El::Q},
    {"W", El::W},
    {"X", El::X},
    {"E", El::Era},
};

bool isNumericElement(El k)
{
    switch (k) {
    case El::SYYYY:
    case El::YYYY:
    case El::YCommaYYY:
    case El::YYY:
    case El::YY:
    case El::Y:
    case El::RRRR:
    case El::RR:
    case El::IYYY:
    case El::IYY:
    case El::IY:
    case El::I:
    case El::SCC:
    case El::CC:
    case El::Q:
    case El::MM:
    case El::WW:
    case El::W:
    case El::IW:
    case El::DDD:
    case El::DD:
    case El::D:
    case El::J:
    case El::HH24:
    case El::HH12:
    case El::HH:
    case El::MI:
    case El::SSSSS:
    case El::SS:
        return true;
    default:
        return false;
    }
}

std::vector<DateToken> tokenizeDateFormat(const QString &format)
{
    std::vector<DateToken> tokens;
    const QString upper = format.toUpper();
    const int n = int(format.size());
    int i = 0;
    while (i < n) {
        const QChar c = format[i];
        if (c == QLatin1Char('"')) {
            const int close = int(format.indexOf(QLatin1Char('"'), i + 1));
            if (close < 0)
                fail(1821, "date format not recognized");
            DateToken t;
            t.kind = El::Quoted;
            t.text = format.mid(i + 1, close - i - 1);
            tokens.push_back(t);
            i = close + 1;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            if (!tokens.empty() && tokens.back().kind == El::Literal)
                tokens.back().text += c;
            else
                tokens.push_back(DateToken {El::Literal, QString(c)});
            ++i;
            continue;
        }
        bool matched = false;
        for (const ElementName &e : kElements) {
            const QLatin1String name(e.name);
            if (!QStringView(upper).mid(i).startsWith(name))
                continue;
            DateToken t;
            t.kind = e.kind;
            t.text = format.mid(i, name.size());
            i += int(name.size());
            if (t.kind == El::FF && i < n && format[i] >= QLatin1Char('1') && format[i] <= QLatin1Char('9')) {
                t.ffDigits = format[i].digitValue();
                t.text += format[i];
                ++i;
            }
            if (isNumericElement(t.kind)) {
                const QStringView rest = QStringView(upper).mid(i);
                if (rest.startsWith(QLatin1String("SPTH")) || rest.startsWith(QLatin1String("THSP"))) {
                    t.sp = t.th = true;
                    i += 4;
                } else if (rest.startsWith(QLatin1String("SP"))) {
                    t.sp = true;
                    i += 2;
                } else if (rest.startsWith(QLatin1String("TH"))) {
                    t.th = true;
                    t.thUpper = format[i].isUpper();
                    i += 2;
                }
            }
            tokens.push_back(t);
            matched = true;
            break;
        }
        if (!matched)
            fail(1821, "date format not recognized");
    }
    return tokens;
}

// DL, DS and TS of territory AMERICA.
QString expansionOf(El kind)
{
    switch (kind) {
    case El::DL:
        return QStringLiteral("fmDay, Month fmDD, YYYY");
    case El::DS:
        return QStringLiteral("MM/DD/RRRR");
    default:
        return QStringLiteral("HH:MI:SS AM");
    }
}

std::vector<DateToken> expandedTokens(const QString &format)
{
    std::vector<DateToken> tokens;
    for (DateToken &t : tokenizeDateFormat(format)) {
        if (t.kind != El::DL && t.kind != El::DS && t.kind != El::TS) {
            tokens.push_back(std::move(t));
            continue;
        }
        int fills = 0;
        for (DateToken &inner : tokenizeDateFormat(expansionOf(t.kind))) {
            fills += inner.kind == El::FM ? 1 : 0;
            tokens.push_back(std::move(inner));
        }
        // The expansion's own FM must not leak into the rest of the model.
        if (fills % 2)
            tokens.push_back(DateToken {El::FM, QStringLiteral("FM")});
    }
    return tokens;
}

QString zeroPadded(qint64 value, int width, bool fill)
{
    QString text = QString::number(value < 0 ? -value : value);
    if (!fill && text.size() < width)
        text = QString(width - text.size(), QLatin1Char('0')) + text;
    return text;
}

QString spelledYear(int year)
{
    const int y = std::abs(year);
    if (y >= 1000 && y % 1000 < 10)
        return spellCardinal(y);
    if (y < 100)
        return spellCardinal(y);
    if (y % 100 == 0)
        return spellCardinal(y / 100) + QStringLiteral(" HUNDRED");
    return spellCardinal(y / 100) + QLatin1Char(' ') + spellCardinal(y % 100);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Datetime format model: TO_CHAR

QString formatDateTime(
    const OraDateTime &v, const QString &format, bool isTimestamp, int fractionDigits, const QString &zone)
{
    const std::vector<DateToken> tokens = expandedTokens(format);
    for (const DateToken &t : tokens) {
        if ((t.kind == El::TZ && zone.isEmpty()) || t.kind == El::Era || (t.kind == El::FF && !isTimestamp))
            fail(1821, "date format not recognized");
    }
    bool fill = false;
    QString out;
    const int absYear = std::abs(v.year);
    for (const DateToken &t : tokens) {
        const Case textCase = caseOf(t.text);
        auto name = [&](const QString &upper, int width) {
            QString text = applyCase(upper, textCase);
            if (!fill && text.size() < width)
                text += QString(width - text.size(), QLatin1Char(' '));
            out += text;
        };
        qint64 number = 0;
        int width = 0;
        QString sign;
        switch (t.kind) {
        case El::FM:
            fill = !fill;
            continue;
        case El::FX:
            continue;
        case El::Literal:
        case El::Quoted:
            out += t.text;
            continue;
        case El::MONTH:
            name(QString::fromLatin1(kMonths[v.month - 1]), 9);
            continue;
        case El::MON:
            name(QString::fromLatin1(kMonths[v.month - 1]).left(3), 3);
            continue;
        case El::DAY:
            name(QString::fromLatin1(kDays[v.dayOfWeek()]), 9);
            continue;
        case El::DY:
            name(QString::fromLatin1(kDays[v.dayOfWeek()]).left(3), 3);
            continue;
        case El::RM:
            name(QString::fromLatin1(kRomanMonths[v.month - 1]), 4);
            continue;
        case El::AM:
            name(v.hour >= 12 ? QStringLiteral("PM") : QStringLiteral("AM"), 0);
            continue;
        case El::TZ: {
            // TZR names the zone as the value keeps it, a region in upper case; TZH and TZM
            // are the offset at this local time, TZD the region's abbreviation for it.
            const QString element = t.text.toUpper();
            const int offset = builtin::zoneOffsetAt(v, zone);
            const int minutes = std::abs(offset) / 60;
            if (element == QLatin1String("TZR"))
                out += zone.startsWith(QLatin1Char('+')) || zone.startsWith(QLatin1Char('-'))
                    ? zone
                    : zone.toUpper();
            else if (element == QLatin1String("TZD"))
                out += builtin::zoneAbbreviation(v, zone);
            else if (element == QLatin1String("TZH"))
                out += (offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                    + QStringLiteral("%1").arg(minutes / 60, 2, 10, QLatin1Char('0'));
            else
                out += QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
            continue;
        }
        case El::AMDots:
            name(v.hour >= 12 ? QStringLiteral("P.M.") : QStringLiteral("A.M."), 0);
            continue;
        case El::AD:
            name(v.year < 0 ? QStringLiteral("BC") : QStringLiteral("AD"), 0);
            continue;
        case El::ADDots:
            name(v.year < 0 ? QStringLiteral("B.C.") : QStringLiteral("A.D."), 0);
            continue;
        case El::X:
            out += QLatin1Char('.');
            continue;
        case El::YEAR:
        case El::SYEAR:
            if (t.kind == El::SYEAR)
                out += v.year < 0 ? QStringLiteral("-") : fill ? QString() : QStringLiteral(" ");
            name(spelledYear(v.year), 0);
            continue;
        case El::FF: {
            const int digits = t.ffDigits ? t.ffDigits : fractionDigits;
            out += QStringLiteral("%1").arg(v.nanos, 9, 10, QLatin1Char('0')).left(digits);
            continue;
        }
        case El::SYYYY:
            sign = v.year < 0 ? QStringLiteral("-") : fill ? QString() : QStringLiteral(" ");
            number = absYear;
            width = 4;
            break;
        case El::YYYY:
        case El::RRRR:
            number = absYear;
            width = 4;
            break;
        case El::YCommaYYY: {
            QString text = zeroPadded(absYear, 4, fill);
            if (text.size() > 3)
                text.insert(text.size() - 3, QLatin1Char(','));
            out += text;
            continue;
        }
        case El::YYY:
            number = absYear % 1000;
            width = 3;
            break;
        case El::YY:
        case El::RR:
            number = absYear % 100;
            width = 2;
            break;
        case El::Y:
            number = absYear % 10;
            width = 1;
            break;
        case El::IYYY:
        case El::IYY:
        case El::IY:
        case El::I: {
            int isoYear = 0, week = 0;
            isoWeek(v, isoYear, week);
            const int a = std::abs(isoYear);
            width = t.kind == El::IYYY ? 4 : t.kind == El::IYY ? 3 : t.kind == El::IY ? 2 : 1;
            number = t.kind == El::IYYY ? a : a % (width == 3 ? 1000 : width == 2 ? 100 : 10);
            break;
        }
        case El::SCC:
        case El::CC:
            if (t.kind == El::SCC)
                sign = v.year < 0 ? QStringLiteral("-") : fill ? QString() : QStringLiteral(" ");
            number = (absYear + 99) / 100;
            width = 2;
            break;
        case El::Q:
            number = (v.month - 1) / 3 + 1;
            width = 1;
            break;
        case El::MM:
            number = v.month;
            width = 2;
            break;
        case El::WW:
            number = (v.dayOfYear() - 1) / 7 + 1;
            width = 2;
            break;
        case El::W:
            number = (v.day - 1) / 7 + 1;
            width = 1;
            break;
        case El::IW: {
            int isoYear = 0, week = 0;
            isoWeek(v, isoYear, week);
            number = week;
            width = 2;
            break;
        }
        case El::DDD:
            number = v.dayOfYear();
            width = 3;
            break;
        case El::DD:
            number = v.day;
            width = 2;
            break;
        case El::D:
            number = v.dayOfWeek() + 1;
            width = 1;
            break;
        case El::J:
            number = v.julianDay();
            width = 7;
            break;
        case El::HH:
        case El::HH12:
            number = v.hour % 12 == 0 ? 12 : v.hour % 12;
            width = 2;
            break;
        case El::HH24:
            number = v.hour;
            width = 2;
            break;
        case El::MI:
            number = v.minute;
            width = 2;
            break;
        case El::SS:
            number = v.second;
            width = 2;
            break;
        case El::SSSSS:
            number = v.secondsOfDay();
            width = 5;
            break;
        default:
            continue;
        }
        out += sign;
        if (t.sp) {
            out += applyCase(t.th ? spellOrdinal(number) : spellCardinal(number), textCase);
        } else {
            out += zeroPadded(number, width, fill);
            if (t.th) {
                const QString suffix = ordinalSuffix(number);
                out += t.thUpper ? suffix : suffix.toLower();
            }
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Datetime format model: TO_DATE and TO_TIMESTAMP

namespace {

class DateParser
{
public:
    DateParser(const QString &text, const OraDateTime &now)
        : m_text(text)
        , m_now(now)
    { }

    OraDateTime run(const std::vector<DateToken> &tokens);

private:
    enum Group {
        YearG,
        MonthG,
        HourG,
        WeekdayG,
        DayG,
        DddG,
        JG,
        MinuteG,
        SecondG,
        SssssG,
        FfG,
        AmG,
        EraG,
        GroupCount
    };

    void checkModel(const std::vector<DateToken> &tokens) const;
    void skipBlanks();
    void skipSeparators();
    bool atEnd() const { return m_pos >= m_text.size(); }
    int digitRun() const;
    int readNumber(int maxDigits, int *count = nullptr);
    int matchWord(const char *const *words, int count, int prefix, bool fullAllowed);
    bool matchText(const QString &expected);
    void literal(const DateToken &t);
    void element(const DateToken &t);
    int twoDigitYear(int value, bool rr) const;
    OraDateTime assemble();

    const QString &m_text;
    OraDateTime m_now;
    qsizetype m_pos = 0;
    bool m_fx = false;
    bool m_fill = false;
    bool m_nextNumeric = false; // the model's next element reads digits too

    std::optional<int> m_year, m_month, m_day, m_ddd, m_hour12, m_hour24, m_minute, m_second, m_sssss;
    std::optional<qint64> m_julian;
    int m_nanos = 0;
    bool m_pm = false, m_bc = false;
};

bool isTimeElement(El k)
{
    switch (k) {
    case El::Literal:
    case El::Quoted:
    case El::FM:
    case El::FX:
    case El::HH:
    case El::HH12:
    case El::HH24:
    case El::MI:
    case El::SS:
    case El::SSSSS:
    case El::FF:
    case El::AM:
    case El::AMDots:
    case El::X:
        return true;
    default:
        return false;
    }
}

void DateParser::checkModel(const std::vector<DateToken> &tokens) const
{
    std::array<std::vector<El>, GroupCount> seen;
    bool hasAm = false, hasHh24 = false, hasSignedYear = false, hasEra = false;
    for (const DateToken &t : tokens) {
        int group = -1;
        switch (t.kind) {
        case El::CC:
        case El::SCC:
        case El::IYYY:
        case El::IYY:
        case El::IY:
        case El::I:
        case El::IW:
        case El::WW:
        case El::W:
        case El::Q:
        case El::YEAR:
        case El::SYEAR:
            fail(1820, "format code cannot appear in date input format");
        case El::TZ:
        case El::Era:
            fail(1821, "date format not recognized");
        case El::SYYYY:
            hasSignedYear = true;
            group = YearG;
            break;
        case El::YYYY:
        case El::YCommaYYY:
        case El::YYY:
        case El::YY:
        case El::Y:
        case El::RRRR:
        case El::RR:
            group = YearG;
            break;
        case El::MM:
        case El::MON:
        case El::MONTH:
        case El::RM:
            group = MonthG;
            break;
        case El::HH:
        case El::HH12:
            group = HourG;
            break;
        case El::HH24:
            hasHh24 = true;
            group = HourG;
            break;
        case El::D:
        case El::DAY:
        case El::DY:
            group = WeekdayG;
            break;
        case El::DD:
            group = DayG;
            break;
        case El::DDD:
            group = DddG;
            break;
        case El::J:
            group = JG;
            break;
        case El::MI:
            group = MinuteG;
            break;
        case El::SS:
            group = SecondG;
            break;
        case El::SSSSS:
            group = SssssG;
            break;
        case El::FF:
            group = FfG;
            break;
        case El::AM:
        case El::AMDots:
            hasAm = true;
            group = AmG;
            break;
        case El::AD:
        case El::ADDots:
            hasEra = true;
            group = EraG;
            break;
        default:
            break;
        }
        if (group < 0)
            continue;
        std::vector<El> &kinds = seen[size_t(group)];
        if (std::find(kinds.begin(), kinds.end(), t.kind) != kinds.end())
            fail(1810, "format code appears twice");
        if (!kinds.empty()) {
            switch (group) {
            case YearG:
                fail(1812, "year may only be specified once");
            case MonthG:
                fail(1816, "month may only be specified once");
            case HourG:
                fail(1813, "hour may only be specified once");
            case WeekdayG:
                fail(1817, "day of week may only be specified once");
            case AmG:
                fail(1814, "AM/PM conflicts with use of A.M./P.M.");
            case EraG:
                fail(1815, "BC/AD conflicts with use of B.C./A.D.");
            default:
                fail(1810, "format code appears twice");
            }
        }
        kinds.push_back(t.kind);
    }
    if (hasAm && hasHh24)
        fail(1818, "'HH24' precludes use of meridian indicator");
    if (hasSignedYear && hasEra)
        fail(1819, "signed year precludes use of BC/AD");
    if (!seen[JG].empty() && !seen[DddG].empty())
        fail(1811, "Julian date precludes use of day of year");
}

void DateParser::skipBlanks()
{
    while (!atEnd() && m_text[m_pos].isSpace())
        ++m_pos;
}

// Oracle lets any run of punctuation and blanks stand where the model has its separators.
void DateParser::skipSeparators()
{
    while (!atEnd() && !m_text[m_pos].isLetterOrNumber())
        ++m_pos;
}

int DateParser::digitRun() const
{
    qsizetype i = m_pos;
    while (i < m_text.size() && m_text[i].isDigit() && m_text[i].unicode() < 128)
        ++i;
    return int(i - m_pos);
}

int DateParser::readNumber(int maxDigits, int *count)
{
    int value = 0, n = 0;
    while (n < maxDigits && !atEnd() && m_text[m_pos].unicode() >= '0' && m_text[m_pos].unicode() <= '9') {
        value = value * 10 + (m_text[m_pos].unicode() - '0');
        ++m_pos;
        ++n;
    }
    if (n == 0)
        fail(1858, "a non-numeric character was found where a numeric was expected");
    if (m_fx && !m_fill && n != maxDigits)
        fail(1862, "the numeric value does not match the length of the format item");
    if (count)
        *count = n;
    return value;
}

// Index of the word found at the position (case-insensitive), -1 when none. Full names are tried
// before their abbreviations of `prefix` letters.
int DateParser::matchWord(const char *const *words, int count, int prefix, bool fullAllowed)
{
    const QStringView rest = QStringView(m_text).mid(m_pos);
    if (fullAllowed) {
        for (int i = 0; i < count; ++i) {
            const QLatin1String w(words[i]);
            if (rest.startsWith(w, Qt::CaseInsensitive)) {
                m_pos += w.size();
                return i;
            }
        }
    }
    if (prefix > 0) {
        for (int i = 0; i < count; ++i) {
            const QLatin1String w(words[i], prefix);
            if (rest.startsWith(w, Qt::CaseInsensitive)) {
                m_pos += prefix;
                return i;
            }
        }
    }
    return -1;
}

bool DateParser::matchText(const QString &expected)
{
    if (QStringView(m_text).mid(m_pos).startsWith(expected, Qt::CaseInsensitive)) {
        m_pos += expected.size();
        return true;
    }
    return false;
}

void DateParser::literal(const DateToken &t)
{
    if (m_fx) {
        if (!matchText(t.text))
            fail(1861, "literal does not match format string");
        return;
    }
    if (t.kind == El::Quoted) {
        if (!matchText(t.text)) {
            skipBlanks();
            if (!matchText(t.text))
                fail(1861, "literal does not match format string");
        }
        return;
    }
    const qsizetype start = m_pos;
    while (!atEnd() && !m_text[m_pos].isLetterOrNumber())
        ++m_pos;
    // Separators may be left out before digits, never replaced by letters.
    if (m_pos == start && !atEnd() && m_text[m_pos].isLetter() && !t.text.trimmed().isEmpty())
        fail(1861, "literal does not match format string");
}

int DateParser::twoDigitYear(int value, bool rr) const
{
    const int current = m_now.year;
    const int century = current - current % 100;
    if (!rr)
        return century + value;
    const int last = current % 100;
    if (value < 50)
        return last < 50 ? century + value : century + 100 + value;
    return last < 50 ? century - 100 + value : century + value;
}

void DateParser::element(const DateToken &t)
{
    if (!m_fx) {
        if (isNumericElement(t.kind) && t.kind != El::SYYYY)
            skipSeparators();
        else
            skipBlanks();
    }
    switch (t.kind) {
    case El::SYYYY:
    case El::YYYY:
    case El::RRRR: {
        bool negative = false;
        if (t.kind == El::SYYYY && !atEnd()
            && (m_text[m_pos] == QLatin1Char('-') || m_text[m_pos] == QLatin1Char('+'))) {
            negative = m_text[m_pos] == QLatin1Char('-');
            ++m_pos;
        }
        int count = 0;
        const int value = readNumber(4, &count);
        m_year = t.kind == El::RRRR && count <= 2 ? twoDigitYear(value, true) : value;
        if (negative)
            m_year = -*m_year;
        break;
    }
    case El::YCommaYYY: {
        int value = readNumber(1);
        if (!atEnd() && m_text[m_pos] == QLatin1Char(','))
            ++m_pos;
        while (!atEnd() && m_text[m_pos].isDigit() && value < 1000)
            value = value * 10 + m_text[m_pos++].digitValue();
        m_year = value;
        break;
    }
    case El::YYY: {
        const int value = readNumber(3);
        m_year = m_now.year - m_now.year % 1000 + value;
        break;
    }
    case El::YY:
    case El::RR: {
        // Outside FX a four-digit year fits a two-digit element, as 'RR' also reads 'RRRR'.
        const int run = digitRun();
        if (!m_fx && run > 2 && run <= 4 && !m_nextNumeric) {
            m_year = readNumber(4);
        } else {
            const int value = readNumber(2);
            m_year = twoDigitYear(value, t.kind == El::RR);
        }
        break;
    }
    case El::Y:
        m_year = m_now.year - m_now.year % 10 + readNumber(1);
        break;
    case El::MM:
    case El::MON:
    case El::MONTH: {
        if (!atEnd() && m_text[m_pos].isDigit() && (t.kind == El::MM || !m_fx)) {
            const int value = readNumber(2);
            if (value < 1 || value > 12)
                fail(1843, "not a valid month");
            m_month = value;
            break;
        }
        if (t.kind == El::MM && m_fx)
            fail(1858, "a non-numeric character was found where a numeric was expected");
        const bool full = !m_fx || t.kind != El::MON;
        const int abbreviation = !m_fx || t.kind != El::MONTH ? 3 : 0;
        const int index = matchWord(kMonths, 12, abbreviation, full);
        if (index < 0)
            fail(1843, "not a valid month");
        m_month = index + 1;
        break;
    }
    case El::RM: {
        int best = -1, bestLength = 0;
        for (int i = 0; i < 12; ++i) {
            const QLatin1String r(kRomanMonths[i]);
            if (r.size() > bestLength && QStringView(m_text).mid(m_pos).startsWith(r, Qt::CaseInsensitive)) {
                best = i;
                bestLength = int(r.size());
            }
        }
        if (best < 0)
            fail(1843, "not a valid month");
        m_pos += bestLength;
        m_month = best + 1;
        break;
    }
    case El::DD: {
        const int value = readNumber(2);
        if (value < 1 || value > 31)
            fail(1847, "day of month must be between 1 and last day of month");
        m_day = value;
        break;
    }
    case El::DDD: {
        const int value = readNumber(3);
        if (value < 1 || value > 366)
            fail(1848, "day of year must be between 1 and 365 (366 for leap year)");
        m_ddd = value;
        break;
    }
    case El::D: {
        const int value = readNumber(1);
        if (value < 1 || value > 7)
            fail(1846, "not a valid day of the week");
        break;
    }
    case El::DAY:
    case El::DY: {
        // The day of the week is read and checked, but the date comes from the other fields.
        if (matchWord(kDays, 7, 3, true) < 0)
            fail(1846, "not a valid day of the week");
        break;
    }
    case El::J: {
        const int value = readNumber(7);
        if (value < 1 || value > 5373484)
            fail(1854, "julian date must be between 1 and 5373484");
        m_julian = value;
        break;
    }
    case El::HH:
    case El::HH12: {
        const int value = readNumber(2);
        if (value < 1 || value > 12)
            fail(1849, "hour must be between 1 and 12");
        m_hour12 = value;
        break;
    }
    case El::HH24: {
        const int value = readNumber(2);
        if (value > 23)
            fail(1850, "hour must be between 0 and 23");
        m_hour24 = value;
        break;
    }
    case El::MI: {
        const int value = readNumber(2);
        if (value > 59)
            fail(1851, "minutes must be between 0 and 59");
        m_minute = value;
        break;
    }
    case El::SS: {
        const int value = readNumber(2);
        if (value > 59)
            fail(1852, "seconds must be between 0 and 59");
        m_second = value;
        break;
    }
    case El::SSSSS: {
        const int value = readNumber(5);
        if (value > 86399)
            fail(1853, "seconds in day must be between 0 and 86399");
        m_sssss = value;
        break;
    }
    case El::FF: {
        const int max = t.ffDigits ? t.ffDigits : 9;
        int count = 0;
        const bool saveFx = m_fx;
        m_fx = false; // fractions may always be shorter than the element
        int value = readNumber(max, &count);
        m_fx = saveFx;
        for (int i = count; i < 9; ++i)
            value *= 10;
        m_nanos = value;
        break;
    }
    case El::AM:
    case El::AMDots: {
        if (matchText(QStringLiteral("A.M.")) || matchText(QStringLiteral("AM")))
            m_pm = false;
        else if (matchText(QStringLiteral("P.M.")) || matchText(QStringLiteral("PM")))
            m_pm = true;
        else
            fail(1855, "AM/A.M. or PM/P.M. required");
        break;
    }
    case El::AD:
    case El::ADDots: {
        if (matchText(QStringLiteral("A.D.")) || matchText(QStringLiteral("AD")))
            m_bc = false;
        else if (matchText(QStringLiteral("B.C.")) || matchText(QStringLiteral("BC")))
            m_bc = true;
        else
            fail(1856, "BC/B.C. or AD/A.D. required");
        break;
    }
    case El::X: {
        if (!atEnd() && m_text[m_pos] == QLatin1Char('.'))
            ++m_pos;
        else if (m_fx || atEnd() || !m_text[m_pos].isDigit())
            fail(1861, "literal does not match format string");
        break;
    }
    default:
        break;
    }
    if (t.sp)
        fail(1820, "format code cannot appear in date input format");
    if (t.th) {
        // An ordinal suffix in the input is read and must be one of English's.
        bool matched = false;
        for (const char *suffix : {"ST", "ND", "RD", "TH"})
            matched = matched || matchText(QLatin1String(suffix));
        if (!matched)
            fail(1861, "literal does not match format string");
    }
}

OraDateTime DateParser::run(const std::vector<DateToken> &tokens)
{
    checkModel(tokens);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const DateToken &t = tokens[i];
        if (t.kind == El::FM) {
            m_fill = !m_fill;
            continue;
        }
        if (t.kind == El::FX) {
            m_fx = !m_fx;
            continue;
        }
        if (!m_fx && atEnd()) {
            // Time fields at the end of the model may be left out of the input.
            for (size_t k = i; k < tokens.size(); ++k) {
                if (!isTimeElement(tokens[k].kind))
                    fail(1840, "input value not long enough for date format");
            }
            break;
        }
        if (t.kind == El::Literal || t.kind == El::Quoted) {
            literal(t);
            continue;
        }
        if (atEnd())
            fail(1840, "input value not long enough for date format");
        m_nextNumeric = false;
        for (size_t k = i + 1; k < tokens.size(); ++k) {
            if (tokens[k].kind == El::FM || tokens[k].kind == El::FX)
                continue;
            m_nextNumeric = isNumericElement(tokens[k].kind) || tokens[k].kind == El::FF;
            break;
        }
        element(t);
    }
    if (!m_fx)
        skipBlanks();
    if (!atEnd())
        fail(1830, "date format picture ends before converting entire input string");
    return assemble();
}

OraDateTime DateParser::assemble()
{
    OraDateTime v;
    int year = m_year.value_or(m_now.year);
    if (m_bc) {
        if (year <= 0)
            yearOutOfRange();
        year = -year;
    }
    if (!OraDateTime::validYear(year))
        yearOutOfRange();
    if (m_julian) {
        v = OraDateTime::fromJulianDay(*m_julian);
    } else if (m_ddd) {
        const int days = isLeapYear(year) ? 366 : 365;
        if (*m_ddd > days)
            fail(1848, "day of year must be between 1 and 365 (366 for leap year)");
        v = OraDateTime::fromJulianDay(julianDayOf(year, 1, 1) + *m_ddd - 1);
    } else {
        v.year = year;
        v.month = m_month.value_or(m_now.month);
        v.day = m_day.value_or(1);
        if (v.day > OraDateTime::lastDayOfMonth(v.year, v.month))
            fail(1839, "date not valid for month specified");
    }
    int hour = 0;
    if (m_hour24)
        hour = *m_hour24;
    else if (m_hour12)
        hour = *m_hour12 % 12 + (m_pm ? 12 : 0);
    int minute = m_minute.value_or(0), second = m_second.value_or(0);
    if (m_sssss) {
        const int s = *m_sssss;
        if ((m_hour24 || m_hour12) && hour != s / 3600)
            fail(1836, "hour conflicts with seconds in day");
        if (m_minute && minute != s / 60 % 60)
            fail(1837, "minutes of hour conflicts with seconds in day");
        if (m_second && second != s % 60)
            fail(1838, "seconds of minute conflicts with seconds in day");
        hour = s / 3600;
        minute = s / 60 % 60;
        second = s % 60;
    }
    v.hour = hour;
    v.minute = minute;
    v.second = second;
    v.nanos = m_nanos;
    return v;
}

} // namespace

OraDateTime parseDateTime(
    const QString &text, const QString &format, bool isTimestamp, const OraDateTime &now)
{
    const std::vector<DateToken> tokens = expandedTokens(format);
    if (!isTimestamp) {
        for (const DateToken &t : tokens) {
            if (t.kind == El::FF)
                fail(1821, "date format not recognized");
        }
    }
    DateParser parser(text, now);
    return parser.run(tokens);
}

} // namespace engine
