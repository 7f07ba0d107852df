/*
 * Cuts a small square of screen pixels out around a point. Positions arrive in logical coordinates
 * while the result is measured in device pixels, so Sample grabs a somewhat larger logical area
 * from the screen holding the point, finds the point again in the grabbed image and copies the
 * square from there. A platform other than X11, or a point on no screen, gives a null image rather
 * than an error.
 */
#include "platform/screen_sampler.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace plat {

namespace {

class TScreenSampler : public IScreenSampler {
public:
    bool Available() const override
    {
        // Neither reading the screen nor grabbing the pointer is allowed under Wayland.
        return QGuiApplication::platformName() == QLatin1String("xcb");
    }

    QPoint CursorPosition() override { return QCursor::pos(); }

    QImage Sample(QPoint point, int size) override
    {
        if (!Available() || size <= 0)
            return {};
        QScreen* screen = QGuiApplication::screenAt(point);
        if (!screen)
            return {};
        const QRect area = screen->geometry();
        const double ratio = screen->devicePixelRatio();
        // Enough logical pixels around the point for size device pixels, inside the screen.
        const int half = int(std::ceil(size / ratio / 2.0)) + 1;
        // For 15 pixels at ratio 1.5, half is 6, so 13 logical pixels are requested, about 19
        // device pixels.
        const QRect logical =
            QRect(point - QPoint(half, half), QSize(2 * half + 1, 2 * half + 1)).intersected(area);
        if (logical.isEmpty())
            return {};
        const QImage grabbed = screen
                                   ->grabWindow(0, logical.x() - area.x(), logical.y() - area.y(),
                                                logical.width(), logical.height())
                                   .toImage()
                                   .convertToFormat(QImage::Format_RGB32);
        if (grabbed.isNull())
            return {};
        // Scaled by the size actually grabbed, not by the ratio, so rounding in the grab cannot
        // move the point outside the image.
        const QPoint device((point.x() - logical.x()) * grabbed.width() / logical.width(),
                            (point.y() - logical.y()) * grabbed.height() / logical.height());
        const int n = std::min({size, grabbed.width(), grabbed.height()});
        return grabbed.copy(ClampedSquareStart(device.x(), n, grabbed.width()),
                            ClampedSquareStart(device.y(), n, grabbed.height()), n, n);
    }
};

} // namespace

int ClampedSquareStart(int center, int size, int extent)
{
    const int start = center - size / 2;
    // Center 98, size 11, extent 100: 93 becomes 89. A size above extent gives 0.
    return std::clamp(start, 0, std::max(0, extent - size));
}

std::unique_ptr<IScreenSampler> MakeScreenSampler()
{
    return std::make_unique<TScreenSampler>();
}

} // namespace plat
