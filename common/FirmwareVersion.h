#pragma once

#include <optional>
#include <string>

namespace q72 {

// The keyboard's firmware version as "%x.%02x" of its HID version number, or
// nothing when no keyboard is found among the HID devices.
std::optional<std::string> ReadFirmwareVersion();

// The keyboard plays the profile stored in its memory only from firmware 0.05
// on; the version texts compare ordinally, as the settings pages compare them.
inline bool FirmwareAllowsHardwarePlayback(const std::optional<std::string>& version)
{
    return version && *version >= "0.05";
}

}  // namespace q72
