#pragma once
// The application menu (its commands, choices, recent projects, Exit and Preferences), the Help and
// View menus, the quick-access buttons, the tagline notice, the text buttons of the Advanced Tools
// dock and the reset of the tool controls on an empty page.
#include <QStringList>
#include <functional>

class IMainContext;
class TOutputCommands;

// The project-file routines the menu shares with the classic menus and tool bars.
struct TAppMenuHost {
    // Asked before work could be lost; false stops the command.
    std::function<bool()> SaveChanges;
    std::function<void()> Save;
    std::function<void()> SaveAs;
    std::function<void()> Open;
    std::function<void(const QString& fileName)> OpenRecent;
    std::function<void()> Close;
    std::function<void()> Revert;
    std::function<void()> Print;
    std::function<void()> CheckForUpdate;
    // The export wizard with a start mode (0 easy use, 1 print, 2 greyscale, 3 online).
    std::function<void(int tag)> Export;
    std::function<void()> ResetDocument;
    std::function<void()> ZoomToPage;
    std::function<void(const QString& topic)> ShowHelpTopic;
    std::function<void()> ShowTips;
};

class TAppMenuCommands {
public:
    TAppMenuCommands(IMainContext& context, TAppMenuHost host, TOutputCommands& output);

    // Connects every entry and button.
    void Bind();

    // The recent pane from the registry list (at most ten; an empty list leaves the pane as it was).
    void LoadAppMenuRecent();
    const QStringList& RecentList() const { return FRecentList; }
    // The recent list was deleted: the entries left in the pane open nothing.
    void ClearRecent() { FRecentList.clear(); }

    void NewLogo();
    // PDF, document and mail: a modified design is saved first and nothing happens unless it is
    // saved then.
    void PrintPdf();
    void SendDocument();
    void SendMail();
    void OpenRecent(int index);
    void TaglineNotice();
    void ResetToolControls();

private:
    bool SavedFirst();

    IMainContext& FContext;
    TAppMenuHost FHost;
    TOutputCommands& FOutput;
    QStringList FRecentList;
};
