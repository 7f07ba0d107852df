#pragma once
// Undo of effect changes. Effect setters record nothing, so the routines that change the selection's
// effects record, per shape, the settings its effect list had before. The changes a bar makes from
// its first one until Apply or Cancel are one session and one undo step, however many positions a
// slider passed. A session goes on only while its step is the newest in the undo list and the
// selection is the same: any other undoable change, an undo or another selection begins a new step.
#include <functional>
#include <vector>

class TdtpDocument;
class TdtpEffectShape;

namespace svc {

// Around one change of the selected shapes' effects: goes on with the open session or begins one,
// and files the earlier settings of every shape whose effects changed. A step inside a step adds
// nothing of its own.
class TEffectStep {
public:
    explicit TEffectStep(TdtpDocument& document);
    // Around a change of this shape's effects alone, selected or not.
    TEffectStep(TdtpDocument& document, TdtpEffectShape& shape);
    // Closes what is still open; errors of the close are dropped here.
    ~TEffectStep();
    TEffectStep(const TEffectStep&) = delete;
    TEffectStep& operator=(const TEffectStep&) = delete;

    // Files the records and ends the undo group; an error passes on, with the group closed.
    void Close();

private:
    TEffectStep(TdtpDocument& document, TdtpEffectShape* shape);
    // The shapes whose effects the step files: the one given, or the selection.
    std::vector<TdtpEffectShape*> Shapes() const;

    TdtpDocument& FDocument;
    TdtpEffectShape* FShape = nullptr;
    bool FOpen = true;
    bool FOuter = false;
    int FCountBefore = 0;
};

// Ends the open session: the next effect change is a step of its own. With dropUnseen (Cancel), a
// step that holds nothing but effect records and leaves every shape looking as it did before the
// session leaves the undo list, so that Undo goes on with the change before it.
void EndEffectSession(bool dropUnseen = false);

// Before the picture of the shape's effect at index is replaced: the step gives that picture back
// with the settings. Filed at once, so call it before anything else of the change touches the shape.
// A picture too large for the undo list is left out; its settings still come back.
void KeepEffectPicture(TdtpEffectShape& shape, int index);

// A change of effects that no Apply or Cancel ends (a colour of the dock, a picked colour, a shape
// mask): an undo step of its own, joining no session before it and leaving none open after it. While
// the tool panels load, the change runs alone (it changes nothing then).
void SingleEffectStep(TdtpDocument& document, const std::function<void()>& change);
// The same for the effects of one shape, selected or not (the shape a dialog shows).
void SingleEffectStep(TdtpDocument& document, TdtpEffectShape& shape, const std::function<void()>& change);

} // namespace svc
