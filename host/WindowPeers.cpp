#include "host/WindowPeers.h"

#include "common/MessageCatalogue.h"
#include "platform/Messaging.h"

namespace q72 {

void WindowPeers::TellHostApp(platform::MessageId message, platform::WParam w, platform::LParam l)
{
    const platform::WindowHandle hostApplication = platform::FindWindowByClass(HostApplicationClassName);
    if (!hostApplication) return;
    // Only a host application that has the plug-in loaded hears from the device host.
    if (platform::SendMessage(hostApplication, message::ProbePlugIn, 0, 0) != ProbeAnswer) return;
    if (message == message::StoreProgress) {
        platform::SendMessage(hostApplication, message, w, l);
    } else {
        platform::PostMessage(hostApplication, message, w, l);
    }
}

void WindowPeers::PostToTray(platform::MessageId message, platform::WParam w, platform::LParam l)
{
    if (const auto tray = platform::FindWindowByName(TrayWindowName)) platform::PostMessage(tray, message, w, l);
}

void WindowPeers::CloseDisplay()
{
    if (const auto display = platform::FindWindowByName(DisplayWindowName))
        platform::PostMessage(display, platform::WM_CLOSE);
}

}  // namespace q72
