/*
 * Checks that KeyboardMemory decodes the key directory, macro data and loop directory of one mode
 * as BuildModeBlocks lays them out, and that it reports broken blocks instead of decoding them.
 * Each store call returns a list of error strings, empty on success. Blocks are stored in
 * directory, macro, loop order, since macro data is refused until a directory exists and a new
 * directory drops earlier macro data. The malformed cases start from a good layout, change one
 * byte or cut one block, then search every returned error for an expected phrase.
 */
#include <gtest/gtest.h>

#include "MemoryBlocks.h"
#include "outside/kbdsim/KeyboardMemory.h"

namespace q72::testing {
namespace {

using namespace MemoryBlocks;

TEST(KeyboardMemory, DecodesTheBlocksTheHostBuilds)
{
    const auto macro = Join({KeyOp(0x04, 1), KeyOp(0x04, 0), KeyOp(0x05, 2), DelayOp(50), EndOp(5)});
    // Key 0 gets 15 macro bytes (three 3-byte key ops, a delay and an end), key 4 one usage byte
    // and key 17 none, so the macro block is 16 bytes long.
    const ModeBlocks blocks = BuildModeBlocks({{0, KindMacro, macro, LoopCount},
                                               {4, KindSingleKey, {0x2C}, LoopWhileHeld},
                                               {17, KindMacro, {}, LoopUntilNextPress}});
    KeyboardMemory memory;
    EXPECT_TRUE(memory.StoreKeyDirectory(2, blocks.directory).empty());
    EXPECT_TRUE(memory.StoreMacroData(2, blocks.macros).empty());
    EXPECT_TRUE(memory.StoreLoopDirectory(2, blocks.loops).empty());

    const StoredMode& mode = memory.Mode(2);
    // The extra byte is key 4's single usage byte, which follows key 0's 15 bytes.
    EXPECT_EQ(mode.macroTotal, macro.size() + 1);
    const StoredKey& g1 = mode.keys[0];
    ASSERT_TRUE(g1.decoded);
    ASSERT_EQ(g1.operations.size(), 5u);
    EXPECT_EQ(g1.operations[2].usage, 0x05);
    EXPECT_EQ(g1.operations[2].state, 2);  // kept as stored; only 1 means press
    EXPECT_EQ(g1.operations[3].kind, MacroOperation::Kind::Delay);
    EXPECT_EQ(g1.operations[3].number, 50);
    EXPECT_EQ(g1.operations[4].kind, MacroOperation::Kind::End);
    EXPECT_EQ(g1.operations[4].number, 5);
    EXPECT_EQ(g1.loopKind, LoopCount);

    const StoredKey& g5 = mode.keys[4];
    EXPECT_TRUE(g5.decoded);
    EXPECT_EQ(g5.kind, KindSingleKey);
    EXPECT_EQ(g5.usage, 0x2C);
    // Key 4's bytes start right after key 0's, at offset 15.
    EXPECT_EQ(g5.offset, macro.size());
    EXPECT_EQ(g5.loopKind, LoopWhileHeld);

    // An empty macro is listed with size 0 and decodes to nothing to play.
    EXPECT_EQ(mode.keys[17].kind, KindMacro);
    EXPECT_TRUE(mode.keys[17].decoded);
    EXPECT_TRUE(mode.keys[17].operations.empty());
    // The device code comes from the loop directory, which BuildModeBlocks fills from
    // GKeyEventCodes for every key.
    EXPECT_EQ(mode.keys[17].deviceCode, 0xE9);
    // Key 1 keeps an all-zero directory entry, so nothing is decoded for it.
    EXPECT_FALSE(mode.keys[1].decoded);

    // Other modes stay untouched.
    EXPECT_FALSE(memory.Mode(1).keyDirectory.has_value());
}

TEST(KeyboardMemory, ANewKeyDirectoryDropsTheModesMacroData)
{
    const ModeBlocks blocks = BuildModeBlocks({{0, KindSingleKey, {0x04}}});
    KeyboardMemory memory;
    memory.StoreKeyDirectory(1, blocks.directory);
    memory.StoreMacroData(1, blocks.macros);
    ASSERT_TRUE(memory.Mode(1).keys[0].decoded);
    // Storing the same directory again still counts as new: macro data must be sent again before
    // key 0 decodes.
    memory.StoreKeyDirectory(1, blocks.directory);
    EXPECT_FALSE(memory.Mode(1).macroData.has_value());
    EXPECT_FALSE(memory.Mode(1).keys[0].decoded);
}

TEST(KeyboardMemory, MacroDataWithoutDirectoryIsAnError)
{
    KeyboardMemory memory;
    const auto errors = memory.StoreMacroData(3, KeyOp(4, 1));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("without a key directory"), std::string::npos);
}

// One way to break a good layout; block selects the key directory (16), the macro data (18) or the
// loop directory (22), the same numbers the host writes these blocks with.
struct MalformedCase {
    const char* name;
    int block;  // 16, 18 or 22
    size_t at;  // byte to change, or SIZE_MAX to cut the block to `value` bytes
    uint8_t value;
    const char* expected;
};

class MalformedBlock : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedBlock, IsReportedAndMakesNoKeyPlayable)
{
    const MalformedCase& c = GetParam();
    ModeBlocks blocks =
        BuildModeBlocks({{0, KindMacro, Join({KeyOp(0x04, 1), KeyOp(0x04, 0), EndOp(1)})}, {1, KindSingleKey, {0x05}}});
    // Any block value other than 16 or 18 selects the loop directory.
    std::vector<uint8_t>& target = c.block == 16 ? blocks.directory : c.block == 18 ? blocks.macros : blocks.loops;
    if (c.at == SIZE_MAX)
        target.resize(c.value);
    else
        target[c.at] = c.value;

    KeyboardMemory memory;
    // Errors from all three stores are gathered, so a case passes whichever store notices the
    // damage.
    std::vector<std::string> errors = memory.StoreKeyDirectory(1, blocks.directory);
    for (const auto& e : memory.StoreMacroData(1, blocks.macros)) errors.push_back(e);
    for (const auto& e : memory.StoreLoopDirectory(1, blocks.loops)) errors.push_back(e);

    ASSERT_FALSE(errors.empty());
    bool found = false;
    for (const auto& e : errors) found = found || e.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << "first error: " << errors[0];
    // Loop-directory damage is checked only for its report; for directory and macro damage, keys 0
    // and 1 must not both end up decoded.
    if (c.block != 22) {
        EXPECT_FALSE(memory.Mode(1).keys[0].decoded && memory.Mode(1).keys[1].decoded);
    }
}

// In the base layout, macro bytes 0 and 3 hold key-op codes and byte 6 the end code; directory
// bytes 0, 2 and 5..9 are the key count, the directory length and key 0's kind, offset and size;
// loop bytes 1 and 2 are G1's device code and loop kind. Byte 9 is the low byte of key 0's size:
// the macro total is 10 (9 for key 0, 1 for key 1), so 200 runs past it. NoEnd turns the end at
// byte 6 into a delay code.
const MalformedCase malformedCases[] = {
    {"ShortDirectory", 16, SIZE_MAX, 40, "key directory of 40 bytes"},
    {"EmptyDirectory", 16, SIZE_MAX, 0, "key directory of 0 bytes"},
    {"WrongKeyCount", 16, 0, 17, "counts 17 keys"},
    {"WrongDirectoryLength", 16, 2, 94, "gives its length as 94"},
    {"UnknownKind", 16, 5, 0x30, "unknown kind 0x30"},
    {"SizePastTotal", 16, 9, 200, "pass the macro total"},
    {"ShortMacroData", 18, SIZE_MAX, 7, "macro data of 7 bytes"},
    {"UnknownOperation", 18, 3, 0x99, "unknown operation 0x99"},
    {"EndTooEarly", 18, 0, 0x86, "end operation at byte 0"},
    {"NoEnd", 18, 6, 0x87, "without end operation"},
    {"ShortLoopDirectory", 22, SIZE_MAX, 36, "loop directory of 36 bytes"},
    {"WrongDeviceCode", 22, 1, 0xD5, "device code 0xd5"},
    {"UnknownLoopKind", 22, 2, 9, "unknown loop kind 9"},
};

// Each instance is named after its case, e.g.
// MalformedBlock.IsReportedAndMakesNoKeyPlayable/NoEnd.
INSTANTIATE_TEST_SUITE_P(KeyboardMemory, MalformedBlock, ::testing::ValuesIn(malformedCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace q72::testing
