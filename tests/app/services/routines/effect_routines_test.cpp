// What the effect and colour routines switch on and off, what they record for the effect panels,
// their conversions, the colours they write, and the picture fill's file.
#include "app/services/routines/effect_routines.h"
#include "engine/effects/dtp_blur_effect.h"
#include "engine/effects/dtp_bright_contr_effect.h"
#include "engine/effects/dtp_gradient_effect.h"
#include "engine/effects/dtp_hsl_adjust_effect.h"
#include "engine/effects/dtp_shadow_effect.h"
#include "engine/effects/dtp_texture_effect.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_exposed_metafile.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/text/dtp_text_shape.h"
#include "platform/exception.h"
#include "tests/app/services/routines/routines_test_support.h"

#include <QBuffer>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <functional>

namespace {

using routinetest::RoutinesTest;
using namespace svc;

// Applies each routine to shapes in a fresh document and then reads the effect slots, the shape's
// own colours and the shared State the panels use. A slot pattern is a text of 0 and 1 in which
// character k tells whether slot k is on. Routines that fill a shape switch off competing slots,
// and may also write a base colour that the effect then works on. The texture tests add shapes
// with several slots already on, to show what success changes and that failure changes nothing.
class EffectRoutinesTest : public RoutinesTest {
protected:
    // Switches the shape's slots on as the pattern of 0 and 1 says.
    static void SetPattern(TdtpShape* shape, const std::string& pattern)
    {
        // The pattern needs a character for each slot, twelve in these tests, with slot 0
        // leftmost.
        for (int k = 0; k < kEffectSlotCount; ++k)
            ConventionalSlot(shape, k)->SetEnabled(pattern[std::size_t(k)] == '1');
    }
    // T has to be the effect class that slot k holds; a null result is recorded as a failure.
    template <class T> static T& Slot(TdtpShape* shape, int k)
    {
        T* effect = EffectSlot<T>(shape, k);
        EXPECT_NE(effect, nullptr);
        return *effect;
    }
};

// Each row starts from a known pattern, because a routine's effect depends on what was on before:
// from all off it shows what is switched on, from all on what is switched off.
TEST_F(EffectRoutinesTest, SlotsSwitchedAndRecorded)
{
    using TRun = std::function<void(TdtpDocument&)>;
    struct Case {
        const char* name;
        bool picture; // on a picture, else on a rectangle
        std::string before, after;
        // Recording is separate from switching: the texture offset row switches nothing on but
        // records slot 2, while the gradient preset row switches slot 0 on and records nothing.
        int recorded; // kNoEffectSlot: nothing recorded
        TRun run;
    };
    const std::string off(12, '0'), on(12, '1');
    // In the rows that start with all slots on, slots 1, 3, 4 and 9 to 11 stay on; the changes are
    // among 0, 2 and 5 to 8. For example "010111000111" after brightness and contrast means that 5
    // stayed on and 0, 2, 6, 7 and 8 went off. A solid colour leaves a rectangle's slots alone,
    // but on a picture it clears 2 and 5 to 8 and keeps 0.
    const Case cases[] = {
        {"ShadowColor", false, off, "010000000000", 1,
         [](TdtpDocument& d) { SetSelectionShadowColor(d, clRed); }},
        {"ShadowBlur", false, off, "010000000000", 1, [](TdtpDocument& d) { SetSelectionShadowBlur(d, 10); }},
        {"Frame", false, off, "000100000000", 3,
         [](TdtpDocument& d) { SetSelectionFrame(d, clRed, 1, 1, 1); }},
        {"Blur", false, off, "000010000000", 4, [](TdtpDocument& d) { SetSelectionBlur(d, 10, clRed); }},
        {"Emboss", false, off, "000000000100", 9, [](TdtpDocument& d) { SetSelectionEmboss(d, 3); }},
        {"Sepia", false, off, "000000000001", 11, [](TdtpDocument& d) { SetSelectionSepia(d, 3); }},
        {"BrightnessContrast", false, on, "010111000111", 5,
         [](TdtpDocument& d) { SetSelectionBrightnessContrast(d, 1, 1); }},
        {"HSL", false, on, "010110111111", 6, [](TdtpDocument& d) { SetSelectionHSL(d, 1, 1, 1); }},
        {"TextureTiled", false, off, off, 2, [](TdtpDocument& d) { SetSelectionTextureTiled(d, false); }},
        {"TextureOffset", false, off, off, 2, [](TdtpDocument& d) { SetSelectionTextureOffset(d, 1, 1); }},
        {"TextureFile empty", false, on, "010110000111", 2,
         [](TdtpDocument& d) { SetSelectionTextureFile(d, QString()); }},
        {"FillReplace gradient", false, off, "100000000000", kNoEffectSlot,
         [](TdtpDocument& d) { SetSelectionFillReplace(d, clYellow, QStringLiteral("gradient")); }},
        {"FillReplace texture", false, off, "001000000000", kNoEffectSlot,
         [](TdtpDocument& d) { SetSelectionFillReplace(d, clRed, QStringLiteral("Texture")); }},
        {"SolidColor", false, on, on, 0, [](TdtpDocument& d) { SetSelectionSolidColor(d, clRed); }},
        {"SolidColor", false, off, off, 0, [](TdtpDocument& d) { SetSelectionSolidColor(d, clRed); }},
        {"SolidColor on a picture", true, on, "110110000111", 0,
         [](TdtpDocument& d) { SetSelectionSolidColor(d, clRed); }},
        {"GradientColors", false, on, "110110000111", 0,
         [](TdtpDocument& d) { SetSelectionGradientColors(d, clRed, clBlue, 255, 255); }},
        {"GradientFillMethod", false, off, "100000000000", 0,
         [](TdtpDocument& d) { SetSelectionGradientFillMethod(d, 1); }},
        {"GradientDirection", false, off, "100000000000", 0,
         [](TdtpDocument& d) { SetSelectionGradientDirection(d, 1); }},
        {"GradientReplace", false, off, "100000000000", 0,
         [](TdtpDocument& d) { SetSelectionGradientReplace(d, QStringLiteral("Any")); }},
        {"GradientPreset", false, off, "100000000000", kNoEffectSlot,
         [](TdtpDocument& d) { SetSelectionGradientPreset(d, 3); }},
        {"FillColor", false, off, off, 8, [](TdtpDocument& d) { SetSelectionFillColor(d, clRed); }},
        {"FillColor", false, on, on, 8, [](TdtpDocument& d) { SetSelectionFillColor(d, clRed); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " from " << c.before);
        NewDocument();
        TdtpShape* shape =
            c.picture ? static_cast<TdtpShape*>(Add<TdtpBitmapShape>()) : Add<TdtpRectangleShape>();
        // A second shape, added with false, must not take the place of the first as
        // CurrentEffectShape.
        Add<TdtpRectangleShape>(false);
        SetPattern(shape, c.before);
        c.run(*Doc);
        EXPECT_EQ(SlotPattern(shape), c.after);
        // The flag and the slot number have to agree: a row with kNoEffectSlot expects the flag to
        // be false.
        EXPECT_EQ(State().EffectChanged, c.recorded != kNoEffectSlot);
        EXPECT_EQ(State().ChangedEffectSlot, c.recorded);
        EXPECT_EQ(State().CurrentEffectShape, shape);
        EXPECT_TRUE(State().ToolSyncEnabled);
    }
}

// Slider positions are whole numbers on scales of their own, and each routine converts them before
// it writes the effect. Brightness 500 becomes 100 and saturation 250 becomes 0.25. The three
// contrast rows fit the square of 1 + v/1000: 0 gives 1, 1000 gives 4 and -500 gives 0.25, so 0 is
// neutral.
TEST_F(EffectRoutinesTest, SliderValuesAreConverted)
{
    struct Case {
        const char* name;
        std::function<void(TdtpDocument&)> run;
        std::function<double(TdtpShape*)> read;
        double expected;
    };
    // The reference return type has to be spelled out; a deduced one would drop the reference and
    // return a copy of the effect.
    const auto shadow = [](TdtpShape* s) -> TdtpShadowEffect& {
        return Slot<TdtpShadowEffect>(s, kSlotShadow);
    };
    const auto bc = [](TdtpShape* s) -> TdtpBrightContrEffect& {
        return Slot<TdtpBrightContrEffect>(s, kSlotBrightContr);
    };
    const Case cases[] = {
        {"shadow intensity 700", [](TdtpDocument& d) { SetSelectionShadowIntensity(d, 700); },
         [&](TdtpShape* s) { return shadow(s).Intensity(); }, 1.4},
        {"shadow blur 1000", [](TdtpDocument& d) { SetSelectionShadowBlur(d, 1000); },
         [&](TdtpShape* s) { return shadow(s).Blur(); }, 15},
        {"shadow delta", [](TdtpDocument& d) { SetSelectionShadowDeltaY(d, -3); },
         [&](TdtpShape* s) { return shadow(s).DeltaY(); }, -3},
        {"blur 1000", [](TdtpDocument& d) { SetSelectionBlur(d, 1000, clRed); },
         [](TdtpShape* s) { return Slot<TdtpBlurEffect>(s, kSlotBlur).OBlur(); }, 15},
        {"brightness 500", [](TdtpDocument& d) { SetSelectionBrightnessContrast(d, 500, 0); },
         [&](TdtpShape* s) { return bc(s).Brightness(); }, 100},
        {"contrast 0", [](TdtpDocument& d) { SetSelectionBrightnessContrast(d, 0, 0); },
         [&](TdtpShape* s) { return bc(s).Contrast(); }, 1},
        {"contrast 1000", [](TdtpDocument& d) { SetSelectionBrightnessContrast(d, 0, 1000); },
         [&](TdtpShape* s) { return bc(s).Contrast(); }, 4},
        {"contrast -500", [](TdtpDocument& d) { SetSelectionBrightnessContrast(d, 0, -500); },
         [&](TdtpShape* s) { return bc(s).Contrast(); }, 0.25},
        {"saturation 250", [](TdtpDocument& d) { SetSelectionHSL(d, 0, 250, 0); },
         [](TdtpShape* s) { return Slot<TdtpHSLAdjustEffect>(s, kSlotHSL).Saturation(); }, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewDocument();
        TdtpShape* shape = Add<TdtpRectangleShape>();
        c.run(*Doc);
        // The effects' values are fractions, so they are compared with a small tolerance rather
        // than for equality.
        EXPECT_NEAR(c.read(shape), c.expected, 1e-5);
    }
}

TEST_F(EffectRoutinesTest, SolidColourForATextAndAPicture)
{
    auto* text = Add<TdtpTextShape>();
    auto* picture = Add<TdtpBitmapShape>();
    auto* metafile = Add<TdtpExposedMetafile>();
    // A tag other than 0, so that the reset by the routine can be seen below.
    picture->SetTag(5);
    SetSelectionSolidColor(*Doc, clRed);
    EXPECT_EQ(text->FontColor(), clRed);
    // The casts give the list one element type, without which the three pointer types could not
    // stand in one loop.
    for (TdtpShape* shape : {static_cast<TdtpShape*>(text), static_cast<TdtpShape*>(picture),
                             static_cast<TdtpShape*>(metafile)}) {
        // Both gradient ends get the same colour, so a gradient of two colours paints as a solid
        // one. The colours are written even into the text's slot 0, which stays off; the text
        // shows the colour through its font instead.
        auto& gradient = Slot<TdtpGradientEffect>(shape, kSlotGradient);
        EXPECT_EQ(gradient.PaletteMethod(), pmTwoColors);
        EXPECT_EQ(gradient.Color1(), 0xFFFF0000u) << "red, opaque";
        EXPECT_EQ(gradient.Color2(), 0xFFFF0000u);
    }
    EXPECT_EQ(SlotPattern(text), "000000000000") << "a text keeps slot 0 as it was";
    EXPECT_EQ(SlotPattern(picture), "100000000000");
    EXPECT_EQ(picture->Tag(), 0);
    // A metafile also gets the colour in its brush, and the override flag is set with it.
    EXPECT_EQ(metafile->Brush().Color(), clRed);
    EXPECT_TRUE(metafile->OverrideBrush());
}

TEST_F(EffectRoutinesTest, GradientColoursResolveSystemColoursAndTakeTheAlphas)
{
    auto* rect = Add<TdtpRectangleShape>();
    auto* text = Add<TdtpTextShape>();
    std::vector<std::pair<TColor, TColor>> previews;
    // Alpha 128 is 0x80 and goes into the top byte, giving 0x80FF0000 for red. 300 is beyond a
    // byte and is held at 255. The second colour is a system colour, which has to be resolved to
    // RGB before the alpha is added.
    SetSelectionGradientColors(*Doc, clRed, plat::clBtnFace, 128, 300,
                               [&](TColor a, TColor b) { previews.emplace_back(a, b); });
    for (TdtpShape* shape : {static_cast<TdtpShape*>(rect), static_cast<TdtpShape*>(text)}) {
        auto& gradient = Slot<TdtpGradientEffect>(shape, kSlotGradient);
        EXPECT_EQ(gradient.Color1(), 0x80FF0000u);
        EXPECT_EQ(gradient.Color2(), plat::Color32(plat::ColorToRGB(plat::clBtnFace), 255));
    }
    EXPECT_EQ(rect->FillColor(), clBlue) << "filled whole through the blue channel";
    EXPECT_EQ(text->FontColor(), clBlue);
    // The preview callback gets the colours as they were passed in, so the system colour arrives
    // unresolved.
    const std::vector<std::pair<TColor, TColor>> once = {{clRed, plat::clBtnFace}, {clRed, plat::clBtnFace}};
    EXPECT_EQ(previews, once) << "once per visited shape";

    previews.clear();
    // While the tools are being loaded the preview must not be called, though the routine itself
    // is still run.
    State().ShapeToolsLoading = true;
    SetSelectionGradientColors(*Doc, clRed, clRed, 0, 0,
                               [&](TColor a, TColor b) { previews.emplace_back(a, b); });
    EXPECT_TRUE(previews.empty());
}

TEST_F(EffectRoutinesTest, TheDirectionPreviewFollowsEachShape)
{
    Add<TdtpRectangleShape>();
    Add<TdtpTextShape>();
    QStringList styles;
    // The callback runs once for each of the two shapes, so the same style name arrives twice.
    SetSelectionGradientDirection(*Doc, gdFromCenter, [&](const QString& style) { styles << style; });
    EXPECT_EQ(styles, (QStringList{"gsRadialC", "gsRadialC"}));
    EXPECT_EQ(GradientPreviewStyle(gdDiagonalUp), QStringLiteral("gsArrowU"));
    // Directions run from 0 to 8, so 9 is the first value without a style and gives an empty text.
    EXPECT_EQ(GradientPreviewStyle(9), QString());
}

TEST_F(EffectRoutinesTest, FillReplaceChangesTheChannelOnlyForThePrimaries)
{
    struct Case {
        TColor color;
        int replace;
    };
    for (const Case c :
         {Case{clRed, rpRed}, Case{clGreen, rpGreen}, Case{clBlue, rpBlue}, Case{clYellow, rpAny}}) {
        SCOPED_TRACE(c.color);
        NewDocument();
        TdtpShape* shape = Add<TdtpRectangleShape>();
        // Starting from rpAny lets the yellow row show that another colour leaves the channel as
        // it was, while the three primaries each set their own.
        Slot<TdtpGradientEffect>(shape, kSlotGradient).SetReplace(rpAny);
        // The kind is given in capitals here and in other cases in the slot table; all of them are
        // understood.
        SetSelectionFillReplace(*Doc, c.color, QStringLiteral("GRADIENT"));
        EXPECT_EQ(Slot<TdtpGradientEffect>(shape, kSlotGradient).Replace(), c.replace);
        EXPECT_TRUE(Slot<TdtpGradientEffect>(shape, kSlotGradient).Enabled());
    }
}

TEST_F(EffectRoutinesTest, PresetAndChannelByName)
{
    TdtpShape* shape = Add<TdtpTextShape>();
    auto& gradient = Slot<TdtpGradientEffect>(shape, kSlotGradient);
    // A preset brings more than its number: the palette method changes to pmPreset, the replaced
    // channel to blue, and the font to blue, so that the gradient has a blue channel to replace.
    SetSelectionGradientPreset(*Doc, 7);
    EXPECT_EQ(gradient.PaletteMethod(), pmPreset);
    EXPECT_EQ(gradient.Preset(), 7);
    EXPECT_EQ(gradient.Replace(), rpBlue);
    EXPECT_EQ(static_cast<TdtpTextShape*>(shape)->FontColor(), clBlue);
    // Red comes first so that the channel has to move away from blue; the two spellings of alpha
    // show that case does not matter.
    for (const auto& [name, replace] : {std::pair{"Red", rpRed}, {"Alpha", rpAlpha}, {"alpha", rpAlpha}}) {
        SetSelectionGradientReplace(*Doc, QString::fromLatin1(name));
        EXPECT_EQ(gradient.Replace(), replace) << name;
    }
}

TEST_F(EffectRoutinesTest, FillColourGoesToPolygonsAndSlotEight)
{
    auto* rect = Add<TdtpRectangleShape>();
    auto* text = Add<TdtpTextShape>();
    SetSelectionFillColor(*Doc, plat::clBtnFace);
    EXPECT_EQ(rect->FillColor(), plat::clBtnFace);
    // Unlike the gradient colours, the fill colour is converted without resolving the system
    // colour first, and the shape keeps it as given. The text is no polygon, so its slot 8 must
    // not receive this colour.
    EXPECT_EQ(Slot<TdtpGradientEffect>(rect, kSlotFillGradient).Color1(), plat::Color32(plat::clBtnFace));
    EXPECT_EQ(Slot<TdtpGradientEffect>(rect, kSlotFillGradient).Color2(), plat::Color32(plat::clBtnFace));
    EXPECT_NE(Slot<TdtpGradientEffect>(text, kSlotFillGradient).Color1(), plat::Color32(plat::clBtnFace));
}

// Gives each texture test a text and a rectangle with slots 0 and 5 to 8 on. These are the slots a
// texture fill has to switch off, so a success and a failure leave clearly different patterns.
class TextureFileTest : public EffectRoutinesTest {
protected:
    void SetUp() override
    {
        EffectRoutinesTest::SetUp();
        Text = Add<TdtpTextShape>();
        Rect = Add<TdtpRectangleShape>();
        SetPattern(Text, "100001111000");
        SetPattern(Rect, "100001111000");
    }
    // Returns the full path, so a call can be used directly as the routine's argument.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = Dir.filePath(name);
        apptest::WriteFile(path, bytes);
        return path;
    }
    QTemporaryDir Dir;
    TdtpTextShape* Text = nullptr;
    TdtpRectangleShape* Rect = nullptr;
};

TEST_F(TextureFileTest, APictureBecomesTheFill)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    SetSelectionTextureFile(*Doc, Write("fill.png", png));
    for (TdtpShape* shape : {static_cast<TdtpShape*>(Text), static_cast<TdtpShape*>(Rect)}) {
        // Slot 2 is on and the five slots set before are off, so the texture is now the sole
        // active effect.
        EXPECT_EQ(SlotPattern(shape), "001000000000");
        auto& texture = Slot<TdtpTextureEffect>(shape, kSlotTexture);
        // Being a named object it lasts to the end of the loop body, past the reads of the bitmap
        // below.
        TResourceAccess access(texture.Texture());
        ASSERT_NE(texture.Texture().Bitmap(), nullptr);
        // The width matches the 8 by 8 image written above, which shows that the file's picture
        // was loaded.
        EXPECT_EQ(texture.Texture().Bitmap()->Width(), 8);
    }
    // The font turns blue as it does for gradients, since the fill works on the blue channel.
    EXPECT_EQ(Text->FontColor(), clBlue);
    EXPECT_EQ(State().ChangedEffectSlot, kSlotTexture);
}

TEST_F(TextureFileTest, AFileThatIsNoPictureChangesNothing)
{
    // The three ways to fail: bytes that are no image, a file of no bytes, and a path where no
    // file was written.
    for (const QString& path :
         {Write("broken.png", "no picture"), Write("empty.png", ""), Dir.filePath("none.png")}) {
        SCOPED_TRACE(path.toStdString());
        // The whole shapes are compared as XML text, so a change to a property not named in this
        // test would show as well.
        const QByteArray before = ShapeToXmlText(*Text) + ShapeToXmlText(*Rect);
        EXPECT_THROW(SetSelectionTextureFile(*Doc, path), Exception);
        EXPECT_EQ(ShapeToXmlText(*Text) + ShapeToXmlText(*Rect), before);
        EXPECT_EQ(SlotPattern(Text), "100001111000");
        EXPECT_NE(Text->FontColor(), clBlue);
        EXPECT_FALSE(State().EffectChanged);
        EXPECT_TRUE(State().ToolSyncEnabled);
        // An exception must not leave the document inside an update, nor the override cursor in
        // place; both would outlast the failed call.
        EXPECT_EQ(Doc->UpdateCount(), 0);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST(GradientListsTest, ThreeBoxesFilledInValueOrder)
{
    QComboBox presets, directions, methods;
    // An entry from before, which has to be gone after filling: the count is exactly 24 and the
    // first text is a preset's.
    presets.addItem(QStringLiteral("old"));
    FillGradientLists(presets, directions, methods);
    ASSERT_EQ(presets.count(), 24);
    EXPECT_EQ(presets.itemText(0), QStringLiteral("EarlySunset"));
    EXPECT_EQ(presets.itemText(23), QStringLiteral("Sapphire"));
    ASSERT_EQ(directions.count(), 9);
    // The position in a box serves as the value, so the order matters: nine directions take 0 to
    // 8, with FromCenter last.
    EXPECT_EQ(directions.itemText(8), QStringLiteral("FromCenter"));
    const QStringList expected = {"Color1 to Color2", "Color2 to Color1", "Color1-Color2-Color1",
                                  "Color2-Color1-Color2"};
    QStringList got;
    for (int i = 0; i < methods.count(); ++i)
        got << methods.itemText(i);
    EXPECT_EQ(got, expected);
}

} // namespace
