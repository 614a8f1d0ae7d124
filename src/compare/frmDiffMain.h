// TDiffMainFrm: the "Compare Files/Folders" window. It hosts the file view and the folder view,
// one visible at a time, owns the menus, toolbar and status bar that the visible view binds its
// commands to, keeps the comparison options and the highlight colours, and keeps its settings in
// the "Diff Options" section of the program's INI file. Given exactly two paths it compares them
// as soon as it opens: two folders in the folder view, anything else as two files.
#pragma once

#include "compare/DiffCommands.h"

#include <QMainWindow>
#include <QStringList>

class QLabel;
class QToolBar;
class TFilesFrame;
class TFoldersFrame;

class TDiffMainFrm : public QMainWindow
{
    Q_OBJECT

public:
    // settingsFile: the INI file with the "Diff Options" section; empty for the default, the
    // executable's name with ".ini" in the program's folder (or ~/.config/velmora when that
    // folder cannot be written). arguments: the program's command-line arguments.
    explicit TDiffMainFrm(QWidget *parent = nullptr, const QString &settingsFile = QString(),
        const QStringList &arguments = {});
    ~TDiffMainFrm() override;

    static QString DefaultSettingsFile();

    TFilesFrame *FilesFrame() const { return m_files; }
    TFoldersFrame *FoldersFrame() const { return m_folders; }
    bool FolderView() const { return m_folderView; }
    void SetFolderView(bool on);
    const TDiffCommands &Commands() const { return m_commands; }
    const TCompareOptions &Options() const { return m_options; }
    QString StatusMessage() const;
    QLabel *Swatch(int index) const { return m_swatch[index]; }

    // "Added" (0), "Modified" (1), "Deleted" (2): sets the colour as the colour dialog would.
    void SetHighlightColor(int which, const QColor &color);
    void SetOption(QAction *option, bool on);

    // Reads and writes the "Diff Options" section.
    void ReadSettings();
    void WriteSettings();

    // Compares two files in the file view, asking first about unsaved edits of either side.
    bool OpenFilePair(const QString &file1, const QString &file2);

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void CreateCommands();
    void CreateMenus();
    void CreateStatusBar();
    void PaintSwatches();
    void OptionToggled(QAction *option, bool on);
    void ChooseColor(int which);
    void CloseClick();
    void ApplyBounds(int left, int top, int width, int height);
    void PlaceInMainWindow();

    QString m_settingsFile;
    TCompareOptions m_options;
    TFilesFrame *m_files = nullptr;
    TFoldersFrame *m_folders = nullptr;
    bool m_folderView = false;
    bool m_settingsWritten = false;
    bool m_placed = false;
    QRect m_storedBounds; // as read; placed again once the window is a child of the main window

    TDiffCommands m_commands;
    QAction *actIgnoreBlanks = nullptr;
    QAction *actIgnoreCase = nullptr;
    QAction *actShowDiffsOnly = nullptr;
    QAction *actIgnoreEol = nullptr;
    QAction *actMinimal = nullptr;
    QAction *actClose = nullptr;
    QAction *actAddColor = nullptr;
    QAction *actModColor = nullptr;
    QAction *actDelColor = nullptr;
    QToolBar *m_toolBar = nullptr;
    QLabel *m_swatch[3] = {};
    QLabel *m_message = nullptr;
};
