// The colour and effect bars: which slot each control switches on, Apply and Cancel with what they
// give back, the choose menus, the picture fill's file, the palettes and the masks; a screenshot of
// each bar with a shape selected.
#include "app/main/ribbon/ribbon.h"
#include "app/main/tools/colour_tools/solid_bar.h"
#include "app/services/colour/picked_color.h"
#include "app/services/routines/routine_state.h"
#include "app/widgets/gradient_preview.h"
#include "engine/effects/dtp_blur_effect.h"
#include "engine/effects/dtp_frame_effect.h"
#include "engine/effects/dtp_gradient_effect.h"
#include "engine/effects/dtp_shadow_effect.h"
#include "engine/effects/dtp_texture_effect.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/text/dtp_text_shape.h"
#include "tests/app/main/tools/tools_test_support.h"

#include <QImage>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <map>
#include <string_view>

namespace {

using toolstest::ToolsTest;

// Works the colour and effect bars through their own controls and reads the result from the effect
// slots of the selected shapes. The usual path is to select shapes, open a bar from a choose menu,
// change a control, which switches the slot on as a preview, and end with Apply or Cancel. What is
// pending or applied is kept in the shared routine state, as ActiveFillSlot, EffectChanged and
// ChangedEffectSlot. Ribbon pages are set before a bar is chosen, because a page change puts the
// bars back.
class BarsTest : public ToolsTest {
protected:
    void Choose(const char* button, const char* item) const
    {
        // Items are found by their shown text, so a renamed menu entry ends in the failure below
        // and not in a silent pass.
        for (QAction* action : C<QToolButton>(button)->menu()->actions())
            if (action->text() == QLatin1String(item)) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no menu item " << item;
    }
    void Shot(const char* bar) const
    {
        apptest::SaveScreenshot(*C<QWidget>(bar), QStringLiteral("tools-bar-") + QString::fromLatin1(bar));
    }
    bool SlotOn(TdtpShape* shape, int slot) const
    {
        TdtpEffect* effect = svc::ConventionalSlot(shape, slot);
        // A shape without an effect in that slot counts as off, so callers need no null check of
        // their own.
        return effect && effect->Enabled();
    }
};

// One row of the bar test. Chooser and Item open Bar; Change touches one of its controls and is
// run twice, once before Apply and once before Cancel.
struct TBarCase {
    const char* Chooser;
    const char* Item;
    const char* Bar;
    int Slot;
    const char* Apply;
    const char* Cancel;
    int ActiveFill; // after Apply; 999 for none
    // Whether Cancel sets the shapes' opacity to 255; otherwise the 100 given by the test must
    // still be there.
    bool OpacityBack;
    std::function<void(TfrmMain&)> Change;
};

TEST_F(BarsTest, EachBarSwitchesItsSlotAndApplyOrCancelEndsThePreview)
{
    // These helpers return functions that run later, inside the loop, so they copy the name and
    // the value instead of holding references to their own parameters.
    const auto move = [](const char* slider, int value) {
        return [slider, value](TfrmMain& form) { form.Control<TTrackBar>(slider)->SetPosition(value); };
    };
    const auto pick = [](const char* button, TColor color) {
        return [button, color](TfrmMain& form) {
            form.Control<TColorPickerButton>(button)->SetSelectionColor(color);
        };
    };
    const TBarCase cases[] = {
        {"ColorButton", "Hue/Saturation/Lightness", "AdvToolBarHSlight", svc::kSlotHSL, "AdvGbHULApply",
         "AdvGbHSlCancel", svc::kSlotHSL, false, move("XTBHue", 300)},
        {"ColorButton", "Brightness/Contrast", "AdvToolBarBrightness", svc::kSlotBrightContr,
         "AdvGbBrigthApply", "AdvGbBrightCancel", svc::kSlotBrightContr, false, move("XTBContrast", -200)},
        {"ColorButton", "Gradient", "AdvToolBarGradient", svc::kSlotGradient, "AdvGbGradientApply",
         "AdvGbGradientCancel", svc::kSlotGradient, false, pick("CcbGradientColor2", 0x00FF00)},
        {"AdvGMbChooseEffect", "Shadow", "AdvToolBarShadowTool", svc::kSlotShadow, "AdvGbEShadowApply",
         "AdvGbEShadowCancel", svc::kNoEffectSlot, true, move("XTBShadowBlurRadious", 400)},
        {"AdvGMbChooseEffect", "Frame", "AdvToolBarFrameTool", svc::kSlotFrame, "AdvGBEFrameApply",
         "AdvGbEFrameCancel", svc::kNoEffectSlot, false, move("XiTrackBarFrameWidth", 4)},
        {"AdvGMbChooseEffect", "Blur", "AdvToolBarBlurTools", svc::kSlotBlur, "AdvGbEBlurApply",
         "AdvGbEBlurCancel", svc::kNoEffectSlot, true, pick("CcbBlurColor", 0x0000FF)},
        {"AdvGMbChooseEffect", "Emboss", "AdvToolBarEmbossTool", svc::kSlotEmboss, "AdvGbEmbossApply",
         "AdvGbEmbossCancel", svc::kNoEffectSlot, true, move("XiTrackBarEmbossHeight", 30)},
        {"AdvGMbChooseEffect", "Sepia", "AdvToolBarSepiaTool", svc::kSlotSepia, "btnSepiaApply",
         "btnSepiaCancel", svc::kNoEffectSlot, false, move("SepiaTrackbar", 40)},
    };
    Form->show();
    for (const TBarCase& c : cases) {
        // The state is shared by all rows; without the reset, the active fill slot applied by the
        // Gradient row would still be set when the Shadow row expects none.
        svc::ResetRoutineState();
        Doc().DeselectAll();
        auto* a = Add<TdtpRectangleShape>();
        auto* b = Add<TdtpRectangleShape>();
        // An opacity of 100 differs from the full 255, so the check after Cancel can tell a
        // restored opacity from an untouched one.
        a->SetMasterAlpha(100);
        b->SetMasterAlpha(100);
        Form->RefreshShapeTools();
        // The page comes before the choice: changing it afterwards would bring Shadow Tools back
        // and hide the bar just chosen.
        Form->Ribbon()->SetActivePage(
            QLatin1String(c.Chooser) == QLatin1String("ColorButton") ? TRibbon::kColor : TRibbon::kEffects);
        Choose(c.Chooser, c.Item);
        EXPECT_FALSE(C<QWidget>(c.Bar)->isHidden()) << c.Item;
        Shot(c.Bar);

        c.Change(*Form);
        // Both selected shapes must get the effect, not just the focused one.
        EXPECT_TRUE(SlotOn(a, c.Slot)) << c.Item;
        EXPECT_TRUE(SlotOn(b, c.Slot)) << c.Item;
        Click(c.Apply);
        EXPECT_TRUE(SlotOn(a, c.Slot)) << c.Item << " stays on after Apply";
        // Only the three bars of the colour menu leave an active fill slot behind; the effect bars
        // leave none, although their slot stays on too.
        EXPECT_EQ(svc::RoutineState().ActiveFillSlot, c.ActiveFill) << c.Item;
        EXPECT_FALSE(svc::RoutineState().EffectChanged) << c.Item;
        EXPECT_EQ(svc::RoutineState().ChangedEffectSlot, svc::kNoEffectSlot) << c.Item;

        // Apply has left the slot on, so Cancel now meets an effect that was already accepted once
        // and must still end with it off on both shapes.
        c.Change(*Form);
        Click(c.Cancel);
        EXPECT_FALSE(SlotOn(a, c.Slot)) << c.Item;
        EXPECT_FALSE(SlotOn(b, c.Slot)) << c.Item;
        EXPECT_EQ(a->MasterAlpha(), c.OpacityBack ? 255 : 100) << c.Item;
        EXPECT_EQ(svc::RoutineState().ChangedEffectSlot, svc::kNoEffectSlot) << c.Item;
    }
}

// A shape whose shadow is off: its shadow controls show what switching the shadow on gives, so
// touching one of them switches it on without moving the others. Once with a shadow never set (its
// own settings) and once with one set and switched off again (the settings it keeps).
TEST_F(BarsTest, ShadowControlsShowTheShadowTheirTouchSwitchesOn)
{
    struct Touch {
        const char* Name;
        std::function<void()> Do;
        const char* Slider; // the slider that follows it, or none for the colour
        int Position;
    };
    // The lambda returned here outlives the call, so it takes box and keys by value; the test
    // object it also holds lives until the end.
    const auto type = [this](const char* box, const char* keys) {
        return [this, box, keys] { Type(box, QString::fromLatin1(keys)); };
    };
    // Typed intensities count to 255 but the slider counts to 1000, so 200 gives 200 * 1000 / 255
    // = 784. Offsets and blur are typed in the slider's own units.
    const Touch touches[] = {
        {"across", type("txtEffectShadowVposition", "5"), "XTBShadowVPosition", 5},
        {"down", type("txtEffectShadowHposition", "-3"), "XTBShadowHPosition", -3},
        {"blur", type("txtEffectShadowBlurRad", "300"), "XTBShadowBlurRadious", 300},
        {"intensity", type("txtEffectShadowSOpacity", "200"), "XTBShadowOpacity2", 784},
        {"colour", [this] { Pick("CcbShadowColor", 0x00FF00); }, nullptr, 0},
    };
    // The entries of this list and the next belong together by index, as the loop over the boxes
    // relies on it. Keep both in the same order.
    const char* const sliders[] = {"XTBShadowVPosition", "XTBShadowHPosition", "XTBShadowBlurRadious",
                                   "XTBShadowOpacity2"};
    const char* const boxes[] = {"txtEffectShadowVposition", "txtEffectShadowHposition",
                                 "txtEffectShadowBlurRad", "txtEffectShadowSOpacity"};
    for (const bool setBefore : {false, true})
        for (const Touch& touch : touches) {
            SCOPED_TRACE(std::string(touch.Name) + (setBefore ? ", set before" : ", never set"));
            Doc().DeselectAll();
            auto* rect = Add<TdtpRectangleShape>();
            auto* shadow = svc::EffectSlot<TdtpShadowEffect>(rect, svc::kSlotShadow);
            ASSERT_TRUE(shadow);
            if (setBefore) {
                // All of these differ from a new shadow's settings: the sliders start at -4, 6,
                // 200 and 500 here, against 2, 1, 100 and 350 for a shadow never set.
                shadow->SetDeltaX(-4);
                shadow->SetDeltaY(6);
                shadow->SetBlur(3);
                shadow->SetIntensity(1);
                shadow->SetColor(0x0000FF);
            }
            // Setting values must not switch the shadow on, or the touch below would prove
            // nothing.
            ASSERT_FALSE(shadow->Enabled());
            Form->RefreshShapeTools();
            // A record of what the controls show before the touch. The entry of the touched slider
            // is later replaced with its new position, so the same map serves as the expectation
            // for all four.
            std::map<QString, int> positions;
            std::map<QString, QString> texts;
            for (const char* name : sliders)
                positions[name] = Pos(name);
            for (const char* name : boxes)
                texts[name] = Text(name);
            const TColor colour = Color("CcbShadowColor");

            touch.Do();
            EXPECT_TRUE(shadow->Enabled());
            // Reloading from the shape shows that the values really reached the shadow and are not
            // just left over in the controls.
            Form->RefreshShapeTools();
            if (touch.Slider) {
                EXPECT_EQ(Pos(touch.Slider), touch.Position);
                positions[touch.Slider] = touch.Position;
            }
            for (const char* name : sliders)
                EXPECT_EQ(Pos(name), positions[name]) << name;
            for (std::size_t i = 0; i < std::size(boxes); ++i) {
                // The box that was typed into is passed over. Comparing through a string_view
                // looks at the characters and not at the pointers, and the colour touch becomes an
                // empty name that matches no slider, so all four boxes are checked.
                if (sliders[i] != std::string_view(touch.Slider ? touch.Slider : "")) {
                    EXPECT_EQ(Text(boxes[i]), texts[boxes[i]]) << boxes[i];
                }
            }
            EXPECT_EQ(Color("CcbShadowColor"), touch.Slider ? colour : TColor(0x00FF00));
            // The shadow drawn is the one the controls show.
            EXPECT_FLOAT_EQ(shadow->DeltaX(), positions["XTBShadowVPosition"]);
            EXPECT_FLOAT_EQ(shadow->DeltaY(), positions["XTBShadowHPosition"]);
            // The slider's scale turned back: 300 * 15 / 1000 = 4.5 mm of blur. For the intensity,
            // 784 * 2 / 1000 = 1.568.
            EXPECT_FLOAT_EQ(shadow->Blur(), positions["XTBShadowBlurRadious"] * 15 / 1000.0f);
            EXPECT_FLOAT_EQ(shadow->Intensity(), positions["XTBShadowOpacity2"] * 2 / 1000.0f);
        }
    Doc().DeselectAll();
    // A new rectangle whose shadow is off, so the picture shows the bar with the settings a first
    // touch would switch on.
    Add<TdtpRectangleShape>();
    Form->RefreshShapeTools();
    Form->Ribbon()->SetActivePage(TRibbon::kEffects);
    Form->show();
    apptest::SaveScreenshot(*C<QWidget>("AdvToolBarShadowTool"),
                            QStringLiteral("tools-bar-AdvToolBarShadowTool-shadow-off"));
}

TEST_F(BarsTest, ChooseMenusShowOneBarAtItsWidth)
{
    Form->show();
    auto* rect = Add<TdtpRectangleShape>();
    // The same menu entry opens one of two bars, depending on the selection: AdvToolBarSolid2 for
    // the rectangle and AdvToolBarSolid for a picture.
    Choose("ColorButton", "Solid");
    EXPECT_FALSE(C<QWidget>("AdvToolBarSolid2")->isHidden());
    EXPECT_TRUE(C<QWidget>("AdvToolBarSolid")->isHidden());
    EXPECT_EQ(C<QWidget>("AdvToolBarSolid2")->width(), 605);
    Shot("AdvToolBarSolid2");
    // Taken out of the selection so that the picture alone decides which bar opens.
    rect->SetSelected(false);
    Add<TdtpBitmapShape>();
    Choose("ColorButton", "Solid");
    EXPECT_FALSE(C<QWidget>("AdvToolBarSolid")->isHidden());
    EXPECT_TRUE(C<QWidget>("AdvToolBarSolid2")->isHidden());
    EXPECT_EQ(C<QWidget>("AdvToolBarSolid")->width(), 430);
    Shot("AdvToolBarSolid");
    Choose("ColorButton", "Fill With Picture");
    Shot("AdvToolBarPiture");
    Choose("ColorButton", "Color Picker");
    EXPECT_EQ(C<QWidget>("AdvToolBarCPicker")->width(), 205);
    Shot("AdvToolBarCPicker");
    Choose("AdvGMbChooseEffect", "Polygon Mask");
    Shot("AdvToolBarMaskTools");
    // isHidden() tells whether the bar itself was hidden, not whether its page happens to be in
    // view. That matters here, since the bars of both menus are looked at together.
    for (const char* bar : {"AdvToolBarSolid", "AdvToolBarGradient", "AdvToolBarPiture"})
        EXPECT_TRUE(C<QWidget>(bar)->isHidden()) << bar;

    // Sepia is opened just to be replaced: after Frame it has to be hidden along with the others.
    Choose("AdvGMbChooseEffect", "Sepia");
    Choose("AdvGMbChooseEffect", "Frame");
    for (const char* bar : {"AdvToolBarShadowTool", "AdvToolBarSepiaTool", "AdvToolBarBlurTools",
                            "AdvToolBarEmbossTool", "AdvToolBarMaskTools"})
        EXPECT_TRUE(C<QWidget>(bar)->isHidden()) << bar;
    EXPECT_FALSE(C<QWidget>("AdvToolBarFrameTool")->isHidden());
    // A page change puts Shadow Tools back alone.
    Form->Ribbon()->SetActivePage(TRibbon::kCanvas);
    EXPECT_FALSE(C<QWidget>("AdvToolBarShadowTool")->isHidden());
    EXPECT_TRUE(C<QWidget>("AdvToolBarFrameTool")->isHidden());
}

// Cancel goes back to the last accepted colour. Nothing was applied to the text, so it gets its
// first 0x123456; the picture had blue applied, so it gets blue and not what it had at the start.
TEST_F(BarsTest, SolidCancelGivesTextsAndPicturesTheirColoursBack)
{
    auto* text = Add<TdtpTextShape>();
    text->SetFontColor(0x123456);
    Doc().SetFocusedShape(text);
    Pick("CbMonoColor", svc::clRed);
    EXPECT_EQ(text->FontColor(), svc::clRed);
    Click("AdvGbSilidCancel");
    EXPECT_EQ(text->FontColor(), 0x123456);
    // A text takes the colour as its font colour, so no gradient is switched on for it.
    EXPECT_FALSE(SlotOn(text, svc::kSlotGradient));

    text->SetSelected(false);
    auto* picture = Add<TdtpBitmapShape>();
    Pick("CbMonoColor", svc::clBlue);
    Click("AdvGbSolidApply");
    EXPECT_EQ(svc::RoutineState().ActiveFillSlot, svc::kSlotMonoGradient);
    Pick("CbMonoColor", svc::clGreen);
    Click("AdvGbSilidCancel");
    // The applied blue again (and, as the picture is the last of the selection, switched off).
    auto* gradient = svc::EffectSlot<TdtpGradientEffect>(picture, svc::kSlotGradient);
    ASSERT_TRUE(gradient);
    // The mask drops the alpha byte. In the effect's order blue is the low byte, so the applied
    // blue reads 0x0000FF here.
    EXPECT_EQ(gradient->Color1() & 0xFFFFFF, 0x0000FFu);
}

TEST_F(BarsTest, GradientControlsAndCancelPerShape)
{
    auto* red = Add<TdtpRectangleShape>(false);
    // The two fills differ, so a Cancel that gave both shapes the colour of the focused one would
    // be caught.
    red->SetFillColor(svc::clRed);
    auto* green = Add<TdtpRectangleShape>(false);
    green->SetFillColor(svc::clGreen);
    red->SetSelected(true);
    green->SetSelected(true);
    Doc().SetFocusedShape(green);
    // This first touch begins the preview, and the fills of both shapes must be remembered by the
    // time they are overwritten below.
    Move("XTBgradientAlpha1", 128);
    // Read from the red shape while the green one has the focus, which shows that the change goes
    // to the whole selection. The slider's 128 becomes the top byte of the first colour.
    auto* gradient = svc::EffectSlot<TdtpGradientEffect>(red, svc::kSlotGradient);
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->Color1() >> 24, 128u);
    EXPECT_EQ(C<QWidget>("PanelGradientC3")->palette().color(QPalette::Window),
              C<QWidget>("PanelGradientC1")->palette().color(QPalette::Window));
    C<QRadioButton>("RepAlpha")->setChecked(true);
    EXPECT_EQ(gradient->Replace(), 3);
    // Grey is set directly on the shapes, past the bar, so that the colours seen after Cancel can
    // only come from what was remembered for each shape.
    red->SetFillColor(0x777777);
    green->SetFillColor(0x777777);
    Click("AdvGbGradientCancel");
    EXPECT_EQ(red->FillColor(), svc::clRed);
    EXPECT_EQ(green->FillColor(), svc::clGreen);
    EXPECT_FALSE(SlotOn(red, svc::kSlotGradient));
}

TEST_F(BarsTest, PictureFillFromAFileOrAnError)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("tex.png");
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(good));
    const QString bad = dir.filePath("bad.png");
    // The name ends in .png but the content does not decode. The failure must come before anything
    // is changed: one message, no texture and no file name shown.
    apptest::WriteFile(bad, "not a picture");
    auto* rect = Add<TdtpRectangleShape>();

    Files->NextFile = bad;
    Click("btnBroewsImage");
    ASSERT_EQ(Messages->Boxes.size(), 1u);
    EXPECT_FALSE(SlotOn(rect, svc::kSlotTexture));
    EXPECT_TRUE(Text("txtFileName").isEmpty());

    Files->NextFile = good;
    Click("btnBroewsImage");
    // The last folder asked for tells where the file dialog would open; the two browse buttons
    // start in different folders.
    EXPECT_TRUE(Files->Folders.back().endsWith(QStringLiteral("Textures")));
    EXPECT_EQ(Text("txtFileName"), good);
    auto* texture = svc::EffectSlot<TdtpTextureEffect>(rect, svc::kSlotTexture);
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->Enabled());
    EXPECT_EQ(texture->Replace(), 2);
    Click("btnBroewsImage2");
    EXPECT_TRUE(Files->Folders.back().endsWith(QStringLiteral("Imported Images")));

    // Ticked first so that the untick is a real change whatever the box showed before;
    // setChecked() with the present state emits nothing.
    C<QAbstractButton>("CbImageTiled")->setChecked(true);
    C<QAbstractButton>("CbImageTiled")->setChecked(false);
    EXPECT_FALSE(C<QWidget>("XTBImageHdisp")->isEnabled());
    EXPECT_FALSE(texture->Tiled());

    // Cancel does not return to this 40; it puts the opacity at full, 255, as for the shadow, blur
    // and emboss bars.
    rect->SetMasterAlpha(40);
    Click("AdvGbpitureCancel");
    EXPECT_FALSE(texture->Enabled());
    EXPECT_EQ(rect->MasterAlpha(), 255);
}

TEST_F(BarsTest, EffectValuesAndMasks)
{
    auto* a = Add<TdtpRectangleShape>();
    // The touch comes before the slot is fetched, so the control has to switch the effect on and
    // fill it without help from the test.
    Move("XTBShadowVPosition", 5);
    auto* shadow = svc::EffectSlot<TdtpShadowEffect>(a, svc::kSlotShadow);
    ASSERT_TRUE(shadow);
    EXPECT_FLOAT_EQ(shadow->DeltaX(), 5);
    Move("XTBShadowOpacity2", 500);
    EXPECT_FLOAT_EQ(shadow->Intensity(), 1.0f);
    // The text box counts to 255: 500 * 255 / 1000 = 127.5, shown as 128.
    EXPECT_EQ(Text("txtEffectShadowSOpacity"), QStringLiteral("128"));

    Move("XiTrackBarFrameSpacing", 2);
    Move("XiTrackBarFrameRadius", 10);
    // The three frame values are read only after the last move, so a move that put the earlier
    // ones back to defaults would show.
    Move("XiTrackBarFrameWidth", 4);
    auto* frame = svc::EffectSlot<TdtpFrameEffect>(a, svc::kSlotFrame);
    ASSERT_TRUE(frame);
    EXPECT_FLOAT_EQ(frame->FrameWidth(), 4);
    EXPECT_FLOAT_EQ(frame->FrameSpacing(), 2);
    EXPECT_FLOAT_EQ(frame->FrameRadius(), 10);

    Move("XiTrackBarBlurRadius", 1000);
    auto* blur = svc::EffectSlot<TdtpBlurEffect>(a, svc::kSlotBlur);
    ASSERT_TRUE(blur);
    // The end of the slider, 1000, stands for 15 mm, the same scale as the shadow's blur.
    EXPECT_FLOAT_EQ(blur->OBlur(), 15);

    // A second selected shape next to the first: a mask works on one shape, so the button must
    // answer with a message.
    Add<TdtpRectangleShape>();
    Click("btnStarMask");
    ASSERT_EQ(Messages->Boxes.size(), 1u);
    EXPECT_EQ(Messages->Boxes[0].Text, QStringLiteral("Please select one shape at a time"));
}

TEST_F(BarsTest, PalettesOpenOnTheSolidColour)
{
    std::vector<int> pages;
    // The runner is shared and reached by reference, so the present one is kept to be put back at
    // the end.
    const auto saved = PalettesRunner();
    // The replacement notes the page it is asked for and returns 0 without opening a dialog, which
    // would otherwise wait for a user.
    PalettesRunner() = [&pages](int page) {
        pages.push_back(page);
        return 0;
    };
    // Two different colours, so that each button can be shown to open the palettes on the colour
    // of its own control.
    Pick("CcoObjectColor", 0x445566);
    Pick("CbMonoColor", 0x112233);
    Click("AdvGlowMenuButtonColor");
    EXPECT_EQ(svc::PickedColor(), 0x112233);
    Click("AdvGlowButton32");
    EXPECT_EQ(svc::PickedColor(), 0x445566);
    EXPECT_EQ(svc::PickedColorTarget(), 0);
    EXPECT_EQ(pages, (std::vector<int>{1, 1}));
    // The replacement holds a reference to the local list, so it must be gone before the test
    // returns. The checks above are EXPECTs, which do not leave the test when they fail, so this
    // line is still reached.
    PalettesRunner() = saved;
}

} // namespace
