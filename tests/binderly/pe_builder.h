/*
 * Assembles the bytes from the inside out: strings become nodes, nodes nest into a version block,
 * and the block is placed behind a three-level resource directory in the second of two sections.
 * Numbers are written low byte first into buffers that already have their size. PeWithVersion runs
 * the whole path for the usual case; PeImage also returns the offsets of fields, so that a test
 * can damage exactly one of them.
 */
#pragma once
// Builds small PE images with a version resource, so the tests carry no binary files.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pebuilder {

using Bytes = std::vector<uint8_t>;

// Key and value are given without a terminator; Utf16z adds it.
struct Entry {
    std::u16string Key;
    std::u16string Value;
};

// Overwrites two bytes and never grows the buffer, so it must already reach at + 2. Bits above the
// low 16 are dropped.
inline void Put16(Bytes& b, size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline void Put32(Bytes& b, size_t at, uint32_t v)
{
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// Rounds the size up to a multiple of 4 with zero bytes: 38 becomes 40, and 40 stays.
inline void Pad4(Bytes& b)
{
    b.resize((b.size() + 3) & ~size_t{3});
}

// The terminator adds two bytes, so u"1.0" takes 8.
inline Bytes Utf16z(const std::u16string& s)
{
    Bytes b;
    for (char16_t c : s) {
        b.push_back(static_cast<uint8_t>(c));
        b.push_back(static_cast<uint8_t>(c >> 8));
    }
    b.push_back(0);
    b.push_back(0);
    return b;
}

// One node of a version block; its length covers everything but the padding after the last child.
inline Bytes Node(const std::u16string& key, uint16_t valueLength, uint16_t type, const Bytes& value,
                  const std::vector<Bytes>& children)
{
    // Six bytes are kept for length, value length and type, and filled in last, when the size is
    // known. Padding is counted from the node's own start; that holds after nesting because each
    // child begins at a multiple of 4.
    Bytes b(6);
    const Bytes k = Utf16z(key);
    b.insert(b.end(), k.begin(), k.end());
    Pad4(b);
    b.insert(b.end(), value.begin(), value.end());
    for (const Bytes& child : children) {
        Pad4(b);
        b.insert(b.end(), child.begin(), child.end());
    }
    Put16(b, 0, static_cast<uint32_t>(b.size()));
    Put16(b, 2, valueLength);
    Put16(b, 4, type);
    return b;
}

inline Bytes StringEntry(const Entry& e)
{
    // The value length of a text counts characters with the terminator, so "1.0" gives 4 and not
    // 8. The translation node below counts bytes instead.
    return Node(e.Key, static_cast<uint16_t>(e.Value.size() + 1), 1, Utf16z(e.Value), {});
}

// A version block with one string table per list of entries.
inline Bytes VersionBlock(const std::vector<std::vector<Entry>>& tables)
{
    std::vector<Bytes> tableNodes;
    for (const auto& table : tables) {
        std::vector<Bytes> strings;
        for (const Entry& e : table)
            strings.push_back(StringEntry(e));
        tableNodes.push_back(Node(u"040904b0", 0, 1, {}, strings));
    }
    Bytes fixed(52);
    Put32(fixed, 0, 0xFEEF04BD);
    Put32(fixed, 4, 0x00010000);
    // Read as two 16-bit numbers, these bytes are 0x0409 and 0x04B0, the same digits that name the
    // string table.
    const Bytes translation = Node(u"Translation", 4, 0, {0x09, 0x04, 0xB0, 0x04}, {});
    return Node(
        u"VS_VERSION_INFO", 52, 0, fixed,
        {Node(u"StringFileInfo", 0, 1, {}, tableNodes), Node(u"VarFileInfo", 0, 1, {}, {translation})});
}

// A PE image and the file offsets of the fields the tests break.
struct Image {
    // Offsets count from the start of the file. Those set to 0 have no meaning until PeImage fills
    // them in.
    Bytes Data;
    size_t PeOffsetField = 0x3C;
    size_t SectionCountField = 0;
    size_t OptionalSizeField = 0;
    size_t ResourceSection = 0; // its section header
    size_t ResourceRaw = 0;     // the resource directory in the file
    size_t VersionTypeEntry = 0;
    size_t NameEntry = 0;
    size_t DataEntry = 0;
    size_t Block = 0;
};

// Both constants describe the start of the same section, in memory and in the file: resource byte
// n lies at 0x2000 + n and at 0x400 + n.
constexpr uint32_t kResourceRva = 0x2000;
constexpr size_t kRawStart = 0x400;

// Header, a code section and a resource section holding an icon type (empty) and the version block.
inline Image PeImage(const Bytes& block, bool pe32plus = false)
{
    Image img;
    // Either way 16 directory entries of 8 bytes follow: 96 + 128 = 224 and 112 + 128 = 240.
    const size_t optionalSize = pe32plus ? 240 : 224;
    const size_t directories = pe32plus ? 112 : 96;
    // Resource directory: root, empty icon type, name and language levels, data entry, block.
    const size_t root = 0, iconDir = 32, nameDir = 48, langDir = 72, dataEntry = 96, blockAt = 112;
    // A directory takes 16 bytes and each entry 8. The root with two entries thus ends at 32, the
    // empty icon level at 48, the name level at 72 and the language level at 96.
    Bytes rsrc(blockAt);
    Put16(rsrc, root + 14, 2);
    Put32(rsrc, root + 16, 3);
    // The high bit says that the offset leads to another directory. The language entry lacks it
    // and so leads to the data entry.
    Put32(rsrc, root + 20, 0x80000000u | iconDir);
    Put32(rsrc, root + 24, 16);
    Put32(rsrc, root + 28, 0x80000000u | nameDir);
    Put16(rsrc, nameDir + 14, 1);
    Put32(rsrc, nameDir + 16, 1);
    Put32(rsrc, nameDir + 20, 0x80000000u | langDir);
    Put16(rsrc, langDir + 14, 1);
    Put32(rsrc, langDir + 16, 0x409);
    Put32(rsrc, langDir + 20, dataEntry);
    // Unlike the offsets above, this is an address in the loaded image: 0x2000 + 112 = 0x2070.
    Put32(rsrc, dataEntry, kResourceRva + blockAt);
    Put32(rsrc, dataEntry + 4, static_cast<uint32_t>(block.size()));
    rsrc.insert(rsrc.end(), block.begin(), block.end());

    Bytes& d = img.Data;
    // The raw section is rounded up to 0x200, so 488 resource bytes take 512 and the file is 1536
    // bytes long.
    d.resize(kRawStart + ((rsrc.size() + 0x1FF) & ~size_t{0x1FF}));
    d[0] = 'M';
    d[1] = 'Z';
    const size_t pe = 0x40;
    Put32(d, 0x3C, pe);
    d[pe] = 'P';
    d[pe + 1] = 'E';
    Put16(d, pe + 4, pe32plus ? 0x8664 : 0x14C);
    img.SectionCountField = pe + 6;
    Put16(d, pe + 6, 2);
    img.OptionalSizeField = pe + 20;
    Put16(d, pe + 20, static_cast<uint32_t>(optionalSize));
    const size_t opt = pe + 24;
    Put16(d, opt, pe32plus ? 0x20B : 0x10B);
    Put32(d, opt + 60, 0x200);
    Put32(d, opt + directories - 4, 16);
    Put32(d, opt + directories + 16, kResourceRva);
    Put32(d, opt + directories + 20, static_cast<uint32_t>(rsrc.size()));
    const size_t sections = opt + optionalSize;
    const char* names[] = {".text", ".rsrc"};
    const uint32_t rvas[] = {0x1000, kResourceRva};
    const uint32_t sizes[] = {0x10, static_cast<uint32_t>(rsrc.size())};
    const uint32_t raws[] = {0x200, kRawStart};
    for (size_t i = 0; i < 2; ++i) {
        const size_t s = sections + i * 40;
        std::copy_n(names[i], 5, d.begin() + static_cast<ptrdiff_t>(s));
        Put32(d, s + 8, sizes[i]);
        Put32(d, s + 12, rvas[i]);
        // The raw size is the rounded one, while the size at s + 8 is exact.
        Put32(d, s + 16, i == 0 ? 0x200 : static_cast<uint32_t>(d.size() - kRawStart));
        Put32(d, s + 20, raws[i]);
    }
    std::copy(rsrc.begin(), rsrc.end(), d.begin() + kRawStart);
    img.ResourceSection = sections + 40;
    img.ResourceRaw = kRawStart;
    img.VersionTypeEntry = kRawStart + root + 24;
    img.NameEntry = kRawStart + nameDir + 16;
    img.DataEntry = kRawStart + dataEntry;
    img.Block = kRawStart + blockAt;
    return img;
}

inline Bytes PeWithVersion(const std::u16string& company, const std::u16string& product,
                           bool pe32plus = false)
{
    return PeImage(VersionBlock({{{u"CompanyName", company},
                                  {u"FileDescription", u"Test server"},
                                  {u"ProductVersion", product}}}),
                   pe32plus)
        .Data;
}

} // namespace pebuilder
