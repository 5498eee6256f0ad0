#pragma once
// Real key input on an X display through the XTest extension. The virtual key
// chooses the X key through its keysym, so that the injected key produces the
// same character as under the system's layouts; the scan code is the fallback
// for keys whose keysym the keymap lacks.
//
// Keys repeat the way the system's injected keys do: only when pressed again.
// The server's own autorepeat is off for a key while this injector holds it
// down, and a press of a key that is already down comes out as X's own repeat
// does, a release and a press at once (X drops a second press of a down key).

#include "platform/KeyInjector.h"

#include <array>
#include <memory>
#include <mutex>

struct _XDisplay;

namespace q72::platform {

class XTestKeyInjector final : public KeyInjector {
public:
    // Null when no display is reachable or the display lacks XTest.
    static std::unique_ptr<XTestKeyInjector> Create();
    ~XTestKeyInjector() override;
    XTestKeyInjector(const XTestKeyInjector&) = delete;
    XTestKeyInjector& operator=(const XTestKeyInjector&) = delete;

    void Inject(const KeyInput& key) override;

private:
    explicit XTestKeyInjector(_XDisplay* display);
    unsigned KeycodeFor(const KeyInput& key) const;
    void Press(unsigned keycode);
    void Release(unsigned keycode);

    _XDisplay* display_;
    // X keycode by virtual key, 0 where the keymap lacks the key's keysym.
    std::array<unsigned char, 256> keycodes_{};
    // By X keycode: held down by this injector, and whether the server
    // repeated the key by itself before it was pressed here.
    std::array<bool, 256> held_{};
    std::array<bool, 256> serverRepeated_{};
    std::mutex mutex_;  // Xlib calls on one connection must not interleave
};

}  // namespace q72::platform
