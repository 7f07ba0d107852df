#pragma once
// Fills the shape's pixels from a picture, tiled at a resolution of its own or stretched over the
// shape's box.
#include "engine/effects/dtp_replacement_effect.h"
#include "engine/resource/dtp_resource.h"

#include <memory>

// Resolution a texture picture is taken to be drawn at unless a file says otherwise (150 dpi).
constexpr float kDefaultTextureDpm = 5.9055f;
// Largest tile the picture is resampled into: a side, and the pixel count.
constexpr double kMaxTextureTileSide = 16384;
constexpr double kMaxTextureTilePixels = 16777216;

class TdtpTextureEffect : public TdtpReplacementEffect {
public:
    TdtpTextureEffect();
    ~TdtpTextureEffect() override;

    static QString StaticClassName() { return QStringLiteral("TdtpTextureEffect"); }
    QString ClassName() const override { return StaticClassName(); }

    void Apply(TBitmap32& bitmap, const TdtpRenderInfo& info) override;
    void SetShape(TdtpEffectShape* shape) override;
    void CollectArchiveNames(QStringList& names) override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;
    void SaveSettingsToXmlNode(TXmlNode node) override;
    void LoadSettingsFromXmlNode(TXmlNode node) override;

    // The picture; loading a file into it counts as a change of the effect.
    TdtpBitmapResource& Texture() { return *FTexture; }
    float OffsetX() const { return FOffsetX; }
    void SetOffsetX(float value);
    float OffsetY() const { return FOffsetY; }
    void SetOffsetY(float value);
    float RenderDpm() const { return FRenderDpm; }
    void SetRenderDpm(float value);
    bool Tiled() const { return FTiled; }
    void SetTiled(bool value);

    // Tile size in pixels and the offset of pixel (0, 0) into the tile, for a picture of the
    // given size at dpm pixels per mm; an empty size when nothing is drawn.
    struct TTiling {
        int Width = 0, Height = 0;
        int OffsetX = 0, OffsetY = 0;
    };
    TTiling Tiling(int pictureWidth, int pictureHeight, double dpm) const;

private:
    std::unique_ptr<TdtpBitmapResource> FTexture;
    float FOffsetX = 0, FOffsetY = 0;
    float FRenderDpm = kDefaultTextureDpm;
    bool FTiled = true;
};
