/*
 * Checks how an affine transform maps points: through its six entries, through steps added one
 * after another, through its inverse, and in place over an array. The tests start from a fresh
 * identity transform, apply steps in a chosen order and compare the mapped points with results
 * worked out by hand or with the points they came from. Points are compared within a tolerance,
 * since rotations and inverses round. A small non-affine transform stands in as the foreign kind
 * for the assignment test.
 */
#include "engine/bitmap/dtp_transform.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The tolerance is absolute and applies to x and y separately, so callers with large coordinates
// pass a wider one.
void ExpectPoint(QPointF actual, QPointF expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

TEST(AffineTransform, StartsAsIdentityAndMapsWithTheSixEntries)
{
    TdtpAffineTransform t;
    ExpectPoint(t.TransformPoint({3, -4}), {3, -4});
    t.a = 2, t.b = 3, t.c = 5, t.d = 7, t.e = 11, t.f = 13;
    // (a x + c y + e, b x + d y + f)
    ExpectPoint(t.TransformPoint({1, 10}), {2 + 50 + 11, 3 + 70 + 13});
    EXPECT_DOUBLE_EQ(t.Determinant(), 2 * 7 - 3 * 5);
}

TEST(AffineTransform, StepsComposeAfterTheExistingOnes)
{
    TdtpAffineTransform translateThenScale;
    translateThenScale.Translate(10, 5);
    translateThenScale.Scale(2, 3);
    // The point is moved first and scaled second: (1 + 10) x 2 = 22 and (1 + 5) x 3 = 18. In the
    // other order below, the offset is not scaled: 1 x 2 + 10 = 12.
    ExpectPoint(translateThenScale.TransformPoint({1, 1}), {22, 18});

    TdtpAffineTransform scaleThenTranslate;
    scaleThenTranslate.Scale(2, 3);
    scaleThenTranslate.Translate(10, 5);
    ExpectPoint(scaleThenTranslate.TransformPoint({1, 1}), {12, 8});

    // A rotation after a translation turns the translated point about the origin.
    TdtpAffineTransform translateThenRotate;
    translateThenRotate.Translate(1, 0);
    translateThenRotate.Rotate(0, 0, 90);
    ExpectPoint(translateThenRotate.TransformPoint({0, 0}), {0, 1});
}

TEST(AffineTransform, RotateTurnsAboutTheCentre)
{
    struct Case {
        double cx, cy, alpha;
        QPointF in, out;
    };
    // A positive angle takes +x towards +y. About (10, 20), the point (10, 22) lies 2 along +y,
    // which a quarter turn takes to 2 along -x, hence (8, 20).
    const Case cases[] = {
        {0, 0, 90, {1, 0}, {0, 1}},
        {0, 0, -90, {1, 0}, {0, -1}},
        {0, 0, 180, {2, 3}, {-2, -3}},
        {10, 20, 90, {10, 20}, {10, 20}},
        {10, 20, 90, {11, 20}, {10, 21}},
        {10, 20, 90, {10, 22}, {8, 20}},
        {-3, 4, 45, {-2, 4}, {-3 + std::sqrt(0.5), 4 + std::sqrt(0.5)}},
        {5, 5, 360, {7, 1}, {7, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cx << "," << c.cy << " by " << c.alpha);
        TdtpAffineTransform t;
        t.Rotate(c.cx, c.cy, c.alpha);
        ExpectPoint(t.TransformPoint(c.in), c.out);
    }
}

TEST(AffineTransform, InvertOfAComposedTransformRoundTrips)
{
    TdtpAffineTransform t;
    t.Translate(-7, 3);
    t.Scale(0.25, 4);
    t.Rotate(12, -5, -33);
    t.Translate(100, 0.5);
    t.Scale(3, 3);
    TdtpAffineTransform inverse = t;
    inverse.Invert();
    // The scales give a determinant of 0.25 x 4 x 3 x 3 = 9, which turning and moving leave alone,
    // so the inverse must have 1/9.
    EXPECT_NEAR(t.Determinant() * inverse.Determinant(), 1.0, 1e-12);
    const QPointF points[] = {{0, 0}, {1, 0}, {0, 1}, {-250.5, 13.25}, {1e4, -3e3}};
    for (QPointF p : points) {
        // Rounding error grows with the coordinates: for (1e4, -3e3) the tolerance is about
        // 1.3e-5.
        ExpectPoint(inverse.TransformPoint(t.TransformPoint(p)), p,
                    1e-9 * (1 + std::abs(p.x()) + std::abs(p.y())));
        ExpectPoint(t.TransformPoint(inverse.TransformPoint(p)), p,
                    1e-9 * (1 + std::abs(p.x()) + std::abs(p.y())));
    }
}

TEST(AffineTransform, SingularMatrixInvertsToNothing)
{
    TdtpAffineTransform t;
    t.Scale(0, 2);
    t.Translate(1, 1);
    EXPECT_EQ(t.Determinant(), 0.0);
    t.Invert();
    const QPointF p = t.TransformPoint({1, 1});
    // Infinity and NaN both pass; what matters is that no ordinary-looking point comes out.
    EXPECT_FALSE(std::isfinite(p.x()));
    EXPECT_FALSE(std::isfinite(p.y()));
}

// A mapping of another kind: assigning it to an affine transform copies nothing.
class TShiftTransform : public TdtpTransform {
public:
    std::unique_ptr<TdtpTransform> Create() const override { return std::make_unique<TShiftTransform>(); }
    bool IsLinear() const override { return false; }
    void Invert() override {}
    QPointF TransformPoint(const QPointF& p) const override { return p + QPointF(1, 1); }
};

TEST(AffineTransform, AssignAndCreate)
{
    TdtpAffineTransform source;
    source.Rotate(3, 4, 30);
    source.Scale(2, 5);

    TdtpAffineTransform copy;
    copy.Assign(source);
    EXPECT_EQ(copy.a, source.a);
    EXPECT_EQ(copy.d, source.d);
    EXPECT_EQ(copy.f, source.f);

    copy.Assign(TShiftTransform());
    // The off-centre rotation leaves e at about 4.8, so a reset to identity would show here.
    EXPECT_EQ(copy.e, source.e);

    std::unique_ptr<TdtpTransform> created = source.Create();
    ASSERT_NE(dynamic_cast<TdtpAffineTransform*>(created.get()), nullptr);
    // Create gives a new identity of the same kind and not a copy, so the source's rotation and
    // scale do not appear.
    ExpectPoint(created->TransformPoint({5, 6}), {5, 6});
    EXPECT_TRUE(created->IsLinear());
}

TEST(AffineTransform, TransformPointsMapsInPlace)
{
    TdtpAffineTransform t;
    t.Scale(2, -1);
    QPointF points[] = {{1, 2}, {-3, 4}, {0.5, 0}};
    t.TransformPoints(points, 3);
    ExpectPoint(points[0], {2, -2});
    ExpectPoint(points[1], {-6, -4});
    ExpectPoint(points[2], {1, 0});
}

} // namespace
