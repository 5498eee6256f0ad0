#include "platform/ui/MessagePump.h"

#include "platform/MessageLoop.h"
#include "platform/Messaging.h"
#include "platform/ui/TopLevelWindow.h"

namespace q72::ui {

bool PreTranslate(platform::Message& message)
{
    auto* widget = dynamic_cast<Widget*>(platform::WindowFromHandle(message.Window));
    const WindowHandle target = message.Window;
    for (Widget* w = widget; w; w = w->Parent()) {
        if (w->PreTranslateMessage(message)) return true;
        // A hook may destroy the window it was asked about.
        if (!platform::IsWindow(target)) return true;
    }
    return false;
}

void PumpMessages()
{
    platform::Message message;
    for (;;) {
        while (platform::PeekMessage(message)) {
            if (message.Id == platform::WM_QUIT) {
                platform::PostQuitMessage(static_cast<int>(message.W));
                return;
            }
            if (!PreTranslate(message)) platform::DispatchMessage(message);
        }
        if (!TopLevelWindow::PaintAll()) return;
    }
}

int RunMessageLoop()
{
    platform::Message message;
    while (platform::GetMessage(message)) {
        if (!PreTranslate(message)) platform::DispatchMessage(message);
    }
    return static_cast<int>(message.W);
}

}  // namespace q72::ui
