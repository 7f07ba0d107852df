// Stored form of the fill and colour effects: constructor and file defaults, round trips, names in
// files, the stored palette, display names and registration order.
#include "engine/effects/dtp_alpha_to_color_effect.h"
#include "engine/effects/dtp_bright_contr_effect.h"
#include "engine/effects/dtp_emboss_effect.h"
#include "engine/effects/dtp_gradient_effect.h"
#include "engine/effects/dtp_hsl_adjust_effect.h"
#include "engine/effects/dtp_sepia_effect.h"
#include "engine/effects/dtp_texture_effect.h"
#include "tests/engine/effects/effect_test_support.h"

#include <QMap>
#include <functional>
#include <gtest/gtest.h>

using namespace effecttest;

namespace {

using TKeys = QMap<QString, QString>;

// Child elements holding text, by name.
TKeys Keys(TdtpEffect& effect)
{
    TXmlDocument xml;
    TXmlNode root = xml.CreateRoot("Effect");
    effect.SaveToXmlNode(root);
    TKeys keys;
    // A stored palette has child elements of its own and is therefore left out of the map; tests
    // that need it look at SavedBytes instead.
    for (const TXmlNode& child : root.Elements())
        if (child.ElementCount() == 0)
            keys[child.Name()] = child.Value();
    return keys;
}

// The whole saved text, including nested elements and their order, so comparing two results covers
// everything an effect writes.
QByteArray SavedBytes(TdtpEffect& effect)
{
    TXmlDocument xml;
    effect.SaveToXmlNode(xml.CreateRoot("Effect"));
    return xml.SaveToBytes();
}

// Picks the class from the name in the file, as a name that is not registered gives a plain
// TdtpEffect. The caller owns the result, which has been prepared after reading.
std::unique_ptr<TdtpEffect> Load(const QByteArray& bytes)
{
    TXmlDocument xml;
    xml.LoadFromBytes(bytes);
    auto effect = EffectClassByName(xml.Root().ReadClassName()).Create();
    effect->LoadFromXmlNode(xml.Root());
    effect->Prepare();
    return effect;
}

// Reads the given elements over a freshly constructed gradient, so whatever the body leaves out
// shows how reading treats a missing key. Unlike Load it neither looks up a class nor calls
// Prepare; palettes checked through it have to be right without that call.
std::unique_ptr<TdtpGradientEffect> LoadGradient(const QByteArray& body)
{
    auto effect = std::make_unique<TdtpGradientEffect>();
    TXmlDocument xml;
    xml.LoadFromBytes("<Effect>" + body + "</Effect>");
    effect->LoadFromXmlNode(xml.Root());
    return effect;
}

class ColorFillEffectXml : public ::testing::Test {
protected:
    // Load finds classes by name, so they have to be registered before any test body runs.
    void SetUp() override { RegisterTestEffects(); }
};

TEST_F(ColorFillEffectXml, ConstructorAndFileDefaultsDiffer)
{
    // Reading a missing key does not restore the constructor's value. A new sepia effect saves
    // Depth 35, but after reading a node without that key the saved form has no Depth either.
    // Direction and FillMethod are the exception: they are stored as names, keep their constructor
    // value when missing, and so appear in both columns.
    const struct {
        std::function<std::unique_ptr<TdtpEffect>()> create;
        TKeys fresh;  // saved straight from the constructor
        TKeys loaded; // saved after reading a node that names only the class
    } cases[] = {
        {[] { return std::make_unique<TdtpGradientEffect>(); },
         {{"ClassName", "TdtpGradientEffect"},
          {"Enabled", "True"},
          {"Replace", "2"},
          {"Color1", "$FFFFFFFF"},
          {"Color2", "$FF000000"},
          {"Direction", "Horizontal"},
          {"FillMethod", "Col1 to Col2"}},
         {{"ClassName", "TdtpGradientEffect"}, {"Direction", "Horizontal"}, {"FillMethod", "Col1 to Col2"}}},
        {[] { return std::make_unique<TdtpAlphaToColorEffect>(); },
         {{"ClassName", "TdtpAlphaToColorEffect"}, {"Enabled", "True"}},
         {{"ClassName", "TdtpAlphaToColorEffect"}}},
        {[] { return std::make_unique<TdtpBrightContrEffect>(); },
         {{"ClassName", "TdtpBrightContrEffect"}, {"Enabled", "True"}, {"Contrast", "1"}},
         {{"ClassName", "TdtpBrightContrEffect"}}},
        {[] { return std::make_unique<TdtpHSLAdjustEffect>(); },
         {{"ClassName", "TdtpHSLAdjustEffect"}, {"Enabled", "True"}},
         {{"ClassName", "TdtpHSLAdjustEffect"}}},
        {[] { return std::make_unique<TdtpSepiaEffect>(); },
         {{"ClassName", "TdtpSepiaEffect"}, {"Enabled", "True"}, {"Depth", "35"}},
         {{"ClassName", "TdtpSepiaEffect"}}},
        {[] { return std::make_unique<TdtpEmbossEffect>(); },
         {{"ClassName", "TdtpEmbossEffect"}, {"Enabled", "True"}, {"Emboss", "2"}},
         {{"ClassName", "TdtpEmbossEffect"}}},
    };
    for (const auto& c : cases) {
        auto effect = c.create();
        // The fresh keys have to be taken first, since the same effect is then overwritten by
        // reading the bare node.
        EXPECT_EQ(Keys(*effect), c.fresh) << effect->ClassName().toStdString();
        TXmlDocument xml;
        TXmlNode root = xml.CreateRoot("Effect");
        root.WriteClassName(effect->ClassName());
        effect->LoadFromXmlNode(root);
        EXPECT_EQ(Keys(*effect), c.loaded) << effect->ClassName().toStdString();
    }
    // A contrast read as 0 flattens every level to 127.
    TdtpBrightContrEffect flat;
    TXmlDocument xml;
    // The node has no Contrast key, so the constructor's 1 becomes 0. The table is expected to
    // follow from reading alone, without a call to Prepare.
    flat.LoadFromXmlNode(xml.CreateRoot("Effect"));
    EXPECT_EQ(flat.Contrast(), 0);
    EXPECT_EQ(flat.RedTable()[0], 127);
}

TEST_F(ColorFillEffectXml, ChangedValuesComeBackUnchanged)
{
    auto gradient = std::make_unique<TdtpGradientEffect>();
    gradient->SetReplace(rpAny);
    gradient->SetColor1(0x80FF0000u);
    // Fully transparent but not zero: an unreadable colour comes back as 0, so a lost value could
    // not pass for this one.
    gradient->SetColor2(0x00000001u);
    gradient->SetDirection(gdFromCenter);
    gradient->SetFillMethod(gfCol2Col1Col2);
    gradient->SetPaletteMethod(pmPreset);
    gradient->SetPreset(23);
    gradient->SetSource(kSourcePlain);
    gradient->SetEnabled(false);
    auto bright = std::make_unique<TdtpBrightContrEffect>();
    // The fractions used here and below are exact in binary, so no rounding on the way through
    // text can upset the comparison.
    bright->SetBrightness(-12.5f);
    bright->SetContrast(2.25f);
    auto hsl = std::make_unique<TdtpHSLAdjustEffect>();
    hsl->SetHue(-0.25f);
    hsl->SetSaturation(0.125f);
    hsl->SetLightness(-1);
    auto sepia = std::make_unique<TdtpSepiaEffect>();
    sepia->SetDepth(-7);
    auto emboss = std::make_unique<TdtpEmbossEffect>();
    emboss->SetEmboss(0);
    std::vector<std::unique_ptr<TdtpEffect>> effects;
    // The gradient has to stay first, because the checks after the loop cast effects[0] to that
    // class.
    effects.push_back(std::move(gradient));
    effects.push_back(std::move(bright));
    effects.push_back(std::move(hsl));
    effects.push_back(std::move(sepia));
    effects.push_back(std::move(emboss));
    for (auto& effect : effects) {
        const QByteArray saved = SavedBytes(*effect);
        auto loaded = Load(saved);
        // Stops the test if the class name was not found and a plain effect came back; the cast
        // after the loop depends on this.
        ASSERT_EQ(loaded->ClassName(), effect->ClassName());
        EXPECT_EQ(SavedBytes(*loaded), saved);
    }
    // Ownership passes from the temporary through the raw pointer to owned on the next line. The
    // getters then check the values themselves, where the loop compares only saved text.
    auto* g = static_cast<TdtpGradientEffect*>(Load(SavedBytes(*effects[0])).release());
    std::unique_ptr<TdtpGradientEffect> owned(g);
    EXPECT_EQ(g->Color1(), 0x80FF0000u);
    EXPECT_EQ(g->Color2(), 0x00000001u);
    EXPECT_EQ(g->Preset(), 23);
    EXPECT_EQ(g->Replace(), rpAny);
    EXPECT_EQ(Keys(*g).value("Preset"), "Sapphire");
    EXPECT_EQ(Keys(*g).value("FillMethod"), "Col2-Col1-Col2");
    EXPECT_EQ(Keys(*g).value("Direction"), "FromCenter");
}

TEST_F(ColorFillEffectXml, GradientNamesAndPresetRules)
{
    // Unknown or wrongly cased names leave the value as it was.
    auto effect = LoadGradient("<Direction>Sideways</Direction><FillMethod>col1 to col2</FillMethod>");
    EXPECT_EQ(effect->Direction(), gdHorizontal);
    EXPECT_EQ(effect->FillMethod(), gfCol1ToCol2);
    effect = LoadGradient("<Direction>DiagonalDown</Direction><FillMethod>Col2 to Col1</FillMethod>");
    EXPECT_EQ(effect->Direction(), gdDiagonalDown);
    EXPECT_EQ(effect->FillMethod(), gfCol2ToCol1);
    // The preset is read and written only with the preset palette.
    effect = LoadGradient("<Preset>Rainbow</Preset>");
    // Without a PaletteMethod key the two-colour palette stays in force, so the name is ignored
    // and the preset remains 0.
    EXPECT_EQ(effect->Preset(), 0);
    EXPECT_FALSE(Keys(*effect).contains("Preset"));
    // The palette method is stored as a number, unlike the preset, direction and fill method,
    // which are stored as names.
    effect = LoadGradient("<PaletteMethod>1</PaletteMethod><Preset>Rainbow</Preset>");
    EXPECT_EQ(effect->Preset(), kRainbowPreset);
    // The last palette entry shows that the colours were rebuilt from the preset, not just its
    // number stored.
    EXPECT_EQ(effect->Palette()[255], 0xFF610000u);
    effect = LoadGradient("<PaletteMethod>1</PaletteMethod><Preset>NoSuchPreset</Preset>");
    EXPECT_EQ(effect->Preset(), 0);
    // Colours are 32-bit values with alpha, not Windows colours.
    effect = LoadGradient("<Color1>$80FF0000</Color1><Color2>junk</Color2>");
    EXPECT_EQ(effect->Color1(), 0x80FF0000u);
    // An unreadable colour becomes 0 instead of keeping the constructor's 0xFF000000, whereas an
    // unknown name leaves its setting alone.
    EXPECT_EQ(effect->Color2(), 0u);
    // Out-of-range values set in code are left out rather than written as names.
    TdtpGradientEffect odd;
    odd.SetDirection(42);
    odd.SetFillMethod(-1);
    EXPECT_FALSE(Keys(odd).contains("Direction"));
    EXPECT_FALSE(Keys(odd).contains("FillMethod"));
}

TEST_F(ColorFillEffectXml, StoredPaletteReadsAtMost256EntriesAndWritesThemBack)
{
    QByteArray entries;
    // Entry i holds 0xFF000000 + i, so a colour tells its own position: entry 255 is 0xFF0000FF,
    // and the 44 entries from 256 on must be dropped. Entry 1 is unreadable on purpose.
    for (int i = 0; i < 300; ++i)
        entries +=
            i == 1 ? QByteArray("<C>junk</C>") : "<C>$" + QByteArray::number(0xFF000000u + i, 16) + "</C>";
    auto effect =
        LoadGradient("<PaletteMethod>2</PaletteMethod><FillMethod>Col2 to Col1</FillMethod><Palette>" +
                     entries + "</Palette>");
    const TGradientPalette& palette = effect->Palette();
    // Entry 0 is still the first one stored although the fill method runs from colour 2 to colour
    // 1, so stored palettes are not reversed.
    EXPECT_EQ(palette[0], 0xFF000000u);
    EXPECT_EQ(palette[1], 0u);
    EXPECT_EQ(palette[255], 0xFF0000FFu);
    const QByteArray saved = SavedBytes(*effect);
    // The unreadable entry is written back as a zero colour instead of being skipped, which keeps
    // later entries in place and the count at 256.
    EXPECT_EQ(saved.count("<C>"), 256);
    EXPECT_TRUE(saved.contains("<C>$FF0000FF</C>"));
    auto again = Load(saved);
    EXPECT_EQ(SavedBytes(*again), saved);

    // Fewer entries: the rest are transparent black. Without the stored palette nothing is written.
    effect = LoadGradient("<PaletteMethod>2</PaletteMethod><Palette><C>$FFFFFFFF</C></Palette>");
    EXPECT_EQ(effect->Palette()[0], 0xFFFFFFFFu);
    EXPECT_EQ(effect->Palette()[1], 0u);
    effect->SetPaletteMethod(pmTwoColors);
    // This text would also match a PaletteMethod key, so the check passes only because the
    // two-colour method is the default and is not written.
    EXPECT_FALSE(SavedBytes(*effect).contains("Palette"));
}

TEST_F(ColorFillEffectXml, DisplayNamesAndRegistrationOrder)
{
    // Two names do not follow from the class name: the general rule would give "BrightContr" and
    // "HSLAdjust", so those classes supply their own.
    const struct {
        std::function<std::unique_ptr<TdtpEffect>()> create;
        const char* name;
    } cases[] = {
        {[] { return std::make_unique<TdtpGradientEffect>(); }, "Gradient"},
        {[] { return std::make_unique<TdtpAlphaToColorEffect>(); }, "AlphaToColor"},
        {[] { return std::make_unique<TdtpTextureEffect>(); }, "Texture"},
        {[] { return std::make_unique<TdtpBrightContrEffect>(); }, "Brightness/Contrast"},
        {[] { return std::make_unique<TdtpHSLAdjustEffect>(); }, "HSL Adjustment"},
        {[] { return std::make_unique<TdtpSepiaEffect>(); }, "Sepia"},
        {[] { return std::make_unique<TdtpEmbossEffect>(); }, "Emboss"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.create()->GetDisplayName(), c.name);

    // These classes keep this order among the registered ones.
    const QStringList expected = {
        "TdtpEffect",          "TdtpGradientEffect", "TdtpAlphaToColorEffect", "TdtpBrightContrEffect",
        "TdtpHSLAdjustEffect", "TdtpSepiaEffect",    "TdtpEmbossEffect"};
    QStringList found;
    // Other registered classes, such as the test effects, are filtered out, so they may stand
    // anywhere without upsetting the comparison. The texture effect is not in the expected list,
    // so its place is not checked.
    for (const TdtpEffectClass& c : RegisteredEffectClasses())
        if (expected.contains(c.Name))
            found << c.Name;
    EXPECT_EQ(found, expected);
    // These names are not registered, so a file that uses one gets a plain effect.
    EXPECT_EQ(EffectClassByName("TdtpReplacementEffect").Name, "TdtpEffect");
    EXPECT_EQ(EffectClassByName("TdtpColorLUTEffect").Name, "TdtpEffect");
    EXPECT_EQ(EffectClassByName("TdtpColorFunctionEffect").Name, "TdtpEffect");
}

} // namespace
