#include "host/ScanCode.h"

namespace q72 {
namespace {

constexpr std::uint16_t ExtendedBit = 0x100;

struct FixedScanCode {
    std::uint8_t virtualKey;
    std::uint16_t scanCode;
};

// Keys whose scan code the layout would give ambiguously (the numeric pad
// shares its codes with the cursor block, left and right modifiers share
// theirs): these are injected with a fixed code.
constexpr FixedScanCode FixedScanCodes[] = {
    {0x5B, 0x15B}, {0x5C, 0x15C}, {0x60, 0x52}, {0x61, 0x4F},  {0x62, 0x50}, {0x63, 0x51},  {0x64, 0x4B}, {0x65, 0x4C},
    {0x66, 0x4D},  {0x67, 0x47},  {0x68, 0x48}, {0x69, 0x49},  {0x6A, 0x37}, {0x6B, 0x4E},  {0x6D, 0x4A}, {0x6E, 0x53},
    {0x6F, 0x135}, {0x90, 0x145}, {0xA0, 0x2A}, {0xA1, 0x136}, {0xA2, 0x1D}, {0xA3, 0x11D}, {0xA4, 0x38}, {0xA5, 0x138},
};

// Cancel, print screen and applications are extended keys that the layout's
// mapping reports without the prefix.
bool IsExtendedByLayout(std::uint8_t virtualKey)
{
    return virtualKey == 0x03 || virtualKey == 0x2C || virtualKey == 0x5D;
}

}  // namespace

std::uint16_t ScanCodeFor(std::uint8_t virtualKey, const platform::KeyboardLayout& layout)
{
    for (const auto& fixed : FixedScanCodes) {
        if (fixed.virtualKey == virtualKey) return fixed.scanCode;
    }
    const std::uint16_t scanCode = layout.ScanCodeForVirtualKey(virtualKey);
    return IsExtendedByLayout(virtualKey) ? scanCode | ExtendedBit : scanCode;
}

platform::KeyInput KeyInputFor(std::uint8_t virtualKey, platform::KeyAction action,
                               const platform::KeyboardLayout& layout)
{
    const std::uint16_t scanCode = ScanCodeFor(virtualKey, layout);
    return {virtualKey, static_cast<std::uint8_t>(scanCode & 0xFF), (scanCode & ExtendedBit) != 0, action};
}

}  // namespace q72
