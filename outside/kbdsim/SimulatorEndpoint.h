#pragma once
// The running simulator as the driver endpoint: device handles of other
// processes reach the Simulator, and the command line of q72-sim is carried
// out here.

#include <functional>

#include "outside/kbdsim/Simulator.h"
#include "outside/kbdsim/SimulatorCommand.h"
#include "platform/DriverEndpoint.h"

namespace q72 {

class SimulatorEndpoint final : public platform::DriverEndpointHandler {
public:
    // stop is called when `q72-sim stop` arrives.
    SimulatorEndpoint(Simulator& simulator, platform::Clock& clock, std::function<void()> stop);

    ConnectionId Opened(SignalFunction signal) override;
    void Closed(ConnectionId connection) override;
    std::optional<std::vector<uint8_t>> Control(ConnectionId connection, uint32_t code, std::span<const uint8_t> input,
                                                size_t outputSize) override;
    int Command(const std::vector<std::string>& arguments, const OutputFunction& output) override;
    std::optional<platform::HidIdentity> Identity() override;

private:
    int Carry(const SimulatorCommand& command, const OutputFunction& output);
    int FollowTrace(const OutputFunction& output);
    static bool SendLines(const std::vector<std::string>& lines, const OutputFunction& output);

    Simulator& simulator_;
    platform::Clock& clock_;
    std::function<void()> stop_;
};

}  // namespace q72
