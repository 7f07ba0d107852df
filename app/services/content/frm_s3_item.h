#pragma once
// The window of a single download: one bold line of text, and the error mark at its right.
#include "app/services/shaded_window.h"

class QLabel;

class TfrmS3Item : public TShadedWindow {
    Q_OBJECT
public:
    explicit TfrmS3Item(QWidget* owner = nullptr);

    QLabel* lblMainMessage() const { return FMainMessage; }
    // Shows the text, widening the window when the text would not fit on one line.
    void SetMessage(const QString& text);
    QLabel* ImgError() const { return FError; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* FMainMessage;
    QLabel* FError;
};
