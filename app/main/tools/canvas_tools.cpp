#include "app/main/tools/canvas_tools.h"

#include "app/dialogs/frm_preference_panel.h"
#include "app/main/main_context.h"
#include "app/main/panels/dock_panel.h"
#include "app/main/ribbon/ribbon.h"
#include "app/main/tools/tool_binding.h"
#include "app/services/canvas_settings.h"
#include "engine/document/dtp_document.h"

#include <QCheckBox>

namespace {

// The user's switch of the background. Saved projects keep the transparent one, so turning it on or
// off is a change to save at once; the command states then show both boxes as they now are.
void SwitchBackground(IMainContext& context, TdtpHelperMethodType helper)
{
    tools::Quietly([&] {
        const svc::TCanvasSettingsChange change(context.Document());
        context.Document().SetHelperMethod(helper);
    });
    context.RefreshCommandStates();
}

// Transparent shows the checker board, Show Grid the grid; each clears the other. The program sets
// them quietly, so a toggle is the user's.
void BindBackgroundSwitches(IMainContext& context)
{
    auto* transparent = context.Control<QCheckBox>(QStringLiteral("ChkTransparent"));
    auto* grid = context.Control<QCheckBox>(QStringLiteral("chkShwGrid"));
    QObject::connect(transparent, &QCheckBox::toggled, transparent, [&context, grid](bool on) {
        SwitchBackground(context, on ? hmPattern : grid->isChecked() ? hmGrid : hmNone);
    });
    QObject::connect(grid, &QCheckBox::toggled, grid, [&context, transparent](bool on) {
        SwitchBackground(context, on ? hmGrid : transparent->isChecked() ? hmPattern : hmNone);
    });
}

} // namespace

std::function<int()>& PreferencesRunner()
{
    static std::function<int()> runner = [] { return ShowPanel(); };
    return runner;
}

void BindCanvasTools(IMainContext& context)
{
    BindBackgroundSwitches(context);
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
