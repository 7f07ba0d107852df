/*
 * Decodes little-endian integers, floats, byte ranges and point lists at byte offsets into one
 * record. Every accessor passes through Need before it touches memory, directly or by way of U16,
 * U32 or Points, so a bad offset or count throws instead of reading. The reader keeps just a
 * pointer and a size, so the record's bytes must outlive it and the spans it hands out.
 */
#pragma once
// Checked reads inside one metafile record: any read past the record's end throws
// TMetafileBadRecord, which the player catches to skip the record.
#include "engine/metafile/metafile.h"

#include <QPointF>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

struct TMetafileBadRecord {};

class TMetafileRecordReader {
public:
    explicit TMetafileRecordReader(const TMetafileRecord& record) : FData(record.Data), FSize(record.Size) {}

    std::int64_t Size() const { return FSize; }
    // Compares count with the bytes left instead of adding at to it, since the sum could overflow.
    // With 10 bytes, at 8 and count 4 throws because 4 > 2, while at 10 and count 0 passes.
    void Need(std::int64_t at, std::int64_t count) const
    {
        if (at < 0 || count < 0 || at > FSize || count > FSize - at)
            throw TMetafileBadRecord{};
    }
    std::uint8_t U8(std::int64_t at) const
    {
        Need(at, 1);
        return FData[at];
    }
    std::uint16_t U16(std::int64_t at) const
    {
        Need(at, 2);
        return std::uint16_t(FData[at] | FData[at + 1] << 8);
    }
    std::int16_t I16(std::int64_t at) const { return std::int16_t(U16(at)); }
    std::uint32_t U32(std::int64_t at) const
    {
        Need(at, 4);
        // Each byte is widened to unsigned before its shift; as a promoted int, a top byte of 0x80
        // or more would shift into the sign bit.
        return std::uint32_t(FData[at]) | std::uint32_t(FData[at + 1]) << 8 |
               std::uint32_t(FData[at + 2]) << 16 | std::uint32_t(FData[at + 3]) << 24;
    }
    std::int32_t I32(std::int64_t at) const { return std::int32_t(U32(at)); }
    // A finite float; anything else makes the record malformed.
    double F32(std::int64_t at) const
    {
        const std::uint32_t bits = U32(at);
        float v;
        std::memcpy(&v, &bits, 4);
        if (!std::isfinite(v))
            throw TMetafileBadRecord{};
        return v;
    }
    std::span<const std::uint8_t> Bytes(std::int64_t at, std::int64_t count) const
    {
        Need(at, count);
        return {FData + at, std::size_t(count)};
    }
    // count points of two 32-bit or two 16-bit coordinates from at.
    std::vector<QPointF> Points32(std::int64_t at, std::int64_t count) const
    {
        return Points(at, count, 4, [this](std::int64_t i) { return double(I32(i)); });
    }
    std::vector<QPointF> Points16(std::int64_t at, std::int64_t count) const
    {
        return Points(at, count, 2, [this](std::int64_t i) { return double(I16(i)); });
    }

private:
    template <class Read>
    std::vector<QPointF> Points(std::int64_t at, std::int64_t count, std::int64_t coordSize, Read read) const
    {
        // Checked before the vector is sized, so a huge or negative count throws instead of
        // allocating. Three 16-bit points need 3 * 2 * 2 = 12 bytes.
        Need(at, count * 2 * coordSize);
        std::vector<QPointF> points(static_cast<std::size_t>(count));
        for (std::int64_t i = 0; i < count; ++i)
            points[std::size_t(i)] =
                QPointF(read(at + 2 * coordSize * i), read(at + 2 * coordSize * i + coordSize));
        return points;
    }

    const std::uint8_t* FData;
    std::int64_t FSize;
};
