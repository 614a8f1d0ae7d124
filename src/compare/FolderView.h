// TFoldersFrame: the folder half of the compare window. Two lists, "Folder 1" left and "Folder 2"
// right, each the entries of one folder (not recursive) with size and time. A comparison matches
// the entries by name, aligns the lists row by row with empty placeholder rows for entries on one
// side only, and colours them: added, deleted, or modified (a file whose size differs, or whose
// time differs and whose contents, read in the background, turn out to differ too). Double-clicking a
// modified file asks the window to compare the pair in the file view. Each side is watched by a
// TDirectoryWatch and reloads when its folder changes.
#pragma once

#include "compare/DiffCommands.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <vector>

class QLabel;
class QThread;
class QTableWidget;
class TDirectoryWatch;

struct TFolderRec
{
    QString Name; // empty for a placeholder
    bool IsFolder = false;
    qint64 Size = 0;
    QDateTime Modified;
    int State = 0; // 0 unchanged, 1 added, 2 deleted, 3 modified
    // A file of equal size but another time whose contents are still being read against its
    // counterpart (shown as modified meanwhile), or that turned out to be the same.
    bool Checking = false;
    bool SameContents = false;
};

class TFoldersFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TFoldersFrame(QWidget *parent = nullptr);
    ~TFoldersFrame() override;

    TCompareOptions &Options() { return m_options; }

    // Points the side at the folder, watches it and lists it; a comparison shown is cleared.
    void SetFolder(int side, const QString &folder);
    QString Folder(int side) const { return m_folder[side]; }
    QString StartFolder(int side) const { return m_folder[side]; }
    void SetStartFolder(int side, const QString &folder) { m_folder[side] = folder; }
    void LoadSide(int side);
    const std::vector<TFolderRec> &Entries(int side) const { return m_list[side]; }
    QTableWidget *Grid(int side) const { return m_grid[side]; }
    QLabel *Caption(int side) const { return m_caption[side]; }
    TDirectoryWatch *Watch(int side) const { return m_watch[side]; }

    bool Compare();
    bool Compared() const { return m_compared; }
    bool CanCompare() const;
    QString Summary() const { return m_summary; }
    // True while files of equal size and different times are read in the background; each
    // found equal becomes unchanged, and the summary is counted again.
    bool CheckingContents() const { return m_checker != nullptr; }
    // Whether names that differ only in case are different entries (as on Linux).
    static bool CaseSensitiveNames();
    // The selected row when it is a modified file on both sides.
    bool CanCompareFiles() const;
    void CompareFilesClick();

    void Bind(const TDiffCommands &commands);
    void Unbind();
    void UpdateCommands();
    void OpenClick(int side);

Q_SIGNALS:
    void StatusText(const QString &text);
    // A modified pair should be compared in the file view.
    void OpenFilePair(const QString &file1, const QString &file2);
    // A side was listed again (a change on disk, or a new folder).
    void SideLoaded(int side);

private:
    void FillGrid(int side);
    void SelectRow(int side, int row);
    QString Key(const TFolderRec &rec) const;
    int Order(const TFolderRec &a, const TFolderRec &b) const;
    void CountSummary();
    void CheckContents();
    void StopChecking();

    TCompareOptions m_options;
    QString m_folder[2];
    std::vector<TFolderRec> m_list[2];
    QTableWidget *m_grid[2] = {};
    QLabel *m_caption[2] = {};
    TDirectoryWatch *m_watch[2] = {};
    bool m_compared = false;
    bool m_syncing = false;
    QString m_summary;
    QThread *m_checker = nullptr;
    std::shared_ptr<std::atomic<bool>> m_stopChecking;
    int m_checkRound = 0;

    TDiffCommands m_commands;
    QPointer<QObject> m_binding;
};
