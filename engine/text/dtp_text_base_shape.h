#pragma once
// The base of every text object: the wide-character text, the font (name, height in millimetres,
// style, colour), alignment and spacing, and the laid-out lines (spans). It sizes the box to its
// text when AutoSize is on. Subclasses measure and draw: system text output (TdtpTextShape) or
// glyph outlines (TdtpPolygonText).
#include "engine/effects/dtp_effect_shape.h"

#include <QSizeF>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TdtpTextBaseShape;
class TdtpTextEditor;

// The document's undo recording suspended for a scope (nothing without a document).
class TUndoOff {
public:
    explicit TUndoOff(IdtpShapeDocument* document);
    ~TUndoOff();
    TUndoOff(const TUndoOff&) = delete;
    TUndoOff& operator=(const TUndoOff&) = delete;

private:
    IdtpShapeDocument* FDocument;
};

// One laid-out line.
struct TdtpTextSpan {
    TdtpTextBaseShape* Owner = nullptr;
    std::int32_t CharPos = 1; // 1-based position of the first character in Text
    std::int32_t CharCount = 0;
    float YOffset = 0; // top of the span in shape millimetres (computed)
    float XOffset = 0; // left of the span in shape millimetres (computed)
    float Height = 0;  // measured, mm
    float Width = 0;   // measured, mm
};

// Alignment values.
enum : std::uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };
// Vertical alignment values.
enum : std::uint8_t { vaTop = 0, vaCenter = 1, vaBottom = 2 };

// Caret geometry of in-place editing: the point before character k + 1 on its line (shape
// millimetres) for every position 0 .. length, and the span each position belongs to (-1: none,
// positions inside a line break).
struct TdtpCharPosition {
    float X = 0;
    float Y = 0;
    std::int32_t Span = -1;
};

class TdtpTextBaseShape : public TdtpEffectShape {
public:
    TdtpTextBaseShape();
    ~TdtpTextBaseShape() override;

    static QString StaticClassName() { return QStringLiteral("TdtpTextBaseShape"); }
    QString ClassName() const override { return StaticClassName(); }

    // ---- Operations introduced, in the order later classes override them ----
    virtual TdtpTextSpan* AddSpan();
    // Makes ready what MeasureText uses.
    virtual void PrepareMeasure() {}
    // Width and height in mm of the characters charCount from charPos (1-based).
    virtual QSizeF MeasureText(int charPos, int charCount) = 0;
    // Every text-affecting setter ends here: Invalidate, UpdateLayout, Refresh, Changed.
    virtual void TextChanged();
    virtual QString GetFontName() const { return FFontName; }
    virtual void SetFontName(const QString& value);
    virtual double GetFontHeight() const { return FFontHeight; }
    virtual void SetFontHeight(double value);
    virtual int GetFontStyle() const { return FFontStyle; }
    virtual void SetFontStyle(int value);
    virtual TColor GetFontColor() const { return FFontColor; }
    virtual void SetFontColor(TColor value);
    virtual void SetText(const QString& value);
    // Fills the caret geometry (CharPositions) from the spans at the document's render resolution.
    virtual void BuildCharPositions();
    virtual void PrepareSpanMeasure(double scale) { (void)scale; }
    // The x (mm, relative to the span's left) before each of the span's characters and after its
    // last one: CharCount + 1 values. Empty: not measurable.
    virtual std::vector<double> MeasureSpanChars(const TdtpTextSpan& span, double scale)
    {
        (void)span, (void)scale;
        return {};
    }

    // ---- Overrides ----
    QPointF GetPasteOffset() const override;
    void SetDocSize(float width, float height) override;
    void SetPropertyByName(const QString& name, const QString& value) override;
    void LoadFromXmlNode(TXmlNode node) override;
    void SaveToXmlNode(TXmlNode node) override;

    // ---- In-place editing (the document routes keys and mouse here while this shape is edited) ----
    void BeginEdit() override;
    void EndEdit(bool accept) override;
    void EditKeyDown(int& key, unsigned shift) override;
    void EditKeyPress(QChar& key) override;
    void EditKeyUp(int& key, unsigned shift) override;
    void EditMouseDown(bool left, bool right, bool shift, bool ctrl, int x, int y) override;
    void EditDblClick() override;
    // While this shape is edited: the selection and the caret instead of the handles.
    void PaintHandles(QPainter& canvas) override;
    // The edit state; null while the shape is not being edited.
    TdtpTextEditor* Editor() const { return FEditor.get(); }

    // ---- Properties ----
    const QString& Text() const { return FText; }
    QString FontName() const { return GetFontName(); }
    double FontHeight() const { return GetFontHeight(); }
    int FontStyle() const { return GetFontStyle(); }
    TColor FontColor() const { return GetFontColor(); }
    void SetFontSizePt(double points) { SetFontHeight(points * 25.4 / 72); }
    bool IsBold() const { return (GetFontStyle() & fsBold) != 0; }
    bool IsItalic() const { return (GetFontStyle() & fsItalic) != 0; }
    std::uint8_t Alignment() const { return FAlignment; }
    void SetAlignment(int value);
    std::uint8_t VertAlign() const { return FVertAlign; }
    void SetVertAlign(int value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    double WordSpacing() const { return FWordSpacing; }
    void SetWordSpacing(double value);
    bool UseKerning() const { return FUseKerning; }
    void SetUseKerning(bool value);
    double CharacterSpacing() const { return FCharacterSpacing; }
    void SetCharacterSpacing(double value);
    bool MultiLine() const { return FMultiLine; }
    bool ScaleFontOnResize() const { return FScaleFontOnResize; }

    // ---- Layout ----
    int SpanCount() const { return int(FSpans.size()); }
    TdtpTextSpan& Spans(int index) { return *FSpans[std::size_t(index)]; }
    const TdtpTextSpan& Spans(int index) const { return *FSpans[std::size_t(index)]; }
    // The span's characters (CharPos and CharCount held to the text).
    QString SpanText(const TdtpTextSpan& span) const;
    // BuildSpans, the box sized to the text when AutoSize is on, PositionSpans.
    void UpdateLayout();
    void BuildSpans();
    void PositionSpans();
    // Distance between the tops of two lines, mm.
    double LineHeight() const { return GetFontHeight(); }
    // The caret geometry of the last BuildCharPositions.
    const std::vector<TdtpCharPosition>& CharPositions() const { return FCharPositions; }

protected:
    void SetMultiLine(bool value) { FMultiLine = value; }
    void SetScaleFontOnResize(bool value) { FScaleFontOnResize = value; }
    // Stores the text without undo record or layout.
    void StoreText(const QString& value) { FText = value; }
    void ClearSpans() { FSpans.clear(); }
    bool LayoutBusy() const { return FLayoutBusy; }

    // Word wrapping asks for widths of many pieces of one line: PrepareLineWidths(start, end)
    // (0-based, end exclusive) comes first, then SpanWidth(a, b) for a <= b inside it, in mm. The base
    // measures each piece with MeasureText.
    virtual void PrepareLineWidths(int start, int end) { (void)start, (void)end; }
    virtual double SpanWidth(int start, int end);

private:
    void WrapLine(int start, int end);
    void AddMeasuredSpan(int start, int end);

    std::vector<std::unique_ptr<TdtpTextSpan>> FSpans;
    std::vector<TdtpCharPosition> FCharPositions;
    std::unique_ptr<TdtpTextEditor> FEditor;
    bool FAutoSize = true;
    bool FLayoutBusy = false;
    QString FFontName = QStringLiteral("Arial");
    double FFontHeight = 12.0;
    int FFontStyle = 0;
    TColor FFontColor = 0;
    QString FText;
    std::uint8_t FAlignment = taLeftJustify;
    std::uint8_t FVertAlign = vaTop;
    bool FUseKerning = false;
    double FWordSpacing = 0;
    double FCharacterSpacing = 0;
    bool FScaleFontOnResize = true;
    bool FMultiLine = false;
    bool FWordWrap = false;
};
