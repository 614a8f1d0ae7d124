// ALTER SESSION and ALTER SYSTEM: the session's NLS settings and current schema, the parameters
// of V$PARAMETER as the session sees them, and the system's side (kills, parameters) through
// the instance's shared state.
#include "engine/catalog/LocalCatalog.h"
#include "engine/core/SqliteUtil.h"
#include "engine/functions/SqlFunctions.h"
#include "engine/runtime/LocalDynamicViews.h"
#include "engine/runtime/LocalSessions.h"
#include "engine/session/SessionCore.h"

#include <QDateTime>

namespace engine {

void SessionCore::alterSession(const Statement &st)
{
    for (const SessionSetting &s : st.settings) {
        const QString v = s.value;
        if (s.name == QLatin1String("NLS_DATE_FORMAT")) {
            try {
                formatDate(QDateTime::currentDateTime(), v, m_env);
            } catch (const EngineError &) {
                fail(1821, QStringLiteral("date format not recognized"));
            }
            m_env.nlsDateFormat = v;
        } else if (s.name == QLatin1String("NLS_TIMESTAMP_FORMAT")) {
            m_env.nlsTimestampFormat = v;
        } else if (s.name == QLatin1String("NLS_TIMESTAMP_TZ_FORMAT")) {
            m_env.nlsTimestampTzFormat = v;
        } else if (s.name == QLatin1String("NLS_NUMERIC_CHARACTERS")) {
            if (v.size() != 2 || v[0] == v[1])
                fail(12705, QStringLiteral("Cannot access NLS data files or invalid environment specified"));
            m_env.nlsNumericCharacters = v;
        } else if (s.name == QLatin1String("NLS_DATE_LANGUAGE")) {
            m_env.nlsDateLanguage = v.toUpper();
        } else if (s.name == QLatin1String("NLS_LANGUAGE")) {
            m_env.nlsLanguage = v.toUpper();
        } else if (s.name == QLatin1String("NLS_TERRITORY")) {
            m_env.nlsTerritory = v.toUpper();
        } else if (s.name == QLatin1String("CURRENT_SCHEMA")) {
            const QString schema = v.toUpper();
            if (!queryValue(m_db, QStringLiteral("SELECT 1 FROM \"vm$users\" WHERE username = ?"), {schema})
                     .isValid())
                fail(1435, QStringLiteral("user does not exist"));
            m_env.schema = schema;
        } else if (s.name == QLatin1String("TIME_ZONE")) {
            m_env.timeZone = sessionTimeZoneSetting(v);
        } else if (s.name == QLatin1String("NLS_SORT") || s.name == QLatin1String("NLS_COMP")) {
            // LOCAL compares text byte by byte: settings that would change that are refused
            // rather than taken and not acted on.
            if (v.toUpper() != QLatin1String("BINARY"))
                fail(3001, QStringLiteral("unimplemented feature"));
        } else if (s.name == QLatin1String("OPTIMIZER_MODE") || s.name == QLatin1String("SQL_TRACE")
            || s.name == QLatin1String("NLS_CURRENCY") || s.name == QLatin1String("STATISTICS_LEVEL")
            || s.name.startsWith(QLatin1String("NLS_")) || s.name.startsWith(QLatin1String("OPTIMIZER_"))
            || s.name == QLatin1String("EVENTS")) {
            if (s.name == QLatin1String("NLS_CURRENCY"))
                m_env.nlsCurrency = v;
        } else if (!findParameter(s.name.toLower())) {
            fail(2248, QStringLiteral("invalid option for ALTER SESSION"));
        }
        // A parameter of V$PARAMETER: checked (ORA-02095 when only the system may change it)
        // and shown with the session's value.
        if (const ParameterDef *def = findParameter(s.name.toLower())) {
            SessionRegistry *registry = m_instance->registry();
            if (registry && m_state)
                registry->alterSessionParameter(*m_state, s.name, v);
            else if (!def->sessionModifiable)
                fail(2095, QStringLiteral("specified initialization parameter cannot be modified"));
        }
    }
}

void SessionCore::alterSystem(const Statement &st)
{
    // Tested before anything else, so a user without the privilege gets ORA-01031 whatever the
    // statement asks for.
    if (!m_catalog->hasSystemPrivilege(QStringLiteral("ALTER SYSTEM")))
        fail(1031, QStringLiteral("insufficient privileges"));
    SessionRegistry *registry = m_instance->registry();
    if (registry && m_state)
        registry->alterSystem(*m_state, st.words);
}

} // namespace engine
