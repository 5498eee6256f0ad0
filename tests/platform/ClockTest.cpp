/*
 * Checks Clock::System against real time, and TestClock, whose time moves only on Advance. Each
 * TestClock test starts threads that sleep or wait, spins until WaitingThreads shows them blocked,
 * and then advances. The checks right after each Advance show that it returns only once the woken
 * threads have run on to their next wait. ScopedClock swaps the clock that Clock::Current returns
 * for as long as it lives.
 */
#include "platform/Clock.h"
#include "platform/test/TestClock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace q72::platform {
namespace {

using namespace std::chrono_literals;

TEST(SystemClock, SleepsUntilTheDeadlineAndNotLonger)
{
    Clock& clock = Clock::System();
    const Tick start = clock.Now();
    // A tick is a millisecond, as the Advance of 150ms moving 1000 to 1150 shows. The sleep may
    // end no earlier than 30 ticks, and at most 500 late.
    clock.SleepUntil(start + 30);
    const Tick woke = clock.Now();
    EXPECT_GE(woke, start + 30);
    EXPECT_LT(woke, start + 30 + 500);
}

TEST(SystemClock, RaisedSignalWakesAWaiterAndARaiseIsKeptForTheNextWait)
{
    auto signal = Clock::System().CreateWakeSignal();
    // A Raise made before any Wait is kept, so the first Wait returns Raised at once. That wait
    // uses up the raise, so the next Wait runs to its 20-tick deadline.
    signal->Raise();
    EXPECT_EQ(signal->Wait(std::nullopt), WakeReason::Raised);
    EXPECT_EQ(signal->Wait(Clock::System().Now() + 20), WakeReason::Deadline);

    std::thread raiser([&] { signal->Raise(); });
    EXPECT_EQ(signal->Wait(std::nullopt), WakeReason::Raised);
    raiser.join();
}

TEST(TestClock, SleepersWakeInDeadlineOrderAtTheirExactTicks)
{
    TestClock clock(1000);
    std::mutex mutex;
    std::vector<std::pair<int, Tick>> woken;
    std::vector<std::thread> threads;
    // Two sleepers share the 100 delay, so equal deadlines must both wake at the same tick.
    for (const int delay : {300, 100, 200, 100}) {
        threads.emplace_back([&, delay] {
            clock.SleepUntil(1000 + static_cast<Tick>(delay));
            std::lock_guard lock(mutex);
            woken.emplace_back(delay, clock.Now());
        });
    }
    // Advancing before all four threads block could let one start sleeping after the time it was
    // due.
    while (clock.WaitingThreads() < 4) {
        std::this_thread::yield();
    }
    // 1000 to 1150 makes only the two 100-tick sleepers due. Both see Now as 1100, not 1150, and
    // both have recorded before Advance returns.
    clock.Advance(150ms);
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(woken.size(), 2u);
        EXPECT_EQ(woken[0], std::make_pair(100, Tick{1100}));
        EXPECT_EQ(woken[1], std::make_pair(100, Tick{1100}));
    }
    EXPECT_EQ(clock.Now(), 1150u);
    // The remaining sleepers see their own ticks, 1200 and 1300, rather than the end of the
    // advance, and the clock stops at 2150.
    clock.Advance(1000ms);
    for (auto& thread : threads) {
        thread.join();
    }
    ASSERT_EQ(woken.size(), 4u);
    EXPECT_EQ(woken[2], std::make_pair(200, Tick{1200}));
    EXPECT_EQ(woken[3], std::make_pair(300, Tick{1300}));
    EXPECT_EQ(clock.Now(), 2150u);
}

// A thread that keeps sleeping relative to its last deadline must see every
// step of its timeline, even when the test jumps far ahead in one call.
TEST(TestClock, OneAdvanceRunsEveryStepOfAPeriodicSleeper)
{
    TestClock clock;
    std::vector<Tick> ticks;
    std::thread sleeper([&] {
        Tick deadline = 0;
        for (int i = 0; i < 1000; ++i) {
            // Each deadline is 40 after the previous one, so 1000 steps end at exactly 40000.
            deadline += 40;
            clock.SleepUntil(deadline);
            ticks.push_back(clock.Now());
        }
    });
    while (clock.WaitingThreads() < 1) {
        std::this_thread::yield();
    }
    // One call covers all 1000 steps. The sleeper enters SleepUntil again after each wake, and
    // each step still sees Now equal to its deadline: 40, 80, and so on up to 40000.
    clock.Advance(40000ms);
    sleeper.join();
    ASSERT_EQ(ticks.size(), 1000u);
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        ASSERT_EQ(ticks[i], (i + 1) * 40) << "step " << i;
    }
}

TEST(TestClock, RaiseWakesAWaiterAndAdvanceWaitsForWhatItDoesNext)
{
    TestClock clock;
    auto signal = clock.CreateWakeSignal();
    std::vector<Tick> sleptUntil;
    std::thread worker([&] {
        if (signal->Wait(std::nullopt) == WakeReason::Raised) {
            clock.Sleep(50ms);
            sleptUntil.push_back(clock.Now());
        }
        EXPECT_EQ(signal->Wait(clock.Now() + 10), WakeReason::Deadline);
    });
    while (clock.WaitingThreads() < 1) {
        std::this_thread::yield();
    }
    signal->Raise();
    // The advance also covers the 50 ms Sleep the worker starts after the raise. It returns with
    // sleptUntil filled at tick 50.
    clock.Advance(50ms);
    ASSERT_EQ(sleptUntil.size(), 1u);
    EXPECT_EQ(sleptUntil[0], 50u);
    // The worker's last Wait has a deadline of 60, and this advance reaches it, so the thread can
    // be joined.
    clock.Advance(10ms);
    worker.join();
}

TEST(TestClock, ScopedClockReplacesTheCurrentClockForItsLifetime)
{
    TestClock clock(77);
    {
        ScopedClock use(clock);
        EXPECT_EQ(Clock::Current().Now(), 77u);
    }
    // Once the ScopedClock is gone, Current is the system clock again.
    EXPECT_EQ(&Clock::Current(), &Clock::System());
}

}  // namespace
}  // namespace q72::platform
