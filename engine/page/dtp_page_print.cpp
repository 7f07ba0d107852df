// The page on a canvas: printing in bands, drawing for previews and the thumbnail.
#include "engine/bitmap/dtp_stretch.h"
#include "engine/bitmap/dtp_util.h"
#include "engine/page/dtp_page.h"
#include "engine/page/dtp_page_document.h"
#include "platform/limits.h"
#include "platform/numtext.h"
#include "platform/resample.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

// What stays the same for all bands of one PrintTo call; PrintBands and DrawBand read it and pass
// on only the rectangles and the progress.
struct TPagePrintJob {
    double Dpm = 0;
    int QuarterTurns = 0;
    bool MirrorHorz = false;
    bool MirrorVert = false;
    // The rectangle given to PrintTo, its sides exchanged for a quarter turn.
    QRect Area;
    TdtpRenderInfo Info;
    bool SkipBlank = false;
    TColor32 BlankColor = 0;
};

namespace {

// Source sides beyond this are not printed (no printer resolves them).
constexpr std::int64_t kMaxPrintSide = std::int64_t(1) << 30;

// Computed in 64 bits: sides of up to 2^30 multiply to as much as 2^60.
std::int64_t PixelCount(const QRect& r)
{
    return plat::RectWidth(r) * plat::RectHeight(r);
}

} // namespace

void TdtpPage::PaintTo(QPainter& canvas, const QRect& rect, int quarterTurns, bool mirrorHorz,
                       bool mirrorVert)
{
    PrintTo(canvas, rect, 5.905512, quarterTurns, mirrorHorz, mirrorVert);
}

// Works out where the page goes and how finely to render it, then leaves the drawing to
// PrintBands. Unusable sizes or resolutions end the call without drawing anything.
void TdtpPage::PrintTo(QPainter& canvas, const QRect& rect, double dpm, int quarterTurns, bool mirrorHorz,
                       bool mirrorVert)
{
    EnsureLoaded();
    IdtpPageDocument* doc = PageDocument();
    if (!doc)
        return;
    // Lives until the function returns, so the early returns below also end the printing level.
    TPrintingScope printing(*doc);
    // The page is rendered upright; quarter turns are applied later, to the finished bands.
    StoreAngle(0);
    const double w = DocWidth(), h = DocHeight();
    if (!(w > 0 && h > 0))
        return;

    TPagePrintJob job;
    // Brings any count into 0 to 3, negative ones included: -1 becomes 3 and 5 becomes 1.
    job.QuarterTurns = ((quarterTurns % 4) + 4) % 4;
    job.MirrorHorz = mirrorHorz;
    job.MirrorVert = mirrorVert;
    job.Area = rect;
    // The layout below is done in the page's own orientation: an 800 by 600 rectangle is treated
    // as 600 by 800 with the same top-left corner. DrawBand exchanges the sides back.
    if (job.QuarterTurns == 1 || job.QuarterTurns == 3)
        job.Area.setSize(rect.size().transposed());
    const QRect& d = job.Area;
    if (d.isEmpty())
        return;

    // Device pixels per page unit at which the whole page just fits. A dpm of 0 asks for exactly
    // this resolution, one rendered pixel for each device pixel.
    const double fit = std::min(d.height() / h, d.width() / w);
    if (dpm == 0)
        dpm = fit;
    if (!(dpm > 0 && std::isfinite(dpm)))
        return;
    job.Dpm = dpm;
    const int fw = plat::RoundInt(fit * w), fh = plat::RoundInt(fit * h);
    // Centres the page in the area. A 210 by 297 page in 1000 by 1000 has a fit of about 3.367, so
    // it becomes 707 by 1000 and starts 146 pixels from the left.
    const QRect dest(d.left() + (d.width() - fw) / 2, d.top() + (d.height() - fh) / 2, fw, fh);

    // Kept in 64 bits until the limit has been checked, since the rectangle below needs int sides.
    const std::int64_t sw = plat::Round(dpm * w), sh = plat::Round(dpm * h);
    if (sw <= 0 || sh <= 0 || sw > kMaxPrintSide || sh > kMaxPrintSide)
        return;
    const QRect source(0, 0, int(sw), int(sh));

    const TdtpDocumentSettings& settings = doc->Settings();
    job.Info.Device = dtPrinter;
    // The page colour with alpha 0: bands start out transparent, and Paint lays the opaque page
    // colour over them.
    job.Info.BackColor = plat::Color32(PageColor(), 0);
    job.Info.Dpm = dpm;
    job.Info.StretchFilter = settings.Quality;
    // Later bands can use the caches again, so they are not freed after each one. With
    // dpMemoryOverSpeed they are released once, after the last band.
    job.Info.FreeCacheAfter = false;
    job.Info.ExactDpm = false;
    job.SkipBlank = settings.OptimizedPrinting;
    job.BlankColor = plat::Color32(PageColor());

    PrintBands(canvas, source, dest, 0, 1, job);
    if (settings.Performance == dpMemoryOverSpeed)
        FreeCacheAll();
}

// Halves the source along its longer side until a piece holds at most kMaxBandPixels, cutting the
// destination in the same direction. low and done are the share of the page finished before and
// after this piece; a page cut into four equal levels of halving twice reports 0.25, 0.5, 0.75 and
// 1.
void TdtpPage::PrintBands(QPainter& canvas, const QRect& source, const QRect& dest, double low, double done,
                          const TPagePrintJob& job)
{
    if (PixelCount(source) <= kMaxBandPixels) {
        DrawBand(canvas, source, dest, job);
        // Reported for bands that DrawBand skipped as well, so the progress still reaches 1.
        if (IdtpPageDocument* doc = PageDocument())
            doc->PrintProgress(done);
        return;
    }
    const double middle = (low + done) / 2;
    QRect s1 = source, s2 = source, d1 = dest, d2 = dest;
    if (source.height() < source.width()) {
        s1.setWidth(source.width() / 2);
        // setLeft moves the left edge and leaves the right one in place, so the second half takes
        // the odd pixel: 101 columns split into 50 and 51.
        s2.setLeft(s1.left() + s1.width());
        d1.setWidth(dest.width() / 2);
        d2.setLeft(d1.left() + d1.width());
    } else {
        s1.setHeight(source.height() / 2);
        s2.setTop(s1.top() + s1.height());
        d1.setHeight(dest.height() / 2);
        d2.setTop(d1.top() + d1.height());
    }
    PrintBands(canvas, s1, d1, low, middle, job);
    PrintBands(canvas, s2, d2, middle, done, job);
}

// Renders one band upright, turns and mirrors its pixels, then computes where that band belongs on
// the device. The pixels and the place must undergo the same turn and mirroring, or the bands
// would not join up.
void TdtpPage::DrawBand(QPainter& canvas, const QRect& source, const QRect& dest, const TPagePrintJob& job)
{
    TBitmap32 band(source.width(), source.height());
    band.Clear(job.Info.BackColor);
    // The far edges use left plus width, not right(), so neighbouring bands share exactly the same
    // page coordinate.
    const TFloatRect mm{source.left() / job.Dpm, source.top() / job.Dpm,
                        (source.left() + source.width()) / job.Dpm,
                        (source.top() + source.height()) / job.Dpm};
    PaintToBitmapBanded(*this, band, mm, true, job.Info);
    // A band consisting of nothing but the opaque page colour is not sent to the device, which
    // leaves the canvas there as it was.
    if (job.SkipBlank && AllPixelsEqual(&band, job.BlankColor))
        return;

    switch (job.QuarterTurns) {
    case 1:
        Rotate90(band);
        break;
    case 2:
        Rotate180(band);
        break;
    case 3:
        Rotate270(band);
        break;
    default:
        break;
    }
    // Our bitmaps are top-down: only a vertical mirror flips the band.
    if (job.MirrorHorz)
        FlipHorz(band);
    // Mirroring comes after the turn, so horizontal and vertical here are the device's directions.
    if (job.MirrorVert)
        FlipVert(band);

    // The band's place is mirrored in the page's own orientation; after a quarter turn the device's
    // horizontal is the page's vertical.
    const bool turned = job.QuarterTurns == 1 || job.QuarterTurns == 3;
    const bool placeHorz = turned ? job.MirrorVert : job.MirrorHorz;
    const bool placeVert = turned ? job.MirrorHorz : job.MirrorVert;
    const QRect& d = job.Area;
    // dr and db lie one past the last pixel; QRect's own right() and bottom() would make the
    // mirrored places off by one.
    const int dl = d.left(), dt = d.top(), dr = d.left() + d.width(), db = d.top() + d.height();
    int bl = dest.left(), bt = dest.top();
    const int bw = dest.width(), bh = dest.height();
    // Measures the same distance from the opposite edge: in an area from 0 to 1000, a band at 100
    // that is 200 wide moves to 0 + 1000 - 100 - 200 = 700.
    if (placeHorz)
        bl = dl + dr - bl - bw;
    if (placeVert)
        bt = dt + db - bt - bh;
    QRect target;
    switch (job.QuarterTurns) {
    case 1:
        // The page's top edge goes to the device's left. With an area of 600 by 800 at the origin,
        // the band (0, 0, 300, 400) lands at x 0, y 600 - 0 - 300 = 300, and is 400 wide by 300
        // high.
        target = QRect(dl + bt - dt, dt + dr - bl - bw, bh, bw);
        break;
    case 2:
        target = QRect(dl + dr - bl - bw, dt + db - bt - bh, bw, bh);
        break;
    case 3:
        // The opposite turn: the page's top edge goes to the device's right, so the same band
        // lands at x 800 - 0 - 400 = 400, y 0.
        target = QRect(dl + db - bt - bh, dt + bl - dl, bh, bw);
        break;
    default:
        target = QRect(bl, bt, bw, bh);
        break;
    }
    // Repeated halving can leave a small destination with no pixels for a band.
    if (target.isEmpty())
        return;
    canvas.save();
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
    canvas.drawImage(target, band.OpaqueImage(band.BoundsRect()));
    canvas.restore();
}

// dpm does not decide the size of the bitmap. RenderForCanvas uses it as an upper limit for the
// render information, while the bitmap gets the screen resolution from the settings.
void TdtpPage::DrawToCanvas(QPainter& canvas, const QRect& rect, double dpm, bool fit)
{
    const IdtpPageDocument* doc = PageDocument();
    RenderForCanvas(canvas, rect, dpm, fit, doc ? doc->Settings().ScreenDpm : kDefaultDpm);
}

// Renders the whole page into one bitmap of bitmapDpm pixels per page unit, then places it on the
// canvas. With fit it is scaled and centred in rect; otherwise only rect's top-left corner
// matters.
void TdtpPage::RenderForCanvas(QPainter& canvas, const QRect& rect, double dpm, bool fit, double bitmapDpm)
{
    EnsureLoaded();
    IdtpPageDocument* doc = PageDocument();
    if (!doc)
        return;
    TPrintingScope printing(*doc);
    const TdtpDocumentSettings& settings = doc->Settings();
    TdtpRenderInfo info;
    info.Device = dtPrinter;
    info.BackColor = plat::Color32(PageColor(), 0);
    info.Dpm = std::min(settings.RenderDpm, dpm);
    info.StretchFilter = settings.Quality;
    doc->SetDevice(dtPrinter);

    const double w = DocWidth(), h = DocHeight();
    if (!(w > 0 && h > 0 && bitmapDpm > 0 && std::isfinite(bitmapDpm)))
        return;
    // Held under the pixel cap by lowering the resolution.
    const double cap = std::sqrt(double(plat::kMaxPixels) / (w * h));
    // The bitmap takes about bitmapDpm squared times w times h pixels; cap is that equation solved
    // for the pixel limit.
    bitmapDpm = std::min(bitmapDpm, cap);
    const int bw = std::max(1, plat::RoundInt(bitmapDpm * w));
    const int bh = std::max(1, plat::RoundInt(bitmapDpm * h));
    // Rounding the sides up can still pass the limit that cap was computed from, so the real sides
    // are tested too.
    if (!plat::PixelCountAllowed(bw, bh))
        return;
    TBitmap32 bitmap(bw, bh);
    bitmap.Clear(info.BackColor);
    PaintToBitmapBanded(*this, bitmap, {0, 0, w, h}, true, info);

    QRect target(rect.topLeft(), QSize(bw, bh));
    if (fit) {
        const double scale = std::min(double(rect.height()) / bh, double(rect.width()) / bw);
        const int dw = plat::RoundInt(bw * scale), dh = plat::RoundInt(bh * scale);
        target = QRect(rect.left() + (rect.width() - dw) / 2, rect.top() + (rect.height() - dh) / 2, dw, dh);
    }
    if (target.isEmpty())
        return;
    canvas.save();
    // A reduction is filtered here first and then drawn one to one, because QPainter's smooth
    // scaling is bilinear and passes over source pixels when reducing strongly. Enlargements are
    // left to QPainter.
    if (std::int64_t(target.width()) * target.height() < bitmap.PixelCount()) {
        TBitmap32 reduced(target.width(), target.height());
        StretchBitmap(reduced, reduced.BoundsRect(), bitmap, bitmap.BoundsRect(), plat::kFilterLinear, false);
        canvas.drawImage(target.topLeft(), reduced.OpaqueImage(reduced.BoundsRect()));
    } else {
        canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
        canvas.drawImage(target, bitmap.OpaqueImage(bitmap.BoundsRect()));
    }
    canvas.restore();
}

// Returns the kept thumbnail until it is marked dirty. The page owns the bitmap, and a call that
// rebuilds it destroys the previous one, so callers must not hold on to the pointer.
const TBitmap32* TdtpPage::GetThumbnail()
{
    if (FThumbnail && !FThumbnailDirty)
        return FThumbnail.get();
    FThumbnail.reset();
    IdtpPageDocument* doc = PageDocument();
    // Cleared before loading and rendering, so a mark set while they run survives and causes a
    // rebuild on the next call.
    FThumbnailDirty = false;
    if (!doc)
        return nullptr;
    // The render below reads the page; its size is known only after that.
    EnsureLoaded();
    const TdtpDocumentSettings& settings = doc->Settings();
    const int tw = std::clamp(settings.ThumbnailWidth, 1, kMaxThumbnailSize);
    const int th = std::clamp(settings.ThumbnailHeight, 1, kMaxThumbnailSize);
    auto thumb = std::make_unique<TBitmap32>(tw, th);
    thumb->Clear(plat::Color32(settings.Color));
    const double w = DocWidth(), h = DocHeight();
    if (w > 0 && h > 0) {
        // Leaves a pixel on each side for the frame. A thumbnail only 1 or 2 pixels wide or high
        // has no inside and gets no page picture.
        const QRect inner(1, 1, tw - 2, th - 2);
        // Rendered a few times finer than the thumbnail, not at the screen's zoom: a zoomed-in view
        // would otherwise render the whole page at that zoom only to reduce it.
        const double thumbScale = std::max(0.0, std::min(inner.height() / h, inner.width() / w));
        // The lower bound keeps the page's longer side at one pixel or more; the screen resolution
        // is the upper bound.
        const double bitmapDpm =
            std::min(settings.ScreenDpm, std::max(thumbScale * kThumbnailOversampling, 1 / std::max(w, h)));
        if (!inner.isEmpty()) {
            QImage view = thumb->ImageView();
            // This painter ends with the block, before the frame is written straight into the same
            // pixels.
            QPainter canvas(&view);
            RenderForCanvas(canvas, inner, 5.905512, true, bitmapDpm);
        }
        const double scale = std::min(th / h, tw / w);
        const int fw = plat::RoundInt(scale * w), fh = plat::RoundInt(scale * h);
        const QRect frame((tw - fw) / 2, (th - fh) / 2, fw, fh);
        constexpr TColor32 black = 0xFF000000u;
        thumb->FillRect(QRect(frame.left(), frame.top(), frame.width(), 1), black);
        thumb->FillRect(QRect(frame.left(), frame.bottom(), frame.width(), 1), black);
        thumb->FillRect(QRect(frame.left(), frame.top(), 1, frame.height()), black);
        thumb->FillRect(QRect(frame.right(), frame.top(), 1, frame.height()), black);
    }
    FThumbnail = std::move(thumb);
    return FThumbnail.get();
}
