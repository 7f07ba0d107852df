#pragma once
// A picture held in a bitmap resource, stretched over the shape's box; effects apply to it like to
// any drawable shape. The box takes its size from the first picture loaded (pixels at 150 dpi).
#include "engine/effects/dtp_effect_shape.h"
#include "engine/resource/dtp_resource.h"

#include <memory>

// Pixels per millimetre at which a picture's pixel size becomes its size in a design (150 dpi).
constexpr double kPictureDpm = 150 / 25.4;

class TdtpBitmapShape : public TdtpEffectShape {
public:
    TdtpBitmapShape();
    ~TdtpBitmapShape() override;

    static QString StaticClassName() { return QStringLiteral("TdtpBitmapShape"); }
    QString ClassName() const override { return StaticClassName(); }

    void CollectArchiveNames(QStringList& names) override;
    TdtpStorageMode GetImageStorage() const override;
    void SetImageStorage(TdtpStorageMode mode) override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;
    // The picture stretched over the box in render pixels; only the part inside the target is sampled.
    void Paint(TBitmap32& bitmap, const TdtpRenderInfo& info) override;
    // Painting takes the resources' lock, which the thread that started a render may hold.
    bool CompositesInParallel() const override { return false; }
    void SetDocument(IdtpShapeDocument* document) override;

    // A file was loaded into the picture: the box takes the picture's size at 150 dpi.
    virtual void ImageLoaded();
    // The picture was replaced or cleared.
    virtual void ImageChanged();

    TdtpBitmapResource& Image() const { return *FImage; }

private:
    std::unique_ptr<TdtpBitmapResource> FImage;
};
