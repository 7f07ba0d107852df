#include "app/main/tools/canvas_tools.h"

#include "app/dialogs/frm_preference_panel.h"
#include "app/main/main_context.h"
#include "app/main/panels/dock_panel.h"
#include "app/main/ribbon/ribbon.h"
#include "app/main/tools/tool_binding.h"

std::function<int()>& PreferencesRunner()
{
    static std::function<int()> runner = [] { return ShowPanel(); };
    return runner;
}

void BindCanvasTools(IMainContext& context)
{
    auto* logoCanvas = context.Control<TRibbonToolBar>(QStringLiteral("AdvToolBar4"));
    QObject::connect(logoCanvas, &TRibbonToolBar::OptionClicked, logoCanvas, [&context] {
        tools::Quietly([&] {
            context.Control<QWidget>(QStringLiteral("AdvFormatText"))->hide();
            if (PreferencesRunner())
                PreferencesRunner()();
        });
    });
    auto* newCanvas = context.Control<TRibbonToolBar>(QStringLiteral("AdvToolBarNCCanvas"));
    QObject::connect(newCanvas, &TRibbonToolBar::OptionClicked, newCanvas, [&context] {
        context.Control<TDockPanel>(QStringLiteral("dockpanelLeft1"))->ShowPanel();
    });
}
