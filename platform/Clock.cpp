/*
 * Keeps a process-wide pointer to the current clock, falling back to the system clock, and numbers
 * each clock from a shared counter. ScopedClock sets the pointer and later restores the one it
 * found.
 */
#include "platform/Clock.h"

#include <atomic>

namespace q72::platform {

namespace {
std::atomic<Clock*> currentClock{nullptr};
std::atomic<std::uint64_t> lastSerial{0};
}  // namespace

Clock::Clock() : serial_(++lastSerial) {}

void Clock::Sleep(std::chrono::milliseconds duration)
{
    // A negative duration counts as zero.
    const auto milliseconds = duration.count() > 0 ? static_cast<Tick>(duration.count()) : 0;
    SleepUntil(Now() + milliseconds);
}

Clock& Clock::Current()
{
    Clock* clock = currentClock.load(std::memory_order_acquire);
    return clock != nullptr ? *clock : System();
}

void Clock::SetCurrent(Clock* clock)
{
    currentClock.store(clock, std::memory_order_release);
}

ScopedClock::ScopedClock(Clock& clock) : previous_(currentClock.load(std::memory_order_acquire))
{
    Clock::SetCurrent(&clock);
}

ScopedClock::~ScopedClock()
{
    Clock::SetCurrent(previous_);
}

}  // namespace q72::platform
