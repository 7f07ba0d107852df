// The view: document <-> client mapping, the virtual canvas and scrolling, painting through the
// kept view, the rulers, autoscroll near the edges and the housekeeping timer.
#include "engine/document/dtp_document_view.h"

#include "engine/bitmap/dtp_util.h"
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_scopes.h"

#include <QApplication>
#include <QDateTime>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// The device ratio is applied after the clamp, so at a ratio of 2 the density can reach twice
// kMaxDpm. The fixed RenderDpm is used as it is, without the ratio.
TdtpRenderInfo ScreenRenderInfo(const TdtpDocumentSettings& settings, TdtpPage& page, qreal dpr)
{
    TdtpRenderInfo info;
    info.Device = dtScreen;
    info.BackColor = plat::Color32(page.PageColor(), 0);
    // Following the screen, caches render at the zoom held to the render bound (as RenderDpm is).
    info.Dpm = settings.RenderAtScreenRes ? std::clamp(settings.ScreenDpm, kMinDpm, kMaxDpm) * dpr
                                          : settings.RenderDpm;
    info.StretchFilter = settings.Quality;
    return info;
}

} // namespace

// Hint is built from Timing, which works because Timing is declared ahead of it in the struct and
// so is constructed first.
TdtpDocumentView::TdtpDocumentView(TdtpDocument& document)
    : ScrollBox(document), Overlay(*document.viewport()), Hint(*document.viewport(), Timing)
{
    // The kept view covers every pixel: Qt need not clear the background first.
    document.viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    document.viewport()->setAttribute(Qt::WA_NoSystemBackground);
    // A scroll reaches the document in two ways: ScrollChanged moves the origin used for mapping,
    // and Overlay.Scroll is told the distance. The callbacks hold the document and this view by
    // reference, so neither may be moved or destroyed while they can still run.
    ScrollBox.OnScrollChanged = [&document] { document.ScrollChanged(); };
    ScrollBox.OnScrollWindow = [this](int dx, int dy) { Overlay.Scroll(dx, dy); };
    ScrollBox.OnRepaint = [this] { Overlay.InvalidateAll(); };
    Housekeeping = Timing.CreateTimer();
    Housekeeping->OnTimer = [&document] { document.Housekeeping(); };
    Housekeeping->Start(kTickMs);
}

// ---------------------------------------------------------------------------------------------
// Mapping

QPointF TdtpDocument::DocToScreen(QPointF point) const
{
    // WindowLeft and WindowTop are the document point at the view's top-left corner. With
    // ScreenDpm 4 and WindowLeft 10, document x 15 lands on pixel (15 - 10) * 4 = 20.
    const double dpm = FSettings.ScreenDpm;
    return {(point.x() - FSettings.WindowLeft) * dpm, (point.y() - FSettings.WindowTop) * dpm};
}

QPointF TdtpDocument::ScreenToDoc(QPointF point) const
{
    // The exact inverse of DocToScreen: pixel 20 gives 20 / 4 + 10 = 15. ScreenDpm must not be
    // zero here.
    const double dpm = FSettings.ScreenDpm;
    return {point.x() / dpm + FSettings.WindowLeft, point.y() / dpm + FSettings.WindowTop};
}

void TdtpDocument::InvalidateRect(const QRect& rect)
{
    // A control that has no parent and is not visible drops the request.
    if (parentWidget() || isVisible())
        FView->Overlay.Invalidate(rect);
}

void TdtpDocument::InvalidateShapeArea(TdtpShape* shape)
{
    // Stricter than InvalidateRect: without a parent nothing is marked, even when the control is
    // visible.
    if (shape && parentWidget())
        FView->Overlay.Invalidate(shape->GetScreenBounds());
}

TdtpViewOverlay& TdtpDocument::Overlay()
{
    return FView->Overlay;
}

// ---------------------------------------------------------------------------------------------
// Scrolling

TVirtScrollBox& TdtpDocument::ScrollBox()
{
    return FView->ScrollBox;
}

void TdtpDocument::ScrollBy(int& dx, int& dy)
{
    FView->ScrollBox.ScrollBy(dx, dy);
}

// Qt calls this when a scroll bar moves, and the default would update the whole viewport. The
// empty override leaves the movement to the scroll box and its callbacks.
void TdtpDocument::scrollContentsBy(int dx, int dy)
{
    (void)dx, (void)dy;
}

void TdtpDocument::ScrollChanged()
{
    // The scroll position is in pixels and the window origin in document units: X 200 at ScreenDpm
    // 4 gives WindowLeft 50. The origin is set before the rulers and the handler run, because
    // UpdateRulers maps through it.
    const double dpm = FSettings.ScreenDpm;
    FSettings.WindowLeft = FView->ScrollBox.X() / dpm;
    FSettings.WindowTop = FView->ScrollBox.Y() / dpm;
    UpdateRulers();
    if (OnUpdateScrollPosition)
        OnUpdateScrollPosition(this);
}

void TdtpDocument::UpdateScrollRange()
{
    TdtpPage* page = GetCurrentPage();
    // The flag turns a nested call, made while the size is being set, into a no-op.
    if (FUpdatingScrollRange || !page)
        return;
    FUpdatingScrollRange = true;
    const double dpm = FSettings.ScreenDpm;
    const TFloatRect bounds = page->GetParentBounds(true);
    double width = (bounds.Right - bounds.Left) * dpm;
    double height = (bounds.Bottom - bounds.Top) * dpm;
    if (FSettings.ViewStyle == vsPrintLayout) {
        // The page sits inside a 10-pixel border.
        width += 20;
        height += 20;
        // The origin is in document units, so the border is divided by the scale. At ScreenDpm 4
        // it is 2.5 units, and bounds 210 units wide give a canvas of 210 * 4 + 20 = 860 pixels.
        page->SetOrigin(float(10 / dpm), float(10 / dpm));
    } else {
        page->SetOrigin(0, 0);
    }
    FView->ScrollBox.SetVirtualSize(0, 0, width, height);
    FUpdatingScrollRange = false;
}

// ---------------------------------------------------------------------------------------------
// Painting

void TdtpDocument::PaintToCanvas(QPainter& canvas, const QRect& clip)
{
    if (clip.isEmpty())
        return;
    const TColor32 back = plat::Color32(FSettings.Color) | 0xFF000000u;
    TdtpPage* page = GetCurrentPage();
    if (!page) {
        canvas.fillRect(clip, QColor::fromRgb(back));
        return;
    }
    // The render follows the device's pixel density; geometry stays in logical pixels.
    const qreal dpr = canvas.device() ? canvas.device()->devicePixelRatioF() : 1.0;
    // The clip is widened to whole device pixels: the near edges round down, the far ones up.
    // QRect's right and bottom are inclusive, hence the + 1. At a ratio of 1.5, a clip from 1 to 3
    // becomes device pixels 1 to 5, with deviceEnd at 6.
    const QPoint deviceTopLeft(int(std::floor(clip.left() * dpr)), int(std::floor(clip.top() * dpr)));
    const QPoint deviceEnd(int(std::ceil((clip.right() + 1) * dpr)),
                           int(std::ceil((clip.bottom() + 1) * dpr)));
    const QRect device(deviceTopLeft, deviceEnd - QPoint(1, 1));
    TBitmap32 bitmap(device.width(), device.height());
    bitmap.Clear(back);
    // The document area is mapped back from the rounded device corners, not from the clip, so that
    // it matches the bitmap's pixels exactly.
    const QPointF tl = ScreenToDoc(QPointF(deviceTopLeft) / dpr);
    const QPointF br = ScreenToDoc(QPointF(deviceEnd) / dpr);
    const TdtpRenderInfo info = ScreenRenderInfo(FSettings, *page, dpr);
    TdtpShape::PaintToBitmapBanded(*page, bitmap, {tl.x(), tl.y(), br.x(), br.y()}, false, info);
    // The page paints itself opaque; the alpha bytes must say so too.
    QImage image = bitmap.OpaqueImage(bitmap.BoundsRect());
    // With the ratio set, the image is drawn at its logical size; without it a bitmap for a ratio
    // of 2 would come out twice as large.
    image.setDevicePixelRatio(dpr);
    canvas.drawImage(QPointF(deviceTopLeft) / dpr, image);
    if (FShownCursor == Qt::BusyCursor)
        RestoreCursor();
}

// Renders the clip straight into the kept image, with no bitmap in between. An empty intersection
// or an unsuitable image format leaves the pixels as they were.
void TdtpDocument::RenderView(QImage& view, const QRect& clip)
{
    const qreal dpr = view.devicePixelRatio();
    const QRect whole(QPoint(0, 0), view.size());
    const QPoint deviceTopLeft(int(std::floor(clip.left() * dpr)), int(std::floor(clip.top() * dpr)));
    const QPoint deviceEnd(int(std::ceil((clip.right() + 1) * dpr)),
                           int(std::ceil((clip.bottom() + 1) * dpr)));
    const QRect device = QRect(deviceTopLeft, deviceEnd - QPoint(1, 1)) & whole;
    // The wrapped bitmap is given only a width and a height, so the rows must be 32-bit pixels
    // with no padding between them.
    if (device.isEmpty() || view.depth() != 32 || view.bytesPerLine() != view.width() * 4)
        return;
    // The image's own pixels, drawn in place; only the clip rectangle changes.
    TBitmap32 target = TBitmap32::Wrap(reinterpret_cast<TColor32*>(view.bits()), view.width(), view.height());
    target.SetClipRect(device);
    const TColor32 back = plat::Color32(FSettings.Color) | 0xFF000000u;
    target.FillRect(device, back);
    if (TdtpPage* page = GetCurrentPage()) {
        // The mapping covers the whole image, unlike in PaintToCanvas, while the clip rectangle
        // limits what is drawn. A partial repaint therefore lines up with the pixels kept around
        // it.
        const QPointF tl = ScreenToDoc(QPointF(0, 0));
        const QPointF br = ScreenToDoc(QPointF(view.width(), view.height()) / dpr);
        const TdtpRenderInfo info = ScreenRenderInfo(FSettings, *page, dpr);
        TdtpShape::PaintToBitmapBanded(*page, target, {tl.x(), tl.y(), br.x(), br.y()}, false, info);
    }
    // The page paints itself opaque; the image's alpha bytes must say so too.
    for (int y = device.top(); y <= device.bottom(); ++y) {
        TColor32* row = target.ScanLine(y);
        for (int x = device.left(); x <= device.right(); ++x)
            row[x] |= 0xFF000000u;
    }
    if (FShownCursor == Qt::BusyCursor)
        RestoreCursor();
}

// Handles are left out in a read-only document.
void TdtpDocument::PaintHandles(QPainter& canvas)
{
    TdtpPage* page = GetCurrentPage();
    if (FSettings.ReadOnly || !page)
        return;
    for (int i = 0; i < page->GetShapeCount(); ++i) {
        TdtpShape* shape = page->GetShapes(i);
        if (shape->Selected() && shape->AllowSelect())
            shape->PaintHandles(canvas);
    }
    // The edited shape shows handles even when it is not selected. The test keeps a selected one
    // from being painted twice.
    if (FEditedShape && !FEditedShape->Selected())
        FEditedShape->PaintHandles(canvas);
}

void TdtpDocument::paintEvent(QPaintEvent* event)
{
    TdtpViewOverlay& overlay = FView->Overlay;
    const QRegion render = overlay.RegionToRender(event->region(), IsPrinting() || FIsLoading);
    if (!render.isEmpty()) {
        // One bitmap for the bounding rectangle, as for a plain clip rectangle.
        const QRect rect = render.boundingRect();
        QImage& view = overlay.View();
        try {
            // The page goes first so that the handles lie on top. Both end up in the kept view, so
            // a change to a handle needs its area invalidated.
            RenderView(view, rect);
            QPainter canvas(&view);
            // Only this rectangle was rendered anew, so handles reaching beyond it must not be
            // painted again over the kept pixels.
            canvas.setClipRect(rect);
            PaintHandles(canvas);
        } catch (const std::exception& error) {
            // Nothing may leave a paint event; the area shows the background.
            QPainter canvas(&view);
            // The painter from the try block has been destroyed by the time the handler runs,
            // which leaves the image free for this one.
            canvas.fillRect(rect, QColor::fromRgb(plat::Color32(FSettings.Color)));
            qWarning("Document view: %s", error.what());
        }
    }
    QPainter painter(viewport());
    overlay.Paint(painter, event->region());
}

void TdtpDocument::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The scroll bars are settled before the width is read, because showing or hiding one changes
    // the viewport.
    FView->ScrollBox.UpdateScrollBars();
    const int width = viewport()->width();
    const bool widthChanged = width != FView->LastClientWidth;
    // Stored before refitting, because fitting can change the scroll bars and bring a nested
    // resize, which must compare against this width. The initial -1 makes the first resize count
    // as a change.
    FView->LastClientWidth = width;
    // Only a view at exactly 100 percent follows the width; at other percentages a resize leaves
    // the scale alone.
    if (widthChanged && FSettings.AutoWidth && FSettings.ZoomPercent == 100)
        SetZoomPercent(FSettings.ZoomPercent);
}

void TdtpDocument::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() != QEvent::ParentChange || !parentWidget())
        return;
    {
        // The inner scope ends the suspension before FirePageChanged is called.
        TUndoSuspend suspend(*this);
        ZoomToWidth();
    }
    FirePageChanged(GetCurrentPage());
}

// ---------------------------------------------------------------------------------------------
// Rulers

TRsRuler* TdtpDocument::RulerTop() const
{
    // The rulers are held by QPointer and not owned: once a ruler is destroyed elsewhere, this
    // returns null.
    return FView->RulerTop.data();
}

TRsRuler* TdtpDocument::RulerLeft() const
{
    return FView->RulerLeft.data();
}

TRsRulerCorner* TdtpDocument::RulerCorner() const
{
    return FView->RulerCorner.data();
}

void TdtpDocument::SetRulerTop(TRsRuler* ruler)
{
    // Null detaches the ruler. The previous one is neither deleted nor reset; it just stops being
    // driven.
    FView->RulerTop = ruler;
    UpdateRulers();
}

void TdtpDocument::SetRulerLeft(TRsRuler* ruler)
{
    FView->RulerLeft = ruler;
    UpdateRulers();
}

void TdtpDocument::SetRulerCorner(TRsRulerCorner* corner)
{
    FView->RulerCorner = corner;
    UpdateRulers();
}

void TdtpDocument::SetRulerUnits(TRulerUnit value)
{
    if (value == FSettings.RulerUnits)
        return;
    FSettings.RulerUnits = value;
    UpdateRulers();
}

void TdtpDocument::UpdateRulers()
{
    TdtpDocumentView& view = *FView;
    TdtpPage* page = GetCurrentPage();
    if ((!view.RulerTop && !view.RulerLeft && !view.RulerCorner) || !page)
        return;
    // The view's top-left corner in the page's own millimetres.
    const QPointF origin = ScreenToDoc(QPointF(0, 0)) - QPointF(page->DocLeft(), page->DocTop());
    const auto drive = [this](TRsRuler* ruler, double offset) {
        if (!ruler)
            return;
        ruler->SetUnits(FSettings.RulerUnits);
        ruler->SetOffset(offset);
        ruler->SetScreenDpm(FSettings.ScreenDpm);
    };
    drive(view.RulerTop, origin.x());
    drive(view.RulerLeft, origin.y());
    if (view.RulerCorner)
        view.RulerCorner->SetUnits(FSettings.RulerUnits);
}

// ---------------------------------------------------------------------------------------------
// Mouse: hair lines, autoscroll, hints

void TdtpDocument::ViewMouseMove(QPoint mouse, bool buttonsDown, TdtpShape* bodyShape)
{
    if (TRsRuler* top = RulerTop())
        top->SetHairLinePos(mouse.x());
    if (TRsRuler* left = RulerLeft())
        left->SetHairLinePos(mouse.y());
    // A mouse move can only start the autoscroll. Once it is active, HotzoneTick drives it, so the
    // speed does not depend on how many move events arrive.
    if (FSettings.HotzoneScrolling != hzsNoScroll && !FView->Hotzone.Active())
        HotzoneScroll(mouse);
    if (!buttonsDown)
        FView->Hint.MouseMove(mouse, bodyShape, FSettings.HintPause, FSettings.HintShortPause,
                              FSettings.HintHidePause);
}

void TdtpDocument::SetHotzoneScrolling(TdtpHZScrollingType v)
{
    // Stored first, because HotzoneScroll reads the mode on each step. Changing from one active
    // mode to another keeps the running timer.
    FSettings.HotzoneScrolling = v;
    TdtpDocumentView& view = *FView;
    if (v == hzsNoScroll) {
        view.HotzoneTimer.reset();
        view.Hotzone.Reset();
        return;
    }
    if (view.HotzoneTimer)
        return;
    view.HotzoneTimer = view.Timing.CreateTimer();
    view.HotzoneTimer->OnTimer = [this] { HotzoneTick(); };
    view.HotzoneTimer->Start(TdtpDocumentView::kTickMs);
}

void TdtpDocument::HotzoneTick()
{
    // Repeats the step with the last known mouse position, so that scrolling goes on while the
    // pointer rests in the zone.
    if (FView->Hotzone.Active())
        HotzoneScroll(FView->Hotzone.LastMouse().toPoint());
}

void TdtpDocument::HotzoneScroll(QPoint mouse)
{
    // Inserting or editing a shape keeps the view still.
    if (FEditedShape || FInsertShape)
        return;
    TdtpDocumentView& view = *FView;
    QWidget* parent = parentWidget();
    // With a parent, the pointer is tested against the parent's rectangle, so it still counts as
    // inside after leaving the viewport for another part of the parent.
    const bool inside = parent ? parent->rect().contains(viewport()->mapTo(parent, mouse))
                               : viewport()->rect().contains(mouse);
    const THotzoneScroller::TStep step =
        view.Hotzone.Step(view.Timing.Now(), QPointF(mouse), viewport()->size(), inside);
    if (!step.InZone)
        return;
    // Copied because ScrollBy takes its arguments by non-const reference and the step is const.
    int dx = step.Dx, dy = step.Dy;
    // While a drag outline is shown, the view scrolls in whichever mode called this; without one,
    // only hzsAlways scrolls.
    if (view.Overlay.HasMark(omDragOutline)) {
        // The outlines are painted from the drag state, so they follow the view at once.
        ScrollBy(dx, dy);
        // Paints at once instead of queuing an update.
        viewport()->repaint();
    } else if (FSettings.HotzoneScrolling == hzsAlways) {
        ScrollBy(dx, dy);
    }
}

// ---------------------------------------------------------------------------------------------
// Housekeeping

void TdtpDocument::SetViewTiming(const TdtpViewTiming& timing)
{
    TdtpDocumentView& view = *FView;
    view.Hint.Hide();
    view.Timing = timing;
    view.Housekeeping = view.Timing.CreateTimer();
    view.Housekeeping->OnTimer = [this] { Housekeeping(); };
    view.Housekeeping->Start(TdtpDocumentView::kTickMs);
    if (view.HotzoneTimer) {
        // The old timer has to go first: SetHotzoneScrolling returns early while one exists, and
        // the autoscroll would stay on the previous timing.
        view.HotzoneTimer.reset();
        SetHotzoneScrolling(FSettings.HotzoneScrolling);
    }
}

void TdtpDocument::SetMouseActionActive(bool value)
{
    FView->MouseActionActive = value;
}

void TdtpDocument::Housekeeping()
{
    TdtpDocumentView& view = *FView;
    // AutoUpdatePages processes events, which can deliver the next tick before this one has
    // finished. Such a nested tick is dropped.
    if (view.InHousekeeping)
        return;
    view.InHousekeeping = true;
    try {
        AutoUpdatePages();
        if (OnAnimate)
            OnAnimate(this);
        if (TdtpPage* page = GetCurrentPage())
            for (int i = 0; i < page->GetShapeCount(); ++i)
                page->GetShapes(i)->Animate();
    } catch (const std::exception& error) {
        // A timer tick has no caller to report to.
        qWarning("Document housekeeping: %s", error.what());
    }
    view.InHousekeeping = false;
}

void TdtpDocument::AutoUpdatePages()
{
    if (!FSettings.AutoPageUpdate || !GetCurrentPage())
        return;
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    // A mouse action keeps restarting the wait, so the thumbnails are refreshed only after a full
    // interval has passed since it ended.
    if (FView->MouseActionActive)
        FLastChangeTick = now;
    // The wall clock can be set back, and the absolute difference keeps that from blocking updates
    // for long. With an interval of 1000, a last change at 10000 and a clock now at 4000, the
    // distance of 6000 lets the update run.
    if (std::abs(now - FLastChangeTick) < FSettings.PageUpdateInterval)
        return;
    for (std::size_t i = 0; i < FPages.size(); ++i) {
        // Looked up again on each pass and not used after processEvents, when the page may be
        // gone. The loop condition rereads the size for the same reason.
        TdtpPage* page = FPages[i].get();
        if (!page->ThumbnailDirty())
            continue;
        page->ThumbnailChanged();
        // Handlers may change the page list while events are processed.
        QApplication::processEvents();
    }
}
