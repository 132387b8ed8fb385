#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/util/Clock.h"

/// A clock that moves only when the thread that made it says so. While it lives it is the device's clock.
///
/// When that thread itself sleeps or waits on the clock, time moves on until its wait is over.
///
/// The message loop wakes only while that thread waits, so a test may call what belongs to the loop directly.
class ManualClock : public Clock {
public:
    /// Lets the message loop run while the test waits by other means than the clock.
    struct TestWaits {
        TestWaits() { ++s_testWaits; }
        ~TestWaits() { --s_testWaits; }
    };

    ManualClock();
    ~ManualClock() override;

    /// Returns once every worker is waiting for something that has not happened yet.
    void Settle();

    /// Wakes the sleepers one at a time, in the order of their deadlines and then of their workers' age, and lets
    /// everything settle after each.
    void Advance(Duration duration);

    /// Moves the time in one leap, as after a suspension: each overdue sleeper wakes once. It crosses hours at no
    /// cost, but whatever counts ticks sees only one.
    void Skip(Duration duration);

    /// The machine's zone: from each real time in UTC on, local time is ahead of UTC by the offset beside it, as summer
    /// time starts and ends. Before the first, local time is UTC.
    void SetZone(std::map<Duration, Duration> offsets);

    /// Returns once no worker is in a call on the outside world, such as a transfer, and everything has settled.
    /// Aborts, naming the worker, when a call has not returned after a long while in real time.
    void AwaitOutsideCalls();

    Duration Now() const override { return m_now; }
    void Park(Waiter& self, Duration deadline, int fd) override;
    void OnWorkerStarted(Waiter& worker) override;
    void OnWorkerEnded(Waiter& worker) override;
    void OnBlocked(Waiter& self, const std::function<bool()>& mayGoOn) override;
    void OnUnblocked(Waiter& self) override;

private:
    struct Rest {
        enum Kind { Busy, Parked, Blocked, Outside } kind = Busy;
        Duration deadline = kForever;
        int fd = -1;
        std::function<bool()> mayGoOn;
    };

    Duration RealTime() const override { return m_now; }
    Duration ZoneOffset(Duration utc) const override;
    void SetRest(Waiter& worker, Rest rest);
    void HoldBack(const Waiter& loop);
    const Waiter* FirstRestless() const;
    bool WakeNext(Duration limit);
    void AdvanceUntil(const std::function<bool()>& isOver, Duration deadline);
    /// The name of a worker that is in a call on the outside world.
    std::optional<std::string> FirstOutside();

    static inline std::atomic<int> s_testWaits = 0;

    Waiter& m_driver;
    std::atomic<Duration> m_now{};
    std::mutex m_mutex;
    std::condition_variable m_cameToRest;
    std::condition_variable m_settling;
    std::map<Waiter*, Rest> m_workers;
    int m_busy = 0;
    mutable std::mutex m_zoneMutex;
    std::map<Duration, Duration> m_zoneOffsets;
};
