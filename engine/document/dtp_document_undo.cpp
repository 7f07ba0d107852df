// Undo and redo: replaying commands on the shapes, which record the reverse commands.
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_document_scopes.h"

namespace {

// Undo of a whole group: the group open, recording suspended and the undoing flag on, all put back
// however the replay ends.
class TUndoReplay {
public:
    // An undo suspends recording before the flag goes on, while a redo only sets its flag. Both
    // come before BeginUndo, so the group opens and later closes with them already in force.
    TUndoReplay(TdtpDocument& document, TdtpUndoList& list, bool undoing)
        : FDocument(document), FList(list), FUndoing(undoing)
    {
        if (FUndoing) {
            FDocument.DisableUndo();
            FList.SetUndoing(true);
        } else {
            FList.SetRedoing(true);
        }
        FDocument.BeginUndo();
    }
    // EndUndo may throw, hence noexcept(false). The flags are restored either way, but the
    // exception goes on only when no other one is unwinding, since a second would terminate the
    // program.
    ~TUndoReplay() noexcept(false)
    {
        const bool unwinding = std::uncaught_exceptions() > 0;
        auto restore = [this] {
            if (FUndoing) {
                FList.SetUndoing(false);
                FDocument.EnableUndo();
            } else {
                FList.SetRedoing(false);
            }
        };
        try {
            FDocument.EndUndo();
        } catch (...) {
            restore();
            if (!unwinding)
                throw;
            return;
        }
        restore();
    }
    TUndoReplay(const TUndoReplay&) = delete;
    TUndoReplay& operator=(const TUndoReplay&) = delete;

private:
    TdtpDocument& FDocument;
    TdtpUndoList& FList;
    bool FUndoing;
};

} // namespace

void TdtpDocument::SetUndoEnabled(bool value)
{
    FUndo.SetEnabled(value);
}

void TdtpDocument::BeginUndo()
{
    FUndo.BeginGroup();
    BeginUpdate();
}

void TdtpDocument::ContinueUndo()
{
    FUndo.ContinueGroup();
    BeginUpdate();
}

// Closes what one BeginUndo or ContinueUndo opened, so each of those calls needs its own EndUndo.
void TdtpDocument::EndUndo()
{
    FUndo.EndGroup();
    EndUpdate();
}

void TdtpDocument::Undo()
{
    CheckBusy();
    if (!UndoEnabled())
        return;
    TUndoReplay replay(*this, FUndo, true);
    // Commands are replayed from the last one back, and the first with Group off is still executed
    // before the loop stops. With A (off), B (on) and C (on) recorded in that order, one Undo
    // replays C, B and A. A command that finds no shape does not stop the rest.
    while (std::unique_ptr<TdtpCommand> command = FUndo.TakeLastUndo()) {
        ExecuteUndoCommand(*command);
        if (!command->Group)
            break;
    }
}

void TdtpDocument::Redo()
{
    CheckBusy();
    if (!UndoEnabled())
        return;
    TUndoReplay replay(*this, FUndo, false);
    while (std::unique_ptr<TdtpCommand> command = FUndo.TakeLastRedo()) {
        ExecuteUndoCommand(*command);
        if (!command->Group)
            break;
    }
}

bool TdtpDocument::ExecuteUndoCommand(TdtpCommand& command)
{
    if (command.ShapeId == 0)
        return false;
    // The current page's shapes are asked first, then every page in order, and the first to accept
    // the command ends the search. The message appears only when all have declined.
    if (TdtpPage* page = GetCurrentPage())
        for (int i = 0; i < page->GetShapeCount(); ++i)
            if (TdtpShape* shape = page->GetShapes(i); shape && shape->ExecuteUndo(command))
                return true;
    for (std::size_t i = 0; i < FPages.size(); ++i)
        if (FPages[i]->ExecuteUndo(command))
            return true;
    FMessageService->ShowMessage(QStringLiteral("Unable to execute Undo"));
    return false;
}
