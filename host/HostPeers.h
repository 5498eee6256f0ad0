#pragma once

#include "platform/Messages.h"

namespace q72 {

// The other processes the device host informs. Each is looked up anew for
// every message, and a missing receiver makes the message disappear.
class HostPeers {
public:
    virtual ~HostPeers() = default;
    // Probes the host application with 1801 and, only when it answers that the
    // plug-in is loaded, sends (progress 2048) or posts (all others) the message.
    virtual void TellHostApp(platform::MessageId message, platform::WParam w, platform::LParam l) = 0;
    virtual void PostToTray(platform::MessageId message, platform::WParam w, platform::LParam l) = 0;
    // Asks the display program to close, if it runs.
    virtual void CloseDisplay() = 0;
};

}  // namespace q72
