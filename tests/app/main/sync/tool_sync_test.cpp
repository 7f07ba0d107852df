// Tool controls reloaded from the focused shape: the conversions of sizes, angles, star and effect
// values, the neutral values, and crafted values that no control can hold.
#include "app/main/sync/tool_sync.h"
#include "app/services/routines/routine_state.h"
#include "app/widgets/color_picker_button.h"
#include "app/widgets/gradient_preview.h"
#include "app/widgets/rotation_dial.h"
#include "app/widgets/track_bar.h"
#include "engine/effects/dtp_gradient_effect.h"
#include "engine/effects/dtp_shadow_effect.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_exposed_metafile.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/text/dtp_text_shape.h"
#include "tests/app/main/support/main_test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

namespace {

using maintest::MainWindowTest;

// Puts values into document shapes, calls RefreshShapeTools() and reads back what the named
// controls show, so the data runs from shape to control. The reload works from FocusedShape(),
// which is null once nothing is selected, so a test selects its shape, sets it up and only then
// refreshes. Effect values are set on the shape's slots, fetched with svc::EffectSlot.
// DialPosition() and ShapeKindCode() are also called directly, without a control in between. The
// shared svc::RoutineState() carries the ShapeToolsLoading flag, which must be down again when a
// reload ends.
class ToolSyncTest : public MainWindowTest {
protected:
    int Pos(const char* name) const { return C<TTrackBar>(name)->Position(); }
    TColor Color(const char* name) const { return C<TColorPickerButton>(name)->SelectionColor(); }
    int Dial(const char* name) const { return C<TRotationDial>(name)->Position(); }
};

TEST_F(ToolSyncTest, DialsShowTheAngleInTheirOwnScale)
{
    struct Case {
        double Angle;
        int Position;
    };
    // The dial runs against the angle and has its zero at 180. Below 180 the position is 180 -
    // angle, so 90 stays 90 and 179.6 gives 0.4, rounded to 0. From 180 on it is 540 - angle, so
    // 180 jumps to 360, 200 gives 340 and 359 gives 181. The pair 179.6 and 180 pins down both
    // ends of that jump.
    const Case cases[] = {{0, 180}, {179.6, 0}, {180, 360}, {200, 340}, {90, 90}, {359, 181}};
    for (const Case& c : cases)
        EXPECT_EQ(DialPosition(c.Angle), c.Position) << c.Angle;
    // An angle that is not a number must still give a position on the dial: the one for angle 0.
    EXPECT_EQ(DialPosition(std::numeric_limits<double>::quiet_NaN()), 180);

    auto* rect = Add<TdtpRectangleShape>();
    for (const Case& c : cases) {
        // One rectangle is turned again and again, so a dial that kept the position of the case
        // before would fail here. The shape takes a float, and 179.6 still rounds to position 0
        // after that cast.
        rect->SetDocAngle(float(c.Angle));
        Form->RefreshShapeTools();
        for (const char* dial : {"RadioDialAdvToolPanel", "dialNewRotateObject", "dialTextNormalNewRotate"})
            EXPECT_EQ(Dial(dial), c.Position % 361) << dial << " at " << c.Angle;
    }
}

TEST_F(ToolSyncTest, StarAndShadowValuesAreScaledIntoTheirSliders)
{
    auto* star = Add<TdtpStarShape>();
    star->SetCornerCount(10);
    star->SetCornerX(0.45f);
    star->SetCornerY(0.5f);
    auto* shadow = svc::EffectSlot<TdtpShadowEffect>(star, svc::kSlotShadow);
    ASSERT_TRUE(shadow);
    shadow->SetEnabled(true);
    // The blur slider spans 15 mm in 1000 steps, so 3 mm gives 3 * 1000 / 15 = 200. Intensity
    // counts 500 steps to 1, so 1.4 gives 700. The star's corner values are taken times 1000, and
    // the offsets go over unscaled, sign included.
    shadow->SetBlur(3);
    shadow->SetIntensity(1.4f);
    shadow->SetDeltaX(4);
    shadow->SetDeltaY(-3);
    Form->RefreshShapeTools();
    EXPECT_EQ(Form->FocusedShape(), star);
    EXPECT_EQ(Pos("XtbStarEdgeUnit"), 5);
    EXPECT_EQ(Pos("XTBstarouterUnit"), 450);
    EXPECT_EQ(Pos("XTBStarInnnerUnit"), 500);
    EXPECT_EQ(Pos("XTBShadowBlurRadious"), 200);
    EXPECT_EQ(Pos("XTBShadowOpacity2"), 700);
    // The horizontal offset goes to the slider of the "Horizontal Position" row.
    EXPECT_EQ(Pos("XTBShadowVPosition"), 4);
    EXPECT_EQ(Pos("XTBShadowHPosition"), -3);
    // 40 by 20 is the size Add() gives a shape when the test passes none; the slider and the spin
    // box must agree on the width.
    EXPECT_EQ(Pos("XTBShapesWidth"), 40);
    EXPECT_EQ(Pos("XTBObjectHeight"), 20);
    EXPECT_EQ(C<QSpinBox>("spinAlWidth")->value(), 40);
    // A flag left up would leave the program believing that a reload is still running.
    EXPECT_FALSE(svc::RoutineState().ShapeToolsLoading);
}

TEST_F(ToolSyncTest, EdgeCountIsHalfTheCornersRoundedToEven)
{
    auto* star = Add<TdtpStarShape>();
    // 9 corners give 4.5, which rounds to 4 and stops at the slider's minimum 5.
    const std::pair<int, int> cases[] = {{10, 5}, {11, 6}, {13, 6}, {15, 8}, {9, 5}, {40, 20}};
    // Exact halves go to the even neighbour: 11 corners give 5.5 and 13 give 6.5, and both end at
    // 6, while 15 give 7.5 and end at 8. Plain rounding up would show 7 for 13 corners.
    for (const auto& [corners, edges] : cases) {
        star->SetCornerCount(corners);
        Form->RefreshShapeTools();
        EXPECT_EQ(Pos("XtbStarEdgeUnit"), edges) << corners << " corners";
    }
}

TEST_F(ToolSyncTest, TextAlignmentPressesItsButtonsAndReleasesTheOthers)
{
    auto* text = Add<TdtpTextShape>();
    // Alignment 1 is right and 2 is centre, so the numbers do not follow the order in which the
    // buttons are usually laid out.
    const struct {
        int Alignment;
        const char* Names[3];
    } rows[] = {
        {0, {"tbtnTextAlignleft", "btnTextLeftAlign", "btnLAlign"}},
        {2, {"tbtnTextAlignCenter", "btnTextCenterAlign", "btnCAlign"}},
        {1, {"tbtnTextAlignRight", "btnTextRightAlign", "btnRAlign"}},
    };
    // Some of these names belong to actions and others to buttons. The lookup tries the action
    // first and falls back to a button, so one table serves both.
    auto down = [this](const char* name) {
        if (auto* action = qobject_cast<QAction*>(Form->Controls().Find(name)))
            return action->isChecked();
        return C<QAbstractButton>(name)->isChecked();
    };
    // The last 0 returns to the first alignment, which shows that the left buttons go down again
    // after having been released.
    for (int alignment : {0, 1, 2, 0}) {
        text->SetAlignment(alignment);
        Form->RefreshShapeTools();
        for (const auto& row : rows)
            for (const char* name : row.Names)
                EXPECT_EQ(down(name), row.Alignment == alignment) << name << " at " << alignment;
    }
    EXPECT_EQ(text->Alignment(), 0);
}

// A metafile is loaded like a picture only while the first selected shape has Tag 1; otherwise its
// gradient takes the row of every other shape, swatches and preview included.
TEST_F(ToolSyncTest, MetafileGradientRowFollowsTheFirstShapesTag)
{
    auto* metafile = Add<TdtpExposedMetafile>();
    auto* gradient = svc::EffectSlot<TdtpGradientEffect>(metafile, svc::kSlotGradient);
    ASSERT_TRUE(gradient);
    gradient->SetEnabled(true);
    gradient->SetPaletteMethod(0);
    // The effect keeps alpha, red, green, blue from the high byte down, while TColor has blue
    // above red. So 0xFF112233 shows as 0x332211 on the button, and the alpha byte 0x80 of the
    // second colour goes to its own slider.
    gradient->SetColor1(0xFF112233);
    gradient->SetColor2(0x80445566);
    gradient->SetDirection(3);
    auto swatch = [this](const char* name) { return C<QWidget>(name)->property("swatchColor").toUInt(); };
    Form->RefreshShapeTools();
    EXPECT_EQ(Color("CcbGradientColor1"), TColor(0x332211));
    EXPECT_EQ(Color("CcbGradientColor2"), TColor(0x665544));
    EXPECT_EQ(Pos("XTBgradientAlpha2"), 0x80);
    EXPECT_EQ(swatch("PanelGradientC1"), 0x332211u);
    EXPECT_EQ(swatch("PanelGradientC4"), 0x665544u);
    EXPECT_EQ(C<TGradientPreview>("GradientTextpatten")->EndColor(), TColor(0x665544));
    EXPECT_EQ(C<QComboBox>("CbgradientDirection")->currentIndex(), 3);

    // With Tag 1 only the colour buttons and alphas; swatches and direction keep their reset.
    metafile->SetTag(1);
    // The second colour still arrives, but the first swatch falls back from 0x332211 to 0xF3E3D2
    // and the direction from 3 to 0. The reload therefore resets these controls before it fills
    // them; otherwise the values of the first reload would still stand.
    Form->RefreshShapeTools();
    EXPECT_EQ(Color("CcbGradientColor2"), TColor(0x665544));
    EXPECT_EQ(swatch("PanelGradientC1"), 0xF3E3D2u);
    EXPECT_EQ(C<QComboBox>("CbgradientDirection")->currentIndex(), 0);
}

TEST_F(ToolSyncTest, MonoColourIsBlackWhenItsSlotIsOffOrMissing)
{
    auto* rect = Add<TdtpRectangleShape>();
    auto* mono = svc::EffectSlot<TdtpGradientEffect>(rect, svc::kSlotMonoGradient);
    ASSERT_TRUE(mono);
    mono->SetColor1(0xFF112233);
    // A green left on the button beforehand makes the black below proof that the reload wrote it.
    // The slot is switched off after this line, so that the reload finds it off whatever setting
    // the button does to the shape.
    C<TColorPickerButton>("CcoObjectColor")->SetSelectionColor(0x00FF00);
    mono->SetEnabled(false);
    Form->RefreshShapeTools();
    EXPECT_EQ(Color("CbMonoColor"), plat::clBlack);
    EXPECT_EQ(Color("CcoObjectColor"), plat::clBlack);
    // On: the effect colour as a Windows colour.
    mono->SetEnabled(true);
    Form->RefreshShapeTools();
    EXPECT_EQ(Color("CbMonoColor"), TColor(0x332211));
}

TEST_F(ToolSyncTest, WithoutSelectionTheEffectControlsKeepTheirNeutralValues)
{
    auto* rect = Add<TdtpRectangleShape>();
    auto* shadow = svc::EffectSlot<TdtpShadowEffect>(rect, svc::kSlotShadow);
    shadow->SetEnabled(true);
    shadow->SetBlur(6);
    Form->RefreshShapeTools();
    // 6 mm of blur is 6 * 1000 / 15 = 400, a value far enough from the neutral 100 to show that
    // the later reset took place.
    EXPECT_EQ(Pos("XTBShadowBlurRadious"), 400);
    Doc().DeselectAll();
    Form->RefreshShapeTools();
    EXPECT_EQ(Form->FocusedShape(), nullptr);
    // The reset of the last shape reload stays; nothing else is filled. The shadow controls show a
    // new shadow's own settings (intensity 0.7, blur 1.5 mm, offsets 2 and 1 mm).
    Form->ToolSync().ResetEffectControls();
    // The shadow's own settings pass through the usual scales: 0.7 * 500 = 350 for the intensity
    // and 1.5 * 1000 / 15 = 100 for the blur.
    const std::pair<const char*, int> neutral[] = {
        {"XTBShadowOpacity", 255},      {"XTBShadowOpacity2", 350}, {"XTBShadowBlurRadious", 100},
        {"XTBShadowVPosition", 2},      {"XTBShadowHPosition", 1},  {"XTBHue", 0},
        {"XiTrackBarBlurOpacity", 255}, {"XTBgradientAlpha1", 255}, {"SepiaTrackbar", 0},
    };
    for (const auto& [name, value] : neutral)
        EXPECT_EQ(Pos(name), value) << name;
    // A width of 0 is not shown even without a shape; the box rests at 1. The preset list has no
    // current row at all, which is index -1.
    EXPECT_EQ(C<QSpinBox>("spinAlWidth")->value(), 1);
    EXPECT_EQ(C<QComboBox>("cmbGradientpreset")->currentIndex(), -1);
    EXPECT_TRUE(svc::RoutineState().ToolSyncEnabled);
}

TEST_F(ToolSyncTest, ShapeKindLetters)
{
    struct Case {
        TdtpShape* Shape;
        const char* Letter;
    };
    // The shapes are added unselected, since the letter depends on the object passed in and not on
    // the selection.
    const Case cases[] = {
        {Add<TdtpRectangleShape>(false), "S"},
        {Add<TdtpStarShape>(false), "S"},
        {Add<TdtpBitmapShape>(false), "O"},
        {Add<TdtpTextShape>(false), "T"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShapeKindCode(c.Shape), c.Letter) << c.Shape->ClassName().toStdString();
    EXPECT_EQ(ShapeKindCode(nullptr), "");
    // A page can be passed as well, but it is none of the lettered kinds and gives the same empty
    // text as null.
    EXPECT_EQ(ShapeKindCode(Doc().GetCurrentPage()), "");
}

TEST_F(ToolSyncTest, TextShapesFillTheTextControls)
{
    auto* text = Add<TdtpTextShape>();
    text->SetText("Sun");
    // Italic is left out on purpose, so the test sees both pressed and released style buttons
    // after one reload.
    text->SetFontStyle(fsBold | fsUnderline);
    Form->RefreshShapeTools();
    EXPECT_EQ(C<QLineEdit>("txtAdvTTextCaption")->text(), "Sun");
    EXPECT_TRUE(Form->Action("tbtnBold")->isChecked());
    EXPECT_FALSE(Form->Action("tbtnItalics")->isChecked());
    EXPECT_TRUE(Form->Action("tbtnUnderline")->isChecked());
    EXPECT_EQ(C<QComboBox>("AdvComboBoxFontSize")->currentText().toDouble(),
              std::nearbyint(text->FontHeight()));
}

// A project holding values no control can show: NaN and huge numbers reach the sliders clamped,
// and nothing is cast out of range (the sanitizer build checks the casts).
TEST_F(ToolSyncTest, CraftedProjectWithNaNAndHugeValuesFillsControlsClamped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    QTemporaryDir dir;
    const QString file = dir.path() + "/crafted.ywq";
    {
        TdtpDocument source;
        source.NewDocument();
        auto star = std::make_unique<TdtpStarShape>();
        TdtpStarShape* raw = star.get();
        // The document takes ownership here; the raw pointer stays valid because the shape itself
        // does not move, and it is used only while source lives.
        source.AddShape(std::move(star));
        // The slots must exist before EffectSlot is asked for the shadow below.
        svc::InitEffectSlots(raw);
        raw->SetCornerX(1e30f);
        raw->SetCornerY(-1e30f);
        raw->SetOutlineWidth(3e38f);
        auto* shadow = svc::EffectSlot<TdtpShadowEffect>(raw, svc::kSlotShadow);
        shadow->SetEnabled(true);
        shadow->SetBlur(nan);
        shadow->SetIntensity(1e30f);
        shadow->SetDeltaX(-1e30f);
        shadow->SetDeltaY(nan);
        source.SaveToFile(file);
    }
    // The values come in through a saved file, so the sliders are filled from what loading leaves
    // in the shape. The source document is already gone at this point.
    Doc().LoadFromFile(file);
    ASSERT_GT(Doc().GetShapeCount(), 0);
    Doc().GetShapes(0)->SetSelected(true);
    Form->RefreshShapeTools();
    // Huge values stop at the slider's end on their side: 1e30 gives 1000, -1e30 gives 1 for the
    // star and -20 for the offset. NaN has no side and ends at 0. The clamp must come before the
    // cast to int, because casting a float outside the range of int is undefined.
    const std::pair<const char*, int> expected[] = {
        {"XTBstarouterUnit", 1000},  {"XTBStarInnnerUnit", 1},    {"XTBAdvTwidth", 25},
        {"XTBShadowBlurRadious", 0}, {"XTBShadowOpacity2", 1000}, {"XTBShadowVPosition", -20},
        {"XTBShadowHPosition", 0},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(Pos(name), value) << name;
    EXPECT_FALSE(svc::RoutineState().ShapeToolsLoading);
}

} // namespace
