// Q72Hid: the resident device host. One instance per session; it lives as
// long as its hidden window.

#include "host/DeviceHostWindow.h"
#include "host/SystemDesktop.h"
#include "host/WindowPeers.h"
#include "platform/MessageLoop.h"
#include "platform/Messaging.h"
#include "platform/NamedMutex.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/TerminationRequest.h"

int main()
{
    using namespace q72;
    platform::NamedMutex instance("Velmora_GamingDevice_Q72HID");
    // A second start leaves the running host alone and ends quietly.
    if (instance.AlreadyExists()) return 0;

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
