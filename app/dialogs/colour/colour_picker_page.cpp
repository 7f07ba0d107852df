/*
 * Lets the user pick a colour from pictures, number fields, a hex field or stored swatches, and
 * keeps all of these showing the same colour. Every source first becomes three hexadecimal channel
 * texts; UpdateAllColors() then derives the current colour, the fields and the panel from them and
 * publishes the result as the application's picked colour. Repainting the two gradients is a
 * separate step, UpdatePalettes(), which picking from a picture leaves out. Typed entries arrive
 * through the event filter and are validated by CheckField() before they touch the channel texts.
 */
#include "app/dialogs/colour/colour_picker_page.h"

#include "app/dialogs/colour/colour_controls.h"
#include "app/services/colour/colour_conversions.h"
#include "app/services/colour/colour_pictures.h"
#include "app/services/colour/picked_color.h"
#include "app/services/outside_world.h"
#include "engine/raster/dtp_image_filer.h"
#include "platform/bitmap32.h"
#include "platform/exception.h"
#include "platform/numtext.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kSpectrumWidth = 326;
constexpr int kSpectrumHeight = 328;
constexpr int kGradientSize = 256;
// Centres the 5 x 5 marker on a gradient of 256 pixels: its middle lies 2 pixels in, at 126 + 2 =
// 128.
constexpr int kMarkerAt = 126;

const QString kChannelMessage =
    QStringLiteral("Invalid numeric entry.%1 An integer between 0 and 255 is required.");
const QString kHueMessage =
    QStringLiteral("Invalid numeric entry.%1 An integer between 0 and 99 is required.");
const QString kPercentMessage =
    QStringLiteral("Invalid numeric entry.%1 An integer between 0 and 100 is required.");
const QString kHexMessage =
    QStringLiteral("Invalid hexadecimal entry.%1 The correct format is #999999, $999999 or 999999.");

const QImage& SpectrumPicture()
{
    // Made once and kept for the life of the program, since the spectrum does not depend on the
    // current colour.
    static const QImage picture = svc::CreateSpectrumPicture(kSpectrumWidth, kSpectrumHeight);
    return picture;
}

QString Hex2(int value)
{
    // Always two digits, so that the texts can be joined: 5 gives "05" and 300 is held to "FF".
    return QString::number(std::clamp(value, 0, 255), 16).toUpper().rightJustified(2, u'0');
}

// A channel text's value; empty or unreadable texts count as 0.
int HexValue(const QString& text)
{
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    return ok ? int(value) : 0;
}

// The value of a field of digits only; -1 for anything else. Leading zeros are allowed.
int DigitsValue(const QString& text)
{
    // Signs, spaces and decimal points are refused here, although toInt() would accept some of
    // them.
    if (text.isEmpty() ||
        !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
        return -1;
    QString digits = text;
    while (digits.size() > 1 && digits.startsWith('0'))
        digits.remove(0, 1);
    // toInt() returns 0 for a number that does not fit, which would pass as a valid entry. After
    // stripping zeros, "007" gives 7 and "12345" gives -1.
    return digits.size() > 4 ? -1 : digits.toInt();
}

QLineEdit* NewEdit(QWidget* parent, const QString& name, QRect geometry)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    return edit;
}

QLabel* NewLabel(QWidget* parent, const QString& text, QRect geometry, Qt::Alignment align = Qt::AlignVCenter)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(align);
    return label;
}

} // namespace

TSpectroscope::TSpectroscope(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Spectroscope"));
    setFont(ColourFormFont());
    setFixedSize(480, 358);
    // The widgets must exist before SetColor(), which writes to the fields, the panel and both
    // gradients.
    BuildForm();
    // Zoom 1.0 and channel texts "00" come with the members.
    SetColor(svc::PickedColor());
}

TSpectroscope::~TSpectroscope() = default;

void TSpectroscope::BuildForm()
{
    BuildPaletteTabs();
    BuildEntryFields();
    BuildMemorySlots();
}

QWidget* TSpectroscope::BuildPaletteTabs()
{
    Palettes = new QTabWidget(this);
    Palettes->setObjectName(QStringLiteral("Palettes"));
    Palettes->setGeometry(4, 1, 334, 356);
    Palettes->setDocumentMode(false);

    // The marker parameter is a reference to the member pointer. It has to be assigned before
    // ConnectDragPick(), because the handler copies the pointer at that moment.
    auto addPictureTab = [this](const QString& caption, const QString& name, QSize size, TMarker*& marker,
                                const QString& markerName) {
        auto* page = new QWidget;
        auto* picture = new TPictureBox(page);
        picture->setObjectName(name);
        // The widget gets the picture's own size, which lets PickAt() use mouse positions directly
        // as pixel positions. The smaller gradients are centred: (326 - 256) / 2 = 35 from the
        // left.
        picture->resize(size);
        picture->move((kSpectrumWidth - size.width()) / 2, (kSpectrumHeight - size.height()) / 2);
        picture->setCursor(EyedropCursor());
        marker = new TMarker(picture);
        marker->setObjectName(markerName);
        marker->move(kMarkerAt, kMarkerAt);
        Palettes->addTab(page, caption);
        // One FDragging flag serves all four pictures, as a single mouse can drag on only one of
        // them at a time.
        ConnectDragPick(picture, this, FDragging,
                        [this, picture, marker](QPoint at) { PickAt(picture, marker, at); });
        return picture;
    };
    ImgColorPalette =
        addPictureTab(QStringLiteral("Color"), QStringLiteral("ImgColorPalette"),
                      QSize(kSpectrumWidth, kSpectrumHeight), CursorColor, QStringLiteral("CursorColor"));
    ImgColorPalette->SetPicture(SpectrumPicture());
    ImgSatPalette =
        addPictureTab(QStringLiteral("Saturation"), QStringLiteral("ImgSatPalette"),
                      QSize(kGradientSize, kGradientSize), CursorSat, QStringLiteral("CursorSat"));
    ImgSatPalette->SetPicture(svc::NewPicture(kGradientSize, kGradientSize));
    ImgBrightPalette =
        addPictureTab(QStringLiteral("Brightness"), QStringLiteral("ImgBrightPalette"),
                      QSize(kGradientSize, kGradientSize), CursorBright, QStringLiteral("CursorBright"));
    ImgBrightPalette->SetPicture(svc::NewPicture(kGradientSize, kGradientSize));

    auto* customPage = new QWidget;
    ScrollBox1 = new QScrollArea(customPage);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setGeometry(0, 0, kSpectrumWidth, kSpectrumHeight - 18);
    ScrollBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Mouse presses that reach the viewport go through eventFilter().
    ScrollBox1->viewport()->installEventFilter(this);
    ImgCustomPalette = new TPictureBox;
    ImgCustomPalette->setObjectName(QStringLiteral("ImgCustomPalette"));
    ImgCustomPalette->setCursor(EyedropCursor());
    // Has no size until a file is opened. The scroll area keeps whatever size ApplyZoom() gives
    // the widget, because it is not set to resize its content.
    ImgCustomPalette->resize(0, 0);
    ScrollBox1->setWidget(ImgCustomPalette);
    CursorCustom = new TMarker(ImgCustomPalette);
    CursorCustom->setObjectName(QStringLiteral("CursorCustom"));
    NewLabel(customPage, QStringLiteral("Right click to display the menu"),
             QRect(4, kSpectrumHeight - 17, kSpectrumWidth - 8, 15));
    Palettes->addTab(customPage, QStringLiteral("Custom Palette"));
    ConnectDragPick(ImgCustomPalette, this, FDragging, [this](QPoint at) { PickCustomAt(at); });

    CustomMenu = new QMenu(this);
    CustomMenu->setObjectName(QStringLiteral("CustomMenu"));
    CustomMenu->addAction(QStringLiteral("Open File"), this, &TSpectroscope::OpenFileClick);
    CustomMenu->addSeparator();
    CustomMenu->addAction(QStringLiteral("Zoom Out"), this, &TSpectroscope::ZoomOutClick);
    CustomMenu->addAction(QStringLiteral("Zoom In"), this, &TSpectroscope::ZoomInClick);
    CustomMenu->addAction(QStringLiteral("Original Size"), this, &TSpectroscope::OriginalSizeClick);
    connect(ScrollBox1, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { CustomMenu->popup(ScrollBox1->mapToGlobal(at)); });

    // The numbers follow the order in which the tabs were added: 1 is saturation, 2 is brightness.
    // SetColor() and OpenFileClick() rely on the same order with 0 and 3. Repainting on arrival is
    // needed because a pick from a picture changes the colour without refreshing the gradients.
    connect(Palettes, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1)
            PaintSatPalette();
        else if (index == 2)
            PaintBrightPalette();
    });
    return Palettes;
}

void TSpectroscope::BuildEntryFields()
{
    constexpr int x = 344, w = 132;
    ColorPanel = new TColorPanel(this);
    ColorPanel->setObjectName(QStringLiteral("ColorPanel"));
    ColorPanel->setGeometry(x, 24, w, 40);
    ColorPanel->setToolTip(QStringLiteral("Click to open the color dialog"));
    connect(ColorPanel, &TColorPanel::Click, this, [this] {
        if (!svc::Services().Colors)
            return;
        // No value means the dialog was left without a choice, and the colour stays.
        if (const std::optional<TColor> chosen = svc::Services().Colors->Choose(FCurrentColor)) {
            MakeCurrent(*chosen);
            UpdatePalettes();
        }
    });

    // The edit entries are references to the member pointers, so the loop below fills the members
    // themselves. Column and row place the field: EditL, in column 1 and row 2, has its caption at
    // 344 + 70 = 414 and 72 + 50 = 122.
    const struct {
        QLineEdit*& edit;
        const char* caption;
        const char* name;
        int column, row;
    } fields[] = {
        {EditR, "R:", "EditR", 0, 0}, {EditG, "G:", "EditG", 0, 1}, {EditB, "B:", "EditB", 0, 2},
        {EditH, "H:", "EditH", 1, 0}, {EditS, "S:", "EditS", 1, 1}, {EditL, "L:", "EditL", 1, 2},
    };
    for (const auto& f : fields) {
        const int left = x + f.column * 70, top = 72 + f.row * 25;
        NewLabel(this, QString::fromLatin1(f.caption), QRect(left, top, 16, 22));
        f.edit = NewEdit(this, QString::fromLatin1(f.name), QRect(left + 18, top, 42, 22));
        // The filter supplies the Enter and focus-out events that start validation; without it a
        // typed value would never be applied.
        f.edit->installEventFilter(this);
    }
    NewLabel(this, QStringLiteral("Hex:"), QRect(x, 149, 30, 22));
    EditHex = NewEdit(this, QStringLiteral("EditHex"), QRect(x + 32, 149, w - 32, 22));
    EditHex->installEventFilter(this);

    SelectButton = new QPushButton(QStringLiteral("Select"), this);
    SelectButton->setObjectName(QStringLiteral("SelectButton"));
    SelectButton->setGeometry(x, 177, 74, 24);
    connect(SelectButton, &QPushButton::clicked, this, &TSpectroscope::SelectClick);
    ClipColorPanel = new TColorPanel(this);
    ClipColorPanel->setObjectName(QStringLiteral("ClipColorPanel"));
    ClipColorPanel->setGeometry(x + 80, 177, w - 80, 24);
    // Makes the colour stored by the last Select current again.
    connect(ClipColorPanel, &TColorPanel::Click, this, [this] {
        MakeCurrent(ClipColorPanel->Color());
        UpdatePalettes();
    });
}

void TSpectroscope::BuildMemorySlots()
{
    constexpr int x = 344;
    for (int i = 0; i < 8; ++i) {
        const int top = 208 + i * 19;
        auto* button = new QPushButton(QStringLiteral("Custom"), this);
        button->setObjectName(QStringLiteral("StackButton%1").arg(i + 1));
        button->setGeometry(x, top, 52, 18);
        auto* swatch = new TColorPanel(this);
        swatch->setObjectName(QStringLiteral("StackPanel%1").arg(i + 1));
        swatch->setGeometry(x + 56, top, 17, 17);
        // Colour 0 is black and matches the label's initial "#000000".
        swatch->SetColor(0);
        auto* label = NewLabel(this, QStringLiteral("#000000"), QRect(x + 77, top, 58, 18));
        label->setObjectName(QStringLiteral("StackLabel%1").arg(i + 1));
        StackButtons[i] = button;
        StackPanels[i] = swatch;
        StackLabels[i] = label;
        // The button stores the current colour in its row and the swatch brings it back. The
        // handlers capture this row's own widgets by value, since the loop variables are gone when
        // they run.
        connect(button, &QPushButton::clicked, this, [this, swatch, label] {
            swatch->SetColor(FCurrentColor);
            label->setText("#" + FRedText + FGreenText + FBlueText);
        });
        connect(swatch, &TColorPanel::Click, this, [this, swatch] {
            MakeCurrent(swatch->Color());
            UpdatePalettes();
        });
    }
}

void TSpectroscope::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each showing starts from the application's picked colour, which may have changed while the
    // page was hidden, and returns to the first tab.
    SetColor(svc::PickedColor());
}

void TSpectroscope::SetColor(TColor color)
{
    Palettes->setCurrentIndex(0);
    // Masking to 24 bits guarantees that the text has exactly six digits, as setRGBfromBGR() cuts
    // it at fixed positions.
    const TColor rgb = plat::ColorToRGB(color) & 0xFFFFFF;
    setRGBfromBGR(QString::number(rgb, 16).toUpper().rightJustified(6, u'0'));
    UpdateAllColors();
    UpdatePalettes();
}

void TSpectroscope::setRGBfromBGR(const QString& text)
{
    // A TColor written in hexadecimal has blue first: 0x0080FF is "0080FF", so blue is "00", green
    // "80" and red "FF".
    FBlueText = text.mid(0, 2);
    FGreenText = text.mid(2, 2);
    FRedText = text.mid(4, 2);
}

// A colour from a palette, a panel or the colour dialog becomes current through its channel texts.
void TSpectroscope::MakeCurrent(TColor color)
{
    // Does not repaint the gradients. Callers outside a picture do that themselves; PickAt() must
    // not, or the gradient would change under the mouse during a drag.
    const TColor rgb = plat::ColorToRGB(color);
    FRedText = Hex2(rgb & 0xFF);
    FGreenText = Hex2((rgb >> 8) & 0xFF);
    FBlueText = Hex2((rgb >> 16) & 0xFF);
    UpdateAllColors();
}

// The channel texts must be set before this call, since everything else is derived from them.
// Writing to the fields starts no validation, as that reacts to keys and focus and not to text
// changes.
void TSpectroscope::UpdateAllColors()
{
    EditHex->setText("#" + FRedText + FGreenText + FBlueText);
    EditR->setText(QString::number(HexValue(FRedText)));
    EditG->setText(QString::number(HexValue(FGreenText)));
    EditB->setText(QString::number(HexValue(FBlueText)));
    // Joined with blue first to match TColor's byte order. A short hex entry still works, because
    // its missing digits are then leading ones: "#123" has red "12", green "3" and an empty blue,
    // which join to "312".
    FCurrentColor = TColor(HexValue(FBlueText + FGreenText + FRedText) & 0xFFFFFF);
    svc::RGBToHSL(FCurrentColor, FH, FS, FL);
    // The three fractions are shown as whole hundredths, so 0.5 appears as 50.
    EditH->setText(QString::number(plat::RoundInt(FH * 100)));
    EditS->setText(QString::number(plat::RoundInt(FS * 100)));
    EditL->setText(QString::number(plat::RoundInt(FL * 100)));
    ColorPanel->SetColor(FCurrentColor);
    svc::SetPickedColor(FCurrentColor);
}

void TSpectroscope::PaintSatPalette()
{
    // Hue and lightness stay fixed while saturation goes from 1 through the current colour to 0.
    // The fractions are computed afresh here, at full precision and not from the rounded fields.
    svc::RGBToHSL(FCurrentColor, FH, FS, FL);
    svc::GradFill3Colors(svc::HSLToRGB(FH, 1, FL), FCurrentColor, svc::HSLToRGB(FH, 0, FL),
                         ImgSatPalette->Picture());
    // The gradient is drawn straight into the box's image, bypassing SetPicture(), so the repaint
    // has to be requested here.
    ImgSatPalette->update();
    CursorSat->move(kMarkerAt, kMarkerAt);
}

void TSpectroscope::PaintBrightPalette()
{
    // Runs from white through the current colour to black. As in the saturation gradient, the
    // marker goes back to the middle, where the current colour lies.
    svc::GradFill3Colors(plat::clWhite, FCurrentColor, plat::clBlack, ImgBrightPalette->Picture());
    ImgBrightPalette->update();
    CursorBright->move(kMarkerAt, kMarkerAt);
}

void TSpectroscope::UpdatePalettes()
{
    PaintSatPalette();
    PaintBrightPalette();
}

void TSpectroscope::PickAt(TPictureBox* picture, TMarker* marker, QPoint at)
{
    const QImage& image = picture->Picture();
    // An empty image has width 0, and the clamp below would get an upper bound of -1.
    if (image.isNull())
        return;
    // Read from the picture itself, in its own pixels; a drag beyond its edge keeps the edge's colour.
    const int x = std::clamp(at.x(), 0, image.width() - 1), y = std::clamp(at.y(), 0, image.height() - 1);
    // Shifts by 2 so that the marker's middle lies on the mouse position. It is not clamped and
    // may leave the picture while the colour still comes from the edge.
    marker->move(at.x() - 2, at.y() - 2);
    MakeCurrent(svc::PictureColor(image, x, y));
}

void TSpectroscope::PickCustomAt(QPoint at)
{
    const QImage& image = ImgCustomPalette->Picture();
    if (image.isNull())
        return;
    // Mouse positions are in zoomed pixels: at zoom 2.0, position 100 reads column 50. In a
    // picture 100 wide, position 199 rounds to 100 and is held to 99.
    const int x = std::clamp(plat::RoundInt(at.x() / FZoom), 0, image.width() - 1);
    const int y = std::clamp(plat::RoundInt(at.y() / FZoom), 0, image.height() - 1);
    // The marker is a child of the zoomed widget, so it takes the unscaled position.
    CursorCustom->move(at.x() - 2, at.y() - 2);
    MakeCurrent(svc::PictureColor(image, x, y));
}

void TSpectroscope::OpenFileClick()
{
    const QString file =
        svc::Services().Files->OpenFile(QString(), QString(), QStringLiteral("Bitmap (*.bmp)|*.bmp"));
    if (file.isEmpty())
        return;
    TBitmap32 bitmap;
    // The picture, its size and the zoom are replaced only after loading has succeeded, so a file
    // that raises leaves the former palette usable.
    try {
        TdtpImageFiler filer;
        filer.SetFormat(QStringLiteral(".bmp"));
        filer.SetFileName(file);
        filer.LoadBitmap(&bitmap);
    } catch (const Exception& e) {
        svc::MessageBox(svc::TMsgKind::Error, e.Message());
        return;
    }
    ImgCustomPalette->SetPicture(bitmap.OpaqueImage(bitmap.BoundsRect()));
    // The natural size is kept apart from the widget's size, and each zoom step is computed from
    // it, so rounding does not build up.
    FPictureWidth = bitmap.Width();
    FPictureHeight = bitmap.Height();
    FZoom = 1.0;
    ApplyZoom();
    Palettes->setCurrentIndex(3);
    // Prevents later mouse moves from picking colours without a new press.
    FDragging = false;
}

// Changes the widget's size only. The image keeps its own pixels, and the picture box stretches it
// while painting.
void TSpectroscope::ApplyZoom()
{
    auto zoomed = [this](int natural) {
        // The limit is applied in 64 bits, before the cast to int; QWIDGETSIZE_MAX is the largest
        // size Qt gives a widget.
        return std::min<std::int64_t>(plat::Round(natural * FZoom), QWIDGETSIZE_MAX);
    };
    ImgCustomPalette->resize(int(zoomed(FPictureWidth)), int(zoomed(FPictureHeight)));
}

void TSpectroscope::ZoomInClick()
{
    FZoom += 0.25;
    ApplyZoom();
}

void TSpectroscope::ZoomOutClick()
{
    // The smallest zoom is 0.25: from 0.5 one more step is allowed, from 0.25 none. PickCustomAt()
    // divides by the zoom, so it must never reach 0.
    if (FZoom >= 0.5)
        FZoom -= 0.25;
    ApplyZoom();
}

void TSpectroscope::OriginalSizeClick()
{
    FZoom = 1.0;
    ApplyZoom();
    ScrollBox1->horizontalScrollBar()->setValue(0);
    ScrollBox1->verticalScrollBar()->setValue(0);
}

void TSpectroscope::SelectClick()
{
    ClipColorPanel->SetColor(FCurrentColor);
    // copy() takes only selected text, hence the selection first. The clipboard receives the hex
    // text with its "#".
    EditHex->selectAll();
    EditHex->copy();
    svc::SetPickedColor(FCurrentColor);
    // The page hides itself first and then signals, leaving it to the receiver to close whatever
    // contains it.
    hide();
    emit CloseRequested();
}

bool TSpectroscope::eventFilter(QObject* watched, QEvent* event)
{
    // Publishes the current colour again and returns false, so the scroll area still handles the
    // press.
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::MouseButtonPress) {
        svc::SetPickedColor(FCurrentColor);
        return false;
    }
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::FocusOut) {
        // Leaving the field, not the window. The check runs once the field has lost the focus, so that
        // a refused text selected again stays selected.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A menu or a switch to another application also takes the focus away, but the user has
        // not finished with the field then. FChecking keeps out the focus loss that the error box
        // causes.
        if (!FChecking && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QMetaObject::invokeMethod(
                this,
                [this, field = QPointer<QLineEdit>(edit)] {
                    if (field)
                        CheckField(field, true);
                },
                Qt::QueuedConnection);
    } else if (edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter validates at once, with the focus still in the field. The key is then passed on as
        // usual.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            CheckField(edit, false);
    }
    return QWidget::eventFilter(watched, event);
}

void TSpectroscope::CheckField(QLineEdit* edit, bool leaving)
{
    // The error box takes the focus, which would run the check of the field again.
    if (FChecking)
        return;
    // Restores the flag on every way out, including an exception, so that validation cannot stay
    // switched off.
    const QScopedValueRollback checking(FChecking, true);
    const bool valid = edit == EditHex ? CheckHexField() : CheckNumberField(edit, leaving);
    // A refused entry leaves the current colour as it was, so there is nothing to repaint.
    if (valid)
        UpdatePalettes();
}

void TSpectroscope::RefuseEntry(QLineEdit* edit, const QString& message, bool selectText)
{
    // The messages contain %1 at the place of the line break. The focus is set once the box has
    // closed, and the selection follows it.
    svc::MessageBox(svc::TMsgKind::Error, message.arg(QLatin1Char('\n')), svc::TMsgButtons::Ok);
    edit->setFocus();
    if (selectText)
        edit->selectAll();
}

bool TSpectroscope::CheckNumberField(QLineEdit* edit, bool leaving)
{
    const bool channel = edit == EditR || edit == EditG || edit == EditB;
    const int max = channel ? 255 : edit == EditH ? 99 : 100;
    // An emptied field counts as 0 and shows it, so it is not refused.
    if (edit->text().isEmpty())
        edit->setText(QStringLiteral("0"));
    const int value = DigitsValue(edit->text());
    if (value < 0 || value > max) {
        const QString& message = channel ? kChannelMessage : edit == EditH ? kHueMessage : kPercentMessage;
        // The refused text is selected for retyping, except in the red field when it is being
        // left.
        RefuseEntry(edit, message, !(edit == EditR && leaving));
        return false;
    }
    // The other fields hold what the page wrote there unless the user is editing them too.
    auto fieldValue = [](QLineEdit* field, int limit) {
        // An unreadable neighbour gives -1 and is taken as 0; one above its limit is held to it.
        // Only the field under check can cause a refusal.
        return std::clamp(DigitsValue(field->text()), 0, limit);
    };
    if (channel) {
        FRedText = Hex2(fieldValue(EditR, 255));
        FGreenText = Hex2(fieldValue(EditG, 255));
        FBlueText = Hex2(fieldValue(EditB, 255));
        UpdateAllColors();
    } else {
        // The typed hundredths pass through 8-bit channels, and the fields are then rewritten from
        // the result, so they can come back changed. With saturation 0 the colour is a grey, which
        // has no hue to return.
        MakeCurrent(svc::HSLToRGB(fieldValue(EditH, 99) / 100.0, fieldValue(EditS, 100) / 100.0,
                                  fieldValue(EditL, 100) / 100.0));
    }
    return true;
}

bool TSpectroscope::CheckHexField()
{
    if (EditHex->text().isEmpty()) {
        // Undo brings back the text the user has just deleted. If that yields nothing, the current
        // channel texts are shown instead.
        EditHex->undo();
        if (EditHex->text().isEmpty())
            EditHex->setText("#" + FRedText + FGreenText + FBlueText);
    }
    QString text = EditHex->text();
    // Brings the accepted spellings to one form: "$12ab34" and "12ab34" both become "#12AB34".
    if (text.startsWith('$'))
        text[0] = '#';
    if (!text.startsWith('#'))
        text.prepend('#');
    text = text.toUpper();
    // "#" only leads: "#12#4" is no colour.
    const bool valid = text.size() < 8 && std::all_of(text.begin() + 1, text.end(), [](QChar c) {
                           return QStringLiteral("0123456789ABCDEF").contains(c);
                       });
    if (!valid) {
        RefuseEntry(EditHex, kHexMessage, true);
        return false;
    }
    // mid() past the end gives an empty text, which counts as 0: "#12" means red 18, green 0, blue
    // 0.
    FRedText = text.mid(1, 2);
    FGreenText = text.mid(3, 2);
    FBlueText = text.mid(5, 2);
    UpdateAllColors();
    return true;
}
