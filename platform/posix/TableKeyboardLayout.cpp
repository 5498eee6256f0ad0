#include "platform/posix/TableKeyboardLayout.h"

#include "platform/posix/KeyboardTable.h"

namespace q72::platform {
namespace {

constexpr uint16_t ExtendedPrefix = 0xE000;

// Scan codes index the reverse table: plain ones 0..255, extended ones 256..511.
int ReverseIndex(uint16_t scanCode)
{
    if ((scanCode & 0xFF00) == ExtendedPrefix) return 256 + (scanCode & 0xFF);
    if (scanCode <= 0xFF) return scanCode;
    return -1;
}

}  // namespace

TableKeyboardLayout::TableKeyboardLayout()
{
    Fill([](uint32_t, uint16_t tableScanCode) { return tableScanCode; });
}

TableKeyboardLayout::TableKeyboardLayout(const std::function<uint16_t(uint32_t keysym)>& scanCodeOfKeysym)
{
    Fill([&](uint32_t keysym, uint16_t) { return scanCodeOfKeysym(keysym); });
}

void TableKeyboardLayout::Fill(const std::function<uint16_t(uint32_t keysym, uint16_t tableScanCode)>& scanCodeOf)
{
    for (const auto& row : UsKeyboardTable()) Add(row.virtualKey, scanCodeOf(row.keysym, row.scanCode), row.keysym);
}

void TableKeyboardLayout::Add(uint8_t virtualKey, uint16_t scanCode, uint32_t keysym)
{
    if (scanCode == 0) return;
    // A virtual key here names the key that types the row's keysym, so that
    // keysym is also what the key types.
    if (characters_[virtualKey] == 0) characters_[virtualKey] = CapsLockCharacterOfKeysym(keysym);
    // The first row of a virtual key wins, so do the left and right modifiers
    // over the generic ones when a scan code is mapped back.
    if (scanCodes_[virtualKey] == 0) scanCodes_[virtualKey] = scanCode;
    const int index = ReverseIndex(scanCode);
    if (index >= 0 && virtualKeys_[index] == 0 && !IsGenericModifier(virtualKey)) {
        virtualKeys_[index] = virtualKey;
    }
}

uint8_t TableKeyboardLayout::ScanCodeForVirtualKey(uint8_t virtualKey) const
{
    return static_cast<uint8_t>(scanCodes_[virtualKey] & 0xFF);
}

char16_t TableKeyboardLayout::CharacterForVirtualKey(uint8_t virtualKey) const
{
    return characters_[virtualKey];
}

uint8_t TableKeyboardLayout::VirtualKeyForScanCode(uint16_t scanCode) const
{
    const int index = ReverseIndex(scanCode);
    return index < 0 ? 0 : virtualKeys_[index];
}

}  // namespace q72::platform
