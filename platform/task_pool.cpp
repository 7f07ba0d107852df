/*
 * Spreads the numbered parts of a job over the calling thread and worker threads that are kept
 * between jobs. Run publishes the job under FMutex and wakes the workers; caller and workers then
 * draw indexes from one atomic counter until none is left, and Run returns after the last busy
 * worker is done. One job at a time has the pool; a job started meanwhile, or from inside a part,
 * runs in order on its own thread.
 */
#include "platform/task_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace plat {

namespace {

int InitialThreads()
{
    const char* value = std::getenv("FRESCOLA_RENDER_THREADS");
    // Text that is no number gives 0, which stands for the core count.
    return value ? std::max(0, std::atoi(value)) : 0;
}

std::atomic<int>& ThreadSetting()
{
    static std::atomic<int> setting{InitialThreads()};
    return setting;
}

int CoreCount()
{
    // hardware_concurrency may return 0 when the number is unknown.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

// Set on the pool's workers and on a thread while it runs a job's parts.
thread_local bool tInJob = false;

class TaskPool {
public:
    static TaskPool& Instance()
    {
        static TaskPool pool;
        return pool;
    }

    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    ~TaskPool()
    {
        {
            // Set under the lock, so a worker between testing its condition and falling asleep
            // cannot miss the change.
            std::lock_guard lock(FMutex);
            FStopping = true;
        }
        FWake.notify_all();
        // The jthreads join here.
    }

    void Run(int count, const std::function<void(int)>& part, int threads)
    {
        std::unique_lock job(FJobMutex, std::try_to_lock);
        if (!job.owns_lock() || tInJob) {
            RunInOrder(count, part);
            return;
        }
        EnsureWorkers(threads - 1);
        {
            std::lock_guard lock(FMutex);
            FPart = &part;
            FCount = count;
            FNext.store(0);
            FError = nullptr;
            // The caller works too: 4 threads mean 3 seats, even when an earlier, larger job left
            // more workers.
            FSeats = threads - 1;
            ++FGeneration;
        }
        FWake.notify_all();
        tInJob = true;
        // Work stores exceptions from parts instead of letting them out, so the flag is reset
        // afterwards.
        Work();
        tInJob = false;
        std::unique_lock lock(FMutex);
        // Workers that have not taken a seat yet find none; those at work are waited for.
        FSeats = 0;
        // The caller's function and the job fields must stay valid until the last worker has left
        // Work.
        FDone.wait(lock, [this] { return FBusy == 0; });
        FPart = nullptr;
        if (FError)
            std::rethrow_exception(std::exchange(FError, nullptr));
    }

private:
    TaskPool() = default;

    static void RunInOrder(int count, const std::function<void(int)>& part)
    {
        for (int i = 0; i < count; ++i)
            part(i);
    }

    void EnsureWorkers(int count)
    {
        while (int(FWorkers.size()) < count)
            FWorkers.emplace_back([this] { WorkerLoop(); });
    }

    // Takes parts until none is left.
    void Work()
    {
        // A part that throws does not stop the remaining ones; only the first exception is kept.
        for (int i = FNext.fetch_add(1); i < FCount; i = FNext.fetch_add(1)) {
            try {
                (*FPart)(i);
            } catch (...) {
                std::lock_guard lock(FMutex);
                if (!FError)
                    FError = std::current_exception();
            }
        }
    }

    void WorkerLoop()
    {
        tInJob = true;
        std::uint64_t seen = 0;
        std::unique_lock lock(FMutex);
        for (;;) {
            // Comparing generations keeps a worker from taking a second seat in the same job.
            FWake.wait(lock, [&] { return FStopping || (FGeneration != seen && FSeats > 0); });
            if (FStopping)
                return;
            seen = FGeneration;
            --FSeats;
            ++FBusy;
            lock.unlock();
            Work();
            lock.lock();
            if (--FBusy == 0)
                FDone.notify_all();
        }
    }

    std::mutex FJobMutex;
    std::mutex FMutex;
    std::condition_variable FWake, FDone;
    const std::function<void(int)>* FPart = nullptr;
    int FCount = 0;
    std::atomic<int> FNext{0};
    std::exception_ptr FError;
    int FSeats = 0;
    int FBusy = 0;
    std::uint64_t FGeneration = 0;
    bool FStopping = false;
    // Last, so that the workers stop before the state they use goes.
    std::vector<std::jthread> FWorkers;
};

} // namespace

int TaskThreads()
{
    return ThreadSetting().load();
}

void SetTaskThreads(int count)
{
    ThreadSetting().store(std::max(0, count));
}

int EffectiveTaskThreads(int count)
{
    const int setting = TaskThreads();
    // With no setting, 8 cores and 3 parts this gives 3; with 0 parts it gives 1.
    return std::clamp(std::min(setting > 0 ? setting : CoreCount(), count), 1, std::max(1, count));
}

void RunTasks(int count, const std::function<void(int)>& part, int threads)
{
    if (count <= 0)
        return;
    // A positive threads argument overrides the setting and the core count, but not the number of
    // parts.
    const int n = threads > 0 ? std::min(threads, count) : EffectiveTaskThreads(count);
    if (n <= 1) {
        for (int i = 0; i < count; ++i)
            part(i);
        return;
    }
    TaskPool::Instance().Run(count, part, n);
}

} // namespace plat
