/*
 * Connects the device host to one Simulator. Opening, closing and control requests on a handle
 * pass straight through to it, Identity reports the keyboard only while it is plugged in, and
 * q72-sim command lines are parsed and carried out against it. Command returns an exit status: 0
 * when done, 1 when the keyboard is unplugged, the simulator is already running or the trace
 * reader went away, and 2 for refused arguments. Trace text goes out in pieces of at least 64 KiB,
 * and following the trace keeps sending new lines until output fails.
 */
#include "outside/kbdsim/SimulatorEndpoint.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "outside/kbdsim/StateJson.h"
#include "platform/DeviceNotifications.h"

namespace q72 {

using Verb = SimulatorCommand::Verb;

SimulatorEndpoint::SimulatorEndpoint(Simulator& simulator, platform::Clock& clock, std::function<void()> stop)
    : simulator_(simulator), clock_(clock), stop_(std::move(stop))
{}

platform::DriverEndpointHandler::ConnectionId SimulatorEndpoint::Opened(SignalFunction signal)
{
    return simulator_.Connect(std::move(signal));
}

void SimulatorEndpoint::Closed(ConnectionId connection)
{
    simulator_.Disconnect(connection);
}

std::optional<std::vector<uint8_t>> SimulatorEndpoint::Control(ConnectionId connection, uint32_t code,
                                                               std::span<const uint8_t> input, size_t outputSize)
{
    return simulator_.Control(connection, code, input, outputSize);
}

std::optional<platform::HidIdentity> SimulatorEndpoint::Identity()
{
    const KeyboardState state = simulator_.State();
    // An unplugged keyboard has no identity, so the host sees no device.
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
    // Commands reach this endpoint only once a simulator is running, so a second start is refused.
    case Verb::Start: output("q72-sim: the simulator is already running\n"); return 1;
    case Verb::Press: return simulator_.PressGKey(command.key) ? 0 : unplugged();
    case Verb::Release: return simulator_.ReleaseGKey(command.key) ? 0 : unplugged();
    case Verb::Tap:
        // The release happens only if the press was accepted; its own result is ignored, so a tap
        // unplugged during the hold still returns 0.
        if (!simulator_.PressGKey(command.key)) return unplugged();
        // Sleeps on the simulator's clock, so a test clock decides when the hold ends.
        clock_.Sleep(command.hold);
        simulator_.ReleaseGKey(command.key);
        return 0;
    case Verb::Mode: return simulator_.PressModeKey(command.number) ? 0 : unplugged();
    case Verb::Record: return simulator_.PressRecordKey(command.flag) ? 0 : unplugged();
    case Verb::Bright: return simulator_.PressBrightnessKey(static_cast<uint8_t>(command.number)) ? 0 : unplugged();
    case Verb::Plug: simulator_.Plug(); return 0;
    case Verb::Unplug: simulator_.Unplug(); return 0;
    case Verb::Lock:
    case Verb::Unlock:
    case Verb::Connect:
    case Verb::Disconnect: {
        using platform::SessionChange;
        // Maps the four verbs to platform session-change codes, which the simulator passes on to
        // its notifier.
        const SessionChange change = command.verb == Verb::Lock      ? SessionChange::Lock
                                     : command.verb == Verb::Unlock  ? SessionChange::Unlock
                                     : command.verb == Verb::Connect ? SessionChange::ConsoleConnect
                                                                     : SessionChange::ConsoleDisconnect;
        simulator_.SendSessionChange(static_cast<uint32_t>(change));
        return 0;
    }
    case Verb::State: output(RenderStateJson(simulator_)); return 0;
    case Verb::Trace:
        // A plain trace sends a snapshot of the kept lines and returns 1 if the reader went away
        // part of the way through.
        return command.flag ? FollowTrace(output) : (SendLines(simulator_.Trace().Lines(), output) ? 0 : 1);
    case Verb::Stop:
        output("q72-sim: stopping\n");
        stop_();
        return 0;
    }
    // Reached only for a verb that the switch above does not handle.
    return 2;
}

bool SimulatorEndpoint::SendLines(const std::vector<std::string>& lines, const OutputFunction& output)
{
    // In pieces, so that a long trace never makes one oversized message.
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
        // Text is flushed once it reaches 65536 bytes; the rest, possibly empty, goes out after
        // the loop, so an empty trace still produces one output call.
        if (text.size() >= 64 * 1024) {
            if (!output(text)) return false;
            text.clear();
        }
    }
    return output(text);
}

int SimulatorEndpoint::FollowTrace(const OutputFunction& output)
{
    // TraceLog calls the follower under its own lock, so the follower only appends here and
    // signals; the actual sending happens on this thread.
    struct Pending {
        std::mutex mutex;
        std::condition_variable added;
        std::deque<std::string> lines;
    } pending;
    std::vector<std::string> earlier;
    // The earlier lines come in the same locked step as the registration, so no line is lost or
    // sent twice between the snapshot and the followed lines.
    const int follower = simulator_.Trace().Follow(
        [&pending](const std::string& line) {
            std::lock_guard lock(pending.mutex);
            pending.lines.push_back(line + "\n");
            pending.added.notify_one();
        },
        &earlier);
    if (!SendLines(earlier, output)) {
        // The follower refers to `pending` on this stack frame, so it must be removed before
        // returning.
        simulator_.Trace().Unfollow(follower);
        return 1;
    }
    // Ends when the reader goes away; an empty piece of output tells whether it is still there.
    for (;;) {
        std::string text;
        {
            std::unique_lock lock(pending.mutex);
            // Waits at most 200 ms, so an empty piece goes out about every 200 ms even when
            // nothing is new, which is how a departed reader is noticed.
            pending.added.wait_for(lock, std::chrono::milliseconds(200), [&] { return !pending.lines.empty(); });
            for (const std::string& line : pending.lines) text += line;
            pending.lines.clear();
        }
        if (!output(text)) break;
    }
    // After Unfollow returns the follower is never called again, so `pending` can safely go out of
    // scope.
    simulator_.Trace().Unfollow(follower);
    return 0;
}

}  // namespace q72
