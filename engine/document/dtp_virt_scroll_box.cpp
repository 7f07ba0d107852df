/*
 * Maps a scroll position in pixels onto two scroll bars and reports moves through callbacks. User
 * actions on a bar reach BarAction, which works out a target and passes it to ScrollAxis; ScrollBy
 * moves both axes from code and then sets the bars. UpdateScrollBars derives the scale and clamps
 * the position, so it has to run again when the client size changes. The position is stored before
 * the callbacks run, so they read the new one.
 */
#include "engine/document/dtp_virt_scroll_box.h"

#include "platform/numtext.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

// Bar values must fit an int however absurd the canvas.
int BarUnits(double value)
{
    // NaN would pass through the clamp, and converting it to an int is undefined.
    if (!std::isfinite(value))
        return 0;
    return int(plat::Round(std::clamp(value, -1e9, 1e9)));
}

} // namespace

TVirtScrollBox::TVirtScrollBox(QAbstractScrollArea& area) : FArea(area)
{
    FArea.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FArea.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // This signal comes from user actions, not from setValue, so the bar updates made here do not
    // come back as scrolls.
    FHorzAction = QObject::connect(FArea.horizontalScrollBar(), &QAbstractSlider::actionTriggered,
                                   [this](int action) { BarAction(Qt::Horizontal, action); });
    FVertAction = QObject::connect(FArea.verticalScrollBar(), &QAbstractSlider::actionTriggered,
                                   [this](int action) { BarAction(Qt::Vertical, action); });
    UpdateScrollBars();
}

TVirtScrollBox::~TVirtScrollBox()
{
    // The handlers capture this, and the area may outlive the box.
    QObject::disconnect(FHorzAction);
    QObject::disconnect(FVertAction);
}

int TVirtScrollBox::ClientWidth() const
{
    return FArea.viewport()->width();
}

int TVirtScrollBox::ClientHeight() const
{
    return FArea.viewport()->height();
}

double TVirtScrollBox::MaxX() const
{
    // A canvas smaller than the client area gives 0, which pins the position to the start.
    return std::max(FWidth - ClientWidth(), 0.0);
}

double TVirtScrollBox::MaxY() const
{
    return std::max(FHeight - ClientHeight(), 0.0);
}

void TVirtScrollBox::SetAutoScroll(bool value)
{
    if (value == FAutoScroll)
        return;
    FAutoScroll = value;
    if (value) {
        UpdateScrollBars();
        return;
    }
    // UpdateScrollBars does nothing while auto scroll is off, so the bars are emptied here. The
    // canvas size is kept, and switching on again rebuilds them from it.
    ClearScrollBars();
    FX = 0;
    FY = 0;
    if (OnScrollChanged)
        OnScrollChanged();
    if (OnRepaint)
        OnRepaint();
}

void TVirtScrollBox::SetVirtualSize(double x, double y, double width, double height)
{
    if (x == FX && y == FY && width == FWidth && height == FHeight)
        return;
    FX = std::isfinite(x) ? x : 0;
    FY = std::isfinite(y) ? y : 0;
    FWidth = std::isfinite(width) ? std::max(width, 0.0) : 0;
    FHeight = std::isfinite(height) ? std::max(height, 0.0) : 0;
    UpdateScrollBars();
    // A clamp in UpdateScrollBars has already reported once; this call also covers changes that
    // needed no clamp.
    if (OnScrollChanged)
        OnScrollChanged();
}

void TVirtScrollBox::ScrollBy(int& dx, int& dy)
{
    // At 95 with a maximum of 100, a dx of 10 ends at 100 and dx becomes 5.
    const double x = std::clamp(FX + dx, 0.0, MaxX());
    const double y = std::clamp(FY + dy, 0.0, MaxY());
    dx = int(plat::Round(x - FX));
    dy = int(plat::Round(y - FY));
    if (dx == 0 && dy == 0)
        return;
    FX = x;
    FY = y;
    if (OnScrollChanged)
        OnScrollChanged();
    // Content moves against the scroll position: scrolling right by 5 shifts it by -5.
    if (OnScrollWindow)
        OnScrollWindow(-dx, -dy);
    for (auto [bar, pos] :
         {std::pair{FArea.horizontalScrollBar(), FX}, std::pair{FArea.verticalScrollBar(), FY}})
        if (bar->value() != BarUnits(pos * FScale))
            bar->setValue(BarUnits(pos * FScale));
}

void TVirtScrollBox::UpdateScrollBars()
{
    if (!FAutoScroll)
        return;
    const double largest = std::max(FWidth, FHeight);
    // The larger side sets one scale for both axes: a side of 60000 gives 0.5 bar units per pixel.
    FScale = largest > kMaxBarRange ? kMaxBarRange / largest : 1;
    const double x = std::clamp(FX, 0.0, MaxX());
    const double y = std::clamp(FY, 0.0, MaxY());
    if (x != FX || y != FY) {
        FX = x;
        FY = y;
        if (OnScrollChanged)
            OnScrollChanged();
        if (OnRepaint)
            OnRepaint();
    }
    // The bars are set after the clamp, so they show the final position.
    SetBar(*FArea.horizontalScrollBar(), FWidth, ClientWidth(), FX);
    SetBar(*FArea.verticalScrollBar(), FHeight, ClientHeight(), FY);
}

void TVirtScrollBox::SetBar(QScrollBar& bar, double virtualSize, int clientSize, double position)
{
    const int total = BarUnits(virtualSize * FScale);
    const int page = BarUnits(clientSize * FScale);
    // With a canvas of 60000, a client size of 1000 and scale 0.5, the range is 0 to 29500, and
    // the largest position, 59000, falls on its end. The range must come before the value, which
    // the bar limits to it.
    bar.setRange(0, std::max(0, total - page));
    bar.setPageStep(std::max(1, page));
    // On a very large canvas the scaled line step rounds to 0; at least 1 keeps the step usable.
    bar.setSingleStep(std::max(1, BarUnits(kLineStep * FScale)));
    bar.setValue(BarUnits(position * FScale));
    // Shown but disabled when there is nothing to scroll.
    bar.setEnabled(virtualSize > clientSize);
}

void TVirtScrollBox::ClearScrollBars()
{
    for (QScrollBar* bar : {FArea.horizontalScrollBar(), FArea.verticalScrollBar()}) {
        bar->setRange(0, 0);
        bar->setEnabled(false);
    }
}

void TVirtScrollBox::BarAction(Qt::Orientation orientation, int action)
{
    if (!FAutoScroll)
        return;
    const bool horz = orientation == Qt::Horizontal;
    QScrollBar& bar = horz ? *FArea.horizontalScrollBar() : *FArea.verticalScrollBar();
    const double pos = horz ? FX : FY;
    const double client = horz ? ClientWidth() : ClientHeight();
    double target = pos;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
        target = pos + kLineStep;
        break;
    case QAbstractSlider::SliderSingleStepSub:
        target = pos - kLineStep;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        target = pos + client;
        break;
    case QAbstractSlider::SliderPageStepSub:
        target = pos - client;
        break;
    case QAbstractSlider::SliderToMinimum:
        target = 0;
        break;
    case QAbstractSlider::SliderToMaximum:
        // This is negative when the canvas is smaller than the client area; ScrollAxis clamps it
        // to 0.
        target = (horz ? FWidth : FHeight) - client;
        break;
    case QAbstractSlider::SliderMove:
        // While the action is being handled, the slider position is already the new one but the
        // bar's value is not. At scale 0.5, slider position 500 means pixel 1000.
        target = bar.sliderPosition() / FScale;
        break;
    default:
        return;
    }
    ScrollAxis(orientation, target);
    // The action applies the slider position when it returns: make it ours.
    bar.setSliderPosition(BarUnits((horz ? FX : FY) * FScale));
}

void TVirtScrollBox::ScrollAxis(Qt::Orientation orientation, double target)
{
    const bool horz = orientation == Qt::Horizontal;
    double& pos = horz ? FX : FY;
    target = std::clamp(target, 0.0, horz ? MaxX() : MaxY());
    if (target == pos)
        return;
    // Rounding both positions, not their difference, keeps small moves from adding up to an error:
    // going from 10.4 to 10.6 shifts the content by -1, while the rounded difference would be 0.
    const int move = int(plat::Round(pos) - plat::Round(target));
    pos = target;
    if (OnScrollChanged)
        OnScrollChanged();
    if (OnScrollWindow)
        OnScrollWindow(horz ? move : 0, horz ? 0 : move);
}
