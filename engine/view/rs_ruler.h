#pragma once
// A ruler beside the document view: a numbered scale whose spacing follows the zoom, starting at the
// document position of the view's edge, and a hair line that follows the mouse.
//
// The hair line is overlay drawing: the paint inverts the colours under it, and moving it repaints
// only the strips where it was and where it goes.
#include "engine/view/rs_base_ruler.h"

enum TRulerDir { rdTop, rdLeft, rdRight, rdBottom };
enum THairLineStyle { hlsLine, hlsRect };

// Spacing of a scale. Not Valid when the pixels per unit are not a positive finite number: then
// the ruler draws no scale.
struct TRulerScale {
    bool Valid = false;
    // c: screen pixels per unit.
    double PixelsPerUnit = 0;
    // v: units from one label to the next.
    double LabelUnits = 0;
    // l = c * v: pixels from one label to the next; minor ticks every tenth of it.
    double LabelPixels = 0;
    // g: every g-th minor tick is long.
    int LongTickEvery = 5;
};

// The spacing for a unit at a zoom of screenDpm pixels per millimetre; designDpi is the resolution
// in which pixel units count.
TRulerScale RulerScale(TRulerUnit unit, double screenDpm, double designDpi);
// Units per millimetre, with screen pixels (screenPpi per inch) as the pixel unit.
double RulerUnitFactor(TRulerUnit unit, double screenPpi);

class TRsRuler : public TRsBaseRuler {
public:
    explicit TRsRuler(QWidget* parent = nullptr);

    // Converts Offset to the new unit.
    void SetUnits(TRulerUnit unit) override;
    TRulerDir Direction() const { return FDirection; }
    // Switching between horizontal and vertical exchanges width and height.
    void SetDirection(TRulerDir value);
    bool HairLine() const { return FHairLine; }
    void SetHairLine(bool value);
    // Pixels along the ruler; -1: none.
    int HairLinePos() const { return FHairLinePos; }
    void SetHairLinePos(int value);
    THairLineStyle HairLineStyle() const { return FHairLineStyle; }
    void SetHairLineStyle(THairLineStyle value);
    // Document position at the ruler's start, in millimetres.
    double Offset() const { return FOffset; }
    void SetOffset(double value);
    bool ShowMinus() const { return FShowMinus; }
    void SetShowMinus(bool value);
    // Screen pixels per millimetre: the zoom.
    double ScreenDpm() const { return FScreenDpm; }
    void SetScreenDpm(double value);
    // Resolution of the design in dots per inch, in which pixel units count.
    double DesignResolution() const { return FDesignResolution; }
    void SetDesignResolution(double value);

    bool Horizontal() const { return FDirection == rdTop || FDirection == rdBottom; }
    TRulerScale Scale() const { return RulerScale(FUnits, FScreenDpm, FDesignResolution); }
    // The band the scale is drawn on.
    QRect ScaleBand() const;
    // The pixels the hair line inverts at a position; empty for -1.
    QRect HairLineRect(int position) const;

    QSize sizeHint() const override;

protected:
    // A repaint of the whole ruler forgets the hair line.
    void Repaint() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintScale(QPainter& canvas);

    TRulerDir FDirection = rdTop;
    bool FHairLine = false;
    int FHairLinePos = -1;
    THairLineStyle FHairLineStyle = hlsLine;
    double FOffset = 0;
    bool FShowMinus = true;
    double FScreenDpm = 2.3;
    double FDesignResolution = 300;
};
