// The keyboard's own playback of a stored profile against the device host's
// software playback of the same profile: for macros of key events and delays,
// the keyboard must type the same keys in the same order with the same delays.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/HidUsage.h"
#include "host/ActionEngine.h"
#include "host/CUSBDriver.h"
#include "host/KeyOutput.h"
#include "host/ProfileStore.h"
#include "outside/kbdsim/SimulatedDriverDevice.h"
#include "outside/kbdsim/Simulator.h"
#include "platform/test/RecordingKeyInjector.h"
#include "tests/host/HostTestSupport.h"

namespace q72 {
namespace {

using test::Delay;
using test::Down;
using test::Up;

// Time that jumps to every deadline at once: one thread plays both sides in
// virtual time, so delays are compared exactly.
class InstantClock final : public platform::Clock {
public:
    platform::Tick Now() override { return now_; }
    void SleepUntil(platform::Tick deadline) override
    {
        platform::Tick now = now_;
        while (deadline > now && !now_.compare_exchange_weak(now, deadline)) {
        }
    }
    std::unique_ptr<platform::WakeSignal> CreateWakeSignal() override
    {
        return platform::Clock::System().CreateWakeSignal();
    }

private:
    std::atomic<platform::Tick> now_{1000};
};

struct Typed {
    std::int64_t at;  // milliseconds after the first key of the sequence
    std::uint8_t usage;
    bool down;
    friend bool operator==(const Typed&, const Typed&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Typed& t)
    {
        return out << "{" << t.at << "ms 0x" << std::hex << int(t.usage) << std::dec << (t.down ? " down}" : " up}");
    }
};

std::vector<Typed> FromFirst(std::vector<Typed> keys)
{
    if (keys.empty()) return keys;
    const std::int64_t first = keys.front().at;
    for (Typed& key : keys) key.at -= first;
    return keys;
}

struct OracleMacro {
    std::size_t key;
    KeyRecord record;
    std::int64_t holdFor;  // how long the G-key is held (while held), or when it is pressed again (toggle)
};

class KeyboardMemoryOracleTest : public ::testing::Test {
protected:
    KeyboardMemoryOracleTest()
        : layout(platform::CreateUsKeyboardLayout()),
          simulator(clock, Simulator::Options{DefaultKeyboardVersion, true, std::chrono::milliseconds(0), 0}),
          driver(SimulatedDriverDevice::Opener(simulator), clock), state(std::make_unique<HostState>()),
          injector([this] { return std::chrono::milliseconds(clock.Now()); }), keys(injector, *layout), peers(clock),
          engine(*state, ActionServices{keys, clock, peers, desktop})
    {
        CreateDefaultImage(state->Image);
        state->Directory.ProfileCount = 1;
        state->Directory.HardwarePlayback = 1;
        simulator.SetNotifier(
            {nullptr, nullptr,
             [this](const TypedKey& key) {
                 typed.push_back(
                     {std::chrono::duration_cast<std::chrono::milliseconds>(key.at).count(), key.usage, key.down});
             },
             nullptr});
    }

    void Store(const std::vector<OracleMacro>& macros)
    {
        for (const OracleMacro& macro : macros) state->Image.Records[0][macro.key] = macro.record;
        class Host final : public ProfileStoreHost {
        public:
            Host(CUSBDriver& driver, HostState& state) : driver_(driver), state_(state) {}
            void SetDeviceState(DeviceState s) override { driver_.SetDeviceState(s); }
            void WaitReady(std::chrono::milliseconds first) override { driver_.WaitReady(first, attached_); }
            void ReportProgress(std::int32_t, std::int32_t) override {}
            bool ReadProfileImage(std::int32_t, ProfileImage& image) override
            {
                std::memcpy(static_cast<void*>(&image), &state_.Image, sizeof image);
                return true;
            }
            const ProfileDirectory& Directory() const override { return state_.Directory; }

        private:
            CUSBDriver& driver_;
            HostState& state_;
            std::atomic<bool> attached_{false};
        } host(driver, *state);
        Backlight backlight(driver, BacklightServices{});
        ASSERT_TRUE(driver.Open());
        ASSERT_EQ(ProfileStore(driver, host, backlight, *layout).StoreProfile(0), StoreResult::Stored);
        for (int mode = 1; mode <= 3; ++mode) EXPECT_THAT(simulator.StoredModeErrors(mode), ::testing::IsEmpty());
        EXPECT_EQ(simulator.State().deviceState, static_cast<std::uint8_t>(DeviceState::HardwarePlayback));
    }

    // Lets the keyboard play until `until` (absolute tick), the time going from deadline to deadline.
    void PlayKeyboardUntil(platform::Tick until)
    {
        while (auto deadline = simulator.NextDeadline()) {
            if (*deadline > until) break;
            clock.SleepUntil(*deadline);
            simulator.RunDue();
        }
        clock.SleepUntil(until);
        simulator.RunDue();
    }

    // What the keyboard types for one macro key, pressed (and released or pressed again) as the macro says.
    std::vector<Typed> KeyboardPlays(const OracleMacro& macro)
    {
        typed.clear();
        const platform::Tick start = clock.Now();
        simulator.PressGKey(macro.key);
        const auto loop = static_cast<LoopType>(macro.record.LoopType);
        if (loop == LoopType::PlayWhileHeld) {
            PlayKeyboardUntil(start + macro.holdFor);
            simulator.ReleaseGKey(macro.key);
        } else if (loop == LoopType::PlayToggle) {
            PlayKeyboardUntil(start + macro.holdFor);
            simulator.PressGKey(macro.key);
            PlayKeyboardUntil(clock.Now() + 1);
            simulator.ReleaseGKey(macro.key);
        } else {
            PlayKeyboardUntil(start + 1);
            simulator.ReleaseGKey(macro.key);
        }
        // Until the keyboard has nothing left to play.
        while (const auto deadline = simulator.NextDeadline()) {
            clock.SleepUntil(*deadline);
            simulator.RunDue();
        }
        return FromFirst(typed);
    }

    // What the device host injects for the same key: the loop the playback
    // thread would run, with the key's flag already clear so that a held or
    // toggled macro plays one run.
    std::vector<Typed> HostPlays(const OracleMacro& macro)
    {
        injector.Clear();
        state->HeldFlags[macro.key] = 0;
        state->ToggleFlags[macro.key] = 0;
        if (static_cast<LoopType>(macro.record.LoopType) == LoopType::PlayOnce) {
            Timeline timeline(clock);
            engine.PlayMacro(macro.key, 0, timeline);
        } else {
            engine.HandlePlaybackMessage(PlayLoopMessage, 0, static_cast<platform::LParam>(macro.key));
        }
        std::vector<Typed> result;
        for (const platform::RecordedKey& key : injector.Keys()) {
            result.push_back({key.at.count(), HidUsageFor(key.key.virtualKey, *layout),
                              key.key.action == platform::KeyAction::Press});
        }
        return FromFirst(result);
    }

    // One run of the host and the keyboard's runs: every run of the keyboard is
    // the host's run, one run period after the other.
    static void ExpectRepeatedRuns(const std::vector<Typed>& keyboard, const std::vector<Typed>& hostRun,
                                   std::int64_t period, std::size_t runs)
    {
        ASSERT_EQ(keyboard.size(), hostRun.size() * runs);
        for (std::size_t run = 0; run < runs; ++run) {
            for (std::size_t i = 0; i < hostRun.size(); ++i) {
                Typed expected = hostRun[i];
                expected.at += static_cast<std::int64_t>(run) * period;
                EXPECT_EQ(keyboard[run * hostRun.size() + i], expected) << "run " << run << " key " << i;
            }
        }
    }

    InstantClock clock;
    std::unique_ptr<platform::KeyboardLayout> layout;
    Simulator simulator;
    CUSBDriver driver;
    std::unique_ptr<HostState> state;
    platform::RecordingKeyInjector injector;
    KeyOutput keys;
    test::RecordingPeers peers;
    test::RecordingDesktop desktop;
    ActionEngine engine;
    std::vector<Typed> typed;
};

TEST_F(KeyboardMemoryOracleTest, KeyboardTypesWhatTheHostInjects)
{
    const std::vector<OracleMacro> macros = {
        {0,
         test::MacroRecord(0, LoopType::PlayOnce,
                           {Down('A'), Delay(30), Up('A'), Delay(100), Down(0x24), Up(0x24), Down(0xA3), Delay(20),
                            Down(0x68), Up(0x68), Up(0xA3)}),
         0},
        {1, test::MacroRecord(1, LoopType::PlayCount, {Down('C'), Delay(25), Up('C')}, 40, 3), 0},
        {5, test::MacroRecord(5, LoopType::PlayCount, {Down(0xBA), Delay(1000), Up(0xBA), Delay(65535)}, 0, 1), 0},
        {2, test::MacroRecord(2, LoopType::PlayWhileHeld, {Down('D'), Delay(20), Up('D')}), 160},
        {17, test::MacroRecord(17, LoopType::PlayToggle, {Down(0x0D), Delay(60), Up(0x0D)}, 30), 300},
    };
    Store(macros);

    for (const OracleMacro& macro : macros) {
        SCOPED_TRACE("G" + std::to_string(macro.key + 1));
        const std::vector<Typed> host = HostPlays(macro);
        const std::vector<Typed> keyboard = KeyboardPlays(macro);
        ASSERT_FALSE(host.empty());
        const auto loop = static_cast<LoopType>(macro.record.LoopType);
        if (loop == LoopType::PlayOnce || loop == LoopType::PlayCount) {
            // Counted runs are the same whole sequence, pauses between runs included.
            EXPECT_EQ(keyboard, host);
        } else {
            // The host plays one run here; the keyboard repeats it while held or until pressed again.
            const std::int64_t runLength = host.back().at + macro.record.FixMacroDelay;
            const std::int64_t period = runLength + 50;
            const auto runs = static_cast<std::size_t>(macro.holdFor / period + 1);
            ExpectRepeatedRuns(keyboard, host, period, runs);
        }
    }
}

TEST_F(KeyboardMemoryOracleTest, CountOfZeroPlaysNothingOnEitherSide)
{
    const std::vector<OracleMacro> macros = {
        {3, test::MacroRecord(3, LoopType::PlayCount, {Down('Z'), Up('Z')}, 0, 0), 0}};
    Store(macros);
    EXPECT_TRUE(HostPlays(macros[0]).empty());
    EXPECT_TRUE(KeyboardPlays(macros[0]).empty());
}

}  // namespace
}  // namespace q72
