// Alignment and spacing of the selection on the shapes' axis-aligned bounds.
#include "selection_test_support.h"

using doctest::SelectionTest;

namespace {

// Just a position, as alignment moves shapes and doesn't resize them.
struct TBox {
    double Left, Top;
};

} // namespace

// The edges and centres come from the box around the selection, x 10 to 80 and y 5 to 50. Rights
// meet at 80, so A goes to 80 - 20 = 60; horizontal centres meet at 45, so B goes to 45 - 15 = 30.
// Spacing starts at A and follows page order, not position: A ends at 30, B takes 31 to 61 and C
// starts at 62, although C lay left of B.
TEST_F(SelectionTest, AlignAndSpaceGiveTheBoundsTheirValues)
{
    // A: 10,20 20x10; B: 50,5 30x20; C: 30,40 10x10. Selected in page order A, B, C.
    using Command = void (TdtpDocument::*)();
    struct Case {
        const char* name;
        Command command;
        TBox a, b, c;
    };
    const Case cases[] = {
        {"lefts", &TdtpDocument::AlignLefts, {10, 20}, {10, 5}, {10, 40}},
        {"rights", &TdtpDocument::AlignRights, {60, 20}, {50, 5}, {70, 40}},
        {"tops", &TdtpDocument::AlignTops, {10, 5}, {50, 5}, {30, 5}},
        {"bottoms", &TdtpDocument::AlignBottoms, {10, 40}, {50, 30}, {30, 40}},
        {"horizontal centres", &TdtpDocument::AlignHorizontalCenters, {35, 20}, {30, 5}, {40, 40}},
        {"vertical centres", &TdtpDocument::AlignVerticalCenters, {10, 22.5}, {50, 17.5}, {30, 22.5}},
        // A row with 1 mm gaps, centred on A's centre line; a column likewise.
        {"space horizontally", &TdtpDocument::SpaceHorizontally, {10, 20}, {31, 15}, {62, 20}},
        {"space vertically", &TdtpDocument::SpaceVertically, {10, 20}, {5, 31}, {15, 52}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses the names A, B and C, so it has to start from a fresh fixture.
        SetUp();
        AddRect("A", 10, 20, 20, 10);
        AddRect("B", 50, 5, 30, 20);
        AddRect("C", 30, 40, 10, 10);
        Select({"A", "B", "C"});
        (Doc.get()->*c.command)();
        const std::pair<const char*, TBox> expected[] = {{"A", c.a}, {"B", c.b}, {"C", c.c}};
        for (const auto& [name, box] : expected) {
            EXPECT_NEAR(Named(name)->GetBoundsLeft(), box.Left, 1e-4) << name;
            EXPECT_NEAR(Named(name)->GetBoundsTop(), box.Top, 1e-4) << name;
        }
        EXPECT_FLOAT_EQ(Named("B")->DocWidth(), 30);
        // One undo step puts everything back.
        Doc->Undo();
        EXPECT_FLOAT_EQ(Named("A")->DocLeft(), 10);
        EXPECT_FLOAT_EQ(Named("B")->DocTop(), 5);
        EXPECT_FLOAT_EQ(Named("C")->DocLeft(), 30);
        EXPECT_FLOAT_EQ(Named("C")->DocTop(), 40);
    }
}

// Turned by 30 degrees, the 20 x 10 rectangle has bounds about 17.3 + 5 = 22.3 wide. Those bounds
// are what must meet A's left edge at 10, while angle, width and height stay as they were.
TEST_F(SelectionTest, AlignmentMovesRotatedShapesByTheirBoundsAndKeepsTheirShape)
{
    AddRect("A", 10, 20);
    TdtpShape* b = AddRect("B", 60, 50);
    b->SetDocAngle(30);
    Select({"A", "B"});
    const double width = b->GetBoundsRight() - b->GetBoundsLeft();
    Doc->AlignLefts();
    EXPECT_NEAR(b->GetBoundsLeft(), 10, 1e-3);
    EXPECT_NEAR(b->GetBoundsRight() - b->GetBoundsLeft(), width, 1e-3);
    EXPECT_FLOAT_EQ(Named("A")->DocLeft(), 10);
    EXPECT_FLOAT_EQ(b->DocAngle(), 30);
    EXPECT_FLOAT_EQ(b->DocWidth(), 20);
    EXPECT_FLOAT_EQ(b->DocHeight(), 10);
}

TEST_F(SelectionTest, AlignmentWithoutSelectionChangesNothing)
{
    AddRects(2);
    using Command = void (TdtpDocument::*)();
    for (Command command : {&TdtpDocument::AlignLefts, &TdtpDocument::AlignBottoms,
                            &TdtpDocument::SpaceHorizontally, &TdtpDocument::SpaceVertically}) {
        const int undoCount = Doc->UndoCount();
        (Doc.get()->*command)();
        // A command with nothing to align must not leave an empty undo step.
        EXPECT_EQ(Doc->UndoCount(), undoCount);
    }
    EXPECT_FLOAT_EQ(Named("B")->DocLeft(), 40);
    // A single shape stays where it is when spaced.
    Select({"B"});
    // A lone shape is the first of its own row and column, so it has nothing to move against.
    Doc->SpaceHorizontally();
    Doc->SpaceVertically();
    EXPECT_FLOAT_EQ(Named("B")->DocLeft(), 40);
    EXPECT_FLOAT_EQ(Named("B")->DocTop(), 20);
}
