#include "outside/tray/TrayWindow.h"

#include "common/MessageCatalogue.h"
#include "platform/MessageLoop.h"

namespace q72 {

bool TrayWindow::Create()
{
    return platform::Window::Create({"TrayWindow", std::string(TrayWindowName), {}, nullptr});
}

platform::LResult TrayWindow::WindowProc(platform::MessageId id, platform::WParam w, platform::LParam l)
{
    switch (id) {
    case message::DevicePresence: {
        const bool present = w != 0;
        if (present_ != present && report_) report_(present ? "keyboard present" : "keyboard absent");
        present_ = present;
        return 0;
    }
    case platform::WM_DESTROY: platform::PostQuitMessage(0); break;
    default: break;
    }
    return DefaultWindowProc(id, w, l);
}

}  // namespace q72
