#pragma once
// Synthesised keyboard input: one key press or release at a time, as the
// keyboard would have produced it. Backends: XTest (real input on an X
// display), a trace file (one line per event, for running without a display)
// and a recorder for tests.

#include <cstdint>
#include <memory>

namespace q72::platform {

enum class KeyAction { Press, Release };

struct KeyInput {
    uint8_t virtualKey = 0;  // Windows virtual-key code
    uint8_t scanCode = 0;    // set-1 scan code without the extended prefix
    bool extended = false;   // the key carries the 0xE0 prefix
    KeyAction action = KeyAction::Press;

    friend bool operator==(const KeyInput&, const KeyInput&) = default;
};

class KeyInjector {
public:
    virtual ~KeyInjector() = default;
    // May be called from several threads; each event is delivered whole and in call order.
    virtual void Inject(const KeyInput& key) = 0;
};

// The injector chosen by the environment variable VELMORA_INJECTOR: "xtest",
// or "trace:FILE" ("trace:-" for standard error). Without it: XTest when a
// display is reachable, otherwise the trace on standard error. Never null.
std::unique_ptr<KeyInjector> CreateKeyInjector();

}  // namespace q72::platform
