/*
 * Builds the main window's command groups, binds their controls and links the groups to the
 * window's shared services through callbacks. The constructor creates all six groups before it
 * binds the first one, so a bound command can rely on its neighbours. Layer-grid rebuilds, two
 * shortcuts and printing then reach the groups through lambdas that hold this object. PageLoaded
 * is a separate entry for pages that arrive later.
 */
#include "app/main/commands/main_commands.h"

#include "app/main/commands/command_binding.h"
#include "app/main/commands/edit_commands.h"
#include "app/main/commands/file_commands.h"
#include "app/main/commands/layer_commands.h"
#include "app/main/commands/page_commands.h"
#include "app/main/commands/print_command.h"
#include "app/main/commands/template_commands.h"
#include "app/main/commands/view_commands.h"
#include "app/main/main_context.h"
#include "app/main/sync/tool_sync.h"
#include "app/main/window_keys.h"

#include <QTableWidget>

namespace cmd {

TMainCommands::TMainCommands(TProjectWindow window, TToolSync& sync, TWindowKeys& keys,
                             std::function<void()> updateZoomCommands)
{
    IMainContext& context = *window.Context;
    FFiles = std::make_unique<TFileCommands>(window);
    // FFiles must exist before this line dereferences it; FLayers needs FEdit in the same way.
    FTemplates = std::make_unique<TTemplateCommands>(*FFiles);
    FEdit = std::make_unique<TEditCommands>(context, *window.Names);
    FPages = std::make_unique<TPageCommands>(context, *window.Events);
    FLayers = std::make_unique<TLayerCommands>(context, *FEdit);
    FView = std::make_unique<TViewCommands>(context);
    FView->UpdateZoomCommands = std::move(updateZoomCommands);
    // The capture refers to the context object, not to the local name, so it stays valid after the
    // constructor returns while the context lives.
    FEdit->AfterChange = [&context] {
        context.RefreshShapeTools();
        context.ShowShapePanels();
        context.RefreshCommandStates();
    };
    FFiles->Bind();
    FTemplates->Bind();
    FEdit->Bind();
    FPages->Bind();
    FLayers->Bind();
    FView->Bind();
    BindCommand(context, {"mnuPrint"},
                [this, &context] { PrintProject(context, FPages->SelectedThumbnails()); });
    // The lambda holds this, so it may run only during this object's life.
    sync.RebuildLayerGrid = [this] { FLayers->RebuildLayerGrid(); };
    keys.Table().push_back(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), [this] { FTemplates->SaveAsTemplate(); }, true});
    keys.Table().push_back({QKeySequence(Qt::Key_Escape), [this] { FTemplates->HidePreview(); }, false});
}

// Defaulted here because deleting through unique_ptr needs the complete group types, which the
// header only forward-declares.
TMainCommands::~TMainCommands() = default;

void TMainCommands::PageLoaded(TdtpPage& page)
{
    // The counters follow the order in which pages load.
    NameUnnamedShapes(page, *FFiles->Window().Names);
}

} // namespace cmd
