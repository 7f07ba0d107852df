/*
 * Snapshots the canvas settings a project stores and flags the document modified when a later
 * snapshot differs from an earlier one.
 */
#include "app/services/canvas_settings.h"

#include "engine/document/dtp_document.h"

namespace svc {

bool TransparentBackground(const TdtpDocument& document)
{
    return document.Settings().HelperMethod == hmPattern;
}

TStoredCanvasSettings::TStoredCanvasSettings(const TdtpDocument& document)
    : Transparent(TransparentBackground(document)), SnapToGrid(document.Settings().SnapToGrid),
      RenderDpm(document.Settings().RenderDpm), RulerUnits(document.RulerUnits())
{
}

// Call it after the settings are changed: it compares the document as it now stands with before.
void MarkCanvasSettingsChanged(TdtpDocument& document, const TStoredCanvasSettings& before)
{
    // With no page open there is no project to save.
    if (document.PageCount() > 0 && !(TStoredCanvasSettings(document) == before))
        document.SetModified(true);
}

} // namespace svc
