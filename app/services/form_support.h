#pragma once
// What every small form of the program shares: its font, its placement and pictures read from the
// program's folder in place of the built-in ones.
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

class QDialog;
class QWidget;

namespace svc {

// The forms' font: DejaVu Sans at a pixel size, so that fixed layouts measure the same everywhere.
QFont FormFont(int pixelSize, bool bold = false);

// The product's blue: busy marks and plain progress bars.
QColor BrandColor();

// Moves a top-level window to the centre of its owner's window, or of the screen without an owner,
// keeping it wholly on the screen. A framed window not shown yet is given the owner's frame for its
// own.
void CentreWindow(QWidget* window, const QWidget* owner);
// Where a window frame of frameSize goes: centred on area, then moved wholly into available; a frame
// larger than available keeps its top-left corner there.
QRect PlaceFrame(QSize frameSize, const QRect& area, const QRect& available);

// Runs a dialog modally: over its parent window only when it has one, over the whole application
// before the main window exists. svc::mrOk when accepted, svc::mrCancel otherwise.
int ExecModal(QDialog& dialog);

// A picture file scaled (stretched) to size, or to its own size when size is invalid. Null when the
// file is missing, not a regular file, too large or not a readable picture; the reason is logged.
QPixmap ReadFormPicture(const QString& path, QSize size);

} // namespace svc
