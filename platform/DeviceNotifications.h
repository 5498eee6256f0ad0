#pragma once
// Device-change and session-change notifications, as the system sends them to
// a window registered for them. A receiver is called on a thread of its own;
// it should only hand the notice on (post it to its window).

#include <cstdint>
#include <functional>
#include <memory>

namespace q72::platform {

// Session-change codes.
enum class SessionChange : uint32_t {
    ConsoleConnect = 1,
    ConsoleDisconnect = 2,
    RemoteConnect = 3,
    RemoteDisconnect = 4,
    Logon = 5,
    Logoff = 6,
    Lock = 7,
    Unlock = 8,
};

struct DeviceNotice {
    enum class Kind { DeviceChange, SessionChange };
    Kind kind = Kind::DeviceChange;
    uint32_t sessionCode = 0;  // SessionChange only
};

class DeviceNotifications {
public:
    using Receiver = std::function<void(const DeviceNotice& notice)>;

    // Starts receiving; null when the platform cannot deliver them.
    static std::unique_ptr<DeviceNotifications> Start(Receiver receiver);
    virtual ~DeviceNotifications() = default;
};

// Delivers a notice to every receiver of this user. On a real system the
// system itself does this; the keyboard simulator does it when it is plugged,
// unplugged or told to lock the session.
void BroadcastDeviceNotice(const DeviceNotice& notice);

}  // namespace q72::platform
