// Line shapes: outlines of every head style, the head rule, box fitting, turning, dragging ends
// (mirrored too), XML, damaged input, and a rendered sheet of every style.
#include "engine/page/dtp_page.h"
#include "engine/shapes/dtp_line_shape.h"
#include "tests/engine/shapes/line_test_support.h"
#include "tests/support/test_support.h"

#include <QImage>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using Points = std::vector<TFloatPoint>;

using linetest::LineShape;

// Checks the geometry of a straight line drawn as a filled contour, with an optional head at
// either end. MakeLine, from the shared fixture, builds a line from two page points; the tests
// then change heads, box, angle or mirroring and read back contour points, box and end positions.
// The ends are stored as fractions of the box, so moving one end refits the box and may change the
// fractions of both. A contour lists the points of end 0 first and those of end 1 after them. The
// last test paints every head style to an image.
TEST_F(LineShape, NewLineSpansItsBoxOneMillimetreWideWithoutHeads)
{
    TdtpLineShape line;
    EXPECT_EQ(line.DocWidth(), 40);
    EXPECT_EQ(line.DocHeight(), 30);
    EXPECT_EQ(line.GetPointCount(), 2);
    EXPECT_EQ(line.GetLinePoint(0), QPointF(0, 0));
    EXPECT_EQ(line.GetLinePoint(1), QPointF(40, 30));
    // An index past the two ends gives (0, 0), which can also be a real end, as point 0 is here;
    // an index past the two heads gives a null pointer. Callers that need to tell the difference
    // must check the index themselves.
    EXPECT_EQ(line.GetLinePoint(2), QPointF(0, 0));
    EXPECT_EQ(line.LineWidth(), 1.0f);
    EXPECT_EQ(line.Arrow0().Style(), TdtpArrowStyle::NoArrow);
    EXPECT_EQ(line.Arrow1().Width(), 5.0f);
    EXPECT_EQ(line.Arrow1().Length(), 7.0f);
    EXPECT_EQ(line.GetArrows(1), &line.Arrow1());
    EXPECT_EQ(line.GetArrows(2), nullptr);
    EXPECT_EQ(line.FillColor(), 0);
    EXPECT_TRUE(line.UseFill() && !line.UseOutline() && line.IsClosed() && !line.StorePoints());
    EXPECT_EQ(line.InsertCursor(), -33);
    // The body: a band 1 mm wide along the diagonal.
    ASSERT_EQ(line.Contours().size(), 1u);
    ASSERT_EQ(line.Contours()[0].size(), 4u);
    // The direction is (40, 30) / 50 = (0.8, 0.6), so half a millimetre across it is (-0.3, 0.4).
    // Point 0 is end 0 plus that step, and point 2 is end 1 minus it: (40 + 0.3, 30 - 0.4). Going
    // round the band, each end starts on the opposite side.
    ExpectNear(line.Contours()[0][0], {-0.3f, 0.4f}, "q at end 0");
    ExpectNear(line.Contours()[0][2], {40.3f, 29.6f}, "q at end 1");
}

TEST_F(LineShape, OutlineOfEveryHeadStyle)
{
    // A line along the top of its box from (0, 0) to (20, 0) in the shape, the head at end 1;
    // head 5 x 7 mm, so its base lies at x = 13. End 0 has no head: (0, w/2), (0, -w/2).
    struct Case {
        TdtpArrowStyle style;
        float lineWidth;
        // Includes the two corners where the body meets the end. An oval has 12 points on its
        // ellipse, 30 degrees apart; the rear one at (13, 0) is inside the body and left out, so
        // 11 + 2 = 13. With a 3 mm body the two at 1.25 mm are within its half width of 1.5 and go
        // as well, which leaves 11.
        std::size_t count; // points of end 1
        std::vector<std::pair<int, TFloatPoint>> points;
    };
    // The 1 mm body has its edges at y = -0.5 and 0.5. For OpenArrow F is 7 / 2.5 = 2.8: the outer
    // edge crosses y = 0.5 at x = 20 - 1.4 = 18.6, and a barb 1 mm thick takes sqrt(2.8^2 + 1) =
    // 2.973 mm more along the line, giving 15.627, which is 13 + v. From there the inner edge runs
    // back to the base while moving v / F = 0.938 outwards, so it meets x = 13 at y = 1.438. For
    // StealthArrow k + v / F = 1.75, which gives y = 2.25.
    const Case cases[] = {
        {TdtpArrowStyle::NoArrow, 1, 2, {{0, {20, -0.5f}}, {1, {20, 0.5f}}}},
        {TdtpArrowStyle::Arrow,
         1,
         5,
         {{0, {13, -0.5f}}, {1, {13, -2.5f}}, {2, {20, 0}}, {3, {13, 2.5f}}, {4, {13, 0.5f}}}},
        // v = 7 - (sqrt(2.8^2 + 1) + 1.4) = 2.626786, v / F = 0.938138.
        {TdtpArrowStyle::OpenArrow,
         1,
         9,
         {{0, {13, -0.5f}},
          {1, {15.626786f, -0.5f}},
          {2, {13, -1.438138f}},
          {3, {13, -2.5f}},
          {4, {20, 0}},
          {5, {13, 2.5f}},
          {6, {13, 1.438138f}},
          {7, {15.626786f, 0.5f}},
          {8, {13, 0.5f}}}},
        // Arcs of 3 steps from q + u v to q - n (k + v / F), k = 0.811862.
        {TdtpArrowStyle::StealthArrow,
         1,
         13,
         {{0, {13, -0.5f}},
          {1, {15.626786f, -0.5f}},
          {4, {13, -2.25f}},
          {5, {13, -2.5f}},
          {6, {20, 0}},
          {8, {13, 2.25f}},
          {11, {15.626786f, 0.5f}},
          {12, {13, 0.5f}}}},
        {TdtpArrowStyle::Diamond,
         1,
         5,
         {{0, {13, -0.5f}}, {1, {16.5f, -2.5f}}, {2, {20, 0}}, {3, {16.5f, 2.5f}}, {4, {13, 0.5f}}}},
        // An ellipse 7 x 5 mm centred at (16.5, 0), three steps a quarter.
        {TdtpArrowStyle::Oval,
         1,
         13,
         {{0, {13, -0.5f}},
          {1, {13.468911f, -1.25f}},
          {2, {14.75f, -2.165064f}},
          {3, {16.5f, -2.5f}},
          {4, {18.25f, -2.165064f}},
          {5, {19.531089f, -1.25f}},
          {6, {20, 0}},
          {7, {19.531089f, 1.25f}},
          {9, {16.5f, 2.5f}},
          {11, {13.468911f, 1.25f}},
          {12, {13, 0.5f}}}},
        // A 3 mm body hides the rear points at +-1.25 mm.
        {TdtpArrowStyle::Oval,
         3,
         11,
         {{0, {13, -1.5f}},
          {1, {14.75f, -2.165064f}},
          {5, {20, 0}},
          {9, {14.75f, 2.165064f}},
          {10, {13, 1.5f}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ArrowStyleName(c.style).toStdString() + " width " + std::to_string(c.lineWidth));
        auto line = MakeLine({10, 10}, {30, 10}, c.lineWidth);
        line->Arrow1().SetStyle(c.style);
        ASSERT_EQ(line->Contours().size(), 1u);
        const Points& contour = line->Contours()[0];
        ASSERT_EQ(contour.size(), 2 + c.count);
        ExpectNear(contour[0], {0, c.lineWidth / 2}, "end 0, q");
        ExpectNear(contour[1], {0, -c.lineWidth / 2}, "end 0, p");
        for (const auto& [i, p] : c.points)
            ExpectNear(contour[std::size_t(2 + i)], p, std::to_string(i).c_str());
    }
}

TEST_F(LineShape, HeadOnlyWhenWiderThanTheLineAndAtMostSevenTenthsOfIt)
{
    struct Case {
        float lineWidth, headWidth, length, headLength;
        bool head;
        double headLengthDrawn;
    };
    // A head needs to be wider than the line: equal widths of 5 give none, while 0.1 on a line of
    // width 0 is enough. On the 5 mm long line the 7 mm head is cut to 0.7 * 5 = 3.5 mm.
    const Case cases[] = {
        {1, 5, 20, 7, true, 7},  {1, 5, 5, 7, true, 3.5},   {6, 5, 20, 7, false, 0},
        {5, 5, 20, 7, false, 0}, {0, 0.1f, 20, 2, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "line " << c.lineWidth << " head " << c.headWidth << " length " << c.length);
        auto line = MakeLine({0, 0}, {c.length, 0}, c.lineWidth);
        line->Arrow1().SetStyle(TdtpArrowStyle::Arrow);
        line->Arrow1().SetWidth(c.headWidth);
        line->Arrow1().SetLength(c.headLength);
        const Points& contour = line->Contours()[0];
        ASSERT_EQ(contour.size(), c.head ? 7u : 4u);
        if (c.head) {
            // Point 3 is the first outer corner of the head, at its base, so its distance from the
            // line's end is the length drawn.
            EXPECT_NEAR(c.length - contour[3].X, c.headLengthDrawn, 1e-4);
        }
    }
}

TEST_F(LineShape, HostileSizesNeverGiveNonFiniteOutlines)
{
    struct Case {
        float lineWidth, headWidth, headLength;
    };
    // Zero and negative sizes test divisions and the head rule; 1e30 tests overflow, as its square
    // is beyond the range of a float. Each row goes through every style, with the same head at
    // both ends.
    const Case cases[] = {{1, 0, 7}, {1, -3, 7}, {-2, 5, 7},    {-2, 0, 7},    {1, 5, -4},
                          {0, 5, 0}, {0, 5, 7},  {1, 5, 1e30f}, {1e30f, 5, 7}, {1, 1e30f, 1e30f}};
    for (const Case& c : cases)
        for (int style = 0; style < kArrowStyleCount; ++style) {
            SCOPED_TRACE(testing::Message()
                         << c.lineWidth << " " << c.headWidth << " " << c.headLength << " style " << style);
            auto line = MakeLine({0, 0}, {20, 10}, c.lineWidth);
            for (int end = 0; end < 2; ++end) {
                line->GetArrows(end)->SetStyle(TdtpArrowStyle(style));
                line->GetArrows(end)->SetWidth(c.headWidth);
                line->GetArrows(end)->SetLength(c.headLength);
            }
            for (const Points& contour : line->Contours())
                for (const TFloatPoint& p : contour)
                    ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y));
            TBitmap32 bitmap(64, 64);
            TdtpRenderInfo info;
            info.Dpm = 2;
            TdtpShape::PaintToBitmap(*line, bitmap, {-2, -2, 30, 30}, false, info);
        }
}

TEST_F(LineShape, BoxFollowsThePoints)
{
    // A horizontal line gets a box 1 mm high along its top edge.
    auto flat = MakeLine({10, 10}, {30, 10});
    EXPECT_EQ(flat->DocLeft(), 10);
    EXPECT_EQ(flat->DocTop(), 10);
    EXPECT_EQ(flat->DocWidth(), 20);
    EXPECT_EQ(flat->DocHeight(), 1);
    EXPECT_EQ(flat->LinePoints(), (Points{{0, 0}, {1, 0}}));

    // Points are stored as fractions of the box: moving and resizing the box moves the ends.
    auto line = MakeLine({50, 40}, {10, 20});
    EXPECT_EQ(line->LinePoints(), (Points{{1, 1}, {0, 0}}));
    line->SetDocBounds(0, 0, 80, 10);
    EXPECT_EQ(line->GetLinePoint(0), QPointF(80, 10));
    EXPECT_EQ(line->GetLinePoint(1), QPointF(0, 0));

    // Placed by a rectangle dragged from (50, 50) to (10, 20): the line starts where the drag did.
    TdtpLineShape placed;
    placed.SetDocRect({50, 50, 10, 20});
    EXPECT_EQ(placed.GetLinePoint(0), QPointF(50, 50));
    EXPECT_EQ(placed.GetLinePoint(1), QPointF(10, 20));
    // The same area given with its corners in order does not turn the line round: the fractions
    // (1, 1) and (0, 0) stay, and point 0 is still at (50, 50).
    placed.SetDocRect({10, 20, 50, 50});
    EXPECT_EQ(placed.GetLinePoint(0), QPointF(50, 50));
}

TEST_F(LineShape, TurningTurnsThePointsAndRefitsTheBox)
{
    TdtpLineShape line; // (0, 0) to (40, 30)
    // A line keeps no angle of its own. The turn is worked into the points about the box's top
    // left corner, (x, y) becoming (y, -x) at 90 degrees, so (40, 30) goes to (30, -40); the box
    // then covers the new ends and DocAngle reads 0.
    line.SetDocAngle(90);
    EXPECT_EQ(line.DocAngle(), 0);
    ExpectNear(line.GetLinePoint(0), {0, 0}, "point 0");
    ExpectNear(line.GetLinePoint(1), {30, -40}, "point 1");
    EXPECT_NEAR(line.DocTop(), -40, 1e-4);
    EXPECT_NEAR(line.DocWidth(), 30, 1e-4);
    EXPECT_NEAR(line.DocHeight(), 40, 1e-4);

    // Turned about its centre, the centre stays.
    auto centred = MakeLine({10, 10}, {50, 10});
    centred->SetDocAngleCentered(90);
    EXPECT_EQ(centred->DocAngle(), 0);
    // The box's centre (30, 10.5) stays; the line 0.5 mm above it ends up 0.5 mm left of it.
    ExpectNear(centred->GetLinePoint(0), {29.5, 30.5}, "centred 0");
    // From the centre (30, 10.5) end 1 lies at (20, -0.5). Turned by 90 degrees that is (-0.5,
    // -20), hence (29.5, -9.5).
    ExpectNear(centred->GetLinePoint(1), {29.5, -9.5}, "centred 1");
}

TEST_F(LineShape, HandlesSitOnTheShownEnds)
{
    shapetest::TStubDocument doc;
    struct Case {
        bool mirrored, flipped;
        QPointF end0, end1;
    };
    // Mirroring and flipping reflect the shown ends about the centre of the box, here (30, 25): x
    // becomes 60 - x and y becomes 50 - y, so (10, 10) shows at (50, 10) when mirrored.
    const Case cases[] = {{false, false, {10, 10}, {50, 40}},
                          {true, false, {50, 10}, {10, 40}},
                          {false, true, {10, 40}, {50, 10}},
                          {true, true, {50, 40}, {10, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mirrored " << c.mirrored << " flipped " << c.flipped);
        auto line = MakeLine({10, 10}, {50, 40});
        line->SetDocument(&doc);
        line->SetMirrored(c.mirrored);
        line->SetFlipped(c.flipped);
        const auto [end0, end1] = ShownEnds(*line);
        ExpectNear(end0, c.end0, "end 0");
        ExpectNear(end1, c.end1, "end 1");
        IdtpHandlePainter& painter = *line->HandlePainter();
        ASSERT_EQ(painter.HandleCount(), 2);
        EXPECT_EQ(painter.Handle(0).Kind, hkCustom);
        ASSERT_EQ(painter.LineCount(), 1);
        EXPECT_EQ(painter.Line(0).Kind, hkMove);
        line->SetDocument(nullptr);
    }
}

TEST_F(LineShape, DraggedEndLandsWhereDroppedAndTheBoxIsRefitted)
{
    shapetest::TStubDocument doc;
    struct Case {
        bool mirrored, flipped;
        int handle;
        QPointF delta;
        QPointF end0, end1; // shown afterwards
    };
    // The end that is not dragged must stay where it is shown, although the refit moves the axis
    // of mirroring. In the third case the box grows from 10..50 to -10..50 and its centre from 30
    // to 20, so the stored x of end 0 has to go from 10 to -10 for it to show at 50 still. In the
    // first case end 1 crosses end 0, and the left and right ends change places.
    const Case cases[] = {
        {false, false, 1, {-60, -40}, {10, 10}, {-10, 0}}, {false, false, 0, {5, 5}, {15, 15}, {50, 40}},
        {true, false, 1, {-20, 0}, {50, 10}, {-10, 40}},   {false, true, 0, {0, 10}, {10, 50}, {50, 10}},
        {true, true, 1, {5, -30}, {50, 40}, {15, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mirrored " << c.mirrored << " flipped " << c.flipped << " handle " << c.handle);
        auto line = MakeLine({10, 10}, {50, 40});
        line->SetDocument(&doc);
        line->SetMirrored(c.mirrored);
        line->SetFlipped(c.flipped);
        DragEnd(*line, c.handle, c.delta);
        const auto [end0, end1] = ShownEnds(*line);
        ExpectNear(end0, c.end0, "end 0");
        ExpectNear(end1, c.end1, "end 1");
        // Normalised: the box is the ends' bounds, the fractions 0 or 1.
        EXPECT_NEAR(line->DocLeft(), std::min(c.end0.x(), c.end1.x()), 1e-4);
        EXPECT_NEAR(line->DocTop(), std::min(c.end0.y(), c.end1.y()), 1e-4);
        EXPECT_NEAR(line->DocWidth(), std::abs(c.end0.x() - c.end1.x()), 1e-4);
        for (const TFloatPoint& f : line->LinePoints()) {
            // Compared exactly: each end lies on an edge of the refitted box, so a fraction such
            // as 0.9999 would mean that the box and the ends have drifted apart.
            EXPECT_TRUE(f.X == 0 || f.X == 1) << f.X;
            EXPECT_TRUE(f.Y == 0 || f.Y == 1) << f.Y;
        }
        line->SetDocument(nullptr);
    }
}

TEST_F(LineShape, XmlOfArrowsAndPoints)
{
    auto line = MakeLine({10, 12.5}, {30, 20}, 2);
    line->Arrow0().SetStyle(TdtpArrowStyle::Oval);
    line->Arrow0().SetWidth(6);
    // A zero is not written, and a missing value must load as 0 and not as the 7 mm of a new head;
    // the checks on Length below depend on both.
    line->Arrow0().SetLength(0);
    line->Arrow1().SetStyle(TdtpArrowStyle::StealthArrow);
    TXmlDocument xml;
    TXmlNode root = xml.CreateRoot("shape");
    line->SaveToXmlNode(root);

    EXPECT_EQ(root.Elements().front().Name(), "Arrow0");
    EXPECT_EQ(root.NodeByName("Arrow0").ReadString("Style"), "Oval");
    EXPECT_EQ(root.NodeByName("Arrow0").ReadString("Width"), "6");
    EXPECT_FALSE(root.NodeByName("Arrow0").NodeByName("Length"));
    EXPECT_EQ(root.NodeByName("Arrow1").ReadString("Style"), "StealthArrow");
    const std::vector<TXmlNode> points = root.NodeByName("Points").Nodes("Point");
    ASSERT_EQ(points.size(), 2u);
    // The file has the ends in document millimetres, not as box fractions, so the loader has to
    // work the fractions out again.
    EXPECT_EQ(points[0].ReadString("X"), "10");
    EXPECT_EQ(points[0].ReadString("Y"), "12.5");
    EXPECT_EQ(points[1].ReadString("X"), "30");
    EXPECT_EQ(root.ReadString("LineWidth"), "2");
    EXPECT_EQ(root.ReadString("ClassName"), "TdtpLineShape");

    TdtpLineShape loaded;
    loaded.LoadFromXmlNode(root);
    EXPECT_EQ(loaded.Arrow0().Style(), TdtpArrowStyle::Oval);
    EXPECT_EQ(loaded.Arrow0().Width(), 6);
    EXPECT_EQ(loaded.Arrow0().Length(), 0);
    EXPECT_EQ(loaded.Arrow1().Style(), TdtpArrowStyle::StealthArrow);
    EXPECT_EQ(loaded.GetLinePoint(0), QPointF(10, 12.5));
    EXPECT_EQ(loaded.GetLinePoint(1), QPointF(30, 20));
    EXPECT_EQ(loaded.LineWidth(), 2);
    EXPECT_EQ(loaded.Contours(), line->Contours());

    // A NoArrow head still names its style.
    TXmlDocument plain;
    TdtpLineShape().SaveToXmlNode(plain.CreateRoot("shape"));
    EXPECT_EQ(plain.Root().NodeByName("Arrow0").ReadString("Style"), "NoArrow");
}

TEST_F(LineShape, DamagedFilesLoadWithoutReadingPastThePoints)
{
    struct Case {
        const char* xml;
        int points;
        bool outline;
        TdtpArrowStyle style0;
    };
    // A new line has two points, so 0 in the rows without any shows that loading drops them. A
    // third point is ignored, a missing Y reads as 0, and fewer than two points give no outline.
    // Style names are matched with their case, so "oval" falls back to NoArrow; nan and 1e99,
    // which is beyond a float, must end as finite numbers.
    const Case cases[] = {
        {"<shape><Points/></shape>", 0, false, TdtpArrowStyle::NoArrow},
        {"<shape><Points><Point><X>5</X><Y>5</Y></Point></Points></shape>", 1, false,
         TdtpArrowStyle::NoArrow},
        {"<shape><LineWidth>1</LineWidth><Points><Point><X>1</X></Point><Point><X>9</X><Y>4</Y></Point>"
         "<Point><X>99</X><Y>99</Y></Point></Points></shape>",
         2, true, TdtpArrowStyle::NoArrow},
        {"<shape><Arrow0><Style>oval</Style></Arrow0></shape>", 0, false, TdtpArrowStyle::NoArrow},
        {"<shape><Arrow0><Style>Diamond</Style><Width>nan</Width><Length>1e99</Length></Arrow0></shape>", 0,
         false, TdtpArrowStyle::Diamond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        TXmlDocument xml;
        xml.LoadFromBytes(c.xml);
        TdtpLineShape line;
        line.LoadFromXmlNode(xml.Root());
        EXPECT_EQ(line.GetPointCount(), c.points);
        EXPECT_EQ(!line.IsEmpty(), c.outline);
        EXPECT_EQ(line.Arrow0().Style(), c.style0);
        EXPECT_TRUE(std::isfinite(line.Arrow0().Width()) && std::isfinite(line.Arrow0().Length()));
        if (c.points == 2) {
            EXPECT_EQ(line.GetLinePoint(0), QPointF(1, 0));
            EXPECT_EQ(line.GetLinePoint(1), QPointF(9, 4));
        }
        // Dragging or turning a damaged line is harmless too.
        line.SetDocAngle(45);
        // Index 1 does not exist in the rows with fewer than two points. The calls only have to
        // return; no value is checked afterwards.
        line.SetLinePoint(1, {3, 3});
        line.Refresh();
    }
}

TEST_F(LineShape, SheetOfEveryHeadStyle)
{
    TdtpPage page;
    page.SetDocBounds(0, 0, 130, 20.0 + 15 * kArrowStyleCount);
    for (int style = 0; style < kArrowStyleCount; ++style) {
        const double y = 10 + 15 * style;
        for (int column = 0; column < 2; ++column) {
            // Left: a thin line with 5 x 7 heads; right: a 3 mm line with 8 x 10 heads, slanted.
            const double x = 10 + 60 * column;
            auto line =
                column == 0 ? MakeLine({x, y}, {x + 50, y}, 1) : MakeLine({x, y + 5}, {x + 50, y - 2}, 3);
            line->SetFillColor(column == 0 ? 0x000000 : 0x8B0000);
            for (int end = 0; end < 2; ++end) {
                line->GetArrows(end)->SetStyle(TdtpArrowStyle(style));
                if (column == 1) {
                    line->GetArrows(end)->SetWidth(8);
                    line->GetArrows(end)->SetLength(10);
                }
            }
            page.AddShape(std::move(line));
        }
    }
    constexpr double dpm = 8;
    TBitmap32 bitmap(int(page.DocWidth() * dpm), int(page.DocHeight() * dpm));
    bitmap.Clear(0xFFFFFFFFu);
    TdtpRenderInfo info;
    info.Dpm = dpm;
    TdtpShape::PaintToBitmap(page, bitmap, {0, 0, page.DocWidth(), page.DocHeight()}, false, info);
    ASSERT_TRUE(bitmap.ConstImageView().save(testsupport::OutputDir() + "/line_arrows.png"));
    // The body of the first line is black, the space above it white.
    EXPECT_EQ(bitmap.Pixel(int(30 * dpm), int(10 * dpm)), 0xFF000000u);
    EXPECT_EQ(bitmap.Pixel(int(30 * dpm), int(5 * dpm)), 0xFFFFFFFFu);
}

} // namespace
