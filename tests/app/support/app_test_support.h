#pragma once
// Shared by the application's test programs: the engine started once per process, scripted outside
// services, a clean routine-layer state per test, and a stand-in main window.
#include "app/services/app_state.h"
#include "app/services/engine_startup.h"
#include "app/services/main_window_link.h"
#include "app/services/outside_world.h"
#include "app/services/routines/routine_state.h"
#include "tests/app/support/main_window_double.h"
#include "tests/support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace apptest {

// Writes a file, creating its folder.
inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// The file's bytes, or "<missing>".
inline QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class TEngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override { FEngine = std::make_unique<svc::TEngineStartup>(); }
    void TearDown() override { FEngine.reset(); }

private:
    std::unique_ptr<svc::TEngineStartup> FEngine;
};

// Records every box with the window it would belong to, and answers from a queue (OK, or the last
// button's escape answer when empty).
class TScriptedMessages : public svc::IMessageService {
public:
    struct Shown {
        svc::TMsgKind Kind;
        QString Text;
        svc::TMsgButtons Buttons;
        QPointer<QWidget> Parent;
    };
    int Show(svc::TMsgKind kind, const QString& text, svc::TMsgButtons buttons) override
    {
        Boxes.push_back({kind, text, buttons, svc::DialogParent()});
        if (Answers.empty())
            return svc::mrOk;
        const int answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    std::vector<Shown> Boxes;
    std::deque<int> Answers;
};

class TScriptedFiles : public svc::IFileChooser {
public:
    QString OpenFile(const QString& title, const QString& folder, const QString& filter) override
    {
        Titles << title;
        Folders << folder;
        Filters << filter;
        return NextFile;
    }
    QString ChooseFolder(const QString&, const QString&) override { return NextFolder; }
    QStringList Titles;
    QStringList Folders;
    QStringList Filters;
    QString NextFile;
    QString NextFolder;
};

class TRecordingUrls : public svc::IUrlService {
public:
    bool Open(const QString& url) override
    {
        Opened << url;
        return true;
    }
    QStringList Opened;
};

class TFixedNetwork : public svc::INetworkState {
public:
    bool IsOnline() override { return Online; }
    bool Online = true;
};

class TNoDelay : public svc::IDelayService {
public:
    void Wait(int ms) override { Waits.push_back(ms); }
    std::vector<int> Waits;
};

// Answers fetches from a table of url -> body; a url that is not in it fails.
class TFakeFetcher : public svc::ISettingsFetcher {
public:
    bool Fetch(const QString& url, QByteArray& body) override
    {
        Fetched << url;
        if (!Bodies.contains(url))
            return false;
        body = Bodies.value(url);
        return true;
    }
    QMap<QString, QByteArray> Bodies;
    QStringList Fetched;
};

// Records the colours the dialog opened on and answers from a queue (cancelled when empty).
class TScriptedColors : public svc::IColorDialog {
public:
    std::optional<TColor> Choose(TColor initial) override
    {
        Opened.push_back(initial);
        if (Answers.empty())
            return std::nullopt;
        const std::optional<TColor> answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    std::vector<TColor> Opened;
    std::deque<std::optional<TColor>> Answers;
};

// Every test starts from the program's initial state with scripted services and no main window.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        svc::ResetAppState();
        svc::ResetRoutineState();
        svc::SetApplicationTerminating(false);
        svc::TServices s;
        s.Messages = Messages;
        s.Files = Files;
        s.Urls = Urls;
        s.Network = Network;
        s.Delays = Delays;
        s.Fetcher = Fetcher;
        s.Colors = Colors;
        svc::InstallServices(s);
    }
    void TearDown() override
    {
        svc::SetMainWindow(nullptr);
        svc::InstallServices(svc::RealServices());
        svc::ResetAppState();
        svc::ResetRoutineState();
    }

    std::shared_ptr<TScriptedMessages> Messages = std::make_shared<TScriptedMessages>();
    std::shared_ptr<TScriptedFiles> Files = std::make_shared<TScriptedFiles>();
    std::shared_ptr<TRecordingUrls> Urls = std::make_shared<TRecordingUrls>();
    std::shared_ptr<TFixedNetwork> Network = std::make_shared<TFixedNetwork>();
    std::shared_ptr<TNoDelay> Delays = std::make_shared<TNoDelay>();
    std::shared_ptr<TFakeFetcher> Fetcher = std::make_shared<TFakeFetcher>();
    std::shared_ptr<TScriptedColors> Colors = std::make_shared<TScriptedColors>();
};

// Saves what a window shows, for a person to look at, as <output folder>/<name>.png.
inline void SaveScreenshot(QWidget& window, const QString& name)
{
    const QString path = testsupport::OutputDir() + "/" + name + ".png";
    EXPECT_TRUE(window.grab().save(path)) << path.toStdString();
}

} // namespace apptest
