/*
 * Connects the figure and polygon controls to the selection routines: a list or menu item inserts
 * a shape, while sliders, colour buttons and check boxes change the selected shapes.
 * BindShapeTools makes the connections, and its handlers keep a reference to the context, which
 * must therefore outlive the controls. Where several controls stand for one property, a handler
 * changes the shapes first and may then copy the value to a sister control. CanvasDoubleClick
 * stands apart: it ends an edit or a waiting insertion before the double click is handled.
 */
#include "app/main/tools/shape_tools.h"

#include "app/main/main_context.h"
#include "app/main/sync/panel_states.h"
#include "app/main/tools/tool_binding.h"
#include "app/main/tools/tool_conventions.h"
#include "app/services/routines/effect_routines.h"
#include "app/services/routines/routine_state.h"
#include "app/services/routines/selection_routines.h"
#include "app/services/routines/shape_factory.h"
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_editor.h"
#include "platform/exception.h"

#include <QListWidget>

namespace {

using namespace tools;

struct TShapeKind {
    const char* Caption;
    const char* Kind;
    const char* MenuItem;
};

// A row number in LvShapesList is used as an index here, so the order must match the list. Kind is
// the name handed to the shape factory and can differ from the caption: "Custom" places a
// "Freehand".
constexpr TShapeKind kShapeKinds[] = {
    {"Rectangle", "Rectangle", "mnuRectangle"},
    {"Rounded", "RoundRectangle", "mnuRoundedRantangle"},
    {"Line", "Line", "mnuLine"},
    {"Ellipse", "Ellipse", "mnuEllipse"},
    {"Triangle", "Triangle", "mnuTriangle"},
    {"Pentagon", "Pentagon", "mnuPentagon"},
    {"Star", "Star", "mnuStar"},
    {"Trapezoid", "Trapezoid", "mnuTrapezoid"},
    {"Rhombus", "Rhombus", "mnuRhombus"},
    {"Custom", "Freehand", "mnuCustom"},
};

// Each colour button's mirror.
struct TColorRow {
    const char* Button;
    const char* Mirror;
};

// The routine takes the star's form as a whole, so three sliders are read whichever one moved. The
// first goes over as an integer, the other two as floats.
void StarForm(IMainContext& context)
{
    svc::SetSelectionStarShape(context.Document(), Position(context, "XtbStarEdgeUnit"),
                               float(Position(context, "XTBstarouterUnit")),
                               float(Position(context, "XTBStarInnnerUnit")));
}

void InsertFromList(IMainContext& context, QListWidget& list)
{
    TdtpDocument& document = context.Document();
    // currentRow is -1 without a current item, and a list not filled from this table could be
    // longer than its ten entries, so both ends are checked. A click that deselects the item
    // inserts nothing.
    const int row = list.currentRow();
    if (!document.GetCurrentPage() || row < 0 || row >= int(std::size(kShapeKinds)) || !list.currentItem() ||
        !list.currentItem()->isSelected())
        return;
    svc::PlaceNewShape(QString::fromLatin1(kShapeKinds[row].Kind), document);
}

} // namespace

void CanvasDoubleClick(IMainContext& context)
{
    TdtpDocument& document = context.Document();
    // Checked first, so that the throw leaves the edit and the interaction mode as they were.
    if (document.IsBusy())
        throw Exception(QStringLiteral("Threading error (working already)"));
    if (document.EditedShape())
        document.EndShapeEdit(true);
    // The mode is read after the edit has ended, so the test sees the mode that is left by then.
    // Only a waiting insertion is called off; other modes stay.
    TdtpDocumentEditor& editor = document.Editor();
    if (editor.InteractionMode() == imWaitInsert)
        editor.SetInteractionMode(imIdle);
}

void BindShapeTools(IMainContext& context)
{
    auto* list = context.Control<QListWidget>(QStringLiteral("LvShapesList"));
    // A list that already has items keeps them, and they must then follow the order of
    // kShapeKinds.
    if (list->count() == 0)
        for (const TShapeKind& kind : kShapeKinds)
            list->addItem(QString::fromLatin1(kind.Caption));
    QObject::connect(list, &QListWidget::itemClicked, list,
                     [&context, list] { Quietly([&] { InsertFromList(context, *list); }); });
    for (const TShapeKind& kind : kShapeKinds) {
        // The handler gets its own copy of the name, because it runs long after this loop has
        // ended.
        const QString name = QString::fromLatin1(kind.Kind);
        OnClick(context, kind.MenuItem, [&context, name] { svc::PlaceNewShape(name, context.Document()); });
    }
    OnClick(context, "mnuImportCustomGraphic",
            [&context] { svc::ImportPicture(QStringLiteral("Picture"), context.Document()); });
    OnClick(context, "mnuImportMetafiles",
            [&context] { svc::ImportMetafile(QStringLiteral("Meta"), context.Document()); });

    // The first two buttons mirror each other. The third passes its colour to
    // CpbshapesOutlineColor but gets none back from here.
    constexpr TColorRow outlines[] = {{"CpbshapesOutlineColor", "CcbOutlineColor"},
                                      {"CcbOutlineColor", "CpbshapesOutlineColor"},
                                      {"cpbAdvTOutCol", "CpbshapesOutlineColor"}};
    // The mirror's name is captured as a pointer to a string literal, which lasts as long as the
    // program. A captured reference to row would dangle, since the table is local to this
    // function.
    for (const TColorRow& row : outlines)
        OnColor(context, row.Button, [&context, mirror = row.Mirror](TColor color) {
            svc::SetSelectionOutlineColor(context.Document(), color);
            SetColor(context, mirror, color);
        });
    // Mirrored in the same pattern as the outlines. TScreenPicker::ColourForShapes names the same
    // three buttons, so a further fill button has to be added in both places.
    constexpr TColorRow fills[] = {{"CpbshapesFillColor", "CcbFillColor"},
                                   {"CcbFillColor", "CpbshapesFillColor"},
                                   {"cpbAdvPolFillCol", "CpbshapesFillColor"}};
    for (const TColorRow& row : fills)
        OnColor(context, row.Button, [&context, mirror = row.Mirror](TColor color) {
            svc::SetSelectionFillColor(context.Document(), color);
            SetColor(context, mirror, color);
        });
    OnSlider(context, "XTBShapesOutlineWidth",
             [&context](int value) { svc::SetSelectionOutlineWidth(context.Document(), value); });
    // These two also move XTBShapesOutlineWidth, whose own handler above moves neither of them.
    for (const char* name : {"XTROutlineWidth", "XTBAdvTwidth"})
        OnSlider(context, name, [&context](int value) {
            svc::SetSelectionOutlineWidth(context.Document(), value);
            SetPosition(context, "XTBShapesOutlineWidth", value);
        });
    // One handler serves the three boxes, so the shapes and the enabled state of the outline
    // controls follow whichever box was clicked.
    OnCheckTwins(context, {"CbShapesOutline", "CbOutLine", "CbAdvTpolyOut"}, [&context](bool on) {
        svc::SetSelectionUseOutline(context.Document(), on);
        EnableControlsOf(context, TEnablingBox::PolygonOutline, on);
    });
    OnCheckTwins(context, {"CbShapesFillColor", "cbfill", "cbAdvTPolFill"}, [&context](bool on) {
        svc::SetSelectionUseFill(context.Document(), on);
        EnableControlsOf(context, TEnablingBox::PolygonFill, on);
    });
    OnSlider(context, "XTRFillOpacity",
             [&context](int value) { svc::SetSelectionFillAlpha(context.Document(), value); });
    // The copies run one way, from XTBPolFillOpac to XTBShapesfillOpacity to XTRFillOpacity. A
    // copy back would close a loop between the handlers.
    OnSlider(context, "XTBShapesfillOpacity", [&context](int value) {
        svc::SetSelectionFillAlpha(context.Document(), value);
        SetPosition(context, "XTRFillOpacity", value);
    });
    OnSlider(context, "XTBPolFillOpac", [&context](int value) {
        svc::SetSelectionFillAlpha(context.Document(), value);
        SetPosition(context, "XTBShapesfillOpacity", value);
    });
    OnClick(context, "AdvGBSolid2Apply", [&context] {
        // The baselines are recorded before the bar is applied. Apply and Cancel must name the
        // same slot, or Cancel would work on another effect than the one applied.
        RecordPolygonBaselines(context.Document().SelectedShapes());
        ApplyBar(context, svc::kSlotFillGradient);
    });
    OnClick(context, "AdvGBSolid2Cancel",
            [&context] { CancelBar(context, svc::kSlotFillGradient, TRestore::Polygon); });

    // From here to the corner sliders each property has a single slider, so nothing is copied to a
    // sister control.
    OnSlider(context, "XTBlinewidth",
             [&context](int value) { svc::SetSelectionLineWidth(context.Document(), value); });
    OnSlider(context, "XTBArrowOneWidth",
             [&context](int value) { svc::SetSelectionStartArrowWidth(context.Document(), value); });
    OnSlider(context, "XTBArrowOneLenght",
             [&context](int value) { svc::SetSelectionStartArrowLength(context.Document(), value); });
    OnSlider(context, "XTBArrowTwoWidth",
             [&context](int value) { svc::SetSelectionEndArrowWidth(context.Document(), value); });
    OnSlider(context, "XTBArrowTwoLength",
             [&context](int value) { svc::SetSelectionEndArrowLength(context.Document(), value); });
    OnSlider(context, "XTBCornerWidth",
             [&context](int value) { svc::SetSelectionCornerWidth(context.Document(), value); });
    OnSlider(context, "XTBCornerHeight",
             [&context](int value) { svc::SetSelectionCornerHeight(context.Document(), value); });
    // The moved slider's value is ignored, because StarForm reads the positions itself.
    for (const char* name : {"XtbStarEdgeUnit", "XTBstarouterUnit", "XTBStarInnnerUnit"})
        OnSlider(context, name, [&context](int) { StarForm(context); });
}
