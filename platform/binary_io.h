#pragma once
// Little-endian readers and writers over a stream. Every read checks its length against what the
// stream holds and raises on short data, so a truncated or hostile file never causes an over-read
// or a huge allocation.
#include "platform/stream.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace plat {

class BinaryReader {
public:
    explicit BinaryReader(Stream& stream) : FStream(stream) {}

    std::uint8_t ReadUInt8();
    std::uint16_t ReadUInt16();
    std::uint32_t ReadUInt32();
    std::uint64_t ReadUInt64();
    std::int8_t ReadInt8() { return std::int8_t(ReadUInt8()); }
    std::int16_t ReadInt16() { return std::int16_t(ReadUInt16()); }
    std::int32_t ReadInt32() { return std::int32_t(ReadUInt32()); }
    std::int64_t ReadInt64() { return std::int64_t(ReadUInt64()); }
    float ReadFloat();
    double ReadDouble();

    // Exactly count bytes; raises before allocating when count is negative or exceeds what remains.
    QByteArray ReadBytes(std::int64_t count);
    void ReadRaw(void* buffer, std::int64_t count) { FStream.ReadBuffer(buffer, count); }
    // A signed 32-bit length followed by that many bytes; the length must lie in 0..maxLength.
    QByteArray ReadCountedBytes(std::int64_t maxLength);
    // The same, the bytes being Windows-1252 text.
    QString ReadAnsiString(std::int64_t maxLength);
    // Moves over count bytes, which must be there.
    void Skip(std::int64_t count);

    std::int64_t Remaining() const { return FStream.Remaining(); }
    Stream& Source() { return FStream; }

private:
    template <typename T> T ReadLE();

    Stream& FStream;
};

class BinaryWriter {
public:
    explicit BinaryWriter(Stream& stream) : FStream(stream) {}

    void WriteUInt8(std::uint8_t v);
    void WriteUInt16(std::uint16_t v);
    void WriteUInt32(std::uint32_t v);
    void WriteUInt64(std::uint64_t v);
    void WriteInt8(std::int8_t v) { WriteUInt8(std::uint8_t(v)); }
    void WriteInt16(std::int16_t v) { WriteUInt16(std::uint16_t(v)); }
    void WriteInt32(std::int32_t v) { WriteUInt32(std::uint32_t(v)); }
    void WriteInt64(std::int64_t v) { WriteUInt64(std::uint64_t(v)); }
    void WriteFloat(float v);
    void WriteDouble(double v);

    void WriteBytes(const QByteArray& bytes) { FStream.Write(bytes); }
    void WriteRaw(const void* buffer, std::int64_t count) { FStream.Write(buffer, count); }
    // Signed 32-bit length, then the bytes; raises when the length does not fit.
    void WriteCountedBytes(const QByteArray& bytes);
    // The text as Windows-1252 ("?" for characters it lacks), counted like WriteCountedBytes.
    void WriteAnsiString(const QString& text);

    Stream& Target() { return FStream; }

private:
    template <typename T> void WriteLE(T value);

    Stream& FStream;
};

} // namespace plat
