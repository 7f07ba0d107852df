#pragma once
// A shape that owns an ordered list of bitmap effects, run in list order over its render bitmap
// after it painted itself. Every drawable shape is one.
#include "engine/effects/dtp_effect.h"
#include "engine/shape/dtp_shape.h"
#include "platform/limits.h"

#include <memory>
#include <vector>

// Most effects one shape loads from a file; a shape of the application carries 12 or 13.
constexpr int kMaxShapeEffects = plat::kFuzzCaps ? 16 : 1000;

// Farthest a drawing margin reaches, mm: margins computed from file values stay finite and the
// cache cap stays the only limit on cache sizes.
constexpr float kMaxDrawMargin = 100000;

// The settings of a shape's effect list, one compact XML text per effect in list order (pictures
// left out): what an undo step of effect changes keeps.
using TEffectSettings = std::vector<QByteArray>;

// The two lists draw the same: the same classes in the same order, and the same settings for every
// effect that is switched on (a switched-off effect counts by its class alone).
bool SameVisibleEffects(const TEffectSettings& a, const TEffectSettings& b);

class TdtpEffectShape : public TdtpShape {
public:
    TdtpEffectShape();
    ~TdtpEffectShape() override;

    static QString StaticClassName() { return QStringLiteral("TdtpEffectShape"); }
    QString ClassName() const override { return StaticClassName(); }

    void CollectArchiveNames(QStringList& names) override;
    bool HasBitmapEffects() const override;
    void ApplyEffects(TBitmap32& bitmap, const TdtpRenderInfo& info) override;
    void ExtendMargins(TdtpMargins& margins) override;
    void Clear() override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;
    // Effects commands give the list its recorded settings; the rest as the base.
    bool ExecuteUndo(TdtpCommand& command) override;

    // Effect setters record nothing; whoever changes effects records the settings from before the
    // change as one undo command, which gives them back and records the settings it replaces.
    TEffectSettings EffectSettings();
    // The effect at index with its pictures, in the form of EffectSettings' entries: to stand for that
    // entry in a record made before the effect's picture is replaced. Empty out of range.
    QByteArray EffectWithPictures(int index);
    void RecordEffectSettings(const TEffectSettings& settings);
    // Effects of the recorded class at their index keep their objects and pictures, unless the entry
    // holds pictures; others are made anew, and effects beyond the recorded count go. The record it
    // leaves for redo holds the pictures where the one it replays did. One change notice at the end.
    void SetEffectSettings(const TEffectSettings& settings);

    // The list takes the effect; returns its index, -1 (nothing done) for none.
    int AddEffect(std::unique_ptr<TdtpEffect> effect);
    // A new effect of the class through its virtual constructor, switched on or off, then added.
    // Returns it; null for a class without constructor.
    TdtpEffect* CreateEffect(const TdtpEffectClass& effectClass, bool enabled);
    // Inserts at 0 <= index <= count; any other index frees the effect.
    void InsertEffect(int index, std::unique_ptr<TdtpEffect> effect);
    // Removes and frees the effect at index; nothing out of range.
    void DeleteEffect(int index);
    // Takes the effect at index out of the list without freeing it; the caller owns it, and it has
    // no owner shape until it is added again. Null out of range.
    std::unique_ptr<TdtpEffect> ExtractEffect(int index);
    int IndexOfEffect(const TdtpEffect* effect) const;
    // DeleteEffect of the effect's index; returns the index it had, -1 when it is not in the list.
    int RemoveEffect(TdtpEffect* effect);
    int GetEffectCount() const { return int(FEffects.size()); }
    TdtpEffect* GetEffects(int index) const;

    // The render before any effect ran; exists only during an effect run that needs it.
    const TBitmap32* PlainCopy() const { return FPlainCopy.get(); }

private:
    // Drops the transient bitmaps of one effect run.
    void EndEffectRun();

    std::vector<std::unique_ptr<TdtpEffect>> FEffects;
    std::unique_ptr<TBitmap32> FPlainCopy;
};
