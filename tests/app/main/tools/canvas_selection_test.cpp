// The tool controls as a user meets them on the shown main window: memo texts selected and
// deselected on the canvas, their word-wrap boxes, a shape placed by dragging a box, and the
// controls with nothing selected.
#include "app/main/ribbon/ribbon.h"
#include "app/services/routines/routine_state.h"
#include "engine/document/dtp_document_editor.h"
#include "engine/effects/dtp_shadow_effect.h"
#include "engine/page/dtp_page.h"
#include "engine/shapes/dtp_polygon_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/text/dtp_memo_shape.h"
#include "tests/app/main/tools/tools_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <cmath>

namespace {

using toolstest::ToolsTest;

// Drives the shown window with mouse events on the canvas and clicks on controls, then compares
// the selected shape with the controls that describe it. A canvas click goes from page millimetres
// through At() to pixels and reaches the viewport as a press and a release. Pump() then lets the
// window catch up before anything is read. Control changes run the other way, into the selected
// shapes, and the twins of the control must follow. InsertMode lives in the shared routine state,
// so TearDown() puts it back for the tests that follow.
class CanvasSelectionTest : public ToolsTest {
protected:
    void SetUp() override
    {
        ToolsTest::SetUp();
        // A fixed size gives the canvas the same room in each run, as the tests aim at pixels
        // computed from the view.
        Form->resize(1280, 800);
        Form->show();
        Pump();
    }
    void TearDown() override
    {
        // Only the dragging test sets 0, but the state outlives the test object, so the reset sits
        // here, where it also runs after a failed ASSERT.
        svc::RoutineState().InsertMode = 1;
        ToolsTest::TearDown();
    }

    // A point of the current page in millimetres, in the canvas's pixels.
    QPoint At(double x, double y) const
    {
        // Shapes count from the page's corner while DocToScreen() takes document coordinates,
        // hence the page's own left and top are added first.
        TdtpPage* page = Doc().GetCurrentPage();
        return Doc().DocToScreen(QPointF(page->DocLeft() + x, page->DocTop() + y)).toPoint();
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) const
    {
        QWidget* viewport = Doc().viewport();
        // sendEvent delivers at once and does not take ownership, so the event may live on the
        // stack.
        QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button, buttons, {});
        QCoreApplication::sendEvent(viewport, &event);
    }
    void ClickCanvas(QPoint at) const
    {
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        // On a release the button is named as the cause but is no longer among those held; on a
        // move it is the other way round, as in DragCanvas().
        Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        Pump();
    }
    void DragCanvas(QPoint from, QPoint to) const
    {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // A stop halfway gives the canvas a real movement with the button held before the end
        // point is reached.
        Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        Pump();
    }
    // A spot of the sheet that no test shape covers.
    QPoint Empty() const { return At(5, 140); }
    void ClickItem(const char* list, int row) const
    {
        auto* widget = C<QListWidget>(list);
        // setCurrentRow() alone does not emit itemClicked, so the signal a user's click would give
        // is emitted by hand.
        widget->setCurrentRow(row);
        emit widget->itemClicked(widget->item(row));
    }
    int Spin(const char* name) const { return C<QSpinBox>(name)->value(); }
    bool Ticked(const char* name) const { return C<QCheckBox>(name)->isChecked(); }
};

TEST_F(CanvasSelectionTest, MemoTextsKeepTheirShapeWhenSelectedAndDeselected)
{
    struct Case {
        bool Wrap;
        float Width, Height;
        const char* Text;
    };
    // The cases mix empty and filled texts, flat, narrow and tiny boxes. The largest, 150 x 100
    // placed at (20, 20), ends at y 120 and so leaves the point of Empty() at (5, 140) free.
    const Case cases[] = {
        {true, 60, 30, ""},     {true, 60, 30, "Sun and moon over the sea"},
        {false, 60, 30, ""},    {false, 60, 30, "Sun and moon"},
        {true, 120, 15, ""},    {true, 25, 90, "A rather long line that wraps"},
        {true, 0.4f, 0.4f, ""}, {false, 150, 100, "x"},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.Wrap ? "wrap " : "no wrap ") + std::to_string(c.Width) +
                                  " x " + std::to_string(c.Height) + " '" + c.Text + "'";
        auto* memo = Add<TdtpMemoShape>(false, c.Width, c.Height);
        memo->SetDocLeft(20);
        memo->SetDocTop(20);
        memo->SetText(QString::fromUtf8(c.Text));
        memo->SetWordWrap(c.Wrap);
        // Measured after the text and the wrap mode are set, because both can change the size;
        // only what selecting does should count.
        const QRectF before(memo->DocLeft(), memo->DocTop(), memo->DocWidth(), memo->DocHeight());
        // Building the memo may have left undo steps. With the list emptied here, a count of 0
        // further down means that selecting and deselecting added none.
        Doc().ClearUndo();

        memo->SetSelected(true);
        Pump();
        ASSERT_EQ(Form->FocusedShape(), memo) << label;
        EXPECT_EQ(QRectF(memo->DocLeft(), memo->DocTop(), memo->DocWidth(), memo->DocHeight()), before)
            << label;
        EXPECT_EQ(memo->WordWrap(), c.Wrap) << label;
        // The spin boxes hold whole millimetres from 1 to 1400: the 0.4 mm memo rounds to 0 and is
        // shown as 1, yet the shape itself must keep its 0.4.
        EXPECT_EQ(Spin("spinAlWidth"), std::clamp(int(std::nearbyint(before.width())), 1, 1400)) << label;
        EXPECT_EQ(Spin("spinAlHeight"), std::clamp(int(std::nearbyint(before.height())), 1, 1400)) << label;
        EXPECT_EQ(Ticked("chkWordWrap"), c.Wrap) << label;
        EXPECT_EQ(Ticked("CbWordWrap"), c.Wrap) << label;

        ClickCanvas(Empty());
        EXPECT_FALSE(memo->Selected()) << label;
        EXPECT_EQ(QRectF(memo->DocLeft(), memo->DocTop(), memo->DocWidth(), memo->DocHeight()), before)
            << label;
        EXPECT_EQ(Doc().UndoCount(), 0) << label << ": selecting recorded a change";

        // A width typed into the Alignment dock reaches the memo and its twins once; without word
        // wrap the memo keeps the width of its lines.
        memo->SetSelected(true);
        Pump();
        // A spin box signals only a changed value. No wrapped case is 80 wide, so for those this
        // really sends a new width.
        C<QSpinBox>("spinAlWidth")->setValue(80);
        if (c.Wrap)
            EXPECT_FLOAT_EQ(memo->DocWidth(), 80) << label;
        for (const char* name : {"XTBShapesWidth", "XTBObjectWidth"})
            EXPECT_EQ(Pos(name), 80) << label << " " << name;
        // The memo is still selected, so this removes it; the next case is placed at the same spot
        // and must not lie on top of it.
        Doc().DeleteSelection();
        Pump();
    }
}

// Inserted from the Insert page and placed by a click: both word-wrap boxes act on the selected memo
// texts and show their state again after a reselection.
TEST_F(CanvasSelectionTest, WordWrapBoxesToggleTheSelectedMemoTexts)
{
    C<QLineEdit>("txtCommonText")->setText(QStringLiteral("Sun and moon"));
    Click("BtnTxtMemo");
    ClickCanvas(At(30, 30));
    auto* memo = dynamic_cast<TdtpMemoShape*>(Doc().GetSelection(0));
    ASSERT_TRUE(memo);
    // The steps below count on starting with the wrap on, as a click on a box merely flips it.
    ASSERT_TRUE(memo->WordWrap());
    EXPECT_FALSE(C<QWidget>("CbWordWrap")->isHidden());
    EXPECT_TRUE(Ticked("CbWordWrap"));
    EXPECT_TRUE(Ticked("chkWordWrap"));

    Click("CbWordWrap");
    EXPECT_FALSE(memo->WordWrap());
    EXPECT_FALSE(Ticked("chkWordWrap"));
    Click("chkWordWrap");
    EXPECT_TRUE(memo->WordWrap());
    EXPECT_TRUE(Ticked("CbWordWrap"));
    // The wrap is left off, unlike in a newly placed memo, so the reselection below has to show
    // this memo's own state.
    Click("CbWordWrap");

    // The middle of the memo is worked out before it is left, for use in the click that selects it
    // again.
    const QPoint onMemo = At(memo->DocLeft() + memo->DocWidth() / 2, memo->DocTop() + memo->DocHeight() / 2);
    ClickCanvas(Empty());
    ClickCanvas(onMemo);
    ASSERT_EQ(Doc().GetSelection(0), memo);
    EXPECT_FALSE(Ticked("CbWordWrap"));
    EXPECT_FALSE(Ticked("chkWordWrap"));

    // Every selected memo text changes; other shapes have no word wrap.
    auto* second = Add<TdtpMemoShape>(true, 50, 20);
    // Both memos are now unwrapped, so one click has a single meaning for the whole selection and
    // must turn both on. The rectangle between them in kind must come through with its width of
    // 40.
    second->SetWordWrap(false);
    auto* rect = Add<TdtpRectangleShape>(true);
    Click("CbWordWrap");
    EXPECT_TRUE(memo->WordWrap());
    EXPECT_TRUE(second->WordWrap());
    EXPECT_EQ(rect->DocWidth(), 40);
}

// Preferences, General, "By Drag": the dragged box gives the size, and the controls show it.
TEST_F(CanvasSelectionTest, AShapePlacedByDraggingShowsItsOwnSize)
{
    svc::RoutineState().InsertMode = 0;
    ClickItem("LvShapesList", 0);
    // From (20, 20) to (95, 85) is a box of 75 by 65 mm. The ends are rounded to whole pixels,
    // hence the tolerance of 1 below.
    DragCanvas(At(20, 20), At(95, 85));
    TdtpShape* shape = Doc().GetSelection(0);
    ASSERT_TRUE(shape);
    // The controls are compared with the shape's real size, rounded as they round it, and not with
    // the 75 and 65 aimed at.
    const int width = int(std::nearbyint(shape->DocWidth()));
    const int height = int(std::nearbyint(shape->DocHeight()));
    EXPECT_NEAR(width, 75, 1);
    EXPECT_NEAR(height, 65, 1);
    EXPECT_EQ(C<TRibbon>("AdvToolBarPager")->ActivePage(), TRibbon::kHome);
    EXPECT_FALSE(C<QWidget>("ScrollBoxRight")->isHidden());
    for (const char* name : {"XTBShapesWidth", "XTBObjectWidth"})
        EXPECT_EQ(Pos(name), width) << name;
    for (const char* name : {"XTBShapesHeight", "XTBObjectHeight"})
        EXPECT_EQ(Pos(name), height) << name;
    EXPECT_EQ(Spin("spinAlWidth"), width);
    EXPECT_EQ(Spin("spinAlHeight"), height);
    EXPECT_EQ(Text("TxtShapesWidthValue"), QString::number(width));
    EXPECT_EQ(Text("txtAdvTPRotateValue"), QStringLiteral("0")) << "an upright shape";
    EXPECT_EQ(Ticked("CbAspectRatioShapes"), shape->PreserveAspect());
    // The new figure is filled and outlined; every twin of those boxes says so.
    auto* polygon = dynamic_cast<TdtpPolygonShape*>(shape);
    ASSERT_TRUE(polygon);
    for (const char* name :
         {"cbAdvTPolFill", "cbfill", "CbShapesFillColor", "CbAdvTpolyOut", "CbOutLine", "CbShapesOutline"})
        EXPECT_TRUE(Ticked(name)) << name;
    // Fill and outline are separate settings: switching the fill off from one box must reach its
    // twins and leave the outline on.
    Click("cbAdvTPolFill");
    EXPECT_FALSE(polygon->UseFill());
    for (const char* name : {"cbfill", "CbShapesFillColor"})
        EXPECT_FALSE(Ticked(name)) << name;
    EXPECT_TRUE(polygon->UseOutline());

    // Without the aspect lock a new width leaves the height alone.
    ASSERT_FALSE(Ticked("CbAspectRatioShapes"));
    Type("TxtShapesWidthValue", QStringLiteral("60"));
    EXPECT_FLOAT_EQ(shape->DocWidth(), 60);
    EXPECT_NEAR(shape->DocHeight(), height, 0.5);
    EXPECT_EQ(Spin("spinAlHeight"), height);
}

TEST_F(CanvasSelectionTest, WithNothingSelectedTheControlsShowNoShapesValues)
{
    auto* rect = Add<TdtpRectangleShape>(false, 70, 50);
    rect->SetDocLeft(30);
    rect->SetDocTop(25);
    svc::EffectSlot<TdtpShadowEffect>(rect, svc::kSlotShadow)->SetBlur(6);
    // The rectangle covers x 30 to 100 and y 25 to 75, so (60, 45) lies well inside it.
    ClickCanvas(At(60, 45));
    ASSERT_EQ(Doc().GetSelection(0), rect);
    EXPECT_EQ(Spin("spinAlWidth"), 70);
    EXPECT_EQ(Spin("spinAlLeft"), 30);
    EXPECT_EQ(Pos("XTBShadowBlurRadious"), 400);

    ClickCanvas(Empty());
    ASSERT_EQ(Doc().GetSelectionCount(), 0);
    EXPECT_EQ(Form->FocusedShape(), nullptr);
    const std::pair<const char*, int> neutral[] = {
        {"spinAlLeft", 0}, {"spinAlTop", 0}, {"spinAlWidth", 1}, {"spinAlHeight", 1}};
    for (const auto& [name, value] : neutral)
        EXPECT_EQ(Spin(name), value) << name;
    // The blur slider goes from this shape's 6 mm, shown as 400, to a new shadow's 1.5 mm, shown
    // as 100.
    EXPECT_EQ(Pos("XTBShadowBlurRadious"), 100);
    // Resetting a control can fire its change handler. The shape just left must not receive the
    // neutral 1 and 0 as its width and left edge.
    EXPECT_FLOAT_EQ(rect->DocWidth(), 70);
    EXPECT_FLOAT_EQ(rect->DocLeft(), 30);
}

TEST_F(CanvasSelectionTest, AlignmentSizeFollowsAFontSizeChange)
{
    // A second shape on the page: the font routine brackets its change.
    Add<TdtpRectangleShape>(false);
    C<QLineEdit>("txtCommonText")->setText(QStringLiteral("Sun"));
    Click("BtnTxtSimple");
    ClickCanvas(At(30, 30));
    TdtpShape* text = Doc().GetSelection(0);
    ASSERT_TRUE(text);
    const float before = text->DocWidth();
    auto* size = C<QComboBox>("AdvComboBoxFontSize");
    // The box is emptied first, or the keys would be added to the size already standing there. The
    // digits arrive singly, so the text passes through 7 on its way to 72.
    size->lineEdit()->clear();
    QTest::keyClicks(size->lineEdit(), QStringLiteral("72"));
    Pump();
    // Without a clear growth, a spin box still showing the old width could pass the comparison
    // below.
    ASSERT_GT(text->DocWidth(), before + 1);
    EXPECT_EQ(Spin("spinAlWidth"), int(std::nearbyint(text->DocWidth())));
    EXPECT_EQ(Spin("spinAlHeight"), int(std::nearbyint(text->DocHeight())));
}

} // namespace
