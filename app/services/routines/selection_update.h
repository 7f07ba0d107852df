#pragma once
// The bracket around a change of the selection, and the one pattern every selection routine follows:
// guard, tool sync off, bracket, visit the selected shapes of the current page, bracket closed, tool
// sync on.
#include <QPointer>
#include <functional>

class TdtpDocument;
class TdtpShape;

namespace svc {

// Hourglass for its lifetime; with two or more shapes on the current page (and the tool panels not
// loading) one update bracket and one undo group on the document. It closes exactly what it opened,
// however the document changed meanwhile.
class TSelectionUpdate {
public:
    explicit TSelectionUpdate(TdtpDocument* document);
    // Closes what is still open; errors of the close are dropped here (see Close).
    ~TSelectionUpdate();
    TSelectionUpdate(const TSelectionUpdate&) = delete;
    TSelectionUpdate& operator=(const TSelectionUpdate&) = delete;

    // Ends the undo group, then the update (the held-back notices fire once), then the hourglass.
    // A notice handler's error passes on, with everything closed. Later calls do nothing.
    void Close();

    bool Grouped() const { return FUndoOpen || FUpdateOpen; }

private:
    QPointer<TdtpDocument> FDocument;
    bool FUpdateOpen = false;
    bool FUndoOpen = false;
    bool FCursorSet = false;
};

// The bracket for commands of the main window and the start page, on the main document: each begin
// opens one; each end closes the one the matching begin opened (nothing when none is open).
void BeginSelectionUpdate();
void EndSelectionUpdate();

// Who may run a routine.
enum class TRoutineGuard {
    Standard,      // not while the tool panels load, not without a selection
    SelectionOnly, // not without a selection (runs while the panels load)
    LoadingOnly,   // not while the panels load (runs the bracket with an empty selection)
};

struct TRoutineOptions {
    TRoutineGuard Guard = TRoutineGuard::Standard;
    // ToolSyncEnabled off during the change.
    bool PauseToolSync = true;
    bool Bracket = true;
    // The change is one of the selection's effects: an undo step of the effects (effect_steps.h).
    bool EffectStep = false;
};

// The guard alone: true when a routine of that guard may run now.
bool RoutineMayRun(TdtpDocument& document, TRoutineGuard guard);

// The pattern: false when the guard refused (nothing done). visit sees every selected shape of the
// current page, back to front; an error of visit ends the loop and passes on after the bracket closed
// and tool sync is back on.
bool RunOnSelection(TdtpDocument& document, const TRoutineOptions& options,
                    const std::function<void(TdtpShape&)>& visit);

// The pattern for the selected shapes of class T (subclasses included).
template <class T, class F>
bool RunOnSelection(TdtpDocument& document, F&& visit, const TRoutineOptions& options = {})
{
    return RunOnSelection(document, options, [&](TdtpShape& shape) {
        if (auto* typed = dynamic_cast<T*>(&shape))
            visit(*typed);
    });
}

} // namespace svc
