/*
 * Turns a failed size check into an exception; negative sides are tested first so they are not
 * reported as too large.
 */
#include "platform/limits.h"

#include "platform/exception.h"

namespace plat {

void CheckPixelCount(std::int64_t width, std::int64_t height)
{
    if (width < 0 || height < 0)
        throw Exception(QStringLiteral("Invalid bitmap size %1 x %2").arg(width).arg(height));
    if (!PixelCountAllowed(width, height))
        throw Exception(QStringLiteral("Bitmap of %1 x %2 pixels is too large").arg(width).arg(height));
}

} // namespace plat
