#pragma once
// What the rulers beside the document view and the corner piece where they meet share: the unit,
// the colours, the raised edge and the height of the scale's text.
#include "engine/page/rs_ruler_unit.h"
#include "platform/color.h"

#include <QWidget>
#include <functional>

class QPainter;

class TRsBaseRuler : public QWidget {
public:
    explicit TRsBaseRuler(QWidget* parent = nullptr);

    TRulerUnit Units() const { return FUnits; }
    // Each kind of ruler shows the unit its own way; the base ignores it.
    virtual void SetUnits(TRulerUnit unit) { (void)unit; }
    bool Flat() const { return FFlat; }
    void SetFlat(bool value);
    // Background of the control.
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TColor ScaleColor() const { return FScaleColor; }
    void SetScaleColor(TColor value);
    TColor TickColor() const { return FTickColor; }
    void SetTickColor(TColor value);
    // Colour of the scale's and the unit's text.
    TColor FontColor() const { return FFontColor; }
    void SetFontColor(TColor value);

    // Left button released over the control.
    std::function<void(TRsBaseRuler* sender)> OnClick;

protected:
    // Schedules a paint of the whole control.
    virtual void Repaint() { update(); }
    // Background colour and, unless flat, a raised two-pixel edge.
    void PaintBackground(QPainter& canvas);
    // Where the scale band starts inside the edge.
    int EdgeWidth() const { return FFlat ? 1 : 2; }
    // Height of the text "0" in the control's font.
    int ScaleTextHeight() const;
    // Draws text with its top-left corner at (x, y) in the font colour, no background.
    void DrawText(QPainter& canvas, int x, int y, const QString& text);

    void changeEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

    // Stores a changed value and repaints.
    template <class T> void Store(T& field, T value)
    {
        if (field == value)
            return;
        field = value;
        Repaint();
    }

    TRulerUnit FUnits = ruCenti;

private:
    bool FFlat = false;
    TColor FColor = plat::clBtnFace;
    TColor FScaleColor = plat::clWindow;
    TColor FTickColor = plat::clWindowText;
    TColor FFontColor = plat::clWindowText;
};

// A GDI rectangle [left, right) x [top, bottom) as a QRect; empty when right <= left or bottom <= top.
QRect GdiRect(int left, int top, int right, int bottom);
QColor RulerColor(TColor color);
