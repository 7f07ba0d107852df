/*
 * Holds the menu, tool bar and ribbon contents as constant arrays, with small functions that hand
 * them out as spans for BuildMenus to turn into Qt objects. The tables nest by reference: an entry
 * or table points at another array, which therefore stands above its user. Names tie the tables
 * together: the same name in two of them means one shared action or menu, and the pairs near the
 * end name actions whose enabled state moves together. BuildMenus reads the classic menus first,
 * then the bars, pop-ups and ribbon menus.
 */
#include "app/main/menus/menu_tables.h"

#include <array>

namespace {

using M = TMenuKind;

// Sub stays empty and Hidden false through the defaults of TMenuEntry. Only the pointers are kept,
// so the strings must outlive the table, as literals do. keys is text that QKeySequence can read,
// such as "Ctrl+Shift+O", and null means no shortcut.
constexpr TMenuEntry Item(const char* name, const char* text, const char* keys = nullptr)
{
    return {name, text, M::Item, keys};
}
constexpr TMenuEntry Toggle(const char* name, const char* text, const char* keys = nullptr)
{
    return {name, text, M::Toggle, keys};
}
// The name is null, so code that walks the entries must look at Kind before it reads Name, as Fill
// does.
constexpr TMenuEntry Sep()
{
    return {nullptr, "", M::Separator};
}
// Keeps a view of the child array, not a copy, so the array must have static storage. An empty
// list is allowed: mnuRecentProjects gets a menu without entries.
constexpr TMenuEntry Sub(const char* name, const char* text, std::span<const TMenuEntry> entries)
{
    return {name, text, M::SubMenu, nullptr, entries};
}
// Changes its own copy, so it can wrap either Item or Toggle. The action is still created and put
// in the index, from where it can be shown later. Fill heeds Hidden for items and toggles, not for
// a sub-menu or separator.
constexpr TMenuEntry Invisible(TMenuEntry entry)
{
    entry.Hidden = true;
    return entry;
}

// ---- File ----
const TMenuEntry kFile[] = {
    Item("mnuNewLogo", "New Logo...", "Ctrl+N"),
    Item("mnuOpenLogo", "Open Logo...", "Ctrl+O"),
    Item("mnuOpenLogoTemplate", "Open Logo Template...", "Ctrl+Shift+O"),
    Item("mnuClose", "Close"),
    Sep(),
    Item("mnuSave", "Save", "Ctrl+S"),
    Item("mnuSaveAs", "Save As...", "F12"),
    Item("mnuSaveTemplate", "Save As Template"),
    Item("mnuRevert", "Revert"),
    Sep(),
    Item("mnuImportImage", "Import Image...", "Ctrl+R"),
    Item("mnuExportFullColorLogo", "Export Full Color Logo..."),
    Item("mnuExportGreyScale", "Export Greyscale Logo"),
    Invisible(Item("mnuExportBlackAndWhite", "Export Black and White Logo")),
    Sep(),
    Item("mnuPrint", "Print", "Ctrl+P"),
    Item("mnuMyProjects", "My Projects"),
    Sub("mnuRecentProjects", "Recent Projects", {}),
    Sep(),
    Item("mnuExit", "Exit", "Alt+F4"),
};

// ---- Edit ----
const TMenuEntry kAlign[] = {
    Item("mnuTop", "Top"),
    Item("mnuBottom", "Bottom"),
    Item("mnuLeft", "Left"),
    Item("mnuRight", "Right"),
    Item("mnuAbsoluteCenter", "Absolute Center"),
    Item("mnuVerticalCenter", "Vertical Center"),
    Item("mnuHorizondalCenter", "Horizontal Center"),
    Item("mnuVerticalSpacing", "Vertical Spacing"),
    Item("mnuHorizontalSpacing", "Horizontal Spacing"),
};
// Used twice, under Edit as mnuArrange and in the object pop-up as mnuObjectControl. Those are two
// menus, but their entries carry the same names and so show the same four actions.
const TMenuEntry kArrange[] = {
    Item("mnuBringToFront", "Bring to Front"),
    Item("mnuBringToClose", "Bring Closer 1 Layer"),
    Item("mnuSendToBack", "Send  Back"),
    Item("mnuSendToFarther", "Send Back 1 Layer"),
};
// Built before the pop-ups, so the keys belong here: mnuDuplicate gets Ctrl+D from this table, and
// kObjectEdit, which names it without keys, shows the same action. Keys given in the pop-up's
// entry instead would be ignored.
const TMenuEntry kEdit[] = {
    Item("mnuUndo", "Undo", "Ctrl+Z"),
    Item("mnuRedo", "Redo", "Ctrl+Y"),
    Item("mnuCut", "Cut", "Ctrl+X"),
    Item("mnuCopy", "Copy", "Ctrl+C"),
    Item("mnuPaste", "Paste", "Ctrl+V"),
    Item("mnuObjectDelete", "Delete"),
    Item("mnuDuplicate", "Duplicate", "Ctrl+D"),
    Item("mnuSelectAll", "Select All", "Ctrl+A"),
    Sep(),
    Item("mnuLock", "Lock", "Ctrl+L"),
    Item("mnuUnlock", "Unlock", "Ctrl+K"),
    Item("mnuLockAll", "Lock All", "Ctrl+Shift+L"),
    Item("mnuUnlockAll", "Unlock All", "Ctrl+Shift+K"),
    Item("mnuHide", "Hide", "Ctrl+H"),
    Item("mnuUnHide", "Unhide", "Ctrl+F"),
    Item("mnuHideAll", "Hide All", "Ctrl+Shift+H"),
    Item("mnuUnhideAll", "Unhide All", "Ctrl+Shift+F"),
    Sep(),
    Sub("mnuAlign", "Align", kAlign),
    Sep(),
    Sub("mnuArrange", "Arrange", kArrange),
    Sep(),
    Item("mnuGroup", "Group", "Ctrl+G"),
    Item("mnuUnGroup", "Ungroup", "Ctrl+U"),
};

// ---- View ----
const TMenuEntry kToolbars[] = {
    Toggle("mnuStandard", "Standard"),
    Toggle("mnuFormatting", "Formatting"),
};
// The toggle mnuEffects and the sub-menu mnuToolsEffects under Tools need different names, because
// the index is asked for a QAction in one case and a QMenu in the other.
const TMenuEntry kDockingPanes[] = {
    Toggle("mnuWindowLayer", "Layers"),
    Toggle("mnuEffects", "Effects"),
    Toggle("mnuPreview", "Preview"),
    Toggle("mnuInfo", "Info"),
};
const TMenuEntry kPalettes[] = {
    Item("mnuSpectroScope", "Spectroscope"),
    Item("mnuColorCharts", "Color Charts"),
    Item("mnuHSV", "HSV"),
};
const TMenuEntry kView[] = {
    Toggle("mnuRuler", "Rulers"),
    Sub("mnuToolbars", "Toolbars", kToolbars),
    Sub("mnuDockingPanes", "Docking Panes", kDockingPanes),
    Sub("mnuPalettes", "Palettes", kPalettes),
    Item("mnuHistogram", "Histogram"),
    Sep(),
    Item("mnuZoomIn", "Zoom In"),
    Item("mnuZoomOut", "Zoom Out"),
    Item("mnuZoomWidth", "Fit to Screen"),
    Item("mnuZoomPage", "Fit Page Width"),
};

// ---- Logo Canvas ----
const TMenuEntry kPage[] = {
    Item("mnuResizeAllObjectText", "Resize All Object or Text"),
    Sep(),
    Item("mnuResizeCanvas", "Resize Canvas"),
    Item("mnuEditPageName", "Edit Canvas Name..."),
    Item("mnuCanvasBackground", "Canvas Background..."),
    Sep(),
    Item("mnuAddPageEnd", "Add New Canvas to Project"),
    Item("mnuAddPageCurrentLocation", "Add New Canvas At Current Location"),
    Item("mnuDeletePage", "Delete Selected Canvas"),
    Sep(),
    Item("mnuPreviousPage", "Previous Canvas"),
    Item("mnuNextPage", "Next Canvas"),
    Sep(),
    Toggle("mnuAutomaticThumbnail", "Automatic Thumbnail Update"),
};

// ---- Shapes, Images, Tools, Objects, Help ----
const TMenuEntry kShapes[] = {
    Item("mnuRectangle", "Rectangle"),
    Item("mnuRoundedRantangle", "Rounded Rectangle"),
    Item("mnuLine", "Line"),
    Item("mnuEllipse", "Ellipse"),
    // Shown by the start-up's shape-menu switch.
    Invisible(Item("mnuTriangle", "Triangle")),
    Invisible(Item("mnuPentagon", "Pentagon")),
    Invisible(Item("mnuStar", "Star")),
    Item("mnuTrapezoid", "Trapezoid"),
    Item("mnuRhombus", "Rhombus"),
    Item("mnuCustom", "Custom"),
};
const TMenuEntry kImages[] = {
    Item("mnuImportCustomGraphic", "Import Custom Graphic"),
    Item("mnuImportMetafiles", "Import Metafiles(*.wmf,*.emf)"),
};
const TMenuEntry kEffects[] = {
    Item("mnuShadow", "Shadow"), Item("mnuFrame", "Frame"),     Item("mnuBlur", "Blur"),
    Item("mnuEmposs", "Emboss"), Item("mnuOutline", "Outline"),
};
// A single & in a Qt menu text marks the mnemonic letter, so a visible ampersand is written twice:
// "Brightness && Contrast" shows as "Brightness & Contrast".
const TMenuEntry kColor[] = {
    Item("mnuHueSaturation", "Hue, Saturation && Lightness"),
    Item("mnuBrightnessContrast", "Brightness && Contrast"),
    Item("mnuGradientColors", "Gradient Colors"),
    Item("mnuColorWithImage", "Fill with Image"),
    Item("mnuSolidColors", "Solid Colors"),
};
const TMenuEntry kTools[] = {
    Item("mnuModify", "Modify"),
    Sub("mnuToolsEffects", "Effects", kEffects),
    Sub("mnuToolsColor", "Color", kColor),
};
// BindMenuKeys looks up mnuHelpTopics, mnuWWW, mnuTips and mnuAboutUs by these names, so a rename
// has to be made there too. It also leaves the F1 of mnuHelpTopics out of the active shortcuts,
// which makes the key here a label.
const TMenuEntry kHelp[] = {
    Item("mnuHelpTopics", "Help Topics", "F1"),
    Item("mnuOnlineTutorials", "Online Tutorials"),
    Item("mnuKeyboardMap", "Keyboard Map"),
    Item("mnuWWW", "Corvane Website"),
    Sep(),
    Item("mnuCheckForUpdate", "Check For Product Update"),
    Item("mnuTips", "Tips"),
    Item("mnuAboutUs", "About Velmora"),
};

// The arrays turn into spans here, length included, so a new entry needs no count to be updated.
// mnuObjects has an empty list, yet its menu is created and put in the index. The letter after &
// is the mnemonic.
const TMenuTable kClassic[] = {
    {"mnuFile", "&File", kFile},        {"mnuEdit", "&Edit", kEdit},
    {"mnuView", "&View", kView},        {"mnuObjects", "&Objects", {}},
    {"mnuPage", "&Logo Canvas", kPage}, {"mnuDrawingShapes", "&Shapes", kShapes},
    {"mnuImages", "&Images", kImages},  {"mnuTools", "&Tools", kTools},
    {"mnuHelp", "&Help", kHelp},
};

// ---- The two tool bars of the menus ----
const TMenuEntry kStandard[] = {
    Item("tbtnOpen", "Open Logo"),
    Item("tbtnClose", "Close Logo"),
    Item("tbtnSave", "Save Logo"),
    Item("tbtnSaveAs", "Save Logo As"),
    Sep(),
    Item("tbtnUndo", "Undo"),
    Item("tbtnRedo", "Redo"),
    Item("tbtnCut", "Cut"),
    Item("tbtnCopy", "Copy"),
    Item("tbtnPaste", "Paste"),
    Sep(),
    Item("tbtnLock", "Lock"),
    Item("tbtnUnlock", "Unlock"),
    Item("tbtnLockAll", "Lock All"),
    Item("tbtnUnlockAll", "Unlock All"),
    Item("tbtnHide", "Hide"),
    Item("tbtnUnhide", "Unhide"),
    Item("tbtnHideAll", "Hide All"),
    Item("tbtnUnhideAll", "Unhide All"),
    Sep(),
    Item("tbtnGroup", "Group"),
    Item("tbtnUngroup", "Ungroup"),
    Item("tbtnBringToFront", "Bring to Front"),
    Item("tbtnBringCloser", "Bring Closer 1 Layer"),
    Item("tbtnSendToBack", "Send Back"),
    Item("tbtnSendFarther", "Send Back 1 Layer"),
    Sep(),
    Item("tbtnAlignTops", "Align Tops"),
    Item("tbtnAlignBottoms", "Align Bottoms"),
    Item("tbtnAlignLefts", "Align Lefts"),
    Item("tbtnAlignRights", "Align Rights"),
    Item("tbtnAlignCenter", "Absolute Center"),
    Item("tbtnAlignVerticalCenter", "Vertical Center"),
    Item("tbtnAlignHorrizondalCenter", "Horizontal Center"),
    Item("tbtnAlignVerticalSpacing", "Vertical Spacing"),
    Item("tbtnAlignHorizontalSpacing", "Horizontal Spacing"),
    Sep(),
    Item("tbtnZoomIn", "Zoom In"),
    Item("tbtnZoomOut", "Zoom Out"),
    Item("tbtnZoomWidth", "Fit to Screen"),
    Item("tbtnZoomPage", "Fit Page Width"),
    Item("tbtnCancelPlacement", "Cancel Placement"),
    Sep(),
    Toggle("tbtnBold", "Bold"),
    Toggle("tbtnItalics", "Italics"),
    Toggle("tbtnUnderline", "Underline"),
    Toggle("tbtnStrikeout", "Strikeout"),
    Toggle("tbtnTextAlignleft", "Align Left"),
    Toggle("tbtnTextAlignCenter", "Align Center"),
    Toggle("tbtnTextAlignRight", "Align Right"),
};
// These are actions of their own, apart from those of the Standard bar, and none is in an enable
// group: disabling mnuUndo leaves tbtnTextUndo as it is. BindMenuKeys knows tbtnTextUndo by name
// and keeps its Ctrl+Z inactive.
const TMenuEntry kFormatting[] = {
    Toggle("tbtnTextBold", "Bold"),
    Toggle("tbtnTextitalic", "Italics"),
    Toggle("tbtnTextUnderline", "Underline"),
    Toggle("tbtnTextStrikeOut", "Strikeout"),
    Sep(),
    Toggle("tbtnTextLeftAlign", "Align Left"),
    Toggle("TbtnTextCenterAlign", "Align Center"),
    Toggle("tbtnTextRightAlign", "Align Right"),
    Sep(),
    Toggle("tbtnHorizondalFlip", "Horizontal Flip"),
    Toggle("tbtnVerticalFlip", "Vertical Flip"),
    Item("tbtnTextHorizontalFlip", "Horizontal Flip"),
    Item("tbtnTextVertFlip", "Vertical Flip"),
    Sep(),
    Item("tbtnTextZoomIn", "Zoom In"),
    Item("tbtnTextZoomOut", "Zoom Out"),
    Item("tbtnTextZoomWidth", "Fit to Screen"),
    Item("tbtnTextZoompage", "Fit Page Width"),
    Sep(),
    Item("tbtnTextUndo", "Undo", "Ctrl+Z"),
    Item("tbtnTextRedo", "Redo"),
};
// The first string is the object name, the second the title. BuildMenus fetches FormatText by name
// to add the zoom box, and the order here is the order in which the bars get their rows.
const TMenuTable kBars[] = {
    {"HomeFont", "Standard", kStandard},
    {"FormatText", "Formatting", kFormatting},
};

// ---- Pop-up menus ----
const TMenuEntry kObjectEdit[] = {
    Item("tbtnCut", "Cut"),
    Item("tbtnCopy", "Copy"),
    Item("tbtnPaste", "Paste"),
    Sep(),
    Item("mnuObjectDelete", "Delete"),
    Item("mnuDuplicate", "Duplicate"),
};
// Each name here was used earlier in kEdit or kPage, so this menu creates no action of its own. A
// text changed here would not show, because the first entry's text stays.
const TMenuEntry kOthers[] = {
    Item("mnuLock", "Lock"),
    Item("mnuUnlock", "Unlock"),
    Item("mnuLockAll", "Lock All"),
    Item("mnuUnlockAll", "Unlock All"),
    Sep(),
    Item("mnuHide", "Hide"),
    Item("mnuUnHide", "Unhide"),
    Item("mnuHideAll", "Hide All"),
    Item("mnuUnhideAll", "Unhide All"),
    Sep(),
    Item("mnuGroup", "Group"),
    Item("mnuUnGroup", "Ungroup"),
    Sep(),
    Item("mnuResizeAllObjectText", "Resize All Object or Text"),
};
const TMenuEntry kViewPopup[] = {
    Item("mnuZoomWidth", "Fit to Screen"),
    Item("mnuZoomPage", "Fit Page Width"),
    Item("mnuActualPixels", "Actual Pixels"),
    Sep(),
    Toggle("mnuGrid", "Grid"),
};
// mnuAlign is the very menu already built under Edit, hung here a second time and not refilled.
// mnuCancelPlacement is first made here, and an enable group needs it, so the groups cannot be
// linked before the pop-ups are built.
const TMenuEntry kPopupObject[] = {
    Sub("mnuObjectEdit", "Edit", kObjectEdit),
    Sub("mnuObjectControl", "Position", kArrange),
    Sub("mnuAlign", "Align", kAlign),
    Sub("mnuOthers", "Others", kOthers),
    Sub("mnuViewPopup", "View", kViewPopup),
    Sep(),
    Item("mnuCancelPlacement", "Cancel Placement"),
};
// The names repeat those of kPage, and mnuExportFullColorLogo that of kFile. Because the toggle is
// one action, the check mark of mnuAutomaticThumbnail is the same in the menu and in the pop-up.
const TMenuEntry kPopupPages[] = {
    Item("mnuAddPageEnd", "Add New Canvas to Project"),
    Item("mnuAddPageCurrentLocation", "Add New Canvas At Current Location"),
    Sep(),
    Item("mnuResizeCanvas", "Resize Canvas"),
    Item("mnuEditPageName", "Edit Canvas Name..."),
    Item("mnuDeletePage", "Delete Selected Canvas"),
    Sep(),
    Item("mnuPreviousPage", "Previous Canvas"),
    Item("mnuNextPage", "Next Canvas"),
    Sep(),
    Toggle("mnuAutomaticThumbnail", "Automatic Thumbnail Update"),
    Sep(),
    Item("mnuExportFullColorLogo", "Export Full Color Logo..."),
};
// BuildMenus passes an empty title for these and does not read the second string.
const TMenuTable kPopups[] = {
    {"popupObject", "", kPopupObject},
    {"popupPages", "", kPopupPages},
};

// ---- Ribbon drop-down menus ----
const TMenuEntry kLockMenu[] = {
    Item("Lock1", "Lock"),
    Item("Unlock1", "Unlock"),
    Item("LockAll1", "Lock All"),
    Item("UnlockAll1", "Unlock All"),
};
// The 1 at the end keeps these names apart from the mnu actions. Hide1 and mnuHide are separate
// objects, and no ribbon action is in an enable group, so their enabled states are not linked
// here.
const TMenuEntry kHideMenu[] = {
    Item("Hide1", "Hide"),
    Item("Unhide1", "Unhide"),
    Item("HideAll1", "Hide All"),
    Item("UnhideAll1", "Unhide All"),
};
const TMenuEntry kFrontMenu[] = {
    Item("BringtoFront1", "Bring to Front"),
    Item("BringCloser1Layer1", "Bring Closer 1 Layer"),
};
const TMenuEntry kBackMenu[] = {
    Item("SendBack1", "Send Back"),
    Item("SendBack1Layer1", "Send Back 1Layer"),
};
const TMenuEntry kAlignMenu[] = {
    Item("op1", "Top"),
    Item("Bottom1", "Bottom"),
    Item("Left1", "Left"),
    Item("right1", "Right"),
    Item("AbsoluteCenter1", "Absolute Center"),
    Item("VerticalCenter1", "Vertical Center"),
    Item("HorizontalCenter1", "Horizontal Center"),
    Item("VerticalSpacing1", "Vertical Spacing"),
    Item("HorizontalSpacing1", "Horizontal Spacing"),
    Sep(),
    Item("AdvancedAlignment1", "Advanced Alignment"),
};
const TMenuEntry kColorMenu[] = {
    Item("AdvPopupMenuColorSolid", "Solid"),
    Item("AdvPopupMenuColorHSL", "Hue/Saturation/Lightness"),
    Item("AdvPopupMenuColorPicture", "Fill With Picture"),
    Item("AdvPopupMenuColorGradient", "Gradient"),
    Item("AdvPopupMenuColorBrightness", "Brightness/Contrast"),
    Item("AdvPopupMenuColorPicker", "Color Picker"),
};
const TMenuEntry kEffectMenu[] = {
    Item("AdvPMEffectSelectShadow", "Shadow"),     Item("AdvPMEffectSelectFrame", "Frame"),
    Item("AdvPMEffectSelectBlur", "Blur"),         Item("AdvPMEffectSelectEmboss", "Emboss"),
    Item("AdvPMEffectSelectMask", "Polygon Mask"), Item("AdvPMEffectSelectSepia", "Sepia"),
};
const TMenuEntry kObjectMenu[] = {
    Item("mnuDownloadObjects", "Download objects from server"),
};
// The outer string names the button, the inner braces hold the menu's name, title and entries.
// Swapping the two names would still compile, but each lookup would then ask for the wrong object.
const TRibbonMenu kRibbonMenus[] = {
    {"AdvGlowMenuButtonLock", {"AdvPopupMenuLock", "", kLockMenu}},
    {"AdvGlowMenuButtonHide", {"AdvPopupMenuHide", "", kHideMenu}},
    {"AdvGlowMenuButtonFront", {"AdvPopupMenuFront", "", kFrontMenu}},
    {"AdvGlowMenuButtonBack", {"AdvPopupMenuBack", "", kBackMenu}},
    {"AdvGlowMenuButton3", {"AdvPopupMenuAlign", "", kAlignMenu}},
    {"ColorButton", {"AdvPopupMenuColor", "", kColorMenu}},
    {"AdvGMbChooseEffect", {"AdvPMEffectSelect", "", kEffectMenu}},
    {"AdvGlowButtonObject", {"AdvPopupMenuObject", "", kObjectMenu}},
};

// ---- Enable groups ----
#define FRESCOLA_GROUP(name, ...) constexpr std::array<const char*, 2> name = {__VA_ARGS__};
// A group is two names, the menu's action first and the bar's second; leaving one out would put a
// null name in its place. Some table must build both, because LinkEnableGroups fetches them
// without asking whether they exist. A new group takes effect once it is also listed in kGroups.
FRESCOLA_GROUP(gClose, "mnuClose", "tbtnClose")
FRESCOLA_GROUP(gOpen, "mnuOpenLogo", "tbtnOpen")
FRESCOLA_GROUP(gSave, "mnuSave", "tbtnSave")
FRESCOLA_GROUP(gSaveAs, "mnuSaveAs", "tbtnSaveAs")
FRESCOLA_GROUP(gUndo, "mnuUndo", "tbtnUndo")
FRESCOLA_GROUP(gRedo, "mnuRedo", "tbtnRedo")
FRESCOLA_GROUP(gCut, "mnuCut", "tbtnCut")
FRESCOLA_GROUP(gCopy, "mnuCopy", "tbtnCopy")
FRESCOLA_GROUP(gPaste, "mnuPaste", "tbtnPaste")
FRESCOLA_GROUP(gLock, "mnuLock", "tbtnLock")
FRESCOLA_GROUP(gUnlock, "mnuUnlock", "tbtnUnlock")
FRESCOLA_GROUP(gLockAll, "mnuLockAll", "tbtnLockAll")
FRESCOLA_GROUP(gUnlockAll, "mnuUnlockAll", "tbtnUnlockAll")
FRESCOLA_GROUP(gHide, "mnuHide", "tbtnHide")
FRESCOLA_GROUP(gUnhide, "mnuUnHide", "tbtnUnhide")
FRESCOLA_GROUP(gHideAll, "mnuHideAll", "tbtnHideAll")
FRESCOLA_GROUP(gUnhideAll, "mnuUnhideAll", "tbtnUnhideAll")
FRESCOLA_GROUP(gGroup, "mnuGroup", "tbtnGroup")
FRESCOLA_GROUP(gUngroup, "mnuUnGroup", "tbtnUngroup")
FRESCOLA_GROUP(gFront, "mnuBringToFront", "tbtnBringToFront")
FRESCOLA_GROUP(gCloser, "mnuBringToClose", "tbtnBringCloser")
FRESCOLA_GROUP(gBack, "mnuSendToBack", "tbtnSendToBack")
FRESCOLA_GROUP(gFarther, "mnuSendToFarther", "tbtnSendFarther")
FRESCOLA_GROUP(gTop, "mnuTop", "tbtnAlignTops")
FRESCOLA_GROUP(gBottom, "mnuBottom", "tbtnAlignBottoms")
FRESCOLA_GROUP(gLeft, "mnuLeft", "tbtnAlignLefts")
FRESCOLA_GROUP(gRight, "mnuRight", "tbtnAlignRights")
FRESCOLA_GROUP(gCenter, "mnuAbsoluteCenter", "tbtnAlignCenter")
FRESCOLA_GROUP(gVCenter, "mnuVerticalCenter", "tbtnAlignVerticalCenter")
FRESCOLA_GROUP(gHCenter, "mnuHorizondalCenter", "tbtnAlignHorrizondalCenter")
FRESCOLA_GROUP(gVSpacing, "mnuVerticalSpacing", "tbtnAlignVerticalSpacing")
FRESCOLA_GROUP(gHSpacing, "mnuHorizontalSpacing", "tbtnAlignHorizontalSpacing")
FRESCOLA_GROUP(gZoomIn, "mnuZoomIn", "tbtnZoomIn")
FRESCOLA_GROUP(gZoomOut, "mnuZoomOut", "tbtnZoomOut")
FRESCOLA_GROUP(gZoomWidth, "mnuZoomWidth", "tbtnZoomWidth")
FRESCOLA_GROUP(gZoomPage, "mnuZoomPage", "tbtnZoomPage")
FRESCOLA_GROUP(gCancel, "mnuCancelPlacement", "tbtnCancelPlacement")
#undef FRESCOLA_GROUP

const std::span<const char* const> kGroups[] = {
    gClose,     gOpen,    gSave,      gSaveAs,   gUndo,      gRedo,    gCut,      gCopy,
    gPaste,     gLock,    gUnlock,    gLockAll,  gUnlockAll, gHide,    gUnhide,   gHideAll,
    gUnhideAll, gGroup,   gUngroup,   gFront,    gCloser,    gBack,    gFarther,  gTop,
    gBottom,    gLeft,    gRight,     gCenter,   gVCenter,   gHCenter, gVSpacing, gHSpacing,
    gZoomIn,    gZoomOut, gZoomWidth, gZoomPage, gCancel,
};

} // namespace

// This and the functions below return views of static arrays, so nothing is copied and the spans
// stay valid as long as the program runs.
std::span<const TMenuTable> ClassicMenus()
{
    return kClassic;
}

// Read before the pop-ups: kObjectEdit reuses tbtnCut, tbtnCopy and tbtnPaste, which are made from
// these tables.
std::span<const TMenuTable> ClassicToolBars()
{
    return kBars;
}

std::span<const TMenuTable> PopupMenus()
{
    return kPopups;
}

// No entry name here occurs in the other tables, so these menus bring their own actions.
std::span<const TRibbonMenu> RibbonMenus()
{
    return kRibbonMenus;
}

// A span of spans: the outer one covers the list, the inner ones the names of a pair.
// LinkEnableGroups would also take longer groups and link each member with the others in both
// directions.
std::span<const std::span<const char* const>> EnableGroups()
{
    return kGroups;
}
