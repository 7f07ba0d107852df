/*
 * Connects menu items, buttons and canvas keys to operations on the current page's shapes. Nearly
 * every command runs its work through Arrange, which wraps it in Quietly and then fires
 * AfterChange so that the window follows. Locking and hiding go through ForShapes instead, which
 * refreshes the tools, panels and command states directly. Bind attaches the handlers, and these
 * keep a pointer to this object, so it has to outlive the controls and the canvas that call them.
 * Keyboard shortcuts end in the same methods as the buttons, apart from the arrow keys, which have
 * their own move and resize code.
 */
#include "app/main/commands/edit_commands.h"

#include "app/dialogs/histogram/frm_histogram.h"
#include "app/main/commands/command_binding.h"
#include "app/main/commands/command_services.h"
#include "app/main/main_context.h"
#include "app/main/panels/dock_panel.h"
#include "app/main/sync/shape_names.h"
#include "app/main/sync/tool_scopes.h"
#include "app/services/form_support.h"
#include "app/services/outside_world.h"
#include "app/services/routines/selection_routines.h"
#include "app/services/routines/selection_update.h"
#include "app/services/routines/shape_factory.h"
#include "app/services/small_services.h"
#include "engine/document/dtp_document.h"
#include "engine/page/dtp_page.h"
#include "engine/text/dtp_curved_text.h"
#include "engine/text/dtp_memo_shape.h"
#include "engine/text/dtp_polygon_text.h"
#include "engine/text/dtp_projective_text.h"
#include "engine/text/dtp_wavy_text.h"
#include "platform/key_translation.h"
#include "platform/numtext.h"

#include <QMainWindow>
#include <QSpinBox>
#include <QToolButton>
#include <cmath>

namespace cmd {
namespace {

// Upper limit given to a new group's width and height in Group().
constexpr float kShapeSizeLimit = 200;

// Texts whose layout follows their size: a size change lays them out again.
bool IsLaidOutText(const TdtpShape& shape)
{
    return dynamic_cast<const TdtpTextShape*>(&shape) || dynamic_cast<const TdtpCurvedText*>(&shape) ||
           dynamic_cast<const TdtpProjectiveText*>(&shape) || dynamic_cast<const TdtpWavyText*>(&shape) ||
           dynamic_cast<const TdtpOutLineText*>(&shape);
}

} // namespace

// Both arguments are kept as references, so they must outlive this object.
TEditCommands::TEditCommands(IMainContext& context, TShapeNames& names) : FContext(context), FNames(names) {}

void TEditCommands::Refreshed()
{
    // The callback is optional; without one the command still does its work and nothing is
    // refreshed here.
    if (AfterChange)
        AfterChange();
}

void TEditCommands::Bind()
{
    IMainContext& c = FContext;
    TdtpDocument& d = c.Document();
    // Turns a parameterless document operation into a handler. The member pointer is copied into
    // the handler, which is called long after Bind has returned, and the document is asked for
    // again on each run.
    const auto arrange = [this](void (TdtpDocument::*op)()) {
        return [this, op] { Arrange([this, op] { (FContext.Document().*op)(); }); };
    };
    BindCommand(c, {"mnuUndo", "tbtnUndo", "AdvGlowButtonUndo"}, [this] { Undo(); });
    BindCommand(c, {"mnuRedo", "tbtnRedo", "AdvGlowButtonRedo"}, [this] { Redo(); });
    BindCommand(c, {"mnuCut", "tbtnCut", "AdvGlowButtonCut"}, [this] { Cut(); });
    BindCommand(c, {"mnuCopy", "tbtnCopy", "AdvGlowButtonCopy"}, [this] { Copy(); });
    BindCommand(c, {"mnuPaste", "tbtnPaste", "AdvGlowButtonPaste"}, [this] { Paste(); });
    // The object tools' and the text container's twins are bound with their tool panels.
    BindCommand(c, {"mnuObjectDelete", "AdvGlowButtonDelete"}, [this] { Delete(); });
    BindCommand(c, {"mnuDuplicate", "AdvGlowButtonClone"}, [this] { Duplicate(); });
    BindCommand(c, {"mnuSelectAll", "AdvGlowButtonSelect"}, [this] { SelectAll(); });
    BindCommand(c, {"mnuLock", "tbtnLock", "Lock1"}, [this] { SetLocked(false, true); });
    BindCommand(c, {"mnuUnlock", "tbtnUnlock", "Unlock1"}, [this] { SetLocked(false, false); });
    BindCommand(c, {"mnuLockAll", "tbtnLockAll", "LockAll1"}, [this] { SetLocked(true, true); });
    BindCommand(c, {"mnuUnlockAll", "tbtnUnlockAll", "UnlockAll1"}, [this] { SetLocked(true, false); });
    BindCommand(c, {"mnuHide", "tbtnHide", "Hide1"}, [this] { SetHidden(false, true); });
    BindCommand(c, {"mnuUnHide", "tbtnUnhide", "Unhide1"}, [this] { SetHidden(false, false); });
    BindCommand(c, {"mnuHideAll", "tbtnHideAll", "HideAll1"}, [this] { SetHidden(true, true); });
    BindCommand(c, {"mnuUnhideAll", "tbtnUnhideAll", "UnhideAll1"}, [this] { SetHidden(true, false); });
    BindCommand(c, {"mnuGroup", "tbtnGroup", "AdvGlowButtonGroup"}, [this] { Group(); });
    BindCommand(c, {"mnuUnGroup", "tbtnUngroup", "AdvGlowButtonUGroup"}, [this] { Ungroup(); });
    BindCommand(c, {"mnuResizeAllObjectText"}, [this] { ResizeAll(); });
    BindCommand(c, {"mnuBringToFront", "tbtnBringToFront", "BringtoFront1"},
                arrange(&TdtpDocument::BringToFront));
    BindCommand(c, {"mnuBringToClose", "tbtnBringCloser", "BringCloser1Layer1"}, [this] { BringCloser(); });
    BindCommand(c, {"mnuSendToBack", "tbtnSendToBack", "SendBack1"}, arrange(&TdtpDocument::SendToBack));
    BindCommand(c, {"mnuSendToFarther", "tbtnSendFarther", "SendBack1Layer1"}, [this] { SendFarther(); });
    BindCommand(c, {"mnuTop", "tbtnAlignTops", "op1", "AdvBtnTop"}, arrange(&TdtpDocument::AlignTops));
    BindCommand(c, {"mnuBottom", "tbtnAlignBottoms", "Bottom1", "AdvBtnBottom"},
                arrange(&TdtpDocument::AlignBottoms));
    BindCommand(c, {"mnuLeft", "tbtnAlignLefts", "Left1", "AdvBtnLeft"}, arrange(&TdtpDocument::AlignLefts));
    BindCommand(c, {"mnuRight", "tbtnAlignRights", "right1", "AdvBtnRight"},
                arrange(&TdtpDocument::AlignRights));
    BindCommand(c, {"mnuAbsoluteCenter", "tbtnAlignCenter", "AbsoluteCenter1", "AdvBtnAbsoluteCenter"},
                [this] {
                    // Both alignments share one Arrange, so the window is refreshed once.
                    // Afterwards the shapes have a common centre in both directions.
                    Arrange([this] {
                        FContext.Document().AlignVerticalCenters();
                        FContext.Document().AlignHorizontalCenters();
                    });
                });
    // "Vertical Center" lines the shapes up on one vertical: one centre X.
    BindCommand(c, {"mnuVerticalCenter", "tbtnAlignVerticalCenter", "VerticalCenter1", "AdvBtnVCenter"},
                arrange(&TdtpDocument::AlignHorizontalCenters));
    BindCommand(c,
                {"mnuHorizondalCenter", "tbtnAlignHorrizondalCenter", "HorizontalCenter1", "AdvBtnHCenter"},
                arrange(&TdtpDocument::AlignVerticalCenters));
    BindCommand(c, {"HorizontalSpacing1", "mnuHorizontalSpacing", "AdvBtnHspacing"},
                arrange(&TdtpDocument::SpaceHorizontally));
    BindCommand(c, {"VerticalSpacing1", "mnuVerticalSpacing", "AdvBtnVSpacing"},
                arrange(&TdtpDocument::SpaceVertically));
    BindCommand(c, {"tbtnHorizondalFlip", "tbtnTextHorizontalFlip"}, [this] {
        Quietly([this] { svc::FlipSelectionHorizontal(FContext.Document()); });
        Refreshed();
    });
    BindCommand(c, {"tbtnVerticalFlip", "tbtnTextVertFlip"}, [this] {
        Quietly([this] { svc::FlipSelectionVertical(FContext.Document()); });
        Refreshed();
    });
    // The row number is the style number that SetFontStyle turns into a bit, so the rows must stay
    // in the order bold, italic, underline, strike-out.
    const char* const styles[4][3] = {{"tbtnBold", "tbtnBoldN", "tbtnTextBold"},
                                      {"tbtnItalics", "tbtnItalicsN", "tbtnTextitalic"},
                                      {"tbtnUnderline", "tbtnUnderlineN", "tbtnTextUnderline"},
                                      {"tbtnStrikeout", "tbtnStrikeoutN", "tbtnTextStrikeOut"}};
    for (int style = 0; style < 4; ++style)
        for (const char* name : styles[style]) {
            // The control is found once, at binding time, but its checked state is read on each
            // run. A control that is neither an action nor a button, or is not found, counts as
            // off.
            QObject* control = c.Controls().Find(QString::fromLatin1(name));
            const auto run = [this, style, control] {
                bool on = false;
                if (auto* action = qobject_cast<QAction*>(control))
                    on = action->isChecked();
                else if (auto* button = qobject_cast<QAbstractButton*>(control))
                    on = button->isChecked();
                SetFontStyle(style, on);
            };
            // Each name is bound separately because its handler reads the state of that one
            // control.
            BindCommand(c, {name}, run);
        }
    const char* const alignments[3][3] = {{"tbtnTextAlignleft", "taLeftJustifyN", "tbtnTextLeftAlign"},
                                          {"tbtnTextAlignCenter", "taCenterN", "TbtnTextCenterAlign"},
                                          {"tbtnTextAlignRight", "taRightJustifyN", "tbtnTextRightAlign"}};
    // The values passed on do not follow the row order: the centre row, k = 1, passes 2 and the
    // right row, k = 2, passes 1. The row index therefore cannot stand in for the value.
    const int alignmentValues[3] = {0, 2, 1};
    for (int k = 0; k < 3; ++k)
        for (const char* name : alignments[k])
            BindCommand(c, {name}, [this, value = alignmentValues[k]] {
                Quietly([this, value] { svc::SetSelectionTextAlignment(FContext.Document(), value); });
                Refreshed();
            });
    // Capturing c by reference is valid after Bind returns, because c is itself a reference to the
    // context and not a local object.
    BindCommand(c, {"AdvancedAlignment1", "AdvGlowMenuButton3"},
                [&c] { c.Control<TDockPanel>(QStringLiteral("DockPanelRight2"))->ShowPanel(); });
    BindCommand(c, {"mnuHistogram"}, [this] { Histogram(); });
    // The canvas hands the key over by reference, but the methods take it by value, so handling a
    // key here does not change the canvas's own copy.
    d.OnKeyDown = [this](TdtpDocument*, int& key, unsigned shift) { CanvasKeyDown(key, shift); };
    d.OnKeyUp = [this](TdtpDocument*, int& key, unsigned shift) { CanvasKeyUp(key, shift); };
}

// A return inside run leaves only the lambda. AfterChange therefore fires even when a command
// found no page or no selection and did nothing.
void TEditCommands::Arrange(const std::function<void()>& run)
{
    Quietly(run);
    Refreshed();
}

void TEditCommands::Undo()
{
    Arrange([this] { FContext.Document().Undo(); });
}

void TEditCommands::Redo()
{
    Arrange([this] { FContext.Document().Redo(); });
}

void TEditCommands::Cut()
{
    Arrange([this] { FContext.Document().CutSelection(); });
}

void TEditCommands::Copy()
{
    Arrange([this] { FContext.Document().CopySelection(); });
}

void TEditCommands::Paste()
{
    Arrange([this] {
        TdtpDocument& document = FContext.Document();
        if (!document.CanPaste())
            return;
        document.Paste();
        // The clipboard form keeps the character spacing; a size nudge lays the texts out again.
        for (TdtpShape* shape : document.SelectedShapes())
            if (dynamic_cast<TdtpProjectiveText*>(shape) || dynamic_cast<TdtpOutLineText*>(shape)) {
                // The height really has to change for a new layout, hence the step up and back: 20
                // becomes 21 and then 20 again.
                const float height = shape->DocHeight();
                shape->SetDocHeight(height + 1);
                shape->SetDocHeight(height);
            }
        KeysToPasted();
    });
}

void TEditCommands::KeysToPasted()
{
    // The pasted shapes are the selection: the canvas's keys (Delete, arrows) act on them next.
    if (FContext.Document().HasSelection())
        FContext.Document().setFocus(Qt::OtherFocusReason);
}

void TEditCommands::Delete()
{
    Arrange([this] {
        TdtpDocument& document = FContext.Document();
        if (document.GetCurrentPage() && document.HasSelection())
            document.DeleteSelection();
    });
}

void TEditCommands::Duplicate()
{
    Arrange([this] {
        TdtpDocument& document = FContext.Document();
        if (!document.GetCurrentPage() || !document.HasSelection())
            return;
        // Duplicating uses the same copy and paste calls as those two commands, so it also
        // replaces what was copied before.
        document.CopySelection();
        document.Paste();
        KeysToPasted();
    });
}

void TEditCommands::SelectAll()
{
    Arrange([this] {
        TdtpDocument& document = FContext.Document();
        TdtpPage* page = document.GetCurrentPage();
        if (!page)
            return;
        // The selection changes sit between the creation of this object and Close(), which is
        // called inside the lambda so that the update has ended before Arrange refreshes the
        // window.
        svc::TSelectionUpdate update(&document);
        for (int i = 0; i < page->GetShapeCount(); ++i)
            page->GetShapes(i)->SetSelected(true);
        update.Close();
    });
}

// Calls visit for every shape of the page, or only for the selected ones. The loop walks by index
// and reads the count anew each time, so visit may change a shape's properties but must not add,
// remove or reorder shapes.
void TEditCommands::ForShapes(bool all, const std::function<void(TdtpShape&)>& visit)
{
    Quietly([&] {
        TdtpPage* page = FContext.Document().GetCurrentPage();
        if (!page)
            return;
        for (int i = 0; i < page->GetShapeCount(); ++i)
            if (TdtpShape* shape = page->GetShapes(i); shape && (all || shape->Selected()))
                visit(*shape);
    });
    // These run even when there is no page. AfterChange is not called on this path, so whatever
    // must follow a lock or hide has to be refreshed here.
    FContext.RefreshShapeTools();
    FContext.ShowShapePanels();
    FContext.RefreshCommandStates();
}

void TEditCommands::SetLocked(bool all, bool locked)
{
    // The engine's flag has the opposite sense: locking clears the permission to select, and
    // unlocking sets it.
    ForShapes(all, [locked](TdtpShape& shape) { shape.SetAllowSelect(!locked); });
}

void TEditCommands::SetHidden(bool all, bool hidden)
{
    ForShapes(all, [hidden](TdtpShape& shape) { shape.SetVisible(!hidden); });
}

void TEditCommands::Group()
{
    Arrange([this] {
        TdtpDocument& document = FContext.Document();
        if (!document.GetCurrentPage() || !document.HasSelection())
            return;
        const svc::TWaitCursor wait;
        document.GroupSelection();
        // After grouping, the group is expected as the first selected shape. If nothing is
        // selected, there is no group to set up.
        if (document.GetSelectionCount() > 0) {
            TdtpShape* group = document.GetSelection(0);
            // Stays in force to the end of this block, covering the effect slots, the name and the
            // size limits.
            const TToolSyncPause pause;
            svc::InitEffectSlots(group);
            group->SetName(FNames.DefaultShapeName(*group));
            group->Constraints().MaxWidth = kShapeSizeLimit;
            group->Constraints().MaxHeight = kShapeSizeLimit;
        }
    });
}

void TEditCommands::Ungroup()
{
    Arrange([this] {
        if (FContext.Document().HasSelection())
            FContext.Document().UngroupSelection();
    });
}

void TEditCommands::ResizeAll()
{
    // Turns the whole page into one group. Group() works on the selection, so selecting must come
    // first; on an empty page it finds nothing selected and stops. Each step is a command of its
    // own, so AfterChange fires twice.
    SelectAll();
    Group();
}

void TEditCommands::BringCloser()
{
    Arrange([this] { FContext.Document().BringForward(); });
}

void TEditCommands::SendFarther()
{
    Arrange([this] { FContext.Document().SendBackward(); });
}

void TEditCommands::SetFontStyle(int style, bool on)
{
    Arrange([this, style, on] {
        TdtpDocument& document = FContext.Document();
        if (!document.GetCurrentPage())
            return;
        // Styles are bits in one number: style 2 gives 1 << 2 = 4. Switching it on for a text at 1
        // gives 5, and switching it off again gives 1, so the other styles of each text are kept.
        const int bit = 1 << style;
        svc::TSelectionUpdate update(&document);
        // The selection may mix shapes of different kinds; those that are not texts are passed
        // over.
        for (TdtpShape* shape : document.SelectedShapes())
            if (auto* text = dynamic_cast<TdtpTextBaseShape*>(shape))
                text->SetFontStyle(on ? (text->GetFontStyle() | bit) : (text->GetFontStyle() & ~bit));
        update.Close();
    });
}

void TEditCommands::Histogram()
{
    // Works on the focused shape, not on the whole selection, and does nothing without one. It
    // does not go through Arrange, so AfterChange is not fired.
    Quietly([this] {
        TdtpShape* shape = FContext.FocusedShape();
        if (!shape)
            return;
        TfmHistogram dialog(svc::DialogParent());
        // The shape is loaded before the dialog runs, since RunDialog returns only once the dialog
        // has been closed.
        dialog.LoadShape(shape);
        RunDialog(dialog);
    });
}

// Moves or resizes each selected shape by one step. It neither wraps itself in Quietly nor
// refreshes; CanvasKeyDown does both around it.
void TEditCommands::Nudge(int key, unsigned shift)
{
    TdtpDocument& document = FContext.Document();
    TdtpPage* page = document.GetCurrentPage();
    if (!page || !document.HasSelection())
        return;
    const bool ctrl = (shift & plat::ssCtrl) != 0, resize = (shift & plat::ssShift) != 0;
    // Shift and Ctrl both use the page's grid size. Without them the step is 1, and then the shape
    // is moved, since only Shift resizes.
    const float step = ctrl || resize ? page->GridSize() : 1.0f;
    // The limits come from the width and height boxes, so growing by keyboard stops at the largest
    // values these accept.
    const float maxWidth = FContext.Control<QSpinBox>(QStringLiteral("spinAlWidth"))->maximum();
    const float maxHeight = FContext.Control<QSpinBox>(QStringLiteral("spinAlHeight"))->maximum();
    svc::TSelectionUpdate update(&document);
    for (TdtpShape* shape : document.SelectedShapes()) {
        if (resize) {
            // The size and ratio are read before anything is set, so both new sides are computed
            // from the old state.
            const float w = shape->DocWidth(), h = shape->DocHeight();
            const float ratio = shape->AspectRatio();
            const bool keep = shape->PreserveAspect();
            // Up and Down drive the height, Left and Right the width. With the aspect kept, the
            // other side follows from the ratio, width over height: a 40 by 20 shape has ratio 2,
            // and a step of 5 makes it 30 by 15 on Up and 35 by 17.5 on Left.
            switch (key) {
            case plat::kKeyUp:
                // The new height must stay above 1, otherwise the key does nothing: at height 6
                // and step 5 the result would be exactly 1, so the shape is left as it is.
                if (h - step > 1)
                    keep ? shape->SetDocSize(ratio * (h - step), h - step) : shape->SetDocHeight(h - step);
                break;
            case plat::kKeyLeft:
                // A ratio of 0 would mean dividing by zero, so in that case only the width is
                // changed.
                if (w - step > 1)
                    keep&& ratio != 0 ? shape->SetDocSize(w - step, (w - step) / ratio)
                                      : shape->SetDocWidth(w - step);
                break;
            case plat::kKeyDown:
                // Growth that would pass a limit is dropped as a whole and not cut down to the
                // limit: at height 198, with a limit of 200 and a step of 5, the height stays 198.
                if (keep) {
                    if (w + step <= maxWidth && h + step <= maxHeight)
                        shape->SetDocSize(ratio * (h + step), h + step);
                } else if (h + step <= maxHeight) {
                    shape->SetDocHeight(h + step);
                }
                break;
            case plat::kKeyRight:
                if (keep) {
                    // With the aspect kept, a ratio of 0 leaves the shape unchanged, since the
                    // height could not be derived from it.
                    if (w + step <= maxWidth && h + step <= maxHeight && ratio != 0)
                        shape->SetDocSize(w + step, (w + step) / ratio);
                } else if (w + step <= maxWidth) {
                    shape->SetDocWidth(w + step);
                }
                break;
            default:
                break;
            }
            // A resize is finished here; without this the same key would also move the shape
            // below.
            continue;
        }
        // Ctrl moves by the grid step, plain arrows by 1 mm.
        switch (key) {
        // Vertical positions grow downwards, so Up subtracts the step and Down adds it.
        case plat::kKeyUp:
            shape->SetBoundsTop(shape->GetBoundsTop() - step);
            break;
        case plat::kKeyDown:
            shape->SetBoundsTop(shape->GetBoundsTop() + step);
            break;
        case plat::kKeyLeft:
            shape->SetBoundsLeft(shape->GetBoundsLeft() - step);
            break;
        case plat::kKeyRight:
            shape->SetBoundsLeft(shape->GetBoundsLeft() + step);
            break;
        default:
            break;
        }
    }
    update.Close();
}

void TEditCommands::CanvasKeyDown(int key, unsigned shift)
{
    // Only these three modifiers are kept, so that other bits in shift cannot upset the exact
    // comparisons below.
    const unsigned mods = shift & (plat::ssShift | plat::ssCtrl | plat::ssAlt);
    // The canvas has deleted the selection by itself; the panels follow.
    if (key == plat::kKeyDelete) {
        Refreshed();
        return;
    }
    // The range test relies on the four arrow codes lying side by side, with Left lowest and Down
    // highest. Arrows with Alt, or with Shift and Ctrl together, are not handled: they fall
    // through to the next test and end there.
    if (key >= plat::kKeyLeft && key <= plat::kKeyDown && (mods & plat::ssAlt) == 0 &&
        mods != (plat::ssShift | plat::ssCtrl)) {
        Quietly([&] { Nudge(key, mods); });
        Refreshed();
        return;
    }
    // The letter shortcuts need Ctrl alone; Ctrl+Shift+Z, for example, does nothing here.
    if (mods != plat::ssCtrl)
        return;
    if (key == 'A')
        SelectAll();
    else if (key == 'Z')
        Undo();
    else if (key == 'Y')
        Redo();
}

void TEditCommands::CanvasKeyUp(int key, unsigned shift)
{
    // Acts when V is released while Ctrl is still held; other modifiers held as well make no
    // difference.
    if (key != 'V' || (shift & plat::ssCtrl) == 0)
        return;
    Arrange([this] {
        TdtpDocument& document = FContext.Document();
        if (!document.GetCurrentPage())
            return;
        // Pasted texts keep whole-millimetre sizes and are laid out again at them.
        for (TdtpShape* shape : document.SelectedShapes())
            if (IsLaidOutText(*shape)) {
                // The target size is worked out before the shape is touched: 40.6 by 19.7 becomes
                // 41 by 20. The shape is set to 42 by 21 first, so that the final call is a real
                // size change even when the size was whole already.
                const float w = float(plat::RoundInt(shape->DocWidth()));
                const float h = float(plat::RoundInt(shape->DocHeight()));
                shape->SetDocSize(w + 1, h + 1);
                shape->SetDocSize(w, h);
            }
    });
}

} // namespace cmd
