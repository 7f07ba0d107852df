// A failure during the start-up is shown as every other error is, and the program goes on: a step
// outside the protected ones as well as one inside them.
#include "app/main/start_page/frm_home_page.h"
#include "app/services/outside_world.h"
#include "tests/app/main/support/main_test_support.h"

#include <stdexcept>

namespace {

using maintest::MainWindowTest;

// The first box (or wait) fails as a broken service would; later ones are recorded.
class TFailingMessages : public apptest::TScriptedMessages {
public:
    int Show(svc::TMsgKind kind, const QString& text, svc::TMsgButtons buttons) override
    {
        if (!Failed) {
            Failed = true;
            throw std::runtime_error("The message service broke");
        }
        return TScriptedMessages::Show(kind, text, buttons);
    }
    bool Failed = false;
};

class TFailingDelay : public svc::IDelayService {
public:
    void Wait(int) override { throw std::runtime_error("The splash wait broke"); }
};

class StartUpFailuresTest : public MainWindowTest {
protected:
    void Restart(const TAppOptions& options, const QStringList& arguments)
    {
        Form.reset();
        svc::TServices services = svc::RealServices();
        services.Messages = Failing;
        services.Files = Files;
        services.Urls = Urls;
        services.Network = Network;
        services.Delays = Delay ? Delay : Delays;
        services.Fetcher = Fetcher;
        services.Colors = Colors;
        svc::InstallServices(services);
        Form = std::make_unique<TfrmMain>(options, arguments);
        Pump();
    }
    std::shared_ptr<TFailingMessages> Failing = std::make_shared<TFailingMessages>();
    std::shared_ptr<svc::IDelayService> Delay;
};

TEST_F(StartUpFailuresTest, AFailureInsideTheProtectedStepsIsShown)
{
    // The missing project of the command line asks the broken service for its warning.
    Restart(maintest::TestOptions(), {QStringLiteral("/no/such/project.ywq")});
    ASSERT_EQ(Failing->Boxes.size(), 1u);
    EXPECT_EQ(Failing->Boxes[0].Kind, svc::TMsgKind::Error);
    EXPECT_EQ(Failing->Boxes[0].Text, "The message service broke");
    EXPECT_TRUE(Form->HomePage());
}

TEST_F(StartUpFailuresTest, AFailureOutsideTheProtectedStepsIsShownAndTheStartGoesOn)
{
    Failing->Failed = true;
    Delay = std::make_shared<TFailingDelay>();
    TAppOptions options = maintest::TestOptions();
    options.NoSplashDelay = false;
    Restart(options, {});
    ASSERT_EQ(Failing->Boxes.size(), 1u);
    EXPECT_EQ(Failing->Boxes[0].Text, "The splash wait broke");
    EXPECT_TRUE(Form->HomePage());
}

} // namespace
