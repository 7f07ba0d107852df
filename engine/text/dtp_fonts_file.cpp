// "Fonts.dat": the font manager's fonts and glyph caches in a project file.
#include "engine/text/dtp_font_manager.h"
#include "platform/binary_io.h"
#include "platform/exception.h"
#include "platform/text.h"

#include <algorithm>

namespace {

// Three separate characters with no terminator, so sizeof gives exactly the 3 bytes that are
// stored.
constexpr char kSignature[3] = {'F', 'N', 'T'};
// Fixed parts of the records: what must remain before a record can be complete.
constexpr std::int64_t kFontHeaderSize = 1 + 4 + 4 + 4 + 4;
// The code, six metrics and the outline flag make 27 bytes. This is the least a glyph can take, as
// an outline follows only when the flag is set.
constexpr std::int64_t kGlyphRecordSize = 2 + 6 * 4 + 1;
constexpr std::int64_t kPointSize = 8;

[[noreturn]] void RaiseCorrupt()
{
    throw Exception(QStringLiteral("Font file is corrupt or incorrect"));
}

// Every read is preceded by this check, so a short or hostile file never reads or allocates beyond
// what it holds.
void Need(const plat::BinaryReader& reader, std::int64_t bytes)
{
    // The test for negative values also rejects a negative name length, which ReadFont passes in
    // unchecked.
    if (bytes < 0 || reader.Remaining() < bytes)
        RaiseCorrupt();
}

// A count of items of at least itemSize bytes each that must all still fit.
std::int32_t ReadCount(plat::BinaryReader& reader, std::int64_t itemSize)
{
    Need(reader, 4);
    const std::int32_t count = reader.ReadInt32();
    if (count < 0)
        RaiseCorrupt();
    // The product is formed in 64 bits so that a huge count cannot wrap to a small one. A count of
    // 100 glyphs is accepted only if at least 2700 bytes remain.
    Need(reader, std::int64_t(count) * itemSize);
    return count;
}

std::unique_ptr<TPolygon32> ReadOutline(plat::BinaryReader& reader)
{
    auto outline = std::make_unique<TPolygon32>();
    // Each contour takes at least the 4 bytes of its own point count, which bounds the reservation
    // below by the bytes left.
    const std::int32_t contours = ReadCount(reader, 4);
    outline->Contours().reserve(std::size_t(contours));
    for (std::int32_t c = 0; c < contours; ++c) {
        // This one check covers all the points of the contour, so the loop below reads without
        // further checks.
        const std::int32_t points = ReadCount(reader, kPointSize);
        auto& contour = outline->Contours().emplace_back();
        contour.resize(std::size_t(points));
        for (TFixedPoint& p : contour) {
            p.X = reader.ReadInt32();
            p.Y = reader.ReadInt32();
        }
    }
    return outline;
}

std::unique_ptr<TdtpGlyph> ReadGlyph(plat::BinaryReader& reader, TdtpFont* font)
{
    Need(reader, kGlyphRecordSize);
    auto glyph = std::make_unique<TdtpGlyph>(char16_t(reader.ReadUInt16()), font);
    TdtpGlyphMetrics m;
    m.Advance = reader.ReadInt32();
    m.AdvanceCopy = reader.ReadInt32();
    m.OriginX = reader.ReadInt32();
    m.OriginY = reader.ReadInt32();
    m.BlackBoxX = reader.ReadInt32();
    m.BlackBoxY = reader.ReadInt32();
    glyph->SetMetrics(m);
    // Any non-zero flag announces an outline. The size check above ends with this byte, and
    // ReadOutline checks its own data.
    if (reader.ReadUInt8() != 0)
        glyph->SetOutline(ReadOutline(reader));
    return glyph;
}

// Builds the font without opening its face: the stored ascent, descent and glyphs are enough to
// lay out cached characters. The font is handed over once complete, so a failure midway discards
// it with its glyphs.
std::unique_ptr<TdtpFont> ReadFont(plat::BinaryReader& reader, TdtpFontManager* manager)
{
    Need(reader, 4);
    const std::int32_t nameLength = reader.ReadInt32();
    Need(reader, nameLength);
    const QString name = plat::FromWindows1252(reader.ReadBytes(nameLength));
    // These 17 bytes include the glyph count, which ReadCount checks again together with the space
    // its glyphs need.
    Need(reader, kFontHeaderSize);
    auto font = std::make_unique<TdtpFont>(manager, name, reader.ReadUInt8());
    font->SetAscent(reader.ReadInt32());
    font->SetDescent(reader.ReadInt32());
    // A negative count would let the next release free a font that shapes use.
    font->SetRefCount(std::max<std::int32_t>(reader.ReadInt32(), 0));
    const std::int32_t glyphs = ReadCount(reader, kGlyphRecordSize);
    TdtpGlyphList& list = font->Glyphs();
    // Sorting is off during the bulk load and done once at the end, so the stored order is not
    // relied on when GetGlyph later searches the list.
    list.SetSorted(false);
    for (std::int32_t i = 0; i < glyphs; ++i)
        list.Add(ReadGlyph(reader, font.get()));
    list.Sort();
    return font;
}

// The field order must match ReadFont and ReadGlyph exactly, because records carry no lengths or
// tags by which a reader could skip a field. A glyph with one contour of 4 points takes 27 + 4 + 4
// + 32 = 67 bytes.
void WriteFont(plat::BinaryWriter& writer, const TdtpFont& font)
{
    writer.WriteAnsiString(font.Name());
    writer.WriteUInt8(font.Style());
    writer.WriteInt32(font.Ascent());
    writer.WriteInt32(font.Descent());
    writer.WriteInt32(font.RefCount());
    const TdtpGlyphList& glyphs = font.Glyphs();
    writer.WriteInt32(glyphs.Count());
    for (int i = 0; i < glyphs.Count(); ++i) {
        const TdtpGlyph& glyph = *glyphs.Items(i);
        const TdtpGlyphMetrics& m = glyph.Metrics();
        writer.WriteUInt16(glyph.Code());
        writer.WriteInt32(m.Advance);
        writer.WriteInt32(m.AdvanceCopy);
        writer.WriteInt32(m.OriginX);
        writer.WriteInt32(m.OriginY);
        writer.WriteInt32(m.BlackBoxX);
        writer.WriteInt32(m.BlackBoxY);
        const TPolygon32* outline = glyph.Outline();
        writer.WriteUInt8(outline ? 1 : 0);
        // Without an outline the record ends at the flag, and no contour count is written.
        if (!outline)
            continue;
        writer.WriteInt32(std::int32_t(outline->ContourCount()));
        for (const auto& contour : outline->Contours()) {
            writer.WriteInt32(std::int32_t(contour.size()));
            for (const TFixedPoint& p : contour) {
                writer.WriteInt32(p.X);
                writer.WriteInt32(p.Y);
            }
        }
    }
}

} // namespace

// Writes every font in list order, including those with a reference count of 0. An empty list
// still gives the 9 bytes of signature, version and count.
void TdtpFontManager::SaveToStream(plat::Stream& stream) const
{
    plat::BinaryWriter writer(stream);
    writer.WriteRaw(kSignature, sizeof kSignature);
    writer.WriteUInt16(kFileVersion);
    writer.WriteInt32(FFontList.Count());
    for (int i = 0; i < FFontList.Count(); ++i)
        WriteFont(writer, *FFontList.Items(i));
}

// Adds to the fonts already held without merging: when a name and style occur twice, GetFont finds
// the earlier entry. A caller that wants to replace the fonts has to call Clear first.
void TdtpFontManager::LoadFromStream(plat::Stream& stream)
{
    plat::BinaryReader reader(stream);
    char signature[3];
    Need(reader, sizeof signature);
    reader.ReadRaw(signature, sizeof signature);
    if (!std::equal(signature, signature + 3, kSignature))
        RaiseCorrupt();
    Need(reader, 2);
    // Only the exact version is accepted, so a change to the record layout needs a new number and
    // a decision about existing files.
    if (reader.ReadUInt16() != kFileVersion)
        throw Exception(QStringLiteral("Font file has unknown version"));
    Need(reader, 4);
    // The count is not compared with the bytes left. If it is too high, ReadFont raises at the
    // first missing record, after the fonts before it have been added.
    const std::int32_t count = reader.ReadInt32();
    if (count < 0)
        RaiseCorrupt();
    // Fonts are taken one by one: those complete before a failure stay, as in the file.
    for (std::int32_t i = 0; i < count; ++i)
        FFontList.Add(ReadFont(reader, this));
}
