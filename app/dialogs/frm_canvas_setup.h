#pragma once
// The preferences' Canvas Setup page: the current canvas's size, unit and resolution, its background
// and its grid. It fills itself from the main document each time it is shown and applies itself on
// the dialog's OK.
#include "app/dialogs/canvas_controls.h"
#include "platform/color.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

class TfrmCanvasSetup : public QWidget, public TCanvasControls {
    Q_OBJECT
public:
    explicit TfrmCanvasSetup(QWidget* parent = nullptr);

    QLineEdit* txtFileLocation() const { return FO.PictureFile; }
    QPushButton* btnBrowseFolder() const { return FO.BrowsePicture; }
    QCheckBox* chkShowGrid() const { return FShowGrid; }
    QDoubleSpinBox* spintGridSize() const { return FGridSize; }
    QComboBox* cmbGridColor() const { return FGridColor; }
    QCheckBox* chkSnapToGrid() const { return FSnap; }
    QCheckBox* chkShowDots() const { return FShowDots; }

    // The controls from the main document's current page.
    void FormShow();
    // OK's checks, then the page, background and grid applied to the main document. False, with
    // nothing changed, when a check fails.
    bool CheckAndApply();

    // The colour shown in the grid colour list (added to it when it is not listed).
    void SetGridColor(TColor color);
    TColor GridColor() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void EnableGridControls(bool enabled);

    QCheckBox* FShowGrid;
    QDoubleSpinBox* FGridSize;
    QComboBox* FGridColor;
    QCheckBox* FSnap;
    QCheckBox* FShowDots;
};
