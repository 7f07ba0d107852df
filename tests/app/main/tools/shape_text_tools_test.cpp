// Figures and texts inserted from their controls, polygon outline and fill with their mirrors, the
// polygon Solid bar's Cancel per shape, lines, stars, and the text tools.
#include "app/services/routines/routine_state.h"
#include "engine/document/dtp_document_editor.h"
#include "engine/effects/dtp_gradient_effect.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_freehand_shape.h"
#include "engine/shapes/dtp_line_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/text/dtp_curved_text.h"
#include "engine/text/dtp_polygon_text.h"
#include "engine/text/dtp_text_shape.h"
#include "engine/text/dtp_wavy_text.h"
#include "tests/app/main/tools/tools_test_support.h"

#include <QComboBox>
#include <QListWidget>
#include <array>
#include <functional>

namespace {

using toolstest::ToolsTest;

// Most insert controls don't place a shape at once: the editor holds it as pending until a click
// on the canvas. The tests read that pending shape to see what a control started.
class ShapeTextToolsTest : public ToolsTest {
protected:
    TdtpShape* Pending() const { return Doc().Editor().PendingShape(); }
    void ClickItem(const char* list, int row) const
    {
        auto* widget = C<QListWidget>(list);
        widget->setCurrentRow(row);
        // Changing the current row by code does not emit itemClicked, which comes from the mouse,
        // so it is emitted here. The row must exist, as the signal passes its item on.
        emit widget->itemClicked(widget->item(row));
    }
};

TEST_F(ShapeTextToolsTest, ShapeListAndTextButtonsStartTheirKinds)
{
    ClickItem("LvShapesList", 9);
    EXPECT_TRUE(dynamic_cast<TdtpFreehandShape*>(Pending())) << "Custom starts a freehand shape";
    // Choosing another row while a shape is pending replaces it, with no need to cancel first.
    ClickItem("LvShapesList", 6);
    EXPECT_TRUE(dynamic_cast<TdtpStarShape*>(Pending()));

    C<QLineEdit>("txtCommonText")->setText(QStringLiteral("  Sun  "));
    Click("BtnTxtWavy");
    auto* wavy = dynamic_cast<TdtpWavyText*>(Pending());
    ASSERT_TRUE(wavy);
    // Text from the caption box loses its outer blanks. A tagline, below, is taken as it stands.
    EXPECT_EQ(wavy->Text(), QStringLiteral("Sun"));

    auto* taglines = C<QListWidget>("AdvListViewTagline");
    // The shipped slogans filled the list at start-up.
    taglines->clear();
    taglines->addItem(QStringLiteral(" Fresh ideas "));
    ClickItem("AdvListViewTagline", 0);
    auto* tagline = dynamic_cast<TdtpTextShape*>(Pending());
    ASSERT_TRUE(tagline);
    EXPECT_EQ(tagline->Text(), QStringLiteral(" Fresh ideas ")) << "blanks kept";
}

TEST_F(ShapeTextToolsTest, ARightClickOnATaglineReplacesTheSelectedTexts)
{
    auto* taglines = C<QListWidget>("AdvListViewTagline");
    taglines->clear();
    taglines->addItem(QStringLiteral(" New words "));
    // The list has to be shown before the item's rectangle is asked for, so that it matches where
    // the row is drawn.
    Form->show();
    const QPoint at = taglines->visualItemRect(taglines->item(0)).center();
    auto* a = Add<TdtpTextShape>();
    auto* b = Add<TdtpTextShape>();
    a->SetText(QStringLiteral("a"));
    b->SetText(QStringLiteral("b"));
    // Counted after both texts were added, so that an extra insertion by the right click would
    // show.
    const int shapes = Doc().GetCurrentPage()->GetShapeCount();
    // visualItemRect uses viewport coordinates, so the click goes to the viewport and not to the
    // list widget.
    QTest::mouseClick(taglines->viewport(), Qt::RightButton, {}, at);
    // The right click trims the tagline, whereas a left click keeps its blanks when it starts a
    // new text.
    EXPECT_EQ(a->Text(), QStringLiteral("New words"));
    EXPECT_EQ(b->Text(), QStringLiteral("New words"));
    EXPECT_EQ(Doc().GetCurrentPage()->GetShapeCount(), shapes) << "nothing inserted";
    EXPECT_EQ(Pending(), nullptr);
}

TEST_F(ShapeTextToolsTest, OutlineAndFillControlsMoveTheirMirrors)
{
    auto* rect = Add<TdtpRectangleShape>();
    auto* text = Add<TdtpTextShape>();
    // The text is selected along with the rectangle and gets a colour of its own, to show that the
    // polygon controls pass it by.
    text->SetFontColor(0x123456);
    Move("XTBAdvTwidth", 3);
    EXPECT_FLOAT_EQ(rect->OutlineWidth(), 3);
    EXPECT_EQ(Pos("XTBShapesOutlineWidth"), 3);
    EXPECT_EQ(Text("txtAdvTWidthV"), QStringLiteral("3"));
    EXPECT_EQ(text->FontColor(), 0x123456);

    // Picks from one page's swatch and checks those of the others; the outline is then picked from
    // another page, so the mirrors are tested in more than one direction.
    Pick("cpbAdvPolFillCol", 0x00FF00);
    EXPECT_EQ(rect->FillColor(), 0x00FF00);
    EXPECT_EQ(Color("CpbshapesFillColor"), 0x00FF00);
    EXPECT_EQ(Color("CcbFillColor"), 0x00FF00);
    Pick("CcbOutlineColor", 0x0000FF);
    EXPECT_EQ(rect->OutlineColor(), 0x0000FF);
    EXPECT_EQ(Color("CpbshapesOutlineColor"), 0x0000FF);

    Move("XTBPolFillOpac", 90);
    EXPECT_EQ(rect->FillAlpha(), 90);
    EXPECT_EQ(Pos("XTBShapesfillOpacity"), 90);
    EXPECT_EQ(Pos("XTRFillOpacity"), 90);
    // Puts the box into a known state first, so that the click is sure to switch the fill off.
    C<QAbstractButton>("cbfill")->setChecked(true);
    C<QAbstractButton>("cbfill")->click();
    EXPECT_FALSE(rect->UseFill());
}

TEST_F(ShapeTextToolsTest, PolygonCancelGivesEachShapeItsOwnValues)
{
    // The shapes are added unselected and get different values before they are selected together.
    // A Cancel that restored one shape's values to all would then show at once. The picture makes
    // the selection a mixed one.
    auto* red = Add<TdtpRectangleShape>(false);
    red->SetFillColor(0x0000FF);
    red->SetOutlineWidth(1);
    auto* green = Add<TdtpRectangleShape>(false);
    green->SetFillColor(0x00FF00);
    green->SetOutlineWidth(2);
    auto* picture = Add<TdtpBitmapShape>(false);
    for (TdtpShape* shape :
         {static_cast<TdtpShape*>(red), static_cast<TdtpShape*>(green), static_cast<TdtpShape*>(picture)})
        shape->SetSelected(true);
    Doc().SetFocusedShape(red);
    Pick("CcbFillColor", 0xFF0000);
    Move("XTROutlineWidth", 9);
    EXPECT_EQ(red->FillColor(), 0xFF0000);
    // Switches a gradient on in one shape by code, without the bar. Cancel has to turn it off as
    // well as bring back the plain colour and width.
    auto* slot8 = svc::EffectSlot<TdtpGradientEffect>(green, svc::kSlotFillGradient);
    ASSERT_TRUE(slot8);
    slot8->SetEnabled(true);
    Click("AdvGBSolid2Cancel");
    EXPECT_EQ(red->FillColor(), 0x0000FF);
    EXPECT_FLOAT_EQ(red->OutlineWidth(), 1);
    EXPECT_EQ(green->FillColor(), 0x00FF00);
    EXPECT_FLOAT_EQ(green->OutlineWidth(), 2);
    EXPECT_FALSE(slot8->Enabled());
    // Once everything is back, no change may be left marked as pending.
    EXPECT_FALSE(svc::RoutineState().EffectChanged);

    // After an Apply, Cancel goes back to the applied values.
    Pick("CcbFillColor", 0x808080);
    // Apply makes 0x808080 the state to return to. The later 0x112233 is dropped, and both shapes
    // go back to the grey, not to their first red and green.
    Click("AdvGBSolid2Apply");
    EXPECT_EQ(svc::RoutineState().ActiveFillSlot, svc::kSlotFillGradient);
    Pick("CcbFillColor", 0x112233);
    Click("AdvGBSolid2Cancel");
    EXPECT_EQ(red->FillColor(), 0x808080);
    EXPECT_EQ(green->FillColor(), 0x808080);
}

TEST_F(ShapeTextToolsTest, LinesCornersAndStars)
{
    auto* star = Add<TdtpStarShape>();
    auto* line = Add<TdtpLineShape>();
    Move("XtbStarEdgeUnit", 7);
    // The slider counts points, and each point has an outer and an inner corner: 7 gives 14.
    EXPECT_EQ(star->CornerCount(), 14);
    Move("XTBStarInnnerUnit", 500);
    // The slider works in thousandths, so 500 becomes 0.5.
    EXPECT_FLOAT_EQ(star->CornerY(), 0.5f);
    Move("XTBlinewidth", 4);
    EXPECT_FLOAT_EQ(line->LineWidth(), 4);
    auto* arrows = C<QComboBox>("CbArrowtwo");
    arrows->setCurrentIndex(4);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test emits it.
    emit arrows->activated(4);
    // The controls count the arrows from one and the shape from zero: the box for arrow two sets
    // Arrow1, and the width for arrow one sets Arrow0.
    EXPECT_EQ(int(line->Arrow1().Style()), 4);
    Move("XTBArrowOneWidth", 12);
    EXPECT_FLOAT_EQ(line->Arrow0().Width(), 12);
}

// Each fill and outline box of a polygon, wherever it stands, makes the Color page's controls of
// that part usable at once, as a reload would.
TEST_F(ShapeTextToolsTest, PolygonFillAndOutlineBoxesEnableTheirControlsAtOnce)
{
    auto* rect = Add<TdtpRectangleShape>();
    rect->SetUseFill(true);
    rect->SetUseOutline(true);
    Form->RefreshShapeTools();
    // Each row names a box, the shape property it switches and the controls that depend on it.
    // Three boxes share the fill and three the outline, so every one of them must reach the same
    // controls.
    const struct {
        const char* Box;
        std::function<bool()> On;
        std::array<const char*, 3> Controls;
    } cases[] = {
        {"CbShapesFillColor",
         [rect] { return rect->UseFill(); },
         {"CcbFillColor", "XTRFillOpacity", "txtFillOpacityValue"}},
        {"cbfill",
         [rect] { return rect->UseFill(); },
         {"CcbFillColor", "XTRFillOpacity", "txtFillOpacityValue"}},
        {"cbAdvTPolFill",
         [rect] { return rect->UseFill(); },
         {"CcbFillColor", "XTRFillOpacity", "txtFillOpacityValue"}},
        {"CbShapesOutline",
         [rect] { return rect->UseOutline(); },
         {"CcbOutlineColor", "XTROutlineWidth", "TxtOutLineWidthValue"}},
        {"CbOutLine",
         [rect] { return rect->UseOutline(); },
         {"CcbOutlineColor", "XTROutlineWidth", "TxtOutLineWidthValue"}},
        {"CbAdvTpolyOut",
         [rect] { return rect->UseOutline(); },
         {"CcbOutlineColor", "XTROutlineWidth", "TxtOutLineWidthValue"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Box);
        auto* box = C<QAbstractButton>(c.Box);
        // The clicks below go off and then on, so the box must start checked. Ending on "on"
        // leaves the shape ready for the next box of the same part.
        ASSERT_TRUE(box->isChecked());
        for (const bool on : {false, true}) {
            box->click();
            EXPECT_EQ(c.On(), on);
            for (const char* name : c.Controls)
                EXPECT_EQ(C<QWidget>(name)->isEnabled(), on) << name;
        }
    }
}

TEST_F(ShapeTextToolsTest, TheTextOutlineBoxShowsWhetherTheTextDrawsItsOutline)
{
    auto* box = C<QAbstractButton>("CheckBox5");
    // The box starts clear, so the check mark seen later must come from the new text.
    ASSERT_FALSE(box->isChecked());
    Click("BtnTxtOutlline");
    // The button only starts the text; this click on the canvas places it and leaves it selected,
    // which is how the test gets hold of it.
    QTest::mouseClick(Doc().viewport(), Qt::LeftButton, {}, QPoint(60, 60));
    auto* outlined = dynamic_cast<TdtpOutLineText*>(Doc().GetSelection(0));
    ASSERT_TRUE(outlined);
    ASSERT_TRUE(outlined->UseOutline()) << "an outline text starts with its outline";
    EXPECT_TRUE(box->isChecked());

    const char* const outlineControls[] = {"ccbOutLineTextColor", "XTBOutlineWidth", "txtOutlineColorWidth"};
    box->click();
    EXPECT_FALSE(outlined->UseOutline());
    // The outline's colour and width follow the box at once, not only at the next reload.
    for (const char* name : outlineControls)
        EXPECT_FALSE(C<QWidget>(name)->isEnabled()) << name;
    Form->RefreshShapeTools();
    // The reload reads the switched-off outline from the shape and must not tick the box again.
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_TRUE(outlined->UseOutline());
    for (const char* name : outlineControls)
        EXPECT_TRUE(C<QWidget>(name)->isEnabled()) << name << " after the outline was switched on";
    // Leaves the box clear, so that the reload at the end has something to change.
    box->click();

    // Selected again after its outline came back by another way (undo), it shows it.
    Doc().DeselectAll();
    outlined->SetUseOutline(true);
    outlined->SetSelected(true);
    Form->RefreshShapeTools();
    EXPECT_TRUE(box->isChecked());
    // The box was still clear from the last click. A reload that sent its old state to the shape
    // would have switched the outline off again.
    EXPECT_TRUE(outlined->UseOutline());
}

TEST_F(ShapeTextToolsTest, TextOnlyControls)
{
    // Both texts are selected, so the curve angle goes to the one kind that has it, while the
    // character spacing reaches both.
    auto* curved = Add<TdtpCurvedText>();
    auto* wavy = Add<TdtpWavyText>();
    Move("XTBCircleAngle", 120);
    EXPECT_DOUBLE_EQ(curved->CurveAngle(), 120);
    Move("XTBCharSpace", 25);
    // The slider holds hundredths: 25 becomes 0.25.
    EXPECT_DOUBLE_EQ(curved->CharacterSpacing(), 0.25);
    EXPECT_DOUBLE_EQ(wavy->CharacterSpacing(), 0.25);
    // setChecked emits toggled but not clicked, so this reaches the handler by another way than
    // the clicks in the test before.
    C<QAbstractButton>("CheckBox5")->setChecked(true);
    EXPECT_TRUE(wavy->UseOutline());
    Form->RefreshShapeTools();
    Type("txtOutlineColorWidth", QStringLiteral("40"));
    // A typed width is capped at 25, and the box, the slider and the shape agree on the capped
    // value. The slider itself goes further, up to the 100 used below.
    EXPECT_EQ(Text("txtOutlineColorWidth"), QStringLiteral("25"));
    EXPECT_EQ(Pos("XTBOutlineWidth"), 25);
    EXPECT_DOUBLE_EQ(curved->GetOutlineWidth(), 25);
    // Text set by code may be longer than the box takes from the keyboard.
    Move("XTBOutlineWidth", 100);
    EXPECT_EQ(Text("txtOutlineColorWidth"), QStringLiteral("100"));

    C<QLineEdit>("txtAdvTTextCaption")->setText(QStringLiteral("  Moon "));
    Click("btnAdvTReplace");
    // Replacing trims the caption, as inserting does.
    EXPECT_EQ(curved->Text(), QStringLiteral("Moon"));
}

} // namespace
