/*
 * Builds a small fixed-size wait window with a caption above a progress bar that starts at 0 of
 * 100. Nothing here moves the bar; that is done from outside through advpro().
 */
#include "app/dialogs/frm_pro.h"

#include "app/services/app_state.h"
#include "app/services/form_support.h"
#include "app/services/shaded_window.h"

#include <QLabel>

Tfrmpro::Tfrmpro(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      FLabel(new QLabel(QStringLiteral("Please Wait ..."), this)), FProgress(new TLevelProgressBar(this, 20))
{
    setObjectName(QStringLiteral("frmpro"));
    setFont(svc::FormFont(11));
    setFixedSize(320, 86);

    FLabel->setObjectName(QStringLiteral("lblPleaseWait"));
    FLabel->setFont(svc::FormFont(13, true));
    FLabel->setGeometry(16, 14, 288, 20);

    FProgress->setObjectName(QStringLiteral("advpro"));
    FProgress->setGeometry(16, 44, 288, 18);
    FProgress->setRange(0, 100);
    FProgress->setValue(0);
    FProgress->SetPlainColor(svc::BrandColor());
}

void Tfrmpro::showEvent(QShowEvent* event)
{
    // Read at each show and not in the constructor, so a product name set after construction still
    // appears.
    setWindowTitle(svc::AppState().AppProductName);
    QDialog::showEvent(event);
}
