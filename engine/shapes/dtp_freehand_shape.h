#pragma once
// A polygon drawn with the mouse while it is edited in place: each press-drag-release adds one
// stroke (a contour), and the box follows the points as they come. An open polyline with an outline
// and no fill unless changed.
#include "engine/shapes/dtp_polygon_shape.h"

class TdtpFreehandShape : public TdtpPolygonShape {
public:
    TdtpFreehandShape();

    static QString StaticClassName() { return QStringLiteral("TdtpFreehandShape"); }
    QString ClassName() const override { return StaticClassName(); }

    // Opens an undo group that the end of the edit closes; the shape stays in edit mode.
    void BeginEdit() override;
    // Keeps the strokes (short trailing ones dropped), or, when cancelled or nothing was drawn,
    // removes the shape from its page, which frees it.
    void EndEdit(bool accept) override;
    // Esc and Cancel end without accepting; Space closes the polyline and accepts; Tab, Enter,
    // Execute and F2 accept.
    void EditKeyDown(int& key, unsigned shift) override;
    void EditMouseDown(bool left, bool right, bool shift, bool ctrl, int x, int y) override;
    void EditMouseMove(bool left, bool right, bool shift, bool ctrl, int x, int y) override;
    void EditMouseUp(bool left, bool right, bool shift, bool ctrl, int x, int y) override;
    void PaintHandles(QPainter& canvas) override;
    void SetDocSize(float width, float height) override;
    // The points are the data.
    void BuildOutline() override {}
    // A last contour of fewer than two points is reused.
    void NewContour() override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    // After each stroke another may start; when false the first mouse-up ends editing.
    bool AutoRestart() const { return FAutoRestart; }
    void SetAutoRestart(bool value) { FAutoRestart = value; }
    bool Drawing() const { return FDrawing; }
    // A new shape may start drawing at once: the press that places it begins the first stroke.
    void SetDrawing(bool value) { FDrawing = value; }

    void AddFreehandPoint(TFloatPoint point);
    // Moves the box onto the points' bounds without rescaling them.
    void FitBoxToPoints();

private:
    // Mouse positions are compared in document millimetres: the shape's own axes move with its box
    // while points come in, the document's stay (and shapes are not scaled, so distances agree).
    QPointF ClientToDoc(int x, int y) const;
    TFloatPoint DocToShapePoint(QPointF point) const;

    bool FAutoRestart = true;
    // The point last taken, in document millimetres.
    QPointF FLastPoint;
    bool FDrawing = false;
    // The box is being moved onto the points: the resize must not scale them.
    bool FFittingBox = false;
    // The document whose undo group BeginEdit opened.
    IdtpShapeDocument* FUndoDocument = nullptr;
};
