// TCodeEdit: the plain-text editor control of the compare tool. Each compared file is shown in
// one; the file view colours the lines that differ, keeps a file line number in each line's tag
// and drives scrolling and navigation through the control's operations and signals, and search
// and replace works on the text through the selection operations.
//
// The control draws itself: a fixed-pitch font, a line-number gutter, a background colour per
// line and a grey background on lines changed since the last load. Only the rows on screen are
// painted, and a loaded text stays one block with a 16-byte record per line, so a file of a
// million lines opens and scrolls at once. Positions in the text are character offsets that count
// two characters for every line break (CR LF), as the clipboard text has them. Tabs are drawn as
// four blanks.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

class TCodeEdit;
class QPainter;

// What the store knows of a line besides its text.
struct TLineObj
{
    qint64 Start = 0; // offset of the line's first character in the whole text
    int Length = 0; // characters in the line
    QRgb Color = 0; // background; a new line gets the control's Color
    int Tag = 0; // the owner's number for the line, handed to OnPaintLeftMargin
    bool Modified = false; // inserted or changed since the last load
};

// The control's lines. Every change repaints the control unless it happens between BeginUpdate
// and EndUpdate; a change made by the owner (rather than by typing, pasting or undo) also
// forgets the undo history, which would otherwise replay onto text it never saw.
//
// A load (SetText, Assign) keeps the text in one block and each line as a record pointing into
// it; SetText does not even copy, it shares the caller's string. A line that is inserted or
// changed afterwards gets a string of its own. Line objects are made on request, so
// GetLineObj returns a copy, and Strings returns the text by value.
class TLines
{
public:
    explicit TLines(TCodeEdit *owner = nullptr);
    TLines(const TLines &) = delete;
    TLines &operator=(const TLines &) = delete;

    int Count() const { return int(m_recs.size()); }
    bool IsEmpty() const { return m_recs.empty(); }
    QString Strings(int index) const;
    QString operator[](int index) const { return Strings(index); }
    // The line's text without a copy; it stays valid until the store next changes.
    QStringView View(int index) const;
    TLineObj GetLineObj(int index) const;

    int Add(const QString &text);
    void Insert(int index, const QString &text);
    void InsertLines(int index, const QStringList &texts);
    void Put(int index, const QString &text);
    void Delete(int index);
    void DeleteLines(int index, int count);
    void Clear();
    void Reserve(int count); // before many Adds
    // The store owns its line objects; a caller's object has no place in it.
    [[noreturn]] int AddObject(const QString &text, TLineObj *obj);
    [[noreturn]] void InsertObject(int index, const QString &text, TLineObj *obj);

    void SetLineColor(int index, const QColor &color);
    void SetLineTag(int index, int tag);

    // Loads the lines, forgets the undo history and clears every modified mark; from another
    // store the colours and tags come along.
    void Assign(const TLines &source);
    void Assign(const QStringList &source);
    QStringList ToStringList() const;
    QString Text() const; // lines joined with CR LF
    void SetText(const QString &text);

    // A whole layout at once, for an owner that arranges lines of a text it already split (the
    // file view's aligned panes): line i is text[Start, Start + Length) with its colour and tag;
    // a line of Length 0 may stand anywhere. The text is shared, not copied. Loads like Assign.
    struct TLineLayout
    {
        qsizetype Start = 0;
        int Length = 0;
        QRgb Color = 0;
        int Tag = 0;
    };
    void SetLines(const QString &text, int count, const std::function<TLineLayout(int)> &line);

    bool Modified() const { return m_modified; }
    void SetModified(bool value); // sets the mark of every line too
    void BeginUpdate() { ++m_updating; }
    void EndUpdate();
    bool Updating() const { return m_updating > 0; }

private:
    friend class TCodeEdit;
    // A line in 16 bytes, since a large file keeps a million of them. Where is an offset into
    // m_text for a loaded line, or an index into m_edited once the line has a string of its own;
    // 38 bits reach far beyond any text that fits in memory. The colour is kept without its
    // alpha, which QColor::rgb() always gives as opaque. The start of the line in the whole text
    // is not kept here: see m_blockStarts.
    struct TLineRec
    {
        quint64 Where : 38;
        quint64 Edited : 1;
        quint64 Modified : 1;
        quint64 Rgb : 24;
        qint32 Length;
        qint32 Tag;
    };
    static_assert(sizeof(TLineRec) == 16);
    // Every kBlockLines-th line's start is kept, the rest are summed from it when asked for.
    static constexpr int kBlockLines = 64;

    void CheckIndex(int index, const char *message) const;
    QStringView TextOf(const TLineRec &rec) const;
    qint64 StartOf(int index) const;
    void ValidateBlocks(int upTo) const;
    void Invalidate(int from);
    quint32 DefaultRgb() const;
    quint64 KeepText(const QString &text);
    TLineRec NewRecord(const QString &text);
    void ReleaseText(const TLineRec &rec);
    void Changed();
    void Repaint();
    void Reset(); // empties the store and resets the control's view and caret
    void FreeStorage();
    void Inserted(int index, int widest);
    void Load(QString text, std::vector<TLineRec> &&recs, std::vector<QString> &&edited, int widest);
    void Recolor(QRgb from, QRgb to);
    int LineOfPos(qint64 pos) const;

    TCodeEdit *m_owner;
    std::vector<TLineRec> m_recs;
    QString m_text; // the loaded text, line breaks and all
    qsizetype m_loadedLines = 0; // lines still reading m_text: at none it is let go
    std::vector<QString> m_edited; // texts of inserted and changed lines
    std::vector<quint64> m_freeEdited; // slots of m_edited whose lines were deleted
    mutable std::vector<qint64> m_blockStarts; // start of line b * kBlockLines
    mutable int m_validBlocks = 0; // leading entries of m_blockStarts that are up to date
    bool m_modified = false;
    int m_updating = 0;
    bool m_changePending = false;
};

enum TUndoKind { ukTyped = 0, ukDeleted = 1, ukSelectionDeleted = 2, ukTextInserted = 3 };

struct TUndoItem
{
    TUndoKind Kind = ukTyped;
    QPoint CaretPtBefore;
    qint64 CaretPosBefore = 0;
    QPoint CaretPtAfter;
    qint64 CaretPosAfter = 0;
    qint64 AnchorBefore = 0;
    QString Text;
    int Key = 0;
    // A removed selection that an insertion replaced (paste over a selection, a drag move): it
    // is undone and redone with that insertion as one step, and only then.
    bool Joined = false;
};

class TUndo
{
public:
    void Record(const TUndoItem &item);
    void Clear();
    bool CanUndo() const { return std::min(m_index, Count()) > 0; }
    bool CanRedo() const { return m_index < Count(); }
    int Count() const { return int(m_items.size()); }
    int Index() const { return m_index; }
    int Capacity() const { return m_capacity; }
    void SetCapacity(int capacity);
    bool Replaying() const { return m_replaying; }

private:
    friend class TCodeEdit;
    std::vector<TUndoItem> m_items;
    int m_index = 0; // items before it can be undone, items from it on redone
    int m_capacity = 100;
    bool m_replaying = false;
};

class TCodeEdit : public QAbstractScrollArea
{
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor ModifiedLineColor READ ModifiedLineColor WRITE SetModifiedLineColor)
    Q_PROPERTY(QFont Font READ Font WRITE SetFont)
    Q_PROPERTY(bool AutoLineNum READ AutoLineNum WRITE SetAutoLineNum)
    Q_PROPERTY(int GutterWidth READ GutterWidth WRITE SetGutterWidth)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool WantTabs READ WantTabs WRITE SetWantTabs)

public:
    static constexpr int LeftMargin = 4;
    static constexpr int TopMargin = 4;
    static constexpr int TabWidth = 4;

    explicit TCodeEdit(QWidget *parent = nullptr);
    ~TCodeEdit() override;

    QColor Color() const { return m_color; }
    void SetColor(const QColor &color); // recolours the lines that had the old colour
    QColor ModifiedLineColor() const { return m_modifiedLineColor; }
    void SetModifiedLineColor(const QColor &color);
    QFont Font() const { return font(); }
    void SetFont(const QFont &font) { setFont(font); }
    bool AutoLineNum() const { return m_autoLineNum; }
    void SetAutoLineNum(bool value);
    int GutterWidth() const { return m_gutterWidth; }
    void SetGutterWidth(int width);
    // A range of characters [first, second) per line, drawn on a darker shade of the line's
    // colour: the part of a changed line that changed. The owner sets them after laying the
    // lines out and clears them when the lines change.
    void SetCharMarks(std::unordered_map<int, std::pair<int, int>> marks);
    const std::unordered_map<int, std::pair<int, int>> &CharMarks() const { return m_charMarks; }
    TLines &Lines() { return m_lines; }
    const TLines &Lines() const { return m_lines; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    bool WantTabs() const { return m_wantTabs; }
    void SetWantTabs(bool value) { m_wantTabs = value; }

    // Selection: the range between the anchor and the caret position, in either order.
    qint64 SelStart() const { return std::min(m_anchor, m_caretPos); }
    qint64 SelLength() const { return std::abs(m_caretPos - m_anchor); }
    void SetSelStart(qint64 pos);
    void SetSelLength(qint64 length);
    QString GetSelText() const;
    void SelectAll();
    QPoint CaretPt() const { return m_caret; } // x = column, y = line
    qint64 CaretPos() const { return m_caretPos; }
    qint64 Anchor() const { return m_anchor; }
    void SetCaretPt(const QPoint &pt, bool collapse);

    QPoint PosToPoint(qint64 pos) const;
    qint64 PointToPos(int column, int line) const;
    qint64 TextLength() const;

    // View, in lines and columns.
    int TopLine() const { return m_topLine; }
    void SetTopLine(int line);
    int LeftCol() const { return m_leftCol; }
    void SetLeftCol(int column);
    int VisibleLines() const { return m_visibleLines; }
    int VisibleCols() const { return m_visibleCols; }
    void MakeCaretVisible();
    int CharWidth() const { return m_charWidth; }
    int LineHeight() const { return m_lineHeight; }
    // Top-left corner of a character cell in viewport coordinates.
    QPoint PointToPixel(const QPoint &pt) const;
    int DisplayColumn(int line, int column) const; // tabs counted as TabWidth columns

    const TUndo &UndoList() const { return m_undo; }
    bool CanUndo() const { return m_undo.CanUndo(); }
    bool CanRedo() const { return m_undo.CanRedo(); }

public Q_SLOTS:
    void ClearSelection();
    void InsertText(const QString &text);
    void Undo();
    void Redo();
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();

Q_SIGNALS:
    // A file from the desktop was dropped; set *dropAccepted to take it. Files are accepted only
    // while something listens.
    void OnDropFiles(const QString &fileName, bool *dropAccepted);
    // Paints the gutter of one row while AutoLineNum is off.
    void OnPaintLeftMargin(QPainter *canvas, const QRect &marginRec, int lineNo, int tag);
    void OnScroll();
    // The text or a line's attributes changed (typing, pasting, undo, or the owner's changes).
    void OnChange();
    void OnSelectionChange();
    void OnCaretPtChange();
    void OnEnter();
    void OnExit();
    void OnDblClick();
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);
    // Set *key to 0 to keep the control from handling the key.
    void OnKeyDown(int *key, Qt::KeyboardModifiers modifiers);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void timerEvent(QTimerEvent *e) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class TLines;
    class TEditScope;
    enum class TMouseState { Idle, Selecting, Dragging };

    // Store notifications.
    void LinesChanged();
    void LinesMutated(int longestCandidate);
    void LinesCleared();
    void LinesRepaint();

    // Editing primitives; they record undo items and leave events to the calling operation.
    void CharOperation(int code);
    void CharCommand(int code);
    void TypeChar(int code);
    void Backspace();
    void DeleteForward();
    bool RemoveSelection(bool joined);
    void Insert(const QString &text);
    void ReplayUndo(const TUndoItem &item);
    void ReplayRedo(const TUndoItem &item);
    QString TextBetween(const QPoint &from, const QPoint &to) const;
    void SetCaretRaw(const QPoint &pt);
    void SetPositions(qint64 anchor, qint64 caretPos);
    void ClampCaret();
    void ReportChanges();
    void FinishEdit(bool keepInView);

    // View.
    void Measure();
    void UpdateGutter();
    void UpdateScrollBars();
    void ComputeVisible();
    int MaxTopLine() const;
    int MaxLeftCol() const;
    void ScrollTo(int topLine, int leftCol);
    void RestartBlink();
    QRect CaretRect(const QPoint &pt) const;
    QPoint PixelToPoint(const QPoint &pixel) const;
    int ColumnAt(int line, int displayColumn) const;
    void SelectWordAt(const QPoint &pt);
    bool InsideSelection(const QPoint &pt) const;
    void AutoScroll(const QPoint &pixel);
    void MouseTrack(const QPoint &pixel);
    void FinishDrag(const QPoint &pixel);
    void KeyMove(int key, bool shift, bool ctrl);
    bool AcceptsFileDrops() const;

    void PaintRow(QPainter &p, int line, int rowTop, const QPoint &selFrom, const QPoint &selTo);
    void DrawText(QPainter &p, int x, int baseline, QStringView display);
    QColor TextColorOn(const QColor &background) const;
    QColor GutterColor() const;
    QColor LineBackground(int line) const; // the modified colour or the line's own

    TLines m_lines;
    TUndo m_undo;

    QColor m_color;
    QColor m_modifiedLineColor {0xE0, 0xE0, 0xE0};
    bool m_autoLineNum = true;
    int m_gutterWidth = 0;
    std::unordered_map<int, std::pair<int, int>> m_charMarks;
    bool m_readOnly = false;
    bool m_wantTabs = false;

    int m_charWidth = 8;
    int m_lineHeight = 16;
    int m_ascent = 12;
    bool m_cellDrawing = false; // draw each character in its cell: the font is not fixed-pitch
    QFont m_drawFont;

    int m_topLine = 0;
    int m_leftCol = 0;
    int m_visibleLines = 1;
    int m_visibleCols = 1;
    int m_longest = 60; // display columns of the longest line seen since the last clear

    QPoint m_caret;
    int m_rememberedCol = 0;
    qint64 m_anchor = 0;
    qint64 m_caretPos = 0;
    QPoint m_reportedCaret;
    qint64 m_reportedSelStart = 0;
    qint64 m_reportedSelLength = 0;

    TMouseState m_mouseState = TMouseState::Idle;
    QPoint m_dropPt; // where a dragged selection would land
    QPoint m_pressPixel; // where the current drag began
    bool m_dragMoved = false;
    QPoint m_lastMousePixel;
    QBasicTimer m_autoScrollTimer;
    QBasicTimer m_blinkTimer;
    bool m_caretOn = true;

    int m_internal = 0; // an edit of the control's own is under way
    bool m_syncingBars = false;
};
