// XML of the shadow, frame, blur and mask effects and of the masks: keys written for constructor
// values, XML defaults for missing keys, round trips, the registries and a shape's effect list.
#include "engine/effects/dtp_blur_effect.h"
#include "engine/effects/dtp_feather_mask.h"
#include "engine/effects/dtp_frame_effect.h"
#include "engine/effects/dtp_mask_effect.h"
#include "engine/effects/dtp_polygon_mask.h"
#include "engine/effects/dtp_shadow_effect.h"
#include "engine/shapes/dtp_star_shape.h"
#include "tests/engine/effects/effect_test_support.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace effecttest;

namespace {

// Registration runs again before each test, because gtest builds a fresh fixture for every TEST_F.
// Tests that load by class name depend on it: the ClassName text in the XML is looked up in the
// registries filled here.
class ReachEffectXml : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestEffects(); }
};

// Key -> text of every child element that holds text.
std::map<QString, QString> Keys(TXmlNode node)
{
    // Elements with children of their own, such as GlyphFontStyle with its flags, are skipped, so
    // a nested value has to be checked separately. If a name occurs twice the later text wins and
    // the map does not show the repeat.
    std::map<QString, QString> keys;
    for (const TXmlNode& e : node.Elements())
        if (e.ElementCount() == 0)
            keys[e.Name()] = e.Value();
    return keys;
}

// Works for effects and masks alike, since all it needs is SaveToXmlNode. The returned map holds
// its own strings, so it stays valid after the local document is gone.
template <class T> std::map<QString, QString> SavedKeys(T& object)
{
    TXmlDocument xml;
    TXmlNode root = xml.CreateRoot("e");
    object.SaveToXmlNode(root);
    return Keys(root);
}

TEST_F(ReachEffectXml, ConstructorValuesAreWrittenAgainstTheXmlDefaults)
{
    using K = std::map<QString, QString>;
    // The maps are compared whole, so a surplus key fails as surely as a missing one. That pins
    // down the writing rule: a value equal to its XML default leaves no key. Floats appear widened
    // to double with 15 significant digits, which turns 0.7f into 0.699999988079071.
    TdtpShadowEffect shadow;
    EXPECT_EQ(SavedKeys(shadow), (K{{"ClassName", "TdtpShadowEffect"},
                                    {"Enabled", "True"},
                                    {"DeltaX", "2"},
                                    {"DeltaY", "1"},
                                    {"Intensity", "0.699999988079071"},
                                    {"Blur", "1.5"}}));
    TdtpFrameEffect frame;
    EXPECT_EQ(SavedKeys(frame), (K{{"ClassName", "TdtpFrameEffect"},
                                   {"Enabled", "True"},
                                   {"FillAlpha", "255"},
                                   {"FillColor", "$00FFFFFF"},
                                   {"FrameWidth", "1"},
                                   {"FrameSpacing", "2"}}));
    TdtpBlurEffect blur;
    // False is the XML default of Enabled, so switching the blur off makes that key vanish from
    // the expected map. In OColor the red channel is the lowest byte, which makes $00FF0000 blue.
    blur.SetEnabled(false);
    EXPECT_EQ(SavedKeys(blur), (K{{"ClassName", "TdtpBlurEffect"},
                                  {"DeltaX", "2"},
                                  {"DeltaY", "1"},
                                  {"Intensity", "0.699999988079071"},
                                  {"Blur", "1.5"},
                                  {"OIntensity", "0.699999988079071"},
                                  {"OBlur", "1"},
                                  {"OColor", "$00FF0000"}}));
    TdtpPolygonMask polygon;
    EXPECT_EQ(SavedKeys(polygon), (K{{"ClassName", "TdtpPolygonMask"}, {"Enabled", "True"}, {"Style", "3"}}));
    TdtpFeatherMask feather;
    EXPECT_EQ(SavedKeys(feather), (K{{"ClassName", "TdtpFeatherMask"},
                                     {"Enabled", "True"},
                                     {"Operation", "3"},
                                     {"Feather", "0.00999999977648258"}}));
}

TEST_F(ReachEffectXml, MissingKeysReadAsXmlDefaults)
{
    TXmlDocument xml;
    // A root without children forces each read onto its XML default. These differ from the
    // constructor values: a new blur is enabled with DeltaX 2, yet after this load it is disabled
    // with DeltaX 0. Loading therefore overwrites what a sparse file leaves out instead of keeping
    // it.
    const TXmlNode empty = xml.CreateRoot("e");
    TdtpBlurEffect blur;
    blur.LoadFromXmlNode(empty);
    EXPECT_FALSE(blur.Enabled());
    EXPECT_EQ(blur.Source(), -2);
    for (float v :
         {blur.DeltaX(), blur.DeltaY(), blur.Intensity(), blur.Blur(), blur.OIntensity(), blur.OBlur()})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(blur.OColor(), 0);
    TdtpFrameEffect frame;
    frame.LoadFromXmlNode(empty);
    EXPECT_EQ(frame.FillAlpha(), 0);
    EXPECT_EQ(frame.FillColor(), 0);
    EXPECT_EQ(frame.FrameWidth(), 0);
    TdtpPolygonMask polygon;
    polygon.LoadFromXmlNode(empty);
    EXPECT_FALSE(polygon.Enabled());
    EXPECT_EQ(polygon.Style(), 0);
    // Width and Height are the exceptions among the numbers here, falling back to 1 and not 0.
    EXPECT_EQ(polygon.Width(), 1);
    EXPECT_EQ(polygon.Height(), 1);
    EXPECT_EQ(polygon.GlyphFontStyle(), 0);
    EXPECT_TRUE(polygon.OutlineDirty());
    TdtpFeatherMask feather;
    feather.LoadFromXmlNode(empty);
    EXPECT_EQ(feather.Operation(), 0);
    EXPECT_EQ(feather.Feather(), 0);
}

TEST_F(ReachEffectXml, AssignCopiesEverySavedValue)
{
    TdtpBlurEffect a;
    // The values lie away from the constructor's, so a setting that Assign forgets shows up as a
    // difference between the two saved maps.
    a.SetDeltaX(-1.25f);
    a.SetDeltaY(7);
    a.SetIntensity(1.4f);
    a.SetBlur(3);
    a.SetColor(0x123456);
    a.SetOBlur(9);
    a.SetOColor(0x00FF00);
    a.SetSource(-1);
    TdtpBlurEffect b;
    b.Assign(a);
    EXPECT_EQ(SavedKeys(b), SavedKeys(a));
    // Checked directly as well, because equal maps alone would not reveal a value that both
    // objects failed to save.
    EXPECT_EQ(b.OBlur(), 9);
    EXPECT_EQ(b.Source(), -1);

    TdtpFrameEffect f;
    // Zero is the XML default, so f writes no FrameWidth key. The comparison still catches a
    // forgotten copy: g would keep the constructor's 1 and write it.
    f.SetFrameWidth(0);
    f.SetFrameSpacing(-3);
    f.SetFrameRadius(4.5f);
    f.SetFrameColor(0x0000FF);
    TdtpFrameEffect g;
    g.Assign(f);
    EXPECT_EQ(SavedKeys(g), SavedKeys(f));
    EXPECT_EQ(g.FrameRadius(), 4.5f);
}

TEST_F(ReachEffectXml, MaskEffectRoundTrip)
{
    TdtpMaskEffect effect;
    auto polygon = std::make_unique<TdtpPolygonMask>();
    polygon->SetShape(mshStar);
    polygon->SetLeft(0.25f);
    polygon->SetHeight(0.5f);
    polygon->SetRotation(3);
    polygon->SetFlipAlphaChannel(true);
    polygon->SetGlyphFontName(QStringLiteral("Liberation Sans"));
    // The styles are bit flags. They are saved as a nested element with one child per set flag, so
    // the flags that are off leave no trace in the file.
    polygon->SetGlyphFontStyle(fsBold | fsStrikeOut);
    polygon->SetGlyphText(QStringLiteral("Grüße \u4E2D"));
    // AddMask takes ownership and leaves the local pointer empty, so the mask has to be set up
    // before this call.
    effect.AddMask(std::move(polygon));
    auto feather = std::make_unique<TdtpFeatherMask>();
    feather->SetFeather(0.2f);
    feather->SetEnabled(false);
    effect.AddMask(std::move(feather));

    TXmlDocument xml;
    TXmlNode root = xml.CreateRoot("e");
    effect.SaveToXmlNode(root);
    const std::vector<TXmlNode> masks = root.Nodes("Mask");
    ASSERT_EQ(masks.size(), 2u);
    // The Index attribute counts from 1 while GetMasks counts from 0, so the mask at position 1
    // carries index 2.
    EXPECT_EQ(masks[1].ReadAttributeInteger("Index", 0), 2);
    const TXmlNode style = masks[0].NodeByName("GlyphFontStyle");
    ASSERT_FALSE(style.IsNull());
    EXPECT_EQ(Keys(style), (std::map<QString, QString>{{"Bold", "True"}, {"Strikeout", "True"}}));

    // Reading replaces the masks the effect had.
    TdtpMaskEffect copy;
    // This mask must be gone after loading; if the reader appended, the count below would be 3.
    copy.AddMask(std::make_unique<TdtpFeatherMask>());
    copy.LoadFromXmlNode(root);
    ASSERT_EQ(copy.GetMaskCount(), 2);
    auto* p = dynamic_cast<TdtpPolygonMask*>(copy.GetMasks(0));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Shape(), mshStar);
    EXPECT_EQ(p->Style(), kMaskStyleBuiltIn);
    EXPECT_EQ(p->Left(), 0.25f);
    EXPECT_EQ(p->Height(), 0.5f);
    EXPECT_EQ(p->Rotation(), 3);
    EXPECT_TRUE(p->FlipAlphaChannel());
    EXPECT_EQ(p->GlyphFontStyle(), fsBold | fsStrikeOut);
    EXPECT_EQ(p->GlyphText(), QStringLiteral("Grüße \u4E2D"));
    // A loaded mask has to point back to the effect that now holds it, not to the one it was saved
    // from.
    EXPECT_EQ(p->Effect(), &copy);
    auto* f = dynamic_cast<TdtpFeatherMask*>(copy.GetMasks(1));
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->Enabled());
    // Exact equality is fair here, as 15 significant digits are more than enough to restore a
    // float.
    EXPECT_EQ(f->Feather(), 0.2f);
    // An index outside the list, on either side, gives null and does not throw, so callers can
    // probe but must check the result.
    EXPECT_EQ(copy.GetMasks(2), nullptr);
    EXPECT_EQ(copy.GetMasks(-1), nullptr);
}

TEST_F(ReachEffectXml, UnknownMaskClassesAndOddValues)
{
    TXmlDocument xml;
    // Three oddities at once: a class name without a class, a name in the wrong case, and Index
    // attributes that repeat or are absent. All three masks are kept in document order, so the
    // reader does not rely on Index.
    xml.LoadFromBytes("<e><Enabled>True</Enabled><Mask Index=\"1\"><ClassName>TdtpGlyphMask</ClassName>"
                      "<Enabled>True</Enabled><Operation>6</Operation></Mask><Mask Index=\"1\"><ClassName>"
                      "tdtppolygonmask</ClassName></Mask><Mask><ClassName>TdtpPolygonMask</ClassName>"
                      "<Operation>259</Operation><Shape>-1</Shape></Mask></e>");
    TdtpMaskEffect effect;
    effect.LoadFromXmlNode(xml.Root());
    ASSERT_EQ(effect.GetMaskCount(), 3);
    // An unknown class becomes a plain TdtpMask, and the common keys are still read: Operation 6
    // arrives as moDifference. The lower-case name ends the same way, so the lookup is
    // case-sensitive.
    EXPECT_EQ(effect.GetMasks(0)->ClassName(), "TdtpMask");
    EXPECT_EQ(effect.GetMasks(0)->Operation(), moDifference);
    EXPECT_EQ(effect.GetMasks(1)->ClassName(), "TdtpMask");
    // Stored as bytes.
    EXPECT_EQ(effect.GetMasks(2)->Operation(), 3);
    // The low eight bits survive: 259 - 256 = 3 for the operation, and -1 wraps to 255 for the
    // shape. Reading does not clamp, so code using Shape can meet a number like this.
    EXPECT_EQ(static_cast<TdtpPolygonMask*>(effect.GetMasks(2))->Shape(), 255);
}

TEST_F(ReachEffectXml, RegistriesAndDisplayNames)
{
    // The rows stand in the expected registration order, which the position check below relies on.
    const struct {
        const char* name;
        const char* display;
    } cases[] = {{"TdtpShadowEffect", "Shadow"},
                 {"TdtpFrameEffect", "Frame"},
                 {"TdtpBlurEffect", "Blur"},
                 {"TdtpMaskEffect", "Mask"}};
    std::vector<std::size_t> positions;
    const auto classes = RegisteredEffectClasses();
    for (const auto& c : cases) {
        auto effect = EffectClassByName(c.name).Create();
        EXPECT_EQ(effect->ClassName(), c.name);
        EXPECT_EQ(effect->GetDisplayName(), c.display);
        // A class that is not found yields the list's size as its position, one past the last
        // valid index.
        positions.push_back(
            std::size_t(std::find_if(classes.begin(), classes.end(),
                                     [&](const TdtpEffectClass& e) { return e.Name == c.name; }) -
                        classes.begin()));
    }
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    // With the positions sorted the last is the largest, so this single comparison shows that all
    // four classes were found.
    EXPECT_LT(positions.back(), classes.size());

    std::vector<QString> masks;
    for (const TdtpMaskClass& c : RegisteredMaskClasses())
        masks.push_back(c.Name);
    EXPECT_EQ(masks.front(), "TdtpMask");
    EXPECT_EQ(MaskClassByName("TdtpFeatherMask").Create()->ClassName(), "TdtpFeatherMask");
    EXPECT_EQ(MaskClassByName("TdtpPolygonMask").Create()->ClassName(), "TdtpPolygonMask");
    // A name with no mask class of its own resolves to the base class, the same fallback that
    // loading an unknown mask uses.
    EXPECT_EQ(MaskClassByName("TdtpPositionMask").Create()->ClassName(), "TdtpMask");
    EXPECT_EQ(MaskClassByName("").Create()->ClassName(), "TdtpMask");
}

TEST_F(ReachEffectXml, ShapeKeepsItsEffectsAndMasksInOrder)
{
    TdtpStarShape star;
    AddEffect<TdtpShadowEffect>(star)->SetColor(0x00FF00);
    // Disabled effects are saved and restored like the others, so they keep their place and the
    // indexes below stay valid.
    AddEffect<TdtpFrameEffect>(star, false);
    AddEffect<TdtpBlurEffect>(star, false);
    auto* mask = AddEffect<TdtpMaskEffect>(star);
    auto polygon = std::make_unique<TdtpPolygonMask>();
    polygon->SetShape(mshRoundRect);
    mask->AddMask(std::move(polygon));
    const QByteArray text = ShapeToXmlText(star);

    TdtpStarShape copy;
    ShapeFromXmlText(copy, text);
    ASSERT_EQ(copy.GetEffectCount(), 4);
    EXPECT_EQ(copy.GetEffects(0)->ClassName(), "TdtpShadowEffect");
    EXPECT_EQ(static_cast<TdtpShadowEffect*>(copy.GetEffects(0))->Color(), 0x00FF00);
    EXPECT_FALSE(copy.GetEffects(1)->Enabled());
    EXPECT_EQ(copy.GetEffects(2)->ClassName(), "TdtpBlurEffect");
    // The cast depends on order: the mask effect was added last of four and must come back at
    // index 3.
    auto* m = static_cast<TdtpMaskEffect*>(copy.GetEffects(3));
    ASSERT_EQ(m->GetMaskCount(), 1);
    EXPECT_EQ(static_cast<TdtpPolygonMask*>(m->GetMasks(0))->Shape(), mshRoundRect);
    EXPECT_EQ(copy.DrawMargins(), star.DrawMargins());
    // Saving the copy must give the same bytes, which covers the values and the ordering not
    // checked one by one above.
    EXPECT_EQ(ShapeToXmlText(copy), text);
}

} // namespace
