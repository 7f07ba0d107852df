#include "app/main/menus/menu_keys.h"

#include "app/dialogs/frm_about_us.h"
#include "app/main/help/help_system.h"
#include "app/main/main_context.h"
#include "app/main/tools/tool_binding.h"
#include "app/main/window_keys.h"
#include "app/services/app_state.h"
#include "app/services/outside_world.h"

#include <QMainWindow>

namespace {

// Keys that must not act through their menu item: F1 is the window's own (it would open the help
// twice), Alt+F4 is the window manager's close (which asks about unsaved work), and the text undo
// of the hidden bar would make Ctrl+Z ambiguous.
bool KeepsItsKeyInactive(const QString& name)
{
    return name == QLatin1String("mnuHelpTopics") || name == QLatin1String("mnuExit") ||
           name == QLatin1String("tbtnTextUndo");
}

} // namespace

using tools::Quietly;

void BindMenuKeys(IMainContext& context, TWindowKeys& keys, THelpSystem& help)
{
    QMainWindow* window = context.MainWindow();
    for (const QString& name : context.Controls().Names()) {
        auto* action = qobject_cast<QAction*>(context.Controls().Find(name));
        if (!action || action->shortcut().isEmpty() || KeepsItsKeyInactive(name))
            continue;
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
    }
    keys.Table().push_back({QKeySequence(Qt::Key_F1),
                            [&help] { Quietly([&] { help.ShowHelpTopic(svc::AppState().HelpFilePath); }); },
                            true});
    QObject::connect(context.Action(QStringLiteral("mnuHelpTopics")), &QAction::triggered, window, [&help] {
        Quietly(
            [&] { help.ShowHelpTopic(svc::AppState().HelpFilePath + "::/Introduction/Introduction.htm"); });
    });
    QObject::connect(context.Action(QStringLiteral("mnuWWW")), &QAction::triggered, window,
                     [] { Quietly([] { svc::OpenWebLink(svc::AppState().HomePageUrl); }); });
    QObject::connect(context.Action(QStringLiteral("mnuAboutUs")), &QAction::triggered, window,
                     [] { Quietly([] { ShowAboutUs(); }); });
    QObject::connect(context.Action(QStringLiteral("mnuTips")), &QAction::triggered, window,
                     [&help] { Quietly([&] { help.ShowTips(); }); });
}
