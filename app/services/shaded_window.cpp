/*
 * Paints a stepped progress bar, a turning busy icon and a shaded window by hand. The bar stores
 * no progress of its own: each paint works out the lit blocks from the value and range kept by
 * QProgressBar. The icon's timer runs between its show and hide events, and each tick moves the
 * angle and asks for a repaint. The window holds the icon as a child, so showing or hiding the
 * window also starts or stops the turning.
 */
#include "app/services/shaded_window.h"

#include "app/services/app_state.h"
#include "app/services/form_support.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
constexpr int kBusyIconSize = 32;
constexpr int kBusyIconLeft = 14;
constexpr int kBusyTickMs = 60;
// Twelve ticks of 30 degrees make a full turn, which takes about 720 ms.
constexpr int kBusyTurnPerTick = 30;
const QColor kFrameColor(0x8A, 0x93, 0x9E);
} // namespace

// At least one step is kept, because paintEvent divides by FSteps.
TLevelProgressBar::TLevelProgressBar(QWidget* parent, int steps)
    : QProgressBar(parent),
      FSteps(std::max(1, steps)), FLevelColors{QColor(0x3B, 0xB5, 0x4A), QColor(0xF2, 0xB7, 0x1F),
                                               QColor(0xE2, 0x4B, 0x3B)}
{
    setTextVisible(false);
}

// Rounds up, so a started block counts as lit. With a range of 100 and 10 steps, value 10 gives
// (100 + 99) / 100 = 1 and value 11 gives (110 + 99) / 100 = 2.
int TLevelProgressBar::LitSteps() const
{
    // The subtraction is done in 64 bits, since a wide int range would overflow.
    const qint64 range = qint64(maximum()) - minimum();
    // QProgressBar puts its value below the minimum on reset, so the position is clamped. The
    // inner max keeps the upper bound from falling below the lower one.
    const qint64 pos = std::clamp(qint64(value()) - minimum(), qint64(0), std::max<qint64>(range, 0));
    if (range <= 0 || pos <= 0)
        return 0;
    return int((pos * FSteps + range - 1) / range);
}

// Multiplying instead of dividing avoids rounding at the limits: in a range of 100, value 70 is
// still level 0, 71 is level 1, 90 is level 1 and 91 is level 2.
int TLevelProgressBar::Level() const
{
    const qint64 range = qint64(maximum()) - minimum();
    const qint64 pos = qint64(value()) - minimum();
    if (range <= 0)
        return 0;
    if (pos * 100 > range * 90)
        return 2;
    if (pos * 100 > range * 70)
        return 1;
    return 0;
}

// Steps count from 0 and the limits are inclusive, unlike in Level(). With 10 steps, blocks 0 to 6
// get the first colour, 7 and 8 the second, and 9 the third.
int TLevelProgressBar::StepLevel(int step) const
{
    // A block belongs to the level where it starts.
    if (step * 100 >= FSteps * 90)
        return 2;
    if (step * 100 >= FSteps * 70)
        return 1;
    return 0;
}

void TLevelProgressBar::SetLevelColors(const QColor& low, const QColor& middle, const QColor& high)
{
    FLevelColors = {low, middle, high};
    update();
}

void TLevelProgressBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(kFrameColor);
    p.setBrush(Qt::white);
    p.drawRect(outer);

    const QRect inner = rect().adjusted(2, 2, -2, -2);
    if (inner.isEmpty())
        return;
    constexpr int gap = 2;
    const int lit = LitSteps();
    p.setPen(Qt::NoPen);
    for (int i = 0; i < lit; ++i) {
        // Integer edges spread the remainder over the blocks, so the last one ends at the frame.
        const int left = inner.left() + i * (inner.width() + gap) / FSteps;
        // The width is extended by one gap and each block gives one back, so no gap trails the
        // last block. For an inner width of 98 and 10 steps, block 0 spans 0 to 8 and block 9
        // spans 90 to 98.
        const int right = inner.left() + (i + 1) * (inner.width() + gap) / FSteps - gap;
        // In a very narrow bar the gap can use up a whole block, which is then left out.
        if (right <= left)
            continue;
        const QRect block(left, inner.top(), right - left, inner.height());
        const QColor base = FLevelColors.at(StepLevel(i));
        QLinearGradient shade(block.topLeft(), block.bottomLeft());
        shade.setColorAt(0.0, base.lighter(145));
        shade.setColorAt(0.5, base);
        shade.setColorAt(1.0, base.darker(115));
        p.fillRect(block, shade);
    }
}

TBusyIcon::TBusyIcon(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kBusyIconSize, kBusyIconSize);
    FTimer.setInterval(kBusyTickMs);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        FAngle = (FAngle + kBusyTurnPerTick) % 360;
        update();
    });
}

void TBusyIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal pen = 4.0;
    // The stroke reaches half a pen width beyond the ring, so the inset keeps it inside the
    // widget.
    const QRectF ring = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    p.setPen(QPen(QColor(0xB8, 0xC0, 0xCA), pen));
    p.drawEllipse(ring);
    // The arc turns clockwise; it is solid at its head and fades toward its tail, so it reads as motion.
    const QColor head = svc::BrandColor();
    QColor fading = head;
    fading.setAlpha(150);
    QColor tail = head;
    tail.setAlpha(0);
    // Conical gradients run counter-clockwise, so this one starts at the arc's head and runs back
    // along it. The arc covers 150 of 360 degrees, about 0.42, which is where the tail becomes
    // fully transparent.
    QConicalGradient sweep(ring.center(), -FAngle - 150);
    sweep.setColorAt(0.0, head);
    sweep.setColorAt(0.25, fading);
    sweep.setColorAt(0.42, tail);
    sweep.setColorAt(0.99, tail);
    sweep.setColorAt(1.0, head);
    p.setPen(QPen(QBrush(sweep), pen, Qt::SolidLine, Qt::RoundCap));
    // drawArc counts in sixteenths of a degree, and negative values go clockwise. At FAngle 30 the
    // arc runs from -30 to -180, the angle where the gradient starts.
    p.drawArc(ring, -FAngle * 16, -150 * 16);
}

// The angle is not reset, so the arc goes on from where it stopped.
void TBusyIcon::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FTimer.start();
}

void TBusyIcon::hideEvent(QHideEvent* event)
{
    FTimer.stop();
    QWidget::hideEvent(event);
}

TShadedWindow::TShadedWindow(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      FBusyIcon(new TBusyIcon(this))
{
    setWindowOpacity(0.92);
    setFont(svc::FormFont(11));
    FBusyIcon->setObjectName(QStringLiteral("imgBusy"));
}

void TShadedWindow::showEvent(QShowEvent* event)
{
    // The title is set at each show, because the product name may be read after the window was
    // built.
    setWindowTitle(svc::AppState().AppProductName);
    svc::CentreWindow(this, parentWidget());
    QWidget::showEvent(event);
}

void TShadedWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0.0, QColor(0xC0, 0xC0, 0xC0));
    shade.setColorAt(1.0, Qt::white);
    p.fillRect(rect(), shade);
    p.setPen(kFrameColor);
    // A one-pixel outline reaches one pixel past the rectangle at the right and bottom, so both
    // are pulled in.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TShadedWindow::resizeEvent(QResizeEvent* event)
{
    FBusyIcon->move(kBusyIconLeft, (height() - FBusyIcon->height()) / 2);
    QWidget::resizeEvent(event);
}
