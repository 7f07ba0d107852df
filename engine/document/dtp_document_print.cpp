// Printing pages through the document's printer, each page centred on the paper and turned when
// it fits larger that way.
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_view.h"
#include "platform/exception.h"

#include <QPainter>
#include <QPrinter>

namespace {

// Clears the print job when printing ends, however it ends.
class TPrintJobScope {
public:
    explicit TPrintJobScope(TdtpDocument& document) : FDocument(document) {}
    ~TPrintJobScope() { FDocument.SetPrintJob(0, 0); }
    TPrintJobScope(const TPrintJobScope&) = delete;
    TPrintJobScope& operator=(const TPrintJobScope&) = delete;

private:
    TdtpDocument& FDocument;
};

} // namespace

QPrinter& TdtpDocument::Printer()
{
    // Made on first use. After SetPrinter with null the next call makes a default printer again.
    if (!FView->Printer)
        FView->Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *FView->Printer;
}

void TdtpDocument::SetPrinter(std::unique_ptr<QPrinter> printer)
{
    FView->Printer = std::move(printer);
}

double TdtpDocument::PrinterDpm() const
{
    switch (FSettings.PrintQuality) {
    case pqLow:
        return 5.905512;
    case pqMedium:
        return 11.811024;
    case pqHigh:
        return 23.622047;
    case pqDevice:
        break;
    }
    return 0;
}

void TdtpDocument::PrintRange(int first, int count)
{
    std::vector<int> indexes;
    // A first of 2 and a count of 3 give pages 2, 3 and 4. Indexes past the end may stay in, as
    // PrintPages skips those without a page.
    for (int i = 0; i < count; ++i)
        indexes.push_back(first + i);
    PrintPages(indexes);
}

void TdtpDocument::PrintPages(const std::vector<int>& indexes)
{
    CheckBusy();
    const int n = int(indexes.size());
    ReportProgress(ptPrint, 0, n, 0);
    QPrinter& printer = Printer();
    QPainter canvas;
    if (!canvas.begin(&printer))
        throw Exception(QStringLiteral("The printer could not be started"));
    // Made only once the painter has begun, so a printer that fails to start leaves the job
    // numbers alone.
    TPrintJobScope job(*this);
    // The paper in the painter's coordinates, whose origin is the printable area's corner.
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    const QRect printable = printer.pageRect(QPrinter::DevicePixel).toRect();
    // With the printable corner 100 dots in from the paper's, the area starts at (-100, -100), so
    // centring is on the whole sheet and not on the part inside the margins.
    const QRect area = QRect(QPoint(0, 0), paper.size()).translated(paper.topLeft() - printable.topLeft());
    for (int k = 0; k < n; ++k) {
        ReportProgress(ptPrint, k + 1, n, double(k) / n);
        if (TdtpPage* page = GetPages(indexes[std::size_t(k)])) {
            page->EnsureLoaded();
            const double pw = page->DocWidth(), ph = page->DocHeight();
            const double aw = area.width(), ah = area.height();
            // Compares the scale that fits upright with the one that fits turned. A 297 x 210 page
            // on a 2100 x 2970 area fits at 7.07 upright and at 10 turned, so it is turned; equal
            // scales stay upright. The size checks keep the divisions from a zero divisor.
            const bool rotate = pw > 0 && ph > 0 && std::min(ah / ph, aw / pw) < std::min(aw / ph, ah / pw);
            SetPrintJob(k + 1, n);
            page->PrintTo(canvas, area, PrinterDpm(), rotate ? 1 : 0, false, false);
        }
        // A new sheet is asked for only between entries, so none follows the last one.
        if (k < n - 1) {
            if (!printer.newPage())
                throw Exception(QStringLiteral("The printer could not start a new page"));
            ReportProgress(ptPrint, k + 1, n, double(k + 1) / n);
        }
    }
    if (!canvas.end())
        throw Exception(QStringLiteral("The printer could not finish the document"));
    ReportProgress(ptPrint, n, n, 1);
}
