/*
 * Bends the outlines of polygon text along two sine waves and keeps the wave settings in XML. A
 * wave setter stores its value and tells the owning text, while loading writes the fields directly
 * without that notice. ApplyPathTransform then moves the glyph points in place, asking each active
 * wave for a displacement per point.
 */
#include "engine/text/dtp_wavy_text.h"

#include "platform/numtext.h"

#include <cmath>
#include <numbers>

namespace {

double FiniteSingle(const TXmlNode& node, const char* name)
{
    const float v = node.ReadSingle(name, 0);
    return std::isfinite(v) ? v : 0;
}

} // namespace

// Non-finite values are dropped here and turned into 0 by FiniteSingle on loading, so the three
// fields stay finite. An equal value returns early and spares the owner a new layout.
void TWaveTransform::Set(double& field, double value)
{
    if (!std::isfinite(value) || value == field)
        return;
    field = value;
    if (FOwner)
        FOwner->TextChanged();
}

void TWaveTransform::SetWaveLength(double value)
{
    Set(FWaveLength, value);
}

void TWaveTransform::SetWaveShift(double value)
{
    Set(FWaveShift, value);
}

void TWaveTransform::SetAmplitude(double value)
{
    Set(FAmplitude, value);
}

// Divides by the wave length, so callers check Active first. With length 40, shift 0 and amplitude
// 2, t = 10 is a quarter wave: sin(pi / 2) x 2 x 65536 = 131072, which is 2.0 in 16.16.
std::int32_t TWaveTransform::Displacement(double t) const
{
    return plat::RoundFixed(std::sin(2 * std::numbers::pi / FWaveLength * (t + FWaveShift)) * FAmplitude *
                            65536);
}

void TWaveTransform::LoadFromXmlNode(TXmlNode node)
{
    FWaveLength = FiniteSingle(node, "WaveLength");
    FWaveShift = FiniteSingle(node, "WaveShift");
    FAmplitude = FiniteSingle(node, "Amplitude");
}

void TWaveTransform::SaveToXmlNode(TXmlNode node)
{
    node.WriteSingle("WaveLength", float(FWaveLength), 0);
    node.WriteSingle("WaveShift", float(FWaveShift), 0);
    node.WriteSingle("Amplitude", float(FAmplitude), 0);
}

TdtpWavyText::TdtpWavyText()
    : FWaveX(std::make_unique<TWaveTransform>(this)), FWaveY(std::make_unique<TWaveTransform>(this))
{
    SetSubdivide(true);
    SetNormalize(true);
}

TdtpWavyText::~TdtpWavyText() = default;

void TdtpWavyText::ApplyPathTransform(std::int32_t w, std::int32_t h)
{
    (void)w, (void)h;
    const bool waveX = FWaveX && FWaveX->Active();
    const bool waveY = FWaveY && FWaveY->Active();
    if (!waveX && !waveY)
        return;
    for (auto& contour : GlyphPolygon().Contours())
        for (TFixedPoint& p : contour) {
            // Both coordinates are read before either changes, so the second wave works from the
            // original y and not from the one just moved.
            const double x = p.X / 65536.0, y = p.Y / 65536.0;
            // The difference is formed in 64 bits and then clamped, so a point near the 32-bit
            // limit stops there and does not wrap round.
            if (waveX)
                p.Y = plat::SaturateInt32(std::int64_t(p.Y) - FWaveX->Displacement(x));
            if (waveY)
                p.X = plat::SaturateInt32(std::int64_t(p.X) - FWaveY->Displacement(y));
        }
}

void TdtpWavyText::SaveToXmlNode(TXmlNode node)
{
    if (!node)
        return;
    TdtpPolygonText::SaveToXmlNode(node);
    FWaveX->SaveToXmlNode(node.NodeNew("WaveX"));
    FWaveY->SaveToXmlNode(node.NodeNew("WaveY"));
}

void TdtpWavyText::LoadFromXmlNode(TXmlNode node)
{
    // The waves are read first, so they are already set when the base class loads. A missing child
    // node leaves its wave as it was.
    if (node) {
        if (TXmlNode wave = node.NodeByName("WaveX"))
            FWaveX->LoadFromXmlNode(wave);
        if (TXmlNode wave = node.NodeByName("WaveY"))
            FWaveY->LoadFromXmlNode(wave);
    }
    TdtpPolygonText::LoadFromXmlNode(node);
}
