#pragma once
// Polygon text whose box is mapped onto four corner points (top-left, top-right, bottom-left,
// bottom-right, in shape millimetres). The shape's box is the corners' bounding box, and the text
// is laid out at the mean height of the quadrilateral's left and right sides.
#include "engine/text/dtp_polygon_text.h"

#include <QPointF>
#include <vector>

class TdtpProjectiveText : public TdtpPolygonText {
public:
    TdtpProjectiveText();

    static QString StaticClassName() { return QStringLiteral("TdtpProjectiveText"); }
    QString ClassName() const override { return StaticClassName(); }

    // Fits the box to the corners' bounding box, moving the corners to its origin.
    virtual void FitToPoints();

    void UpdateHandlePainter() override;
    void SetDocSize(float width, float height) override;
    void ApplyDragGeometry() override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;
    double GetFontHeight() const override;
    void SetFontHeight(double value) override;
    void ApplyPathTransform(std::int32_t w, std::int32_t h) override;

    int PointCount() const { return int(FPoints.size()); }
    QPointF Point(int index) const;
    // Moves corner 0 .. 3; other indexes do nothing.
    void SetPoint(int index, QPointF point);

private:
    std::vector<QPointF> FPoints;
    bool FFitting = false;
};
