#include "engine/raster/raster_save_settings.h"

#include <atomic>

namespace {

struct RasterSaveSettings {
    std::atomic<int> JpegQuality{0};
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
    return Settings().JpegQuality.load();
}

void SetJpegQuality(int value)
{
    Settings().JpegQuality.store(value);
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
