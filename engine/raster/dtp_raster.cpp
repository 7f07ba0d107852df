/*
 * Supplies the default behaviour of format classes and the list that finds them. The file methods
 * of the base open a file and hand it to the stream methods, which raise until a format overrides
 * them. The registry is searched linearly, so earlier registrations win, and the free functions
 * forward to the one process-wide registry.
 */
#include "engine/raster/dtp_raster.h"

#include "platform/exception.h"
#include "platform/save_file.h"
#include "platform/text.h"

#include <algorithm>

// TdtpRaster

TdtpRaster::TdtpRaster(TRasterClass ownClass) : FClass(ownClass), FFlags(RasterClassFlags(ownClass)) {}

// Answers true even without a stream, which tells TdtpImageFiler that the extension alone is
// enough.
bool TdtpRaster::CanLoad(plat::Stream*)
{
    return true;
}

void TdtpRaster::LoadFromFile(const QString& fileName, TBitmap32& bitmap, int page, const QPoint& maxSize)
{
    if (!(FFlags & kRasterLoadsFromStream))
        throw ERasterError(QStringLiteral("Method not implemented"));
    plat::FileStream file(fileName, plat::FileMode::Read);
    LoadFromStream(file, bitmap, page, maxSize);
    // The position after decoding, so bytes the decoder left unread are not counted.
    FByteSize = file.Position();
}

void TdtpRaster::LoadFromStream(plat::Stream&, TBitmap32&, int, const QPoint&)
{
    throw ERasterError(QStringLiteral("Loading from stream is not implemented"));
}

void TdtpRaster::SaveToStream(plat::Stream&, const TBitmap32&)
{
    throw ERasterError(QStringLiteral("Method not implemented"));
}

void TdtpRaster::SaveToFile(const QString& fileName, const TBitmap32& bitmap)
{
    if (!(FFlags & kRasterSavesToStream))
        throw ERasterError(QStringLiteral("Method not implemented"));
    std::int64_t written = 0;
    plat::SaveFileAtomically(fileName, [&](plat::Stream& stream) {
        SaveToStream(stream, bitmap);
        // Taken inside the callback, where the stream is at hand; FByteSize changes only after the
        // whole save returns, so an exception keeps the old value.
        written = stream.Position();
    });
    FByteSize = written;
}

// Pages count from zero: 0 passes, 1 raises.
void TdtpRaster::CheckSinglePage(int page)
{
    if (page > 0)
        throw ERasterError(QStringLiteral("Requested non-existing page"));
}

// TRasterRegistry

void TRasterRegistry::RegisterRasterClass(TRasterClass rasterClass, const QString& description,
                                          const QString& extensions, std::uint16_t flags)
{
    auto it = std::find_if(FHolders.begin(), FHolders.end(),
                           [&](const TRasterClassHolder& h) { return h.RasterClass == rasterClass; });
    // Refilling in place keeps the class's rank in lookups. The reference is good only until the
    // next append, which may move the vector's elements.
    TRasterClassHolder& holder = it != FHolders.end() ? *it : FHolders.emplace_back();
    holder.RasterClass = rasterClass;
    holder.ClassName = QString::fromLatin1(rasterClass->ClassName);
    holder.Description = description;
    // Lookups lower-case their key too, and contains() is case-sensitive, so both sides must be
    // folded.
    holder.Extensions = plat::LowerCaseAscii(extensions);
    holder.Flags = flags;
}

TRasterClass TRasterRegistry::RasterClassByExtension(const QString& fileName) const
{
    return RasterClassForExtension(ExtractFileExt(fileName));
}

TRasterClass TRasterRegistry::RasterClassForExtension(const QString& ext, std::uint16_t requiredFlags) const
{
    if (ext.isEmpty())
        return nullptr;
    // The ";" stops partial matches: ".jp" becomes ".jp;", which ".jpg;.jpeg;" does not contain.
    // The leading dot guards the other end, so callers must pass it.
    const QString key = plat::LowerCaseAscii(ext) + QLatin1Char(';');
    for (const TRasterClassHolder& holder : FHolders)
        if ((holder.Flags & requiredFlags) == requiredFlags && holder.Extensions.contains(key))
            return holder.RasterClass;
    return nullptr;
}

std::uint16_t TRasterRegistry::RasterClassFlags(TRasterClass rasterClass) const
{
    for (const TRasterClassHolder& holder : FHolders)
        if (holder.RasterClass == rasterClass)
            return holder.Flags;
    return 0;
}

std::unique_ptr<TdtpRaster> TRasterRegistry::CreateRaster(TRasterClass rasterClass) const
{
    std::unique_ptr<TdtpRaster> raster = rasterClass->Create();
    // The constructor took its flags from the process-wide registry; this replaces them with those
    // of the registry in use.
    raster->SetFlags(RasterClassFlags(rasterClass));
    return raster;
}

TRasterRegistry& RasterRegistry()
{
    // Built on first call, so registration works however early in start-up it runs.
    static TRasterRegistry registry;
    return registry;
}

void RegisterRasterClass(TRasterClass rasterClass, const QString& description, const QString& extensions,
                         std::uint16_t flags)
{
    RasterRegistry().RegisterRasterClass(rasterClass, description, extensions, flags);
}

TRasterClass RasterClassByExtension(const QString& fileName)
{
    return RasterRegistry().RasterClassByExtension(fileName);
}

std::uint16_t RasterClassFlags(TRasterClass rasterClass)
{
    return RasterRegistry().RasterClassFlags(rasterClass);
}

QString ExtractFileExt(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    // A dot before the last slash belongs to a directory: "a.b/c" gives an empty result,
    // "x.tar.gz" gives ".gz". With neither character both indexes are -1 and the result is empty.
    return dot > slash ? fileName.mid(dot) : QString();
}
