#pragma once
// The canvas size controls the New dialog and the Canvas Setup page share: a preset paper, width and
// height in one of four units, a resolution and the orientation, with a reference size that unit
// changes start from (so that going back and forth does not pile up rounding).
#include <QObject>
#include <QString>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

// Width and height in one unit.
struct TCanvasExtent {
    double Width = 0;
    double Height = 0;
};

// The size in toUnit ("Pixels", "Inches", "Cm", "Mm", exact names) at dpi dots per inch; nothing when a
// unit is unknown, the conversion would divide by a resolution of 0 or a result is not finite.
std::optional<TCanvasExtent> ConvertCanvasSize(const QString& fromUnit, const QString& toUnit,
                                               TCanvasExtent size, double dpi);

// The number of a box: raises on text that is not a finite number, as the handlers' conversions do.
double NumberOfText(const QString& text);

class TCanvasSize : public QObject {
    Q_OBJECT
public:
    struct TControls {
        QComboBox* PageSizes;
        QLineEdit* Width;
        QLineEdit* Height;
        QLineEdit* Resolution;
        QComboBox* Mesure;
        QCheckBox* Landscape;
    };
    // Where the two forms differ.
    struct TRules {
        // Unit changes round every result (whole pixels coming from another unit, else two decimals).
        bool RoundResults = false;
        // The number boxes refuse a second decimal point.
        bool SingleDot = false;
        // Leaving the unit box, or the preset list, takes the reference again.
        bool RetakeOnUnitLeave = false;
        bool RetakeOnPresetLeave = false;
    };
    struct TReference {
        QString Unit;
        double Width = 0;
        double Height = 0;
        double Resolution = 0;
    };

    // Fills the preset and unit lists and binds the controls' events.
    TCanvasSize(const TControls& controls, const TRules& rules, QObject* parent);

    // The reference := the controls' unit (trimmed), width, height and resolution; raises, changing
    // nothing, when a number does not parse.
    void TakeReference();
    const TReference& Reference() const { return FReference; }
    void SetReferenceUnit(const QString& unit) { FReference.Unit = unit; }
    // Selects the unit item equal to name (trimmed, without case); none when there is none.
    void SelectUnit(const QString& name);
    // The preset whose paper is width x height mm in either orientation, else "Custom".
    void ShowPreset(double width, double height);

    // OK's checks of the size, in order: the resolution (a whole number) at least 25, then the width
    // and the height each at least the smallest page size and within 25 inches. A failing check, a box
    // that cannot be read included, shows its message, focuses its box and returns false. dpi receives
    // the resolution.
    bool CheckSize(int& dpi) const;

private:
    void UnitChosen();
    void PresetChosen(int index);
    void SizeTyped();
    void Turn(bool landscape);
    void LeaveSizeBox(QLineEdit* box);
    void LeaveResolution();
    void Retake();

    TControls FC;
    TRules FRules;
    TReference FReference;
};

// The captions the two forms give the size controls (their mnemonics differ).
struct TCanvasSizeTexts {
    const char* Preset;
    const char* Landscape;
    const char* Resolution;
};
// The size controls in three rows of group: preset and landscape; width, height and unit; resolution.
// Boxes start at fieldX and are boxWidth wide.
TCanvasSize::TControls BuildCanvasSizeControls(QWidget* group, const TCanvasSizeTexts& texts, int fieldX,
                                               int boxWidth);
