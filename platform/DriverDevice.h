#pragma once
// The filter driver's device: opened by its path, driven by I/O control
// requests, closed by destroying the handle. On POSIX the device is the
// keyboard simulator's socket; when no simulator runs, the driver is not
// installed and opening fails.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace q72::platform {

// One open handle of a driver device. Destroying it closes the handle.
class DriverDevice {
public:
    virtual ~DriverDevice() = default;

    // Sends one synchronous I/O control request with the given input bytes and
    // an output buffer of outputSize bytes. Returns the output buffer (always
    // outputSize bytes) when the driver completed the request, nothing when it
    // refused it or the device went away.
    virtual std::optional<std::vector<uint8_t>> Control(uint32_t code, std::span<const uint8_t> input,
                                                        size_t outputSize) = 0;
};

// Opens the device at path for reading and writing; nullptr when it does not exist.
std::unique_ptr<DriverDevice> OpenDriverDevice(std::string_view path);

// Who opens driver devices: OpenDriverDevice in the product, an in-process
// simulator in tests.
using DriverDeviceOpener = std::function<std::unique_ptr<DriverDevice>(std::string_view path)>;

}  // namespace q72::platform
