#pragma once
// The record passed down every render of the shape tree.
#include "platform/blend.h"

#include <cstdint>
#include <vector>

class TdtpShape;

enum TDeviceType : std::uint8_t { dtScreen = 0, dtPrinter = 1, dtTransparent = 2 };

// Which part of a render a walk of the shape tree does. A banded render first prepares every shape
// (mappings, outline polygons, caches) on one thread, then composites bands of the target on
// several, reading shape state only, then releases what was to be freed after use.
enum TdtpRenderPass : std::uint8_t { rpWhole = 0, rpPrepare = 1, rpComposite = 2, rpRelease = 3 };

struct TdtpRenderInfo {
    TDeviceType Device = dtScreen;
    // Colour render caches are cleared to.
    TColor32 BackColor = 0;
    // Resolution at which caches are made, dots per millimetre.
    double Dpm = 150 / 25.4;
    // Stretch filter number for stretched bitmaps (2 = linear).
    std::uint8_t StretchFilter = 2;
    // Free each cache right after it was used.
    bool FreeCacheAfter = false;
    // A cache made at a higher resolution than Dpm is made again.
    bool ExactDpm = false;
    TdtpRenderPass Pass = rpWhole;
    // In a prepare pass: where shapes whose preparation may run on other threads are put, to be
    // prepared together after the walk (null: each is prepared where it is met).
    std::vector<TdtpShape*>* PrepareLater = nullptr;
};
