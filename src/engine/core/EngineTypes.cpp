#include "engine/core/EngineTypes.h"

#include <QRegularExpression>

namespace engine {

bool OraType::isCharacter() const
{
    return kind == Varchar2 || kind == NVarchar2 || kind == Char || kind == NChar || kind == Long
        || kind == Clob || kind == NClob;
}

bool OraType::isNumeric() const
{
    return kind == Number || kind == Float || kind == BinaryFloat || kind == BinaryDouble;
}

bool OraType::isDateTime() const
{
    return kind == Date || kind == Timestamp;
}

bool OraType::isBinary() const
{
    return kind == Raw || kind == LongRaw || kind == Blob || kind == BFile;
}

QString OraType::name() const
{
    switch (kind) {
    case Number:
        return QStringLiteral("NUMBER");
    case Float:
        return QStringLiteral("FLOAT");
    case BinaryFloat:
        return QStringLiteral("BINARY_FLOAT");
    case BinaryDouble:
        return QStringLiteral("BINARY_DOUBLE");
    case Varchar2:
        return QStringLiteral("VARCHAR2");
    case NVarchar2:
        return QStringLiteral("NVARCHAR2");
    case Char:
        return QStringLiteral("CHAR");
    case NChar:
        return QStringLiteral("NCHAR");
    case Long:
        return QStringLiteral("LONG");
    case Clob:
        return QStringLiteral("CLOB");
    case NClob:
        return QStringLiteral("NCLOB");
    case Blob:
        return QStringLiteral("BLOB");
    case Raw:
        return QStringLiteral("RAW");
    case LongRaw:
        return QStringLiteral("LONG RAW");
    case Date:
        return QStringLiteral("DATE");
    case Timestamp:
        return QStringLiteral("TIMESTAMP(%1)").arg(precision < 0 ? 6 : precision)
            + (length == kWithTimeZone             ? QStringLiteral(" WITH TIME ZONE")
                    : length == kWithLocalTimeZone ? QStringLiteral(" WITH LOCAL TIME ZONE")
                                                   : QString());
    case RowId:
        return QStringLiteral("ROWID");
    case URowId:
        return QStringLiteral("UROWID");
    case BFile:
        return QStringLiteral("BFILE");
    case Boolean:
        return QStringLiteral("BOOLEAN");
    case IntervalYM:
        return QStringLiteral("INTERVAL YEAR(%1) TO MONTH").arg(precision < 0 ? 2 : precision);
    case IntervalDS:
        return QStringLiteral("INTERVAL DAY(%1) TO SECOND(%2)")
            .arg(precision < 0 ? 2 : precision)
            .arg(scale < 0 ? 6 : scale);
    case Unknown:
        break;
    }
    return QStringLiteral("UNDEFINED");
}

QString OraType::sqlText() const
{
    switch (kind) {
    case Number:
        if (precision < 0 && scale < 0)
            return QStringLiteral("NUMBER");
        if (precision < 0)
            return QStringLiteral("NUMBER(*,%1)").arg(scale);
        if (scale == -1 || scale == 0)
            return QStringLiteral("NUMBER(%1)").arg(precision);
        return QStringLiteral("NUMBER(%1,%2)").arg(precision).arg(scale);
    case Float:
        return precision < 0 ? QStringLiteral("FLOAT") : QStringLiteral("FLOAT(%1)").arg(precision);
    case Varchar2:
    case Char:
        return QStringLiteral("%1(%2%3)")
            .arg(name())
            .arg(length)
            .arg(charSemantics ? QStringLiteral(" CHAR") : QString());
    case NVarchar2:
    case NChar:
    case Raw:
    case URowId:
        return length > 0 ? QStringLiteral("%1(%2)").arg(name()).arg(length) : name();
    default:
        return name();
    }
}

OraType parseOraType(const QString &textIn)
{
    static const QRegularExpression zone(QStringLiteral("\\s+WITH\\s+(LOCAL\\s+)?TIME\\s+ZONE\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // INTERVAL YEAR [(p)] TO MONTH, INTERVAL DAY [(p)] TO SECOND [(s)]
    static const QRegularExpression interval(
        QStringLiteral("^\\s*INTERVAL\\s+(YEAR|DAY)\\s*(?:\\(\\s*(\\d+)\\s*\\))?\\s+TO\\s+(MONTH|SECOND)"
                       "\\s*(?:\\(\\s*(\\d+)\\s*\\))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = interval.match(textIn); m.hasMatch()) {
        const bool ym = m.captured(1).compare(QLatin1String("YEAR"), Qt::CaseInsensitive) == 0;
        const bool toMonth = m.captured(3).compare(QLatin1String("MONTH"), Qt::CaseInsensitive) == 0;
        if (ym != toMonth || (ym && !m.captured(4).isEmpty()))
            return OraType {};
        const int lead = m.captured(2).isEmpty() ? 2 : m.captured(2).toInt();
        const int fraction = m.captured(4).isEmpty() ? 6 : m.captured(4).toInt();
        if (lead > 9 || fraction > 9)
            fail(30088, QStringLiteral("datetime/interval precision is out of range"));
        return OraType::interval(ym ? OraType::IntervalYM : OraType::IntervalDS, lead, fraction);
    }
    QString text = textIn;
    int timeZone = 0;
    if (const auto z = zone.match(text); z.hasMatch()) {
        timeZone = z.capturedLength(1) > 0 ? OraType::kWithLocalTimeZone : OraType::kWithTimeZone;
        text.truncate(z.capturedStart());
    }
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Z_][A-Z0-9_ "
                       "]*?)\\s*(?:\\(\\s*(\\*|\\d+)\\s*(?:,\\s*(-?\\d+)\\s*)?(BYTE|CHAR)?\\s*\\))?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text);
    OraType t;
    if (!m.hasMatch())
        return t;
    const QString base = m.captured(1).simplified().toUpper();
    const QString a = m.captured(2), b = m.captured(3), unit = m.captured(4).toUpper();
    const int n1 = a == QLatin1String("*") || a.isEmpty() ? -1 : a.toInt();
    const int n2 = b.isEmpty() ? -1 : b.toInt();
    struct Name
    {
        const char *name;
        OraType::Kind kind;
    };
    using K = OraType;
    static const Name names[] = {
        {"NUMBER", K::Number},
        {"NUMERIC", K::Number},
        {"DECIMAL", K::Number},
        {"DEC", K::Number},
        {"INTEGER", K::Number},
        {"INT", K::Number},
        {"SMALLINT", K::Number},
        {"FLOAT", K::Float},
        {"REAL", K::Float},
        {"DOUBLE PRECISION", K::Float},
        {"BINARY_FLOAT", K::BinaryFloat},
        {"BINARY_DOUBLE", K::BinaryDouble},
        {"VARCHAR2", K::Varchar2},
        {"VARCHAR", K::Varchar2},
        {"CHARACTER VARYING", K::Varchar2},
        {"CHAR VARYING", K::Varchar2},
        {"NVARCHAR2", K::NVarchar2},
        {"NATIONAL CHARACTER VARYING", K::NVarchar2},
        {"NATIONAL CHAR VARYING", K::NVarchar2},
        {"NCHAR VARYING", K::NVarchar2},
        {"CHAR", K::Char},
        {"CHARACTER", K::Char},
        {"NCHAR", K::NChar},
        {"NATIONAL CHARACTER", K::NChar},
        {"NATIONAL CHAR", K::NChar},
        {"LONG", K::Long},
        {"CLOB", K::Clob},
        {"NCLOB", K::NClob},
        {"BLOB", K::Blob},
        {"RAW", K::Raw},
        {"LONG RAW", K::LongRaw},
        {"DATE", K::Date},
        {"TIMESTAMP", K::Timestamp},
        {"ROWID", K::RowId},
        {"UROWID", K::URowId},
        {"BFILE", K::BFile},
        {"BOOLEAN", K::Boolean},
    };
    for (const Name &n : names) {
        if (base != QLatin1String(n.name))
            continue;
        t.kind = n.kind;
        if (base == QLatin1String("INTEGER") || base == QLatin1String("INT")
            || base == QLatin1String("SMALLINT")) {
            if (!a.isEmpty())
                return OraType {};
            t.precision = 38;
            t.scale = 0;
            return t;
        }
        if (base == QLatin1String("REAL")) {
            t.precision = 63;
            return t;
        }
        if (base == QLatin1String("DOUBLE PRECISION")) {
            t.precision = 126;
            return t;
        }
        switch (t.kind) {
        case K::Number:
            t.precision = n1;
            // -1 stands for a scale not given, so NUMBER(p,-1) cannot be held; other negative
            // scales round to tens, hundreds and so on, as in Oracle.
            if (!b.isEmpty() && n2 == -1)
                fail(3001, QStringLiteral("unimplemented feature"));
            t.scale = b.isEmpty() ? (n1 >= 0 ? 0 : -1) : n2;
            if (a == QLatin1String("*") && b.isEmpty())
                t.scale = -1;
            break;
        case K::Float:
            t.precision = n1;
            break;
        case K::Timestamp:
            t.precision = n1;
            t.length = timeZone;
            timeZone = 0;
            break;
        case K::Varchar2:
        case K::NVarchar2:
        case K::Raw:
            if (n1 <= 0 || !b.isEmpty())
                return OraType {};
            t.length = n1;
            t.charSemantics = unit == QLatin1String("CHAR");
            break;
        case K::Char:
        case K::NChar:
        case K::URowId:
            if (!b.isEmpty())
                return OraType {};
            t.length = n1 < 0 ? 1 : n1;
            t.charSemantics = unit == QLatin1String("CHAR");
            break;
        default:
            if (!a.isEmpty())
                return OraType {};
        }
        if (timeZone) // WITH TIME ZONE belongs to TIMESTAMP alone
            return OraType {};
        return t;
    }
    return t;
}

} // namespace engine
