#include "platform/test/TestClock.h"

#include <poll.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace q72::platform {

namespace {

// One blocked wait of one thread.
struct Waiter {
    std::condition_variable Wake;
    std::optional<Tick> Deadline;
    bool Woken = false;
};

// How long a thread that also watches descriptors sleeps between looks at them.
constexpr auto DescriptorSlice = std::chrono::milliseconds(2);

}  // namespace

struct TestClock::State {
    std::mutex Mutex;
    std::condition_variable Changed;  // a waiter came, went or was woken
    Tick Now = 0;
    std::vector<Waiter*> Waiters;
    std::set<std::thread::id> Threads;  // every thread that has waited and not ended

    std::size_t SleepingWaiters() const
    {
        return static_cast<std::size_t>(
            std::count_if(Waiters.begin(), Waiters.end(), [](const Waiter* w) { return !w->Woken; }));
    }

    bool Idle(std::thread::id caller) const
    {
        const std::size_t busy = Threads.size() - (Threads.count(caller) != 0 ? 1 : 0);
        return SleepingWaiters() >= busy;
    }

    void WakeDue()
    {
        for (Waiter* waiter : Waiters) {
            if (!waiter->Woken && waiter->Deadline && *waiter->Deadline <= Now) {
                waiter->Woken = true;
                waiter->Wake.notify_one();
            }
        }
        Changed.notify_all();
    }

    void Register(const std::shared_ptr<State>& self);

    // Blocks the calling thread until `raised` or the deadline; the caller holds
    // the lock. Returns true when woken by something other than the deadline.
    WakeReason Block(std::unique_lock<std::mutex>& lock, std::optional<Tick> deadline, bool& raised, Waiter*& published,
                     std::span<WatchedDescriptor> descriptors);
};

namespace {

// Forgets the calling thread in every test clock it waited on when it ends,
// so that clocks do not wait for threads that are gone.
struct ThreadRegistrations {
    std::vector<std::weak_ptr<TestClock::State>> Clocks;
    ~ThreadRegistrations()
    {
        for (auto& weak : Clocks) {
            if (auto state = weak.lock()) {
                std::lock_guard lock(state->Mutex);
                state->Threads.erase(std::this_thread::get_id());
                state->Changed.notify_all();
            }
        }
    }
};

thread_local ThreadRegistrations registrations;

bool AnyReadable(std::span<WatchedDescriptor> descriptors)
{
    std::vector<pollfd> polled;
    for (const auto& d : descriptors) {
        polled.push_back({d.Descriptor, POLLIN, 0});
    }
    if (poll(polled.data(), polled.size(), 0) <= 0) {
        return false;
    }
    bool any = false;
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
        descriptors[i].Readable = polled[i].revents != 0;
        any = any || descriptors[i].Readable;
    }
    return any;
}

}  // namespace

void TestClock::State::Register(const std::shared_ptr<State>& self)
{
    if (Threads.insert(std::this_thread::get_id()).second) {
        registrations.Clocks.push_back(self);
    }
}

WakeReason TestClock::State::Block(std::unique_lock<std::mutex>& lock, std::optional<Tick> deadline, bool& raised,
                                   Waiter*& published, std::span<WatchedDescriptor> descriptors)
{
    for (auto& d : descriptors) {
        d.Readable = false;
    }
    if (raised) {
        raised = false;
        return WakeReason::Raised;
    }
    if (deadline && *deadline <= Now) {
        return WakeReason::Deadline;
    }
    Waiter waiter;
    waiter.Deadline = deadline;
    Waiters.push_back(&waiter);
    published = &waiter;
    Changed.notify_all();
    bool readable = false;
    if (descriptors.empty()) {
        waiter.Wake.wait(lock, [&] { return waiter.Woken; });
    } else {
        while (!waiter.Woken) {
            lock.unlock();
            readable = AnyReadable(descriptors);
            lock.lock();
            if (readable) {
                waiter.Woken = true;
                break;
            }
            waiter.Wake.wait_for(lock, DescriptorSlice, [&] { return waiter.Woken; });
        }
    }
    published = nullptr;
    Waiters.erase(std::find(Waiters.begin(), Waiters.end(), &waiter));
    Changed.notify_all();
    if (raised) {
        raised = false;
        return WakeReason::Raised;
    }
    return readable ? WakeReason::Readable : WakeReason::Deadline;
}

namespace {

class TestWakeSignal final : public WakeSignal {
public:
    explicit TestWakeSignal(std::shared_ptr<TestClock::State> state) : state_(std::move(state)) {}

    void Raise() override
    {
        std::lock_guard lock(state_->Mutex);
        raised_ = true;
        // Marking the waiter woken here, not when it runs, keeps it counted as
        // busy from this moment, so Advance waits for what it does next.
        if (waiter_ != nullptr && !waiter_->Woken) {
            waiter_->Woken = true;
            waiter_->Wake.notify_one();
            state_->Changed.notify_all();
        }
    }

    WakeReason Wait(std::optional<Tick> deadline, std::span<WatchedDescriptor> descriptors) override
    {
        std::unique_lock lock(state_->Mutex);
        state_->Register(state_);
        return state_->Block(lock, deadline, raised_, waiter_, descriptors);
    }

private:
    std::shared_ptr<TestClock::State> state_;
    bool raised_ = false;
    Waiter* waiter_ = nullptr;
};

}  // namespace

TestClock::TestClock(Tick start) : state_(std::make_shared<State>())
{
    state_->Now = start;
}

TestClock::~TestClock() = default;

Tick TestClock::Now()
{
    std::lock_guard lock(state_->Mutex);
    return state_->Now;
}

void TestClock::SleepUntil(Tick deadline)
{
    std::unique_lock lock(state_->Mutex);
    state_->Register(state_);
    bool never = false;
    Waiter* published = nullptr;
    while (state_->Now < deadline) {
        state_->Block(lock, deadline, never, published, {});
    }
}

std::unique_ptr<WakeSignal> TestClock::CreateWakeSignal()
{
    return std::make_unique<TestWakeSignal>(state_);
}

void TestClock::Advance(std::chrono::milliseconds duration)
{
    AdvanceTo(Now() + static_cast<Tick>(std::max<std::int64_t>(duration.count(), 0)));
}

void TestClock::AdvanceTo(Tick target)
{
    const auto caller = std::this_thread::get_id();
    const auto limit = std::chrono::seconds(5);
    std::unique_lock lock(state_->Mutex);
    for (;;) {
        state_->Changed.wait_for(lock, limit, [&] { return state_->Idle(caller); });
        std::optional<Tick> next;
        for (const Waiter* waiter : state_->Waiters) {
            if (!waiter->Woken && waiter->Deadline && *waiter->Deadline <= target) {
                next = next ? std::min(*next, *waiter->Deadline) : *waiter->Deadline;
            }
        }
        if (!next) {
            break;
        }
        state_->Now = std::max(state_->Now, *next);
        state_->WakeDue();
    }
    state_->Now = std::max(state_->Now, target);
}

bool TestClock::WaitUntilIdle(std::chrono::milliseconds limit)
{
    const auto caller = std::this_thread::get_id();
    std::unique_lock lock(state_->Mutex);
    return state_->Changed.wait_for(lock, limit, [&] { return state_->Idle(caller); });
}

std::size_t TestClock::WaitingThreads()
{
    std::lock_guard lock(state_->Mutex);
    return state_->SleepingWaiters();
}

}  // namespace q72::platform
