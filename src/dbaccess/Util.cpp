// SQL text helpers: statement classification, literals, dataset copies, INSERT export, the grid's
// DML templates and DDL colouring. The fixed word tables live here; everything works on plain
// texts and on the dataset interface, never on a session.
#include "dbaccess/Util.h"

#include "platform/DataSet.h"
#include "platform/RecordTable.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QSet>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QTime>

#include <algorithm>
#include <iterator>

namespace {

const QLatin1String kNull("NULL");

// ---- classification ----

bool isFirstWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'-' || u == u'_' || (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z')
           || (u >= u'a' && u <= u'z');
}

bool firstWordIsOneOf(const QString &text, std::initializer_list<const char *> words)
{
    const QString word = FirstWord(text).toUpper();
    if (word.isEmpty())
        return false;
    const bool listed = std::any_of(words.begin(), words.end(),
                                    [&word](const char *w) { return word == QLatin1String(w); });
    // MySQL-style exports write a file instead of returning rows; they never open a result set.
    return listed && !text.toUpper().contains(QLatin1String("INTO OUTFILE"));
}

// ---- type tables ----

struct TypeFlags {
    const char *name;
    const char *flags;
};

constexpr TypeFlags kTypeEditFlags[] = {
    {"CHAR", "1001"},
    {"VARCHAR2", "1001"},
    {"FLOAT", "1000"},
    {"NCHAR", "1000"},
    {"NVARCHAR2", "1000"},
    {"RAW", "1000"},
    {"UROWID", "1000"},
    {"VARCHAR", "1000"},
    {"CHAR VARYING", "1000"},
    {"CHARACTER", "1000"},
    {"CHARACTER VARYING", "1000"},
    {"NATIONAL CHAR", "1000"},
    {"NATIONAL CHAR VARYING", "1000"},
    {"NATIONAL CHARACTER", "1000"},
    {"NATIONAL CHARACTER VARYING", "1000"},
    {"NCHAR VARYING", "1000"},
    {"NUMBER", "0110"},
    {"DECIMAL", "0110"},
    {"NUMERIC", "0110"},
    {"BFILE", "0000"},
    {"BINARY_DOUBLE", "0000"},
    {"BINARY_FLOAT", "0000"},
    {"BLOB", "0000"},
    {"CLOB", "0000"},
    {"DATE", "0000"},
    {"LONG", "0000"},
    {"LONG RAW", "0000"},
    {"MLSLABEL", "0000"},
    {"NCLOB", "0000"},
    {"ROWID", "0000"},
    {"URITYPE", "0000"},
    {"DOUBLE PRECISION", "0000"},
    {"INT", "0000"},
    {"INTEGER", "0000"},
    {"REAL", "0000"},
    {"SMALLINT", "0000"},
};

constexpr const char *kQuotedTypes[] = {"CHAR", "NCHAR", "NVARCHAR2", "VARCHAR2", "CHARACTER", "VARCHAR"};

// LONG is pasted as typed, like the numeric types, on purpose: the caller writes its own quotes.
constexpr const char *kVerbatimTypes[] = {
    "FLOAT",
    "LONG",
    "NUMBER",
    "CHAR VARYING",
    "CHARACTER VARYING",
    "DECIMAL",
    "DOUBLE PRECISION",
    "INT",
    "INTEGER",
    "NATIONAL CHAR",
    "NATIONAL CHAR VARYING",
    "NATIONAL CHARACTER",
    "NATIONAL CHARACTER VARYING",
    "NCHAR VARYING",
    "NUMERIC",
    "REAL",
    "SMALLINT",
};

// Types whose arguments cannot be typed in as text.
constexpr const char *kNullTypes[]
    = {"BFILE",    "BINARY_DOUBLE", "BINARY_FLOAT", "BLOB",  "CLOB",    "LONG RAW",
       "MLSLABEL", "NCLOB",         "RAW",          "ROWID", "URITYPE", "UROWID"};

template<size_t N>
bool isListed(const QString &name, const char *const (&list)[N])
{
    return std::any_of(std::begin(list), std::end(list),
                       [&name](const char *entry) { return name == QLatin1String(entry); });
}

// ---- INSERT export ----

bool isRowId(const QString &fieldName)
{
    return fieldName.toUpper() == QLatin1String("ROWID");
}

// Dates and numbers are written in the forms the statement's own to_date masks and Oracle's
// numeric literals read, whatever the locale shows in the grid.
QString insertLiteral(const DataSet &ds, int field)
{
    if (ds.isNull(field))
        return kNull;
    const QVariant value = ds.value(field);
    switch (ds.fieldDef(field).type) {
    case FieldType::String:
    case FieldType::WideString:
        return QuoteLiteral(ds.text(field));
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::LargeInt:
        return QString::number(value.toLongLong());
    case FieldType::Float:
    case FieldType::Currency:
        return QString::number(value.toDouble(), 'g', 15);
    case FieldType::Date:
        return QStringLiteral("to_date(")
               + QuoteLiteral(value.toDate().toString(QStringLiteral("dd.MM.yyyy")))
               + QStringLiteral(", 'dd.mm.yyyy')");
    case FieldType::Time:
        return value.toTime().toString(QStringLiteral("hh:mm"));
    case FieldType::DateTime:
    case FieldType::Timestamp:
        return QStringLiteral("to_date(")
               + QuoteLiteral(value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss AP")))
               + QStringLiteral(", 'dd.mm.yyyy HH:MI:SS AM')");
    default:
        // Large objects, raw bytes and booleans have no literal form here.
        return kNull;
    }
}

// ---- colouring ----

// Kept as is on purpose, repeats and misspellings ("referances", "sysnonym") included, so
// REFERENCES and SYNONYM stay uncoloured.
constexpr const char *kKeywords[] = {
    "bitmap",       "partition", "local",      "nologging",    "noparallel",     "referances",
    "novalidate",   "sysnonym",  "monitoring", "end",          "range",          "hash",
    "subpartition", "forward",   "function",   "by",           "implementation", "interface",
    "is",           "nil",       "or",         "private",      "byte",           "using",
    "to",           "key",       "grant",      "unique",       "foreign",        "check",
    "grant",        "alter",     "constraint", "primary",      "null",           "not",
    "column",       "on",        "comment",    "tablespace",   "index",          "table",
    "create",       "from",      "select",     "modify",       "default",        "disable",
    "row",          "movement",  "nocache",    "nomonitoring", "values",         "less",
    "than",         "add",       "disabled",   "logging",      "view",           "as",
    "replace",      "with",      "read",       "only",         "begin",          "exception",
    "declare",      "procedure", "function",
};

constexpr const char *kTypeNames[] = {
    "BFILE",   "BINARY_DOUBLE", "BINARY_FLOAT", "BLOB",     "CHAR",         "CLOB",      "DATE",      "FLOAT",
    "LONG",    "LONG RAW",      "MLSLABEL",     "NCHAR",    "NCLOB",        "NUMBER",    "NVARCHAR2", "RAW",
    "ROWID",   "URITYPE",       "UROWID",       "VARCHAR2", "CHAR VARYING", "CHARACTER", "DECIMAL",   "INT",
    "INTEGER", "NUMERIC",       "REAL",         "SMALLINT", "VARCHAR",
};

const QLatin1String kPunctuation("#$()*,./:;[]{}<>-=+'@");

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Applies character formats over ranges of the document; later calls win where ranges overlap.
class Painter
{
public:
    explicit Painter(QTextDocument *doc) : m_cursor(doc) { }

    void paint(qsizetype start, qsizetype length, const QTextCharFormat &format)
    {
        m_cursor.setPosition(int(start));
        m_cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
        m_cursor.mergeCharFormat(format);
    }

    // Every case-insensitive occurrence of the phrase with no word character on either side.
    void paintWholeWords(const QString &text, const QString &phrase, const QTextCharFormat &format)
    {
        qsizetype from = 0;
        for (;;) {
            const qsizetype pos = text.indexOf(phrase, from, Qt::CaseInsensitive);
            if (pos < 0)
                return;
            const qsizetype end = pos + phrase.size();
            const bool startsWord = pos == 0 || !isWordChar(text[pos - 1]);
            const bool endsWord = end == text.size() || !isWordChar(text[end]);
            if (startsWord && endsWord) {
                paint(pos, end - pos, format);
                from = end;
            } else {
                from = pos + 1;
            }
        }
    }

    // From an opening mark to the next closing mark, both included; an unclosed mark ends the
    // search.
    void paintDelimited(const QString &text, QLatin1String open, QLatin1String close,
                        const QTextCharFormat &format)
    {
        qsizetype from = 0;
        for (;;) {
            const qsizetype start = text.indexOf(open, from);
            if (start < 0)
                return;
            const qsizetype stop = text.indexOf(close, start + open.size());
            if (stop < 0)
                return;
            paint(start, stop + close.size() - start, format);
            from = stop + close.size();
        }
    }

private:
    QTextCursor m_cursor;
};

QTextCharFormat colourFormat(const QColor &colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    return format;
}

QTextCharFormat regularColourFormat(const QColor &colour)
{
    QTextCharFormat format = colourFormat(colour);
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    format.setFontStrikeOut(false);
    return format;
}

} // namespace

// ---- classification ----

QString FirstWord(const QString &text)
{
    // Blanks and control characters are not word characters, so skipping to the first word and
    // stopping at its end already ignores whatever surrounds the text.
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n && !isFirstWordChar(text[start]))
        ++start;
    qsizetype end = start;
    while (end < n && isFirstWordChar(text[end]))
        ++end;
    return text.mid(start, end - start);
}

// The text after the blanks and comments (-- to the end of the line, /* to */) it opens with.
QString AfterLeadingComments(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i].isSpace()) {
            ++i;
        } else if (text.mid(i, 2) == QLatin1String("--")) {
            const qsizetype eol = text.indexOf(QLatin1Char('\n'), i);
            i = eol < 0 ? n : eol + 1;
        } else if (text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return text.mid(i);
}

bool IsQueryStatement(const QString &text)
{
    return firstWordIsOneOf(AfterLeadingComments(text),
        {"CALL", "CHECK", "DESC", "DESCRIBE", "EXECUTE", "HELP", "OPTIMIZE", "REPAIR", "SELECT", "SHOW",
            "WITH"});
}

bool IsScriptStatement(const QString &text)
{
    return firstWordIsOneOf(text, {"DROP", "ALTER", "CREATE", "GRANT"});
}

// ---- literals and small texts ----

QString QuoteLiteral(const QString &text)
{
    QString inner = text;
    inner.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString DateLiteral(const QString &text)
{
    return QStringLiteral("to_date(") + QuoteLiteral(text) + QStringLiteral(", 'dd.mm.yyyy')");
}

QString CRLF()
{
    return QStringLiteral("\r\n");
}

QString EmptyToZero(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("0") : text;
}

bool IsSetAndDiffers(const QString &value, const QString &defaultValue)
{
    return !value.isEmpty() && value != QLatin1String("0") && value != defaultValue;
}

bool IsSetAndDiffersInt(qint64 a, qint64 b)
{
    return a != 0 && a != b;
}

bool IsSetAndDiffersFloat(double a, double b)
{
    return a != 0.0 && a != b;
}

std::optional<QString> BoolToText(bool flag, const QString &kind)
{
    if (kind == QLatin1String("YN"))
        return flag ? QStringLiteral("Yes") : QStringLiteral("No");
    if (kind == QLatin1String("TF"))
        return flag ? QStringLiteral("True") : QStringLiteral("False");
    return std::nullopt;
}

QString ToProperCase(const QString &text)
{
    QString result = text;
    result.replace(QLatin1Char('_'), QLatin1Char(' '));
    for (qsizetype i = 0; i < result.size(); ++i) {
        const bool startsWord = i == 0 || result[i - 1] == u' ';
        result[i] = startsWord ? result[i].toUpper() : result[i].toLower();
    }
    return result;
}

bool SameTextIgnoringLineBreaks(const QString &a, const QString &b)
{
    auto strip = [](QString s) {
        s.remove(QLatin1Char('\r'));
        s.remove(QLatin1Char('\n'));
        return s;
    };
    return strip(a) == strip(b);
}

QString TypeEditFlags(const QString &typeName)
{
    for (const TypeFlags &t : kTypeEditFlags)
        if (typeName == QLatin1String(t.name))
            return QLatin1String(t.flags);
    return {};
}

std::optional<QString> LiteralForType(const QString &typeName, const QString &value)
{
    if (value == kNull)
        return QString(kNull);
    if (isListed(typeName, kQuotedTypes))
        return QuoteLiteral(value);
    if (typeName == QLatin1String("DATE"))
        return DateLiteral(value);
    if (isListed(typeName, kVerbatimTypes))
        return value;
    if (isListed(typeName, kNullTypes))
        return QString(kNull);
    return std::nullopt;
}

// ---- datasets ----

void CopyDataSet(DataSet &source, RecordTable &target)
{
    if (!source.isActive())
        return;
    target.close();
    target.clearFieldDefs();
    // A query may name two columns alike (a.OBJECT_TYPE, b.OBJECT_TYPE): the later ones are
    // numbered, OBJECT_TYPE_1, as the data access components name them.
    std::vector<int> sourceField;
    QSet<QString> names;
    for (int f = 0; f < source.fieldDefs().size(); ++f) {
        const FieldDef &def = source.fieldDefs().at(f);
        switch (def.type) {
        case FieldType::VarBytes:
        case FieldType::Graphic:
        case FieldType::TypedBinary:
        case FieldType::OraBlob:
        case FieldType::OraClob:
            continue;
        default:
            break;
        }
        QString name = def.name;
        for (int n = 1; names.contains(name.toUpper()); ++n)
            name = def.name + QLatin1Char('_') + QString::number(n);
        names.insert(name.toUpper());
        target.addFieldDef(name, def.type, def.size);
        sourceField.push_back(f);
    }
    target.open();

    for (source.first(); !source.eof(); source.next()) {
        target.append();
        for (int i = 0; i < target.fieldCount(); ++i) {
            const int from = sourceField[size_t(i)];
            const FieldType type = target.fieldDef(i).type;
            // Texts go over as displayed; a null stays null rather than becoming an empty text,
            // so readers can still tell a missing dictionary value from a blank one.
            if ((isStringField(type) || type == FieldType::Memo) && !source.isNull(from))
                target.setValue(i, source.text(from));
            else
                target.setValue(i, source.value(from));
        }
        target.post();
    }
    source.first();
}

void InsertCopyOfCurrentRecord(DataSet &ds)
{
    QVariantList values;
    values.reserve(ds.fieldCount());
    for (int i = 0; i < ds.fieldCount(); ++i)
        values.append(ds.value(i));
    ds.insert();
    try {
        for (int i = 0; i < ds.fieldCount(); ++i)
            ds.setValue(i, values[i]);
    } catch (...) {
        ds.cancel();
        throw;
    }
    ds.post();
}

// ---- INSERT export and templates ----

QString BuildInsertStatement(const QString &tableName, const DataSet &ds)
{
    QStringList columns;
    QStringList values;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const QString &name = ds.fieldDef(i).name;
        if (isRowId(name))
            continue;
        columns.append(name);
        values.append(insertLiteral(ds, i));
    }
    const QString sep = QStringLiteral(", ");
    return QStringLiteral("INSERT INTO ") + tableName + CRLF() + QStringLiteral("  ( ") + columns.join(sep)
           + QStringLiteral(" ) ") + CRLF() + QStringLiteral("VALUES ") + CRLF() + QStringLiteral("  ( ")
           + values.join(sep) + QStringLiteral(" ); ") + CRLF();
}

QString BuildInsertScript(const QString &tableName, DataSet &ds, const QStringList &keys)
{
    QString script;
    for (const QString &key : keys) {
        if (ds.fieldCount() > 0)
            ds.locate(ds.fieldDef(0).name, key);
        script += BuildInsertStatement(tableName, ds);
    }
    return script;
}

QString BuildInsertTemplate(const QString &tableName, const QList<FieldDef> &fields)
{
    QStringList columns;
    QStringList values;
    for (const FieldDef &f : fields) {
        if (isRowId(f.name))
            continue;
        columns.append(f.name);
        if (f.type == FieldType::OraBlob)
            values.append(QStringLiteral(" empty_blob() "));
        else if (f.type == FieldType::OraClob)
            values.append(QStringLiteral(" empty_clob() "));
        else
            values.append(QLatin1Char(':') + f.name);
    }
    const QString sep = QStringLiteral(", ");
    return QStringLiteral("INSERT INTO ") + tableName + CRLF() + QStringLiteral("  ( ") + columns.join(sep)
           + QStringLiteral(" ) ") + CRLF() + QStringLiteral("VALUES ") + CRLF() + QStringLiteral("  ( ")
           + values.join(sep) + QStringLiteral(" ) ");
}

QString BuildUpdateTemplate(const QString &tableName, const QList<FieldDef> &fields)
{
    QStringList assignments;
    for (const FieldDef &f : fields) {
        if (isRowId(f.name))
            continue;
        if (f.type == FieldType::OraBlob)
            assignments.append(f.name + QStringLiteral(" = empty_blob() "));
        else if (f.type == FieldType::OraClob)
            assignments.append(f.name + QStringLiteral(" = empty_clob() "));
        else
            assignments.append(f.name + QStringLiteral(" = :") + f.name);
    }
    return QStringLiteral("UPDATE ") + tableName + CRLF() + QStringLiteral("SET ") + CRLF()
           + assignments.join(QStringLiteral(", ")) + CRLF() + QStringLiteral(" WHERE ROWID = :OLD_ROWID ")
           + CRLF();
}

QString BuildDeleteTemplate(const QString &tableName)
{
    return QStringLiteral("DELETE ") + tableName + CRLF() + QStringLiteral(" WHERE ROWID = :OLD_ROWID ")
           + CRLF();
}

// ---- colouring ----

void ColorizeSQL(QTextDocument *doc)
{
    if (!doc)
        return;
    const QFont font(QStringLiteral("Courier New"), 10);
    doc->setDefaultFont(font);
    QTextOption option = doc->defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    doc->setDefaultTextOption(option);

    // Document positions and plain-text indexes coincide: each block separator is one character.
    const QString text = doc->toPlainText();
    QTextCursor all(doc);
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    QTextCharFormat reset;
    reset.setFont(font);
    reset.setForeground(QColor(Qt::black));
    all.setCharFormat(reset);

    Painter painter(doc);

    const QTextCharFormat teal = colourFormat(QColor(0, 128, 128));
    for (int n = 0; n <= 100; ++n)
        painter.paintWholeWords(text, QString::number(n), teal);

    const QTextCharFormat blue = colourFormat(QColor(0, 0, 255));
    for (qsizetype i = 0; i < text.size(); ++i)
        if (kPunctuation.contains(text[i]))
            painter.paint(i, 1, blue);

    const QTextCharFormat keyword = regularColourFormat(QColor(0, 0, 255));
    for (const char *word : kKeywords)
        painter.paintWholeWords(text, QString::fromLatin1(word), keyword);

    const QTextCharFormat type = colourFormat(QColor(255, 0, 0));
    for (const char *name : kTypeNames)
        painter.paintWholeWords(text, QString::fromLatin1(name), type);

    const QTextCharFormat quoted = regularColourFormat(QColor(128, 0, 0));
    painter.paintDelimited(text, QLatin1String("'"), QLatin1String("'"), quoted);
    painter.paintDelimited(text, QLatin1String("\""), QLatin1String("\""), quoted);

    QTextCharFormat comment = colourFormat(QColor(0, 128, 0));
    comment.setFontItalic(true);
    painter.paintDelimited(text, QLatin1String("/*"), QLatin1String("*/"), comment);

    all.endEditBlock();
}
