// Freehand shapes: drawing strokes through the edit hooks, the point threshold, the box following
// the points, the keys and buttons that end editing, removal when cancelled or empty, and XML.
#include "engine/shapes/dtp_freehand_shape.h"
#include "tests/engine/shape/shape_test_support.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The document side of in-place editing: it knows the edited shape and ends its edit.
class TEditDocument : public shapetest::TStubDocument {
public:
    TdtpShape* EditedShape() const override { return Edited; }
    void EndShapeEdit(bool accept) override
    {
        TdtpShape* shape = Edited;
        Edited = nullptr;
        Ends.push_back(accept);
        if (shape)
            shape->EndEdit(accept);
    }
    void ShapeListChanged() override { ++ListChanges; }

    TdtpShape* Edited = nullptr;
    std::vector<bool> Ends;
    int ListChanges = 0;
};

// 10 pixels per millimetre: pixel (x, y) is document millimetre (x / 10, y / 10).
class FreehandShape : public ::testing::Test {
protected:
    void SetUp() override
    {
        shapetest::RegisterTestClasses();
        Doc.Scale = 10;
        Doc.Roots = {&Page};
        Page.SetDocument(&Doc);
        StartShape();
    }
    void TearDown() override { Page.SetDocument(nullptr); }

    // A new shape on the page, being edited, with a fresh count of the document's notices.
    void StartShape()
    {
        Page.ClearShapes();
        Doc.Ends.clear();
        Doc.ListChanges = 0;
        Doc.UndoGroups = 0;
        auto shape = std::make_unique<TdtpFreehandShape>();
        Shape = shape.get();
        Page.AddShape(std::move(shape));
        Doc.Edited = Shape;
        Shape->BeginEdit();
    }

    bool OnPage() const { return Page.IndexOfShape(Shape) >= 0; }
    int PointCount() const
    {
        int n = 0;
        for (const ArrayOfFPoint& c : Shape->Contours())
            n += int(c.size());
        return n;
    }
    // A stroke from pixel (x, y) through count steps of (dx, dy).
    void Stroke(int x, int y, int dx, int dy, int count)
    {
        Shape->EditMouseDown(true, false, false, false, x, y);
        for (int i = 1; i <= count; ++i)
            Shape->EditMouseMove(true, false, false, false, x + i * dx, y + i * dy);
        Shape->EditMouseUp(true, false, false, false, x + count * dx, y + count * dy);
    }

    TEditDocument Doc;
    TdtpShape Page;
    TdtpFreehandShape* Shape = nullptr;
};

TEST_F(FreehandShape, DefaultsAndEditGroup)
{
    TdtpFreehandShape fresh;
    EXPECT_TRUE(fresh.AutoRestart());
    EXPECT_TRUE(fresh.StorePoints());
    EXPECT_FALSE(fresh.IsClosed());
    EXPECT_FALSE(fresh.UseFill());
    EXPECT_TRUE(fresh.UseOutline());
    EXPECT_EQ(fresh.OutlineWidth(), 0.5f);
    EXPECT_EQ(fresh.InsertCursor(), -3);
    // BeginEdit opened one undo group and left the shape in edit mode.
    EXPECT_EQ(Doc.UndoGroups, 1);
    EXPECT_TRUE(Doc.Ends.empty());
}

TEST_F(FreehandShape, PointThreshold)
{
    // A step must be above 0.5 mm; the last point taken is where the next step is measured from.
    struct Case {
        const char* name;
        int dx, dy, count;
        int moved, released; // points after the moves and after the mouse-up
    };
    const Case cases[] = {
        {"0.4 mm steps: every second one", 4, 0, 4, 3, 3},
        {"0.6 mm steps: every one", 6, 0, 4, 5, 5},
        {"0.6 mm steps leftwards", -6, 0, 4, 5, 5},
        {"diagonal steps up and left move the box", -6, -6, 4, 5, 5},
        {"diagonal steps down and right", 6, 6, 4, 5, 5},
        {"a 0.3 mm step: the mouse-up takes it", 3, 0, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape->ClearPoints();
        Shape->EditMouseDown(true, false, false, false, 200, 200);
        for (int i = 1; i <= c.count; ++i)
            Shape->EditMouseMove(true, false, false, false, 200 + i * c.dx, 200 + i * c.dy);
        EXPECT_EQ(PointCount(), c.moved);
        Shape->EditMouseUp(true, false, false, false, 200 + c.count * c.dx, 200 + c.count * c.dy);
        EXPECT_EQ(PointCount(), c.released);
    }
}

TEST_F(FreehandShape, PointsStartAtTheBoxCornerWhereverTheyAreDrawn)
{
    Stroke(200, 200, -6, -8, 5);
    const TFloatRect b = Shape->GetPointBounds();
    EXPECT_EQ(b.Left, 0);
    EXPECT_EQ(b.Top, 0);
    EXPECT_NEAR(Shape->DocLeft(), 20 - 3.0, 1e-4);
    EXPECT_NEAR(Shape->DocTop(), 20 - 4.0, 1e-4);
    EXPECT_NEAR(Shape->DocWidth(), 3, 1e-4);
    EXPECT_NEAR(Shape->DocHeight(), 4, 1e-4);
    // The points keep their size: the first one is the box's bottom-right corner.
    EXPECT_NEAR(Shape->Contours()[0][0].X, 3, 1e-4);
    EXPECT_NEAR(Shape->Contours()[0][0].Y, 4, 1e-4);
}

TEST_F(FreehandShape, KeysAndButtonsThatEndEditing)
{
    struct Case {
        const char* name;
        std::function<void(TdtpFreehandShape&)> act;
        bool ended, kept, closed;
    };
    auto key = [](int code) {
        return [code](TdtpFreehandShape& s) {
            int k = code;
            s.EditKeyDown(k, 0);
        };
    };
    const Case cases[] = {
        {"Escape", key(27), true, false, false},
        {"Cancel", key(3), true, false, false},
        {"Return", key(13), true, true, false},
        {"Tab", key(9), true, true, false},
        {"Execute", key(43), true, true, false},
        {"F2", key(113), true, true, false},
        {"Space closes", key(32), true, true, true},
        {"A does nothing", key(65), false, true, false},
        {"right button", [](TdtpFreehandShape& s) { s.EditMouseDown(true, true, false, false, 0, 0); }, true,
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartShape();
        Stroke(100, 100, 6, 6, 3);
        TdtpFreehandShape* shape = Shape;
        c.act(*shape);
        EXPECT_EQ(Doc.Edited == nullptr, c.ended);
        EXPECT_EQ(OnPage(), c.kept);
        EXPECT_EQ(Doc.ListChanges, c.kept ? 0 : 1);
        // The edit's undo group is closed however it ends.
        EXPECT_EQ(Doc.UndoGroups, c.ended ? 0 : 1);
        if (c.kept) {
            EXPECT_EQ(shape->IsClosed(), c.closed);
            // The empty contour that the mouse-up started is gone.
            EXPECT_EQ(shape->Contours().size(), c.ended ? 1u : 2u);
        }
    }
}

TEST_F(FreehandShape, ClickWithoutMovingLeavesNothingAndTheShapeGoes)
{
    Shape->EditMouseDown(true, false, false, false, 50, 50);
    Shape->EditMouseUp(true, false, false, false, 50, 50);
    EXPECT_TRUE(Shape->IsEmpty());
    int enter = 13;
    Shape->EditKeyDown(enter, 0);
    EXPECT_FALSE(OnPage());
    EXPECT_EQ(Page.GetShapeCount(), 0);
    EXPECT_EQ(Doc.ListChanges, 1);
    EXPECT_EQ(Doc.UndoGroups, 0);
}

TEST_F(FreehandShape, WithoutAutoRestartTheFirstMouseUpEndsEditing)
{
    Shape->SetAutoRestart(false);
    Stroke(100, 100, 6, 0, 3);
    EXPECT_EQ(Doc.Ends, std::vector<bool>{true});
    EXPECT_TRUE(OnPage());
    ASSERT_EQ(Shape->Contours().size(), 1u);
    EXPECT_EQ(Shape->Contours()[0].size(), 4u);
    EXPECT_EQ(Doc.UndoGroups, 0);
    // A stroke of a single point is accepted too, and dropped: the shape stays without contours.
    StartShape();
    Shape->SetAutoRestart(false);
    Stroke(100, 100, 0, 0, 0);
    EXPECT_TRUE(OnPage());
    EXPECT_TRUE(Shape->Contours().empty());
    EXPECT_EQ(Doc.UndoGroups, 0);
}

TEST_F(FreehandShape, StrokesAreContoursAndSurviveXml)
{
    Stroke(100, 100, 6, 6, 3);
    Stroke(100, 200, 6, -6, 2);
    int enter = 13;
    Shape->EditKeyDown(enter, 0);
    ASSERT_EQ(Shape->Contours().size(), 2u);

    TXmlDocument xml;
    TXmlNode root = xml.CreateRoot("shape");
    Shape->SaveToXmlNode(root);
    EXPECT_EQ(root.ReadString("AutoRestart"), "True");
    TdtpFreehandShape loaded;
    loaded.LoadFromXmlNode(root);
    EXPECT_EQ(loaded.Contours(), Shape->Contours());
    EXPECT_TRUE(loaded.AutoRestart());

    root.Delete("AutoRestart");
    TdtpFreehandShape withoutKey;
    withoutKey.LoadFromXmlNode(root);
    EXPECT_FALSE(withoutKey.AutoRestart());
}

} // namespace
