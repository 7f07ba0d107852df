// The main window with the 10-page reference project: opening it until its first page is painted,
// one zoom step, and a switch to another page, each with the canvas painted.
#include "app/main/commands/file_commands.h"
#include "app/main/commands/main_commands.h"
#include "app/main/commands/view_commands.h"
#include "app/main/frm_main.h"
#include "app/services/engine_startup.h"
#include "app/services/outside_world.h"
#include "bench/project_fixture.h"
#include "engine/document/dtp_document.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// No box waits for a person.
class TQuietMessages : public svc::IMessageService {
public:
    int Show(svc::TMsgKind, const QString&, svc::TMsgButtons) override { return svc::mrNo; }
};

struct TWindowFixture {
    TWindowFixture()
    {
        TAppOptions options;
        options.NoStartPage = true;
        options.NoSplashDelay = true;
        options.Offline = true;
        Form = std::make_unique<TfrmMain>(options);
        // Saved by the window, as the program saves its projects.
        Project = Folder.filePath("bench.ywq");
        benchproject::Fill(Form->Document());
        Form->Document().SaveToFile(Project);
        Form->resize(1280, 800);
        Form->show();
        QCoreApplication::processEvents();
    }
    // The canvas painted now, as the screen would show it.
    void Paint() { benchmark::DoNotOptimize(Form->Document().viewport()->grab()); }

    QTemporaryDir Folder;
    QString Project;
    std::unique_ptr<TfrmMain> Form;
};

// Made on first use; gone before the application object.
std::unique_ptr<TWindowFixture>& FixtureSlot()
{
    static std::unique_ptr<TWindowFixture> fixture;
    return fixture;
}

TWindowFixture& Fixture()
{
    if (!FixtureSlot())
        FixtureSlot() = std::make_unique<TWindowFixture>();
    return *FixtureSlot();
}

void BM_OpenProjectUntilPainted(benchmark::State& state)
{
    TWindowFixture& f = Fixture();
    for (auto _ : state) {
        f.Form->Commands().Files().OpenProject(f.Project, false);
        f.Paint();
    }
}
BENCHMARK(BM_OpenProjectUntilPainted)->Unit(benchmark::kMillisecond);

void BM_ZoomStep(benchmark::State& state)
{
    TWindowFixture& f = Fixture();
    f.Form->Commands().Files().OpenProject(f.Project, false);
    f.Form->Document().SetZoomPercent(100);
    f.Paint();
    bool in = true;
    for (auto _ : state) {
        if (in)
            f.Form->Commands().View().ZoomIn();
        else
            f.Form->Commands().View().ZoomOut();
        in = !in;
        f.Paint();
    }
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);

void BM_PageSwitch(benchmark::State& state)
{
    TWindowFixture& f = Fixture();
    f.Form->Commands().Files().OpenProject(f.Project, false);
    TdtpDocument& doc = f.Form->Document();
    // Every page read once: the switch itself is measured, not the first read.
    for (int p = 0; p < doc.PageCount(); ++p)
        doc.SetCurrentPageIndex(p);
    int page = 0;
    for (auto _ : state) {
        page = (page + 1) % doc.PageCount();
        doc.SetCurrentPageIndex(page);
        f.Paint();
    }
}
BENCHMARK(BM_PageSwitch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Settings and folders of the run stay in a folder of their own.
    QTemporaryDir home;
    setenv("HOME", qPrintable(home.path()), 1);
    setenv("XDG_CONFIG_HOME", qPrintable(home.filePath("config")), 1);
    setenv("XDG_DATA_HOME", qPrintable(home.filePath("data")), 1);
    QApplication app(argc, argv);
    svc::TEngineStartup engine;
    svc::TServices services = svc::RealServices();
    services.Messages = std::make_shared<TQuietMessages>();
    svc::InstallServices(services);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FixtureSlot().reset();
    return 0;
}
