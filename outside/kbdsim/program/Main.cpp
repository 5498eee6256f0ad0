// q72-sim: the Q72 keyboard and its filter driver, for running the device
// host on a machine without either. `start` serves the driver device in the
// background; every other command is carried out by that running simulator.

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/DriverProtocol.h"
#include "common/HidUsage.h"
#include "outside/kbdsim/Simulator.h"
#include "outside/kbdsim/SimulatorCommand.h"
#include "outside/kbdsim/SimulatorEndpoint.h"
#include "outside/kbdsim/SimulatorPump.h"
#include "platform/Background.h"
#include "platform/DeviceNotifications.h"
#include "platform/DriverEndpoint.h"
#include "platform/KeyInjector.h"
#include "platform/KeyboardLayout.h"

namespace {

using namespace q72;

// Runs in the detached background copy. It builds the simulator, routes its notices to broadcasts,
// the pump and key injection, serves the driver device, and then blocks until the handler's stop
// callback runs. It returns 1 when the endpoint cannot start and 0 after a stop.
int Serve(const SimulatorCommand& command, const platform::ReadyFunction& ready)
{
    platform::Clock& clock = platform::Clock::System();
    // Made before the simulator, so that they outlive its playback.
    std::unique_ptr<platform::KeyInjector> injector;
    std::unique_ptr<platform::KeyboardLayout> layout;
    // The injector and layout exist only when keys are to be typed, and only then is
    // notifier.typed set, so the lambda never meets null pointers.
    if (command.typeKeys) {
        injector = platform::CreateKeyInjector();
        layout = platform::CreateKeyboardLayout();
    }
    Simulator::Options options;
    options.version = command.version;
    // The simulated keyboard starts absent when the command's flag is set.
    options.present = !command.flag;
    options.busyAfterStore = command.busy;
    Simulator simulator(clock, options);
    SimulatorPump pump(simulator, clock);

    Simulator::Notifier notifier;
    notifier.deviceChange = [] { platform::BroadcastDeviceNotice({platform::DeviceNotice::Kind::DeviceChange, 0}); };
    notifier.sessionChange = [](uint32_t code) {
        platform::BroadcastDeviceNotice({platform::DeviceNotice::Kind::SessionChange, code});
    };
    // The pump is held by reference here, so it must outlive every call the simulator makes
    // through this notifier.
    notifier.scheduled = [&pump] { pump.Wake(); };
    if (command.typeKeys) {
        notifier.typed = [&injector, &layout](const TypedKey& typed) {
            const auto action = typed.down ? platform::KeyAction::Press : platform::KeyAction::Release;
            // A usage that has no key input in the current layout is dropped without injecting
            // anything.
            if (const auto key = KeyInputForUsage(typed.usage, action, *layout)) injector->Inject(*key);
        };
    }
    simulator.SetNotifier(notifier);

    // The stop callback sets the flag under the mutex. The predicate wait below returns even when
    // the stop came before the wait began, and it ignores spurious wakeups.
    std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    SimulatorEndpoint handler(simulator, clock, [&] {
        std::lock_guard lock(mutex);
        stopping = true;
        stopped.notify_all();
    });
    auto endpoint = platform::DriverEndpoint::Start(DriverDevicePath, handler);
    // Per the endpoint header this happens when the path is already served or cannot be made.
    // ready is never told true, so RunInBackground sees the body end without saying it serves.
    if (!endpoint) return 1;
    // Reported only once the endpoint serves, so `start` returns only when clients can already
    // connect.
    ready(true);
    // The driver has just appeared: a device host waiting with a closed channel reopens it.
    platform::BroadcastDeviceNotice({platform::DeviceNotice::Kind::DeviceChange, 0});
    std::unique_lock lock(mutex);
    stopped.wait(lock, [&] { return stopping; });
    lock.unlock();
    // The lock is released first, so a stop callback that runs while the endpoint shuts down
    // cannot block on the mutex held here.
    endpoint.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // No arguments at all is a usage error: usage goes to standard error and the exit is 2. An
    // explicit help request prints to standard output and exits 0.
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help") {
        std::fputs(SimulatorUsage().c_str(), arguments.empty() ? stderr : stdout);
        return arguments.empty() ? 2 : 0;
    }
    const ParsedSimulatorCommand parsed = ParseSimulatorCommand(arguments);
    if (!parsed.command) {
        std::fprintf(stderr, "q72-sim: %s\n\n%s", parsed.error.c_str(), SimulatorUsage().c_str());
        return 2;
    }
    if (parsed.command->verb == SimulatorCommand::Verb::Start) {
        // A local copy that the background body captures by reference.
        const SimulatorCommand command = *parsed.command;
        const bool started = platform::RunInBackground(
            [&command](const platform::ReadyFunction& ready) { return Serve(command, ready); });
        if (!started) {
            std::fputs("q72-sim: could not start: a simulator is already running, or the runtime folder is "
                       "not usable\n",
                       stderr);
            return 1;
        }
        // A true result means the background copy reported that it serves.
        return 0;
    }
    // Every other verb is sent as the raw argument list to the running endpoint. Output is written
    // and flushed piece by piece, so a followed trace appears as it comes.
    const auto status = platform::RunDriverEndpointCommand(DriverDevicePath, arguments, [](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    });
    if (!status) {
        std::fputs("q72-sim: the simulator is not running (start it with \"q72-sim start\")\n", stderr);
        return 1;
    }
    if (parsed.command->verb == SimulatorCommand::Verb::Stop && *status == 0) {
        // Return once the driver is really gone, so that the next command sees it so.
        platform::Clock& clock = platform::Clock::System();
        // Polls every 20 ms for at most 5000 ms. For example, a stop answered at tick 1000 gives
        // up at tick 6000, after about 250 checks.
        const platform::Tick end = clock.Now() + 5000;
        while (platform::IsDriverEndpointServing(DriverDevicePath)) {
            if (clock.Now() >= end) {
                std::fputs("q72-sim: the simulator did not stop\n", stderr);
                return 1;
            }
            clock.Sleep(std::chrono::milliseconds(20));
        }
    }
    // The exit status is the one the command returned in the simulator.
    return *status;
}
