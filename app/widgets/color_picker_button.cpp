/*
 * Shows the selected colour on a button and lets the user replace it from a popup. A click builds
 * a new palette each time, so a changed custom text, spacing or system colour setting shows at the
 * next opening. A swatch and the custom entry both close the palette and end in SetSelectionColor,
 * which stores the colour, repaints and signals. FPalette is a guarded pointer: it turns null by
 * itself once the closed palette is deleted.
 */
#include "app/widgets/color_picker_button.h"

#include "app/services/outside_world.h"

#include <QFrame>
#include <QGridLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr int kSwatchSize = 16;
constexpr int kColumns = 8;

// Forty common colours (0x00BBGGRR), dark to light down the rows.
constexpr TColor kCommonColors[] = {
    0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333, //
    0x000080, 0x0066FF, 0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080, //
    0x0000FF, 0x0099FF, 0x00CC99, 0x669933, 0xCCCC33, 0xFF6633, 0x800080, 0x969696, //
    0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00, 0x663399, 0xC0C0C0, //
    0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF, //
};

constexpr TColor kSystemColors[] = {
    plat::clBtnFace,    TColor(0x80000010u), TColor(0x80000014u), plat::clWindow,
    plat::clWindowText, plat::clHighlight,   TColor(0x80000018u), TColor(0x80000011u),
};

// After ColorToRGB red sits in the low byte: 0x003399 gives red 0x99, green 0x33 and blue 0.
QColor ToQColor(TColor color)
{
    const TColor rgb = plat::ColorToRGB(color);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

void PaintSwatch(QPainter& painter, const QRect& rect, TColor color)
{
    painter.fillRect(rect, ToQColor(color));
    painter.setPen(QColor(0x60, 0x60, 0x60));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so it is drawn
    // one smaller to stay inside.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

// One palette cell. It paints its colour and reports clicks; DropDown ties the click to the
// colour.
class TSwatch : public QAbstractButton {
public:
    TSwatch(TColor color, QWidget* parent) : QAbstractButton(parent), FColor(color)
    {
        setFixedSize(kSwatchSize, kSwatchSize);
        setToolTip(plat::ColorToString(color));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintSwatch(painter, rect(), FColor);
        if (underMouse()) {
            painter.setPen(palette().color(QPalette::Highlight));
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    TColor FColor;
};

} // namespace

TColorPickerButton::TColorPickerButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, &TColorPickerButton::DropDown);
}

std::span<const TColor> TColorPickerButton::CommonColors()
{
    return kCommonColors;
}

std::span<const TColor> TColorPickerButton::SystemColors()
{
    return kSystemColors;
}

void TColorPickerButton::SetSelectionColor(TColor color)
{
    if (color == FSelectionColor)
        return;
    // Stored before the signal, so a slot that reads SelectionColor gets the new value.
    FSelectionColor = color;
    update();
    emit OnChange();
}

QSize TColorPickerButton::sizeHint() const
{
    return QSize(48, 24);
}

void TColorPickerButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    if (isDown() || FPalette)
        option.state |= QStyle::State_Sunken;
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    constexpr int arrowWidth = 12;
    // At the 48 x 24 size hint the swatch is 28 x 16 and the arrow takes x 34 to 43, leaving 4
    // pixels at the right.
    const QRect content = rect().adjusted(4, 4, -4 - arrowWidth, -4);
    PaintSwatch(painter, content, FSelectionColor);

    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(content.right() + 3, content.top(), arrowWidth - 2, content.height());
    painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}

void TColorPickerButton::DropDown()
{
    // Closing only schedules the deletion. FPalette is pointed at the new frame below, so the old
    // one's later deletion does not clear it.
    if (FPalette)
        FPalette->close();
    auto* palette = new QFrame(this, Qt::Popup);
    palette->setObjectName(QStringLiteral("ColorPalette"));
    palette->setAttribute(Qt::WA_DeleteOnClose);
    palette->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(palette);
    grid->setSpacing(FPopupSpacing);
    grid->setContentsMargins(FPopupSpacing, FPopupSpacing, FPopupSpacing, FPopupSpacing);

    int index = 0;
    auto addSwatches = [&](std::span<const TColor> colors) {
        for (TColor color : colors) {
            auto* swatch = new TSwatch(color, palette);
            swatch->setObjectName(QStringLiteral("Swatch%1").arg(index));
            connect(swatch, &QAbstractButton::clicked, this, [this, color] { PickFromPalette(color); });
            grid->addWidget(swatch, index / kColumns, index % kColumns);
            ++index;
        }
    };
    // The index runs on across both calls: 40 common colours fill rows 0 to 4, the system colours
    // follow in row 5.
    addSwatches(kCommonColors);
    if (FShowSystemColors)
        addSwatches(kSystemColors);

    auto* custom = new QPushButton(FCustomText, palette);
    custom->setObjectName(QStringLiteral("CustomColor"));
    connect(custom, &QPushButton::clicked, this, &TColorPickerButton::PickCustom);
    // Rounds up to the first free row: 40 swatches give 47 / 8 = 5, 48 give 55 / 8 = 6.
    grid->addWidget(custom, (index + kColumns - 1) / kColumns, 0, 1, kColumns);

    FPalette = palette;
    palette->adjustSize();
    palette->move(mapToGlobal(QPoint(0, height())));
    palette->show();
    update();
}

void TColorPickerButton::PickFromPalette(TColor color)
{
    // The clicked swatch belongs to the palette and outlives this call, because WA_DeleteOnClose
    // deletes through the event loop.
    if (FPalette)
        FPalette->close();
    SetSelectionColor(color);
}

void TColorPickerButton::PickCustom()
{
    if (FPalette)
        FPalette->close();
    const auto& colors = svc::Services().Colors;
    if (!colors)
        return;
    // An empty result keeps the present colour.
    if (const std::optional<TColor> chosen = colors->Choose(FSelectionColor))
        SetSelectionColor(*chosen);
}
