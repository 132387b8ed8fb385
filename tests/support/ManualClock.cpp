/*
 * Moves simulated time by letting workers run in turn. Workers report through Park, OnBlocked and
 * OnUnblocked how they rest, and SetRest keeps that in m_workers with m_busy as the count of busy
 * ones, both under m_mutex. AdvanceUntil, run by the thread that made the clock, alternates
 * between Settle, which waits for all to rest, and WakeNext, which moves the time to the next
 * deadline and wakes its sleeper.
 */
#include "support/ManualClock.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "platform/util/Waiter.h"
#include "platform/util/Worker.h"
#include "support/Patience.h"

namespace {

/// Real time after which a worker that never comes to rest is taken to hang (see Patience).
constexpr auto kHangsAfter = 120s;
/// Real time after which the loop goes on anyway, since the test seems to be waiting for it.
constexpr auto kLongestHoldBack = 2s;
constexpr std::string_view kLoopThread = "Control";

}  // namespace

ManualClock::ManualClock() : m_driver(Waiter::Self()) {
    Clock::Use(this);
}

ManualClock::~ManualClock() {
    // The workers still park in this clock and report to it, so they have to end before it is
    // taken out of use.
    Worker::StopAll();
    Clock::Use(nullptr);
}

void ManualClock::Settle() {
    const auto giveUp = std::chrono::steady_clock::now() + Patience(kHangsAfter);
    std::unique_lock lock(m_mutex);
    // Counted for as long as this call lasts, which releases a loop that HoldBack detains. Without
    // it the loop would stay restless until its hold-back ran out.
    const TestWaits waits;
    m_settling.notify_all();
    while (const Waiter* restless = FirstRestless()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            std::fprintf(stderr, "worker %s does not come to rest\n", restless->Name().c_str());
            std::abort();
        }
        // The limit makes this a poll: a descriptor may become readable, or a condition come true,
        // without a notification.
        m_cameToRest.wait_for(lock, 10ms);
    }
}

void ManualClock::Advance(Duration duration) {
    AdvanceUntil([] { return false; }, Now() + duration);
}

void ManualClock::Skip(Duration duration) {
    // Lets the workers register their deadlines before the leap. The advance by zero then wakes
    // those that are overdue; one that sleeps a second at a time wakes once after a leap of an
    // hour, as its next deadline lies past the new time.
    Settle();
    m_now = Now() + duration;
    Advance(0s);
}

void ManualClock::SetZone(std::map<Duration, Duration> offsets) {
    const std::lock_guard lock(m_zoneMutex);
    m_zoneOffsets = std::move(offsets);
}

Duration ManualClock::ZoneOffset(Duration utc) const {
    const std::lock_guard lock(m_zoneMutex);
    // Finds the first change after `utc`; the one before it is in force. With changes at 100 and
    // 200, the times 100 and 150 get the offset of 100, and 50 gets zero.
    const auto after = m_zoneOffsets.upper_bound(utc);
    return after == m_zoneOffsets.begin() ? Duration{} : std::prev(after)->second;
}

void ManualClock::AwaitOutsideCalls() {
    const auto giveUp = std::chrono::steady_clock::now() + Patience(kHangsAfter);
    // Settle counts a worker in an outside call as resting, so such calls are looked for
    // separately, and what they set off is settled before the next look.
    for (Settle(); const std::optional<std::string> outside = FirstOutside(); Settle()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            std::fprintf(stderr, "worker %s does not come back from the outside world\n", outside->c_str());
            std::abort();
        }
        std::this_thread::sleep_for(5ms);
    }
}

void ManualClock::Park(Waiter& self, Duration deadline, int fd) {
    if (&self == &m_driver) {
        AdvanceUntil([&] { return self.IsWoken() || IsReadable(fd); }, deadline);
    } else if (self.IsWorker()) {
        // Registered before blocking, so that WakeNext can find the deadline. The block itself has
        // no time limit: only a wake or the descriptor ends it.
        SetRest(self, {.kind = Rest::Parked, .deadline = deadline, .fd = fd});
        self.Block(kForever, fd);
        if (self.Name() == kLoopThread)
            HoldBack(self);
        SetRest(self, {});
    } else {
        self.Block(1ms, fd);
    }
    // Cleared only after the worker is marked busy. In the other order it would look parked and
    // unwoken for a moment, and Settle could let time move on.
    self.ClearWake();
}

void ManualClock::OnWorkerStarted(Waiter& worker) {
    const std::lock_guard lock(m_mutex);
    m_workers[&worker] = {};
    ++m_busy;
}

void ManualClock::OnWorkerEnded(Waiter& worker) {
    const std::lock_guard lock(m_mutex);
    m_workers.erase(&worker);
    --m_busy;
    m_cameToRest.notify_all();
}

// A worker with a condition rests until that holds; one without is taken to be in an outside call.
// The driver moves time itself, but only if its condition does not hold yet.
void ManualClock::OnBlocked(Waiter& self, const std::function<bool()>& mayGoOn) {
    if (self.IsWorker())
        SetRest(self, {.kind = mayGoOn ? Rest::Blocked : Rest::Outside, .mayGoOn = mayGoOn});
    else if (&self == &m_driver && mayGoOn && !mayGoOn())
        AdvanceUntil(mayGoOn, kForever);
}

void ManualClock::OnUnblocked(Waiter& self) {
    if (self.IsWorker())
        SetRest(self, {});
}

void ManualClock::SetRest(Waiter& worker, Rest rest) {
    std::unique_lock lock(m_mutex);
    Rest& present = m_workers.at(&worker);
    // Adds the difference between the two states: busy to parked gives -1, parked to busy +1, and
    // no change of kind 0.
    m_busy += int{rest.kind == Rest::Busy} - int{present.kind == Rest::Busy};
    present = std::move(rest);
    const bool allAtRest = m_busy == 0;
    lock.unlock();
    if (allAtRest)
        m_cameToRest.notify_all();
}

void ManualClock::HoldBack(const Waiter& loop) {
    const auto giveUp = std::chrono::steady_clock::now() + kLongestHoldBack;
    std::unique_lock lock(m_mutex);
    while (s_testWaits == 0 && !loop.StopRequested() && std::chrono::steady_clock::now() < giveUp)
        m_settling.wait_for(lock, 2ms);
}

// The caller holds m_mutex. The conditions are called under it too, so they must not report to
// this clock.
const Waiter* ManualClock::FirstRestless() const {
    for (const auto& [worker, rest] : m_workers) {
        if (rest.kind == Rest::Busy || (rest.kind == Rest::Parked && worker->IsWoken()) ||
            (rest.kind == Rest::Blocked && rest.mayGoOn()))
            return worker;
    }
    for (const auto& [worker, rest] : m_workers) {
        if (IsReadable(rest.fd))
            return worker;
    }
    return nullptr;
}

bool ManualClock::WakeNext(Duration limit) {
    const std::lock_guard lock(m_mutex);
    const auto next = std::ranges::min_element(
        m_workers, {}, [](const auto& worker) { return std::pair(worker.second.deadline, worker.first->Rank()); });
    if (next == m_workers.end() || next->second.deadline == kForever || next->second.deadline > limit)
        return false;
    // An overdue deadline never turns time back: at 10 s, one of 7 s leaves 10 s, and one of 12 s
    // gives 12 s. Setting it to kForever keeps the same sleeper from being chosen again before it
    // parks anew.
    m_now = std::max(Now(), std::exchange(next->second.deadline, kForever));
    next->first->Wake();
    return true;
}

void ManualClock::AdvanceUntil(const std::function<bool()>& isOver, Duration deadline) {
    for (Settle(); !isOver(); Settle()) {
        // An open-ended wait may be for a transfer, which takes real time: do not race through the day meanwhile.
        if (deadline == kForever && FirstOutside())
            std::this_thread::sleep_for(5ms);
        if (WakeNext(deadline))
            continue;
        // No sleeper is due within the limit, so the rest of the span passes at once. From 0 to 10
        // s with a tick each 3 s, workers wake at 3, 6 and 9, and time ends at 10.
        if (deadline != kForever) {
            m_now = std::max(Now(), deadline);
            return;
        }
        std::this_thread::sleep_for(1ms);
    }
}

std::optional<std::string> ManualClock::FirstOutside() {
    const std::lock_guard lock(m_mutex);
    const auto outside =
        std::ranges::find_if(m_workers, [](const auto& worker) { return worker.second.kind == Rest::Outside; });
    // Copies the name under the lock, since the worker may end as soon as it is released.
    return outside == m_workers.end() ? std::nullopt : std::optional(outside->first->Name());
}
