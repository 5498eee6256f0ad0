#pragma once
// A clock that only moves when a test moves it. Threads that sleep or wait on
// it are woken in deadline order, and Advance returns only once every woken
// thread waits on the clock again, so a test sees the exact timeline of what
// the threads did at each tick without waiting real time.

#include "platform/Clock.h"

#include <chrono>
#include <memory>

namespace q72::platform {

class TestClock final : public Clock {
public:
    explicit TestClock(Tick start = 0);
    ~TestClock() override;

    Tick Now() override;
    void SleepUntil(Tick deadline) override;
    std::unique_ptr<WakeSignal> CreateWakeSignal() override;

    // Moves time forward to the next deadline, lets the threads due then run
    // until they wait again, and repeats until the target time is reached.
    void Advance(std::chrono::milliseconds duration);
    void AdvanceTo(Tick target);

    // Waits until every thread that has waited on this clock (except the caller)
    // waits on it again, at most `limit` of real time; false when it ran out.
    bool WaitUntilIdle(std::chrono::milliseconds limit = std::chrono::seconds(5));

    // Number of threads waiting on this clock now, with or without a deadline.
    // A thread is known to the clock only from its first wait, so a test lets
    // the threads it drives reach their wait before it advances.
    std::size_t WaitingThreads();

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace q72::platform
