// Undo and redo: the lists' rules (groups, repeat drop, cap, byte total) and replay on a document.
#include "document_test_support.h"
#include "engine/document/dtp_undo_list.h"
#include "platform/exception.h"

using doctest::DocumentTest;
using doctest::MakeRect;

namespace {

std::unique_ptr<TdtpCommand> Property(std::int32_t id, const QString& name, const QString& value)
{
    return std::make_unique<TdtpCommand>(TdtpCommand::kPropertyChange, id, name, value);
}

// The stream only gets a length and no meaningful content, so these commands can be counted
// against the byte cap but are not fit to be replayed on a document.
std::unique_ptr<TdtpCommand> Sized(std::int64_t dataBytes)
{
    auto data = std::make_unique<plat::MemoryStream>();
    data->SetSize(dataBytes);
    return std::make_unique<TdtpCommand>(TdtpCommand::kChildDeleted, 1, QStringLiteral("ClassName"),
                                         QStringLiteral("TTestRectShape"), std::move(data));
}

} // namespace

TEST(UndoListTest, RepeatDropNeedsSameKindShapePropertyAndValueWithEmptyRedo)
{
    struct Case {
        const char* name;
        std::int32_t id;
        const char* property;
        const char* value;
        int expected;
    };
    const Case cases[] = {
        {"same everything", 7, "DocLeft", "5", 1},
        {"other value", 7, "DocLeft", "6", 2},
        {"other property", 7, "DocTop", "5", 2},
        {"other shape", 8, "DocLeft", "5", 2},
    };
    // Each case gets a fresh list and the same first command (7, DocLeft, "5"). A count of 1 means
    // the second command was dropped as a repeat, and one differing field is enough to make it 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TdtpUndoList list;
        list.AddUndo(Property(7, "DocLeft", "5"));
        list.AddUndo(Property(c.id, c.property, c.value));
        EXPECT_EQ(list.UndoCount(), c.expected);
    }
    // With something to redo the repeat stays (and the redo list is emptied).
    TdtpUndoList list;
    list.AddUndo(Property(7, "DocLeft", "5"));
    // AddRedo only takes a command while the list is undoing, so the flag has to be raised around
    // it. The redo entry is what makes the identical command below count as new: 2 instead of 1.
    list.SetUndoing(true);
    list.AddRedo(Property(7, "DocLeft", "9"));
    list.SetUndoing(false);
    list.AddUndo(Property(7, "DocLeft", "5"));
    EXPECT_EQ(list.UndoCount(), 2);
    EXPECT_EQ(list.RedoCount(), 0);
}

// Command 2 opens the outer group and stays unflagged, which marks where the group starts. Command
// 3 is the first of the nested group but is flagged all the same, because an inner BeginGroup does
// not start a new group. Commands 1 and 5 lie outside.
TEST(UndoListTest, GroupsMarkEveryCommandAfterTheFirst)
{
    TdtpUndoList list;
    list.AddUndo(Property(1, "A", "1"));
    list.BeginGroup();
    list.AddUndo(Property(2, "A", "1"));
    list.BeginGroup();
    list.AddUndo(Property(3, "A", "1"));
    list.EndGroup();
    list.AddUndo(Property(4, "A", "1"));
    list.EndGroup();
    list.AddUndo(Property(5, "A", "1"));
    const bool expected[] = {false, false, true, true, false};
    ASSERT_EQ(list.UndoCount(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.UndoCommand(i)->Group, expected[i]) << i;
    // The surplus EndGroup must throw before it changes the depth, so the count stays at 0 and
    // does not become -1.
    EXPECT_THROW(list.EndGroup(), Exception);
    EXPECT_EQ(list.GroupCount(), 0);
}

// Each payload is 4 << 20 = 4194304 bytes. Two such commands fit under kMaxBytes and a third does
// not, and the counts below rest on that.
TEST(UndoListTest, ByteTotalFollowsTheCommandsHeld)
{
    TdtpUndoList list;
    list.AddUndo(Sized(4 << 20));
    list.AddUndo(Sized(4 << 20));
    const std::int64_t two = list.TotalBytes();
    // Undo takes one out: its bytes leave the total, so the next command does not push out the first.
    list.SetUndoing(true);
    // The caller owns the command taken out, so its size can still be read for the comparison
    // after it has left the list.
    auto taken = list.TakeLastUndo();
    list.SetUndoing(false);
    EXPECT_EQ(list.TotalBytes(), two - taken->Size());
    list.AddUndo(Sized(4 << 20));
    EXPECT_EQ(list.UndoCount(), 2);
    // Now three payloads would be held, which is over the cap, so the oldest goes and the count
    // remains 2.
    list.AddUndo(Sized(4 << 20));
    EXPECT_EQ(list.UndoCount(), 2) << "the cap removes the oldest";
    EXPECT_LE(list.TotalBytes(), TdtpUndoList::kMaxBytes);

    // Switching off empties the lists and the total; switched on again they start from nothing.
    list.SetEnabled(false);
    EXPECT_EQ(list.TotalBytes(), 0);
    list.SetEnabled(true);
    EXPECT_EQ(list.UndoCount(), 0);
    list.AddUndo(Sized(4 << 20));
    list.AddUndo(Sized(4 << 20));
    // Both commands fit only if the total restarted at zero; a leftover of two payloads would have
    // pushed one out.
    EXPECT_EQ(list.UndoCount(), 2);
}

// Trimming does not spare the newest command. The small one goes as well as the one that is too
// big, and the total has to come back to exactly 0.
TEST(UndoListTest, ACommandAboveTheCapLeavesAtOnce)
{
    TdtpUndoList list;
    list.AddUndo(Property(1, "A", "1"));
    list.AddUndo(Sized(TdtpUndoList::kMaxBytes + 1));
    EXPECT_EQ(list.UndoCount(), 0);
    EXPECT_EQ(list.TotalBytes(), 0);
}

// Two separate gates are checked: AddUndo is refused between Suspend and Resume, and AddRedo is
// refused after Resume because SetUndoing(true) was not called.
TEST(UndoListTest, CommandsAreDroppedWhileSuspendedAndRedoOnlyWhileUndoing)
{
    TdtpUndoList list;
    list.Suspend();
    list.AddUndo(Property(1, "A", "1"));
    list.Resume();
    list.AddRedo(Property(1, "A", "1"));
    EXPECT_EQ(list.UndoCount(), 0);
    EXPECT_EQ(list.RedoCount(), 0);
}

TEST_F(DocumentTest, UndoAndRedoOfAPropertyChange)
{
    auto owned = MakeRect(5, 5);
    auto* shape = owned.get();
    Page().AddShape(std::move(owned));
    // Adding the shape was itself recorded, so it is cleared away to leave the move as the only
    // command.
    Doc->ClearUndo();
    shape->SetDocLeft(30);
    ASSERT_EQ(Doc->UndoCount(), 1);
    Doc->Undo();
    EXPECT_FLOAT_EQ(shape->DocLeft(), 5);
    EXPECT_EQ(Doc->UndoCount(), 0);
    EXPECT_EQ(Doc->RedoCount(), 1);
    Doc->Redo();
    EXPECT_FLOAT_EQ(shape->DocLeft(), 30);
    EXPECT_EQ(Doc->RedoCount(), 0);
    EXPECT_EQ(Doc->UndoCount(), 1);
    // A replay that finds no taker reports through the message service, so an empty list shows
    // that both directions reached the shape.
    EXPECT_TRUE(Messages->Messages.empty());
}

TEST_F(DocumentTest, GroupedInsertionsUndoAndRedoAsOne)
{
    Doc->BeginUndo();
    for (int i = 0; i < 3; ++i)
        Page().AddShape(MakeRect(float(i * 20), 0));
    Doc->EndUndo();
    // Grouping does not merge commands: three stay in the list, and one Undo runs back through the
    // flagged ones up to and including the unflagged first.
    ASSERT_EQ(Doc->UndoCount(), 3);
    Doc->Undo();
    EXPECT_EQ(Page().GetShapeCount(), 0);
    EXPECT_EQ(Doc->RedoCount(), 3);
    Doc->Redo();
    ASSERT_EQ(Page().GetShapeCount(), 3);
    // The shapes were placed at 0, 20 and 40, so finding 40 at index 2 shows that redo replays
    // them in their first order.
    EXPECT_FLOAT_EQ(Page().GetShapes(2)->DocLeft(), 40);
    EXPECT_EQ(Doc->RedoCount(), 0);
    // The redo recorded a group again: one undo takes all three away.
    Doc->Undo();
    EXPECT_EQ(Page().GetShapeCount(), 0);
}

TEST_F(DocumentTest, DeletionUndoBringsTheShapeBackWithItsId)
{
    Page().AddShape(MakeRect(0, 0));
    Page().AddShape(MakeRect(10, 10, 0xFF00FF00u));
    Page().AddShape(MakeRect(20, 20));
    // The id is kept by value, as the shape is looked up afresh at index 1 after the undo and not
    // through an old pointer.
    const std::int32_t id = Page().GetShapes(1)->ShapeId();
    Doc->ClearUndo();
    Page().DeleteShape(1);
    ASSERT_EQ(Page().GetShapeCount(), 2);
    Doc->Undo();
    ASSERT_EQ(Page().GetShapeCount(), 3);
    auto* back = dynamic_cast<shapetest::TRectShape*>(Page().GetShapes(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ShapeId(), id);
    EXPECT_EQ(back->Color, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(back->DocLeft(), 10);
    // Its property changes undo by that id.
    back->SetDocTop(50);
    Doc->Undo();
    EXPECT_FLOAT_EQ(back->DocTop(), 10);
}

TEST_F(DocumentTest, NewCommandEmptiesRedoButRedoneCommandsDoNot)
{
    auto owned = MakeRect(0, 0);
    auto* shape = owned.get();
    Page().AddShape(std::move(owned));
    shape->SetDocLeft(1);
    shape->SetDocLeft(2);
    // The list holds the insertion and the moves to 1 and 2, whose values differ and so are both
    // kept. Two undos take back the moves and leave the insertion.
    Doc->Undo();
    Doc->Undo();
    ASSERT_EQ(Doc->RedoCount(), 2);
    // Redo puts its command back on the undo list without emptying the redo list, which goes from
    // 2 to 1. Only the fresh edit below empties it.
    Doc->Redo();
    EXPECT_EQ(Doc->RedoCount(), 1);
    shape->SetDocTop(9);
    EXPECT_EQ(Doc->RedoCount(), 0);
}

TEST_F(DocumentTest, CommandNobodyTakesShowsTheMessage)
{
    // No shape has this id, so the command fails and is reported.
    TdtpCommand command(TdtpCommand::kPropertyChange, 999999, QStringLiteral("DocLeft"), QStringLiteral("1"));
    EXPECT_FALSE(Doc->ExecuteUndoCommand(command));
    ASSERT_EQ(Messages->Messages.size(), 1u);
    EXPECT_EQ(Messages->Messages[0], QStringLiteral("Unable to execute Undo"));
    // Id 0 fails as well but silently, so the message count stays at 1.
    TdtpCommand none(TdtpCommand::kPropertyChange, 0, QStringLiteral("DocLeft"), QStringLiteral("1"));
    EXPECT_FALSE(Doc->ExecuteUndoCommand(none));
    EXPECT_EQ(Messages->Messages.size(), 1u);
}

TEST_F(DocumentTest, UndoSwitchedOffRecordsNothingAndEmptiesTheLists)
{
    auto owned = MakeRect(0, 0);
    auto* shape = owned.get();
    Page().AddShape(std::move(owned));
    shape->SetDocLeft(3);
    Doc->SetUndoEnabled(false);
    EXPECT_EQ(Doc->UndoCount(), 0);
    shape->SetDocLeft(4);
    // With nothing recorded Undo has no effect: the shape stays at 4 and does not fall back to 3
    // or 0.
    Doc->Undo();
    EXPECT_FLOAT_EQ(shape->DocLeft(), 4);
    Doc->SetUndoEnabled(true);
    EXPECT_EQ(Doc->UndoCount(), 0);
    EXPECT_EQ(Doc->RedoCount(), 0);
}

TEST_F(DocumentTest, EndUndoWithoutBeginRaisesAndLeavesTheCountersSound)
{
    // The text of the exception is checked too, hence the try block; FAIL ends the test if nothing
    // is thrown.
    try {
        Doc->EndUndo();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("EndUndo called more often than BeginUndo"));
    }
    // The failed call must not push the counter below zero, and the balanced pair after it must
    // bring it back to 0.
    EXPECT_EQ(Doc->UpdateCount(), 0);
    Doc->BeginUndo();
    Doc->EndUndo();
    EXPECT_EQ(Doc->UpdateCount(), 0);
}

TEST_F(DocumentTest, SaveEmptiesUndoUnlessUndoPastSave)
{
    for (bool past : {false, true}) {
        SCOPED_TRACE(past);
        Doc->SetUndoPastSave(past);
        auto owned = MakeRect(0, 0);
        auto* shape = owned.get();
        Page().AddShape(std::move(owned));
        shape->SetDocLeft(8);
        // The bytes are not needed, only what saving does to the undo list. Both passes use the
        // same document, and the first save has already emptied the list for the second.
        Save();
        EXPECT_EQ(Doc->UndoCount() > 0, past);
    }
}
