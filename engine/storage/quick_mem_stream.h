#pragma once
// The scratch stream of the document (page XML, thumbnails, the index): one heap block whose
// capacity grows and shrinks in steps of 8192 x 4^k, so that repeated writes of similar sizes
// re-use the same block.
#include "platform/stream.h"

#include <cstdint>
#include <memory>

class TQuickMemStream : public plat::Stream {
public:
    static constexpr std::int64_t kMinCapacity = 8192;
    // The largest size the stream may take; beyond it writes and SetSize raise.
    static constexpr std::int64_t kMaxSize = std::int64_t(1) << 31;

    TQuickMemStream() = default;

    // The capacity that holds size bytes: 8192 multiplied by 4 until it is large enough.
    static std::int64_t CapacityFor(std::int64_t size);

    // Reads and writes at a negative position do nothing (they return 0 and write nothing).
    std::int64_t Read(void* buffer, std::int64_t count) override;
    void Write(const void* buffer, std::int64_t count) override;
    // Unlike the other streams, a negative position is accepted (see Read and Write); through the
    // plat::Stream interface seeking stays non-negative.
    std::int64_t Seek(std::int64_t offset, plat::SeekOrigin origin);
    std::int64_t Position() const override { return FPosition; }
    std::int64_t Size() const override { return FSize; }
    // Re-allocates to the capacity of the new size (shrinking too); new bytes are zero. A position
    // beyond a smaller size moves to the end.
    void SetSize(std::int64_t size) override;
    using Stream::Write;

    std::int64_t Capacity() const { return FCapacity; }
    const char* Memory() const { return FMemory.get(); }

protected:
    void MovePosition(std::int64_t position) override { FPosition = position; }

private:
    std::unique_ptr<char[]> FMemory;
    std::int64_t FCapacity = 0;
    std::int64_t FSize = 0;
    std::int64_t FPosition = 0;
};
