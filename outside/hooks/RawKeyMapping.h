#pragma once

#include <cstdint>
#include <optional>

namespace q72 {

// Flags of a reported key event, as the system's low-level keyboard hook sets them.
inline constexpr std::uint32_t HookFlagExtended = 0x01;
inline constexpr std::uint32_t HookFlagInjected = 0x10;
inline constexpr std::uint32_t HookFlagRelease = 0x80;

struct HookedKey {
    std::uint8_t VirtualKey;
    std::uint32_t Flags;

    friend bool operator==(const HookedKey&, const HookedKey&) = default;
};

// The virtual key and flags of a key the X server reported by its key code;
// empty for a key code that no key of a standard keyboard has.
std::optional<HookedKey> MapRawKey(unsigned keyCode, bool release, bool injected);

}  // namespace q72
