#pragma once
// A bitmap as a one-page PDF: an A4 portrait page (larger when the picture needs it) with the picture
// at a fixed distance from the top-left corner, its pixels kept losslessly.
#include <QSizeF>
#include <QString>

class TBitmap32;

// Distance of the picture from the page's top and left edges.
inline constexpr double kPdfMarginMm = 12.7;

// The page size in millimetres for a picture of the given size in inches.
QSizeF PdfPageSizeMm(const QSizeF& pictureInches);

// Writes the PDF through a temporary file in the target's folder, renamed over the target when it
// is complete: a failure raises and leaves any previous file as it was.
void SavePDF(const QString& fileName, const TBitmap32& bitmap, const QSizeF& pictureInches);
