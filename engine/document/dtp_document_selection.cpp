// The selection of the current page, its shape list, the clipboard, grouping and stacking order.
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_scopes.h"
#include "engine/shapes/dtp_group_shape.h"
#include "platform/exception.h"

// ---------------------------------------------------------------------------------------------
// Selection access

std::vector<TdtpShape*> TdtpDocument::SelectedShapes() const
{
    // A copy in list order, lowest in the stack first; later changes of the selection do not alter
    // it. Only shapes directly on the page are looked at.
    std::vector<TdtpShape*> result;
    if (const TdtpPage* page = GetCurrentPage())
        for (int i = 0; i < page->GetShapeCount(); ++i)
            if (TdtpShape* shape = page->GetShapes(i); shape && shape->Selected())
                result.push_back(shape);
    return result;
}

int TdtpDocument::GetSelectionCount() const
{
    return int(SelectedShapes().size());
}

TdtpShape* TdtpDocument::GetSelection(int index) const
{
    // The list is built anew at each call, so a loop over the selection should take SelectedShapes
    // once instead of calling this for each index.
    const std::vector<TdtpShape*> selection = SelectedShapes();
    return index >= 0 && index < int(selection.size()) ? selection[std::size_t(index)] : nullptr;
}

bool TdtpDocument::HasSelection() const
{
    if (const TdtpPage* page = GetCurrentPage())
        for (int i = 0; i < page->GetShapeCount(); ++i)
            if (page->GetShapes(i)->Selected())
                return true;
    return false;
}

int TdtpDocument::GetShapeCount() const
{
    const TdtpPage* page = GetCurrentPage();
    return page ? page->GetShapeCount() : 0;
}

TdtpShape* TdtpDocument::GetShapes(int index) const
{
    const TdtpPage* page = GetCurrentPage();
    return page ? page->GetShapes(index) : nullptr;
}

void TdtpDocument::ToggleSelected(TdtpShape* shape)
{
    if (!shape)
        return;
    shape->ToggleSelected();
    // Deselecting a shape leaves the focus where it was.
    if (shape->Selected())
        SetFocusedShape(shape);
}

void TdtpDocument::DeselectAll()
{
    TdtpPage* page = GetCurrentPage();
    if (!page)
        return;
    TUpdateScope update(*this);
    for (int i = 0; i < page->GetShapeCount(); ++i)
        page->GetShapes(i)->SetSelected(false);
}

// ---------------------------------------------------------------------------------------------
// The shape list of the current page

void TdtpDocument::FireShapeListChanged()
{
    if (OnShapeListChanged)
        OnShapeListChanged(this);
}

int TdtpDocument::AddShape(std::unique_ptr<TdtpShape> shape)
{
    TdtpPage* page = GetCurrentPage();
    // On -1 the shape has not been added and is freed on return, as this method owns it by then.
    if (!page || !shape)
        return -1;
    const int index = page->AddShape(std::move(shape));
    FireShapeListChanged();
    return index;
}

void TdtpDocument::DeleteShape(int index)
{
    TdtpPage* page = GetCurrentPage();
    TdtpShape* shape = page ? page->GetShapes(index) : nullptr;
    if (!shape)
        return;
    // Both pointers are cleared before the page lets go of the shape, so nothing called from there
    // finds them pointing at it.
    if (FFocusedShape == shape)
        FFocusedShape = nullptr;
    if (FHitShape == shape)
        FHitShape = nullptr;
    page->DeleteShape(index);
    FireShapeListChanged();
}

void TdtpDocument::ExchangeShapes(int i, int j)
{
    if (TdtpPage* page = GetCurrentPage()) {
        page->ExchangeShapes(i, j);
        FireShapeListChanged();
    }
}

std::unique_ptr<TdtpShape> TdtpDocument::ExtractShape(TdtpShape* shape)
{
    TdtpPage* page = GetCurrentPage();
    // Only a shape directly on the current page can be taken; for others the result is null and no
    // change is reported.
    if (!page || !shape || page->IndexOfShape(shape) < 0)
        return nullptr;
    // The caller owns the shape from now on and may free it.
    if (FFocusedShape == shape)
        FFocusedShape = nullptr;
    if (FHitShape == shape)
        FHitShape = nullptr;
    std::unique_ptr<TdtpShape> taken = page->ExtractShape(shape);
    FireShapeListChanged();
    return taken;
}

void TdtpDocument::InsertShape(int index, std::unique_ptr<TdtpShape> shape)
{
    TdtpPage* page = GetCurrentPage();
    if (!page || !shape)
        return;
    page->InsertShape(index, std::move(shape));
    FireShapeListChanged();
}

int TdtpDocument::RemoveShape(TdtpShape* shape)
{
    TdtpPage* page = GetCurrentPage();
    // The index returned is the one the shape had before removal, or -1 when it was not on the
    // page.
    const int index = page && shape ? page->IndexOfShape(shape) : -1;
    if (index >= 0)
        DeleteShape(index);
    return index;
}

// ---------------------------------------------------------------------------------------------
// Delete, copy, cut, paste

void TdtpDocument::DeleteSelection()
{
    CheckBusy();
    TdtpPage* page = GetCurrentPage();
    if (!page)
        return;
    TUpdateScope update(*this);
    // From the top down, since a deletion shifts the shapes above it: after shape 3 goes, the old
    // shape 4 stands at 3 and has already been looked at. Shapes that refuse deletion stay.
    for (int i = page->GetShapeCount() - 1; i >= 0; --i)
        if (TdtpShape* shape = page->GetShapes(i); shape && shape->Selected() && shape->AllowDelete())
            DeleteShape(i);
}

void TdtpDocument::SetUseClipboard(bool value)
{
    if (value)
        FClipboard->ClearInternal();
    FSettings.UseClipboard = value;
}

QString TdtpDocument::SelectionToXmlText()
{
    const std::vector<TdtpShape*> selection = SelectedShapes();
    if (selection.empty())
        return {};
    TXmlDocument xml;
    // PasteXmlText looks for these same element names, so both must change together. Each shape
    // element carries the class name, needed to create the object, and the shape's own XML as a
    // binary value.
    TXmlNode root = xml.CreateRoot("Selection");
    for (TdtpShape* shape : selection) {
        TXmlNode node = root.NodeNew("shape");
        node.WriteClassName(shape->ClassName());
        node.SetBinaryValue(ShapeToXmlText(*shape));
    }
    return QString::fromUtf8(xml.SaveToBytes(true));
}

void TdtpDocument::CopySelection()
{
    CheckBusy();
    // Without a selection the earlier copy stays on the clipboard, and FLastCopyPage still matches
    // it.
    if (!HasSelection())
        return;
    FClipboard->SetText(FSettings.UseClipboard, SelectionToXmlText());
    FLastCopyPage = GetCurrentPage();
}

void TdtpDocument::CutSelection()
{
    CheckBusy();
    TUndoGroup undo(this);
    // The copy must come first, since deleting empties the selection it reads. Shapes that refuse
    // deletion are copied all the same.
    CopySelection();
    DeleteSelection();
}

bool TdtpDocument::CanPaste()
{
    return FClipboard->CanPaste(FSettings.UseClipboard);
}

int TdtpDocument::PasteXmlText(const QString& text)
{
    TdtpPage* page = GetCurrentPage();
    if (!page || text.isEmpty())
        return 0;
    // The text comes from outside: anything that is not a copied selection pastes nothing.
    TXmlDocument xml;
    try {
        xml.LoadFromBytes(text.toUtf8());
    } catch (const Exception&) {
        return 0;
    }
    const TXmlNode root = xml.Root();
    if (!root || root.Name() != u"Selection" || root.ElementCount() == 0)
        return 0;
    // Done only once the text is accepted, so unusable text leaves the selection alone. Afterwards
    // just the pasted shapes are selected, which Paste relies on.
    DeselectAll();
    int created = 0;
    for (const TXmlNode& element : root.Elements()) {
        if (element.Name() != u"shape")
            continue;
        TdtpShape* shape = nullptr;
        {
            // The page takes ownership before the content is read, so the raw pointer is what the
            // steps below work with.
            std::unique_ptr<TdtpShape> made = FindShapeClass(element.ReadClassName()).Create();
            shape = made.get();
            if (AddShape(std::move(made)) < 0)
                continue;
        }
        try {
            ShapeFromXmlText(*shape, element.BinaryValue());
        } catch (const Exception& error) {
            // A damaged shape is reported and taken out again, like a child that fails to load.
            shape->ReportLoadError(error.Message());
            // Not counted in the result; the remaining elements are still pasted.
            RemoveShape(shape);
            continue;
        }
        shape->AfterPaste();
        shape->Refresh();
        shape->SetSelected(true);
        ++created;
    }
    return created;
}

void TdtpDocument::Paste()
{
    CheckBusy();
    TUndoGroup undo(this);
    if (PasteXmlText(FClipboard->Text(FSettings.UseClipboard)) <= 0)
        return;
    TdtpPage* page = GetCurrentPage();
    // Copies pasted where their originals are land beside them, not on top.
    if (page == FLastCopyPage)
        for (TdtpShape* shape : SelectedShapes()) {
            // With an offset of 5, an original at 10 gives a first paste at 15. That one is then
            // copied, so the next paste lands at 20.
            const QPointF offset = shape->GetPasteOffset();
            shape->MoveTo(float(shape->DocLeft() + offset.x()), float(shape->DocTop() + offset.y()));
        }
    // On another page the first paste keeps the original position, and further pastes there are
    // shifted.
    FLastCopyPage = page;
    // The next paste lands a further offset away.
    CopySelection();
}

// ---------------------------------------------------------------------------------------------
// Grouping

void TdtpDocument::GroupSelection()
{
    CheckBusy();
    const std::vector<TdtpShape*> selection = SelectedShapes();
    TdtpPage* page = GetCurrentPage();
    if (!page || selection.empty())
        return;
    TUndoGroup undo(this);
    auto made = std::make_unique<TdtpGroupShape>();
    TdtpGroupShape* group = made.get();
    // The group takes the place of the lowest selected shape: with 2, 4 and 5 selected it goes in
    // at 2, and they stand at 3, 5 and 6 when AdoptSelection runs.
    InsertShape(page->IndexOfShape(selection.front()), std::move(made));
    group->AdoptSelection();
    SetFocusedShape(group);
}

void TdtpDocument::UngroupSelection()
{
    CheckBusy();
    TdtpPage* page = GetCurrentPage();
    if (!page)
        return;
    TUndoGroup undo(this);
    // From the top down: the children of a group land right above it, where the walk has been.
    for (int i = page->GetShapeCount() - 1; i >= 0; --i) {
        auto* group = dynamic_cast<TdtpGroupShape*>(page->GetShapes(i));
        if (!group || !group->Selected())
            continue;
        // The children must be out before the group is removed, or they would go with it.
        group->Ungroup();
        RemoveShape(group);
    }
}

// ---------------------------------------------------------------------------------------------
// Stacking order. The list moves keep no undo record, like ExchangeShapes.

namespace {

bool IsSelectedAt(const TdtpPage& page, int index)
{
    const TdtpShape* shape = page.GetShapes(index);
    return shape && shape->Selected();
}

// Moves the shape at from to to by neighbour exchanges, so the shapes between keep their order.
void MoveShape(TdtpPage& page, int from, int to)
{
    // Moving 4 to 1 in A B C D E gives A E B C D; exchanging the two ends directly would give A E
    // C D B.
    for (; from > to; --from)
        page.ExchangeShapes(from - 1, from);
    for (; from < to; ++from)
        page.ExchangeShapes(from, from + 1);
}

} // namespace

void TdtpDocument::SendBackward()
{
    CheckBusy();
    TdtpPage* page = GetCurrentPage();
    if (!page)
        return;
    bool moved = false;
    // Walking upwards moves each selected shape one place at most, since it lands on an index
    // already passed. With B and C selected, A B C D becomes B A C D and then B C A D, so
    // neighbours stay together. Walking downwards would carry a single shape all the way to the
    // bottom.
    for (int a = 1; a < page->GetShapeCount(); ++a)
        if (!IsSelectedAt(*page, a - 1) && IsSelectedAt(*page, a)) {
            page->ExchangeShapes(a - 1, a);
            moved = true;
        }
    if (moved)
        FireShapeListChanged();
}

void TdtpDocument::BringForward()
{
    CheckBusy();
    TdtpPage* page = GetCurrentPage();
    if (!page)
        return;
    bool moved = false;
    // The mirror of SendBackward: walking downwards keeps a shape just moved up from being met
    // again. A selected shape at the top has nothing above it and stays.
    for (int n = page->GetShapeCount() - 2; n >= 0; --n)
        if (!IsSelectedAt(*page, n + 1) && IsSelectedAt(*page, n)) {
            page->ExchangeShapes(n, n + 1);
            moved = true;
        }
    if (moved)
        FireShapeListChanged();
}

void TdtpDocument::SendToBack()
{
    CheckBusy();
    TdtpPage* page = GetCurrentPage();
    if (!page)
        return;
    bool moved = false;
    // The next place to fill from the bottom. With B and D selected, A B C D becomes B A C D and
    // then B D A C, so the selected shapes keep their order. A move shifts only indexes up to i,
    // so the walk misses none.
    int target = 0;
    for (int i = 0; i < page->GetShapeCount(); ++i)
        if (IsSelectedAt(*page, i)) {
            // Selected shapes already filling the bottom places count as no move, and no change is
            // reported.
            moved = moved || i != target;
            MoveShape(*page, i, target++);
        }
    if (moved)
        FireShapeListChanged();
}

void TdtpDocument::BringToFront()
{
    CheckBusy();
    TdtpPage* page = GetCurrentPage();
    if (!page)
        return;
    bool moved = false;
    // Places are filled from the top down: with B and D selected, D stays at 3 and B goes to 2,
    // giving A C B D. On an empty page this is -1 and the loop does not run.
    int target = page->GetShapeCount() - 1;
    for (int i = target; i >= 0; --i)
        if (IsSelectedAt(*page, i)) {
            moved = moved || i != target;
            MoveShape(*page, i, target--);
        }
    if (moved)
        FireShapeListChanged();
}
