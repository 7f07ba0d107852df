#pragma once
// The main window's status bar statusMain: the project file, its save date and time, the keyboard
// state (CAPS, NUM, SCRL, then INS or OVR) and a container holding the progress bar pbFill.
#include "platform/keyboard_locks.h"

#include <QStatusBar>
#include <memory>

class QDateTime;
class QLabel;
class QProgressBar;
class QTimer;

// The save panels' texts: "Last save Date :" and "Time :" followed by the saving moment in the
// system's short formats.
QString LastSaveDateText(const QDateTime& saved);
QString LastSaveTimeText(const QDateTime& saved);

class TMainStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TMainStatusBar(QWidget* parent = nullptr);
    ~TMainStatusBar() override;

    static constexpr int kPanelCount = 5;
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);
    QLabel* Panel(int index) const;
    QProgressBar* pbFill() const { return FProgress; }

    // The lock keys' source (the platform's by default).
    void SetKeyboardLocks(std::unique_ptr<plat::KeyboardLocks> locks);
    // Insert toggles between inserting and overwriting; the status shows INS or OVR.
    bool Overwrite() const { return FOverwrite; }
    void ToggleInsert();
    // Reads the locks and writes panel 3.
    void UpdateKeyboardPanel();

private:
    QLabel* FPanels[kPanelCount] = {};
    QProgressBar* FProgress = nullptr;
    QTimer* FPoll = nullptr;
    std::unique_ptr<plat::KeyboardLocks> FLocks;
    bool FOverwrite = false;
};
