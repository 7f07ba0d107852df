#pragma once
// The canvas background choice the New dialog and the Canvas Setup page share: white, a colour,
// transparent or a picture, each option enabling the controls that belong to it.
#include <QObject>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TColorPickerButton;

class TCanvasOutput : public QObject {
    Q_OBJECT
public:
    enum TOutput { ooNone, ooWhite, ooColor, ooTransparent, ooImage };

    struct TControls {
        QRadioButton* White;
        QRadioButton* Color;
        TColorPickerButton* ColorButton;
        QRadioButton* Transparent;
        QRadioButton* Image;
        QLineEdit* PictureFile;
        QPushButton* BrowsePicture;
        QCheckBox* Tiled;
    };

    // browseTitle: the caption of the picture chooser.
    TCanvasOutput(const TControls& controls, const QString& browseTitle, QObject* parent);

    TOutput Output() const;
    // Checks the option; its controls follow even when it was checked already. ooNone changes nothing.
    void SetOutput(TOutput output);
    // The picture file, trimmed.
    QString PictureFile() const;

    // With the picture option: a file must be named and exist. A failing check shows its message,
    // focuses the file box and returns false.
    bool CheckPicture() const;

private:
    void Chosen(TOutput output);

    TControls FC;
};

// The captions and names the two forms give the background controls.
struct TCanvasOutputTexts {
    const char* White;
    const char* Tiled;
    const char* PictureFile;
    const char* BrowsePicture;
};
// The options in three rows of group (white and transparent; colour; picture), the second column at
// column2X.
TCanvasOutput::TControls BuildCanvasOutputControls(QWidget* group, const TCanvasOutputTexts& texts,
                                                   int column2X);
