#pragma once
// The hint of the shape under the mouse: after a pause a small tool-tip window shows the shape's
// hint text (its name when the hint is empty) below the mouse, and hides again after a while.
#include "engine/document/dtp_view_timing.h"

#include <QPoint>
#include <QString>
#include <memory>

class QLabel;
class QWidget;
class TdtpShape;

class TdtpShapeHint {
public:
    // Background of the hint window: a pale yellow.
    static constexpr unsigned kHintColor = 0xE0FFFF; // BGR
    // The window stands this many pixels below the mouse.
    static constexpr int kHintOffset = 24;

    // owner: the widget whose client points are given; timing: the view's timers (read when a
    // timer is made, so the view may replace them).
    TdtpShapeHint(QWidget& owner, const TdtpViewTiming& timing);
    ~TdtpShapeHint();
    TdtpShapeHint(const TdtpShapeHint&) = delete;
    TdtpShapeHint& operator=(const TdtpShapeHint&) = delete;

    // Hides the current hint; when the shape shows hints and has a text, waits delay ms before
    // showing it, then hidePause ms before hiding it.
    void Start(QPoint clientPoint, TdtpShape* shape, int delay, int hidePause);
    // Frees the window and the timer.
    void Hide();
    // A mouse move without buttons; bodyShape is the shape whose body is under the mouse, or null.
    void MouseMove(QPoint clientPoint, TdtpShape* bodyShape, int pause, int shortPause, int hidePause);
    // The shape leaves: no hint refers to it any more.
    void Forget(TdtpShape* shape);

    TdtpShape* HintedShape() const { return FShape; }
    bool Waiting() const;
    bool Showing() const { return FWindow != nullptr; }
    // The shown window (null while none).
    QWidget* Window() const;
    QString Text() const { return FText; }

private:
    void TimerFired();

    QWidget& FOwner;
    const TdtpViewTiming& FTiming;
    TdtpShape* FShape = nullptr;
    QPoint FPoint;
    QString FText;
    int FHidePause = 0;
    std::unique_ptr<IdtpViewTimer> FTimer;
    std::unique_ptr<QLabel> FWindow;
};
