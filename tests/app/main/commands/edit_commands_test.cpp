// Edit and arrange commands from every control, and the canvas's keys.
#include "app/main/commands/edit_commands.h"
#include "app/main/tools/startup_tools.h"
#include "engine/document/dtp_document_scopes.h"
#include "engine/page/dtp_page.h"
#include "engine/shapes/dtp_group_shape.h"
#include "engine/shapes/dtp_rectangle_shape.h"
#include "engine/text/dtp_projective_text.h"
#include "engine/text/dtp_text_shape.h"
#include "tests/app/main/commands/commands_fixture.h"

#include <QApplication>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace {

using cmdtest::CommandsTest;

// These tests work on a small page whose shapes have known places and one-letter names, so the
// string from Order() is enough to see which shapes exist and how they are stacked.
class EditCommandsTest : public CommandsTest {
protected:
    // Three rectangles at x = 10, 50 and 90 mm (10 x 10 mm), the first two selected.
    void ThreeShapes()
    {
        Form->ResetDocument();
        const float xs[3] = {10, 50, 90};
        const float ys[3] = {10, 30, 5};
        for (int i = 0; i < 3; ++i) {
            // The first argument selects A and B and leaves C unselected. C is the control sample:
            // a command for the selection must leave it alone, while a command for all shapes must
            // reach it.
            TdtpShape* shape = Add<TdtpRectangleShape>(i < 2, 10, 10);
            shape->SetDocLeft(xs[i]);
            shape->SetDocTop(ys[i]);
            shape->SetName(QString(QChar('A' + i)));
        }
        // Building the page is not to be undoable, so that an undo in a test reverts the test's
        // own step and not part of this setup.
        Doc().ClearUndo();
    }
    // Needs a current page, so neither this nor Shape and Order may be used after the page count
    // was set to zero.
    TdtpPage& Page() { return *Doc().GetCurrentPage(); }
    // The index is the position in the page's stacking order and not a fixed identity: once A and
    // B are brought to the front, Shape(0) is C.
    TdtpShape* Shape(int i) { return Page().GetShapes(i); }
    QString Order()
    {
        // The names are joined in page order, back to front. Bringing A and B to the front turns
        // "ABC" into "CAB".
        QString names;
        for (int i = 0; i < Page().GetShapeCount(); ++i)
            names += Shape(i)->GetName();
        return names;
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sent straight to the document's widget, so it works whatever has the focus.
        QTest::keyClick(&Doc(), key, modifiers);
    }
};

TEST_F(EditCommandsTest, EveryControlOfARowRunsItsCommand)
{
    // One row lists controls that must all have the same effect, so they share a single check.
    // Each control gets freshly made shapes, so nothing carries over from the one before.
    struct Row {
        std::vector<const char*> Controls;
        std::function<void()> Check;
        // Run before the control, after the three shapes are made.
        std::function<void()> Before = {};
    };
    // Locks C as well as the selected shapes, so that the check can tell unlocking the selection,
    // which leaves C locked, from unlocking everything.
    const auto lockAll = [&] {
        for (int i = 0; i < 3; ++i)
            Shape(i)->SetAllowSelect(false);
    };
    // Hidden shapes lose their selection; the layers panel's boxes select them again.
    const auto hideAll = [&] {
        // C is hidden too but not selected again, so showing the selection must bring back A and B
        // alone.
        for (int i = 0; i < 3; ++i)
            Shape(i)->SetVisible(false);
        Shape(0)->SetSelected(true);
        Shape(1)->SetSelected(true);
    };
    // The expected values follow from A at (10, 10), B at (50, 30) and C at (90, 5), with A and B
    // selected. Duplicating gives 3 + 2 = 5 shapes, aligning bottoms moves A down to B's top of 30
    // as both are equally high, and aligning rights moves A to 50.
    const std::vector<Row> rows = {
        {{"mnuObjectDelete", "AdvGlowButtonDelete", "AdvGlowButton12", "AdvGlowButton8", "btnAdvTDelete"},
         [&] { EXPECT_EQ(Order(), "C"); }},
        {{"mnuDuplicate", "AdvGlowButtonClone", "AdvGlowButton11", "AdvGlowButton7"},
         [&] { EXPECT_EQ(Page().GetShapeCount(), 5); }},
        {{"mnuSelectAll", "AdvGlowButtonSelect"}, [&] { EXPECT_EQ(Doc().GetSelectionCount(), 3); }},
        {{"mnuLock", "tbtnLock", "Lock1"},
         [&] {
             EXPECT_TRUE(!Shape(0)->AllowSelect() && !Shape(1)->AllowSelect() && Shape(2)->AllowSelect());
         }},
        {{"mnuLockAll", "tbtnLockAll", "LockAll1"}, [&] { EXPECT_FALSE(Shape(2)->AllowSelect()); }},
        {{"mnuUnlock", "tbtnUnlock", "Unlock1"},
         [&] { EXPECT_TRUE(Shape(0)->AllowSelect() && Shape(1)->AllowSelect() && !Shape(2)->AllowSelect()); },
         lockAll},
        {{"mnuUnlockAll", "tbtnUnlockAll", "UnlockAll1"},
         [&] { EXPECT_TRUE(Shape(2)->AllowSelect()); },
         lockAll},
        {{"mnuUnHide", "tbtnUnhide", "Unhide1"},
         [&] { EXPECT_TRUE(Shape(0)->Visible() && Shape(1)->Visible() && !Shape(2)->Visible()); },
         hideAll},
        {{"mnuUnhideAll", "tbtnUnhideAll", "UnhideAll1"}, [&] { EXPECT_TRUE(Shape(2)->Visible()); }, hideAll},
        {{"mnuHide", "tbtnHide", "Hide1"},
         [&] { EXPECT_TRUE(!Shape(0)->Visible() && !Shape(1)->Visible() && Shape(2)->Visible()); }},
        {{"mnuHideAll", "tbtnHideAll", "HideAll1"}, [&] { EXPECT_FALSE(Shape(2)->Visible()); }},
        {{"mnuGroup", "tbtnGroup", "AdvGlowButtonGroup"},
         [&] {
             // A and B are replaced by one group, which together with C makes two shapes. The new
             // group is expected to be the selection.
             ASSERT_EQ(Page().GetShapeCount(), 2);
             TdtpShape* group = Doc().GetSelection(0);
             ASSERT_NE(dynamic_cast<TdtpGroupShape*>(group), nullptr);
             EXPECT_FALSE(group->GetName().isEmpty());
             EXPECT_FLOAT_EQ(group->Constraints().MaxWidth, 200);
         }},
        {{"mnuBringToFront", "tbtnBringToFront", "BringtoFront1"}, [&] { EXPECT_EQ(Order(), "CAB"); }},
        {{"mnuSendToBack", "tbtnSendToBack", "SendBack1"}, [&] { EXPECT_EQ(Order(), "ABC"); }},
        {{"mnuTop", "tbtnAlignTops", "op1", "AdvBtnTop"}, [&] { EXPECT_FLOAT_EQ(Shape(1)->DocTop(), 10); }},
        {{"mnuBottom", "tbtnAlignBottoms", "Bottom1", "AdvBtnBottom"},
         [&] { EXPECT_FLOAT_EQ(Shape(0)->DocTop(), 30); }},
        {{"mnuLeft", "tbtnAlignLefts", "Left1", "AdvBtnLeft"},
         [&] { EXPECT_FLOAT_EQ(Shape(1)->DocLeft(), 10); }},
        {{"mnuRight", "tbtnAlignRights", "right1", "AdvBtnRight"},
         [&] { EXPECT_FLOAT_EQ(Shape(0)->DocLeft(), 50); }},
        // One vertical line: both centres at x = 35, tops unchanged.
        {{"mnuVerticalCenter", "tbtnAlignVerticalCenter", "VerticalCenter1", "AdvBtnVCenter"},
         [&] {
             // A spans 10 to 20 and B spans 50 to 60, so the middle of both together is (10 + 60)
             // / 2 = 35. Adding half the width of 10 to the left edge gives each centre.
             EXPECT_FLOAT_EQ(Shape(0)->DocLeft() + 5, 35);
             EXPECT_FLOAT_EQ(Shape(1)->DocLeft() + 5, 35);
             EXPECT_FLOAT_EQ(Shape(0)->DocTop(), 10);
             EXPECT_FLOAT_EQ(Shape(1)->DocTop(), 30);
         }},
        {{"mnuHorizondalCenter", "tbtnAlignHorrizondalCenter", "HorizontalCenter1", "AdvBtnHCenter"},
         [&] {
             // The tops are 10 and 30 with heights of 10, so the shared middle is (10 + 40) / 2 =
             // 25 and each top lands at 20. The left edges stay where they were.
             EXPECT_FLOAT_EQ(Shape(0)->DocTop(), 20);
             EXPECT_FLOAT_EQ(Shape(1)->DocLeft(), 50);
         }},
        {{"mnuAbsoluteCenter", "tbtnAlignCenter", "AbsoluteCenter1", "AdvBtnAbsoluteCenter"},
         [&] {
             EXPECT_FLOAT_EQ(Shape(0)->DocTop(), Shape(1)->DocTop());
             EXPECT_FLOAT_EQ(Shape(0)->DocLeft(), Shape(1)->DocLeft());
         }},
        {{"mnuCut", "tbtnCut", "AdvGlowButtonCut"},
         [&] {
             // Cutting leaves C alone. Pasting must then bring back both cut shapes, 1 + 2 = 3,
             // which shows that they reached the clipboard.
             EXPECT_EQ(Order(), "C");
             Run("mnuPaste");
             EXPECT_EQ(Page().GetShapeCount(), 3);
         }},
        {{"mnuCopy", "tbtnCopy", "AdvGlowButtonCopy"},
         [&] {
             EXPECT_EQ(Page().GetShapeCount(), 3);
             Run("AdvGlowButtonPaste");
             EXPECT_EQ(Page().GetShapeCount(), 5);
         }},
        {{"mnuUndo", "tbtnUndo", "AdvGlowButtonUndo"},
         [&] {
             // The shape the setup deleted is back.
             EXPECT_EQ(Page().GetShapeCount(), 3);
             // The redo repeats the deletion that the undo took back, so the count returns to two.
             Run("tbtnRedo");
             EXPECT_EQ(Page().GetShapeCount(), 2);
         }},
    };
    for (const Row& row : rows)
        for (const char* control : row.Controls) {
            SCOPED_TRACE(control);
            ThreeShapes();
            // The undo controls need something to undo. The match is case-sensitive and finds
            // mnuUndo, tbtnUndo and AdvGlowButtonUndo, but not the Unlock or Unhide controls.
            if (QString(control).contains("Undo")) {
                Doc().DeleteShape(2);
                Doc().ClearUndo();
                Run("mnuObjectDelete");
                ASSERT_EQ(Page().GetShapeCount(), 0);
                Form->ResetDocument();
                // Everything is built anew, which also clears the undo steps, so the deletion of C
                // below is the step that the control takes back.
                ThreeShapes();
                Run("mnuSelectAll");
                // Selecting all and then dropping A and B leaves just C selected, so
                // DeleteSelection removes C and two shapes remain.
                Shape(0)->SetSelected(false);
                Shape(1)->SetSelected(false);
                Doc().DeleteSelection();
                ASSERT_EQ(Page().GetShapeCount(), 2);
            }
            if (row.Before)
                row.Before();
            Run(control);
            row.Check();
        }
}

TEST_F(EditCommandsTest, CommandsWithoutASelectionOrPageDoNothing)
{
    ThreeShapes();
    Doc().DeselectAll();
    // Run enables a control before using it, so the command really executes here and has to cope
    // with the empty selection itself.
    for (const char* control : {"mnuDuplicate", "mnuObjectDelete", "mnuGroup", "mnuLock", "mnuHide"})
        Run(control);
    EXPECT_EQ(Order(), "ABC");
    EXPECT_TRUE(Shape(0)->AllowSelect() && Shape(0)->Visible());
    // From here on there is no page to inspect, so the check is that the commands return normally
    // and do not create one.
    Doc().SetPageCount(0);
    for (const char* control :
         {"mnuSelectAll", "mnuLockAll", "mnuDuplicate", "tbtnBold", "mnuResizeAllObjectText"})
        Run(control);
    EXPECT_EQ(Doc().PageCount(), 0);
}

TEST_F(EditCommandsTest, ArrowKeysMoveAndResizeWithinTheLimits)
{
    // A plain arrow moves by 1 mm whatever the grid, from 20 to 21. Ctrl moves by the grid size,
    // from 20 to 22.5 at 2.5. Shift resizes by the grid size, so a height of 10 becomes 8 at 2.
    struct Case {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        float Grid;
        QSizeF Size;
        bool Keep;
        QRectF Expected; // left, top, width, height
    };
    // A resize that would leave the allowed range is dropped, not clipped: 1.5 - 1 = 0.5 is too
    // small and the height stays 1.5, and 1398 + 5 = 1403 exceeds 1400 and it stays 1398, while
    // 1390 + 5 = 1395 is accepted.
    const Case cases[] = {
        {"right", Qt::Key_Right, Qt::NoModifier, 2.5f, {10, 10}, false, {21, 20, 10, 10}},
        {"ctrl right", Qt::Key_Right, Qt::ControlModifier, 2.5f, {10, 10}, false, {22.5, 20, 10, 10}},
        {"ctrl left", Qt::Key_Left, Qt::ControlModifier, 2.5f, {10, 10}, false, {17.5, 20, 10, 10}},
        {"ctrl up", Qt::Key_Up, Qt::ControlModifier, 2.5f, {10, 10}, false, {20, 17.5, 10, 10}},
        {"up", Qt::Key_Up, Qt::NoModifier, 2.5f, {10, 10}, false, {20, 19, 10, 10}},
        {"shift up too small", Qt::Key_Up, Qt::ShiftModifier, 1, {10, 1.5}, false, {20, 20, 10, 1.5}},
        {"shift up", Qt::Key_Up, Qt::ShiftModifier, 2, {10, 10}, false, {20, 20, 10, 8}},
        {"shift left kept", Qt::Key_Left, Qt::ShiftModifier, 2, {10, 5}, true, {20, 20, 8, 4}},
        {"shift down at limit", Qt::Key_Down, Qt::ShiftModifier, 5, {10, 1398}, false, {20, 20, 10, 1398}},
        {"shift down", Qt::Key_Down, Qt::ShiftModifier, 5, {10, 1390}, false, {20, 20, 10, 1395}},
        {"shift right kept", Qt::Key_Right, Qt::ShiftModifier, 2, {10, 5}, true, {20, 20, 12, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Form->ResetDocument();
        initialiseAllignmentControls(*Form);
        // The cases at the limit are calculated with 1400, so a different maximum must stop the
        // test here instead of failing later with puzzling sizes.
        ASSERT_EQ(C<QSpinBox>("spinAlHeight")->maximum(), 1400);
        Page().SetGridSize(c.Grid);
        TdtpShape* shape = Add<TdtpRectangleShape>(true, c.Size.width(), c.Size.height());
        // The shape's own maximums are set to zero, so the limit being tested is the one from the
        // alignment controls.
        shape->Constraints().MaxWidth = 0;
        shape->Constraints().MaxHeight = 0;
        shape->SetDocLeft(20);
        shape->SetDocTop(20);
        if (c.Keep) {
            // The ratio is width over height, 10 / 5 = 2 in the kept cases. Shift left therefore
            // gives 8 x 4 and Shift right 12 x 6.
            shape->SetAspectRatio(float(c.Size.width() / c.Size.height()));
            shape->SetPreserveAspect(true);
        }
        Key(c.Key, c.Modifiers);
        // Positions and sizes are stored as float, hence the small tolerance instead of an exact
        // comparison.
        EXPECT_NEAR(shape->DocLeft(), c.Expected.left(), 1e-4);
        EXPECT_NEAR(shape->DocTop(), c.Expected.top(), 1e-4);
        EXPECT_NEAR(shape->DocWidth(), c.Expected.width(), 1e-4);
        EXPECT_NEAR(shape->DocHeight(), c.Expected.height(), 1e-4);
    }
}

TEST_F(EditCommandsTest, CanvasShortcutsSelectUndoAndRedo)
{
    ThreeShapes();
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Doc().GetSelectionCount(), 3);
    Doc().DeselectAll();
    // A alone is selected and deleted. The undo must put it back at its old place in the stack,
    // which "ABC" shows; on top it would read "BCA".
    Shape(0)->SetSelected(true);
    Run("mnuObjectDelete");
    EXPECT_EQ(Order(), "BC");
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Order(), "ABC");
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Order(), "BC");
}

TEST_F(EditCommandsTest, TheKeysActOnWhatWasJustPasted)
{
    // Keyboard focus needs a visible, active window. Without it focusWidget() could be null and
    // the keys below would have no receiver.
    Form->show();
    QApplication::setActiveWindow(Form.get());
    for (const char* command : {"AdvGlowButtonPaste", "mnuPaste", "AdvGlowButtonClone"}) {
        SCOPED_TRACE(command);
        ThreeShapes();
        Run("mnuCopy");
        // The user was last in the Layers grid.
        C<QWidget>("grdlayerOptions")->setFocus();
        Pump();
        Run(command);
        ASSERT_EQ(Doc().GetSelectionCount(), 2);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // Sent to the widget that has the focus, unlike Key, which addresses the document
        // directly. The nudge therefore arrives only if the command left the focus where its keys
        // reach the pasted shapes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        // The originals hold the indices 0 to 2, so Shape(3) is the first copy, made from A at x =
        // 10.
        EXPECT_FLOAT_EQ(Shape(3)->DocLeft(), 10 + 10 + 1) << "pasted 10 mm off, then nudged";
        // The copies are still the selection, so Delete removes them and leaves the three
        // originals.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        EXPECT_EQ(Order(), "ABC");
        EXPECT_EQ(C<QTableWidget>("grdlayerOptions")->rowCount(), 3) << "the Layers grid follows";
    }
}

TEST_F(EditCommandsTest, PastedTextsKeepTheirSpacingAndTakeWholeMillimetres)
{
    Form->ResetDocument();
    auto* text = Add<TdtpProjectiveText>(true, 40, 12);
    text->SetText("Spaced");
    text->SetCharacterSpacing(0.25);
    Run("mnuCopy");
    // With the original deselected, the one selected shape after pasting must be the copy, whose
    // spacing is then checked.
    Doc().DeselectAll();
    Run("mnuPaste");
    ASSERT_EQ(Doc().GetSelectionCount(), 1);
    auto* pasted = dynamic_cast<TdtpProjectiveText*>(Doc().GetSelection(0));
    ASSERT_NE(pasted, nullptr);
    EXPECT_DOUBLE_EQ(pasted->CharacterSpacing(), 0.25);

    Form->ResetDocument();
    auto* plain = Add<TdtpTextShape>(true, 20.4f, 7.6f);
    // Automatic sizing is switched off and the size is set again after the text, so that the
    // fractional size is still there when the key is released.
    plain->SetAutoSize(false);
    plain->SetText("Logo");
    plain->SetDocSize(20.4f, 7.6f);
    auto* spaced = Add<TdtpProjectiveText>(true, 30, 10);
    spaced->SetCharacterSpacing(0.25);
    // Nothing is pasted in this half. Releasing Ctrl+V makes the document round the selected
    // text's size, 20.4 to 20 and 7.6 to 8, and the projective text selected with it must keep its
    // spacing.
    QTest::keyRelease(&Doc(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(plain->DocWidth(), 20);
    EXPECT_FLOAT_EQ(plain->DocHeight(), 8);
    EXPECT_DOUBLE_EQ(spaced->CharacterSpacing(), 0.25);
}

TEST_F(EditCommandsTest, FontStyleButtonsFollowTheirPressedState)
{
    Form->ResetDocument();
    auto* text = Add<TdtpTextShape>();
    Add<TdtpRectangleShape>();
    for (const char* name : {"tbtnBold", "tbtnBoldN", "tbtnTextBold"}) {
        SCOPED_TRACE(name);
        // The name may belong to an action or to a button, so one of the two casts is expected to
        // give null and the other is used below.
        QObject* control = Form->Controls().Find(name);
        auto* action = qobject_cast<QAction*>(control);
        auto* button = qobject_cast<QAbstractButton*>(control);
        ASSERT_TRUE(action || button);
        // Triggering a checkable control toggles it, so it is first put into the opposite state
        // and arrives at the wanted one. For press(true) it starts unchecked and ends checked, and
        // the command sees the state a user's press would leave.
        auto press = [&](bool on) {
            if (action) {
                action->setCheckable(true);
                action->setEnabled(true);
                action->setChecked(!on);
                action->trigger();
            } else {
                button->setCheckable(true);
                button->setEnabled(true);
                button->setChecked(!on);
                button->click();
            }
        };
        press(true);
        EXPECT_TRUE(text->IsBold());
        // Released again, the button must remove the bold style. This also gives the next control
        // a text that is not bold to start from.
        press(false);
        EXPECT_FALSE(text->IsBold());
    }
}

} // namespace
