/*
 * Drives the action engine with a test clock, a key injector that stamps each key with that
 * clock's time, recording peers and a recording desktop, and checks what a G-key press plays. Each
 * test writes key records into the shared host state and presses and releases keys as jobs on a
 * separate window thread. It then moves the clock forward and compares the injected keys and the
 * KeyPlaying messages with their expected times. One test checks Timeline on its own, against a
 * clock whose sleeps all wake late.
 */
#include "HostTestSupport.h"

#include "common/MessageCatalogue.h"
#include "host/ActionEngine.h"
#include "host/PlaybackThread.h"
#include "platform/KeyboardLayout.h"
#include "platform/test/RecordingKeyInjector.h"
#include "platform/test/TestClock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace q72 {
namespace {

using namespace std::chrono_literals;
using test::Basic;
using test::Delay;
using test::Down;
using test::Up;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr std::uint8_t A = 0x41, B = 0x42, C = 0x43;

class ActionEngineTest : public ::testing::Test {
protected:
    // Waits until two threads are waiting on the test clock, so a test's first press finds them
    // already idle.
    void SetUp() override { ASSERT_TRUE(test::WaitForWaitingThreads(clock, 2)); }
    ~ActionEngineTest() override
    {
        // Lets every loop see its end and the threads finish before they are joined.
        engine.StopPlayback();
        for (auto& flag : state->ToggleFlags) flag = 0;
        for (auto& flag : state->HeldFlags) flag = 0;
        clock.Advance(600s);
    }

    void Set(int mode, const KeyRecord& record)
    {
        // Holds the image lock while writing, since a running loop may read the same record at the
        // same time.
        auto lock = state->LockImage();
        state->Image.Records[mode][record.ButtonID] = record;
    }
    void Set(const KeyRecord& record) { Set(0, record); }

    void OnWindowThread(std::function<void()> job)
    {
        window.Run(std::move(job));
        // Returns only after the job ran and the test clock is idle again, so a check right after
        // it sees the job's effects.
        ASSERT_TRUE(clock.WaitUntilIdle());
    }
    void Press(std::size_t key)
    {
        OnWindowThread([this, key] {
            // The held flag is set before Dispatch, so the engine already sees the key as held
            // when it starts, as with a real press.
            state->HeldFlags[key] = 1;
            engine.Dispatch(key);
        });
    }
    void Release(std::size_t key)
    {
        OnWindowThread([this, key] { engine.Release(key); });
    }

    // "<ms> <vk> down|up" per injected key.
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> lines;
        for (const auto& recorded : injector.Keys()) {
            char line[48];
            // Renders each key as its time in milliseconds, its two-digit hex virtual key and its
            // direction, e.g. "100 41 up".
            std::snprintf(line, sizeof line, "%lld %02X %s", static_cast<long long>(recorded.at.count()),
                          recorded.key.virtualKey, recorded.key.action == platform::KeyAction::Press ? "down" : "up");
            lines.emplace_back(line);
        }
        return lines;
    }
    std::vector<test::PeerMessage> Playing() const
    {
        std::vector<test::PeerMessage> playing;
        for (const auto& message : peers.Messages()) {
            if (message.message == message::KeyPlaying) playing.push_back(message);
        }
        return playing;
    }
    static test::PeerMessage PlayingAt(std::chrono::milliseconds at, std::uint64_t key, bool start)
    {
        return {at, "host", message::KeyPlaying, key, start ? 1 : 0};
    }

    // Members are built in this order on purpose: the engine holds references to the state,
    // outputs, clock, peers and desktop declared above it, and the playback thread holds one to
    // the engine.
    platform::TestClock clock;
    platform::ScopedClock useClock{clock};
    std::unique_ptr<HostState> state = std::make_unique<HostState>();
    platform::RecordingKeyInjector injector{[this] { return std::chrono::milliseconds(clock.Now()); }};
    std::unique_ptr<platform::KeyboardLayout> layout = platform::CreateUsKeyboardLayout();
    KeyOutput keys{injector, *layout};
    test::RecordingPeers peers{clock};
    test::RecordingDesktop desktop;
    ActionEngine engine{*state, {keys, clock, peers, desktop}};
    PlaybackThread playback{*state, engine};
    test::JobThread window;
};

TEST_F(ActionEngineTest, PlayOnceRunsOnTheWindowThreadWithDelaysAndTheFixedPause)
{
    // The keys come out at 0, 100, 100 and 120: the 19 ms delay adds no wait, while the 100 and 20
    // ms ones do. The end is told at 150, the last key's 120 plus the fixed pause of 30.
    Set(test::MacroRecord(0, LoopType::PlayOnce, {Down(A), Delay(100), Up(A), Delay(19), Down(B), Delay(20), Up(B)},
                          /*fixDelay=*/30));
    Press(0);
    clock.Advance(1s);
    EXPECT_THAT(Keys(), ElementsAre("0 41 down", "100 41 up", "100 42 down", "120 42 up"));
    EXPECT_THAT(Playing(), ElementsAre(PlayingAt(0ms, 0, true), PlayingAt(150ms, 0, false)));
}

TEST_F(ActionEngineTest, KeyEventsOtherThanOneAreReleasesAndTheListEndsAtCodeZero)
{
    // The third field picks the action: {A,0,2} and {B,0,0} both release, and the event with code
    // 0 ends the list, so the last Down(C) never plays.
    Set(test::MacroRecord(0, LoopType::PlayOnce, {Down(A), {A, 0, 2}, {B, 0, 0}, {0, 0, 1}, Down(C)}));
    Press(0);
    clock.Advance(1s);
    EXPECT_THAT(Keys(), ElementsAre("0 41 down", "0 41 up", "0 42 up"));
}

TEST_F(ActionEngineTest, BasicFunctionsStepFiftyMillisecondsAndLockThroughTheDesktop)
{
    Set(test::MacroRecord(0, LoopType::PlayOnce, {Basic(0xC2), Basic(0xC9), Basic(0xD1), Basic(0xD0), Down(A)}));
    Press(0);
    clock.Advance(1s);
    // A basic function's keys step 50 ms apart, so each set of four ends 150 ms after it began.
    // The two codes after them may produce only a desktop lock, with no keys and no time, before A
    // goes down at 300.
    EXPECT_THAT(Keys(), ElementsAre("0 11 down", "50 43 down", "100 43 up", "150 11 up",     // Copy
                                    "150 A4 down", "200 73 down", "250 73 up", "300 A4 up",  // Close_Window
                                    "300 41 down"));
    EXPECT_THAT(desktop.Actions(), ElementsAre("lock"));
}

TEST_F(ActionEngineTest, InjectedKeysCarryTheirScanCodes)
{
    Set(test::MacroRecord(0, LoopType::PlayOnce, {Down(0xA3), Up(0x25), Down(0x5B)}));
    Press(0);
    clock.Advance(1s);
    // Each recorded key carries the scan code and flag that the US layout gives its virtual key,
    // besides the key and its direction.
    const auto recorded = injector.Keys();
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_EQ(recorded[0].key, (platform::KeyInput{0xA3, 0x1D, true, platform::KeyAction::Press}));
    EXPECT_EQ(recorded[1].key, (platform::KeyInput{0x25, 0x4B, false, platform::KeyAction::Release}));
    EXPECT_EQ(recorded[2].key, (platform::KeyInput{0x5B, 0x5B, true, platform::KeyAction::Press}));
}

TEST_F(ActionEngineTest, CountedLoopRunsLoopNumberTimesFiftyMillisecondsApart)
{
    Set(test::MacroRecord(0, LoopType::PlayCount, {Down(A), Up(A)}, 0, 3));
    Press(0);
    clock.Advance(1s);
    // Runs start 50 ms apart, at 0, 50 and 100, and the end is told at 150, one pause after the
    // third run.
    EXPECT_THAT(Keys(), ElementsAre("0 41 down", "0 41 up", "50 41 down", "50 41 up", "100 41 down", "100 41 up"));
    EXPECT_THAT(Playing(), ElementsAre(PlayingAt(0ms, 0, true), PlayingAt(150ms, 0, false)));
}

TEST_F(ActionEngineTest, CountedLoopWithZeroRunsPlaysNothingButTellsStartAndEnd)
{
    Set(test::MacroRecord(0, LoopType::PlayCount, {Down(A), Up(A)}, 0, 0));
    Press(0);
    clock.Advance(1s);
    EXPECT_THAT(Keys(), IsEmpty());
    // With zero runs, the start and the end are both told at 0 and no key goes out.
    EXPECT_THAT(Playing(), ElementsAre(PlayingAt(0ms, 0, true), PlayingAt(0ms, 0, false)));
}

TEST_F(ActionEngineTest, StopMacroEndsACountedLoopAfterItsCurrentRun)
{
    Set(test::MacroRecord(0, LoopType::PlayCount, {Down(A), Delay(100), Up(A)}, 0, 10));
    Press(0);
    clock.Advance(120ms);
    engine.StopLoops();
    clock.Advance(1s);
    // The first run ends at 100 and the next would start at 150, so the stop at 120, during the
    // pause, leaves a single run.
    EXPECT_THAT(Keys(), ElementsAre("0 41 down", "100 41 up"));
}

TEST_F(ActionEngineTest, HeldLoopRepeatsUntilTheKeyIsReleased)
{
    Set(test::MacroRecord(0, LoopType::PlayWhileHeld, {Down(A), Up(A)}));
    Press(0);
    clock.Advance(120ms);
    Release(0);
    clock.Advance(1s);
    // Runs at 0, 50 and 100 begin while the key is held; the release at 120 prevents the run at
    // 150, which is when the end is told.
    EXPECT_THAT(Keys(), ElementsAre("0 41 down", "0 41 up", "50 41 down", "50 41 up", "100 41 down", "100 41 up"));
    EXPECT_THAT(Playing(), ElementsAre(PlayingAt(0ms, 0, true), PlayingAt(150ms, 0, false)));
}

TEST_F(ActionEngineTest, StopMacroEndsAHeldLoopAndClearsTheHeldFlag)
{
    Set(test::MacroRecord(0, LoopType::PlayWhileHeld, {Down(A), Up(A)}));
    Press(0);
    clock.Advance(70ms);
    engine.StopLoops();
    clock.Advance(1s);
    // The stop at 70 comes after the second run, so no run starts at 100, and the engine clears
    // the held flag itself.
    EXPECT_THAT(Keys(), ElementsAre("0 41 down", "0 41 up", "50 41 down", "50 41 up"));
    EXPECT_EQ(state->HeldFlags[0].load(), 0);
}

TEST_F(ActionEngineTest, PressingTheToggledKeyAgainStopsItAfterItsRunWithoutRestarting)
{
    Set(test::MacroRecord(0, LoopType::PlayToggle, {Down(A), Delay(30), Up(A)}));
    Press(0);
    clock.Advance(100ms);
    Press(0);
    clock.Advance(1s);
    // Each run lasts 30 ms and the next starts 50 ms after it ends: 0 to 30, then 80 to 110. The
    // second press at 100 lets that run finish, and the end is told at 160.
    EXPECT_THAT(Keys(), ElementsAre("0 41 down", "30 41 up", "80 41 down", "110 41 up"));
    EXPECT_THAT(Playing(), ElementsAre(PlayingAt(0ms, 0, true), PlayingAt(160ms, 0, false)));
}

TEST_F(ActionEngineTest, AnotherKeyEndsARunningToggleAndQueuesBehindIt)
{
    Set(test::MacroRecord(0, LoopType::PlayToggle, {Down(A), Delay(30), Up(A)}));
    Set(test::MacroRecord(1, LoopType::PlayCount, {Down(B), Up(B)}, 0, 1));
    Press(0);
    clock.Advance(100ms);
    Press(1);
    clock.Advance(1s);
    // The toggle's run from 80 to 110 finishes first; key 1 then plays at 160, after the same 50
    // ms pause.
    EXPECT_THAT(Keys(), ElementsAre("0 41 down", "30 41 up", "80 41 down", "110 41 up", "160 42 down", "160 42 up"));
    EXPECT_EQ(state->ToggleFlags[0].load(), 0);
}

TEST_F(ActionEngineTest, CancelKeyStopsHeldAndToggledLoopsAndTellsTheirEnd)
{
    Set(test::MacroRecord(0, LoopType::PlayToggle, {Down(A), Up(A)}));
    Press(0);
    clock.Advance(70ms);
    // StopAll runs on the window thread at 70; the loop's own end follows at 100, when its next
    // run would have started.
    OnWindowThread([this] { engine.StopAll(); });
    clock.Advance(1s);
    EXPECT_THAT(Keys(), ElementsAre("0 41 down", "0 41 up", "50 41 down", "50 41 up"));
    // The held flag of the pressed G-key and the toggle each report an end.
    EXPECT_THAT(Playing(), ElementsAre(PlayingAt(0ms, 0, true), PlayingAt(70ms, 0, false), PlayingAt(70ms, 0, false),
                                       PlayingAt(100ms, 0, false)));
}

TEST_F(ActionEngineTest, SingleKeyHeldBrieflyGivesOnePressAndOneRelease)
{
    Set(test::SingleKeyRecord(0, A));
    Press(0);
    clock.Advance(300ms);
    Release(0);
    clock.Advance(1s);
    // The single key stays down exactly as long as the G-key: down at the press, up at the release
    // 300 ms later.
    EXPECT_THAT(Keys(), ElementsAre("0 41 down", "300 41 up"));
}

TEST_F(ActionEngineTest, SingleKeyHeldLongRepeatsAfter400MsThenEvery40Ms)
{
    Set(test::SingleKeyRecord(0, A));
    Press(0);
    clock.Advance(500ms);
    Release(0);
    clock.Advance(1s);
    // Nothing repeats before 400 ms; after that another press goes out every 40 ms, at 400, 440
    // and 480, until the release at 500.
    EXPECT_THAT(Keys(), ElementsAre("0 41 down", "400 41 down", "440 41 down", "480 41 down", "500 41 up"));
    EXPECT_THAT(Playing(), ElementsAre(PlayingAt(0ms, 0, true), PlayingAt(500ms, 0, false)));
}

TEST_F(ActionEngineTest, RollingToAnotherSingleKeyReleasesTheFirstAndHoldsTheSecondAtOnce)
{
    Set(test::SingleKeyRecord(0, A));
    Set(test::SingleKeyRecord(1, B));
    Press(0);
    clock.Advance(100ms);
    Press(1);
    clock.Advance(450ms);
    Release(0);
    Release(1);
    clock.Advance(1s);
    // Pressing B at 100 releases A and presses B at the same time. B's repeat counts from its own
    // press, so it comes 400 ms later at 500 and again at 540. Releasing key 0 finds A already up
    // and sends nothing.
    EXPECT_THAT(Keys(),
                ElementsAre("0 41 down", "100 41 up", "100 42 down", "500 42 down", "540 42 down", "550 42 up"));
}

TEST_F(ActionEngineTest, QuickTapsOfASingleKeyEachLastAsLongAsTheGKeyIsDown)
{
    Set(test::SingleKeyRecord(0, A));
    Press(0);
    clock.Advance(30ms);
    Release(0);
    clock.Advance(10ms);
    Press(0);
    clock.Advance(30ms);
    Release(0);
    clock.Advance(1s);
    EXPECT_THAT(Keys(), ElementsAre("0 41 down", "30 41 up", "40 41 down", "70 41 up"));
}

// The release ends the single key its G-key started, also when the G-key
// means something else by then.
TEST_F(ActionEngineTest, ReleaseEndsTheSingleKeyAfterTheModeChanged)
{
    Set(0, test::SingleKeyRecord(0, A));
    Set(1, test::MacroRecord(0, LoopType::PlayOnce, {Down(B), Up(B)}));
    Press(0);
    clock.Advance(100ms);
    state->CurrentMode = 1;
    Release(0);
    clock.Advance(1s);
    // The release at 100 lifts A even though mode 1 now maps key 0 to a macro, and that macro
    // never plays.
    EXPECT_THAT(Keys(), ElementsAre("0 41 down", "100 41 up"));
}

TEST_F(ActionEngineTest, SingleKeysThatAreNoKeyCodeInjectNothing)
{
    // Keys and messages are never cleared between rounds, so each round's empty check also covers
    // every round before it.
    for (const std::uint8_t code : {EndOfListCode, DelayEventCode, std::uint8_t{0xC2}, std::uint8_t{0xC9}}) {
        Set(test::SingleKeyRecord(0, code));
        Press(0);
        clock.Advance(500ms);
        Release(0);
        clock.Advance(1s);
        EXPECT_THAT(Keys(), IsEmpty()) << "code " << int(code);
        EXPECT_THAT(Playing(), IsEmpty()) << "code " << int(code);
    }
}

TEST_F(ActionEngineTest, AStopWhileNothingLoopsLeavesTheNextLoopAlone)
{
    Set(test::MacroRecord(0, LoopType::PlayCount, {Down(A), Up(A)}, 0, 3));
    // A stop issued while no loop runs must not end the first run of a loop that starts later.
    engine.StopLoops();
    Press(0);
    clock.Advance(1s);
    EXPECT_THAT(Keys(), ElementsAre("0 41 down", "0 41 up", "50 41 down", "50 41 up", "100 41 down", "100 41 up"));
}

TEST_F(ActionEngineTest, LaunchProgramOpensThePathThroughTheDesktop)
{
    KeyRecord record = DefaultKeyRecord(2);
    record.ButtonFunction = static_cast<std::uint8_t>(ButtonFunction::LaunchProgram);
    WriteTextField(record.LaunchPath, u"/usr/bin/editor");
    Set(record);
    Press(2);
    // Press returns only once the clock is idle, so the launch is already recorded without moving
    // time.
    EXPECT_THAT(desktop.Actions(), ElementsAre("launch /usr/bin/editor"));
}

TEST_F(ActionEngineTest, UnknownFunctionsAndLoopTypesAndHardwarePlaybackPlayNothing)
{
    KeyRecord unknownFunction = test::MacroRecord(0, LoopType::PlayOnce, {Down(A)});
    unknownFunction.ButtonFunction = 0x33;
    Set(unknownFunction);
    KeyRecord unknownLoop = test::MacroRecord(1, LoopType::PlayOnce, {Down(A)});
    unknownLoop.LoopType = 4;
    Set(unknownLoop);
    Set(test::MacroRecord(2, LoopType::PlayOnce, {Down(A)}));
    // Hardware playback suppresses even the valid record of key 2, and no peer message of any kind
    // goes out.
    state->Directory.HardwarePlayback = 1;
    Press(0);
    Press(1);
    Press(2);
    clock.Advance(1s);
    EXPECT_THAT(Keys(), IsEmpty());
    EXPECT_THAT(peers.Messages(), IsEmpty());
}

TEST_F(ActionEngineTest, DelaysWaitAgainstTheRunsStartSoLongMacrosDoNotDrift)
{
    std::vector<MacroEvent> events;
    for (int i = 0; i < 100; ++i) {
        events.push_back(Down(A));
        events.push_back(Delay(static_cast<std::uint16_t>(20 + i % 7)));
    }
    KeyRecord record = test::MacroRecord(0, LoopType::PlayOnce, {});
    std::copy(events.begin(), events.end(), record.MacroInfo);
    Set(record);
    Press(0);
    clock.Advance(10s);
    const auto recorded = injector.Keys();
    ASSERT_EQ(recorded.size(), 100u);
    // Each key must go out at the exact sum of the delays before it, e.g. 0, 20, 41, 63, with no
    // drift however long the list is.
    long long expected = 0;
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(recorded[i].at.count(), expected) << "event " << i;
        expected += 20 + i % 7;
    }
}

// A clock whose sleeps all wake `lateness` after their deadline, and whose
// time a test moves by hand in between, as a slow key injection would.
class LateClock final : public platform::Clock {
public:
    explicit LateClock(platform::Tick lateness) : lateness_(lateness) {}
    platform::Tick Now() override { return now; }
    // A sleep never moves time back: it wakes at the deadline plus the lateness, or leaves now as
    // it is if now is already later.
    void SleepUntil(platform::Tick deadline) override { now = std::max(now, deadline + lateness_); }
    std::unique_ptr<platform::WakeSignal> CreateWakeSignal() override { return nullptr; }
    platform::Tick now = 1000;

private:
    platform::Tick lateness_;
};

TEST(TimelineTest, ALateFirstKeyKeepsItsWholeDelayAndLateWakeUpsDoNotAddUp)
{
    LateClock clock(3);
    Timeline timeline(clock);
    clock.now += 7;  // the run's first key takes 7 ms to go out
    timeline.Wait(30ms);
    // The first wait counts from 1007, when the first key went out, not from 1000: the deadline is
    // 1037, and the clock wakes 3 ms late at 1040.
    EXPECT_EQ(clock.now, 1007u + 30 + 3);
    timeline.Wait(20ms);
    timeline.Wait(20ms);
    // The next deadlines are 1057 and 1077, counted from the planned times, so the clock ends at
    // 1080 and not at 1086, which would count the lateness twice.
    EXPECT_EQ(clock.now, 1007u + 70 + 3);
}

// The window thread replaces the image while a toggle loop plays: every run
// must play one whole record, old or new, never a mixture.
TEST_F(ActionEngineTest, RunsPlayAConsistentCopyWhileTheImageIsReplaced)
{
    auto recordOf = [](std::uint8_t vk) {
        return test::MacroRecord(0, LoopType::PlayToggle, {Down(vk), Delay(20), Up(vk), Down(vk), Up(vk)});
    };
    Set(recordOf(A));
    Press(0);
    for (int round = 0; round < 20; ++round) {
        // Each round writes the record for the other virtual key while the toggle plays, every 35
        // ms, out of step with the runs.
        const std::uint8_t vk = round % 2 == 0 ? B : A;
        OnWindowThread([&, vk] { Set(recordOf(vk)); });
        clock.Advance(35ms);
    }
    Press(0);
    clock.Advance(1s);
    const auto recorded = injector.Keys();
    // Every run sends four keys of a single virtual key, so the recording must split into whole
    // groups of four, each with one key.
    ASSERT_EQ(recorded.size() % 4, 0u);
    for (std::size_t run = 0; run < recorded.size(); run += 4) {
        for (std::size_t i = 1; i < 4; ++i) {
            EXPECT_EQ(recorded[run + i].key.virtualKey, recorded[run].key.virtualKey) << "run at " << run;
        }
    }
}

}  // namespace
}  // namespace q72
