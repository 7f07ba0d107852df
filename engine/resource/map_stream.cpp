/*
 * Implements a growable byte stream over a vector of equally sized pages. Read, ToByteArray and
 * Assign from another stream copy through CopyOut, which splits a range at page borders; Write
 * does the same split itself after SetSize has provided the pages. SetSize keeps two rules the
 * rest relies on: the position is not beyond the size, and bytes past the size in the last page
 * are zero.
 */
#include "engine/resource/map_stream.h"

#include "platform/exception.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unistd.h>

namespace {

[[noreturn]] void TooLarge(std::int64_t size)
{
    throw Exception(QStringLiteral("Memory stream too large: %1 bytes").arg(size));
}

} // namespace

std::int64_t TMapStream::SystemPageSize()
{
    const long page = ::sysconf(_SC_PAGESIZE);
    constexpr std::int64_t kMinimum = 65536;
    if (page <= 0)
        return kMinimum;
    // Rounds 64 KiB up to a multiple of the system page: 4096 gives 65536, 131072 gives 131072.
    return (kMinimum + page - 1) / page * page;
}

TMapStream::TMapStream(std::int64_t pageSize) : FPageSize(pageSize)
{
    if (FPageSize <= 0)
        throw Exception(QStringLiteral("Memory map page size is zero"));
}

void TMapStream::SetSize(std::int64_t size)
{
    if (size < 0)
        throw Exception(QStringLiteral("Negative stream size"));
    if (size > kMaxSize)
        TooLarge(size);
    // Rounded up, so with 65536-byte pages a size of 65537 takes two pages and a size of 0 takes
    // none.
    const std::int64_t pages = (size + FPageSize - 1) / FPageSize;
    while (std::int64_t(FPages.size()) > pages)
        FPages.pop_back();
    // The tail of the last kept page must read as zero when the stream grows again.
    if (size < FSize && size % FPageSize != 0) {
        // Shrinking from 100000 to 70000 with 65536-byte pages keeps 4464 bytes of the second page
        // and zeroes the rest of it.
        const std::int64_t keep = size % FPageSize;
        std::memset(FPages.back().get() + keep, 0, std::size_t(FPageSize - keep));
    }
    try {
        while (std::int64_t(FPages.size()) < pages)
            FPages.push_back(std::unique_ptr<char[]>(new char[std::size_t(FPageSize)]()));
    } catch (const std::bad_alloc&) {
        // The old size still holds after a failed growth; pages gained before the failure stay
        // until the next SetSize.
        FSize = std::min(FSize, std::int64_t(FPages.size()) * FPageSize);
        throw Exception(QStringLiteral("Not enough memory for %1 bytes").arg(size));
    }
    FSize = size;
    FPosition = std::min(FPosition, FSize);
}

// The range must lie within the pages. With 65536-byte pages, 1000 bytes from 65000 are copied as
// 536 from the first page and 464 from the second.
void TMapStream::CopyOut(std::int64_t from, char* out, std::int64_t count) const
{
    for (std::int64_t done = 0; done < count;) {
        const std::int64_t page = (from + done) / FPageSize, offset = (from + done) % FPageSize;
        const std::int64_t step = std::min(count - done, FPageSize - offset);
        std::memcpy(out + done, FPages[std::size_t(page)].get() + offset, std::size_t(step));
        done += step;
    }
}

std::int64_t TMapStream::Read(void* buffer, std::int64_t count)
{
    if (count < 0)
        throw Exception(QStringLiteral("Negative read count"));
    const std::int64_t n = std::max<std::int64_t>(0, std::min(count, FSize - FPosition));
    CopyOut(FPosition, static_cast<char*>(buffer), n);
    FPosition += n;
    return n;
}

void TMapStream::Write(const void* buffer, std::int64_t count)
{
    if (count < 0)
        throw Exception(QStringLiteral("Negative write count"));
    if (count == 0)
        return;
    // Subtracting from the limit avoids the overflow that adding a huge count to the position
    // could cause.
    if (count > kMaxSize - FPosition)
        TooLarge(FPosition + count);
    // The pages are allocated before a byte is copied, so a failed growth leaves the content as it
    // was.
    if (FPosition + count > FSize) {
        const std::int64_t position = FPosition;
        SetSize(FPosition + count);
        FPosition = position;
    }
    const auto* in = static_cast<const char*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        const std::int64_t page = FPosition / FPageSize, offset = FPosition % FPageSize;
        const std::int64_t step = std::min(count - done, FPageSize - offset);
        std::memcpy(FPages[std::size_t(page)].get() + offset, in + done, std::size_t(step));
        done += step;
        FPosition += step;
    }
}

void TMapStream::MovePosition(std::int64_t position)
{
    if (position > FSize)
        SetSize(position);
    FPosition = position;
}

QByteArray TMapStream::ToByteArray() const
{
    QByteArray bytes(qsizetype(FSize), Qt::Uninitialized);
    CopyOut(0, bytes.data(), FSize);
    return bytes;
}

void TMapStream::Assign(const TMapStream& source)
{
    // Assigning to itself would otherwise empty the source on the next line.
    if (&source == this)
        return;
    SetSize(0);
    SetSize(source.FSize);
    // The copy goes by this stream's pages, since the source may use another page size.
    for (std::int64_t page = 0; page < PageCount(); ++page) {
        const std::int64_t from = page * FPageSize;
        source.CopyOut(from, FPages[std::size_t(page)].get(), std::min(FPageSize, FSize - from));
    }
}

void TMapStream::Assign(const QByteArray& bytes)
{
    SetSize(0);
    Write(bytes.constData(), bytes.size());
    // Write leaves the position at the end; readers start from the first byte.
    FPosition = 0;
}
