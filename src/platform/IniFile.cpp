#include "platform/IniFile.h"

#include "platform/AtomicFile.h"

#include <QFileInfo>

IniFile::IniFile(const QString &path) : m_path(path)
{
    load();
}

bool IniFile::load(QString *error)
{
    m_preamble.clear();
    m_sections.clear();
    m_skipped = 0;
    if (m_path.isEmpty() || !QFileInfo::exists(m_path))
        return true;
    QByteArray bytes;
    if (!readWholeFile(m_path, &bytes, error))
        return false;
    parse(QString::fromUtf8(bytes));
    return true;
}

void IniFile::parse(const QString &text)
{
    m_preamble.clear();
    m_sections.clear();
    m_skipped = 0;
    QString body = text;
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);
    const QStringList lines = body.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (i == lines.size() - 1 && line.isEmpty())
            break; // the newline that ends the file
        const QString t = line.trimmed();
        auto &target = m_sections.empty() ? m_preamble : m_sections.back().lines;
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'))) {
            target.push_back(Line{{}, {}, line});
            continue;
        }
        if (t.startsWith(QLatin1Char('['))) {
            const int close = int(t.indexOf(QLatin1Char(']')));
            const QString name = close > 1 ? t.mid(1, close - 1).trimmed() : QString();
            if (name.isEmpty()) {
                ++m_skipped;
                continue;
            }
            if (Section *existing = findSection(name)) {
                // A repeated header continues the section it names.
                Section moved = std::move(*existing);
                m_sections.erase(m_sections.begin() + (existing - m_sections.data()));
                m_sections.push_back(std::move(moved));
            } else {
                m_sections.push_back(Section{name, {}});
            }
            continue;
        }
        const int eq = int(line.indexOf(QLatin1Char('=')));
        const QString key = eq > 0 ? line.left(eq).trimmed() : QString();
        if (key.isEmpty() || m_sections.empty()) {
            ++m_skipped;
            continue;
        }
        const QString value = line.mid(eq + 1);
        Section &s = m_sections.back();
        auto it = std::find_if(s.lines.begin(), s.lines.end(), [&](const Line &l) {
            return !l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0;
        });
        if (it != s.lines.end())
            it->value = value; // the later of two equal keys wins
        else
            s.lines.push_back(Line{key, value, {}});
    }
}

QString IniFile::toText() const
{
    QString out;
    auto writeLines = [&out](const std::vector<Line> &lines) {
        for (const Line &l : lines)
            out += (l.key.isEmpty() ? l.raw : l.key + QLatin1Char('=') + l.value) + QLatin1Char('\n');
    };
    writeLines(m_preamble);
    for (const Section &s : m_sections) {
        out += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        writeLines(s.lines);
    }
    return out;
}

bool IniFile::save(QString *error) const
{
    return saveAs(m_path, error);
}

bool IniFile::saveAs(const QString &path, QString *error) const
{
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("The settings file has no name");
        return false;
    }
    return writeFileAtomically(path, toText().toUtf8(), error);
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    return const_cast<Section *>(std::as_const(*this).findSection(name));
}

const IniFile::Line *IniFile::findLine(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return nullptr;
    for (const Line &l : s->lines)
        if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const Line *l = findLine(section, key);
    return l ? l->value : def;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // Keys and values are single lines; a line break would split the entry on the next read.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (const Line *l = findLine(section, key)) {
        const_cast<Line *>(l)->value = v;
        return;
    }
    Section *s = findSection(section);
    if (!s) {
        m_sections.push_back(Section{section, {}});
        s = &m_sections.back();
    }
    // New keys go after the last key line, ahead of trailing blank lines.
    auto pos = s->lines.end();
    while (pos != s->lines.begin() && (pos - 1)->key.isEmpty())
        --pos;
    s->lines.insert(pos, Line{key.trimmed(), v, {}});
}

qint64 IniFile::readInteger(const QString &section, const QString &key, qint64 def) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return def;
    QString t = l->value.trimmed();
    bool ok = false;
    qint64 v = 0;
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    }
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    if (!ok)
        return def;
    return negative ? -v : v;
}

void IniFile::writeInteger(const QString &section, const QString &key, qint64 value)
{
    writeString(section, key, QString::number(value));
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return def;
    const QString t = l->value.trimmed().toLower();
    if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes"))
        return true;
    if (t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("no"))
        return false;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok ? n != 0 : def;
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    const Line *l = findLine(section, key);
    if (!l)
        return def;
    bool ok = false;
    const double v = l->value.trimmed().toDouble(&ok);
    return ok ? v : def;
}

void IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    writeString(section, key, QString::number(value, 'g', 17));
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Section &s : m_sections)
        out << s.name;
    return out;
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findLine(section, key) != nullptr;
}

QStringList IniFile::sectionKeys(const QString &section) const
{
    QStringList out;
    if (const Section *s = findSection(section))
        for (const Line &l : s->lines)
            if (!l.key.isEmpty())
                out << l.key;
    return out;
}

QStringList IniFile::sectionValues(const QString &section) const
{
    QStringList out;
    if (const Section *s = findSection(section))
        for (const Line &l : s->lines)
            if (!l.key.isEmpty())
                out << l.key + QLatin1Char('=') + l.value;
    return out;
}

void IniFile::eraseSection(const QString &section)
{
    m_sections.erase(std::remove_if(m_sections.begin(), m_sections.end(),
                                    [&](const Section &s) {
                                        return s.name.compare(section, Qt::CaseInsensitive) == 0;
                                    }),
                     m_sections.end());
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s)
        return;
    s->lines.erase(std::remove_if(s->lines.begin(), s->lines.end(),
                                  [&](const Line &l) {
                                      return !l.key.isEmpty()
                                          && l.key.compare(key, Qt::CaseInsensitive) == 0;
                                  }),
                   s->lines.end());
}
