#pragma once
// The window shown while the content of an earlier installation is copied over.
#include "app/services/shaded_window.h"

class QLabel;

class TfrmMigrate : public TShadedWindow {
    Q_OBJECT
public:
    explicit TfrmMigrate(QWidget* owner = nullptr);

    QLabel* lblMainMessage() const { return FMainMessage; }
    TLevelProgressBar* pbFolders() const { return FFolders; }
    TLevelProgressBar* pbFiles() const { return FFiles; }

private:
    QLabel* FMainMessage;
    TLevelProgressBar* FFolders;
    TLevelProgressBar* FFiles;
};
