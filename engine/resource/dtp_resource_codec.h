#pragma once
// The picture and packing services that resources use, in one place: decoding and encoding bitmap
// bytes by file extension, reading picture files, and the packing chain of compressed buffer nodes.
#include "platform/bitmap32.h"
#include "platform/stream.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

// What the picture format registered for an extension can do.
struct TResourceFormat {
    bool Registered = false;
    bool LoadsFromStream = false;
    bool SavesToStream = false;
};
// ext is lower case with its dot (".png").
TResourceFormat ResourceFormatOf(const QString& ext);

// Decodes the picture at the stream's position, in the format of ext, at full size.
void DecodeResourceBitmap(plat::Stream& bytes, const QString& ext, TBitmap32& bitmap);
// Encodes the bitmap in the format of ext at the stream's position.
void EncodeResourceBitmap(const TBitmap32& bitmap, const QString& ext, plat::Stream& bytes);
// Reads a picture file whose format cannot be read from a stream (the format found by its name).
void LoadPictureFile(const QString& fileName, TBitmap32& bitmap);

// The packing chain (delta filter, symbol coder, run lengths, symbol coder). The data is used as
// work space.
QByteArray PackResourceBytes(QByteArray data);
// Exactly size bytes from packed data; raises for data that does not unpack to that size.
QByteArray UnpackResourceBytes(QByteArrayView packed, std::int64_t size);
// Byte planes of a stride 1..8 (interleaved to planar and back); other strides change nothing.
void SplitBytePlanes(QByteArray& bytes, int stride);
void InterleaveBytePlanes(QByteArray& bytes, int stride);
