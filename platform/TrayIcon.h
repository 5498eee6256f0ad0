#pragma once
// An icon in the desktop's system tray (the freedesktop system-tray protocol:
// the icon is a small window that the tray embeds over XEmbed), with a menu of
// text entries that opens on a click.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace q72::platform {

class TrayIcon {
public:
    // Called on the icon's own thread.
    struct Callbacks {
        std::function<void()> WaitingForTray;         // once, while the display has no tray
        std::function<void()> Docked;                 // each time a tray has taken the icon in
        std::function<void(std::size_t)> MenuChosen;  // the index of the chosen entry
    };

    virtual ~TrayIcon() = default;
    virtual void SetMenu(std::vector<std::string> entries) = 0;
    // Drawn in colour while active, grey otherwise.
    virtual void SetActive(bool active) = 0;
};

// `menu` is there before the icon can dock, so that no click finds it empty.
// Null when no X display can be reached.
std::unique_ptr<TrayIcon> CreateTrayIcon(std::vector<std::string> menu, TrayIcon::Callbacks callbacks);

}  // namespace q72::platform
