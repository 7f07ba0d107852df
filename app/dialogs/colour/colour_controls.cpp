/*
 * Draws and handles the small widgets from which colours are picked. A picture box turns mouse
 * events into signals in widget coordinates, and ConnectDragPick() joins these into one press,
 * drag and release gesture that calls the page's pick function. The colour panel reports a click
 * in the manner of a button, while the marker is only drawn and leaves the mouse to the picture
 * under it.
 */
#include "app/dialogs/colour/colour_controls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QFont ColourFormFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    return font;
}

namespace {
// A pipette pointing down to the left; the hot spot is its tip.
QCursor MakeEyedropCursor()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Puts the origin at the pipette's tip in the lower left and turns the x axis up to the right.
    // The shapes below are then drawn along a straight line, and the tip falls in pixel (1, 30),
    // the hot spot given at the end.
    painter.translate(1.5, 30.5);
    painter.rotate(-45);
    QPainterPath glass;
    glass.moveTo(0, 0);
    glass.lineTo(5, -2.5);
    glass.lineTo(20, -2.5);
    glass.lineTo(20, 2.5);
    glass.lineTo(5, 2.5);
    glass.closeSubpath();
    painter.setPen(QPen(Qt::black, 1.2));
    painter.setBrush(Qt::white);
    painter.drawPath(glass);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(QRectF(20, -4.5, 4, 9), 1, 1);
    painter.drawRoundedRect(QRectF(24, -3.5, 14, 7), 3.5, 3.5);
    // Painting must be finished before the pixmap is handed to the cursor.
    painter.end();
    return QCursor(pixmap, 1, 30);
}
} // namespace

// Built at the first call and not at program start, because a QPixmap needs the running GUI
// application.
const QCursor& EyedropCursor()
{
    static const QCursor cursor = MakeEyedropCursor();
    return cursor;
}

QColor ToQColor(TColor color)
{
    const TColor rgb = plat::ColorToRGB(color);
    // Red is in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128, blue 255.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

TPictureBox::TPictureBox(QWidget* parent) : QWidget(parent)
{
    // Tells Qt not to clear the background first, so paintEvent() has to cover the whole exposed
    // area, even with no picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPictureBox::SetPicture(QImage picture)
{
    FPicture = std::move(picture);
    update();
}

void TPictureBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    if (FPicture.isNull() || width() <= 0 || height() <= 0) {
        painter.fillRect(exposed, palette().window());
        return;
    }
    // Only the exposed part is scaled: a zoomed picture is never made at its zoomed size.
    const double sx = double(FPicture.width()) / width(), sy = double(FPicture.height()) / height();
    // The factors are picture pixels per widget pixel. A picture 100 wide in a widget 200 wide has
    // sx 0.5, so an exposed strip from 40 to 60 is drawn from picture columns 20 to 30.
    painter.drawImage(
        QRectF(exposed), FPicture,
        QRectF(exposed.x() * sx, exposed.y() * sy, exposed.width() * sx, exposed.height() * sy));
}

void TPictureBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit MouseDown(event->position().toPoint());
}

void TPictureBox::mouseMoveEvent(QMouseEvent* event)
{
    // While a button is held the widget keeps the mouse, so positions can be negative or beyond
    // its size; receivers have to clamp them.
    emit MouseMove(event->position().toPoint(), event->buttons() & Qt::LeftButton);
}

void TPictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit MouseUp(event->position().toPoint());
}

// The flag is captured by reference and shared by the three handlers, and pick is copied into two
// of them. With page as the context object, the connections end when it is destroyed.
void ConnectDragPick(TPictureBox* picture, QObject* page, bool& dragging, std::function<void(QPoint)> pick)
{
    QObject::connect(picture, &TPictureBox::MouseDown, page, [&dragging, pick](QPoint at) {
        dragging = true;
        pick(at);
    });
    QObject::connect(picture, &TPictureBox::MouseMove, page, [&dragging, pick](QPoint at, bool) {
        if (dragging)
            pick(at);
    });
    QObject::connect(picture, &TPictureBox::MouseUp, page, [&dragging] { dragging = false; });
}

TColorPanel::TColorPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
}

void TColorPanel::SetColor(TColor color)
{
    FColor = color;
    update();
}

void TColorPanel::paintEvent(QPaintEvent* event)
{
    {
        // The inner block destroys this painter before QFrame opens its own on the same widget; Qt
        // allows one at a time.
        QPainter painter(this);
        painter.fillRect(contentsRect(), ToQColor(FColor));
    }
    QFrame::paintEvent(event);
}

void TColorPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the panel cancels the click, as with a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

TMarker::TMarker(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(5, 5);
}

void TMarker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so 4 x 4 is
    // passed to fill 5 x 5.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
