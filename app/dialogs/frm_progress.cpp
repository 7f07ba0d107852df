/*
 * Builds a frameless white window with a picture filling it, and a thin frame and a progress bar
 * stacked on top. ShowSplash creates, centres and shows it, then hands ownership to the caller, so
 * the window lives as long as the returned pointer.
 */
#include "app/dialogs/frm_progress.h"

#include "app/dialogs/dialog_pictures.h"
#include "app/services/form_support.h"
#include "app/services/shaded_window.h"

#include <QFrame>
#include <QLabel>

namespace {
constexpr int kWidth = 456;
constexpr int kHeight = 280;
} // namespace

// Sibling widgets stack in creation order and members initialise in declaration order, so picture,
// frame and bar have to stay declared in that sequence, or the picture would cover the others.
TfrmProgress::TfrmProgress(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), FPicture(new QLabel(this)),
      FFrame(new QFrame(this)), FProgress(new TLevelProgressBar(this, 10))
{
    setObjectName(QStringLiteral("frmProgress"));
    setFixedSize(kWidth, kHeight);
    setFont(svc::FormFont(11));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    FPicture->setObjectName(QStringLiteral("imgSplash"));
    FPicture->setGeometry(0, 0, kWidth, kHeight);
    FPicture->setAlignment(Qt::AlignCenter);
    FPicture->setScaledContents(true);
    FPicture->setPixmap(
        dlg::FormPicture(QStringLiteral("splash.png"), QStringLiteral("Splash.JPG"), FPicture->size()));

    // The frame lies over the picture: it only draws its line.
    FFrame->setObjectName(QStringLiteral("shSplash"));
    FFrame->setGeometry(0, 0, kWidth, kHeight);
    FFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    FFrame->setLineWidth(1);
    QPalette line = FFrame->palette();
    line.setColor(QPalette::WindowText, QColor(0x8A, 0x93, 0x9E));
    FFrame->setPalette(line);
    FFrame->setAttribute(Qt::WA_TransparentForMouseEvents);

    FProgress->setObjectName(QStringLiteral("pbarLoad"));
    // 408 wide, with 24 pixels free on each side and 16 below (252 + 12 = 264 of 280).
    FProgress->setGeometry(24, 252, kWidth - 48, 12);
    FProgress->setRange(0, 100);
    FProgress->setValue(0);
    FProgress->SetPlainColor(svc::BrandColor());
}

std::unique_ptr<TfrmProgress> ShowSplash()
{
    auto splash = std::make_unique<TfrmProgress>();
    svc::CentreWindow(splash.get(), nullptr);
    // Only a visible window can be activated, so show() comes first.
    splash->show();
    splash->activateWindow();
    splash->setFocus();
    return splash;
}
