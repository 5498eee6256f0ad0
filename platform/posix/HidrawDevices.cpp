// The HID listing on Linux: every hidraw device with the identity its
// kernel driver reports, then the simulated devices of running driver endpoints.

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/HidDevices.h"
#include "platform/posix/SocketDriverEndpoint.h"

namespace q72::platform {

namespace {

std::optional<unsigned long> ReadHexFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::string text;
    if (!(file >> text)) return std::nullopt;
    try {
        return std::stoul(text, nullptr, 16);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The USB device above the HID device carries the release number; devices on
// other buses have none and show 0.
uint16_t VersionAbove(const std::filesystem::path& device)
{
    std::error_code error;
    std::filesystem::path at = std::filesystem::canonical(device, error);
    for (int depth = 0; !error && depth < 8 && at.has_relative_path(); ++depth, at = at.parent_path()) {
        if (auto version = ReadHexFile(at / "bcdDevice")) return static_cast<uint16_t>(*version);
    }
    return 0;
}

std::optional<HidDevice> ReadHidraw(const std::filesystem::path& entry)
{
    std::ifstream uevent(entry / "device" / "uevent");
    std::string line;
    while (std::getline(uevent, line)) {
        unsigned bus = 0, vendor = 0, product = 0;
        if (std::sscanf(line.c_str(), "HID_ID=%x:%x:%x", &bus, &vendor, &product) == 3) {
            HidDevice device;
            device.path = "/dev/" + entry.filename().string();
            device.vendorId = static_cast<uint16_t>(vendor);
            device.productId = static_cast<uint16_t>(product);
            device.versionNumber = VersionAbove(entry / "device");
            return device;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<HidDevice> ListHidDevices()
{
    std::vector<HidDevice> devices;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/hidraw", error)) {
        if (auto device = ReadHidraw(entry.path())) devices.push_back(*device);
    }
    for (const auto& [name, identity] : SimulatedHidDevices()) {
        char path[160];
        std::snprintf(path, sizeof path, "\\\\?\\hid#vid_%04x&pid_%04x#%s", identity.vendorId, identity.productId,
                      name.c_str());
        devices.push_back({path, identity.vendorId, identity.productId, identity.versionNumber});
    }
    return devices;
}

}  // namespace q72::platform
