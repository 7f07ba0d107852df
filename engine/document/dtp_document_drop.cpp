// Hit testing the shapes of the current page at a client point, and picture files dropped onto it.
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_scopes.h"
#include "engine/shapes/dtp_snap_bitmap.h"
#include "platform/exception.h"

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

namespace {

// Loads the file into the picture; false when it gave no picture (a missing file, or one that is no
// picture).
bool LoadPicture(TdtpBitmapResource& image, const QString& fileName)
{
    try {
        image.LoadFromFile(fileName);
        TResourceAccess access(image);
        return image.Bitmap() != nullptr;
    } catch (const Exception&) {
        return false;
    }
}

} // namespace

void TdtpDocument::DropImageFile(const QString& fileName, QPoint screenPoint)
{
    TdtpPage* page = GetCurrentPage();
    if (!page)
        return;
    const QPoint client = viewport()->mapFromGlobal(screenPoint);
    TdtpShape* hit = nullptr;
    if (HitTestShapes(client, hit) != hkMove) {
        const QPointF at = page->ParentToShape(ScreenToDoc(QPointF(client)));
        auto frame = std::make_unique<TdtpSnapBitmap>();
        if (!LoadPicture(frame->Image(), fileName))
            return;
        frame->SetDocLeft(float(at.x()));
        frame->SetDocTop(float(at.y()));
        AddShape(std::move(frame));
        return;
    }
    auto* picture = dynamic_cast<TdtpBitmapShape*>(hit);
    if (!picture)
        return;
    // A file that is no picture must not cost the shape the picture it has: it is tried aside first.
    TdtpBitmapResource trial;
    if (!LoadPicture(trial, fileName))
        return;
    if (TdtpShape* parent = picture->ParentShape())
        parent->RecordShapeReplace(picture);
    {
        // The snapshot holds the old picture and box: what the load changes needs no record of its own.
        TUndoSuspend suspend(*this);
        picture->Image().LoadFromFile(fileName);
    }
    // A picture of the same size moves no edge, yet the design changed.
    picture->Changed();
}
