/*
 * Groups effect changes into undo steps by comparing shapes with a snapshot. A step's constructor
 * goes on with the session held in RoutineState() or replaces it with a fresh one that stores the
 * shapes' settings. The caller then changes the shapes, and Close files the stored settings of
 * those that differ and ends the undo group. Nested steps touch just the depth counter, so the
 * outermost one does this work. EndEffectSession clears the session, which makes the next
 * outermost step start a new one.
 */
#include "app/services/routines/effect_steps.h"

#include "app/services/routines/routine_state.h"
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_undo_list.h"

#include <exception>
#include <optional>

namespace svc {

namespace {

std::vector<TdtpEffectShape*> SelectedEffectShapes(TdtpDocument& document)
{
    std::vector<TdtpEffectShape*> shapes;
    for (TdtpShape* shape : document.SelectedShapes())
        if (auto* effects = dynamic_cast<TdtpEffectShape*>(shape))
            shapes.push_back(effects);
    return shapes;
}

std::vector<std::int32_t> ShapeIds(const std::vector<TdtpEffectShape*>& shapes)
{
    std::vector<std::int32_t> ids;
    ids.reserve(shapes.size());
    for (const TdtpEffectShape* shape : shapes)
        ids.push_back(shape->ShapeId());
    return ids;
}

// Commands must be above zero because a session that filed nothing has no undo step to go on with.
// The ids are compared in order, so a selection of 3, 5 does not continue a session of 5, 3.
bool SessionGoesOn(const TEffectSession& session, TdtpDocument& document,
                   const std::vector<std::int32_t>& ids)
{
    return session.Document == &document && session.Commands > 0 && session.ShapeIds == ids &&
           session.Revision == document.UndoList().Revision();
}

} // namespace

TEffectStep::TEffectStep(TdtpDocument& document) : TEffectStep(document, nullptr) {}

TEffectStep::TEffectStep(TdtpDocument& document, TdtpEffectShape& shape) : TEffectStep(document, &shape) {}

TEffectStep::TEffectStep(TdtpDocument& document, TdtpEffectShape* shape) : FDocument(document), FShape(shape)
{
    TRoutineState& state = RoutineState();
    FOuter = state.EffectStepDepth == 0;
    if (FOuter) {
        TEffectSession& session = state.EffectSession;
        const std::vector<TdtpEffectShape*> shapes = Shapes();
        const std::vector<std::int32_t> ids = ShapeIds(shapes);
        const bool goesOn = SessionGoesOn(session, document, ids);
        if (!goesOn) {
            TEffectSession fresh;
            fresh.Document = &document;
            fresh.ShapeIds = ids;
            for (TdtpEffectShape* shape : shapes)
                fresh.Before[shape->ShapeId()] = shape->EffectSettings();
            session = std::move(fresh);
        }
        // Read before the group opens, so that Close can tell how many commands were added.
        FCountBefore = document.UndoCount();
        if (goesOn)
            document.ContinueUndo();
        else
            document.BeginUndo();
    }
    // Raised last: if something above throws, no destructor runs to lower it again.
    ++state.EffectStepDepth;
}

std::vector<TdtpEffectShape*> TEffectStep::Shapes() const
{
    if (FShape)
        return {FShape};
    return SelectedEffectShapes(FDocument);
}

TEffectStep::~TEffectStep()
{
    try {
        Close();
    } catch (...) {
        // Closing after an error: the first error is the one that goes on.
    }
}

void TEffectStep::Close()
{
    if (!FOpen)
        return;
    // Cleared before the work, so the destructor does nothing after a Close that threw, and the
    // depth is lowered once per step.
    FOpen = false;
    TRoutineState& state = RoutineState();
    --state.EffectStepDepth;
    if (!FOuter)
        return;
    TEffectSession& session = state.EffectSession;
    // Holds the first error until EndUndo has run and the session is up to date; thrown at once,
    // it would leave the group open.
    std::exception_ptr error;
    try {
        for (TdtpEffectShape* shape : Shapes()) {
            const std::int32_t id = shape->ShapeId();
            // A shape already recorded is passed over: when a slider goes from 10 to 20 to 30, the
            // first step files 10 and the next files nothing, so one undo gives 10 back.
            const auto before = session.Before.find(id);
            if (before == session.Before.end() || session.Recorded.count(id))
                continue;
            if (shape->EffectSettings() == before->second)
                continue;
            shape->RecordEffectSettings(before->second);
            session.Recorded.insert(id);
            // Switching an effect on or off alone sends no change notice; the document is changed all
            // the same.
            shape->Changed();
        }
    } catch (...) {
        error = std::current_exception();
    }
    try {
        FDocument.EndUndo();
    } catch (...) {
        if (!error)
            error = std::current_exception();
    }
    const int added = FDocument.UndoCount() - FCountBefore;
    if (added > 0)
        session.Commands += added;
    // Taken after EndUndo, because the next step compares it with the list as this one left it.
    session.Revision = FDocument.UndoList().Revision();
    if (error)
        std::rethrow_exception(error);
}

void EndEffectSession(bool dropUnseen)
{
    TEffectSession& session = RoutineState().EffectSession;
    auto* document = dynamic_cast<TdtpDocument*>(session.Document.data());
    // The step may be dropped only if it is made of Close's own records: with two shapes recorded
    // but three commands, something else was filed in it and it stays.
    if (dropUnseen && document && RoutineState().EffectStepDepth == 0 && session.Commands > 0 &&
        session.Commands == int(session.Recorded.size()) &&
        session.Revision == document->UndoList().Revision()) {
        int unseen = 0;
        for (TdtpEffectShape* shape : SelectedEffectShapes(*document)) {
            const std::int32_t id = shape->ShapeId();
            if (session.Recorded.count(id) && SameVisibleEffects(shape->EffectSettings(), session.Before[id]))
                ++unseen;
        }
        // Just the selected shapes are counted, so a recorded shape that is no longer selected
        // also keeps the step.
        if (unseen == int(session.Recorded.size()))
            document->DropLastUndo(session.Commands);
    }
    session = TEffectSession();
}

void KeepEffectPicture(TdtpEffectShape& shape, int index)
{
    // A picture takes a share of the undo list, not the whole of it.
    constexpr std::int64_t kMaxPictureRecord = TdtpUndoList::kMaxBytes / 4;
    TEffectSettings settings = shape.EffectSettings();
    if (index < 0 || index >= int(settings.size()))
        return;
    QByteArray withPictures = shape.EffectWithPictures(index);
    if (withPictures.size() <= kMaxPictureRecord)
        settings[std::size_t(index)] = std::move(withPictures);
    // Filed even without the picture: Undo must not pass over the change to an older step.
    shape.RecordEffectSettings(settings);
}

namespace {

void StepOfItsOwn(TdtpDocument& document, TdtpEffectShape* shape, const std::function<void()>& change)
{
    if (RoutineState().ShapeToolsLoading) {
        change();
        return;
    }
    // With the session cleared, Commands is 0 and the step below cannot join an earlier one.
    EndEffectSession();
    {
        std::optional<TEffectStep> step;
        if (shape)
            step.emplace(document, *shape);
        else
            step.emplace(document);
        change();
        // Closed by hand so that an error reaches the caller; the destructor would drop it.
        step->Close();
    }
    EndEffectSession();
}

} // namespace

void SingleEffectStep(TdtpDocument& document, const std::function<void()>& change)
{
    StepOfItsOwn(document, nullptr, change);
}

void SingleEffectStep(TdtpDocument& document, TdtpEffectShape& shape, const std::function<void()>& change)
{
    StepOfItsOwn(document, &shape, change);
}

} // namespace svc
