/*
 * Connects a shape to the bitmap resource it owns. Document, storage mode, archive names and XML
 * are passed on to the resource, while its two callbacks report back: a load resizes the box, a
 * data change updates the shape. Painting and resizing both hold a TResourceAccess for as long as
 * they use the bitmap it gives out.
 */
#include "engine/shapes/dtp_bitmap_shape.h"

#include "platform/exception.h"
#include "platform/numtext.h"
#include "platform/resample.h"

#include <algorithm>
#include <cstdint>

namespace {

// Render coordinates far beyond any bitmap stay inside QRect's range.
int RenderCoord(double v)
{
    // Only NaN differs from itself; it has to go first, because clamp would pass it on to the int
    // cast.
    if (!(v == v))
        return 0;
    // The inner clamp bounds the value before rounding, the outer one before the cast: 5e12
    // becomes 1073741824.
    return int(std::clamp<double>(plat::Round(std::clamp(v, -1e18, 1e18)), -(1 << 30), 1 << 30));
}

} // namespace

TdtpBitmapShape::TdtpBitmapShape() : FImage(std::make_unique<TdtpBitmapResource>())
{
    SetInsertCursor(-38);
    FImage->OnChange = [this](TdtpResource*) { ImageLoaded(); };
    FImage->OnDataChange = [this](TdtpResource*) { ImageChanged(); };
}

TdtpBitmapShape::~TdtpBitmapShape()
{
    // Both callbacks capture this, so they are cleared before the resource is destroyed along with
    // the members.
    FImage->OnChange = nullptr;
    FImage->OnDataChange = nullptr;
}

void TdtpBitmapShape::CollectArchiveNames(QStringList& names)
{
    TdtpEffectShape::CollectArchiveNames(names);
    FImage->CollectArchiveNames(names);
}

TdtpStorageMode TdtpBitmapShape::GetImageStorage() const
{
    return FImage->Storage();
}

void TdtpBitmapShape::SetImageStorage(TdtpStorageMode mode)
{
    FImage->SetStorage(mode);
}

void TdtpBitmapShape::SetDocument(IdtpShapeDocument* document)
{
    TdtpEffectShape::SetDocument(document);
    FImage->SetDocument(document);
}

void TdtpBitmapShape::LoadFromXmlNode(TXmlNode node)
{
    TdtpEffectShape::LoadFromXmlNode(node);
    const TXmlNode image = node.NodeByName("Image");
    if (image)
        FImage->LoadFromXmlNode(image);
}

void TdtpBitmapShape::SaveToXmlNode(TXmlNode node)
{
    if (!node)
        return;
    TdtpEffectShape::SaveToXmlNode(node);
    FImage->SaveToXmlNode(node.NodeFindOrCreate("Image"));
}

void TdtpBitmapShape::Paint(TBitmap32& bitmap, const TdtpRenderInfo& info)
{
    TResourceAccess access(*FImage);
    TBitmap32* picture = nullptr;
    try {
        picture = FImage->Bitmap();
    } catch (const Exception&) {
        // A picture that cannot be decoded is not drawn; the rest of the design still is.
    }
    if (!picture || picture->Empty() || bitmap.Empty())
        return;
    // Sample positions come from the whole box, so that neighbouring targets meet without seams; the
    // resampler computes only the pixels inside the target.
    const plat::RasterMatrix& m = RenderMapping();
    const plat::PointD tl = m.Map({0, 0});
    const plat::PointD br = m.Map({DocWidth(), DocHeight()});
    const int left = RenderCoord(tl.x), top = RenderCoord(tl.y);
    const int right = RenderCoord(br.x), bottom = RenderCoord(br.y);
    // An empty or mirrored box draws nothing.
    if (right <= left || bottom <= top)
        return;
    picture->SetCombineMode(bitmap.CombineMode());
    picture->SetMasterAlpha(255);
    // QRect includes its bottom-right corner, hence the minus one: edges 10 and 20 cover pixels 10
    // to 19.
    plat::Resample(bitmap, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), *picture,
                   picture->BoundsRect(), info.StretchFilter, true);
}

void TdtpBitmapShape::ImageLoaded()
{
    TResourceAccess access(*FImage);
    const TBitmap32* picture = FImage->Bitmap();
    if (!picture)
        return;
    // Pixels become millimetres: 600 pixels / (150 / 25.4) = 101.6 mm.
    SetDocWidth(float(picture->Width() / kPictureDpm));
    SetDocHeight(float(picture->Height() / kPictureDpm));
    LockAspectRatio();
    Refresh();
}

void TdtpBitmapShape::ImageChanged()
{
    UpdateShape();
}
