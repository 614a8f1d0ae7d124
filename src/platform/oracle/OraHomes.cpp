// Oracle homes, tnsnames.ora aliases and remembered direct servers. The readers are lenient on
// purpose: these files are edited by hand, and a damaged one must still give the login what
// can be read rather than an empty list or a crash.
#include "platform/oracle/OraHomes.h"

#include "platform/AtomicFile.h"
#include "platform/DebugLine.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace {

const QString kLocal = QStringLiteral("LOCAL");
const QString kDirectSection = QStringLiteral("Direct Servers");

// ---- Oracle homes ----

// Two spellings of one folder (a trailing slash, a symbolic link) are one home.
QString homeKey(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

QString trailingFolders(const QString &path, int count)
{
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return path;
    return parts.mid(std::max<qsizetype>(0, parts.size() - count)).join(QLatin1Char('/'));
}

// A 19c install is usually ".../19.0.0/dbhome_1", so the last folder alone often names two homes;
// those that clash take parent folders until they differ. The login selects a home by name
// without regard to case, so clashes are judged the same way.
void nameHomes(QList<OraHome> &homes)
{
    std::vector<int> depth(size_t(homes.size()), 1);
    for (bool grew = true; grew;) {
        grew = false;
        for (qsizetype i = 0; i < homes.size(); ++i)
            homes[i].name = trailingFolders(homes[i].path, depth[size_t(i)]);
        for (qsizetype i = 0; i < homes.size(); ++i) {
            const int folders = int(homes[i].path.split(QLatin1Char('/'), Qt::SkipEmptyParts).size());
            if (depth[size_t(i)] >= folders)
                continue;
            for (qsizetype j = 0; j < homes.size(); ++j) {
                if (j != i && homes[i].name.compare(homes[j].name, Qt::CaseInsensitive) == 0) {
                    ++depth[size_t(i)];
                    grew = true;
                    break;
                }
            }
        }
    }
}

// The home paths of an oratab text ("SID:ORACLE_HOME:Y|N"), in file order.
QStringList oratabHomePaths(const QString &text)
{
    QStringList paths;
    for (QString line : text.split(QLatin1Char('\n'))) {
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line.truncate(hash);
        const QStringList fields = line.trimmed().split(QLatin1Char(':'));
        if (fields.size() < 2 || fields[1].trimmed().isEmpty())
            continue;
        paths << QDir::cleanPath(fields[1].trimmed());
    }
    return paths;
}

const OraHome *findHome(const QList<OraHome> &homes, const QString &name)
{
    for (const OraHome &h : homes) {
        if (h.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return &h;
    }
    return homes.isEmpty() ? nullptr : &homes.first();
}

// ---- tnsnames.ora ----

enum class TnsToken { End, Word, Open, Close, Equals, Comma };

struct TnsLexeme
{
    TnsToken kind = TnsToken::End;
    QString text; // a word, quotes removed and escapes resolved
    bool firstColumn = false;
};

// Splits a tnsnames.ora text at Oracle Net's reserved characters. '#' starts a comment to the
// end of the line; quotes (single or double) and the backslash let a value hold reserved
// characters. A quote left open ends at the end of its line, so one stray quote cannot hide
// the rest of the file.
class TnsLexer
{
public:
    explicit TnsLexer(const QString &text)
        : m_text(text)
    { }

    TnsLexeme next()
    {
        skipBlanksAndComments();
        TnsLexeme lx;
        if (m_pos >= m_text.size())
            return lx;
        lx.firstColumn = m_pos == 0 || m_text[m_pos - 1] == QLatin1Char('\n');
        switch (m_text[m_pos].unicode()) {
        case '(':
            lx.kind = TnsToken::Open;
            break;
        case ')':
            lx.kind = TnsToken::Close;
            break;
        case '=':
            lx.kind = TnsToken::Equals;
            break;
        case ',':
            lx.kind = TnsToken::Comma;
            break;
        default:
            lx.kind = TnsToken::Word;
            lx.text = readWord();
            return lx;
        }
        ++m_pos;
        return lx;
    }

private:
    static bool isDelimiter(QChar c)
    {
        return c.isSpace() || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('=')
            || c == QLatin1Char(',') || c == QLatin1Char('#');
    }

    void skipBlanksAndComments()
    {
        while (m_pos < m_text.size()) {
            if (m_text[m_pos] == QLatin1Char('#')) {
                while (m_pos < m_text.size() && m_text[m_pos] != QLatin1Char('\n'))
                    ++m_pos;
            } else if (m_text[m_pos].isSpace() || m_text[m_pos] == QChar(0xFEFF)) { // or a byte order mark
                ++m_pos;
            } else {
                return;
            }
        }
    }

    QString readWord()
    {
        QString word;
        const qsizetype n = m_text.size();
        while (m_pos < n && !isDelimiter(m_text[m_pos])) {
            const QChar c = m_text[m_pos];
            if (c == QLatin1Char('\\') && m_pos + 1 < n && m_text[m_pos + 1] != QLatin1Char('\n')) {
                word += m_text[m_pos + 1];
                m_pos += 2;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                for (++m_pos; m_pos < n && m_text[m_pos] != c && m_text[m_pos] != QLatin1Char('\n'); ++m_pos)
                    word += m_text[m_pos];
                if (m_pos < n && m_text[m_pos] == c)
                    ++m_pos;
            } else {
                word += c;
                ++m_pos;
            }
        }
        return word;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

// Reads "name[, name...] = value" entries at parenthesis depth 0. An alias counts once its value
// begins, so an entry whose parentheses never close still yields its name.
class TnsReader
{
public:
    explicit TnsReader(QStringList *aliases)
        : m_aliases(aliases)
    { }

    void markRead(const QString &canonicalPath) { m_read.insert(canonicalPath); }

    void read(const QString &text, const QString &folder)
    {
        TnsLexer lexer(text);
        Entry entry;
        int depth = 0;
        for (TnsLexeme lx = lexer.next(); lx.kind != TnsToken::End; lx = lexer.next()) {
            // Oracle Net starts a new parameter at every word in the first column, so an entry
            // left unbalanced above ends here instead of swallowing the rest of the file.
            if (lx.kind == TnsToken::Word && lx.firstColumn) {
                depth = 0;
                entry = Entry();
            }
            if (depth > 0) {
                if (lx.kind == TnsToken::Open)
                    ++depth;
                else if (lx.kind == TnsToken::Close)
                    --depth;
            } else if (entry.valueExpected) {
                if (lx.kind == TnsToken::Open || lx.kind == TnsToken::Word) {
                    takeValue(entry.names, lx, folder);
                    depth = lx.kind == TnsToken::Open ? 1 : 0;
                    entry = Entry();
                }
            } else if (lx.kind == TnsToken::Open) { // a value without a name: skipped whole
                depth = 1;
                entry = Entry();
            } else {
                entry.take(lx);
            }
        }
    }

private:
    // The part of an entry before its value: "name[, name...] =".
    struct Entry
    {
        QStringList names;
        bool nameExpected = true; // at the start, or after a comma
        bool valueExpected = false;

        void take(const TnsLexeme &lx)
        {
            if (lx.kind == TnsToken::Word) {
                if (!nameExpected)
                    names.clear(); // "A B =": only the word before '=' can be a name
                names << lx.text;
                nameExpected = false;
            } else if (lx.kind == TnsToken::Comma) {
                nameExpected = true;
            } else if (lx.kind == TnsToken::Equals) {
                valueExpected = !names.isEmpty();
            }
            // A closing parenthesis here is one too many: skipped.
        }
    };

    void takeValue(const QStringList &names, const TnsLexeme &value, const QString &folder)
    {
        if (names.size() == 1 && names[0].compare(QLatin1String("IFILE"), Qt::CaseInsensitive) == 0) {
            if (value.kind == TnsToken::Word)
                readInclude(value.text, folder);
            return;
        }
        for (const QString &n : names) {
            if (!n.isEmpty())
                *m_aliases << n;
        }
    }

    void readInclude(const QString &path, const QString &folder)
    {
        if (path.isEmpty())
            return;
        const QFileInfo info(QDir(folder).filePath(path));
        const QString canonical = info.canonicalFilePath();
        if (canonical.isEmpty() || m_read.contains(canonical))
            return;
        m_read.insert(canonical);
        QByteArray bytes;
        if (readWholeFile(canonical, &bytes))
            read(QString::fromUtf8(bytes), info.absolutePath());
    }

    QStringList *m_aliases;
    QSet<QString> m_read;
};

// As SQL*Plus users see them: Oracle resolves aliases without regard to case.
QStringList sortedAliases(const QStringList &aliases)
{
    QStringList upper;
    for (const QString &a : aliases)
        upper << a.toUpper();
    std::sort(upper.begin(), upper.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    upper.erase(std::unique(upper.begin(), upper.end()), upper.end());
    return upper;
}

// ---- direct servers ----

QStringList tidyDirectServers(const QStringList &entries)
{
    QStringList kept;
    for (const QString &e : entries) {
        const QString t = e.trimmed();
        if (t.isEmpty() || t.compare(kLocal, Qt::CaseInsensitive) == 0
            || kept.contains(t, Qt::CaseInsensitive))
            continue;
        kept << t;
        if (kept.size() == MaxDirectServers)
            break;
    }
    return kept;
}

QStringList directServersIn(const IniFile &ini)
{
    QStringList values;
    for (const QString &key : ini.sectionKeys(kDirectSection))
        values << ini.readString(kDirectSection, key);
    return values;
}

} // namespace

OraEnvironment OraEnvironment::fromSystem()
{
    OraEnvironment env;
    env.oratabPath = QStringLiteral("/etc/oratab");
    env.oracleHome = qEnvironmentVariable("ORACLE_HOME").trimmed();
    env.tnsAdmin = qEnvironmentVariable("TNS_ADMIN").trimmed();
    env.homeDir = QDir::homePath();
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        config = env.homeDir + QStringLiteral("/.config");
    env.serversIniPath = config + QStringLiteral("/velmora/servers.ini");
    return env;
}

QList<OraHome> OracleHomes(const OraEnvironment &env)
{
    QStringList paths;
    if (!env.oracleHome.isEmpty())
        paths << QDir::cleanPath(env.oracleHome);
    QByteArray oratab;
    if (!env.oratabPath.isEmpty() && QFileInfo::exists(env.oratabPath)
        && readWholeFile(env.oratabPath, &oratab))
        paths << oratabHomePaths(QString::fromUtf8(oratab));

    QList<OraHome> homes;
    QSet<QString> seen;
    for (const QString &p : paths) {
        const QString key = homeKey(p);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        homes << OraHome {QString(), p};
    }
    nameHomes(homes);
    return homes;
}

QList<OraHome> OracleHomes()
{
    return OracleHomes(OraEnvironment::fromSystem());
}

QString DefaultHomeName(const OraEnvironment &env)
{
    // ORACLE_HOME's home, when set, is listed first.
    const QList<OraHome> homes = OracleHomes(env);
    return homes.isEmpty() ? QString() : homes.first().name;
}

QString DefaultHomeName()
{
    return DefaultHomeName(OraEnvironment::fromSystem());
}

QString TnsNamesPath(const OraEnvironment &env, const QString &homeName)
{
    const QString fileName = QStringLiteral("tnsnames.ora");
    // Oracle Net looks in TNS_ADMIN alone when it is set, so a file missing there means no
    // aliases, not a fall back to the home: the list then matches what a connect resolves.
    if (!env.tnsAdmin.isEmpty()) {
        const QString path = QDir(env.tnsAdmin).filePath(fileName);
        return QFileInfo::exists(path) ? path : QString();
    }
    const QList<OraHome> homes = OracleHomes(env);
    if (const OraHome *home = findHome(homes, homeName)) {
        const QString path = QDir(home->path).filePath(QStringLiteral("network/admin/") + fileName);
        if (QFileInfo::exists(path))
            return path;
    }
    if (!env.homeDir.isEmpty()) {
        const QString path = QDir(env.homeDir).filePath(QStringLiteral(".tnsnames.ora"));
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

QStringList ParseTnsAliases(const QString &tnsnamesText, const QString &fileName)
{
    QStringList aliases;
    TnsReader reader(&aliases);
    QString folder = QDir::currentPath();
    if (!fileName.isEmpty()) {
        const QFileInfo info(fileName);
        folder = info.absolutePath();
        if (!info.canonicalFilePath().isEmpty())
            reader.markRead(info.canonicalFilePath());
    }
    reader.read(tnsnamesText, folder);
    return aliases;
}

QStringList ReadTnsAliases(const QString &tnsnamesPath)
{
    QByteArray bytes;
    if (tnsnamesPath.isEmpty() || !readWholeFile(tnsnamesPath, &bytes))
        return {};
    return ParseTnsAliases(QString::fromUtf8(bytes), tnsnamesPath);
}

QStringList KnownServers(const OraEnvironment &env, const QString &homeName, bool direct)
{
    QStringList servers {kLocal};
    const QStringList more
        = direct ? DirectServers(env) : sortedAliases(ReadTnsAliases(TnsNamesPath(env, homeName)));
    for (const QString &s : more) {
        // An alias named LOCAL could never be reached: that server text always means the
        // embedded instance.
        if (s.compare(kLocal, Qt::CaseInsensitive) != 0)
            servers << s;
    }
    return servers;
}

QStringList KnownServers(const QString &homeName, bool direct)
{
    return KnownServers(OraEnvironment::fromSystem(), homeName, direct);
}

void RememberDirectServer(const OraEnvironment &env, const QString &hostPortSid)
{
    const QString entry = hostPortSid.trimmed();
    if (env.serversIniPath.isEmpty() || entry.isEmpty() || entry.compare(kLocal, Qt::CaseInsensitive) == 0)
        return;
    IniFile ini(env.serversIniPath);
    // The constructor forgives a read failure; loading again tells it, and a file that cannot
    // be read is left as it is rather than replaced by a list of one.
    QString error;
    if (!ini.load(&error)) {
        DebugOutput(error);
        return;
    }
    const QStringList servers = tidyDirectServers(QStringList {entry} + directServersIn(ini));
    ini.eraseSection(kDirectSection);
    for (qsizetype i = 0; i < servers.size(); ++i)
        ini.writeString(kDirectSection, QStringLiteral("Server%1").arg(i + 1), servers[i]);
    if (!ini.save(&error))
        DebugOutput(error);
}

void RememberDirectServer(const QString &hostPortSid)
{
    RememberDirectServer(OraEnvironment::fromSystem(), hostPortSid);
}

QStringList DirectServers(const OraEnvironment &env)
{
    if (env.serversIniPath.isEmpty())
        return {};
    // Tidied on reading too: the file may have been edited by hand.
    return tidyDirectServers(directServersIn(IniFile(env.serversIniPath)));
}

QStringList DirectServers()
{
    return DirectServers(OraEnvironment::fromSystem());
}
