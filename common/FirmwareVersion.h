#pragma once

#include <optional>
#include <string>

namespace q72 {

// Whether the device host must vouch for the keyboard before its version is read:
// the information dialog asks it (message 1800) and takes a keyboard whose host is
// missing or answers 0 as unreadable; the firmware check of the pages does not ask.
enum class AskDeviceHost { No, Yes };

// The keyboard's firmware version as "%x.%02x" of its HID version number (0x0105
// gives "1.05"), or nothing when no keyboard is found among the HID devices.
std::optional<std::string> ReadFirmwareVersion(AskDeviceHost ask = AskDeviceHost::No);

// The keyboard plays the profile stored in its memory only from firmware 0.05
// on; the version texts compare ordinally, as the settings pages compare them.
inline bool FirmwareAllowsHardwarePlayback(const std::optional<std::string>& version)
{
    return version && *version >= "0.05";
}

// The pages' firmware check: the keyboard is found and its firmware is 0.05 or later.
inline bool FirmwareCheckPasses()
{
    return FirmwareAllowsHardwarePlayback(ReadFirmwareVersion());
}

}  // namespace q72
