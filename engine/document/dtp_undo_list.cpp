/*
 * Keeps the undo and redo commands of a document, newest at the back, and owns them until they are
 * taken out. Both add methods pass through MarkGroup, which ties the commands of a group together
 * by their Group flag. The byte total covers the undo list alone, so redo commands come and go
 * without touching it.
 */
#include "engine/document/dtp_undo_list.h"

#include "platform/exception.h"

void TdtpUndoList::SetEnabled(bool value)
{
    if (value == FEnabled)
        return;
    FEnabled = value;
    if (!value)
        Clear();
}

void TdtpUndoList::EndGroup()
{
    if (FGroupCount <= 0) {
        // The count is put back to zero before throwing, so later groups still balance.
        FGroupCount = 0;
        throw Exception(QStringLiteral("EndUndo called more often than BeginUndo"));
    }
    if (--FGroupCount == 0)
        FGroupHasCommand = false;
}

void TdtpUndoList::ContinueGroup()
{
    // Only the outermost call decides. With an undo step present, the next command is marked as a
    // continuation and joins that step.
    if (FGroupCount++ == 0)
        FGroupHasCommand = !FUndo.empty();
}

void TdtpUndoList::MarkGroup(TdtpCommand& command)
{
    if (FGroupCount <= 0)
        return;
    // Three commands in one group are marked false, true, true: false marks where the step starts.
    command.Group = FGroupHasCommand;
    FGroupHasCommand = true;
}

void TdtpUndoList::AddUndo(std::unique_ptr<TdtpCommand> command)
{
    if (!command || !Enabled())
        return;
    MarkGroup(*command);
    if (FRedo.empty() && !FUndo.empty()) {
        const TdtpCommand& last = *FUndo.back();
        if (command->Kind == TdtpCommand::kPropertyChange && last.Kind == TdtpCommand::kPropertyChange &&
            command->ShapeId == last.ShapeId && command->PropertyName == last.PropertyName &&
            command->Value == last.Value)
            return;
    }
    // While a redo replays, the redo commands still waiting must survive the undo commands it
    // records.
    if (!FRedoing)
        FRedo.clear();
    FTotalBytes += command->Size();
    FUndo.push_back(std::move(command));
    ++FRevision;
    // A command larger than the cap is itself removed, leaving the list empty. Size() must return
    // the same value here as when the command was added, or the total drifts.
    while (FTotalBytes > kMaxBytes && !FUndo.empty()) {
        FTotalBytes -= FUndo.front()->Size();
        FUndo.erase(FUndo.begin());
    }
}

void TdtpUndoList::AddRedo(std::unique_ptr<TdtpCommand> command)
{
    if (!command || !FUndoing)
        return;
    MarkGroup(*command);
    FRedo.push_back(std::move(command));
}

std::unique_ptr<TdtpCommand> TdtpUndoList::TakeLastUndo()
{
    if (FUndo.empty())
        return nullptr;
    std::unique_ptr<TdtpCommand> command = std::move(FUndo.back());
    FUndo.pop_back();
    FTotalBytes -= command->Size();
    ++FRevision;
    return command;
}

void TdtpUndoList::DropLastUndo(int count)
{
    for (; count > 0 && !FUndo.empty(); --count)
        TakeLastUndo();
}

std::unique_ptr<TdtpCommand> TdtpUndoList::TakeLastRedo()
{
    if (FRedo.empty())
        return nullptr;
    std::unique_ptr<TdtpCommand> command = std::move(FRedo.back());
    FRedo.pop_back();
    return command;
}

void TdtpUndoList::Clear()
{
    ++FRevision;
    FUndo.clear();
    FRedo.clear();
    FTotalBytes = 0;
}
