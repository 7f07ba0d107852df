#include "binderly/pe_version.h"

#include "platform/exception.h"

#include <algorithm>
#include <cstring>

namespace binderly {

namespace {

constexpr uint16_t kVersionResourceType = 16;
constexpr uint32_t kSubdirectoryFlag = 0x80000000u;
// Type, name and language: the resource tree has exactly these levels, so a directory that points back
// at itself cannot lead us round in circles.
constexpr int kResourceLevels = 3;
// A version block states its length in a 16-bit word.
constexpr uint64_t kMaxVersionBlock = 0xFFFF;
constexpr size_t kNodeHeader = 6;

uint16_t Le16(std::span<const uint8_t> b, size_t at)
{
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

uint32_t Le32(std::span<const uint8_t> b, size_t at)
{
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

[[noreturn]] void Broken(const char* what)
{
    throw Exception(QStringLiteral("Broken PE image: %1").arg(QLatin1String(what)));
}

// Reads size bytes at offset, or an empty optional when they lie outside the file.
std::optional<std::vector<uint8_t>> ReadAt(const ByteSource& source, uint64_t offset, uint64_t size)
{
    if (offset > source.Size() || size > source.Size() - offset)
        return std::nullopt;
    std::vector<uint8_t> bytes(size);
    if (!source.Read(offset, bytes))
        return std::nullopt;
    return bytes;
}

struct Section {
    uint32_t VirtualAddress;
    uint32_t FileBacked; // bytes of the section that come from the file
    uint32_t RawOffset;
};

// The headers of a PE image and the mapping from addresses in the loaded image to file offsets.
class PeImage {
public:
    // False when the bytes are no PE image (no "MZ", or no "PE" signature where the DOS header points).
    bool Open(const ByteSource& source);
    uint32_t ResourceRva() const { return FResourceRva; }
    std::vector<uint8_t> ReadRva(uint64_t rva, uint64_t size, const char* what) const;

private:
    // File offset and the bytes the file holds from there on for an address, when the file backs it.
    std::optional<std::pair<uint64_t, uint64_t>> Map(uint64_t rva) const;

    const ByteSource* FSource = nullptr;
    uint32_t FSizeOfHeaders = 0;
    uint32_t FResourceRva = 0;
    std::vector<Section> FSections;
};

bool PeImage::Open(const ByteSource& source)
{
    FSource = &source;
    auto dos = ReadAt(source, 0, 64);
    if (!dos || (*dos)[0] != 'M' || (*dos)[1] != 'Z')
        return false;
    const uint64_t peAt = Le32(*dos, 0x3C);
    auto coff = ReadAt(source, peAt, 24);
    if (!coff || std::memcmp(coff->data(), "PE\0\0", 4) != 0)
        return false; // a DOS or 16-bit program
    const uint16_t sectionCount = Le16(*coff, 6);
    const uint16_t optionalSize = Le16(*coff, 20);
    auto optional = ReadAt(source, peAt + 24, optionalSize);
    if (!optional || optionalSize < 64)
        Broken("optional header");
    size_t directories = 0;
    switch (Le16(*optional, 0)) {
    case 0x10B:
        directories = 96;
        break;
    case 0x20B:
        directories = 112;
        break;
    default:
        Broken("optional header");
    }
    FSizeOfHeaders = Le32(*optional, 60);
    const size_t resourceDirectory = directories + 2 * 8;
    if (optionalSize >= resourceDirectory + 8 && Le32(*optional, directories - 4) > 2 &&
        Le32(*optional, resourceDirectory + 4) != 0)
        FResourceRva = Le32(*optional, resourceDirectory);

    auto table = ReadAt(source, peAt + 24 + optionalSize, uint64_t{sectionCount} * 40);
    if (!table)
        Broken("section table");
    FSections.reserve(sectionCount);
    for (size_t i = 0; i < sectionCount; ++i) {
        const size_t at = i * 40;
        const uint32_t virtualSize = Le32(*table, at + 8);
        const uint32_t rawSize = Le32(*table, at + 16);
        FSections.push_back({Le32(*table, at + 12), virtualSize ? std::min(virtualSize, rawSize) : rawSize,
                             Le32(*table, at + 20)});
    }
    return true;
}

std::optional<std::pair<uint64_t, uint64_t>> PeImage::Map(uint64_t rva) const
{
    uint64_t offset = 0;
    uint64_t backed = 0;
    const auto section = std::find_if(FSections.begin(), FSections.end(), [rva](const Section& s) {
        return rva >= s.VirtualAddress && rva - s.VirtualAddress < s.FileBacked;
    });
    if (section != FSections.end()) {
        offset = section->RawOffset + (rva - section->VirtualAddress);
        backed = section->FileBacked - (rva - section->VirtualAddress);
    } else if (rva < FSizeOfHeaders) {
        offset = rva;
        backed = FSizeOfHeaders - rva;
    } else {
        return std::nullopt;
    }
    if (offset >= FSource->Size())
        return std::nullopt;
    return std::make_pair(offset, std::min(backed, FSource->Size() - offset));
}

std::vector<uint8_t> PeImage::ReadRva(uint64_t rva, uint64_t size, const char* what) const
{
    const auto place = Map(rva);
    if (!place || place->second < size)
        Broken(what);
    auto bytes = ReadAt(*FSource, place->first, size);
    if (!bytes)
        Broken(what);
    return std::move(*bytes);
}

size_t Align4(size_t at)
{
    return (at + 3) & ~size_t{3};
}

// One node of a version block: length, value length, type, key, padding, value, padding, children.
struct VersionNode {
    size_t End = 0; // clipped to the parent
    std::u16string Key;
    size_t ValueBegin = 0;
    uint16_t ValueLength = 0;
    size_t ChildrenBegin = 0;
};

std::optional<VersionNode> ReadNode(std::span<const uint8_t> block, size_t at, size_t limit)
{
    if (at > limit || limit - at < kNodeHeader)
        return std::nullopt;
    const uint16_t length = Le16(block, at);
    if (length < kNodeHeader)
        return std::nullopt;
    VersionNode node;
    node.End = std::min(at + length, limit);
    node.ValueLength = Le16(block, at + 2);
    const bool text = Le16(block, at + 4) == 1;
    size_t pos = at + kNodeHeader;
    while (pos + 2 <= node.End) {
        const char16_t c = Le16(block, pos);
        pos += 2;
        if (c == 0)
            break;
        node.Key += c;
    }
    node.ValueBegin = std::min(Align4(pos), node.End);
    const size_t valueBytes = text ? size_t{node.ValueLength} * 2 : node.ValueLength;
    node.ChildrenBegin = std::min(Align4(node.ValueBegin + valueBytes), node.End);
    return node;
}

// Calls visit for each child of parent; every step moves on by at least 8 bytes.
template <typename Visit>
void ForEachChild(std::span<const uint8_t> block, const VersionNode& parent, Visit visit)
{
    size_t at = parent.ChildrenBegin;
    while (auto child = ReadNode(block, at, parent.End)) {
        visit(*child);
        at = Align4(child->End);
    }
}

// A string value runs to its first NUL; its stated length is often wrong, so the node's end bounds it.
std::u16string TextValue(std::span<const uint8_t> block, const VersionNode& node)
{
    std::u16string value;
    if (node.ValueLength == 0)
        return value;
    for (size_t pos = node.ValueBegin; pos + 2 <= node.End; pos += 2) {
        const char16_t c = Le16(block, pos);
        if (c == 0)
            break;
        value += c;
    }
    return value;
}

} // namespace

bool MemorySource::Read(uint64_t offset, std::span<uint8_t> dst) const
{
    if (offset > FBytes.size() || dst.size() > FBytes.size() - offset)
        return false;
    std::copy_n(FBytes.begin() + static_cast<ptrdiff_t>(offset), dst.size(), dst.begin());
    return true;
}

std::optional<std::vector<uint8_t>> FindVersionResource(const ByteSource& source)
{
    PeImage image;
    if (!image.Open(source) || image.ResourceRva() == 0)
        return std::nullopt;
    const uint64_t base = image.ResourceRva();
    uint32_t offset = 0;
    for (int level = 0; level < kResourceLevels; ++level) {
        const auto header = image.ReadRva(base + offset, 16, "resource directory");
        const uint64_t count = uint64_t{Le16(header, 12)} + Le16(header, 14);
        const auto entries = image.ReadRva(base + offset + 16, count * 8, "resource directory");
        std::optional<uint32_t> chosen;
        for (size_t i = 0; i < count && !chosen; ++i) {
            const uint32_t name = Le32(entries, i * 8);
            // The type level needs the version type; below it the first name and language will do.
            if (level > 0 || name == kVersionResourceType)
                chosen = Le32(entries, i * 8 + 4);
        }
        if (!chosen)
            return std::nullopt;
        const bool subdirectory = (*chosen & kSubdirectoryFlag) != 0;
        if (subdirectory != (level < kResourceLevels - 1))
            Broken("resource directory entry");
        offset = *chosen & ~kSubdirectoryFlag;
    }
    const auto entry = image.ReadRva(base + offset, 16, "resource data entry");
    const uint64_t size = std::min<uint64_t>(Le32(entry, 4), kMaxVersionBlock);
    if (size == 0)
        Broken("empty version resource");
    return image.ReadRva(Le32(entry, 0), size, "version resource");
}

std::vector<VersionString> ParseVersionStrings(std::span<const uint8_t> block)
{
    const auto root = ReadNode(block, 0, block.size());
    if (!root || root->Key != u"VS_VERSION_INFO")
        throw Exception(QStringLiteral("Broken version information block"));
    std::vector<VersionString> strings;
    ForEachChild(block, *root, [&](const VersionNode& info) {
        if (info.Key != u"StringFileInfo")
            return;
        ForEachChild(block, info, [&](const VersionNode& table) {
            ForEachChild(block, table, [&](const VersionNode& entry) {
                strings.push_back({entry.Key, TextValue(block, entry)});
            });
        });
    });
    return strings;
}

std::optional<std::vector<VersionString>> ReadPeVersionStrings(const ByteSource& source)
{
    auto block = FindVersionResource(source);
    if (!block)
        return std::nullopt;
    return ParseVersionStrings(*block);
}

std::optional<std::u16string> FindVersionString(const std::vector<VersionString>& strings,
                                                std::u16string_view key)
{
    const auto found =
        std::find_if(strings.begin(), strings.end(), [key](const VersionString& s) { return s.Key == key; });
    if (found == strings.end())
        return std::nullopt;
    return found->Value;
}

} // namespace binderly
