/*
 * Turns a mouse position near a view edge into a scroll step. Step measures the speed since its
 * previous call, asks Depth for a signed depth per axis and ramps the move up with the time spent
 * in the zone. Speed holds back only the start; an active scroll goes on at any mouse speed.
 */
#include "engine/document/dtp_hotzone_scroller.h"

#include "platform/numtext.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

double THotzoneScroller::Depth(double position, double extent)
{
    // With an extent of 1000 the band is 70, so position 35 gives -0.5 and 965 gives 0.5.
    const double band = kBand * extent;
    if (!(band > 0))
        return 0;
    if (position < band)
        return position / band - 1;
    if (extent - position < band)
        return 1 - (extent - position) / band;
    return 0;
}

THotzoneScroller::TStep THotzoneScroller::Step(std::int64_t now, QPointF mouse, QSize client,
                                               bool insideParent)
{
    TStep step;
    const std::int64_t dt = std::clamp<std::int64_t>(now - FLastTick, 1, kMaxStepMs);
    const double speed = QLineF(FLastMouse, mouse).length() / double(dt) * 1000;
    FLastTick = now;
    FLastMouse = mouse;
    if (!FActive && speed > kMaxStartSpeed)
        return step;
    double fx = 0, fy = 0;
    if (insideParent) {
        fx = Depth(mouse.x(), client.width());
        fy = Depth(mouse.y(), client.height());
    }
    if (fx == 0 && fy == 0) {
        FActive = false;
        return step;
    }
    FAge = FActive ? FAge + double(dt) : 10;
    // At depth 0.5 the weight climbs to 0.25 by age 175 ms; a 20 ms step then moves 10 pixels.
    const double wx = std::min(FAge / kRampMs, fx * fx);
    const double wy = std::min(FAge / kRampMs, fy * fy);
    const auto sign = [](double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); };
    step.InZone = true;
    step.Dx = plat::RoundInt(double(dt) * sign(fx) * wx * 2);
    step.Dy = plat::RoundInt(double(dt) * sign(fy) * wy * 2);
    FActive = true;
    return step;
}
