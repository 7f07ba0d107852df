// The value boxes beside the tool sliders: what typing and Return do to the box and its slider, and
// what reaches the shapes.
#include "app/main/tools/value_boxes.h"
#include "engine/effects/dtp_shadow_effect.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "tests/app/main/tools/tools_test_support.h"

#include <QApplication>
#include <QClipboard>

namespace {

using toolstest::ToolsTest;

// Drives the main window's number boxes with real key events and checks what they commit. A case
// puts a slider at a known position, types into its box through Type, then compares the box's
// text, the slider's position and, in some tests, properties of rectangles on the page. Typed text
// takes effect on Return: the case "1." leaves the slider at 4, although "1" stood in the box on
// the way. Paste and copy skip ordinary typing, so they have their own tests.
class ValueBoxesTest : public ToolsTest {};

TEST_F(ValueBoxesTest, TypedValuesReachTheSliderOrTheFallback)
{
    Add<TdtpRectangleShape>();
    // Before is where the slider stands when typing starts. Shown and Position are read after
    // Return and can be different numbers, since a box may use another scale than its slider.
    struct Case {
        const char* Box;
        const char* Typed;
        const char* Slider;
        int Before;
        const char* Shown;
        int Position;
    };
    // Input out of range goes two ways: "250" in the shapes width box ends at the limit 200, but
    // "1200" in the hue box falls back to 0. The hue box holds four characters, so "-1000" loses
    // its last digit and commits -100. Shadow opacity is typed up to 255 while its slider runs to
    // 1000: 128 x 1000 / 255 = 501.96, hence 502.
    const Case cases[] = {
        // Not a whole number: nothing changes.
        {"txtAdvTWidthV", "1.", "XTBAdvTwidth", 4, "1.", 4},
        {"txtAdvTWidthV", "", "XTBAdvTwidth", 4, "", 4},
        // A third character is refused.
        {"txtAdvTWidthV", "123", "XTBAdvTwidth", 4, "12", 12},
        {"txtAdvTPOpacityValue", "300", "XTBAdvTPOpacity", 10, "255", 255},
        {"txtHueValue", "5-3", "XTBHue", 40, "0", 0},
        {"txtHueValue", "1200", "XTBHue", 40, "0", 0},
        {"txtHueValue", "-999", "XTBHue", 40, "-999", -999},
        {"txtHueValue", "-1000", "XTBHue", 40, "-100", -100},
        {"txtContrastValue", "7-", "XTBContrast", 40, "0", 0},
        {"txtEffectShadowVposition", "25", "XTBShadowVPosition", 0, "20", 20},
        // The shadow offsets keep their "-" anywhere and only two characters.
        {"txtEffectShadowHposition", "-9", "XTBShadowHPosition", 0, "-9", -9},
        {"txtEffectShadowHposition", "-15", "XTBShadowHPosition", 0, "-1", -1},
        // Below the slider's minimum: the slider ends at it and the box shows that.
        {"TxtShapesWidthValue", "0", "XTBShapesWidth", 40, "1", 1},
        {"TxtShapesWidthValue", "250", "XTBShapesWidth", 40, "200", 200},
        {"txtEffectShadowSOpacity", "128", "XTBShadowOpacity2", 0, "128", 502},
        {"txtEffectShadowSOpacity", "256", "XTBShadowOpacity2", 0, "255", 1000},
        {"txtOutlineColorWidth", "40", "XTBOutlineWidth", 0, "25", 25},
        {"txtEdgeunitvalue", "0", "XtbStarEdgeUnit", 9, "100", 100},
        {"txtFrameWidthBox", "11", "XiTrackBarFrameWidth", 3, "10", 10},
        {"txtSepiaWidth", "100", "SepiaTrackbar", 3, "100", 100},
    };
    for (const Case& c : cases) {
        Move(c.Slider, c.Before);
        Type(c.Box, QString::fromLatin1(c.Typed));
        EXPECT_EQ(Text(c.Box), QString::fromLatin1(c.Shown)) << c.Box << " " << c.Typed;
        EXPECT_EQ(Pos(c.Slider), c.Position) << c.Box << " " << c.Typed;
    }
}

TEST_F(ValueBoxesTest, ACommittedValueChangesTheSelectionEvenWhenTheSliderHasIt)
{
    auto* a = Add<TdtpRectangleShape>();
    auto* b = Add<TdtpRectangleShape>();
    Type("txtAdvTWidthV", QStringLiteral("12"));
    EXPECT_FLOAT_EQ(a->OutlineWidth(), 12);
    EXPECT_FLOAT_EQ(b->OutlineWidth(), 12);
    // Changes the shape behind the slider's back. The slider still stands at 12, so typing 12
    // moves nothing, and a commit that relied on the slider changing would leave the width at 3.
    a->SetOutlineWidth(3);
    Type("txtAdvTWidthV", QStringLiteral("12"));
    EXPECT_FLOAT_EQ(a->OutlineWidth(), 12) << "the value the slider holds is applied again";

    Type("txtEffectShadowSOpacity", QStringLiteral("128"));
    auto* shadow = svc::EffectSlot<TdtpShadowEffect>(a, svc::kSlotShadow);
    ASSERT_TRUE(shadow);
    EXPECT_TRUE(shadow->Enabled());
    EXPECT_NEAR(shadow->Intensity(), 1.004, 1e-3);
}

TEST_F(ValueBoxesTest, PastedTextThatIsNoDecimalNumberChangesNothing)
{
    auto* rect = Add<TdtpRectangleShape>();
    rect->SetMasterAlpha(200);
    // Shape and slider both start at 200, so reading "$FF" as hexadecimal 255 would show up in
    // either one.
    Move("XTBAdvTPOpacity", 200);
    auto* box = C<QLineEdit>("txtAdvTPOpacityValue");
    box->clear();
    QApplication::clipboard()->setText(QStringLiteral("$FF"));
    box->paste();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->text(), QStringLiteral("$FF"));
    EXPECT_EQ(Pos("XTBAdvTPOpacity"), 200);
    EXPECT_EQ(rect->MasterAlpha(), 200);
}

TEST_F(ValueBoxesTest, CopyingFromABoxLeavesTheShapesAlone)
{
    auto* rect = Add<TdtpRectangleShape>();
    Form->show();
    Move("XTBAdvTPOpacity", 77);
    auto* box = C<QLineEdit>("txtAdvTPOpacityValue");
    box->setFocus();
    box->selectAll();
    const int shapes = Doc().GetCurrentPage()->GetShapeCount();
    // With the clipboard emptied first, the "77" found there can only come from this key press and
    // not from an earlier test.
    QApplication::clipboard()->clear();
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("77"));
    EXPECT_EQ(Doc().GetCurrentPage()->GetShapeCount(), shapes);
    EXPECT_EQ(rect->MasterAlpha(), 77);
}

TEST_F(ValueBoxesTest, ShowOnlyBoxesFollowTheirSliders)
{
    const std::pair<const char*, const char*> shown[] = {{"txtImageOpacityValue", "XTBImageOpacity"},
                                                         {"txtShapesOWidthValue", "XTBShapesOutlineWidth"}};
    for (const auto& [box, slider] : shown) {
        Move(slider, 9);
        EXPECT_EQ(Text(box), QStringLiteral("9")) << box;
        EXPECT_TRUE(C<QLineEdit>(box)->isReadOnly()) << box;
    }
    // The box shows position x 255 / 1000, so 500 gives exactly 127.5, and the slider's end at
    // 1000 gives 255.
    EXPECT_EQ(ShadowOpacityShown(500), 128) << "127.5 to even";
    EXPECT_EQ(ShadowOpacityShown(1000), 255);
}

} // namespace
