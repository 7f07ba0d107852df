#include "app/main/commands/shape_move.h"

#include "engine/document/dtp_document.h"

#include <algorithm>

int MoveShapesToPage(TdtpDocument& document, int from, int to, bool copy, const TShapePaste& paste)
{
    if (from < 0 || from >= document.PageCount() || to < 0 || to >= document.PageCount())
        return 0;
    // Moving shapes onto their own page leaves them where they are.
    if (from == to && !copy)
        return 0;
    // One undo step for the paste and the deletion; in the other order the first undo would leave
    // both copies.
    TUndoGroup undo(&document);
    document.SetCurrentPageIndex(from);
    const QString xml = document.SelectionToXmlText();
    if (xml.isEmpty()) {
        document.SetCurrentPageIndex(to);
        return 0;
    }
    document.CopySelection();
    document.SetCurrentPageIndex(to);
    int added = 0;
    try {
        added = paste ? paste(xml) : document.PasteXmlText(xml);
    } catch (...) {
        document.SetCurrentPageIndex(to);
        throw;
    }
    if (added <= 0 || copy)
        return std::max(added, 0);
    // The pasted shapes stay selected on the target; the originals are still selected on the source.
    document.SetCurrentPageIndex(from);
    document.DeleteSelection();
    document.SetCurrentPageIndex(to);
    return added;
}
