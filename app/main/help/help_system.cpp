/*
 * Routes help requests to a replaceable viewer, at first a thin adapter over the help window, and
 * feeds the tips window from the program folder. Both windows are children of the owner and are
 * held by guarded pointers, because Qt may delete them before this object goes.
 */
#include "app/main/help/help_system.h"

#include "app/main/help/help_viewer.h"
#include "app/main/help/tips_window.h"
#include "app/services/app_state.h"
#include "app/services/outside_world.h"

#include <QFileInfo>

namespace {
// The window is owned by Qt (a child of the main window); the shared pointer must not delete it.
class TWindowViewer : public IHelpViewer {
public:
    explicit TWindowViewer(THelpWindow* window) : FWindow(window) {}
    void ShowTopic(const QString& file, const QString& topic) override
    {
        if (FWindow)
            FWindow->ShowTopic(file, topic);
    }

private:
    // Becomes null when Qt deletes the window, and a topic asked for after that is ignored.
    QPointer<THelpWindow> FWindow;
};
} // namespace

THelpSystem::THelpSystem(QWidget* owner) : FOwner(owner)
{
    FWindow = new THelpWindow(owner);
    FTips = new TTipsWindow(owner);
    FViewer = std::make_shared<TWindowViewer>(FWindow);
}

THelpSystem::~THelpSystem() = default;

THelpWindow* THelpSystem::Window() const
{
    return FWindow;
}

TTipsWindow* THelpSystem::alertTips() const
{
    return FTips;
}

void THelpSystem::InstallHelp()
{
    svc::TAppState& state = svc::AppState();
    // The names are joined without a separator, so ProgramFolder has to end with one. The path is
    // stored even when the file is missing.
    state.HelpFilePath = state.ProgramFolder + HelpFileName();
    if (!QFileInfo(state.HelpFilePath).isFile())
        svc::MessageBox(svc::TMsgKind::Information,
                        QStringLiteral("Help file not found\n") + state.HelpFilePath);
}

void THelpSystem::ShowHelpTopic(const QString& topic)
{
    try {
        // "help.chm::/Intro.htm" splits at 8: the file is "help.chm", and the page starts at 10 as
        // "/Intro.htm". Without "::" the page stays empty.
        const qsizetype split = topic.indexOf(QLatin1String("::"));
        const QString file = split < 0 ? topic : topic.left(split);
        QString page = split < 0 ? QString() : topic.mid(split + 2);
        if (file.trimmed().isEmpty() || !FViewer)
            return;
        FViewer->ShowTopic(file, page);
    } catch (...) {
    }
}

void THelpSystem::SetViewer(std::shared_ptr<IHelpViewer> viewer)
{
    FViewer = std::move(viewer);
}

void THelpSystem::LoadTips()
{
    if (FTips)
        FTips->LoadTips(svc::AppState().ProgramFolder + QStringLiteral("Tips.ini"));
}

void THelpSystem::ShowTips()
{
    // The file is read again at each showing, so edits to it appear without a restart.
    LoadTips();
    if (FTips)
        FTips->Popup();
}
