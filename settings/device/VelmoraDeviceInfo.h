#pragma once

#include <cstdint>
#include <string>

namespace q72 {

// One device of the family that the installer registered under MachineFamilyKey.
// Texts longer than the system's 260-unit fields are read as empty.
struct VelmoraDeviceInfo {
    std::u16string SubKey;  // the device's subkey name
    std::u16string Dll;
    std::u16string Path;  // the device's own install folder
    std::u16string Name;
    std::uint32_t Plugged = 0;  // its "DevicePlug" under the user's family key; 0 when missing
    std::u16string DeviceType;
};

}  // namespace q72
