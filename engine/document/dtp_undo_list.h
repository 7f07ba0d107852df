#pragma once
// The undo and redo lists of a document: grouping, the repeat drop and the byte cap. The document
// decides when commands are replayed; this class only keeps them.
#include "engine/shape/dtp_command.h"

#include <cstdint>
#include <memory>
#include <vector>

class TdtpUndoList {
public:
    // The undo list is held to this many bytes (TdtpCommand::Size), oldest commands leaving first.
    static constexpr std::int64_t kMaxBytes = 0xA00000;

    // The flag is set and recording is not suspended.
    bool Enabled() const { return FEnabled && FSuspendCount == 0; }
    bool EnabledFlag() const { return FEnabled; }
    // Switching off empties both lists.
    void SetEnabled(bool value);
    void Suspend() { ++FSuspendCount; }
    void Resume() { --FSuspendCount; }

    // Commands that arrive inside a group continue the group's first command.
    void BeginGroup() { ++FGroupCount; }
    // A group whose commands continue the newest undo step (a new group when the list is empty).
    void ContinueGroup();
    // Raises "EndUndo called more often than BeginUndo" when no group is open.
    void EndGroup();
    int GroupCount() const { return FGroupCount; }

    // Undoing: set while an undo replays (its reverse commands go to the redo list).
    bool Undoing() const { return FUndoing; }
    void SetUndoing(bool value) { FUndoing = value; }
    bool Redoing() const { return FRedoing; }
    void SetRedoing(bool value) { FRedoing = value; }

    // Group marking, the repeat drop, the redo list emptied (unless redoing), the cap. Only while
    // Enabled; otherwise the command is dropped.
    void AddUndo(std::unique_ptr<TdtpCommand> command);
    // Only while undoing; group marking, no cap.
    void AddRedo(std::unique_ptr<TdtpCommand> command);

    // The newest command, taken out of its list (null when empty); the byte total follows.
    std::unique_ptr<TdtpCommand> TakeLastUndo();
    // Frees the newest count commands of the undo list.
    void DropLastUndo(int count);
    // Changes whenever the undo list does: a step that is still the newest is known by it.
    std::uint64_t Revision() const { return FRevision; }
    std::unique_ptr<TdtpCommand> TakeLastRedo();

    void Clear();
    int UndoCount() const { return int(FUndo.size()); }
    int RedoCount() const { return int(FRedo.size()); }
    const TdtpCommand* UndoCommand(int index) const { return FUndo[std::size_t(index)].get(); }
    const TdtpCommand* RedoCommand(int index) const { return FRedo[std::size_t(index)].get(); }
    // Sum of the sizes of the commands in the undo list.
    std::int64_t TotalBytes() const { return FTotalBytes; }

private:
    void MarkGroup(TdtpCommand& command);

    std::vector<std::unique_ptr<TdtpCommand>> FUndo;
    std::vector<std::unique_ptr<TdtpCommand>> FRedo;
    std::int64_t FTotalBytes = 0;
    std::uint64_t FRevision = 0;
    int FGroupCount = 0;
    bool FGroupHasCommand = false;
    int FSuspendCount = 0;
    bool FEnabled = true;
    bool FUndoing = false;
    bool FRedoing = false;
};
