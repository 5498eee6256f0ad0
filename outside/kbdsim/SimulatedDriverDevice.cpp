/*
 * Adapts the in-process Simulator to the platform's driver device interface. Construction opens a
 * connection whose signal releases an event semaphore by handle, Control forwards each request on
 * that connection, and destruction closes it. Opener supplies these devices to code that opens
 * drivers by path.
 */
#include "outside/kbdsim/SimulatedDriverDevice.h"

#include "platform/EventSemaphore.h"

namespace q72 {

SimulatedDriverDevice::SimulatedDriverDevice(Simulator& simulator)
    : simulator_(simulator),
      connection_(simulator.Connect([](uint32_t handle) { platform::EventSemaphore::ReleaseByHandle(handle); }))
{}

SimulatedDriverDevice::~SimulatedDriverDevice()
{
    // Disconnecting also drops the registration and its pending events if this connection held
    // them.
    simulator_.Disconnect(connection_);
}

std::optional<std::vector<uint8_t>> SimulatedDriverDevice::Control(uint32_t code, std::span<const uint8_t> input,
                                                                   size_t outputSize)
{
    return simulator_.Control(connection_, code, input, outputSize);
}

platform::DriverDeviceOpener SimulatedDriverDevice::Opener(Simulator& simulator)
{
    return [&simulator](std::string_view path) -> std::unique_ptr<platform::DriverDevice> {
        // Any other path opens nothing and yields null.
        if (path != DriverDevicePath) return nullptr;
        return std::make_unique<SimulatedDriverDevice>(simulator);
    };
}

}  // namespace q72
