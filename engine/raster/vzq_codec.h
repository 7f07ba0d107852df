#pragma once
// The engine's own lossless picture format: a 24-byte header, then one or more pages of planes
// (alpha, red, green, blue, grey), each stored as it is or packed by the byte coders.
#include "platform/bitmap32.h"
#include "platform/stream.h"

#include <QPoint>
#include <cstdint>
#include <memory>

constexpr int kVzqHeaderSize = 24;

// The file header, little-endian on disk in this field order.
struct TVzqHeader {
    char Signature[4] = {};
    std::uint32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Pages = 0;
    std::uint8_t AlphaDepth = 0;
    std::uint8_t RedDepth = 0;
    std::uint8_t GreenDepth = 0;
    std::uint8_t BlueDepth = 0;
    std::uint8_t GreyDepth = 0;
    std::uint8_t Compression = 0;
    std::uint16_t Reserved = 0;

    std::int64_t PixelCount() const { return std::int64_t(Width) * Height; }
    // R: width x height x whole bytes of all depths together.
    std::int64_t RawPageSize() const;
};

// Reads and writes .vzq pictures. The raster format class builds on it; the two protected hooks
// let a subclass add compressions or plane layouts.
class TVzqCodec {
public:
    TVzqCodec() = default;
    TVzqCodec(const TVzqCodec&) = delete;
    TVzqCodec& operator=(const TVzqCodec&) = delete;
    virtual ~TVzqCodec() = default;

    // The header of the file last read or written.
    const TVzqHeader& Header() const { return FHeader; }

    // True when the stream, from its position, starts with "VZQ" and a zero byte; the position is kept.
    static bool IsVzqStream(plat::Stream* stream);

    // Decodes page Page from the stream's position. When the picture exceeds maxSize (X width,
    // Y height; 0 or less: no limit), it is reduced by area averaging to fit. A picture of no
    // pixels leaves bitmap as it was; bitmap changes only once all plane data has been read.
    void Load(plat::Stream* stream, TBitmap32& bitmap, int page, QPoint maxSize);
    // Writes bitmap as one page of 8-bit alpha, red, green and blue planes, packed.
    void Save(plat::Stream* stream, const TBitmap32& bitmap);

    // The rawSize plane bytes of a packed block; any failure raises "Unable to decompress".
    static std::unique_ptr<std::uint8_t[]> ReadPackedBlock(plat::Stream& stream, std::int64_t rawSize);
    // Packs rawSize bytes of source (changing them) and writes the block; failures raise
    // "Unable to compress".
    static void WritePackedBlock(plat::Stream& stream, std::uint8_t* source, std::int64_t rawSize);

protected:
    // Fills target with Header().RawPageSize() bytes of plane data for a compression other than
    // stored and packed; raises "No suitable codec found".
    virtual void DecodeOtherCompression(int compression, plat::Stream& source,
                                        std::unique_ptr<std::uint8_t[]>& target);
    // Turns the planes of the header's layout into the pixels of bitmap, which has the header's
    // size; raises "Image file is corrupted" for depths it cannot read.
    virtual void UnpackPlanes(const std::uint8_t* planes, TBitmap32& bitmap);

private:
    void ReadHeader(plat::Stream& stream);
    void SeekPage(plat::Stream& stream, int page);
    void CheckDepths() const;
    std::unique_ptr<std::uint8_t[]> ReadPlanes(plat::Stream& stream);
    void FillBitmap(const std::uint8_t* planes, TBitmap32& bitmap, QPoint maxSize);

    TVzqHeader FHeader;
};
