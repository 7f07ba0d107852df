#pragma once
// A straight line of a given width with an optional head at each end. Its single filled contour is
// the outline of the body and both heads, rebuilt whenever the line changes. The two end points are
// fractions of the box, so moving or resizing the box moves the ends; the ends are dragged with their
// own handles, and turning a line turns its points while the box stays upright.
#include "engine/shapes/dtp_polygon_shape.h"

#include <QPointF>
#include <cstdint>

class TdtpLineShape;

enum class TdtpArrowStyle : std::uint8_t { NoArrow, Arrow, OpenArrow, StealthArrow, Diamond, Oval };
constexpr int kArrowStyleCount = 6;

// The style's name in files ("NoArrow", "Arrow", ...); empty for a value out of range.
QString ArrowStyleName(TdtpArrowStyle style);

// One head: style and size in millimetres.
class TdtpArrow {
public:
    explicit TdtpArrow(TdtpLineShape* owner) : FOwner(owner) {}
    TdtpArrow(const TdtpArrow&) = delete;
    TdtpArrow& operator=(const TdtpArrow&) = delete;

    // The owner repaints and announces the change; no undo record.
    TdtpArrowStyle Style() const { return FStyle; }
    void SetStyle(TdtpArrowStyle value);
    // Across the line.
    float Width() const { return FWidth; }
    void SetWidth(float value);
    // Along the line.
    float Length() const { return FLength; }
    void SetLength(float value);

    // The style by its exact name (other text leaves it); Width and Length stored directly.
    void LoadFromXmlNode(TXmlNode node);
    void SaveToXmlNode(TXmlNode node) const;

private:
    template <class T> void Set(T& field, T value);

    TdtpArrowStyle FStyle = TdtpArrowStyle::NoArrow;
    float FWidth = 5.0f;
    float FLength = 7.0f;
    TdtpLineShape* FOwner;
};

class TdtpLineShape : public TdtpPolygonShape {
public:
    TdtpLineShape();
    ~TdtpLineShape() override;

    static QString StaticClassName() { return QStringLiteral("TdtpLineShape"); }
    QString ClassName() const override { return StaticClassName(); }

    // ---- Overrides ----
    void UpdateHandlePainter() override;
    void PaintInsertOutline(QPainter& canvas, const QRect& rect, TColor color) override;
    // Turns the points about the box's top-left corner; the box's angle stays.
    void SetDocAngle(float angle) override;
    void ApplyDragGeometry() override;
    void SetDocRect(const TFloatRect& rect) override;
    // "LinePoints": the end points' fractions, which undo of a drag or a turn restores.
    void SetPropertyByName(const QString& name, const QString& value) override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;
    void BuildOutline() override;

    virtual int GetPointCount() const { return int(FPoints.size()); }

    // Arrow0 for 0, Arrow1 for 1, null otherwise.
    TdtpArrow* GetArrows(int index);
    TdtpArrow& Arrow0() { return FArrow0; }
    TdtpArrow& Arrow1() { return FArrow1; }

    // The point in parent millimetres; (0, 0) out of range.
    QPointF GetLinePoint(int index) const;
    // Index 0 or 1 of an existing point: stored as fractions of the box, the box refitted.
    void SetLinePoint(int index, QPointF point);
    // Appends a point and places it; a line holds at most two.
    void AddLinePoint(QPointF point);
    // The stored fractions of the box.
    const ArrayOfFPoint& LinePoints() const { return FPoints; }

    float LineWidth() const { return FLineWidth; }
    void SetLineWidth(float value);

private:
    friend class TdtpArrow;

    // A point as it lies in the shape's own millimetres.
    QPointF PointInShape(const TFloatPoint& fraction) const;
    // The undo record of the current fractions.
    void RecordLinePoints();
    QString LinePointsText() const;
    // Where the point is shown in the shape's own millimetres: mirrored in the box with the shape.
    QPointF ShownPoint(int index) const;
    // Stores the points (parent millimetres) as fractions of their bounds, mirrored in the box when
    // asked, and moves the box there.
    void FitBoxToPoints(const std::vector<QPointF>& points, bool mirrored = false, bool flipped = false);
    void NormalizeLinePoints();
    void AppendArrowEnd(const TdtpArrow& arrow, QPointF end, QPointF other);
    void ArrowChanged();

    TdtpArrow FArrow0{this};
    TdtpArrow FArrow1{this};
    ArrayOfFPoint FPoints;
    float FLineWidth = 0;
};
