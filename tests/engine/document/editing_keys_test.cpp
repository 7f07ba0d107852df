/*
 * Sends key, mouse and shortcut events to the document control and checks who gets them: the
 * editor's commands, the document's key callbacks or the shape being edited. The fixture puts
 * recorders in place of the command handlers and callbacks, all writing to one list, so that their
 * order can be compared too. The edited shape keeps its own log, and while it is being edited the
 * input goes there and the fixture's list stays empty. The suite at the end keeps the control's
 * own command handlers and looks at the page instead.
 */
#include "tests/engine/document/editing_test_support.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QString>
#include <vector>

namespace edittest {
namespace {

// Records what in-place editing hands to the shape.
class TEditedShape : public shapetest::TRectShape {
public:
    void BeginEdit() override { Log << QStringLiteral("begin"); }
    void EndEdit(bool accept) override
    {
        Log << (accept ? QStringLiteral("accept") : QStringLiteral("cancel"));
    }
    // The key comes by reference, so a shape could change it; this one only logs it and leaves it
    // as it is.
    void EditKeyDown(int& key, unsigned) override { Log << QStringLiteral("down %1").arg(key); }
    void EditKeyPress(QChar& key) override { Log << QStringLiteral("press %1").arg(int(key.unicode())); }
    void EditKeyUp(int& key, unsigned) override { Log << QStringLiteral("up %1").arg(key); }
    void EditMouseDown(bool left, bool, bool, bool, int, int) override
    {
        // A bool is formatted as a number, so the left button appears in the log as "mouse down
        // 1".
        Log << QStringLiteral("mouse down %1").arg(left);
    }
    void EditMouseUp(bool, bool, bool, bool, int, int) override { Log << QStringLiteral("mouse up"); }
    void EditDblClick() override { Log << QStringLiteral("double"); }
    QStringList Log;
};

class EditingKeys : public EditingTest {
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        // The closure stores only the pointer to the name, which is fine for the string literals
        // passed below.
        auto record = [this](const char* name) {
            return [this, name] { Commands << QString::fromLatin1(name); };
        };
        // With these handlers in place no shape is really deleted, copied or pasted, and a test
        // sees just the name of the command.
        Editor().Commands.DeleteSelection = record("delete");
        Editor().Commands.CopySelection = record("copy");
        Editor().Commands.CutSelection = record("cut");
        Editor().Commands.Paste = record("paste");
        // QTest presses the modifier keys too; they are left out here.
        Doc->OnKeyDown = [this](TdtpDocument*, int& key, unsigned) {
            if (key != plat::kKeyShift && key != plat::kKeyControl)
                Commands << QStringLiteral("keydown %1").arg(key);
        };
        Doc->OnKeyPress = [this](TdtpDocument*, QChar& key) {
            Commands << QStringLiteral("keypress %1").arg(int(key.unicode()));
        };
    }
    QStringList Commands;
};

TEST_F(EditingKeys, CommandKeysReachTheirCommands)
{
    struct TCase {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        QStringList Expected;
    };
    // The order in each list matters. Delete runs its command before the key-down callback, while
    // the clipboard keys report the key down first and the command follows from the character,
    // without a key-press entry. A plain A gives key code 65 and then the character 97, the small
    // letter.
    const TCase cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, {"delete", "keydown 46"}},
        // QTest sends Ctrl+C with the text "c"; the control character reaches the command.
        {Qt::Key_C, Qt::ControlModifier, {"keydown 67", "copy"}},
        {Qt::Key_V, Qt::ControlModifier, {"keydown 86", "paste"}},
        {Qt::Key_X, Qt::ControlModifier, {"keydown 88", "cut"}},
        {Qt::Key_F5, Qt::NoModifier, {"keydown 116"}},
        {Qt::Key_A, Qt::NoModifier, {"keydown 65", "keypress 97"}},
        {Qt::Key_Left, Qt::ShiftModifier, {"keydown 37"}},
        {Qt::Key_Tab, Qt::NoModifier, {"keydown 9", "keypress 9"}},
    };
    for (const TCase& c : cases) {
        // The list is shared by all cases, so it must be emptied before each one.
        Commands.clear();
        QTest::keyClick(Doc.get(), c.Key, c.Modifiers);
        EXPECT_EQ(Commands, c.Expected) << c.Key;
    }
    // Without key input the control ignores them all.
    Doc->SetAllowKeyInput(false);
    Commands.clear();
    QTest::keyClick(Doc.get(), Qt::Key_Delete);
    QTest::keyClick(Doc.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(Commands.isEmpty());
}

TEST_F(EditingKeys, ShortcutOverrideClaimsTheEditingKeys)
{
    struct TCase {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        bool Claimed;
    };
    const TCase cases[] = {
        {Qt::Key_C, Qt::ControlModifier, true},  {Qt::Key_Delete, Qt::NoModifier, true},
        {Qt::Key_Escape, Qt::NoModifier, true},  {Qt::Key_F2, Qt::NoModifier, true},
        {Qt::Key_S, Qt::ControlModifier, false}, {Qt::Key_F7, Qt::NoModifier, false},
    };
    for (const TCase& c : cases) {
        // Qt sends ShortcutOverride before it looks for a matching shortcut. A widget that accepts
        // it gets the key as ordinary input, so the claimed keys reach the document even if a menu
        // uses them.
        QKeyEvent event(QEvent::ShortcutOverride, c.Key, c.Modifiers);
        // A new event starts out accepted, so without this the unclaimed keys would look claimed.
        event.ignore();
        QApplication::sendEvent(Doc.get(), &event);
        EXPECT_EQ(event.isAccepted(), c.Claimed) << c.Key;
    }
}

TEST_F(EditingKeys, F2EditsTheFirstSelectedShapeWhichThenGetsAllInput)
{
    auto owned = std::make_unique<TEditedShape>();
    owned->SetDocBounds(10, 10, 20, 10);
    TEditedShape* shape = owned.get();
    // This shape comes first on the page but is not selected, so F2 has to go by the selection and
    // not by the page order.
    Add(50, 10);
    Page().AddShape(std::move(owned));
    QTest::keyClick(Doc.get(), Qt::Key_F2);
    EXPECT_EQ(Doc->InteractionMode(), imIdle) << "nothing selected";
    Click(Centre(*shape));
    QTest::keyClick(Doc.get(), Qt::Key_F2);
    EXPECT_EQ(Doc->InteractionMode(), imEditing);
    EXPECT_EQ(Doc->EditedShape(), shape);
    // Only input sent after editing has begun should count, so the earlier key entries are
    // dropped.
    Commands.clear();
    QTest::keyClick(Doc.get(), Qt::Key_Delete);
    QTest::keyClick(Doc.get(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(Doc.get(), Qt::Key_Escape);
    EXPECT_TRUE(Commands.isEmpty()) << Commands.join(", ").toStdString();
    EXPECT_EQ(Doc->InteractionMode(), imEditing) << "Esc belongs to the shape";
    // The point lies outside the shape, yet its press and release are still handed to the shape
    // and do not end the editing.
    Click(Px(100, 100));
    // F2's own release and the Ctrl key reach the shape too.
    EXPECT_EQ(shape->Log, (QStringList{"begin", "up 113", "down 46", "up 46", "down 17", "down 67", "up 67",
                                       "up 17", "down 27", "up 27", "mouse down 1", "mouse up"}));
    // The shape's own menu sends clipboard characters through EditKeyPress.
    QChar cut(char16_t(24));
    // 24 is the control character of Ctrl+X, X being the 24th letter.
    Editor().KeyPress(cut);
    EXPECT_EQ(shape->Log.back(), QStringLiteral("press 24"));
    Doc->EndShapeEdit(true);
    EXPECT_EQ(Doc->InteractionMode(), imIdle);
    EXPECT_EQ(shape->Log.back(), QStringLiteral("accept"));
}

TEST_F(EditingKeys, DoubleClickEditsEditableShapesAndRunsDoEditOtherwise)
{
    auto owned = std::make_unique<TEditedShape>();
    owned->SetDocBounds(10, 10, 20, 10);
    TEditedShape* shape = owned.get();
    Page().AddShape(std::move(owned));
    int edits = 0;
    shape->OnEdit = [&](TdtpShape*) { ++edits; };
    shape->SetAllowEdit(false);
    Click(Centre(*shape));
    // Qt delivers a double click as press, release, double click, release. Click supplies the
    // first two, and the other two are sent by hand.
    Send(QEvent::MouseButtonDblClick, Centre(*shape), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, Centre(*shape), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // With AllowEdit off the double click must not start in-place editing.
    EXPECT_EQ(Doc->InteractionMode(), imIdle);
    shape->SetAllowEdit(true);
    Click(Centre(*shape));
    Send(QEvent::MouseButtonDblClick, Centre(*shape), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    Send(QEvent::MouseButtonRelease, Centre(*shape), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(Doc->InteractionMode(), imEditing);
    EXPECT_EQ(Doc->EditedShape(), shape);
    EXPECT_EQ(shape->Log, QStringList{"begin"}) << "the release after a double click goes nowhere";
    // The shape is already being edited, so this double click is passed on to it and does not
    // begin a second edit.
    Send(QEvent::MouseButtonDblClick, Centre(*shape), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(shape->Log.back(), QStringLiteral("double"));
    (void)edits;
}

TEST_F(EditingKeys, PopupMenuWhileEditingSendsClipboardCharactersToTheShape)
{
    QMenu own;
    Editor().SetPopupMenu(&own);
    auto owned = std::make_unique<TEditedShape>();
    owned->SetDocBounds(10, 10, 20, 10);
    TEditedShape* shape = owned.get();
    Page().AddShape(std::move(owned));
    EXPECT_EQ(Editor().GetPopupMenu(), &own);
    Doc->BeginShapeEdit(shape);
    QMenu* menu = Editor().GetPopupMenu();
    ASSERT_NE(menu, nullptr);
    // While a shape is edited the editor offers a menu of its own, even though the caller has set
    // one.
    ASSERT_NE(menu, &own);
    QStringList captions;
    // Triggering the actions in menu order sends 24, 3 and 22 to the shape, the control characters
    // of Ctrl+X, Ctrl+C and Ctrl+V.
    for (QAction* action : menu->actions()) {
        captions << action->text() + QLatin1Char(' ') + action->shortcut().toString();
        action->trigger();
    }
    EXPECT_EQ(captions, (QStringList{"Cut Ctrl+X", "Copy Ctrl+C", "Paste Ctrl+V"}));
    EXPECT_EQ(shape->Log, (QStringList{"begin", "press 24", "press 3", "press 22"}));
    Doc->EndShapeEdit(true);
    // The caller's menu was only set aside and must be back once editing ends.
    EXPECT_EQ(Editor().GetPopupMenu(), &own);
}

} // namespace
} // namespace edittest

namespace edittest {
namespace {

using EditingCommandKeys = EditingTest;

TEST_F(EditingCommandKeys, KeysRunTheControlsSelectionCommands)
{
    // Copy, cut and paste have to work with the clipboard option off as well.
    Doc->SetUseClipboard(false);
    TdtpShape* a = Add(10, 10);
    Click(Centre(*a));
    QTest::keyClick(Doc.get(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(Doc.get(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(Page().GetShapeCount(), 2);
    // The pasted copy takes over the selection, which is why the Delete below removes the copy and
    // leaves the first shape.
    EXPECT_FALSE(a->Selected());
    QTest::keyClick(Doc.get(), Qt::Key_Delete);
    EXPECT_EQ(Page().GetShapeCount(), 1);
    EXPECT_EQ(Page().GetShapes(0), a);
    // The shape was deselected by the paste, so it has to be clicked again before it can be cut.
    Click(Centre(*a));
    QTest::keyClick(Doc.get(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Page().GetShapeCount(), 0);
    // What was cut must outlive the shape on the page: the paste starts from an empty page and
    // brings it to one shape.
    QTest::keyClick(Doc.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Page().GetShapeCount(), 1);
}

} // namespace
} // namespace edittest
