/*
 * Keeps a growable byte stream in one heap block, with size, capacity and position tracked apart.
 * Write goes through SetSize when it ends beyond the size, and SetSize alone allocates, copies and
 * zero-fills, so a gap left by seeking past the end reads back as zeros.
 */
#include "engine/storage/quick_mem_stream.h"

#include "platform/exception.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

void CheckCount(std::int64_t count)
{
    if (count < 0)
        throw Exception(QStringLiteral("Invalid byte count %1").arg(count));
}

} // namespace

std::int64_t TQuickMemStream::CapacityFor(std::int64_t size)
{
    std::int64_t capacity = kMinCapacity;
    // A size of 8193 gives 32768. Nine steps from 8192 reach exactly kMaxSize, so no size that
    // SetSize accepts needs a larger capacity.
    while (capacity < size)
        capacity *= 4;
    return capacity;
}

std::int64_t TQuickMemStream::Read(void* buffer, std::int64_t count)
{
    CheckCount(count);
    if (FPosition < 0 || FPosition >= FSize)
        return 0;
    const std::int64_t n = std::min(count, FSize - FPosition);
    if (n > 0)
        std::memcpy(buffer, FMemory.get() + FPosition, std::size_t(n));
    FPosition += n;
    return n;
}

void TQuickMemStream::Write(const void* buffer, std::int64_t count)
{
    CheckCount(count);
    if (FPosition < 0 || count == 0)
        return;
    std::int64_t end;
    if (__builtin_add_overflow(FPosition, count, &end) || end > kMaxSize)
        throw Exception(QStringLiteral("Memory stream too large: %1 + %2 bytes").arg(FPosition).arg(count));
    // SetSize may free the old block, so buffer must not point into this stream's own memory.
    if (end > FSize)
        SetSize(end);
    std::memcpy(FMemory.get() + FPosition, buffer, std::size_t(count));
    FPosition = end;
}

std::int64_t TQuickMemStream::Seek(std::int64_t offset, plat::SeekOrigin origin)
{
    const std::int64_t base = origin == plat::SeekOrigin::Begin     ? 0
                              : origin == plat::SeekOrigin::Current ? FPosition
                                                                    : FSize;
    std::int64_t target;
    if (__builtin_add_overflow(base, offset, &target))
        throw Exception(QStringLiteral("Invalid stream position %1 + %2").arg(base).arg(offset));
    FPosition = target;
    return FPosition;
}

void TQuickMemStream::SetSize(std::int64_t size)
{
    if (size < 0 || size > kMaxSize)
        throw Exception(QStringLiteral("Invalid memory stream size %1").arg(size));
    const std::int64_t capacity = CapacityFor(size);
    if (capacity != FCapacity) {
        // The new block is filled before it replaces the old one, so a failed allocation leaves
        // contents, size and position unchanged.
        std::unique_ptr<char[]> block;
        try {
            block.reset(new char[std::size_t(capacity)]);
        } catch (const std::bad_alloc&) {
            throw Exception(QStringLiteral("Out of memory for a stream of %1 bytes").arg(size));
        }
        if (FSize > 0)
            std::memcpy(block.get(), FMemory.get(), std::size_t(std::min(FSize, size)));
        FMemory = std::move(block);
        FCapacity = capacity;
    }
    // Needed even without a new block: bytes left from a larger earlier size would otherwise show
    // up again.
    if (size > FSize)
        std::memset(FMemory.get() + FSize, 0, std::size_t(size - FSize));
    FSize = size;
    if (FPosition > FSize)
        FPosition = FSize;
}
