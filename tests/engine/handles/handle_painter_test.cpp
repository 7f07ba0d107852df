// Handle and drag-line layout of both looks, their client rectangles through the view mapping,
// hit tests through the shape, and the pixels the looks draw.
#include "engine/handles/dtp_handle_painter.h"
#include "engine/handles/dtp_w2k3_handle_painter.h"
#include "engine/shape/dtp_shape.h"
#include "platform/exception.h"
#include "platform/numtext.h"
#include "tests/engine/shape/shape_test_support.h"
#include "tests/support/test_support.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

using namespace shapetest;

namespace {

// Selects the painter class a test gets from MakeLook. Tests that loop over both looks trace the
// plain number, so a failure under 0 belongs to Stipple and one under 1 to W2K3.
enum TLook { Stipple, W2K3 };

std::unique_ptr<IdtpHandlePainter> MakeLook(TLook look)
{
    if (look == W2K3)
        return std::make_unique<TdtpW2K3HandlePainter>();
    return std::make_unique<TdtpHandlePainter>();
}

class HandlePainters : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestClasses(); }

    // A selected shape of the document whose painters have the given look.
    std::unique_ptr<TRectShape> Shape(TLook look, float l, float t, float w, float h, float angle = 0,
                                      bool allowRotate = true)
    {
        // The factory has to be in place before UpdateHandlePainter asks for a painter. It
        // captures the look by value because it stays in Doc after this call returns, until the
        // next call of Shape replaces it.
        Doc.MakePainter = [look](TdtpShape*) { return MakeLook(look); };
        auto s = std::make_unique<TRectShape>();
        s->SetDocBoundsAngle(l, t, w, h, angle);
        s->SetAllowRotate(allowRotate);
        s->SetDocument(&Doc);
        s->SetSelected(true);
        // Comes after the box and the rotation flag are set, because the layout depends on both:
        // with rotation off the stipple look has 4 handles instead of 5.
        s->UpdateHandlePainter();
        return s;
    }

    // Client pixels of a point of the shape, by the placement rule and the stub's scale.
    QPointF Client(const TdtpShape& s, double x, double y) const
    {
        // DocAngle is in degrees and turns counter-clockwise on a screen whose y axis points down.
        // For a box at (10, 20) turned by 90 degrees, the point (40, 30) becomes (10 + 30, 20 -
        // 40) = (40, -20) mm, which is (80, -40) pixels at scale 2.
        const double a = s.DocAngle() * std::numbers::pi / 180;
        return QPointF(s.DocLeft() + x * std::cos(a) + y * std::sin(a),
                       s.DocTop() - x * std::sin(a) + y * std::cos(a)) *
               Doc.Scale;
    }

    // Shapes receive a pointer to this document. As a fixture member it outlives the shapes, which
    // are locals of the test bodies.
    TStubDocument Doc;
};

// An expected handle, placed in millimetres from the box's top-left corner before any rotation.
// The same list therefore serves every angle.
struct THandleSpec {
    std::uint8_t kind;
    double x, y;
};

struct TLayoutCase {
    const char* name;
    TLook look;
    float angle;
    bool allowRotate;
    // In index order: the test compares entry i with Handle(i), and the drag lines refer to
    // handles by these same indices.
    std::vector<THandleSpec> handles;
};

TEST_F(HandlePainters, HandlesAndTheirRectanglesFollowTheBox)
{
    // Box 40 x 30 mm at (10, 20), 2 pixels per millimetre.
    const double W = 40, H = 30;
    const std::vector<THandleSpec> stipple = {
        {hkTopLeft, 0, 0}, {hkBottomLeft, 0, H}, {hkBottomRight, W, H}, {hkTopRight, W, 0}};
    // With rotation allowed, a fifth handle follows the four corners. It stands 3 percent of the
    // width beyond the right edge, at x = 41.2 mm for a width of 40, halfway down.
    std::vector<THandleSpec> stippleRotate = stipple;
    stippleRotate.push_back({hkRotate, 1.03 * W, H / 2});
    // Clockwise from the top-left corner, so corners have even indices and edge middles odd ones.
    // The rotate handle comes last, 5 mm above the top edge, and stays in the list when rotation
    // is not allowed.
    const std::vector<THandleSpec> w2k3 = {
        {hkTopLeft, 0, 0},    {hkTop, W / 2, 0},     {hkTopRight, W, 0},
        {hkRight, W, H / 2},  {hkBottomRight, W, H}, {hkBottom, W / 2, H},
        {hkBottomLeft, 0, H}, {hkLeft, 0, H / 2},    {hkRotate, W / 2, -5}};
    const TLayoutCase cases[] = {
        {"stipple", Stipple, 0, true, stippleRotate},
        {"stipple without rotation", Stipple, 0, false, stipple},
        {"stipple turned 90", Stipple, 90, true, stippleRotate},
        {"stipple turned 30", Stipple, 30, true, stippleRotate},
        {"default", W2K3, 0, true, w2k3},
        {"default without rotation", W2K3, 0, false, w2k3},
        {"default turned 90", W2K3, 90, true, w2k3},
        {"default turned 215", W2K3, 215, true, w2k3},
    };
    Doc.Scale = 2;
    for (const TLayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Shape(c.look, 10, 20, float(W), float(H), c.angle, c.allowRotate);
        IdtpHandlePainter& p = *s->HandlePainter();
        ASSERT_EQ(p.HandleCount(), int(c.handles.size()));
        for (int i = 0; i < p.HandleCount(); ++i) {
            const TdtpHandle& h = p.Handle(i);
            EXPECT_EQ(h.Kind, c.handles[std::size_t(i)].kind) << i;
            EXPECT_DOUBLE_EQ(h.X, c.handles[std::size_t(i)].x) << i;
            EXPECT_DOUBLE_EQ(h.Y, c.handles[std::size_t(i)].y) << i;
            const QPointF q = Client(*s, h.X, h.Y);
            // Both sides of the square are rounded on their own and the size is their difference,
            // so it is usually 7 pixels but can differ when a handle falls on half a pixel.
            const int l = plat::RoundInt(q.x() - 3), t = plat::RoundInt(q.y() - 3);
            EXPECT_EQ(p.HandleRect(i),
                      QRect(l, t, plat::RoundInt(q.x() + 4) - l, plat::RoundInt(q.y() + 4) - t))
                << i;
        }
    }
}

TEST_F(HandlePainters, RotatedHandlesLandOnTheTurnedBox)
{
    Doc.Scale = 2;
    // Turned by 90 degrees the top edge faces left: the default rotate handle stands 5 mm left of it.
    auto d = Shape(W2K3, 10, 20, 40, 30, 90);
    EXPECT_EQ(d->HandlePainter()->HandleRect(0), QRect(17, 37, 7, 7));  // top-left at (20, 40)
    EXPECT_EQ(d->HandlePainter()->HandleRect(4), QRect(77, -43, 7, 7)); // bottom-right at (80, -40)
    // The handle lies at (20, -5) in the box. Turned by 90 degrees that is (10 - 5, 20 - 20) = (5,
    // 0) mm or (10, 0) pixels, and the square starts 3 pixels before it on both axes.
    EXPECT_EQ(d->HandlePainter()->HandleRect(TdtpW2K3HandlePainter::kRotateHandle), QRect(7, -3, 7, 7));
    auto s = Shape(Stipple, 10, 20, 40, 30, 90);
    EXPECT_EQ(s->HandlePainter()->HandleRect(4), QRect(47, -45, 7, 7)); // (41.2, 15) -> (25, -21.2) mm
}

TEST_F(HandlePainters, HandleRectanglesRoundHalvesToEven)
{
    // A handle at 0.5 pixels: round(-2.5) = -2 and round(4.5) = 4 give a 6-pixel square.
    Doc.Scale = 2;
    auto s = Shape(Stipple, 0.25f, 0.25f, 10, 10);
    EXPECT_EQ(s->HandlePainter()->HandleRect(0), QRect(-2, -2, 6, 6));
    Doc.Scale = 1;
    // At scale 1 the handle is at (1.5, 2.5). Horizontally -1.5 rounds to -2 and 5.5 to 6, giving
    // 8 pixels; vertically -0.5 rounds to 0 and 6.5 to 6, giving 6.
    auto t = Shape(Stipple, 1.5f, 2.5f, 10, 10);
    EXPECT_EQ(t->HandlePainter()->HandleRect(0), QRect(-2, -0, 8, 6));
}

TEST_F(HandlePainters, DragLinesOfBothLooks)
{
    struct Case {
        const char* name;
        TLook look;
        bool allowRotate;
        std::vector<TdtpDragLine> lines;
    };
    // Here the four edges run from corner to corner through the left side first, and each carries
    // the kind of its edge, which is what a hit on that line reports.
    const std::vector<TdtpDragLine> stipple = {{0, 1, hkLeft, true, true},
                                               {1, 2, hkBottom, true, true},
                                               {2, 3, hkRight, true, true},
                                               {3, 0, hkTop, true, true}};
    // The edges join the corners 0, 2, 4 and 6 directly, skipping the edge middles. They are not
    // visible but belong to the drag outline. The stem from the top middle (1) to the rotate
    // handle (8) is the reverse: it can be visible but is never outlined.
    const auto w2k3 = [](bool stem) {
        return std::vector<TdtpDragLine>{{0, 2, hkNone, false, true},
                                         {2, 4, hkNone, false, true},
                                         {4, 6, hkNone, false, true},
                                         {6, 0, hkNone, false, true},
                                         {1, 8, hkNone, stem, false}};
    };
    const Case cases[] = {{"stipple", Stipple, true, stipple},
                          {"stipple without rotation", Stipple, false, stipple},
                          {"default", W2K3, true, w2k3(true)},
                          {"default without rotation hides the stem", W2K3, false, w2k3(false)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Shape(c.look, 0, 0, 20, 10, 0, c.allowRotate);
        const IdtpHandlePainter& p = *s->HandlePainter();
        ASSERT_EQ(p.LineCount(), int(c.lines.size()));
        for (int i = 0; i < p.LineCount(); ++i) {
            const TdtpDragLine& got = p.Line(i);
            const TdtpDragLine& want = c.lines[std::size_t(i)];
            EXPECT_EQ(got.FromIndex, want.FromIndex) << i;
            EXPECT_EQ(got.ToIndex, want.ToIndex) << i;
            EXPECT_EQ(got.Kind, want.Kind) << i;
            EXPECT_EQ(got.Visible, want.Visible) << i;
            EXPECT_EQ(got.Outline, want.Outline) << i;
        }
    }
}

TEST_F(HandlePainters, HitTestsOfHandlesAndLines)
{
    struct Case {
        const char* name;
        TLook look;
        QPoint point;
        int kind;
        // The defaults let most cases name only the look, the point and the expected kind.
        bool allowResize = true;
        bool allowRotate = true;
    };
    // Box 40 x 20 mm at (10, 10), 2 pixels per mm: client corners (20, 20) and (100, 60).
    const Case cases[] = {
        {"stipple corner", Stipple, {22, 18}, hkTopLeft},
        {"stipple corner's far pixel", Stipple, {23, 23}, hkTopLeft},
        {"stipple just outside the corner square", Stipple, {24, 24}, hkNone},
        {"stipple rotate handle", Stipple, {102, 40}, hkRotate},
        {"stipple top edge", Stipple, {60, 20}, hkTop},
        {"stipple 3 pixels off the left edge", Stipple, {17, 40}, hkLeft},
        {"stipple 4 pixels off the left edge", Stipple, {16, 40}, hkNone},
        {"stipple bottom edge", Stipple, {50, 61}, hkBottom},
        {"stipple right edge", Stipple, {100, 30}, hkRight},
        {"stipple inside", Stipple, {60, 40}, hkNone},
        {"stipple corner locked", Stipple, {20, 20}, hkNone, false},
        {"stipple edge locked", Stipple, {60, 20}, hkNone, false},
        {"stipple rotate locked size", Stipple, {102, 40}, hkRotate, false},
        {"default corner", W2K3, {100, 60}, hkBottomRight},
        {"default edge middle", W2K3, {60, 58}, hkBottom},
        {"default left middle", W2K3, {20, 40}, hkLeft},
        {"default rotate handle", W2K3, {60, 10}, hkRotate},
        {"default rotate handle locked", W2K3, {60, 10}, hkNone, true, false},
        {"default lines are not hit", W2K3, {35, 20}, hkNone},
        {"default stem is not hit", W2K3, {60, 15}, hkNone},
    };
    Doc.Scale = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Shape(c.look, 10, 10, 40, 20, 0, c.allowRotate);
        // Set after Shape has built the painter, so the size lock has to work on a handle layout
        // that already exists. It blocks corners and edges but leaves the rotate handle usable.
        s->SetAllowResize(c.allowResize);
        EXPECT_EQ(s->HandleHitTest(c.point), c.kind);
    }
}

TEST_F(HandlePainters, HitTestsOfATurnedShape)
{
    // Turned by 90 degrees about its top-left corner (20, 20): the top edge runs up to (20, -60).
    Doc.Scale = 2;
    auto d = Shape(W2K3, 10, 10, 40, 20, 90);
    EXPECT_EQ(d->HandleHitTest({20, -20}), hkTop);
    // The rotate handle at (20, -5) in the box lands at (10 - 5, 10 - 20) = (5, -10) mm, or (10,
    // -20) pixels, left of the turned top edge.
    EXPECT_EQ(d->HandleHitTest({10, -20}), hkRotate);
    EXPECT_EQ(d->HandleHitTest({60, -60}), hkBottomRight);
    auto s = Shape(Stipple, 10, 10, 40, 20, 90);
    EXPECT_EQ(s->HandleHitTest({21, -30}), hkTop);
    // The left edge now runs horizontally from (20, 20) to (60, 20), so a point one pixel above it
    // still reports the edge by its name in the unturned box.
    EXPECT_EQ(s->HandleHitTest({40, 19}), hkLeft);
}

TEST_F(HandlePainters, WithoutShapeTheyRefuse)
{
    for (TLook look : {Stipple, W2K3}) {
        SCOPED_TRACE(int(look));
        auto owned = MakeLook(look);
        // The calls below are not all part of the interface. The cast succeeds for both looks,
        // since the default look's painter is also a TdtpHandlePainter.
        auto& p = dynamic_cast<TdtpHandlePainter&>(*owned);
        QImage image(10, 10, QImage::Format_ARGB32);
        QPainter canvas(&image);
        // Answers true only for the exact message about the missing shape. A call that returns
        // normally gives false, and an exception with another text gives false as well, so an
        // index error cannot pass for the expected refusal.
        const auto refuses = [](const auto& call) {
            try {
                call();
            } catch (const Exception& e) {
                return e.Message() == QStringLiteral("Shape object must be assigned");
            }
            return false;
        };
        EXPECT_TRUE(refuses([&] { p.UpdateHandles(); }));
        EXPECT_TRUE(refuses([&] { p.Paint(canvas); }));
        // Without lines the drag outline has nothing to draw and asks for no shape.
        EXPECT_NO_THROW(p.PaintDragOutline(canvas));
        // Gives index 0 a real handle and the outline a real line, so that the calls below fail
        // over the missing shape and not over an empty list.
        p.SetHandleCount(2);
        p.SetLineCount(1);
        EXPECT_TRUE(refuses([&] { p.HandleRect(0); }));
        EXPECT_TRUE(refuses([&] { p.PaintHandle(canvas, 0); }));
        EXPECT_TRUE(refuses([&] { p.PaintDragOutline(canvas); }));
        EXPECT_EQ(p.GetHandleColor(), 0);
        EXPECT_EQ(p.GetHandleEdgeColor(), 0);
        // With two handles the valid indices are 0 and 1, so 2 is the first one past the end.
        EXPECT_THROW(p.Handle(2), Exception);
        EXPECT_THROW(p.SetLineCount(-1), Exception);
    }
}

TEST_F(HandlePainters, ListsGrowAtTheEndAndShrinkFromIt)
{
    TdtpHandlePainter p;
    p.SetHandleCount(2);
    // A marker value, to show that growing from 2 to 4 keeps the existing entries while the added
    // ones start as hkNone.
    p.Handle(1).X = 7;
    p.SetHandleCount(4);
    EXPECT_EQ(p.Handle(1).X, 7);
    EXPECT_EQ(p.Handle(3).Kind, hkNone);
    p.SetHandleCount(1);
    EXPECT_EQ(p.HandleCount(), 1);
}

TEST_F(HandlePainters, AShapeWithoutDocumentGetsTheStippleLook)
{
    TRectShape s;
    s.SetDocBounds(0, 0, 10, 10);
    s.UpdateHandlePainter();
    ASSERT_NE(dynamic_cast<TdtpHandlePainter*>(s.HandlePainter()), nullptr);
    // The cast above would accept the default look's painter too. The count settles it: four
    // corners and the rotate handle make 5, where the default look has 9.
    EXPECT_EQ(s.HandlePainter()->HandleCount(), 5);
    // A painter with a document takes the document's colours.
    auto d = Shape(Stipple, 0, 0, 10, 10);
    // The colours are set after the shape and its painter were made, so the getters must not
    // return values remembered from creation.
    Doc.HandleFill = 0x0000FF;
    Doc.HandleEdge = 0xFF0000;
    auto& p = dynamic_cast<TdtpHandlePainter&>(*d->HandlePainter());
    EXPECT_EQ(p.GetHandleColor(), 0x0000FF);
    EXPECT_EQ(p.GetHandleEdgeColor(), 0xFF0000);
}

// ---- Pixels ----

QImage Canvas(int w, int h, QRgb background)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(background);
    return image;
}

// Four times enlarged, so that single pixels show.
void Save(const QImage& image, const char* name)
{
    // Enlarges without smoothing, so each pixel becomes a sharp 4 x 4 block. The pictures are for
    // viewing; the tests check the unscaled image.
    image.scaled(image.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(testsupport::OutputDir() + "/" + name);
}

// These are Qt values in the order alpha, red, green, blue, while the document's colours have blue
// in the high byte: the document's 0xFF0000 is kBlue here.
constexpr QRgb kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000,
               kLime = 0xFF00FF00, kGrey = 0xFF808080;

TEST_F(HandlePainters, StippleLookDrawsColouredSquaresAndDottedEdges)
{
    // Red handles with blue edges (document colours are Windows BGR values).
    Doc.HandleFill = 0x0000FF;
    Doc.HandleEdge = 0xFF0000;
    Doc.Scale = 2;
    auto s = Shape(Stipple, 10, 10, 40, 20);
    QImage image = Canvas(130, 80, kGrey);
    {
        // The painter has a block of its own so that it has finished with the image before the
        // image is saved and probed.
        QPainter canvas(&image);
        s->PaintHandles(canvas);
    }
    Save(image, "handles_stipple.png");

    struct Probe {
        const char* what;
        QPoint at;
        QRgb colour;
    };
    // The top-left square covers pixels 17 to 23 with a one-pixel blue border, leaving 18 to 22
    // red. The grey corner at (105, 37) shows that the rotate handle, unlike the corners, is not a
    // full square.
    const Probe probes[] = {
        {"corner fill", {20, 20}, kRed},
        {"corner fill edge pixel", {22, 22}, kRed},
        {"corner square's left edge", {17, 20}, kBlue},
        {"corner square's bottom edge", {20, 23}, kBlue},
        {"outside the square", {16, 20}, kGrey},
        {"rotate handle centre", {102, 40}, kRed},
        {"rotate handle's top", {102, 37}, kBlue},
        {"rotate handle's missing corner", {105, 37}, kGrey},
        {"white under the top edge", {60, 19}, kWhite},
        {"white under the top edge, below", {60, 21}, kWhite},
        {"beyond the white pen", {60, 23}, kGrey},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(image.pixel(p.at), p.colour) << p.what;
    // Dotted: along the top edge the pixels alternate between blue and white.
    int blue = 0, white = 0;
    // The range stays clear of the corner squares, which end at 23 and begin again at 97.
    // Neighbours must differ, and the two counts of 30 out of 60 pixels rule out any third colour.
    for (int x = 30; x < 90; ++x) {
        const QRgb here = image.pixel(x, 20), next = image.pixel(x + 1, 20);
        blue += here == kBlue;
        white += here == kWhite;
        EXPECT_NE(here, next) << x;
    }
    EXPECT_EQ(blue, 30);
    EXPECT_EQ(white, 30);
}

TEST_F(HandlePainters, DefaultLookDrawsRoundHandlesAndTheStem)
{
    Doc.Scale = 2;
    struct Case {
        const char* name;
        float angle;
        bool allowRotate;
    };
    const Case cases[] = {{"handles_default.png", 0, true},
                          {"handles_default_norotate.png", 0, false},
                          {"handles_default_turned.png", 30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Shape(W2K3, 20, 40, 40, 20, c.angle, c.allowRotate);
        QImage image = Canvas(140, 140, kGrey);
        {
            QPainter canvas(&image);
            s->PaintHandles(canvas);
        }
        Save(image, c.name);
        const auto& p = dynamic_cast<TdtpHandlePainter&>(*s->HandlePainter());
        // Covers the corners and edge middles only. Index 8 is the rotate handle, which has its
        // own colour and may be hidden, so it is probed separately below.
        for (int i = 0; i < 8; ++i) {
            const QRect r = p.HandleRect(i);
            EXPECT_EQ(image.pixel(r.center()), kWhite) << i;
            EXPECT_EQ(image.pixel(r.left(), r.top() + 3), kBlack) << i;     // round edge
            EXPECT_EQ(image.pixel(r.left(), r.top()), kGrey) << i;          // cut corner
            // QRect::right() is the last column inside the rectangle, so one more is the first
            // column outside.
            EXPECT_EQ(image.pixel(r.right() + 1, r.top() + 3), kGrey) << i; // right edge excluded
        }
        const QRect rot = p.HandleRect(TdtpW2K3HandlePainter::kRotateHandle);
        const QPoint stemMiddle =
            (p.HandlePoint(1) + p.HandlePoint(TdtpW2K3HandlePainter::kRotateHandle)) / 2;
        // With rotation off the handle keeps its index and rectangle but is not drawn, so the
        // background must show both here and at the stem's middle.
        EXPECT_EQ(image.pixel(rot.center()), c.allowRotate ? kLime : kGrey);
        EXPECT_EQ(image.pixel(stemMiddle), c.allowRotate ? kBlack : kGrey);
        // The edges are not drawn between the handles.
        EXPECT_EQ(image.pixel((p.HandlePoint(0) + p.HandlePoint(1)) / 2), kGrey);
    }
}

TEST_F(HandlePainters, DragOutlineFollowsTheDragPositions)
{
    Doc.HandleEdge = 0xFF0000;
    Doc.Scale = 2;
    for (TLook look : {Stipple, W2K3}) {
        SCOPED_TRACE(int(look));
        auto s = Shape(look, 10, 10, 40, 20);
        // Moved by 10 mm right and 5 mm down: the outline's top edge runs at y = 30 from x = 40.
        TdtpShape::ComputeDragGeometry(*s, {10, 5}, false, hkMove);
        QImage image = Canvas(140, 100, kWhite);
        {
            QPainter canvas(&image);
            s->PaintDragOutline(canvas);
        }
        Save(image, look == Stipple ? "outline_stipple.png" : "outline_default.png");
        int dots = 0;
        // The moved top edge spans x = 40 to 120. Every second of the 60 pixels from 50 to 109 is
        // a blue dot, in both looks, although the default look's edges are not visible as ordinary
        // lines.
        for (int x = 50; x < 110; ++x)
            dots += image.pixel(x, 30) == kBlue;
        EXPECT_EQ(dots, 30);
        EXPECT_EQ(image.pixel(60, 20), kWhite); // nothing at the old place
        // The default look's stem is no part of the outline.
        EXPECT_EQ(image.pixel(80, 25), kWhite);
        int left = 0;
        // The 38 rows between the moved corners at y = 30 and y = 70 hold 19 dots.
        for (int y = 32; y < 70; ++y)
            left += image.pixel(40, y) == kBlue;
        EXPECT_EQ(left, 19);
    }
}

} // namespace
