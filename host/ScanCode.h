#pragma once

#include "platform/KeyInjector.h"
#include "platform/KeyboardLayout.h"

#include <cstdint>

namespace q72 {

// The scan code that goes with an injected virtual key; bit 8 marks an extended key.
std::uint16_t ScanCodeFor(std::uint8_t virtualKey, const platform::KeyboardLayout& layout);

// The whole injected event of a virtual key: the low byte of its scan code and
// the extended flag.
platform::KeyInput KeyInputFor(std::uint8_t virtualKey, platform::KeyAction action,
                               const platform::KeyboardLayout& layout);

}  // namespace q72
