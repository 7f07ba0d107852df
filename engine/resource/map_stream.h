#pragma once
// A stream over separately allocated pages of memory: large encoded pictures never need one contiguous
// heap block, and growing the stream never copies what is already there.
#include "platform/stream.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <vector>

class TMapStream : public plat::Stream {
public:
    // The largest size the stream may take; beyond it writes, seeks and SetSize raise.
    static constexpr std::int64_t kMaxSize = std::int64_t(1) << 31;

    // The page size the system hands out memory in, at least 64 KiB.
    static std::int64_t SystemPageSize();

    // A page size of 0 or less raises "Memory map page size is zero".
    explicit TMapStream(std::int64_t pageSize = SystemPageSize());

    // Reads stop at the size.
    std::int64_t Read(void* buffer, std::int64_t count) override;
    // Writes grow the stream (pages in between are zero).
    void Write(const void* buffer, std::int64_t count) override;
    std::int64_t Position() const override { return FPosition; }
    std::int64_t Size() const override { return FSize; }
    // Adds or frees whole pages (the last first); new bytes are zero. A position beyond a smaller size
    // moves to the new end.
    void SetSize(std::int64_t size) override;
    using Stream::Write;

    std::int64_t PageSize() const { return FPageSize; }
    std::int64_t PageCount() const { return std::int64_t(FPages.size()); }
    bool Empty() const { return FSize == 0; }
    void Clear() { SetSize(0); }
    // Copies of the whole content, independent of the position.
    QByteArray ToByteArray() const;
    void Assign(const TMapStream& source);
    void Assign(const QByteArray& bytes);

protected:
    // A position beyond the size grows the stream to it.
    void MovePosition(std::int64_t position) override;

private:
    void CopyOut(std::int64_t from, char* out, std::int64_t count) const;

    std::int64_t FPageSize;
    std::vector<std::unique_ptr<char[]>> FPages;
    std::int64_t FSize = 0;
    std::int64_t FPosition = 0;
};
