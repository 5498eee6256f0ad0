#pragma once
// The three exports of a device's settings plug-in ("Morvane" for the Q72), as
// the host application looks them up by name. C linkage; all run on the host
// application's user-interface thread.

#include <cstdint>
#include <string_view>

namespace q72 {

// Takes the host application's window, which becomes the parent of the pages;
// answers 1, or 0 when the plug-in could not start.
using InitialPageInfoEntry = std::int32_t(std::uint64_t parentWindow);
// A numbered command of the host application; answers ProbeAnswer for the probe
// 1801 and 1 for every other type.
using ProcessFunctionEntry = std::int32_t(std::uint32_t type, std::int32_t wparam, std::int32_t lparam);
// Ends what InitialPageInfo started; the parent window stays.
using UnIntialPageInfoEntry = void();

inline constexpr std::string_view InitialPageInfoName = "InitialPageInfo";
inline constexpr std::string_view ProcessFunctionName = "ProcessFunction";
inline constexpr std::string_view UnIntialPageInfoName = "UnIntialPageInfo";

// The commands of ProcessFunction besides the device host's notifications,
// which keep their own numbers (message::StoreProgress and the others).
namespace plugin_command {
inline constexpr std::uint32_t ShowPage = 1;         // W the page: 0 Assign keys, 1 Manage profile, 2 Backlight
inline constexpr std::uint32_t CommitEdits = 2;      // take in what the pages are editing
inline constexpr std::uint32_t StopMacro = 3;        // W, L passed on as 2054 to the Assign-keys page
inline constexpr std::uint32_t ShowInformation = 4;  // the information dialog, modal
}  // namespace plugin_command

// Messages from the pages to the host application's window.
namespace host_message {
inline constexpr std::uint32_t SwitchDevice = 1124;  // W the index of a family device
inline constexpr std::uint32_t CloseCommand = 16;    // WM_COMMAND's W when the user is done with the pages
}  // namespace host_message

// Messages to the page host's window "VelmoraGamingSetting".
namespace page_host_message {
inline constexpr std::uint32_t HookKeyEvent = 1034;            // W virtual key, L flags, from the hook library
inline constexpr std::uint32_t ToggleHardwarePlayback = 1125;  // from the hook library or the host application
}  // namespace page_host_message

}  // namespace q72
