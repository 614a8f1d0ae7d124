#include "shell/SqlTextView.h"

#include "platform/RecordTable.h"

#include <QIcon>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

QColor colourAt(QTextEdit &edit, int pos)
{
    QTextCursor c(edit.document());
    c.setPosition(pos);
    c.setPosition(pos + 1, QTextCursor::KeepAnchor);
    return c.charFormat().foreground().color();
}

TEST(SqlTextView, ColorizeSwitchesWrapOffAndPutsTheCaretAtTheStart)
{
    QTextEdit edit;
    edit.setLineWrapMode(QTextEdit::WidgetWidth);
    const QString ddl = S("CREATE TABLE t1 (id NUMBER(10));\r\n/* done */");
    edit.setPlainText(ddl);
    QTextCursor end = edit.textCursor();
    end.movePosition(QTextCursor::End);
    edit.setTextCursor(end);

    ColorizeSQL(&edit);

    EXPECT_EQ(edit.lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_EQ(edit.textCursor().position(), 0);
    EXPECT_FALSE(edit.textCursor().hasSelection());
    EXPECT_EQ(edit.font().family(), S("Courier New"));
    EXPECT_EQ(edit.document()->defaultFont().family(), S("Courier New"));
    const QString text = edit.toPlainText();
    EXPECT_EQ(colourAt(edit, int(text.indexOf(S("CREATE")))), QColor(0, 0, 255));
    EXPECT_EQ(colourAt(edit, int(text.indexOf(S("NUMBER")))), QColor(255, 0, 0));
    EXPECT_EQ(colourAt(edit, int(text.indexOf(S("10")))), QColor(0, 128, 128));
    EXPECT_EQ(colourAt(edit, int(text.indexOf(S("t1")) + 1)), QColor(0, 0, 0));
    EXPECT_EQ(colourAt(edit, int(text.indexOf(S("done")))), QColor(0, 128, 0));
}

TEST(SqlTextView, DataSetToListViewRefillsTheView)
{
    RecordTable t;
    t.addFieldDef(S("NAME"), FieldType::String, 30);
    t.addFieldDef(S("ROWS"), FieldType::Integer);
    t.addFieldDef(S("NOTE"), FieldType::String, 30);
    t.open();
    t.appendRecord({S("EMP"), 14, S("staff")});
    t.appendRecord({S("DEPT"), 4, QVariant()});
    t.last();

    QTreeWidget view;
    view.setColumnCount(3);
    new QTreeWidgetItem(&view, QStringList{S("stale")});

    DataSetToListView(t, &view);

    ASSERT_EQ(view.topLevelItemCount(), 2);
    const QStringList expected[] = {{S("EMP"), S("14"), S("staff")}, {S("DEPT"), S("4"), S("")}};
    for (int row = 0; row < 2; ++row) {
        const QTreeWidgetItem *item = view.topLevelItem(row);
        EXPECT_EQ(item->columnCount(), 3);
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(item->text(col), expected[row][col]) << row << "," << col;
        EXPECT_TRUE(item->icon(0).isNull());
    }
}

TEST(SqlTextView, DataSetToListViewOfAClosedDataSetOnlyClears)
{
    RecordTable t;
    t.addFieldDef(S("NAME"), FieldType::String, 30);
    QTreeWidget view;
    new QTreeWidgetItem(&view, QStringList{S("stale")});

    DataSetToListView(t, &view);

    EXPECT_EQ(view.topLevelItemCount(), 0);
}

} // namespace
