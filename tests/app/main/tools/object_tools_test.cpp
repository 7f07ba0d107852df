// Size, aspect lock, position, rotation, opacity and its mirrors, Duplicate and Delete.
#include "app/main/sync/tool_sync.h"
#include "app/main/tools/object_tools.h"
#include "app/main/tools/startup_tools.h"
#include "app/services/routines/routine_state.h"
#include "app/widgets/rotation_dial.h"
#include "engine/shapes/dtp_ellipse_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "tests/app/main/tools/tools_test_support.h"

#include <QSpinBox>

namespace {

using toolstest::ToolsTest;

// The rotation tests compare raw dial positions, which are offset from both the box value and the
// shape's angle.
class ObjectToolsTest : public ToolsTest {
protected:
    int Dial(const char* name) const { return C<TRotationDial>(name)->Position(); }
};

TEST_F(ObjectToolsTest, DialPositionsAngleAndBoxBothWays)
{
    // In every row the box is the position plus 180 and the angle is 180 minus the position, both
    // taken modulo 360. Position 190 gives box 370 - 360 = 10 and angle -10 + 360 = 350.
    struct Case {
        int Position;
        int Box;
        double Angle;
    };
    const Case cases[] = {{180, 0, 0},   {90, 270, 90}, {270, 90, 270}, {190, 10, 350},
                          {0, 180, 180}, {179, 359, 1}, {360, 180, 180}};
    for (const Case& c : cases) {
        EXPECT_EQ(DialBoxValue(c.Position), c.Box) << c.Position;
        // Positions 0 and 360 are the same place on the dial and both give box 180, so the way
        // back can return just one of them. The remainder makes the two equal.
        EXPECT_EQ(DialFromBoxValue(c.Box) % 360, c.Position % 360) << c.Box;
        EXPECT_EQ(DialPosition(c.Angle) % 360, c.Position % 360) << c.Angle;
    }

    auto* rect = Add<TdtpRectangleShape>();
    // From the dial: position 90 shows 270 in the box and turns the shape to 90.
    C<TRotationDial>("RadioDialAdvToolPanel")->SetPosition(90);
    EXPECT_EQ(Text("txtAdvTPRotateValue"), QStringLiteral("270"));
    EXPECT_FLOAT_EQ(rect->DocAngle(), 90);
    // From the box: 10 stands for position 190, which all three dials must take, and for a shape
    // angle of 350.
    Type("txtAdvTPRotateValue", QStringLiteral("10"));
    for (const char* dial : {"RadioDialAdvToolPanel", "dialNewRotateObject", "dialTextNormalNewRotate"})
        EXPECT_EQ(Dial(dial), 190) << dial;
    EXPECT_FLOAT_EQ(rect->DocAngle(), 350);

    // Without a selection the box commits nothing.
    Doc().DeselectAll();
    Type("txtAdvTPRotateValue", QStringLiteral("0"));
    // A committed 0 would have moved the dial to 180, so 190 shows that the entry was dropped.
    EXPECT_EQ(Dial("RadioDialAdvToolPanel"), 190);
}

TEST_F(ObjectToolsTest, AMultiSelectionFollowsItsFirstShape)
{
    // The first shape has its aspect locked at 40 by 20, the second is unlocked at 30 by 50, so
    // the results tell whose ratio was used.
    auto* rect = Add<TdtpRectangleShape>(true, 40, 20);
    rect->SetPreserveAspect(true);
    auto* ellipse = Add<TdtpEllipseShape>(true, 30, 50);
    // Drops the steps of adding the shapes, so that the undo list holds the resize alone.
    Doc().ClearUndo();
    // Width 60 on the first shape gives height 60 * 20 / 40 = 30. The ellipse takes both numbers
    // as they are, although its own ratio would have given 100.
    Move("XTBShapesWidth", 60);
    EXPECT_FLOAT_EQ(rect->DocWidth(), 60);
    EXPECT_FLOAT_EQ(rect->DocHeight(), 30);
    EXPECT_FLOAT_EQ(ellipse->DocWidth(), 60);
    EXPECT_FLOAT_EQ(ellipse->DocHeight(), 30);
    // Every width control settles on the value, the height ones on the first shape's height.
    for (const char* name : {"XTBShapesWidth", "XTBObjectWidth"})
        EXPECT_EQ(Pos(name), 60) << name;
    for (const char* name : {"XTBShapesHeight", "XTBObjectHeight"})
        EXPECT_EQ(Pos(name), 30) << name;
    EXPECT_EQ(C<QSpinBox>("spinAlWidth")->value(), 60);
    EXPECT_EQ(C<QSpinBox>("spinAlHeight")->value(), 30);
    EXPECT_EQ(Text("TxtShapesWidthValue"), QStringLiteral("60"));
    EXPECT_EQ(Text("txtObjectHeightValue"), QStringLiteral("30"));
    // The repeats through the spin edit and the mirrors recorded nothing, and moving to the same
    // width again records nothing either.
    const int undo = Doc().UndoCount();
    Move("XTBObjectWidth", 60);
    // A spin box emits valueChanged only when its value differs, and this one already shows 60.
    C<QSpinBox>("spinAlWidth")->setValue(60);
    EXPECT_EQ(Doc().UndoCount(), undo);
    // Two steps: the width, then the height that followed.
    Doc().Undo();
    Doc().Undo();
    EXPECT_FLOAT_EQ(ellipse->DocWidth(), 30);
    EXPECT_FLOAT_EQ(ellipse->DocHeight(), 50);

    // From the spin edit: the same end state.
    C<QSpinBox>("spinAlWidth")->setValue(44);
    // The mirrors have to follow in this direction too, from the spin edit to the slider.
    EXPECT_EQ(Pos("XTBObjectWidth"), 44);
    EXPECT_FLOAT_EQ(ellipse->DocWidth(), 44);
}

TEST_F(ObjectToolsTest, AspectToggleInvertsEachShape)
{
    // The two shapes start with opposite settings. Inverting keeps them opposite, while writing
    // one state to both would make them equal. The second button inverts again and so restores the
    // start.
    auto* locked = Add<TdtpRectangleShape>();
    locked->SetPreserveAspect(true);
    auto* free = Add<TdtpEllipseShape>();
    C<QAbstractButton>("CbAspectRatioShapes")->click();
    EXPECT_FALSE(locked->PreserveAspect());
    EXPECT_TRUE(free->PreserveAspect());
    C<QAbstractButton>("CbpreserveAspect")->click();
    EXPECT_TRUE(locked->PreserveAspect());
    EXPECT_FALSE(free->PreserveAspect());
}

TEST_F(ObjectToolsTest, OpacitySlidersMoveTheirMirrors)
{
    auto* rect = Add<TdtpRectangleShape>();
    // Each moves all the others: one left behind would apply its old value at its next touch.
    const char* const sliders[] = {"XTBAdvTPOpacity",       "XTBShapesOpacity", "XTBShadowOpacity",
                                   "XiTrackBarBlurOpacity", "XTBImageOpacity",  "XTBObjectOpacity",
                                   "tbarOpacityCommon"};
    const std::pair<const char*, int> cases[] = {{"XTBAdvTPOpacity", 100},  {"XTBShapesOpacity", 120},
                                                 {"XTBShadowOpacity", 140}, {"XiTrackBarBlurOpacity", 160},
                                                 {"XTBImageOpacity", 170},  {"tbarOpacityCommon", 180}};
    // Every case uses a new value, so a mirror that missed its update still shows the old one:
    // after the move to 120 it would read 100.
    for (const auto& [moved, value] : cases) {
        Move(moved, value);
        EXPECT_EQ(rect->MasterAlpha(), value) << moved;
        for (const char* mirror : sliders)
            EXPECT_EQ(Pos(mirror), value) << moved << " -> " << mirror;
        // The boxes show the slider's own number, not a percentage: 120 reads "120".
        for (const char* box : {"txtAdvTPOpacityValue", "txtShapesOpacityValue", "txtImageOpacityValue",
                                "txtEffectShadowOpacity", "txtEffectBlurOpacity"})
            EXPECT_EQ(Text(box), QString::number(value)) << moved << " -> " << box;
    }

    // The reload after a flip puts the effect sliders to their neutral values without moving the
    // mirrors of the shape's opacity.
    Move("XTBAdvTPOpacity", 200);
    Click("AdvGlowButton2");
    // The shape is checked as well as the sliders, because a reload that wrote a neutral value
    // back would change the alpha itself.
    EXPECT_EQ(rect->MasterAlpha(), 200);
    for (const char* mirror : {"tbarOpacityCommon", "XTBImageOpacity"})
        EXPECT_EQ(Pos(mirror), 200) << mirror << " after a flip";
}

TEST_F(ObjectToolsTest, PositionFlipsDuplicateAndDelete)
{
    auto* a = Add<TdtpRectangleShape>();
    auto* b = Add<TdtpEllipseShape>();
    C<QSpinBox>("spinAlTop")->setValue(5);
    C<QSpinBox>("spinAlLeft")->setValue(10);
    // The position is absolute for each selected shape, so both end at 10, 5 and do not keep their
    // distance. The casts give the list one element type.
    for (TdtpShape* shape : {static_cast<TdtpShape*>(a), static_cast<TdtpShape*>(b)}) {
        EXPECT_FLOAT_EQ(shape->DocLeft(), 10);
        EXPECT_FLOAT_EQ(shape->DocTop(), 5);
    }
    Click("AdvGlowButton29");
    Click("AdvGlowButton2");
    EXPECT_TRUE(a->Mirrored());
    EXPECT_TRUE(b->Flipped());

    TdtpPage* page = Doc().GetCurrentPage();
    // Duplicate takes the whole selection, 2 + 2 = 4. Delete then removes exactly two, so the
    // selection after duplicating holds two shapes and not four.
    Click("AdvGlowButton7");
    EXPECT_EQ(page->GetShapeCount(), 4);
    Click("AdvGlowButton12");
    EXPECT_EQ(page->GetShapeCount(), 2);
    Doc().DeselectAll();
    for (const char* button : {"AdvGlowButton11", "AdvGlowButton8"}) {
        Click(button);
        EXPECT_EQ(page->GetShapeCount(), 2) << button << " without a selection";
    }
}

TEST_F(ObjectToolsTest, SettingTheControlsUpLeavesASelectedShapeAlone)
{
    // Width and height differ, so a set-up that pushed one value into both would show. The shape
    // is selected because the controls act on the selection.
    auto* shape = Add<TdtpRectangleShape>(true, 40, 20);
    initialiseAllignmentControls(*Form);
    EXPECT_FLOAT_EQ(shape->DocWidth(), 40);
    EXPECT_FLOAT_EQ(shape->DocHeight(), 20);
    // The loading flag must be down again once the set-up returns.
    EXPECT_FALSE(svc::RoutineState().ShapeToolsLoading);
}

} // namespace
