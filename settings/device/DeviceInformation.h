#pragma once

#include "platform/RegistryStore.h"

#include <string>

namespace q72 {

// What the information dialog tells about the software, the keyboard and the system.
struct DeviceInformation {
    std::u16string SoftwareVersion;  // the installer's "Software Version"; empty when missing
    std::u16string FirmwareText;     // "1.05"; empty when no keyboard could be read
    std::u16string WindowsText;      // the system's name and word size: "Debian GNU/Linux 12 (bookworm) 64 bit"
};

// Reads all three; the firmware only of a keyboard that the device host vouches for.
DeviceInformation ReadDeviceInformation(platform::RegistryStore& store);

// The firmware as the dialog shows and copies it: the version, or "NA".
std::u16string FirmwareOrNotAvailable(const DeviceInformation& information);

// The text the dialog puts on the clipboard, lines ended with CR LF.
std::u16string DeviceInformationText(const DeviceInformation& information);

}  // namespace q72
