// Widget ends of the SQL text helpers: colouring the DDL shown in a read-only script view and
// filling a list view from a dataset. The colouring itself lives with the text helpers in
// dbaccess and works on the view's document.
#pragma once

class DataSet;
class QTextEdit;
class QTreeWidget;

// Colours the edit's DDL, switches line wrapping off and puts the caret at the start.
void ColorizeSQL(QTextEdit *edit);

// Refills the view with one item per row from the first: field 0's text as the caption, the other
// fields' texts as the following columns.
void DataSetToListView(DataSet &ds, QTreeWidget *view);
