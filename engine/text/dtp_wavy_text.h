#pragma once
// Polygon text moved by two sine waves: WaveX lifts points by their x, WaveY shifts them sideways by
// their y.
#include "engine/text/dtp_polygon_text.h"

#include <memory>

class TdtpWavyText;

class TWaveTransform {
public:
    explicit TWaveTransform(TdtpWavyText* owner) : FOwner(owner) {}
    virtual ~TWaveTransform() = default;

    virtual void LoadFromXmlNode(TXmlNode node);
    virtual void SaveToXmlNode(TXmlNode node);

    // Millimetres; the setters lay the owner's text out anew (no undo record).
    double WaveLength() const { return FWaveLength; }
    void SetWaveLength(double value);
    double WaveShift() const { return FWaveShift; }
    void SetWaveShift(double value);
    double Amplitude() const { return FAmplitude; }
    void SetAmplitude(double value);
    // A positive length and an amplitude other than 0.
    bool Active() const { return FWaveLength > 0 && FAmplitude != 0; }
    // sin(2 pi / WaveLength x (t + WaveShift)) x Amplitude, in 16.16.
    std::int32_t Displacement(double t) const;

private:
    void Set(double& field, double value);

    double FWaveLength = 0;
    double FWaveShift = 0;
    double FAmplitude = 0;
    TdtpWavyText* FOwner;
};

class TdtpWavyText : public TdtpPolygonText {
public:
    TdtpWavyText();
    ~TdtpWavyText() override;

    static QString StaticClassName() { return QStringLiteral("TdtpWavyText"); }
    QString ClassName() const override { return StaticClassName(); }

    void ApplyPathTransform(std::int32_t w, std::int32_t h) override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    TWaveTransform& WaveX() { return *FWaveX; }
    TWaveTransform& WaveY() { return *FWaveY; }

private:
    std::unique_ptr<TWaveTransform> FWaveX;
    std::unique_ptr<TWaveTransform> FWaveY;
};
