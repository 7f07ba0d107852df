// Zoom: fitting the page width and the whole page to a fixed client, the percentage, zooming in
// and out about the view's centre, re-fitting on resize, and inputs that must not break the zoom.
#include "engine/document/dtp_virt_scroll_box.h"
#include "tests/engine/document/view_test_support.h"

#include <QScrollBar>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Pins down how the document view turns client size, page size and percentage into a scale in
// pixels per millimetre, and the scroll state that follows from it. Before each fixture test an
// 800 x 600 view is shown, and expected scales are worked out from the live viewport rather than
// from those two numbers. A test changes the zoom, then reads ScreenDpm, ZoomPercent and the
// scroll box, which have to agree. The percentage is relative to the width fit, so 100 means the
// canvas fills the client width. The later tests build their own documents for gaining a parent
// and for long runs of zoom steps.
class ViewZoom : public doctest::DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        viewtest::ShowDocument(*Doc, 800, 600);
    }

    int ClientWidth() const { return Doc->viewport()->width(); }
    int ClientHeight() const { return Doc->viewport()->height(); }
    double Dpm() const { return Doc->Settings().ScreenDpm; }

    // The zoom at which the page and its draw margins fill the client width inside the border.
    double FitWidth()
    {
        // The 22 is the 20 pixels by which the canvas exceeds the page plus 2 pixels left free in
        // the client. With zero margins, a client of 822 pixels and a page 200 wide give a scale
        // of 4.
        const TdtpMargins& m = Page().DrawMargins();
        return (ClientWidth() - 22) / (double(Page().DocWidth()) + m.Left + m.Right);
    }

    // The document point at the client's centre.
    QPointF Centre() const { return Doc->ScreenToDoc(QPointF(ClientWidth() / 2.0, ClientHeight() / 2.0)); }
};

TEST_F(ViewZoom, ZoomToWidthFillsTheClientWidthInsideTheBorder)
{
    // Starting from 250 makes the 100 below the work of ZoomToWidth, not a state left over from
    // SetUp.
    Doc->SetZoomPercent(250);
    Doc->ZoomToWidth();
    EXPECT_DOUBLE_EQ(Doc->ZoomPercent(), 100);
    EXPECT_NEAR(Dpm(), FitWidth(), 1e-9);
    // The page sits 10 pixels inside the canvas, which is 20 pixels larger than the page.
    EXPECT_NEAR(Page().DocLeft() * Dpm(), 10, 1e-3);
    EXPECT_NEAR(Doc->ScrollBox().VirtualWidth(), ClientWidth() - 2, 1e-3);
    // The canvas is 2 pixels narrower than the client, so nothing is left to scroll sideways,
    // while a portrait page fitted to the width is taller than the client.
    EXPECT_FALSE(Doc->horizontalScrollBar()->isEnabled());
    EXPECT_TRUE(Doc->verticalScrollBar()->isEnabled());
    EXPECT_FALSE(Doc->verticalScrollBar()->isHidden());
}

TEST_F(ViewZoom, NormalViewFitsThePageWithoutBorder)
{
    Doc->SetViewStyle(vsNormal);
    Doc->ZoomToWidth();
    // Only the 2 free pixels come off the client here, and the draw margins no longer count
    // towards the width.
    EXPECT_NEAR(Dpm(), (ClientWidth() - 2) / double(Page().DocWidth()), 1e-9);
    EXPECT_EQ(Page().DocLeft(), 0);
}

TEST_F(ViewZoom, PercentScalesTheWidthFit)
{
    for (double percent : {25.0, 50.0, 100.0, 150.0, 400.0}) {
        SCOPED_TRACE(percent);
        Doc->SetZoomPercent(percent);
        EXPECT_DOUBLE_EQ(Doc->ZoomPercent(), percent);
        EXPECT_NEAR(Dpm(), FitWidth() * percent / 100, 1e-9);
        // The border scales with the page: at 400 percent the whole canvas is four times as wide,
        // so its 20 pixels of border become 80.
        EXPECT_NEAR(Doc->ScrollBox().VirtualWidth(), (ClientWidth() - 2) * percent / 100, 1e-3);
    }
}

TEST_F(ViewZoom, PercentIsIgnoredWithoutAutoWidth)
{
    Doc->ZoomToWidth();
    const double before = Dpm();
    // With automatic width off the setter has to leave both values alone; changing just one would
    // break the link between percentage and scale.
    Doc->SetAutoWidth(false);
    Doc->SetZoomPercent(300);
    EXPECT_DOUBLE_EQ(Doc->ZoomPercent(), 100);
    EXPECT_DOUBLE_EQ(Dpm(), before);
}

TEST_F(ViewZoom, InAndOutFiveTimesReturnsAndKeepsTheCentre)
{
    // At 300 percent the canvas is about three times as wide as the client, which leaves room for
    // this scroll. The asserts require both distances to come back uncut, so the view starts away
    // from the edges, where clamping could shift the centre.
    Doc->SetZoomPercent(300);
    int dx = 700, dy = 900;
    Doc->ScrollBy(dx, dy);
    ASSERT_EQ(dx, 700);
    ASSERT_EQ(dy, 900);
    const QPointF centre = Centre();
    const double dpm = Dpm();
    for (int i = 0; i < 5; ++i) {
        Doc->ZoomIn();
        // The centre stays within a pixel of where it was.
        EXPECT_NEAR(Centre().x(), centre.x(), 1 / Dpm());
        // 1 / Dpm() is one screen pixel in document units, so the allowance shrinks as the zoom
        // grows.
        EXPECT_NEAR(Centre().y(), centre.y(), 1 / Dpm());
    }
    // Each step multiplies by 1.1, so five steps take 300 to about 483.15.
    EXPECT_NEAR(Doc->ZoomPercent(), 300 * std::pow(1.1, 5), 1e-6);
    EXPECT_NEAR(Dpm(), dpm * std::pow(1.1, 5), 1e-6);
    for (int i = 0; i < 5; ++i)
        Doc->ZoomOut();
    // This holds only if ZoomOut divides by 1.1. Multiplying by 0.9 would leave 300 x 0.99^5,
    // about 285.
    EXPECT_NEAR(Doc->ZoomPercent(), 300, 1e-9);
    EXPECT_NEAR(Dpm(), dpm, 1e-5);
    EXPECT_NEAR(Centre().x(), centre.x(), 1 / Dpm());
    EXPECT_NEAR(Centre().y(), centre.y(), 1 / Dpm());
}

TEST_F(ViewZoom, ZoomFromTheOriginStaysAtTheOrigin)
{
    // Keeping the centre would push the scroll position away from zero at each step. A view
    // resting at the top left corner is the exception and stays there.
    Doc->ZoomToWidth();
    Doc->ZoomIn();
    Doc->ZoomIn();
    EXPECT_EQ(Doc->ScrollBox().X(), 0);
    EXPECT_EQ(Doc->ScrollBox().Y(), 0);
}

TEST_F(ViewZoom, ZoomToPageFitsBothSides)
{
    for (TdtpViewStyleType style : {vsPrintLayout, vsNormal}) {
        SCOPED_TRACE(int(style));
        Doc->SetViewStyle(style);
        Doc->ZoomToPage();
        // The allowance differs from the width fit: 23 instead of 22 with the border, 1 instead of
        // 2 without, and the draw margins take no part.
        const double d = style == vsPrintLayout ? 23 : 1;
        const double fit =
            std::min((ClientWidth() - d) / Page().DocWidth(), (ClientHeight() - d) / Page().DocHeight());
        EXPECT_NEAR(Dpm(), fit, 1e-9);
        // The percentage compares the page fit with a width fit that uses the same allowance. For
        // a 210 x 297 page in an 800 x 600 client with the border, the height gives 577 / 297 =
        // 1.94, the width would give 777 / 210 = 3.7, and the result is about 52.5 percent.
        EXPECT_NEAR(Doc->ZoomPercent(), Page().DocWidth() * fit / (ClientWidth() - d) * 100, 1e-9);
        // A portrait page in a landscape client: the height is what fits.
        EXPECT_LT(Doc->ZoomPercent(), 100);
    }
}

TEST_F(ViewZoom, ResizeKeepsFillingTheWidthOnlyAt100Percent)
{
    Doc->ZoomToWidth();
    Doc->resize(1000, 600);
    EXPECT_NEAR(Dpm(), FitWidth(), 1e-9);

    Doc->SetZoomPercent(150);
    const double dpm = Dpm();
    // At any percentage other than 100 the scale was chosen explicitly, so a narrower client
    // changes neither it nor the percentage.
    Doc->resize(700, 600);
    EXPECT_DOUBLE_EQ(Dpm(), dpm);
    EXPECT_DOUBLE_EQ(Doc->ZoomPercent(), 150);
}

TEST_F(ViewZoom, DegenerateClientsAndPercentagesKeepAPositiveFiniteZoom)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* Name;
        std::function<void(TdtpDocument&)> Act;
    } cases[] = {
        {"client narrower than the border", [](TdtpDocument& d) { d.resize(30, 30), d.ZoomToWidth(); }},
        {"client of no size", [](TdtpDocument& d) { d.resize(0, 0), d.ZoomToPage(); }},
        {"zero percent", [](TdtpDocument& d) { d.SetZoomPercent(0); }},
        {"negative percent", [](TdtpDocument& d) { d.SetZoomPercent(-50); }},
        {"percent not a number", [nan](TdtpDocument& d) { d.SetZoomPercent(nan); }},
        {"infinite percent", [inf](TdtpDocument& d) { d.SetZoomPercent(inf); }},
        {"huge percent", [](TdtpDocument& d) { d.SetZoomPercent(1e300); }},
        {"tiny page", [](TdtpDocument& d) { d.SetPageWidth(0), d.SetPageHeight(0), d.ZoomToPage(); }},
        {"scale by zero", [](TdtpDocument& d) { d.ScaleView(0); }},
        {"many zoom-outs",
         [](TdtpDocument& d) {
             // Without a lower limit this would end near 5e-7 percent, which still counts as
             // positive and finite.
             for (int i = 0; i < 200; ++i)
                 d.ZoomOut();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The cases share one document, and an earlier one may have left a client of 30 or 0
        // pixels, so the size is restored before the fit is taken.
        Doc->resize(800, 600);
        Doc->ZoomToWidth();
        c.Act(*Doc);
        EXPECT_TRUE(std::isfinite(Dpm()) && Dpm() > 0) << Dpm();
        EXPECT_TRUE(std::isfinite(Doc->ZoomPercent())) << Doc->ZoomPercent();
        EXPECT_TRUE(std::isfinite(Doc->ScrollBox().VirtualWidth()));
        EXPECT_TRUE(std::isfinite(Doc->Settings().WindowLeft));
        EXPECT_GE(Doc->horizontalScrollBar()->maximum(), 0);
        // The tiny page case leaves a page of no size behind; restoring it here keeps that from
        // reaching the next case.
        Doc->SetPageWidth(210);
        Doc->SetPageHeight(297);
    }
}

} // namespace

namespace {

// The fixture is not used because the document has to start without a parent. Taking one must
// reset the percentage to 100, report the current page exactly once and record no undo step.
TEST(ViewParent, GettingAParentFitsTheWidthAndAnnouncesThePage)
{
    doctest::RegisterClasses();
    QWidget host;
    host.resize(900, 700);
    TdtpDocument doc;
    doc.resize(600, 500);
    doc.SetZoomPercent(250);
    std::vector<TdtpPage*> pages;
    doc.OnPageChanged = [&](TdtpDocument*, TdtpPage* page) { pages.push_back(page); };
    doc.setParent(&host);
    EXPECT_DOUBLE_EQ(doc.ZoomPercent(), 100);
    EXPECT_EQ(pages, std::vector<TdtpPage*>{doc.GetCurrentPage()});
    EXPECT_EQ(doc.UndoCount(), 0);
    // Detaches while the vector used by the handler is still alive: locals are destroyed in
    // reverse order, pages first, then doc, then host.
    doc.setParent(nullptr);
}

} // namespace

namespace {

// Zoom steps as a table: after every step ZoomPercent and ScreenDpm agree (the zoom is the width
// fit scaled by the percentage), beyond the render bound kMaxDpm too, and zooming out as many steps
// as in returns to the same view.
TEST(ViewZoomTable, PercentAndScreenDpmAgreeAfterEveryStep)
{
    doctest::RegisterClasses();
    enum TStep { In, Out, Percent };
    struct Case {
        const char* Name;
        int ViewWidth;
        float PageWidth, PageHeight;
        std::vector<std::pair<TStep, double>> Steps;
    };
    // The value in each pair is read for Percent steps only, so In and Out carry a zero.
    auto repeat = [](TStep step, int n) { return std::vector<std::pair<TStep, double>>(n, {step, 0}); };
    auto join = [](std::vector<std::pair<TStep, double>> a, const std::vector<std::pair<TStep, double>>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"one inch at 400 %", 800, 25.4f, 25.4f, {{Percent, 400}}},
        {"one inch, 15 in then 15 out", 800, 25.4f, 25.4f, join(repeat(In, 15), repeat(Out, 15))},
        {"A4, 40 in then 40 out", 800, 210, 297, join(repeat(In, 40), repeat(Out, 40))},
        {"127 mm on 1920 pixels at 1000 %", 1936, 127, 127, {{Percent, 1000}}},
        {"127 mm on 1920 pixels, 30 in then 30 out", 1936, 127, 127, join(repeat(In, 30), repeat(Out, 30))},
        {"percent between steps", 800, 25.4f, 25.4f,
         join(join(repeat(In, 12), {{Percent, 2500}}), join(repeat(In, 5), repeat(Out, 5)))},
        {"out first then in", 800, 210, 297, join(repeat(Out, 20), repeat(In, 20))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TdtpDocument doc;
        viewtest::ShowDocument(doc, c.ViewWidth, 600);
        doc.SetPageWidth(c.PageWidth);
        doc.SetPageHeight(c.PageHeight);
        doc.ZoomToWidth();
        // Taken after the page size is set and fitted, since this scale is the 100 percent
        // reference for every step of the case.
        const double fit = doc.Settings().ScreenDpm;
        const double virtualWidth = doc.ScrollBox().VirtualWidth();
        int in = 0, out = 0;
        for (const auto& [step, value] : c.Steps) {
            if (step == In)
                doc.ZoomIn(), ++in;
            else if (step == Out)
                doc.ZoomOut(), ++out;
            else
                doc.SetZoomPercent(value);
            if (step == Percent) {
                EXPECT_DOUBLE_EQ(doc.ZoomPercent(), value);
            }
            const double expected = fit * doc.ZoomPercent() / 100;
            // Compared as a ratio because the scale grows about 45 times over 40 steps in, where
            // an absolute tolerance would mean something different at each end.
            ASSERT_NEAR(doc.Settings().ScreenDpm / expected, 1, 1e-5)
                << doc.Settings().ScreenDpm << " at " << doc.ZoomPercent() << " %";
            EXPECT_NEAR(doc.ScrollBox().VirtualWidth() / (virtualWidth * doc.ZoomPercent() / 100), 1, 1e-5);
            // Caches stay within the render bound whatever the zoom.
            EXPECT_LE(doc.Settings().RenderDpm, kMaxDpm);
        }
        // Only balanced runs return to the start. A lone Percent step also has equal counts, both
        // zero, hence the second condition; the mixed case has 17 steps in and 5 out and drops out
        // by its counts.
        if (in == out && c.Steps.front().first != Percent) {
            EXPECT_NEAR(doc.ZoomPercent(), 100, 1e-9);
            EXPECT_NEAR(doc.Settings().ScreenDpm / fit, 1, 1e-5);
            EXPECT_NEAR(doc.ScrollBox().VirtualWidth() / virtualWidth, 1, 1e-5);
            EXPECT_EQ(doc.ScrollBox().X(), 0);
        }
    }
}

TEST(ViewZoomTable, ScreenDpmBeyondTheRenderBoundKeepsCachesBounded)
{
    doctest::RegisterClasses();
    TdtpDocument doc;
    viewtest::ShowDocument(doc, 800, 600);
    doc.SetPageWidth(25.4f);
    doc.SetPageHeight(25.4f);
    doc.SetRenderAtScreenRes(true);
    doc.SetZoomPercent(1000);
    EXPECT_GT(doc.Settings().ScreenDpm, kMaxDpm);
    // The scale on screen may pass the bound, but the render scale has to stop exactly at it, even
    // when rendering at screen resolution is requested.
    EXPECT_EQ(doc.Settings().RenderDpm, kMaxDpm);
    // The view still paints (only its visible rectangle).
    doc.viewport()->repaint();
    SUCCEED();
}

} // namespace
