// The render pipeline of shapes: the direct path straight into the target, and the cached path that
// paints the shape unrotated into its own bitmap, post-processes it and resamples it into the target.
#include "engine/bitmap/dtp_sampler.h"
#include "engine/bitmap/dtp_transform.h"
#include "engine/bitmap/dtp_util.h"
#include "engine/shape/dtp_shape.h"
#include "engine/shape/dtp_shape_document.h"
#include "platform/exception.h"
#include "platform/limits.h"
#include "platform/task_pool.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

namespace {

bool Intersects(const TFloatRect& a, const TFloatRect& b)
{
    return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) &&
           std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}

// Whole-pixel extent of a cache at resolution r: margins outward from the box, then the box.
struct TCacheExtent {
    double L = 0, T = 0, R = 0, B = 0;
    double Width() const { return L + R; }
    double Height() const { return T + B; }
};

TCacheExtent CacheExtent(const TdtpMargins& m, double width, double height, double r)
{
    return {std::ceil(m.Left * r), std::ceil(m.Top * r), std::ceil((width + m.Right) * r),
            std::ceil((height + m.Bottom) * r)};
}

// True when a composite pass may skip the area (in rect's coordinates): it lies wholly outside
// the bitmap's clip rectangle, with a few pixels to spare for antialiased edges and oversampling.
bool OutsideClip(const TFloatRect& area, const TFloatRect& rect, const TBitmap32& bitmap)
{
    const QRect clip = bitmap.ClipRect();
    if (clip == bitmap.BoundsRect())
        return false;
    const double sx = bitmap.Width() / (rect.Right - rect.Left);
    const double sy = bitmap.Height() / (rect.Bottom - rect.Top);
    if (!(sx > 0 && sy > 0 && std::isfinite(sx) && std::isfinite(sy)))
        return false;
    constexpr double kSpare = 4;
    const double left = (area.Left - rect.Left) * sx, right = (area.Right - rect.Left) * sx;
    const double top = (area.Top - rect.Top) * sy, bottom = (area.Bottom - rect.Top) * sy;
    return right < clip.left() - kSpare || left > clip.right() + 1 + kSpare || bottom < clip.top() - kSpare ||
           top > clip.bottom() + 1 + kSpare;
}

bool Draws(const TdtpRenderInfo& info)
{
    return info.Pass == rpWhole || info.Pass == rpComposite;
}

// The pass that may change shape state: caches, mappings, polygons.
bool Prepares(const TdtpRenderInfo& info)
{
    return info.Pass == rpWhole || info.Pass == rpPrepare;
}

bool ExtentAllowed(const TCacheExtent& e)
{
    const double w = std::max(0.0, e.Width());
    const double h = std::max(0.0, e.Height());
    return w * h <= double(plat::kMaxPixels);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Base behaviour of the render operations

void TdtpShape::FreeCache()
{
    FCache.reset();
    FCacheDpm = 0;
    FCacheActualDpm = 0;
}

void TdtpShape::FreeCacheAll()
{
    FreeCache();
    for (auto& child : FShapes)
        child->FreeCacheAll();
}

void TdtpShape::ReplaceOpaquePixels(TBitmap32& bitmap, TColor32 color)
{
    TColor32* p = bitmap.Bits();
    const std::int64_t n = bitmap.PixelCount();
    for (std::int64_t i = 0; i < n; ++i)
        p[i] = (p[i] >> 24) == 0 ? (p[i] | 0xFF000000u) : color;
}

bool TdtpShape::NeedsTransformedRender() const
{
    return FForceTransformedRender || FDocAngle != 0 || FMasterAlpha != 255 || HasBitmapEffects();
}

void TdtpShape::PaintCanvas(QPainter& canvas, const TdtpRenderInfo& info)
{
    (void)canvas;
    (void)info;
}

void TdtpShape::Paint(TBitmap32& bitmap, const TdtpRenderInfo& info)
{
    (void)bitmap;
    (void)info;
}

void TdtpShape::ApplyEffects(TBitmap32& bitmap, const TdtpRenderInfo& info)
{
    (void)info;
    if (FMirrored)
        FlipHorz(bitmap);
    if (FFlipped)
        FlipVert(bitmap);
}

void TdtpShape::PaintScreenExtras(TBitmap32& bitmap, const TFloatRect& rect)
{
    (void)bitmap;
    (void)rect;
}

void TdtpShape::ExtendMargins(TdtpMargins& margins)
{
    if (FMirrored)
        margins.Left = margins.Right = std::max(margins.Left, margins.Right);
    if (FFlipped)
        margins.Top = margins.Bottom = std::max(margins.Top, margins.Bottom);
}

void TdtpShape::UpdateMargins()
{
    TdtpMargins m = FCurbs;
    ExtendMargins(m);
    if (FGrouped) {
        TdtpMargins shared;
        for (auto& child : FShapes)
            child->ExtendMargins(shared);
        const float reach = std::max({shared.Left, shared.Top, shared.Right, shared.Bottom});
        m.Left = std::max(m.Left, reach);
        m.Top = std::max(m.Top, reach);
        m.Right = std::max(m.Right, reach);
        m.Bottom = std::max(m.Bottom, reach);
    }
    FDrawMargins = m;
}

void TdtpShape::SetCurbs(float left, float top, float right, float bottom)
{
    if (left == FCurbs.Left && top == FCurbs.Top && right == FCurbs.Right && bottom == FCurbs.Bottom)
        return;
    FCurbs = {left, top, right, bottom};
    UpdateMargins();
    FCacheDpm = 0;
}

void TdtpShape::InvalidateCache()
{
    for (TdtpShape* s = this; s; s = s->FParent)
        s->FCacheDpm = 0;
}

namespace {

// The rectangle grown by margin on every side, held to the int range (far-off shapes sit at its ends).
QRect GrownRect(const QRect& rect, int margin)
{
    auto held = [](std::int64_t v) {
        return int(
            std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    };
    return QRect(
        QPoint(held(std::int64_t(rect.left()) - margin), held(std::int64_t(rect.top()) - margin)),
        QPoint(held(std::int64_t(rect.right()) + margin), held(std::int64_t(rect.bottom()) + margin)));
}

} // namespace

void TdtpShape::Invalidate()
{
    // Antialiased edges and oversampled caches reach a pixel past the rounded bounds.
    if (FDocument)
        FDocument->InvalidateRect(GrownRect(GetScreenBounds(), 2));
    if (FParent)
        FParent->InvalidateCache();
}

void TdtpShape::UpdateShape()
{
    InvalidateCache();
    UpdateMargins();
    Invalidate();
}

void TdtpShape::Refresh()
{
    InvalidateCache();
    for (auto& child : FShapes)
        child->Refresh();
    UpdateMargins();
    Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Pipeline

void TdtpShape::PaintToBitmap(TdtpShape& shape, TBitmap32& bitmap, const TFloatRect& rect, bool local,
                              const TdtpRenderInfo& info)
{
    PaintToBitmapAt(shape, bitmap, rect, local, info, 0);
}

void TdtpShape::PaintDirect(TdtpShape& shape, TBitmap32& bitmap, const TFloatRect& rect,
                            const TdtpRenderInfo& info)
{
    PaintDirectAt(shape, bitmap, rect, info, 0);
}

void TdtpShape::PaintTransformed(TdtpShape& shape, TBitmap32& target, const TFloatRect& rect, bool local,
                                 const TdtpRenderInfo& info)
{
    PaintTransformedAt(shape, target, rect, local, info, 0);
}

TFloatRect TdtpShape::RenderArea(const TdtpShape& shape, bool local, bool children, int depth)
{
    const TdtpMargins& m = shape.FDrawMargins;
    TFloatRect area = local ? TFloatRect{-double(m.Left), -double(m.Top), double(shape.FDocWidth) + m.Right,
                                         double(shape.FDocHeight) + m.Bottom}
                            : shape.GetParentBounds(true);
    // A cache holds the children it shows; the direct path draws them unclipped, so they count
    // wherever they reach (a page's shapes beyond the sheet).
    if (!children || depth >= kMaxShapeDepth || shape.NeedsTransformedRender())
        return area;
    for (const auto& child : shape.FShapes) {
        if (!child->Visible())
            continue;
        TFloatRect c = RenderArea(*child, false, true, depth + 1);
        if (!local) {
            // The angle is 0 on the direct path: a translation.
            const QPointF tl = shape.ShapeToParent({c.Left, c.Top});
            const QPointF br = shape.ShapeToParent({c.Right, c.Bottom});
            c = {tl.x(), tl.y(), br.x(), br.y()};
        }
        area = {std::min(area.Left, c.Left), std::min(area.Top, c.Top), std::max(area.Right, c.Right),
                std::max(area.Bottom, c.Bottom)};
    }
    return area;
}

void TdtpShape::PaintToBitmapAt(TdtpShape& shape, TBitmap32& bitmap, const TFloatRect& rect, bool local,
                                const TdtpRenderInfo& info, int depth)
{
    if (depth > kMaxShapeDepth)
        return;
    // Outside rect, or outside the part of the target rendered alone: left as it is. The children
    // are measured only when the shape's own area would skip them.
    const auto misses = [&](const TFloatRect& area) {
        return !Intersects(area, rect) || OutsideClip(area, rect, bitmap);
    };
    if (misses(RenderArea(shape, local, false, depth)) && misses(RenderArea(shape, local, true, depth)))
        return;
    if (shape.NeedsTransformedRender()) {
        PaintTransformedAt(shape, bitmap, rect, local, info, depth);
        return;
    }
    if (Prepares(info))
        shape.FreeCache();
    TFloatRect r = rect;
    if (!local) {
        // The angle is 0 on this path: a translation.
        const QPointF tl = shape.ParentToShape({rect.Left, rect.Top});
        const QPointF br = shape.ParentToShape({rect.Right, rect.Bottom});
        r = {tl.x(), tl.y(), br.x(), br.y()};
    }
    PaintDirectAt(shape, bitmap, r, info, depth);
    if (info.Device == dtScreen && Draws(info))
        shape.PaintScreenExtras(bitmap, r);
}

void TdtpShape::PaintDirectAt(TdtpShape& shape, TBitmap32& bitmap, const TFloatRect& rect,
                              const TdtpRenderInfo& info, int depth)
{
    if (info.Pass != rpRelease) {
        bitmap.SetCombineMode(TCombineMode::cmMerge);
        bitmap.SetDrawMode(TDrawMode::dmBlend);
        bitmap.SetStretchFilter(info.StretchFilter);
    }
    const double rw = rect.Right - rect.Left;
    const double rh = rect.Bottom - rect.Top;
    if (!(rw != 0 && rh != 0 && std::isfinite(rw) && std::isfinite(rh)))
        return;
    if (Prepares(info)) {
        const double sx = bitmap.Width() / rw;
        const double sy = bitmap.Height() / rh;
        shape.SetRenderInfo({sx, 0, 0, sy, -rect.Left * sx, -rect.Top * sy});
    }
    if (info.Pass == rpPrepare) {
        if (info.PrepareLater && shape.PreparesInParallel())
            info.PrepareLater->push_back(&shape);
        else
            shape.PrepareRender(info);
    }
    if (Draws(info)) {
        shape.Paint(bitmap, info);
        if (shape.UsesCanvas() && !bitmap.Empty()) {
            // Source-over without antialiasing on the non-premultiplied view: touched pixels end
            // opaque, the others keep their alpha.
            QImage view = bitmap.ImageView();
            QPainter canvas(&view);
            if (bitmap.ClipRect() != bitmap.BoundsRect())
                canvas.setClipRect(bitmap.ClipRect());
            canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
            canvas.setRenderHint(QPainter::Antialiasing, false);
            canvas.setRenderHint(QPainter::TextAntialiasing, false);
            shape.PaintCanvas(canvas, info);
        }
    }
    for (std::size_t i = 0; i < shape.FShapes.size(); ++i) {
        TdtpShape& child = *shape.FShapes[i];
        if (child.Visible())
            PaintToBitmapAt(child, bitmap, rect, false, info, depth + 1);
    }
    if (Draws(info))
        shape.PaintForeground(bitmap);
}

void TdtpShape::PrepareCache(const TdtpRenderInfo& info, int depth)
{
    if (FDocument)
        FDocument->ShowAppStartCursor();
    FCacheDpm = info.Dpm;
    // Above the pixel cap the cache is made at a lower resolution; the requested one stays the key
    // of the reuse rule so that a capped cache is not made again on every paint.
    double r = info.Dpm;
    TCacheExtent e = CacheExtent(FDrawMargins, FDocWidth, FDocHeight, r);
    if (!ExtentAllowed(e)) {
        r *= std::sqrt(double(plat::kMaxPixels) / (e.Width() * e.Height()));
        e = CacheExtent(FDrawMargins, FDocWidth, FDocHeight, r);
        while (!ExtentAllowed(e) && r > 0) {
            r *= 0.999;
            e = CacheExtent(FDrawMargins, FDocWidth, FDocHeight, r);
        }
    }
    FCacheActualDpm = r;
    const int width = int(std::max(0.0, e.Width()));
    const int height = int(std::max(0.0, e.Height()));
    try {
        if (!FCache)
            FCache = std::make_unique<TBitmap32>();
        FCache->SetSize(width, height);
    } catch (const std::bad_alloc&) {
        FreeCache();
        return;
    } catch (const Exception&) {
        FreeCache();
        return;
    }
    FCache->Clear(info.BackColor);
    FCache->SetOuterColor(info.BackColor);
    FCache->SetCombineMode(TCombineMode::cmMerge);
    FCache->SetDrawMode(TDrawMode::dmBlend);
    FCache->SetStretchFilter(info.StretchFilter);
    if (FCache->Empty())
        return;
    const TFloatRect rect{-e.L / r, -e.T / r, e.R / r, e.B / r};
    // The cache is drawn whole on this thread, whatever pass asked for it.
    TdtpRenderInfo whole = info;
    whole.Pass = rpWhole;
    PaintDirectAt(*this, *FCache, rect, whole, depth);
    // Effects measure their reach at the resolution the cache was made at.
    TdtpRenderInfo effectInfo = whole;
    effectInfo.Dpm = r;
    ApplyEffects(*FCache, effectInfo);
    if (info.Device == dtScreen)
        PaintScreenExtras(*FCache, rect);
}

void TdtpShape::PaintTransformedAt(TdtpShape& shape, TBitmap32& target, const TFloatRect& rect, bool local,
                                   const TdtpRenderInfo& info, int depth)
{
    if (!(info.Dpm > 0 && std::isfinite(info.Dpm)))
        return;
    if (Prepares(info)) {
        const bool remake = !shape.FCache || shape.FCacheDpm == 0 || info.Dpm > shape.FCacheDpm ||
                            (info.Dpm < shape.FCacheDpm && info.ExactDpm);
        if (remake)
            shape.PrepareCache(info, depth);
        // Applied while blending, not multiplied into the pixels.
        if (shape.FCache)
            shape.FCache->SetMasterAlpha(unsigned(shape.FMasterAlpha));
    }
    if (info.Pass == rpPrepare)
        return;
    if (info.Pass == rpRelease) {
        if (info.FreeCacheAfter)
            shape.FreeCache();
        return;
    }
    const TBitmap32* cache = shape.FCache.get();
    if (cache && !cache->Empty() && shape.FCacheActualDpm > 0) {
        const double r = shape.FCacheActualDpm;
        const TdtpMargins& m = shape.FDrawMargins;
        TdtpAffineTransform t;
        t.Translate(-std::ceil(m.Left * r), -std::ceil(m.Top * r));
        t.Scale(1 / r, 1 / r);
        if (!local) {
            t.Rotate(0, 0, -double(shape.FDocAngle));
            t.Translate(shape.FDocLeft, shape.FDocTop);
        }
        t.Translate(-rect.Left, -rect.Top);
        t.Scale(target.Width() / (rect.Right - rect.Left), target.Height() / (rect.Bottom - rect.Top));
        const double det = t.Determinant();
        // A singular mapping (an empty rect, a zero scale) has nothing to show.
        if (det != 0 && std::isfinite(det) && std::isfinite(t.e) && std::isfinite(t.f)) {
            TdtpMapSampler sampler;
            sampler.SetOversampling(2);
            sampler.SetDestination(&target);
            sampler.SetSource(cache);
            sampler.SetTransform(t);
            sampler.Render(cache->BoundsRect());
        }
    }
    if (info.FreeCacheAfter && info.Pass == rpWhole)
        shape.FreeCache();
}

bool TdtpShape::TreeCompositesInParallel(const TdtpShape& shape, int depth)
{
    // A cached shape is painted whole, children and all, while shapes are prepared.
    if (depth > kMaxShapeDepth || shape.NeedsTransformedRender())
        return true;
    if (!shape.CompositesInParallel())
        return false;
    return std::all_of(shape.FShapes.begin(), shape.FShapes.end(), [depth](const auto& child) {
        return !child->Visible() || TreeCompositesInParallel(*child, depth + 1);
    });
}

void TdtpShape::PaintToBitmapBanded(TdtpShape& shape, TBitmap32& bitmap, const TFloatRect& rect, bool local,
                                    const TdtpRenderInfo& info, int bands, int threads)
{
    const QRect clip = bitmap.ClipRect();
    if (threads <= 0)
        threads = plat::EffectiveTaskThreads(std::max(1, clip.height()));
    if (bands <= 0) {
        // One band per thread: each band rasterises again the edges of the shapes that reach into
        // it, so more and thinner bands cost more than they even out.
        constexpr int kMinBandRows = 8;
        bands = threads > 1 ? std::min(threads, std::max(1, clip.height() / kMinBandRows)) : 1;
    }
    bands = std::min(bands, std::max(1, clip.height()));
    if (bands <= 1 || clip.isEmpty() || info.Pass != rpWhole || !TreeCompositesInParallel(shape, 0)) {
        PaintToBitmapAt(shape, bitmap, rect, local, info, 0);
        return;
    }
    TdtpRenderInfo pass = info;
    pass.Pass = rpPrepare;
    std::vector<TdtpShape*> later;
    pass.PrepareLater = &later;
    PaintToBitmapAt(shape, bitmap, rect, local, pass, 0);
    pass.PrepareLater = nullptr;
    plat::RunTasks(
        int(later.size()), [&](int i) { later[std::size_t(i)]->PrepareRender(pass); }, threads);
    pass.Pass = rpComposite;
    plat::RunTasks(
        bands,
        [&](int k) {
            TBitmap32 band = bitmap.SharedView();
            const int top = clip.top() + int(std::int64_t(clip.height()) * k / bands);
            const int bottom = clip.top() + int(std::int64_t(clip.height()) * (k + 1) / bands);
            band.SetClipRect(QRect(clip.left(), top, clip.width(), bottom - top));
            PaintToBitmapAt(shape, band, rect, local, pass, 0);
        },
        threads);
    if (info.FreeCacheAfter) {
        pass.Pass = rpRelease;
        PaintToBitmapAt(shape, bitmap, rect, local, pass, 0);
    }
}

std::unique_ptr<TBitmap32> TdtpShape::CreateRenderedBitmap(int width, int height, TDeviceType device,
                                                           int margin)
{
    if (width <= 0 || height <= 0 || margin < 0)
        return nullptr;
    // A box without extent has no scale.
    if (!(FDocWidth > 0 && FDocHeight > 0))
        return nullptr;
    const std::int64_t w = std::int64_t(width) + 2 * std::int64_t(margin);
    const std::int64_t h = std::int64_t(height) + 2 * std::int64_t(margin);
    plat::CheckPixelCount(w, h);
    auto bitmap = std::make_unique<TBitmap32>(int(w), int(h));
    bitmap->Clear(0);
    const double scale = std::min(double(height) / FDocHeight, double(width) / FDocWidth);
    const double m = margin / scale;
    TdtpRenderInfo info;
    info.Device = device;
    info.BackColor = 0;
    info.Dpm = scale;
    info.StretchFilter = 2;
    info.FreeCacheAfter = false;
    info.ExactDpm = false;
    PaintToBitmapBanded(*this, *bitmap, {-m, -m, FDocWidth + m, FDocHeight + m}, true, info);
    return bitmap;
}
