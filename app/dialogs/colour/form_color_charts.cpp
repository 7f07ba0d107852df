/*
 * Shows two colour charts as pictures on tabs and describes the pixel under the mouse. One helper
 * in the constructor builds both tabs, each with a picture box and a label, and wires the click. A
 * move over a picture reads the pixel's colour, finds its name, by colour on the first chart and
 * by cell position on the second, and puts the text from ColorText into the label below. A move
 * over the bare page reaches eventFilter, which empties that label. A click hands the pixel's
 * colour to SetPickedColor.
 */
#include "app/dialogs/colour/form_color_charts.h"

#include "app/dialogs/colour/colour_controls.h"
#include "app/services/colour/colour_conversions.h"
#include "app/services/colour/colour_pictures.h"
#include "app/services/colour/colour_tables.h"
#include "app/services/colour/picked_color.h"

#include <QEvent>
#include <QLabel>
#include <QTabWidget>

namespace {

constexpr QSize kGretagSize(467, 309);
constexpr QSize kNamedSize(466, 311);

QString Fixed(float value, int decimals)
{
    // The C library prints "nan" or "-nan" by the sign bit; the label has one text for it.
    return svc::IsNaN(value) ? QStringLiteral("NaN") : QString::asprintf("%.*f", decimals, double(value));
}

} // namespace

TFormColorCharts::TFormColorCharts(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormColorCharts"));
    setFont(ColourFormFont());
    setFixedSize(480, 358);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setGeometry(2, 2, 476, 354);

    // The label is returned through a reference to the member. The page has no parent until addTab
    // gives it to the tab control, which then owns it together with the box and label inside.
    auto addChart = [this](const QString& caption, const QString& name, QSize size, QImage picture,
                           const QString& labelName, QLabel*& label) {
        auto* page = new QWidget;
        // Without tracking, Qt reports moves only while a button is held, so hovering would not
        // reach the filter.
        page->setMouseTracking(true);
        page->installEventFilter(this);
        auto* image = new TPictureBox(page);
        image->setObjectName(name);
        // Box and picture share one size, so a mouse position is a pixel position without scaling.
        image->setGeometry(QRect(QPoint(0, 0), size));
        image->setMouseTracking(true);
        image->setCursor(EyedropCursor());
        image->SetPicture(std::move(picture));
        label = new QLabel(QStringLiteral("Color Name"), page);
        label->setObjectName(labelName);
        label->setGeometry(4, size.height() + 2, size.width() - 8, 16);
        PageControl->addTab(page, caption);
        connect(image, &TPictureBox::MouseDown, this, [image](QPoint at) {
            svc::SetPickedColor(svc::PictureColor(image->Picture(), at.x(), at.y()));
        });
        return image;
    };
    ImageGretag = addChart(QStringLiteral("Basic"), QStringLiteral("ImageGretag"), kGretagSize,
                           svc::CreateGretagPicture(kGretagSize.width(), kGretagSize.height()),
                           QStringLiteral("LabelGretagColor"), LabelGretagColor);
    ImageNetscape = addChart(QStringLiteral("Metalic  "), QStringLiteral("ImageNetscape"), kNamedSize,
                             svc::CreateNamedPicture(kNamedSize.width(), kNamedSize.height()),
                             QStringLiteral("LabelNetscapeColor"), LabelNetscapeColor);
    // Whole-pixel cells: 466 / 25 = 18 and 311 / 19 = 16, which leaves a strip at the right and
    // bottom outside the grid. NetscapeMouseMove divides by both, so they must be set before moves
    // arrive.
    FCellWidth = kNamedSize.width() / svc::kNamedColumns;
    FCellHeight = kNamedSize.height() / svc::kNamedRows;
    connect(ImageGretag, &TPictureBox::MouseMove, this, [this](QPoint at, bool) { GretagMouseMove(at); });
    connect(ImageNetscape, &TPictureBox::MouseMove, this, [this](QPoint at, bool) { NetscapeMouseMove(at); });
}

QString TFormColorCharts::ColorText(TColor color, const QString& name)
{
    // Red is the lowest byte: 0x0080FF gives r = 255, g = 128, b = 0.
    const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    float h, s, v;
    svc::RGBToHSV(r / 255.0f, g / 255.0f, b / 255.0f, h, s, v);
    return plat::ColorToString(color) + QStringLiteral("     RGB(%1, %2, %3)     ").arg(r).arg(g).arg(b) +
           QStringLiteral("HSV(%1, %2, %3)").arg(Fixed(h, 1), Fixed(s, 3), Fixed(v, 3)) +
           QStringLiteral("     ") + name;
}

void TFormColorCharts::GretagMouseMove(QPoint at)
{
    const TColor color = svc::PictureColor(ImageGretag->Picture(), at.x(), at.y());
    if (color == 0) {
        LabelGretagColor->clear();
        return;
    }
    // Stays when no patch has exactly this colour; otherwise the first match wins.
    QString name = QStringLiteral("Unknown Gretag Macbeth Color");
    for (const svc::TNamedColor& patch : svc::GretagMacbethColors())
        if (patch.Color == color) {
            name = patch.NameText();
            break;
        }
    LabelGretagColor->setText(ColorText(color, name));
}

void TFormColorCharts::NetscapeMouseMove(QPoint at)
{
    const TColor color = svc::PictureColor(ImageNetscape->Picture(), at.x(), at.y());
    // Division rounds toward zero, so x = -5 would also give column 0; that is why inGrid tests
    // the raw position too. With 18 x 16 cells, (40, 20) is column 2, row 1, entry 27.
    const int column = at.x() / FCellWidth, row = at.y() / FCellHeight;
    const auto entries = svc::NamedColors();
    const int entry = row * svc::kNamedColumns + column;
    // Beyond the 25th column or the 19th row lies no cell.
    const bool inGrid = at.x() >= 0 && at.y() >= 0 && column < svc::kNamedColumns && row < svc::kNamedRows;
    // The grid has more cells than there are names, so the last cells fail the size test and get
    // an empty name.
    const QString name = inGrid && entry < int(entries.size()) ? entries[entry].NameText() : QString();
    // Black elsewhere than the first cell is the grid's lines.
    if (color == 0 && !(inGrid && entry == 0)) {
        LabelNetscapeColor->clear();
        return;
    }
    LabelNetscapeColor->setText(ColorText(color, name));
}

bool TFormColorCharts::eventFilter(QObject* watched, QEvent* event)
{
    // The type test must come first: pages already send other events while the constructor runs,
    // before the image pointers are set.
    if (event->type() == QEvent::MouseMove) {
        if (watched == ImageGretag->parent())
            LabelGretagColor->clear();
        else if (watched == ImageNetscape->parent())
            LabelNetscapeColor->clear();
    }
    return QWidget::eventFilter(watched, event);
}
