#pragma once
// What a project stores of its canvas settings beside its pages. The document's setters of these
// leave it unmodified, so a change the user makes to them is compared and marked here.
#include "engine/page/rs_ruler_unit.h"

class TdtpDocument;

namespace svc {

// The page background is shown transparent (the checker board); saved as the project's "Transparent".
bool TransparentBackground(const TdtpDocument& document);

struct TStoredCanvasSettings {
    explicit TStoredCanvasSettings(const TdtpDocument& document);
    bool operator==(const TStoredCanvasSettings&) const = default;

    bool Transparent;
    bool SnapToGrid;
    double RenderDpm;
    TRulerUnit RulerUnits;
};

// Marks the document modified when what it stores of its canvas settings differs from before, while
// a project is open.
void MarkCanvasSettingsChanged(TdtpDocument& document, const TStoredCanvasSettings& before);

// The user's change of the canvas settings for the scope's life: marked when it ends, a failed
// change included, as far as it went.
class TCanvasSettingsChange {
public:
    explicit TCanvasSettingsChange(TdtpDocument& document) : FDocument(document), FBefore(document) {}
    ~TCanvasSettingsChange() { MarkCanvasSettingsChanged(FDocument, FBefore); }
    TCanvasSettingsChange(const TCanvasSettingsChange&) = delete;
    TCanvasSettingsChange& operator=(const TCanvasSettingsChange&) = delete;

private:
    TdtpDocument& FDocument;
    const TStoredCanvasSettings FBefore;
};

} // namespace svc
