// Zooming: scaling about the view's centre, fitting the page's width or the whole page, and the
// zoom percentage (100 % = the page width fills the view).
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_view.h"

#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

constexpr double kZoomStep = 1.1;
// The reciprocal of the step as the original single-precision constant.
constexpr double kZoomOutFactor = 0.90909094;
// Smallest zoom percentage the setter keeps.
constexpr double kMinZoomPercent = 0.01;

// What the zoom percentage is a percentage of: the page's width and its side draw margins.
std::pair<float, float> ZoomWidth(const TdtpPage& page)
{
    return {page.DocWidth(), page.DrawMargins().Left + page.DrawMargins().Right};
}

} // namespace

bool TdtpDocument::ClientDegenerate() const
{
    const QWidget* top = window();
    return viewport()->width() <= 0 || viewport()->height() <= 0 || (top && top->isMinimized());
}

void TdtpDocument::ScaleView(double factor)
{
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    const double before = FSettings.ScreenDpm;
    SetScreenDpm(before * factor);
    // The zoom is held to sane bounds: scale the canvas by what was actually applied.
    const double f = FSettings.ScreenDpm / before;
    TVirtScrollBox& box = FView->ScrollBox;
    const double cw = viewport()->width(), ch = viewport()->height();
    double x = 0, y = 0;
    if (box.X() != 0 || box.Y() != 0) {
        x = (box.X() + cw / 2) * f - cw / 2;
        y = (box.Y() + ch / 2) * f - ch / 2;
    }
    box.SetVirtualSize(x, y, box.VirtualWidth() * f, box.VirtualHeight() * f);
    FView->Overlay.InvalidateAll();
}

void TdtpDocument::ZoomStep(bool in)
{
    const double before = FSettings.ScreenDpm;
    const double factor = in ? kZoomStep : kZoomOutFactor;
    ScaleView(factor);
    // ZoomPercent follows what the view applied: a step that met the zoom's bounds scales the
    // percentage by that much only, so the two always agree.
    if (FSettings.ScreenDpm != SaneScreenDpm(before * factor, before))
        FSettings.ZoomPercent *= FSettings.ScreenDpm / before;
    else if (in)
        FSettings.ZoomPercent *= kZoomStep;
    else
        FSettings.ZoomPercent /= kZoomStep;
}

void TdtpDocument::ZoomIn()
{
    ZoomStep(true);
}

void TdtpDocument::ZoomOut()
{
    ZoomStep(false);
}

void TdtpDocument::ZoomToPageWidth()
{
    TdtpPage* page = GetCurrentPage();
    if (!page)
        return;
    const bool layout = FSettings.ViewStyle == vsPrintLayout;
    const TdtpMargins& m = page->DrawMargins();
    const double extent = layout ? double(page->DocWidth()) + m.Left + m.Right : page->DocWidth();
    // A second pass sees a client narrowed by a scroll bar the first pass brought.
    for (int pass = 0; pass < 2; ++pass) {
        FView->ScrollBox.ClearScrollBars();
        const int client = viewport()->width();
        const double available = layout ? client - 22 : client - 2;
        // A client too small to show anything, or an empty page, keeps the zoom.
        if (available > 0 && extent > 0 && std::isfinite(extent) && !ClientDegenerate())
            SetScreenDpm(available / extent);
        UpdateScrollRange();
        FView->ScrollBox.UpdateScrollBars();
        if (viewport()->width() >= client)
            break;
    }
    FView->Overlay.InvalidateAll();
}

void TdtpDocument::ZoomToWidth()
{
    FSettings.ZoomPercent = 100;
    ZoomToPageWidth();
}

void TdtpDocument::SetZoomPercent(double value)
{
    if (!FSettings.AutoWidth || !std::isfinite(value))
        return;
    FSettings.ZoomPercent = std::max(value, kMinZoomPercent);
    ZoomToPageWidth();
    const double fitted = FSettings.ScreenDpm;
    const double factor = FSettings.ZoomPercent / 100;
    ScaleView(factor);
    // A percentage beyond the zoom's bounds is held to what the view shows.
    if (FSettings.ScreenDpm != SaneScreenDpm(fitted * factor, fitted))
        FSettings.ZoomPercent = FSettings.ScreenDpm / fitted * 100;
}

void TdtpDocument::CurrentPageResized()
{
    // The zoom percentage is one of the page's width: a page of another size is shown at the same
    // percentage, or the zoom boxes would show a number the view no longer has. A new or opened
    // project thus opens fitted to its width, whatever page the view was fitted to before. A client
    // that shows nothing keeps its scale (the resize that shows it again refits).
    if (FSettings.AutoWidth && !ClientDegenerate())
        SetZoomPercent(FSettings.ZoomPercent);
    else
        UpdateScrollRange();
    if (const TdtpPage* page = GetCurrentPage())
        FView->ZoomedPageWidth = ZoomWidth(*page);
}

void TdtpDocument::CurrentPageSwitched()
{
    // Pages of one width keep the view as it is, scroll position included; the first page shown
    // takes the view as the window sets it up.
    const TdtpPage* page = GetCurrentPage();
    if (page && FView->ZoomedPageWidth && *FView->ZoomedPageWidth != ZoomWidth(*page)) {
        CurrentPageResized();
        return;
    }
    UpdateScrollRange();
    if (page && !FView->ZoomedPageWidth)
        FView->ZoomedPageWidth = ZoomWidth(*page);
}

void TdtpDocument::ZoomToPage()
{
    TdtpPage* page = GetCurrentPage();
    if (!page)
        return;
    const double d = FSettings.ViewStyle == vsPrintLayout ? 23 : 1;
    const double pw = page->DocWidth(), ph = page->DocHeight();
    bool fitted = false;
    for (int pass = 0; pass < 2; ++pass) {
        FView->ScrollBox.ClearScrollBars();
        const double cw = viewport()->width() - d, ch = viewport()->height() - d;
        if (cw > 0 && ch > 0 && pw > 0 && ph > 0 && !ClientDegenerate()) {
            SetScreenDpm(std::min(cw / pw, ch / ph));
            fitted = true;
        }
        UpdateScrollRange();
        FView->ScrollBox.UpdateScrollBars();
    }
    const double cw = viewport()->width() - d;
    if (fitted && pw > 0 && cw > 0)
        FSettings.ZoomPercent = pw * FSettings.ScreenDpm / cw * 100;
    FView->Overlay.InvalidateAll();
}
