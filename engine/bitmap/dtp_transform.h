#pragma once
// Point mappings of the renderer: shape millimetres or cache pixels to the pixels of a target bitmap.
#include <QPointF>
#include <memory>

class TdtpTransform {
public:
    virtual ~TdtpTransform() = default;

    // Copies the mapping when source is of a kind this class understands; the base copies nothing.
    virtual void Assign(const TdtpTransform& source);
    // A new identity mapping of the same class ("virtual constructor").
    virtual std::unique_ptr<TdtpTransform> Create() const = 0;
    // True when the mapping is affine, so a row of points can be walked in equal steps.
    virtual bool IsLinear() const = 0;
    virtual void Invert() = 0;
    virtual QPointF TransformPoint(const QPointF& p) const = 0;

    // Maps the points in place.
    void TransformPoints(QPointF* points, int count) const;

protected:
    TdtpTransform() = default;
    TdtpTransform(const TdtpTransform&) = default;
    TdtpTransform& operator=(const TdtpTransform&) = default;
};

// (x, y) -> (a*x + c*y + e, b*x + d*y + f); starts as the identity. Every building operation
// composes its step after the existing ones (new matrix = step x old matrix).
class TdtpAffineTransform : public TdtpTransform {
public:
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    TdtpAffineTransform() = default;
    TdtpAffineTransform(const TdtpAffineTransform&) = default;
    TdtpAffineTransform& operator=(const TdtpAffineTransform&) = default;

    // Copies the matrix from another affine transform; anything else is left as the base does.
    void Assign(const TdtpTransform& source) override;
    std::unique_ptr<TdtpTransform> Create() const override;
    bool IsLinear() const override { return true; }
    // A singular matrix has no inverse: it becomes all NaN, so it maps every point nowhere.
    void Invert() override;
    QPointF TransformPoint(const QPointF& p) const override
    {
        return {a * p.x() + c * p.y() + e, b * p.x() + d * p.y() + f};
    }

    void Translate(double dx, double dy);
    void Scale(double sx, double sy);
    // Turns by alphaDegrees about (cx, cy): x' = x cos - y sin, y' = x sin + y cos around that centre.
    void Rotate(double cx, double cy, double alphaDegrees);
    double Determinant() const { return a * d - b * c; }
};
