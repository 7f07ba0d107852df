#pragma once
// The dialogs' built-in pictures, and the files beside the program that replace them.
#include <QPixmap>
#include <QSize>
#include <QString>

namespace dlg {

// The file name (in the program's folder) when it holds a readable picture, else the built-in
// picture ":/pictures/<builtIn>"; either one stretched to size.
QPixmap FormPicture(const QString& builtIn, const QString& programFile, QSize size);

} // namespace dlg
