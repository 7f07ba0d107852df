#pragma once
// The compressed buffer node: the older form of bytes inside an element, still read for document and
// page backgrounds and written by the metafile shape for its brush pattern.
#include "engine/storage/dtp_xml.h"
#include "platform/bitmap32.h"

#include <QByteArray>
#include <QString>

// The compressed buffer node, the older form of bytes inside an element: children `SourceSize` (n),
// `CompressedSize` (m) and `Buffer` (m packed bytes, Base64). Nothing is written for empty bytes.
void WriteBufferNode(TXmlNode node, const QString& name, QByteArray bytes);
// The n bytes, empty when the element is missing or a size is 0. Sizes beyond kMaxResourceBytes,
// a buffer shorter than m and packed data that does not unpack to exactly n bytes raise Exception.
QByteArray ReadBufferNode(TXmlNode node, const QString& name);
// A picture in a compressed buffer node: its BMP file bytes split into byte planes of the stride
// (3 for pictures kept as 24-bit bitmaps, 4 for 32-bit ones).
void WriteBitmapNode(TXmlNode node, const QString& name, const TBitmap32& bitmap, int stride);
// False, leaving the bitmap alone, when the node holds no bytes.
bool ReadBitmapNode(TXmlNode node, const QString& name, TBitmap32& bitmap, int stride);
