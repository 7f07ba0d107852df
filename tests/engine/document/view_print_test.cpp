// Printing through the document's printer into PDF files, progress reports, printers that cannot
// start, and the rulers the view drives.
#include "engine/view/rs_ruler.h"
#include "engine/view/rs_ruler_corner.h"
#include "platform/exception.h"
#include "tests/engine/document/view_test_support.h"
#include "tests/support/test_support.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <tuple>

namespace {

// Prints documents to PDF files in a temporary directory and reads the bytes back, then checks the
// rulers attached to the view. The print tests hand the document a freshly built printer, start a
// job and judge it by the pages found in the file, the progress tuples collected, or the exception
// raised. The ruler tests instead attach rulers, scroll and move the mouse, and compare offsets in
// page millimetres.
class ViewPrint : public doctest::DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        ASSERT_TRUE(Dir.isValid());
    }

    // A printer writing an A4 portrait PDF file.
    std::unique_ptr<QPrinter> PdfPrinter(const QString& path)
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(QPageLayout::Portrait);
        // Comes after construction because the HighResolution mode chooses a resolution of its
        // own, which this replaces.
        printer->setResolution(150);
        return printer;
    }

    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so its page count is 0 and the caller's
        // expectation fails.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Page objects of a PDF file ("/Type /Page", not the "/Type /Pages" tree).
    static int PdfPageCount(const QByteArray& pdf)
    {
        // The lookahead refuses a letter after "Page": "/Type /Pages" fails on its "s", while
        // "/Type/Page/Parent" counts.
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
        return int(QString::fromLatin1(pdf).count(page));
    }

    // Deletes its folder when the fixture is destroyed, so each test starts with an empty one.
    QTemporaryDir Dir;
};

TEST_F(ViewPrint, TwoPagesMakeATwoPageA4File)
{
    Page(0).AddShape(doctest::MakeRect(20, 20, 0xFFFF0000u));
    Doc->AddPage();
    Page(1).AddShape(doctest::MakeRect(40, 60, 0xFF00FF00u));
    const QString path = Dir.filePath("two.pdf");
    Doc->SetPrinter(PdfPrinter(path));
    std::vector<std::tuple<int, int, double>> progress;
    // The callback holds references to locals of this test, so no job may report after the body
    // returns.
    Doc->OnProgress = [&](TdtpDocument*, TdtpProgressType type, int count, int total, double percent) {
        EXPECT_EQ(type, ptPrint);
        progress.emplace_back(count, total, percent);
    };

    Doc->PrintAll();

    const QByteArray pdf = ReadFile(path);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(PdfPageCount(pdf), 2);
    // A4 in points.
    static const QRegularExpression a4(QStringLiteral("/MediaBox \\[0 0 595(\\.0*)? 842(\\.0*)?\\]"));
    // 210 by 297 mm is 595.28 by 841.89 points, matched here as 595 by 842. Two hits mean that
    // both pages carry their own box.
    EXPECT_EQ(QString::fromLatin1(pdf).count(a4), 2);
    // Keeps a copy that outlives the temporary directory.
    QFile::copy(path, testsupport::OutputDir() + "/document_print.pdf");

    // Fatal, because front(), back() and index 1 below need entries to exist.
    ASSERT_GE(progress.size(), 4u);
    EXPECT_EQ(progress.front(), std::make_tuple(0, 2, 0.0));
    // The count goes up before the percentage: page 1 of 2 is first reported at 0.0, then at 1/2 =
    // 0.5 once it is done. These fractions are exact in binary, so comparing tuples with == works.
    EXPECT_EQ(progress[1], std::make_tuple(1, 2, 0.0));
    EXPECT_NE(std::find(progress.begin(), progress.end(), std::make_tuple(1, 2, 0.5)), progress.end());
    EXPECT_EQ(progress.back(), std::make_tuple(2, 2, 1.0));
    for (const auto& [count, total, percent] : progress) {
        EXPECT_GE(percent, 0);
        EXPECT_LE(percent, 1);
    }
    EXPECT_FALSE(Doc->IsPrinting());
}

TEST_F(ViewPrint, RangesSkipIndexesWithoutAPage)
{
    Doc->AddPage();
    const QString path = Dir.filePath("range.pdf");
    Doc->SetPrinter(PdfPrinter(path));
    // Page 1 and a missing page: the missing one leaves its sheet empty.
    Doc->PrintRange(1, 2);
    EXPECT_EQ(PdfPageCount(ReadFile(path)), 2);
    // The second job writes to the same path, so a count of 1 also shows that the earlier two-page
    // file was replaced.
    Doc->SetPrinter(PdfPrinter(path));
    Doc->PrintPages({0});
    EXPECT_EQ(PdfPageCount(ReadFile(path)), 1);
}

TEST_F(ViewPrint, APrinterThatCannotStartRaises)
{
    // The parent folders do not exist, so the output file cannot be created.
    Doc->SetPrinter(PdfPrinter(Dir.filePath("missing/folder/out.pdf")));
    int reports = 0;
    Doc->OnProgress = [&](TdtpDocument*, TdtpProgressType, int, int, double percent) {
        ++reports;
        EXPECT_LT(percent, 1);
    };
    EXPECT_THROW(Doc->PrintAll(), Exception);
    // Only the opening report arrives; the exception comes before any report of completion.
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(Doc->IsPrinting());
    EXPECT_FALSE(QFile::exists(Dir.filePath("missing/folder/out.pdf")));
}

TEST_F(ViewPrint, PrinterResolutionFollowsTheQuality)
{
    // The first three values equal 150, 300 and 600 divided by 25.4, rounded to six decimals.
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so a full-precision quotient
    // would not match.
    const std::pair<TPrintQualityType, double> cases[] = {
        {pqLow, 5.905512}, {pqMedium, 11.811024}, {pqHigh, 23.622047}, {pqDevice, 0}};
    for (const auto& [quality, dpm] : cases) {
        Doc->SetPrintQuality(quality);
        EXPECT_DOUBLE_EQ(Doc->PrinterDpm(), dpm);
    }
}

TEST_F(ViewPrint, RulersFollowTheViewAndTheMouse)
{
    viewtest::ShowDocument(*Doc, 800, 600);
    Doc->SetZoomPercent(200);
    TRsRuler top, left;
    left.SetDirection(rdLeft);
    TRsRulerCorner corner;
    left.SetHairLine(true);
    top.SetHairLine(true);
    Doc->SetRulerTop(&top);
    Doc->SetRulerLeft(&left);
    Doc->SetRulerCorner(&corner);
    const double dpm = Doc->Settings().ScreenDpm;
    // The page starts 10 pixels into the view at the fitted zoom, 20 at twice that.
    EXPECT_NEAR(top.Offset(), -20 / dpm, 1e-6);
    // Negative because the view begins before the page does: scroll position 0 minus the 20 pixel
    // margin, divided by dpm.
    EXPECT_NEAR(left.Offset(), -20 / dpm, 1e-6);
    EXPECT_DOUBLE_EQ(top.ScreenDpm(), dpm);
    EXPECT_EQ(top.Units(), ruMilli);
    EXPECT_EQ(corner.UnitText(), "mm");

    // ScrollBy writes the moves made back into its arguments, so it needs variables rather than
    // literals.
    int dx = 300, dy = 120;
    Doc->ScrollBy(dx, dy);
    EXPECT_NEAR(top.Offset(), (300 - 20) / dpm, 1e-6);
    EXPECT_NEAR(left.Offset(), (120 - 20) / dpm, 1e-6);

    Doc->SetRulerUnits(ruCenti);
    EXPECT_EQ(top.Units(), ruCenti);
    EXPECT_EQ(corner.UnitText(), "cm");
    // Offsets stay in millimetres of the page.
    EXPECT_NEAR(top.Offset(), (300 - 20) / dpm, 1e-6);

    Doc->ViewMouseMove(QPoint(123, 45), false, nullptr);
    // The top ruler takes the mouse's x and the left ruler its y, both in view pixels.
    EXPECT_EQ(top.HairLinePos(), 123);
    EXPECT_EQ(left.HairLinePos(), 45);
}

TEST_F(ViewPrint, ARulerThatGoesAwayIsForgotten)
{
    auto ruler = std::make_unique<TRsRuler>();
    Doc->SetRulerTop(ruler.get());
    ruler.reset();
    // The ruler was destroyed without being detached first, so the document must have cleared its
    // own pointer.
    EXPECT_EQ(Doc->RulerTop(), nullptr);
    int dx = 0, dy = 50;
    // No expectation follows: scrolling and moving the mouse would reach a dangling ruler pointer
    // if one were still held.
    Doc->ScrollBy(dx, dy);
    Doc->ViewMouseMove(QPoint(1, 1), false, nullptr);
}

} // namespace
