#include "platform/EventSemaphore.h"

#include <atomic>
#include <unordered_map>

namespace q72::platform {

namespace {

// Live semaphores by handle value. A driver may signal after the waiting side
// closed its semaphore; the look-up then finds nothing and the signal is lost,
// as it would be with a closed handle.
struct HandleTable {
    std::mutex mutex;
    std::unordered_map<uint32_t, EventSemaphore*> live;
};

HandleTable& Handles()
{
    static HandleTable table;
    return table;
}

uint32_t NextHandle()
{
    // Handle values are never reused within a process, so a stale value cannot
    // reach a newer semaphore.
    static std::atomic<uint32_t> next{0x100};
    return next.fetch_add(4);
}

}  // namespace

EventSemaphore::EventSemaphore(uint32_t initialCount, uint32_t maximumCount)
    : count_(initialCount < maximumCount ? initialCount : maximumCount), maximum_(maximumCount), handle_(NextHandle())
{
    auto& table = Handles();
    std::lock_guard lock(table.mutex);
    table.live[handle_] = this;
}

EventSemaphore::~EventSemaphore()
{
    auto& table = Handles();
    std::lock_guard lock(table.mutex);
    table.live.erase(handle_);
}

bool EventSemaphore::Release(uint32_t count)
{
    {
        std::lock_guard lock(mutex_);
        if (count > maximum_ - count_) return false;
        count_ += count;
    }
    signalled_.notify_all();
    return true;
}

void EventSemaphore::Wait()
{
    std::unique_lock lock(mutex_);
    signalled_.wait(lock, [this] { return count_ > 0; });
    --count_;
}

bool EventSemaphore::WaitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    if (!signalled_.wait_for(lock, timeout, [this] { return count_ > 0; })) return false;
    --count_;
    return true;
}

uint32_t EventSemaphore::Count() const
{
    std::lock_guard lock(mutex_);
    return count_;
}

bool EventSemaphore::ReleaseByHandle(uint32_t handle, uint32_t count)
{
    auto& table = Handles();
    std::lock_guard lock(table.mutex);
    auto found = table.live.find(handle);
    return found != table.live.end() && found->second->Release(count);
}

}  // namespace q72::platform
