/*
 * Checks how macro key records are compiled into device bytes and into the per-mode key, loop and
 * macro-data blocks. The fixture builds a default profile image and a US layout, and SetEvents
 * turns one record into a macro. Most tests compare exact byte output, traced from the events, the
 * fixed delay and the loop type. Others check that CompiledSize always predicts the length
 * CompileMacro produces, and that the offsets in the key directory match the bytes BuildMacroData
 * lays out.
 */
#include "host/MacroCompiler.h"

#include <memory>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace q72 {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Bytes = std::vector<std::uint8_t>;

// Raw byte values of the enum, for writing and comparing the record's plain ButtonFunction field.
constexpr std::uint8_t MacroFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
constexpr std::uint8_t SingleKeyFunction = static_cast<std::uint8_t>(ButtonFunction::SingleKey);

class MacroCompilerTest : public ::testing::Test {
protected:
    // The image is heap-allocated and filled with defaults, so every record starts from the
    // default settings; each test changes only the fields it needs.
    MacroCompilerTest() : layout(platform::CreateUsKeyboardLayout()), image(std::make_unique<ProfileImage>())
    {
        CreateDefaultImage(*image);
    }

    KeyRecord& Record(std::size_t mode, std::size_t key) { return image->Records[mode][key]; }

    // Marks the record as a macro and copies the events from index 0. An all-zero event follows
    // them, so fewer than MacroEventCapacity events must be passed. The delay and loop fields keep
    // their default values.
    static void SetEvents(KeyRecord& record, std::initializer_list<MacroEvent> events)
    {
        record.ButtonFunction = MacroFunction;
        std::size_t i = 0;
        for (const MacroEvent& event : events) record.MacroInfo[i++] = event;
        // The zero event ends the list for the compiler; anything stored after it is ignored, as
        // the empty-macro test shows.
        record.MacroInfo[i] = MacroEvent{0, 0, 0};
    }

    std::unique_ptr<platform::KeyboardLayout> layout;
    std::unique_ptr<ProfileImage> image;
};

TEST_F(MacroCompilerTest, ThreeKeysWithFixedDelayAndCount)
{
    KeyRecord& record = Record(0, 0);
    SetEvents(record, {{'A', 0, 1}, {'A', 0, 0}, {'B', 0, 1}});
    record.FixMacroDelay = 50;
    record.LoopType = static_cast<std::uint8_t>(LoopType::PlayCount);
    record.LoopNumber = 5;
    const Bytes compiled = CompileMacro(record, *layout);
    // Each key event becomes 0x84, a usage and a state: 'A' gives 0x04 and 'B' gives 0x05. The
    // fixed delay 50 becomes 0x87 0x00 0x32, and the play count 5 becomes 0x86 0x00 0x05. That is
    // 3 × 3 + 3 + 3 = 15 bytes.
    EXPECT_THAT(compiled, ElementsAre(0x84, 0x04, 1, 0x84, 0x04, 0, 0x84, 0x05, 1, 0x87, 0x00, 0x32, 0x86, 0x00, 0x05));
    EXPECT_EQ(CompiledSize(record), 15u);
}

TEST_F(MacroCompilerTest, DelaysStatesAndReservedCodes)
{
    KeyRecord& record = Record(0, 0);
    // 'C' with state 2 keeps its 2. 0xFF is a delay of 0x1234. 0xC9 and 0xCF produce nothing. For
    // 'C' with 0x0100, only the low byte 0x00 is kept as the state.
    SetEvents(record, {{'C', 0, 2}, {0xFF, 0, 0x1234}, {0xC9, 0, 1}, {0xCF, 0, 1}, {'C', 0, 0x0100}});
    record.FixMacroDelay = 0;
    record.LoopType = static_cast<std::uint8_t>(LoopType::PlayToggle);
    record.LoopNumber = 9;
    // State 2 is kept as it stands; the reserved codes leave no trace; only a
    // counted macro carries its count.
    EXPECT_THAT(CompileMacro(record, *layout),
                ElementsAre(0x84, 0x06, 2, 0x87, 0x12, 0x34, 0x84, 0x06, 0x00, 0x86, 0x00, 0x01));
    // 4 × 3 = 12: with a zero fixed delay no 0x87 group follows the keys, and a toggle ends with a
    // count of 1, not the LoopNumber 9.
    EXPECT_EQ(CompiledSize(record), 12u);
}

TEST_F(MacroCompilerTest, BasicFunctionsBecomeShortcuts)
{
    KeyRecord& record = Record(0, 0);
    SetEvents(record, {{0xC2, 0, 0}, {0xD0, 0, 0}, {0xD1, 0, 0}});
    record.FixMacroDelay = 0;
    EXPECT_THAT(CompileMacro(record, *layout),
                ElementsAre(0x84, 0xE0, 1, 0x84, 0x06, 1, 0x84, 0x06, 0, 0x84, 0xE0, 0,  // Control + C
                            0x84, 0xE2, 1, 0x84, 0x3D, 1, 0x84, 0x3D, 0, 0x84, 0xE2, 0,  // left Alt + F4
                            0x84, 0xE3, 1, 0x84, 0x0F, 1, 0x84, 0x0F, 0, 0x84, 0xE3, 0,  // left Windows + L
                            0x86, 0x00, 0x01));
    EXPECT_EQ(CompiledSize(record), 39u);
}

TEST_F(MacroCompilerTest, EmptyMacrosCompileToNothing)
{
    KeyRecord& onlyReserved = Record(0, 0);
    SetEvents(onlyReserved, {{0xCA, 0, 1}});
    KeyRecord& empty = Record(0, 1);
    SetEvents(empty, {});
    empty.MacroInfo[1] = MacroEvent{'A', 0, 1};  // after the end marker: ignored
    for (const KeyRecord* record : {&onlyReserved, &empty}) {
        EXPECT_TRUE(CompileMacro(*record, *layout).empty());
        EXPECT_EQ(CompiledSize(*record), 0u);
    }
    const KeyDirectoryBlock directory = BuildKeyDirectory(*image, 0);
    // Both keys keep the macro kind 0x20 in their 5-byte directory entries, but with offset 0 and
    // size 0.
    EXPECT_THAT(Bytes(directory.begin() + 5, directory.begin() + 15), ElementsAre(0x20, 0, 0, 0, 0, 0x20, 0, 0, 0, 0));
}

TEST_F(MacroCompilerTest, OnlyMacroRecordsCompile)
{
    KeyRecord& record = Record(0, 0);
    SetEvents(record, {{'A', 0, 1}});
    // Any ButtonFunction other than the macro value, including 0x31 to 0x33, 0x00 and 0xFF,
    // compiles to nothing.
    for (std::uint8_t function : {0x00, 0x31, 0x32, 0x33, 0xFF}) {
        record.ButtonFunction = function;
        EXPECT_TRUE(CompileMacro(record, *layout).empty()) << int(function);
        EXPECT_EQ(CompiledSize(record), 0u) << int(function);
    }
}

TEST_F(MacroCompilerTest, FullListWithoutEndMarker)
{
    KeyRecord& record = Record(0, 0);
    record.ButtonFunction = MacroFunction;
    // Every slot holds a shortcut code and there is no zero event, so compiling runs to the end of
    // the array. Each event gives 12 bytes, and the default record adds 3 bytes of fixed delay and
    // 3 bytes of end.
    for (MacroEvent& event : record.MacroInfo) event = {0xC1, 0, 0};
    EXPECT_EQ(CompiledSize(record), MacroEventCapacity * 12 + 6);
    EXPECT_EQ(CompileMacro(record, *layout).size(), CompiledSize(record));
}

TEST_F(MacroCompilerTest, SizeAlwaysEqualsCompiledLength)
{
    // A fixed seed makes every run draw the same 300 records.
    std::mt19937 random(72);
    KeyRecord& record = Record(0, 0);
    for (int round = 0; round < 300; ++round) {
        record.ButtonFunction = MacroFunction;
        // Up to 39 nonzero codes, any value from 1 to 255. The rest of the array is zero, so the
        // list ends at count.
        const std::size_t count = random() % 40;
        for (std::size_t i = 0; i < MacroEventCapacity; ++i) {
            const auto code = static_cast<std::uint8_t>(i < count ? 1 + random() % 255 : 0);
            record.MacroInfo[i] = {code, 0, static_cast<std::uint16_t>(random())};
        }
        // About one round in three uses a zero fixed delay, which leaves out the delay group.
        record.FixMacroDelay = static_cast<std::uint16_t>(random() % 3 == 0 ? 0 : random());
        record.LoopType = static_cast<std::uint8_t>(random() % 5);
        EXPECT_EQ(CompileMacro(record, *layout).size(), CompiledSize(record)) << "round " << round;
    }
}

TEST_F(MacroCompilerTest, KeyDirectoryAndMacroDataAgree)
{
    SetEvents(Record(1, 0), {{'A', 0, 1}, {'A', 0, 0}});  // 6 + 3 fixed delay + 3 end
    Record(1, 3).ButtonFunction = SingleKeyFunction;
    Record(1, 3).MacroInfo[0] = {'Q', 0, 0};
    Record(1, 5).ButtonFunction = 0x31;        // a program: nothing
    // Compiled: one 12-byte shortcut plus the 3-byte end. The fixed delay is set to zero on the
    // next line, so the total is 15, not 18.
    SetEvents(Record(1, 17), {{0xC3, 0, 0}});  // 12 + 3 + 3
    Record(1, 17).FixMacroDelay = 0;

    const KeyDirectoryBlock directory = BuildKeyDirectory(*image, 1);
    const Bytes data = BuildMacroData(*image, 1, *layout);
    // 95 bytes is a 5-byte header plus 18 entries of 5 bytes. Bytes 3 and 4 hold the big-endian
    // data total: 12 + 1 + 15 = 28.
    EXPECT_EQ(directory[0], 18);
    EXPECT_EQ(directory[1], 0);
    EXPECT_EQ(directory[2], 95);
    EXPECT_EQ((directory[3] << 8) | directory[4], 28);
    ASSERT_EQ(data.size(), 28u);

    struct Entry {
        std::size_t key;
        std::uint8_t kind;
        std::size_t offset, size;
    };
    // Offsets add up in key order: key 0 takes bytes 0 to 11, the single key takes byte 12, and
    // key 17 starts at 13. Keys that are neither macro nor single key have kind 0 and no data.
    const Entry entries[] = {{0, 0x20, 0, 12}, {1, 0, 0, 0}, {3, 0x10, 12, 1}, {5, 0, 0, 0}, {17, 0x20, 13, 15}};
    for (const Entry& e : entries) {
        // Each entry is 5 bytes: the kind, a big-endian offset and a big-endian size.
        const std::uint8_t* at = &directory[5 + 5 * e.key];
        EXPECT_EQ(at[0], e.kind) << e.key;
        EXPECT_EQ(std::size_t((at[1] << 8) | at[2]), e.offset) << e.key;
        EXPECT_EQ(std::size_t((at[3] << 8) | at[4]), e.size) << e.key;
    }
    // A single-key record stores just its key's usage, one byte: 'Q' gives 0x14.
    EXPECT_EQ(data[12], 0x14);  // Q
    EXPECT_THAT(Bytes(data.begin() + 13, data.end()), ElementsAreArray(CompileMacro(Record(1, 17), *layout)));
    // The other modes are untouched by mode 1's records.
    const KeyDirectoryBlock other = BuildKeyDirectory(*image, 0);
    // Mode 0's records all keep their defaults, so its data total is zero.
    EXPECT_EQ((other[3] << 8) | other[4], 0);
}

TEST_F(MacroCompilerTest, LoopDirectoryKindsAndCodes)
{
    const std::uint8_t loopTypes[] = {0, 1, 2, 3, 4, 0xFF};
    // Loop types 0 and 1 map to kind 1, 2 to 2 and 3 to 3; 4 and the out-of-range 0xFF map to 0.
    const std::uint8_t kinds[] = {1, 1, 2, 3, 0, 0};
    for (std::size_t key = 0; key < 6; ++key) Record(2, key).LoopType = loopTypes[key];
    const LoopDirectoryBlock loops = BuildLoopDirectory(*image, 2);
    // Layout: a count of 18, then one pair per key of a code byte and a kind byte.
    EXPECT_EQ(loops[0], 18);
    for (std::size_t key = 0; key < 6; ++key) EXPECT_EQ(loops[2 + 2 * key], kinds[key]) << key;
    // Codes for keys 0 to 15 run from 0xD0 to 0xDF, then keys 16 and 17 jump to 0xE8 and 0xE9.
    EXPECT_EQ(loops[1], 0xD0);
    EXPECT_EQ(loops[1 + 2 * 15], 0xDF);
    EXPECT_EQ(loops[1 + 2 * 16], 0xE8);
    EXPECT_EQ(loops[1 + 2 * 17], 0xE9);
}

}  // namespace
}  // namespace q72
