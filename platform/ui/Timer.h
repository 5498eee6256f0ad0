#pragma once

#include "platform/Window.h"

#include <chrono>
#include <functional>

namespace q72::ui {

class Widget;

// A timer owned by a widget (usually as a member): OnTimeout runs on the widget's
// thread each period, or once for StartOnce. Ids are handed out by the widget, so
// timers never share numbers across classes. It stops when destroyed and must not
// outlive its widget. OnTimeout may delete the widget and the timer with it.
class Timer {
public:
    explicit Timer(Widget& owner, std::function<void()> onTimeout = {});
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // Restarts a running timer. False while the widget has no window.
    bool Start(std::chrono::milliseconds period);
    bool StartOnce(std::chrono::milliseconds delay);
    void Stop();
    bool IsActive() const { return active_; }

    std::function<void()> OnTimeout;

private:
    friend class Widget;
    bool Begin(std::chrono::milliseconds period, bool once);
    // One tick from the widget's window.
    void Fire();

    Widget& owner_;
    platform::TimerId id_;
    bool active_ = false;
    bool once_ = false;
};

}  // namespace q72::ui
