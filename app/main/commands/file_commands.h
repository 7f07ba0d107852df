#pragma once
// The project file commands: open, the recent entries, close, save, save as, revert, exit, the
// update check, picture import, export, canvas settings and placement cancel; and the save prompt
// every path that could discard work asks through.
#include "app/main/commands/project_open.h"

#include <QStringList>

namespace cmd {

class TFileCommands {
public:
    explicit TFileCommands(TProjectWindow window);

    // Connects every control of the rows.
    void Bind();

    // True when the caller may go on (asked only while modified; see AskToSave).
    bool SavePrompt();
    bool OpenProject(const QString& fileName, bool asTemplate);

    void Open();
    // A recent entry's click.
    void OpenRecent(const QString& path);
    void Close();
    void Save();
    void SaveAs();
    void Revert();
    void CheckForUpdate();
    void Export(int tag);
    void CanvasSettings();
    void CancelPlacement();

    // The recent project paths for the application menu; empty entries skipped.
    static QStringList ReadRecentList();

    TProjectWindow& Window() { return FWindow; }

private:
    // The save dialog (0 Save, 1 Save As), then the save; nothing when cancelled.
    void SaveWithDialog(int tag);
    void SaveTo(const QString& path);
    void ShowOpened(const QString& path);

    TProjectWindow FWindow;
};

} // namespace cmd
