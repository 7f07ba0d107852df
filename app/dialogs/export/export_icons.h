#pragma once
// The export wizard's pictures, drawn by the program: one small icon per format and use group, and
// the title panel's picture.
#include "app/dialogs/export/export_choices.h"

#include <QIcon>
#include <QPixmap>

QIcon ExportIcon(TExportImage image);
QPixmap ExportTitlePicture(int side);
