#pragma once
// Raster file formats: the base class every format derives from, and the registry that maps file
// extensions to format classes. The registry is filled once at start-up (RegisterRasterFormats) and
// only read afterwards.
//
// Adding a format: derive from TdtpRaster; give the class `static constexpr char kClassName[]` and a
// default constructor that passes RasterClassOf<Self>(); override what it supports; declare a static
// CanLoad(plat::Stream*) of its own only when it has a content test (it is asked with no stream
// first); then add its registration function at its place in RegisterRasterFormats.
#include "platform/bitmap32.h"
#include "platform/stream.h"

#include <QPoint>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TdtpRaster;

// What a class reference holds: the class's name, a virtual constructor and the class-level
// content test. One static instance per class (RasterClassOf), compared by address.
struct TRasterClassInfo {
    const char* ClassName;
    std::unique_ptr<TdtpRaster> (*Create)();
    // True when the stream holds this format; asked with no stream first.
    bool (*CanLoad)(plat::Stream* stream);
};
using TRasterClass = const TRasterClassInfo*;

// Capability bits of a registration.
constexpr std::uint16_t kRasterLoadsFromStream = 0x0001;
constexpr std::uint16_t kRasterSavesToStream = 0x0004;
constexpr std::uint16_t kRasterSaveByExtension = 0x0008;

class TdtpRaster {
public:
    explicit TdtpRaster(TRasterClass ownClass);
    TdtpRaster(const TdtpRaster&) = delete;
    TdtpRaster& operator=(const TdtpRaster&) = delete;
    virtual ~TdtpRaster() = default;

    // Class-level content test of the base: accepts everything.
    static bool CanLoad(plat::Stream* stream);

    // MaxSize: X is the largest wanted width, Y the largest wanted height; formats that can decode
    // at a reduced size use it, the others ignore it.
    virtual void LoadFromFile(const QString& fileName, TBitmap32& bitmap, int page, const QPoint& maxSize);
    virtual void LoadFromStream(plat::Stream& stream, TBitmap32& bitmap, int page, const QPoint& maxSize);
    virtual void SaveToStream(plat::Stream& stream, const TBitmap32& bitmap);
    // Writes a temporary file and renames it over the target, so a failed encode keeps the old file.
    virtual void SaveToFile(const QString& fileName, const TBitmap32& bitmap);

    TRasterClass Class() const { return FClass; }
    std::uint16_t Flags() const { return FFlags; }
    void SetFlags(std::uint16_t flags) { FFlags = flags; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int PageCount() const { return FPageCount; }
    std::int64_t ByteSize() const { return FByteSize; }
    // Dots per inch the picture is meant to print at, 0 when unknown; writers whose format has a
    // place for it record it there.
    double Resolution() const { return FResolution; }
    void SetResolution(double dotsPerInch) { FResolution = dotsPerInch > 0 ? dotsPerInch : 0; }

protected:
    // Raises "Requested non-existing page" for any page but the first.
    static void CheckSinglePage(int page);

    TRasterClass FClass;
    std::uint16_t FFlags = 0;
    int FWidth = 0;
    int FHeight = 0;
    int FPageCount = 1;
    std::int64_t FByteSize = 0;
    double FResolution = 0;
};

template <class T> TRasterClass RasterClassOf()
{
    static const TRasterClassInfo info{
        T::kClassName, []() -> std::unique_ptr<TdtpRaster> { return std::make_unique<T>(); }, &T::CanLoad};
    return &info;
}

struct TRasterClassHolder {
    TRasterClass RasterClass = nullptr;
    QString Description;
    QString ClassName;
    // Lower case, each extension with its dot and a trailing ";": ".jpg;.jpeg;".
    QString Extensions;
    std::uint16_t Flags = 0;
};

// An ordered list of registrations. The program uses the one of RasterRegistry(); tests may build
// their own.
class TRasterRegistry {
public:
    // Refills the holder of an already registered class in place, otherwise appends one.
    void RegisterRasterClass(TRasterClass rasterClass, const QString& description, const QString& extensions,
                             std::uint16_t flags);
    // The class of the file name's extension, first registration first; none without a match.
    TRasterClass RasterClassByExtension(const QString& fileName) const;
    // The first class whose extension list contains ext (".png", any case) followed by ";"; none for
    // an empty ext or without a match. With requiredFlags, only classes having all those bits count.
    TRasterClass RasterClassForExtension(const QString& ext, std::uint16_t requiredFlags = 0) const;
    // 0 when the class is not registered.
    std::uint16_t RasterClassFlags(TRasterClass rasterClass) const;
    // A new object of the class, its Flags taken from this registry.
    std::unique_ptr<TdtpRaster> CreateRaster(TRasterClass rasterClass) const;

    const std::vector<TRasterClassHolder>& Holders() const { return FHolders; }

private:
    std::vector<TRasterClassHolder> FHolders;
};

// The process-wide registry.
TRasterRegistry& RasterRegistry();

void RegisterRasterClass(TRasterClass rasterClass, const QString& description, const QString& extensions,
                         std::uint16_t flags);
TRasterClass RasterClassByExtension(const QString& fileName);
std::uint16_t RasterClassFlags(TRasterClass rasterClass);

// The extension of a file name from its last dot, dot included; empty when the name has none.
QString ExtractFileExt(const QString& fileName);
