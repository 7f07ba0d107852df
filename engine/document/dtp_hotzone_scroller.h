#pragma once
// Scrolling while the mouse rests near the view's edges: the outer 7 % band of each side is a hot
// zone whose depth sets the speed, ramped up over 0.7 s. A mouse moving faster than 30 pixels a
// second does not start it, so that crossing the band on the way elsewhere does not scroll.
#include <QPointF>
#include <QSize>
#include <cstdint>

class THotzoneScroller {
public:
    struct TStep {
        // The mouse is in a hot zone: the view scrolls by (Dx, Dy).
        bool InZone = false;
        int Dx = 0;
        int Dy = 0;
    };

    static constexpr double kBand = 0.07;
    static constexpr double kMaxStartSpeed = 30; // pixels per second
    static constexpr double kRampMs = 700;
    static constexpr std::int64_t kMaxStepMs = 200;

    // One step at time now (ms) for the mouse at a client point; insideParent tells whether it lies
    // in the parent's client rectangle (only there does it scroll).
    TStep Step(std::int64_t now, QPointF mouse, QSize client, bool insideParent);

    bool Active() const { return FActive; }
    QPointF LastMouse() const { return FLastMouse; }
    double Age() const { return FAge; }
    void Reset() { FActive = false; }

    // Depth into the band at one edge: -1 .. 0 near the start, 0 .. 1 near the end, 0 elsewhere.
    static double Depth(double position, double extent);

private:
    bool FActive = false;
    std::int64_t FLastTick = 0;
    QPointF FLastMouse;
    double FAge = 0;
};
