#pragma once
// The New dialog: the project (a sub-folder of the projects folder), the file name and folder, the
// canvas size by preset, unit and resolution, and the canvas background. It starts from the canvas
// last chosen and remembers the new one on OK; the caller then reads its controls.
#include "app/dialogs/canvas_controls.h"
#include "app/dialogs/project_dialog.h"

class TfrmNew : public TProjectDialog, public TCanvasControls {
    Q_OBJECT
public:
    explicit TfrmNew(QWidget* parent = nullptr);

    QLineEdit* txtPictureFile() const { return FO.PictureFile; }
    QPushButton* btnBrowsePicture() const { return FO.BrowsePicture; }

    // The size the unit conversions start from: the controls' unit, width, height and resolution.
    void proResetCanvasDefalut();

    void OkClick() override;

protected:
    QString HelpTopic() const override;

private:
    void LoadCanvasValues();
    void WriteCanvasValues();
};
