/*
 * Puts a mask on the selected shape or takes it off, directly on a button click and with no Apply
 * or Cancel. Each handler first checks that something is selected.
 */
#include "app/main/tools/effect_tools/mask_bar.h"

#include "app/main/main_context.h"
#include "app/main/tools/tool_binding.h"
#include "app/services/routines/shape_factory.h"
#include "engine/document/dtp_document.h"

using namespace tools;

void BindMaskBar(IMainContext& context)
{
    const struct {
        const char* Button;
        const char* Mask;
    } masks[] = {{"btnStarMask", "star"}, {"btnEllipseMask", "Ellipse"}, {"btnRndMask", "Rect"}};
    for (const auto& row : masks) {
        // The handler keeps its own copy of the mask name, since both this local and the masks
        // table are gone once binding returns.
        const QString mask = QString::fromLatin1(row.Mask);
        OnClick(context, row.Button, [&context, mask] {
            if (context.Document().GetSelectionCount() > 0)
                svc::ApplyShapeMask(context.Document(), mask);
        });
    }
    OnClick(context, "AdvGlowButton16", [&context] {
        if (context.Document().GetSelectionCount() > 0)
            svc::RemoveShapeMask(context.Document());
    });
}
