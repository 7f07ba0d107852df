// Hit testing the shapes of the current page at a client point.
#include "engine/document/dtp_document.h"

int TdtpDocument::HitTestShapes(QPoint clientPoint, TdtpShape*& shape)
{
    shape = nullptr;
    TdtpPage* page = GetCurrentPage();
    if (!page || FSettings.ReadOnly)
        return hkNone;
    // Handles of the selection win over the bodies of shapes above them.
    for (int i = page->GetShapeCount() - 1; i >= 0; --i) {
        TdtpShape* s = page->GetShapes(i);
        if (!s->Selected())
            continue;
        if (const int kind = s->HandleHitTest(clientPoint); kind != hkNone) {
            shape = s;
            return kind;
        }
    }
    for (int i = page->GetShapeCount() - 1; i >= 0; --i) {
        TdtpShape* s = page->GetShapes(i);
        if (s->AllowSelect() && s->HitTest(clientPoint)) {
            shape = s;
            return hkMove;
        }
    }
    return hkNone;
}
