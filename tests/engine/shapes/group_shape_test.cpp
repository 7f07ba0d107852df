// Grouping the selection of the current page and ungrouping it again.
#include "engine/shapes/dtp_group_shape.h"
#include "tests/engine/effects/effect_test_support.h"

#include <gtest/gtest.h>

using namespace shapetest;

namespace {

// Exercises a group that takes the selected shapes of a page as its children and later hands them
// back. The fixture puts four rectangles on a page, and MakeGroup adds an empty group above them.
// AdoptSelection then fills the group and Ungroup empties it, and list order, selection flags and
// corner points in document coordinates are compared before and after. Points and angles may
// differ by this tolerance, as they pass through rotations in floating point.
constexpr double kTolerance = 1e-3;

class GroupShape : public ::testing::Test {
protected:
    void SetUp() override
    {
        effecttest::RegisterTestEffects();
        Page.SetDocBounds(0, 0, 200, 200);
        Page.SetDocument(&Doc);
        Doc.Roots = {&Page};
        const float lefts[] = {10, 30, 50, 70};
        // Each shape has its own top and angle (tops 20 to 23, angles 0, 10, 20 and 30 degrees),
        // so a mix-up of two children or a lost rotation shows in the corner points.
        for (int i = 0; i < 4; ++i) {
            auto shape = std::make_unique<TRectShape>();
            shape->SetDocBounds(lefts[i], 20 + float(i), 10, 5);
            shape->SetDocAngle(float(10 * i));
            Shapes[i] = shape.get();
            Page.AddShape(std::move(shape));
        }
    }

    TdtpGroupShape* MakeGroup()
    {
        auto group = std::make_unique<TdtpGroupShape>();
        // The page owns the group after the move below, so the raw pointer is taken before it.
        TdtpGroupShape* raw = group.get();
        Page.AddShape(std::move(group));
        return raw;
    }

    void ExpectSameDocPoint(QPointF a, QPointF b)
    {
        EXPECT_NEAR(a.x(), b.x(), kTolerance);
        EXPECT_NEAR(a.y(), b.y(), kTolerance);
    }

    // Doc stands before Page so that it is destroyed after it: Page is still attached to Doc when
    // the fixture ends.
    TStubDocument Doc;
    TdtpShape Page;
    TRectShape* Shapes[4] = {};
};

TEST_F(GroupShape, GroupingKeepsTheStackingOrderAndSelectsTheGroup)
{
    Shapes[0]->SetSelected(true);
    Shapes[2]->SetSelected(true);
    Shapes[3]->SetSelected(true);
    const QPointF corner = Shapes[2]->ShapeToDoc({10, 5});
    TdtpGroupShape* group = MakeGroup();
    group->AdoptSelection();
    ASSERT_EQ(Page.GetShapeCount(), 2);
    EXPECT_EQ(Page.GetShapes(0), Shapes[1]);
    EXPECT_EQ(Page.GetShapes(1), group);
    ASSERT_EQ(group->GetShapeCount(), 3);
    EXPECT_EQ(group->GetShapes(0), Shapes[0]);
    EXPECT_EQ(group->GetShapes(1), Shapes[2]);
    EXPECT_EQ(group->GetShapes(2), Shapes[3]);
    EXPECT_TRUE(group->Selected());
    EXPECT_TRUE(group->Grouped());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(group->GetShapes(i)->Selected());
        EXPECT_FALSE(group->GetShapes(i)->AllowSelect());
    }
    // The shapes stay where they were on the page.
    ExpectSameDocPoint(Shapes[2]->ShapeToDoc({10, 5}), corner);
}

TEST_F(GroupShape, UngroupingPutsTheChildrenAboveTheGroupWithItsAngleAdded)
{
    for (int i : {0, 2, 3})
        Shapes[i]->SetSelected(true);
    TdtpGroupShape* group = MakeGroup();
    group->AdoptSelection();
    group->SetDocAngleCentered(30);
    QPointF before[3][2];
    float angles[3];
    for (int i = 0; i < 3; ++i) {
        TdtpShape* child = group->GetShapes(i);
        before[i][0] = child->ShapeToDoc({0, 0});
        before[i][1] = child->ShapeToDoc({child->DocWidth(), child->DocHeight()});
        angles[i] = child->DocAngle();
    }
    group->Ungroup();
    EXPECT_EQ(group->GetShapeCount(), 0);
    // Shape 1, the emptied group and its three children: ungrouping leaves the group on the page,
    // and the caller removes it.
    ASSERT_EQ(Page.GetShapeCount(), 5);
    EXPECT_EQ(Page.GetShapes(0), Shapes[1]);
    EXPECT_EQ(Page.GetShapes(1), group);
    const TRectShape* order[3] = {Shapes[0], Shapes[2], Shapes[3]};
    for (int i = 0; i < 3; ++i) {
        TdtpShape* child = Page.GetShapes(2 + i);
        ASSERT_EQ(child, order[i]);
        EXPECT_TRUE(child->Selected());
        EXPECT_TRUE(child->AllowSelect());
        // The child's own angle and the group's 30 degrees add up, so a child at 20 ends at 50;
        // fmod keeps the sum below a full turn.
        EXPECT_NEAR(child->DocAngle(), std::fmod(angles[i] + 30, 360), kTolerance);
        ExpectSameDocPoint(child->ShapeToDoc({0, 0}), before[i][0]);
        ExpectSameDocPoint(child->ShapeToDoc({child->DocWidth(), child->DocHeight()}), before[i][1]);
    }
    Page.RemoveShape(group);
    EXPECT_EQ(Page.GetShapeCount(), 4);
}

TEST_F(GroupShape, UngroupingNeedsADocument)
{
    TdtpGroupShape loose;
    loose.AddShape(std::make_unique<TRectShape>());
    loose.Ungroup();
    EXPECT_EQ(loose.GetShapeCount(), 1);
}

} // namespace
