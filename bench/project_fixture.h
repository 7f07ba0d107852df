/*
 * Builds a fixed set of 520 shapes: Fill tops the document up to ten pages, then gives each of
 * them its figures from MakeFigure and, after those, its pictures from MakePicture. No random
 * numbers are drawn, so the index alone decides kind, place and angle. The picture shapes take
 * their pixels from two bitmaps that Picture paints on first use and keeps until the program ends.
 */
#pragma once
// The 10-page reference project of the project benchmarks: 50 figures and 2 pictures a page.
#include "engine/document/dtp_document.h"
#include "engine/resource/dtp_resource.h"
#include "engine/shapes/dtp_bitmap_shape.h"
#include "engine/shapes/dtp_ellipse_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/shapes/dtp_star_shape.h"

#include <memory>

namespace benchproject {

constexpr int kPages = 10;
constexpr int kShapesPerPage = 50;
constexpr int kPicturesPerPage = 2;

// A 400 x 300 photo-like picture: smooth gradients with some texture, so it does not pack to nothing.
inline const TBitmap32& Picture(int seed)
{
    static TBitmap32 pictures[kPicturesPerPage];
    TBitmap32& b = pictures[seed % kPicturesPerPage];
    if (b.Empty()) {
        b.SetSize(400, 300);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x) {
                // Unsigned arithmetic lets the products wrap harmlessly; the remainder is 0 to 22.
                const unsigned noise = (x * 7919u + y * 104729u + unsigned(seed) * 31u) % 23u;
                b.SetPixel(x, y,
                           plat::MakeColor32((x * 255 / 400 + noise) & 0xFF, (y * 255 / 300) & 0xFF,
                                             ((x + y) / 3 + noise) & 0xFF));
            }
    }
    return b;
}

inline std::unique_ptr<TdtpShape> MakePicture(int i)
{
    auto shape = std::make_unique<TdtpBitmapShape>();
    shape->Image().SetBitmap(&Picture(i));
    shape->SetImageStorage(smArchive);
    shape->SetDocBounds(float(10 + i * 60), 170, 50, 37.5f);
    return shape;
}

inline std::unique_ptr<TdtpShape> MakeFigure(int i)
{
    std::unique_ptr<TdtpShape> shape;
    switch (i % 3) {
    case 0:
        shape = std::make_unique<TdtpStarShape>();
        break;
    case 1:
        shape = std::make_unique<TdtpEllipseShape>();
        break;
    default:
        shape = std::make_unique<TdtpRectangleShape>();
        break;
    }
    // Ten to a row: i = 23 lands at 5 + 3 * 19 = 62 and 5 + 2 * 40 = 85.
    shape->SetDocBounds(float(5 + (i % 10) * 19), float(5 + (i / 10) * 40), 17, 30);
    if (i % 4 == 0)
        shape->SetDocAngle(float(i * 7 % 360));
    return shape;
}

// Adds to what the pages already hold, so a second call on the same document doubles the shapes.
inline void Fill(TdtpDocument& doc)
{
    while (doc.PageCount() < kPages)
        doc.AddPage();
    // The page number shifts the index: page 3 holds figures 3 to 52.
    for (int p = 0; p < kPages; ++p)
        for (int i = 0; i < kShapesPerPage; ++i)
            doc.GetPages(p)->AddShape(MakeFigure(i + p));
    for (int p = 0; p < kPages; ++p)
        for (int i = 0; i < kPicturesPerPage; ++i)
            doc.GetPages(p)->AddShape(MakePicture(i));
}

} // namespace benchproject
