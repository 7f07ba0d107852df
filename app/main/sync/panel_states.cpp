/*
 * Switches groups of the main window's controls on or off by looking them up by name in the
 * context. The tool panels are one shared list: EnableAllToolPanels turns their contents on, and
 * ShowNoDocumentState turns them off along with the document commands and the layer controls. Both
 * work through EnablePanelControls, which touches a panel's children and not the panel itself.
 * EnableControlsOf handles the few controls that depend on a tick box. No state is kept here; the
 * widgets and actions hold it.
 */
#include "app/main/sync/panel_states.h"

#include "app/main/main_context.h"

#include <QLabel>
#include <QWidget>
#include <span>

namespace {

// The names are resolved as strings at run time, so the compiler does not notice when a panel is
// renamed and its entry here is not.
const char* const kToolPanels[] = {
    "panelToolObject",          "panelToolsNormalText",
    "panelToolsTextOutLine",    "PanelToolsCharWidth",
    "panelToolsCurvedText",     "panelToolsMemoText",
    "panelToolsProjectiveText", "panelToolsWavyText",
    "panelToolsTextCommon",     "panelTextFormatToolbar",
    "panelToolsAdvAllignment",  "panelLineShape",
    "panelRoundRentangle",      "panelStar",
    "panelPolygonColor",        "panelColorSolid",
    "panelColorGradient",       "panelColorImage",
    "panelBrightnessContrast",  "panelHSL",
    "panelObjectShadow",        "panelObjectFrames",
    "panelObjectBlur",          "panelObjectEmboss",
    "panelObjectOutline",
};

// Menu item and tool button where both exist.
const char* const kDocumentCommands[] = {
    "mnuClose",
    "mnuPrint",
    "mnuSave",
    "mnuSaveAs",
    "mnuSaveTemplate",
    "mnuImportImage",
    "mnuImportCustomGraphic",
    "mnuImportMetafiles",
    "mnuExportFullColorLogo",
    "mnuExportBlackAndWhite",
    "mnuExportGreyScale",
    "mnuZoomWidth",
    "mnuZoomPage",
    "mnuZoomIn",
    "mnuZoomOut",
    "mnuGrid",
    "mnuUndo",
    "mnuRedo",
    "mnuRevert",
    "mnuLock",
    "mnuLockAll",
    "mnuUnlock",
    "mnuUnlockAll",
    "mnuHide",
    "mnuHideAll",
    "mnuUnHide",
    "mnuUnhideAll",
    "mnuGroup",
    "mnuUnGroup",
    "mnuBringToFront",
    "mnuBringToClose",
    "mnuSendToBack",
    "mnuSendToFarther",
    "mnuTop",
    "mnuBottom",
    "mnuLeft",
    "mnuRight",
    "mnuAbsoluteCenter",
    "mnuVerticalCenter",
    "mnuHorizondalCenter",
    "mnuVerticalSpacing",
    "mnuHorizontalSpacing",
    "mnuCut",
    "mnuCopy",
    "mnuPaste",
    "mnuObjectDelete",
    "mnuDuplicate",
    "mnuSelectAll",
    "mnuResizeAllObjectText",
    "mnuNextPage",
    "mnuPreviousPage",
    "mnuResizeCanvas",
    "mnuCanvasBackground",
    "mnuEditPageName",
    "mnuAddPageEnd",
    "mnuAddPageCurrentLocation",
    "mnuDeletePage",
    "tbtnBold",
    "tbtnItalics",
    "tbtnUnderline",
    "tbtnStrikeout",
    "tbtnTextAlignleft",
    "tbtnTextAlignCenter",
    "tbtnTextAlignRight",
    "tbtnHorizondalFlip",
    "tbtnVerticalFlip",
};

const char* const kLayerControls[] = {
    "tbarOpacityCommon", "chkAllLayer",    "btnAllVisible", "btnAllLock",
    "btnAddLayer",       "btnDeleteLayer", "btnMoveDown",   "btnMoveUp",
};

} // namespace

// Labels are passed over, so they keep their normal look in a disabled panel. Direct children are
// enough for disabling, because Qt disables a widget's descendants with it. Enabling overwrites
// the state of each direct child, but a deeper control that was disabled on its own stays
// disabled.
void EnablePanelControls(QWidget* panel, bool enabled)
{
    if (!panel)
        return;
    for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QLabel*>(child))
            child->setEnabled(enabled);
}

void EnableAllToolPanels(IMainContext& context)
{
    for (const char* name : kToolPanels)
        EnablePanelControls(context.Control<QWidget>(QString::fromLatin1(name)), true);
}

void EnableControlsOf(IMainContext& context, TEnablingBox box, bool enabled)
{
    static constexpr const char* kTextOutline[] = {"ccbOutLineTextColor", "XTBOutlineWidth",
                                                   "txtOutlineColorWidth"};
    static constexpr const char* kPolygonOutline[] = {"CcbOutlineColor", "XTROutlineWidth",
                                                      "TxtOutLineWidthValue"};
    static constexpr const char* kPolygonFill[] = {"CcbFillColor", "XTRFillOpacity", "txtFillOpacityValue"};
    // The three lists must keep the same length. With different lengths the conditional would
    // decay to a plain pointer, from which a span cannot be built. Any box other than the first
    // two selects the polygon fill.
    const std::span<const char* const> names = box == TEnablingBox::TextOutline      ? kTextOutline
                                               : box == TEnablingBox::PolygonOutline ? kPolygonOutline
                                                                                     : kPolygonFill;
    for (const char* name : names)
        context.Control<QWidget>(QString::fromLatin1(name))->setEnabled(enabled);
}

void ShowNoDocumentState(IMainContext& context)
{
    // One try block covers all three loops, so an exception ends the whole run: what was disabled
    // before it stays disabled and the remaining names are not reached.
    try {
        for (const char* name : kToolPanels)
            EnablePanelControls(context.Control<QWidget>(QString::fromLatin1(name)), false);
        for (const char* name : kDocumentCommands)
            context.Action(QString::fromLatin1(name))->setEnabled(false);
        for (const char* name : kLayerControls)
            context.Control<QWidget>(QString::fromLatin1(name))->setEnabled(false);
    } catch (...) {
    }
}
