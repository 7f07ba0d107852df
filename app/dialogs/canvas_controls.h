/*
 * Hands out the widgets that a form has stored in two control records, plus the object that runs
 * the size group. The deriving form fills the records and both pointers; the getters only read
 * them.
 */
#pragma once
// The size and background controls of the forms that set up a canvas, by their component names.
#include "app/dialogs/canvas_output.h"
#include "app/dialogs/canvas_size.h"

class TCanvasControls {
public:
    QComboBox* cmbPageSizes() const { return FS.PageSizes; }
    QLineEdit* txtWidth() const { return FS.Width; }
    QLineEdit* txtHeight() const { return FS.Height; }
    QLineEdit* txtResolution() const { return FS.Resolution; }
    QComboBox* cmbMesure() const { return FS.Mesure; }
    QCheckBox* chkLandscape() const { return FS.Landscape; }
    QRadioButton* optWhite() const { return FO.White; }
    QRadioButton* optBackgroundColor() const { return FO.Color; }
    QRadioButton* optTransparent() const { return FO.Transparent; }
    QRadioButton* optBackgrountImage() const { return FO.Image; }
    TColorPickerButton* cpbBackground() const { return FO.ColorButton; }
    QCheckBox* chkBackgroundTiled() const { return FO.Tiled; }
    TCanvasSize& CanvasSize() const { return *FSize; }

protected:
    // Both records start with null pointers, so the getters return null until the form assigns
    // them. CanvasSize() dereferences FSize and must not be called before that.
    TCanvasSize::TControls FS{};
    TCanvasOutput::TControls FO{};
    TCanvasSize* FSize = nullptr;
    TCanvasOutput* FOutput = nullptr;
};
