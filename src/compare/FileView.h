// TFilesFrame: the file half of the compare window. Two TCodeEdit panes, "File 1" left (or top)
// and "File 2" right (or bottom), each under a caption bar with its file's path. After a
// comparison both panes are rebuilt so that equal lines stand side by side and each difference
// is a coloured block of equal height on both sides (numberless filler lines make up the
// height); the panes scroll together, a marker strip shows where the differences lie, and a
// block can be copied from one side to the other and either side saved. The comparison runs on
// a worker thread while the window stays responsive; "Cancel" stops it.
#pragma once

#include "compare/DiffCommands.h"
#include "compare/FindReplace.h"
#include "compare/core/DiffReport.h"
#include "compare/core/DiffUnit.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QLabel;
class QPainter;
class TCodeEdit;
class TDiffMarker;

class TFilesFrame : public QWidget
{
    Q_OBJECT

public:
    // Asks a Yes/No question (No the default); true for Yes.
    using TAskFunction = std::function<bool(QWidget *parent, const QString &text)>;
    // Asks with Yes, No and Cancel (Cancel the default); a QMessageBox::StandardButton.
    using TChooseFunction = std::function<int(QWidget *parent, const QString &text)>;
    // Tells of a failure (an error box).
    using TInformFunction = std::function<void(QWidget *parent, const QString &text)>;

    explicit TFilesFrame(QWidget *parent = nullptr);
    ~TFilesFrame() override;

    TCompareOptions &Options() { return m_options; }
    void SetAsk(TAskFunction ask) { m_ask = std::move(ask); }
    void SetChoose(TChooseFunction choose) { m_choose = std::move(choose); }
    void SetInform(TInformFunction inform) { m_inform = std::move(inform); }
    // Before a side's unsaved edits would be replaced: asks "Save changes to ..." and saves on
    // Yes. False when the user cancelled (or the save did not happen): leave the side alone.
    bool KeepOrSaveEdits(int side);

    // Side 0 is File 1, side 1 File 2. A file that cannot be loaded (missing, not a regular
    // file, unreadable) is named with the reason, that side is emptied and any comparison
    // cleared (false).
    bool LoadFile(int side, const QString &path);
    // Both sides at once (the two files are read side by side); false when either failed.
    bool LoadFiles(const QString &path1, const QString &path2);
    QString FileName(int side) const { return m_side[side].File.Path; }
    QString StartFolder(int side) const { return m_side[side].StartFolder; }
    void SetStartFolder(int side, const QString &folder) { m_side[side].StartFolder = folder; }
    TCodeEdit *Pane(int side) const { return m_pane[side]; }
    QLabel *Caption(int side) const { return m_caption[side]; }
    // The encoding and line-end style of the side's file ("Latin-1, CRLF"), or "binary".
    QString FileInfo(int side) const;
    bool SideModified(int side) const { return m_side[side].Modified; }

    // Runs the comparison and shows its result; false when it did not run, failed or was
    // cancelled (the panes are then left as they were).
    bool Compare();
    void CancelCompare();
    bool Comparing() const { return m_comparing; }
    bool Compared() const { return m_compared; }
    bool CanCompare() const;
    QString Summary() const { return m_summary; }
    // What differs besides the lines' text, as the report names it.
    const QStringList &Notes() const { return m_notes; }
    bool Heuristic() const { return m_heuristic; }
    const TCompareFile &File(int side) const { return m_side[side].File; }
    const std::vector<TDiffChange> &Changes() const { return m_changes; }
    // Lays the panes out again from the last comparison (after "Show Diffs Only" changed);
    // unsaved edits in the panes are lost, so the user is asked first. False when nothing was
    // laid out.
    bool RebuildPanes();

    void NextDiff();
    void PrevDiff();
    bool CanCopyBlock(int fromSide) const;
    bool CopyBlock(int fromSide);
    void SetHorzSplit(bool horizontal);

    // Writes the side to path and loads it again; false with a message shown on failure.
    bool SaveSide(int side, const QString &path);
    bool SaveReport(const QString &path, const QDateTime &now);
    // What the application's return to the foreground does: each side whose file changed on
    // disk since it was loaded is loaded again.
    void ReloadChangedFiles();
    void SetReloadOnActivate(bool on) { m_reloadOnActivate = on; }

    void Bind(const TDiffCommands &commands);
    void Unbind();
    void UpdateCommands();
    void UpdatePaste();
    QImage MarkerImage() const { return m_markerImage; }
    TDiffMarker *Marker() const { return m_marker; }

    // Command handlers that ask the user first (dialogs).
    void OpenClick(int side);
    void SaveClick(int side);
    void SaveReportClick();
    void FontClick();

Q_SIGNALS:
    // Text for the window's message panel.
    void StatusText(const QString &text);

private:
    struct TSide
    {
        TCompareFile File;
        QString Text; // the file's text, decoded
        std::vector<TLineSpan> TextLines;
        QString StartFolder;
        bool Modified = false;
    };

    static TSide ReadSide(const QString &path, QString *error);
    bool ShowSide(int side, TSide read, const QString &error);
    void ShowFileLines(int side);
    void DropLayout(int side);
    void ClearSide(int side);
    int ActiveSide() const;
    QColor WindowColor() const;
    QColor KindColor(TRowKind kind) const;
    QRgb LineColor(int side, int line) const;
    void SetSideModified(int side, bool modified);
    void SetStatus(const QString &text);
    void PaneChanged(int side);
    void PaneEntered(int side);
    void PaneLeft(int side);
    void PaneScrolled(int side);
    void PaintLeftMargin(QPainter *canvas, const QRect &rect, int tag);
    void BuildMarker(const std::vector<TAlignedRow> &rows);
    void MarkChangedCharacters(const std::vector<TAlignedRow> &rows);
    void LayOut();
    void SetSynchronised(bool on);

    TCompareOptions m_options;
    TAskFunction m_ask;
    TChooseFunction m_choose;
    TInformFunction m_inform;
    TSide m_side[2];
    TCodeEdit *m_pane[2] = {};
    QLabel *m_caption[2] = {};
    QLabel *m_fileInfo[2] = {};
    QWidget *m_sideBox[2] = {};
    QBoxLayout *m_panesLayout = nullptr;
    TDiffMarker *m_marker = nullptr;

    TDiff m_diff;
    std::vector<TDiffChange> m_changes;
    bool m_compared = false;
    bool m_diffsOnlyLayout = false; // the panes show only the differences
    bool m_heuristic = false;
    QStringList m_notes;
    bool m_comparing = false;
    bool m_cancelRequested = false;
    bool m_syncScroll = false;
    bool m_syncGuard = false;
    bool m_reloadOnActivate = true;
    int m_activeSide = 0;
    int m_rememberedLine = -1;
    QString m_summary;
    QImage m_markerImage;
    TFindReplace m_findReplace;

    TDiffCommands m_commands;
    QPointer<QObject> m_binding; // context of the bound commands' connections
};

// The strip beside the panes: where the differences lie in the whole file, and a black line for
// the part on screen.
class TDiffMarker : public QWidget
{
    Q_OBJECT

public:
    explicit TDiffMarker(QWidget *parent = nullptr);
    void SetImage(const QImage &image);
    void SetPosition(int topLine, int visibleLines, int lineCount);
    int MarkerY() const; // where the position line is drawn

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

Q_SIGNALS:
    void Clicked(double fraction);

private:
    QImage m_image;
    int m_topLine = 0;
    int m_visibleLines = 0;
    int m_lineCount = 0;
};
