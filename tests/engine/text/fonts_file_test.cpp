/*
 * Pins the saved font file to bytes written by hand and checks what loading makes of them. The
 * expected bytes are composed field by field without the code under test, so a mistake shared by
 * saving and loading would still show. The tiny manager and the tiny file describe the same two
 * fonts, once as objects and once as bytes, and have to be changed together. The tests compare the
 * two, then cut or falsify bytes and look at the error message and the fonts left in the manager.
 */
#include "engine/storage/quick_mem_stream.h"
#include "engine/storage/qx_storage.h"
#include "engine/text/dtp_font_manager.h"
#include "platform/exception.h"
#include "platform/stream.h"

#include <gtest/gtest.h>

namespace {

const QString kCorrupt = QStringLiteral("Font file is corrupt or incorrect");

// Little-endian bytes, built field by field.
struct Bytes {
    QByteArray data;
    Bytes& Raw(const char* text, int n)
    {
        data.append(text, n);
        return *this;
    }
    Bytes& U8(std::uint8_t v)
    {
        data.append(char(v));
        return *this;
    }
    Bytes& U16(std::uint16_t v) { return U8(std::uint8_t(v)).U8(std::uint8_t(v >> 8)); }
    // Going through unsigned gives negative values their two's complement bytes: -1 becomes FF FF
    // FF FF.
    Bytes& I32(std::int32_t v)
    {
        const auto u = std::uint32_t(v);
        return U16(std::uint16_t(u)).U16(std::uint16_t(u >> 16));
    }
    // Nine bytes in all: the signature, the version at index 3 and the font count at index 5.
    Bytes& Header(std::int32_t fonts) { return Raw("FNT", 3).U16(256).I32(fonts); }
    Bytes& Metrics(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
                   std::int32_t f)
    {
        return I32(a).I32(b).I32(c).I32(d).I32(e).I32(f);
    }
};

// The outline flag separates a glyph without an outline from one whose polygon has no contours.
// The glyph is fetched by the index Add returns, so the result is right wherever the list puts it.
TdtpGlyph* AddGlyph(TdtpFont* font, char16_t code, const TdtpGlyphMetrics& m,
                    std::vector<TPolygon32::TContour> contours, bool outline)
{
    auto glyph = std::make_unique<TdtpGlyph>(code, font);
    glyph->SetMetrics(m);
    if (outline) {
        auto polygon = std::make_unique<TPolygon32>();
        polygon->Contours() = std::move(contours);
        glyph->SetOutline(std::move(polygon));
    }
    return font->Glyphs().Items(font->Glyphs().Add(std::move(glyph)));
}

// Two fonts: "Café" with an outlined and a blank glyph (added out of code order), and an empty "X".
void FillTinyManager(TdtpFontManager& manager)
{
    TdtpFont* cafe =
        manager.Fonts().Add(std::make_unique<TdtpFont>(&manager, QString::fromUtf8("Caf\u00e9"), 5));
    cafe->SetAscent(905);
    cafe->SetDescent(212);
    cafe->SetRefCount(2);
    AddGlyph(cafe, u'b', {278, 278, 0, 0, 1, 1}, {}, false);
    AddGlyph(cafe, u'A', {667, 667, 1, 688, 665, 688}, {{{1, 2}, {3, 4}, {5, 6}}, {{-7, -8}}}, true);
    TdtpFont* x = manager.Fonts().Add(std::make_unique<TdtpFont>(&manager, "X", 0));
    x->SetAscent(1);
    x->SetDescent(2);
}

// A font is a length-prefixed name with one byte per character, style, ascent, descent, reference
// count and glyph count. A glyph is its code, six metrics and a byte telling whether contours
// follow. 'A' precedes 'b' here although it is added later. The first font ends at byte 132 of
// 154.
Bytes TinyFile(qsizetype* firstFontEnd = nullptr)
{
    Bytes b;
    b.Header(2).I32(4).Raw("Caf\xE9", 4).U8(5).I32(905).I32(212).I32(2).I32(2);
    b.U16(u'A').Metrics(667, 667, 1, 688, 665, 688).U8(1).I32(2);
    b.I32(3).I32(1).I32(2).I32(3).I32(4).I32(5).I32(6);
    b.I32(1).I32(-7).I32(-8);
    b.U16(u'b').Metrics(278, 278, 0, 0, 1, 1).U8(0);
    if (firstFontEnd)
        *firstFontEnd = b.data.size();
    b.I32(1).Raw("X", 1).U8(0).I32(1).I32(2).I32(0).I32(0);
    return b;
}

QByteArray Save(const TdtpFontManager& manager)
{
    plat::MemoryStream stream;
    manager.SaveToStream(stream);
    return stream.Data();
}

// Loads bytes into the manager; the message of the failure, empty when it loads.
QString Load(TdtpFontManager& manager, const QByteArray& bytes)
{
    plat::MemoryStream stream(bytes);
    // Only Exception counts as a refusal. A std::bad_alloc from reserving room for a huge count
    // would escape and fail the test.
    try {
        manager.LoadFromStream(stream);
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

} // namespace

TEST(FontsFile, SavesTheExactLayoutAndLoadsItBack)
{
    TdtpFontManager manager;
    FillTinyManager(manager);
    const QByteArray expected = TinyFile().data;
    ASSERT_EQ(Save(manager), expected);

    TdtpFontManager loaded;
    ASSERT_EQ(Load(loaded, expected), QString());
    ASSERT_EQ(loaded.Fonts().Count(), 2);
    const TdtpFont* cafe = loaded.Fonts().Items(0);
    EXPECT_EQ(cafe->Name(), QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(cafe->Style(), 5);
    EXPECT_EQ(cafe->Ascent(), 905);
    EXPECT_EQ(cafe->Descent(), 212);
    EXPECT_EQ(cafe->RefCount(), 2);
    EXPECT_EQ(cafe->Handle(), nullptr);
    ASSERT_EQ(cafe->Glyphs().Count(), 2);
    const TdtpGlyph* a = cafe->Glyphs().Items(0);
    EXPECT_EQ(a->Code(), u'A');
    EXPECT_EQ(a->Font(), cafe);
    EXPECT_EQ(a->Metrics(), (TdtpGlyphMetrics{667, 667, 1, 688, 665, 688}));
    ASSERT_NE(a->Outline(), nullptr);
    EXPECT_EQ(a->Outline()->Contours(),
              (std::vector<TPolygon32::TContour>{{{1, 2}, {3, 4}, {5, 6}}, {{-7, -8}}}));
    EXPECT_EQ(cafe->Glyphs().Items(1)->Outline(), nullptr);
    // Saving again also covers what the single checks pass over, such as the second font.
    EXPECT_EQ(Save(loaded), expected);
}

TEST(FontsFile, CachedGlyphsServeWithoutTheSystemFont)
{
    TdtpFontManager manager;
    ASSERT_EQ(Load(manager, TinyFile().data), QString());
    TdtpFont* cafe = manager.Fonts().Items(0);
    // GetFont matches the loaded font by name and style and raises its saved count of 2 to 3. The
    // glyph comes from the loaded list, so the handle is still null afterwards.
    EXPECT_EQ(manager.GetFont(QString::fromUtf8("Caf\u00e9"), 5, nullptr), cafe);
    EXPECT_EQ(cafe->RefCount(), 3);
    EXPECT_EQ(cafe->GetGlyph(u'b')->Advance(), 278);
    EXPECT_EQ(cafe->Handle(), nullptr);
}

TEST(FontsFile, EveryTruncationIsCorruptAndKeepsTheFontsCompletedBeforeIt)
{
    qsizetype firstFontEnd = 0;
    const QByteArray file = TinyFile(&firstFontEnd).data;
    // The cuts run from 0, an empty stream, to 153, one byte short. From 132 on the first font is
    // complete and stays although the load fails; a font cut halfway is not kept.
    for (qsizetype cut = 0; cut < file.size(); ++cut) {
        TdtpFontManager manager;
        EXPECT_EQ(Load(manager, file.left(cut)), kCorrupt) << "cut at " << cut;
        EXPECT_EQ(manager.Fonts().Count(), cut >= firstFontEnd ? 1 : 0) << "cut at " << cut;
    }
}

TEST(FontsFile, HostileCountsAndLengthsAreRefused)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
        int fontsKept = 0;
    };
    // One font "N" with one glyph of one contour of one point; the counts are written as given.
    const auto file = [](std::int32_t fonts, std::int32_t nameLength, std::int32_t glyphs,
                         std::int32_t contours, std::int32_t points) {
        // The payload stays the same whatever counts are given, so a case can falsify a single
        // field.
        Bytes b;
        b.Header(fonts).I32(nameLength).Raw("N", 1).U8(0).I32(900).I32(200).I32(1).I32(glyphs);
        b.U16(u'x').Metrics(500, 500, 0, 0, 1, 1).U8(1).I32(contours).I32(points).I32(3).I32(4);
        return b.data;
    };
    constexpr std::int32_t kHuge = 0x7FFFFFFF;
    QByteArray badSignature = file(1, 1, 1, 1, 1);
    badSignature[2] = 'X';
    QByteArray badVersion = file(1, 1, 1, 1, 1);
    // The version 256 is stored as 00 01; this makes it 01 01, which reads as 257.
    badVersion[3] = 1;
    // With a font count of 2 the one real font is read in full and kept; the other failures strike
    // before it is complete. In the last case 0x20000000 points of 8 bytes make 2^32 bytes, which
    // would wrap to 0 in 32-bit arithmetic and slip past a size check.
    const Case cases[] = {
        {"signature", badSignature, kCorrupt},
        {"version", badVersion, QStringLiteral("Font file has unknown version")},
        {"negative font count", file(-1, 1, 1, 1, 1), kCorrupt},
        {"font count beyond the data", file(2, 1, 1, 1, 1), kCorrupt, 1},
        {"negative name length", file(1, -1, 1, 1, 1), kCorrupt},
        {"huge name length", file(1, kHuge, 1, 1, 1), kCorrupt},
        {"negative glyph count", file(1, 1, -1, 1, 1), kCorrupt},
        {"huge glyph count", file(1, 1, kHuge, 1, 1), kCorrupt},
        {"one glyph too many", file(1, 1, 2, 1, 1), kCorrupt},
        {"negative contour count", file(1, 1, 1, -1, 1), kCorrupt},
        {"huge contour count", file(1, 1, 1, kHuge, 1), kCorrupt},
        {"negative point count", file(1, 1, 1, 1, -1), kCorrupt},
        {"huge point count", file(1, 1, 1, 1, kHuge), kCorrupt},
        {"point bytes beyond 32 bits", file(1, 1, 1, 1, 0x20000000), kCorrupt},
    };
    for (const Case& c : cases) {
        TdtpFontManager manager;
        EXPECT_EQ(Load(manager, c.bytes), c.message) << c.name;
        EXPECT_EQ(manager.Fonts().Count(), c.fontsKept) << c.name;
    }
    TdtpFontManager manager;
    // With truthful counts the same bytes load, so the refusals above come from the falsified
    // fields.
    EXPECT_EQ(Load(manager, file(1, 1, 1, 1, 1)), QString());
}

TEST(FontsFile, NegativeReferenceCountsAreClampedAndGlyphsSorted)
{
    Bytes b;
    b.Header(1).I32(1).Raw("N", 1).U8(0).I32(900).I32(200).I32(-5).I32(3);
    for (char16_t code : {u'z', u'a', u'm'})
        b.U16(code).Metrics(code, code, 0, 0, 1, 1).U8(0);
    TdtpFontManager manager;
    ASSERT_EQ(Load(manager, b.data), QString());
    const TdtpFont* font = manager.Fonts().Items(0);
    // The stored -5 becomes 0, so the next GetFont brings the count to 1 and not to -4.
    EXPECT_EQ(font->RefCount(), 0);
    ASSERT_EQ(font->Glyphs().Count(), 3);
    EXPECT_EQ(font->Glyphs().Items(0)->Code(), u'a');
    EXPECT_EQ(font->Glyphs().Items(1)->Code(), u'm');
    EXPECT_EQ(font->Glyphs().Items(2)->Code(), u'z');
    EXPECT_TRUE(font->Glyphs().Sorted());
}

TEST(FontsFile, LoadingTwiceAppendsAndClearResets)
{
    TdtpFontManager manager;
    const QByteArray file = TinyFile().data;
    ASSERT_EQ(Load(manager, file), QString());
    ASSERT_EQ(Load(manager, file), QString());
    ASSERT_EQ(manager.Fonts().Count(), 4);
    // The second load merges nothing: the names now run Café, X, Café, X. GetFont takes the first
    // match, so index 1 goes from 0 to 1 and its duplicate at index 3 stays at 0.
    EXPECT_EQ(manager.GetFont("X", 0, nullptr), manager.Fonts().Items(1));
    EXPECT_EQ(manager.Fonts().Items(1)->RefCount(), 1);
    EXPECT_EQ(manager.Fonts().Items(3)->RefCount(), 0);
    manager.Clear();
    EXPECT_EQ(manager.Fonts().Count(), 0);
    // An empty manager still saves a valid file, the nine header bytes with a count of 0.
    EXPECT_EQ(Save(manager), Bytes().Header(0).data);
}

TEST(FontsFile, TravelsThroughTheScratchStreamAndTheArchive)
{
    TdtpFontManager manager;
    FillTinyManager(manager);
    TQuickMemStream scratch;
    manager.SaveToStream(scratch);
    // Saving leaves the position behind the written bytes, so the stream is rewound before the
    // archive reads from it.
    scratch.SetPosition(0);
    TqxStorage storage;
    storage.WriteStream("Fonts.dat", scratch);
    plat::MemoryStream read;
    storage.ReadStream("Fonts.dat", read);
    TdtpFontManager loaded;
    loaded.LoadFromStream(read);
    EXPECT_EQ(Save(loaded), TinyFile().data);
}
