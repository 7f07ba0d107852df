/*
 * Loads and saves bitmaps through a format object that is chosen once and then kept in FRaster.
 * Loading chooses by extension first and, when that gives nothing and a file name is set, asks the
 * registered classes in order about the file's content; saving chooses by extension alone.
 * Changing the format or file name drops the object, so the next call chooses again, while
 * changing the stream or page keeps it. Failures leave by exception, before the byte size is
 * updated.
 */
#include "engine/raster/dtp_image_filer.h"

#include "platform/exception.h"

// The comparison is case-sensitive, so ".PNG" after ".png" also drops the object. Pointers
// obtained from Raster() dangle after the reset.
void TdtpImageFiler::SetFormat(const QString& value)
{
    if (value != FFormat) {
        FFormat = value;
        FRaster.reset();
    }
}

void TdtpImageFiler::SetFileName(const QString& value)
{
    if (value != FFileName) {
        FFileName = value;
        FRaster.reset();
    }
}

// False until a format object exists, because the capability bits are read from it.
bool TdtpImageFiler::LoadsFromStream() const
{
    return FRaster && FStream && (FRaster->Flags() & kRasterLoadsFromStream);
}

// When this is false although a stream is set, SaveBitmap writes to FFileName instead.
bool TdtpImageFiler::SavesToStream() const
{
    return FRaster && FStream && (FRaster->Flags() & kRasterSavesToStream);
}

// Demanding the bit skips classes that list the extension without it, so a later registration can
// still match.
TRasterClass TdtpImageFiler::SaveClassForExtension(const QString& ext) const
{
    return FRegistry.RasterClassForExtension(ext, kRasterSaveByExtension);
}

// Asks the class's content test with the filer's stream, or with the file, rewound to the start.
// False when neither is to be had.
bool TdtpImageFiler::ClassAcceptsContent(TRasterClass rasterClass)
{
    if (LoadsFromStream()) {
        FStream->SetPosition(0);
        return rasterClass->CanLoad(FStream);
    }
    if (FFileName.isEmpty())
        return false;
    plat::FileStream file(FFileName, plat::FileMode::Read);
    return rasterClass->CanLoad(&file);
}

void TdtpImageFiler::DetectRaster()
{
    if (FRaster)
        return;
    // FRaster is still null here, so the reset inside SetFormat loses nothing.
    if (!FFileName.isEmpty())
        SetFormat(ExtractFileExt(FFileName));
    if (!FFormat.isEmpty()) {
        if (TRasterClass byExtension = FRegistry.RasterClassForExtension(FFormat)) {
            // Created before the content test because ClassAcceptsContent looks at its flags to
            // decide between stream and file.
            FRaster = FRegistry.CreateRaster(byExtension);
            // Only formats with a content test of their own refuse to decide without a stream.
            if (byExtension->CanLoad(nullptr) || ClassAcceptsContent(byExtension))
                return;
            FRaster.reset();
        }
    }
    if (FFileName.isEmpty())
        return;
    plat::FileStream file(FFileName, plat::FileMode::Read);
    // The first class to accept wins. One that inherits the base test accepts everything and ends
    // the search, so registration order matters.
    for (const TRasterClassHolder& holder : FRegistry.Holders()) {
        file.SetPosition(0);
        if (holder.RasterClass->CanLoad(&file)) {
            FRaster = FRegistry.CreateRaster(holder.RasterClass);
            return;
        }
    }
}

void TdtpImageFiler::LoadBitmap(TBitmap32* bitmap)
{
    if (!bitmap)
        throw ERasterError(QStringLiteral("Input bitmap not assigned"));
    if (!FRaster)
        DetectRaster();
    if (!FRaster)
        throw ERasterError(QStringLiteral("Unknown raster format \"%1\"").arg(FFormat));
    const QPoint maxSize(FMaxWidth, FMaxHeight);
    if (FStream) {
        // The picture may start inside a longer stream: from position 100 to 350 it counts 250
        // bytes.
        const std::int64_t start = FStream->Position();
        FRaster->LoadFromStream(*FStream, *bitmap, FPage, maxSize);
        FByteSize = FStream->Position() - start;
    } else if (FRaster->Flags() & kRasterLoadsFromStream) {
        plat::FileStream file(FFileName, plat::FileMode::Read);
        FRaster->LoadFromStream(file, *bitmap, FPage, maxSize);
        FByteSize = file.Size();
    } else {
        FRaster->LoadFromFile(FFileName, *bitmap, FPage, maxSize);
        FByteSize = FRaster->ByteSize();
    }
    FPageCount = FRaster->PageCount();
}

void TdtpImageFiler::SaveBitmap(const TBitmap32* bitmap)
{
    if (!bitmap)
        throw ERasterError(QStringLiteral("Input bitmap not assigned"));
    if (!FRaster) {
        // The file name's extension takes precedence over FFormat here.
        QString ext = ExtractFileExt(FFileName);
        if (ext.isEmpty())
            ext = FFormat;
        TRasterClass saveClass = SaveClassForExtension(ext);
        if (!saveClass)
            throw ERasterError(QStringLiteral("Cannot save format \"%1\"").arg(ext));
        FRaster = FRegistry.CreateRaster(saveClass);
    }
    // Set on each save, since the object may be left from an earlier load or save.
    FRaster->SetResolution(FResolution);
    if (SavesToStream()) {
        const std::int64_t start = FStream->Position();
        FRaster->SaveToStream(*FStream, *bitmap);
        FByteSize = FStream->Size() - start;
    } else {
        FRaster->SaveToFile(FFileName, *bitmap);
        plat::FileStream written(FFileName, plat::FileMode::Read);
        FByteSize = written.Size();
    }
}

void LoadRasterFromStream(plat::Stream& stream, const QString& format, TBitmap32* bitmap, int page,
                          const QPoint& maxSize)
{
    TdtpImageFiler filer;
    // Both components must be positive: (800, 0) leaves the limit at 4000 by 4000.
    if (maxSize.x() > 0 && maxSize.y() > 0) {
        filer.SetMaxWidth(maxSize.x());
        filer.SetMaxHeight(maxSize.y());
    }
    filer.SetFormat(format);
    filer.SetStream(&stream);
    filer.SetPage(page);
    filer.LoadBitmap(bitmap);
}
