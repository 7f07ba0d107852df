#include "engine/raster/raster_save_settings.h"

#include <atomic>
#include <climits>

namespace {

// One word, so that a reader never sees a quality without its "set" state.
constexpr int kQualityNotSet = INT_MIN;

struct RasterSaveSettings {
    std::atomic<int> JpegQuality{kQualityNotSet};
    std::atomic<int> IconWidth{0};
    std::atomic<int> IconHeight{0};
};

RasterSaveSettings& Settings()
{
    static RasterSaveSettings settings;
    return settings;
}

} // namespace

int JpegQuality()
{
    const int value = Settings().JpegQuality.load();
    return value == kQualityNotSet ? 0 : value;
}

void SetJpegQuality(int value)
{
    // INT_MIN keeps its low byte (0) without being taken for "not set".
    Settings().JpegQuality.store(value == kQualityNotSet ? 0 : value);
}

bool JpegQualitySet()
{
    return Settings().JpegQuality.load() != kQualityNotSet;
}

void ClearJpegQuality()
{
    Settings().JpegQuality.store(kQualityNotSet);
}

int IconWidth()
{
    return Settings().IconWidth.load();
}

void SetIconWidth(int value)
{
    Settings().IconWidth.store(value);
}

int IconHeight()
{
    return Settings().IconHeight.load();
}

void SetIconHeight(int value)
{
    Settings().IconHeight.store(value);
}
