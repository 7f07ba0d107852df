/*
 * Keeps the listed resources ordered by last use and unloads those past a count or memory limit.
 * Register, Unregister and Touch maintain the list of the one current cache, and Touch also counts
 * the moves it makes. Run sleeps kSleepMs between turns of Step, which calls Trim once enough time
 * and touches have gathered; TrimResources reaches Trim without that test. The list and the
 * current-cache pointer are guarded by the recursive resource lock, while a separate wake lock
 * covers the request to end the thread.
 */
#include "engine/resource/dtp_resource_cache.h"

#include "engine/resource/dtp_resource.h"
#include "platform/exception.h"

#include <algorithm>
#include <chrono>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The cache resources list themselves with; guarded by ResourceLock().
TdtpResourceThread* gCurrentCache = nullptr;

std::int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// A function-local static is built on the first call, so code running during static initialisation
// can lock it too.
std::recursive_mutex& ResourceLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void LockResources()
{
    ResourceLock().lock();
}

void UnlockResources()
{
    ResourceLock().unlock();
}

void TrimResources()
{
    TResourceLockGuard guard(ResourceLock());
    if (gCurrentCache)
        gCurrentCache->Trim();
}

TdtpResourceThread::TdtpResourceThread(TClock clock) : FClock(clock ? std::move(clock) : SteadyMilliseconds)
{
    TResourceLockGuard guard(ResourceLock());
    // Tested before the pointer is set: a throwing constructor gets no destructor call, so the
    // first cache stays current.
    if (gCurrentCache)
        throw Exception(QStringLiteral("The resource cache exists already"));
    FLastTrim = FClock();
    gCurrentCache = this;
}

TdtpResourceThread::~TdtpResourceThread()
{
    // Joined before the resource lock is taken: the thread may be waiting for that lock in Trim,
    // and joining while holding it would never return.
    Stop();
    TResourceLockGuard guard(ResourceLock());
    gCurrentCache = nullptr;
}

TdtpResourceThread* TdtpResourceThread::Current()
{
    TResourceLockGuard guard(ResourceLock());
    return gCurrentCache;
}

void TdtpResourceThread::Start()
{
    if (FThread.joinable())
        return;
    {
        // Cleared so that a stopped cache can start again; Run would otherwise leave at its first
        // wait.
        std::lock_guard wake(FWakeLock);
        FTerminated = false;
    }
    FThread = std::thread([this] { Run(); });
}

void TdtpResourceThread::Stop()
{
    if (!FThread.joinable())
        return;
    {
        std::lock_guard wake(FWakeLock);
        FTerminated = true;
    }
    FWake.notify_all();
    FThread.join();
}

void TdtpResourceThread::Run()
{
    // Below normal priority: on Linux a thread's nice value is its own.
    ::setpriority(PRIO_PROCESS, id_t(::syscall(SYS_gettid)), 10);
    std::unique_lock wake(FWakeLock);
    // wait_for returns the flag: false after a timeout means another turn, true ends the loop.
    while (!FWake.wait_for(wake, std::chrono::milliseconds(kSleepMs), [this] { return FTerminated; })) {
        // Released during the turn so that Stop can set the flag without waiting for a trim to
        // finish.
        wake.unlock();
        try {
            Step();
        } catch (...) {
            // Nobody to tell: a resource that could not be unloaded keeps its data.
        }
        wake.lock();
    }
}

bool TdtpResourceThread::Step()
{
    const std::int64_t now = FClock();
    // Both limits must be exceeded: 2000 ms with 50 touches does nothing, 2001 ms with 21 touches
    // trims.
    if (now - FLastTrim <= kTrimIntervalMs || FTouches.load(std::memory_order_relaxed) <= kTouchThreshold)
        return false;
    Trim();
    FLastTrim = now;
    FTouches.store(0, std::memory_order_relaxed);
    return true;
}

void TdtpResourceThread::Trim()
{
    TResourceLockGuard guard(ResourceLock());
    if (int(FList.size()) <= kKeptResources)
        return;
    // Unload may run user handlers; walk a copy so that a list change cannot invalidate the walk.
    const std::vector<TdtpResource*> list = FList;
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        TdtpResource* resource = list[i];
        if (std::find(FList.begin(), FList.end(), resource) == FList.end())
            continue; // freed by a handler meanwhile
        try {
            // The sum is tested before this resource is added, so the one that crosses the budget
            // stays: at 60 MiB each, the first two are kept (sums 0 and 60) and the third, seeing
            // 120, is unloaded.
            if (sum > kMemoryBudget || i >= std::size_t(kKeptResources))
                resource->Unload();
            else
                sum += resource->MemorySize();
        } catch (...) {
            // The resource keeps what it has; the others are still trimmed.
        }
    }
}

std::vector<TdtpResource*> TdtpResourceThread::Listed() const
{
    TResourceLockGuard guard(ResourceLock());
    return FList;
}

void TdtpResourceThread::Register(TdtpResource* resource)
{
    TResourceLockGuard guard(ResourceLock());
    if (!gCurrentCache)
        return;
    auto& list = gCurrentCache->FList;
    if (std::find(list.begin(), list.end(), resource) == list.end())
        list.insert(list.begin(), resource);
}

void TdtpResourceThread::Unregister(TdtpResource* resource)
{
    TResourceLockGuard guard(ResourceLock());
    if (!gCurrentCache)
        return;
    auto& list = gCurrentCache->FList;
    list.erase(std::remove(list.begin(), list.end(), resource), list.end());
}

void TdtpResourceThread::Touch(TdtpResource* resource)
{
    TResourceLockGuard guard(ResourceLock());
    if (!gCurrentCache)
        return;
    auto& list = gCurrentCache->FList;
    // Repeated use of the front resource changes no order, so it does not bring the next trim
    // nearer.
    if (!list.empty() && list.front() == resource)
        return;
    const auto it = std::find(list.begin(), list.end(), resource);
    if (it == list.end())
        return;
    // Moves one entry to the front and shifts those before it back by one: A B C D with C touched
    // becomes C A B D.
    std::rotate(list.begin(), it, it + 1);
    gCurrentCache->FTouches.fetch_add(1, std::memory_order_relaxed);
}
