#pragma once
// What a shape asks of the painter of its selection handles: the handles and drag lines built from
// the shape's box, their client-pixel rectangles, and painting. The document makes one per shape.
#include "platform/color.h"

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <vector>

class IdtpShapeDocument;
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

    // Shapes with handles of their own size the lists and fill them in.
    virtual int HandleCount() const = 0;
    // Adds new handles at the end or removes the last ones.
    virtual void SetHandleCount(int count) = 0;
    virtual TdtpHandle& Handle(int index) = 0;
    virtual int LineCount() const = 0;
    virtual void SetLineCount(int count) = 0;
    virtual TdtpDragLine& Line(int index) = 0;
    virtual const TdtpDragLine& Line(int index) const = 0;
    // The handle's square in client pixels.
    virtual QRect HandleRect(int index) const = 0;

    virtual void Paint(QPainter& canvas) = 0;
    // The outline through the handles' drag positions.
    virtual void PaintDragOutline(QPainter& canvas) = 0;
};

// The stipple look, and the base of the other looks: corner handles filled in the document's handle
// colour, a rotate handle beside the right edge, edges drawn white under a dotted line.
//
// Drawing is overlay drawing on the last rendered view: what the original drew with XOR pens is
// drawn in plain colours, and erasing is a repaint. Dotted pens are one pixel on, one pixel off.
// Rectangles and ellipses cover the pixels a GDI rectangle covers: right and bottom edges excluded.
class TdtpHandlePainter : public IdtpHandlePainter {
public:
    TdtpHandlePainter() = default;
    TdtpHandlePainter(const TdtpHandlePainter&) = delete;
    TdtpHandlePainter& operator=(const TdtpHandlePainter&) = delete;

    virtual TColor GetHandleColor() const;
    virtual TColor GetHandleEdgeColor() const;
    // Half the handle's size in pixels.
    virtual int GetHandleSize() const { return 3; }
    // Every visible line between the rounded client positions of its handles, with the current pen.
    virtual void PaintDragLines(QPainter& canvas);
    void UpdateHandles() override;
    void PaintDragOutline(QPainter& canvas) override;
    virtual void PaintHandle(QPainter& canvas, int index);
    void Paint(QPainter& canvas) override;

    void SetShape(TdtpShape* shape) override { FShape = shape; }
    TdtpShape* Shape() const { return FShape; }
    // The shape's document; null without shape.
    IdtpShapeDocument* Document() const;

    int HandleCount() const override { return int(FHandles.size()); }
    void SetHandleCount(int count) override;
    TdtpHandle& Handle(int index) override;
    const TdtpHandle& Handle(int index) const;
    int LineCount() const override { return int(FLines.size()); }
    void SetLineCount(int count) override;
    TdtpDragLine& Line(int index) override;
    const TdtpDragLine& Line(int index) const override;
    QRect HandleRect(int index) const override;

    // A handle's position (or drag position) in client pixels, rounded.
    QPoint HandlePoint(int index) const;
    QPoint HandleDragPoint(int index) const;

protected:
    // The shape; raises "Shape object must be assigned" without one.
    TdtpShape& CheckedShape() const;
    // Sets handle i to (x, y) of the given kind, its drag position with it.
    void PutHandle(int index, double x, double y, std::uint8_t kind);
    void PutLine(int index, int from, int to, std::uint8_t kind, bool visible, bool outline);
    // Whether both ends of the line name existing handles.
    bool LineValid(const TdtpDragLine& line) const;

private:
    TdtpShape* FShape = nullptr;
    std::vector<TdtpHandle> FHandles;
    std::vector<TdtpDragLine> FLines;
};
