#pragma once
// The HID devices of this machine with their USB identity, as the device
// setup services list them. On POSIX: the hidraw devices, and the simulated
// keyboard when its simulator runs and the keyboard is plugged.

#include <cstdint>
#include <string>
#include <vector>

namespace q72::platform {

struct HidDevice {
    std::string path;  // the device interface path
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t versionNumber = 0;
};

std::vector<HidDevice> ListHidDevices();

}  // namespace q72::platform
