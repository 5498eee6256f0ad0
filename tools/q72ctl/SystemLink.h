#pragma once
// What q72ctl reaches outside the settings store: the running device host, the
// tray program and the keyboard's identity.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace q72 {

class SystemLink {
public:
    virtual ~SystemLink() = default;
    virtual bool DeviceHostRunning() = 0;
    // Skipped when the device host does not run.
    virtual void PostToDeviceHost(std::uint32_t message, std::int64_t w, std::int64_t l) = 0;
    // Asks the device host to start the tray program (it does unless the tray is disabled).
    virtual void AskForTray() = 0;
    virtual void CloseTray() = 0;
    // The keyboard's firmware version as "%x.%02x", nothing when no keyboard is found.
    virtual std::optional<std::string> FirmwareVersion() = 0;
};

// Through the platform's window messages and HID device list.
std::unique_ptr<SystemLink> CreateSystemLink();

}  // namespace q72
