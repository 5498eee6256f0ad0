#include "outside/kbdsim/SimulatorPump.h"

namespace q72 {

SimulatorPump::SimulatorPump(Simulator& simulator, platform::Clock& clock)
    : simulator_(simulator), clock_(clock), wake_(clock.CreateWakeSignal())
{
    std::promise<void> started;
    thread_ = std::thread([this, &started] { Run(started); });
    started.get_future().wait();
}

SimulatorPump::~SimulatorPump()
{
    stopping_ = true;
    wake_->Raise();
    thread_.join();
}

void SimulatorPump::Run(std::promise<void>& started)
{
    // A first wait that returns at once makes this thread known to the clock
    // before the constructor returns, so a test clock never moves past a step
    // the pump has not seen.
    wake_->Wait(clock_.Now());
    started.set_value();
    while (!stopping_) {
        wake_->Wait(simulator_.NextDeadline());
        simulator_.RunDue();
    }
}

}  // namespace q72
