#pragma once
// Timers and the millisecond clock of the view (housekeeping, autoscroll, shape hints). Real ones
// run on Qt's event loop; tests put in a fake clock that fires its timers when time is advanced.
#include <cstdint>
#include <functional>
#include <memory>

class IdtpViewTimer {
public:
    virtual ~IdtpViewTimer() = default;
    // (Re)arms the timer; a single-shot timer fires once, else every interval.
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool Active() const = 0;
    virtual int Interval() const = 0;
    virtual void SetSingleShot(bool value) = 0;

    std::function<void()> OnTimer;
};

struct TdtpViewTiming {
    std::function<std::unique_ptr<IdtpViewTimer>()> CreateTimer;
    // Milliseconds of a monotonic clock.
    std::function<std::int64_t()> Now;

    // QTimer and a monotonic system clock.
    static TdtpViewTiming System();
};
