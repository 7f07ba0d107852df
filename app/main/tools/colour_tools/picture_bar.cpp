/*
 * Handles the texture fill of the selection: picking a file, shifting the texture and switching
 * tiling. The two offset sliders are sent as a pair and are enabled only while tiling is on.
 */
#include "app/main/tools/colour_tools/picture_bar.h"

#include "app/main/main_context.h"
#include "app/main/sync/tool_scopes.h"
#include "app/main/tools/texture_files.h"
#include "app/main/tools/tool_binding.h"
#include "app/main/tools/tool_conventions.h"
#include "app/services/routines/effect_routines.h"
#include "app/services/routines/routine_state.h"

#include <QWidget>

using namespace tools;

void BindPictureBar(IMainContext& context)
{
    OnClick(context, "btnBroewsImage",
            [&context] { ChooseTextureFile(context, QStringLiteral("Textures")); });
    // Both offsets are read on each move and converted to float for the routine, so shifting one
    // way keeps the shift the other way.
    for (const char* name : {"XTBImageHdisp", "XTBImageVdisp"})
        OnSlider(context, name, [&context](int) {
            svc::SetSelectionTextureOffset(context.Document(), float(Position(context, "XTBImageHdisp")),
                                           float(Position(context, "XTBImageVdisp")));
        });
    // A tick set while the tools load from a shape must not be written back to the selection,
    // hence the early return.
    OnCheck(context, "CbImageTiled", [&context](bool on) {
        if (svc::RoutineState().ShapeToolsLoading)
            return;
        // Lives until the handler ends, so it covers both the enabling of the sliders and the
        // tiling change.
        TToolSyncPause pause;
        for (const char* name : {"XTBImageHdisp", "XTBImageVdisp"})
            context.Control<QWidget>(QString::fromLatin1(name))->setEnabled(on);
        svc::SetSelectionTextureTiled(context.Document(), on);
    });
}
