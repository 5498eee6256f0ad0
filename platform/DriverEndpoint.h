#pragma once
// The driver's end of a driver device, for a program that stands in for a
// driver (the keyboard simulator). OpenDriverDevice in another process reaches
// the endpoint started under the same device path; its I/O control requests
// and its semaphore registration come here, and the endpoint's signals release
// that process's registered semaphore. The same endpoint also answers small
// text commands, so the stand-in can be controlled from a command line.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace q72::platform {

struct HidIdentity {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t versionNumber = 0;
};

class DriverEndpointHandler {
public:
    using ConnectionId = uint64_t;
    // Releases the semaphore that the client registered under `handle`.
    using SignalFunction = std::function<void(uint32_t handle)>;
    // Hands one piece of command output to the caller; false once the caller is gone.
    using OutputFunction = std::function<bool(std::string_view text)>;

    virtual ~DriverEndpointHandler() = default;

    // A client opened the device.
    virtual ConnectionId Opened(SignalFunction signal) = 0;
    virtual void Closed(ConnectionId connection) = 0;
    virtual std::optional<std::vector<uint8_t>> Control(ConnectionId connection, uint32_t code,
                                                        std::span<const uint8_t> input, size_t outputSize) = 0;
    // Runs one command line and returns its exit status; it may keep writing
    // output (a followed trace) until the output function returns false.
    virtual int Command(const std::vector<std::string>& arguments, const OutputFunction& output) = 0;
    // The HID identity of the device behind the driver while it is present.
    virtual std::optional<HidIdentity> Identity() = 0;
};

class DriverEndpoint {
public:
    // Serves `handler` under the device path until destroyed; null when the
    // path is already served or cannot be made.
    static std::unique_ptr<DriverEndpoint> Start(std::string_view devicePath, DriverEndpointHandler& handler);
    virtual ~DriverEndpoint() = default;
};

// Sends a command line to the endpoint of the device path and passes its
// output on as it comes. Returns the command's exit status, nothing when no
// endpoint serves that path.
std::optional<int> RunDriverEndpointCommand(std::string_view devicePath, const std::vector<std::string>& arguments,
                                            const std::function<void(std::string_view text)>& output);

// The identity of the device behind the endpoint of the device path, when one
// runs and its device is present.
std::optional<HidIdentity> QueryDriverEndpointIdentity(std::string_view devicePath);

// Whether an endpoint takes connections under the device path; false once
// one that stops has let go of all its clients.
bool IsDriverEndpointServing(std::string_view devicePath);

}  // namespace q72::platform
