#pragma once
// The tray program's icon in the desktop's system tray and what its menu does:
// open the settings application, switch the on-screen display and hardware
// playback (saved like every settings change, and the device host reloads),
// quit. Without an X display there is no icon and the program only follows the
// keyboard's presence.

#include "platform/TrayIcon.h"
#include "platform/WindowHandle.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace q72 {

class TrayIconMenu {
public:
    // Menu choices arrive as `choiceMessage` (W = the entry) at `window`, so
    // that they are carried out on its thread. `report` tells the user.
    TrayIconMenu(platform::WindowHandle window, unsigned choiceMessage, std::function<void(std::string_view)> report);

    // On the window's thread.
    void Choose(std::size_t entry);
    void SetKeyboardPresent(bool present);

private:
    void RefreshMenu();
    void SwitchDisplayNotices();
    void SwitchHardwarePlayback();

    platform::WindowHandle window_;
    std::function<void(std::string_view)> report_;
    std::unique_ptr<platform::TrayIcon> icon_;
};

}  // namespace q72
