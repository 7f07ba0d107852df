#pragma once
// The windows of the content downloads: TfrmS3 while the template categories are listed and fetched,
// TfrmS3Item for the other downloads; both turn into their error form with ImgError shown.
#include "app/services/shaded_window.h"

class QLabel;

namespace svc {
// The error mark of the download windows, and a label showing it (hidden).
inline constexpr int kErrorPictureSize = 28;
QPixmap ErrorPicture(int size);
QLabel* ErrorLabel(QWidget* parent);
} // namespace svc

class TfrmS3 : public TShadedWindow {
    Q_OBJECT
public:
    explicit TfrmS3(QWidget* owner = nullptr);

    QLabel* lblMainMessage() const { return FMainMessage; }
    QLabel* lblMessage() const { return FMessage; }
    QLabel* ImgError() const { return FError; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* FMainMessage;
    QLabel* FMessage;
    QLabel* FError;
};
