#pragma once
// Reading screen pixels under the pointer. Works where the windowing system lets a program read the
// screen (X11); elsewhere Available() is false and nothing is read.
#include <QImage>
#include <QPoint>
#include <memory>

namespace plat {

class IScreenSampler {
public:
    virtual ~IScreenSampler() = default;

    virtual bool Available() const = 0;
    // The pointer in global logical coordinates.
    virtual QPoint CursorPosition() = 0;
    // size x size device pixels centred on the device pixel under the logical point, the square moved
    // inside the screen at its edges; a null image when nothing can be read.
    virtual QImage Sample(QPoint point, int size) = 0;
};

std::unique_ptr<IScreenSampler> MakeScreenSampler();

// Where a square of size pixels centred on a pixel starts, moved to lie inside 0..extent.
int ClampedSquareStart(int center, int size, int extent);

} // namespace plat
