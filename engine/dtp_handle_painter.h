#pragma once
// What a shape asks of the painter of its selection handles: the handles and drag lines built from
// the shape's box, their client-pixel rectangles, and painting. The document makes one per shape.
#include <QRect>
#include <cstdint>

class QPainter;
class TdtpShape;

// Handle kinds shared by the editor, the painters and the shapes' hit tests.
enum : std::uint8_t {
    hkNone = 0,
    hkMove = 1,
    hkTopLeft = 2,
    hkLeft = 3,
    hkBottomLeft = 4,
    hkBottom = 5,
    hkBottomRight = 6,
    hkRight = 7,
    hkTopRight = 8,
    hkTop = 9,
    hkRotate = 10,
    hkCustom = 11,
};

struct TdtpHandle {
    std::uint8_t Kind = hkNone;
    // Position in the shape's own millimetres (before rotation), and where a drag step puts it.
    double X = 0;
    double Y = 0;
    double DragX = 0;
    double DragY = 0;
};

struct TdtpDragLine {
    std::int32_t FromIndex = 0;
    std::int32_t ToIndex = 0;
    // The kind a hit near the line counts as; 0: not hit-testable.
    std::uint8_t Kind = hkNone;
    bool Visible = true;
    bool Outline = true;
};

class IdtpHandlePainter {
public:
    virtual ~IdtpHandlePainter() = default;

    virtual void SetShape(TdtpShape* shape) = 0;
    // Rebuilds the handles and lines from the shape's box.
    virtual void UpdateHandles() = 0;

    virtual int HandleCount() const = 0;
    virtual TdtpHandle& Handle(int index) = 0;
    virtual int LineCount() const = 0;
    virtual const TdtpDragLine& Line(int index) const = 0;
    // The handle's square in client pixels.
    virtual QRect HandleRect(int index) const = 0;

    virtual void Paint(QPainter& canvas) = 0;
    // The outline through the handles' drag positions.
    virtual void PaintDragOutline(QPainter& canvas) = 0;
};
