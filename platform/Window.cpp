/*
 * Base window behavior: creation and destruction go through WindowTable, and timers go through the
 * platform timer calls for this handle. Each message passes through PreviewMessage and then
 * WindowProc. When no override handles it, WM_CLOSE destroys the window.
 */
#include "platform/Window.h"

#include "platform/Messaging.h"
#include "platform/WindowTable.h"

namespace q72::platform {

Window::Window() = default;

Window::~Window()
{
    // Inside the base destructor, virtual calls resolve to Window's own versions, so WM_DESTROY
    // reaches no derived handler from here.
    Destroy();
}

bool Window::Create(const CreateParameters& parameters)
{
    return WindowTable::Instance().Create(*this, parameters);
}

void Window::Destroy()
{
    // A window that was never created, or is already destroyed, has a null handle and is skipped.
    if (handle_) {
        WindowTable::Instance().Destroy(*this);
    }
}

bool Window::SetTimer(TimerId id, std::chrono::milliseconds period)
{
    return platform::SetTimer(handle_, id, period);
}

bool Window::KillTimer(TimerId id)
{
    return platform::KillTimer(handle_, id);
}

LResult Window::HandleMessage(MessageId id, WParam w, LParam l)
{
    // Any answer returned by the preview, including 0, skips WindowProc entirely.
    if (auto answer = PreviewMessage(id, w, l)) {
        return *answer;
    }
    return WindowProc(id, w, l);
}

std::optional<LResult> Window::PreviewMessage(MessageId, WParam, LParam)
{
    return std::nullopt;
}

LResult Window::WindowProc(MessageId id, WParam w, LParam l)
{
    return DefaultWindowProc(id, w, l);
}

LResult Window::DefaultWindowProc(MessageId id, WParam, LParam)
{
    if (id == WM_CLOSE) {
        Destroy();
    }
    return 0;
}

}  // namespace q72::platform
