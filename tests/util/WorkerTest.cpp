/*
 * Tests the worker threads, their waits and the queue between them. With the fixture, time is
 * simulated: it passes when the test advances it or waits itself, so wake times can be compared
 * exactly. Settle lets the workers reach their waits before the test goes on, and StopAll ends
 * them while the locals they refer to still exist.
 */
#include "platform/util/Worker.h"

#include "platform/util/Descriptor.h"
#include "platform/util/Singleton.h"
#include "platform/util/WorkQueue.h"
#include "support/Patience.h"
#include "support/Platform.h"

namespace {

using Workers = Platform;

TEST_F(Workers, WakeInTheOrderOfTheirDeadlines) {
    std::vector<std::string> wakes;
    const auto tickEvery = [&](Duration period, std::string name) {
        // Period and name are copied because the worker outlives this call; wakes is shared and
        // has to outlive the workers.
        Worker::Spawn(name, [&wakes, period, name] {
            while (Worker::Sleep(period))
                wakes.push_back(name + std::to_string(Clock::Uptime() / 1ms));
        });
    };
    tickEvery(300ms, "slow");
    tickEvery(200ms, "fast");
    Advance(700ms);
    // At 600 both are due: slow, asleep since 300, wakes before fast, asleep since 400.
    EXPECT_THAT(wakes, ElementsAre("fast200", "slow300", "fast400", "slow600", "fast600"));
    // Unlike Advance, Skip does not play through the deadlines on the way: each worker wakes just
    // once more, which makes 7.
    Skip(1h);
    EXPECT_THAT(wakes, SizeIs(7));
    Worker::StopAll();
}

TEST_F(Workers, StoppingEndsEveryKindOfWaitWithoutTimePassing) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const Descriptor readEnd(ends[0]), writeEnd(ends[1]);
    WorkQueue<int> queue;
    std::atomic<int> interrupted = 0;
    Worker::Spawn("sleep", [&] { interrupted += !Worker::Sleep(kForever); });
    Worker::Spawn("queue", [&] { interrupted += !queue.Pop(); });
    Worker::Spawn("read", [&] { interrupted += !Worker::WaitReadable(readEnd.Get()); });
    Worker::Spawn("parent", [&] {
        // The stop cuts this hour short, and a worker started after that is refused, which is the
        // fourth interruption.
        Worker::Sleep(1h);
        interrupted += !Worker::Spawn("late", [] {});
    });
    Settle();
    EXPECT_EQ(interrupted, 0);
    Worker::StopAll();
    EXPECT_EQ(interrupted, 4);
    EXPECT_EQ(Clock::Uptime(), 0s);
}

TEST_F(Workers, TimeGoesOnWhileOneWaitsForALockThatASleeperHolds) {
    Mutex mutex;
    Duration gotItAt = kForever;
    Worker holder, waiter;
    holder.Start("holder", [&] {
        const std::lock_guard lock(mutex);
        Worker::Sleep(5s);
    });
    // Makes sure that the holder has the lock before the waiter asks for it.
    Settle();
    waiter.Start("waiter", [&] {
        const std::lock_guard lock(mutex);
        gotItAt = Clock::Uptime();
    });
    // The waiter is blocked on the mutex and not on the clock. If time stood still until it slept,
    // the holder would never wake to let go of the lock.
    Advance(10s);
    EXPECT_EQ(gotItAt, 5s);
}

TEST_F(Workers, RunOneBodyAtATimeAndMayStopThemselves) {
    Worker worker;
    ASSERT_TRUE(worker.Start("first", [&] {
        // Keeps the first body running while the second start is tried. Join then lets the
        // simulated second pass.
        Worker::Sleep(1s);
        worker.Stop();
    }));
    EXPECT_FALSE(worker.Start("second", [] {}));
    worker.Join();
    EXPECT_EQ(Clock::Uptime(), 1s);
    EXPECT_FALSE(worker.IsRunning());
    EXPECT_TRUE(worker.Start("third", [] {}));
}

TEST_F(Workers, QueueIsBoundedAndTimesOut) {
    WorkQueue<int> queue(2);
    EXPECT_TRUE(queue.Push(1) && queue.Push(2));
    EXPECT_FALSE(queue.Push(3));
    EXPECT_EQ(queue.Pop(), 1);
    EXPECT_EQ(queue.Pop(), 2);
    // On an empty queue the whole timeout passes, on the simulated clock.
    EXPECT_EQ(queue.Pop(3s), std::nullopt);
    EXPECT_EQ(Clock::Uptime(), 3s);
}

TEST_F(Workers, AMachineClockThatCannotBeReadReadsZeroAndSaysSoOnce) {
    constexpr clockid_t kNoSuchClock = 1000;
    EXPECT_EQ(ReadMachineClock(kNoSuchClock), Duration{});
    EXPECT_EQ(ReadMachineClock(kNoSuchClock), Duration{});
    // Two failed reads, one line in the log.
    EXPECT_THAT(LogLines("cannot be read"), ElementsAre(HasSubstr("clock 1000 cannot be read")));
    EXPECT_GT(ReadMachineClock(CLOCK_MONOTONIC), Duration{});
}

// Runs without the fixture, with four producers at once and 4 * 2000 = 8000 entries to receive.
TEST(SystemClock, QueueLosesNothingBetweenManyThreads) {
    constexpr int kProducers = 4;
    constexpr int kEach = 2000;
    WorkQueue<int> queue;
    for (int producer = 0; producer < kProducers; ++producer) {
        Worker::Spawn("producer", [&] {
            for (int i = 0; i < kEach; ++i)
                queue.Push(1);
        });
    }
    int total = 0;
    while (total < kProducers * kEach)
        total += queue.Pop(Patience(20s)).value();
    Worker::StopAll();
    EXPECT_EQ(queue.Size(), 0u);
}

// Counts its living instances, so a second one made in a race would show as 2. The count is atomic
// as any of the askers may run the constructor.
struct Counted : Singleton<Counted> {
    Counted() { ++alive; }
    ~Counted() { --alive; }
    static inline std::atomic<int> alive = 0;
};

TEST(Singletons, AreMadeOnceWhoeverAsksFirstAndAllReleased) {
    for (int i = 0; i < 8; ++i)
        Worker::Spawn("asker", [] { Counted::GetInstance(); });
    // The workers have to be done before the instance is counted and released.
    Worker::StopAll();
    EXPECT_EQ(Counted::alive, 1);
    ReleaseAllSingletons();
    EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
