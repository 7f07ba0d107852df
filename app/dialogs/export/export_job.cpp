/*
 * Runs one export from the shared job: procExport() renders the current page, turns it grey if
 * asked, and writes it as a PDF or through the image filer. The callers fill ExportJob() first,
 * since the path, the format and the pixel size are all read from it. Helpers report trouble by
 * raising; procExport() catches that and turns it into ExportFailed. Progress goes to an optional
 * sink in fixed steps, so the bars mark stages passed and not work measured.
 */
#include "app/dialogs/export/export_job.h"

#include "app/dialogs/export/pdf_output.h"
#include "app/services/main_window_link.h"
#include "app/services/outside_world.h"
#include "app/services/small_services.h"
#include "engine/document/dtp_document.h"
#include "engine/page/dtp_page.h"
#include "engine/raster/dtp_image_filer.h"
#include "engine/raster/grey_bitmap.h"
#include "platform/bitmap32.h"
#include "platform/exception.h"
#include "platform/limits.h"
#include "platform/numtext.h"
#include "platform/save_file.h"

#include <QFileInfo>
#include <QProgressBar>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// Both bars at once, for a sink that may be absent.
class TProgressSteps {
public:
    explicit TProgressSteps(IExportProgress* sink) : FSink(sink) {}
    void Convertion(int value)
    {
        if (FSink)
            FSink->SetConvertion(value);
    }
    void Both(int convertion, int pro)
    {
        Convertion(convertion);
        if (FSink)
            FSink->SetPro(pro);
    }

private:
    IExportProgress* FSink;
};

// Null when there is no main window or it has no document, so callers test the result before use.
TdtpDocument* MainDocument()
{
    svc::IMainWindow* main = svc::frmMain();
    return main ? main->FDocument() : nullptr;
}

// The current page fitted into the job's size; sizes that cannot be rendered raise before anything
// is allocated.
std::unique_ptr<TBitmap32> RenderCurrentPage(const TExportJob& job, TDeviceType device)
{
    TdtpDocument* document = MainDocument();
    TdtpPage* page = document ? document->GetCurrentPage() : nullptr;
    if (!page)
        throw Exception(QStringLiteral("There is no page to export"));
    // The rounded size is what gets checked: a width of 0.5 rounds to 0 and is refused. The casts
    // to int below come only after PixelCountAllowed() has accepted the size.
    const std::int64_t width = plat::Round(job.ExportWidth), height = plat::Round(job.ExportHeight);
    if (width <= 0 || height <= 0 || !plat::PixelCountAllowed(width, height))
        throw Exception(
            QStringLiteral("A picture of %1 x %2 pixels cannot be exported").arg(width).arg(height));
    std::unique_ptr<TBitmap32> bitmap = page->CreateRenderedBitmap(int(width), int(height), device, 0);
    if (!bitmap)
        throw Exception(QStringLiteral("The page cannot be rendered"));
    return bitmap;
}

// Opaque shades of grey of the same size: R = G = B = the grey level.
void ToOpaqueGrey(TBitmap32& bitmap)
{
    for (int y = 0; y < bitmap.Height(); ++y) {
        TColor32* row = bitmap.ScanLine(y);
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor32 c = row[x];
            const TColor32 g =
                TColor32(GreyLevel(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF)));
            // The source alpha is dropped: a level of 0x80 gives 0xFF808080 whatever the pixel's
            // transparency was.
            row[x] = 0xFF000000u | (g << 16) | (g << 8) | g;
        }
    }
}

// Writes through a temporary file; content of no byte is a failure and replaces nothing.
void SaveNonEmpty(const QString& file, const std::function<void(plat::Stream&)>& writer)
{
    plat::SaveFileAtomically(file, [&](plat::Stream& stream) {
        writer(stream);
        // Raised while SaveFileAtomically() is still running the callback, so the empty result
        // counts as a failed write.
        if (stream.Size() == 0)
            throw ERasterError(QStringLiteral("Nothing was written to \"%1\"").arg(file));
    });
}

// The size a PDF page needs, taken from the render resolution and not from ExportDotsPerInch():
// 1200 pixels at 300 dpi are 4 inches. The negated test also refuses a NaN resolution, which a
// plain dpi <= 0 would let through.
QSizeF PictureInches(const TExportJob& job)
{
    TdtpDocument* document = MainDocument();
    const double dpi = document ? document->RenderDPI() : 0;
    if (!(dpi > 0))
        throw Exception(QStringLiteral("The document has no render resolution"));
    return {job.ExportWidth / dpi, job.ExportHeight / dpi};
}

} // namespace

// Page widths are in millimetres, hence 25.4: a page 50.8 wide is 2 inches, so 600 pixels give 300
// dpi. A zero page width or a result that is not finite comes back as 0 too.
double ExportDotsPerInch(const TExportJob& job)
{
    TdtpDocument* document = MainDocument();
    const TdtpPage* page = document ? document->GetCurrentPage() : nullptr;
    const double inches = page ? page->DocWidth() / 25.4 : 0;
    const double dpi = inches > 0 ? job.ExportWidth / inches : 0;
    return std::isfinite(dpi) && dpi > 0 ? dpi : 0;
}

TExportJob& ExportJob()
{
    static TExportJob job;
    return job;
}

TExportProgressBars::TExportProgressBars(QProgressBar* convertion, QProgressBar* pro)
    : FConvertion(convertion), FPro(pro)
{
}

void TExportProgressBars::SetConvertion(int value)
{
    if (FConvertion)
        FConvertion->setValue(value);
}

void TExportProgressBars::SetPro(int value)
{
    if (FPro)
        FPro->setValue(value);
}

QString ExportFilePath()
{
    const TExportJob& job = ExportJob();
    return job.ExportFolder + '/' + job.ExportFileName + '.' + job.ExportFormat;
}

bool MayWriteExportFile()
{
    // A folder in the way is no file to lose: the export then fails and says so.
    const QFileInfo target(ExportFilePath());
    return !target.exists() || target.isDir() ||
           svc::MessageBox(svc::TMsgKind::Confirmation,
                           QStringLiteral("The file already Exists! Do you want to overwrite?"),
                           svc::TMsgButtons::YesNoDefaultNo) == svc::mrYes;
}

void procExport(const TExportOptions& options, IExportProgress* progress)
{
    TExportJob& job = ExportJob();
    // Cleared before anything can fail, so a failure of the previous export does not stick.
    job.ExportFailed = 0;
    TProgressSteps bars(progress);
    bars.Both(0, 25);
    const svc::TWaitCursor cursor;
    bars.Both(10, 35);
    const QString file = ExportFilePath();
    const QString format = job.ExportFormat.toUpper();
    try {
        // Grey wins over transparency: with both asked for, the page is rendered for dtPrinter.
        std::unique_ptr<TBitmap32> bitmap =
            RenderCurrentPage(job, options.Transparent && !options.Greyscale ? dtTransparent : dtPrinter);
        // Filled only for a grey BMP; whether it is empty decides below which writer runs. A BMP
        // that BitmapToGrayscale() refuses falls back to the grey picture and the filer.
        QByteArray greyBmp;
        if (options.Greyscale) {
            // BMP takes the 8-bit grey file itself; the other formats an opaque grey picture.
            if (format != QLatin1String("BMP") || !BitmapToGrayscale(*bitmap, greyBmp))
                ToOpaqueGrey(*bitmap);
        }
        TdtpImageFiler filer;
        bars.Both(20, 45);
        filer.SetFileName(file);
        filer.SetResolution(ExportDotsPerInch(job));
        bars.Convertion(30);
        // Events run during this pause, so the document may change. The pixels, the path and the
        // format are already fixed by now, but PictureInches() still reads the document
        // afterwards.
        svc::DelayMs(500);
        bars.Both(45, 55);
        if (format == QLatin1String("PDF"))
            SavePDF(file, *bitmap, PictureInches(job));
        else if (!greyBmp.isEmpty())
            SaveNonEmpty(file, [&](plat::Stream& stream) { stream.Write(greyBmp); });
        else
            SaveNonEmpty(file, [&](plat::Stream& stream) {
                // The filer writes into the stream of the temporary file, so the target is
                // replaced only once the writing has succeeded.
                filer.SetStream(&stream);
                filer.SaveBitmap(bitmap.get());
            });
    } catch (const std::exception&) {
        // The flag is the only sign of failure. The bars still run on to their last values, so a
        // caller must read ExportFailed and not the progress.
        job.ExportFailed = 1;
    }
    bars.Both(90, 65);
    svc::DelayMs(200);
    bars.Both(100, 70);
}
