#pragma once

#include <functional>
#include <memory>

namespace q72 {

// Every key press and release on the X display, as XInput2 raw events, whatever
// window has the focus. Runs its own thread with its own display connection.
class XRawKeySource {
public:
    using KeyCallback = std::function<void(unsigned keyCode, bool release, bool injected)>;

    // Empty when no display is reachable or it lacks XInput2.
    static std::unique_ptr<XRawKeySource> Start(KeyCallback callback);

    virtual ~XRawKeySource() = default;
};

}  // namespace q72
