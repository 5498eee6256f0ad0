#pragma once
// Every window message that crosses between the device host, the settings
// plug-in, the host application, the display program and the tray program:
// its number, its receiver and whether the sender posts it (fire and forget)
// or sends it (blocks until the receiver answers). The numbers are fixed by
// the programs outside this system and must never change.

#include <array>
#include <cstdint>
#include <string_view>

namespace q72 {

// Window names and classes by which the processes find each other anew before
// every message; a message to a window that is missing is simply not sent.
inline constexpr std::string_view DeviceHostWindowName = "VelmoraGamingDeviceQ72Hid";
inline constexpr std::string_view HostApplicationClassName = "VelmoraMainframeClassName";
inline constexpr std::string_view DisplayWindowName = "VelmoraOSDMain";
inline constexpr std::string_view TrayWindowName = "VelmoraTrayIcon";
inline constexpr std::string_view PageHostWindowName = "VelmoraGamingSetting";

// Registered (not numbered) message that asks the device host to start the tray program.
inline constexpr std::string_view UninstallMessageName = "VELMORA_UNINSTALL_MESSAGE";

namespace message {
// To the device host's window.
inline constexpr uint32_t HookKeyEvent = 1034;    // W virtual key, L flags (0x80 = release); answers 1 when recorded
inline constexpr uint32_t DriverEvent = 2027;     // W event code; from the host's own event thread
inline constexpr uint32_t ReloadSettings = 1792;  // W 1 also shows the display notice
inline constexpr uint32_t StoreProfile = 1793;    // W profile index
inline constexpr uint32_t SetModeOrRecording = 1794;   // W 1..3 mode; W 4 recording (L 0 begin, else end)
inline constexpr uint32_t QueryRecordingArmed = 1795;  // answers 1 or 0
inline constexpr uint32_t ForwardValue = 1796;         // W goes to the keyboard with command 10
inline constexpr uint32_t QueryBrightness = 1798;      // answers the brightness level
inline constexpr uint32_t QueryStatus = 1800;          // answers the keyboard's status byte
inline constexpr uint32_t SetBrightness = 2050;        // W level 0..3
inline constexpr uint32_t ChooseRecordTarget = 2052;   // W key 0..17
inline constexpr uint32_t StopMacro = 2054;
inline constexpr uint32_t ApplyBacklight = 2056;  // W 1 full, 0 differences; answers 1 in hardware playback
inline constexpr uint32_t ReopenChannel = 2304;

// To the host application's main window (through the plug-in's ProcessFunction).
inline constexpr uint32_t ProbePlugIn = 1801;    // answers ProbeAnswer when the plug-in is loaded
inline constexpr uint32_t StoreProgress = 2048;  // W percent 10..100, L profile index
// W of 2048 when the store was refused: a mode's macros do not fit into the
// keyboard's memory, and the keyboard keeps what it held. Progress never reaches 100.
inline constexpr uint32_t StoreRefusedProgress = 0;
inline constexpr uint32_t ProfileSwitched = 2049;  // W profile index
inline constexpr uint32_t RecordingSaved = 2051;
inline constexpr uint32_t KeyEvent = 2052;        // W driver event code, forwarded unchanged
inline constexpr uint32_t KeyPlaying = 2053;      // W key, L 1 start, 0 end
inline constexpr uint32_t DevicePresence = 2055;  // W 1 present, 0 absent; L PresenceTag (host application), 0 (tray)
}  // namespace message

// The plug-in answers the probe with this value when it is loaded.
inline constexpr intptr_t ProbeAnswer = 7;
// Second parameter of 2055 to the host application: the first parameter is the presence.
inline constexpr intptr_t PresenceTag = 7;

enum class MessageReceiver { DeviceHost, HostApplication, Display, Tray };
enum class MessageDelivery { Posted, Sent, PostedOrSent };

struct MessageEntry {
    uint32_t number;
    MessageReceiver receiver;
    MessageDelivery delivery;
    std::string_view meaning;
};

// The one list of the numbered messages between processes. WM_CLOSE and
// WM_COPYDATA to the display and tray windows are the platform's standard
// messages and are listed in the platform's window header.
inline constexpr std::array MessageCatalogue = {
    MessageEntry{message::HookKeyEvent, MessageReceiver::DeviceHost, MessageDelivery::PostedOrSent,
                 "hook library key event"},
    MessageEntry{message::DriverEvent, MessageReceiver::DeviceHost, MessageDelivery::Posted, "driver event"},
    MessageEntry{message::ReloadSettings, MessageReceiver::DeviceHost, MessageDelivery::PostedOrSent,
                 "reload the settings store"},
    MessageEntry{message::StoreProfile, MessageReceiver::DeviceHost, MessageDelivery::Posted,
                 "store a profile in the keyboard"},
    MessageEntry{message::SetModeOrRecording, MessageReceiver::DeviceHost, MessageDelivery::Posted,
                 "set the mode or begin/end a recording"},
    MessageEntry{message::QueryRecordingArmed, MessageReceiver::DeviceHost, MessageDelivery::Sent,
                 "is a recording armed"},
    MessageEntry{message::ForwardValue, MessageReceiver::DeviceHost, MessageDelivery::PostedOrSent,
                 "command 10 with the value"},
    MessageEntry{message::QueryBrightness, MessageReceiver::DeviceHost, MessageDelivery::Sent, "brightness level"},
    MessageEntry{message::QueryStatus, MessageReceiver::DeviceHost, MessageDelivery::Sent, "keyboard status"},
    MessageEntry{message::SetBrightness, MessageReceiver::DeviceHost, MessageDelivery::Posted,
                 "command 48 with the level"},
    MessageEntry{message::ChooseRecordTarget, MessageReceiver::DeviceHost, MessageDelivery::Posted,
                 "choose the recording's key"},
    MessageEntry{message::StopMacro, MessageReceiver::DeviceHost, MessageDelivery::Posted, "stop a looping macro"},
    MessageEntry{message::ApplyBacklight, MessageReceiver::DeviceHost, MessageDelivery::PostedOrSent,
                 "apply the backlight"},
    MessageEntry{message::ReopenChannel, MessageReceiver::DeviceHost, MessageDelivery::PostedOrSent,
                 "reopen the driver channel"},
    MessageEntry{message::ProbePlugIn, MessageReceiver::HostApplication, MessageDelivery::Sent,
                 "is the plug-in loaded"},
    MessageEntry{message::StoreProgress, MessageReceiver::HostApplication, MessageDelivery::Sent,
                 "profile store progress"},
    MessageEntry{message::ProfileSwitched, MessageReceiver::HostApplication, MessageDelivery::Posted,
                 "profile switched by the host"},
    MessageEntry{message::RecordingSaved, MessageReceiver::HostApplication, MessageDelivery::Posted,
                 "recording saved; reload"},
    MessageEntry{message::KeyEvent, MessageReceiver::HostApplication, MessageDelivery::Posted, "driver key event"},
    MessageEntry{message::KeyPlaying, MessageReceiver::HostApplication, MessageDelivery::Posted,
                 "key started or ended playing"},
    MessageEntry{message::DevicePresence, MessageReceiver::HostApplication, MessageDelivery::Posted,
                 "keyboard arrived or removed"},
    MessageEntry{message::DevicePresence, MessageReceiver::Tray, MessageDelivery::Posted,
                 "keyboard arrived or removed"},
};

}  // namespace q72
