#pragma once
// A bitmap as a one-page PDF: the page takes the picture's size and the picture fills it, its pixels
// kept losslessly, so that the logo prints at its true size and can be placed as it is.
#include <QSizeF>
#include <QString>

class TBitmap32;

// Writes the PDF through a temporary file in the target's folder, renamed over the target when it
// is complete: a failure raises and leaves any previous file as it was.
void SavePDF(const QString& fileName, const TBitmap32& bitmap, const QSizeF& pictureInches);
