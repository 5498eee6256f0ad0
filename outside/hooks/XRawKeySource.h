#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace q72 {

// Every key press and release on the X display, as XInput2 raw events, whatever
// window has the focus. Runs its own thread with its own display connection.
struct RawKey {
    unsigned KeyCode = 0;
    bool Release = false;
    // Injected through XTest rather than typed on a keyboard.
    bool Injected = false;
    // The X server's time of the event, in milliseconds.
    std::uint32_t ServerTime = 0;
};

class XRawKeySource {
public:
    using KeyCallback = std::function<void(const RawKey& key)>;

    // Empty when no display is reachable or it lacks XInput2.
    static std::unique_ptr<XRawKeySource> Start(KeyCallback callback);

    virtual ~XRawKeySource() = default;
};

}  // namespace q72
