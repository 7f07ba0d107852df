// Font caches from project files: load into a fresh manager; when it loads, lay out the cached
// characters (no system font is asked for them) and check that a save reloads to the same bytes.
#include "engine/text/dtp_font_manager.h"
#include "engine/text/dtp_font_renderer.h"
#include "fuzz_support.h"
#include "platform/exception.h"
#include "platform/stream.h"

#include <cstdint>

namespace {

QByteArray Save(const TdtpFontManager& manager)
{
    plat::MemoryStream stream;
    manager.SaveToStream(stream);
    return stream.Data();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TdtpFontManager manager;
    plat::MemoryStream input(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        manager.LoadFromStream(input);
    } catch (const Exception&) {
        return 0;
    }
    for (int i = 0; i < manager.Fonts().Count(); ++i) {
        TdtpFont* font = manager.Fonts().Items(i);
        QString text;
        for (int g = 0; g < font->Glyphs().Count() && g < 64; ++g)
            text.append(QChar(font->Glyphs().Items(g)->Code()));
        TdtpFontRenderer renderer(font);
        renderer.SetSize(10);
        renderer.SetCharacterSpacing(0.1);
        TdtpGlyphPlacementList placements;
        renderer.SetPlacementList(&placements);
        TPolygon32 polygon;
        renderer.RenderText(text, polygon, 1, renderer.GetAscent(), 0);
        FuzzCheck(placements.size() == std::size_t(text.size()));
        renderer.MeasureText(text);
        FuzzCheck(font->Handle() == nullptr);
    }
    const QByteArray first = Save(manager);
    TdtpFontManager reloaded;
    plat::MemoryStream again(first);
    try {
        reloaded.LoadFromStream(again);
    } catch (const Exception&) {
        FuzzCheck(false);
    }
    FuzzCheck(Save(reloaded) == first);
    return 0;
}
