/*
 * Renders a mask's coverage from a picture and stores that picture with the mask. Rendering
 * fetches the decoded bitmap, turns and stretches it onto a background the size of the coverage
 * map, and averages its channels into bytes before the base mask's step runs. Rendering, loading,
 * saving and handing out the image all attach the owner shape's document first, because the
 * picture's data lives there.
 */
#include "engine/effects/dtp_bitmap_mask.h"

#include "engine/bitmap/dtp_stretch.h"
#include "engine/bitmap/dtp_util.h"
#include "engine/effects/dtp_effect_shape.h"
#include "engine/effects/dtp_mask_effect.h"
#include "engine/resource/dtp_resource.h"
#include "platform/exception.h"
#include "platform/numtext.h"
#include "platform/resample.h"

#include <algorithm>

namespace {

// round(v) held to the rectangle limit.
std::int64_t RectCoord(double v)
{
    // With the limit at 2^30, the edges still fit an int after the cast and the subtraction of 1.
    return std::clamp<std::int64_t>(plat::Round(v), -kMaxMaskRectCoord, kMaxMaskRectCoord);
}

} // namespace

void PictureCoverage(TByteMap& coverage, const TBitmap32& picture, const TdtpPositionMask& place,
                     bool outsideIsTransparent, const TMaskBox& box)
{
    if (coverage.Empty())
        return;
    // The turns work in place, so they need a copy of the caller's picture.
    TBitmap32 turned(picture);
    switch (place.Rotation()) {
    case 1:
        Rotate90(turned);
        break;
    case 2:
        Rotate180(turned);
        break;
    case 3:
        Rotate270(turned);
        break;
    default:
        break;
    }
    TBitmap32 work(coverage.Width(), coverage.Height());
    work.Clear(outsideIsTransparent ? 0xFFFFFFFFu : 0xFF000000u);
    // Width and Height are the right and bottom edges as fractions of the box.
    const double bl = double(box.Left), bt = double(box.Top), bw = double(box.Width()),
                 bh = double(box.Height());
    // A box from 10 with width 200 and edges 0.25 and 0.75 gives left 60 and right 160, so columns
    // 60 to 159 are filled.
    const std::int64_t left = RectCoord(bw * place.Left() + bl), top = RectCoord(bh * place.Top() + bt);
    const std::int64_t right = RectCoord(bw * place.Width() + bl),
                       bottom = RectCoord(bh * place.Height() + bt);
    // QRect built from two points includes both, hence the - 1. An empty rectangle leaves the
    // plain background.
    if (right > left && bottom > top && !turned.Empty())
        StretchBitmap(work, QRect(QPoint(int(left), int(top)), QPoint(int(right - 1), int(bottom - 1))),
                      turned, turned.BoundsRect(), plat::kFilterLinear, false);
    const TColor32* p = work.Bits();
    std::uint8_t* c = coverage.Bits();
    for (std::int64_t i = 0, n = work.PixelCount(); i < n; ++i)
        c[i] = std::uint8_t((((p[i] >> 16) & 0xFF) + ((p[i] >> 8) & 0xFF) + (p[i] & 0xFF)) / 3);
}

// ---------------------------------------------------------------------------------------------
// Bitmap mask

TdtpBitmapMask::TdtpBitmapMask() : FImage(std::make_unique<TdtpBitmapResource>())
{
    // The callbacks keep this mask's address; the mask owns the image, so both end together.
    FImage->OnChange = [this](TdtpResource*) { Changed(); };
    FImage->OnDataChange = [this](TdtpResource*) { Changed(); };
}

// Defined here because unique_ptr needs the complete resource type to delete it, and the header
// only forward-declares it.
TdtpBitmapMask::~TdtpBitmapMask() = default;

TdtpBitmapResource& TdtpBitmapMask::Image()
{
    AttachDocument();
    return *FImage;
}

void TdtpBitmapMask::AttachDocument()
{
    // Without an effect or shape the image keeps the document it had.
    if (Effect() && Effect()->Shape())
        FImage->SetDocument(Effect()->Shape()->Document());
}

void TdtpBitmapMask::RenderCoverage(TByteMap& coverage, const TByteMap& alpha, const TMaskBox& box)
{
    AttachDocument();
    {
        TResourceAccess access(*FImage);
        const TBitmap32* picture = nullptr;
        try {
            picture = FImage->Bitmap();
        } catch (const Exception&) {
            // A picture that cannot be decoded covers nothing, like an empty one.
        }
        // The bitmap is used only while access is alive; the block closes before the base step.
        // Without a picture, coverage goes on as it came in.
        if (picture && !picture->Empty())
            PictureCoverage(coverage, *picture, *this, FOutsideIsTransparent, box);
    }
    TdtpMask::RenderCoverage(coverage, alpha, box);
}

void TdtpBitmapMask::CollectArchiveNames(QStringList& names)
{
    FImage->CollectArchiveNames(names);
}

void TdtpBitmapMask::LoadFromXmlNode(TXmlNode node)
{
    TdtpPositionMask::LoadFromXmlNode(node);
    FOutsideIsTransparent = node.ReadBool("OutsideIsTransparent", false);
    AttachDocument();
    TResourceAccess access(*FImage);
    // A node without a picture clears the old one, so reloading leaves nothing behind.
    if (const TXmlNode image = node.NodeByName("Image"))
        FImage->LoadFromXmlNode(image);
    else
        FImage->Clear();
}

void TdtpBitmapMask::SaveToXmlNode(TXmlNode node)
{
    TdtpPositionMask::SaveToXmlNode(node);
    node.WriteBool("OutsideIsTransparent", FOutsideIsTransparent, false);
    AttachDocument();
    TResourceAccess access(*FImage);
    // Deleting first keeps an earlier picture from surviving in a reused node when the image is
    // now empty.
    node.Delete("Image");
    if (!FImage->IsEmpty())
        FImage->SaveToXmlNode(node.NodeNew("Image"));
}
