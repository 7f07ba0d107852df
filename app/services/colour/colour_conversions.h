#pragma once
// Conversions between RGB, HSL and HSV, the undefined hue, and the hue-saturation circle. Colours are
// 0x00BBGGRR; round() is half to even throughout.
#include "platform/color.h"

#include <QImage>
#include <cstdint>

namespace svc {

// The hue of a colour without saturation: a quiet NaN.
double NaN();
// True for an IEEE 754 value whose exponent bits are all ones and whose mantissa is not zero.
bool IsNaN(double x);
bool IsNaN(float x);

// H, S and L are fractions 0..1 (the hue is a fraction of the circle, not degrees).
TColor HSLToRGB(double H, double S, double L);
// One channel 0..255 of the HSL formula.
int HueToRGB(double m1, double m2, double h);
void RGBToHSL(TColor color, double& H, double& S, double& L);

// R, G, B, S, V fractions 0..1, H in degrees 0..360; a colour without saturation has an undefined hue.
void RGBToHSV(float R, float G, float B, float& H, float& S, float& V);
void RGBToHSV(double R, double G, double B, double& H, double& S, double& V);
// S = 0 wants an undefined hue (EColorError otherwise). Any defined hue is taken modulo 360.
void HSVToRGB(double H, double S, double V, double& R, double& G, double& B);

// A 24-bit pixel, bytes blue, green, red (the layout of QImage::Format_BGR888).
struct TRGBTriple {
    std::uint8_t Blue;
    std::uint8_t Green;
    std::uint8_t Red;
    friend bool operator==(const TRGBTriple&, const TRGBTriple&) = default;
};
// Channels outside 0..255 are clamped.
TRGBTriple RGBTriple(int R, int G, int B);
TColor TripleToColor(TRGBTriple pixel);
// Integer HSV: H degrees (taken modulo 360), S and V 0..255 (clamped).
TRGBTriple HSVToRGBTriple(int H, int S, int V);

// A Size x Size opaque 24-bit picture (Format_BGR888) on BackgroundColor holding the disc of hues
// (counter-clockwise from the right) and saturations (0 in the centre, 255 at the edge) at Value.
// Saturation 1..254 outlines its ring in CircleColor; a Saturation other than 0 with Hue 0..360
// draws the hue's radius in LineColor.
QImage CreateHSVCircle(int Size, int Hue, int Saturation, int Value, TColor BackgroundColor,
                       TColor CircleColor, TColor LineColor);
// The hue in whole degrees 0..360 of the offset (dx right, dy up) from a circle's centre.
int HueOfOffset(int dx, int dy);

} // namespace svc
