/*
 * Drives the document editor with synthetic mouse and key events and checks selection, focus,
 * cursors, bounds, copies, undo and drawn pixels. Add puts a shape on the page, then Click, Drag
 * or a run of Press, Move and Release sends the gesture to the viewport, and the checks read the
 * shapes, the editor's mode or the overlay. Gestures are in client pixels and bounds in
 * millimetres, 4 pixels to one, so a 40 pixel drag should move a shape by 10. Press must come
 * before Move and Release, which read the held button it stores.
 */
#include "engine/document/dtp_document_cursors.h"
#include "platform/exception.h"
#include "tests/engine/document/editing_test_support.h"
#include "tests/support/test_support.h"

#include <QMimeData>
#include <vector>

namespace edittest {
namespace {

// Walks the page by index, so the result is in page order whatever the order of the clicks.
// Expected lists must name shapes in the order they were added.
std::vector<TdtpShape*> Selected(TdtpPage& page)
{
    std::vector<TdtpShape*> shapes;
    for (int i = 0; i < page.GetShapeCount(); ++i)
        if (page.GetShapes(i)->Selected())
            shapes.push_back(page.GetShapes(i));
    return shapes;
}

using EditingSelect = EditingTest;

TEST_F(EditingSelect, ClickSelectsShiftClickTogglesClickOnNothingDeselects)
{
    TdtpShape* a = Add(10, 10);
    TdtpShape* b = Add(50, 10);
    Click(Centre(*a));
    EXPECT_EQ(Selected(Page()), std::vector<TdtpShape*>{a});
    EXPECT_EQ(Doc->GetFocusedShape(), a);
    // Shift adds b and keeps a; the same click on a shape already selected, as below, takes it out
    // and leaves the rest.
    Click(Centre(*b), Qt::ShiftModifier);
    EXPECT_EQ(Selected(Page()), (std::vector<TdtpShape*>{a, b}));
    Click(Centre(*a), Qt::ShiftModifier);
    EXPECT_EQ(Selected(Page()), std::vector<TdtpShape*>{b});
    // A plain click on another shape selects it alone.
    Click(Centre(*a));
    EXPECT_EQ(Selected(Page()), std::vector<TdtpShape*>{a});
    // Pixel (600, 480) is inside the 800 by 600 control but clear of both shapes, so the click has
    // to drop the focus as well as the selection.
    Click(Px(150, 120));
    EXPECT_TRUE(Selected(Page()).empty());
    EXPECT_EQ(Doc->GetFocusedShape(), nullptr);
    EXPECT_EQ(Editor().InteractionMode(), imIdle);
}

TEST_F(EditingSelect, HandleOfSelectedShapeWinsOverShapeOnTop)
{
    TdtpShape* under = Add(10, 10);
    Click(Centre(*under));
    // Added after the click, so it lies above. It covers 25 to 45 by 15 to 25 mm, which takes in
    // the lower shape's bottom right corner at (30, 20).
    TdtpShape* top = Add(25, 15);
    const QPoint corner = At(*under, {20, 10});
    EXPECT_EQ(Editor().HitTestShapes(corner), std::make_pair(int(hkBottomRight), under));
    // Not selected, the lower shape's body loses to the shape on top.
    under->SetSelected(false);
    EXPECT_EQ(Editor().HitTestShapes(corner), std::make_pair(int(hkMove), top));
    // A read-only document yields no shape even at the centre of an unobstructed one.
    Doc->SetReadOnly(true);
    EXPECT_EQ(Editor().HitTestShapes(Centre(*top)).second, nullptr);
}

TEST_F(EditingSelect, RubberBandSelectsTheShapesItMeets)
{
    TdtpShape* a = Add(10, 10);
    TdtpShape* b = Add(50, 10);
    TdtpShape* c = Add(100, 100);
    // Selected beforehand and outside the band, so its absence from the final list shows that the
    // band replaces the old selection.
    c->SetSelected(true);
    Press(Px(5, 5));
    // The band begins with the press itself; unlike a shape drag it waits for no threshold.
    EXPECT_EQ(Editor().InteractionMode(), imRubberBand);
    Move(Px(40, 20));
    Move(Px(80, 30));
    // QRect built from two points includes both, so the far corner is one pixel short of the
    // mouse: (20, 20) to (319, 119) for a mouse at (320, 120), which is 300 by 100 pixels.
    EXPECT_EQ(Doc->Overlay().MarkBounds(omRubberBand), QRect(Px(5, 5), Px(80, 30) - QPoint(1, 1)));
    Release(Px(80, 30));
    EXPECT_EQ(Selected(Page()), (std::vector<TdtpShape*>{a, b}));
    // Of the shapes caught, the first in page order gets the focus.
    EXPECT_EQ(Doc->GetFocusedShape(), a);
    EXPECT_EQ(Editor().InteractionMode(), imIdle);
    EXPECT_FALSE(Doc->Overlay().HasMark(omRubberBand));
}

TEST_F(EditingSelect, CtrlStartsTheBandWithCtrlMethodAndEscCancelsIt)
{
    Doc->SetMultiSelectMethod(msmCtrl);
    TdtpShape* a = Add(10, 10);
    a->SetSelected(true);
    // A click on nothing deselects at once; no band.
    Click(Px(150, 150));
    EXPECT_FALSE(a->Selected());
    // The press is on the shape's body, yet with this method Ctrl starts a band instead of
    // grabbing the shape.
    Press(Centre(*a), Qt::ControlModifier);
    EXPECT_EQ(Editor().InteractionMode(), imRubberBand);
    Move(Px(100, 100), Qt::ControlModifier);
    // Keys go to the document control itself, while the mouse helpers send to its viewport.
    QTest::keyClick(Doc.get(), Qt::Key_Escape);
    EXPECT_EQ(Editor().InteractionMode(), imIdle);
    EXPECT_FALSE(Doc->Overlay().HasMark(omRubberBand));
    // The band ran from (20, 15) to (100, 100) mm and met the shape. The release that follows Esc
    // must therefore find no gesture to finish, or the shape would end up selected.
    Release(Px(100, 100));
    EXPECT_FALSE(a->Selected());
}

using EditingDrag = EditingTest;

// The threshold is on the squared distance from the press: 4 and 10 are still a click, 4 pixels
// straight across give 16 and start the drag. The bounds change on release, in one undo step.
TEST_F(EditingDrag, MoveStartsPastThresholdAndUndoPutsItBack)
{
    TdtpShape* a = Add(10, 10);
    const QPoint start = Centre(*a);
    Press(start);
    Move(start + QPoint(2, 0));
    EXPECT_EQ(Editor().InteractionMode(), imIdle) << "2 pixels stay a click";
    Move(start + QPoint(3, 1));
    EXPECT_EQ(Editor().InteractionMode(), imIdle) << "squared length 10 stays a click";
    Move(start + QPoint(4, 0));
    EXPECT_EQ(Editor().InteractionMode(), imDragging);
    EXPECT_TRUE(Editor().OutlinesShown());
    EXPECT_EQ(Editor().CursorId(), crSizeAll);
    // Nothing moves before the release.
    Move(start + QPoint(40, 20));
    EXPECT_FLOAT_EQ(a->DocLeft(), 10);
    // 40 and 20 pixels are 10 and 5 mm, which takes the corner from (10, 10) to (20, 15).
    Release(start + QPoint(40, 20));
    EXPECT_EQ(Editor().InteractionMode(), imIdle);
    EXPECT_FALSE(Editor().OutlinesShown());
    EXPECT_NEAR(a->DocLeft(), 20, 1e-4);
    EXPECT_NEAR(a->DocTop(), 15, 1e-4);
    Doc->Undo();
    EXPECT_NEAR(a->DocLeft(), 10, 1e-4);
    EXPECT_NEAR(a->DocTop(), 10, 1e-4);
}

TEST_F(EditingDrag, ShiftKeepsMovesStraightAndEscCancels)
{
    TdtpShape* a = Add(10, 10);
    const QPoint start = Centre(*a);
    // The longer direction wins: 40 pixels across become 10 mm and the 12 pixels down are dropped,
    // so the top stays at 10.
    Drag(start, start + QPoint(40, 12), Qt::ShiftModifier);
    EXPECT_NEAR(a->DocLeft(), 20, 1e-4);
    EXPECT_NEAR(a->DocTop(), 10, 1e-4);
    Press(Centre(*a));
    Move(Centre(*a) + QPoint(20, 20));
    QTest::keyClick(Doc.get(), Qt::Key_Escape);
    EXPECT_EQ(Editor().InteractionMode(), imIdle);
    // Had Esc left the drag alive, this release would move the shape 5 mm further, to 25.
    Release(Centre(*a) + QPoint(20, 20));
    EXPECT_NEAR(a->DocLeft(), 20, 1e-4);
}

TEST_F(EditingDrag, LockedShapeDoesNotMoveButResizes)
{
    TdtpShape* a = Add(10, 10);
    a->SetAllowMove(false);
    Drag(Centre(*a), Centre(*a) + QPoint(40, 40));
    EXPECT_FLOAT_EQ(a->DocLeft(), 10);
    EXPECT_FLOAT_EQ(a->DocTop(), 10);
    // The top left corner goes out by 20 pixels, or 5 mm, while the right edge stays at 30. Left
    // becomes 5 and width 25, so the move lock does not hold back a resize that shifts the origin.
    Drag(At(*a, {0, 0}), At(*a, {0, 0}) - QPoint(20, 20));
    EXPECT_NEAR(a->DocLeft(), 5, 1e-4);
    EXPECT_NEAR(a->DocWidth(), 25, 1e-4);
}

// Pulling the right edge 10 mm takes the width from 20 to 30, and the 2 to 1 aspect makes the
// height 15. The left edge stays put and the extra height is shared above and below the middle at
// 55, which puts the top at 47.5.
TEST_F(EditingDrag, ResizeRightEdgeKeepsAspectAboutTheMiddle)
{
    TdtpShape* a = Add(50, 50);
    a->SetPreserveAspect(true);
    Click(Centre(*a));
    const QPoint edge = At(*a, {20, 5});
    ASSERT_EQ(Editor().HitTestShapes(edge).first, hkRight);
    Press(edge);
    // The drag cursor is settled at the press; the cursor in use is checked once the drag is
    // running.
    EXPECT_EQ(Editor().DragCursorId(), crSizeWE);
    Move(edge + QPoint(20, 0));
    Move(edge + QPoint(40, 0));
    EXPECT_EQ(Editor().CursorId(), crSizeWE);
    Release(edge + QPoint(40, 0));
    EXPECT_NEAR(a->DocWidth(), 30, 1e-3);
    EXPECT_NEAR(a->DocHeight(), 15, 1e-3);
    EXPECT_NEAR(a->DocLeft(), 50, 1e-3);
    EXPECT_NEAR(a->DocTop(), 47.5, 1e-3);
}

TEST_F(EditingDrag, RotateSnapsToStepAngleUnlessAltHeld)
{
    struct TCase {
        double Unsnapped;
        Qt::KeyboardModifiers Modifiers;
        float StepAngle;
        double Expected;
    };
    // With a step of 15, 33 goes down to 30 and 42 up to 45, and Alt leaves 33 alone. With a step
    // of 0 the roles turn round: the plain drag is free and Alt gives 35, the nearest multiple of
    // 5.
    const TCase cases[] = {
        {33, Qt::NoModifier, 15, 30}, {42, Qt::NoModifier, 15, 45}, {33, Qt::AltModifier, 15, 33},
        {33, Qt::NoModifier, 0, 33},  {33, Qt::AltModifier, 0, 35},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Unsnapped << " step " << c.StepAngle);
        // A new shape for each case starts at angle 0, so one case's rotation does not carry over
        // into the next.
        Page().ClearShapes();
        Doc->SetStepAngle(c.StepAngle);
        TdtpShape* a = Add(60, 60, 40, 20);
        Click(Centre(*a));
        // The rotate handle sits 5 mm above the middle of the top edge, 15 mm from the centre.
        const QPoint handle = At(*a, {20, -5});
        ASSERT_EQ(Editor().HitTestShapes(handle).first, hkRotate);
        // Screen y runs down, so -90 degrees points straight up from the centre. Subtracting the
        // wanted angle turns anticlockwise, the direction in which the shape's angle grows: 33
        // gives -123 degrees, up and to the left.
        const double r = 15, t = (-90 - c.Unsnapped) * M_PI / 180;
        // Worked out before the press, while the shape is unturned, because At follows the shape's
        // rotation.
        const QPoint target = At(*a, {20 + r * std::cos(t), 10 + r * std::sin(t)});
        Press(handle, c.Modifiers);
        EXPECT_EQ(Editor().DragCursorId(), crRotation);
        // Two moves to one point: the first is far enough to start the gesture, the second arrives
        // while it runs.
        Move(target, c.Modifiers);
        Move(target, c.Modifiers);
        Release(target, c.Modifiers);
        // A free angle depends on the mouse's whole pixels. The target is 60 pixels from the
        // centre, where one pixel is nearly a degree, hence the wide tolerance; a snapped angle
        // has to be exact.
        EXPECT_NEAR(a->DocAngle(), c.Expected, c.Expected == c.Unsnapped ? 1.0 : 1e-3);
    }
}

TEST_F(EditingDrag, CtrlDragLeavesOriginalsAndSelectsMovedCopies)
{
    TdtpShape* a = Add(10, 10);
    Click(Centre(*a));
    const QPoint start = Centre(*a);
    Press(start, Qt::ControlModifier);
    Move(start + QPoint(20, 0), Qt::ControlModifier);
    Move(start + QPoint(40, 0), Qt::ControlModifier);
    EXPECT_EQ(Editor().CursorId(), crSizeCopy);
    Release(start + QPoint(40, 0), Qt::ControlModifier);
    ASSERT_EQ(Page().GetShapeCount(), 2);
    EXPECT_FLOAT_EQ(a->DocLeft(), 10);
    EXPECT_FALSE(a->Selected());
    // The copy is appended behind the original, so it has index 1. It takes over the selection and
    // lands 10 mm to the right.
    TdtpShape* copy = Page().GetShapes(1);
    EXPECT_TRUE(copy->Selected());
    EXPECT_NEAR(copy->DocLeft(), 20, 1e-4);
    EXPECT_NEAR(copy->DocTop(), 10, 1e-4);
    // Ctrl let go before the button: a plain move.
    Press(Centre(*copy), Qt::ControlModifier);
    Move(Centre(*copy) + QPoint(20, 0), Qt::ControlModifier);
    Move(Centre(*copy) + QPoint(40, 0));
    // Ctrl was down for the press and the first move but not here. The state at the end decides,
    // so the count stays at 2 and the copy itself goes from 20 to 30.
    Release(Centre(*copy) + QPoint(40, 0));
    EXPECT_EQ(Page().GetShapeCount(), 2);
    EXPECT_NEAR(copy->DocLeft(), 30, 1e-4);
}

TEST_F(EditingDrag, DraggingOutOfTheControlStartsDragAndDropWithoutMoving)
{
    TdtpShape* a = Add(10, 10);
    int started = 0;
    // The hook just counts, so the test sees the hand-over to drag and drop without running one.
    Editor().DragStarter = [&](TdtpDocument&) { ++started; };
    Press(Centre(*a));
    Move(Centre(*a) + QPoint(10, 0));
    EXPECT_EQ(Editor().InteractionMode(), imDragging);
    // A negative x is outside the viewport. Leaving it ends the editor's own drag at once, so the
    // later release has nothing to apply and the shape stays at 10.
    Move(QPoint(-5, 30));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Editor().InteractionMode(), imIdle);
    Release(QPoint(-5, 30));
    EXPECT_FLOAT_EQ(a->DocLeft(), 10);
}

TEST_F(EditingDrag, SnapToGridWithAltInverting)
{
    TdtpShape* a = Add(10, 10);
    struct TCase {
        bool Snap;
        Qt::KeyboardModifiers Modifiers;
        double Left;
    };
    const TCase cases[] = {
        {true, Qt::NoModifier, 20}, {true, Qt::AltModifier, 17}, {false, Qt::AltModifier, 20}};
    for (const TCase& c : cases) {
        // The cases share one shape, and each drag moves it, so its bounds are set back first.
        a->SetDocBounds(10, 10, 20, 10);
        Doc->SetSnapToGrid(c.Snap);
        // From (11, 11) to (18, 12): 7 mm unsnapped, 10 mm between grid points 10 and 20.
        Drag(Px(11, 11), Px(18, 12), c.Modifiers);
        // Snapping gives 10 + 10 = 20, a free move 10 + 7 = 17. Alt reverses the setting both
        // ways, which is why it snaps when the grid is off.
        EXPECT_NEAR(a->DocLeft(), c.Left, 1e-4) << c.Snap << " " << int(c.Modifiers);
    }
}

using EditingCursor = EditingTest;

TEST_F(EditingCursor, ResizeKindsTurnWithTheAngle)
{
    struct TCase {
        int Kind;
        double Angle;
        int Cursor;
    };
    // Handles turn anticlockwise with the shape: the top left one at 45 degrees sits where the
    // left one was and takes its cursor. Opposite handles share a cursor, so right at 180 is still
    // crSizeWE. The change comes between 22 and 22.4 degrees, slightly before the half step of
    // 22.5, and 359 wraps round to the cursor for 0.
    const TCase cases[] = {
        {hkTopLeft, 0, crSizeNWSE},  {hkLeft, 0, crSizeWE},       {hkBottomLeft, 0, crSizeNESW},
        {hkBottom, 0, crSizeNS},     {hkTopLeft, 45, crSizeWE},   {hkTopLeft, 22, crSizeNWSE},
        {hkTopLeft, 22.4, crSizeWE}, {hkTopLeft, 90, crSizeNESW}, {hkTop, 45, crSizeNWSE},
        {hkTopLeft, 315, crSizeNS},  {hkRight, 180, crSizeWE},    {hkTopRight, 359, crSizeNESW},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ResizeCursor(c.Kind, c.Angle), c.Cursor) << c.Kind << " at " << c.Angle;
}

TEST_F(EditingCursor, HoverShowsWhatAClickWouldGrab)
{
    TdtpShape* a = Add(40, 40);
    // At maps through the shape's rotation, so the points below stay on the turned corner, body
    // and rotate handle.
    a->SetDocAngle(45);
    Click(Centre(*a));
    Move(At(*a, {0, 0}));
    EXPECT_EQ(Editor().CursorId(), crSizeWE);
    Move(Centre(*a));
    EXPECT_EQ(Editor().CursorId(), crHandPoint);
    Move(At(*a, {10, -5}));
    EXPECT_EQ(Editor().CursorId(), crRotation);
    Move(Px(150, 150));
    EXPECT_EQ(Editor().CursorId(), crDefault);
}

TEST_F(EditingCursor, RightAndMiddleButtonsOnlyReport)
{
    std::vector<std::pair<Qt::MouseButton, unsigned>> downs, ups;
    Doc->OnMouseDown = [&](TdtpDocument*, Qt::MouseButton b, unsigned s, int, int) {
        downs.push_back({b, s});
    };
    Doc->OnMouseUp = [&](TdtpDocument*, Qt::MouseButton b, unsigned s, int, int) { ups.push_back({b, s}); };
    TdtpShape* a = Add(10, 10);
    Press(Centre(*a), Qt::ShiftModifier, Qt::MiddleButton);
    // Release takes the button from the preceding Press, so it is not named again.
    Release(Centre(*a), Qt::ShiftModifier);
    Press(Centre(*a), Qt::ControlModifier, Qt::RightButton);
    Release(Centre(*a), Qt::ControlModifier);
    EXPECT_FALSE(a->Selected());
    using P = std::pair<Qt::MouseButton, unsigned>;
    // The reported state holds the pressed button's own flag as well as the modifier's.
    EXPECT_EQ(downs, (std::vector<P>{{Qt::MiddleButton, plat::ssMiddle | plat::ssShift},
                                     {Qt::RightButton, plat::ssRight | plat::ssCtrl}}));
    // The release reports the same state as the press, including the button let go, although the
    // Qt event itself no longer lists that button as down.
    EXPECT_EQ(ups, downs);
    Click(Centre(*a));
    EXPECT_EQ(downs.back(), P(Qt::LeftButton, plat::ssLeft));
}

} // namespace
} // namespace edittest

namespace edittest {
namespace {

using EditingDragData = EditingTest;

TEST_F(EditingDragData, ShapesDraggedOutLandWhereTheyAreDropped)
{
    TdtpShape* a = Add(10, 10);
    std::unique_ptr<QMimeData> data;
    // The data is made while the drag leaves the control, the moment at which the editor still
    // knows where the shape was grabbed.
    Editor().DragStarter = [&](TdtpDocument&) { data = Editor().CreateDragData(); };
    // Grabbed 5 mm right of and below its corner.
    Press(Px(15, 15));
    Move(Px(20, 15));
    Move(QPoint(900, 100));
    Release(QPoint(900, 100));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(TdtpDocumentEditor::ShapesMimeType()));
    // The grab offset is kept: dropping at (105, 55) with the mouse 5 mm inside the corner puts
    // the corner at (100, 50). The result is the number of shapes added.
    EXPECT_EQ(Editor().DropShapes(*data, Px(105, 55)), 1);
    ASSERT_EQ(Page().GetShapeCount(), 2);
    TdtpShape* copy = Page().GetShapes(1);
    EXPECT_FALSE(a->Selected());
    EXPECT_TRUE(copy->Selected());
    EXPECT_NEAR(copy->DocLeft(), 100, 1e-3);
    EXPECT_NEAR(copy->DocTop(), 50, 1e-3);
    // One undo step takes the drop back.
    Doc->Undo();
    EXPECT_EQ(Page().GetShapeCount(), 1);
}

// The data opens with a line of two numbers, followed by the shapes' XML. Empty data, a missing
// line end, a word for a number, a third number and a value that is not finite are all refused.
TEST_F(EditingDragData, DropOfDamagedDataRaisesAndAddsNothing)
{
    for (const char* bytes : {"", "no newline", "1 x\n<Shape/>", "1 2 3\n<Shape/>", "nan 1\n<Shape/>"}) {
        QMimeData data;
        data.setData(TdtpDocumentEditor::ShapesMimeType(), QByteArray(bytes));
        EXPECT_THROW(Editor().DropShapes(data, QPoint(10, 10)), Exception) << bytes;
    }
    // Data without the shapes format is no error: the drop reports 0 shapes instead of raising.
    QMimeData other;
    other.setText(QStringLiteral("text"));
    EXPECT_EQ(Editor().DropShapes(other, QPoint(10, 10)), 0);
    EXPECT_EQ(Page().GetShapeCount(), 0);
}

TEST_F(EditingDragData, CtrlDragCopiesThroughTheControlsXml)
{
    TdtpShape* a = Add(10, 10);
    Click(Centre(*a));
    // 40 pixels down are 10 mm, so the copy's top is 20 and the original keeps 10.
    Drag(Centre(*a), Centre(*a) + QPoint(0, 40), Qt::ControlModifier);
    ASSERT_EQ(Page().GetShapeCount(), 2);
    EXPECT_NEAR(Page().GetShapes(1)->DocTop(), 20, 1e-4);
    EXPECT_NEAR(a->DocTop(), 10, 1e-4);
}

} // namespace
} // namespace edittest

namespace edittest {
namespace {

using EditingView = EditingTest;

// The drag outline and the rubber band stand over the rendered page while the gesture runs and
// leave nothing behind.
TEST_F(EditingView, OutlinesShowDuringTheGestureAndGoAfterIt)
{
    TdtpShape* a = Add(20, 20, 40, 20);
    Click(Centre(*a));
    // Grabs the whole control and cuts the viewport out of it, so that pixel positions in the
    // image are client positions. The fixed format makes pixels of separate grabs comparable.
    auto grab = [this] {
        const QImage whole = Doc->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        return whole.copy(QRect(Doc->viewport()->mapTo(Doc.get(), QPoint(0, 0)), Doc->viewport()->size()));
    };
    // Taken after the click, so the selection's own marks are in the reference and do not count as
    // changes.
    const QImage before = grab();
    Press(Centre(*a));
    Move(Centre(*a) + QPoint(40, 60));
    const QImage dragging = grab();
    dragging.save(testsupport::OutputDir() + QStringLiteral("/editing_drag_outline.png"));
    // Along the moved top edge, a few pixels in from the corner.
    const QPoint movedEdge = At(*a, {10, 0}) + QPoint(40, 60);
    int changed = 0;
    // One differing pixel in eight is enough, so a line with gaps still passes.
    for (int dx = 0; dx < 8; ++dx)
        changed += dragging.pixel(movedEdge + QPoint(dx, 0)) != before.pixel(movedEdge + QPoint(dx, 0));
    EXPECT_GT(changed, 0);
    Release(Centre(*a) + QPoint(40, 60));
    Press(Px(100, 100));
    Move(Px(130, 120));
    const QImage band = grab();
    band.save(testsupport::OutputDir() + QStringLiteral("/editing_rubber_band.png"));
    // The white handle colour shows on the white page as an XOR pen would draw it.
    int drawn = 0;
    // Looks along the band's top edge at y = 400, starting at x = 400. The moved shape is far from
    // this row, so the picture from before the move still serves as reference.
    for (int x = Px(100, 0).x(); x < Px(100, 0).x() + 8; ++x)
        drawn += band.pixel(x, Px(0, 100).y()) != before.pixel(x, Px(0, 100).y());
    EXPECT_GT(drawn, 0);
    Release(Px(130, 120));
    QImage after = grab();
    int left = 0;
    // Covers the former top edge from x = 402 to 517, leaving out two pixels at either end.
    for (int x = Px(100, 0).x() + 2; x < Px(130, 0).x() - 2; ++x)
        left += after.pixel(x, Px(0, 100).y()) != before.pixel(x, Px(0, 100).y());
    EXPECT_EQ(left, 0) << "the band leaves no trace";
}

} // namespace
} // namespace edittest
