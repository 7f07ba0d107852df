#pragma once
// Fills the shape's pixels from a 256-entry palette laid out in one of nine directions: two colours,
// a preset or a stored palette, run in one of four ways.
#include "engine/effects/dtp_replacement_effect.h"

#include <array>
#include <cstdint>

using TGradientPalette = std::array<TColor32, 256>;

enum : std::int32_t {
    gdHorizontal = 0,
    gdVertical,
    gdDiagonalUp,
    gdDiagonalDown,
    gdFromLeftTop,
    gdFromRightTop,
    gdFromLeftBottom,
    gdFromRightBottom,
    gdFromCenter
};
enum : std::int32_t { gfCol1ToCol2 = 0, gfCol2ToCol1, gfCol1Col2Col1, gfCol2Col1Col2 };
enum : std::uint8_t { pmTwoColors = 0, pmPreset = 1, pmStored = 2 };
// The one preset with a palette of its own; every other preset runs between the two colours.
constexpr std::int32_t kRainbowPreset = 15;

// Names stored in files, by value.
extern const std::array<const char*, 9> kGradientDirectionNames;
extern const std::array<const char*, 4> kGradientFillMethodNames;
extern const std::array<const char*, 24> kGradientPresetNames;

// Colour of the wavelength (nm) as the rainbow preset shows it, opaque.
TColor32 SpectrumColor(double wavelength);

class TdtpGradientEffect : public TdtpReplacementEffect {
public:
    TdtpGradientEffect();

    static QString StaticClassName() { return QStringLiteral("TdtpGradientEffect"); }
    QString ClassName() const override { return StaticClassName(); }

    void Apply(TBitmap32& bitmap, const TdtpRenderInfo& info) override;
    void Prepare() override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    // 32-bit colours with alpha ($AARRGGBB).
    TColor32 Color1() const { return FColor1; }
    void SetColor1(TColor32 value);
    TColor32 Color2() const { return FColor2; }
    void SetColor2(TColor32 value);
    std::int32_t Direction() const { return FDirection; }
    void SetDirection(std::int32_t value);
    std::int32_t FillMethod() const { return FFillMethod; }
    void SetFillMethod(std::int32_t value);
    std::uint8_t PaletteMethod() const { return FPaletteMethod; }
    void SetPaletteMethod(std::uint8_t value);
    std::int32_t Preset() const { return FPreset; }
    void SetPreset(std::int32_t value);

    // The effective palette, built as needed.
    const TGradientPalette& Palette();
    // The palette files store, effective with PaletteMethod 2 whatever the FillMethod; at first the
    // constructor's two colours.
    const TGradientPalette& StoredPalette() const { return FStoredPalette; }
    void SetStoredPalette(const TGradientPalette& value);

private:
    void BuildPalette();
    void EnsurePalette();

    TColor32 FColor1 = 0xFFFFFFFFu;
    TColor32 FColor2 = 0xFF000000u;
    std::int32_t FDirection = gdHorizontal;
    std::int32_t FFillMethod = gfCol1ToCol2;
    std::uint8_t FPaletteMethod = pmTwoColors;
    std::int32_t FPreset = 0;
    TGradientPalette FPalette{};
    TGradientPalette FStoredPalette{};
    bool FPaletteReady = false;
};
