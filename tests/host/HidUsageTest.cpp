/*
 * Checks the HID usage table and HidUsageFor, which turns a virtual key into a usage through a
 * keyboard layout. The table tests fix which usages have rows, some rows' virtual keys and scan
 * codes, and the order of rows that share a scan code. The HidUsageFor tests give a ScriptedLayout
 * so that each case takes one path, and the US layout tests check every virtual key in the table.
 */
#include "common/HidUsage.h"

#include <map>
#include <set>

#include <gtest/gtest.h>

namespace q72 {
namespace {

// A layout that knows only the keys a case gives it, so each case shows which
// answer of the layout leads where.
class ScriptedLayout final : public platform::KeyboardLayout {
public:
    // scanCodes maps a virtual key to its scan code, and virtualKeys maps a scan code back to a
    // virtual key, where an extended code carries 0xE0 in its high byte, as in 0xE047.
    ScriptedLayout(std::map<std::uint8_t, std::uint8_t> scanCodes, std::map<std::uint16_t, std::uint8_t> virtualKeys)
        : scanCodes_(std::move(scanCodes)), virtualKeys_(std::move(virtualKeys))
    {}

    std::uint8_t ScanCodeForVirtualKey(std::uint8_t virtualKey) const override
    {
        const auto found = scanCodes_.find(virtualKey);
        // A key the case leaves out answers 0, as a layout without that key would.
        return found == scanCodes_.end() ? 0 : found->second;
    }
    std::uint8_t VirtualKeyForScanCode(std::uint16_t scanCode) const override
    {
        const auto found = virtualKeys_.find(scanCode);
        return found == virtualKeys_.end() ? 0 : found->second;
    }

private:
    std::map<std::uint8_t, std::uint8_t> scanCodes_;
    std::map<std::uint16_t, std::uint8_t> virtualKeys_;
};

// Returns table.size() when no row holds the usage.
std::size_t RowOf(std::uint8_t usage)
{
    const auto table = HidUsageTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (table[i].Usage == usage) return i;
    }
    return table.size();
}

const HidUsageRow& Row(std::uint8_t usage)
{
    return HidUsageTable()[RowOf(usage)];
}

TEST(HidUsageTableTest, HoldsEveryKeyboardUsageOnce)
{
    const auto table = HidUsageTable();
    // 148 is the 140 usages from 0x04 to 0x8F plus the 8 from 0xE0 to 0xE7, so with the set equal
    // to those ranges no usage can appear twice.
    ASSERT_EQ(table.size(), 148u);
    std::set<int> usages;
    for (const HidUsageRow& row : table) usages.insert(row.Usage);
    std::set<int> expected;
    for (int usage = 0x04; usage <= 0x8F; ++usage) expected.insert(usage);
    for (int usage = 0xE0; usage <= 0xE7; ++usage) expected.insert(usage);
    EXPECT_EQ(usages, expected);
}

TEST(HidUsageTableTest, KeysOfAStandardKeyboard)
{
    struct Case {
        std::uint8_t usage, virtualKey, scanCode;
    };
    // A zero virtual key or scan code marks a usage with none, as with 0x64 and 0x67; 0x31 and
    // 0x32 share both values, and 0x58 repeats those of 0x28.
    const Case cases[] = {
        {0x04, 0x41, 0x1E}, {0x1D, 0x5A, 0x2C}, {0x1E, 0x31, 0x02}, {0x27, 0x30, 0x0B}, {0x28, 0x0D, 0x1C},
        {0x29, 0x1B, 0x01}, {0x2A, 0x08, 0x0E}, {0x2B, 0x09, 0x0F}, {0x2C, 0x20, 0x39}, {0x2D, 0xBD, 0x0C},
        {0x31, 0xDC, 0x2B}, {0x32, 0xDC, 0x2B}, {0x35, 0xC0, 0x29}, {0x38, 0xBF, 0x35}, {0x39, 0x14, 0x3A},
        {0x3A, 0x70, 0x3B}, {0x44, 0x7A, 0x57}, {0x45, 0x7B, 0x58}, {0x46, 0x2C, 0x54}, {0x48, 0x13, 0x45},
        {0x4A, 0x24, 0x47}, {0x52, 0x26, 0x48}, {0x53, 0x90, 0x45}, {0x54, 0x6F, 0x35}, {0x58, 0x0D, 0x1C},
        {0x62, 0x60, 0x52}, {0x63, 0x6E, 0x53}, {0x64, 0x00, 0x00}, {0x65, 0x5D, 0x5D}, {0x66, 0x00, 0x5E},
        {0x67, 0x00, 0x00}, {0x68, 0x7C, 0x64}, {0x73, 0x87, 0x76}, {0x74, 0x00, 0x00}, {0x8F, 0x00, 0x00},
        {0xE0, 0xA2, 0x1D}, {0xE3, 0x5B, 0x5B}, {0xE4, 0xA3, 0x1D}, {0xE6, 0xA5, 0x38}, {0xE7, 0x5C, 0x5C},
    };
    for (const Case& c : cases) {
        const HidUsageRow& row = Row(c.usage);
        EXPECT_EQ(row.VirtualKey, c.virtualKey) << std::hex << int(c.usage);
        EXPECT_EQ(row.ScanCode, c.scanCode) << std::hex << int(c.usage);
    }
}

TEST(HidUsageTableTest, KeyWithoutExtendedPrefixComesFirst)
{
    // Each pair shares a scan code, and the row typed without the extended prefix must come first.
    const std::pair<std::uint8_t, std::uint8_t> pairs[] = {
        {0x28, 0x58}, {0xE0, 0xE4}, {0xE2, 0xE6}, {0x38, 0x54}, {0x5F, 0x4A}, {0x60, 0x52}, {0x61, 0x4B}, {0x5C, 0x50},
        {0x5E, 0x4F}, {0x59, 0x4D}, {0x5A, 0x51}, {0x5B, 0x4E}, {0x62, 0x49}, {0x63, 0x4C}, {0x53, 0x48}, {0x31, 0x32},
    };
    for (const auto& [earlier, later] : pairs) {
        EXPECT_LT(RowOf(earlier), RowOf(later)) << std::hex << int(earlier) << " " << int(later);
        EXPECT_EQ(Row(earlier).ScanCode, Row(later).ScanCode);
    }
}

TEST(HidUsageForTest, ExtendedKeyTakesSecondRow)
{
    // Home (0x24) has scan code 0x47, and 0xE047 maps back to 0x24, so it takes the second row
    // with that code, 0x4A. Keypad 7 maps back through plain 0x47 and takes the first row, 0x5F.
    // Control (0x11) maps back through neither code and gets the first row for 0x1D, 0xE0.
    const ScriptedLayout layout({{0x24, 0x47}, {0x67, 0x47}, {0xA2, 0x1D}, {0xA3, 0x1D}, {0x11, 0x1D}},
                                {{0xE047, 0x24}, {0x47, 0x67}, {0xE01D, 0xA3}, {0x1D, 0xA2}});
    EXPECT_EQ(HidUsageFor(0x24, layout), 0x4A);  // Home
    EXPECT_EQ(HidUsageFor(0x67, layout), 0x5F);  // keypad 7
    EXPECT_EQ(HidUsageFor(0xA3, layout), 0xE4);  // right Control
    EXPECT_EQ(HidUsageFor(0xA2, layout), 0xE0);  // left Control
    EXPECT_EQ(HidUsageFor(0x11, layout), 0xE0);  // Control
}

TEST(HidUsageForTest, ExtendedKeyWithOneRowTakesIt)
{
    // 0x5B maps back through 0xE05B, so it counts as extended, but only usage 0xE3 has scan code
    // 0x5B, so that single row is the answer.
    const ScriptedLayout layout({{0x5B, 0x5B}}, {{0xE05B, 0x5B}});
    EXPECT_EQ(HidUsageFor(0x5B, layout), 0xE3);
}

TEST(HidUsageForTest, ScanCodeWithoutRowGivesNothing)
{
    // The layout gives scan code 0x56, which no row holds, and the expected answer is 0 even
    // though the virtual key has a scan code.
    const ScriptedLayout layout({{0xE2, 0x56}}, {});
    EXPECT_EQ(HidUsageFor(0xE2, layout), 0);
}

TEST(HidUsageForTest, KeyWithoutScanCodeIsFoundByVirtualKey)
{
    // With every scan code 0 the row is found by virtual key. 0xDC sits on rows 0x31 and 0x32 and
    // the first one wins, while 0xFE sits on no row and gives 0.
    const ScriptedLayout layout({}, {});
    EXPECT_EQ(HidUsageFor(0x7C, layout), 0x68);  // F13
    EXPECT_EQ(HidUsageFor(0xDC, layout), 0x31);  // backslash before non-US hash
    EXPECT_EQ(HidUsageFor(0xFE, layout), 0);
}

TEST(HidUsageForTest, UsLayoutLettersDigitsAndNavigation)
{
    const auto layout = platform::CreateUsKeyboardLayout();
    EXPECT_EQ(HidUsageFor('A', *layout), 0x04);
    EXPECT_EQ(HidUsageFor('Z', *layout), 0x1D);
    EXPECT_EQ(HidUsageFor('0', *layout), 0x27);
    EXPECT_EQ(HidUsageFor(0x73, *layout), 0x3D);  // F4
    EXPECT_EQ(HidUsageFor(0x26, *layout), 0x52);  // Up
    EXPECT_EQ(HidUsageFor(0x68, *layout), 0x60);  // keypad 8
    EXPECT_EQ(HidUsageFor(0xA5, *layout), 0xE6);  // right Alt
    EXPECT_EQ(HidUsageFor(0x5B, *layout), 0xE3);  // left Windows
}

// Every key of the US layout is stored as its own usage; only the keys that
// repeat another row's virtual key (keypad Enter, non-US hash) give that row.
TEST(HidUsageForTest, EveryUsKeyIsStoredAsItsOwnUsage)
{
    const auto layout = platform::CreateUsKeyboardLayout();
    std::set<int> seen;
    for (const HidUsageRow& row : HidUsageTable()) {
        // Skips rows without a virtual key, and every later row that repeats a virtual key, since
        // such a key is expected to give the first of its rows.
        if (row.VirtualKey == 0 || !seen.insert(row.VirtualKey).second) continue;
        EXPECT_EQ(HidUsageFor(row.VirtualKey, *layout), row.Usage) << "vk " << std::hex << int(row.VirtualKey);
    }
    // Num Lock and Pause share scan code 0x45 in the table, so these check that each one still
    // gives its own row.
    EXPECT_EQ(HidUsageFor(0x90, *layout), 0x53);  // Num Lock
    EXPECT_EQ(HidUsageFor(0x13, *layout), 0x48);  // Pause
}

}  // namespace
}  // namespace q72
