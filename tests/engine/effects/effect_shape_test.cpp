// The effect list of a shape: registry, ownership, the effect run with its sources, margins, XML.
#include "engine/effects/dtp_effect_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "tests/engine/effects/effect_test_support.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using namespace effecttest;

namespace {

class EffectShape : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestEffects(); }
};

TEST_F(EffectShape, RegistryFindsExactNamesAndFallsBackToThePlainEffect)
{
    EXPECT_EQ(EffectClassByName("TdtpTestFillEffect").Create()->ClassName(), "TdtpTestFillEffect");
    // The lookup is case sensitive, so the lower-case name falls back just as an unknown one does.
    EXPECT_EQ(EffectClassByName("tdtptestfilleffect").Create()->ClassName(), "TdtpEffect");
    EXPECT_EQ(EffectClassByName("TdtpNoSuchEffect").Create()->ClassName(), "TdtpEffect");
    // The fixture has already registered this class; a second registration must leave a single
    // entry.
    RegisterEffectClass<TFillEffect>();
    const auto classes = RegisteredEffectClasses();
    EXPECT_EQ(std::count_if(classes.begin(), classes.end(),
                            [](const TdtpEffectClass& c) { return c.Name == "TdtpTestFillEffect"; }),
              1);
    EXPECT_EQ(classes.front().Name, "TdtpEffect");
    EXPECT_EQ(FindShapeClass("TdtpEffectShape").Create()->ClassName(), "TdtpEffectShape");
    EXPECT_EQ(FindShapeClass("TdtpGroupShape").Create()->ClassName(), "TdtpGroupShape");
}

TEST_F(EffectShape, DisplayNameDropsPrefixAndSuffix)
{
    // The rule cuts 4 characters from the front and 6 from the end. "TdtpXEffect" has 11, which
    // leaves "X"; "TdtpEffect" has exactly 10 and leaves nothing. A name shorter than that, such
    // as "Short", gives an empty string too.
    const struct {
        const char* className;
        const char* display;
    } cases[] = {
        {"TdtpEffect", ""},
        {"TdtpGradientEffect", "Gradient"},
        {"TdtpAlphaToColorEffect", "AlphaToColor"},
        {"TdtpHSLAdjustEffect", "HSLAdjust"},
        {"TdtpXEffect", "X"},
        {"Short", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TNamedEffect(c.className).GetDisplayName(), c.display) << c.className;
}

TEST_F(EffectShape, ListOperationsOwnTheirEffects)
{
    TdtpEffectShape shape;
    int changes = 0;
    shape.OnChange = [&](TdtpShape*) { ++changes; };
    // A null effect is refused before the list is touched, so no change notice goes out.
    EXPECT_EQ(shape.AddEffect(nullptr), -1);
    EXPECT_EQ(changes, 0);

    auto* first = AddEffect<TFillEffect>(shape);
    auto* second = AddEffect<TCopyEffect>(shape);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(first->Shape(), &shape);
    EXPECT_EQ(shape.GetEffectCount(), 2);
    EXPECT_EQ(shape.GetEffects(1), second);
    EXPECT_EQ(shape.GetEffects(2), nullptr);
    EXPECT_EQ(shape.GetEffects(-1), nullptr);
    EXPECT_EQ(shape.IndexOfEffect(second), 1);
    EXPECT_EQ(shape.IndexOfEffect(nullptr), -1);

    // An index outside 0..count frees the effect it was given.
    int deaths = 0;
    // With two effects in the list, 3 and -1 are out of range, while 2 is the end of the list and
    // appends.
    shape.InsertEffect(3, std::make_unique<TCountedEffect>(deaths));
    shape.InsertEffect(-1, std::make_unique<TCountedEffect>(deaths));
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(shape.GetEffectCount(), 2);
    shape.InsertEffect(2, std::make_unique<TCountedEffect>(deaths));
    EXPECT_EQ(shape.GetEffectCount(), 3);
    EXPECT_EQ(shape.GetEffects(2)->Shape(), &shape);

    // Deleting at an index that does not exist is ignored.
    shape.DeleteEffect(5);
    EXPECT_EQ(shape.GetEffectCount(), 3);
    // Returns the index the effect had and destroys it, so the pointer passed in is dead
    // afterwards.
    EXPECT_EQ(shape.RemoveEffect(shape.GetEffects(2)), 2);
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(shape.RemoveEffect(nullptr), -1);

    // The shape owns the created effect and puts it at the end; two effects are left after the
    // removal, hence index 2.
    TdtpEffect* created = shape.CreateEffect(EffectClassByName("TdtpTestFillEffect"), false);
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(created->Enabled());
    EXPECT_EQ(shape.IndexOfEffect(created), 2);
    // An empty class entry can create nothing, so null comes back instead of a plain effect.
    EXPECT_EQ(shape.CreateEffect(TdtpEffectClass{}, true), nullptr);
}

TEST_F(EffectShape, AnEffectMovesToAnotherShapeWithItsOwnership)
{
    // Kept on the heap so that it can be destroyed while the moved effect lives on in the other
    // shape.
    auto a = std::make_unique<TdtpEffectShape>();
    TdtpEffectShape b;
    int deaths = 0;
    a->AddEffect(std::make_unique<TCountedEffect>(deaths));
    // Extraction hands ownership to the caller and clears the effect's link to its shape.
    std::unique_ptr<TdtpEffect> moved = a->ExtractEffect(0);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Shape(), nullptr);
    EXPECT_EQ(a->ExtractEffect(0), nullptr);
    b.AddEffect(std::move(moved));
    EXPECT_EQ(b.GetEffects(0)->Shape(), &b);
    // If the first shape still held the effect, it would be destroyed here and the count would
    // rise too early.
    a.reset();
    EXPECT_EQ(deaths, 0);
    b.Clear();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(b.GetEffectCount(), 0);
}

TEST_F(EffectShape, EffectSettersUpdateTheOwner)
{
    TdtpEffectShape shape;
    auto* effect = AddEffect<TFillEffect>(shape);
    int changes = 0;
    shape.OnChange = [&](TdtpShape*) { ++changes; };
    EXPECT_TRUE(shape.HasBitmapEffects());
    // Switching updates without a change notice.
    effect->SetEnabled(false);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(shape.HasBitmapEffects());
    // Adding and switching the effect may already have prepared it, so only the increase from here
    // on is checked.
    const int prepares = effect->Prepares;
    effect->SetSource(0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(effect->Prepares, prepares + 1);
    // Setting the value it already has must not send another notice.
    effect->SetSource(0);
    EXPECT_EQ(changes, 1);
}

// Three fills A, B, C, then a copy of its source at index 3: what the copy finds.
TEST_F(EffectShape, SourceChoosesTheBitmapAnEffectReads)
{
    // Four different colours, so one pixel is enough to tell which bitmap the copy read.
    constexpr TColor32 plain = 0xFF101010u, a = 0xFFAA0000u, b = 0xFF00BB00u, c = 0xFF0000CCu;
    // The bitmap holds C when the copy's turn comes, so C means either that the copy read the
    // current bitmap or that it found no source and did nothing. With source 0 and the first fill
    // switched on, the bitmap goes plain, A, B, C and then back to A.
    const struct {
        int source;
        bool firstEnabled;
        TColor32 result;
    } cases[] = {
        {-2, true, c},     // the bitmap as the effects before left it
        {-1, true, plain}, // the render before any effect
        {0, true, a},      // kept after effect 0
        {0, false, plain}, // kept after effect 0's turn, which it skipped
        {1, true, b},      //
        {3, true, c},      // itself: no output kept yet, nothing done
        {4, true, c},      // a later effect
        {99, true, c},     // no such effect
        {-7, true, c},     // below the range
    };
    for (const auto& cs : cases) {
        TdtpEffectShape shape;
        const TColor32 colors[] = {a, b, c};
        for (TColor32 color : colors)
            AddEffect<TFillEffect>(shape)->Color = color;
        shape.GetEffects(0)->SetEnabled(cs.firstEnabled);
        auto* copy = AddEffect<TCopyEffect>(shape);
        copy->SetSource(cs.source);
        // Makes index 4 a real effect after the copy, so source 4 tests a later effect and not a
        // missing one. It is switched off so that it cannot paint over the result.
        AddEffect<TFillEffect>(shape, false);
        TBitmap32 bitmap(3, 3);
        bitmap.Clear(plain);
        shape.ApplyEffects(bitmap, TdtpRenderInfo{});
        EXPECT_EQ(bitmap.Pixel(1, 1), cs.result) << "source " << cs.source;
        // Nothing of the run is left behind.
        EXPECT_EQ(shape.PlainCopy(), nullptr);
        for (int i = 0; i < shape.GetEffectCount(); ++i) {
            EXPECT_EQ(shape.GetEffects(i)->KeptOutput(), nullptr);
            EXPECT_FALSE(shape.GetEffects(i)->KeepOutput());
        }
        // The stored source goes back to the file unchanged.
        TXmlDocument xml;
        TXmlNode root = xml.CreateRoot("shape");
        shape.SaveToXmlNode(root);
        // The default source is not written, so -2 is also what a missing key reads as. Values
        // such as 99 are kept as they are, not pulled into range.
        EXPECT_EQ(root.Nodes("Effect")[3].ReadInteger("Source", -2), cs.source);
    }
}

TEST_F(EffectShape, EffectsReadingThePlainCopyShareOne)
{
    TdtpEffectShape shape;
    auto* first = AddEffect<TCopyEffect>(shape);
    first->SetSource(-1);
    AddEffect<TFillEffect>(shape)->Color = 0xFF123456u;
    auto* second = AddEffect<TCopyEffect>(shape);
    second->SetSource(-1);
    TBitmap32 bitmap(2, 2);
    bitmap.Clear(0xFF654321u);
    // The first copy leaves the bitmap as it was, the fill turns it to 0xFF123456, and the second
    // copy brings the plain render back.
    shape.ApplyEffects(bitmap, TdtpRenderInfo{});
    EXPECT_NE(first->SourceSeen, nullptr);
    // The plain copy is gone once the run ends, so the two pointers may be compared but not
    // followed.
    EXPECT_EQ(first->SourceSeen, second->SourceSeen);
    EXPECT_EQ(bitmap.Pixel(0, 0), 0xFF654321u);
    // Outside a run there is no source but the bitmap passed in.
    EXPECT_EQ(first->SourceBitmap(bitmap), nullptr);
}

TEST_F(EffectShape, TwelveDisabledEffectsRenderAsNoneButWidenTheMargins)
{
    TdtpRectangleShape bare, slotted;
    for (int i = 0; i < 12; ++i) {
        auto* effect = AddEffect<TFillEffect>(slotted, false);
        effect->Color = 0xFFFF00FFu;
        // Reaches run from 0.5 to 6, and the largest decides the margins expected below.
        effect->Reach = 0.5f * float(i + 1);
    }
    // Reach is a bare field set after the effect was added, so the shape has not heard of it and
    // must be told to measure again.
    slotted.UpdateMargins();
    EXPECT_FALSE(slotted.NeedsTransformedRender());
    EXPECT_EQ(slotted.DrawMargins(), (TdtpMargins{6, 6, 6, 6}));
    EXPECT_EQ(bare.DrawMargins(), (TdtpMargins{0.5f, 0.5f, 0.5f, 0.5f}));

    TdtpRenderInfo info;
    info.Dpm = 4;
    TBitmap32 withNone(200, 160), withTwelve(200, 160);
    // 50 by 40 mm at 4 pixels per mm fills the 200 by 160 bitmap exactly. Pixel (100, 80) is
    // document point (20, 15).
    const TFloatRect rect{-5, -5, 45, 35};
    TdtpShape::PaintToBitmap(bare, withNone, rect, true, info);
    TdtpShape::PaintToBitmap(slotted, withTwelve, rect, true, info);
    EXPECT_EQ(std::memcmp(withNone.Bits(), withTwelve.Bits(), std::size_t(withNone.PixelCount()) * 4), 0);
    EXPECT_EQ(withNone.Pixel(100, 80), 0xFF0000FFu);

    // Switched on, an effect sends the shape through its cache and runs there.
    slotted.GetEffects(11)->SetEnabled(true);
    EXPECT_TRUE(slotted.NeedsTransformedRender());
    TdtpShape::PaintToBitmap(slotted, withTwelve, rect, true, info);
    // The earlier paint skipped this effect while it was off, so the single run counted here
    // belongs to the paint just above.
    EXPECT_EQ(static_cast<TFillEffect*>(slotted.GetEffects(11))->Applies, 1);
    EXPECT_EQ(withTwelve.Pixel(100, 80), 0xFFFF00FFu);
}

TEST_F(EffectShape, MarginsFromWildReachesStayFinite)
{
    const float reaches[] = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                             3e38f, -3e38f};
    // In the fill effect, std::max keeps the existing margin when the reach is not a number or is
    // negative, so those two leave the margins alone. Infinity and 3e38 get through to the shape,
    // which has to limit them.
    for (float reach : reaches) {
        TdtpEffectShape shape;
        shape.SetDocBounds(0, 0, 10, 10);
        AddEffect<TFillEffect>(shape)->Reach = reach;
        shape.UpdateMargins();
        const TdtpMargins& m = shape.DrawMargins();
        for (float v : {m.Left, m.Top, m.Right, m.Bottom}) {
            EXPECT_TRUE(std::isfinite(v)) << reach;
            EXPECT_LE(std::abs(v), kMaxDrawMargin) << reach;
        }
        TdtpRenderInfo info;
        info.Dpm = 0.01;
        TBitmap32 target(10, 10);
        TdtpShape::PaintToBitmap(shape, target, {0, 0, 10, 10}, true, info);
        // A shape may be painted without a cache, and then there is no size to check.
        if (shape.Cache()) {
            EXPECT_LE(shape.Cache()->PixelCount(), 5'000'000) << reach;
        }
    }
}

TEST_F(EffectShape, XmlKeepsOrderAndValuesAndReadsUnknownClassesAsPlainEffects)
{
    TdtpEffectShape shape;
    auto* fill = AddEffect<TFillEffect>(shape, false);
    fill->Color = 0xFF00FF00u;
    AddEffect<TCopyEffect>(shape)->SetSource(-1);
    TXmlDocument xml;
    TXmlNode root = xml.CreateRoot("shape");
    shape.SaveToXmlNode(root);
    const std::vector<TXmlNode> saved = root.Nodes("Effect");
    ASSERT_EQ(saved.size(), 2u);
    // Index counts from 1 in the file, while GetEffects counts from 0.
    EXPECT_EQ(saved[0].ReadAttributeInteger("Index", 0), 1);
    EXPECT_EQ(saved[1].ReadAttributeInteger("Index", 0), 2);
    // A disabled effect stores no Enabled key, the default source no Source key.
    EXPECT_TRUE(saved[0].NodeByName("Enabled").IsNull());
    EXPECT_TRUE(saved[0].NodeByName("Source").IsNull());
    EXPECT_EQ(saved[1].ReadString("Enabled"), "True");

    TdtpEffectShape loaded;
    loaded.LoadFromXmlNode(root);
    ASSERT_EQ(loaded.GetEffectCount(), 2);
    EXPECT_EQ(loaded.GetEffects(0)->ClassName(), "TdtpTestFillEffect");
    EXPECT_FALSE(loaded.GetEffects(0)->Enabled());
    EXPECT_EQ(static_cast<TFillEffect*>(loaded.GetEffects(0))->Color, 0xFF00FF00u);
    // Reading has to prepare the effect at least once; how often is left open.
    EXPECT_GE(static_cast<TFillEffect*>(loaded.GetEffects(0))->Prepares, 1);
    EXPECT_EQ(loaded.GetEffects(1)->Source(), -1);
    EXPECT_EQ(loaded.GetEffects(1)->Shape(), &loaded);

    // Document order wins over Index; an unknown class keeps its base values.
    TXmlDocument odd;
    odd.LoadFromBytes(
        "<shape><ClassName>TdtpEffectShape</ClassName>"
        "<Effect Index=\"2\"><ClassName>TdtpTestCopyEffect</ClassName><Source>5</Source></Effect>"
        "<Effect Index=\"1\"><ClassName>TdtpFutureEffect</ClassName><Enabled>True</Enabled>"
        "<Source>0</Source><Strength>3</Strength></Effect></shape>");
    TdtpEffectShape fromFile;
    fromFile.LoadFromXmlNode(odd.Root());
    ASSERT_EQ(fromFile.GetEffectCount(), 2);
    EXPECT_EQ(fromFile.GetEffects(0)->ClassName(), "TdtpTestCopyEffect");
    EXPECT_EQ(fromFile.GetEffects(0)->Source(), 5);
    EXPECT_EQ(fromFile.GetEffects(1)->ClassName(), "TdtpEffect");
    EXPECT_TRUE(fromFile.GetEffects(1)->Enabled());
    EXPECT_EQ(fromFile.GetEffects(1)->Source(), 0);
    // Saving again loses what the plain effect did not understand: the unknown class name becomes
    // TdtpEffect and Strength disappears.
    TXmlDocument again;
    TXmlNode out = again.CreateRoot("shape");
    fromFile.SaveToXmlNode(out);
    EXPECT_EQ(out.Nodes("Effect")[1].ReadClassName(), "TdtpEffect");
    EXPECT_TRUE(out.Nodes("Effect")[1].NodeByName("Strength").IsNull());
}

TEST_F(EffectShape, AssignCopiesSavedValuesButNotTheOwner)
{
    TdtpEffectShape owner;
    auto* source = AddEffect<TFillEffect>(owner, false);
    source->Color = 0xFF334455u;
    source->Reach = 2.5f;
    source->SetSource(-1);
    TFillEffect copy;
    // The fill effect has no Assign of its own, so Color and Reach get across through its XML
    // methods. A field added to an effect but not saved there would not be copied.
    copy.Assign(*source);
    EXPECT_EQ(copy.Color, 0xFF334455u);
    EXPECT_EQ(copy.Reach, 2.5f);
    EXPECT_FALSE(copy.Enabled());
    EXPECT_EQ(copy.Source(), -1);
    EXPECT_EQ(copy.Shape(), nullptr);
}

TEST_F(EffectShape, TooManyEffectsInAFileAreCutOff)
{
    QByteArray text = "<shape><ClassName>TdtpEffectShape</ClassName>";
    for (int i = 0; i < kMaxShapeEffects + 5; ++i)
        text += "<Effect><ClassName>TdtpEffect</ClassName></Effect>";
    text += "</shape>";
    TXmlDocument xml;
    xml.LoadFromBytes(text);
    // Declared before the shape, so it is destroyed after it and the shape's document pointer
    // stays valid.
    shapetest::TStubDocument doc;
    TdtpEffectShape shape;
    // Set before loading, because the document is where the shape reports the cut.
    shape.SetDocument(&doc);
    shape.LoadFromXmlNode(xml.Root());
    EXPECT_EQ(shape.GetEffectCount(), kMaxShapeEffects);
    // Five effects are dropped but only one error is reported for the whole load.
    EXPECT_EQ(doc.Errors.size(), 1u);
}

} // namespace
