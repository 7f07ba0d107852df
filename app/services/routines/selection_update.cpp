/*
 * Groups changes to a document's selected shapes under a wait cursor, an update hold and an undo
 * group. RunOnSelection does it in one call: guard, tool sync pause, bracket, then the visitor for
 * each selected shape. BeginSelectionUpdate and EndSelectionUpdate keep the same bracket on a
 * shared stack for callers that open and close it in separate calls. Close takes the parts down in
 * the reverse of the order the constructor opened them, and the destructor repeats the call for
 * paths that left early.
 */
#include "app/services/routines/selection_update.h"

#include "app/services/main_window_link.h"
#include "app/services/routines/effect_steps.h"
#include "app/services/routines/routine_state.h"
#include "engine/document/dtp_document.h"

#include <QGuiApplication>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace svc {

TSelectionUpdate::TSelectionUpdate(TdtpDocument* document) : FDocument(document)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    FCursorSet = true;
    // Leaving here keeps both document flags false, so Close restores the cursor and touches
    // nothing else.
    if (RoutineState().ShapeToolsLoading || !document || !document->GetCurrentPage() ||
        document->GetShapeCount() < 2)
        return;
    try {
        document->BeginUpdate();
        // Each flag is set only after its call returned. If BeginUndo throws, Close ends the
        // update but no undo group.
        FUpdateOpen = true;
        document->BeginUndo();
        FUndoOpen = true;
    } catch (const std::exception&) {
        // The change then runs ungrouped.
    }
}

TSelectionUpdate::~TSelectionUpdate()
{
    try {
        Close();
    } catch (...) {
        // Closing after an error: the first error is the one that goes on.
    }
}

void TSelectionUpdate::Close()
{
    // Every step runs even when one before it raised; the first error goes on.
    std::exception_ptr error;
    const auto step = [&error](bool& open, const auto& action) {
        if (!open)
            return;
        // Cleared before the action runs, so an action that throws is not run a second time by the
        // destructor.
        open = false;
        try {
            action();
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    };
    step(FUndoOpen, [this] {
        // The QPointer turns null when the document is deleted while the bracket is open; the step
        // is then skipped.
        if (FDocument)
            FDocument->EndUndo();
    });
    step(FUpdateOpen, [this] {
        if (FDocument)
            FDocument->EndUpdate();
    });
    step(FCursorSet, [] { QGuiApplication::restoreOverrideCursor(); });
    if (error)
        std::rethrow_exception(error);
}

namespace {

std::vector<std::unique_ptr<TSelectionUpdate>>& OpenUpdates()
{
    static std::vector<std::unique_ptr<TSelectionUpdate>> open;
    return open;
}

// ToolSyncEnabled off for the scope and back on however it ends.
class TToolSyncPause {
public:
    explicit TToolSyncPause(bool active) : FActive(active)
    {
        if (FActive)
            RoutineState().ToolSyncEnabled = false;
    }
    ~TToolSyncPause()
    {
        if (FActive)
            RoutineState().ToolSyncEnabled = true;
    }
    TToolSyncPause(const TToolSyncPause&) = delete;
    TToolSyncPause& operator=(const TToolSyncPause&) = delete;

private:
    bool FActive;
};

} // namespace

void BeginSelectionUpdate()
{
    IMainWindow* window = frmMain();
    // Without a main window an entry with a null document is still pushed, so the matching end
    // pops its own entry and not an outer one.
    OpenUpdates().push_back(std::make_unique<TSelectionUpdate>(window ? window->FDocument() : nullptr));
}

void EndSelectionUpdate()
{
    auto& open = OpenUpdates();
    if (open.empty())
        return;
    // Taken off the stack before closing: a handler that runs during Close may begin or end
    // updates itself, and an error from Close leaves no stale entry behind.
    std::unique_ptr<TSelectionUpdate> last = std::move(open.back());
    open.pop_back();
    last->Close();
}

bool RoutineMayRun(TdtpDocument& document, TRoutineGuard guard)
{
    const bool loading = RoutineState().ShapeToolsLoading;
    switch (guard) {
    case TRoutineGuard::Standard:
        return !loading && document.GetSelectionCount() > 0;
    case TRoutineGuard::SelectionOnly:
        return document.GetSelectionCount() > 0;
    case TRoutineGuard::LoadingOnly:
        return !loading;
    }
    return false;
}

bool RunOnSelection(TdtpDocument& document, const TRoutineOptions& options,
                    const std::function<void(TdtpShape&)>& visit)
{
    if (!RoutineMayRun(document, options.Guard))
        return false;
    // Declared before the step and the bracket, so it is destroyed after them, also when visit
    // throws.
    TToolSyncPause pause(options.PauseToolSync);
    // Opened before the bracket so that it closes after it.
    std::optional<TEffectStep> effectStep;
    if (options.EffectStep)
        effectStep.emplace(document);
    std::unique_ptr<TSelectionUpdate> bracket;
    if (options.Bracket)
        bracket = std::make_unique<TSelectionUpdate>(&document);
    // The selection as it was when the routine began; setters do not change it.
    for (TdtpShape* shape : document.SelectedShapes())
        visit(*shape);
    // Closed by hand because the destructor would swallow an error raised while closing.
    if (bracket)
        bracket->Close();
    if (effectStep)
        effectStep->Close();
    return true;
}

} // namespace svc
