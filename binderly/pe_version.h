#pragma once
// Version information of a Windows PE image, read from its bytes without loading it.
// Free of widgets so that the fuzz build can take it alone.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace binderly {

// Random access to the bytes of a file or a buffer.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual uint64_t Size() const = 0;
    // Fills dst from offset; false when the range lies outside or cannot be read.
    virtual bool Read(uint64_t offset, std::span<uint8_t> dst) const = 0;
};

class MemorySource : public ByteSource {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : FBytes(bytes) {}
    uint64_t Size() const override { return FBytes.size(); }
    bool Read(uint64_t offset, std::span<uint8_t> dst) const override;

private:
    std::span<const uint8_t> FBytes;
};

// One entry of a string table of the version block.
struct VersionString {
    std::u16string Key;
    std::u16string Value; // up to its first NUL
};

// The raw version block (the first version resource) of a PE image. Empty optional when the bytes are
// no PE image or the image has no version resource; an Exception when the image's structures are broken.
std::optional<std::vector<uint8_t>> FindVersionResource(const ByteSource& source);

// The entries of every string table of a version block, in block order. An Exception when the block's
// root is broken; entries past a broken one are dropped.
std::vector<VersionString> ParseVersionStrings(std::span<const uint8_t> block);

// Both steps; an empty optional when there is no version block.
std::optional<std::vector<VersionString>> ReadPeVersionStrings(const ByteSource& source);

// The value of the first entry called key, or an empty optional.
std::optional<std::u16string> FindVersionString(const std::vector<VersionString>& strings,
                                                std::u16string_view key);

} // namespace binderly
