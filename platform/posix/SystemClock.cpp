// The real clock: CLOCK_MONOTONIC for ticks, an eventfd polled together with
// the watched descriptors for waking.
#include "platform/Clock.h"

#include "platform/posix/MonotonicTime.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace q72::platform {

namespace {

Tick MonotonicTick()
{
    return static_cast<Tick>(MonotonicMilliseconds());
}

// Milliseconds for poll() until the deadline, -1 without one.
int PollTimeout(std::optional<Tick> deadline)
{
    if (!deadline) {
        return -1;
    }
    const Tick now = MonotonicTick();
    if (*deadline <= now) {
        return 0;
    }
    const Tick left = *deadline - now;
    return left > 1000000 ? 1000000 : static_cast<int>(left);
}

class EventWakeSignal final : public WakeSignal {
public:
    EventWakeSignal() : descriptor_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        // Without an eventfd no thread could ever be woken; there is no sane way on.
        if (descriptor_ < 0) {
            std::abort();
        }
    }
    ~EventWakeSignal() override { close(descriptor_); }

    void Raise() override
    {
        const std::uint64_t one = 1;
        // EAGAIN means the counter is already raised, which is all a raise needs.
        [[maybe_unused]] const auto written = write(descriptor_, &one, sizeof one);
    }

    WakeReason Wait(std::optional<Tick> deadline, std::span<WatchedDescriptor> descriptors) override
    {
        std::vector<pollfd> polled(descriptors.size() + 1);
        polled[0] = {descriptor_, POLLIN, 0};
        for (std::size_t i = 0; i < descriptors.size(); ++i) {
            polled[i + 1] = {descriptors[i].Descriptor, POLLIN, 0};
            descriptors[i].Readable = false;
        }
        for (;;) {
            const int ready = poll(polled.data(), polled.size(), PollTimeout(deadline));
            if (ready < 0 && errno != EINTR) {
                return WakeReason::Deadline;
            }
            if (ready > 0) {
                bool any = false;
                for (std::size_t i = 0; i < descriptors.size(); ++i) {
                    // A hung-up or broken descriptor counts as readable so its owner sees the end.
                    if (polled[i + 1].revents != 0) {
                        descriptors[i].Readable = true;
                        any = true;
                    }
                }
                if ((polled[0].revents & POLLIN) != 0) {
                    std::uint64_t count = 0;
                    [[maybe_unused]] const auto drained = read(descriptor_, &count, sizeof count);
                    return WakeReason::Raised;
                }
                if (any) {
                    return WakeReason::Readable;
                }
            }
            if (deadline && MonotonicTick() >= *deadline) {
                return WakeReason::Deadline;
            }
        }
    }

private:
    int descriptor_;
};

class SystemClock final : public Clock {
public:
    Tick Now() override { return MonotonicTick(); }

    void SleepUntil(Tick deadline) override
    {
        const timespec until{static_cast<time_t>(deadline / 1000), static_cast<long>((deadline % 1000) * 1000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
        }
    }

    std::unique_ptr<WakeSignal> CreateWakeSignal() override { return std::make_unique<EventWakeSignal>(); }
};

}  // namespace

Clock& Clock::System()
{
    // Never destroyed: detached threads may still ask for the time while the process exits.
    static auto* clock = new SystemClock;
    return *clock;
}

}  // namespace q72::platform
