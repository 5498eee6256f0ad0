/*
 * Checks the command sequence ProfileStore sends to store one profile. The same timeline object
 * serves as the command sink and as the store's host. It logs each command, state change, wait and
 * progress report as a short line, keeps each command's data block, and serves image reads from a
 * fixture image. The fixture can fail those reads or blank mode 0 for the first reads. Tests
 * compare the logged lines, blocks and StoreResult.
 */
#include "host/ProfileStore.h"
#include "host/MacroCompiler.h"

#include <cstring>
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace q72 {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Everything the store does, in order, as short lines.
class StoreTimeline final : public DeviceCommandSink, public ProfileStoreHost {
public:
    StoreTimeline() : directory(std::make_unique<ProfileDirectory>()), image(std::make_unique<ProfileImage>())
    {
        // The whole directory is zeroed first, then given two profiles and default lighting for
        // every mode.
        std::memset(static_cast<void*>(directory.get()), 0, sizeof(ProfileDirectory));
        directory->ProfileCount = 2;
        for (auto& entry : directory->Entries)
            for (auto& lighting : entry.ModeLighting) lighting = DefaultModeLighting();
        CreateDefaultImage(*image);
    }

    void SendCommand(DeviceCommandNumber command, std::uint16_t value, std::uint16_t index,
                     std::span<const std::uint8_t> data) override
    {
        // Plain commands log as a 50 ms pause, so every line has the same form.
        SendCommandThenPause(command, value, index, data, std::chrono::milliseconds(50));
    }
    void SendCommandThenPause(DeviceCommandNumber command, std::uint16_t value, std::uint16_t index,
                              std::span<const std::uint8_t> data, std::chrono::milliseconds pause) override
    {
        Log("cmd " + std::to_string(int(command)) + " v" + std::to_string(value) + " i" + std::to_string(index) + " n" +
            std::to_string(data.size()) + " pause " + std::to_string(pause.count()));
        blocks.push_back({data.begin(), data.end()});
    }
    void SetDeviceState(DeviceState state) override { Log("state " + std::to_string(int(state))); }
    void WaitReady(std::chrono::milliseconds first) override { Log("ready " + std::to_string(first.count())); }
    void ReportProgress(std::int32_t percent, std::int32_t profile) override
    {
        Log("progress " + std::to_string(percent) + " of " + std::to_string(profile));
    }
    bool ReadProfileImage(std::int32_t profile, ProfileImage& into) override
    {
        ++reads;
        // keyOpens false makes every read fail, but reads are still counted.
        if (!keyOpens) return false;
        EXPECT_EQ(profile, 1);
        std::memcpy(static_cast<void*>(&into), image.get(), sizeof(ProfileImage));
        // The first growAfterReads reads see mode 0 with no key functions, so the image appears to
        // gain data between reads.
        if (reads <= growAfterReads) {
            for (auto& record : into.Records[0]) record.ButtonFunction = 0;
        }
        return true;
    }
    const ProfileDirectory& Directory() const override { return *directory; }

    void Log(std::string line) { lines.push_back(std::move(line)); }

    std::unique_ptr<ProfileDirectory> directory;
    std::unique_ptr<ProfileImage> image;
    bool keyOpens = true;
    int reads = 0;
    int growAfterReads = 0;  // this many reads see the first mode without any key
    std::vector<std::string> lines;
    std::vector<std::vector<std::uint8_t>> blocks;
};

class ProfileStoreTest : public ::testing::Test {
protected:
    ProfileStoreTest()
        : layout(platform::CreateUsKeyboardLayout()), backlight(timeline, BacklightServices{}),
          store(timeline, timeline, backlight, *layout)
    {}

    void SetMacro(std::size_t mode, std::size_t key, std::size_t keyEvents)
    {
        KeyRecord& record = timeline.image->Records[mode][key];
        record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
        // Events alternate between press values 0 and 1; the zero event is added only when there
        // is room.
        for (std::size_t i = 0; i < keyEvents; ++i) record.MacroInfo[i] = {'A', 0, static_cast<std::uint16_t>(i % 2)};
        if (keyEvents < MacroEventCapacity) record.MacroInfo[keyEvents] = {0, 0, 0};
    }

    StoreTimeline timeline;
    std::unique_ptr<platform::KeyboardLayout> layout;
    Backlight backlight;
    ProfileStore store;
};

TEST_F(ProfileStoreTest, SequenceWithMacrosInOneMode)
{
    SetMacro(1, 4, 2);  // 6 bytes of keys, the fixed delay and the end: 12 bytes
    timeline.directory->Entries[1].ModeLighting[2].color = 0x00FFFFFF;
    EXPECT_EQ(store.StoreProfile(1), StoreResult::Stored);
    // State 1 and a 200 ms wait come first. Each mode then sends a 95-byte key directory (16),
    // macro data (18) only where there is data, a 37-byte loop directory (22) and a lighting
    // command (51). Lighting indexes carry mode + 1 in the high byte. Mode 1's 12 bytes pause 12 ×
    // 500 / 512 + 1 = 12 ms. Progress rises by ten, with a 100 ms wait after each report, and
    // state 48 ends the sequence.
    EXPECT_THAT(
        timeline.lines,
        ElementsAre(
            "state 1", "ready 200", "cmd 16 v0 i1 n95 pause 50", "progress 10 of 1", "ready 100", "progress 20 of 1",
            "ready 100", "cmd 22 v0 i1 n37 pause 50", "progress 30 of 1", "ready 100", "cmd 51 v108 i256 n0 pause 50",
            "cmd 16 v0 i2 n95 pause 50", "progress 40 of 1", "ready 100", "cmd 18 v0 i2 n12 pause 12",
            "progress 50 of 1", "ready 100", "cmd 22 v0 i2 n37 pause 50", "progress 60 of 1", "ready 100",
            "cmd 51 v108 i512 n0 pause 50", "cmd 16 v0 i3 n95 pause 50", "progress 70 of 1", "ready 100",
            "progress 80 of 1", "ready 100", "cmd 22 v0 i3 n37 pause 50", "progress 90 of 1", "ready 100",
            "cmd 51 v" + std::to_string(108 | (171 << 8)) + " i" + std::to_string(89 | (3 << 8)) + " n0 pause 50",
            "state 48", "progress 100 of 1"));
    EXPECT_EQ(timeline.reads, 10);
}

TEST_F(ProfileStoreTest, DefaultColourGoesOutCorrectedPerMode)
{
    store.StoreProfile(1);
    // Red 255 at PWM 0 and colour scaling on: 255 x 0.67 x 0.63 rounds to 108.
    EXPECT_EQ(timeline.lines[10], "cmd 51 v108 i256 n0 pause 50");
}

TEST_F(ProfileStoreTest, MacroDataPauseGrowsWithSize)
{
    SetMacro(0, 0, 300);  // 900 + 3 + 3 bytes
    store.StoreProfile(1);
    // 906 × 500 / 512 is 884 in integer arithmetic, so the pause is 885 ms.
    EXPECT_EQ(timeline.lines[5], "cmd 18 v0 i1 n906 pause " + std::to_string(906 * 500 / 512 + 1));
}

TEST_F(ProfileStoreTest, HardwarePlaybackKeepsKeyboardPlaying)
{
    timeline.directory->HardwarePlayback = 1;
    store.StoreProfile(1);
    // With hardware playback on, the final state is 1 instead of 48.
    EXPECT_EQ(timeline.lines[timeline.lines.size() - 2], "state 1");
}

// More than one command can carry (here 3 x 4086 bytes, and 18 x 4086 bytes,
// whose total would not even fit the directory's 16-bit fields): the keyboard
// is left alone and the host application told so.
TEST_F(ProfileStoreTest, MacroDataTooLargeForOneCommandLeavesTheKeyboardAloneAndSaysSo)
{
    // Each record has 1360 events: 1360 × 3 + 3 + 3 = 4086 bytes. Only the zero progress is
    // logged, with no state change and no command.
    for (const std::size_t keys : {3u, 18u}) {
        timeline.lines.clear();
        for (std::size_t key = 0; key < keys; ++key) SetMacro(2, key, 1360);
        EXPECT_EQ(store.StoreProfile(1), StoreResult::TooLarge);
        EXPECT_THAT(timeline.lines, ElementsAre("progress 0 of 1")) << keys << " keys";
    }
}

// The plug-in saves a larger image while the store runs: the mode whose data
// no longer fits is announced empty, never with data that does not follow.
TEST_F(ProfileStoreTest, AModeThatGrowsPastOneCommandMeanwhileIsAnnouncedEmpty)
{
    // Mode 0's key directory is sent twice: the second time as the empty directory, the first
    // block after it. No mode 0 macro data follows, and the result is TooLarge.
    timeline.growAfterReads = 2;  // the check and the first key directory see no key
    for (std::size_t key = 0; key < 3; ++key) SetMacro(0, key, 1360);
    EXPECT_EQ(store.StoreProfile(1), StoreResult::TooLarge);
    EXPECT_EQ(timeline.lines[2], "cmd 16 v0 i1 n95 pause 50");
    EXPECT_EQ(timeline.lines[5], "cmd 16 v0 i1 n95 pause 50");
    const KeyDirectoryBlock empty = EmptyKeyDirectory();
    EXPECT_THAT(timeline.blocks[1], ElementsAreArray(empty));
    for (const std::string& line : timeline.lines) EXPECT_EQ(line.rfind("cmd 18 v0 i1", 0), std::string::npos) << line;
    EXPECT_EQ(timeline.lines.back(), "progress 0 of 1");
}

TEST_F(ProfileStoreTest, LargestBlockThatFitsIsSent)
{
    SetMacro(0, 0, 1360);
    // Two full records of 4086 bytes, plus 5 events (15 + 6 = 21) and a one-byte single key, give
    // 8194 bytes, which go out in a single command.
    SetMacro(0, 1, 1360);  // 8172 bytes
    SetMacro(0, 2, 5);     // + 21 = 8193
    timeline.image->Records[0][3].ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::SingleKey);
    store.StoreProfile(1);  // + 1 = 8194
    EXPECT_EQ(timeline.lines[5].rfind("cmd 18 v0 i1 n8194 ", 0), 0u) << timeline.lines[5];
}

TEST_F(ProfileStoreTest, UnopenableSettingsSkipBlocksButReportsProgress)
{
    // Failed reads skip every directory and data command, yet all ten progress steps are still
    // reported.
    timeline.keyOpens = false;
    store.StoreProfile(1);
    std::vector<std::string> progress;
    int blocks = 0;
    for (const std::string& line : timeline.lines) {
        if (line.rfind("progress", 0) == 0) progress.push_back(line);
        if (line.rfind("cmd 16", 0) == 0 || line.rfind("cmd 18", 0) == 0 || line.rfind("cmd 22", 0) == 0) ++blocks;
    }
    EXPECT_EQ(blocks, 0);
    EXPECT_THAT(progress, ElementsAre("progress 10 of 1", "progress 20 of 1", "progress 30 of 1", "progress 40 of 1",
                                      "progress 50 of 1", "progress 60 of 1", "progress 70 of 1", "progress 80 of 1",
                                      "progress 90 of 1", "progress 100 of 1"));
}

TEST_F(ProfileStoreTest, ProfileOutsideDirectoryStoresNothing)
{
    // Valid profiles run from 0 to ProfileCount − 1, so 2 is already outside.
    for (const std::int32_t profile : {-1, 2, 100, 1 << 30}) {
        EXPECT_EQ(store.StoreProfile(profile), StoreResult::NoSuchProfile) << profile;
    }
    timeline.directory->ProfileCount = 5000;  // a corrupt count still stays inside the entries
    EXPECT_EQ(store.StoreProfile(100), StoreResult::NoSuchProfile);
    // Rejected profiles log nothing at all.
    EXPECT_TRUE(timeline.lines.empty());
}

}  // namespace
}  // namespace q72
