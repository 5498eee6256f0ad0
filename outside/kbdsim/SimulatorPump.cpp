#include "outside/kbdsim/SimulatorPump.h"

namespace q72 {

SimulatorPump::SimulatorPump(Simulator& simulator, platform::Clock& clock)
    : m_simulator(simulator), m_clock(clock), m_wake(clock.CreateWakeSignal())
{
    std::promise<void> started;
    m_thread = std::thread([this, &started] { Run(started); });
    started.get_future().wait();
}

SimulatorPump::~SimulatorPump()
{
    m_stopping = true;
    m_wake->Raise();
    m_thread.join();
}

void SimulatorPump::Run(std::promise<void>& started)
{
    // A first wait that returns at once makes this thread known to the clock
    // before the constructor returns, so a test clock never moves past a step
    // the pump has not seen.
    m_wake->Wait(m_clock.Now());
    started.set_value();
    while (!m_stopping) {
        m_wake->Wait(m_simulator.NextDeadline());
        m_simulator.RunDue();
    }
}

}  // namespace q72
