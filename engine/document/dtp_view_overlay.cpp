/*
 * Keeps a rendered image of the view and paints marks over it, so that moving a mark costs no page
 * rendering. Two regions steer this: FStale holds what must be rendered again, FMarkOnly what was
 * repainted just for a mark. A paint first calls RegionToRender, renders the returned region into
 * View() and then calls Paint. Scroll shifts the image and both regions together, so they keep
 * describing the same content.
 */
#include "engine/document/dtp_view_overlay.h"

#include "engine/handles/dtp_handle_drawing.h"

#include <QPainter>
#include <QWidget>
#include <cmath>
#include <cstring>

namespace {

// Moves the pixels of an image by (dx, dy); what is uncovered keeps its old pixels.
void ShiftImage(QImage& image, int dx, int dy)
{
    const int w = image.width(), h = image.height();
    if (std::abs(dx) >= w || std::abs(dy) >= h)
        return;
    // Offsets are in device pixels and each pixel takes four bytes, which holds for the RGB32
    // image made in View().
    const int bpp = 4;
    const int rowBytes = (w - std::abs(dx)) * bpp;
    const int srcX = dx < 0 ? -dx : 0, dstX = dx > 0 ? dx : 0;
    const auto moveRow = [&](int from, int to) {
        std::memmove(image.scanLine(to) + dstX * bpp, image.constScanLine(from) + srcX * bpp,
                     size_t(rowBytes));
    };
    // Moving down, rows are copied from the bottom up, and moving up from the top down, so no row
    // is overwritten before it is read. Within a row memmove copes with the overlap.
    if (dy > 0)
        for (int y = h - 1; y >= dy; --y)
            moveRow(y - dy, y);
    else
        for (int y = 0; y < h + dy; ++y)
            moveRow(y - dy, y);
}

bool Covers(const QRegion& region, const QRect& rect)
{
    return (QRegion(rect) - region).isEmpty();
}

} // namespace

QRect TdtpViewOverlay::ViewRect() const
{
    return QRect(QPoint(0, 0), FViewport.size());
}

void TdtpViewOverlay::RepaintMark(const QRect& rect)
{
    const QRect r = rect & ViewRect();
    if (r.isEmpty())
        return;
    FMarkOnly += r;
    FViewport.update(r);
}

void TdtpViewOverlay::SetMark(int id, const QRect& bounds, TMarkPainter paint)
{
    auto it = FMarks.find(id);
    // The old rectangle must be queued before the mark is replaced, or its pixels would stay on
    // screen.
    if (it != FMarks.end())
        RepaintMark(it->second.Bounds);
    FMarks[id] = TMark{bounds, std::move(paint)};
    RepaintMark(bounds);
}

void TdtpViewOverlay::RemoveMark(int id)
{
    auto it = FMarks.find(id);
    if (it == FMarks.end())
        return;
    RepaintMark(it->second.Bounds);
    FMarks.erase(it);
}

void TdtpViewOverlay::ClearMarks()
{
    for (const auto& [id, mark] : FMarks)
        RepaintMark(mark.Bounds);
    FMarks.clear();
}

QRect TdtpViewOverlay::MarkBounds(int id) const
{
    auto it = FMarks.find(id);
    return it == FMarks.end() ? QRect() : it->second.Bounds;
}

void TdtpViewOverlay::SetDottedRect(int id, const QRect& rect, TColor color)
{
    const QRect r = rect.normalized();
    if (r.isEmpty()) {
        RemoveMark(id);
        return;
    }
    SetMark(id, r, [r, color](QPainter& canvas) { handledraw::DottedRectangle(canvas, r, color); });
}

void TdtpViewOverlay::Invalidate(const QRect& rect)
{
    const QRect r = rect & ViewRect();
    if (r.isEmpty())
        return;
    FStale += r;
    FViewport.update(r);
}

void TdtpViewOverlay::InvalidateAll()
{
    FStale = ViewRect();
    FViewport.update();
}

void TdtpViewOverlay::RepaintDue()
{
    if (!FStale.isEmpty())
        FViewport.update(FStale);
}

QImage& TdtpViewOverlay::View()
{
    const qreal dpr = FViewport.devicePixelRatioF();
    const QSize size(int(std::ceil(FViewport.width() * dpr)), int(std::ceil(FViewport.height() * dpr)));
    if (FView.size() != size || FView.devicePixelRatio() != dpr) {
        // A new image has no content yet, so the whole view becomes due for rendering.
        FView = QImage(size, QImage::Format_RGB32);
        FView.setDevicePixelRatio(dpr);
        FView.fill(Qt::black);
        FStale = ViewRect();
    }
    return FView;
}

QRegion TdtpViewOverlay::RegionToRender(const QRegion& exposed, bool frozen)
{
    // Called for its side effect: a changed viewport size or pixel ratio marks everything stale
    // before FStale is read below.
    View();
    // Areas repainted only for marks are skipped unless they are also stale. An exposure of the
    // whole view is rendered in full.
    QRegion render = Covers(exposed, ViewRect()) ? exposed : (exposed - FMarkOnly) + (exposed & FStale);
    FMarkOnly -= exposed;
    if (frozen) {
        // What should have been rendered is remembered as stale, so that RepaintDue can ask for it
        // later.
        FStale += render;
        return {};
    }
    FStale -= render;
    return render;
}

void TdtpViewOverlay::Scroll(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    const QRect view = ViewRect();
    const qreal dpr = FViewport.devicePixelRatioF();
    // The image can only be shifted by whole device pixels: at a ratio of 1.5, a move of 3 would
    // need 4.5. A move as large as the view leaves nothing to reuse.
    if (std::abs(dx) >= view.width() || std::abs(dy) >= view.height() || dpr != std::floor(dpr) ||
        FView.isNull()) {
        InvalidateAll();
        return;
    }
    ShiftImage(View(), int(dx * dpr), int(dy * dpr));
    // Both regions are in view coordinates, so pending areas must travel with the content they
    // describe.
    FStale.translate(dx, dy);
    FMarkOnly.translate(dx, dy);
    // The strip the move uncovers holds old pixels.
    FStale += QRegion(view) - QRegion(view.translated(dx, dy));
    FStale &= view;
    FMarkOnly &= view;
    FViewport.scroll(dx, dy);
    // The scroll carried the marks along with the content: repaint them there and where they are.
    for (const auto& [id, mark] : FMarks) {
        RepaintMark(mark.Bounds);
        RepaintMark(mark.Bounds.translated(dx, dy));
    }
}

void TdtpViewOverlay::Paint(QPainter& canvas, const QRegion& region)
{
    if (!FView.isNull()) {
        const qreal dpr = FView.devicePixelRatio();
        for (const QRect& r : region) {
            // Rounds outward to whole device pixels: at a ratio of 1.5, logical pixel 1 takes
            // device pixels 1 to 2. The target is computed back from this source, so the image is
            // not rescaled.
            const QRect source(QPoint(int(std::floor(r.left() * dpr)), int(std::floor(r.top() * dpr))),
                               QPoint(int(std::ceil((r.right() + 1) * dpr)) - 1,
                                      int(std::ceil((r.bottom() + 1) * dpr)) - 1));
            canvas.drawImage(QRectF(source.topLeft() / dpr, source.size() / dpr), FView, source);
        }
    }
    if (FMarks.empty())
        return;
    canvas.save();
    // A mark may reach beyond the region; the clip keeps it from being drawn again over pixels
    // whose image was not restored.
    canvas.setClipRegion(region);
    for (const auto& [id, mark] : FMarks)
        if (region.intersects(mark.Bounds) && mark.Paint)
            mark.Paint(canvas);
    canvas.restore();
}
