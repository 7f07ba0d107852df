/*
 * Supplies the view's real timers and clock. System fills the two factories of TdtpViewTiming:
 * each CreateTimer call hands the caller a new timer that it owns, and Now reads a steady clock,
 * so changing the system time does not disturb intervals.
 */
#include "engine/document/dtp_view_timing.h"

#include <QTimer>
#include <algorithm>
#include <chrono>

namespace {

class TQtViewTimer : public IdtpViewTimer {
public:
    TQtViewTimer()
    {
        FTimer.setTimerType(Qt::PreciseTimer);
        // OnTimer is looked up at each timeout, so it can be set or replaced after construction,
        // and an empty one is skipped.
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (OnTimer)
                OnTimer();
        });
    }
    void Start(int intervalMs) override { FTimer.start(std::max(0, intervalMs)); }
    void Stop() override { FTimer.stop(); }
    bool Active() const override { return FTimer.isActive(); }
    int Interval() const override { return FTimer.interval(); }
    void SetSingleShot(bool value) override { FTimer.setSingleShot(value); }

private:
    QTimer FTimer;
};

} // namespace

TdtpViewTiming TdtpViewTiming::System()
{
    TdtpViewTiming timing;
    timing.CreateTimer = [] { return std::make_unique<TQtViewTimer>(); };
    timing.Now = [] {
        using namespace std::chrono;
        return std::int64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    return timing;
}
