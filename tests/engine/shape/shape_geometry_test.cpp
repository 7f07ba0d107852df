// Box and angle setters, grouped children, drag steps and hit tests.
#include "engine/shape/dtp_shape.h"
#include "tests/engine/shape/shape_test_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace shapetest;

namespace {

class ShapeGeometry : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestClasses(); }

    // A selected shape in the document with its handle painter built.
    std::unique_ptr<TRectShape> Selected(float l, float t, float w, float h, float angle = 0)
    {
        // Tests that change Doc.Scale or Doc.Step do so before calling this. The painter is
        // updated last, when box, document and selection are all in place.
        auto s = std::make_unique<TRectShape>();
        s->SetDocBoundsAngle(l, t, w, h, angle);
        s->SetDocument(&Doc);
        s->SetSelected(true);
        s->UpdateHandlePainter();
        return s;
    }

    // The document delta that turns the grabbed handle by `degrees` about the box centre.
    static QPointF RotationDelta(TdtpShape& s, int handle, double degrees)
    {
        // Handle positions are in the shape's own axes, so the vector from the centre is taken
        // there and the shape's present angle plays no part until the result is turned back.
        const TdtpHandle& h = s.HandlePainter()->Handle(handle);
        const double cx = s.DocWidth() / 2.0, cy = s.DocHeight() / 2.0;
        const double vx = h.X - cx, vy = h.Y - cy;
        const double a0 = std::atan2(vy, vx), r = std::hypot(vx, vy);
        // Y points down while positive angles turn counter-clockwise, so the angle is subtracted.
        // A handle straight above the centre has a0 = -90 degrees; a turn of 90 gives -180, which
        // points left.
        const double a1 = a0 - degrees * std::numbers::pi / 180;
        const double dx = r * std::cos(a1) - vx, dy = r * std::sin(a1) - vy;
        // Back from the shape's axes to the document's.
        const double c = s.AngleCos(), sn = s.AngleSin();
        // This is the inverse of RotateToShapeAxes. For a shape at 90 degrees, (10, 0) along its
        // own X axis becomes (0, -10) in the document.
        return {dx * c + dy * sn, -dx * sn + dy * c};
    }

    TStubDocument Doc;
};

TEST_F(ShapeGeometry, AnglesAreKeptInOneTurn)
{
    struct Case {
        float in;
        float out;
    };
    // Results lie from 0 up to but not including 360. The value -1e-7 is the delicate one: adding
    // 360 in float rounds to exactly 360, which has to become 0. For -720.25, three turns are
    // added to give 359.75.
    const Case cases[] = {{-90, 270}, {720, 0}, {360, 0}, {-1e-7f, 0}, {359.5f, 359.5f}, {-720.25f, 359.75f}};
    for (const Case& c : cases) {
        TdtpShape s;
        s.SetDocAngle(c.in);
        EXPECT_FLOAT_EQ(s.DocAngle(), c.out) << c.in;
        EXPECT_LT(s.DocAngle(), 360.0f);
    }
    // Non-finite input is dropped by the setters, leaving the angle and the width at 0.
    TdtpShape s;
    s.SetDocAngle(std::nanf(""));
    s.SetDocBounds(1, 2, INFINITY, 4);
    EXPECT_EQ(s.DocAngle(), 0);
    EXPECT_EQ(s.DocWidth(), 0);
}

TEST_F(ShapeGeometry, BoundsChangeRecordsEachChangedValueInOneGroup)
{
    auto s = Selected(0, 0, 10, 10);
    int bounds = 0;
    s->OnBoundsChange = [&](TdtpShape*) { ++bounds; };
    // Building the selected shape may leave commands behind, so the list is emptied before the
    // change under test.
    Doc.UndoList.clear();
    s->SetDocBoundsAngle(5, 0, 10, 20, 90);
    QStringList names;
    for (const auto& c : Doc.UndoList)
        names << c->PropertyName + u'=' + c->Value;
    // Top and width do not change and so are absent. The values are the old ones, and one call
    // raises one bounds event however many values differ. UndoGroups at 0 means the group was
    // closed again.
    EXPECT_EQ(names.join(u' '), QStringLiteral("DocLeft=0 DocHeight=10 DocAngle=0"));
    EXPECT_EQ(bounds, 1);
    EXPECT_EQ(Doc.UndoGroups, 0);
    s->SetDocBoundsAngle(5, 0, 10, 20, 90);
    EXPECT_EQ(bounds, 1);
}

TEST_F(ShapeGeometry, CentredTurnKeepsTheCentre)
{
    TdtpShape s;
    s.SetDocBounds(10, 20, 40, 20);
    // Left and top fix the corner the shape turns about, so a turn about the centre has to move
    // them. The centre lies at (30, 30); at 90 degrees the corner must go from (10, 20) to (20,
    // 50) to keep it there.
    const QPointF before = s.ShapeToParent({20, 10});
    s.SetDocAngleCentered(90);
    const QPointF after = s.ShapeToParent({20, 10});
    EXPECT_NEAR(after.x(), before.x(), 1e-4);
    EXPECT_NEAR(after.y(), before.y(), 1e-4);
    EXPECT_FLOAT_EQ(s.DocAngle(), 90);
    // Mirroring turns the other way about the centre.
    s.SetMirrored(true);
    EXPECT_FLOAT_EQ(s.DocAngle(), 270);
}

TEST_F(ShapeGeometry, CoordinateConversions)
{
    TdtpShape parent;
    parent.SetDocBoundsAngle(100, 50, 80, 60, 90);
    auto child = std::make_unique<TdtpShape>();
    child->SetDocBounds(10, 5, 20, 10);
    TdtpShape* c = child.get();
    parent.AddShape(std::move(child));
    // A positive angle turns counter-clockwise: the shape's X axis points up in the parent.
    const QPointF p = parent.ShapeToParent({10, 0});
    EXPECT_NEAR(p.x(), 100, 1e-9);
    EXPECT_NEAR(p.y(), 40, 1e-9);
    // The conversion passes through every parent. The point (1, 2) is (11, 7) in the parent, and
    // the parent's quarter turn takes that to (107, 39) in the document.
    const QPointF doc = c->ShapeToDoc({1, 2});
    const QPointF back = c->DocToShape(doc);
    EXPECT_NEAR(back.x(), 1, 1e-9);
    EXPECT_NEAR(back.y(), 2, 1e-9);
    // This one turns a vector without shifting it, so the parent's position of (100, 50) has no
    // influence. Drag deltas need this form.
    const QPointF axes = parent.RotateToShapeAxes({0, -10});
    EXPECT_NEAR(axes.x(), 10, 1e-9);
    EXPECT_NEAR(axes.y(), 0, 1e-9);
}

// The child covers 10 to 30 with its centre at 20. Default anchors put the centre at 40 and double
// the width, giving left 20. With size scaling alone the far edge stays at 30, so a width of 40
// puts left at -10. The defaults therefore behave differently from akLeftLock by itself.
TEST_F(ShapeGeometry, GroupedChildrenFollowTheirAnchors)
{
    struct Case {
        std::uint16_t anchors;
        bool parentResize;
        float left, width; // expected after the parent doubles its width from 100 to 200
    };
    const Case cases[] = {
        {kDefaultAnchors, true, 20, 40},  // centre doubles its distance, width scales
        {kDefaultAnchors, false, 30, 20}, // centre doubles, size kept
        {akLeftLock, true, 10, 20},
        {akRightLock, true, 10, 20},  // far edge keeps its coordinate
        {akSizeXProp, true, -10, 40}, // no lock: the far edge stays put
        {akSizeXProp | akLeftLock, true, 10, 40},
        {akPosXProp, true, 30, 20},
    };
    for (const Case& c : cases) {
        TdtpShape parent;
        parent.SetDocBounds(0, 0, 100, 50);
        // This lock decides whether default anchors scale the child. It does not stop SetDocBounds
        // below from widening the parent.
        parent.SetAllowResize(c.parentResize);
        auto child = std::make_unique<TdtpShape>();
        child->SetDocBounds(10, 10, 20, 10);
        child->SetAnchors(c.anchors);
        TdtpShape* raw = child.get();
        parent.AddShape(std::move(child));
        // The 100-wide box is set before grouping, so the child reacts to the second change alone.
        // The height stays at 50, which is why top is expected to remain 10.
        parent.SetGrouped(true);
        parent.SetDocBounds(0, 0, 200, 50);
        EXPECT_FLOAT_EQ(raw->DocLeft(), c.left) << c.anchors;
        EXPECT_FLOAT_EQ(raw->DocWidth(), c.width) << c.anchors;
        EXPECT_FLOAT_EQ(raw->DocTop(), 10) << c.anchors;
    }
}

TEST_F(ShapeGeometry, FitToChildrenMakesAGroup)
{
    TdtpShape group;
    for (QRectF r : {QRectF(10, 20, 10, 10), QRectF(40, 25, 20, 30)}) {
        auto child = std::make_unique<TdtpShape>();
        child->SetDocBounds(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
        child->SetSelected(true);
        group.AddShape(std::move(child));
    }
    // The union runs from (10, 20) to (60, 55), giving 50 x 35. Children are then shifted by (-10,
    // -20) so they stay in place on the page: the second one's top goes from 25 to 5. Members are
    // deselected and can no longer be selected singly.
    group.FitToChildren();
    EXPECT_TRUE(group.Grouped());
    EXPECT_FLOAT_EQ(group.DocLeft(), 10);
    EXPECT_FLOAT_EQ(group.DocTop(), 20);
    EXPECT_FLOAT_EQ(group.DocWidth(), 50);
    EXPECT_FLOAT_EQ(group.DocHeight(), 35);
    EXPECT_FLOAT_EQ(group.GetShapes(0)->DocLeft(), 0);
    EXPECT_FLOAT_EQ(group.GetShapes(1)->DocTop(), 5);
    EXPECT_FALSE(group.GetShapes(0)->Selected());
    EXPECT_FALSE(group.GetShapes(1)->AllowSelect());
}

TEST_F(ShapeGeometry, SizeConstraints)
{
    struct Case {
        float minW, maxW, aspect;
        bool preserve;
        float w, h, outW, outH;
    };
    // A limit of 0 means no limit, and sizes never go below 0.1 in these cases. With a ratio the
    // result fits inside the request: 30 x 10 becomes 20 x 10, and 10 x 30 becomes 10 x 5. A
    // minimum width of 12 then raises 10 x 5 to 12 x 6.
    const Case cases[] = {
        {0, 0, 0, false, 0.01f, -5, 0.1f, 0.1f}, {5, 50, 0, false, 2, 60, 5, 60},
        {5, 50, 0, false, 80, 60, 50, 60},       {0, 0, 2, true, 30, 10, 20, 10},
        {0, 0, 2, true, 10, 30, 10, 5},          {12, 0, 2, true, 10, 30, 12, 6},
        {0, 0, 0, true, 10, 30, 10, 30}, // a lock without a ratio keeps the size free
    };
    for (const Case& c : cases) {
        TdtpShape s;
        s.Constraints().MinWidth = c.minW;
        s.Constraints().MaxWidth = c.maxW;
        s.SetAspectRatio(c.aspect);
        if (c.preserve) {
            s.SetPreserveAspect(true);
            // Turning the lock on takes the ratio from the current box, as ResizeDragSteps relies
            // on. This shape has no size yet, so the wanted ratio is set once more afterwards.
            s.SetAspectRatio(c.aspect);
        }
        float w = c.w, h = c.h;
        EXPECT_TRUE(s.ApplySizeConstraints(w, h));
        EXPECT_FLOAT_EQ(w, c.outW) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(h, c.outH) << c.w << "x" << c.h;
    }
    TdtpShape locked;
    locked.SetDocBounds(0, 0, 7, 8);
    locked.SetAllowResize(false);
    float w = 1, h = 1;
    // With resizing forbidden the function returns false and overwrites the request with the
    // current size, so callers can use w and h either way.
    EXPECT_FALSE(locked.ApplySizeConstraints(w, h));
    EXPECT_EQ(w, 7);
    EXPECT_EQ(h, 8);
}

TEST_F(ShapeGeometry, ResizeDragSteps)
{
    struct Case {
        int kind;
        bool preserve;
        QPointF delta;
        float left, top, width, height;
    };
    // A 20 x 10 box at (100, 50).
    const Case cases[] = {
        {hkRight, true, {10, 0}, 100, 47.5f, 30, 15}, // aspect 2: height follows, centre kept
        {hkBottom, true, {0, 5}, 95, 50, 30, 15},
        {hkRight, false, {10, 3}, 100, 50, 30, 10},
        {hkTopLeft, false, {5, 2}, 105, 52, 15, 8},
        {hkRight, false, {-19.7, 0}, 100, 50, 1, 10}, // never below 1 mm while dragging
        {hkLeft, false, {-10, 0}, 90, 50, 30, 10},
        {hkMove, false, {3, -4}, 103, 46, 20, 10},
    };
    for (const Case& c : cases) {
        auto s = Selected(100, 50, 20, 10);
        if (c.preserve)
            s->SetPreserveAspect(true);
        // This step fills the Drag values and leaves the document box alone. ApplyDragGeometry is
        // what commits them.
        TdtpShape::ComputeDragGeometry(*s, c.delta, false, c.kind);
        EXPECT_NEAR(s->DragLeft(), c.left, 1e-4) << c.kind;
        EXPECT_NEAR(s->DragTop(), c.top, 1e-4) << c.kind;
        EXPECT_NEAR(s->DragWidth(), c.width, 1e-4) << c.kind;
        EXPECT_NEAR(s->DragHeight(), c.height, 1e-4) << c.kind;
        s->ApplyDragGeometry();
        EXPECT_NEAR(s->DocWidth(), c.width, 1e-4) << c.kind;
    }
}

TEST_F(ShapeGeometry, MoveLockKeepsPlaceButAllowsResize)
{
    auto s = Selected(10, 10, 20, 10);
    s->SetAllowMove(false);
    TdtpShape::ComputeDragGeometry(*s, {5, 5}, false, hkMove);
    s->ApplyDragGeometry();
    EXPECT_FLOAT_EQ(s->DocLeft(), 10);
    EXPECT_FLOAT_EQ(s->DocTop(), 10);
    // Pulling the top left corner changes left and top as part of a resize, which the move lock
    // does not prevent.
    TdtpShape::ComputeDragGeometry(*s, {5, 5}, false, hkTopLeft);
    s->ApplyDragGeometry();
    EXPECT_FLOAT_EQ(s->DocLeft(), 15);
    EXPECT_FLOAT_EQ(s->DocTop(), 15);
    EXPECT_FLOAT_EQ(s->DocWidth(), 15);
}

TEST_F(ShapeGeometry, EmptyBoxIsNotResizedByDragging)
{
    // A width of 0 gives no base for scaling, so neither side is resized, not even the height of
    // 10.
    auto s = Selected(10, 10, 0, 10);
    TdtpShape::ComputeDragGeometry(*s, {5, 5}, false, hkBottomRight);
    EXPECT_FLOAT_EQ(s->DragWidth(), 0);
    EXPECT_FLOAT_EQ(s->DragHeight(), 10);
    EXPECT_FLOAT_EQ(s->DragLeft(), 10);
    // A delta that is not a number leaves the position unchanged.
    TdtpShape::ComputeDragGeometry(*s, {NAN, 5}, false, hkMove);
    EXPECT_FLOAT_EQ(s->DragLeft(), 10);
}

TEST_F(ShapeGeometry, RotationDragSnapsToSteps)
{
    struct Case {
        double step;
        bool alt;
        double turn; // unsnapped change from the shape's 10 degrees
        double angle;
    };
    // The shape starts at 10 degrees. With a step of 15, a turn of 27 gives 37, which is nearer to
    // 30, while 28 gives 38 and goes to 45. Alt reverses the choice: it switches a set step off,
    // and without a step it rounds to 5, so 37 becomes 35 and 39 becomes 40.
    const Case cases[] = {
        {15, false, 27, 30}, {15, false, 28, 45}, {15, true, 27, 37},
        {0, false, 27, 37},  {0, true, 27, 35},   {0, true, 29, 40},
    };
    for (const Case& c : cases) {
        Doc.Step = c.step;
        auto s = Selected(50, 50, 20, 10, 10);
        // Hitting the handle first plays the part of the mouse press, and confirms that handle 4
        // is the rotate handle for which the delta is computed.
        ASSERT_EQ(s->HandleHitTest(s->HandlePainter()->HandleRect(4).center()), hkRotate);
        TdtpShape::ComputeDragGeometry(*s, RotationDelta(*s, 4, c.turn), c.alt, hkRotate);
        EXPECT_NEAR(s->DragAngle(), c.angle, 1e-3) << c.step << " " << c.alt << " " << c.turn;
    }
}

TEST_F(ShapeGeometry, HandleAndLineHits)
{
    Doc.Scale = 4; // pixels per mm
    struct Case {
        bool allowResize, allowRotate;
        QPoint point;
        int kind;
    };
    // Box 20 x 10 mm at (10, 10) mm: pixels 40..120 x 40..80; rotate handle at (80, 20).
    const Case cases[] = {
        {true, true, {41, 39}, hkTopLeft},
        {false, true, {41, 39}, hkNone},
        {true, true, {120, 81}, hkBottomRight},
        {true, true, {80, 20}, hkRotate},
        {true, false, {80, 20}, hkNone},
        {true, true, {80, 42}, hkTop},  // 2 pixels from the top edge line
        {true, true, {80, 44}, hkNone}, // 4 pixels: too far
        {true, true, {122, 60}, hkRight},
        {false, true, {122, 60}, hkNone},
        {true, true, {300, 300}, hkNone},
    };
    for (const Case& c : cases) {
        auto s = Selected(10, 10, 20, 10);
        // The permissions change after the handles were built, and the hit test has to respect
        // them all the same.
        s->SetAllowResize(c.allowResize);
        s->SetAllowRotate(c.allowRotate);
        EXPECT_EQ(s->HandleHitTest(c.point), c.kind) << c.point.x() << "," << c.point.y();
        // A hit on an edge line returns a drag kind although no handle was grabbed, so the index
        // has to be -1 there just as for a miss.
        if (c.kind == hkNone || c.kind == hkTop || c.kind == hkRight) {
            EXPECT_EQ(s->DragHandleIndex(), -1);
        }
    }
    auto unselected = Selected(10, 10, 20, 10);
    unselected->SetSelected(false);
    EXPECT_EQ(unselected->HandleHitTest({41, 39}), hkNone);
}

TEST_F(ShapeGeometry, RegionsAndChildHits)
{
    Doc.Scale = 2;
    TdtpShape group;
    group.SetDocument(&Doc);
    for (float left : {0.0f, 30.0f}) {
        auto child = std::make_unique<TRectShape>();
        child->SetDocBounds(left, 0, 10, 10);
        group.AddShape(std::move(child));
    }
    // The group now spans 0 to 40 mm, or 80 pixels, with a gap from 20 to 60. A point in the gap
    // is inside the group's box but on no child.
    group.FitToChildren();
    TdtpShape* hit = nullptr;
    EXPECT_FALSE(group.HitTestChild({40, 10}, hit)); // between the children
    EXPECT_TRUE(group.HitTestChild({70, 10}, hit));
    EXPECT_EQ(hit, group.GetShapes(1));
    EXPECT_FALSE(group.HitTestChild({200, 10}, hit));
    // The earlier hit is cleared on a miss, so no stale child is left in the output argument.
    EXPECT_EQ(hit, nullptr);

    // Box 20 x 10 mm at (10, 10) mm: pixels 20..60 x 20..40.
    auto s = Selected(10, 10, 20, 10);
    EXPECT_TRUE(s->HitTest({25, 25}));
    EXPECT_FALSE(s->HitTest({61, 30})); // outside the draw region the probes do not count
    EXPECT_FALSE(s->HitTest({70, 30}));
    // The rectangle is built from its first and last pixel, both included, so a box ending at 60
    // has 59 as its last column.
    EXPECT_EQ(s->GetDrawRect(), QRect(QPoint(20, 20), QPoint(59, 39)));
    EXPECT_TRUE(s->IntersectsDrawRegion(QRect(50, 30, 50, 50)));
    EXPECT_FALSE(s->IntersectsDrawRegion(QRect(200, 200, 5, 5)));
}

TEST_F(ShapeGeometry, CenterAtAndBoundsSides)
{
    TdtpShape s;
    // At 90 degrees the 20 x 10 box covers 10 x 20 in the parent. The bounds are measured there,
    // while InflateDocBounds works on the shape's own sides and adds twice the amount to each: 20
    // + 2 and 10 + 4.
    s.SetDocBoundsAngle(0, 0, 20, 10, 90);
    s.CenterAt(100, 100);
    const TFloatRect b = s.GetParentBounds(false);
    EXPECT_NEAR((b.Left + b.Right) / 2, 100, 1e-4);
    EXPECT_NEAR((b.Top + b.Bottom) / 2, 100, 1e-4);
    s.SetBoundsRight(50);
    EXPECT_NEAR(s.GetBoundsRight(), 50, 1e-4);
    s.InflateDocBounds(1, 2);
    EXPECT_FLOAT_EQ(s.DocWidth(), 22);
    EXPECT_FLOAT_EQ(s.DocHeight(), 14);
    TdtpShape r;
    // The corners are given in reverse, and the setter sorts them: left 10, top 5, and sizes of 20
    // and 35.
    r.SetDocRect({30, 40, 10, 5});
    EXPECT_FLOAT_EQ(r.DocLeft(), 10);
    EXPECT_FLOAT_EQ(r.DocTop(), 5);
    EXPECT_FLOAT_EQ(r.DocWidth(), 20);
    EXPECT_FLOAT_EQ(r.DocHeight(), 35);
}

} // namespace
