#pragma once
// A drawable shape made of float point contours in the shape's own millimetres, filled and outlined
// with antialiasing. The points are either data (free polygons, freehand drawing) or computed for
// the current size by a figure class.
#include "engine/effects/dtp_effect_shape.h"
#include "platform/limits.h"
#include "platform/raster_path.h"

#include <cstdint>
#include <vector>

struct TFloatPoint {
    float X = 0;
    float Y = 0;
    friend bool operator==(const TFloatPoint&, const TFloatPoint&) = default;
};
using ArrayOfFPoint = std::vector<TFloatPoint>;
// Each inner array is one contour.
using ArrayOfArrayOfFPoint = std::vector<ArrayOfFPoint>;

// Most points a polygon holds (stored points read from a file).
constexpr std::int64_t kMaxPolygonPoints = plat::kFuzzCaps ? 10'000 : 1'000'000;
// Most points of one quarter arc: far below a pixel's error at any cache size.
constexpr int kMaxQuarterArcPoints = 10000;

// The number n of steps of a quarter arc of that length (pixels), and its n + 1 unit points
// (cos t, sin t), t = i / n * pi / 2, from exactly (1, 0) to exactly (0, 1). Lengths that are not
// finite give none.
int QuarterArc(double length, std::vector<QPointF>& points);

class TdtpPolygonShape : public TdtpEffectShape {
public:
    TdtpPolygonShape();
    ~TdtpPolygonShape() override;

    static QString StaticClassName() { return QStringLiteral("TdtpPolygonShape"); }
    QString ClassName() const override { return StaticClassName(); }

    // ---- Overrides ----
    void Animate() override {}
    void Paint(TBitmap32& bitmap, const TdtpRenderInfo& info) override;
    void SetDocSize(float width, float height) override;
    void SetPropertyByName(const QString& name, const QString& value) override;
    void SetRenderInfo(const plat::RasterMatrix& mapping) override;
    void PrepareRender(const TdtpRenderInfo& info) override;
    bool PreparesInParallel() const override { return true; }
    QRegion CreateShapeRegion() override;
    void ExtendMargins(TdtpMargins& margins) override;
    void Clear() override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    // ---- Point operations, in the order later classes override them ----
    // Minimum and maximum over all points; all zero without points.
    virtual TFloatRect GetPointBounds() const;
    virtual void FitPointsToRect(const TFloatRect& rect);
    // Computes the contours for the current size; the base computes nothing.
    virtual void BuildOutline() {}
    virtual void OffsetPoints(float dx, float dy);
    virtual void ScalePoints(float sx, float sy);
    virtual void UpdatePolygons();
    virtual void AddFloatPoint(TFloatPoint point);
    virtual void AddPoint(float x, float y) { AddFloatPoint({x, y}); }
    // Leaves exactly one empty contour.
    virtual void ClearPoints();
    // Later points go into a new contour.
    virtual void NewContour();

    bool IsEmpty() const;
    const ArrayOfArrayOfFPoint& Contours() const { return FContours; }

    // ---- Properties ----
    bool IsClosed() const { return FIsClosed; }
    void SetIsClosed(bool value);
    float OutlineWidth() const { return FOutlineWidth; }
    void SetOutlineWidth(float value);
    int FillAlpha() const { return FFillAlpha; }
    void SetFillAlpha(int value);
    TColor FillColor() const { return FFillColor; }
    void SetFillColor(TColor value);
    TColor OutlineColor() const { return FOutlineColor; }
    void SetOutlineColor(TColor value);
    float StippleSize() const { return FStippleSize; }
    void SetStippleSize(float value);
    bool UseFill() const { return FUseFill; }
    void SetUseFill(bool value);
    bool UseOutline() const { return FUseOutline; }
    void SetUseOutline(bool value);
    bool UseStipple() const { return FUseStipple; }
    void SetUseStipple(bool value);
    bool StorePoints() const { return FStorePoints; }
    void SetStorePoints(bool value);

    // The polygons of the last rebuild, in render pixels.
    const plat::RasterPath& FillPolygon() const { return FFillPolygon; }
    const plat::RasterPath& OutlinePolygon() const { return FOutlinePolygon; }
    bool PolygonsDirty() const { return FPolygonsDirty; }

protected:
    // The render scale: RenderMapping's X scale in pixels per mm, 1 when it is 0.
    double RenderScale() const;
    // Contours computed anew (unless stored), polygons rebuilt at the next paint, margins anew.
    void Rebuild();
    void MarkPolygonsDirty() { FPolygonsDirty = true; }
    // The contours for classes whose points are data; callers mark the polygons dirty.
    ArrayOfArrayOfFPoint& ContourList() { return FContours; }
    // Start of a figure's BuildOutline: ClearPoints and the box size; false (no points) when the
    // size is not finite.
    bool BeginFigure(float& width, float& height);
    // A setter's common path: nothing when the value is the same; else the undo record of the old
    // value when a name is given, the value stored, the polygons rebuilt at the next paint, the
    // cache and margins anew and the change notice.
    template <class T> void SetLook(T& field, T value, const QString& recordName = {})
    {
        if (value == field)
            return;
        if (!recordName.isEmpty())
            RecordOld(recordName, field);
        field = value;
        FPolygonsDirty = true;
        UpdateShape();
        Changed();
    }
    void RecordOld(const QString& name, float value);
    void RecordOld(const QString& name, std::int32_t value);
    void RecordOld(const QString& name, bool value);
    // A stored single that is finite, else the default.
    static float ReadFiniteSingle(const TXmlNode& node, const char* name, float def);

private:
    void LoadPoints(TXmlNode node);
    void SavePoints(TXmlNode node) const;
    void PaintStipple(TBitmap32& bitmap);

    plat::RasterPath FFillPolygon;
    plat::RasterPath FOutlinePolygon;
    bool FIsClosed = true;
    float FOutlineWidth = 0;
    bool FPolygonsDirty = true;
    int FFillAlpha = 255;
    TColor FFillColor = 0xFF0000;
    TColor FOutlineColor = 0;
    float FStippleSize = 2.0f;
    bool FUseFill = true;
    bool FUseOutline = true;
    bool FUseStipple = false;
    ArrayOfArrayOfFPoint FContours{ArrayOfFPoint{}};
    bool FStorePoints = false;
};
