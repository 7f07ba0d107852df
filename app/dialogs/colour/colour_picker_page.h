#pragma once
// The colour picker page: four palettes to pick from, RGB, HSL and hexadecimal entry, eight colour
// memory slots, the system colour dialog and "Select", which copies the colour as text. Every change
// of the current colour goes to PickedColor at once.
#include "platform/color.h"

#include <QWidget>
#include <array>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabWidget;
class TColorPanel;
class TMarker;
class TPictureBox;

class TSpectroscope : public QWidget {
    Q_OBJECT
public:
    explicit TSpectroscope(QWidget* parent = nullptr);
    ~TSpectroscope() override;

    // Shows the "Color" tab and makes the colour current (system colours resolved, 24 bits kept).
    void SetColor(TColor color);
    TColor CurrentColor() const { return FCurrentColor; }
    double Zoom() const { return FZoom; }
    QSize CustomPictureSize() const { return QSize(FPictureWidth, FPictureHeight); }

    // Channel texts: blue, green, red pairs of a six-digit "BBGGRR" text.
    void setRGBfromBGR(const QString& text);
    void UpdateAllColors();
    void UpdatePalettes();

    // Commands of the custom palette's menu.
    void OpenFileClick();
    void ZoomInClick();
    void ZoomOutClick();
    void OriginalSizeClick();
    void SelectClick();

    QTabWidget* Palettes;
    TPictureBox* ImgColorPalette;
    TPictureBox* ImgSatPalette;
    TPictureBox* ImgBrightPalette;
    QScrollArea* ScrollBox1;
    TPictureBox* ImgCustomPalette;
    TMarker* CursorColor;
    TMarker* CursorSat;
    TMarker* CursorBright;
    TMarker* CursorCustom;
    QLineEdit* EditR;
    QLineEdit* EditG;
    QLineEdit* EditB;
    QLineEdit* EditH;
    QLineEdit* EditS;
    QLineEdit* EditL;
    QLineEdit* EditHex;
    TColorPanel* ColorPanel;
    QPushButton* SelectButton;
    TColorPanel* ClipColorPanel;
    std::array<QPushButton*, 8> StackButtons;
    std::array<TColorPanel*, 8> StackPanels;
    std::array<QLabel*, 8> StackLabels;
    QMenu* CustomMenu;

signals:
    // "Select" closes the page and the dialog around it.
    void CloseRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    QWidget* BuildPaletteTabs();
    void BuildEntryFields();
    void BuildMemorySlots();

    void MakeCurrent(TColor color);
    void PaintSatPalette();
    void PaintBrightPalette();
    void PickAt(TPictureBox* picture, TMarker* marker, QPoint at);
    void PickCustomAt(QPoint at);
    void ApplyZoom();
    void CheckField(QLineEdit* edit, bool leaving);
    bool CheckNumberField(QLineEdit* edit, bool leaving);
    bool CheckHexField();
    void RefuseEntry(QLineEdit* edit, const QString& message, bool selectText);

    TColor FCurrentColor = 0;
    QString FRedText = QStringLiteral("00");
    QString FGreenText = QStringLiteral("00");
    QString FBlueText = QStringLiteral("00");
    double FH = 0, FS = 0, FL = 0;
    double FZoom = 1.0;
    int FPictureWidth = 0;
    int FPictureHeight = 0;
    bool FDragging = false;
    bool FChecking = false;
};
