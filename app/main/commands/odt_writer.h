#pragma once
// A word-processor document (OpenDocument text) holding one picture in a frame of its own, embedded
// in the document, written to a file name that is still free.
#include <QByteArray>
#include <QString>

struct TOdtPicture {
    // JPEG bytes.
    QByteArray Jpeg;
    // Frame in points from the paragraph's top left corner.
    double Left = 20;
    double Top = 20;
    double Width = 300;
    double Height = 300;
};

// The document's bytes: "mimetype" first and stored, the manifest, content.xml with the frame, and
// the picture under Pictures/. Raises on a libzip failure.
QByteArray BuildOdtDocument(const TOdtPicture& picture);

// folder + "/" + title + ".odt", or the first of title + " (1).odt", " (2).odt", ... that is free
// when the file is written; never over an existing file. Returns the path written; raises when
// nothing could be written.
QString WriteOdtDocument(const QString& folder, const QString& title, const TOdtPicture& picture);
