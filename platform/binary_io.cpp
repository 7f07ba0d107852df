/*
 * Moves integers, floating-point numbers and counted byte blocks between memory and a stream in
 * little-endian order. Fixed-size values pass through ReadLE and WriteLE, with floating-point
 * numbers carried as the integer of the same bits. Blocks and strings build on these with a signed
 * 32-bit length in front. The reader and writer buffer nothing themselves, so the position of the
 * borrowed stream is their only progress, and the stream must outlive them.
 */
#include "platform/binary_io.h"

#include "platform/exception.h"
#include "platform/text.h"

#include <bit>
#include <limits>

namespace plat {

namespace {

// Byte i lands at bit 8 * i whatever the host's byte order: the bytes 34 12 give 0x1234.
template <typename T> T FromLittleEndian(const unsigned char* p)
{
    T v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= T(p[i]) << (8 * i);
    return v;
}

[[noreturn]] void ShortData(std::int64_t needed, std::int64_t offset, std::int64_t left)
{
    throw Exception(QStringLiteral("Unexpected end of data: %1 bytes needed at offset %2, %3 left")
                        .arg(needed)
                        .arg(offset)
                        .arg(left));
}

} // namespace

template <typename T> T BinaryReader::ReadLE()
{
    unsigned char bytes[sizeof(T)];
    FStream.ReadBuffer(bytes, sizeof(T));
    return FromLittleEndian<T>(bytes);
}

std::uint8_t BinaryReader::ReadUInt8()
{
    return ReadLE<std::uint8_t>();
}

std::uint16_t BinaryReader::ReadUInt16()
{
    return ReadLE<std::uint16_t>();
}

std::uint32_t BinaryReader::ReadUInt32()
{
    return ReadLE<std::uint32_t>();
}

std::uint64_t BinaryReader::ReadUInt64()
{
    return ReadLE<std::uint64_t>();
}

float BinaryReader::ReadFloat()
{
    return std::bit_cast<float>(ReadUInt32());
}

double BinaryReader::ReadDouble()
{
    return std::bit_cast<double>(ReadUInt64());
}

QByteArray BinaryReader::ReadBytes(std::int64_t count)
{
    if (count < 0)
        throw Exception(
            QStringLiteral("Invalid byte count %1 at offset %2").arg(count).arg(FStream.Position()));
    const std::int64_t left = FStream.Remaining();
    // Checked before reading, so a refused request leaves the stream where it was.
    if (count > left)
        ShortData(count, FStream.Position(), left);
    QByteArray bytes(qsizetype(count), Qt::Uninitialized);
    FStream.ReadBuffer(bytes.data(), count);
    return bytes;
}

QByteArray BinaryReader::ReadCountedBytes(std::int64_t maxLength)
{
    // Taken before the length is read, so that a refused length or a short block puts the stream
    // back in front of the length, and the caller can try something else from there.
    const std::int64_t offset = FStream.Position();
    const std::int32_t length = ReadInt32();
    // The length is signed: four bytes of FF read as -1 and are refused here.
    if (length < 0 || length > maxLength) {
        FStream.SetPosition(offset);
        throw Exception(QStringLiteral("Invalid length %1 at offset %2 (at most %3 allowed)")
                            .arg(length)
                            .arg(offset)
                            .arg(maxLength));
    }
    try {
        return ReadBytes(length);
    } catch (...) {
        FStream.SetPosition(offset);
        throw;
    }
}

QString BinaryReader::ReadAnsiString(std::int64_t maxLength)
{
    // maxLength limits the stored bytes, before they are converted to text.
    return FromWindows1252(ReadCountedBytes(maxLength));
}

void BinaryReader::Skip(std::int64_t count)
{
    const std::int64_t left = FStream.Remaining();
    // A negative count is refused too, with the same message as short data; it would otherwise
    // move the stream backwards.
    if (count < 0 || count > left)
        ShortData(count, FStream.Position(), left);
    FStream.Seek(count, SeekOrigin::Current);
}

template <typename T> void BinaryWriter::WriteLE(T value)
{
    unsigned char bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    FStream.Write(bytes, sizeof(T));
}

void BinaryWriter::WriteUInt8(std::uint8_t v)
{
    WriteLE(v);
}

void BinaryWriter::WriteUInt16(std::uint16_t v)
{
    WriteLE(v);
}

void BinaryWriter::WriteUInt32(std::uint32_t v)
{
    WriteLE(v);
}

void BinaryWriter::WriteUInt64(std::uint64_t v)
{
    WriteLE(v);
}

void BinaryWriter::WriteFloat(float v)
{
    WriteUInt32(std::bit_cast<std::uint32_t>(v));
}

void BinaryWriter::WriteDouble(double v)
{
    WriteUInt64(std::bit_cast<std::uint64_t>(v));
}

void BinaryWriter::WriteCountedBytes(const QByteArray& bytes)
{
    // Checked before the length goes out, so data that is too long leaves the stream untouched.
    if (bytes.size() > std::numeric_limits<std::int32_t>::max())
        throw Exception(QStringLiteral("Data too long to store: %1 bytes").arg(bytes.size()));
    WriteInt32(std::int32_t(bytes.size()));
    FStream.Write(bytes);
}

void BinaryWriter::WriteAnsiString(const QString& text)
{
    // Converted first, because the stored length counts Windows-1252 bytes and not the characters
    // of the QString.
    WriteCountedBytes(ToWindows1252(text));
}

} // namespace plat
