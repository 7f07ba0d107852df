#pragma once
// The look of the content windows (downloads, migration): a borderless, slightly translucent window
// that stays on top, with a silver-to-white shaded background, a turning busy mark at the left and
// its caption set to the product name when shown; and their stepped progress bar.
#include <QColor>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <array>

// A progress bar drawn as a row of blocks. Each block takes the colour of the part of the range it
// stands for: the first colour below 70 %, the second from 70 % to 90 %, the third above 90 %.
class TLevelProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit TLevelProgressBar(QWidget* parent = nullptr, int steps = 10);

    int Steps() const { return FSteps; }
    // How many blocks the current value lights (a started block counts).
    int LitSteps() const;
    // The level of the current value: 0 up to 70 % of the range, 1 above it up to 90 %, 2 above 90 %.
    int Level() const;
    // The level a block is drawn in.
    int StepLevel(int step) const;
    QColor LevelColor(int level) const { return FLevelColors.at(level); }
    // One colour for every level makes a plain stepped bar.
    void SetLevelColors(const QColor& low, const QColor& middle, const QColor& high);
    void SetPlainColor(const QColor& color) { SetLevelColors(color, color, color); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int FSteps;
    std::array<QColor, 3> FLevelColors;
};

// A ring with a turning arc; it turns only while it is shown.
class TBusyIcon : public QWidget {
    Q_OBJECT
public:
    explicit TBusyIcon(QWidget* parent = nullptr);
    bool IsAnimating() const { return FTimer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer FTimer;
    int FAngle = 0;
};

class TShadedWindow : public QWidget {
    Q_OBJECT
public:
    // owner: the window it is centred on when shown (the screen when null); it also owns it.
    explicit TShadedWindow(QWidget* owner = nullptr);

    TBusyIcon* BusyIcon() const { return FBusyIcon; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TBusyIcon* FBusyIcon;
};
