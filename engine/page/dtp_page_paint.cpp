// The page as the bottom layer of every render: page colour, background picture and the screen-only
// helpers (checkerboard, grid, dots, margin frame, border and drop shadow).
#include "engine/page/dtp_page.h"
#include "engine/page/dtp_page_document.h"
#include "engine/resource/dtp_resource.h"
#include "platform/exception.h"
#include "platform/numtext.h"
#include "platform/raster_stipple.h"
#include "platform/resample.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Alpha is the top byte of a TColor32, so 0xFF in front makes these colours fully opaque.
constexpr TColor32 kOpaqueBlack = 0xFF000000u;
constexpr TColor32 kPatternGrey = 0xFFB0B0B0u;
constexpr TColor32 kOpaqueWhite = 0xFFFFFFFFu;
// Grid lines and dots closer than this many pixels would only grey the page (and cost a loop each).
constexpr double kMinHelperPitch = 2;
// 4194304 pixels; PaintHelpers leaves out a margin frame whose width or height reaches it.
constexpr int kMaxFrameSide = 1 << 22;

// Rounds to a pixel and clamps to plus or minus 2^30 while the value is still 64 bits wide. A page
// zoomed far beyond the bitmap therefore ends at that limit instead of wrapping round in the
// conversion to int.
int RoundCoord(double v)
{
    return int(std::clamp<std::int64_t>(plat::Round(v), -(1 << 30), 1 << 30));
}

// Page edges, grid lines, dots and margins are all placed through this one rounding, so marks at
// the same page position land on the same pixel.
QPoint MapPoint(const plat::RasterMatrix& m, double x, double y)
{
    const plat::PointD p = m.Map({x, y});
    return {RoundCoord(p.x), RoundCoord(p.y)};
}

// The rectangle from p (included) to q (excluded).
QRect Span(QPoint p, QPoint q)
{
    // QRect's corner constructor takes both corners as included, hence the minus one: Span from
    // (0, 0) to (10, 5) is 10 by 5 pixels. Two rectangles that share a mapped edge then touch
    // without overlapping.
    return QRect(p, QPoint(q.x() - 1, q.y() - 1));
}

// The plain per-channel mean of the picture: what a tile smaller than a pixel looks like.
TColor32 AverageColor(const TBitmap32& bitmap)
{
    // The sums need 64 bits: at 255 a pixel, 32 bits would overflow after about 16.8 million
    // pixels.
    std::uint64_t sum[4] = {0, 0, 0, 0};
    const TColor32* p = bitmap.Bits();
    const std::int64_t n = bitmap.PixelCount();
    for (std::int64_t i = 0; i < n; ++i)
        for (int c = 0; c < 4; ++c)
            sum[c] += (p[i] >> (8 * c)) & 0xFF;
    TColor32 result = 0;
    // Adding half of n before dividing rounds to the nearest value: a sum of 3 over 2 pixels gives
    // (3 + 1) / 2 = 2. A picture without pixels gives 0 in each channel.
    for (int c = 0; c < 4; ++c)
        result |= TColor32(n ? (sum[c] + std::uint64_t(n) / 2) / std::uint64_t(n) : 0) << (8 * c);
    return result;
}

void BlendRect(TBitmap32& bitmap, const QRect& rect, TColor32 color)
{
    // Clipping first keeps every row and column index inside the bitmap. When nothing overlaps,
    // the intersection is empty and neither loop runs.
    const QRect r = rect.intersected(bitmap.ClipRect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        TColor32* row = bitmap.ScanLine(y);
        for (int x = r.left(); x <= r.right(); ++x)
            row[x] = plat::MergePixel(color, row[x]);
    }
}

// Whole multiples k of pitch (from first to last) whose pixel lies inside [low, high].
void VisibleRange(double origin, double pitch, int low, int high, std::int64_t& first, std::int64_t& last)
{
    // The caller passes in the full range and it is only narrowed here. The spare pixel and the
    // outward rounding allow for coordinates being rounded later. With origin 10, pitch 20 and
    // pixels 100 to 200, first becomes floor(89 / 20) = 4 and last ceil(191 / 20) = 10, that is
    // positions 90 to 210, so callers still have to cope with marks just outside. A range that
    // ends up with first above last draws nothing.
    first = std::max<std::int64_t>(first, std::int64_t(std::floor((low - 1 - origin) / pitch)));
    last = std::min<std::int64_t>(last, std::int64_t(std::ceil((high + 1 - origin) / pitch)));
}

} // namespace

// Only the top-left and bottom-right corners are mapped, which describes the page as long as the
// mapping does not rotate it.
QRect TdtpPage::MappedPageRect() const
{
    const plat::RasterMatrix& m = RenderMapping();
    return Span(MapPoint(m, 0, 0), MapPoint(m, DocWidth(), DocHeight()));
}

bool TdtpPage::HasBackgroundPicture() const
{
    TdtpBitmapResource* background = const_cast<TdtpPage*>(this)->EffectiveBackground();
    return background && !background->IsEmpty();
}

// Has to run before the rpComposite passes: Paint then reads FBackgroundShown from here and leaves
// FPaintedRect as set here.
void TdtpPage::PrepareRender(const TdtpRenderInfo& info)
{
    (void)info;
    FPaintedRect = MappedPageRect();
    FBackgroundShown = HasBackgroundPicture();
}

bool TdtpPage::CompositesInParallel() const
{
    // The document's paint hooks belong to the application's thread; the background picture is
    // read under the resources' lock, which that thread may hold.
    const IdtpPageDocument* doc = PageDocument();
    if (doc && (doc->HasPaintBackground() || doc->HasPaintForeground()))
        return false;
    return !HasBackgroundPicture();
}

// The order is the stacking order: page colour or checkerboard, then the picture, then the
// application's background hook, then the screen helpers. Each step covers what came before it.
void TdtpPage::Paint(TBitmap32& bitmap, const TdtpRenderInfo& info)
{
    IdtpPageDocument* doc = PageDocument();
    const QRect page = MappedPageRect();
    // Bands of a composite pass may run at the same time, so they must not write this shared
    // member; PrepareRender has already set it.
    if (info.Pass != rpComposite)
        FPaintedRect = page;
    const TdtpHelperMethodType helper = doc ? doc->Settings().HelperMethod : hmNone;
    const bool screen = info.Device == dtScreen;

    // On screen the checkerboard takes the place of both the page colour and the background
    // picture.
    if (screen && helper == hmPattern) {
        // Checkerboard anchored at the page's top-left pixel, grey first.
        const QRect r = page.intersected(bitmap.ClipRect());
        for (int y = r.top(); y <= r.bottom(); ++y) {
            TColor32* row = bitmap.ScanLine(y);
            // Squares are counted from the page's corner, not the bitmap's, so they join up
            // between bands and scroll with the page. Offsets 0 to 7 give index 0 and 8 to 15 give
            // index 1; an even sum of cx and cy is grey, an odd one white.
            const int cy = plat::FloorDiv(y - page.top(), 8);
            for (int x = r.left(); x <= r.right(); ++x) {
                const int cx = int(plat::FloorDiv(x - page.left(), 8));
                row[x] = ((cx + cy) & 1) ? kOpaqueWhite : kPatternGrey;
            }
        }
    } else {
        // A transparent render gets no page colour, so whatever the bitmap held shows around and
        // through the picture.
        if (info.Device != dtTransparent)
            bitmap.FillRect(page, plat::Color32(PageColor()));
        // Bands composite only pages without a picture (its resource is not touched there).
        if (info.Pass != rpComposite || FBackgroundShown)
            PaintBackgroundPicture(bitmap, page, info);
    }

    if (doc && doc->HasPaintBackground() && !bitmap.Empty()) {
        // QPainter writes alpha itself: no alpha toggling around the hook.
        QImage view = bitmap.ImageView();
        // The hook draws through this view into the bitmap's pixels. QPainter knows nothing of the
        // bitmap's own clip, so the clip is repeated on the canvas.
        QPainter canvas(&view);
        if (bitmap.ClipRect() != bitmap.BoundsRect())
            canvas.setClipRect(bitmap.ClipRect());
        doc->PaintBackground(canvas, page);
    }

    if (screen)
        PaintHelpers(bitmap, page);
}

// Stretches the picture once over the page, or repeats it from the page's top-left corner. Tiles
// smaller than a pixel are replaced by one blended average colour.
void TdtpPage::PaintBackgroundPicture(TBitmap32& bitmap, const QRect& page, const TdtpRenderInfo& info)
{
    TdtpBitmapResource* resource = EffectiveBackground();
    if (!resource || page.isEmpty())
        return;
    // Held until the function returns, because the tiles below keep reading the picture that the
    // resource owns.
    TResourceAccess access(*resource);
    const TBitmap32* picture = nullptr;
    try {
        picture = resource->Bitmap();
    } catch (const Exception&) {
        // A picture that cannot be decoded is not drawn; the page still is.
    }
    if (!picture || picture->Empty())
        return;
    if (!BackgroundTiled()) {
        plat::Resample(bitmap, page, *picture, picture->BoundsRect(), info.StretchFilter, true);
        return;
    }
    const plat::RasterMatrix& m = RenderMapping();
    // One tile is the picture at 150 dpi, in bitmap pixels.
    const double tw = picture->Width() / kPixelDpm * m.a;
    // A picture 300 pixels wide is 50.8 mm at that resolution, so at 2 pixels a millimetre tw is
    // 101.6. The sizes stay fractional here; rounding them now would let the error grow with every
    // column.
    const double th = picture->Height() / kPixelDpm * m.d;
    // Written as a negation so that NaN also ends up here. Finite sizes below one pixel get the
    // average colour, since looping over such tiles could take an enormous number of steps;
    // infinite or NaN sizes draw nothing.
    if (!(tw >= 1 && th >= 1)) {
        if (std::isfinite(tw) && std::isfinite(th))
            BlendRect(bitmap, page, AverageColor(*picture));
        return;
    }
    const QRect visible = page.intersected(bitmap.ClipRect());
    if (visible.isEmpty())
        return;
    // Rounding up may add a tile past the edge: 250 pixels at 100 a tile gives columns 0 to 3, and
    // column 3, which starts at 300, is dropped by the isEmpty test below.
    std::int64_t col0 = 0, col1 = std::int64_t(std::ceil(page.width() / tw));
    std::int64_t row0 = 0, row1 = std::int64_t(std::ceil(page.height() / th));
    VisibleRange(page.left(), tw, visible.left(), visible.right(), col0, col1);
    VisibleRange(page.top(), th, visible.top(), visible.bottom(), row0, row1);
    for (std::int64_t row = row0; row <= row1; ++row) {
        for (std::int64_t col = col0; col <= col1; ++col) {
            const double x = page.left() + col * tw, y = page.top() + row * th;
            // Both edges are rounded from exact positions, so a tile ends where the next begins.
            // With tw 100.4 the edges are 0, 100, 201 and 301: widths differ by a pixel, but no
            // gap or overlap appears.
            const QRect tile = Span({RoundCoord(x), RoundCoord(y)}, {RoundCoord(x + tw), RoundCoord(y + th)});
            const QRect clipped = tile.intersected(page);
            if (clipped.isEmpty())
                continue;
            // Tiles start at the page's top-left, so the page can cut them only at the right and
            // bottom and the source part begins at (0, 0). If 40 of 100 pixels remain of a picture
            // 200 wide, 40 / 100 * 200 = 80 columns are used. The cut is made against the page,
            // not the clip, so each band scales a tile alike.
            const int sw =
                std::clamp(plat::RoundInt(clipped.width() / tw * picture->Width()), 1, picture->Width());
            const int sh =
                std::clamp(plat::RoundInt(clipped.height() / th * picture->Height()), 1, picture->Height());
            plat::Resample(bitmap, clipped, *picture, QRect(0, 0, sw, sh), info.StretchFilter, true);
        }
    }
}

void TdtpPage::PaintHelpers(TBitmap32& bitmap, const QRect& page)
{
    IdtpPageDocument* doc = PageDocument();
    if (!doc)
        return;
    const TdtpDocumentSettings& settings = doc->Settings();
    const plat::RasterMatrix& m = RenderMapping();
    const double w = DocWidth(), h = DocHeight();
    const double g = GridSize();
    // Only what the clip shows is walked; every mark lands where it would on the whole bitmap.
    const QRect bounds = bitmap.ClipRect();

    if ((settings.HelperMethod == hmGrid || settings.HelperMethod == hmDots) && g > 0 &&
        g * std::min(std::abs(m.a), std::abs(m.d)) >= kMinHelperPitch) {
        const TColor32 color = plat::Color32(GridColor());
        const double px = g * m.a, py = g * m.d;
        if (settings.HelperMethod == hmGrid) {
            // Lines on the page's own edges are left out: a 210 mm page with a 10 mm grid gets
            // lines from 10 to 200 mm.
            std::int64_t first = 1, last = std::int64_t(w / g) - 1;
            VisibleRange(m.e, px, bounds.left(), bounds.right(), first, last);
            for (std::int64_t k = first; k <= last; ++k) {
                const int x = MapPoint(m, k * g, 0).x();
                // Lines stop one pixel inside the page, clear of the rows and columns where the
                // border is drawn.
                bitmap.FillRect(QRect(QPoint(x, page.top() + 1), QPoint(x, page.bottom() - 1)), color);
            }
            first = 1;
            last = std::int64_t(h / g) - 1;
            VisibleRange(m.f, py, bounds.top(), bounds.bottom(), first, last);
            for (std::int64_t k = first; k <= last; ++k) {
                const int y = MapPoint(m, 0, k * g).y();
                bitmap.FillRect(QRect(QPoint(page.left() + 1, y), QPoint(page.right() - 1, y)), color);
            }
        } else {
            std::int64_t i0 = 1, i1 = std::int64_t(w / g), j0 = 1, j1 = std::int64_t(h / g);
            VisibleRange(m.e, px, bounds.left(), bounds.right(), i0, i1);
            VisibleRange(m.f, py, bounds.top(), bounds.bottom(), j0, j1);
            for (std::int64_t j = j0; j <= j1; ++j)
                for (std::int64_t i = i0; i <= i1; ++i) {
                    // VisibleRange can reach slightly past the clip, so each dot is tested before
                    // its pixel is read and written.
                    const QPoint p = MapPoint(m, i * g, j * g);
                    if (bounds.contains(p))
                        bitmap.SetPixel(p.x(), p.y(), plat::BlendPixel(color, bitmap.Pixel(p.x(), p.y())));
                }
        }
    }

    if (settings.ShowMargins) {
        const QPoint tl = MapPoint(m, MarginLeft(), MarginTop());
        const QPoint br = MapPoint(m, w - MarginRight(), h - MarginBottom());
        const QRect frame(tl, br);
        // The stipple walks every pixel of the frame, seen or not: a frame zoomed beyond any screen
        // is left out rather than walked.
        if (!frame.isEmpty() && frame.width() < kMaxFrameSide && frame.height() < kMaxFrameSide &&
            frame.intersects(bounds)) {
            // One stipple object is handed from side to side, clockwise, each side starting in the
            // corner where the previous one ended. Changing the order or direction would break
            // that chain.
            plat::Stipple stipple({kOpaqueWhite, kOpaqueBlack}, 0.5);
            plat::HorzLineStipple(bitmap, frame.left(), frame.top(), frame.right(), stipple);
            plat::VertLineStipple(bitmap, frame.right(), frame.top(), frame.bottom(), stipple);
            plat::HorzLineStipple(bitmap, frame.right(), frame.bottom(), frame.left(), stipple);
            plat::VertLineStipple(bitmap, frame.left(), frame.bottom(), frame.top(), stipple);
        }
    }

    // Border and shadow are for a page that is not nested in another shape, and only in the print
    // layout view.
    if (!ParentShape() && settings.ViewStyle == vsPrintLayout) {
        const QPoint s = MapPoint(m, w + 1, h + 1);
        // The shadow is one page unit wide, measured through the mapping so that it grows with the
        // zoom: at 4 pixels a unit it is about 4 pixels.
        const int shadow = s.x() - (page.right() + 1);
        const int right = page.right() + 1, bottom = page.bottom() + 1;
        bitmap.FillRect(QRect(page.left(), page.top(), page.width(), 1), kOpaqueBlack);
        bitmap.FillRect(QRect(page.left(), page.bottom(), page.width(), 1), kOpaqueBlack);
        bitmap.FillRect(QRect(page.left(), page.top(), 1, page.height()), kOpaqueBlack);
        bitmap.FillRect(QRect(page.right(), page.top(), 1, page.height()), kOpaqueBlack);
        // The bottom strip includes the corner and the right strip stops at the page's bottom, so
        // the two meet without overlapping. Both start one shadow width in, which makes the shadow
        // look cast down and to the right.
        bitmap.FillRect(Span({page.left() + shadow, bottom}, s), kOpaqueBlack);
        bitmap.FillRect(Span({right, page.top() + shadow}, {s.x(), bottom}), kOpaqueBlack);
    }
}

// Uses the rectangle left in FPaintedRect by PrepareRender or Paint, so one of them must have run
// for this render first.
void TdtpPage::PaintForeground(TBitmap32& bitmap)
{
    IdtpPageDocument* doc = PageDocument();
    if (!doc || !doc->HasPaintForeground() || bitmap.Empty())
        return;
    QImage view = bitmap.ImageView();
    QPainter canvas(&view);
    if (bitmap.ClipRect() != bitmap.BoundsRect())
        canvas.setClipRect(bitmap.ClipRect());
    doc->PaintForeground(canvas, FPaintedRect);
}
