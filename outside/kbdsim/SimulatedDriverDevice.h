#pragma once
// A driver device handle onto a simulator in this process, so that a test can
// run the device host's driver channel against the simulator and a test clock.

#include "outside/kbdsim/Simulator.h"
#include "platform/DriverDevice.h"

namespace q72 {

class SimulatedDriverDevice final : public platform::DriverDevice {
public:
    explicit SimulatedDriverDevice(Simulator& simulator);
    ~SimulatedDriverDevice() override;

    std::optional<std::vector<uint8_t>> Control(uint32_t code, std::span<const uint8_t> input,
                                                size_t outputSize) override;

    // Opens the simulator under the driver's device path and nothing else.
    static platform::DriverDeviceOpener Opener(Simulator& simulator);

private:
    Simulator& simulator_;
    const Simulator::ConnectionId connection_;
};

}  // namespace q72
