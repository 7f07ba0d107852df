// Undo of effect changes: a record of a shape's effect settings gives them back and records the ones
// it replaces, keeps the effects' objects and pictures, and rebuilds a list whose classes changed.
#include "document_test_support.h"
#include "engine/effects/dtp_effect_shape.h"
#include "engine/effects/dtp_emboss_effect.h"
#include "engine/effects/dtp_mask_effect.h"
#include "engine/effects/dtp_polygon_mask.h"
#include "engine/effects/dtp_shadow_effect.h"
#include "engine/effects/dtp_texture_effect.h"
#include "platform/bitmap32.h"

#include <QImage>
#include <QTemporaryDir>

using doctest::DocumentTest;

namespace {

// Gives the tests one effect shape, built on first use. Its accessors look the effects up anew on
// each call, so they stay usable after an undo has rebuilt the list.
class EffectUndoTest : public DocumentTest {
protected:
    // A shape on the page with a shadow, an emboss and a texture, all off, and an empty undo list.
    TdtpEffectShape& Shape()
    {
        if (!FShape) {
            auto owned = std::make_unique<TdtpEffectShape>();
            FShape = owned.get();
            FShape->SetDocBounds(5, 5, 40, 30);
            // This order fixes the indices 0, 1 and 2 that the casts in Shadow, Emboss and Texture
            // rely on.
            for (const TdtpEffectClass& effectClass :
                 {EffectClassByName("TdtpShadowEffect"), EffectClassByName("TdtpEmbossEffect"),
                  EffectClassByName("TdtpTextureEffect")})
                FShape->CreateEffect(effectClass, false);
            Page().AddShape(std::move(owned));
            // Adding the shape must not count, so the list is emptied and the tests can expect
            // exact undo counts.
            Doc->ClearUndo();
            Doc->SetModified(false);
        }
        return *FShape;
    }
    TdtpShadowEffect& Shadow() { return *static_cast<TdtpShadowEffect*>(Shape().GetEffects(0)); }
    TdtpEmbossEffect& Emboss() { return *static_cast<TdtpEmbossEffect*>(Shape().GetEffects(1)); }
    TdtpTextureEffect& Texture() { return *static_cast<TdtpTextureEffect*>(Shape().GetEffects(2)); }

private:
    // Not owned: the page takes the shape over in AddShape.
    TdtpEffectShape* FShape = nullptr;
};

TEST_F(EffectUndoTest, UndoGivesTheSettingsBackAndRedoTheChange)
{
    Emboss().SetEmboss(40);
    // The settings are captured before the changes and recorded after them, so the three changes
    // that follow make a single undo step.
    const TEffectSettings before = Shape().EffectSettings();
    Emboss().SetEnabled(true);
    Emboss().SetEmboss(75);
    Shadow().SetIntensity(1.5f);
    Shape().RecordEffectSettings(before);
    ASSERT_EQ(Doc->UndoCount(), 1);
    // The addresses are kept to prove that undo writes into the existing effects instead of
    // replacing them.
    const TdtpEffect* objects[] = {&Shadow(), &Emboss(), &Texture()};

    // Cleared so that the flag checked below can come from the undo alone.
    Doc->SetModified(false);
    Doc->Undo();
    EXPECT_FALSE(Emboss().Enabled());
    EXPECT_EQ(Emboss().Emboss(), 40);
    // The intensity was not touched before the record, so a newly made effect supplies the
    // expected value.
    EXPECT_FLOAT_EQ(Shadow().Intensity(), TdtpShadowEffect().Intensity());
    EXPECT_TRUE(Doc->Modified()) << "the undo is a change of the document";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Shape().GetEffects(i), objects[i]) << "effects of the same class keep their objects";

    Doc->Redo();
    EXPECT_TRUE(Emboss().Enabled());
    EXPECT_EQ(Emboss().Emboss(), 75);
    EXPECT_FLOAT_EQ(Shadow().Intensity(), 1.5f);
    Doc->Undo();
    EXPECT_FALSE(Emboss().Enabled()) << "undo, redo and undo again";
    EXPECT_EQ(Doc->RedoCount(), 1);
}

TEST_F(EffectUndoTest, ThePictureOfAFillStaysOutOfTheRecordAndInTheEffect)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("texture.png");
    QImage picture(400, 300, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(file));
    // Loaded before the settings are captured, so a record that included pictures would include
    // this one.
    Texture().Texture().LoadFromFile(file);
    const TEffectSettings before = Shape().EffectSettings();
    Texture().SetEnabled(true);
    Texture().SetOffsetX(12);
    Shape().RecordEffectSettings(before);
    ASSERT_EQ(Doc->UndoCount(), 1);
    // At four bytes a pixel, 400 by 300 pixels take 480000 bytes, so the limit of 2000 leaves no
    // room for the picture.
    EXPECT_LT(Doc->UndoList().TotalBytes(), 2000) << "the settings, not the picture";

    Doc->Undo();
    EXPECT_FALSE(Texture().Enabled());
    EXPECT_FLOAT_EQ(Texture().OffsetX(), 0);
    // Lives to the end of the test, so the bitmap is read while this access is held.
    TResourceAccess access(Texture().Texture());
    ASSERT_NE(Texture().Texture().Bitmap(), nullptr) << "the picture stays";
    EXPECT_EQ(Texture().Texture().Bitmap()->Width(), 400);
}

TEST_F(EffectUndoTest, AListWhoseEffectsChangedIsBuiltAgain)
{
    const TEffectSettings three = Shape().EffectSettings();
    auto mask = std::make_unique<TdtpMaskEffect>();
    mask->AddMask(std::make_unique<TdtpPolygonMask>());
    Shape().AddEffect(std::move(mask));
    // The record holds three effects while the list has four, so undo has to shorten the list and
    // redo to lengthen it.
    Shape().RecordEffectSettings(three);

    Doc->Undo();
    EXPECT_EQ(Shape().GetEffectCount(), 3) << "the mask added after the record goes";
    Doc->Redo();
    ASSERT_EQ(Shape().GetEffectCount(), 4);
    auto* back = dynamic_cast<TdtpMaskEffect*>(Shape().GetEffects(3));
    ASSERT_NE(back, nullptr) << "the redo makes the mask anew";
    // The redone effect is built from the record, and its mask has to come back with it.
    EXPECT_EQ(back->GetMaskCount(), 1);

    // A record that names other classes at an index replaces the effects there.
    const TEffectSettings withMask = Shape().EffectSettings();
    // Everything moves up one place: index 0 now holds the emboss where the record names a shadow,
    // so the classes no longer match by position.
    Shape().DeleteEffect(0);
    Shape().RecordEffectSettings(withMask);
    Doc->Undo();
    ASSERT_EQ(Shape().GetEffectCount(), 4);
    EXPECT_NE(dynamic_cast<TdtpShadowEffect*>(Shape().GetEffects(0)), nullptr);
    EXPECT_NE(dynamic_cast<TdtpMaskEffect*>(Shape().GetEffects(3)), nullptr);
}

TEST_F(EffectUndoTest, NothingIsRecordedWhileLoadingOrWithUndoOff)
{
    const TEffectSettings before = Shape().EffectSettings();
    Doc->DisableUndo();
    Shape().RecordEffectSettings(before);
    Doc->EnableUndo();
    // Counted after undo is on again, which shows that the call was dropped and not merely put
    // off.
    EXPECT_EQ(Doc->UndoCount(), 0);
}

TEST_F(EffectUndoTest, ADamagedRecordChangesNothing)
{
    Emboss().SetEmboss(30);
    // The XML breaks off and the second entry is no XML at all. The undo must raise before it
    // touches an effect, so the count of 3 and the height of 30 survive.
    Shape().RecordEffectSettings({"<Effect><ClassName>TdtpShadowEffect", "x"});
    EXPECT_ANY_THROW(Doc->Undo());
    EXPECT_EQ(Shape().GetEffectCount(), 3);
    EXPECT_EQ(Emboss().Emboss(), 30);
}

TEST_F(EffectUndoTest, AStepGoesOnOnlyWhileItIsTheNewest)
{
    const std::uint64_t empty = Doc->UndoList().Revision();
    // Moving the shape records a step by itself, the one that the effect change below joins.
    Shape().SetDocLeft(20);
    const std::uint64_t one = Doc->UndoList().Revision();
    EXPECT_NE(one, empty);

    // Joined to the newest step: one Undo takes back both changes.
    const TEffectSettings before = Shape().EffectSettings();
    Emboss().SetEnabled(true);
    // What is recorded up to EndUndo belongs to the newest step. The list then holds two commands,
    // the second marked Group, and one Undo takes back both.
    Doc->ContinueUndo();
    Shape().RecordEffectSettings(before);
    Doc->EndUndo();
    ASSERT_EQ(Doc->UndoCount(), 2);
    EXPECT_TRUE(Doc->UndoList().UndoCommand(1)->Group);
    Doc->Undo();
    EXPECT_EQ(Doc->UndoCount(), 0);
    EXPECT_FALSE(Emboss().Enabled());
    EXPECT_FLOAT_EQ(Shape().DocLeft(), 5);

    // Continuing an empty list starts the first step; dropping it leaves the list as it was.
    Doc->ContinueUndo();
    Shape().RecordEffectSettings(Shape().EffectSettings());
    Doc->EndUndo();
    ASSERT_EQ(Doc->UndoCount(), 1);
    // There was no earlier step to join, so the command stands alone.
    EXPECT_FALSE(Doc->UndoList().UndoCommand(0)->Group);
    const std::uint64_t recorded = Doc->UndoList().Revision();
    Doc->DropLastUndo(5);
    EXPECT_EQ(Doc->UndoCount(), 0);
    // The list is empty again, but its revision differs from the one noted, so a holder of the old
    // number can tell that its step is gone.
    EXPECT_NE(Doc->UndoList().Revision(), recorded);
}

TEST(SameVisibleEffects, SwitchedOffEffectsCountByTheirClass)
{
    // This test has no document fixture, so it registers the classes that EffectClassByName looks
    // up.
    RegisterEffectClasses();
    // Builds a throwaway shape outside a document and returns its settings. The optional shadow
    // goes in first and is switched off, so it alters the list without being visible.
    const auto settings = [](bool enabled, int emboss, bool withShadow = false) {
        TdtpEffectShape shape;
        if (withShadow)
            shape.CreateEffect(EffectClassByName("TdtpShadowEffect"), false);
        auto* effect = static_cast<TdtpEmbossEffect*>(
            shape.CreateEffect(EffectClassByName("TdtpEmbossEffect"), enabled));
        effect->SetEmboss(emboss);
        return shape.EffectSettings();
    };
    struct Case {
        const char* Name;
        TEffectSettings A, B;
        bool Same;
    };
    // Values count only while an effect is on: heights 10 and 90 are the same when both are off.
    // The list of classes counts regardless, so one more switched-off shadow makes a difference.
    const Case cases[] = {
        {"both off, other heights", settings(false, 10), settings(false, 90), true},
        {"both on, other heights", settings(true, 10), settings(true, 90), false},
        {"on and off", settings(true, 10), settings(false, 10), false},
        {"another list", settings(false, 10), settings(false, 10, true), false},
        {"equal", settings(true, 10), settings(true, 10), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameVisibleEffects(c.A, c.B), c.Same) << c.Name;
}

} // namespace
