#pragma once
// The keyboard layout's mapping between Windows virtual-key codes and set-1
// scan codes. Scan codes carry the extended prefix as 0xE000 where a
// direction takes it (as the system's scan-code-to-virtual-key mapping does).

#include <cstdint>
#include <memory>

namespace q72::platform {

class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;
    // The scan code of the key that produces the virtual key, without the
    // extended prefix; 0 when the layout has no such key.
    virtual uint8_t ScanCodeForVirtualKey(uint8_t virtualKey) const = 0;
    // The virtual key of a scan code (0xE0xx for an extended key); left and
    // right modifiers stay distinct. 0 when there is none.
    virtual uint8_t VirtualKeyForScanCode(uint16_t scanCode) const = 0;
    // The character the key types with Caps Lock on and no other modifier
    // (so letters come out in upper case); 0 when it types no printable
    // character or the layout has no such key.
    virtual char16_t CharacterForVirtualKey(uint8_t /*virtualKey*/) const { return 0; }
};

// The layout of the X display when one is reachable, else the built-in US layout.
std::unique_ptr<KeyboardLayout> CreateKeyboardLayout();
// The built-in US layout, independent of any display.
std::unique_ptr<KeyboardLayout> CreateUsKeyboardLayout();

}  // namespace q72::platform
