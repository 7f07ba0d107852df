#pragma once
// Shared by the view tests: a fake millisecond clock whose timers fire as time is advanced, and a
// shown document of a fixed size.
#include "engine/document/dtp_document.h"
#include "engine/document/dtp_view_timing.h"
#include "tests/engine/document/document_test_support.h"

#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

namespace viewtest {

class TFakeClock {
public:
    TFakeClock() = default;
    TFakeClock(const TFakeClock&) = delete;
    TFakeClock& operator=(const TFakeClock&) = delete;

    std::int64_t Now = 1000;

    TdtpViewTiming Timing()
    {
        TdtpViewTiming timing;
        timing.CreateTimer = [this] { return std::make_unique<TTimer>(*this); };
        timing.Now = [this] { return Now; };
        return timing;
    }

    // Moves time on by ms, firing every timer that falls due on the way, in order.
    void Advance(std::int64_t ms)
    {
        const std::int64_t end = Now + ms;
        for (;;) {
            TTimer* next = nullptr;
            for (TTimer* t : FTimers)
                if (t->FActive && t->FDue <= end && (!next || t->FDue < next->FDue))
                    next = t;
            if (!next)
                break;
            Now = std::max(Now, next->FDue);
            if (next->FSingleShot)
                next->FActive = false;
            else
                next->FDue = Now + std::max(1, next->FInterval);
            if (next->OnTimer)
                next->OnTimer();
        }
        Now = end;
    }

    int ActiveTimers() const
    {
        return int(std::count_if(FTimers.begin(), FTimers.end(), [](const TTimer* t) { return t->FActive; }));
    }

private:
    class TTimer : public IdtpViewTimer {
    public:
        explicit TTimer(TFakeClock& clock) : FClock(clock) { FClock.FTimers.push_back(this); }
        ~TTimer() override { std::erase(FClock.FTimers, this); }
        void Start(int intervalMs) override
        {
            FInterval = intervalMs;
            FDue = FClock.Now + intervalMs;
            FActive = true;
        }
        void Stop() override { FActive = false; }
        bool Active() const override { return FActive; }
        int Interval() const override { return FInterval; }
        void SetSingleShot(bool value) override { FSingleShot = value; }

        TFakeClock& FClock;
        bool FActive = false;
        bool FSingleShot = false;
        int FInterval = 0;
        std::int64_t FDue = 0;
    };

    std::vector<TTimer*> FTimers;
};

// A document shown at a fixed size (the offscreen platform exposes it at once).
inline void ShowDocument(TdtpDocument& doc, int width, int height)
{
    doc.resize(width, height);
    doc.show();
    (void)QTest::qWaitForWindowExposed(&doc);
}

} // namespace viewtest
