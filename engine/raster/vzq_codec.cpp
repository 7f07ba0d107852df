/*
 * Reads and writes pictures made of a fixed header and separate planes of alpha, colour and grey.
 * Load checks the header, moves to the wanted page, fetches the raw plane bytes (stored, packed or
 * through a subclass hook) and turns them into 32-bit pixels, shrunk if a size limit asks for it.
 * Each step relies on FHeader and on the stream standing where the step before left it. Save
 * writes a single packed page that the same path reads back.
 */
#include "engine/raster/vzq_codec.h"

#include "engine/bitmap/dtp_stretch.h"
#include "engine/raster/compressors.h"
#include "platform/binary_io.h"
#include "platform/exception.h"
#include "platform/limits.h"
#include "platform/numtext.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

using std::int64_t;
using std::uint8_t;

namespace {

const char kSignature[4] = {'V', 'Z', 'Q', 0};

[[noreturn]] void Fail(const QString& message)
{
    throw ERasterError(message);
}

[[noreturn]] void Corrupted()
{
    Fail(QStringLiteral("Image file is corrupted"));
}

void CheckStream(const plat::Stream* stream)
{
    if (!stream)
        Fail(QStringLiteral("Stream to read/write is unassigned"));
}

// Runs body, reporting every failure as an ERasterError: the stream's own texts stay, the class changes.
template <typename Body> void AsRasterError(Body body)
{
    try {
        body();
    } catch (const ERasterError&) {
        // Rethrown as the same object, since the next handler would keep only its text.
        throw;
    } catch (const Exception& e) {
        throw ERasterError(e.Message());
    } catch (const std::bad_alloc&) {
        Fail(QStringLiteral("Out of memory while reading the image"));
    }
}

// Runs body; any failure becomes message.
template <typename Body> void Reported(const QString& message, Body body)
{
    try {
        // The cause's own text is dropped, so a size mismatch, a short stream and bad packed data
        // read the same to the caller.
        body();
    } catch (const Exception&) {
        Fail(message);
    } catch (const std::bad_alloc&) {
        Fail(message);
    }
}

int64_t PlaneBytes(int depth, int64_t pixels)
{
    // A 1-bit plane runs on across rows and rounds up once at its end: 10 pixels take (10 + 7) / 8
    // = 2 bytes. Depths other than 0, 1 and 8 also count as 0; UnpackPlanes refuses them.
    return depth == 8 ? pixels : depth == 1 ? (pixels + 7) / 8 : 0;
}

// The largest page a header can honestly declare: five 8-bit planes.
constexpr int kMaxBytesPerPixel = 5;

} // namespace

int64_t TVzqHeader::RawPageSize() const
{
    // Bits are rounded up per pixel, not per plane: 1-bit alpha with 8-bit grey is 9 bits, so 2
    // bytes a pixel. A 10 x 10 page is then 200 bytes, though its planes fill only 13 + 100.
    const int bits = AlphaDepth + RedDepth + GreenDepth + BlueDepth + GreyDepth;
    return PixelCount() * ((bits + 7) / 8);
}

bool TVzqCodec::IsVzqStream(plat::Stream* stream)
{
    if (!stream)
        return false;
    const int64_t position = stream->Position();
    char bytes[4] = {};
    const int64_t got = stream->Read(bytes, 4);
    stream->SetPosition(position);
    return got == 4 && std::memcmp(bytes, kSignature, 4) == 0;
}

void TVzqCodec::ReadHeader(plat::Stream& stream)
{
    // The fields add up to 4 + 3 * 4 + 6 + 2 = 24 bytes. An error in this read leaves FHeader as
    // it was.
    uint8_t b[kVzqHeaderSize];
    stream.ReadBuffer(b, kVzqHeaderSize);
    plat::MemoryStream bytes(QByteArray(reinterpret_cast<const char*>(b), kVzqHeaderSize));
    plat::BinaryReader in(bytes);
    TVzqHeader h;
    in.ReadRaw(h.Signature, 4);
    h.Width = in.ReadUInt32();
    h.Height = in.ReadInt32();
    h.Pages = in.ReadInt32();
    h.AlphaDepth = in.ReadUInt8();
    h.RedDepth = in.ReadUInt8();
    h.GreenDepth = in.ReadUInt8();
    h.BlueDepth = in.ReadUInt8();
    h.GreyDepth = in.ReadUInt8();
    h.Compression = in.ReadUInt8();
    h.Reserved = in.ReadUInt16();
    // Set before the checks, so Header() shows what the file declares even when it is refused
    // below.
    FHeader = h;

    if (std::memcmp(h.Signature, kSignature, 4) != 0)
        Fail(QStringLiteral("Not a VZQ image"));
    // Width is unsigned in the file but used as an int later, so values above 2147483647 are
    // refused.
    if (h.Width > std::uint32_t(std::numeric_limits<std::int32_t>::max()) || h.Height < 0)
        Fail(QStringLiteral("Invalid image size %1 x %2").arg(h.Width).arg(h.Height));
    if (!plat::PixelCountAllowed(h.Width, h.Height))
        Fail(QStringLiteral("Image of %1 x %2 pixels is too large").arg(h.Width).arg(h.Height));
    if (h.Pages < 0)
        Fail(QStringLiteral("Invalid page count %1").arg(h.Pages));
}

void TVzqCodec::SeekPage(plat::Stream& stream, int page)
{
    const int pages = FHeader.Pages;
    if (page < 0 || (pages <= 1 && page != 0) || page >= pages)
        Fail(QStringLiteral("Requested non-existing page"));
    if (pages <= 1)
        return;
    plat::BinaryReader in(stream);
    // With several pages, each follows its own 32-bit size; a single page has none. For page 2 the
    // loop reads the sizes of pages 0 and 1 and skips their data, then reads the size of page 2
    // and stops with the stream at its data.
    for (;; --page) {
        const std::int32_t size = in.ReadInt32();
        if (size < 0)
            Fail(QStringLiteral("Invalid page size %1").arg(size));
        if (page == 0)
            break;
        if (size > stream.Remaining())
            Fail(QStringLiteral("Page size %1 exceeds the %2 bytes left").arg(size).arg(stream.Remaining()));
        in.Skip(size);
    }
}

std::unique_ptr<uint8_t[]> TVzqCodec::ReadPlanes(plat::Stream& stream)
{
    const int64_t rawSize = FHeader.RawPageSize();
    // The hook's result is not measured, only a null one is refused, so a subclass must deliver
    // RawPageSize() bytes itself.
    if (FHeader.Compression > 1) {
        std::unique_ptr<uint8_t[]> planes;
        DecodeOtherCompression(FHeader.Compression, stream, planes);
        if (!planes)
            Fail(QStringLiteral("No suitable codec found"));
        return planes;
    }
    // Depths no plane layout has would declare pages far beyond the pixels; refuse them before
    // allocating (UnpackPlanes reports the exact depth rules).
    if (rawSize > FHeader.PixelCount() * kMaxBytesPerPixel)
        Corrupted();
    if (FHeader.Compression == 1)
        return ReadPackedBlock(stream, rawSize);
    // Compared before allocating, so a short file fails without a buffer of the size its header
    // claims.
    if (rawSize > stream.Remaining())
        Fail(QStringLiteral("Image data ends early: %1 bytes needed, %2 left")
                 .arg(rawSize)
                 .arg(stream.Remaining()));
    std::unique_ptr<uint8_t[]> planes = NewByteBuffer(rawSize);
    stream.ReadBuffer(planes.get(), rawSize);
    return planes;
}

std::unique_ptr<uint8_t[]> TVzqCodec::ReadPackedBlock(plat::Stream& stream, int64_t rawSize)
{
    std::unique_ptr<uint8_t[]> target;
    Reported(QStringLiteral("Unable to decompress"), [&] {
        plat::BinaryReader in(stream);
        const std::uint32_t storedRaw = in.ReadUInt32();
        const std::uint32_t packedSize = in.ReadUInt32();
        // storedRaw widens to 64 bits here, so a rawSize beyond 32 bits cannot match by losing its
        // upper half.
        if (storedRaw != rawSize || packedSize > stream.Remaining())
            Fail({});
        std::unique_ptr<uint8_t[]> packed = NewByteBuffer(packedSize);
        stream.ReadBuffer(packed.get(), packedSize);
        target = UnpackBuffer(packed.get(), packedSize, rawSize);
    });
    return target;
}

void TVzqCodec::WritePackedBlock(plat::Stream& stream, uint8_t* source, int64_t rawSize)
{
    Reported(QStringLiteral("Unable to compress"), [&] {
        if (rawSize < 0 || rawSize > std::numeric_limits<std::uint32_t>::max())
            Fail({});
        // Packed in memory first, because the packed size stands in front of the data.
        const QByteArray packed = PackBuffer(source, rawSize);
        plat::BinaryWriter out(stream);
        out.WriteUInt32(std::uint32_t(rawSize));
        out.WriteUInt32(std::uint32_t(packed.size()));
        out.WriteBytes(packed);
    });
}

void TVzqCodec::DecodeOtherCompression(int, plat::Stream&, std::unique_ptr<uint8_t[]>&)
{
    Fail(QStringLiteral("No suitable codec found"));
}

void TVzqCodec::UnpackPlanes(const uint8_t* planes, TBitmap32& bitmap)
{
    const TVzqHeader& h = FHeader;
    const int64_t n = h.PixelCount();
    const bool depthsKnown =
        (h.AlphaDepth == 0 || h.AlphaDepth == 1 || h.AlphaDepth == 8) &&
        (h.RedDepth == 0 || h.RedDepth == 8) && (h.GreenDepth == 0 || h.GreenDepth == 8) &&
        (h.BlueDepth == 0 || h.BlueDepth == 8) && (h.GreyDepth == 0 || h.GreyDepth == 1 || h.GreyDepth == 8);
    // Two 1-bit planes of few pixels take more whole bytes than R allows for them.
    const int64_t used = PlaneBytes(h.AlphaDepth, n) + PlaneBytes(h.RedDepth, n) +
                         PlaneBytes(h.GreenDepth, n) + PlaneBytes(h.BlueDepth, n) +
                         PlaneBytes(h.GreyDepth, n);
    // One pixel with 1-bit alpha and 1-bit grey has R = 1 byte, but its planes need 1 + 1 = 2.
    // Reading it would run past the buffer, so it is refused.
    if (!depthsKnown || used > h.RawPageSize() || bitmap.PixelCount() != n)
        Corrupted();

    TColor32* px = bitmap.Bits();
    const uint8_t* p = planes;
    if (h.AlphaDepth == 8 && h.RedDepth == 8 && h.GreenDepth == 8 && h.BlueDepth == 8 && h.GreyDepth == 0) {
        // The layout the writer uses, in one pass.
        const uint8_t *a = p, *r = p + n, *g = p + 2 * n, *b = p + 3 * n;
        // Plane bytes 0xFF, 0x12, 0x34 and 0x56 become the pixel 0xFF123456.
        for (int64_t i = 0; i < n; ++i)
            px[i] = TColor32(a[i]) << 24 | TColor32(r[i]) << 16 | TColor32(g[i]) << 8 | b[i];
        return;
    }

    // Alpha comes first and sets whole pixels with colour bits of 0. The planes after it change
    // only their own bits, so a missing colour stays 0.
    switch (h.AlphaDepth) {
    case 0:
        std::fill(px, px + n, TColor32(0xFF000000));
        break;
    case 1:
        // The highest bit of a byte is its first pixel: i = 10 takes byte 1, bit 7 - 2 = 5.
        for (int64_t i = 0; i < n; ++i)
            px[i] = (p[i >> 3] >> (7 - (i & 7))) & 1 ? 0xFF000000 : 0;
        break;
    default:
        for (int64_t i = 0; i < n; ++i)
            px[i] = TColor32(p[i]) << 24;
        break;
    }
    p += PlaneBytes(h.AlphaDepth, n);

    const std::pair<std::uint8_t, int> colours[] = {{h.RedDepth, 16}, {h.GreenDepth, 8}, {h.BlueDepth, 0}};
    for (const auto& [depth, shift] : colours) {
        // An absent plane takes no bytes, so p stays where it is.
        if (depth == 0)
            continue;
        const TColor32 keep = ~(TColor32(0xFF) << shift);
        for (int64_t i = 0; i < n; ++i)
            px[i] = (px[i] & keep) | TColor32(p[i]) << shift;
        p += n;
    }

    // Grey replaces all three colour bytes, even ones just read, and keeps alpha. An 8-bit value
    // of 0x80 gives 0x808080.
    if (h.GreyDepth == 1) {
        for (int64_t i = 0; i < n; ++i)
            px[i] = (px[i] & 0xFF000000) | ((p[i >> 3] >> (7 - (i & 7))) & 1 ? 0xFFFFFF : 0);
    } else if (h.GreyDepth == 8) {
        for (int64_t i = 0; i < n; ++i)
            px[i] = (px[i] & 0xFF000000) | TColor32(p[i]) * 0x010101;
    }
}

void TVzqCodec::FillBitmap(const uint8_t* planes, TBitmap32& bitmap, QPoint maxSize)
{
    const int width = int(FHeader.Width);
    const int height = FHeader.Height;
    // The tighter side decides: 4000 x 3000 within 1000 x 1000 gives min(0.25, 0.333) = 0.25, so
    // 1000 x 750. Neither divisor is 0, because Load has already returned for a picture without
    // pixels.
    const float s = float(std::min(double(maxSize.x()) / width, double(maxSize.y()) / height));
    if (s <= 0 || s >= 1) {
        bitmap.SetSize(width, height);
        UnpackPlanes(planes, bitmap);
        return;
    }
    TBitmap32 full(width, height);
    UnpackPlanes(planes, full);
    // A very flat picture keeps at least one pixel across.
    const int w = std::max(1, plat::RoundInt(double(width) * double(s)));
    // With s = 0.1 a height of 4 gives 0.4, which rounds to 0 and is raised to 1.
    const int h = std::max(1, plat::RoundInt(double(height) * double(s)));
    bitmap.SetSize(w, h);
    BoxDownsample(bitmap, bitmap.BoundsRect(), full, full.BoundsRect());
}

void TVzqCodec::Load(plat::Stream* stream, TBitmap32& bitmap, int page, QPoint maxSize)
{
    CheckStream(stream);
    AsRasterError([&] {
        ReadHeader(*stream);
        // Also true when all depths are 0. The page number is not checked in this case.
        if (FHeader.RawPageSize() == 0)
            return;
        SeekPage(*stream, page);
        const std::unique_ptr<uint8_t[]> planes = ReadPlanes(*stream);
        FillBitmap(planes.get(), bitmap, maxSize);
    });
}

void TVzqCodec::Save(plat::Stream* stream, const TBitmap32& bitmap)
{
    CheckStream(stream);
    TVzqHeader h;
    std::memcpy(h.Signature, kSignature, 4);
    h.Width = std::uint32_t(bitmap.Width());
    h.Height = bitmap.Height();
    // A single page has no size field before its data, which is what SeekPage expects.
    h.Pages = 1;
    h.AlphaDepth = h.RedDepth = h.GreenDepth = h.BlueDepth = 8;
    h.GreyDepth = 0;
    h.Compression = 1;
    FHeader = h;

    plat::BinaryWriter out(*stream);
    out.WriteRaw(h.Signature, 4);
    out.WriteUInt32(h.Width);
    out.WriteInt32(h.Height);
    out.WriteInt32(h.Pages);
    for (const uint8_t v : {h.AlphaDepth, h.RedDepth, h.GreenDepth, h.BlueDepth, h.GreyDepth, h.Compression})
        out.WriteUInt8(v);
    out.WriteUInt16(h.Reserved);

    const int64_t n = bitmap.PixelCount();
    if (n == 0)
        return;
    std::unique_ptr<uint8_t[]> planes;
    Reported(QStringLiteral("Unable to compress"), [&] { planes = NewByteBuffer(4 * n); });
    // Four planes of n bytes in one buffer, in the order UnpackPlanes takes them. Their 4 * n
    // bytes equal RawPageSize() for this header, which ReadPackedBlock demands.
    uint8_t *a = planes.get(), *r = a + n, *g = a + 2 * n, *b = a + 3 * n;
    const TColor32* px = bitmap.Bits();
    for (int64_t i = 0; i < n; ++i) {
        const TColor32 c = px[i];
        a[i] = uint8_t(c >> 24);
        r[i] = uint8_t(c >> 16);
        g[i] = uint8_t(c >> 8);
        b[i] = uint8_t(c);
    }
    WritePackedBlock(*stream, planes.get(), 4 * n);
}
