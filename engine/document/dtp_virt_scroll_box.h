#pragma once
// A scroll area's virtual canvas with a floating-point scroll position, and the scroll bars that
// show it. Bars count in units scaled so that their range stays within 30000 however large the
// canvas is; the position itself stays in pixels.
//
// The bars are driven from their own actions: the scroll area must not scroll the viewport from
// the bars' values as well (its scrollContentsBy does nothing).
#include <QObject>
#include <functional>

class QAbstractScrollArea;
class QScrollBar;

class TVirtScrollBox {
public:
    static constexpr int kLineStep = 9;
    static constexpr double kMaxBarRange = 30000;

    explicit TVirtScrollBox(QAbstractScrollArea& area);
    ~TVirtScrollBox();
    TVirtScrollBox(const TVirtScrollBox&) = delete;
    TVirtScrollBox& operator=(const TVirtScrollBox&) = delete;

    // The scroll position changed (the document recomputes its window position).
    std::function<void()> OnScrollChanged;
    // The visible content moves by (dx, dy) client pixels.
    std::function<void(int dx, int dy)> OnScrollWindow;
    // The position was clamped by a bar update: the whole view needs painting.
    std::function<void()> OnRepaint;

    double X() const { return FX; }
    double Y() const { return FY; }
    double VirtualWidth() const { return FWidth; }
    double VirtualHeight() const { return FHeight; }
    // Scroll-bar units per pixel.
    double Scale() const { return FScale; }
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool value);

    void SetVirtualSize(double x, double y, double width, double height);
    // Moves by at most (dx, dy) within the canvas; dx and dy become the rounded moves made.
    void ScrollBy(int& dx, int& dy);
    void UpdateScrollBars();
    // Bars show nothing to scroll until the next update.
    void ClearScrollBars();

    // Largest scroll positions for the current client size.
    double MaxX() const;
    double MaxY() const;

private:
    void BarAction(Qt::Orientation orientation, int action);
    // Sets one axis to a clamped target, reports it and moves the content along that axis.
    void ScrollAxis(Qt::Orientation orientation, double target);
    void SetBar(QScrollBar& bar, double virtualSize, int clientSize, double position);
    int ClientWidth() const;
    int ClientHeight() const;

    QAbstractScrollArea& FArea;
    double FX = 0;
    double FY = 0;
    double FWidth = 0;
    double FHeight = 0;
    double FScale = 1;
    bool FAutoScroll = true;
    QMetaObject::Connection FHorzAction;
    QMetaObject::Connection FVertAction;
};
