#pragma once
// Stand-in effects for the effect framework tests: one that fills the bitmap with a colour and
// reaches a set distance beyond the shape, one that copies its source bitmap over the bitmap.
#include "engine/effects/dtp_effect.h"
#include "engine/effects/dtp_effect_shape.h"
#include "tests/engine/shape/shape_test_support.h"

#include <algorithm>

namespace effecttest {

class TFillEffect : public TdtpEffect {
public:
    static QString StaticClassName() { return QStringLiteral("TdtpTestFillEffect"); }
    QString ClassName() const override { return StaticClassName(); }

    void Apply(TBitmap32& bitmap, const TdtpRenderInfo&) override
    {
        ++Applies;
        bitmap.Clear(Color);
    }
    void ExtendMargins(TdtpMargins& m) override
    {
        m.Left = std::max(m.Left, Reach);
        m.Top = std::max(m.Top, Reach);
        m.Right = std::max(m.Right, Reach);
        m.Bottom = std::max(m.Bottom, Reach);
    }
    void Prepare() override { ++Prepares; }
    void LoadFromXmlNode(TXmlNode node) override
    {
        TdtpEffect::LoadFromXmlNode(node);
        Color = TColor32(node.ReadInt64("Color", 0));
        Reach = node.ReadSingle("Reach", 0);
    }
    void SaveToXmlNode(TXmlNode node) override
    {
        TdtpEffect::SaveToXmlNode(node);
        node.WriteInt64("Color", Color, 0);
        node.WriteSingle("Reach", Reach, 0);
    }

    TColor32 Color = 0;
    float Reach = 0;
    int Applies = 0;
    int Prepares = 0;
};

// Replaces the bitmap by its source; does nothing when it finds none.
class TCopyEffect : public TdtpEffect {
public:
    static QString StaticClassName() { return QStringLiteral("TdtpTestCopyEffect"); }
    QString ClassName() const override { return StaticClassName(); }

    void Apply(TBitmap32& bitmap, const TdtpRenderInfo&) override
    {
        const TBitmap32* source = SourceBitmap(bitmap);
        SourceSeen = source;
        if (source && source != &bitmap)
            bitmap = *source;
    }

    const TBitmap32* SourceSeen = nullptr;
};

// An effect of any class name, for the display name rule.
class TNamedEffect : public TdtpEffect {
public:
    explicit TNamedEffect(QString name) : FName(std::move(name)) {}
    QString ClassName() const override { return FName; }

private:
    QString FName;
};

// Counts its destruction.
class TCountedEffect : public TdtpEffect {
public:
    explicit TCountedEffect(int& deaths) : FDeaths(deaths) {}
    ~TCountedEffect() override { ++FDeaths; }

private:
    int& FDeaths;
};

inline void RegisterTestEffects()
{
    shapetest::RegisterTestClasses();
    RegisterEffectClasses();
    RegisterEffectClass<TFillEffect>();
    RegisterEffectClass<TCopyEffect>();
}

template <class T> T* AddEffect(TdtpEffectShape& shape, bool enabled = true)
{
    auto effect = std::make_unique<T>();
    T* raw = effect.get();
    raw->SetEnabled(enabled);
    shape.AddEffect(std::move(effect));
    return raw;
}

} // namespace effecttest
