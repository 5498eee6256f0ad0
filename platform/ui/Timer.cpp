#include "platform/ui/Timer.h"

#include "platform/ui/Widget.h"

#include <algorithm>

namespace q72::ui {

Timer::Timer(Widget& owner, std::function<void()> onTimeout)
    : OnTimeout(std::move(onTimeout)), owner_(owner), id_(owner.nextTimerId_++)
{
    owner_.timers_.push_back(this);
}

Timer::~Timer()
{
    Stop();
    std::erase(owner_.timers_, this);
}

bool Timer::Start(std::chrono::milliseconds period)
{
    return Begin(period, false);
}

bool Timer::StartOnce(std::chrono::milliseconds delay)
{
    return Begin(delay, true);
}

bool Timer::Begin(std::chrono::milliseconds period, bool once)
{
    active_ = owner_.IsCreated() && owner_.SetTimer(id_, period);
    once_ = once;
    return active_;
}

void Timer::Stop()
{
    if (active_ && owner_.IsCreated()) owner_.KillTimer(id_);
    active_ = false;
}

void Timer::Fire()
{
    if (!active_) return;  // a tick that was queued before Stop
    if (once_) Stop();
    // The callback may delete this timer along with its widget: it runs from a copy,
    // as the last use of the object.
    if (auto callback = OnTimeout) callback();
}

}  // namespace q72::ui
