#pragma once
// Turns the alpha channel into an opaque grey picture: black where the shape was opaque, white where
// it was transparent.
#include "engine/effects/dtp_effect.h"

class TdtpAlphaToColorEffect : public TdtpEffect {
public:
    static QString StaticClassName() { return QStringLiteral("TdtpAlphaToColorEffect"); }
    QString ClassName() const override { return StaticClassName(); }

    void Apply(TBitmap32& bitmap, const TdtpRenderInfo& info) override;

    // The colours full and no alpha turn into.
    static constexpr TColor32 kColorA = 0xFF000000u;
    static constexpr TColor32 kColorB = 0xFFFFFFFFu;
};
