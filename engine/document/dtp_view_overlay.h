#pragma once
// The last rendered view of the document control and the marks drawn over it.
//
// The control renders the page (and the selection handles) into a viewport-sized image and shows
// that image. Marks that the editing side once drew with XOR pens (rubber band, drag outlines, the
// insert outline) are painted over the image on every paint instead; moving or removing a mark
// repaints its old and new rectangles from the image without rendering the page again.
//
// The image has the viewport's device pixel ratio; everything else here is in logical pixels.
#include "platform/color.h"

#include <QImage>
#include <QRect>
#include <QRegion>
#include <functional>
#include <map>

class QPainter;
class QWidget;

// Marks the editing side uses; hosts may add their own ids from omUser on.
enum TdtpOverlayMarkId : int {
    omRubberBand = 1,
    omDragOutline = 2,
    omInsertOutline = 3,
    omUser = 100,
};

class TdtpViewOverlay {
public:
    using TMarkPainter = std::function<void(QPainter& canvas)>;

    explicit TdtpViewOverlay(QWidget& viewport) : FViewport(viewport) {}

    // ---- Marks ----
    // Adds or replaces a mark; bounds hold every pixel the painter touches.
    void SetMark(int id, const QRect& bounds, TMarkPainter paint);
    void RemoveMark(int id);
    void ClearMarks();
    bool HasMark(int id) const { return FMarks.count(id) > 0; }
    QRect MarkBounds(int id) const;
    // A dotted rectangle (right and bottom edges excluded, as GDI rectangles) in the given colour;
    // an empty rectangle removes the mark.
    void SetDottedRect(int id, const QRect& rect, TColor color = 0);
    void SetRubberBand(const QRect& rect, TColor color = 0) { SetDottedRect(omRubberBand, rect, color); }
    void SetInsertOutline(const QRect& rect, TColor color = 0)
    {
        SetDottedRect(omInsertOutline, rect, color);
    }

    // ---- The rendered view ----
    // The page under rect changed: it is rendered again at the next paint.
    void Invalidate(const QRect& rect);
    void InvalidateAll();
    // Asks for a paint of what is due (what frozen paints left, what was invalidated since).
    void RepaintDue();
    // Which part of a paint's region needs rendering; the rest comes from the kept image. While
    // frozen (printing, loading) nothing is rendered and the region stays due.
    QRegion RegionToRender(const QRegion& exposed, bool frozen);
    // The kept image, sized to the viewport at its device pixel ratio.
    QImage& View();
    // The visible content moved by (dx, dy): the kept image follows the viewport's scroll, the
    // uncovered strip is due for rendering and the marks are repainted where they were carried.
    void Scroll(int dx, int dy);
    // The kept image under region, then the marks.
    void Paint(QPainter& canvas, const QRegion& region);

private:
    struct TMark {
        QRect Bounds;
        TMarkPainter Paint;
    };
    // A repaint that needs no rendering.
    void RepaintMark(const QRect& rect);
    QRect ViewRect() const;

    QWidget& FViewport;
    QImage FView;
    std::map<int, TMark> FMarks;
    // Rendered content that is out of date, and rectangles repainted for marks alone.
    QRegion FStale;
    QRegion FMarkOnly;
};
