// Who may run each routine: none of them while the tool panels load or without a selection, except
// the three whose guard differs; each changes the selection when it runs.
#include "app/services/routines/effect_routines.h"
#include "app/services/routines/selection_routines.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_line_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_round_rect_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/text/dtp_memo_shape.h"
#include "engine/text/dtp_wavy_text.h"
#include "tests/app/services/routines/routines_test_support.h"

#include <functional>

namespace {

using routinetest::RoutinesTest;
using TRoutine = std::function<void(TdtpDocument&)>;

// Runs each routine of a table under three conditions and compares the shapes' XML text before and
// after, so a routine counts as having run when the saved form of some shape differs. A row wraps
// one routine in a callable that needs only the document, with its arguments fixed inside. The
// test builds fresh shapes for a row and tries the routine while the tool panels load, then
// without a selection, then with one. A new routine needs a row here, and also a shape in
// AddEveryKind that it can change.
struct Row {
    const char* name;
    TRoutine run;
    // True for a routine that must change the shapes even while ShapeToolsLoading is set. Rows
    // that leave it out get false, so only the two flips and the text alignment state it.
    bool runsWhileLoading = false;
};

// Every routine with a value that differs from what new shapes have.
const std::vector<Row>& Routines()
{
    using namespace svc;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A row whose value equals what the shapes already have would fail the check with a
    // selection, because the XML text would stay the same.
    static const std::vector<Row> rows = {
        {"LeftTop", [](TdtpDocument& d) { SetSelectionLeftTop(d, 3, 4); }},
        {"Width", [](TdtpDocument& d) { SetSelectionWidth(d, 33); }},
        {"Height", [](TdtpDocument& d) { SetSelectionHeight(d, 44); }},
        {"Rotation", [](TdtpDocument& d) { SetSelectionRotation(d, 90); }},
        {"FlipVertical", [](TdtpDocument& d) { FlipSelectionVertical(d); }, true},
        {"FlipHorizontal", [](TdtpDocument& d) { FlipSelectionHorizontal(d); }, true},
        {"PreserveAspect", [](TdtpDocument& d) { ToggleSelectionPreserveAspect(d); }},
        {"MasterAlpha", [](TdtpDocument& d) { SetSelectionMasterAlpha(d, 100); }},
        {"FillAlpha", [](TdtpDocument& d) { SetSelectionFillAlpha(d, 100); }},
        {"UseFill", [](TdtpDocument& d) { SetSelectionUseFill(d, false); }},
        {"UseOutline", [](TdtpDocument& d) { SetSelectionUseOutline(d, false); }},
        {"OutlineColor", [](TdtpDocument& d) { SetSelectionOutlineColor(d, 0x123456); }},
        {"OutlineWidth", [](TdtpDocument& d) { SetSelectionOutlineWidth(d, 3); }},
        {"CornerWidth", [](TdtpDocument& d) { SetSelectionCornerWidth(d, 7); }},
        {"CornerHeight", [](TdtpDocument& d) { SetSelectionCornerHeight(d, 8); }},
        {"StarShape", [](TdtpDocument& d) { SetSelectionStarShape(d, 4, 300, 400); }},
        {"LineWidth", [](TdtpDocument& d) { SetSelectionLineWidth(d, 3); }},
        {"StartArrowWidth", [](TdtpDocument& d) { SetSelectionStartArrowWidth(d, 9); }},
        {"EndArrowWidth", [](TdtpDocument& d) { SetSelectionEndArrowWidth(d, 9); }},
        {"StartArrowLength", [](TdtpDocument& d) { SetSelectionStartArrowLength(d, 9); }},
        {"EndArrowLength", [](TdtpDocument& d) { SetSelectionEndArrowLength(d, 9); }},
        {"StartArrowStyle", [](TdtpDocument& d) { SetSelectionStartArrowStyle(d, 2); }},
        {"EndArrowStyle", [](TdtpDocument& d) { SetSelectionEndArrowStyle(d, 2); }},
        {"Text", [](TdtpDocument& d) { SetSelectionText(d, QStringLiteral("Hello")); }},
        {"FontName", [](TdtpDocument& d) { SetSelectionFontName(d, QStringLiteral("DejaVu Sans")); }},
        {"FontHeight", [](TdtpDocument& d) { SetSelectionFontHeight(d, 20); }},
        {"AutoSize", [](TdtpDocument& d) { SetSelectionAutoSize(d, false); }},
        {"TextAlignment", [](TdtpDocument& d) { SetSelectionTextAlignment(d, 2); }, true},
        {"WordWrap", [](TdtpDocument& d) { SetSelectionWordWrap(d, true); }},
        {"TextUseOutline", [](TdtpDocument& d) { SetSelectionTextUseOutline(d, true); }},
        {"TextOutlineColor", [](TdtpDocument& d) { SetSelectionTextOutlineColor(d, 0x123456); }},
        {"TextOutlineWidth", [](TdtpDocument& d) { SetSelectionTextOutlineWidth(d, 7); }},
        {"CharSpacing", [](TdtpDocument& d) { SetSelectionCharSpacing(d, 150); }},
        {"WaveParam", [](TdtpDocument& d) { SetSelectionWaveParam(d, QStringLiteral("VertAmplitude"), 5); }},
        {"ShadowColor", [](TdtpDocument& d) { SetSelectionShadowColor(d, 0x123456); }},
        {"ShadowIntensity", [](TdtpDocument& d) { SetSelectionShadowIntensity(d, 700); }},
        {"ShadowDeltaX", [](TdtpDocument& d) { SetSelectionShadowDeltaX(d, 3); }},
        {"ShadowDeltaY", [](TdtpDocument& d) { SetSelectionShadowDeltaY(d, 4); }},
        {"ShadowBlur", [](TdtpDocument& d) { SetSelectionShadowBlur(d, 500); }},
        {"Frame", [](TdtpDocument& d) { SetSelectionFrame(d, 0x123456, 2, 3, 4); }},
        {"Blur", [](TdtpDocument& d) { SetSelectionBlur(d, 500, 0x123456); }},
        {"Emboss", [](TdtpDocument& d) { SetSelectionEmboss(d, 5); }},
        {"Sepia", [](TdtpDocument& d) { SetSelectionSepia(d, 50); }},
        {"BrightnessContrast", [](TdtpDocument& d) { SetSelectionBrightnessContrast(d, 500, 200); }},
        {"HSL", [](TdtpDocument& d) { SetSelectionHSL(d, 100, 200, 300); }},
        {"TextureTiled", [](TdtpDocument& d) { SetSelectionTextureTiled(d, false); }},
        {"TextureOffset", [](TdtpDocument& d) { SetSelectionTextureOffset(d, 1, 2); }},
        {"TextureFile", [](TdtpDocument& d) { SetSelectionTextureFile(d, QString()); }},
        {"FillReplace",
         [](TdtpDocument& d) { SetSelectionFillReplace(d, clRed, QStringLiteral("Gradient")); }},
        {"SolidColor", [](TdtpDocument& d) { SetSelectionSolidColor(d, clRed); }},
        {"GradientColors", [](TdtpDocument& d) { SetSelectionGradientColors(d, clRed, clGreen, 255, 128); }},
        {"GradientFillMethod", [](TdtpDocument& d) { SetSelectionGradientFillMethod(d, 2); }},
        {"GradientDirection", [](TdtpDocument& d) { SetSelectionGradientDirection(d, 3); }},
        {"GradientReplace", [](TdtpDocument& d) { SetSelectionGradientReplace(d, QStringLiteral("Red")); }},
        {"GradientPreset", [](TdtpDocument& d) { SetSelectionGradientPreset(d, 5); }},
        {"FillColor", [](TdtpDocument& d) { SetSelectionFillColor(d, clRed); }},
    };
    return rows;
}

// The helpers supply a document on which every row of the table has something to change, and a
// text form of it in which such a change shows.
class RoutineGuardsTest : public RoutinesTest {
protected:
    // One shape of every class some routine is for, all selected, plus an unselected rectangle.
    void AddEveryKind()
    {
        // Add also gives the shapes their effect slots, which the shadow, blur, gradient and other
        // effect rows need as something to write to.
        Add<TdtpRectangleShape>();
        Add<TdtpRoundRectShape>();
        Add<TdtpStarShape>();
        Add<TdtpLineShape>();
        Add<TdtpBitmapShape>();
        // The text is set after the shape is on the page, so the rows about fonts and spacing meet
        // shapes that have text.
        Add<TdtpMemoShape>()->SetText(QStringLiteral("memo"));
        Add<TdtpWavyText>()->SetText(QStringLiteral("wave"));
        // This one has to stay last: the test finds the unselected shape by taking the highest
        // index.
        Add<TdtpRectangleShape>(false);
    }

    // Everything the document would save of its shapes.
    QByteArray Snapshot()
    {
        // The texts of selected and unselected shapes are joined in index order, so a change to
        // any of them makes the whole result differ.
        QByteArray all;
        for (int i = 0; i < Doc->GetShapeCount(); ++i)
            all += ShapeToXmlText(*Doc->GetShapes(i));
        return all;
    }
};

TEST_F(RoutineGuardsTest, EachRoutineRunsOnlyWhenItsGuardLetsIt)
{
    for (const Row& row : Routines()) {
        SCOPED_TRACE(row.name);
        NewDocument();
        AddEveryKind();
        const QByteArray before = Snapshot();

        // Set after NewDocument, which resets the routine state. The shapes are still selected, so
        // the flag alone can hold the routine back.
        State().ShapeToolsLoading = true;
        row.run(*Doc);
        // Both sides are booleans: for Width the snapshot must be unchanged and the row says
        // false, for FlipVertical it must differ and the row says true.
        EXPECT_EQ(Snapshot() != before, row.runsWhileLoading) << "while the tool panels load";
        State().ShapeToolsLoading = false;

        // The rows that run while loading have changed the first document, and a second flip would
        // undo the first, so the other two conditions start from new shapes.
        NewDocument();
        AddEveryKind();
        // The pointers are collected before DeselectAll, so the same shapes can be selected again
        // further down.
        const std::vector<TdtpShape*> selection = Doc->SelectedShapes();
        TdtpShape* unselected = Doc->GetShapes(Doc->GetShapeCount() - 1);
        Doc->DeselectAll();
        // A new snapshot follows each change of the selection, so that only the routine can
        // account for a difference found afterwards.
        const QByteArray deselected = Snapshot();
        row.run(*Doc);
        EXPECT_EQ(Snapshot(), deselected) << "without a selection";

        for (TdtpShape* shape : selection)
            shape->SetSelected(true);
        const QByteArray selected = Snapshot();
        const QByteArray unselectedBefore = ShapeToXmlText(*unselected);
        row.run(*Doc);
        // It is enough that one shape changed; most rows concern only some of the classes in the
        // selection.
        EXPECT_NE(Snapshot(), selected) << "with a selection";
        // The unselected rectangle is of a class that many routines do handle, so it shows that
        // they go by the selection and not by the page.
        EXPECT_EQ(ShapeToXmlText(*unselected), unselectedBefore);
        // Whatever the routine switched off or opened must be undone by the time it returns: tool
        // sync is on again and the document's update count is back at 0.
        EXPECT_TRUE(State().ToolSyncEnabled);
        EXPECT_EQ(Doc->UpdateCount(), 0);
    }
}

} // namespace
