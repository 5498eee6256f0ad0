#pragma once
// Plays the simulator's hardware playback on time: a thread that sleeps on the
// clock until the next step is due. With a test clock it follows Advance.

#include <atomic>
#include <future>
#include <memory>
#include <thread>

#include "outside/kbdsim/Simulator.h"
#include "platform/Clock.h"

namespace q72 {

class SimulatorPump {
public:
    SimulatorPump(Simulator& simulator, platform::Clock& clock);
    ~SimulatorPump();
    SimulatorPump(const SimulatorPump&) = delete;
    SimulatorPump& operator=(const SimulatorPump&) = delete;

    // Something new may be due earlier than the pump sleeps.
    void Wake() { wake_->Raise(); }

private:
    void Run(std::promise<void>& started);

    Simulator& simulator_;
    platform::Clock& clock_;
    std::unique_ptr<platform::WakeSignal> wake_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace q72
