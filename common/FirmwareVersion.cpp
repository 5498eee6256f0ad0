#include "common/FirmwareVersion.h"

#include "common/DriverProtocol.h"
#include "common/MessageCatalogue.h"
#include "platform/HidDevices.h"
#include "platform/Messaging.h"

#include <cstdio>

namespace q72 {

namespace {

bool DeviceHostVouches()
{
    const platform::WindowHandle host = platform::FindWindowByName(DeviceHostWindowName);
    return host && platform::SendMessage(host, message::QueryStatus, 0, 0) != 0;
}

}  // namespace

std::optional<std::string> ReadFirmwareVersion(AskDeviceHost ask)
{
    for (const auto& device : platform::ListHidDevices()) {
        if (device.vendorId != KeyboardVendorId || device.productId != KeyboardProductId) continue;
        // An unreadable keyboard is skipped like one that does not open.
        if (ask == AskDeviceHost::Yes && !DeviceHostVouches()) continue;
        char text[16];
        std::snprintf(text, sizeof text, "%x.%02x", device.versionNumber >> 8, device.versionNumber & 0xFF);
        return text;
    }
    return std::nullopt;
}

}  // namespace q72
