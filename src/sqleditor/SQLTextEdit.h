// The text editor of an SQL editor page: a plain-text QTextEdit with the line numbers in a margin
// on its left, and a way to put the caret where the server says a statement went wrong.
#pragma once

#include <QTextEdit>

class TSQLTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit TSQLTextEdit(QWidget *parent = nullptr);

    int LineNumberWidth() const; // of the margin, for as many digits as the last line needs
    // Selects the word at a position of the text (or puts the caret there) and shows it.
    void MarkPosition(int position);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TLineNumberMargin;
    void updateMargin();
    void paintMargin(QPaintEvent *event);

    QWidget *m_margin = nullptr;
};

// Where in a statement an error points: the offset the server gave, else, for ORA-00904, which
// names the identifier ("SALX": invalid identifier), where that name stands in the statement as
// a whole word outside literals; -1 when nothing tells.
int ErrorPosition(const QString &statement, const QString &message, int offset);
