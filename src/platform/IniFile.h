// INI files: "[Section]" headers and "Key=Value" lines, kept in file order. Sections and keys
// are found without regard to case; a written key keeps the spelling it already had. A line
// that is neither a section, a key line, a comment (';' or '#') nor blank is skipped when the
// file is read, so a damaged file never stops the program. Saving is atomic.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class IniFile
{
public:
    IniFile() = default;
    explicit IniFile(const QString &path); // reads the file when it exists

    QString fileName() const { return m_path; }
    void setFileName(const QString &path) { m_path = path; } // read nothing yet
    bool load(QString *error = nullptr);       // a missing file gives an empty INI and true
    bool save(QString *error = nullptr) const; // atomic
    bool saveAs(const QString &path, QString *error = nullptr) const;
    void parse(const QString &text);
    QString toText() const;
    int skippedLines() const { return m_skipped; }

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    void writeString(const QString &section, const QString &key, const QString &value);
    // Decimal, or hexadecimal written "$FF" or "0xFF"; the default when absent or not a number.
    qint64 readInteger(const QString &section, const QString &key, qint64 def = 0) const;
    void writeInteger(const QString &section, const QString &key, qint64 value);
    // "1"/"0" (also true/false, yes/no); written as 1 or 0.
    bool readBool(const QString &section, const QString &key, bool def = false) const;
    void writeBool(const QString &section, const QString &key, bool value);
    double readFloat(const QString &section, const QString &key, double def = 0) const;
    void writeFloat(const QString &section, const QString &key, double value);

    QStringList sections() const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sectionKeys(const QString &section) const;   // key names in file order
    QStringList sectionValues(const QString &section) const; // "Key=Value" lines in file order
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

private:
    struct Line {
        QString key; // empty for a comment or blank line
        QString value;
        QString raw; // a comment or blank line as read
    };
    struct Section {
        QString name;
        std::vector<Line> lines;
    };

    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    const Line *findLine(const QString &section, const QString &key) const;

    QString m_path;
    std::vector<Line> m_preamble; // comments before the first section
    std::vector<Section> m_sections;
    int m_skipped = 0;
};
