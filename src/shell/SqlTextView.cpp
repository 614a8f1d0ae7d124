// Colouring of script views and dataset-to-list-view filling for the windows.
#include "shell/SqlTextView.h"

#include "dbaccess/Util.h"
#include "platform/DataSet.h"

#include <QFont>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>

void ColorizeSQL(QTextEdit *edit)
{
    if (!edit)
        return;
    // The widget's font becomes the document's default whenever the widget font changes, so the
    // widget gets the same font the colouring gives the text.
    edit->setFont(QFont(QStringLiteral("Courier New"), 10));
    edit->setLineWrapMode(QTextEdit::NoWrap);
    ColorizeSQL(edit->document());
    QTextCursor cursor = edit->textCursor();
    cursor.movePosition(QTextCursor::Start);
    edit->setTextCursor(cursor);
}

void DataSetToListView(DataSet &ds, QTreeWidget *view)
{
    if (!view)
        return;
    view->clear();
    if (ds.fieldCount() == 0)
        return;
    for (ds.first(); !ds.eof(); ds.next()) {
        auto *item = new QTreeWidgetItem(view);
        for (int i = 0; i < ds.fieldCount(); ++i)
            item->setText(i, ds.text(i));
    }
}
