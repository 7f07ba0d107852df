// The document on screen: a shown view with a few figures, one selected, grabbed and checked at
// chosen pixels; the kept view under scrolling and overlay marks; painting while printing.
#include "engine/document/dtp_view_overlay.h"
#include "engine/resource/dtp_resource.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_ellipse_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_star_shape.h"
#include "tests/engine/document/view_test_support.h"
#include "tests/support/test_support.h"

#include <QCoreApplication>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <functional>
#include <random>

namespace {

class ViewPaint : public doctest::DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        viewtest::ShowDocument(*Doc, 800, 600);
        Doc->ZoomToWidth();
        Doc->OnPaintBackground = [this](TdtpDocument*, QPainter&, const QRect&) { ++Renders; };

        auto rect = std::make_unique<TdtpRectangleShape>();
        rect->SetDocBounds(20, 20, 70, 45);
        rect->SetFillColor(0x0000FF); // red (BGR)
        rect->SetOutlineColor(0);
        rect->SetOutlineWidth(1);
        Rect = rect.get();
        Page().AddShape(std::move(rect));

        auto ellipse = std::make_unique<TdtpEllipseShape>();
        ellipse->SetDocBounds(110, 30, 70, 50);
        ellipse->SetFillColor(0x00C000); // green
        ellipse->SetOutlineColor(0x400000);
        ellipse->SetOutlineWidth(2);
        Page().AddShape(std::move(ellipse));

        auto star = std::make_unique<TdtpStarShape>();
        star->SetDocBounds(50, 90, 90, 90);
        star->SetFillColor(0xFF8000); // blue-ish
        star->SetFillAlpha(200);
        star->SetOutlineColor(0x000080);
        star->SetOutlineWidth(1.5f);
        Page().AddShape(std::move(star));

        Rect->SetSelected(true);
        Flush();
    }

    void Flush()
    {
        Doc->viewport()->update();
        QCoreApplication::processEvents();
    }

    // The viewport as the screen shows it (grab() would paint the widget anew).
    QImage Shot()
    {
        QCoreApplication::processEvents();
        const QPoint at = Doc->viewport()->mapTo(Doc->window(), QPoint(0, 0));
        return Doc->screen()
            ->grabWindow(Doc->window()->winId(), at.x(), at.y(), Doc->viewport()->width(),
                         Doc->viewport()->height())
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    }

    // The widget painted anew, in viewport coordinates.
    QImage Grab()
    {
        const QImage whole = Doc->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        return whole.copy(QRect(Doc->viewport()->mapTo(Doc.get(), QPoint(0, 0)), Doc->viewport()->size()));
    }

    QPoint Client(double x, double y) { return Page().ShapeToScreen(QPointF(x, y)).toPoint(); }

    TdtpRectangleShape* Rect = nullptr;
    int Renders = 0;
};

// The largest difference of a colour channel between two images of one size.
int MaxDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

QRgb Rgb(TColor color)
{
    return plat::Color32(color) | 0xFF000000u;
}

TEST_F(ViewPaint, ScreenshotShowsThePageTheFiguresAndTheHandles)
{
    const QImage shot = Grab();
    ASSERT_FALSE(shot.isNull());
    shot.save(testsupport::OutputDir() + "/document_view.png");
    // What the screen shows is what a fresh paint gives.
    EXPECT_EQ(Shot(), shot);

    // Every pixel is opaque.
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7)
            ASSERT_EQ(qAlpha(shot.pixel(x, y)), 255) << x << "," << y;

    // The work space around the page, the page, a figure's fill.
    EXPECT_EQ(shot.pixel(3, 3), Rgb(plat::ColorToRGB(clAppWorkSpace)));
    EXPECT_EQ(shot.pixel(Client(5, 5)), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(Client(55, 42)), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(Client(145, 55)), qRgb(0, 192, 0));

    // The selected rectangle's corner handle: a white disc with a black edge, 7 x 7 pixels.
    const QPoint corner = Client(20, 20);
    EXPECT_EQ(shot.pixel(corner), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(corner + QPoint(-3, 0)), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(corner + QPoint(3, 0)), qRgb(0, 0, 0));
    // The rotate handle stands 5 mm above the top edge's middle, lime.
    EXPECT_EQ(shot.pixel(Client(55, 15)), qRgb(0, 255, 0));
    // The unselected ellipse has no handles.
    EXPECT_NE(shot.pixel(Client(110, 30)), qRgb(0, 0, 0));
}

TEST_F(ViewPaint, ScrolledViewMatchesAFreshRender)
{
    Doc->SetZoomPercent(180);
    Flush();
    (void)Shot();
    for (QPoint step : {QPoint(0, 50), QPoint(37, 0), QPoint(-20, -31)}) {
        int dx = step.x(), dy = step.y();
        Doc->ScrollBy(dx, dy);
        ASSERT_EQ(QPoint(dx, dy), step);
        const QImage scrolled = Shot();
        Doc->Overlay().InvalidateAll();
        const QImage fresh = Shot();
        // Rendering a strip instead of the whole view may round a pixel differently.
        EXPECT_LE(MaxDifference(scrolled, fresh), 2) << step.x() << "," << step.y();
    }
}

TEST_F(ViewPaint, MarksRepaintFromTheKeptViewWithoutRendering)
{
    const QImage before = Shot();
    const int renders = Renders;
    const QRect band(Client(100, 100), Client(160, 140));
    Doc->Overlay().SetRubberBand(band);
    const QImage marked = Shot();
    EXPECT_EQ(Renders, renders);
    // A dotted frame: every other pixel of the top edge is black, the others untouched; the
    // pixels beyond the right and bottom edges (left out as in a GDI rectangle) are untouched.
    const int y = band.top();
    int dots = 0;
    for (int x = band.left() + 10; x < band.left() + 30; ++x) {
        const bool dot = marked.pixel(x, y) == qRgb(0, 0, 0);
        dots += dot;
        EXPECT_EQ(marked.pixel(x + 1, y) == qRgb(0, 0, 0), !dot) << x;
        if (!dot) {
            EXPECT_EQ(marked.pixel(x, y), before.pixel(x, y)) << x;
        }
    }
    EXPECT_EQ(dots, 10);
    for (int x = band.left(); x <= band.right() + 1; ++x)
        EXPECT_EQ(marked.pixel(x, band.bottom() + 1), before.pixel(x, band.bottom() + 1)) << x;
    for (int yy = band.top(); yy <= band.bottom() + 1; ++yy)
        EXPECT_EQ(marked.pixel(band.right() + 1, yy), before.pixel(band.right() + 1, yy)) << yy;

    // Moving the band erases it where it was.
    Doc->Overlay().SetRubberBand(band.translated(30, 30));
    const QImage moved = Shot();
    for (int x = band.left(); x < band.left() + 20; ++x)
        EXPECT_EQ(moved.pixel(x, band.top()), before.pixel(x, band.top())) << x;
    EXPECT_EQ(Renders, renders);

    Doc->Overlay().RemoveMark(omRubberBand);
    EXPECT_EQ(Shot(), before);
    EXPECT_EQ(Renders, renders);

    // A change of the page under a mark is rendered again.
    Rect->SetFillColor(0xFF0000);
    QCoreApplication::processEvents();
    EXPECT_GT(Renders, renders);
    EXPECT_EQ(Shot().pixel(Client(55, 42)), qRgb(0, 0, 255));
}

TEST_F(ViewPaint, MarksFollowTheViewWhenItScrolls)
{
    Doc->SetZoomPercent(200);
    Flush();
    const QRect box(200, 150, 80, 60);
    Doc->Overlay().SetRubberBand(box);
    (void)Shot();
    int dx = 0, dy = 40;
    Doc->ScrollBy(dx, dy);
    const QImage scrolled = Shot();
    Doc->Overlay().InvalidateAll();
    // No trail where the scroll carried the old band, and the band where it is.
    EXPECT_LE(MaxDifference(scrolled, Shot()), 2);
    int dots = 0;
    for (int x = box.left(); x < box.left() + 20; ++x)
        dots += scrolled.pixel(x, box.top()) == qRgb(0, 0, 0);
    EXPECT_EQ(dots, 10);
}

TEST_F(ViewPaint, PrintingShowsTheKeptViewWithoutRendering)
{
    const QImage before = Shot();
    const int renders = Renders;
    Doc->BeginPrinting();
    Rect->SetFillColor(0xFF0000);
    Flush();
    const QImage during = Shot();
    Doc->EndPrinting();
    EXPECT_EQ(Renders, renders);
    EXPECT_EQ(during, before);
    Flush();
    EXPECT_EQ(Shot().pixel(Client(55, 42)), qRgb(0, 0, 255));
}

} // namespace

namespace {

// The kept view after edits renders only the invalid rectangles, on the pool's threads; what it
// then shows equals a whole render of the view, pixel for pixel.
using ViewEdits = doctest::DocumentTest;

TEST_F(ViewEdits, ViewAfterShapeEditsEqualsAWholeRender)
{
    viewtest::ShowDocument(*Doc, 700, 500);
    Doc->SetZoomPercent(173);
    int dx = 91, dy = 63;
    Doc->ScrollBy(dx, dy);
    // Under everything, large shapes that every rendered rectangle cuts through.
    auto under = std::make_unique<TdtpEllipseShape>();
    under->SetDocBounds(-20, -10, 230, 150);
    under->SetDocAngleCentered(21);
    under->SetMasterAlpha(200);
    under->SetFillColor(0x40C0F0);
    Page().AddShape(std::move(under));
    auto star = std::make_unique<TdtpStarShape>();
    star->SetDocBounds(5, 5, 190, 130);
    star->SetFillAlpha(120);
    star->SetOutlineWidth(1.3f);
    Page().AddShape(std::move(star));
    std::vector<TdtpShape*> shapes;
    std::mt19937 random(77);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < 40; ++i) {
        std::unique_ptr<TdtpPolygonShape> shape;
        if (i % 2)
            shape = std::make_unique<TdtpStarShape>();
        else
            shape = std::make_unique<TdtpEllipseShape>();
        shape->SetDocBounds(unit(random) * 150, unit(random) * 110, 5 + unit(random) * 40,
                            5 + unit(random) * 30);
        shape->SetFillColor(TColor(random() & 0xFFFFFF));
        shape->SetFillAlpha(i % 5 ? 255 : 140);
        shape->SetOutlineWidth(unit(random) * 2);
        if (i % 3 == 0) {
            shape->SetDocAngleCentered(unit(random) * 360);
            shape->SetMasterAlpha(170);
        }
        shapes.push_back(shape.get());
        Page().AddShape(std::move(shape));
    }
    // Only what was invalidated is painted (a repaint of the whole viewport would render all).
    auto settle = [&] { QCoreApplication::processEvents(); };
    Doc->viewport()->repaint();
    settle();
    const std::function<void()> edits[] = {
        [&] { shapes[3]->MoveTo(shapes[3]->DocLeft() + 7.3f, shapes[3]->DocTop() + 2.1f); },
        [&] { shapes[0]->SetDocAngleCentered(71); },
        [&] { shapes[5]->Resize(55, 22); },
        [&] { shapes[6]->SetMasterAlpha(90); },
        [&] { shapes[8]->MoveTo(-3, -4); },
    };
    for (std::size_t k = 0; k < std::size(edits); ++k) {
        SCOPED_TRACE(k);
        edits[k]();
        settle();
        const QImage edited = Doc->Overlay().View().copy();
        Doc->Overlay().InvalidateAll();
        Doc->viewport()->repaint();
        const QImage whole = Doc->Overlay().View().copy();
        ASSERT_EQ(edited.size(), whole.size());
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                differing += edited.pixel(x, y) != whole.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

} // namespace

namespace {

// The view as kept after the edits against a whole render of it: the number of pixels that differ.
int DifferingFromWholeRender(TdtpDocument& doc)
{
    QCoreApplication::processEvents();
    const QImage edited = doc.Overlay().View().copy();
    doc.Overlay().InvalidateAll();
    doc.viewport()->repaint();
    const QImage whole = doc.Overlay().View().copy();
    if (edited.size() != whole.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            differing += edited.pixel(x, y) != whole.pixel(x, y);
    return differing;
}

// Renders on several threads, so that every repaint is split into bands.
class ViewPartialRepaints : public doctest::DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        viewtest::ShowDocument(*Doc, 700, 500);
        // Grey all round a small sheet.
        Page().SetDocSize(120, 90);
        Doc->ZoomToPage();
        for (int i = 0; i < 4; ++i)
            Doc->ZoomOut();
        QCoreApplication::processEvents();
    }

    TdtpRectangleShape* AddBox(float left, float top, float width, float height, TColor fill)
    {
        auto box = std::make_unique<TdtpRectangleShape>();
        box->SetDocBounds(left, top, width, height);
        box->SetFillColor(fill);
        box->SetOutlineColor(0);
        box->SetOutlineWidth(1.5f);
        TdtpRectangleShape* raw = box.get();
        Page().AddShape(std::move(box));
        return raw;
    }

    QPoint Client(double x, double y) { return Page().ShapeToScreen(QPointF(x, y)).toPoint(); }
    QRgb ViewPixel(double x, double y) { return Doc->Overlay().View().pixel(Client(x, y)); }

private:
    testsupport::TTaskThreadsScope FThreads{4};
};

TEST_F(ViewPartialRepaints, ShapesAcrossTheEdgesAndBesideTheSheetStayWholeWhenDeselected)
{
    const float w = Page().DocWidth(), h = Page().DocHeight();
    TdtpRectangleShape* shapes[] = {
        AddBox(-20, h / 2, 40, 30, 0x0000FF),    // across the left edge
        AddBox(w / 2, -15, 40, 30, 0x00C000),    // across the top edge
        AddBox(w - 20, h / 3, 40, 30, 0xC00000), // across the right edge
        AddBox(w / 3, h - 15, 40, 30, 0x00C0C0), // across the lower edge
    };
    TdtpRectangleShape* beside = AddBox(w / 2, h / 2, 30, 30, 0xC000C0);
    QCoreApplication::processEvents();
    ASSERT_EQ(DifferingFromWholeRender(*Doc), 0);
    // Select each, then leave it: the handles' area is repainted without them.
    for (TdtpRectangleShape* shape : shapes) {
        shape->SetSelected(true);
        QCoreApplication::processEvents();
        shape->SetSelected(false);
        EXPECT_EQ(DifferingFromWholeRender(*Doc), 0) << shape->DocLeft() << "," << shape->DocTop();
    }
    // The lower one's fill and bottom outline below the sheet are drawn.
    EXPECT_EQ(ViewPixel(w / 3 + 20, h + 10), qRgb(0xC0, 0xC0, 0));
    EXPECT_EQ(ViewPixel(w / 3 + 20, h + 15), qRgb(0, 0, 0));
    // Dragged wholly beside the sheet, selected, then deselected.
    beside->SetSelected(true);
    QCoreApplication::processEvents();
    beside->MoveTo(w + 25, h / 2);
    QCoreApplication::processEvents();
    beside->SetSelected(false);
    EXPECT_EQ(DifferingFromWholeRender(*Doc), 0);
    EXPECT_EQ(ViewPixel(w + 40, h / 2 + 17), qRgb(0xC0, 0, 0xC0));
    // Moved on beside it, and below it.
    beside->MoveTo(w + 30, h + 10);
    EXPECT_EQ(DifferingFromWholeRender(*Doc), 0);
    EXPECT_EQ(ViewPixel(w + 45, h + 27), qRgb(0xC0, 0, 0xC0));
}

} // namespace

namespace {

// A star and a turned, flipped, translucent picture, grouped and turned: after each turn, flip and
// ungrouping the kept view equals a whole render. A repaint asked for while the view may not render
// (a thumbnail or an export holds the printing level) is made once it may again, without anything
// else asking.
TEST_F(ViewPartialRepaints, TurnedGroupsRepaintWhereTheyDrawAlsoAfterPrinting)
{
    const float w = Page().DocWidth(), h = Page().DocHeight();
    auto star = std::make_unique<TdtpStarShape>();
    star->SetDocBounds(w / 4, h / 4, w / 2, h / 2);
    star->SetFillColor(0x00C0FF);
    star->SetOutlineWidth(1);
    TdtpShape* starShape = star.get();
    Page().AddShape(std::move(star));
    auto picture = std::make_unique<TdtpBitmapShape>();
    TBitmap32 pixels(60, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            pixels.SetPixel(x, y, plat::MakeColor32(x * 4, y * 6, 128));
    picture->Image().SetBitmap(&pixels);
    picture->SetDocBounds(w / 2, h / 2, w / 3, h / 4);
    TdtpShape* pictureShape = picture.get();
    Page().AddShape(std::move(picture));
    pictureShape->SetDocAngleCentered(30);
    pictureShape->SetFlipped(true);
    pictureShape->SetMasterAlpha(128);
    starShape->SetSelected(true);
    pictureShape->SetSelected(true);
    Doc->GroupSelection();
    TdtpShape* group = Doc->GetFocusedShape();
    ASSERT_NE(group, nullptr);
    const std::function<void()> edits[] = {
        [&] { group->SetDocAngleCentered(20); },
        [&] { group->SetMirrored(true); },
        [&] { group->SetDocAngleCentered(200); },
        [&] { group->SetMasterAlpha(170); },
        [&] { Doc->Undo(); },
    };
    for (std::size_t k = 0; k < std::size(edits); ++k) {
        edits[k]();
        EXPECT_EQ(DifferingFromWholeRender(*Doc), 0) << k;
    }

    Doc->BeginPrinting();
    group->SetDocAngleCentered(55);
    // Painted while printing: the view keeps what it showed.
    Doc->viewport()->repaint();
    Doc->EndPrinting();
    QCoreApplication::processEvents();
    EXPECT_EQ(DifferingFromWholeRender(*Doc), 0);

    Doc->UngroupSelection();
    EXPECT_EQ(DifferingFromWholeRender(*Doc), 0);
}

} // namespace
