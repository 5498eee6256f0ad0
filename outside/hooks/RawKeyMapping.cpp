#include "outside/hooks/RawKeyMapping.h"

#include "platform/posix/KeyboardTable.h"

namespace q72 {

namespace {

// X key codes are the kernel's input event codes moved up by 8.
constexpr unsigned KeyCodeOffset = 8;
constexpr std::uint16_t ExtendedPrefix = 0xE000;

std::uint8_t VirtualKeyForScanCode(std::uint16_t scanCode)
{
    for (const platform::KeyboardTableRow& row : platform::UsKeyboardTable()) {
        // Left and right modifiers are reported, as the system's hook does.
        if (row.scanCode == scanCode && !platform::IsGenericModifier(row.virtualKey)) return row.virtualKey;
    }
    // An extended key without a key of its own (keypad Enter) is reported as
    // the key it doubles, with the extended flag, as the system's hook does.
    if ((scanCode & 0xFF00) == ExtendedPrefix) return VirtualKeyForScanCode(scanCode & 0xFF);
    return 0;
}

}  // namespace

std::optional<HookedKey> MapRawKey(unsigned keyCode, bool release, bool injected)
{
    if (keyCode < KeyCodeOffset) return std::nullopt;
    const std::uint16_t scanCode = platform::ScanCodeForEvdevCode(keyCode - KeyCodeOffset);
    const std::uint8_t virtualKey = scanCode == 0 ? 0 : VirtualKeyForScanCode(scanCode);
    if (virtualKey == 0) return std::nullopt;
    std::uint32_t flags = 0;
    if ((scanCode & 0xFF00) == ExtendedPrefix) flags |= HookFlagExtended;
    if (injected) flags |= HookFlagInjected;
    if (release) flags |= HookFlagRelease;
    return HookedKey{virtualKey, flags};
}

}  // namespace q72
