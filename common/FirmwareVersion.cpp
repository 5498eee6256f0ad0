#include "common/FirmwareVersion.h"

#include "common/DriverProtocol.h"
#include "platform/HidDevices.h"

#include <cstdio>

namespace q72 {

std::optional<std::string> ReadFirmwareVersion()
{
    for (const auto& device : platform::ListHidDevices()) {
        if (device.vendorId != KeyboardVendorId || device.productId != KeyboardProductId) continue;
        char text[16];
        std::snprintf(text, sizeof text, "%x.%02x", device.versionNumber >> 8, device.versionNumber & 0xFF);
        return text;
    }
    return std::nullopt;
}

}  // namespace q72
