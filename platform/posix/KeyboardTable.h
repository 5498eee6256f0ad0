#pragma once
// The keys of a standard US keyboard: Windows virtual key, set-1 scan code
// (0xE0xx for an extended key) and the X keysym the key produces unshifted.
// Shared by the built-in layout, the X layout and the XTest injector.

#include <cstdint>
#include <span>

namespace q72::platform {

struct KeyboardTableRow {
    uint8_t virtualKey;
    uint16_t scanCode;
    uint32_t keysym;
};

std::span<const KeyboardTableRow> UsKeyboardTable();

// True for the generic Shift, Control and Alt keys, which a scan code never
// maps back to (it maps to the left or right key instead).
bool IsGenericModifier(uint8_t virtualKey);

// The printable character a keysym stands for with Caps Lock on (letters in
// upper case, keypad digits and operators as their characters); 0 for none.
char16_t CapsLockCharacterOfKeysym(uint32_t keysym);

// Linux input event codes (X keycode - 8) against set-1 scan codes; 0 when none.
uint16_t ScanCodeForEvdevCode(unsigned evdevCode);
unsigned EvdevCodeForScanCode(uint16_t scanCode);

}  // namespace q72::platform
