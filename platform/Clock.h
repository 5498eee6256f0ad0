#pragma once
// Time as the rest of the system sees it: a monotonic tick count in
// milliseconds, sleeping until a deadline and waking a waiting thread.
// Everything that waits goes through the current clock, so a test can swap in
// TestClock (platform/test/TestClock.h) and step through exact timelines
// without waiting real time.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace q72::platform {

// Milliseconds on a monotonic clock; only differences between ticks mean anything.
using Tick = std::uint64_t;

// A native descriptor to watch while waiting (a file descriptor on POSIX).
struct WatchedDescriptor {
    int Descriptor = -1;
    bool Readable = false;  // set by the wait
};

enum class WakeReason { Raised, Readable, Deadline };

// A wake-up flag that one thread waits on and any thread raises. A raise that
// comes while nobody waits is kept for the next wait (auto-reset).
class WakeSignal {
public:
    virtual ~WakeSignal() = default;
    virtual void Raise() = 0;
    // Waits until the signal is raised, one of the descriptors becomes readable
    // (their Readable flags say which) or the deadline passes; no deadline waits
    // without limit. A raised signal wins over the other reasons.
    virtual WakeReason Wait(std::optional<Tick> deadline, std::span<WatchedDescriptor> descriptors = {}) = 0;
};

class Clock {
public:
    Clock();
    virtual ~Clock() = default;
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    // Tells clocks apart even when a new one takes the place of one that is gone.
    std::uint64_t Serial() const { return serial_; }

    virtual Tick Now() = 0;
    // The 32-bit tick count of the system, wrapping after 49.7 days.
    std::uint32_t TickCount() { return static_cast<std::uint32_t>(Now()); }

    virtual void SleepUntil(Tick deadline) = 0;
    void Sleep(std::chrono::milliseconds duration);

    virtual std::unique_ptr<WakeSignal> CreateWakeSignal() = 0;

    // The real monotonic clock of this machine.
    static Clock& System();
    // The clock that the platform services use (timers, message waits, the
    // cross-process send limit); the system clock unless a test replaced it.
    static Clock& Current();
    // Replaces the current clock; nullptr returns to the system clock. Set it
    // before the threads and windows that should follow it are created.
    static void SetCurrent(Clock* clock);

private:
    const std::uint64_t serial_;
};

// Uses a clock for the lifetime of the object and restores the previous one.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

}  // namespace q72::platform
