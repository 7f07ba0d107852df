// Edits of a line shape undone and redone through the document.
#include "engine/document/dtp_document.h"
#include "engine/page/dtp_page.h"
#include "tests/engine/shapes/line_test_support.h"

#include <functional>
#include <gtest/gtest.h>

using linetest::LineShape;

// A line from (10, 10) to (50, 40) is edited in one of four ways, and its end points and box are
// recorded before and after the edit. Undo has to bring back the first record and redo the second.
TEST_F(LineShape, UndoPutsTheLineBackAsItWas)
{
    TdtpDocument doc;
    struct Case {
        const char* name;
        bool mirrored;
        std::function<void(TdtpLineShape&)> edit;
    };
    const Case cases[] = {
        {"end dragged", false,
         [](TdtpLineShape& l) {
             DragEnd(l, 1, {-60, 15});
         }},
        {"mirrored end dragged", true,
         [](TdtpLineShape& l) {
             DragEnd(l, 0, {25, 45});
         }},
        {"turned", false, [](TdtpLineShape& l) { l.SetDocAngleCentered(90); }},
        {"moved by a drag", false,
         [](TdtpLineShape& l) {
             l.UpdateHandlePainter();
             // With no handle picked and hkMove as the kind, the drag shifts the line as a whole.
             l.SetDragHandleIndex(-1);
             TdtpShape::ComputeDragGeometry(l, {7, -3}, false, hkMove);
             l.ApplyDragGeometry();
         }},
    };
    struct State {
        QPointF p0, p1;
        float left, top, width, height;
        // The floats compare exactly, while QPointF's own comparison allows tiny rounding
        // differences.
        bool operator==(const State&) const = default;
    };
    auto state = [](const TdtpLineShape& l) {
        return State{l.GetLinePoint(0), l.GetLinePoint(1), l.DocLeft(),
                     l.DocTop(),        l.DocWidth(),      l.DocHeight()};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TdtpPage& page = *doc.GetPages(0);
        auto owned = MakeLine({10, 10}, {50, 40});
        owned->SetMirrored(c.mirrored);
        TdtpLineShape& line = *owned;
        page.AddShape(std::move(owned));
        // Starting from an empty stack makes the count of 0 after one Undo show that the edit was
        // a single step.
        doc.ClearUndo();
        const State before = state(line);
        c.edit(line);
        const State after = state(line);
        // An edit without effect would let the undo check pass for nothing.
        ASSERT_FALSE(after == before);
        doc.Undo();
        EXPECT_EQ(state(line), before);
        EXPECT_EQ(doc.UndoCount(), 0);
        doc.Redo();
        EXPECT_EQ(state(line), after);
        page.ClearShapes();
    }
}
