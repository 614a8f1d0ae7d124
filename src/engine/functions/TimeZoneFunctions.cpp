// The time zone functions (SqlFunctions.h): FROM_TZ, AT TIME ZONE and AT LOCAL, SYS_EXTRACT_UTC,
// TZ_OFFSET and the store rule of the TIMESTAMP WITH [LOCAL] TIME ZONE columns, over Qt's zone
// database. A value with a zone is kept as its local time and the zone (Calendar.h); a value
// without one is in UTC. The session's zone (ALTER SESSION SET TIME_ZONE) is written out on
// every value made in it but UTC.
//   ora_from_tz(timestamp, zone), ora_at_time_zone(value, zone), ora_sys_extract_utc(value),
//   ora_tz_offset(zone), ora_store_timestamp_tz(value, local [, plain]),
//   ora_current_timestamp(), ora_local_timestamp(), ora_session_timezone(), ora_session_local(value),
//   ora_local_utc(value)
#include "engine/functions/FunctionSupport.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QTimeZone>

#include <cstdlib>

namespace engine::builtin {

namespace {

// Oracle's day number of 1 January 1970, the epoch Qt counts seconds from.
constexpr qint64 kEpochJulianDay = 2440588;

[[noreturn]] void regionNotFound()
{
    fail(1882, QStringLiteral("timezone region not found"));
}

// Region names as Qt knows them, by their upper-case form: Oracle reads them in any case.
QByteArray regionId(const QString &name)
{
    static QMutex lock;
    static QHash<QString, QByteArray> ids;
    const QMutexLocker guard(&lock);
    if (ids.isEmpty()) {
        for (const QByteArray &id : QTimeZone::availableTimeZoneIds())
            ids.insert(QString::fromLatin1(id).toUpper(), id);
    }
    return ids.value(name.toUpper());
}

QString offsetText(int seconds)
{
    const int a = std::abs(seconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(a / 60, 2, 10, QLatin1Char('0'))
        .arg(a % 60, 2, 10, QLatin1Char('0'));
}

qint64 epochSeconds(const OraDateTime &v)
{
    return (v.julianDay() - kEpochJulianDay) * 86400 + v.secondsOfDay();
}

OraDateTime fromEpochSeconds(qint64 seconds, int nanos)
{
    OraDateTime v = OraDateTime::fromTotalSeconds(seconds + kEpochJulianDay * 86400);
    v.nanos = nanos;
    return v;
}

// The zone's offset from UTC, in seconds, at an instant given in UTC.
int offsetAtUtc(const TimeZone &zone, qint64 utcSeconds)
{
    if (!zone.region.isValid())
        return zone.fixedOffset;
    return zone.region.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utcSeconds, QTimeZone::utc()));
}

QString zoneArg(sqlite3_context *ctx, sqlite3_value *v)
{
    return stringArg(ctx, v).trimmed();
}

std::string storageWithZone(const OraDateTime &v, const QString &zone)
{
    std::string text = timestampStorageText(v);
    if (!zone.isEmpty())
        text += ' ' + zone.toStdString();
    return text;
}

// The session's zone; its name is empty for UTC, whose values are kept without one.
TimeZone sessionZone(const SessionEnv &env)
{
    TimeZone zone = timeZoneNamed(env.timeZone);
    if (!zone.region.isValid() && zone.fixedOffset == 0)
        zone.name.clear();
    return zone;
}

// The statement's instant in UTC.
OraDateTime statementUtc(const SessionEnv &env)
{
    statementTime(env);
    const qint64 ms = env.statementTime.toMSecsSinceEpoch();
    const qint64 seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    return fromEpochSeconds(seconds, int(ms - seconds * 1000) * 1000000);
}

void fnCurrentTimestamp(sqlite3_context *ctx, int, sqlite3_value **)
{
    const SessionEnv &env = envOf(ctx);
    const TimeZone zone = sessionZone(env);
    resultUtf8(ctx, storageWithZone(fromUtc(statementUtc(env), zone), zone.name));
}

void fnLocalTimestamp(sqlite3_context *ctx, int, sqlite3_value **)
{
    const SessionEnv &env = envOf(ctx);
    resultTimestamp(ctx, fromUtc(statementUtc(env), sessionZone(env)));
}

void fnSessionTimeZone(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultText(ctx, envOf(ctx).timeZone);
}

// A WITH LOCAL TIME ZONE column's value (an instant in UTC) as the session sees it.
void fnSessionLocal(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const TimeZone zone = sessionZone(envOf(ctx));
    if (zone.name.isEmpty() || !zoneOfValue(argv[0]).isEmpty()) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const OraDateTime local = fromUtc(dateArg(ctx, argv[0]), zone);
    checkDateRange(local);
    resultUtf8(ctx, storageWithZone(local, zone.name));
}

// ora_local_utc(value): the instant of a value, one without a zone read in the session's zone.
void fnLocalUtc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (!zoneOfValue(argv[0]).isEmpty()) {
        resultTimestamp(ctx, valueInUtc(ctx, argv[0]));
        return;
    }
    const TimeZone zone = sessionZone(envOf(ctx));
    const OraDateTime d = dateArg(ctx, argv[0]);
    resultTimestamp(ctx, zone.name.isEmpty() ? d : toUtc(d, zone));
}

void fnFromTz(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (!zoneOfValue(argv[0]).isEmpty())
        inconsistentTypes("TIMESTAMP", "TIMESTAMP WITH TIME ZONE");
    const OraDateTime local = dateArg(ctx, argv[0]);
    const TimeZone zone = timeZoneNamed(zoneArg(ctx, argv[1]));
    // A local time the zone skips (the hour a clock moves forward) names no instant.
    if (zone.region.isValid() && !(fromUtc(toUtc(local, zone), zone) == local))
        fail(1878, QStringLiteral("specified field not found in datetime or interval"));
    checkDateRange(local);
    resultUtf8(ctx, storageWithZone(local, zone.name));
}

// value AT TIME ZONE zone; without a zone argument, AT LOCAL (the session's zone).
void fnAtTimeZone(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const OraDateTime utc = valueInUtc(ctx, argv[0]);
    TimeZone zone = argc > 1 ? timeZoneNamed(zoneArg(ctx, argv[1])) : sessionZone(envOf(ctx));
    if (argc == 1 && zone.name.isEmpty())
        zone.name = QStringLiteral("+00:00");
    const OraDateTime local = fromUtc(utc, zone);
    checkDateRange(local);
    resultUtf8(ctx, storageWithZone(local, zone.name));
}

void fnSysExtractUtc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultTimestamp(ctx, valueInUtc(ctx, argv[0]));
}

void fnTzOffset(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const TimeZone zone = timeZoneNamed(zoneArg(ctx, argv[0]));
    resultText(ctx, offsetText(offsetAtUtc(zone, epochSeconds(statementTime(envOf(ctx))))));
}

// What a TIMESTAMP WITH TIME ZONE column keeps (local 0): the value with its zone; WITH LOCAL
// TIME ZONE (local 1): the instant in UTC. A DATE or TIMESTAMP without a zone (plain 1) is a
// local time of the session's zone.
void fnStoreTimestampTz(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const bool local = integerArg(ctx, argv[1]) != 0;
    const QString zone = zoneOfValue(argv[0]);
    if (argc > 2 && integerArg(ctx, argv[2]) != 0 && zone.isEmpty()) {
        const TimeZone session = sessionZone(envOf(ctx));
        if (!session.name.isEmpty()) {
            const OraDateTime v = dateArg(ctx, argv[0]);
            if (local)
                resultTimestamp(ctx, toUtc(v, session));
            else
                resultUtf8(ctx, storageWithZone(v, session.name));
            return;
        }
    }
    if (local || zone.isEmpty()) {
        resultTimestamp(ctx, valueInUtc(ctx, argv[0]));
        return;
    }
    const OraDateTime v = dateArg(ctx, argv[0]);
    resultUtf8(ctx, storageWithZone(v, zone));
}

// TO_TIMESTAMP_TZ(text [, format]): the zone elements (TZH, TZM, TZR, TZD) close the format; the
// text before them is read by the rest of it, the zone from the text after.
void fnToTimestampTz(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const SessionEnv &env = envOf(ctx);
    const QString text = stringArg(ctx, argv[0]).trimmed();
    const QString format = argc > 1 ? stringArg(ctx, argv[1]) : env.nlsTimestampTzFormat;
    static const QRegularExpression zoneElements(
        QStringLiteral("\\s*(TZH|TZR)[\\sTZHMRD:.,-]*$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch f = zoneElements.match(format);
    if (!f.hasMatch()) {
        const OraDateTime local = parseDateTime(text, format, true, statementTime(env));
        resultUtf8(ctx, storageWithZone(local, sessionZone(env).name));
        return;
    }
    const bool region = f.captured(1).compare(QLatin1String("TZR"), Qt::CaseInsensitive) == 0;
    static const QRegularExpression offsetAtEnd(QStringLiteral("\\s*([+-]?\\d{1,2})(?::?(\\d{2}))?\\s*$"));
    static const QRegularExpression zoneAtEnd(
        QStringLiteral("\\s+([+-]\\d{1,2}:\\d{2}|[A-Za-z][A-Za-z0-9_/+-]*)(?:\\s+[A-Za-z]+)?\\s*$"));
    const QRegularExpressionMatch z = (region ? zoneAtEnd : offsetAtEnd).match(text);
    if (!z.hasMatch())
        fail(1857, QStringLiteral("not a valid time zone"));
    QString zone = z.captured(1);
    if (!region) {
        const QString hours = zone.startsWith(QLatin1Char('+')) || zone.startsWith(QLatin1Char('-'))
            ? zone
            : QLatin1Char('+') + zone;
        zone = hours + QLatin1Char(':') + (z.captured(2).isEmpty() ? QStringLiteral("00") : z.captured(2));
    }
    const TimeZone tz = timeZoneNamed(zone);
    const OraDateTime local = parseDateTime(text.left(z.capturedStart()).trimmed(),
        format.left(f.capturedStart()).trimmed(), true, statementTime(env));
    checkDateRange(local);
    resultUtf8(ctx, storageWithZone(local, tz.name));
}

// ora_with_zone(value): a zoned value as it is, one in the session's zone with +00:00 written.
void fnWithZone(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (!zoneOfValue(argv[0]).isEmpty()) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    resultUtf8(ctx, storageWithZone(dateArg(ctx, argv[0]), QStringLiteral("+00:00")));
}

// ora_local_time(value): the local time of a zoned value, its zone dropped (CAST to TIMESTAMP).
void fnLocalTime(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultTimestamp(ctx, dateArg(ctx, argv[0]));
}

constexpr ScalarDef kFunctions[] = {
    {"ora_with_zone", 1, 1, strict<fnWithZone>, true},
    {"ora_to_timestamp_tz", 1, 3, strict<fnToTimestampTz>, false},
    {"ora_local_time", 1, 1, strict<fnLocalTime>, true},
    {"ora_from_tz", 2, 2, strict<fnFromTz>, true},
    {"ora_at_time_zone", 1, 2, strict<fnAtTimeZone>, true},
    {"ora_sys_extract_utc", 1, 1, strict<fnSysExtractUtc>, true},
    {"ora_tz_offset", 1, 1, strict<fnTzOffset>, false},
    {"ora_store_timestamp_tz", 2, 3, strict<fnStoreTimestampTz>, true},
    {"ora_current_timestamp", 0, 0, loose<fnCurrentTimestamp>, false},
    {"ora_local_timestamp", 0, 0, loose<fnLocalTimestamp>, false},
    {"ora_session_timezone", 0, 0, loose<fnSessionTimeZone>, false},
    {"ora_session_local", 1, 1, strict<fnSessionLocal>, true},
    {"ora_local_utc", 1, 1, strict<fnLocalUtc>, true},
};

} // namespace

TimeZone timeZoneNamed(const QString &text)
{
    static const QRegularExpression offset(QStringLiteral("^([+-])?(\\d{1,2}):(\\d{2})$"));
    const QString t = text.trimmed();
    if (const QRegularExpressionMatch m = offset.match(t); m.hasMatch()) {
        const int hours = m.captured(2).toInt(), minutes = m.captured(3).toInt();
        if (hours > 14 || minutes > 59 || (hours == 14 && minutes > 0))
            fail(1874, QStringLiteral("time zone hour must be between -15 and 15"));
        TimeZone z;
        z.fixedOffset = (hours * 3600 + minutes * 60) * (m.captured(1) == QLatin1String("-") ? -1 : 1);
        z.name = offsetText(z.fixedOffset);
        return z;
    }
    const QByteArray id = regionId(t);
    if (id.isEmpty())
        regionNotFound();
    TimeZone z;
    z.region = QTimeZone(id);
    if (!z.region.isValid())
        regionNotFound();
    z.name = QString::fromLatin1(id);
    return z;
}

QString zoneOfValue(sqlite3_value *v)
{
    if (typeOf(v) != SQLITE_TEXT)
        return QString();
    std::string_view zone;
    if (!parseStorageDateTime(utf8Of(v), nullptr, &zone) || zone.empty())
        return QString();
    return QString::fromUtf8(zone.data(), qsizetype(zone.size()));
}

OraDateTime toUtc(const OraDateTime &local, const TimeZone &zone)
{
    const qint64 wall = epochSeconds(local);
    if (!zone.region.isValid())
        return fromEpochSeconds(wall - zone.fixedOffset, local.nanos);
    // The offset at the local time: guessed from the offset at that time read as UTC, then
    // corrected once, which settles every zone but in the hour a clock skips or repeats.
    int offset = offsetAtUtc(zone, wall);
    offset = offsetAtUtc(zone, wall - offset);
    return fromEpochSeconds(wall - offset, local.nanos);
}

OraDateTime fromUtc(const OraDateTime &utc, const TimeZone &zone)
{
    const qint64 seconds = epochSeconds(utc);
    return fromEpochSeconds(seconds + offsetAtUtc(zone, seconds), utc.nanos);
}

OraDateTime valueInUtc(sqlite3_context *ctx, sqlite3_value *v)
{
    const OraDateTime d = dateArg(ctx, v);
    const QString zone = zoneOfValue(v);
    return zone.isEmpty() ? d : toUtc(d, timeZoneNamed(zone));
}

int zoneOffsetAt(const OraDateTime &local, const QString &zone)
{
    const TimeZone z = timeZoneNamed(zone);
    return int(epochSeconds(local) - epochSeconds(toUtc(local, z)));
}

QString zoneAbbreviation(const OraDateTime &local, const QString &zone)
{
    const TimeZone z = timeZoneNamed(zone);
    if (!z.region.isValid())
        return QString();
    return z.region.abbreviation(
        QDateTime::fromSecsSinceEpoch(epochSeconds(toUtc(local, z)), QTimeZone::utc()));
}

std::span<const ScalarDef> timeZoneFunctions()
{
    return kFunctions;
}

} // namespace engine::builtin

namespace engine {

QString sessionTimeZoneSetting(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("DBTIMEZONE"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("+00:00");
    if (t.compare(QLatin1String("LOCAL"), Qt::CaseInsensitive) == 0)
        return builtin::offsetText(QDateTime::currentDateTime().offsetFromUtc());
    // An offset that is not one of [+|-]hh:mi is no zone at all, not an unknown region.
    static const QRegularExpression offsetLike(QStringLiteral("^[+-]|^\\d"));
    static const QRegularExpression offset(QStringLiteral("^[+-]?\\d{1,2}:\\d{2}$"));
    if (offsetLike.match(t).hasMatch() && !offset.match(t).hasMatch())
        fail(1857, QStringLiteral("not a valid time zone"));
    return builtin::timeZoneNamed(t).name;
}

} // namespace engine
