// What the view does over time, on a fake clock: autoscroll near the edges ramping up, shape hints
// with their pauses, and the housekeeping timer (animation and thumbnail refresh).
#include "engine/document/dtp_hotzone_scroller.h"
#include "engine/document/dtp_view_overlay.h"
#include "engine/document/dtp_virt_scroll_box.h"
#include "platform/numtext.h"
#include "tests/engine/document/view_test_support.h"

#include <QCoreApplication>
#include <QLabel>

namespace {

using viewtest::TFakeClock;

// ---- The hot-zone ramp alone ----

TEST(HotzoneScroller, DepthRunsFromTheBandsInnerEdgeToTheBorder)
{
    struct Case {
        double Position, Extent, Depth;
    } cases[] = {
        {0, 1000, -1},    {35, 1000, -0.5}, {69.99, 1000, -0.000142857},
        {70, 1000, 0},    {500, 1000, 0},   {930, 1000, 0},
        {965, 1000, 0.5}, {1000, 1000, 1},  {-70, 1000, -2},
        {10, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(THotzoneScroller::Depth(c.Position, c.Extent), c.Depth, 1e-6) << c.Position;
}

TEST(HotzoneScroller, SlowEntryStartsAndRampsUpOverSevenTenthsOfASecond)
{
    THotzoneScroller scroller;
    const QSize client(1000, 800);
    std::int64_t now = 10000;
    // Creep towards the right edge at 20 pixels a second.
    QPointF mouse(990, 400);
    scroller.Step(now, QPointF(989, 400), client, true);
    now += 50;
    THotzoneScroller::TStep step = scroller.Step(now, mouse, client, true);
    ASSERT_TRUE(step.InZone);
    EXPECT_TRUE(scroller.Active());
    // Depth 6/7 at x = 990: the weight starts at 10 / 700 and grows by the elapsed time.
    const double depth = 1 - 10 / 70.0;
    EXPECT_EQ(step.Dx, plat::RoundInt(50 * (10 / 700.0) * 2));
    EXPECT_EQ(step.Dy, 0);
    int last = step.Dx;
    double age = 10;
    for (int i = 0; i < 20; ++i) {
        now += 50;
        step = scroller.Step(now, mouse, client, true);
        age += 50;
        const double weight = std::min(age / 700, depth * depth);
        EXPECT_EQ(step.Dx, plat::RoundInt(50 * weight * 2)) << i;
        EXPECT_GE(step.Dx, last);
        last = step.Dx;
    }
    // Full speed: 2 x depth squared pixels a millisecond.
    EXPECT_EQ(last, plat::RoundInt(50 * depth * depth * 2));
    // Leaving the band stops it.
    now += 50;
    EXPECT_FALSE(scroller.Step(now, QPointF(500, 400), client, true).InZone);
    EXPECT_FALSE(scroller.Active());
}

TEST(HotzoneScroller, FastMouseDoesNotStartButDoesNotStopARunningScroll)
{
    THotzoneScroller scroller;
    const QSize client(1000, 800);
    scroller.Step(1000, QPointF(500, 10), client, true);
    // 490 pixels in 50 ms crosses the band far too fast.
    EXPECT_FALSE(scroller.Step(1050, QPointF(10, 10), client, true).InZone);
    EXPECT_FALSE(scroller.Active());
    // Resting there starts it; scrolling up and left at once.
    const THotzoneScroller::TStep step = scroller.Step(1100, QPointF(10, 10), client, true);
    EXPECT_TRUE(step.InZone);
    EXPECT_LE(step.Dx, 0);
    EXPECT_LE(step.Dy, 0);
    // Once running, a fast move inside the band keeps it going.
    EXPECT_TRUE(scroller.Step(1150, QPointF(40, 40), client, true).InZone);
    // Outside the parent's client area nothing scrolls.
    EXPECT_FALSE(scroller.Step(1200, QPointF(40, 40), client, false).InZone);
}

TEST(HotzoneScroller, TimeStepsAreHeldBetweenOneAnd200Milliseconds)
{
    THotzoneScroller scroller;
    const QSize client(1000, 1000);
    scroller.Step(0, QPointF(0, 500), client, true);
    scroller.Step(5000, QPointF(0, 500), client, true);
    // A long pause counts as 200 ms, no pause as 1 ms: both give finite, bounded moves.
    const THotzoneScroller::TStep slow = scroller.Step(60000, QPointF(0, 500), client, true);
    EXPECT_GE(slow.Dx, -400);
    const THotzoneScroller::TStep same = scroller.Step(60000, QPointF(0, 500), client, true);
    EXPECT_GE(same.Dx, -2);
}

// ---- The document with a fake clock ----

class ViewTiming : public doctest::DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        Doc->SetViewTiming(Clock.Timing());
        viewtest::ShowDocument(*Doc, 800, 600);
        Doc->SetZoomPercent(300);
    }
    // The document's timers belong to the clock: the document goes first.
    void TearDown() override { Doc.reset(); }
    TFakeClock Clock;
};

TEST_F(ViewTiming, HotzoneScrollingMovesTheViewOnlyWhenAsked)
{
    const QPoint bottomRight(Doc->viewport()->width() - 5, Doc->viewport()->height() - 5);
    struct Case {
        TdtpHZScrollingType Mode;
        bool Scrolls;
    } cases[] = {{hzsNoScroll, false}, {hzsWhenMouseDown, false}, {hzsAlways, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Mode));
        Doc->ZoomToWidth();
        Doc->SetZoomPercent(300);
        Doc->SetHotzoneScrolling(c.Mode);
        Doc->ViewMouseMove(bottomRight, false, nullptr);
        Clock.Advance(60);
        Doc->ViewMouseMove(bottomRight, false, nullptr);
        // The 50 ms timer keeps it going while the mouse rests.
        Clock.Advance(1000);
        EXPECT_EQ(Doc->ScrollBox().X() > 0, c.Scrolls);
        EXPECT_EQ(Doc->ScrollBox().Y() > 0, c.Scrolls);
        Doc->SetHotzoneScrolling(hzsNoScroll);
    }
}

TEST_F(ViewTiming, DragOutlinesScrollEvenWhenOnlyMouseDownScrolls)
{
    Doc->SetHotzoneScrolling(hzsWhenMouseDown);
    Doc->Overlay().SetMark(omDragOutline, QRect(10, 10, 50, 50), [](QPainter&) {});
    const QPoint left(2, 300);
    int dx = 600, dy = 0;
    Doc->ScrollBy(dx, dy);
    Doc->ViewMouseMove(left, true, nullptr);
    Clock.Advance(60);
    Doc->ViewMouseMove(left, true, nullptr);
    Clock.Advance(500);
    EXPECT_LT(Doc->ScrollBox().X(), 600);
}

TEST_F(ViewTiming, HintOfANamedShapeAfterThePauseThenTheShortPause)
{
    Doc->SetShowHint(true);
    // One shape shows hints of its own accord, the other because the document does.
    auto first = doctest::MakeRect(10, 10);
    first->SetName("Logo");
    first->SetShowHint(true);
    auto second = doctest::MakeRect(50, 10);
    second->SetHint("Slogan");
    second->SetName("Ignored");
    second->SetParentShowHint(true);
    TdtpShape* a = first.get();
    TdtpShape* b = second.get();
    Page().AddShape(std::move(first));
    Page().AddShape(std::move(second));

    Doc->ViewMouseMove(QPoint(100, 100), false, a);
    Clock.Advance(499);
    EXPECT_EQ(Doc->HintWindow(), nullptr);
    Clock.Advance(1);
    ASSERT_NE(Doc->HintWindow(), nullptr);
    auto* label = qobject_cast<QLabel*>(Doc->HintWindow());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Logo");
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 255, 224));
    // Below the mouse.
    EXPECT_EQ(label->pos(), Doc->viewport()->mapToGlobal(QPoint(100, 124)));

    // Moving within the same shape changes nothing.
    Doc->ViewMouseMove(QPoint(105, 100), false, a);
    EXPECT_NE(Doc->HintWindow(), nullptr);

    // The next shape's hint follows after the short pause.
    Doc->ViewMouseMove(QPoint(300, 100), false, b);
    EXPECT_EQ(Doc->HintWindow(), nullptr);
    Clock.Advance(50);
    ASSERT_NE(Doc->HintWindow(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(Doc->HintWindow())->text(), "Slogan");

    // It hides itself after the hide pause.
    Clock.Advance(2499);
    EXPECT_NE(Doc->HintWindow(), nullptr);
    Clock.Advance(1);
    EXPECT_EQ(Doc->HintWindow(), nullptr);
    EXPECT_EQ(Doc->HintedShape(), b);

    // Off every shape: forgotten; back on the first: the long pause again.
    Doc->ViewMouseMove(QPoint(700, 500), false, nullptr);
    EXPECT_EQ(Doc->HintedShape(), nullptr);
    Doc->ViewMouseMove(QPoint(100, 100), false, a);
    Clock.Advance(50);
    EXPECT_EQ(Doc->HintWindow(), nullptr);
    Clock.Advance(450);
    EXPECT_NE(Doc->HintWindow(), nullptr);
}

TEST_F(ViewTiming, NoHintWithoutTextOrWhileHintsAreOff)
{
    auto shape = doctest::MakeRect(10, 10);
    TdtpShape* s = shape.get();
    Page().AddShape(std::move(shape));
    s->SetName("Named");
    s->SetParentShowHint(true);

    Doc->SetShowHint(false);
    Doc->ViewMouseMove(QPoint(10, 10), false, s);
    Clock.Advance(1000);
    EXPECT_EQ(Doc->HintWindow(), nullptr);

    Doc->ViewMouseMove(QPoint(10, 10), false, nullptr);
    Doc->SetShowHint(true);
    s->SetName("");
    Doc->ViewMouseMove(QPoint(10, 10), false, s);
    Clock.Advance(1000);
    EXPECT_EQ(Doc->HintWindow(), nullptr);

    // A shape that goes away takes its pending hint with it.
    Doc->ViewMouseMove(QPoint(10, 10), false, nullptr);
    s->SetName("Named");
    Doc->ViewMouseMove(QPoint(10, 10), false, s);
    Page().DeleteShape(Page().IndexOfShape(s));
    EXPECT_EQ(Doc->HintedShape(), nullptr);
    Clock.Advance(1000);
    EXPECT_EQ(Doc->HintWindow(), nullptr);
}

TEST_F(ViewTiming, HousekeepingAnimatesAndRefreshesThumbnails)
{
    int animations = 0;
    Doc->OnAnimate = [&](TdtpDocument*) { ++animations; };
    Clock.Advance(500);
    EXPECT_EQ(animations, 10);

    std::vector<TdtpPage*> changed;
    Doc->OnPageChanged = [&](TdtpDocument*, TdtpPage* page) { changed.push_back(page); };
    Doc->AddPage();
    changed.clear();
    Page(0).InvalidateThumbnail();
    Page(1).InvalidateThumbnail();
    // Thumbnails wait for AutoPageUpdate and the update interval.
    Clock.Advance(100);
    EXPECT_TRUE(changed.empty());
    Doc->SetAutoPageUpdate(true);
    Doc->SetPageUpdateInterval(0);
    Doc->SetMouseActionActive(true);
    Doc->SetPageUpdateInterval(60000);
    Clock.Advance(100);
    EXPECT_TRUE(changed.empty());
    Doc->SetMouseActionActive(false);
    Doc->SetPageUpdateInterval(0);
    Clock.Advance(50);
    EXPECT_EQ(changed, (std::vector<TdtpPage*>{&Page(0), &Page(1)}));
    EXPECT_FALSE(Page(0).ThumbnailDirty());
    EXPECT_NE(Page(1).StoredThumbnail(), nullptr);
}

} // namespace
