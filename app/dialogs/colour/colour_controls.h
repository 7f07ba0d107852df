#pragma once
// Small controls of the colour pages: a picture that reports the mouse in its own pixels, a colour
// panel that can be clicked, and the 5 x 5 marker drawn over a palette.
#include "platform/color.h"

#include <QCursor>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <functional>

// The forms' font.
QFont ColourFormFont();
// The eyedropper, the application's cursor number 5: the palettes' pictures and the charts use it.
const QCursor& EyedropCursor();
constexpr int crEyedrop = 5;

QColor ToQColor(TColor color);

// Shows its picture at the widget's size (stretched when they differ); mouse positions are the
// widget's, which are the picture's own when the sizes match.
class TPictureBox : public QWidget {
    Q_OBJECT
public:
    explicit TPictureBox(QWidget* parent = nullptr);
    const QImage& Picture() const { return FPicture; }
    QImage& Picture() { return FPicture; }
    void SetPicture(QImage picture);

signals:
    void MouseDown(QPoint at);
    void MouseMove(QPoint at, bool buttonDown);
    void MouseUp(QPoint at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage FPicture;
};

// Mouse down on the picture starts dragging and picks, moving while dragging picks, mouse up ends.
// `dragging` belongs to `page`, which outlives the connections.
void ConnectDragPick(TPictureBox* picture, QObject* page, bool& dragging, std::function<void(QPoint)> pick);

// A sunken panel filled with a colour; a left click fires Click.
class TColorPanel : public QFrame {
    Q_OBJECT
public:
    explicit TColorPanel(QWidget* parent = nullptr);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TColor FColor = plat::clBtnFace;
};

// A white 5 x 5 square outlined in black, transparent to the mouse.
class TMarker : public QWidget {
public:
    explicit TMarker(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
