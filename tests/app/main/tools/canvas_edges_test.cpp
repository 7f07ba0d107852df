// Shapes placed by click across the sheet's edges and wholly beside it, then left by a click on the
// grey around the sheet: the canvas shows each of them whole.
#include "engine/document/dtp_view_overlay.h"
#include "engine/page/dtp_page.h"
#include "tests/app/main/tools/tools_test_support.h"
#include "tests/support/test_support.h"

#include <QAction>
#include <QImage>
#include <QTest>

namespace {

class CanvasEdgesTest : public toolstest::ToolsTest {
protected:
    QPoint Client(QPointF mm) { return Doc().GetCurrentPage()->ShapeToScreen(mm).toPoint(); }

private:
    // Several render threads: every repaint is split into bands.
    testsupport::TTaskThreadsScope FThreads{4};
};

TEST_F(CanvasEdgesTest, ShapesAcrossAndBesideTheSheetStayWholeWhenLeft)
{
    Form->show();
    Pump();
    TdtpDocument& doc = Doc();
    ASSERT_NE(doc.GetCurrentPage(), nullptr);
    doc.ZoomToPage();
    for (int i = 0; i < 4; ++i)
        doc.ZoomOut();
    Pump();
    const float w = doc.GetCurrentPage()->DocWidth(), h = doc.GetCurrentPage()->DocHeight();
    const struct {
        const char* Command;
        QPointF TopLeft;
        QPointF Beyond; // a point of the shape off the sheet
    } placements[] = {
        {"mnuRectangle", {w / 3, h - 12}, {w / 3 + 20, h + 10}}, // across the lower edge
        {"mnuEllipse", {w - 15, h / 3}, {w + 12, h / 3 + 15}},   // across the right edge
        {"mnuStar", {w + 15, h / 2}, {w + 35, h / 2 + 17}},      // wholly beside the sheet
    };
    QWidget* canvas = doc.viewport();
    const QRgb grey = doc.Overlay().View().pixel(Client({w + 60, h + 25}));
    for (const auto& p : placements) {
        SCOPED_TRACE(p.Command);
        Form->Action(QString::fromLatin1(p.Command))->trigger();
        QTest::mouseClick(canvas, Qt::LeftButton, {}, Client(p.TopLeft));
        Pump();
        ASSERT_EQ(doc.GetSelectionCount(), 1);
        // Leaving it: a click on the grey beyond the sheet.
        QTest::mouseClick(canvas, Qt::LeftButton, {}, Client({w + 60, h + 25}));
        Pump();
        EXPECT_EQ(doc.GetSelectionCount(), 0);
        EXPECT_NE(doc.Overlay().View().pixel(Client(p.Beyond)), grey);
    }
    // What the canvas shows is what a whole repaint gives.
    const QImage shown = doc.Overlay().View().copy();
    doc.Overlay().InvalidateAll();
    canvas->repaint();
    EXPECT_EQ(doc.Overlay().View(), shown);
    Form->grab().save(testsupport::OutputDir() + "/canvas_shapes_beyond_the_sheet.png");
}

} // namespace
