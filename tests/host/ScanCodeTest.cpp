/*
 * Checks that virtual-key codes map to the US layout's scan codes. Extended keys carry 0x100,
 * whether the layout gives them or a rule adds it, and codes with no key map to 0. KeyInputFor
 * splits that bit into a separate extended flag.
 */
#include "host/ScanCode.h"

#include <gtest/gtest.h>

namespace q72 {
namespace {

TEST(ScanCodeFor, FixedKeysLayoutKeysAndKeysTheLayoutLacks)
{
    const auto layout = platform::CreateUsKeyboardLayout();
    const struct {
        std::uint8_t virtualKey;
        std::uint16_t scanCode;
    } cases[] = {
        {0x5B, 0x15B}, {0x5C, 0x15C}, {0x60, 0x52},  {0x64, 0x4B},  {0x69, 0x49},  {0x6A, 0x37},
        {0x6B, 0x4E},  {0x6D, 0x4A},  {0x6E, 0x53},  {0x6F, 0x135}, {0x90, 0x145}, {0xA0, 0x2A},
        {0xA1, 0x136}, {0xA2, 0x1D},  {0xA3, 0x11D}, {0xA4, 0x38},  {0xA5, 0x138}, {0x41, 0x1E},
        {0x25, 0x4B},  {0x2E, 0x53},  {0x11, 0x1D},  {0x73, 0x3E},  // as the layout maps them
        {0x03, 0x146}, {0x2C, 0x154}, {0x5D, 0x15D},                // extended by rule
        {0x07, 0x000}, {0xE8, 0x000},                               // no key behind them
    };
    for (const auto& c : cases) {
        // The virtual-key code is printed as a number, so a failure names the case.
        EXPECT_EQ(ScanCodeFor(c.virtualKey, *layout), c.scanCode) << "vk " << int(c.virtualKey);
    }
    // Scan code 0x138 becomes scan 0x38 with the extended flag set, and the virtual-key code and
    // the action are passed through.
    EXPECT_EQ(KeyInputFor(0xA5, platform::KeyAction::Release, *layout),
              (platform::KeyInput{0xA5, 0x38, true, platform::KeyAction::Release}));
}

}  // namespace
}  // namespace q72
