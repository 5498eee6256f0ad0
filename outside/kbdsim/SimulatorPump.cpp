#include "outside/kbdsim/SimulatorPump.h"

namespace q72 {

SimulatorPump::SimulatorPump(Simulator& simulator, platform::Clock& clock)
    : m_simulator(simulator)
    , m_wake(clock.CreateWakeSignal())
    , m_thread([this] { Run(); })
{
}

SimulatorPump::~SimulatorPump()
{
    m_stopping = true;
    m_wake->Raise();
    m_thread.join();
}

void SimulatorPump::Run()
{
    while (!m_stopping) {
        m_wake->Wait(m_simulator.NextDeadline());
        m_simulator.RunDue();
    }
}

} // namespace q72
