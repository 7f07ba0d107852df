// Alignment and spacing of the selected shapes, on their axis-aligned bounds in page millimetres.
// Giving a shape a bounds value moves it; its size and angle stay.
#include "engine/document/dtp_document.h"

#include <algorithm>

// The shared frame for the align and space commands: each passes a lambda that does the moving,
// and this method supplies the shapes. The lambda never sees an empty list, so it may call front()
// without a test.
void TdtpDocument::AlignSelection(const std::function<void(const std::vector<TdtpShape*>&)>& apply)
{
    CheckBusy();
    const std::vector<TdtpShape*> selection = SelectedShapes();
    // Leaving before the undo group opens means a command with nothing selected adds no group.
    if (selection.empty())
        return;
    // The group stays open until apply returns, so the moves of all shapes fall into one group.
    TUndoGroup undo(this);
    apply(selection);
}

namespace {

// The smallest left and top start from the page's width and height, the largest right and bottom
// from 0.
double SmallestLeft(const std::vector<TdtpShape*>& shapes, double start)
{
    // With a start of 210 and lefts of 50 and 30, the result goes 210, 50, 30.
    for (const TdtpShape* s : shapes)
        start = std::min(start, s->GetBoundsLeft());
    return start;
}

double LargestRight(const std::vector<TdtpShape*>& shapes)
{
    double right = 0;
    for (const TdtpShape* s : shapes)
        right = std::max(right, s->GetBoundsRight());
    return right;
}

double SmallestTop(const std::vector<TdtpShape*>& shapes, double start)
{
    for (const TdtpShape* s : shapes)
        start = std::min(start, s->GetBoundsTop());
    return start;
}

double LargestBottom(const std::vector<TdtpShape*>& shapes)
{
    double bottom = 0;
    for (const TdtpShape* s : shapes)
        bottom = std::max(bottom, s->GetBoundsBottom());
    return bottom;
}

double CenterX(const TFloatRect& r)
{
    return (r.Left + r.Right) / 2;
}

double CenterY(const TFloatRect& r)
{
    return (r.Top + r.Bottom) / 2;
}

// Gap between neighbours of a spaced row or column, in millimetres.
constexpr double kSpacingGap = 1;

} // namespace

void TdtpDocument::AlignLefts()
{
    AlignSelection([this](const std::vector<TdtpShape*>& shapes) {
        // The target is fixed before the first shape moves; the shape that already holds the
        // smallest left keeps its place.
        const double left = SmallestLeft(shapes, PageWidth());
        for (TdtpShape* s : shapes)
            s->SetBoundsLeft(left);
    });
}

void TdtpDocument::AlignRights()
{
    AlignSelection([](const std::vector<TdtpShape*>& shapes) {
        const double right = LargestRight(shapes);
        for (TdtpShape* s : shapes)
            s->SetBoundsRight(right);
    });
}

void TdtpDocument::AlignTops()
{
    AlignSelection([this](const std::vector<TdtpShape*>& shapes) {
        const double top = SmallestTop(shapes, PageHeight());
        for (TdtpShape* s : shapes)
            s->SetBoundsTop(top);
    });
}

void TdtpDocument::AlignBottoms()
{
    AlignSelection([](const std::vector<TdtpShape*>& shapes) {
        const double bottom = LargestBottom(shapes);
        for (TdtpShape* s : shapes)
            s->SetBoundsBottom(bottom);
    });
}

void TdtpDocument::AlignHorizontalCenters()
{
    AlignSelection([this](const std::vector<TdtpShape*>& shapes) {
        // The centre is that of the box around the whole selection, not the mean of the shapes'
        // centres. Shapes spanning 20 to 40 and 50 to 90 give (20 + 90) / 2 = 55.
        const double center = (SmallestLeft(shapes, PageWidth()) + LargestRight(shapes)) / 2;
        for (TdtpShape* s : shapes) {
            const TFloatRect b = s->GetParentBounds(false);
            // Half the width turns the centre into a left edge: around 55, a shape 20 wide gets
            // left 45 and one 40 wide gets left 35.
            s->SetBoundsLeft(center - (b.Right - b.Left) / 2);
        }
    });
}

void TdtpDocument::AlignVerticalCenters()
{
    AlignSelection([this](const std::vector<TdtpShape*>& shapes) {
        const double center = (SmallestTop(shapes, PageHeight()) + LargestBottom(shapes)) / 2;
        for (TdtpShape* s : shapes) {
            const TFloatRect b = s->GetParentBounds(false);
            s->SetBoundsTop(center - (b.Bottom - b.Top) / 2);
        }
    });
}

void TdtpDocument::SpaceHorizontally()
{
    AlignSelection([](const std::vector<TdtpShape*>& shapes) {
        // The first selected shape is the anchor. It never moves, so a selection of one shape
        // stays as it is.
        const double line = CenterY(shapes.front()->GetParentBounds(false));
        for (std::size_t i = 1; i < shapes.size(); ++i) {
            const TFloatRect b = shapes[i]->GetParentBounds(false);
            // Shifts the shape by the distance between the centres: with line at 50, a shape from
            // 10 to 30 has its centre at 20 and gets top 40.
            shapes[i]->SetBoundsTop(b.Top + line - CenterY(b));
        }
        // Runs in ascending order because each left edge builds on the neighbour's new right edge.
        // After a first shape ending at 30, a shape 20 wide starts at 31 and the next one at 52.
        // The row follows the order of the selection list, not the places on the page.
        for (std::size_t i = 1; i < shapes.size(); ++i)
            shapes[i]->SetBoundsLeft(shapes[i - 1]->GetBoundsRight() + kSpacingGap);
    });
}

void TdtpDocument::SpaceVertically()
{
    AlignSelection([](const std::vector<TdtpShape*>& shapes) {
        // Same scheme as SpaceHorizontally with the axes swapped: first a common vertical centre
        // line, then stacking downwards from the first shape.
        const double line = CenterX(shapes.front()->GetParentBounds(false));
        for (std::size_t i = 1; i < shapes.size(); ++i) {
            const TFloatRect b = shapes[i]->GetParentBounds(false);
            shapes[i]->SetBoundsLeft(b.Left + line - CenterX(b));
        }
        for (std::size_t i = 1; i < shapes.size(); ++i)
            shapes[i]->SetBoundsTop(shapes[i - 1]->GetBoundsBottom() + kSpacingGap);
    });
}
