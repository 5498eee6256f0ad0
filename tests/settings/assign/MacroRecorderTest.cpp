/*
 * Checks MacroRecorder, which appends recorded key messages, functions and delays to a record's
 * event list. RecordKey takes a key code, a flags word with a release bit and a millisecond tick.
 * It skips messages that cannot be an event, drops presses of keys it still holds, and puts a
 * delay before every event after the first, chosen by the record's DelayType. Between calls the
 * recorder keeps the last event time, the last raw message and the held keys, and Start clears all
 * three, so each recording begins with Start. Random delays come from the source function given to
 * the constructor; the fixture's source hands out queued draws and then fails.
 */
#include "settings/assign/MacroRecorder.h"

#include "common/RecordingRules.h"
#include "platform/Random.h"
#include "tests/settings/assign/MacroEvents.h"
#include "tests/settings/frame/TestInstall.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace q72 {
namespace {

using namespace test;

constexpr std::uint64_t Pressed = 0;
// Only the release bit of the flags word is set in these tests; 0 means a press.
constexpr std::uint64_t Released = HookReleaseFlag;

// The data files are read when DataFiles opens them, so they are written first.
struct NamesInstall : TestInstall {
    NamesInstall() { WriteXml("String.xml", "STRINGS", "<FUNCTIONS><Cut>Cut</Cut></FUNCTIONS>"); }
};

class MacroRecorderTest : public ::testing::Test {
protected:
    // Starting in the constructor means every test begins with no held keys and no previous
    // message time.
    MacroRecorderTest() { recorder_.Start(); }

    // A key message at `tick`; the outcome.
    RecordOutcome Key(std::uint64_t code, std::uint64_t flags, std::uint32_t tick)
    {
        return recorder_.RecordKey(record_, code, flags, tick, names_).Outcome;
    }

    NamesInstall install_;
    DataFiles files_ = install_.Open();
    std::unique_ptr<platform::KeyboardLayout> layout_ = platform::CreateUsKeyboardLayout();
    EventNames names_{files_, *layout_, u"s"};
    // The recorder's random source takes draws_ from the front. Once the queue is empty it returns
    // nullopt, which the recorder treats as a failed draw.
    std::deque<std::uint32_t> draws_;
    MacroRecorder recorder_{[this]() -> std::optional<std::uint32_t> {
        if (draws_.empty()) return std::nullopt;
        const std::uint32_t draw = draws_.front();
        draws_.pop_front();
        return draw;
    }};
    // With RecordedDelay, each delay is the measured time between two messages.
    KeyRecord record_ = MacroOf({}, DelayType::RecordedDelay);
};

TEST_F(MacroRecorderTest, RecordedDelaysAreTheTimeBetweenMessagesAndNeverBeforeTheFirst)
{
    // The ticks give these delays: 1000 to 1200 stores Delay(200), 1200 to 1219 stores Delay(19),
    // equal ticks store no delay, and 70000 ms is held to 65535.
    EXPECT_EQ(Key(0x41, Pressed, 1000), RecordOutcome::Appended);
    EXPECT_EQ(Key(0x41, Released, 1200), RecordOutcome::Appended);
    EXPECT_EQ(Key(0x42, Pressed, 1219), RecordOutcome::Appended);          // 19 ms is stored; playback skips it
    EXPECT_EQ(Key(0x42, Released, 1219), RecordOutcome::Appended);         // no time passed: no delay
    EXPECT_EQ(Key(0x43, Pressed, 1219 + 70000), RecordOutcome::Appended);  // held to the longest delay
    EXPECT_EQ(EventsOf(record_), (std::vector<MacroEvent>{Press(0x41), Delay(200), Release(0x41), Delay(19),
                                                          Press(0x42), Release(0x42), Delay(65535), Press(0x43)}));
    EXPECT_EQ(recorder_.LastEventTime(), 1219u + 70000u);
    EXPECT_EQ(recorder_.LastRawEvent(), (RawKeyEvent{0x43, Pressed}));
}

TEST_F(MacroRecorderTest, TheTimeIsMeasuredAcrossTheTickCountWrapping)
{
    // The difference is taken modulo 2^32, so 0x10 minus 0xFFFFFFF0 is 0x20, which is 32 ms and
    // not a huge value.
    Key(0x41, Pressed, 0xFFFFFFF0u);
    Key(0x41, Released, 0x10);
    EXPECT_EQ(record_.MacroInfo[1], Delay(0x20));
}

TEST_F(MacroRecorderTest, AutoRepeatAndSecondPressesOfAHeldKeyAreNotRecorded)
{
    const struct {
        std::uint64_t code, flags;
        RecordOutcome outcome;
    } messages[] = {
        {0x41, Pressed, RecordOutcome::Appended},
        {0x41, Pressed, RecordOutcome::Ignored},  // the key's auto-repeat
        {0xA2, Pressed, RecordOutcome::Appended},
        {0x41, Pressed, RecordOutcome::Ignored},  // A is still held
        {0x41, Released, RecordOutcome::Appended},
        {0x41, Pressed, RecordOutcome::Appended},   // pressed again after its release
        {0x5A, Released, RecordOutcome::Appended},  // pressed before the recording: its release counts
    };
    // Each message comes 10 ms after the one before, so every appended event after the first is
    // preceded by a delay.
    std::uint32_t tick = 0;
    for (const auto& m : messages) EXPECT_EQ(Key(m.code, m.flags, tick += 10), m.outcome) << m.code;
    // Held keys keep the order in which they were pressed. A was released and then pressed again,
    // so it now comes after 0xA2.
    EXPECT_EQ(recorder_.HeldKeys(), (std::vector<std::uint32_t>{0xA2, 0x41}));
    recorder_.Start();
    EXPECT_TRUE(recorder_.HeldKeys().empty());
    EXPECT_EQ(Key(0x5A, Released, tick), RecordOutcome::Appended);  // the last message is forgotten too
}

TEST_F(MacroRecorderTest, MessagesThatCannotBeAnEventOrHaveNoNameAreIgnored)
{
    // 0 and 0xFF are the end and delay codes, and 0x141 does not fit the one-byte code field.
    for (const std::uint64_t code : {0x00ull, 0xFFull, 0x141ull, 0xC2ull /* Copy: no text */})
        EXPECT_EQ(Key(code, Pressed, 5), RecordOutcome::Ignored) << code;
    // 0xC1 has a text, "Cut", in String.xml, so it is stored as its own code.
    EXPECT_EQ(Key(0xC1, Pressed, 5), RecordOutcome::Appended);  // a key code that names a function: stored as given
    EXPECT_EQ(EventCount(record_), 1u);
}

TEST_F(MacroRecorderTest, EachDelayTypeChoosesItsDelays)
{
    // The lambda starts a fresh record and recording, then presses A, releases it and presses B 30
    // ms apart. The DelayType decides whether that measured 30 ms plays any part.
    const auto recordAB = [this](DelayType type, std::uint16_t defaultDelay, std::uint16_t randomBound) {
        record_ = MacroOf({}, type);
        record_.DefaultDelayTime = defaultDelay;
        record_.RandomDelayTime = randomBound;
        recorder_.Start();
        Key(0x41, Pressed, 100);
        Key(0x41, Released, 130);
        Key(0x42, Pressed, 160);
        return EventsOf(record_);
    };
    using Events = std::vector<MacroEvent>;
    EXPECT_EQ(recordAB(DelayType::NoDelay, 50, 100), (Events{Press(0x41), Release(0x41), Press(0x42)}));
    EXPECT_EQ(recordAB(DelayType::DefaultDelay, 50, 100),
              (Events{Press(0x41), Delay(50), Release(0x41), Delay(50), Press(0x42)}));
    // A default delay of 0 adds no delay events at all, rather than 0 ms delays.
    EXPECT_EQ(recordAB(DelayType::DefaultDelay, 0, 100), (Events{Press(0x41), Release(0x41), Press(0x42)}));
    // With a bound of 100, the lowest draw gives a 2 ms delay and the highest gives 101 ms.
    draws_ = {0, 0xFFFFFFFFu};
    EXPECT_EQ(recordAB(DelayType::RandomDelay, 50, 100),
              (Events{Press(0x41), Delay(2), Release(0x41), Delay(101), Press(0x42)}));
    // A random bound of 0 also adds no delays.
    EXPECT_EQ(recordAB(DelayType::RandomDelay, 50, 0), (Events{Press(0x41), Release(0x41), Press(0x42)}));
    // A failing random source gives a 0 ms delay, as the device host's recorder stores it.
    EXPECT_EQ(recordAB(DelayType::RandomDelay, 50, 100),
              (Events{Press(0x41), Delay(0), Release(0x41), Delay(0), Press(0x42)}));
    // A delay type outside the named values adds no delays.
    EXPECT_EQ(recordAB(static_cast<DelayType>(7), 50, 100), (Events{Press(0x41), Release(0x41), Press(0x42)}));
}

TEST_F(MacroRecorderTest, RandomDelaysFromTheSystemSourceStayWithinTheirBounds)
{
    MacroRecorder recorder([] { return platform::CryptographicRandom32(); });
    record_ = MacroOf({}, DelayType::RandomDelay);
    record_.RandomDelayTime = 100;
    // Even values of i are presses and odd ones are releases, at ticks 0 to 599. No message is
    // dropped as a repeat, so 600 events come with 599 delays.
    for (std::uint32_t i = 0; i < 600; ++i) recorder.RecordKey(record_, 0x41, (i % 2) * Released, i, names_);
    std::size_t delays = 0;
    for (const MacroEvent& event : EventsOf(record_)) {
        if (event.Code != DelayEventCode) continue;
        ++delays;
        EXPECT_GE(event.Value, 2);
        EXPECT_LE(event.Value, 101);
    }
    EXPECT_EQ(delays, 599u);
}

TEST_F(MacroRecorderTest, TheListEndsAt1360WithRoomForADelayAndAKey)
{
    // fill puts presses of A into the first count slots, leaving the slot after them as the end
    // marker.
    const auto fill = [](KeyRecord& record, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) record.MacroInfo[i] = Press(0x41);
    };
    const struct {
        DelayType type;
        std::size_t before;
        RecordOutcome outcome;
        std::size_t after;
    } cases[] = {
        {DelayType::NoDelay, 1359, RecordOutcome::Appended, 1360},
        {DelayType::NoDelay, 1360, RecordOutcome::LimitReached, 1360},
        {DelayType::DefaultDelay, 1358, RecordOutcome::Appended, 1360},
        {DelayType::DefaultDelay, 1359, RecordOutcome::LimitReached, 1359},
        {DelayType::RecordedDelay, 1359, RecordOutcome::LimitReached, 1359},
    };
    for (const auto& c : cases) {
        record_ = MacroOf({}, c.type);
        fill(record_, c.before);
        recorder_.Start();
        // A release of a key that was never pressed during the recording is still appended.
        EXPECT_EQ(Key(0x42, Released, 500), c.outcome) << c.before;
        EXPECT_EQ(EventCount(record_), c.after) << c.before;
    }
}

TEST_F(MacroRecorderTest, FunctionsAreAppendedWithoutADelayAndRestartTheClock)
{
    Key(0x41, Pressed, 100);
    // The function comes 200 ms after the press yet gets no delay, and its tick becomes the new
    // start point, so the release 50 ms later gets Delay(50).
    const RecordStep step = recorder_.AppendFunction(record_, 0xC1, 300);
    EXPECT_EQ(step.Outcome, RecordOutcome::Appended);
    EXPECT_FALSE(step.Delay);
    Key(0x41, Released, 350);  // measured from the function
    // Codes with no function text, and codes too large for one byte, are ignored.
    EXPECT_EQ(recorder_.AppendFunction(record_, 0x41, 400).Outcome, RecordOutcome::Ignored);
    EXPECT_EQ(recorder_.AppendFunction(record_, 0x1C1, 400).Outcome, RecordOutcome::Ignored);
    EXPECT_EQ(EventsOf(record_), (std::vector<MacroEvent>{Press(0x41), {0xC1, 0, 0}, Delay(50), Release(0x41)}));

    KeyRecord full = MacroOf({});
    for (auto& event : full.MacroInfo) event = Press(0x41);
    EXPECT_EQ(recorder_.AppendFunction(full, 0xC1, 500).Outcome, RecordOutcome::LimitReached);
}

TEST_F(MacroRecorderTest, AddedDelaysFollowAnEventAndAreClamped)
{
    // AppendDelay is static and works on the record alone: a delay needs an event before it and a
    // non-zero length.
    EXPECT_EQ(MacroRecorder::AppendDelay(record_, 50).Outcome, RecordOutcome::Ignored);  // nothing to follow yet
    Key(0x41, Pressed, 100);
    EXPECT_EQ(MacroRecorder::AppendDelay(record_, 0).Outcome, RecordOutcome::Ignored);
    // The 70000 ms asked for is clamped, and the step reports the event that was actually stored.
    const RecordStep step = MacroRecorder::AppendDelay(record_, 70000);
    EXPECT_EQ(step.Outcome, RecordOutcome::Appended);
    EXPECT_EQ(step.Event, std::optional<MacroEvent>(Delay(65535)));
    EXPECT_EQ(EventsOf(record_), (std::vector<MacroEvent>{Press(0x41), Delay(65535)}));

    KeyRecord full = MacroOf({});
    for (auto& event : full.MacroInfo) event = Press(0x41);
    EXPECT_EQ(MacroRecorder::AppendDelay(full, 50).Outcome, RecordOutcome::LimitReached);
}

}  // namespace
}  // namespace q72
