/*
 * Adds a line number strip to a text editor and works out where an error message points. The strip
 * is a child widget lying in the space that the viewport margin leaves free, and it hands its
 * painting back to the editor, which knows the layout and scroll position. Changes in line count
 * or size lay the strip out again, while scrolling and typing just repaint it.
 */
#include "sqleditor/SQLTextEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPaintEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>

class TLineNumberMargin : public QWidget
{
public:
    explicit TLineNumberMargin(TSQLTextEdit *editor) : QWidget(editor), m_editor(editor)
    {
        setObjectName(QStringLiteral("LineNumbers"));
    }

protected:
    void paintEvent(QPaintEvent *event) override { m_editor->paintMargin(event); }

private:
    TSQLTextEdit *m_editor;
};

TSQLTextEdit::TSQLTextEdit(QWidget *parent) : QTextEdit(parent), m_margin(new TLineNumberMargin(this))
{
    connect(document(), &QTextDocument::blockCountChanged, this, &TSQLTextEdit::updateMargin);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_margin, qOverload<>(&QWidget::update));
    connect(this, &QTextEdit::textChanged, m_margin, qOverload<>(&QWidget::update));
    updateMargin();
}

int TSQLTextEdit::LineNumberWidth() const
{
    const int digits = int(QString::number(qMax(1, document()->blockCount())).size());
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * qMax(2, digits);
}

void TSQLTextEdit::updateMargin()
{
    // The margin is set first, since the strip then fills exactly that width and takes its height
    // from the viewport.
    setViewportMargins(LineNumberWidth(), 0, 0, 0);
    const QRect r = contentsRect();
    m_margin->setGeometry(r.left(), r.top(), LineNumberWidth(), viewport()->height());
    m_margin->update();
}

void TSQLTextEdit::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    updateMargin();
}

void TSQLTextEdit::paintMargin(QPaintEvent *event)
{
    QPainter p(m_margin);
    p.fillRect(event->rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.setFont(font());
    const int scroll = verticalScrollBar()->value();
    const int width = m_margin->width() - 4;
    // Starts at the block at the top of the view and stops below the painted area, so the work
    // depends on what is visible rather than on the length of the text. A wrapped line is one
    // block and gets one number, beside its first row.
    for (QTextBlock b = cursorForPosition(QPoint(0, 0)).block(); b.isValid(); b = b.next()) {
        const QRectF box = document()->documentLayout()->blockBoundingRect(b);
        const int top = int(box.top()) - scroll;
        if (top > event->rect().bottom())
            break;
        p.drawText(0, top, width, fontMetrics().height(), Qt::AlignRight | Qt::AlignVCenter,
            QString::number(b.blockNumber() + 1));
    }
}

void TSQLTextEdit::MarkPosition(int position)
{
    QTextCursor c(document());
    // The character count includes the final paragraph mark, so one less is the last valid caret
    // position; an empty document gives 0.
    c.setPosition(qBound(0, position, document()->characterCount() - 1));
    c.select(QTextCursor::WordUnderCursor);
    setTextCursor(c);
    ensureCursorVisible();
    setFocus();
}

int ErrorPosition(const QString &statement, const QString &message, int offset)
{
    // An offset equal to the length is accepted: it marks the end of the statement, as when
    // something is missing there.
    if (offset >= 0 && offset <= statement.size())
        return offset;
    static const QRegularExpression named(QStringLiteral("^ORA-00904: \"([^\"]+)\""));
    const QRegularExpressionMatch m = named.match(message);
    if (!m.hasMatch())
        return -1;
    // The name as written: in any case, not as part of a longer word or inside a literal.
    const QRegularExpression word(QStringLiteral("(?<![\\w$#])") + QRegularExpression::escape(m.captured(1))
            + QStringLiteral("(?![\\w$#])"),
        QRegularExpression::CaseInsensitiveOption);
    for (QRegularExpressionMatchIterator it = word.globalMatch(statement); it.hasNext();) {
        const QRegularExpressionMatch hit = it.next();
        // An odd number of single quotes before a hit means it lies inside a literal. In select
        // 'SALX', salx the first hit has one quote before it and is skipped; the second has two,
        // so 15 is returned. A doubled quote adds two and leaves the parity alone.
        if (statement.left(hit.capturedStart()).count(QLatin1Char('\'')) % 2 == 0)
            return int(hit.capturedStart());
    }
    return -1;
}
