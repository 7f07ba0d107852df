#pragma once
// Small helpers shared by the tests.
#include "platform/task_pool.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <ostream>

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Folder for outputs a person should look at (rendered pages, screenshots).
inline QString OutputDir()
{
    const QString dir = QStringLiteral(FRESCOLA_TEST_OUTPUT);
    QDir().mkpath(dir);
    return dir;
}

// Jobs run on the given number of threads while the scope lives (renders split into bands).
class TTaskThreadsScope {
public:
    explicit TTaskThreadsScope(int threads) : FOld(plat::TaskThreads()) { plat::SetTaskThreads(threads); }
    ~TTaskThreadsScope() { plat::SetTaskThreads(FOld); }
    TTaskThreadsScope(const TTaskThreadsScope&) = delete;
    TTaskThreadsScope& operator=(const TTaskThreadsScope&) = delete;

private:
    int FOld;
};

// Runs body in a forked child process, which ends with body's result (3 when it raises) and runs
// none of the test program's exit code. Returns the child's id.
inline pid_t ForkChild(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    int result = 3;
    try {
        result = body();
    } catch (...) {
    }
    ::_exit(result);
}

// The child's exit code, or minus the signal that ended it.
inline int WaitChild(pid_t pid)
{
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

// Runs body in a forked child under a file-size limit of the given bytes, as on a full disk (writes
// past it fail with EFBIG), and returns what body returns; "<child failed>" when it ends otherwise.
inline QByteArray RunWithFileSizeLimit(std::int64_t bytes, const std::function<QByteArray()>& body)
{
    int out[2];
    if (::pipe(out) != 0)
        return "<no pipe>";
    const pid_t pid = ForkChild([&] {
        ::close(out[0]);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(bytes), rlim_t(bytes)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const QByteArray result = body();
        return ::write(out[1], result.data(), std::size_t(result.size())) == result.size() ? 0 : 2;
    });
    ::close(out[1]);
    QByteArray all;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n > 0)
            all.append(buffer, n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(out[0]);
    return pid > 0 && WaitChild(pid) == 0 ? all : QByteArray("<child failed>");
}

} // namespace testsupport
