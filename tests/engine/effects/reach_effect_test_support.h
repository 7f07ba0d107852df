#pragma once
// Helpers of the shadow, frame, blur and mask tests: shapes rendered through their cache and
// measurements of what the effects drew.
#include "engine/effects/dtp_effect_shape.h"
#include "engine/effects/dtp_mask_effect.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "tests/engine/effects/effect_test_support.h"

#include <memory>

namespace reachtest {

inline unsigned Alpha(TColor32 c)
{
    return c >> 24;
}

// An opaque blue rectangle of w x h mm without outline; only its effects grow its margins.
inline std::unique_ptr<TdtpRectangleShape> BlueRectangle(float w, float h)
{
    auto shape = std::make_unique<TdtpRectangleShape>();
    shape->SetCurbs(0, 0, 0, 0);
    shape->SetDocSize(w, h);
    shape->SetUseOutline(false);
    shape->SetFillColor(0xFF0000);
    return shape;
}

// Renders the shape through its cache at dpm pixels per mm and returns the cache (effects applied,
// margins included); null when the shape made none.
inline const TBitmap32* RenderCache(TdtpShape& shape, double dpm)
{
    TdtpRenderInfo info;
    info.Dpm = dpm;
    TBitmap32 target(8, 8);
    TdtpShape::PaintToBitmap(shape, target, {0, 0, shape.DocWidth(), shape.DocHeight()}, true, info);
    return shape.Cache();
}

// The last column of row y with alpha above 0; -1 when the row is empty.
inline int LastCoveredColumn(const TBitmap32& bitmap, int y)
{
    for (int x = bitmap.Width() - 1; x >= 0; --x)
        if (Alpha(bitmap.Pixel(x, y)) > 0)
            return x;
    return -1;
}

// True when every pixel of the bitmap's last row and column is transparent, and of its first row
// and column too when leftAndTop.
inline bool BorderIsClear(const TBitmap32& bitmap, bool leftAndTop = true)
{
    const int w = bitmap.Width(), h = bitmap.Height();
    for (int x = 0; x < w; ++x)
        if (Alpha(bitmap.Pixel(x, h - 1)) || (leftAndTop && Alpha(bitmap.Pixel(x, 0))))
            return false;
    for (int y = 0; y < h; ++y)
        if (Alpha(bitmap.Pixel(w - 1, y)) || (leftAndTop && Alpha(bitmap.Pixel(0, y))))
            return false;
    return true;
}

// A 10 x 10 mm shape whose render is a 120 x 120 bitmap at 10 pixels per mm with the box at (10, 10).
struct MaskedShape {
    TdtpEffectShape shape;
    TdtpMaskEffect* effect;
    MaskedShape()
    {
        shape.SetDocSize(10, 10);
        shape.SetRenderInfo({10, 0, 0, 10, 10, 10});
        effect = effecttest::AddEffect<TdtpMaskEffect>(shape);
    }
    template <class T> T* Add()
    {
        auto mask = std::make_unique<T>();
        T* raw = mask.get();
        effect->AddMask(std::move(mask));
        return raw;
    }
    TBitmap32 Render(TColor32 fill = 0xFF336699u)
    {
        TBitmap32 b(120, 120);
        b.Clear(fill);
        effect->Apply(b, {});
        return b;
    }
};

} // namespace reachtest
