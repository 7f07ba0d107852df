#pragma once
// Coverage from a grey picture placed in the mask's rectangle: black covers nothing, white fully.
#include "engine/effects/dtp_mask.h"
#include "platform/bitmap32.h"

#include <memory>

class TdtpBitmapResource;

// Edges of the target rectangle are held to +-2^30 pixels: far beyond any bitmap, and so far that the
// visible part keeps its place in the picture to a small fraction of a picture pixel.
constexpr std::int64_t kMaxMaskRectCoord = std::int64_t(1) << 30;

// The picture turned by place's Rotation and stretched (linear filter) into the rectangle the box
// and place's Left, Top, Width and Height (right and bottom edges here) give, over white when
// outsideIsTransparent else black; each coverage byte := (red + green + blue) div 3 of that. The
// picture's alpha is not used. The coverage map keeps its size.
void PictureCoverage(TByteMap& coverage, const TBitmap32& picture, const TdtpPositionMask& place,
                     bool outsideIsTransparent, const TMaskBox& box);

class TdtpBitmapMask : public TdtpPositionMask {
public:
    TdtpBitmapMask();
    ~TdtpBitmapMask() override;

    static QString StaticClassName() { return QStringLiteral("TdtpBitmapMask"); }
    QString ClassName() const override { return StaticClassName(); }

    // The picture's coverage; an empty or unreadable picture covers nothing.
    void RenderCoverage(TByteMap& coverage, const TByteMap& alpha, const TMaskBox& box) override;
    void CollectArchiveNames(QStringList& names) override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    // The grey picture; a change of it changes the mask.
    TdtpBitmapResource& Image();
    // Outside the picture's rectangle everything is covered instead of nothing.
    bool OutsideIsTransparent() const { return FOutsideIsTransparent; }
    void SetOutsideIsTransparent(bool value) { SetValue(FOutsideIsTransparent, value); }

private:
    // The picture's data lives in the owner shape's document.
    void AttachDocument();

    std::unique_ptr<TdtpBitmapResource> FImage;
    bool FOutsideIsTransparent = false;
};
