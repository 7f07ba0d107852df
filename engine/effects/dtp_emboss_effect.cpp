// The emboss relief.
#include "engine/effects/dtp_emboss_effect.h"

#include <algorithm>

void TdtpEmbossEffect::SetEmboss(std::int32_t value)
{
    if (value == FEmboss)
        return;
    InvalidateShape();
    FEmboss = value;
    Changed();
}

void TdtpEmbossEffect::Apply(TBitmap32& bitmap, const TdtpRenderInfo& info)
{
    (void)info;
    const std::int64_t w = bitmap.Width(), n = bitmap.PixelCount();
    if (n == 0)
        return;
    // The neighbour of pixel i is pixel i + step in the pixel sequence, rows running into one another;
    // pixels of the last row, and pixels whose neighbour lies outside the bitmap, stay as they are.
    const std::int64_t step = w + FEmboss;
    const std::int64_t first = std::max<std::int64_t>(0, -step);
    const std::int64_t end = std::min(n - w, n - step);
    TColor32* p = bitmap.Bits();
    for (std::int64_t i = first; i < end; ++i) {
        const TColor32 c1 = p[i];
        if ((c1 >> 24) == 0)
            continue;
        // (v1 + 255 - v2) div 2 per channel: the carry-free byte average of c1 and the inverted c2.
        const TColor32 a = c1 & 0x00FFFFFFu, b = ~p[i + step] & 0x00FFFFFFu;
        p[i] = 0xFF000000u | ((a & b) + (((a ^ b) & 0x00FEFEFEu) >> 1));
    }
}

void TdtpEmbossEffect::LoadFromXmlNode(TXmlNode node)
{
    TdtpEffect::LoadFromXmlNode(node);
    FEmboss = node.ReadInteger("Emboss", 0);
}

void TdtpEmbossEffect::SaveToXmlNode(TXmlNode node)
{
    TdtpEffect::SaveToXmlNode(node);
    node.WriteInteger("Emboss", FEmboss, 0);
}
