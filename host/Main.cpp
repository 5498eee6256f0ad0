// Q72Hid: the resident device host. One instance per session; it lives as
// long as its hidden window.

#include "common/ProgramHelp.h"
#include "host/DeviceHostWindow.h"
#include "host/SystemDesktop.h"
#include "host/WindowPeers.h"
#include "platform/MessageLoop.h"
#include "platform/Messaging.h"
#include "platform/NamedMutex.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/TerminationRequest.h"

#include <cstdio>

namespace {

constexpr const char* Usage = R"(usage: Q72Hid
The device host of the Q72 keyboard: it takes the keyboard over from its driver,
carries out the G-key assignments of the active profile and mode, drives the
backlight, and starts the on-screen display and the tray icon. It runs once per
session, without a window, until it is closed (SIGTERM, Ctrl+C or WM_CLOSE to its
window "VelmoraGamingDeviceQ72Hid").
Keys go to the X display through XTest, or as VELMORA_INJECTOR says:
  VELMORA_INJECTOR=xtest | trace:FILE | trace:-
Settings: the registry store under $VELMORA_REGISTRY, else
$XDG_CONFIG_HOME/velmora/registry (change them with q72ctl).
)";

}  // namespace

int main(int argc, char** argv)
{
    using namespace q72;
    if (const auto status = AnswerProgramArguments(argc, argv, Usage)) return *status;
    platform::NamedMutex instance("Velmora_GamingDevice_Q72HID");
    // A second start leaves the running host alone.
    if (instance.AlreadyExists()) {
        std::fputs("Q72Hid: the device host already runs in this session; this start ends.\n", stderr);
        return 0;
    }

    auto injector = platform::CreateKeyInjector();
    auto layout = platform::CreateKeyboardLayout();
    WindowPeers peers;
    SystemDesktop desktop;
    DeviceHostWindow window(HostServices{platform::Clock::System(), *injector, *layout, platform::OpenDriverDevice,
                                         peers, desktop, platform::Registry(),
                                         platform::ExecutableFolder().value_or(".")});
    // Stopped from outside, the host ends as on WM_CLOSE: through its destruction
    // sequence. The request is taken from the message loop, once the window exists.
    platform::CallOnTerminationRequest([&window] { platform::PostMessage(window.Handle(), platform::WM_CLOSE); });
    if (!window.Create()) return 1;
    return platform::RunMessageLoop();
}
