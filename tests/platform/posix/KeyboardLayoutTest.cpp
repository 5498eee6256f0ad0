#include "platform/KeyboardLayout.h"
#include "platform/posix/KeyboardTable.h"

#include <gtest/gtest.h>

namespace q72::platform {
namespace {

struct ForwardCase {
    uint8_t virtualKey;
    uint8_t scanCode;
};

TEST(UsKeyboardLayout, MapsVirtualKeysToScanCodesWithoutThePrefix)
{
    const auto layout = CreateUsKeyboardLayout();
    const ForwardCase cases[] = {
        {0x41, 0x1E}, {0x5A, 0x2C}, {0x30, 0x0B}, {0x31, 0x02}, {0x0D, 0x1C}, {0x25, 0x4B},  // Left: 0x4B, no prefix
        {0x11, 0x1D}, {0xA3, 0x1D}, {0x10, 0x2A}, {0xA1, 0x36}, {0x70, 0x3B}, {0x7B, 0x58}, {0x03, 0x46},
        {0x2C, 0x54}, {0x5D, 0x5D}, {0xBA, 0x27}, {0xE2, 0x56}, {0x07, 0x00}, {0xFF, 0x00}};
    for (const auto& c : cases) {
        EXPECT_EQ(layout->ScanCodeForVirtualKey(c.virtualKey), c.scanCode) << "vk " << int(c.virtualKey);
    }
}

TEST(UsKeyboardLayout, MapsScanCodesBackToSidedKeys)
{
    const auto layout = CreateUsKeyboardLayout();
    const struct {
        uint16_t scanCode;
        uint8_t virtualKey;
    } cases[] = {{0x1E, 0x41},   {0x1D, 0xA2},   {0xE01D, 0xA3}, {0x2A, 0xA0},   {0x36, 0xA1},  {0x38, 0xA4},
                 {0xE038, 0xA5}, {0xE04B, 0x25}, {0x4B, 0x64},   {0xE035, 0x6F}, {0x35, 0xBF},  {0xE045, 0x90},
                 {0x45, 0x13},   {0xE05B, 0x5B}, {0x7F, 0x00},   {0xE01E, 0x00}, {0x1234, 0x00}};
    for (const auto& c : cases) {
        EXPECT_EQ(layout->VirtualKeyForScanCode(c.scanCode), c.virtualKey) << "scan code " << c.scanCode;
    }
}

TEST(UsKeyboardLayout, TypesPrintableCharactersWithCapsLockOn)
{
    const auto layout = CreateUsKeyboardLayout();
    const struct {
        uint8_t virtualKey;
        char16_t character;
    } cases[] = {{0x41, u'A'}, {0x5A, u'Z'}, {0x31, u'1'}, {0x20, u' '}, {0xBA, u';'}, {0xDE, u'\''},
                 {0x6A, u'*'}, {0x60, u'0'}, {0x6E, u'.'}, {0x0D, 0},    {0x1B, 0},    {0x08, 0},
                 {0x70, 0},    {0xA0, 0},    {0x07, 0},    {0xFF, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(layout->CharacterForVirtualKey(c.virtualKey), c.character) << "vk " << int(c.virtualKey);
    }
}

// The X layout reads scan codes through input event codes; on a standard
// keymap that road must give back every scan code of the built-in table.
TEST(KeyboardTable, InputEventCodesRoundTripEveryScanCode)
{
    for (const auto& row : UsKeyboardTable()) {
        if (row.virtualKey == 0x03) continue;  // Break has no key of its own on a PC keyboard
        const unsigned evdev = EvdevCodeForScanCode(row.scanCode);
        ASSERT_NE(evdev, 0u) << "vk " << int(row.virtualKey);
        if (row.virtualKey == 0x13 || row.virtualKey == 0x90) continue;  // Pause and Num Lock share 0x45
        EXPECT_EQ(ScanCodeForEvdevCode(evdev), row.scanCode) << "vk " << int(row.virtualKey);
    }
}

}  // namespace
}  // namespace q72::platform
