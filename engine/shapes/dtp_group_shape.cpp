// Grouping and ungrouping the selection of the current page.
#include "engine/shapes/dtp_group_shape.h"

#include "engine/shape/dtp_shape_document.h"

void TdtpGroupShape::AdoptSelection()
{
    TdtpShape* page = Document() ? Document()->CurrentPage() : nullptr;
    if (page) {
        // From the top down, each taken shape goes below the ones taken before: the page's order stays.
        for (int i = page->GetShapeCount() - 1; i >= 0; --i) {
            // Counting down also keeps the index valid, because extraction shifts only positions
            // already visited. With A, B, C selected, C goes in at 0, then B, then A, giving A, B,
            // C again.
            TdtpShape* shape = page->GetShapes(i);
            if (!shape || shape == this || !shape->Selected())
                continue;
            if (std::unique_ptr<TdtpShape> taken = page->ExtractShape(shape))
                InsertShape(0, std::move(taken));
        }
    }
    FitToChildren();
    SetSelected(true);
}

void TdtpGroupShape::Ungroup()
{
    if (!Document())
        return;
    TdtpShape* page = Document()->CurrentPage();
    if (!page)
        return;
    // A group at index 3 puts its children at 4, 5, 6 and so on.
    int index = page->IndexOfShape(this) + 1;
    while (TdtpShape* child = GetShapes(0)) {
        child->SetAllowSelect(true);
        // Worked out while the child is still inside, because the conversion depends on the
        // group's own placement.
        const QPointF topLeft = ShapeToParent({child->DocLeft(), child->DocTop()});
        child->SetDocBoundsAngle(float(topLeft.x()), float(topLeft.y()), child->DocWidth(),
                                 child->DocHeight(), child->DocAngle() + DocAngle());
        std::unique_ptr<TdtpShape> taken = ExtractShape(child);
        // Without this the loop would fetch the same child forever.
        if (!taken)
            break;
        page->InsertShape(index++, std::move(taken));
        child->SetSelected(true);
    }
}
