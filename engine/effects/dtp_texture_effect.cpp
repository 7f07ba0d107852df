// The texture fill: tile geometry, the resampled tile and the per-pixel run.
#include "engine/effects/dtp_texture_effect.h"

#include "engine/bitmap/dtp_stretch.h"
#include "engine/effects/dtp_effect_params.h"
#include "engine/effects/dtp_effect_shape.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The offset into a tile of size b of the pixel at -a: (-a) mod b, for any a.
int TileOffset(std::int64_t a, int b)
{
    // The remainder takes the sign of a, so a negative one is lifted by b into 0..b-1. For b = 10,
    // a = 3 gives r = 3 and the result 7, while a = -3 gives r = -3, then 7, and the result 3.
    std::int64_t r = a % b;
    if (r < 0)
        r += b;
    // Without the case for zero the result would be b itself, one past the last pixel of the tile.
    // b must be positive.
    return r == 0 ? 0 : int(b - r);
}

} // namespace

TdtpTextureEffect::TdtpTextureEffect() : FTexture(std::make_unique<TdtpBitmapResource>())
{
    FTexture->OnChange = [this](TdtpResource*) { Changed(); };
}

TdtpTextureEffect::~TdtpTextureEffect()
{
    // The callback holds a bare this. It is unhooked first, so that the resource cannot call
    // Changed() while the effect is being destroyed.
    FTexture->OnChange = nullptr;
}

void TdtpTextureEffect::SetShape(TdtpEffectShape* shape)
{
    TdtpReplacementEffect::SetShape(shape);
    // The picture resource follows the effect to the new shape's document, or to none when the
    // shape is taken away.
    FTexture->SetDocument(shape ? shape->Document() : nullptr);
}

void TdtpTextureEffect::SetOffsetX(float value)
{
    effectparams::SetParam(*this, FOffsetX, value);
}

void TdtpTextureEffect::SetOffsetY(float value)
{
    effectparams::SetParam(*this, FOffsetY, value);
}

void TdtpTextureEffect::SetRenderDpm(float value)
{
    effectparams::SetParam(*this, FRenderDpm, value);
}

void TdtpTextureEffect::SetTiled(bool value)
{
    effectparams::SetParam(*this, FTiled, value);
}

TdtpTextureEffect::TTiling TdtpTextureEffect::Tiling(int pictureWidth, int pictureHeight, double dpm) const
{
    TTiling tiling;
    const TdtpEffectShape* shape = Shape();
    // The negated comparison also turns away a NaN dpm. The default tiling returned here has Width
    // 0, which Apply takes as nothing to draw.
    if (!shape || !(dpm > 0) || !std::isfinite(dpm))
        return tiling;
    double w, h, left, top;
    if (FTiled) {
        // A resolution from a file that is no resolution at all falls back to the usual one.
        const double renderDpm =
            FRenderDpm > 0 && std::isfinite(FRenderDpm) ? FRenderDpm : kDefaultTextureDpm;
        // Picture pixels divided by renderDpm are millimetres, and times dpm they are output
        // pixels: 300 pixels at 6 per mm are 50 mm, which at dpm 12 make a tile 600 wide.
        w = pictureWidth * dpm / renderDpm;
        h = pictureHeight * dpm / renderDpm;
        left = (double(shape->CurbLeft()) + FOffsetX) * dpm;
        top = (double(shape->CurbTop()) + FOffsetY) * dpm;
    } else {
        // Untiled, one tile covers the whole document box, so the offsets and the picture's own
        // size play no part.
        w = double(shape->DocWidth()) * dpm;
        h = double(shape->DocHeight()) * dpm;
        left = double(shape->CurbLeft()) * dpm;
        top = double(shape->CurbTop()) * dpm;
    }
    if (!(w > 0 && h > 0))
        return tiling;
    // A tiny resolution would ask for a huge tile: keep it within bounds, its shape kept.
    const double shrink = std::min(
        {1.0, kMaxTextureTileSide / w, kMaxTextureTileSide / h, std::sqrt(kMaxTextureTilePixels / w / h)});
    // The smallest factor wins, and the pixel limit enters as a square root because both sides
    // shrink. A tile of 32768 x 1024 gets 0.5 from its width and about 0.71 from its pixel count,
    // so it becomes 16384 x 512.
    tiling.Width = plat::RoundInt(w * shrink);
    tiling.Height = plat::RoundInt(h * shrink);
    // A very thin picture can round to zero on one side only. Returning a fresh value clears both
    // sides, so testing Width alone is enough for the caller.
    if (tiling.Width <= 0 || tiling.Height <= 0)
        return {};
    // With left = 30 and a tile 100 wide the offset is 70: pixel 0 shows tile column 70, and
    // column 0 falls on pixel 30.
    tiling.OffsetX = TileOffset(plat::Round(left), tiling.Width);
    tiling.OffsetY = TileOffset(plat::Round(top), tiling.Height);
    return tiling;
}

void TdtpTextureEffect::Apply(TBitmap32& bitmap, const TdtpRenderInfo& info)
{
    const TBitmap32* source = GetSourceBitmap(bitmap);
    if (!source || !Shape() || bitmap.Empty())
        return;
    TBitmap32 tile;
    TTiling tiling;
    {
        // The picture is needed only inside this block. The tile is a resampled copy, so the pixel
        // run below works without access to the resource.
        TResourceAccess access(*FTexture);
        const TBitmap32* picture = FTexture->Bitmap();
        if (!picture || picture->Empty())
            return;
        tiling = Tiling(picture->Width(), picture->Height(), info.Dpm);
        if (tiling.Width == 0)
            return;
        tile.SetSize(tiling.Width, tiling.Height);
        tile.Clear(0);
        StretchBitmap(tile, tile.BoundsRect(), *picture, picture->BoundsRect(), info.StretchFilter, false);
    }
    // The tile column of each x is worked out once here instead of once per pixel. The sum is
    // taken in 64 bits, so a large x plus the offset cannot overflow.
    std::vector<int> columns(std::size_t(bitmap.Width()));
    for (int x = 0; x < bitmap.Width(); ++x)
        columns[std::size_t(x)] = int((std::int64_t(x) + tiling.OffsetX) % tiling.Width);
    const int* col = columns.data();
    // The outer function picks the tile row for y and the inner one looks up x. The inner one
    // keeps raw pointers into tile and columns, so both must live until ReplacePixels returns.
    ReplacePixels(bitmap, *source, [&, col](int y) {
        const TColor32* row = tile.ScanLine(int((std::int64_t(y) + tiling.OffsetY) % tiling.Height));
        return [row, col](int x) { return row[col[x]]; };
    });
}

void TdtpTextureEffect::CollectArchiveNames(QStringList& names)
{
    FTexture->CollectArchiveNames(names);
}

void TdtpTextureEffect::LoadFromXmlNode(TXmlNode node)
{
    LoadSettingsFromXmlNode(node);
    FTexture->SetDocument(Shape() ? Shape()->Document() : nullptr);
    // A node without a picture empties the texture, so one from an earlier load does not linger.
    if (const TXmlNode texture = node.NodeByName("Texture"))
        FTexture->LoadFromXmlNode(texture);
    else
        FTexture->Clear();
}

void TdtpTextureEffect::SaveToXmlNode(TXmlNode node)
{
    SaveSettingsToXmlNode(node);
    // Drops the node of an earlier save, so that the picture is written into a fresh one.
    node.Delete("Texture");
    FTexture->SaveToXmlNode(node.NodeNew("Texture"));
}

void TdtpTextureEffect::LoadSettingsFromXmlNode(TXmlNode node)
{
    TdtpReplacementEffect::LoadFromXmlNode(node);
    // These fallbacks equal the defaults passed in SaveSettingsToXmlNode, and the two must change
    // together. They differ from a new effect's values: a missing Tiled reads as false, and a
    // missing RenderDpm as 0, which Tiling replaces with kDefaultTextureDpm.
    FOffsetX = node.ReadSingle("OffsetX", 0);
    FOffsetY = node.ReadSingle("OffsetY", 0);
    FRenderDpm = node.ReadSingle("RenderDpm", 0);
    FTiled = node.ReadBool("Tiled", false);
}

void TdtpTextureEffect::SaveSettingsToXmlNode(TXmlNode node)
{
    TdtpReplacementEffect::SaveToXmlNode(node);
    node.WriteSingle("OffsetX", FOffsetX, 0);
    node.WriteSingle("OffsetY", FOffsetY, 0);
    node.WriteSingle("RenderDpm", FRenderDpm, 0);
    node.WriteBool("Tiled", FTiled, false);
}
