/*
 * Handles the tray window's messages. Menu choices go to the handler set by SetMenuHandler,
 * presence messages update the kept state and report only real changes, and destroying the window
 * ends the message loop.
 */
#include "outside/tray/TrayWindow.h"

#include "common/MessageCatalogue.h"
#include "platform/MessageLoop.h"

namespace q72 {

bool TrayWindow::Create()
{
    return CreateTopLevel({0, 0, 1, 1}, TrayWindowName, "TrayWindow", ui::SurfaceKind::Popup);
}

ui::LResult TrayWindow::OnMessage(ui::MessageId id, ui::WParam w, ui::LParam)
{
    if (id == MenuChoice) {
        if (menuHandler_) menuHandler_(static_cast<std::size_t>(w));
        return 0;
    }
    if (id != message::DevicePresence) return 0;
    const bool present = w != 0;
    const bool changed = present_ != present;
    present_ = present;
    // The first report always counts as a change, because an empty optional differs from either
    // value.
    if (changed && report_) report_(present ? "keyboard present" : "keyboard absent");
    return 0;
}

void TrayWindow::OnDestroy()
{
    platform::PostQuitMessage(0);
}

}  // namespace q72
