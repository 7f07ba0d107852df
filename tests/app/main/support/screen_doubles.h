#pragma once
// A screen whose pixels a test paints and a pointer grab that only records, for the screen colour
// picker.
#include "app/main/tools/screen_picker.h"
#include "platform/screen_sampler.h"

#include <QImage>
#include <QPoint>

namespace maintest {

// The cursor where the test puts it.
class TFakeScreen : public plat::IScreenSampler {
public:
    explicit TFakeScreen(QImage* screen, QPoint* cursor) : FScreen(screen), FCursor(cursor) {}
    bool Available() const override { return true; }
    QPoint CursorPosition() override { return *FCursor; }
    QImage Sample(QPoint point, int size) override
    {
        return FScreen->copy(plat::ClampedSquareStart(point.x(), size, FScreen->width()),
                             plat::ClampedSquareStart(point.y(), size, FScreen->height()), size, size);
    }

private:
    QImage* FScreen;
    QPoint* FCursor;
};

class TFakeGrab : public IPointerGrab {
public:
    explicit TFakeGrab(bool* held) : FHeld(held) {}
    void Grab(QWidget&) override { *FHeld = true; }
    void Release() override { *FHeld = false; }
    bool Held() const override { return *FHeld; }

private:
    bool* FHeld;
};

} // namespace maintest
