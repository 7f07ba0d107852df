// The bracket of the selection routines: one undo step and one burst of notices for a change of
// several shapes, and everything it opened closed again however the change ends.
#include "app/services/routines/selection_routines.h"
#include "app/services/routines/selection_update.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "platform/exception.h"
#include "tests/app/services/routines/routines_test_support.h"

#include <QGuiApplication>

namespace {

using routinetest::RoutinesTest;

// A rectangle whose width cannot be set.
class TRefusingRect : public TdtpRectangleShape {
public:
    // Raising here ends a width routine in the middle of the selection, after the shapes before
    // this one have been changed.
    void SetDocWidth(float) override { throw Exception(QStringLiteral("refused")); }
};

// Watches the bracket from outside through the document's update count, its undo list, its notices
// and Qt's override cursor. Some tests reach it through a selection routine that gets the document
// as an argument; others call BeginSelectionUpdate and EndSelectionUpdate, which find their
// document through the main window and so need UseMainWindow first.
class SelectionUpdateTest : public RoutinesTest {
protected:
    // The base step creates another document, so the handlers have to be attached again each time;
    // SetUp comes through here as well.
    void NewDocument() override
    {
        RoutinesTest::NewDocument();
        Doc->OnShapeChanged = [this](TdtpDocument*, TdtpShape*) { ++ShapeNotices; };
        Doc->OnSelectionChanged = [this](TdtpDocument*) { ++SelectionNotices; };
    }

    // Nothing left open on the document or the cursor stack, tool sync back on.
    void ExpectClosed()
    {
        EXPECT_EQ(Doc->UpdateCount(), 0);
        EXPECT_EQ(Doc->UndoList().GroupCount(), 0);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(State().ToolSyncEnabled);
    }

    // NewDocument does not clear these counters; a test sets them to 0 right before the step it
    // measures, so that building the shapes does not count.
    int ShapeNotices = 0;
    int SelectionNotices = 0;
};

TEST_F(SelectionUpdateTest, GroupsTheChangeOnlyWithTwoOrMoreShapesOnThePage)
{
    struct Case {
        int shapes;
        int selected;
        bool loading;
        int undoStepsToRestore; // undo steps that bring every selected shape back
    };
    const Case cases[] = {
        {1, 1, false, 2}, // left and top are two steps of their own
        {3, 2, false, 1},
        {2, 2, true, 0}, // loading panels: the routine does nothing at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shapes << " shapes, " << c.selected << " selected");
        NewDocument();
        std::vector<TdtpShape*> shapes;
        for (int i = 0; i < c.shapes; ++i) {
            shapes.push_back(Add<TdtpRectangleShape>(i < c.selected));
            shapes.back()->SetDocBounds(1, 2, 10, 10);
        }
        // Drops the steps recorded while the shapes were made, so the counts below belong to the
        // routine alone.
        Doc->ClearUndo();
        ShapeNotices = 0;
        State().ShapeToolsLoading = c.loading;
        svc::SetSelectionLeftTop(*Doc, 7, 9);
        // The count takes the steps inside a group one by one: two shapes with left and top give
        // 4, although a single Undo takes all of them back.
        EXPECT_EQ(Doc->UndoCount(), c.loading ? 0 : 2 * c.selected);
        if (c.shapes >= 2 && !c.loading) {
            EXPECT_EQ(ShapeNotices, 1) << "the held-back notices fire once";
        }
        for (int step = 0; step < c.undoStepsToRestore; ++step) {
            // With one shape and no group, the first Undo takes back only the top, so the left is
            // still 7 at step 1 and returns to 1 with the second.
            EXPECT_EQ(shapes[0]->DocLeft(), 7) << "restored too early, at step " << step;
            Doc->Undo();
        }
        for (int i = 0; i < c.selected; ++i) {
            EXPECT_EQ(shapes[std::size_t(i)]->DocLeft(), 1);
            EXPECT_EQ(shapes[std::size_t(i)]->DocTop(), 2);
        }
        ExpectClosed();
    }
}

TEST_F(SelectionUpdateTest, ARaisingSetterLeavesTheBracketClosedAndTheEarlierShapesChanged)
{
    TdtpShape* first = Add<TdtpRectangleShape>();
    Add<TRefusingRect>();
    TdtpShape* third = Add<TdtpRectangleShape>();
    Doc->ClearUndo();
    ShapeNotices = 0;
    EXPECT_THROW(svc::SetSelectionWidth(*Doc, 33), Exception);
    ExpectClosed();
    EXPECT_EQ(first->DocWidth(), 33);
    EXPECT_NE(third->DocWidth(), 33);
    // The notice held back for the first shape must still go out, once, although the routine ended
    // by an exception.
    EXPECT_EQ(ShapeNotices, 1);
    Doc->Undo();
    EXPECT_NE(first->DocWidth(), 33) << "the change made so far is one undo step";
}

TEST_F(SelectionUpdateTest, ACommandThatDeletesShapesInsideTheBracketStillClosesIt)
{
    UseMainWindow();
    Add<TdtpRectangleShape>(false);
    Add<TdtpRectangleShape>();
    Add<TdtpRectangleShape>();
    svc::BeginSelectionUpdate();
    // One bracket around two or more shapes raises the update count by 2, so two nested ones give
    // 4 in the next test.
    EXPECT_EQ(Doc->UpdateCount(), 2);
    Doc->DeleteSelection(); // one shape left: the begin's condition no longer holds
    // Cleared after the delete, so the single notice counted below is the one that the closing
    // bracket lets out.
    SelectionNotices = 0;
    svc::EndSelectionUpdate();
    ExpectClosed();
    EXPECT_EQ(SelectionNotices, 1) << "the held-back notice is not kept for good";
    Doc->Undo();
    EXPECT_EQ(Doc->GetShapeCount(), 3) << "the delete was one undo step";
}

TEST_F(SelectionUpdateTest, NestedBracketsRestoreTheCursorOncePerBracket)
{
    UseMainWindow();
    Add<TdtpRectangleShape>();
    Add<TdtpRectangleShape>();
    // A cursor of the test's own lies under the bracket's; an end too many would take it off the
    // stack.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    svc::BeginSelectionUpdate();
    svc::BeginSelectionUpdate();
    EXPECT_EQ(Doc->UpdateCount(), 4);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    svc::EndSelectionUpdate();
    EXPECT_EQ(Doc->UpdateCount(), 2);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    svc::EndSelectionUpdate();
    svc::EndSelectionUpdate(); // one end too many closes nothing
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    // The test removes its own cursor before ExpectClosed, which demands an empty cursor stack.
    QGuiApplication::restoreOverrideCursor();
    ExpectClosed();
}

TEST_F(SelectionUpdateTest, WithoutMainWindowTheBracketIsOnlyTheHourglass)
{
    Add<TdtpRectangleShape>();
    Add<TdtpRectangleShape>();
    // UseMainWindow was not called, so the bracket has no document to hold: the count stays 0
    // while the cursor still changes.
    svc::BeginSelectionUpdate();
    EXPECT_EQ(Doc->UpdateCount(), 0);
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
    svc::EndSelectionUpdate();
    ExpectClosed();
}

TEST_F(SelectionUpdateTest, ABracketOutlivingItsDocumentClosesWithoutTouchingIt)
{
    UseMainWindow();
    Add<TdtpRectangleShape>();
    Add<TdtpRectangleShape>();
    svc::BeginSelectionUpdate();
    // Window lets go of the document before it is destroyed, so the closing call finds none there
    // and must not use one it remembers. ExpectClosed would read Doc, so only the cursor is
    // checked.
    Window.Document = nullptr;
    Doc.reset();
    svc::EndSelectionUpdate();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
