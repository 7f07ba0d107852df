#pragma once
// Shared by the routine tests: a document that was never shown, shapes made with their twelve effect
// slots and selected by the test, and readers of the slots.
#include "app/services/routines/routine_state.h"
#include "app/services/routines/shape_factory.h"
#include "engine/document/dtp_document.h"
#include "tests/app/support/app_test_support.h"

#include <memory>
#include <vector>

namespace routinetest {

class RoutinesTest : public apptest::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        NewDocument();
    }
    // A fresh document (also the main window's) and the routine state from the start.
    virtual void NewDocument()
    {
        svc::ResetRoutineState();
        Doc = std::make_unique<TdtpDocument>();
        Window.Document = Doc.get();
    }
    void TearDown() override
    {
        svc::SetMainWindow(nullptr);
        Doc.reset();
        ServicesTest::TearDown();
    }

    // A new shape of class T on the current page, with its slots, selected unless said otherwise.
    template <class T> T* Add(bool selected = true, bool withSlots = true)
    {
        auto shape = std::make_unique<T>();
        T* raw = shape.get();
        Doc->AddShape(std::move(shape));
        if (withSlots)
            svc::InitEffectSlots(raw);
        raw->SetSelected(selected);
        return raw;
    }

    // The slots' enabled states as a string of 0 and 1 ("-" for a missing slot).
    static std::string SlotPattern(TdtpShape* shape)
    {
        std::string pattern;
        auto* effects = dynamic_cast<TdtpEffectShape*>(shape);
        for (int k = 0; k < svc::kEffectSlotCount; ++k)
            pattern += !effects || k >= effects->GetEffectCount()
                           ? '-'
                           : (effects->GetEffects(k)->Enabled() ? '1' : '0');
        return pattern;
    }

    // The class names of the shape's effects in order.
    static QStringList EffectClasses(TdtpShape* shape)
    {
        QStringList names;
        auto* effects = dynamic_cast<TdtpEffectShape*>(shape);
        for (int k = 0; effects && k < effects->GetEffectCount(); ++k)
            names << effects->GetEffects(k)->ClassName();
        return names;
    }

    void UseMainWindow() { svc::SetMainWindow(&Window); }

    svc::TRoutineState& State() { return svc::RoutineState(); }

    std::unique_ptr<TdtpDocument> Doc;
    apptest::TMainWindowDouble Window;
};

} // namespace routinetest
