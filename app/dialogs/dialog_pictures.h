#pragma once
// The dialogs' built-in pictures, and the files beside the program that replace them.
#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;

namespace dlg {

// The file name (in the program's folder) when it holds a readable picture, else the built-in
// picture ":/pictures/<builtIn>"; either one stretched to size.
QPixmap FormPicture(const QString& builtIn, const QString& programFile, QSize size);

// A transparent square picture of side pixels, drawn (antialiased) on a grid of designSide units.
QPixmap PaintedPicture(int side, double designSide, const std::function<void(QPainter&)>& paint);

} // namespace dlg
