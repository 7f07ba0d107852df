// The view side the model needs: document <-> client mapping, the scroll range, fitting the page to
// the width, and painting the current page.
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_editor.h"
#include "engine/dtp_util.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

QPointF TdtpDocument::DocToScreen(QPointF point) const
{
    const double dpm = FSettings.ScreenDpm;
    return {(point.x() - FSettings.WindowLeft) * dpm, (point.y() - FSettings.WindowTop) * dpm};
}

QPointF TdtpDocument::ScreenToDoc(QPointF point) const
{
    const double dpm = FSettings.ScreenDpm;
    return {point.x() / dpm + FSettings.WindowLeft, point.y() / dpm + FSettings.WindowTop};
}

void TdtpDocument::InvalidateRect(const QRect& rect)
{
    if (parentWidget() || isVisible())
        viewport()->update(rect);
}

void TdtpDocument::UpdateScrollRange()
{
    TdtpPage* page = GetCurrentPage();
    if (FUpdatingScrollRange || !page)
        return;
    FUpdatingScrollRange = true;
    const double dpm = FSettings.ScreenDpm;
    const TFloatRect bounds = page->GetParentBounds(true);
    double width = (bounds.Right - bounds.Left) * dpm;
    double height = (bounds.Bottom - bounds.Top) * dpm;
    if (FSettings.ViewStyle == vsPrintLayout) {
        width += 20;
        height += 20;
        page->SetOrigin(float(10 / dpm), float(10 / dpm));
    } else {
        page->SetOrigin(0, 0);
    }
    const QSize client = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(width)) - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(height)) - client.height()));
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    FSettings.WindowLeft = 0;
    FSettings.WindowTop = 0;
    FUpdatingScrollRange = false;
}

void TdtpDocument::ZoomToPageWidth()
{
    TdtpPage* page = GetCurrentPage();
    if (!page)
        return;
    const int client = viewport()->width();
    const TdtpMargins& m = page->DrawMargins();
    const double available = FSettings.ViewStyle == vsPrintLayout ? client - 22 : client - 2;
    const double extent =
        FSettings.ViewStyle == vsPrintLayout ? double(page->DocWidth()) + m.Left + m.Right : page->DocWidth();
    // A control too narrow to show anything keeps its zoom.
    if (available > 0 && extent > 0)
        SetScreenDpm(available / extent);
    UpdateScrollRange();
}

void TdtpDocument::ZoomToWidth()
{
    FSettings.ZoomPercent = 100;
    ZoomToPageWidth();
}

void TdtpDocument::PaintToCanvas(QPainter& canvas, const QRect& clip)
{
    if (clip.isEmpty())
        return;
    const TColor32 back = plat::Color32(FSettings.Color);
    TdtpPage* page = GetCurrentPage();
    if (!page) {
        canvas.fillRect(clip, QColor::fromRgba(back));
        return;
    }
    TBitmap32 bitmap(clip.width(), clip.height());
    bitmap.Clear(back);
    const QPointF tl = ScreenToDoc(clip.topLeft());
    const QPointF br = ScreenToDoc(QPointF(clip.left() + clip.width(), clip.top() + clip.height()));
    TdtpRenderInfo info;
    info.Device = dtScreen;
    info.BackColor = plat::Color32(page->PageColor(), 0);
    info.Dpm = FSettings.RenderAtScreenRes ? FSettings.ScreenDpm : FSettings.RenderDpm;
    info.StretchFilter = FSettings.Quality;
    TdtpShape::PaintToBitmap(*page, bitmap, {tl.x(), tl.y(), br.x(), br.y()}, false, info);
    bitmap.DrawOpaque(canvas, clip.topLeft(), bitmap.BoundsRect());
    if (FShownCursor == Qt::BusyCursor)
        RestoreCursor();
}

void TdtpDocument::paintEvent(QPaintEvent* event)
{
    if (IsPrinting() || FIsLoading)
        return;
    QPainter canvas(viewport());
    PaintToCanvas(canvas, event->rect());
    FEditor->PaintOverlay(canvas);
}

void TdtpDocument::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (FSettings.AutoWidth && FSettings.ZoomPercent == 100)
        ZoomToPageWidth();
}
