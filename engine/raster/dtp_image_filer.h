#pragma once
// The one entry point that turns a picture file or stream into a TBitmap32 and back. It chooses the
// format class by extension, falls back to probing the content, and applies a decode size limit.
#include "engine/raster/dtp_raster.h"

#include <QPoint>
#include <QString>
#include <cstdint>
#include <memory>

class TdtpImageFiler {
public:
    TdtpImageFiler() : TdtpImageFiler(RasterRegistry()) {}
    explicit TdtpImageFiler(const TRasterRegistry& registry) : FRegistry(registry) {}
    TdtpImageFiler(const TdtpImageFiler&) = delete;
    TdtpImageFiler& operator=(const TdtpImageFiler&) = delete;

    // Extension with its dot (".png") that selects the format when the file name gives none.
    const QString& Format() const { return FFormat; }
    void SetFormat(const QString& value);
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& value);
    int MaxWidth() const { return FMaxWidth; }
    void SetMaxWidth(int value) { FMaxWidth = value; }
    int MaxHeight() const { return FMaxHeight; }
    void SetMaxHeight(int value) { FMaxHeight = value; }
    int Page() const { return FPage; }
    void SetPage(int value) { FPage = value; }
    int PageCount() const { return FPageCount; }
    // Not owned. When set, loading reads from it and saving writes to it (when the format allows).
    plat::Stream* Stream() const { return FStream; }
    void SetStream(plat::Stream* value) { FStream = value; }
    TdtpRaster* Raster() const { return FRaster.get(); }
    std::int64_t ByteSize() const { return FByteSize; }
    // Dots per inch the saved picture records where its format has a place for it; 0 for none.
    double Resolution() const { return FResolution; }
    void SetResolution(double dotsPerInch) { FResolution = dotsPerInch; }

    bool LoadsFromStream() const;
    bool SavesToStream() const;
    TRasterClass SaveClassForExtension(const QString& ext) const;
    void DetectRaster();
    // A null bitmap raises "Input bitmap not assigned".
    void LoadBitmap(TBitmap32* bitmap);
    void SaveBitmap(const TBitmap32* bitmap);

private:
    bool ClassAcceptsContent(TRasterClass rasterClass);

    const TRasterRegistry& FRegistry;
    QString FFormat;
    QString FFileName;
    int FMaxWidth = 4000;
    int FMaxHeight = 4000;
    int FPage = 0;
    int FPageCount = 0;
    std::unique_ptr<TdtpRaster> FRaster;
    plat::Stream* FStream = nullptr;
    std::int64_t FByteSize = 0;
    double FResolution = 0;
};

// Decodes a picture of the given format (".png") from the stream's position. A MaxSize with a zero
// or negative component keeps the filer's default limit.
void LoadRasterFromStream(plat::Stream& stream, const QString& format, TBitmap32* bitmap, int page,
                          const QPoint& maxSize);
