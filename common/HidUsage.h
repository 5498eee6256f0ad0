#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/KeyInjector.h"
#include "platform/KeyboardLayout.h"

namespace q72 {

// One key of the HID keyboard/keypad usage page with the Windows virtual key and
// the set-1 scan code (without the 0xE0 prefix) of that key on a standard keyboard.
struct HidUsageRow {
    std::uint8_t Usage;
    std::uint8_t VirtualKey;
    std::uint8_t ScanCode;
};

// The 148 rows, usages 0x04..0x8F and 0xE0..0xE7. Where two keys share a scan
// code, the key without the extended prefix comes first.
std::span<const HidUsageRow> HidUsageTable();

// HID usage of a virtual key for the keyboard's own memory, under the layout of
// the foreground window's thread; 0 when none fits.
std::uint8_t HidUsageFor(std::uint8_t virtualKey, const platform::KeyboardLayout& layout);

// The key press or release that a HID usage stands for, as a keyboard typing it
// would produce it; nothing for a usage outside the table.
std::optional<platform::KeyInput> KeyInputForUsage(std::uint8_t usage, platform::KeyAction action,
                                                   const platform::KeyboardLayout& layout);

}  // namespace q72
