#pragma once
// The start-up splash: the product's picture with the start-up progress below it.
#include <QWidget>
#include <memory>

class QFrame;
class QLabel;
class TLevelProgressBar;

class TfrmProgress : public QWidget {
    Q_OBJECT
public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    QFrame* shSplash() const { return FFrame; }
    QLabel* imgSplash() const { return FPicture; }
    // Range 0..100; the main window advances it while it starts.
    TLevelProgressBar* pbarLoad() const { return FProgress; }

private:
    QLabel* FPicture;
    QFrame* FFrame;
    TLevelProgressBar* FProgress;
};

// Creates the splash without owner, centred on the screen, shows it (not modal) and gives it the focus.
// The caller keeps it while starting and deletes it at the end of start-up.
std::unique_ptr<TfrmProgress> ShowSplash();
