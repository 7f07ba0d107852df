/*
 * Moves document settings between memory and the keys of one XML node, and holds what it reads to
 * usable ranges. Writing and reading work as a pair: a value equal to its index default is left
 * out, and a missing key is read back as that same default, so the two default lists must change
 * together. Some index defaults differ from the values a new or cleared document starts with, so
 * those starting values are written out explicitly. Raw input passes through the small range
 * helpers before it reaches a field, and pages use some of these helpers for their own loading.
 */
#include "engine/page/dtp_document_settings.h"

#include <algorithm>
#include <cmath>

namespace {

// Index defaults that differ from the constructor's: a key equal to these is left out of the file.
constexpr TColor kIndexHandleColor = 0;
constexpr bool kIndexShowMargins = false;
constexpr bool kIndexFontEmbedding = false;
constexpr int kIndexStretchFilter = 0;
constexpr int kMaxStretchFilter = 6;

// The finite test must come first, because std::clamp hands NaN back unchanged. An infinite value
// also becomes def rather than the nearer bound.
float SaneFloat(float value, float def, float low, float high)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : def;
}

// An ordinal outside 0..highest becomes def, not the nearest valid one: HotzoneScrolling 3 reads
// as hzsNoScroll. The test runs on the int, before the cast, since 256 cast to an 8-bit type would
// wrap to a valid looking 0.
template <class E> E SaneOrdinal(int value, int highest, E def)
{
    return value >= 0 && value <= highest ? E(value) : def;
}

double WholeDpiDpm(double dpm)
{
    // 15 significant digits lose the last bits of 300 / 25.4: without this 300 dpi would come back as
    // 299.999999999999.
    const double dpi = dpm * 25.4;
    // Only values within a relative 1e-12 of a whole dpi are snapped. 11.8110236220472 gives about
    // 299.9999999999989 dpi and becomes 300 / 25.4, while the default 5.9055 gives 149.9997 dpi
    // and stays as it is. NaN and infinity fail the test and pass through for SaneDpm to replace.
    const double whole = std::nearbyint(dpi);
    return whole > 0 && std::abs(dpi - whole) <= whole * 1e-12 ? whole / 25.4 : dpm;
}

} // namespace

float SanePageSize(float value, float def)
{
    return SaneFloat(value, def, kMinPageSize, kMaxPageSize);
}

double SaneDpm(double value, double def)
{
    // Zero and negative values count as unusable and give def, but a small positive one is raised
    // to the minimum: 0 gives def, 0.01 gives 0.1 and 500 gives 100.
    return std::isfinite(value) && value > 0 ? std::clamp(value, kMinDpm, kMaxDpm) : def;
}

double SaneScreenDpm(double value, double def)
{
    return std::isfinite(value) && value > 0 ? std::clamp(value, kMinScreenDpm, kMaxScreenDpm) : def;
}

void TdtpDocumentSettings::ResetForClear()
{
    // Differs from the index default of 0, so a cleared document writes this key. The same holds
    // for Quality and ShowMargins below.
    HandleColor = 0xFFFFFF;
    HandleEdgeColor = 0;
    HotzoneScrolling = hzsNoScroll;
    Quality = 2;
    RenderDpm = kDefaultDpm;
    ScreenDpm = kDefaultDpm;
    ThumbnailWidth = 80;
    ThumbnailHeight = 60;
    ViewStyle = vsPrintLayout;
    StepAngle = 0;
    StoreThumbnails = true;
    ShowMargins = true;
    DefaultMarginLeft = DefaultMarginTop = DefaultMarginRight = DefaultMarginBottom = 10;
    DefaultPageColor = 0xFFFFFF;
    DefaultPageWidth = 210;
    DefaultPageHeight = 297;
    DefaultGridColor = 0xFFFFC0;
    DefaultGridSize = 5;
}

void WriteDocumentSettings(const TdtpDocumentSettings& s, TXmlNode node,
                           const std::function<void(TXmlNode)>& writeBackground)
{
    if (!node)
        return;
    node.WriteHex("HandleColor", std::uint32_t(s.HandleColor), 8, std::uint32_t(kIndexHandleColor));
    node.WriteHex("HandleEdgeColor", std::uint32_t(s.HandleEdgeColor), 8, 0);
    node.WriteInteger("HotzoneScrolling", s.HotzoneScrolling, 0);
    // The key is named StretchFilter but carries Quality. The usual Quality of 2 is written, and
    // only 0 is left out.
    node.WriteInteger("StretchFilter", s.Quality, kIndexStretchFilter);
    node.WriteBool("ReadOnly", s.ReadOnly, false);
    node.WriteFloat("RenderDpm", s.RenderDpm, kDefaultDpm);
    node.WriteFloat("ScreenDpm", s.ScreenDpm, kDefaultDpm);
    node.WriteBool("StoreThumbnails", s.StoreThumbnails, true);
    node.WriteBool("ShowMargins", s.ShowMargins, kIndexShowMargins);
    node.WriteBool("SnapToGrid", s.SnapToGrid, false);
    node.WriteSingle("StepAngle", s.StepAngle, 0);
    node.WriteInteger("ViewStyle", s.ViewStyle, 0);
    node.WriteSingle("DefaultPageWidth", s.DefaultPageWidth, 210);
    node.WriteSingle("DefaultPageHeight", s.DefaultPageHeight, 297);
    node.WriteSingle("DefaultMarginLeft", s.DefaultMarginLeft, 10);
    node.WriteSingle("DefaultMarginTop", s.DefaultMarginTop, 10);
    node.WriteSingle("DefaultMarginRight", s.DefaultMarginRight, 10);
    node.WriteSingle("DefaultMarginBottom", s.DefaultMarginBottom, 10);
    node.WriteSingle("DefaultGridSize", s.DefaultGridSize, 5);
    node.WriteColor("DefaultGridColor", s.DefaultGridColor, 0xFFFFC0);
    node.WriteColor("DefaultPageColor", s.DefaultPageColor, 0xFFFFFF);
    // An empty std::function would throw when called, hence the test. The call stands between the
    // page colour and the tiling flag to keep the key order of the file.
    if (writeBackground)
        writeBackground(node);
    node.WriteBool("DefaultBgrTiled", s.DefaultBackgroundTiled, false);
    node.WriteInteger("ThumbnailWidth", s.ThumbnailWidth, 80);
    node.WriteInteger("ThumbnailHeight", s.ThumbnailHeight, 60);
    node.WriteBool("FontEmbedding", s.FontEmbedding, kIndexFontEmbedding);
}

void ReadDocumentSettings(TdtpDocumentSettings& s, TXmlNode node)
{
    // Without a node the settings keep their present values; they are not set to the index
    // defaults.
    if (!node)
        return;
    s.HandleColor = node.ReadInteger("HandleColor", kIndexHandleColor);
    s.HandleEdgeColor = node.ReadInteger("HandleEdgeColor", 0);
    s.HotzoneScrolling = SaneOrdinal(node.ReadInteger("HotzoneScrolling", 0), hzsWhenMouseDown, hzsNoScroll);
    // Two fallbacks apply here: a missing key reads as 0, while a value outside 0..6, such as 7,
    // becomes 2.
    s.Quality = SaneOrdinal<std::uint8_t>(node.ReadInteger("StretchFilter", kIndexStretchFilter),
                                          kMaxStretchFilter, 2);
    s.ReadOnly = node.ReadBool("ReadOnly", false);
    // Snapping to whole dpi comes before the range check, so that what is stored is the result
    // held to the bounds.
    s.RenderDpm = SaneDpm(WholeDpiDpm(node.ReadFloat("RenderDpm", kDefaultDpm)), kDefaultDpm);
    s.ScreenDpm = SaneScreenDpm(node.ReadFloat("ScreenDpm", kDefaultDpm), kDefaultDpm);
    s.StoreThumbnails = node.ReadBool("StoreThumbnails", true);
    s.ShowMargins = node.ReadBool("ShowMargins", kIndexShowMargins);
    s.SnapToGrid = node.ReadBool("SnapToGrid", false);
    // Angles are clamped, not wrapped: 400 becomes 360 and -5 becomes 0.
    s.StepAngle = SaneFloat(node.ReadSingle("StepAngle", 0), 0, 0, 360);
    s.ViewStyle = SaneOrdinal(node.ReadInteger("ViewStyle", 0), vsNormal, vsPrintLayout);
    s.DefaultPageWidth = SanePageSize(node.ReadSingle("DefaultPageWidth", 210), 210);
    s.DefaultPageHeight = SanePageSize(node.ReadSingle("DefaultPageHeight", 297), 297);
    // Margins may be negative, down to -kMaxMargin.
    s.DefaultMarginLeft = SaneFloat(node.ReadSingle("DefaultMarginLeft", 10), 10, -kMaxMargin, kMaxMargin);
    s.DefaultMarginTop = SaneFloat(node.ReadSingle("DefaultMarginTop", 10), 10, -kMaxMargin, kMaxMargin);
    s.DefaultMarginRight = SaneFloat(node.ReadSingle("DefaultMarginRight", 10), 10, -kMaxMargin, kMaxMargin);
    s.DefaultMarginBottom =
        SaneFloat(node.ReadSingle("DefaultMarginBottom", 10), 10, -kMaxMargin, kMaxMargin);
    // Zero is a valid grid size: TdtpPage::SnapPoint then leaves points where they are.
    s.DefaultGridSize = SaneFloat(node.ReadSingle("DefaultGridSize", 5), 5, 0, kMaxPageSize);
    s.DefaultGridColor = node.ReadColor("DefaultGridColor", 0xFFFFC0);
    s.DefaultPageColor = node.ReadColor("DefaultPageColor", 0xFFFFFF);
    s.DefaultBackgroundTiled = node.ReadBool("DefaultBgrTiled", false);
    // A stored 0 or negative size becomes 1 pixel; 80 is used only when the key is missing.
    s.ThumbnailWidth = std::clamp(node.ReadInteger("ThumbnailWidth", 80), 1, kMaxThumbnailSize);
    s.ThumbnailHeight = std::clamp(node.ReadInteger("ThumbnailHeight", 60), 1, kMaxThumbnailSize);
    s.FontEmbedding = node.ReadBool("FontEmbedding", kIndexFontEmbedding);
}
