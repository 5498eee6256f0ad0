/*
 * Builds the tray icon's menu from the stored settings and carries out its entries. The icon posts
 * each choice to the tray window, whose thread calls Choose. Choose acts and then rebuilds the
 * menu, so the on/off labels follow what was saved. Each switch loads the settings afresh, flips
 * one field, saves, and asks a running device host to reload.
 */
#include "outside/tray/TrayIconMenu.h"

#include "common/FirmwareVersion.h"
#include "common/MessageCatalogue.h"
#include "common/SharedSettings.h"
#include "platform/Messaging.h"
#include "platform/Paths.h"
#include "platform/Shell.h"

#include <filesystem>
#include <string>
#include <vector>

namespace q72 {
namespace {

// The values are the menu positions that MenuEntries builds and that the icon posts back as W.
enum Entry : std::size_t { OpenSettings, DisplayNotices, HardwarePlayback, Quit };

// The stored settings; the first run's profile name does not matter here, as
// the device host has made the settings long before a tray menu is used.
std::unique_ptr<SharedSettings> LoadShared()
{
    auto settings = std::make_unique<SharedSettings>();
    CreateDefaultImage(settings->Image);
    // Failure to load gives null; menus then show both switches off, and the switches do nothing.
    if (!LoadSettings(*settings, u"Profile")) return nullptr;
    return settings;
}

// In the order of `Entry`, each switch with its stored state.
std::vector<std::string> MenuEntries()
{
    const auto settings = LoadShared();
    // The display counts as on for any nonzero value, but hardware playback counts as on only for
    // exactly 1.
    const bool notices = settings && settings->Directory.OsdEnabled != 0;
    const bool hardware = settings && settings->Directory.HardwarePlayback == 1;
    return {"Open settings", std::string("On-screen display: ") + (notices ? "on" : "off"),
            std::string("Hardware playback: ") + (hardware ? "on" : "off"), "Quit"};
}

void Save(const SharedSettings& settings)
{
    // When saving fails, the device host is not told; it is told only when its window is found.
    if (!SaveSettings(settings)) return;
    if (const auto host = platform::FindWindowByName(DeviceHostWindowName))
        platform::PostMessage(host, message::ReloadSettings, 0, 0);
}

}  // namespace

TrayIconMenu::TrayIconMenu(platform::WindowHandle window, unsigned choiceMessage,
                           std::function<void(std::string_view)> report)
    : window_(window), report_(std::move(report))
{
    platform::TrayIcon::Callbacks callbacks;
    callbacks.WaitingForTray = [this] { report_("no system tray on the display; the icon waits for one"); };
    callbacks.Docked = [this] { report_("icon in the system tray"); };
    // The choice is posted to the window, so it is carried out on the window's thread.
    callbacks.MenuChosen = [window, choiceMessage](std::size_t entry) {
        platform::PostMessage(window, choiceMessage, entry, 0);
    };
    icon_ = platform::CreateTrayIcon(MenuEntries(), std::move(callbacks));
}

void TrayIconMenu::RefreshMenu()
{
    if (icon_) icon_->SetMenu(MenuEntries());
}

void TrayIconMenu::SetKeyboardPresent(bool present)
{
    if (icon_) icon_->SetActive(present);
}

void TrayIconMenu::Choose(std::size_t entry)
{
    switch (entry) {
    case OpenSettings: {
        // Looks for the settings program beside this executable, or in the working folder when
        // that folder is unknown.
        const auto program = platform::ExecutableFolder().value_or(".") / platform::ExecutableFileName("hostapp");
        std::error_code error;
        // A missing file and a failed launch both give the same report.
        if (!std::filesystem::exists(program, error) || !platform::ShellExecute("open", program.string()))
            report_("the settings application is not installed");
        break;
    }
    case DisplayNotices: SwitchDisplayNotices(); break;
    case HardwarePlayback: SwitchHardwarePlayback(); break;
    // Closing the window ends the message loop through OnDestroy.
    case Quit: platform::PostMessage(window_, platform::WM_CLOSE); break;
    default: break;
    }
    // The menu is rebuilt after every choice, including unknown entries and failed switches.
    RefreshMenu();
}

void TrayIconMenu::SwitchDisplayNotices()
{
    auto settings = LoadShared();
    if (!settings) return;
    settings->Directory.OsdEnabled = settings->Directory.OsdEnabled != 0 ? 0 : 1;
    Save(*settings);
}

void TrayIconMenu::SwitchHardwarePlayback()
{
    auto settings = LoadShared();
    if (!settings) return;
    const bool on = settings->Directory.HardwarePlayback != 1;
    // The firmware is checked only when switching on; switching off always goes ahead.
    if (on && !FirmwareAllowsHardwarePlayback(ReadFirmwareVersion())) {
        report_("hardware playback needs the keyboard with firmware 0.05 or later");
        return;
    }
    settings->Directory.HardwarePlayback = on ? 1 : 0;
    Save(*settings);
}

}  // namespace q72
