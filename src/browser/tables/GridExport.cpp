// The exports write what the grid shows: display texts, except in the workbook, where numbers
// stay numbers so that a spreadsheet can sum them.
#include "browser/tables/GridExport.h"

#include "dbaccess/Util.h"
#include "platform/AtomicFile.h"
#include "platform/DataSet.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include <vector>

namespace {

// Compares without regard to case, so "rowid" and "RowId" count as well.
bool isRowIdField(const QString &name)
{
    return name.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0;
}

// Returns field indexes, not names, in dataset order. With the fields ROWID, ID and NAME the
// result is 1, 2. Header and rows walk the same list, which keeps the columns aligned.
std::vector<int> exportedFields(const DataSet &ds)
{
    std::vector<int> fields;
    for (int i = 0; i < ds.fieldCount(); ++i)
        if (!isRowIdField(ds.fieldDef(i).name))
            fields.push_back(i);
    return fields;
}

// Quotes a value only when it holds a comma, a quote or a line break, and doubles the quotes
// inside. The text 12,5 becomes "12,5", and 3" pipe becomes "3"" pipe"; plain text passes
// unchanged.
QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"'))
        && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool writeText(const QString &fileName, const QString &text, QString *error)
{
    return writeFileAtomically(fileName, text.toUtf8(), error);
}

// Builds the workbook with libxlsxwriter in a temporary folder, reads the finished file back and
// writes it to fileName in one step. A failure before that step leaves an existing target
// untouched, and the folder goes when scratch leaves scope.
bool writeXlsx(DataSet &ds, const QString &fileName, QString *error)
{
    // The library writes its own file; it goes to a scratch folder and is then moved in whole.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        if (error)
            *error = scratch.errorString();
        return false;
    }
    // The C library takes a byte path, so the name is converted to the encoding the file system
    // uses.
    const QByteArray path = QFile::encodeName(scratch.filePath(QStringLiteral("export.xlsx")));
    lxw_workbook *book = workbook_new(path.constData());
    if (!book) {
        if (error)
            *error = QStringLiteral("Cannot create the workbook %1").arg(fileName);
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    const std::vector<int> fields = exportedFields(ds);
    for (std::size_t c = 0; c < fields.size(); ++c)
        worksheet_write_string(
            sheet, 0, lxw_col_t(c), ds.fieldDef(fields[c]).name.toUtf8().constData(), bold);
    // recordCount is only the full count once everything has been fetched.
    ds.fetchAll();
    for (int r = 0; r < ds.recordCount(); ++r) {
        for (std::size_t c = 0; c < fields.size(); ++c) {
            const int f = fields[c];
            const QVariant v = ds.rowValue(r, f);
            // A null leaves its cell blank; written as a number it would become 0 and count in
            // averages.
            if (!v.isValid())
                continue;
            // Numbers are stored as values without a format, and everything else as its display
            // text. Row 0 holds the headings, so dataset row r goes to sheet row r + 1.
            if (isNumericField(ds.fieldDef(f).type))
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), v.toDouble(), nullptr);
            else
                worksheet_write_string(
                    sheet, lxw_row_t(r + 1), lxw_col_t(c), ds.rowText(r, f).toUtf8().constData(), nullptr);
        }
    }
    // Closing is what writes the file, and it frees the book with its sheet and format even on
    // failure, so none of them may be used afterwards.
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    QByteArray bytes;
    if (!readWholeFile(scratch.filePath(QStringLiteral("export.xlsx")), &bytes, error))
        return false;
    return writeFileAtomically(fileName, bytes, error);
}

} // namespace

// Only the last extension counts, in either case: REPORT.HTM gives Html, while data.xml.txt and a
// name without an extension give Csv.
TExportFormat ExportFormatForFile(const QString &fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        return TExportFormat::Html;
    if (ext == QLatin1String("xml"))
        return TExportFormat::Xml;
    if (ext == QLatin1String("xlsx"))
        return TExportFormat::Xlsx;
    return TExportFormat::Csv;
}

// The chosen name goes through ExportFormatForFile, so an extension added here must be known there
// too, or the file is written as text.
QString ExportFileFilters()
{
    return QStringLiteral("Txt (*.txt);;Excel (*.xlsx);;Html (*.html);;Xml (*.xml)");
}

// Starts with a line of field names, which is all that an empty dataset produces. Names are quoted
// by the same rule as values.
QString CsvText(DataSet &ds)
{
    const std::vector<int> fields = exportedFields(ds);
    QStringList line;
    for (int f : fields)
        line << csvField(ds.fieldDef(f).name);
    QString out = line.join(QLatin1Char(',')) + CRLF();
    ds.fetchAll();
    for (int r = 0; r < ds.recordCount(); ++r) {
        line.clear();
        for (int f : fields)
            line << csvField(ds.rowText(r, f));
        out += line.join(QLatin1Char(',')) + CRLF();
    }
    return out;
}

// Names and values are escaped, so a value holding a less-than sign or an ampersand shows as text
// and cannot break the table.
QString HtmlText(DataSet &ds)
{
    const std::vector<int> fields = exportedFields(ds);
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"></head>\n<body>\n"
                                 "<table border=\"1\">\n<tr>");
    for (int f : fields)
        out += QStringLiteral("<th>") + ds.fieldDef(f).name.toHtmlEscaped() + QStringLiteral("</th>");
    out += QStringLiteral("</tr>\n");
    ds.fetchAll();
    for (int r = 0; r < ds.recordCount(); ++r) {
        out += QStringLiteral("<tr>");
        for (int f : fields)
            out += QStringLiteral("<td>") + ds.rowText(r, f).toHtmlEscaped() + QStringLiteral("</td>");
        out += QStringLiteral("</tr>\n");
    }
    return out + QStringLiteral("</table>\n</body>\n</html>\n");
}

QString XmlText(DataSet &ds)
{
    QString out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    const std::vector<int> fields = exportedFields(ds);
    ds.fetchAll();
    for (int r = 0; r < ds.recordCount(); ++r) {
        xml.writeStartElement(QStringLiteral("ROW"));
        for (int f : fields) {
            xml.writeStartElement(QStringLiteral("FIELD"));
            xml.writeAttribute(QStringLiteral("NAME"), ds.fieldDef(f).name);
            // A null is marked by an attribute, which tells it from an empty string. Attributes
            // must be written before any content of the element, so NAME comes first and NULL
            // takes the place of the characters.
            if (ds.rowValue(r, f).isValid())
                xml.writeCharacters(ds.rowText(r, f));
            else
                xml.writeAttribute(QStringLiteral("NULL"), QStringLiteral("YES"));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

bool ExportDataSet(DataSet &ds, TExportFormat format, const QString &fileName, QString *error)
{
    switch (format) {
    case TExportFormat::Csv:
        return writeText(fileName, CsvText(ds), error);
    case TExportFormat::Html:
        return writeText(fileName, HtmlText(ds), error);
    case TExportFormat::Xml:
        return writeText(fileName, XmlText(ds), error);
    case TExportFormat::Xlsx:
        return writeXlsx(ds, fileName, error);
    }
    // Reached only with a value outside the enumeration; error is not set in that case.
    return false;
}

bool ExportInsertScript(DataSet &ds, const QString &tableName, const QString &fileName, QString *error)
{
    QString script;
    ds.fetchAll();
    for (int r = 0; r < ds.recordCount(); ++r) {
        // BuildInsertStatement gets no row number and reads the current row, so the cursor has to
        // be moved for each row.
        ds.setCurrentRow(r);
        script += BuildInsertStatement(tableName, ds);
    }
    return writeText(fileName, script, error);
}
