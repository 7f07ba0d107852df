#pragma once
// The main window under test: started offscreen without splash wait, network or start page, with
// the scripted services of the app tests.
#include "app/main/frm_main.h"
#include "app/services/routines/shape_factory.h"
#include "engine/document/dtp_document.h"
#include "tests/app/main/support/command_doubles.h"
#include "tests/app/support/app_test_support.h"

#include <QCoreApplication>
#include <memory>

namespace maintest {

inline TAppOptions TestOptions()
{
    TAppOptions options;
    options.NoStartPage = true;
    options.NoSplashDelay = true;
    options.Offline = true;
    return options;
}

class MainWindowTest : public apptest::ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        // Commands cancel their dialogs and find no printer unless a test says otherwise.
        cmd::InstallCommandServices({std::make_shared<cmdtest::TScriptedDialogs>(),
                                     std::make_shared<cmdtest::TScriptedInput>(),
                                     std::make_shared<cmdtest::TScriptedPrinting>(),
                                     std::make_shared<cmdtest::TRecordingProcesses>()});
        Form = std::make_unique<TfrmMain>(TestOptions());
    }
    void TearDown() override
    {
        Form.reset();
        cmd::InstallCommandServices(cmd::RealCommandServices());
        ServicesTest::TearDown();
    }

    template <class T> T* C(const QString& name) const { return Form->Control<T>(name); }
    TdtpDocument& Doc() const { return Form->Document(); }
    // Lets queued events run (the start page slot, slides, queued messages).
    static void Pump()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // A new shape of class T on the current page with its effect slots, selected unless said otherwise.
    template <class T> T* Add(bool selected = true, float width = 40, float height = 20)
    {
        auto shape = std::make_unique<T>();
        T* raw = shape.get();
        raw->SetDocSize(width, height);
        Doc().AddShape(std::move(shape));
        svc::InitEffectSlots(raw);
        raw->SetSelected(selected);
        return raw;
    }

    std::unique_ptr<TfrmMain> Form;
};

} // namespace maintest
