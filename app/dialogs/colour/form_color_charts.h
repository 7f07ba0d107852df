#pragma once
// The colour charts page: the 24 patches of the Gretag Macbeth chart and a grid of 455 named
// colours; hovering names the colour under the mouse, a click picks it.
#include "platform/color.h"

#include <QWidget>

class QLabel;
class QTabWidget;
class TPictureBox;

class TFormColorCharts : public QWidget {
    Q_OBJECT
public:
    explicit TFormColorCharts(QWidget* parent = nullptr);

    // What the labels show for the colour under the mouse at a picture position.
    void GretagMouseMove(QPoint at);
    void NetscapeMouseMove(QPoint at);
    // The label text of a colour: its platform name, RGB, HSV and the chart's name for it.
    static QString ColorText(TColor color, const QString& name);

    QTabWidget* PageControl;
    TPictureBox* ImageGretag;
    QLabel* LabelGretagColor;
    TPictureBox* ImageNetscape;
    QLabel* LabelNetscapeColor;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int FCellWidth = 0;
    int FCellHeight = 0;
};
