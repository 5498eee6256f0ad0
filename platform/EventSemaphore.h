#pragma once
// A counting semaphore that a driver signals once per queued event. The
// waiting side registers it with the driver by its handle value, a 32-bit
// number that the driver uses to find it again.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace q72::platform {

class EventSemaphore {
public:
    EventSemaphore(uint32_t initialCount, uint32_t maximumCount);
    ~EventSemaphore();
    EventSemaphore(const EventSemaphore&) = delete;
    EventSemaphore& operator=(const EventSemaphore&) = delete;

    // Adds count; refuses (and adds nothing) when the count would pass the maximum.
    bool Release(uint32_t count = 1);
    // Waits without time limit until the count is above 0, then takes one.
    void Wait();
    // Like Wait, but gives up after timeout; true when one was taken.
    bool WaitFor(std::chrono::milliseconds timeout);
    uint32_t Count() const;

    // The value sent to the driver with RegisterEventSemaphore.
    uint32_t HandleValue() const { return handle_; }
    // Releases the semaphore whose handle value this is; false when none lives
    // under that value any more or it is at its maximum.
    static bool ReleaseByHandle(uint32_t handle, uint32_t count = 1);

private:
    mutable std::mutex mutex_;
    std::condition_variable signalled_;
    uint32_t count_;
    const uint32_t maximum_;
    const uint32_t handle_;
};

}  // namespace q72::platform
