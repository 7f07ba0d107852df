#include "engine/raster/raster_support.h"

#include "platform/exception.h"
#include "platform/limits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace raster {

void CheckDecodeSize(std::int64_t width, std::int64_t height)
{
    // An empty picture passes the pixel cap at any length, but a side must still fit a bitmap's int.
    constexpr std::int64_t kMaxSide = std::numeric_limits<std::int32_t>::max();
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        throw ERasterError(QStringLiteral("Invalid image size %1 x %2").arg(width).arg(height));
    if (!plat::PixelCountAllowed(width, height))
        throw ERasterError(QStringLiteral("Image of %1 x %2 pixels is too large").arg(width).arg(height));
}

std::uint32_t PixelsPerMetre(double dotsPerInch)
{
    // Signed in BMP headers, and PNG allows no more either.
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    if (!(dotsPerInch > 0))
        return 0;
    return std::uint32_t(std::nearbyint(std::min(dotsPerInch / 0.0254, kMax)));
}

std::size_t StreamBridge::Read(void* buffer, std::size_t count) noexcept
{
    if (FError)
        return 0;
    try {
        return std::size_t(FStream.Read(buffer, std::int64_t(count)));
    } catch (...) {
        FError = std::current_exception();
        return 0;
    }
}

bool StreamBridge::Write(const void* buffer, std::size_t count) noexcept
{
    if (FError)
        return false;
    try {
        FStream.Write(buffer, std::int64_t(count));
        return true;
    } catch (...) {
        FError = std::current_exception();
        return false;
    }
}

void StreamBridge::RethrowError() const
{
    if (FError)
        std::rethrow_exception(FError);
}

} // namespace raster
