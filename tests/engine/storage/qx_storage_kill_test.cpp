// Saves of a project over its own file that end badly: the process killed part way, the disk full.
// The project must load as its old or its new content, and no file of ours may stay behind.
#include "engine/storage/qx_storage.h"
#include "platform/exception.h"
#include "storage_test_util.h"
#include "tests/support/test_support.h"

#include <QTemporaryDir>
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/wait.h>

using namespace storagetest;
using testsupport::ForkChild;
using testsupport::WaitChild;

namespace {

constexpr int kStreams = 4;
constexpr qsizetype kStreamSize = 1 << 20;
// Small enough that taking the saved blocks over moves the working store into a temporary file.
constexpr std::int64_t kMemoryCache = 3 << 19;

QString StreamName(int i)
{
    return QStringLiteral("Page%1.xml").arg(i);
}

// Stream 0 tells the generation; the others never change.
QByteArray Content(int stream, int generation)
{
    return Pattern(kStreamSize, stream == 0 ? 100 + generation : stream);
}

void SaveProject(const QString& path, int generation)
{
    TqxStorage storage;
    storage.SetMemoryCache(kMemoryCache);
    for (int i = 0; i < kStreams; ++i)
        Write(storage, StreamName(i), Content(i, generation));
    storage.SaveToFile(path);
}

// The generation the file holds; -1 when it does not load whole.
int LoadedGeneration(const QString& path)
{
    try {
        TqxStorage storage;
        storage.LoadFromFile(path);
        if (storage.StreamCount() != kStreams)
            return -1;
        const QByteArray first = Read(storage, StreamName(0));
        int generation = -1;
        for (int g = 0; g < 100 && generation < 0; ++g)
            if (first == Content(0, g))
                generation = g;
        for (int i = 1; i < kStreams; ++i)
            if (Read(storage, StreamName(i)) != Content(i, 0))
                return -1;
        return generation;
    } catch (const Exception&) {
        return -1;
    }
}

// Loads the project, changes stream 0 and saves over the same file: the other blocks are taken over
// from the old file into the working store first, then the whole project is written.
void ResaveProject(const QString& path, int generation)
{
    TqxStorage storage;
    storage.SetMemoryCache(kMemoryCache);
    storage.LoadFromFile(path);
    Write(storage, StreamName(0), Content(0, generation));
    storage.SaveToFile(path);
}

// Bytes the process has handed to write calls so far; -1 when the system does not tell.
std::int64_t BytesWritten(pid_t pid)
{
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    std::int64_t value = 0;
    while (io >> key >> value)
        if (key == "wchar:")
            return value;
    return -1;
}

// Whether the child has not ended yet (it is not reaped here).
bool Running(pid_t pid)
{
    siginfo_t info{};
    return ::waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

class KilledSaves : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FProject.isValid());
        ASSERT_TRUE(FTemp.isValid());
        FOverride = std::make_unique<TempFolderOverride>(FTemp.path());
        FPath = FProject.filePath(QStringLiteral("logo.ywq"));
    }

    // Nothing but the project beside it, nothing in the temporary folder.
    void ExpectNoDebris()
    {
        EXPECT_EQ(FolderEntries(FProject.path()), QStringList{QStringLiteral("logo.ywq")});
        EXPECT_EQ(FolderEntries(FTemp.path()), QStringList());
    }

    QTemporaryDir FProject;
    QTemporaryDir FTemp;
    std::unique_ptr<TempFolderOverride> FOverride;
    QString FPath;
};

} // namespace

// The child is killed once it has written the given part of what the save writes (the blocks taken
// over into the working store, then the new file); 0 is before the save starts, 1 after the last
// byte, while the new file is flushed and renamed, 2 never (the kill comes after the save).
TEST_F(KilledSaves, LeaveTheOldOrNewProjectAndNoDebris)
{
    SaveProject(FPath, 0);
    const std::int64_t saveBytes = (kStreams - 1 + kStreams) * std::int64_t(kStreamSize);
    int generation = 0;
    for (const double part : {0.0, 0.2, 0.4, 0.6, 0.8, 0.95, 1.0, 2.0}) {
        SCOPED_TRACE(part);
        // The child reports how much it has written before the save and waits for the go.
        int ready[2], go[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(go), 0);
        const int next = generation + 1;
        const pid_t pid = ForkChild([&] {
            ::close(ready[0]);
            ::close(go[1]);
            TqxStorage storage;
            storage.SetMemoryCache(kMemoryCache);
            storage.LoadFromFile(FPath);
            Write(storage, StreamName(0), Content(0, next));
            const std::int64_t before = BytesWritten(::getpid());
            char goByte = 0;
            if (::write(ready[1], &before, sizeof before) != sizeof before || ::read(go[0], &goByte, 1) != 1)
                return 2;
            storage.SaveToFile(FPath);
            return 0;
        });
        ASSERT_GT(pid, 0);
        ::close(ready[1]);
        ::close(go[0]);
        std::int64_t start = -1;
        const bool started = ::read(ready[0], &start, sizeof start) == sizeof start;
        ::close(ready[0]);
        const char goByte = 1;
        if (started && part > 0 && ::write(go[1], &goByte, 1) == 1 && start >= 0) {
            const std::int64_t goal = start + std::int64_t(part * double(saveBytes));
            for (std::int64_t written = start; written >= 0 && written < goal && Running(pid);
                 written = BytesWritten(pid))
                ::sched_yield();
        }
        ::kill(pid, SIGKILL);
        const int status = WaitChild(pid);
        ::close(go[1]);
        EXPECT_TRUE(status == -SIGKILL || status == 0) << status;

        const int loaded = LoadedGeneration(FPath);
        EXPECT_TRUE(loaded == generation || loaded == next) << loaded;
        if (loaded < 0)
            return;
        // One complete save clears whatever the killed one left.
        generation = loaded + 1;
        ResaveProject(FPath, generation);
        EXPECT_EQ(LoadedGeneration(FPath), generation);
        ExpectNoDebris();
    }
}

// A full disk, made by a file-size limit in a child process: whether the working store or the new
// file overflows, the save raises an error that names the project, which keeps its old content.
TEST_F(KilledSaves, FullDiskKeepsTheOldProject)
{
    SaveProject(FPath, 0);
    const struct {
        const char* What;
        std::int64_t MemoryCache;
    } cases[] = {
        {"the working store overflows", kMemoryCache},
        {"the new file overflows", TqxStorage().MemoryCache()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const QString message = QString::fromUtf8(testsupport::RunWithFileSizeLimit(kStreamSize, [&] {
            TqxStorage storage;
            storage.SetMemoryCache(c.MemoryCache);
            try {
                storage.LoadFromFile(FPath);
                Write(storage, StreamName(0), Content(0, 1));
                storage.SaveToFile(FPath);
            } catch (const Exception& e) {
                return e.Message().toUtf8();
            }
            return QByteArray("<saved>");
        }));
        EXPECT_TRUE(message.contains(FPath)) << message.toStdString();
        EXPECT_EQ(LoadedGeneration(FPath), 0);
        ExpectNoDebris();
    }
}
