#pragma once
// The resource cache: one low-priority thread that keeps the most recently used resources in memory
// and unloads the rest that nobody is using, and the process-wide resource lock that serialises
// resource data, document loading and saving and lazy page loading.
//
// The application creates one TdtpResourceThread at start-up (it becomes the process's cache: resources
// created from then on are listed with it), calls Start, and destroys it at shut-down. Tests create
// one with a clock of their own and run Step or Trim synchronously instead of starting the thread.
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TdtpResource;

// The process-wide recursive lock. It always exists; re-entrant on the owning thread.
std::recursive_mutex& ResourceLock();
void LockResources();
void UnlockResources();
// Holds the resource lock for its lifetime (document load, save, lazy page loading).
using TResourceLockGuard = std::lock_guard<std::recursive_mutex>;
// The running cache's trim (the document runs it after each saved page); nothing without a cache.
void TrimResources();

class TdtpResourceThread {
public:
    // Milliseconds of a monotonic clock.
    using TClock = std::function<std::int64_t()>;

    static constexpr int kSleepMs = 10;
    static constexpr std::int64_t kTrimIntervalMs = 2000;
    static constexpr int kTouchThreshold = 20;
    static constexpr int kKeptResources = 10;
    static constexpr std::int64_t kMemoryBudget = 104857600; // 100 MiB

    // Becomes the process's cache; a second one while this one lives raises an Exception.
    // Without a clock, the steady clock counts.
    explicit TdtpResourceThread(TClock clock = {});
    // Stops the thread and stops being the process's cache; listed resources stay as they are.
    ~TdtpResourceThread();
    TdtpResourceThread(const TdtpResourceThread&) = delete;
    TdtpResourceThread& operator=(const TdtpResourceThread&) = delete;

    // Starts the thread (below normal priority); nothing when it runs.
    void Start();
    // Asks the thread to end and waits for it; nothing when it does not run.
    void Stop();
    bool Running() const { return FThread.joinable(); }

    // One turn of the thread's loop: trims when more than kTrimIntervalMs passed since the last trim
    // and more than kTouchThreshold touches happened since. True when it trimmed.
    bool Step();
    // Under the lock: with more than kKeptResources listed, walks the list from the most recently used
    // with a running memory sum; a resource is unloaded when the sum already exceeds kMemoryBudget or
    // it is kKeptResources-th or later, otherwise its memory is added. Unload skips resources in use.
    void Trim();

    // The listed resources, most recently used first.
    std::vector<TdtpResource*> Listed() const;
    int TouchCount() const { return FTouches.load(std::memory_order_relaxed); }

    // The process's cache, or null.
    static TdtpResourceThread* Current();

    // Called by resources: listing at creation (at the front), removal at destruction, and the touch
    // of every GetObject and SetObject (to the front, counted when it moves).
    static void Register(TdtpResource* resource);
    static void Unregister(TdtpResource* resource);
    static void Touch(TdtpResource* resource);

private:
    void Run();

    TClock FClock;
    std::vector<TdtpResource*> FList; // guarded by ResourceLock()
    std::atomic<int> FTouches{0};
    std::int64_t FLastTrim = 0; // used by the loop's thread only (or by Step's caller)
    std::thread FThread;
    std::mutex FWakeLock;
    std::condition_variable FWake;
    bool FTerminated = false; // guarded by FWakeLock
};
