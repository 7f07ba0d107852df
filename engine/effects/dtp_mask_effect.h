#pragma once
// Changes only the alpha of the shape's render: an ordered list of masks, each combining its
// coverage into the alpha by its operation.
#include "engine/effects/dtp_effect.h"
#include "engine/effects/dtp_mask.h"
#include "platform/limits.h"

// Most masks one effect reads from a file.
constexpr int kMaxMasks = plat::kFuzzCaps ? 16 : 1000;

class TdtpMaskEffect : public TdtpEffect {
public:
    TdtpMaskEffect();
    ~TdtpMaskEffect() override;

    static QString StaticClassName() { return QStringLiteral("TdtpMaskEffect"); }
    QString ClassName() const override { return StaticClassName(); }

    // Only with an owner shape: the alpha channel becomes the masks' combination.
    void Apply(TBitmap32& bitmap, const TdtpRenderInfo& info) override;
    void ExtendMargins(TdtpMargins& margins) override;
    void CollectArchiveNames(QStringList& names) override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    // For each enabled mask in order: its coverage of the map's size combined into the alpha map.
    virtual void CombineMasks(TByteMap& alpha, const TMaskBox& box);

    // The list takes the mask; returns its index, -1 (nothing done) for none.
    int AddMask(std::unique_ptr<TdtpMask> mask);
    int GetMaskCount() const { return int(FMasks.size()); }
    // Null outside 0 .. count - 1.
    TdtpMask* GetMasks(int index) const;
    void ClearMasks();

    // The owner's box (0, 0)-(DocWidth, DocHeight) through its render mapping, rounded.
    TMaskBox PixelBox() const;

private:
    std::vector<std::unique_ptr<TdtpMask>> FMasks;
};
