#pragma once
// The colour tools' button: it shows SelectionColor and drops down a palette of common colours with
// one extra entry (CustomText) that opens the system colour dialog.
#include "platform/color.h"

#include <QAbstractButton>
#include <QFrame>
#include <QPointer>
#include <span>

class TColorPickerButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TColorPickerButton(QWidget* parent = nullptr);

    TColor SelectionColor() const { return FSelectionColor; }
    // A different colour repaints the button and fires OnChange; the colour it holds changes nothing.
    void SetSelectionColor(TColor color);
    const QString& CustomText() const { return FCustomText; }
    void SetCustomText(const QString& text) { FCustomText = text; }
    bool ShowSystemColors() const { return FShowSystemColors; }
    void SetShowSystemColors(bool show) { FShowSystemColors = show; }
    // Pixels between the palette's swatches.
    int PopupSpacing() const { return FPopupSpacing; }
    void SetPopupSpacing(int spacing) { FPopupSpacing = spacing; }

    // Opens the palette below the button (a click does the same); DropDownPalette is it while open.
    void DropDown();
    QFrame* DropDownPalette() const { return FPalette; }

    // The palette's colours, in rows of eight.
    static std::span<const TColor> CommonColors();
    static std::span<const TColor> SystemColors();

    QSize sizeHint() const override;

signals:
    void OnChange();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PickFromPalette(TColor color);
    void PickCustom();

    TColor FSelectionColor = plat::clBlack;
    QString FCustomText = QStringLiteral("Custom");
    bool FShowSystemColors = false;
    int FPopupSpacing = 8;
    QPointer<QFrame> FPalette;
};
