#pragma once
// A keyboard layout held as two lookup tables, filled either from the built-in
// US keyboard or from the keymap of an X display.

#include "platform/KeyboardLayout.h"

#include <array>
#include <functional>

namespace q72::platform {

class TableKeyboardLayout final : public KeyboardLayout {
public:
    // Fills the tables from the US keyboard table, taking each row's scan code as it stands.
    TableKeyboardLayout();
    // Takes the scan code of each row from a keysym-to-scan-code function of a
    // real layout (0 when the layout lacks the keysym).
    explicit TableKeyboardLayout(const std::function<uint16_t(uint32_t keysym)>& scanCodeOfKeysym);

    uint8_t ScanCodeForVirtualKey(uint8_t virtualKey) const override;
    uint8_t VirtualKeyForScanCode(uint16_t scanCode) const override;
    char16_t CharacterForVirtualKey(uint8_t virtualKey) const override;

private:
    void Fill(const std::function<uint16_t(uint32_t keysym, uint16_t tableScanCode)>& scanCodeOf);
    void Add(uint8_t virtualKey, uint16_t scanCode, uint32_t keysym);

    std::array<uint16_t, 256> scanCodes_{};   // by virtual key; 0xE0xx when extended
    std::array<uint8_t, 512> virtualKeys_{};  // by scan code, extended ones from 256
    std::array<char16_t, 256> characters_{};  // by virtual key
};

}  // namespace q72::platform
