#pragma once

#include "platform/Clock.h"

#include <chrono>

namespace q72 {

// Waits measured from one fixed start, so that the time spent injecting keys
// and the clock's own lateness do not add up over a long macro: each wait ends
// at the sum of all waits so far after the start.
class Timeline {
public:
    explicit Timeline(platform::Clock& clock) : clock_(clock), start_(clock.Now()) {}

    void Wait(std::chrono::milliseconds duration)
    {
        elapsed_ += static_cast<platform::Tick>(duration.count());
        clock_.SleepUntil(start_ + elapsed_);
    }

    platform::Clock& Clock() const { return clock_; }

private:
    platform::Clock& clock_;
    platform::Tick start_;
    platform::Tick elapsed_ = 0;
};

}  // namespace q72
