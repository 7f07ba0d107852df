/*
 * Draws a coloured, blurred and shifted copy of the shape's silhouette beneath the shape. Apply
 * scales the offsets and blur by info.Dpm and has Silhouette build the shadow, then merges it with
 * the bitmap. ExtendMargins works from the same offsets and blur, unscaled, to make room for the
 * shadow around the shape.
 */
#include "engine/effects/dtp_shadow_effect.h"

#include "engine/bitmap/dtp_util.h"
#include "engine/effects/dtp_effect_params.h"
#include "engine/effects/dtp_effect_shape.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cstdint>

namespace {

// A shift in pixels held to one beyond the pixel count: farther shifts vacate every position too.
int ShiftPixelsOf(double pixels, std::int64_t count)
{
    const std::int64_t v = plat::Round(pixels);
    return int(std::clamp<std::int64_t>(v, -count - 1, count + 1));
}

} // namespace

TBitmap32 TdtpShadowEffect::Silhouette(const TBitmap32& bitmap, double intensity, double dx, double dy,
                                       double blurPixels, TColor color)
{
    // Works on a copy, as Apply still needs the unchanged bitmap for the merge.
    TBitmap32 map(bitmap);
    AlphaToMap(&map, intensity);
    const std::int64_t n = map.PixelCount();
    const int sx = ShiftPixelsOf(dx, n), sy = ShiftPixelsOf(dy, n);
    // Counts positions along the pixel sequence, where one row down is Width positions: in a map
    // 10 wide, 3 right and 2 down make 23. The product is taken in 64 bits because sy may be as
    // large as the pixel count.
    const std::int64_t shift = sx + std::int64_t(sy) * map.Width();
    // Every value leaves the sequence (ShiftPixels itself leaves such shifts undone).
    if (shift > n || -shift > n)
        map.Clear(0);
    else
        ShiftPixels(map, sx, sy);
    // The blur must run while the pixels still hold map values; MapToColor then turns the softened
    // map into the colour.
    BlurBitmap(map, blurPixels);
    MapToColor(&map, plat::Color32(color));
    return map;
}

void TdtpShadowEffect::Apply(TBitmap32& bitmap, const TdtpRenderInfo& info)
{
    if (bitmap.Empty())
        return;
    const double s = info.Dpm;
    const TBitmap32 shadow = Silhouette(bitmap, FIntensity, FDeltaX * s, FDeltaY * s, FBlur * s, FColor);
    // The shape stands over its shadow.
    MergeBitmap(bitmap, shadow, 255);
}

void TdtpShadowEffect::ExtendMargins(TdtpMargins& margins)
{
    using effectparams::Reach;
    // The offset takes room from one side and adds it to the other. With a blur of 2 and DeltaX 5,
    // Reach gets 3 - 5 = -2 for the left and 3 + 5 = 8 for the right.
    const double blur = 1.5 * double(FBlur);
    margins.Left += Reach(blur - FDeltaX);
    margins.Right += Reach(blur + FDeltaX);
    margins.Top += Reach(blur - FDeltaY);
    margins.Bottom += Reach(blur + FDeltaY);
}

void TdtpShadowEffect::SetDeltaX(float value)
{
    // The last argument is true for the offsets and the blur, which ExtendMargins reads, and false
    // for intensity and colour, which it doesn't.
    effectparams::SetParam(*this, FDeltaX, value, true);
}

void TdtpShadowEffect::SetDeltaY(float value)
{
    effectparams::SetParam(*this, FDeltaY, value, true);
}

void TdtpShadowEffect::SetIntensity(float value)
{
    effectparams::SetParam(*this, FIntensity, value, false);
}

void TdtpShadowEffect::SetBlur(float value)
{
    effectparams::SetParam(*this, FBlur, value, true);
}

void TdtpShadowEffect::SetColor(TColor value)
{
    effectparams::SetParam(*this, FColor, value, false);
}

void TdtpShadowEffect::LoadFromXmlNode(TXmlNode node)
{
    TdtpEffect::LoadFromXmlNode(node);
    FDeltaX = node.ReadSingle("DeltaX", 0);
    FDeltaY = node.ReadSingle("DeltaY", 0);
    FIntensity = node.ReadSingle("Intensity", 0);
    FBlur = node.ReadSingle("Blur", 0);
    FColor = node.ReadColor("Color", 0);
}

void TdtpShadowEffect::SaveToXmlNode(TXmlNode node)
{
    TdtpEffect::SaveToXmlNode(node);
    node.WriteSingle("DeltaX", FDeltaX, 0);
    node.WriteSingle("DeltaY", FDeltaY, 0);
    node.WriteSingle("Intensity", FIntensity, 0);
    node.WriteSingle("Blur", FBlur, 0);
    node.WriteColor("Color", FColor, 0);
}
