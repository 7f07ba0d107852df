// The virtual canvas: scroll bars scaled into their 30000 range, the bars' actions, ScrollBy, the
// window position that follows, and the document <-> client mapping.
#include "engine/document/dtp_virt_scroll_box.h"
#include "tests/engine/document/view_test_support.h"

#include <QScrollBar>

namespace {

// Sets a canvas size, moves the view through the scroll bars or ScrollBy, and checks that the
// different records of the position agree. The box holds it in unscaled canvas pixels, the bars
// hold it multiplied by the scale, and the settings hold it divided by ScreenDpm. The document is
// shown before a test begins, because the expected limits are computed from the size of its
// viewport.
class ViewScroll : public doctest::DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        viewtest::ShowDocument(*Doc, 640, 480);
    }
    TVirtScrollBox& Box() { return Doc->ScrollBox(); }
    QScrollBar& HBar() { return *Doc->horizontalScrollBar(); }
    QScrollBar& VBar() { return *Doc->verticalScrollBar(); }
    // Read from the viewport on each call, since the frame and the bars can leave less than the
    // 640 by 480 of the window.
    int ClientWidth() const { return Doc->viewport()->width(); }
    int ClientHeight() const { return Doc->viewport()->height(); }
};

// One scale serves both axes: 30000 divided by the longer side, and at most 1. A canvas of 1000 by
// 90000 gives 1/3, so its short width is scaled down too.
TEST_F(ViewScroll, BarsScaleLargeCanvasesIntoTheirRange)
{
    struct Case {
        double Width, Height, Scale;
    } cases[] = {
        {60000, 1000, 0.5},           {1000, 90000, 1.0 / 3}, {30000, 30000, 1},
        {30001, 10, 30000.0 / 30001}, {500, 400, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Width);
        Box().SetVirtualSize(0, 0, c.Width, c.Height);
        EXPECT_DOUBLE_EQ(Box().Scale(), c.Scale);
        const int total = int(std::lround(c.Width * c.Scale));
        const int page = int(std::lround(ClientWidth() * c.Scale));
        // Total and page are rounded separately before subtracting. With a client 600 wide, the
        // 60000 canvas gives 30000 - 300 = 29700; a canvas narrower than the client is held at 0.
        EXPECT_EQ(HBar().maximum(), std::max(0, total - page));
        EXPECT_LE(HBar().maximum(), 30000);
        EXPECT_LE(VBar().maximum(), 30000);
        // Compares unscaled sizes, so at 30001 by 10 the horizontal bar is enabled and the
        // vertical one is not.
        EXPECT_EQ(HBar().isEnabled(), c.Width > ClientWidth());
        EXPECT_EQ(VBar().isEnabled(), c.Height > ClientHeight());
    }
}

TEST_F(ViewScroll, DraggingTheThumbScrollsByTheScale)
{
    Box().SetVirtualSize(0, 0, 60000, 1000);
    ASSERT_DOUBLE_EQ(Box().Scale(), 0.5);
    // With tracking on, Qt's default, moving the slider triggers an action at once. Position 10000
    // divided by the scale 0.5 is canvas pixel 20000.
    HBar().setSliderPosition(10000);
    EXPECT_DOUBLE_EQ(Box().X(), 20000);
    EXPECT_EQ(HBar().value(), 10000);
    EXPECT_DOUBLE_EQ(Doc->Settings().WindowLeft, 20000 / Doc->Settings().ScreenDpm);
}

TEST_F(ViewScroll, BarActionsMoveOnceByTheirSteps)
{
    Box().SetVirtualSize(0, 0, 5000, 5000);
    int changes = 0;
    // Installed after the canvas is sized, so only the bar actions are counted.
    Doc->OnUpdateScrollPosition = [&](TdtpDocument*) { ++changes; };
    struct Case {
        QAbstractSlider::SliderAction Action;
        double Expected;
    } cases[] = {
        {QAbstractSlider::SliderSingleStepAdd, 9},
        {QAbstractSlider::SliderSingleStepAdd, 18},
        {QAbstractSlider::SliderSingleStepSub, 9},
        {QAbstractSlider::SliderPageStepAdd, 9.0 + ClientHeight()},
        {QAbstractSlider::SliderToMaximum, 5000.0 - ClientHeight()},
        {QAbstractSlider::SliderSingleStepAdd, 5000.0 - ClientHeight()},
        {QAbstractSlider::SliderPageStepSub, 5000.0 - 2 * ClientHeight()},
        {QAbstractSlider::SliderToMinimum, 0},
    };
    int expectedChanges = 0;
    double last = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Action));
        // Positions build on one another: 9, 18, 9, then a page on, then the end. The canvas is
        // below 30000, so the scale is 1 and the bar's value equals Y.
        VBar().triggerAction(c.Action);
        EXPECT_DOUBLE_EQ(Box().Y(), c.Expected);
        EXPECT_EQ(VBar().value(), int(c.Expected));
        EXPECT_DOUBLE_EQ(Doc->Settings().WindowTop, c.Expected / Doc->Settings().ScreenDpm);
        // Adds 1 only if the position differs from the previous case. The single step at the
        // maximum goes nowhere, so eight actions give seven notifications.
        expectedChanges += c.Expected != last;
        last = c.Expected;
    }
    EXPECT_EQ(changes, expectedChanges);
}

TEST_F(ViewScroll, ScrollByClampsAndReportsTheMovesMade)
{
    Box().SetVirtualSize(0, 0, 2000, 1500);
    const int maxX = 2000 - ClientWidth(), maxY = 1500 - ClientHeight();
    struct Case {
        int Dx, Dy, MovedX, MovedY;
        double X, Y;
    } cases[] = {
        {50, -20, 50, 0, 50, 0},
        {0, 0, 0, 0, 50, 0},
        {5000, 5000, maxX - 50, maxY, double(maxX), double(maxY)},
        {-10, 30, -10, 0, maxX - 10.0, double(maxY)},
        {-99999, -99999, -(maxX - 10), -maxY, 0, 0},
    };
    for (const Case& c : cases) {
        int dx = c.Dx, dy = c.Dy;
        // Replaces the requested distances with those made. From x = 50 a request for 5000 stops
        // at maxX and returns maxX - 50; upward from y = 0 it returns 0.
        Doc->ScrollBy(dx, dy);
        EXPECT_EQ(dx, c.MovedX);
        EXPECT_EQ(dy, c.MovedY);
        EXPECT_DOUBLE_EQ(Box().X(), c.X);
        EXPECT_DOUBLE_EQ(Box().Y(), c.Y);
        EXPECT_EQ(HBar().value(), int(c.X));
        EXPECT_EQ(VBar().value(), int(c.Y));
    }
}

TEST_F(ViewScroll, ShrinkingTheCanvasClampsThePosition)
{
    Box().SetVirtualSize(0, 0, 3000, 3000);
    int dx = 2000, dy = 2000;
    Doc->ScrollBy(dx, dy);
    // Passes the current position along with the new size. Both coordinates lie beyond the smaller
    // canvas's limits, so they are pulled back to canvas minus client.
    Box().SetVirtualSize(Box().X(), Box().Y(), 1000, 800);
    EXPECT_DOUBLE_EQ(Box().X(), 1000 - ClientWidth());
    EXPECT_DOUBLE_EQ(Box().Y(), 800 - ClientHeight());
    EXPECT_DOUBLE_EQ(Doc->Settings().WindowLeft, Box().X() / Doc->Settings().ScreenDpm);
}

TEST_F(ViewScroll, AutoScrollOffResetsThePosition)
{
    Box().SetVirtualSize(0, 0, 3000, 3000);
    int dx = 100, dy = 100;
    Doc->ScrollBy(dx, dy);
    // The canvas stays 3000 wide, yet the position is dropped and the bar disabled. Switching back
    // on enables the bar without setting the size again.
    Box().SetAutoScroll(false);
    EXPECT_EQ(Box().X(), 0);
    EXPECT_EQ(Box().Y(), 0);
    EXPECT_FALSE(HBar().isEnabled());
    Box().SetAutoScroll(true);
    EXPECT_TRUE(HBar().isEnabled());
}

TEST_F(ViewScroll, DocumentAndClientMappingRoundTrips)
{
    // Includes a point left of the page and one below it, as the mapping is not limited to the
    // page area.
    const QPointF points[] = {{0, 0}, {12.5, 7.25}, {210, 297}, {-30, 400.5}};
    for (double percent : {37.0, 100.0, 250.0}) {
        Doc->SetZoomPercent(percent);
        int dx = 123, dy = 456;
        // The scroll position carries over between zooms and may be clamped, so the checks below
        // read Box() instead of assuming 123 and 456.
        Doc->ScrollBy(dx, dy);
        const double dpm = Doc->Settings().ScreenDpm;
        for (const QPointF& p : points) {
            const QPointF s = Doc->DocToScreen(p);
            EXPECT_NEAR(Doc->ScreenToDoc(s).x(), p.x(), 1e-9);
            EXPECT_NEAR(Doc->ScreenToDoc(s).y(), p.y(), 1e-9);
        }
        // The page's corner lies 10 pixels into the canvas at the fitted zoom, scaled with it since.
        const QPointF corner = Page().ShapeToScreen(QPointF(0, 0));
        // At 250 percent the corner lies 25 pixels into the canvas, less whatever has been
        // scrolled.
        EXPECT_NEAR(corner.x(), 10 * percent / 100 - Box().X(), 1e-4);
        EXPECT_NEAR(corner.y(), 10 * percent / 100 - Box().Y(), 1e-4);
        // Document coordinates start at the canvas origin rather than the page's corner, so the
        // client's left edge maps to the scroll position alone, with no margin taken off.
        EXPECT_NEAR(Doc->ScreenToDoc(QPointF(0, 0)).x(), Box().X() / dpm, 1e-9);
    }
}

} // namespace
