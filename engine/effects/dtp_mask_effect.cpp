/*
 * Reshapes the alpha channel of a shape's render through an ordered list of masks. Apply copies
 * the alpha into a byte map, CombineMasks lets the enabled masks render coverage and merge it in
 * turn, and the result is written back to the bitmap. Order matters, because a mask works on the
 * alpha its predecessors left. The effect owns its masks, and AddMask gives them the pointer back
 * to it.
 */
#include "engine/effects/dtp_mask_effect.h"

#include "engine/effects/dtp_effect_shape.h"
#include "platform/numtext.h"

#include <algorithm>

TdtpMaskEffect::TdtpMaskEffect() = default;

TdtpMaskEffect::~TdtpMaskEffect() = default;

TMaskBox TdtpMaskEffect::PixelBox() const
{
    const TdtpEffectShape* shape = Shape();
    if (!shape)
        return {};
    const plat::RasterMatrix& m = shape->RenderMapping();
    const plat::PointD tl = m.Map({0, 0});
    const plat::PointD br = m.Map({shape->DocWidth(), shape->DocHeight()});
    return {plat::Round(tl.x), plat::Round(tl.y), plat::Round(br.x), plat::Round(br.y)};
}

void TdtpMaskEffect::Apply(TBitmap32& bitmap, const TdtpRenderInfo& info)
{
    (void)info;
    if (!Shape() || bitmap.Empty())
        return;
    // none_of also holds for an empty list, so the alpha makes no round trip when no mask would
    // change it.
    if (std::none_of(FMasks.begin(), FMasks.end(), [](const auto& m) { return m->Enabled(); }))
        return;
    TByteMap alpha;
    alpha.ReadAlpha(bitmap);
    CombineMasks(alpha, PixelBox());
    alpha.WriteAlpha(bitmap);
}

void TdtpMaskEffect::CombineMasks(TByteMap& alpha, const TMaskBox& box)
{
    TByteMap coverage;
    for (const auto& mask : FMasks) {
        if (!mask->Enabled())
            continue;
        // One map serves all the masks. It is sized at the first enabled one and zeroed for later
        // ones, since RenderCoverage expects a cleared map.
        if (coverage.Empty())
            coverage.SetSize(alpha.Width(), alpha.Height());
        else
            coverage.Clear(0);
        mask->RenderCoverage(coverage, alpha, box);
        CombineMaps(&alpha, &coverage, mask->Operation());
    }
}

void TdtpMaskEffect::ExtendMargins(TdtpMargins& margins)
{
    for (const auto& mask : FMasks)
        mask->ExtendMargins(margins);
}

void TdtpMaskEffect::CollectArchiveNames(QStringList& names)
{
    for (const auto& mask : FMasks)
        mask->CollectArchiveNames(names);
}

int TdtpMaskEffect::AddMask(std::unique_ptr<TdtpMask> mask)
{
    if (!mask)
        return -1;
    InvalidateShape();
    mask->SetEffect(this);
    FMasks.push_back(std::move(mask));
    const int index = int(FMasks.size()) - 1;
    UpdateShape();
    Changed();
    return index;
}

TdtpMask* TdtpMaskEffect::GetMasks(int index) const
{
    if (index < 0 || index >= int(FMasks.size()))
        return nullptr;
    return FMasks[std::size_t(index)].get();
}

void TdtpMaskEffect::ClearMasks()
{
    FMasks.clear();
}

void TdtpMaskEffect::LoadFromXmlNode(TXmlNode node)
{
    TdtpEffect::LoadFromXmlNode(node);
    ClearMasks();
    for (const TXmlNode& element : node.Nodes("Mask")) {
        if (int(FMasks.size()) >= kMaxMasks)
            break;
        auto mask = MaskClassByName(element.ReadClassName()).Create();
        // Taken before the move empties the pointer. It stays valid when the list grows, because
        // only the unique_ptr moves, not the mask. Loading after AddMask means the mask already
        // knows its effect.
        TdtpMask* raw = mask.get();
        AddMask(std::move(mask));
        raw->LoadFromXmlNode(element);
    }
}

void TdtpMaskEffect::SaveToXmlNode(TXmlNode node)
{
    TdtpEffect::SaveToXmlNode(node);
    for (std::size_t i = 0; i < FMasks.size(); ++i)
        FMasks[i]->SaveToXmlNode(node.NodeNewIndexed("Mask", int(i) + 1));
}
