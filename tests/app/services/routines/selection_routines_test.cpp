// What the selection routines write: conversions from the tools' values, the classes each is for,
// and the ratio kept by width and height.
#include "app/services/routines/selection_routines.h"
#include "engine/shapes/dtp_line_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "engine/text/dtp_text_shape.h"
#include "engine/text/dtp_wavy_text.h"
#include "tests/app/services/routines/routines_test_support.h"

#include <QGuiApplication>
#include <array>
#include <cmath>

namespace {

using routinetest::RoutinesTest;

// Calls the selection routines on shapes made for each test and reads the results back from the
// shapes themselves. Add selects a new shape unless told otherwise, so a routine works on
// everything a test has added so far, and shapes of a foreign class are added to show that they
// are skipped. The table tests call NewDocument for each row, which replaces the document and
// resets the routine state, so no row sees the values of the one before.
class SelectionRoutinesTest : public RoutinesTest {};

TEST_F(SelectionRoutinesTest, TheRotationDialTurnsTheOtherWay)
{
    struct Case {
        int dial;
        float angle; // modulo 360
    };
    // The angle is 180 minus the dial, modulo 360: a dial of 270 gives -90, which is 270, and 360
    // gives -180, which is 180.
    for (const Case c : {Case{90, 90}, Case{0, 180}, Case{270, 270}, Case{180, 0}, Case{360, 180}}) {
        SCOPED_TRACE(c.dial);
        NewDocument();
        TdtpShape* shape = Add<TdtpRectangleShape>();
        shape->SetDocBounds(10, 10, 20, 10);
        svc::SetSelectionRotation(*Doc, c.dial);
        // std::fmod keeps the sign of its first argument, so a shape reporting -90 would fail
        // against 270.
        EXPECT_FLOAT_EQ(std::fmod(shape->DocAngle(), 360.0f), c.angle);
        // The box starts at (10, 10) and is 20 by 10, so its middle, (10, 5) in the shape's own
        // coordinates, must stay at (20, 15) whatever the angle.
        const QPointF centre = shape->ShapeToParent({10, 5});
        EXPECT_NEAR(centre.x(), 20, 1e-3) << "turned about the box centre";
        EXPECT_NEAR(centre.y(), 15, 1e-3);
    }
}

TEST_F(SelectionRoutinesTest, StarLineAndTextValuesAreConverted)
{
    auto* star = Add<TdtpStarShape>();
    auto* wavy = Add<TdtpWavyText>();
    wavy->SetText(QStringLiteral("wave"));
    // Corner positions arrive in thousandths, so 250 becomes 0.25 and 500 becomes 0.5; the number
    // of points is doubled.
    svc::SetSelectionStarShape(*Doc, 5, 250, 500);
    EXPECT_EQ(star->CornerCount(), 10) << "a star of 5 points has 10 corners";
    EXPECT_FLOAT_EQ(star->CornerX(), 0.25f);
    EXPECT_FLOAT_EQ(star->CornerY(), 0.5f);
    // Spacing arrives in hundredths, so 150 becomes 1.5. The star is selected too and must come
    // out unchanged.
    svc::SetSelectionCharSpacing(*Doc, 150);
    EXPECT_DOUBLE_EQ(wavy->CharacterSpacing(), 1.5);
    EXPECT_DOUBLE_EQ(star->CornerX(), 0.25f) << "other classes are skipped";
}

TEST_F(SelectionRoutinesTest, WaveParametersByExactName)
{
    // The place of the 7 shows which parameter a name reaches: "Vert" names go to WaveY, "Hor"
    // names to WaveX, so "HorAmplitude" fills index 4. The last two names differ in case or lack
    // the prefix and must write nothing.
    const struct {
        const char* name;
        std::array<double, 6> expected; // Y length, amplitude, shift; X length, amplitude, shift
    } cases[] = {
        {"VertWavelength", {7, 0, 0, 0, 0, 0}}, {"VertAmplitude", {0, 7, 0, 0, 0, 0}},
        {"VertShift", {0, 0, 7, 0, 0, 0}},      {"HorWavelength", {0, 0, 0, 7, 0, 0}},
        {"HorAmplitude", {0, 0, 0, 0, 7, 0}},   {"HorShift", {0, 0, 0, 0, 0, 7}},
        {"vertAmplitude", {0, 0, 0, 0, 0, 0}},  {"Amplitude", {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewDocument();
        auto* wavy = Add<TdtpWavyText>();
        // A second selected shape of another class, which the routine has to pass over.
        Add<TdtpRectangleShape>();
        wavy->SetText(QStringLiteral("wave"));
        svc::SetSelectionWaveParam(*Doc, QString::fromLatin1(c.name), 7);
        const std::array<double, 6> got = {wavy->WaveY().WaveLength(), wavy->WaveY().Amplitude(),
                                           wavy->WaveY().WaveShift(),  wavy->WaveX().WaveLength(),
                                           wavy->WaveX().Amplitude(),  wavy->WaveX().WaveShift()};
        EXPECT_EQ(got, c.expected);
        // Checked for the unknown names too: the routine must clean up after itself even when it
        // found nothing to write.
        EXPECT_TRUE(State().ToolSyncEnabled);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST_F(SelectionRoutinesTest, TextGoesOnlyToTextShapes)
{
    auto* rect = Add<TdtpRectangleShape>();
    auto* text = Add<TdtpTextShape>();
    const QByteArray rectBefore = ShapeToXmlText(*rect);
    svc::SetSelectionText(*Doc, QStringLiteral("Hello"));
    EXPECT_EQ(text->Text(), QStringLiteral("Hello"));
    EXPECT_EQ(ShapeToXmlText(*rect), rectBefore);
}

TEST_F(SelectionRoutinesTest, WidthAndHeightKeepTheRatioOnlyWhenThereIsOne)
{
    struct Case {
        const char* what;
        float height; // of the 20 mm wide box before the ratio is locked
        bool preserve;
        bool setWidth; // else the height is set, to 30
        float width2, height2;
    };
    // With the ratio kept, a 20 by 10 box set to width 30 gets height 30 * 10 / 20 = 15, and set
    // to height 30 gets width 30 * 20 / 10 = 60. A box of height 0 has no ratio, so the other side
    // stays as it was.
    const Case cases[] = {
        {"width, ratio kept", 10, true, true, 30, 15},
        {"height, ratio kept", 10, true, false, 60, 30},
        {"width, ratio free", 10, false, true, 30, 10},
        {"width, ratio of a box without height", 0, true, true, 30, 0},
        {"height, ratio of a box without height", 0, true, false, 20, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewDocument();
        TdtpShape* shape = Add<TdtpRectangleShape>();
        // The bounds come before the lock, so the lock has no part in the starting size.
        shape->SetDocBounds(0, 0, 20, c.height);
        shape->SetPreserveAspect(c.preserve);
        if (c.setWidth)
            svc::SetSelectionWidth(*Doc, 30);
        else
            svc::SetSelectionHeight(*Doc, 30);
        EXPECT_FLOAT_EQ(shape->DocWidth(), c.width2);
        EXPECT_FLOAT_EQ(shape->DocHeight(), c.height2);
        EXPECT_TRUE(std::isfinite(shape->DocWidth()) && std::isfinite(shape->DocHeight()));
    }
}

TEST_F(SelectionRoutinesTest, FlippingTogglesEachShape)
{
    auto* flipped = Add<TdtpRectangleShape>();
    auto* plain = Add<TdtpRectangleShape>();
    // The two shapes start in opposite states, so a routine that gave the whole selection one
    // common value would fail on one of them.
    flipped->SetFlipped(true);
    svc::FlipSelectionVertical(*Doc);
    EXPECT_FALSE(flipped->Flipped());
    EXPECT_TRUE(plain->Flipped());
}

TEST_F(SelectionRoutinesTest, ArrowStylesOutsideTheListChangeNothing)
{
    auto* line = Add<TdtpLineShape>();
    svc::SetSelectionEndArrowStyle(*Doc, int(TdtpArrowStyle::Oval));
    EXPECT_EQ(line->Arrow1().Style(), TdtpArrowStyle::Oval);
    // 6 and -1 lie just outside the accepted styles and must leave Oval in place. The end arrow is
    // Arrow1; Arrow0, the start arrow, is never touched here.
    svc::SetSelectionEndArrowStyle(*Doc, 6);
    svc::SetSelectionEndArrowStyle(*Doc, -1);
    EXPECT_EQ(line->Arrow1().Style(), TdtpArrowStyle::Oval);
    EXPECT_EQ(line->Arrow0().Style(), TdtpArrowStyle::NoArrow);
}

TEST_F(SelectionRoutinesTest, TheStartArrowLengthRunsWithoutTheBracket)
{
    Add<TdtpLineShape>();
    Add<TdtpLineShape>();
    int notices = 0;
    Doc->OnShapeChanged = [&](TdtpDocument*, TdtpShape*) { ++notices; };
    svc::SetSelectionEndArrowLength(*Doc, 11);
    EXPECT_EQ(notices, 1) << "one burst for the bracketed routine";
    // Cleared so that the next count holds only the notices of the start arrow routine, one for
    // each of the two lines.
    notices = 0;
    svc::SetSelectionStartArrowLength(*Doc, 12);
    EXPECT_EQ(notices, 2) << "a notice per shape without the bracket";
}

} // namespace
