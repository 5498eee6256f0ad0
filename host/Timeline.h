#pragma once

#include "platform/Clock.h"

#include <chrono>

namespace q72 {

// Waits measured from one fixed start, so that the time spent injecting keys
// and the clock's own lateness do not add up over a long macro: each wait ends
// at the sum of all waits so far after the start.
//
// The start is the moment of the first wait, not the moment the run began:
// the keys before it (often a press whose release the first delay times) may
// come late, when the thread was held up or the injector slow on its first
// key, and that lateness must not be taken out of the first delay.
class Timeline {
public:
    explicit Timeline(platform::Clock& clock) : clock_(clock) {}

    void Wait(std::chrono::milliseconds duration) { clock_.SleepUntil(NextDeadline(duration)); }

    // Waits like Wait while `holds` stays true, looking at it again whenever
    // `wake` is raised; true when the whole wait passed and it still holds.
    template <typename Condition>
    bool WaitWhile(std::chrono::milliseconds duration, platform::WakeSignal& wake, Condition holds)
    {
        const platform::Tick deadline = NextDeadline(duration);
        while (holds()) {
            if (wake.Wait(deadline) == platform::WakeReason::Deadline) return holds();
        }
        return false;
    }

    platform::Clock& Clock() const { return clock_; }

private:
    platform::Tick NextDeadline(std::chrono::milliseconds duration)
    {
        if (!started_) {
            start_ = clock_.Now();
            started_ = true;
        }
        elapsed_ += static_cast<platform::Tick>(duration.count());
        return start_ + elapsed_;
    }

    platform::Clock& clock_;
    bool started_ = false;
    platform::Tick start_ = 0;
    platform::Tick elapsed_ = 0;
};

}  // namespace q72
