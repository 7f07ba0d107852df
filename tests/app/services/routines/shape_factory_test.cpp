// New shapes by kind in the application's style, their placement, and the effect slots: made for new
// shapes, repaired on opened projects (pages that load later included), and the shape mask in slot 12.
#include "app/services/routines/effect_routines.h"
#include "app/services/routines/shape_factory.h"
#include "engine/document/dtp_document_editor.h"
#include "engine/effects/dtp_bright_contr_effect.h"
#include "engine/effects/dtp_gradient_effect.h"
#include "engine/effects/dtp_mask_effect.h"
#include "engine/effects/dtp_polygon_mask.h"
#include "engine/effects/dtp_shadow_effect.h"
#include "engine/shapes/dtp_freehand_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/text/dtp_curved_text.h"
#include "engine/text/dtp_memo_shape.h"
#include "engine/text/dtp_polygon_text.h"
#include "engine/text/dtp_text_shape.h"
#include "engine/text/dtp_wavy_text.h"
#include "platform/stream.h"
#include "tests/app/services/routines/routines_test_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <functional>

namespace {

using routinetest::RoutinesTest;

// Places new shapes through the factory and checks their style, their effect slots and the shape
// mask. A shape from the factory waits in the editor until the mouse is pressed on the page, so
// the placement tests examine it through Pending and use PressPlaces to tell placement by click
// from placement by drag. The slot tests compare effect class names and on/off patterns, on shapes
// made directly or read from the project that ShortSlotProject saves. ShapeMaskTest extends the
// same fixture with shapes whose effect lists differ after the twelve slots.
class ShapeFactoryTest : public RoutinesTest {
protected:
    void SetUp() override
    {
        RoutinesTest::SetUp();
        UseMainWindow();
    }

    // Null when no shape is waiting, which is how the tests recognise that a kind was refused.
    TdtpShape* Pending() { return Doc->Editor().PendingShape(); }

    // Presses the mouse on the page: true when that placed the waiting shape (placement by click).
    bool PressPlaces()
    {
        const int before = Doc->GetShapeCount();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // sendEvent returns only after the event has been handled, so the shape count can be read
        // straight away.
        QApplication::sendEvent(Doc->viewport(), &press);
        return Doc->GetShapeCount() == before + 1;
    }
};

TEST_F(ShapeFactoryTest, KindsAreNamedExactlyAndGetTheDefaultStyle)
{
    // Rows without a class name are kinds that must place nothing. "star" is one of them: the
    // names are compared with their case.
    const std::pair<const char*, QString> kinds[] = {
        {"Rectangle", "TdtpRectangleShape"},
        {"RoundRectangle", "TdtpRoundRectShape"},
        {"Line", "TdtpLineShape"},
        {"Ellipse", "TdtpEllipseShape"},
        {"Triangle", "TdtpTriangleShape"},
        {"Pentagon", "TdtpPentagonShape"},
        {"Star", "TdtpStarShape"},
        {"Trapezoid", "TdtpTrapezoidShape"},
        {"Rhombus", "TdtpRhombusShape"},
        {"star", ""},
        {"Circle", ""},
        {"", ""},
    };
    for (const auto& [kind, className] : kinds) {
        SCOPED_TRACE(kind);
        NewDocument();
        // Window is the same for all rows, so the value left by the row before is cleared first.
        Window.CancelPlacementEnabled = 0;
        svc::PlaceNewShape(QString::fromLatin1(kind), *Doc);
        if (className.isEmpty()) {
            EXPECT_EQ(Pending(), nullptr);
            EXPECT_EQ(Window.CancelPlacementEnabled, 0);
            continue;
        }
        // All the kinds in the table that can be placed derive from TdtpPolygonShape, which is
        // where the fill and outline values are read from.
        auto* shape = dynamic_cast<TdtpPolygonShape*>(Pending());
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->ClassName(), className);
        EXPECT_EQ(shape->FillAlpha(), 255);
        EXPECT_TRUE(shape->UseFill());
        EXPECT_TRUE(shape->UseOutline());
        EXPECT_EQ(shape->FillColor(), 0xFF0000);
        EXPECT_EQ(shape->OutlineColor(), 0);
        EXPECT_FLOAT_EQ(shape->OutlineWidth(), 0.5f);
        EXPECT_EQ(shape->GetEffectCount(), 0) << "slots come when the placement closes";
        if (auto* star = dynamic_cast<TdtpStarShape*>(shape)) {
            EXPECT_EQ(star->CornerCount(), 10);
        }
        EXPECT_EQ(Window.CancelPlacementEnabled, 1);
        // Comes last because the press takes the shape out of its waiting state, which the checks
        // above rely on.
        EXPECT_TRUE(PressPlaces()) << "placed by click";
    }
}

TEST_F(ShapeFactoryTest, TheDefaultStyleIsAppliedInItsOrder)
{
    TdtpRectangleShape shape;
    // Every value starts different from its default, so each of the six assignments is a real
    // change and raises OnChange once.
    shape.SetFillAlpha(10);
    shape.SetUseFill(false);
    shape.SetUseOutline(false);
    shape.SetFillColor(1);
    shape.SetOutlineColor(2);
    shape.SetOutlineWidth(3);
    QStringList changes;
    // Attached after the starting values are set, so only the changes made by the default style
    // are recorded, each with the state it left behind.
    shape.OnChange = [&](TdtpShape*) {
        const QString state = QStringLiteral("%1 %2 %3 %4 %5 %6")
                                  .arg(shape.FillAlpha())
                                  .arg(shape.UseFill())
                                  .arg(shape.UseOutline())
                                  .arg(shape.FillColor())
                                  .arg(shape.OutlineColor())
                                  .arg(shape.OutlineWidth());
        changes << state;
    };
    svc::ApplyDefaultShapeStyle(&shape);
    // From one string to the next exactly one value changes: fill alpha, use fill, use outline,
    // fill colour, outline colour, outline width. 16711680 is 0xFF0000 in decimal. A different
    // order would give other strings in between, even though the last one would be the same.
    const QStringList expected = {"255 0 0 1 2 3",        "255 1 0 1 2 3",        "255 1 1 1 2 3",
                                  "255 1 1 16711680 2 3", "255 1 1 16711680 0 3", "255 1 1 16711680 0 0.5"};
    EXPECT_EQ(changes, expected);
    // A null shape has to be accepted without a crash.
    svc::ApplyDefaultShapeStyle(nullptr);
}

TEST_F(ShapeFactoryTest, InsertModeZeroPlacesByDragExceptFreehand)
{
    State().InsertMode = 0;
    svc::PlaceNewShape(QStringLiteral("Ellipse"), *Doc);
    EXPECT_FALSE(PressPlaces()) << "a press starts the box";

    NewDocument();
    // Has to be set again, since NewDocument resets the routine state.
    State().InsertMode = 0;
    svc::PlaceNewShape(QStringLiteral("Freehand"), *Doc);
    auto* freehand = dynamic_cast<TdtpFreehandShape*>(Pending());
    ASSERT_NE(freehand, nullptr);
    EXPECT_FALSE(freehand->UseFill());
    EXPECT_TRUE(freehand->UseOutline());
    // The freehand shape is already in drawing mode while it waits, so a press places it even with
    // insert mode 0, and it then stays the edited shape.
    EXPECT_TRUE(freehand->Drawing());
    EXPECT_TRUE(PressPlaces());
    EXPECT_EQ(Doc->EditedShape(), freehand) << "drawing goes on where it was placed";
}

TEST_F(ShapeFactoryTest, TextKindsWithTheirExtraSteps)
{
    struct Case {
        const char* kind;
        QString className;
        // Left empty for kinds without extra steps; the loop tests for that before calling. The
        // casts inside are to references, so a shape of the wrong class raises std::bad_cast
        // instead of passing unnoticed.
        std::function<void(TdtpTextBaseShape&)> check;
    };
    const Case cases[] = {
        {"Simpletext", "TdtpTextShape", {}},
        {"Projectivetext", "TdtpProjectiveText", {}},
        {"Circulartext", "TdtpCurvedText",
         [](TdtpTextBaseShape& s) { EXPECT_DOUBLE_EQ(dynamic_cast<TdtpCurvedText&>(s).CurveAngle(), 10); }},
        {"Wavytext", "TdtpWavyText",
         [](TdtpTextBaseShape& s) {
             auto& wavy = dynamic_cast<TdtpWavyText&>(s);
             EXPECT_DOUBLE_EQ(wavy.WaveX().WaveLength(), 20);
             EXPECT_DOUBLE_EQ(wavy.WaveX().Amplitude(), 2);
             EXPECT_DOUBLE_EQ(wavy.WaveY().Amplitude(), 0);
         }},
        {"Memotext", "TdtpMemoShape",
         [](TdtpTextBaseShape& s) {
             auto& memo = dynamic_cast<TdtpMemoShape&>(s);
             // The assertion leaves only this lambda, which is enough to keep Get(1) from being
             // called on a list that is too short.
             ASSERT_EQ(memo.Lines().Count(), 2);
             EXPECT_EQ(memo.Lines().Get(1), QStringLiteral("two"));
             EXPECT_TRUE(memo.WordWrap());
         }},
        {"OutlineText", "TdtpOutLineText",
         [](TdtpTextBaseShape& s) {
             auto& outlined = dynamic_cast<TdtpPolygonText&>(s);
             EXPECT_TRUE(outlined.UseOutline());
             EXPECT_EQ(outlined.OutlineColor(), 255);
             EXPECT_DOUBLE_EQ(outlined.GetOutlineWidth(), 5);
         }},
        {"simpletext", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        NewDocument();
        // The text has two lines, which the memo row needs: it must split it into two entries, the
        // second being "two".
        svc::PlaceNewTextShape(QString::fromLatin1(c.kind), *Doc, QStringLiteral("one\ntwo"));
        auto* text = dynamic_cast<TdtpTextBaseShape*>(Pending());
        if (c.className.isEmpty()) {
            EXPECT_EQ(Pending(), nullptr);
            continue;
        }
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->ClassName(), c.className);
        EXPECT_TRUE(text->Text().contains(QStringLiteral("two")));
        EXPECT_EQ(text->Hint(), QStringLiteral("Doubleclick to edit"));
        EXPECT_FALSE(text->ParentShowHint());
        EXPECT_TRUE(text->GetShowHint());
        if (c.check)
            c.check(*text);
    }
}

TEST_F(ShapeFactoryTest, OnlyABlankTextBecomesThePrompt)
{
    // A text counts as blank when nothing but white space is in it. The last row shows that the
    // blanks around a real text are kept, so trimming may serve the test for blankness but not
    // change what is stored.
    const std::pair<QString, QString> cases[] = {
        {"", "Type your text"},
        {"  \t ", "Type your text"},
        {"  spaced  ", "  spaced  "},
    };
    for (const auto& [text, expected] : cases) {
        NewDocument();
        svc::PlaceNewTextShape(QStringLiteral("Simpletext"), *Doc, text);
        auto* shape = dynamic_cast<TdtpTextBaseShape*>(Pending());
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->Text(), expected);
    }
}

TEST_F(ShapeFactoryTest, NothingIsPlacedWithoutACurrentPage)
{
    // A document without pages has no current page, and each of the four routines below has to
    // notice that before it creates a shape or opens the dialog.
    Doc->SetPageCount(0);
    ASSERT_EQ(Doc->GetCurrentPage(), nullptr);
    svc::PlaceNewShape(QStringLiteral("Star"), *Doc);
    svc::PlaceNewTextShape(QStringLiteral("Simpletext"), *Doc, QStringLiteral("x"));
    svc::ImportPicture(QStringLiteral("Picture"), *Doc);
    svc::ImportMetafile(QStringLiteral("Meta"), *Doc);
    EXPECT_EQ(Pending(), nullptr);
    EXPECT_TRUE(Files->Titles.isEmpty()) << "no file is asked for";
    EXPECT_EQ(Window.CancelPlacementEnabled, 0);
}

TEST_F(ShapeFactoryTest, NewShapesGetTheTwelveSlotsSwitchedOff)
{
    // Added without slots, so the call on the next line is the one that makes them.
    auto* shape = Add<TdtpStarShape>(true, false);
    svc::InitEffectSlots(shape);
    // The position in this list is the slot number the routines use, so the order matters as much
    // as the classes: the gradient stands at 0, 7 and 8, and each of these is a slot of its own.
    const QStringList expected = {"TdtpGradientEffect",  "TdtpShadowEffect",   "TdtpTextureEffect",
                                  "TdtpFrameEffect",     "TdtpBlurEffect",     "TdtpBrightContrEffect",
                                  "TdtpHSLAdjustEffect", "TdtpGradientEffect", "TdtpGradientEffect",
                                  "TdtpEmbossEffect",    "TdtpMaskEffect",     "TdtpSepiaEffect"};
    EXPECT_EQ(EffectClasses(shape), expected);
    EXPECT_EQ(SlotPattern(shape), "000000000000");
    EXPECT_EQ(State().CurrentEffectShape, shape);
    // The routine state keeps a bare pointer to the shape last given slots. It must be dropped
    // when that shape goes, or it would point to freed memory.
    svc::ForgetDestroyedShape(shape);
    EXPECT_EQ(State().CurrentEffectShape, nullptr);
}

// A saved project of three pages whose stars carry short effect lists: page 1 a gradient, page 2 a
// gradient and a shadow, page 3 nothing; page 1 also a star whose slot 0 holds a shadow.
QByteArray ShortSlotProject()
{
    TdtpDocument doc;
    doc.SetPageCount(3);
    for (int p = 0; p < 3; ++p) {
        auto star = std::make_unique<TdtpStarShape>();
        // 2 - p effects are made, all switched on: the star at page index 0 gets slots 0 and 1,
        // the one at index 1 gets slot 0, and the one at index 2 gets none.
        for (int k = 0; k < 2 - p; ++k)
            star->CreateEffect(EffectClassByName(svc::SlotClassName(k)), true);
        doc.GetPages(p)->AddShape(std::move(star));
    }
    auto odd = std::make_unique<TdtpStarShape>();
    // Added after the first star, so it is shape 1 of page index 0. Its only effect is switched
    // off and stands where a gradient belongs.
    odd->CreateEffect(EffectClassByName(TdtpShadowEffect::StaticClassName()), false);
    doc.GetPages(0)->AddShape(std::move(odd));
    plat::MemoryStream stream;
    doc.SaveToStream(stream);
    return stream.Data();
}

TEST_F(ShapeFactoryTest, OpenedProjectsAreRepairedPageByPageAsTheyLoad)
{
    const QByteArray project = ShortSlotProject();
    plat::MemoryStream stream(project);
    Doc->LoadFromStream(stream);
    ASSERT_EQ(Doc->PageCount(), 3);
    // Attached only after the project was opened, so the page already loaded is repaired by
    // InitDocumentEffectSlots and the others by this handler when they load.
    Doc->OnPageLoaded = [](TdtpDocument* doc, TdtpPage* page) { svc::RepairPageEffectSlots(*doc, *page); };
    svc::InitDocumentEffectSlots();

    TdtpShape* first = Doc->GetPages(0)->GetShapes(0);
    // The two saved effects stay switched on, and the ten slots added behind them start switched
    // off.
    EXPECT_EQ(SlotPattern(first), "110000000000") << "existing slots keep their state";
    EXPECT_EQ(first->Constraints().MaxWidth, 200);
    EXPECT_EQ(first->Constraints().MaxHeight, 200);
    EXPECT_FALSE(Doc->GetPages(1)->IsLoaded()) << "pages not loaded yet stay unread";
    // The repair is not an edit by the user: it must neither mark the project as changed nor leave
    // an undo step.
    EXPECT_FALSE(Doc->Modified());
    EXPECT_EQ(Doc->UndoCount(), 0);

    for (int p : {1, 2}) {
        SCOPED_TRACE(p);
        // Making a page current loads it, which raises OnPageLoaded and so repairs its shapes
        // before they are read here.
        Doc->SetCurrentPageIndex(p);
        TdtpShape* star = Doc->GetPages(p)->GetShapes(0);
        // The star at page index 1 was saved with slot 0 alone, the one at index 2 with no
        // effects, and both must end up with twelve.
        EXPECT_EQ(SlotPattern(star), p == 1 ? "100000000000" : "000000000000");
        EXPECT_EQ(EffectClasses(star).size(), 12);
        EXPECT_EQ(star->Constraints().MaxWidth, 200);
    }
    EXPECT_FALSE(Doc->Modified());
    EXPECT_EQ(Doc->UndoCount(), 0);
}

TEST_F(ShapeFactoryTest, ASlotHoldingAnotherClassIsSkippedByTheRoutines)
{
    const QByteArray project = ShortSlotProject();
    plat::MemoryStream stream(project);
    Doc->LoadFromStream(stream);
    svc::InitDocumentEffectSlots();
    TdtpShape* odd = Doc->GetPages(0)->GetShapes(1);
    // The repair fills up the list but does not replace what is there, so slot 0 still holds the
    // shadow while the list has its full length.
    ASSERT_EQ(EffectClasses(odd).value(0), TdtpShadowEffect::StaticClassName());
    ASSERT_EQ(EffectClasses(odd).size(), 12);
    odd->SetSelected(true);
    // The first three routines write to a gradient in slot 0 and find another class there, so they
    // must skip the shape instead of treating the shadow as a gradient.
    svc::SetSelectionSolidColor(*Doc, svc::clRed);
    svc::SetSelectionGradientColors(*Doc, svc::clRed, svc::clBlue, 255, 255);
    svc::SetSelectionGradientDirection(*Doc, 2);
    svc::SetSelectionShadowColor(*Doc, svc::clGreen);
    EXPECT_EQ(svc::EffectSlot<TdtpShadowEffect>(odd, 0)->Color(), plat::clBlack) << "slot 0 is left alone";
    // The shadow routine goes by position, not by the first shadow it meets: slot 1, added by the
    // repair, takes the new colour.
    EXPECT_EQ(svc::EffectSlot<TdtpShadowEffect>(odd, 1)->Color(), svc::clGreen);
    // EffectSlot gives null when the effect at that place is of another class, which is how a
    // routine can tell that it has to skip the shape.
    EXPECT_EQ(svc::EffectSlot<TdtpGradientEffect>(odd, 0), nullptr);
}

// The shape mask.
enum TStart { kSlots, kWithMask, kWithAutoLevels, kMaskAndAutoLevels, kNoSlots };

// Concerns the place right after the twelve slots, index 12, where the mask belongs. A brightness
// effect may stand there as well or, with a mask present, one place further on; the tests make
// sure that it is never taken for the mask.
class ShapeMaskTest : public ShapeFactoryTest {
protected:
    TdtpEffectShape* MakeShape(TStart start)
    {
        auto* shape = Add<TdtpRectangleShape>(true, start != kNoSlots);
        // The mask is appended before the brightness effect, so they stand at 12 and 13 when both
        // are wanted; without a mask the brightness effect itself stands at 12.
        if (start == kWithMask || start == kMaskAndAutoLevels) {
            auto mask = std::make_unique<TdtpMaskEffect>();
            auto polygon = std::make_unique<TdtpPolygonMask>();
            // MaskShapeAt12 reports the outline only for this style, so the starting mask needs it
            // to be recognised.
            polygon->SetStyle(kMaskStyleBuiltIn);
            polygon->SetShape(mshRoundRect);
            mask->AddMask(std::move(polygon));
            shape->AddEffect(std::move(mask));
        }
        if (start == kWithAutoLevels || start == kMaskAndAutoLevels)
            shape->AddEffect(std::make_unique<TdtpBrightContrEffect>());
        return shape;
    }
    // The shape of the polygon mask in slot 12; -1 without a mask effect there, -2 for another mask.
    static int MaskShapeAt12(TdtpShape* shape)
    {
        auto* effect = svc::EffectSlot<TdtpMaskEffect>(shape, svc::kSlotShapeMask);
        if (!effect)
            return -1;
        // The count is tested before the first mask is read, so an effect without masks gives -2
        // and not an access outside the list.
        auto* mask =
            effect->GetMaskCount() == 1 ? dynamic_cast<TdtpPolygonMask*>(effect->GetMasks(0)) : nullptr;
        return mask && mask->Style() == kMaskStyleBuiltIn ? mask->Shape() : -2;
    }
    // Class names from index 12 on; empty for a shape with twelve effects or fewer.
    static QString Tail(TdtpShape* shape) { return EffectClasses(shape).mid(12).join(' '); }
};

TEST_F(ShapeMaskTest, ApplyPutsTheMaskAtTwelveAndReplacesOnlyAMask)
{
    struct Case {
        const char* name;
        TStart start;
        int maskShape; // of slot 12 afterwards; -1 none, kDefault the outline a new mask has
        const char* tail;
    };
    // Read from a fresh mask, so the expectation follows the class if its starting outline
    // changes.
    const int kDefault = TdtpPolygonMask().Shape();
    // "Heart" and "Star" are no known names: a new mask then keeps its starting outline, and an
    // existing one keeps the round rectangle it had. "Rect" gives the rounded outline. A shape
    // without the twelve slots gets no mask at all, because index 12 would lie beyond its list.
    const Case cases[] = {
        {"star", kSlots, mshStar, "TdtpMaskEffect"},
        {"Ellipse", kWithMask, mshEllipse, "TdtpMaskEffect"},
        {"Rect", kWithAutoLevels, mshRoundRect, "TdtpMaskEffect TdtpBrightContrEffect"},
        {"star", kMaskAndAutoLevels, mshStar, "TdtpMaskEffect TdtpBrightContrEffect"},
        {"Heart", kSlots, kDefault, "TdtpMaskEffect"},
        {"Heart", kWithMask, mshRoundRect, "TdtpMaskEffect"},
        {"Star", kWithAutoLevels, kDefault, "TdtpMaskEffect TdtpBrightContrEffect"},
        {"star", kNoSlots, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " on start " << int(c.start));
        NewDocument();
        UseMainWindow();
        TdtpEffectShape* shape = MakeShape(c.start);
        // With a brightness effect present it is the last in the list. The pointer is kept to show
        // later that the same object moved or stayed, and was not replaced by a new one.
        const TdtpEffect* autoLevels = c.start == kWithAutoLevels || c.start == kMaskAndAutoLevels
                                           ? shape->GetEffects(shape->GetEffectCount() - 1)
                                           : nullptr;
        svc::ApplyShapeMask(*Doc, QString::fromLatin1(c.name));
        EXPECT_EQ(MaskShapeAt12(shape), c.maskShape);
        EXPECT_EQ(Tail(shape), QString::fromLatin1(c.tail));
        if (autoLevels) {
            // Starting from a brightness effect at 12, the new mask is put in before it and pushes
            // it to 13; with a mask already there, it was at 13 and stays.
            EXPECT_EQ(shape->IndexOfEffect(autoLevels), 13) << "the histogram's effect is kept";
        }
        EXPECT_TRUE(Messages->Boxes.empty());
    }
}

TEST_F(ShapeMaskTest, RemoveTakesOutOnlyAMask)
{
    const std::pair<TStart, const char*> cases[] = {
        {kSlots, ""},
        {kWithMask, ""},
        {kWithAutoLevels, "TdtpBrightContrEffect"},
        {kMaskAndAutoLevels, "TdtpBrightContrEffect"},
        {kNoSlots, ""},
    };
    for (const auto& [start, tail] : cases) {
        SCOPED_TRACE(int(start));
        NewDocument();
        TdtpEffectShape* shape = MakeShape(start);
        // Removing, unlike applying, works on several selected shapes at once, and one without a
        // mask must not disturb it.
        Add<TdtpRectangleShape>(true); // a second selected shape, without a mask
        svc::RemoveShapeMask(*Doc);
        EXPECT_EQ(Tail(shape), QString::fromLatin1(tail));
        // With a mask and a brightness effect the count falls from 14 to 13; with the brightness
        // effect alone it stays 13, since what stands at 12 is not a mask.
        EXPECT_EQ(shape->GetEffectCount(), start == kNoSlots ? 0 : 12 + (std::string(tail).empty() ? 0 : 1));
    }
}

TEST_F(ShapeMaskTest, TwoSelectedShapesGetAMessageAndNoMask)
{
    for (TStart start : {kSlots, kWithAutoLevels}) {
        NewDocument();
        UseMainWindow();
        // The message list lasts from row to row, so without this the second start would find two
        // boxes.
        Messages->Boxes.clear();
        TdtpEffectShape* a = MakeShape(start);
        TdtpEffectShape* b = MakeShape(start);
        // Both shapes are built the same way, so one count serves for both: 12 with the slots
        // alone, 13 with the brightness effect.
        const int count = a->GetEffectCount();
        svc::ApplyShapeMask(*Doc, QStringLiteral("star"));
        // Fatal, because the lines below read the first box and must not run on an empty list.
        ASSERT_EQ(Messages->Boxes.size(), 1u);
        EXPECT_EQ(Messages->Boxes[0].Text, QStringLiteral("Please select one shape at a time"));
        EXPECT_EQ(Messages->Boxes[0].Kind, svc::TMsgKind::Information);
        EXPECT_EQ(Messages->Boxes[0].Buttons, svc::TMsgButtons::OkCancel);
        EXPECT_EQ(a->GetEffectCount(), count);
        EXPECT_EQ(b->GetEffectCount(), count);
    }
}

} // namespace
