#include "platform/util/Clock.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "platform/util/Log.h"
#include "platform/util/Time.h"
#include "platform/util/Waiter.h"

namespace {

/// Logging reads the clock too, so the flag is set before the line is written.
constinit std::atomic<bool> g_unreadableTold = false;

}  // namespace

// Where time_t has 32 bits, the C library's clock_gettime fails once the wall clock passes 2038; the kernel's 64-bit
// call then reports it. Kernels before 5.1 lack that call and cannot report such a time at all.
Duration ReadMachineClock(clockid_t id) {
    timespec now{};
    if (clock_gettime(id, &now) == 0)
        return std::chrono::seconds(now.tv_sec) + Duration(now.tv_nsec / 1000);
#ifdef SYS_clock_gettime64
    if constexpr (sizeof(time_t) < sizeof(int64_t)) {
        struct {
            int64_t tv_sec;
            int64_t tv_nsec;
        } wide{};
        if (syscall(SYS_clock_gettime64, id, &wide) == 0)
            return std::chrono::seconds(wide.tv_sec) + Duration(wide.tv_nsec / 1000);
    }
#endif
    if (const int error = errno; !g_unreadableTold.exchange(true))
        kt_log_err("%s: clock %d cannot be read (%s); it reads as 0, in 1970", __func__, id, std::strerror(error));
    return {};
}

namespace {

/// The device starts when this clock is first asked. Its local time is the machine's, in the machine's zone (the TZ
/// variable, else "/etc/localtime"), read afresh at each reading.
class SystemClock : public Clock {
public:
    Duration Now() const override { return ReadMachineClock(CLOCK_MONOTONIC) - m_start; }

    void Park(Waiter& self, Duration deadline, int fd) override {
        self.Block(deadline == kForever ? kForever : deadline - Now(), fd);
        self.ClearWake();
    }

private:
    Duration RealTime() const override { return ReadMachineClock(CLOCK_REALTIME); }

    // Past 2038 on a 32-bit time_t this is the zone's offset of January 2038.
    Duration ZoneOffset(Duration utc) const override {
        const time_t seconds = ToTimeT(std::chrono::floor<std::chrono::seconds>(utc).count());
        tm local{};
        return localtime_r(&seconds, &local) ? std::chrono::seconds(local.tm_gmtoff) : Duration{};
    }

    const Duration m_start = ReadMachineClock(CLOCK_MONOTONIC);
};

constinit std::atomic<Clock*> g_installed = nullptr;

}  // namespace

Clock& Clock::Current() {
    if (Clock* installed = g_installed.load(std::memory_order_acquire))
        return *installed;
    static SystemClock systemClock;
    return systemClock;
}

void Clock::Use(Clock* clock) {
    g_installed = clock;
}

Duration Clock::Uptime() {
    return Current().Now();
}

Duration Clock::WallTime() {
    return WallTimeIn(Duration{});
}

Duration Clock::WallTimeIn(Duration wait) {
    const Duration utc = UtcTime() + wait;
    return utc + Current().ZoneOffset(utc);
}

Duration Clock::UtcTime() {
    const Clock& clock = Current();
    return clock.RealTime() + clock.m_correction.load();
}

// The offsets on either side of a change are those a day before and after it; of the moments that read `local` by
// them, a stamp just taken or an end soon to come is the one nearest the present.
Duration Clock::UtcTimeAt(Duration local) {
    constexpr Duration kDay = std::chrono::hours(24);
    const Clock& clock = Current();
    const Duration now = UtcTime();
    Duration nearest = clock.RealTimeAt(local);
    for (const Duration side : {-kDay, kDay}) {
        const Duration offset = clock.ZoneOffset(local + side);
        const Duration utc = local - offset;
        if (clock.ZoneOffset(utc) == offset && std::chrono::abs(utc - now) < std::chrono::abs(nearest - now))
            nearest = utc;
    }
    return nearest;
}

Duration Clock::LocalTimeAt(Duration utc) {
    return utc + Current().ZoneOffset(utc);
}

Duration Clock::UtcOfWindowStart(Duration local, WindowEffect effect) {
    const auto [first, last] = Current().MomentsReading(local);
    return effect == WindowEffect::LetsIn ? last : first;
}

Duration Clock::UtcOfWindowEnd(Duration local, WindowEffect effect) {
    const auto [first, last] = Current().MomentsReading(local);
    return effect == WindowEffect::LetsIn ? first : last;
}

// As in UtcTimeAt, the offsets on either side of a change are those a day before and after it. A local time that
// neither reads at is skipped: the change lies between the moments that it would be by the two offsets, and is found
// to the second by halving.
std::pair<Duration, Duration> Clock::MomentsReading(Duration local) const {
    constexpr Duration kDay = std::chrono::hours(24);
    const Duration offsetBefore = ZoneOffset(local - kDay);
    const Duration offsetAfter = ZoneOffset(local + kDay);
    const Duration byBefore = local - offsetBefore;
    const Duration byAfter = local - offsetAfter;
    const bool readsBefore = ZoneOffset(byBefore) == offsetBefore;
    const bool readsAfter = ZoneOffset(byAfter) == offsetAfter;
    if (readsBefore && readsAfter)
        return std::minmax(byBefore, byAfter);
    if (readsBefore || readsAfter) {
        const Duration only = readsBefore ? byBefore : byAfter;
        return {only, only};
    }
    if (byAfter >= byBefore) {
        const Duration near = RealTimeAt(local);
        return {near, near};
    }
    Duration before = byAfter;
    Duration after = byBefore;
    while (after - before > 1s) {
        const Duration middle = before + std::chrono::floor<std::chrono::seconds>((after - before) / 2);
        (ZoneOffset(middle) == offsetBefore ? before : after) = middle;
    }
    return {after, after};
}

int64_t Clock::WallSeconds() {
    return std::chrono::floor<std::chrono::seconds>(WallTime()).count();
}

void Clock::SetWallTime(Duration time) {
    Clock& clock = Current();
    clock.m_correction = clock.RealTimeAt(time) - clock.RealTime();
}

// Local time read as UTC is out by the offset, so the offset found there may be that of the other side of a change;
// the offset at the real time that this gives is the one in force.
Duration Clock::RealTimeAt(Duration local) const {
    return local - ZoneOffset(local - ZoneOffset(local));
}

UptimeStamp UptimeStamp::Now() {
    const Duration now = Clock::Uptime();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(now);
    return {.sec = static_cast<int32_t>(seconds.count()), .usec = static_cast<int32_t>((now - seconds).count())};
}

Duration UptimeStamp::Elapsed() const {
    return Clock::Uptime() - std::chrono::seconds(sec) - Duration(usec);
}
