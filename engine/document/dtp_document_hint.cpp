/*
 * Runs a tool-tip label on one single-shot timer: Start arms it with the show delay, the first
 * firing builds the window and arms it again with the hide pause, and the second firing removes
 * the window. Whether FWindow exists is what tells the two firings apart. FShape outlives the
 * window, so moving on over the same body does not bring the hint back. The TdtpDocument methods
 * at the end pass calls on to the hint object that the view keeps.
 */
#include "engine/document/dtp_document_hint.h"

#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_view.h"
#include "engine/shape/dtp_shape.h"
#include "platform/color.h"

#include <QLabel>
#include <QScreen>
#include <QWidget>

TdtpShapeHint::TdtpShapeHint(QWidget& owner, const TdtpViewTiming& timing) : FOwner(owner), FTiming(timing) {}

TdtpShapeHint::~TdtpShapeHint() = default;

bool TdtpShapeHint::Waiting() const
{
    // The timer also runs while the window stands, counting the hide pause, so an active timer
    // alone does not mean waiting.
    return FTimer && FTimer->Active() && !FWindow;
}

QWidget* TdtpShapeHint::Window() const
{
    return FWindow.get();
}

void TdtpShapeHint::Hide()
{
    // FShape stays as it is; MouseMove and Forget clear it themselves.
    FWindow.reset();
    FTimer.reset();
}

void TdtpShapeHint::Forget(TdtpShape* shape)
{
    if (!FShape || !shape)
        return;
    // Walks up the parents, so a leaving container also ends the hint of a shape nested in it. The
    // parent links must still be intact at this call.
    for (const TdtpShape* s = FShape; s; s = s->ParentShape())
        if (s == shape) {
            Hide();
            FShape = nullptr;
            return;
        }
}

void TdtpShapeHint::Start(QPoint clientPoint, TdtpShape* shape, int delay, int hidePause)
{
    Hide();
    if (!shape || !shape->GetShowHint())
        return;
    const QString text = shape->GetHint();
    if (text.isEmpty())
        return;
    FShape = shape;
    FPoint = clientPoint;
    FText = text;
    FHidePause = hidePause;
    if (!FTiming.CreateTimer)
        return;
    FTimer = FTiming.CreateTimer();
    FTimer->SetSingleShot(true);
    FTimer->OnTimer = [this] { TimerFired(); };
    FTimer->Start(delay);
}

void TdtpShapeHint::MouseMove(QPoint clientPoint, TdtpShape* bodyShape, int pause, int shortPause,
                              int hidePause)
{
    if (!bodyShape) {
        FShape = nullptr;
        Hide();
        return;
    }
    if (bodyShape == FShape)
        return;
    // Read before Start, which hides first and so frees both the window and the timer.
    const bool recent = FWindow || (FTimer && FTimer->Active());
    Start(clientPoint, bodyShape, recent ? shortPause : pause, hidePause);
}

void TdtpShapeHint::TimerFired()
{
    if (FWindow) {
        // The hide pause ran out. The timer is freed later: this runs inside its callback.
        FWindow.reset();
        FTimer->Stop();
        return;
    }
    auto window = std::make_unique<QLabel>(FText, nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setObjectName(QStringLiteral("ShapeHint"));
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(plat::Color32(TColor(kHintColor))));
    palette.setColor(QPalette::WindowText, Qt::black);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setMargin(2);
    window->setWordWrap(true);
    const QPoint at = FOwner.mapToGlobal(FPoint) + QPoint(0, kHintOffset);
    QScreen* screen = FOwner.screen();
    // At most half the screen's width: 960 pixels on a screen 1920 wide. Longer text wraps.
    const int maxWidth = screen ? screen->geometry().width() / 2 : 400;
    window->setMaximumWidth(std::max(1, maxWidth));
    window->adjustSize();
    window->move(at);
    window->show();
    FWindow = std::move(window);
    // A single-shot timer can be started again; this second run ends in the FWindow branch above.
    FTimer->Start(FHidePause);
}

// ---------------------------------------------------------------------------------------------
// The document's side

bool TdtpDocument::ShowHint() const
{
    return FView->ShowHint;
}

void TdtpDocument::SetShowHint(bool value)
{
    FView->ShowHint = value;
}

void TdtpDocument::StartShapeHint(QPoint clientPoint, TdtpShape* shape, int delay)
{
    FView->Hint.Start(clientPoint, shape, delay, FSettings.HintHidePause);
}

void TdtpDocument::HideHint()
{
    FView->Hint.Hide();
}

TdtpShape* TdtpDocument::HintedShape() const
{
    return FView->Hint.HintedShape();
}

QWidget* TdtpDocument::HintWindow() const
{
    return FView->Hint.Window();
}
