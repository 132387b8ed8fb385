#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <utility>

using Duration = std::chrono::microseconds;
using namespace std::chrono_literals;

/// The machine's own clock `id` (CLOCK_REALTIME or CLOCK_MONOTONIC), whatever the width of `time_t`. A clock that
/// cannot be read at all reads 0, and the first such read is logged.
Duration ReadMachineClock(clockid_t id);

/// A time-out that never runs out.
inline constexpr Duration kForever = Duration::max();

class Waiter;

/// A moment of the uptime in two 32-bit words, for the fixed-layout records that keep their own times.
struct UptimeStamp {
    int32_t sec = 0;
    int32_t usec = 0;

    static UptimeStamp Now();
    /// The time from this moment to now.
    Duration Elapsed() const;
};

/// What a window of local times does while it holds, which decides how it reads a local time that summer time repeats
/// or skips, so that a door errs closed: a window that lets someone in or holds a door open narrows to the moments
/// that its times name for certain, and a window that keeps a door shut or refuses widens to every moment that they
/// may name.
enum class WindowEffect {
    LetsIn,
    KeepsShut,
};

/// The one source of time. Every wait goes through it too (see Worker.h and Sync.h), which is what lets a test
/// replace it with a clock that is turned by hand. Any thread may call it.
class Clock {
public:
    /// The time since the device started. It never jumps: measure intervals with it.
    static Duration Uptime();

    /// The device's local time, counted from 1970 as if it were UTC: the real time with the offset that the machine's
    /// zone has at that moment, so that it follows summer time. No other zone applies on top.
    static Duration WallTime();
    static int64_t WallSeconds();
    /// The local time at the real moment `wait` from now (before now when negative), with that moment's offset: a wait
    /// across a change of summer time ends an hour later or earlier on the calendar than now plus the wait.
    static Duration WallTimeIn(Duration wait);

    /// The real time in UTC, counted from 1970, as the device's clock has it: what time stamps for others carry.
    static Duration UtcTime();
    /// The real time at which the device's local time reads `local`, by the offset that the zone has then. A local time
    /// that a change of offset repeats is read at the one of its two moments nearer the present; one that it skips,
    /// with one of the offsets on either side of it.
    static Duration UtcTimeAt(Duration local);

    /// The local time at the real time `utc`, by the offset that the zone has then.
    static Duration LocalTimeAt(Duration utc);
    /// The real time at which a window of local times opens at `local`. Where a change of offset repeats that local
    /// time, a window that lets in opens at its second moment and one that keeps shut at its first; where a change
    /// skips it, either opens at the first moment after it.
    static Duration UtcOfWindowStart(Duration local, WindowEffect effect);
    /// The real time at which such a window closes at `local`: a window that lets in at the first of two moments, one
    /// that keeps shut at the second, and either at the first moment after a local time that is skipped.
    static Duration UtcOfWindowEnd(Duration local, WindowEffect effect);

    /// Sets the device's local time, which then goes on following the zone. The machine's own clock is not touched. A
    /// local time that a change of offset skips or repeats is read with one of the offsets on either side of it.
    static void SetWallTime(Duration time);

    /// Installs another clock, or the system's for null. No worker may be running.
    static void Use(Clock* clock);
    static Clock& Current();

    virtual ~Clock() = default;
    virtual Duration Now() const = 0;

    /// Blocks the calling thread until its waiter is woken, `fd` (unless negative) is readable, or `Now()` reaches
    /// the deadline. It may return sooner.
    virtual void Park(Waiter& self, Duration deadline, int fd) = 0;

    // What a clock must hear in order to know when every worker is at rest.
    virtual void OnWorkerStarted(Waiter& /*worker*/) {}
    virtual void OnWorkerEnded(Waiter& /*worker*/) {}
    /// The calling thread blocks outside `Park`, and cannot go on while `mayGoOn` is false. Without that test it
    /// waits for the outside world.
    virtual void OnBlocked(Waiter& /*self*/, const std::function<bool()>& /*mayGoOn*/) {}
    virtual void OnUnblocked(Waiter& /*self*/) {}

private:
    /// The real time in UTC, counted from 1970, before `SetWallTime` corrects it.
    virtual Duration RealTime() const = 0;
    /// How far local time is ahead of UTC at the real time `utc`.
    virtual Duration ZoneOffset(Duration utc) const = 0;
    /// The real time at which the zone's local time reads `local`.
    Duration RealTimeAt(Duration local) const;
    /// The moments that read `local`, earliest and latest; the first moment after it when none does.
    std::pair<Duration, Duration> MomentsReading(Duration local) const;

    std::atomic<Duration> m_correction{};
};
