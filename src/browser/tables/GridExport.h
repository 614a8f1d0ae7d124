// Writing a grid's rows to a file: comma-separated text, an HTML table, XML, an .xlsx workbook
// (through libxlsxwriter), or an INSERT script. Every format takes the rows of a dataset as it
// stands, its ROWID field left out; the whole file is written or, on failure, nothing.
#pragma once

#include <QString>

class DataSet;

enum class TExportFormat { Csv, Html, Xml, Xlsx };

// The format a file name's extension asks for (.txt and .csv are text); Csv for any other.
TExportFormat ExportFormatForFile(const QString &fileName);
// The save dialog's filter list, one entry per format, text first.
QString ExportFileFilters();

// Every row of the dataset from its first (the rest is fetched first); the cursor ends at the last
// row. False with a message when the file cannot be written.
bool ExportDataSet(DataSet &ds, TExportFormat format, const QString &fileName, QString *error);
// One INSERT statement per row into tableName, as the text helpers build them.
bool ExportInsertScript(DataSet &ds, const QString &tableName, const QString &fileName, QString *error);

// The texts behind the files, for the formats written as text.
QString CsvText(DataSet &ds);
QString HtmlText(DataSet &ds);
QString XmlText(DataSet &ds);
