// Stacking order, grouping and ungrouping, selection access and the shape list of the current page.
#include "engine/shapes/dtp_group_shape.h"
#include "selection_test_support.h"

#include <cmath>

using doctest::SelectionTest;

// The tests put named rectangles on the current page, run a document command and read the result
// back as a string of names, where the leftmost letter is the shape at the back. Selections are
// set by name and read back in page order. Change handlers are installed after the setup steps, so
// their counters see only the calls under test. Group tests also compare page positions and
// archive streams before and after.
TEST_F(SelectionTest, StackingCommandsMoveTheSelectedShapesTogether)
{
    using Command = void (TdtpDocument::*)();
    struct Case {
        const char* name;
        Command command;
        QStringList selected;
        const char* order;
    };
    // With A and C selected, A is already at the back and stays, while C passes B, giving "ACBD".
    // Selected neighbours move as a block: B and C both pass A, giving "BCAD".
    const Case cases[] = {
        {"backward, two in the middle", &TdtpDocument::SendBackward, {"B", "C"}, "BCAD"},
        {"backward, at the back", &TdtpDocument::SendBackward, {"A"}, "ABCD"},
        {"backward, back and middle", &TdtpDocument::SendBackward, {"A", "C"}, "ACBD"},
        {"forward, two in the middle", &TdtpDocument::BringForward, {"B", "C"}, "ADBC"},
        {"forward, at the front", &TdtpDocument::BringForward, {"D"}, "ABCD"},
        {"forward, middle and front", &TdtpDocument::BringForward, {"B", "D"}, "ACBD"},
        {"to back, order kept", &TdtpDocument::SendToBack, {"B", "D"}, "BDAC"},
        {"to back, already there", &TdtpDocument::SendToBack, {"A", "B"}, "ABCD"},
        {"to front, order kept", &TdtpDocument::BringToFront, {"A", "C"}, "BDAC"},
        {"to front, nothing selected", &TdtpDocument::BringToFront, {}, "ABCD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs an empty page again, or the rectangles of the previous case would show
        // in Order().
        SetUp();
        AddRects(4);
        Select(c.selected);
        int listChanges = 0;
        Doc->OnShapeListChanged = [&](TdtpDocument*) { ++listChanges; };
        (Doc.get()->*c.command)();
        EXPECT_EQ(Order(), c.order);
        // A command that moves nothing must stay silent; one that moves several shapes announces
        // it once.
        EXPECT_EQ(listChanges, Order() == "ABCD" ? 0 : 1);
        // Names have one letter each, so the length of the string is the number of selected
        // shapes.
        EXPECT_EQ(SelectedNames().size(), c.selected.size());
    }
}

TEST_F(SelectionTest, GroupAndUngroupKeepOrderAndPlace)
{
    AddRects(4);
    const float left[] = {10, 40, 70, 100};
    Select({"B", "D"});
    Doc->GroupSelection();
    // The group takes the place of B, its lowest member, and not that of D.
    ASSERT_EQ(Order(), "AGC");
    auto* group = dynamic_cast<TdtpGroupShape*>(Doc->GetShapes(1));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Order(*group), "BD");
    EXPECT_EQ(Doc->GetFocusedShape(), group);
    // The group has no name, so the string is empty although one shape is selected.
    EXPECT_EQ(SelectedNames(), "");
    EXPECT_EQ(Doc->GetSelectionCount(), 1);
    EXPECT_FLOAT_EQ(group->DocLeft(), 40);
    // B starts at 40 and D ends at 100 + 20 = 120, which leaves a width of 80.
    EXPECT_FLOAT_EQ(group->DocWidth(), 80);

    Doc->UngroupSelection();
    // The children take the group's place in the list, so D stays below C; only undoing the
    // grouping brings "ABCD" back.
    EXPECT_EQ(Order(), "ABDC");
    EXPECT_EQ(SelectedNames(), "BD");
    for (int i = 0; i < 4; ++i) {
        const QString name(QChar(u'A' + i));
        EXPECT_NEAR(Named(name)->DocLeft(), left[i], 1e-4) << name.toStdString();
        EXPECT_NEAR(Named(name)->DocTop(), 20, 1e-4) << name.toStdString();
    }

    // Each command is one undo step.
    Doc->Undo();
    EXPECT_EQ(Order(), "AGC");
    Doc->Undo();
    EXPECT_EQ(Order(), "ABCD");
    EXPECT_NEAR(Named("D")->DocLeft(), 100, 1e-4);
}

TEST_F(SelectionTest, UngroupTurnsChildrenWithTheGroup)
{
    AddRect("A", 10, 20);
    AddRect("B", 40, 20);
    Select({"A", "B"});
    Doc->GroupSelection();
    TdtpShape* group = Doc->GetShapes(0);
    // The group starts at A's left edge, 10, so B's corner at 40 is (30, 0) inside it. That point
    // is mapped to the page while the group still exists.
    group->SetDocAngle(90);
    // The top-left corner of B seen on the page before ungrouping.
    const QPointF corner = group->ShapeToParent({30, 0});
    Doc->UngroupSelection();
    EXPECT_EQ(Order(), "AB");
    EXPECT_NEAR(Named("B")->DocAngle(), 90, 1e-4);
    EXPECT_NEAR(Named("B")->DocLeft(), corner.x(), 1e-3);
    EXPECT_NEAR(Named("B")->DocTop(), corner.y(), 1e-3);
}

TEST_F(SelectionTest, GroupingKeepsTheStreamsOfTheShapesItMoves)
{
    const QString stream = QStringLiteral("TMP0000001.png");
    plat::MemoryStream data(QByteArray("picture"));
    Doc->Storage().WriteStream(stream, data);
    AddRects(2);
    // ArchiveNameOf returns a reference, so this writes the name into the rectangle itself.
    ArchiveNameOf(Named("A")) = stream;
    Select({"A", "B"});
    Doc->GroupSelection();
    // A shape moved between owners still needs its stream, so neither step may remove it as a
    // deletion would.
    EXPECT_TRUE(Doc->Storage().StreamExists(stream));
    Doc->UngroupSelection();
    EXPECT_TRUE(Doc->Storage().StreamExists(stream));
    EXPECT_EQ(ArchiveNameOf(Named("A")), stream);
}

TEST_F(SelectionTest, ToggleSelectedFocusesAndSelectionFollowsThePage)
{
    AddRects(3);
    Doc->ToggleSelected(nullptr);
    Doc->ToggleSelected(Named("C"));
    Doc->ToggleSelected(Named("A"));
    EXPECT_EQ(Doc->GetFocusedShape(), Named("A"));
    // C was toggled first, yet the selection is listed in page order.
    EXPECT_EQ(SelectedNames(), "AC");
    EXPECT_EQ(Doc->GetSelection(2), nullptr);
    EXPECT_EQ(Doc->GetSelection(-1), nullptr);
    Doc->ToggleSelected(Named("A"));
    EXPECT_EQ(SelectedNames(), "C");
    // A shape that may not be selected is never focused by a toggle.
    Named("B")->SetAllowSelect(false);
    Doc->ToggleSelected(Named("B"));
    EXPECT_EQ(SelectedNames(), "C");
    // Toggling A off left the focus on it, and the refused toggle of B does not move it.
    EXPECT_EQ(Doc->GetFocusedShape(), Named("A"));

    Named("B")->SetAllowSelect(true);
    Select({"A", "B", "C"});
    int notices = 0;
    Doc->OnSelectionChanged = [&](TdtpDocument*) { ++notices; };
    Doc->DeselectAll();
    EXPECT_FALSE(Doc->HasSelection());
    // Three shapes lose their selection, but listeners hear of it once.
    EXPECT_EQ(notices, 1);
    // The selection of another page is not the document's.
    Doc->AddPage();
    Doc->SetCurrentPageIndex(1);
    EXPECT_EQ(Doc->GetShapeCount(), 0);
    EXPECT_EQ(Doc->GetShapes(0), nullptr);
}

TEST_F(SelectionTest, ShapeListOperationsAnnounceTheChangeAndDropReferences)
{
    AddRects(3);
    int changes = 0;
    Doc->OnShapeListChanged = [&](TdtpDocument*) { ++changes; };
    Doc->ToggleSelected(Named("B"));
    ASSERT_EQ(Doc->GetFocusedShape(), Named("B"));
    EXPECT_EQ(Doc->RemoveShape(Named("B")), 1);
    EXPECT_EQ(Doc->GetFocusedShape(), nullptr);
    EXPECT_EQ(Doc->RemoveShape(nullptr), -1);
    Doc->ExchangeShapes(0, 1);
    EXPECT_EQ(Order(), "CA");
    // The caller owns the extracted shape until InsertShape takes it over; the page holds only A
    // meanwhile.
    std::unique_ptr<TdtpShape> taken = Doc->ExtractShape(Named("C"));
    ASSERT_NE(taken, nullptr);
    Doc->InsertShape(1, std::move(taken));
    EXPECT_EQ(Order(), "AC");
    Doc->DeleteShape(7);
    // Counted are the removal of B, the exchange, the extraction and the insertion. The null
    // removal, the index 7 outside the list and the selection toggle add nothing.
    EXPECT_EQ(changes, 4);
}

TEST_F(SelectionTest, HitTestingPrefersHandlesOfTheSelectionOverBodiesAbove)
{
    TdtpShape* a = AddRect("A", 10, 20);
    TdtpShape* b = AddRect("B", 15, 22);
    // Points are given in the shape's own millimetres, from its top-left corner.
    auto client = [](TdtpShape* shape, double x, double y) {
        const QPointF p = shape->ShapeToScreen({x, y});
        return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
    };
    struct Case {
        const char* name;
        bool selectA;
        QPoint point;
        int kind;
        TdtpShape* shape;
    };
    // A covers (10, 20) to (30, 30) and B, above it, (15, 22) to (35, 32). A's corner (20, 10) is
    // page point (30, 30), inside B, so its handle wins only while A is selected. A's point (2, 5)
    // is at x = 12, left of B.
    const Case cases[] = {
        {"body on top", false, client(b, 10, 5), hkMove, b},
        {"body below, where it shows", false, client(a, 2, 5), hkMove, a},
        {"handle under another body", true, client(a, 20, 10), hkBottomRight, a},
        {"handle not selected: the body above", false, client(a, 20, 10), hkMove, b},
        {"empty page", false, client(a, 100, 100), hkNone, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.selectA ? QStringList{"A"} : QStringList{});
        TdtpShape* hit = nullptr;
        EXPECT_EQ(Doc->HitTestShapes(c.point, hit), c.kind);
        EXPECT_EQ(hit, c.shape);
    }
    Doc->SetReadOnly(true);
    TdtpShape* hit = nullptr;
    // The same point hit B in the first case, so only the read-only state makes the difference.
    EXPECT_EQ(Doc->HitTestShapes(client(b, 10, 5), hit), hkNone);
}
