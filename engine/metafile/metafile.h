#pragma once
// A metafile read from bytes: an enhanced metafile or a placeable Windows metafile, told apart by
// content. Reading checks the header and walks the records once, so that playing (metafile_player.h)
// only ever sees records that lie wholly inside the bytes.
#include <QByteArray>
#include <QRectF>
#include <cstdint>
#include <vector>

// Limits for metafiles from outside.
constexpr std::int64_t kMaxMetafileBytes = std::int64_t(256) << 20;
constexpr std::int64_t kMaxMetafileRecords = 8'000'000;
// Largest picture side in pixels (96 dpi): about 17 m.
constexpr int kMaxMetafileSide = 65536;

enum class TMetafileKind { Enhanced, Windows };

struct TMetafileRecord {
    std::uint32_t Type = 0;             // the EMR_ type, or the WMF function number
    const std::uint8_t* Data = nullptr; // the whole record, its header included
    std::uint32_t Size = 0;             // bytes
};

class TMetafile {
public:
    // Raises Exception for bytes that are not a well-formed metafile of either kind.
    explicit TMetafile(QByteArray bytes);

    TMetafileKind Kind() const { return FKind; }
    // The picture's size in pixels: an enhanced metafile's frame through its reference device (96 dpi
    // when the header gives none), a placeable metafile's bounding box at 96 dpi. At least 1 x 1.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // What playing maps onto the destination rectangle: the frame in reference-device pixels, or the
    // bounding box in logical units.
    const QRectF& Picture() const { return FPicture; }
    // Reference-device pixels per millimetre (fixed map modes).
    double DeviceDpmX() const { return FDeviceDpmX; }
    double DeviceDpmY() const { return FDeviceDpmY; }
    // Size of the object table the header asks for.
    int ObjectCount() const { return FObjectCount; }
    const std::vector<TMetafileRecord>& Records() const { return FRecords; }
    const QByteArray& Bytes() const { return FBytes; }

private:
    void ReadEnhanced();
    void ReadWindows();

    QByteArray FBytes;
    TMetafileKind FKind = TMetafileKind::Enhanced;
    int FWidth = 0, FHeight = 0;
    QRectF FPicture;
    double FDeviceDpmX = 96 / 25.4, FDeviceDpmY = 96 / 25.4;
    int FObjectCount = 0;
    std::vector<TMetafileRecord> FRecords;
};
