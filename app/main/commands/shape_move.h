#pragma once
// Shapes moved or copied from one page to another (dragged onto the canvas or onto a page's
// thumbnail). The selection's XML is taken in process and also put on the clipboard; the paste uses
// the in-process copy, and the originals go (for a move) only once the paste succeeded. All of it is
// one undo step.
#include <QString>
#include <functional>

class TdtpDocument;

// Pastes the XML on the current page; returns the shapes added.
using TShapePaste = std::function<int(const QString& xml)>;

// Takes the selection of page `from`, pastes it on page `to` (which ends current), and for a move
// deletes the originals. Returns the shapes added; 0 changes nothing (a failing paste leaves the
// originals and passes its error on).
int MoveShapesToPage(TdtpDocument& document, int from, int to, bool copy, const TShapePaste& paste = {});
