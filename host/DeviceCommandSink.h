#pragma once

#include <chrono>
#include <cstdint>
#include <span>

#include "common/DriverProtocol.h"

namespace q72 {

// Where the backlight control and the profile store send their write commands.
// The device host's driver channel stands behind it; tests record the commands.
class DeviceCommandSink {
public:
    virtual ~DeviceCommandSink() = default;

    // One write command followed by the channel's usual pause; skipped (with its
    // pause) while the channel is closed.
    virtual void SendCommand(DeviceCommandNumber command, std::uint16_t value, std::uint16_t index,
                             std::span<const std::uint8_t> data = {}) = 0;

    // One write command followed by the given pause instead of the usual one.
    virtual void SendCommandThenPause(DeviceCommandNumber command, std::uint16_t value, std::uint16_t index,
                                      std::span<const std::uint8_t> data, std::chrono::milliseconds pause) = 0;
};

}  // namespace q72
