#include "outside/kbdsim/SimulatorEndpoint.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "outside/kbdsim/StateJson.h"
#include "platform/DeviceNotifications.h"

namespace q72 {

using Verb = SimulatorCommand::Verb;

SimulatorEndpoint::SimulatorEndpoint(Simulator& simulator, platform::Clock& clock, std::function<void()> stop)
    : m_simulator(simulator), m_clock(clock), m_stop(std::move(stop))
{}

platform::DriverEndpointHandler::ConnectionId SimulatorEndpoint::Opened(SignalFunction signal)
{
    return m_simulator.Connect(std::move(signal));
}

void SimulatorEndpoint::Closed(ConnectionId connection)
{
    m_simulator.Disconnect(connection);
}

std::optional<std::vector<uint8_t>> SimulatorEndpoint::Control(ConnectionId connection, uint32_t code,
                                                               std::span<const uint8_t> input, size_t outputSize)
{
    return m_simulator.Control(connection, code, input, outputSize);
}

std::optional<platform::HidIdentity> SimulatorEndpoint::Identity()
{
    const KeyboardState state = m_simulator.State();
    if (!state.present) return std::nullopt;
    return platform::HidIdentity{KeyboardVendorId, KeyboardProductId, state.version};
}

int SimulatorEndpoint::Command(const std::vector<std::string>& arguments, const OutputFunction& output)
{
    const ParsedSimulatorCommand parsed = ParseSimulatorCommand(arguments);
    if (!parsed.command) {
        output("q72-sim: " + parsed.error + "\n");
        return 2;
    }
    return Carry(*parsed.command, output);
}

int SimulatorEndpoint::Carry(const SimulatorCommand& command, const OutputFunction& output)
{
    const auto unplugged = [&] {
        output("q72-sim: the keyboard is unplugged\n");
        return 1;
    };
    switch (command.verb) {
    case Verb::Start: output("q72-sim: the simulator is already running\n"); return 1;
    case Verb::Press: return m_simulator.PressGKey(command.key) ? 0 : unplugged();
    case Verb::Release: return m_simulator.ReleaseGKey(command.key) ? 0 : unplugged();
    case Verb::Tap:
        if (!m_simulator.PressGKey(command.key)) return unplugged();
        m_clock.Sleep(command.hold);
        m_simulator.ReleaseGKey(command.key);
        return 0;
    case Verb::Mode: return m_simulator.PressModeKey(command.number) ? 0 : unplugged();
    case Verb::Record: return m_simulator.PressRecordKey(command.flag) ? 0 : unplugged();
    case Verb::Bright: return m_simulator.PressBrightnessKey(static_cast<uint8_t>(command.number)) ? 0 : unplugged();
    case Verb::Plug: m_simulator.Plug(); return 0;
    case Verb::Unplug: m_simulator.Unplug(); return 0;
    case Verb::Lock:
    case Verb::Unlock:
    case Verb::Connect:
    case Verb::Disconnect: {
        using platform::SessionChange;
        const SessionChange change = command.verb == Verb::Lock      ? SessionChange::Lock
                                     : command.verb == Verb::Unlock  ? SessionChange::Unlock
                                     : command.verb == Verb::Connect ? SessionChange::ConsoleConnect
                                                                     : SessionChange::ConsoleDisconnect;
        m_simulator.SendSessionChange(static_cast<uint32_t>(change));
        return 0;
    }
    case Verb::State: output(RenderStateJson(m_simulator)); return 0;
    case Verb::Trace:
        return command.flag ? FollowTrace(output) : (SendLines(m_simulator.Trace().Lines(), output) ? 0 : 1);
    case Verb::Stop:
        output("q72-sim: stopping\n");
        m_stop();
        return 0;
    }
    return 2;
}

bool SimulatorEndpoint::SendLines(const std::vector<std::string>& lines, const OutputFunction& output)
{
    // In pieces, so that a long trace never makes one oversized message.
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
        if (text.size() >= 64 * 1024) {
            if (!output(text)) return false;
            text.clear();
        }
    }
    return output(text);
}

int SimulatorEndpoint::FollowTrace(const OutputFunction& output)
{
    struct Pending {
        std::mutex mutex;
        std::condition_variable added;
        std::deque<std::string> lines;
    } pending;
    std::vector<std::string> earlier;
    const int follower = m_simulator.Trace().Follow(
        [&pending](const std::string& line) {
            std::lock_guard lock(pending.mutex);
            pending.lines.push_back(line + "\n");
            pending.added.notify_one();
        },
        &earlier);
    if (!SendLines(earlier, output)) {
        m_simulator.Trace().Unfollow(follower);
        return 1;
    }
    // Ends when the reader goes away; an empty piece of output tells whether it is still there.
    for (;;) {
        std::string text;
        {
            std::unique_lock lock(pending.mutex);
            pending.added.wait_for(lock, std::chrono::milliseconds(200), [&] { return !pending.lines.empty(); });
            for (const std::string& line : pending.lines) text += line;
            pending.lines.clear();
        }
        if (!output(text)) break;
    }
    m_simulator.Trace().Unfollow(follower);
    return 0;
}

}  // namespace q72
