/*
 * Drives the on-the-fly macro recorder through a fake host and a test clock. A session runs in
 * this order: StartRecording arms it, TakeTargetKey picks the key, RecordHookEvent adds key events
 * with delays chosen by that key's delay type, and StopRecording saves through the host and
 * restores the starting mode. The fake host keeps every call it receives, and the fixture feeds
 * random draws from a queue, so delays and saves can be checked exactly.
 */
#include "host/OnTheFlyRecorder.h"

#include <deque>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/ProfileImage.h"
#include "platform/test/TestClock.h"

namespace q72 {
namespace {

using ::testing::ElementsAre;

// Serves records from a default image. It logs device states and mode restores and counts stored
// and saved recordings; a save writes the events into the image as a macro.
class FakeRecorderHost final : public RecorderHost {
public:
    FakeRecorderHost() : image(std::make_unique<ProfileImage>()) { CreateDefaultImage(*image); }

    std::int32_t CurrentMode() const override { return currentMode; }
    KeyRecord Record(std::int32_t mode, std::int32_t key) const override { return image->Records[mode][key]; }
    void SetDeviceState(DeviceState state) override { states.push_back(state); }
    // The recorder calls this once per accepted hook event; it keeps only the last key, mode and
    // event count.
    void StoreRecording(RecordedEvents, std::int32_t key, std::int32_t mode, std::int32_t count) override
    {
        ++storedRecordings;
        lastStored = {key, mode, count};
    }
    void SaveRecordedMacro(std::int32_t mode, std::int32_t key, RecordedEvents events) override
    {
        KeyRecord& record = image->Records[mode][key];
        record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::Macro);
        // Copies exactly the events passed in, with no zero event added.
        std::copy(events.begin(), events.end(), record.MacroInfo);
        ++saved;
    }
    void RestoreMode(std::int32_t mode) override
    {
        currentMode = mode;
        restoredModes.push_back(mode);
    }
    bool HostApplicationOpen() const override { return hostApplicationOpen; }
    void StopAllPlayback() override { ++stopAll; }

    std::unique_ptr<ProfileImage> image;
    std::int32_t currentMode = 0;
    std::vector<DeviceState> states;
    int storedRecordings = 0;
    std::array<std::int32_t, 3> lastStored{};
    int saved = 0;
    std::vector<std::int32_t> restoredModes;
    bool hostApplicationOpen = false;
    int stopAll = 0;
};

class OnTheFlyRecorderTest : public ::testing::Test {
protected:
    OnTheFlyRecorderTest()
        : recorder(host, clock, [this]() -> std::optional<std::uint32_t> {
              if (draws.empty()) return std::nullopt;
              const std::uint32_t draw = draws.front();
              draws.pop_front();
              return draw;
          })
    {}

    KeyRecord& Target(std::int32_t mode, std::int32_t key) { return host.image->Records[mode][key]; }

    // Start, choose the key and type: press at each time, release 10 ms later.
    void Press(std::uint64_t key)
    {
        // Flags 0 is a press and 0x80 a release; recorded values are 1 and 0.
        recorder.RecordHookEvent(key, 0);
        clock.Advance(std::chrono::milliseconds(10));
        recorder.RecordHookEvent(key, 0x80);
    }

    std::vector<std::pair<int, int>> Events() const
    {
        std::vector<std::pair<int, int>> events;
        // Reads only the first RecordCount entries of the recorder's buffer, as code and value
        // pairs.
        for (std::int32_t i = 0; i < recorder.RecordCount(); ++i) {
            events.emplace_back(recorder.RecordBuffer()[i].Code, recorder.RecordBuffer()[i].Value);
        }
        return events;
    }

    FakeRecorderHost host;
    platform::TestClock clock{1000};
    std::deque<std::uint32_t> draws;
    OnTheFlyRecorder recorder;
};

TEST_F(OnTheFlyRecorderTest, DefaultDelayAlternatesWithKeys)
{
    Target(1, 4).DelayType = static_cast<std::uint8_t>(DelayType::DefaultDelay);
    Target(1, 4).DefaultDelayTime = 50;
    host.currentMode = 1;
    recorder.StartRecording();
    EXPECT_TRUE(recorder.TakeTargetKey(4));
    Press('A');
    Press('B');
    // The default delay of 50 goes between every two key events but not after the last: 4 keys and
    // 3 delays give 7 events.
    EXPECT_THAT(Events(), ElementsAre(std::pair{'A', 1}, std::pair{0xFF, 50}, std::pair{'A', 0}, std::pair{0xFF, 50},
                                      std::pair{'B', 1}, std::pair{0xFF, 50}, std::pair{'B', 0}));
    EXPECT_EQ(host.storedRecordings, 4);
    // The last store carries key 4, mode 1 and the 7 events so far; four stores means one per
    // accepted hook event.
    EXPECT_EQ(host.lastStored, (std::array<std::int32_t, 3>{4, 1, 7}));
}

TEST_F(OnTheFlyRecorderTest, RecordedDelayMeasuresTimeAndCapsIt)
{
    Target(0, 0).DelayType = static_cast<std::uint8_t>(DelayType::RecordedDelay);
    recorder.StartRecording();
    recorder.TakeTargetKey(0);
    recorder.RecordHookEvent('A', 0);
    recorder.RecordHookEvent('A', 0x80);  // at the same tick: no delay
    clock.Advance(std::chrono::milliseconds(70000));
    recorder.RecordHookEvent('B', 0);
    clock.Advance(std::chrono::milliseconds(123));
    recorder.RecordHookEvent('B', 0x80);
    // Delays are measured from the previous event. No gap adds no delay, 70000 ms is capped at the
    // 16-bit 65535, and 123 ms is kept exactly.
    EXPECT_THAT(Events(), ElementsAre(std::pair{'A', 1}, std::pair{'A', 0}, std::pair{0xFF, 65535}, std::pair{'B', 1},
                                      std::pair{0xFF, 123}, std::pair{'B', 0}));
}

TEST_F(OnTheFlyRecorderTest, RandomAndNoDelay)
{
    Target(0, 0).DelayType = static_cast<std::uint8_t>(DelayType::RandomDelay);
    Target(0, 0).RandomDelayTime = 1000;
    // The first draw, 0, gives the smallest delay, 2; the second, the largest value, gives 1001
    // for a RandomDelayTime of 1000.
    draws = {0, 0xFFFFFFFFu};
    recorder.StartRecording();
    recorder.TakeTargetKey(0);
    Press('A');
    recorder.RecordHookEvent('C', 0);
    // Nothing follows 'C', so no delay is drawn after it.
    EXPECT_THAT(Events(), ElementsAre(std::pair{'A', 1}, std::pair{0xFF, 2}, std::pair{'A', 0}, std::pair{0xFF, 1001},
                                      std::pair{'C', 1}));

    recorder.StopRecording();
    Target(0, 1).DelayType = static_cast<std::uint8_t>(DelayType::NoDelay);
    recorder.StartRecording();
    recorder.TakeTargetKey(1);
    Press('A');
    // A new session starts an empty buffer, and the no-delay type adds no delays.
    EXPECT_THAT(Events(), ElementsAre(std::pair{'A', 1}, std::pair{'A', 0}));
}

TEST_F(OnTheFlyRecorderTest, DrawRandomDelayBounds)
{
    const CryptoRandom high = [] { return std::optional<std::uint32_t>(0xFFFFFFFFu); };
    const CryptoRandom low = [] { return std::optional<std::uint32_t>(0); };
    const CryptoRandom failing = [] { return std::optional<std::uint32_t>(); };
    // With the largest draw, delays range from 2 up to the maximum plus 1; a maximum of 1 still
    // gives 2, and a failed draw gives 0.
    EXPECT_EQ(DrawRandomDelay(1000, high), 1001u);
    EXPECT_EQ(DrawRandomDelay(1000, low), 2u);
    EXPECT_EQ(DrawRandomDelay(1, high), 2u);
    EXPECT_EQ(DrawRandomDelay(1000, failing), 0u);
}

TEST_F(OnTheFlyRecorderTest, HeldKeyIsRecordedOnce)
{
    Target(0, 2).DelayType = static_cast<std::uint8_t>(DelayType::NoDelay);
    recorder.StartRecording();
    recorder.TakeTargetKey(2);
    EXPECT_TRUE(recorder.RecordHookEvent('A', 0));
    // Repeats while the key is held are refused until its release.
    EXPECT_FALSE(recorder.RecordHookEvent('A', 0));
    EXPECT_FALSE(recorder.RecordHookEvent('A', 0));
    EXPECT_TRUE(recorder.RecordHookEvent('A', 0x80));
    EXPECT_EQ(recorder.RecordCount(), 2);
}

TEST_F(OnTheFlyRecorderTest, StopsAcceptingAtTheLimit)
{
    struct Case {
        DelayType delayType;
        std::int32_t limit;
    };
    for (const Case c :
         {Case{DelayType::NoDelay, 1360}, Case{DelayType::DefaultDelay, 1359}, Case{DelayType::RecordedDelay, 1359}}) {
        Target(0, 3).DelayType = static_cast<std::uint8_t>(c.delayType);
        recorder.StartRecording();
        recorder.TakeTargetKey(3);
        for (int i = 0; i < 2000; ++i) {
            clock.Advance(std::chrono::milliseconds(1));
            recorder.RecordHookEvent('A', i % 2 == 0 ? 0 : 0x80);
        }
        EXPECT_LE(recorder.RecordCount(), 1360);
        if (c.delayType == DelayType::NoDelay) {
            EXPECT_EQ(recorder.RecordCount(), 1360);
        } else {
            // Key and delay pairs stop once 1359 events are reached.
            EXPECT_EQ(recorder.RecordCount(), 1359);
        }
        const int stored = host.storedRecordings;
        // Once full, a new key is refused and is not passed to the host for storing.
        EXPECT_FALSE(recorder.RecordHookEvent('B', 0));
        EXPECT_EQ(host.storedRecordings, stored);
        recorder.StopRecording();
    }
}

TEST_F(OnTheFlyRecorderTest, KeyBeforeTargetCancels)
{
    recorder.StartRecording();
    // A key before any target key cancels the session: nothing is saved, and RecordingEnds is
    // reported twice.
    EXPECT_FALSE(recorder.RecordHookEvent('A', 0));
    EXPECT_FALSE(recorder.RecordingArmed());
    EXPECT_EQ(host.saved, 0);
    EXPECT_THAT(host.states,
                ElementsAre(DeviceState::RecordingStarts, DeviceState::RecordingEnds, DeviceState::RecordingEnds));
}

TEST_F(OnTheFlyRecorderTest, RecordKeyTwiceWithoutTargetRestoresNothing)
{
    host.currentMode = 2;
    recorder.StartRecording();
    // Stopping before a target key saves nothing and restores no mode.
    recorder.StopRecording();
    EXPECT_TRUE(host.restoredModes.empty());
    EXPECT_EQ(host.saved, 0);
    EXPECT_THAT(host.states,
                ElementsAre(DeviceState::RecordingStarts, DeviceState::RecordingEnds, DeviceState::RecordingEnds));
}

TEST_F(OnTheFlyRecorderTest, StopSavesIntoRecordModeAndRestoresStartMode)
{
    host.currentMode = 0;
    recorder.StartRecording();
    // Until the first event, a mode change moves the recording to the new mode. After it, the
    // record mode stays 2.
    host.currentMode = 2;  // a mode key before the first event moves the recording along
    recorder.FollowMode();
    recorder.TakeTargetKey(7);
    Press('Q');
    host.currentMode = 1;
    recorder.FollowMode();  // after the first event it stays
    EXPECT_EQ(recorder.RecordMode(), 2);
    recorder.StopRecording();
    EXPECT_EQ(host.saved, 1);
    EXPECT_EQ(Target(2, 7).ButtonFunction, static_cast<std::uint8_t>(ButtonFunction::Macro));
    EXPECT_EQ(Target(2, 7).MacroInfo[0].Code, 'Q');
    // The save goes into mode 2, the mode that was restored is 0 where the session started, and
    // the target key is reset to -1.
    EXPECT_THAT(host.restoredModes, ElementsAre(0));
    EXPECT_EQ(recorder.RecordTargetKey(), -1);
}

TEST_F(OnTheFlyRecorderTest, EmptyRecordingSavesNothingButRestoresMode)
{
    host.currentMode = 1;
    recorder.StartRecording();
    recorder.TakeTargetKey(0);
    host.currentMode = 0;
    recorder.StopRecording();
    EXPECT_EQ(host.saved, 0);
    // With no events nothing is saved, but the starting mode 1 is still restored.
    EXPECT_THAT(host.restoredModes, ElementsAre(1));
}

TEST_F(OnTheFlyRecorderTest, TargetOnlyOnceAndOnlyAGKey)
{
    EXPECT_FALSE(recorder.TakeTargetKey(3));  // not armed
    recorder.StartRecording();
    // Only keys 0 to 17 are accepted, only while armed, and only the first choice counts.
    EXPECT_FALSE(recorder.TakeTargetKey(18));
    EXPECT_FALSE(recorder.TakeTargetKey(-1));
    EXPECT_TRUE(recorder.TakeTargetKey(17));
    EXPECT_FALSE(recorder.TakeTargetKey(3));
    EXPECT_EQ(recorder.RecordTargetKey(), 17);
}

TEST_F(OnTheFlyRecorderTest, HostApplicationRecordsItselfAndCancelKeyStopsAll)
{
    recorder.StartRecording();
    recorder.TakeTargetKey(0);
    host.hostApplicationOpen = true;
    // While the host application is open, events are not recorded. A release of 0x03 is the one
    // that stops all playback, and only once.
    EXPECT_FALSE(recorder.RecordHookEvent('A', 0));
    EXPECT_FALSE(recorder.RecordHookEvent(0x03, 0x80));
    EXPECT_EQ(host.stopAll, 1);
    EXPECT_EQ(recorder.RecordCount(), 0);
    host.hostApplicationOpen = false;
    EXPECT_TRUE(recorder.RecordHookEvent(0x03, 0));  // a press of cancel is a key like any other
    EXPECT_EQ(host.stopAll, 1);
}

TEST_F(OnTheFlyRecorderTest, CodesThatAreNoKeysAreRefused)
{
    recorder.StartRecording();
    recorder.TakeTargetKey(0);
    // Codes 0, 0xFF and 0x141 are refused as no keys.
    for (const std::uint64_t key : {0ull, 0xFFull, 0x141ull}) EXPECT_FALSE(recorder.RecordHookEvent(key, 0)) << key;
    EXPECT_EQ(recorder.RecordCount(), 0);
}

}  // namespace
}  // namespace q72
