#pragma once
// The simulated keyboard served in the test's own process, as q72-sim serves it:
// the HID listing finds it while it is plugged.

#include "common/DriverProtocol.h"
#include "outside/kbdsim/Simulator.h"
#include "outside/kbdsim/SimulatorEndpoint.h"
#include "platform/DriverEndpoint.h"

#include <memory>

namespace q72::test {

class RunningKeyboard {
public:
    explicit RunningKeyboard(std::uint16_t version)
        : simulator_(platform::Clock::System(), OptionsWith(version)),
          handler_(simulator_, platform::Clock::System(), [] {}),
          endpoint_(platform::DriverEndpoint::Start(DriverDevicePath, handler_))
    {}
    bool IsServing() const { return endpoint_ != nullptr; }
    Simulator& Keyboard() { return simulator_; }

private:
    static Simulator::Options OptionsWith(std::uint16_t version)
    {
        Simulator::Options options;
        options.version = version;
        return options;
    }

    Simulator simulator_;
    SimulatorEndpoint handler_;
    std::unique_ptr<platform::DriverEndpoint> endpoint_;
};

}  // namespace q72::test
