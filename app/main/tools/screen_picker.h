#pragma once
// The screen colour picker of the Color Picker and Canvas Tool bars: a pick holds the pointer until
// the next button press anywhere; meanwhile two 50 ms timers sample the screen under the cursor
// (one pixel, or the mean of 3 x 3 or 5 x 5 pixels as the "Method" setting says), show it enlarged
// and keep the sampled colour in the bar's hidden sliders. The press gives the colour to the shapes
// (target 1) or to the page (target 2).
#include "platform/screen_sampler.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <memory>

class IMainContext;
class QTimer;
class QWidget;

// Holding the pointer for a window (every button press goes to it).
class IPointerGrab {
public:
    virtual ~IPointerGrab() = default;
    virtual void Grab(QWidget& window) = 0;
    virtual void Release() = 0;
    // False once something else took the pointer.
    virtual bool Held() const = 0;
};

class TScreenPicker : public QObject {
    Q_OBJECT
public:
    explicit TScreenPicker(IMainContext& context);
    ~TScreenPicker() override;

    void SetSampler(std::unique_ptr<plat::IScreenSampler> sampler);
    void SetPointerGrab(std::unique_ptr<IPointerGrab> grab);
    // PickTmr (1) and PickTmr2 (2).
    QTimer* Timer(int which) const;

    // 1: the shapes, 2: the page colour.
    void Start(int target);
    // One sample for the timer's magnifier and sliders.
    void Tick(int timer);
    // The pick ends; take: the sampled colour goes to the target's colour button.
    void End(bool take);

    bool Picking() const { return FPicking; }
    int Target() const { return FPickTarget; }
    int Method() const { return FPickMethod; }
    const QImage& Sample() const { return FPickSample; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The picker buttons are off where the screen cannot be read.
    void ShowAvailability();
    // The page's pick button: where the screen can be read and the page colour button is usable.
    void ShowPagePickAvailability();
    QColor Sampled(int method, QPoint cursor);
    void PaintMagnifier(QWidget& box);
    void ColourForShapes();

    IMainContext& FContext;
    QObject* FWindow;
    // The page colour button (cpbPicker1).
    QWidget* FPageColor = nullptr;
    std::unique_ptr<plat::IScreenSampler> FSampler;
    std::unique_ptr<IPointerGrab> FGrab;
    QTimer* FTimers[2];
    int FPickTarget = 0;
    int FPickMethod = 0;
    QImage FPickSample;
    bool FPicking = false;
    bool FSampled = false;
};

// The registry value of the sampling method, written as 0 when missing.
int ReadPickMethod();
