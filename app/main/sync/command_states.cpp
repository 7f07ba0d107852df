/*
 * Brings the commands, the Info panel, the zoom boxes and the canvas colour buttons into line with
 * the open document. RefreshCommandStates reads the page, selection and shape counts once, first
 * sets what also has a meaning with no page open, and goes on to the Info panel and the selection
 * commands only when there is a current page. Controls and actions are looked up by name through
 * the main context on each call, so no pointer to them is kept here. The focused shape in the
 * context is also updated on the way, since the text and flip commands at the end depend on it.
 */
#include "app/main/sync/command_states.h"

#include "app/main/main_context.h"
#include "app/main/main_status_bar.h"
#include "app/main/ribbon/app_menus.h"
#include "app/main/sync/shape_classes.h"
#include "app/services/app_state.h"
#include "app/services/canvas_settings.h"
#include "app/services/small_services.h"
#include "app/widgets/color_picker_button.h"
#include "engine/document/dtp_document.h"
#include "platform/numtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// The Info panel counts these as objects. UpdateInfoPanel tests this list before
// shapes::kTextClasses, so a class named in both would count as an object, and one named in
// neither is left out of both numbers.
const std::initializer_list<const char*> kObjectClasses = {
    "TdtpRectangleShape", "TdtpRoundRectShape", "TdtpFreehandShape", "TdtpLineShape",
    "TdtpTriangleShape",  "TdtpPentagonShape",  "TdtpStarShape",     "TdtpRhombusShape",
    "TdtpTrapezoidShape", "TdtpBitmapShape",    "TdtpSnapBitmap",    "TdtpExposedMetafile",
    "TdtpEllipseShape",   "TdtpGroupShape"};
// Decides when the font style and text alignment commands can be used. The Info panel counts texts
// by shapes::kTextClasses instead, so a new text class has to be considered for both lists.
const std::initializer_list<const char*> kTextFormatClasses = {
    "TdtpTextShape", "TdtpProjectiveText", "TdtpPolygonText", "TdtpCurvedText",
    "TdtpWavyText",  "TdtpMemoShape",      "TdtpOutLineText"};

// Millimetres rounded to two decimals in the shortest form ("127", "76.2").
QString Millimetres(double value)
{
    // Scaling by 100 before rounding keeps two decimals: 126.996 becomes 12699.6, then 12700, and
    // is shown as 127.
    return plat::FloatToText(std::nearbyint(value * 100) / 100);
}

// The zoom is rounded to a whole number for display only: 66.7 reads "67%", while the limits in
// UpdateZoomCommands are tested on the unrounded value.
QString ZoomText(double percent)
{
    return QString::number(plat::RoundInt(percent)) + '%';
}

} // namespace

// The order matters in two places: the focused shape is set from the selection before the text
// commands ask for it, and the steps that can do without a page come before the test for one. Page
// indexes count from 0, so with three pages the next page command goes off at index 2 and the
// previous page command at index 0.
void TCommandStates::RefreshCommandStates()
{
    svc::TWaitCursor wait;
    TdtpDocument& document = FContext.Document();
    const int pages = document.PageCount();
    const int selected = document.GetSelectionCount();
    const int shapes = document.GetShapeCount();
    auto set = [this](std::initializer_list<const char*> names, bool enabled) {
        for (const char* name : names)
            FContext.Action(QString::fromLatin1(name))->setEnabled(enabled);
    };
    // 1.
    if (selected >= 1)
        FContext.SetFocusedShape(document.GetSelection(0));
    // 2.
    if (SetStatusFile) {
        const svc::TItemObject& info = svc::AppState().ProjectInfo;
        const QString& file = svc::AppState().CurrentFileName;
        // An empty file name stands for a project that has not been saved yet; the panels then
        // show their captions without values. UpdateInfoPanel uses the same test.
        if (file.isEmpty()) {
            SetStatusFile(QStringLiteral("File not saved..."), QStringLiteral("Last save Date :"),
                          QStringLiteral("Time :"));
        } else {
            SetStatusFile(file, LastSaveDateText(info.LastSaveDate), LastSaveTimeText(info.LastSaveDate));
        }
    }
    // 3.
    set({"mnuClose", "tbtnClose", "mnuPrint", "mnuSaveAs", "tbtnSaveAs", "mnuSaveTemplate", "mnuImportImage",
         "mnuImportCustomGraphic", "mnuImportMetafiles", "mnuExportFullColorLogo", "mnuExportBlackAndWhite",
         "mnuExportGreyScale"},
        pages > 0);
    // Their twins on the ribbon and in the application menu, and the ribbon's page commands. A save
    // without a page would write an empty project over the one just closed.
    for (const char* name :
         {"AdvShapeButton4", "AdvShapeButton5", "AdvShapeButton6", "AdvGBtnEditName", "AdvGlowButton14",
          "AdvGBtnResize", "AdvGBtnDelete", "AdvGBtnPrevious", "AdvGBtnNext"})
        FContext.Control<QWidget>(QString::fromLatin1(name))->setEnabled(pages > 0);
    auto* menu = FContext.Control<TAppMenu>(QStringLiteral("AdvPreviewMainMenu"));
    // Save .. Close and Save As Template; New and Open stay.
    for (int item = 2; item < TAppMenu::kItemCount; ++item)
        menu->Item(item)->setEnabled(pages > 0);
    set({"tbtnSave", "mnuSave"}, document.Modified());
    // UpdateZoomCommands turns the page and width zooms on without looking for a page, so it is
    // called only when there is one. Without pages all eight zoom commands go off here.
    if (pages > 0)
        UpdateZoomCommands();
    else
        set({"mnuZoomWidth", "tbtnZoomWidth", "mnuZoomPage", "tbtnZoomPage", "mnuZoomIn", "tbtnZoomIn",
             "mnuZoomOut", "tbtnZoomOut"},
            false);
    // Written with or without a page. UpdateZoomCommands fills a different box, AdvcbZoom.
    FContext.Control<QComboBox>(QStringLiteral("cmbZoom"))->setEditText(ZoomText(document.ZoomPercent()));
    FContext.Action(QStringLiteral("mnuGrid"))->setEnabled(pages > 0);
    // This call and the next stand before the test for a current page because both can do without
    // one: the switches read a document setting, and ShowCanvasColors checks for a null page
    // itself.
    ShowBackgroundSwitches();
    ShowCanvasColors();
    set({"mnuUndo", "tbtnUndo", "mnuRevert"}, document.UndoCount() > 0);
    set({"mnuRedo", "tbtnRedo"}, document.RedoCount() > 0);
    set({"mnuLock", "tbtnLock", "mnuUnlock", "tbtnUnlock", "mnuHide", "tbtnHide", "mnuUnHide", "tbtnUnhide"},
        selected >= 1);
    set({"mnuLockAll", "tbtnLockAll", "mnuUnlockAll", "tbtnUnlockAll", "mnuHideAll", "tbtnHideAll",
         "mnuUnhideAll", "tbtnUnhideAll"},
        shapes > 0);
    // 4.
    TdtpPage* page = document.GetCurrentPage();
    // UpdateInfoPanel uses the current page without checking it, so this return must stay ahead of
    // that call.
    if (!page) {
        ClearInfoPanel();
        return;
    }
    // 5.
    UpdateInfoPanel();
    set({"tbtnGroup",
         "mnuGroup",
         "tbtnAlignTops",
         "tbtnAlignHorrizondalCenter",
         "tbtnAlignVerticalCenter",
         "tbtnAlignBottoms",
         "tbtnAlignCenter",
         "tbtnAlignRights",
         "tbtnAlignLefts",
         "tbtnAlignVerticalSpacing",
         "tbtnAlignHorizontalSpacing",
         "mnuTop",
         "mnuBottom",
         "mnuLeft",
         "mnuRight",
         "mnuAbsoluteCenter",
         "mnuVerticalCenter",
         "mnuHorizondalCenter",
         "mnuVerticalSpacing",
         "mnuHorizontalSpacing"},
        selected > 1);
    // Ungroup needs exactly one selected shape, and that shape must itself be a group. The
    // stacking commands need at least one shape outside the selection to move past: two of three
    // selected leaves them on, three of three turns them off.
    TdtpShape* first = document.GetSelection(0);
    set({"tbtnUngroup", "mnuUnGroup"},
        selected == 1 && first && first->ClassName() == QLatin1String("TdtpGroupShape"));
    set({"tbtnBringToFront", "tbtnBringCloser", "tbtnSendToBack", "tbtnSendFarther", "mnuBringToClose",
         "mnuBringToFront", "mnuSendToBack", "mnuSendToFarther"},
        selected >= 1 && selected < shapes);
    set({"mnuCut", "tbtnCut", "mnuCopy", "tbtnCopy", "mnuObjectDelete", "mnuDuplicate"}, selected >= 1);
    set({"mnuPaste", "tbtnPaste"}, document.CanPaste());
    set({"mnuSelectAll"}, shapes > 0);
    set({"mnuResizeAllObjectText"}, shapes > 1);
    set({"mnuNextPage"}, document.CurrentPageIndex() < pages - 1);
    set({"mnuPreviousPage"}, document.CurrentPageIndex() > 0);
    set({"mnuEditPageName", "mnuResizeCanvas", "mnuCanvasBackground", "mnuAddPageEnd",
         "mnuAddPageCurrentLocation", "mnuDeletePage"},
        pages > 0);
    FContext.Control<QWidget>(QStringLiteral("btnAddLayer"))->setEnabled(pages > 0);
    for (const char* name : {"tbarOpacityCommon", "btnDeleteLayer", "btnMoveDown", "btnMoveUp"})
        FContext.Control<QWidget>(QString::fromLatin1(name))->setEnabled(selected >= 1);
    for (const char* name : {"chkAllLayer", "btnAllVisible", "btnAllLock"})
        FContext.Control<QWidget>(QString::fromLatin1(name))->setEnabled(shapes > 0);
    // The context can hold a focused shape while nothing is selected, as step 1 sets it only for a
    // selection. That is why the commands below test the selection count as well as the pointer.
    TdtpShape* focused = FContext.FocusedShape();
    set({"tbtnBold", "tbtnItalics", "tbtnUnderline", "tbtnStrikeout", "tbtnTextAlignRight",
         "tbtnTextAlignCenter", "tbtnTextAlignleft"},
        selected >= 1 && focused && shapes::IsExactly(focused, kTextFormatClasses));
    set({"tbtnHorizondalFlip", "tbtnVerticalFlip"}, selected >= 1 && focused);
}

// Needs a current page; RefreshCommandStates has checked for it. The position labels are not
// written here, as they follow the mouse in TDocumentEvents::MouseMove.
void TCommandStates::UpdateInfoPanel()
{
    TdtpDocument& document = FContext.Document();
    TdtpPage* page = document.GetCurrentPage();
    int objects = 0, texts = 0;
    for (int i = 0; i < page->GetShapeCount(); ++i) {
        const TdtpShape* shape = page->GetShapes(i);
        if (shapes::IsExactly(shape, kObjectClasses))
            ++objects;
        else if (shapes::IsExactly(shape, shapes::kTextClasses))
            ++texts;
    }
    auto label = [this](const char* name) { return FContext.Control<QLabel>(QString::fromLatin1(name)); };
    label("lblNoOfObjectValue")->setText(QString::number(objects));
    label("lblNoofTextsValue")->setText(QString::number(texts));
    // A page 127 mm wide and 76.2 mm high reads "127 X 76.2 Mm".
    label("lblCanvasSizeValue")
        ->setText(Millimetres(page->DocWidth()) + " X " + Millimetres(page->DocHeight()) + " Mm");
    label("lblResolutionValue")->setText(QString::number(plat::RoundInt(document.RenderDPI())) + " DPI");
    // "yes" means that the project has a file name, not that its latest changes are in the file.
    // Unsaved changes show in the Save command, which follows Modified().
    label("lblWorkingFileSavedValue")
        ->setText(svc::AppState().CurrentFileName.isEmpty() ? QStringLiteral("No") : QStringLiteral("yes"));
}

// The position labels are cleared too, because MouseMove returns early without a page and would
// leave the last position standing.
void TCommandStates::ClearInfoPanel()
{
    for (const char* name : {"lblNoOfObjectValue", "lblNoofTextsValue", "lblCanvasSizeValue",
                             "lblResolutionValue", "lblPositionX", "lblPositionY"})
        FContext.Control<QLabel>(QString::fromLatin1(name))->clear();
    FContext.Control<QLabel>(QStringLiteral("lblWorkingFileSavedValue"))->setText(QStringLiteral("No"));
}

// Both boxes are derived from the one HelperMethod setting, so they can't both be checked; a value
// other than hmPattern and hmGrid clears both.
void TCommandStates::ShowBackgroundSwitches()
{
    const TdtpHelperMethodType helper = FContext.Document().Settings().HelperMethod;
    for (const auto& [name, on] :
         {std::pair{"ChkTransparent", helper == hmPattern}, {"chkShwGrid", helper == hmGrid}}) {
        auto* box = FContext.Control<QCheckBox>(QString::fromLatin1(name));
        // Blocks the box only for this pass of the loop; its signals work again before the next
        // box is handled.
        const QSignalBlocker quiet(box);
        box->setChecked(on);
    }
    QAction* grid = FContext.Action(QStringLiteral("mnuGrid"));
    const QSignalBlocker quiet(grid);
    grid->setChecked(helper == hmGrid);
}

void TCommandStates::ShowCanvasColors()
{
    // Shown quietly: their change events would write the colours back into the canvas.
    TdtpDocument& document = FContext.Document();
    const auto show = [this](const char* name, TColor color) {
        auto* button = FContext.Control<TColorPickerButton>(QString::fromLatin1(name));
        const QSignalBlocker quiet(button);
        button->SetSelectionColor(color);
    };
    // Without a page the picker keeps the colour it last showed and is disabled below. The window
    // colour belongs to the document's settings and is shown either way.
    TdtpPage* page = document.GetCurrentPage();
    if (page)
        show("cpbPicker1", page->PageColor());
    // The page's colour is chosen while the page shows it: not under the checker board of a
    // transparent page or under a picture. The page's pick button follows this one.
    FContext.Control<QWidget>(QStringLiteral("cpbPicker1"))
        ->setEnabled(page && !svc::TransparentBackground(document) && !page->HasBackgroundPicture());
    show("cpbWindowColor", document.Settings().Color);
}

// The limits are 10 and 1000 percent, both included: at 1000 zooming in goes off while zooming out
// stays on, and at 10 it is the other way round. A zoom of 999.6 reads "1000%" but can still be
// raised. An exception leaves the controls not yet reached as they were.
void TCommandStates::UpdateZoomCommands()
{
    try {
        const double z = FContext.Document().ZoomPercent();
        for (const char* name : {"mnuZoomIn", "tbtnZoomIn"})
            FContext.Action(QString::fromLatin1(name))->setEnabled(!(z >= 1000));
        for (const char* name : {"mnuZoomOut", "tbtnZoomOut"})
            FContext.Action(QString::fromLatin1(name))->setEnabled(!(z <= 10));
        FContext.Control<QComboBox>(QStringLiteral("AdvcbZoom"))->setEditText(ZoomText(z));
        for (const char* name : {"mnuZoomWidth", "tbtnZoomWidth", "mnuZoomPage", "tbtnZoomPage"})
            FContext.Action(QString::fromLatin1(name))->setEnabled(true);
    } catch (...) {
    }
}
