/*
 * Takes a colour from the screen under the cursor and hands it to the selected shapes or to the
 * page. Start takes the pointer and reads the sampling method; Tick, run by both timers, samples
 * and fills the sliders; a left or right press caught in eventFilter calls End, which builds a
 * colour from the sliders and sets it on a colour button, whose handler makes the real change.
 * FSampled is set at the first Start and stays set, so the magnifiers go on following the cursor
 * after a pick, while the sliders move only while FPicking is set.
 */
#include "app/main/tools/screen_picker.h"

#include "app/main/main_context.h"
#include "app/main/tools/tool_binding.h"
#include "app/services/routines/effect_routines.h"
#include "app/services/routines/effect_steps.h"
#include "app/services/routines/selection_routines.h"
#include "app/widgets/color_picker_button.h"
#include "app/widgets/track_bar.h"
#include "engine/document/dtp_document.h"
#include "engine/page/dtp_page.h"
#include "engine/shapes/dtp_polygon_shape.h"
#include "platform/registry_store.h"

#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

using namespace tools;

constexpr int kTickMs = 50;
constexpr int kMagnifierSize = 48;

// Per timer: its magnifier panel and paint box, and its three sliders.
struct TPickerBar {
    const char* Panel;
    const char* Box;
    const char* Sliders[3];
};

// Entry 0 belongs to timer 1 and target 1, entry 1 to timer 2 and target 2. Tick and End choose
// the entry by these numbers, so the order matters.
constexpr TPickerBar kBars[] = {
    {"MagPnl", "MagBox", {"TrackR", "TrackG", "TrackB"}},
    {"magPnl1", "magBox1", {"TrackR1", "TrackG1", "TrackB1"}},
};

// The window is kept in a QPointer, which turns null when the window is destroyed, so Release and
// Held then leave it alone. Held asks Qt who has the grab now, so it notices when another widget
// has taken it.
class TWidgetPointerGrab : public IPointerGrab {
public:
    void Grab(QWidget& window) override
    {
        FWindow = &window;
        window.grabMouse();
    }
    void Release() override
    {
        if (FWindow)
            FWindow->releaseMouse();
        FWindow = nullptr;
    }
    bool Held() const override { return FWindow && QWidget::mouseGrabber() == FWindow; }

private:
    QPointer<QWidget> FWindow;
};

// Side of the sampled square: methods 0, 1 and 2 give 1, 3 and 5 pixels. Any other registry value
// gives 0, for which Sampled answers black and PaintMagnifier draws nothing.
int SampleSize(int method)
{
    switch (method) {
    case 0:
        return 1;
    case 1:
        return 3;
    case 2:
        return 5;
    default:
        return 0;
    }
}

} // namespace

int ReadPickMethod()
{
    plat::RegistryStore registry(plat::RegistryHive::HKEY_CURRENT_USER);
    registry.OpenKey(QStringLiteral("Software\\RGB Colour Picker"), true);
    if (!registry.ValueExists(QStringLiteral("Method"))) {
        registry.WriteInteger(QStringLiteral("Method"), 0);
        return 0;
    }
    return registry.ReadInteger(QStringLiteral("Method"));
}

TScreenPicker::TScreenPicker(IMainContext& context)
    : QObject(context.MainWindow()), FContext(context), FSampler(plat::MakeScreenSampler()),
      FGrab(std::make_unique<TWidgetPointerGrab>())
{
    setObjectName(QStringLiteral("ScreenPicker"));
    FWindow = context.MainWindow();
    for (int i = 0; i < 2; ++i) {
        FTimers[i] = new QTimer(this);
        FTimers[i]->setObjectName(i == 0 ? QStringLiteral("PickTmr") : QStringLiteral("PickTmr2"));
        FTimers[i]->setInterval(kTickMs);
        connect(FTimers[i], &QTimer::timeout, this, [this, i] { Quietly([&] { Tick(i + 1); }); });
        // Both timers start here and are not stopped between picks; Tick returns early until the
        // first Start.
        FTimers[i]->start();
        FContext.Control<QWidget>(QString::fromLatin1(kBars[i].Box))->installEventFilter(this);
    }
    context.MainWindow()->installEventFilter(this);
    FPageColor = context.Control<QWidget>(QStringLiteral("cpbPicker1"));
    FPageColor->installEventFilter(this);
    OnClick(context, "bColorPicker", [this] { Start(1); });
    OnClick(context, "btncolPicker", [this] { Start(2); });
    OnColor(context, "cpbPicker", [this](TColor) { ColourForShapes(); });
    OnColor(context, "cpbPicker1", [&context](TColor color) {
        if (TdtpPage* page = context.Document().GetCurrentPage())
            page->SetPageColor(color);
    });
    ShowAvailability();
}

void TScreenPicker::ShowAvailability()
{
    const bool available = FSampler->Available();
    for (const char* name : {"bColorPicker", "btncolPicker"})
        FContext.Control<QWidget>(QString::fromLatin1(name))
            ->setToolTip(available ? QString()
                                   : tr("This display system does not let programs read the screen"));
    FContext.Control<QWidget>(QStringLiteral("bColorPicker"))->setEnabled(available);
    ShowPagePickAvailability();
}

void TScreenPicker::ShowPagePickAvailability()
{
    // A colour picked for a page that does not show its colour would change nothing visible.
    FContext.Control<QWidget>(QStringLiteral("btncolPicker"))
        ->setEnabled(FSampler->Available() && FPageColor->isEnabled());
}

TScreenPicker::~TScreenPicker()
{
    if (FPicking && FGrab)
        FGrab->Release();
}

void TScreenPicker::SetSampler(std::unique_ptr<plat::IScreenSampler> sampler)
{
    FSampler = std::move(sampler);
    ShowAvailability();
}

void TScreenPicker::SetPointerGrab(std::unique_ptr<IPointerGrab> grab)
{
    FGrab = std::move(grab);
}

QTimer* TScreenPicker::Timer(int which) const
{
    return FTimers[which == 2 ? 1 : 0];
}

void TScreenPicker::Start(int target)
{
    // btncolPicker stays enabled during a pick, so a second Start can arrive; it must not change
    // the target halfway.
    if (FPicking || !FSampler->Available())
        return;
    FPickTarget = target;
    FGrab->Grab(*FContext.MainWindow());
    FPicking = true;
    FContext.Control<QWidget>(QStringLiteral("bColorPicker"))->setEnabled(false);
    // The previous pick's sample goes.
    FPickSample = QImage();
    FSampled = true;
    // Read once per pick, so a changed setting counts from the next Start. FPickMethod keeps the
    // value for the ticks that go on after the pick.
    const int method = ReadPickMethod();
    const int size = SampleSize(method);
    if (size > 0) {
        // Sampled stores an image only if it has the same size as this one, so the buffer must
        // exist before the first tick. With an unknown method it stays null.
        FPickSample = QImage(size, size, QImage::Format_RGB32);
        FPickSample.fill(Qt::black);
    }
    FPickMethod = method;
}

QColor TScreenPicker::Sampled(int method, QPoint cursor)
{
    const int size = SampleSize(method);
    if (size == 0)
        return Qt::black;
    const QImage image = FSampler->Sample(cursor, size);
    // The loops below read size x size pixels, so a smaller image gives black instead.
    if (image.width() < size || image.height() < size)
        return Qt::black;
    int red = 0, green = 0, blue = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = image.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
        }
    // The mean is in whole numbers: nine pixels whose red adds up to 1000 give 1000 / 9 = 111. The
    // largest sum, 25 x 255 = 6375, fits an int easily.
    const int count = size * size;
    if (FPickSample.size() == image.size())
        FPickSample = image.convertToFormat(QImage::Format_RGB32);
    return QColor(red / count, green / count, blue / count);
}

void TScreenPicker::Tick(int timer)
{
    if (!FSampled || !FSampler->Available())
        return;
    if (FPicking && !FGrab->Held()) {
        // Something else took the pointer: no press will end this pick.
        End(false);
        return;
    }
    const TPickerBar& bar = kBars[timer == 2 ? 1 : 0];
    const QColor colour = Sampled(FPickMethod, FSampler->CursorPosition());
    // A single pixel also colours the panel's background; the mean of a larger square is not shown
    // there.
    if (FPickMethod == 0) {
        auto* panel = FContext.Control<QWidget>(QString::fromLatin1(bar.Panel));
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, colour);
        panel->setPalette(palette);
    }
    // The repaint arrives in eventFilter, which draws the new sample.
    FContext.Control<QWidget>(QString::fromLatin1(bar.Box))->update();
    if (!FPicking)
        return;
    const int parts[] = {colour.red(), colour.green(), colour.blue()};
    for (int i = 0; i < 3; ++i)
        SetPosition(FContext, bar.Sliders[i], parts[i]);
}

void TScreenPicker::End(bool take)
{
    if (!FPicking)
        return;
    // Cleared before the remaining steps, so that an End called from within them returns at once.
    FPicking = false;
    FGrab->Release();
    FContext.Control<QWidget>(QStringLiteral("bColorPicker"))->setEnabled(true);
    if (take && (FPickTarget == 1 || FPickTarget == 2)) {
        const TPickerBar& bar = kBars[FPickTarget - 1];
        // Red is the lowest byte, then green, then blue: sliders at 255, 128 and 0 give 255 + 128
        // x 256 + 0 = 33023.
        const TColor colour = Position(FContext, bar.Sliders[0]) | (Position(FContext, bar.Sliders[1]) << 8) |
                              (Position(FContext, bar.Sliders[2]) << 16);
        SetColor(FContext, FPickTarget == 1 ? "cpbPicker" : "cpbPicker1", colour);
    }
    // Runs from the event loop, after the current event has been handled. With the window as
    // context object, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, FContext.MainWindow(),
                       [window = FContext.MainWindow()] { window->activateWindow(); });
}

void TScreenPicker::ColourForShapes()
{
    // The first selected shape decides for the whole selection: a polygon sends the colour to the
    // fill, anything else to the solid colour.
    TdtpDocument& document = FContext.Document();
    const TColor colour = ColorOf(FContext, "cpbPicker");
    // A picked colour is an undo step of its own.
    if (dynamic_cast<TdtpPolygonShape*>(document.GetSelection(0))) {
        svc::SingleEffectStep(document, [&] { svc::SetSelectionFillColor(document, colour); });
        // Every fill swatch shows it; their own handlers would apply it once more.
        for (const char* name : {"CpbshapesFillColor", "CcbFillColor", "cpbAdvPolFillCol"})
            ShowColor(FContext, name, colour);
    } else {
        svc::SingleEffectStep(document, [&] { svc::SetSelectionSolidColor(document, colour); });
    }
}

void TScreenPicker::PaintMagnifier(QWidget& box)
{
    const int size = SampleSize(FPickMethod);
    if (size == 0 || FPickSample.width() != size)
        return;
    QPainter painter(&box);
    // The sample is stretched to 48 x 48, so one pixel of a 3 x 3 sample covers 16 x 16.
    painter.drawImage(QRect(0, 0, kMagnifierSize, kMagnifierSize), FPickSample);
}

bool TScreenPicker::eventFilter(QObject* watched, QEvent* event)
{
    // Whether the page can be picked for depends on this button being enabled. The event itself
    // still goes on to the button.
    if (watched == FPageColor) {
        if (event->type() == QEvent::EnabledChange)
            ShowPagePickAvailability();
        return false;
    }
    // The window's own pointer: events still arrive while the window is being destroyed.
    if (event->type() == QEvent::Paint && watched != FWindow) {
        // The filter sits on the window, the page colour button and the two magnifier boxes; the
        // first two are ruled out by now, so the cast holds. Returning true keeps the box's own
        // painting from running.
        Quietly([&] { PaintMagnifier(*static_cast<QWidget*>(watched)); });
        return true;
    }
    if (watched == FWindow && event->type() == QEvent::MouseButtonPress && FPicking) {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        // Other buttons pass through and leave the pick running. The press that ends it is
        // swallowed, so it does nothing else in the window.
        if (button == Qt::LeftButton || button == Qt::RightButton) {
            Quietly([&] { End(true); });
            return true;
        }
    }
    return false;
}
