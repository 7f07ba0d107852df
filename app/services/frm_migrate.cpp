/*
 * Lays out a fixed-size window with a message above two progress bars, which the migration drives
 * through the accessors; the children belong to the window and are deleted with it.
 */
#include "app/services/frm_migrate.h"

#include "app/services/form_support.h"

#include <QLabel>

TfrmMigrate::TfrmMigrate(QWidget* owner)
    : TShadedWindow(owner),
      FMainMessage(new QLabel(QStringLiteral("Please wait...Migrating Previous Content."), this)),
      FFolders(new TLevelProgressBar(this)), FFiles(new TLevelProgressBar(this))
{
    setObjectName(QStringLiteral("frmMigrate"));
    // Positions are absolute: the lower bar ends at 468 of 483 across and 77 of 91 down.
    setFixedSize(483, 91);
    FMainMessage->setObjectName(QStringLiteral("lblMainMessage"));
    FMainMessage->setFont(svc::FormFont(13, true));
    FMainMessage->setGeometry(60, 12, 410, 20);
    FFolders->setObjectName(QStringLiteral("pbFolders"));
    FFolders->setGeometry(60, 40, 408, 15);
    FFiles->setObjectName(QStringLiteral("pbFiles"));
    FFiles->setGeometry(60, 62, 408, 15);
}
