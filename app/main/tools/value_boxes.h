#pragma once
// The value boxes beside the tool sliders: each shows its slider's position (or the value derived
// from it) and, on Return, puts a typed whole number into the slider, or its fallback when the
// number is out of the box's range. The slider's own handler then changes the selection.
#include <span>

class IMainContext;

struct TValueBoxRow {
    const char* Box;
    const char* Slider;
    bool Signed;
    int Min;
    int Max;
    const char* FallbackText;
    int FallbackPosition;
    // Signed boxes of the colour adjustments: a "-" after the first character makes the text "0".
    bool MinusInsideIsZero = false;
};

std::span<const TValueBoxRow> ValueBoxes();
// Boxes that only show their slider's value.
std::span<const char* const> DisplayBoxes();

// Filters, display and commits of every value box but the rotation dial's (the object tools').
void BindValueBoxes(IMainContext& context);
// Shadow intensity 0..1000 shown in the 0..255 scale, halves to even.
int ShadowOpacityShown(int position);
