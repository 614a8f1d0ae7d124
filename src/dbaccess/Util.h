// Free helpers for SQL texts: classifying a statement before it runs, building literals and the
// small statements the table data grid needs, copying dataset rows into in-memory tables, exporting
// rows as INSERT statements and colouring DDL in read-only script views. None of them touches the
// database; they work on the texts, datasets and documents handed to them.
//
// Generated multi-line texts end their lines with CRLF, and every value pasted into SQL as a
// string literal goes through QuoteLiteral.
#pragma once

#include "platform/DebugLine.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DataSet;
class RecordTable;
class QTextDocument;
struct FieldDef;

// ---- Classification ----

// The first run of word characters ('-', digits, ASCII letters, '_') after any leading characters
// that are not; empty when there is none. A leading "--" is a word of its own, so a text that
// opens with a line comment is no script.
QString FirstWord(const QString &text);

// The text after the blanks and comments (-- to the end of the line, /* to */) it opens with.
QString AfterLeadingComments(const QString &text);

// True for texts the query job opens as a result set (SELECT, WITH, DESC, SHOW, ...), after any
// comments they open with.
bool IsQueryStatement(const QString &text);

// True for DDL and GRANT texts (DROP, ALTER, CREATE, GRANT), which run as scripts.
bool IsScriptStatement(const QString &text);

// ---- Literals and small texts ----

QString QuoteLiteral(const QString &text); // 'text' with inner quotes doubled
QString DateLiteral(const QString &text); // to_date('text', 'dd.mm.yyyy')
QString CRLF(); // the line break of every generated text
QString EmptyToZero(const QString &text); // "0" for an empty text
QString ToProperCase(const QString &text); // TABLE_NAME -> Table Name
bool SameTextIgnoringLineBreaks(const QString &a, const QString &b);

// The DDL generators emit an optional clause only when its value is set and is not the default.
bool IsSetAndDiffers(const QString &value, const QString &defaultValue);
bool IsSetAndDiffersInt(qint64 a, qint64 b);
bool IsSetAndDiffersFloat(double a, double b);

// "Yes"/"No" for kind "YN", "True"/"False" for kind "TF". Any other kind gives no text, and the
// caller keeps whatever it had: `caption = BoolToText(flag, kind).value_or(caption)`.
std::optional<QString> BoolToText(bool flag, const QString &kind);

// Four '1'/'0' flags for an Oracle type name as the dictionary spells it (upper case): a length
// applies, a precision applies, a scale applies, byte or character length may be chosen. Empty
// for a name it does not know.
QString TypeEditFlags(const QString &typeName);

// The literal pasted for an argument of the given Oracle type when stored code is run by hand.
// The value text "NULL" always gives NULL. A type name it does not know gives no literal and the
// caller keeps what it had, as with BoolToText.
std::optional<QString> LiteralForType(const QString &typeName, const QString &value);

// ---- Datasets ----

// Replaces the table's fields and rows with a copy of the source's, leaving out Oracle LOB,
// var-bytes, graphic and typed-binary fields, and moves the source back to its first row. Does
// nothing when the source is closed.
void CopyDataSet(DataSet &source, RecordTable &target);

// Inserts, at the current position, a new record holding the current record's values.
void InsertCopyOfCurrentRecord(DataSet &ds);

// ---- INSERT export and the grid's DML templates ----

// The INSERT statement of the current record, ROWID left out, ending with "; " and CRLF.
QString BuildInsertStatement(const QString &tableName, const DataSet &ds);

// One INSERT statement per key, each after locating the key in the dataset's first field. A key
// that is not found exports the record that is current at that moment once more.
QString BuildInsertScript(const QString &tableName, DataSet &ds, const QStringList &keys);

// Parameterised statements that write one grid row by ROWID (bind :OLD_ROWID); LOB columns are
// set to empty locators, which the grid fills afterwards.
QString BuildInsertTemplate(const QString &tableName, const QList<FieldDef> &fields);
QString BuildUpdateTemplate(const QString &tableName, const QList<FieldDef> &fields);
QString BuildDeleteTemplate(const QString &tableName);

// ---- Display ----

// Colours the DDL in a document: Courier New 10 without wrapping; numbers, punctuation, keywords,
// type names, quoted texts and /* */ comments each in their own colour.
void ColorizeSQL(QTextDocument *doc);
