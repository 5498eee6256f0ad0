#pragma once

#include "host/ScanCode.h"
#include "platform/KeyInjector.h"
#include "platform/KeyboardLayout.h"

#include <cstdint>

namespace q72 {

// Injects virtual keys as the keyboard would have sent them, with the scan
// code and extended flag of the current layout.
class KeyOutput {
public:
    KeyOutput(platform::KeyInjector& injector, const platform::KeyboardLayout& layout)
        : injector_(injector), layout_(layout)
    {}

    void Press(std::uint8_t virtualKey) { Send(virtualKey, platform::KeyAction::Press); }
    void Release(std::uint8_t virtualKey) { Send(virtualKey, platform::KeyAction::Release); }
    void Send(std::uint8_t virtualKey, platform::KeyAction action)
    {
        injector_.Inject(KeyInputFor(virtualKey, action, layout_));
    }

private:
    platform::KeyInjector& injector_;
    const platform::KeyboardLayout& layout_;
};

}  // namespace q72
