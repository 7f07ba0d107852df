/*
 * Maps points between coordinate systems and builds affine matrices step by step. Each building
 * call changes the six coefficients as if its step ran after the earlier ones, so the order of
 * calls matters: Translate(10, 0) then Scale(2, 2) gives e = 20, the reverse order gives 10.
 */
#include "engine/bitmap/dtp_transform.h"

#include <cmath>
#include <limits>
#include <numbers>

void TdtpTransform::Assign(const TdtpTransform&) {}

void TdtpTransform::TransformPoints(QPointF* points, int count) const
{
    for (int i = 0; i < count; ++i)
        points[i] = TransformPoint(points[i]);
}

void TdtpAffineTransform::Assign(const TdtpTransform& source)
{
    if (auto affine = dynamic_cast<const TdtpAffineTransform*>(&source))
        *this = *affine;
    else
        TdtpTransform::Assign(source);
}

std::unique_ptr<TdtpTransform> TdtpAffineTransform::Create() const
{
    return std::make_unique<TdtpAffineTransform>();
}

void TdtpAffineTransform::Invert()
{
    const double det = Determinant();
    // A NaN or infinite determinant takes the same path as zero.
    if (det == 0 || !std::isfinite(det)) {
        a = b = c = d = e = f = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    // All six results are computed before any is stored, since each formula needs the old
    // coefficients. For x' = 2x + 10 and y' = 2y, det is 4, na is 0.5 and ne is -5.
    const double na = d / det, nb = -b / det, nc = -c / det, nd = a / det;
    const double ne = (c * f - d * e) / det, nf = (b * e - a * f) / det;
    a = na, b = nb, c = nc, d = nd, e = ne, f = nf;
}

void TdtpAffineTransform::Translate(double dx, double dy)
{
    e += dx;
    f += dy;
}

void TdtpAffineTransform::Scale(double sx, double sy)
{
    a *= sx, c *= sx, e *= sx;
    b *= sy, d *= sy, f *= sy;
}

void TdtpAffineTransform::Rotate(double cx, double cy, double alphaDegrees)
{
    const bool centred = cx != 0 || cy != 0;
    if (centred)
        Translate(-cx, -cy);
    const double rad = alphaDegrees * std::numbers::pi / 180.0;
    const double cs = std::cos(rad), sn = std::sin(rad);
    const double na = cs * a - sn * b, nb = sn * a + cs * b;
    const double nc = cs * c - sn * d, nd = sn * c + cs * d;
    const double ne = cs * e - sn * f, nf = sn * e + cs * f;
    a = na, b = nb, c = nc, d = nd, e = ne, f = nf;
    if (centred)
        Translate(cx, cy);
}
