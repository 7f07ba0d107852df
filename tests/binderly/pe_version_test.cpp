/*
 * Feeds built images to the version reader and tells three outcomes apart: a list of strings, no
 * version at all, and an Exception for a damaged image. Files that simply have no version resource
 * must give the second, and broken structures the third. Damage inside the string nodes is milder
 * and only ends the list. Most tests start from a valid image and change one field through the
 * offsets the builder returns. The last one cuts and alters images byte by byte and accepts every
 * outcome except a crash or a hang.
 */
#include "binderly/pe_version.h"
#include "platform/exception.h"
#include "tests/binderly/pe_builder.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace binderly;
using pebuilder::Bytes;

namespace {

std::optional<std::vector<VersionString>> Read(const Bytes& bytes)
{
    return ReadPeVersionStrings(MemorySource(bytes));
}

// Reading must end in strings, no version, or an Exception; never a crash or a hang.
void ReadSafely(const Bytes& bytes)
{
    try {
        (void)Read(bytes);
    } catch (const Exception&) {
    }
}

// The two markers keep a missing version resource apart from a missing key, and both apart from a
// key whose value is empty.
std::u16string Value(const Bytes& bytes, std::u16string_view key)
{
    const auto strings = Read(bytes);
    if (!strings)
        return u"<no version>";
    return FindVersionString(*strings, key).value_or(u"<absent>");
}

} // namespace

TEST(PeVersion, ReadsStringsOfPe32AndPe32Plus)
{
    // The two formats differ in the size of the optional header and so in the place of the
    // resource directory entry. The strings must come out the same, in the order they were
    // written.
    for (bool plus : {false, true}) {
        const Bytes pe = pebuilder::PeWithVersion(u"Corvane Test Works", u"1.2.3.4", plus);
        const auto strings = Read(pe);
        ASSERT_TRUE(strings) << plus;
        ASSERT_EQ(strings->size(), 3u);
        EXPECT_EQ((*strings)[0].Key, u"CompanyName");
        EXPECT_EQ((*strings)[0].Value, u"Corvane Test Works");
        EXPECT_EQ((*strings)[1].Value, u"Test server");
        EXPECT_EQ(FindVersionString(*strings, u"ProductVersion"), u"1.2.3.4");
    }
}

TEST(PeVersion, FirstEntryOfAKeyWinsAcrossTables)
{
    const Bytes pe = pebuilder::PeImage(pebuilder::VersionBlock(
                                            {{{u"ProductVersion", u"2.0"}},
                                             {{u"CompanyName", u"Second"}, {u"ProductVersion", u"3.0"}}}))
                         .Data;
    // Both tables have a ProductVersion and the first one wins. CompanyName stands only in the
    // second table, so the search must go on past the first.
    EXPECT_EQ(Value(pe, u"ProductVersion"), u"2.0");
    EXPECT_EQ(Value(pe, u"CompanyName"), u"Second");
}

TEST(PeVersion, ValueEndsAtItsFirstNulWhateverItsStatedLength)
{
    using pebuilder::Node;
    using pebuilder::Utf16z;
    struct Case {
        const char* name;
        Bytes entry;
        std::u16string expected;
    };
    Bytes twoParts = Utf16z(u"4.5");
    const Bytes rest = Utf16z(u"hidden");
    // The value becomes "4.5", a NUL, "hidden" and a NUL: 4 + 7 = 11 characters, exactly the
    // stated length. Reading must still stop at the first NUL.
    twoParts.insert(twoParts.end(), rest.begin(), rest.end());
    Bytes unterminated = Utf16z(u"7.7");
    // Removes the terminator, which leaves 6 bytes for three characters.
    unterminated.resize(unterminated.size() - 2);
    // The stated lengths are partly wrong on purpose: 8 counts the bytes of "1.0" instead of its 4
    // characters, and 1 is too short for "6.0.1". The text is still read in full.
    const Case cases[] = {
        {"length in bytes", Node(u"ProductVersion", 8, 1, Utf16z(u"1.0"), {}), u"1.0"},
        {"length too short", Node(u"ProductVersion", 1, 1, Utf16z(u"6.0.1"), {}), u"6.0.1"},
        {"embedded NUL", Node(u"ProductVersion", 11, 1, twoParts, {}), u"4.5"},
        {"no NUL at the block's end", Node(u"ProductVersion", 3, 1, unterminated, {}), u"7.7"},
        {"no value", Node(u"ProductVersion", 0, 1, {}, {}), u""},
    };
    for (const Case& c : cases) {
        const Bytes table = Node(u"040904b0", 0, 1, {}, {c.entry});
        // The string table is the last thing in this block, so the entry without a NUL really ends
        // where the block ends.
        const Bytes block = Node(u"VS_VERSION_INFO", 0, 0, {}, {Node(u"StringFileInfo", 0, 1, {}, {table})});
        EXPECT_EQ(Value(pebuilder::PeImage(block).Data, u"ProductVersion"), c.expected) << c.name;
    }
}

TEST(PeVersion, FilesWithoutVersionResourceHaveNone)
{
    pebuilder::Image noVersionType = pebuilder::PeImage(pebuilder::VersionBlock({}));
    // Renumbers the type from 16 to 14, so the directory stays valid but holds no version type.
    pebuilder::Put32(noVersionType.Data, noVersionType.VersionTypeEntry, 14);
    pebuilder::Image noResources = pebuilder::PeImage(pebuilder::VersionBlock({}));
    // Four bytes after the size field the optional header begins. Its directories start at 96 in
    // this format, the resource entry is 16 further on, and its size follows 4 bytes later.
    pebuilder::Put32(noResources.Data, noResources.OptionalSizeField + 4 + 96 + 16 + 4, 0);
    Bytes dosOnly(128);
    dosOnly[0] = 'M';
    dosOnly[1] = 'Z';
    // The literal is split because the E would otherwise be read as a further hex digit of the
    // escape.
    const std::string elf = "\x7f"
                            "ELF\x02\x01\x01";
    const std::string text = "DllRegisterServer is not here\n";
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"text", Bytes(text.begin(), text.end())},
        {"ELF", Bytes(elf.begin(), elf.end())},
        {"DOS program", dosOnly},
        {"no version type", noVersionType.Data},
        {"no resource directory", noResources.Data},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(Read(bytes)) << name;
    // A type entry pointing back at the root leads to the empty icon directory, not round in circles.
    pebuilder::Image loop = pebuilder::PeImage(pebuilder::VersionBlock({}));
    // The high bit with offset 0 names the root as the name level. Its first entry is the icon
    // type, whose directory is empty, so the search ends there without a version.
    pebuilder::Put32(loop.Data, loop.VersionTypeEntry + 4, 0x80000000u);
    EXPECT_FALSE(Read(loop.Data));
    // A block without strings is still a version resource, so here the key is absent and not the
    // version.
    EXPECT_EQ(Value(pebuilder::PeImage(pebuilder::VersionBlock({})).Data, u"ProductVersion"), u"<absent>");
}

TEST(PeVersion, BrokenImagesRaiseAnError)
{
    using pebuilder::Put16;
    using pebuilder::Put32;
    using Break = std::function<void(pebuilder::Image&)>;
    // Each row damages one field. When the name level points at itself, the reader meets the same
    // directory again as the language level and finds a directory where data is expected. The key
    // of the block begins after its 6 header bytes, hence the offset in the last row.
    const std::pair<const char*, Break> cases[] = {
        {"section table past the end", [](auto& i) { Put16(i.Data, i.SectionCountField, 0xFFFF); }},
        {"optional header past the end", [](auto& i) { Put16(i.Data, i.OptionalSizeField, 0xFFFF); }},
        {"optional header too small", [](auto& i) { Put16(i.Data, i.OptionalSizeField, 8); }},
        {"resource section outside the file",
         [](auto& i) { Put32(i.Data, i.ResourceSection + 20, 0xFFFFFF00); }},
        {"directory entries past the end", [](auto& i) { Put16(i.Data, i.ResourceRaw + 14, 0xFFFF); }},
        {"type entry is no directory", [](auto& i) { Put32(i.Data, i.VersionTypeEntry + 4, 48); }},
        {"type entry far outside", [](auto& i) { Put32(i.Data, i.VersionTypeEntry + 4, 0xFFFFFFF0); }},
        {"name level points at itself", [](auto& i) { Put32(i.Data, i.NameEntry + 4, 0x80000000u | 48); }},
        {"data outside the image", [](auto& i) { Put32(i.Data, i.DataEntry, 0x7FFFFFF0); }},
        {"data longer than the section", [](auto& i) { Put32(i.Data, i.DataEntry + 4, 0x4000); }},
        {"empty data", [](auto& i) { Put32(i.Data, i.DataEntry + 4, 0); }},
        {"block of length 0", [](auto& i) { Put16(i.Data, i.Block, 0); }},
        {"block with another key", [](auto& i) { i.Data[i.Block + 6] = 'X'; }},
    };
    for (const auto& [name, breakIt] : cases) {
        // A new image for every row keeps the damage from adding up.
        pebuilder::Image image = pebuilder::PeImage(pebuilder::VersionBlock({{{u"ProductVersion", u"1.0"}}}));
        breakIt(image);
        EXPECT_THROW(Read(image.Data), Exception) << name;
    }
}

TEST(PeVersion, BrokenNodesEndTheStringsWithoutHanging)
{
    // A zero length in the middle of a table stops there; a length past the block is clipped to it.
    Bytes block = pebuilder::VersionBlock({{{u"CompanyName", u"Kept"}, {u"ProductVersion", u"9"}}});
    const std::u16string productKey = u"ProductVersion";
    const Bytes needle = pebuilder::Utf16z(productKey);
    const auto key = std::search(block.begin(), block.end(), needle.begin(), needle.end());
    ASSERT_NE(key, block.end());
    // The key follows the 6-byte node header, so stepping back 6 gives the place of the node's
    // length.
    const size_t product = static_cast<size_t>(key - block.begin()) - 6;
    // 0 and 2 are both shorter than the header itself, so the list ends before ProductVersion,
    // while CompanyName in front of it is kept. 0xFFFF reaches past the end and is cut back, so
    // the entry is still read.
    for (uint32_t length : {0u, 2u, 0xFFFFu}) {
        Bytes broken = block;
        pebuilder::Put16(broken, product, length);
        // The block is parsed directly, without an image around it, so only the handling of nodes
        // is at work here.
        const auto strings = ParseVersionStrings(broken);
        EXPECT_EQ(FindVersionString(strings, u"CompanyName"), u"Kept") << length;
        EXPECT_EQ(FindVersionString(strings, u"ProductVersion").has_value(), length == 0xFFFF) << length;
    }
}

TEST(PeVersion, TruncatedAndMutatedImagesNeverCrash)
{
    for (bool plus : {false, true}) {
        const Bytes pe = pebuilder::PeWithVersion(u"Corvane", u"1.0", plus);
        // Tries every shorter length, from the empty file to one byte less than the whole.
        for (size_t n = 0; n < pe.size(); ++n)
            ReadSafely(Bytes(pe.begin(), pe.begin() + static_cast<ptrdiff_t>(n)));
        // Covers the headers, the resource directory and the first 200 bytes of the block. The
        // block starts at 1136, so bytes up to 1335 are altered; the empty version block serves
        // only to find that place.
        const size_t used = pebuilder::PeImage(pebuilder::VersionBlock({}), plus).Block + 200;
        for (size_t at = 0; at < std::min(pe.size(), used); ++at) {
            // The values try zero, all bits, the high bit alone and a neighbour of the old byte.
            // The sum is cast back to 8 bits, so 0xFF wraps to 0.
            for (uint8_t v :
                 {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x80}, static_cast<uint8_t>(pe[at] + 1)}) {
                Bytes mutated = pe;
                mutated[at] = v;
                ReadSafely(mutated);
            }
        }
    }
}
