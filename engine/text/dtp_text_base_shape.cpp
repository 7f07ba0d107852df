// Text base: properties with their undo records, spans (line cutting and word wrapping), sizing
// the box to the text, span positions, caret geometry and XML.
#include "engine/text/dtp_text_base_shape.h"

#include "engine/page/dtp_page_document.h"
#include "engine/shape/dtp_shape_document.h"
#include "engine/text/dtp_text_editor.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Most spans one XML element list gives a shape.
constexpr int kMaxStoredSpans = 1'000'000;

// A flag set for a scope.
class TFlagScope {
public:
    // Restores the old value instead of clearing it, so an inner scope can't drop the flag while
    // an outer one still relies on it.
    explicit TFlagScope(bool& flag) : FFlag(flag), FOld(flag) { FFlag = true; }
    ~TFlagScope() { FFlag = FOld; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
    bool FOld;
};

// Counts control characters such as tabs as blanks too, whereas IsBreak accepts just the space and
// the hyphen. A tab is therefore trimmed from a piece's end but offers no place to cut.
bool IsBlank(QChar c)
{
    return c.unicode() <= ' ';
}

bool IsBreak(QChar c)
{
    return c == u' ' || c == u'-';
}

float FiniteOr(float value, float def)
{
    return std::isfinite(value) ? value : def;
}

} // namespace

// Pairs one DisableUndo with one EnableUndo, even on an early return. A shape without a document
// passes null and nothing happens.
TUndoOff::TUndoOff(IdtpShapeDocument* document) : FDocument(document)
{
    if (FDocument)
        FDocument->DisableUndo();
}

TUndoOff::~TUndoOff()
{
    if (FDocument)
        FDocument->EnableUndo();
}

TdtpTextBaseShape::TdtpTextBaseShape()
{
    SetInsertCursor(-37);
}

// Defined here, where TdtpTextEditor is a complete type, as destroying FEditor requires.
TdtpTextBaseShape::~TdtpTextBaseShape() = default;

// FSpans owns the span. The returned pointer survives further additions, since the list holds
// pointers, but not a clear of the list.
TdtpTextSpan* TdtpTextBaseShape::AddSpan()
{
    FSpans.push_back(std::make_unique<TdtpTextSpan>());
    FSpans.back()->Owner = this;
    return FSpans.back().get();
}

QString TdtpTextBaseShape::SpanText(const TdtpTextSpan& span) const
{
    // CharPos counts from 1 and may come unchecked from a document, so both ends are clamped. In
    // "Hello", position 4 with count 10 yields "lo".
    const qsizetype start = std::clamp<qsizetype>(qsizetype(span.CharPos) - 1, 0, FText.size());
    const qsizetype count = std::clamp<qsizetype>(span.CharCount, 0, FText.size() - start);
    return FText.mid(start, count);
}

// ---------------------------------------------------------------------------------------------
// Setters

void TdtpTextBaseShape::TextChanged()
{
    // Invalidated first, while the box still has its old place and size; the layout may change
    // both.
    Invalidate();
    UpdateLayout();
    Refresh();
    Changed();
}

void TdtpTextBaseShape::SetText(const QString& value)
{
    if (value == FText)
        return;
    // Recorded before the assignment, because the undo record needs the old value. The other
    // setters keep the same order, and they return early on an equal value so that no empty record
    // arises.
    RecordPropertyChange(ukProperty, QStringLiteral("Text"), FText);
    FText = value;
    TdtpShape* first = GetShapes(0);
    if (first && first->ClassName() == QLatin1String("TdtpPlaceHolder"))
        ShowPlaceHolder(FText.isEmpty());
    TextChanged();
}

void TdtpTextBaseShape::SetFontName(const QString& value)
{
    if (value == FFontName)
        return;
    RecordPropertyChange(ukProperty, QStringLiteral("FontName"), FFontName);
    FFontName = value;
    TextChanged();
}

void TdtpTextBaseShape::SetFontHeight(double value)
{
    if (!std::isfinite(value) || value == FFontHeight)
        return;
    RecordFloatChange(ukProperty, QStringLiteral("FontHeight"), FFontHeight);
    FFontHeight = value;
    TextChanged();
}

void TdtpTextBaseShape::SetFontStyle(int value)
{
    value &= 0xFF;
    if (value == FFontStyle)
        return;
    RecordStyleChange(ukProperty, QStringLiteral("FontStyle"), FFontStyle);
    FFontStyle = value;
    TextChanged();
}

void TdtpTextBaseShape::SetFontColor(TColor value)
{
    if (value == FFontColor)
        return;
    RecordIntegerChange(ukProperty, QStringLiteral("FontColor"), FFontColor);
    FFontColor = value;
    // Colour doesn't affect widths, so the spans are left alone and no layout is run.
    UpdateShape();
    Changed();
}

void TdtpTextBaseShape::SetAlignment(int value)
{
    // Clamped because the value is stored in one byte. Alignment moves the spans within the box
    // without altering their text or size, so repositioning is enough.
    value = std::clamp(value, 0, 255);
    if (value == FAlignment)
        return;
    RecordIntegerChange(ukProperty, QStringLiteral("Alignment"), FAlignment);
    FAlignment = std::uint8_t(value);
    PositionSpans();
    Refresh();
}

void TdtpTextBaseShape::SetVertAlign(int value)
{
    value = std::clamp(value, 0, 255);
    if (value == FVertAlign)
        return;
    RecordIntegerChange(ukProperty, QStringLiteral("VertAlign"), FVertAlign);
    FVertAlign = std::uint8_t(value);
    PositionSpans();
    Refresh();
    Changed();
}

void TdtpTextBaseShape::SetAutoSize(bool value)
{
    if (value == FAutoSize)
        return;
    RecordEnumChange(ukProperty, QStringLiteral("AutoSize"), FAutoSize);
    Invalidate();
    FAutoSize = value;
    // Switching on sizes the box to the text at once; switching off keeps the box as it is.
    if (value)
        TextChanged();
}

void TdtpTextBaseShape::SetWordWrap(bool value)
{
    if (value == FWordWrap)
        return;
    RecordEnumChange(ukProperty, QStringLiteral("WordWrap"), FWordWrap);
    FWordWrap = value;
    TextChanged();
    Changed();
}

void TdtpTextBaseShape::SetWordSpacing(double value)
{
    if (!std::isfinite(value) || value == FWordSpacing)
        return;
    RecordFloatChange(ukProperty, QStringLiteral("WordSpacing"), FWordSpacing);
    FWordSpacing = value;
    TextChanged();
}

void TdtpTextBaseShape::SetUseKerning(bool value)
{
    if (value == FUseKerning)
        return;
    RecordEnumChange(ukProperty, QStringLiteral("UseKerning"), FUseKerning);
    FUseKerning = value;
    TextChanged();
}

void TdtpTextBaseShape::SetCharacterSpacing(double value)
{
    if (!std::isfinite(value) || value == FCharacterSpacing)
        return;
    RecordFloatChange(ukProperty, QStringLiteral("CharacterSpacing"), FCharacterSpacing);
    FCharacterSpacing = value;
    TextChanged();
}

void TdtpTextBaseShape::SetPropertyByName(const QString& name, const QString& value)
{
    // The inherited class sees each name first. Values then go through the ordinary setters, so
    // they get the same checks, undo records and layout as direct calls.
    TdtpEffectShape::SetPropertyByName(name, value);
    if (plat::SameText(name, u"AutoSize"))
        SetAutoSize(TextToBool(value));
    if (plat::SameText(name, u"WordWrap"))
        SetWordWrap(TextToBool(value));
    if (plat::SameText(name, u"UseKerning"))
        SetUseKerning(TextToBool(value));
    if (plat::SameText(name, u"Text"))
        SetText(value);
    if (plat::SameText(name, u"FontName"))
        SetFontName(value);
    if (plat::SameText(name, u"FontStyle"))
        SetFontStyle(TextToFontStyle(value));
    if (plat::SameText(name, u"FontHeight"))
        SetFontHeight(TextToFloat(value));
    if (plat::SameText(name, u"WordSpacing"))
        SetWordSpacing(TextToFloat(value));
    if (plat::SameText(name, u"CharacterSpacing"))
        SetCharacterSpacing(TextToFloat(value));
    if (plat::SameText(name, u"FontColor"))
        SetFontColor(TextToInteger(value));
    if (plat::SameText(name, u"Alignment"))
        SetAlignment(TextToInteger(value));
    if (plat::SameText(name, u"VertAlign"))
        SetVertAlign(TextToInteger(value));
}

QPointF TdtpTextBaseShape::GetPasteOffset() const
{
    return {0, LineHeight()};
}

void TdtpTextBaseShape::SetDocSize(float width, float height)
{
    // FLayoutBusy means UpdateLayout is itself sizing the box; treating that as a resize from
    // outside would start another layout from within the first. A height of 0 offers no ratio for
    // scaling the font.
    if (FLayoutBusy || DocHeight() == 0) {
        TdtpEffectShape::SetDocSize(width, height);
        return;
    }
    // The box follows the font here, so the resize becomes a font change and the width asked for
    // is not used. Font height 10 in a box going from 12 to 18 high becomes 15.
    if (FScaleFontOnResize && FAutoSize && !FMultiLine) {
        // The re-layout sizes the box to the text at the new font height.
        SetFontHeight(FFontHeight * height / DocHeight());
        return;
    }
    TdtpEffectShape::SetDocSize(width, height);
    // A new width can move the line breaks of multi-line text, whereas a single line merely has to
    // be placed again.
    if (FMultiLine)
        UpdateLayout();
    else
        PositionSpans();
}

// ---------------------------------------------------------------------------------------------
// Layout

double TdtpTextBaseShape::SpanWidth(int start, int end)
{
    // Turns a half-open range counted from 0 into a position counted from 1 and a count: 3 to 7 is
    // measured as position 4, count 4.
    return MeasureText(start + 1, end - start).width();
}

void TdtpTextBaseShape::AddMeasuredSpan(int start, int end)
{
    TdtpTextSpan* span = AddSpan();
    // Only the range is set here; BuildSpans fills in the sizes once the cutting is done.
    span->CharPos = start + 1;
    span->CharCount = end - start;
}

void TdtpTextBaseShape::WrapLine(int start, int end)
{
    // Pieces are cut as if the rest of the line were tried first and then cut before its last space
    // or hyphen (or by its last character when there is none) until it is narrower than the box;
    // the widths of pieces grow with their end, so the cut is found by one scan over the line.
    PrepareLineWidths(start, end);
    // The comparison is strict, so a piece exactly as wide as the box is still cut. With
    // characters 1 wide and a limit of 8, "one two three" has fit 7, is cut at the space at index
    // 7 and gives "one two" and "three".
    const double limit = DocWidth();
    int s = start;
    while (s < end) {
        int e = end;
        if (e - s > 1 && !(SpanWidth(s, e) < limit)) {
            // The longest piece that fits (at least one character).
            int fit = s;
            while (fit < end && SpanWidth(s, fit + 1) < limit)
                ++fit;
            // A box narrower than one character still gets one character per piece.
            const int keep = std::max(fit, s + 1);
            // Cutting before a break leaves the piece up to it without the blanks before it.
            auto trimmed = [&](int p) {
                while (p > s && IsBlank(FText[p - 1]))
                    --p;
                return p;
            };
            // The largest break after the first character whose trimmed piece is short enough.
            int p = keep;
            // Blanks behind the fitting piece are trimmed away anyway, so a break among them or
            // right after them still counts. The limit of end - 1 keeps the index within the line.
            while (p < end && IsBlank(FText[p]))
                ++p;
            p = std::min(p, end - 1);
            int cut = -1;
            // Stops short of s, so a piece that opens with a hyphen isn't cut to nothing at that
            // hyphen.
            for (; p > s; --p) {
                if (IsBreak(FText[p]) && trimmed(p) <= keep) {
                    cut = trimmed(p);
                    break;
                }
            }
            // Without a break the characters come off the end one by one: the piece that fits,
            // trimmed.
            e = cut < 0 ? trimmed(keep) : cut;
        }
        // The piece is empty when the kept characters are all blanks, because trimming then goes
        // back to s.
        AddMeasuredSpan(s, e);
        // Spaces at the cut belong to no span. A hyphen isn't skipped, so "well-known" cut at its
        // hyphen continues with "-known".
        int next = e;
        while (next < end && (FText[next] == u' ' || FText[next] == u'\r' || FText[next] == u'\n'))
            ++next;
        // Always onwards, whatever the measurements say.
        s = std::max(next, s + 1);
    }
}

void TdtpTextBaseShape::BuildSpans()
{
    // Comes first because the width queries below depend on what it prepares.
    PrepareMeasure();
    FSpans.clear();
    const int length = int(FText.size());
    if (!FMultiLine) {
        // A single line gets one span even for an empty text, whereas empty multi-line text gets
        // none, so users of FSpans must cope with an empty list.
        AddMeasuredSpan(0, length);
    } else {
        int i = 0;
        while (i < length) {
            int lineEnd = i;
            while (lineEnd < length && FText[lineEnd] != u'\r' && FText[lineEnd] != u'\n')
                ++lineEnd;
            // An empty line skips the wrapping, which would add nothing for it, and gets an empty
            // span that keeps its line height. "a", LF, LF, "b" gives positions 1, 3 and 4 with
            // counts 1, 0 and 1.
            if (FWordWrap && lineEnd > i)
                WrapLine(i, lineEnd);
            else
                AddMeasuredSpan(i, lineEnd);
            i = lineEnd;
            // CR, LF or CR LF end a line.
            if (i < length && FText[i] == u'\r')
                ++i;
            else if (i < length && FText[i] == u'\n')
                ++i;
            else
                continue;
            if (FText[i - 1] == u'\r' && i < length && FText[i] == u'\n')
                ++i;
        }
    }
    for (auto& span : FSpans) {
        const QSizeF size = MeasureText(span->CharPos, span->CharCount);
        span->Width = float(size.width());
        span->Height = float(size.height());
    }
}

namespace {

struct TExtent {
    double Width = 0;
    double Height = 0;
};

} // namespace

// Cuts the text first, then sizes the box from the spans, and places the spans last, because their
// offsets depend on the final box.
void TdtpTextBaseShape::UpdateLayout()
{
    BuildSpans();
    if (FAutoSize) {
        TExtent extent;
        if (FMultiLine) {
            for (auto& span : FSpans)
                extent.Width = std::max(extent.Width, double(span->Width));
            extent.Height = double(FSpans.size()) * LineHeight();
            // Wrapped text was cut to the present width, so that width stays and only the height
            // follows the text.
            if (FWordWrap)
                extent.Width = DocWidth();
        } else if (!FSpans.empty()) {
            extent = {FSpans.front()->Width, FSpans.front()->Height};
        }
        // Alignment decides which edge stays put. A right-aligned box at 10, 40 wide, with text 30
        // wide moves to 20, so its right edge remains at 50; centring splits the difference.
        double left = DocLeft(), top = DocTop();
        if (FAlignment == taRightJustify)
            left += DocWidth() - extent.Width;
        else if (FAlignment == taCenter)
            left += (DocWidth() - extent.Width) / 2;
        if (FVertAlign == vaBottom)
            top += DocHeight() - extent.Height;
        else if (FVertAlign == vaCenter)
            top += (DocHeight() - extent.Height) / 2;
        // The flag makes SetDocSize store the size without a new layout, and undo is off because
        // this box change merely follows from the text.
        TFlagScope busy(FLayoutBusy);
        TUndoOff undoOff(Document());
        SetDocBounds(float(left), float(top), float(extent.Width), float(extent.Height));
    }
    PositionSpans();
}

void TdtpTextBaseShape::PositionSpans()
{
    double blockHeight = 0;
    if (FMultiLine)
        blockHeight = double(FSpans.size()) * LineHeight();
    else if (!FSpans.empty())
        blockHeight = FSpans.front()->Height;
    // Three lines of 6 centred in a box 30 high start at 6, 12 and 18. Text larger than the box
    // gets negative offsets when centred or aligned right or bottom; other alignment values mean
    // left or top.
    double top = 0;
    if (FVertAlign == vaCenter)
        top = (DocHeight() - blockHeight) / 2;
    else if (FVertAlign == vaBottom)
        top = DocHeight() - blockHeight;
    for (std::size_t i = 0; i < FSpans.size(); ++i) {
        TdtpTextSpan& span = *FSpans[i];
        if (FAlignment == taRightJustify)
            span.XOffset = DocWidth() - span.Width;
        else if (FAlignment == taCenter)
            span.XOffset = (DocWidth() - span.Width) / 2;
        else
            span.XOffset = 0;
        span.YOffset = float(top + double(i) * LineHeight());
    }
    // Caret positions include the span offsets, so they must follow while this shape is being
    // edited.
    if (Document() && Document()->EditedShape() == this)
        BuildCharPositions();
}

void TdtpTextBaseShape::BuildCharPositions()
{
    // One entry more than there are characters, for the caret behind the last one.
    FCharPositions.assign(std::size_t(FText.size()) + 1, TdtpCharPosition{});
    if (FText.isEmpty() || !Document())
        return;
    // Measures at the page's rendering resolution where there is one, and otherwise at the default
    // of TdtpRenderInfo.
    double scale = TdtpRenderInfo().Dpm;
    if (auto* pageDocument = dynamic_cast<IdtpPageDocument*>(Document()))
        scale = pageDocument->Settings().RenderDpm;
    PrepareSpanMeasure(scale);
    for (std::size_t i = 0; i < FSpans.size(); ++i) {
        const TdtpTextSpan& span = *FSpans[i];
        const std::vector<double> xs = MeasureSpanChars(span, scale);
        for (std::size_t k = 0; k < xs.size(); ++k) {
            // Computed in 64 bits because a stored CharPos can be any integer; positions outside
            // the text are skipped. A span with CharPos 5 writes its k = 2 value to entry 6. Where
            // two spans reach the same entry, the later one stands.
            const std::int64_t position = std::int64_t(span.CharPos) - 1 + std::int64_t(k);
            if (position < 0 || position >= std::int64_t(FCharPositions.size()))
                continue;
            TdtpCharPosition& p = FCharPositions[std::size_t(position)];
            p.X = float(xs[k] + span.XOffset);
            p.Y = span.YOffset;
            p.Span = std::int32_t(i);
        }
    }
    // The caret never stands between the halves of a surrogate pair.
    for (qsizetype k = 1; k < FText.size(); ++k)
        if (FText[k - 1].isHighSurrogate() && FText[k].isLowSurrogate())
            FCharPositions[std::size_t(k)].Span = -1;
}

// ---------------------------------------------------------------------------------------------
// XML

void TdtpTextBaseShape::SaveToXmlNode(TXmlNode node)
{
    if (!node)
        return;
    TdtpEffectShape::SaveToXmlNode(node);
    node.WriteWideString("Text", FText);
    // The defaults passed here equal those LoadFromXmlNode reads with; change them only in pairs.
    node.WriteSingle("FontHeight", float(FFontHeight), 0);
    node.WriteBool("AutoSize", FAutoSize, false);
    node.WriteInteger("Alignment", FAlignment, 0);
    node.WriteBool("WordWrap", FWordWrap, false);
    node.WriteInteger("VertAlign", FVertAlign, 0);
    TXmlNode font = node.NodeNew("Font");
    font.WriteString("Name", FFontName);
    font.WriteColor("Color", FFontColor, 0);
    font.WriteBool("Bold", (FFontStyle & fsBold) != 0, false);
    font.WriteBool("Italic", (FFontStyle & fsItalic) != 0, false);
    font.WriteBool("Underline", (FFontStyle & fsUnderline) != 0, false);
    font.WriteBool("Strikeout", (FFontStyle & fsStrikeOut) != 0, false);
    node.WriteSingle("CharacterSpacing", float(FCharacterSpacing), 0);
    node.WriteSingle("WordSpacing", float(FWordSpacing), 0);
    node.WriteBool("UseKerning", FUseKerning, false);
    // Spans are stored with their sizes, so loading can place them without measuring the text
    // again. Their offsets are not stored.
    for (auto& span : FSpans) {
        TXmlNode element = node.NodeNew("Span");
        element.WriteInteger("CharPos", span->CharPos, 0);
        element.WriteInteger("CharCount", span->CharCount, 0);
        element.WriteSingle("Width", span->Width, 0);
        element.WriteSingle("Height", span->Height, 0);
    }
}

void TdtpTextBaseShape::LoadFromXmlNode(TXmlNode node)
{
    // The fields below are assigned directly, not through the setters, so loading makes no undo
    // records and runs no layout per property.
    TdtpEffectShape::LoadFromXmlNode(node);
    FText = node.ReadWideString("Text");
    FFontHeight = FiniteOr(node.ReadSingle("FontHeight", 0), 0);
    FAutoSize = node.ReadBool("AutoSize", false);
    FAlignment = std::uint8_t(std::clamp(node.ReadInteger("Alignment", 0), 0, 255));
    FWordWrap = node.ReadBool("WordWrap", false);
    FVertAlign = std::uint8_t(std::clamp(node.ReadInteger("VertAlign", 0), 0, 255));
    if (TXmlNode font = node.NodeByName("Font")) {
        FFontName = font.ReadString("Name");
        FFontColor = font.ReadColor("Color", 0);
        FFontStyle = (font.ReadBool("Bold", false) ? fsBold : 0) |
                     (font.ReadBool("Italic", false) ? fsItalic : 0) |
                     (font.ReadBool("Underline", false) ? fsUnderline : 0) |
                     (font.ReadBool("Strikeout", false) ? fsStrikeOut : 0);
    } else {
        // Without a Font element these values replace whatever the shape held before.
        FFontName = QStringLiteral("Arial");
        FFontColor = 0;
        FFontStyle = 0;
    }
    FCharacterSpacing = FiniteOr(node.ReadSingle("CharacterSpacing", 0), 0);
    FWordSpacing = FiniteOr(node.ReadSingle("WordSpacing", 0), 0);
    FUseKerning = node.ReadBool("UseKerning", false);
    FSpans.clear();
    const std::vector<TXmlNode> spans = node.Nodes("Span");
    if (int(spans.size()) > kMaxStoredSpans)
        ReportLoadError(QStringLiteral("Too many spans: only the first %1 are read").arg(kMaxStoredSpans));
    for (const TXmlNode& element : spans) {
        if (int(FSpans.size()) >= kMaxStoredSpans)
            break;
        TdtpTextSpan* span = AddSpan();
        // Positions and counts are taken unchecked; SpanText and BuildCharPositions do the
        // limiting when they use them.
        span->CharPos = element.ReadInteger("CharPos", 0);
        span->CharCount = element.ReadInteger("CharCount", 0);
        span->Width = FiniteOr(element.ReadSingle("Width", 0), 0);
        span->Height = FiniteOr(element.ReadSingle("Height", 0), 0);
    }
    // Stored spans keep their cuts and sizes and just get their offsets. With none stored, the
    // text is cut and measured now.
    if (!FSpans.empty())
        PositionSpans();
    else
        UpdateLayout();
}
