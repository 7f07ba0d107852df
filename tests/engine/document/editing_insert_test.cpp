/*
 * Drives the insertion of shapes with simulated mouse and key input, from a shape that waits in
 * the editor to one that stands on the page. The document owns the waiting shape, while the tests
 * keep a raw pointer to recognise it. Two callbacks fill the lists Closed and Destroyed, which
 * tell whether an insertion ended with a shape, ended with null or had its shape freed. A click
 * keeps the shape's own size, whereas a press and a drag give it a new box.
 */
#include "engine/shapes/dtp_freehand_shape.h"
#include "platform/exception.h"
#include "tests/engine/document/editing_test_support.h"

#include <vector>

namespace edittest {
namespace {

class EditingInsert : public EditingTest {
protected:
    void SetUp() override
    {
        // The base class has to run first, since the callbacks below are set on Doc.
        EditingTest::SetUp();
        Doc->OnShapeInsertClosed = [this](TdtpDocument*, TdtpShape* shape) { Closed.push_back(shape); };
        Doc->OnShapeDestroy = [this](TdtpDocument*, TdtpShape* shape) { Destroyed.push_back(shape); };
    }
    // A 20 x 10 mm shape waiting to be placed.
    TdtpShape* Pending(bool byDrag, bool preserveAspect = false)
    {
        auto shape = doctest::MakeRect(0, 0);
        shape->SetPreserveAspect(preserveAspect);
        TdtpShape* raw = shape.get();
        if (byDrag)
            Doc->InsertShapeByDrag(std::move(shape));
        else
            Doc->InsertShapeByClick(std::move(shape));
        // Ownership has passed to the document, so once the shape has been freed this pointer may
        // only be compared, not followed.
        return raw;
    }
    std::vector<TdtpShape*> Closed;
    std::vector<TdtpShape*> Destroyed;
};

TEST_F(EditingInsert, ClickPlacesTopLeftAtTheSnappedPointWithItsOwnSize)
{
    Add(100, 100)->SetSelected(true);
    Doc->SetSnapToGrid(true);
    TdtpShape* shape = Pending(false);
    EXPECT_EQ(Doc->InteractionMode(), imWaitInsert);
    EXPECT_EQ(Editor().PendingShape(), shape);
    EXPECT_FALSE(Page().GetShapes(0)->Selected()) << "a new insertion deselects";
    Move(Px(31, 42));
    EXPECT_EQ(Editor().CursorId(), shape->InsertCursor());
    Click(Px(31, 42));
    EXPECT_EQ(Doc->InteractionMode(), imIdle);
    ASSERT_EQ(Page().GetShapeCount(), 2);
    EXPECT_EQ(Page().GetShapes(1), shape);
    EXPECT_EQ(Closed, std::vector<TdtpShape*>{shape});
    EXPECT_TRUE(shape->Selected());
    EXPECT_EQ(Editor().PendingShape(), nullptr);
    // The click at (31, 42) snaps to (30, 40), while width and height stay the 20 x 10 mm of
    // MakeRect.
    EXPECT_NEAR(shape->DocLeft(), 30, 1e-4);
    EXPECT_NEAR(shape->DocTop(), 40, 1e-4);
    EXPECT_NEAR(shape->DocWidth(), 20, 1e-4);
    EXPECT_NEAR(shape->DocHeight(), 10, 1e-4);
    // Undo takes the new shape out again.
    Doc->Undo();
    EXPECT_EQ(Page().GetShapeCount(), 1);
}

TEST_F(EditingInsert, DragPlacesTheBoxAndAReleaseWithoutMovingWaits)
{
    TdtpShape* shape = Pending(true);
    Press(Px(30, 40));
    EXPECT_EQ(Doc->InteractionMode(), imInsertDrag);
    Release(Px(30, 40));
    // A release at the point of the press does not finish the insertion. The start corner (30, 40)
    // is kept, and the moves that follow draw from it without another press.
    EXPECT_EQ(Doc->InteractionMode(), imInsertDrag);
    EXPECT_EQ(Page().GetShapeCount(), 0);
    Move(Px(45, 70));
    // QRect counts both corner points as inside, and the outline reaches one pixel further to the
    // left and top.
    EXPECT_EQ(Doc->Overlay().MarkBounds(omInsertOutline),
              QRect(Px(30, 40), Px(45, 70)).adjusted(-1, -1, 0, 0));
    Move(Px(80, 60));
    Release(Px(80, 60));
    EXPECT_EQ(Doc->InteractionMode(), imIdle);
    EXPECT_FALSE(Doc->Overlay().HasMark(omInsertOutline));
    ASSERT_EQ(Page().GetShapeCount(), 1);
    EXPECT_NEAR(shape->DocLeft(), 30, 1e-4);
    // The place of the release decides, not the earlier move: 80 - 30 = 50 wide and 60 - 40 = 20
    // high.
    EXPECT_NEAR(shape->DocTop(), 40, 1e-4);
    EXPECT_NEAR(shape->DocWidth(), 50, 1e-4);
    EXPECT_NEAR(shape->DocHeight(), 20, 1e-4);
}

TEST_F(EditingInsert, DragBoxUpwardsAndWithTheShapesProportions)
{
    TdtpShape* shape = Pending(true, true);
    Press(Px(50, 50));
    Move(Px(75, 75));
    // 25 x 25 mm dragged, 2 : 1 kept: 100 x 50 pixels.
    EXPECT_EQ(Doc->Overlay().MarkBounds(omInsertOutline).size(), QSize(102, 52));
    // The box's corners may come in any order; the size constraint keeps the proportions from
    // the top-left corner.
    Move(Px(20, 30));
    // The corners (50, 50) and (20, 30) span 30 x 20 mm from (20, 30). The width of 30 is kept and
    // the height becomes 30 / 2 = 15.
    Release(Px(20, 30));
    EXPECT_NEAR(shape->DocLeft(), 20, 1e-4);
    EXPECT_NEAR(shape->DocTop(), 30, 1e-4);
    EXPECT_NEAR(shape->DocWidth(), 30, 1e-4);
    EXPECT_NEAR(shape->DocHeight(), 15, 1e-4);
}

TEST_F(EditingInsert, EscKeepsThePendingShapeANewInsertionFreesIt)
{
    TdtpShape* first = Pending(false);
    QTest::keyClick(Doc.get(), Qt::Key_Escape);
    EXPECT_EQ(Doc->InteractionMode(), imIdle);
    // Esc only ends the waiting mode here; the shape stays pending until another insertion
    // replaces it.
    EXPECT_EQ(Editor().PendingShape(), first);
    EXPECT_TRUE(Destroyed.empty());
    TdtpShape* second = Pending(true);
    EXPECT_EQ(Destroyed, std::vector<TdtpShape*>{first});
    // The replaced insertion is closed with null, as no shape came of it.
    EXPECT_EQ(Closed, std::vector<TdtpShape*>{nullptr});
    // Leaving the drag of an insertion cancels it.
    Press(Px(10, 10));
    Move(Px(30, 30));
    QTest::keyClick(Doc.get(), Qt::Key_Escape);
    EXPECT_EQ(Destroyed, (std::vector<TdtpShape*>{first, second}));
    EXPECT_EQ(Editor().PendingShape(), nullptr);
    // The button comes up after the cancel, and this late release must not place anything.
    Release(Px(30, 30));
    EXPECT_EQ(Page().GetShapeCount(), 0);
}

TEST_F(EditingInsert, ClearAndDestructionFreeThePendingShape)
{
    TdtpShape* shape = Pending(true);
    Press(Px(10, 10));
    Move(Px(30, 30));
    // Clearing in the middle of a drag has to end the mode as well as free the shape.
    Doc->Clear();
    EXPECT_EQ(Destroyed.front(), shape);
    EXPECT_EQ(Doc->InteractionMode(), imIdle);
    EXPECT_EQ(Editor().PendingShape(), nullptr);
    Doc->NewDocument();
    Pending(false);
    Doc.reset(); // the sanitizer build catches a leak or a late access
}

TEST_F(EditingInsert, BusyDocumentRefusesInsertion)
{
    TdtpDocument* doc = Doc.get();
    // The callback runs inside Save, while the document is busy. It catches the exception itself
    // so that the save can go on to its end.
    Doc->OnProgress = [doc](TdtpDocument*, TdtpProgressType, int, int, double) {
        try {
            doc->InsertShapeByClick(doctest::MakeRect(0, 0));
            ADD_FAILURE() << "no error while busy";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Threading error (working already)"));
        }
    };
    const QByteArray bytes = Save();
    Doc->OnProgress = nullptr;
    EXPECT_EQ(Editor().PendingShape(), nullptr);
}

TEST_F(EditingInsert, FreehandGoesStraightIntoInPlaceEditing)
{
    auto freehand = std::make_unique<TdtpFreehandShape>();
    freehand->SetDocBounds(0, 0, 20, 20);
    TdtpShape* raw = freehand.get();
    Doc->InsertShapeByClick(std::move(freehand));
    Click(Px(20, 20));
    // The click places the shape, yet the mode goes on to imEditing where other shapes return to
    // imIdle.
    EXPECT_EQ(Doc->InteractionMode(), imEditing);
    EXPECT_EQ(Doc->EditedShape(), raw);
    Doc->EndShapeEdit(false);
    EXPECT_EQ(Doc->InteractionMode(), imIdle);
    EXPECT_EQ(Doc->EditedShape(), nullptr);
}

} // namespace
} // namespace edittest
